/*
 * Looks up catalogue rows for the class that builds them and turns their file names into resource
 * paths.
 */
#include "ObstacleCatalogue.h"

#include "FatalError.h"

namespace Brisvane {

// The reference is into the constant table, so it stays valid throughout the run.
const ObstacleKindRow& obstacleRowOf(ObstacleClass builtAs, ObstacleKind kind) {
    const ObstacleKindRow& row = obstacleRow(kind);
    if (row.builtAs != builtAs)
        failAssertion("obstacleRow(kind).builtAs == builtAs", "src/ObstacleCatalogue", __LINE__);
    return row;
}

std::string obstacleModelPath(const ObstacleKindRow& row) { return std::string("resources/models/") + row.model; }

std::string obstacleTexturePath(const ObstacleKindRow& row) { return std::string("resources/texures/") + row.texture; }

} // namespace Brisvane
