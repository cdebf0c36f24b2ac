#include "ObstacleCatalogue.h"

namespace Brisvane {

std::string obstacleModelPath(const ObstacleKindRow& row) { return std::string("resources/models/") + row.model; }

std::string obstacleTexturePath(const ObstacleKindRow& row) { return std::string("resources/texures/") + row.texture; }

} // namespace Brisvane
