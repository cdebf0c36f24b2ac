#include "Generators.h"
#include "SimplifiedLevels.h"
#include "ModelBuilders.h"
#include "ObstacleCatalogue.h"

namespace assetgen {

namespace {

// One model file: its name under models/ (an obstacle's as its catalogue row
// names it), the builder of its mesh and the comment written at the top of the file.
struct ModelFile {
    const char* file;
    Mesh (*build)();
    const char* description;
};

// Every model written by generateModels, in the order it writes them, under
// the source file that holds their builders. The ground (ground.obj, Ground.cpp)
// and the sky box (skybox.obj, Sky.cpp) have generators of their own.
using Kind = Brisvane::ObstacleKind;
constexpr const char* of(Kind kind) { return Brisvane::obstacleRow(kind).model; }

const ModelFile modelFiles[] = {
    // file                    builder                       comment at the top of the file
    // SheepModels.cpp
    {"sheep_body.obj",         buildSheepBody,               "sheep body: torso under the wool, head, ears, eyes"},
    {"sheep_leg.obj",          buildSheepLeg,                "sheep leg: hip at the origin, hoof sole 1.4 below"},
    {"duck.obj",               buildDuck,                    "bonus duck, sole at y -1.4, beak towards +z"},
    // PlantModels.cpp
    {of(Kind::tree),           buildTree,                    "tree: trunk foot at the origin, three layers of foliage"},
    {of(Kind::treeStump),      buildTreeStump,               "tree stump standing on the origin"},
    {of(Kind::treeTrunk),      buildTreeTrunk,               "fallen trunk along x, lying on the origin"},
    // PropModels.cpp
    {of(Kind::barrel),         buildBarrel,                  "barrel around its collision sphere's centre"},
    {of(Kind::boulder),        [] { return buildStone(1); }, "rounded boulder around its collision sphere's centre"},
    {of(Kind::slab),           [] { return buildStone(2); }, "flat slab of rock around its collision sphere's centre"},
    {of(Kind::crag),           [] { return buildStone(3); }, "tall craggy rock around its collision sphere's centre"},
    {of(Kind::strawBale),      buildStrawBale,               "straw bale, a box around the origin"},
    {of(Kind::scarecrowPost),  buildScarecrowBody,           "scarecrow: post foot at the origin, body, head, hat"},
    {of(Kind::scarecrowArms),  buildScarecrowArms,           "scarecrow arms: crossbar 0.45 above the origin"},
    // BuildingModels.cpp
    {of(Kind::flag),           buildFlag,                    "start and finish gate on a square mat"},
    {of(Kind::barn),           buildBarn,                    "barn standing on the origin"},
};

} // namespace

std::vector<std::string> generatedModelFiles() {
    std::vector<std::string> files;
    for (const ModelFile& model : modelFiles)
        files.push_back(model.file);
    return files;
}

void generateModels(const std::string& resourcesDir) {
    const std::string folder = resourcesDir + "/models/";
    for (const ModelFile& model : modelFiles) {
        const Mesh mesh = model.build();
        writeObj(folder + model.file, mesh, model.description);
        writeModelLevels(folder + model.file, mesh, model.description);
    }
}

} // namespace assetgen
