#include "Generators.h"
#include "SimplifiedLevels.h"
#include "ModelBuilders.h"

namespace assetgen {

namespace {

// One model file: its name under models/, the builder of its mesh and the
// comment written at the top of the file.
struct ModelFile {
    const char* file;
    Mesh (*build)();
    const char* description;
};

// Every model written by generateModels, in the order it writes them, under
// the source file that holds their builders. The ground (ground.obj, Ground.cpp)
// and the sky box (skybox.obj, Sky.cpp) have generators of their own.
const ModelFile modelFiles[] = {
    // file                 builder                       comment at the top of the file
    // SheepModels.cpp
    {"sheep_body.obj",      buildSheepBody,               "sheep body: torso under the wool, head, ears, eyes"},
    {"sheep_leg.obj",       buildSheepLeg,                "sheep leg: hip at the origin, hoof sole 1.4 below"},
    {"duck.obj",            buildDuck,                    "bonus duck, sole at y -1.4, beak towards +z"},
    // PlantModels.cpp
    {"tree.obj",            buildTree,                    "tree: trunk foot at the origin, three layers of foliage"},
    {"tree_stump.obj",      buildTreeStump,               "tree stump standing on the origin"},
    {"tree_trunk.obj",      buildTreeTrunk,               "fallen trunk along x, lying on the origin"},
    // PropModels.cpp
    {"barrel.obj",          buildBarrel,                  "barrel around its collision sphere's centre"},
    {"stone_1.obj",         [] { return buildStone(1); }, "rounded boulder around its collision sphere's centre"},
    {"stone_2.obj",         [] { return buildStone(2); }, "flat slab of rock around its collision sphere's centre"},
    {"stone_3.obj",         [] { return buildStone(3); }, "tall craggy rock around its collision sphere's centre"},
    {"strawBale.obj",       buildStrawBale,               "straw bale, a box around the origin"},
    {"scarecrow_body.obj",  buildScarecrowBody,           "scarecrow: post foot at the origin, body, head, hat"},
    {"scarecrow_arms.obj",  buildScarecrowArms,           "scarecrow arms: crossbar 0.45 above the origin"},
    // BuildingModels.cpp
    {"flag.obj",            buildFlag,                    "start and finish gate on a square mat"},
    {"barn.obj",            buildBarn,                    "barn standing on the origin"},
};

} // namespace

void generateModels(const std::string& resourcesDir) {
    const std::string folder = resourcesDir + "/models/";
    for (const ModelFile& model : modelFiles) {
        const Mesh mesh = model.build();
        writeObj(folder + model.file, mesh, model.description);
        writeModelLevels(folder + model.file, mesh, model.description);
    }
}

} // namespace assetgen
