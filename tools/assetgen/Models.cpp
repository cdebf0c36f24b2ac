#include "Generators.h"
#include "ModelBuilders.h"

namespace assetgen {

void generateModels(const std::string& resourcesDir) {
    const std::string folder = resourcesDir + "/models/";
    writeObj(folder + "sheep_body.obj", buildSheepBody(), "sheep body: torso under the wool, head, ears, eyes");
    writeObj(folder + "sheep_leg.obj", buildSheepLeg(), "sheep leg: hip at the origin, hoof sole 1.4 below");
    writeObj(folder + "duck.obj", buildDuck(), "bonus duck, sole at y -1.4, beak towards +z");
    writeObj(folder + "tree.obj", buildTree(), "tree: trunk foot at the origin, three layers of foliage");
    writeObj(folder + "tree_stump.obj", buildTreeStump(), "tree stump standing on the origin");
    writeObj(folder + "tree_trunk.obj", buildTreeTrunk(), "fallen trunk along x, lying on the origin");
    writeObj(folder + "barrel.obj", buildBarrel(), "barrel around its collision sphere's centre");
    writeObj(folder + "stone_1.obj", buildStone(1), "rounded boulder around its collision sphere's centre");
    writeObj(folder + "stone_2.obj", buildStone(2), "flat slab of rock around its collision sphere's centre");
    writeObj(folder + "stone_3.obj", buildStone(3), "tall craggy rock around its collision sphere's centre");
    writeObj(folder + "strawBale.obj", buildStrawBale(), "straw bale, a box around the origin");
    writeObj(folder + "scarecrow_body.obj", buildScarecrowBody(), "scarecrow: post foot at the origin, body, head, hat");
    writeObj(folder + "scarecrow_arms.obj", buildScarecrowArms(), "scarecrow arms: crossbar 0.45 above the origin");
    writeObj(folder + "flag.obj", buildFlag(), "start and finish gate on a square mat");
    writeObj(folder + "barn.obj", buildBarn(), "barn standing on the origin");
}

} // namespace assetgen
