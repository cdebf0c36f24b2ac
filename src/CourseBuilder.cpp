/*
 * Fills the engine's object list with scenery and racers, reading positions, turns and sizes from
 * the constant tables of the course layout. A table entry goes through createObstacle, which picks
 * the class from the catalogue row, and addObstacle, which attaches a carried part and registers
 * the result. The sky and the duck are assembled by hand from plain GameObjects. buildCourse and
 * addRacers meet in the RaceBonus: the first puts the duck into it, the second gives each sheep
 * its address.
 */
#include "CourseBuilder.h"

#include <glm/gtc/matrix_transform.hpp>

#include "Barn.h"
#include "Barrel.h"
#include "CourseLayout.h"
#include "Engine.h"
#include "Flag.h"
#include "Ground.h"
#include "Material.h"
#include "ParticleEmitter.h"
#include "PlayerInput.h"
#include "RenderPasses.h"
#include "Scarecrow.h"
#include "Sheep.h"
#include "SkyboxMaterial.h"
#include "Stone.h"
#include "StrawBale.h"
#include "Tree.h"

namespace Brisvane {

namespace {

const char* const duckModel = "resources/models/duck.obj";
const char* const duckTexture = "resources/texures/duck.bmp";

// The obstacle of `kind` as its class builds it, at `placement`.
PhysicsGameObject* createObstacle(ObstacleKind kind, const CourseLayout::Placement& placement) {
    const CourseLayout::Vec3& s = placement.scale;
    const glm::mat4 m = CourseLayout::placementMatrix(placement);
    // The catalogue row decides the class, so several kinds can share one; Tree, Stone and
    // Scarecrow are told the kind as well.
    switch (obstacleRow(kind).builtAs) {
    case ObstacleClass::tree: return new Tree(kind, s.x, s.y, s.z, m);
    case ObstacleClass::stone: return new Stone(kind, s.x, s.y, s.z, m);
    case ObstacleClass::scarecrow: return new Scarecrow(kind, s.x, s.y, s.z, m);
    case ObstacleClass::barn: return new Barn(s.x, s.y, s.z, m);
    case ObstacleClass::barrel: return new Barrel(s.x, s.y, s.z, m);
    case ObstacleClass::strawBale: return new StrawBale(s.x, s.y, s.z, m);
    case ObstacleClass::flag: return new Flag(s.x, s.y, s.z, m);
    }
    return nullptr;
}

// Adds the placed obstacle, carrying the part its kind carries: that part's
// body stands where its offset alone puts it, and it is drawn relative to its
// carrier.
void addObstacle(const CourseLayout::ObstaclePlacement& placed) {
    PhysicsGameObject* obstacle = createObstacle(placed.kind, placed);
    const ObstacleKindRow& row = obstacleRow(placed.kind);
    if (row.hasChild()) {
        const ObstacleAxes& o = row.childOffset;
        // The part is created unturned and at unit scale. A child named in its own row is not
        // followed, so carrying goes one level deep.
        obstacle->addChild(createObstacle(row.child, {{o.x, o.y, o.z}, CourseLayout::noRotation, CourseLayout::unitScale}));
    }
    addGameObject(obstacle);
}

// Taking the array by reference lets the compiler deduce count, so a table can grow in the layout
// without a change here.
template <size_t count>
void addObstacles(const CourseLayout::ObstaclePlacement (&table)[count]) {
    for (const CourseLayout::ObstaclePlacement& placed : table)
        addObstacle(placed);
}

// Builds the Flag directly to keep its type for the caller; the entry's kind is not read.
Flag* addFlag(const CourseLayout::ObstaclePlacement& placed) {
    const CourseLayout::Vec3& s = placed.scale;
    auto* flag = new Flag(s.x, s.y, s.z, CourseLayout::placementMatrix(placed));
    addGameObject(flag);
    return flag;
}

} // namespace

void useRaceLight() {
    setLightDirection(0.0f, -1.0f, -1.0f);
    lightColor = defaultLightColor;
    ambientColor = defaultAmbientColor;
    specularColor = defaultSpecularColor;
    // The near plane of -150 lies behind the light's viewpoint, so the box covers what stands on
    // either side of it.
    lightProjection = glm::ortho(-150.0f, 150.0f, -150.0f, 150.0f, -150.0f, 150.0f);
    shadowSampleDistance = 5000.0f;
}

Flag* buildCourse(RaceBonus& bonus) {
    using namespace CourseLayout;
    addGameObject(new Ground());
    addFlag(startFlag);
    Flag* finish = addFlag(finishFlag);
    addObstacles(trees);
    addObstacles(stones);
    addObstacles(scarecrows);
    addObstacle(barn);
    addObstacles(strawBales);
    addObstacles(barrels);

    auto* sky = new GameObject();
    sky->setMaterial(new SkyboxMaterial());
    addGameObject(sky);

    // The duck spins on the spot, tilted towards the players, until a sheep takes it.
    GameObject* duck = new GameObject();
    duck->setMaterial(createShadowMappedMaterial(duckModel, duckTexture));
    duck->translate(duckPosition.x, duckPosition.y, duckPosition.z);
    duck->rotate(duckTilt.degrees, duckTilt.axis.x, duckTilt.axis.y, duckTilt.axis.z);
    duck->setAutoRotation(0.0f, 1.0f, 0.0f, duckSpinDegreesPerSecond);
    duck->scale(duckScale.x, duckScale.y, duckScale.z);
    addGameObject(duck);
    bonus.bonusObject = duck;
    // A second material from the same files, held by the bonus and separate from the one the duck
    // wears.
    bonus.bonusMaterial.reset(createShadowMappedMaterial(duckModel, duckTexture));
    return finish;
}

std::vector<Sheep*> addRacers(int playerCount, RaceBonus& bonus) {
    using namespace CourseLayout;
    std::vector<Sheep*> racers;
    // The index i picks the start place and the key row and is the sheep's player number, so
    // racers[i] is player i. playerKeys needs a row for each player; a count of 0 gives an empty
    // list.
    for (int i = 0; i < playerCount; ++i) {
        const glm::vec3 start = sheepStartPosition(i);
        const int* keys = playerKeys[i];
        auto* sheep = new Sheep(keys[0], keys[1], keys[2], keys[3], i, sheepScale.x, sheepScale.y, sheepScale.z,
                                placementMatrix({start.x, start.y, start.z}, sheepStartRotation));
        // Only the address is stored, so the caller's bonus has to outlive the sheep's use of it.
        sheep->raceBonus = &bonus;
        racers.push_back(sheep);
        addGameObject(sheep);
        sheep->addChild(new ParticleEmitter());
    }
    return racers;
}

} // namespace Brisvane
