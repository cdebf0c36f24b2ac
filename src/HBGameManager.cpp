#include "HBGameManager.h"

#include <iostream>
#include <cstdio>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>

#include "Barn.h"
#include "Barrel.h"
#include "CameraManager.h"
#include "CourseLayout.h"
#include "CourseMap.h"
#include "Engine.h"
#include "Flag.h"
#include "FrameProfiler.h"
#include "FullViewQuadDrawer.h"
#include "Ground.h"
#include "LaunchSettings.h"
#include "LoadingStep.h"
#include "Material.h"
#include "ParticleEmitter.h"
#include "PlayerInput.h"
#include "QuitSignals.h"
#include "RaceDisplay.h"
#include "RenderPasses.h"
#include "ResourceCache.h"
#include "Scarecrow.h"
#include "Sheep.h"
#include "SkyboxMaterial.h"
#include "Stone.h"
#include "StrawBale.h"
#include "Transform.h"
#include "Tree.h"

namespace Brisvane {

namespace {

// The finish area reaches this far beyond the flag's footprint on every side.
constexpr float finishMargin = 1.5f;

const char* const placeImages[] = {"resources/texures/1.bmp", "resources/texures/2.bmp",
                                   "resources/texures/3.bmp", "resources/texures/4.bmp"};
const char* const duckModel = "resources/models/duck.obj";
const char* const duckTexture = "resources/texures/duck.bmp";

const char* onOff(bool on) { return on ? "on" : "off"; }

// Builds one object of a class that takes (scale, placement) from its placement.
template <typename Kind>
Kind* place(const CourseLayout::Placement& p) {
    return new Kind(p.scale.x, p.scale.y, p.scale.z, CourseLayout::placementMatrix(p));
}

// Builds one object of a class that also takes the model kind first.
template <typename Kind>
Kind* placeKind(const CourseLayout::Placement& p) {
    return new Kind(p.kind, p.scale.x, p.scale.y, p.scale.z, CourseLayout::placementMatrix(p));
}

void printFilters() {
    std::cout << "Sampling Method is now (" << samplingMethodName(magFilter) << ", "
              << samplingMethodName(minFilter) << ")" << std::endl;
}

} // namespace

void formatStatusTitle(char* title, size_t size, double fps, double frameSeconds, int renderedVertices) {
    // %g with six significant digits is the streams' default format.
    std::snprintf(title, size, "Hollowbrake | FPS = %g | Frametime = %gms | Rendered Vertices = %d", fps,
                  frameSeconds * 1000.0, renderedVertices);
}

std::string statusTitle(double fps, double frameSeconds, int renderedVertices) {
    char title[statusTitleCapacity];
    formatStatusTitle(title, sizeof title, fps, frameSeconds, renderedVertices);
    return title;
}

bool isInFinishArea(const glm::vec3& position, const glm::vec3& flagPosition, const glm::vec3& extent) {
    const float halfX = extent.x * 0.5f + finishMargin;
    const float halfZ = extent.z * 0.5f + finishMargin;
    return flagPosition.x - halfX <= position.x && position.x <= flagPosition.x + halfX &&
           flagPosition.z - halfZ <= position.z && position.z <= flagPosition.z + halfZ;
}

std::string samplingMethodName(unsigned int filter) {
    switch (filter) {
    case GL_NEAREST: return "GL_NEAREST";
    case GL_LINEAR: return "GL_LINEAR";
    case GL_NEAREST_MIPMAP_NEAREST: return "GL_NEAREST_MIPMAP_NEAREST";
    case GL_LINEAR_MIPMAP_NEAREST: return "GL_LINEAR_MIPMAP_NEAREST";
    case GL_NEAREST_MIPMAP_LINEAR: return "GL_NEAREST_MIPMAP_LINEAR";
    case GL_LINEAR_MIPMAP_LINEAR: return "GL_LINEAR_MIPMAP_LINEAR";
    default: return "unknown";
    }
}

unsigned int nextMinFilter(unsigned int minFilter, unsigned int magFilter) {
    switch (minFilter) {
    case GL_NEAREST:
    case GL_LINEAR: return GL_NEAREST_MIPMAP_NEAREST;
    case GL_NEAREST_MIPMAP_NEAREST: return GL_LINEAR_MIPMAP_LINEAR;
    case GL_LINEAR_MIPMAP_LINEAR: return GL_LINEAR_MIPMAP_NEAREST;
    case GL_LINEAR_MIPMAP_NEAREST: return GL_NEAREST_MIPMAP_LINEAR;
    case GL_NEAREST_MIPMAP_LINEAR: return magFilter;
    default: return minFilter;
    }
}

unsigned int toggledMagFilter(unsigned int magFilter) {
    switch (magFilter) {
    case GL_NEAREST: return GL_LINEAR;
    case GL_LINEAR: return GL_NEAREST;
    default: return magFilter;
    }
}

void keyCallback(GLFWwindow*, int key, int, int action, int) {
    if (action != GLFW_PRESS)
        return;
    switch (key) {
    case GLFW_KEY_F3:
        wireframeMode = !wireframeMode;
        std::cout << "wireframe mode " << onOff(wireframeMode) << std::endl;
        break;
    case GLFW_KEY_F4:
        magFilter = toggledMagFilter(magFilter);
        applyTextureFilters();
        printFilters();
        break;
    case GLFW_KEY_F5:
        minFilter = nextMinFilter(minFilter, magFilter);
        applyTextureFilters();
        printFilters();
        break;
    case GLFW_KEY_F8:
        cullingEnabled = !cullingEnabled;
        std::cout << "culling " << onOff(cullingEnabled) << std::endl;
        break;
    case GLFW_KEY_F9:
        particleBlending = !particleBlending;
        furBlending = !furBlending;
        std::cout << "Blending " << onOff(particleBlending) << std::endl;
        break;
    default:
        break;
    }
}

void useRaceLight() {
    setLightDirection(0.0f, -1.0f, -1.0f);
    lightColor = defaultLightColor;
    ambientColor = defaultAmbientColor;
    specularColor = defaultSpecularColor;
    lightProjection = glm::ortho(-150.0f, 150.0f, -150.0f, 150.0f, -150.0f, 150.0f);
    shadowSampleDistance = 5000.0f;
}

void HBGameManager::init() {
    useRaceLight();
    resetRace(launchSettings.playerCount);

    for (const char* image : placeImages)
        placeTextures.push_back(acquireTexture(image));
    placeOverlay = std::make_unique<FullViewQuadDrawer>();
    display = std::make_unique<RaceDisplay>();
    if (launchSettings.playerCount == 3)
        courseMap = std::make_unique<CourseMap>();

    static const std::string course = "the course";
    const LoadingStep step("building", course);
    buildCourse();
    // Ctrl+C or SIGTERM while the course loads: the race will not be run, so
    // its players are not built (the engine then skips the run).
    if (!quitRequested())
        addRacers();
    raceClock = static_cast<float>(glfwGetTime());
}

// Out of line, where FullViewQuadDrawer is complete, for placeOverlay.
HBGameManager::HBGameManager() = default;
HBGameManager::~HBGameManager() = default;

void HBGameManager::buildCourse() {
    using namespace CourseLayout;
    addGameObject(new Ground());
    addGameObject(place<Flag>(startFlag));
    finishFlag = place<Flag>(CourseLayout::finishFlag);
    addGameObject(finishFlag);

    for (const Placement& tree : trees)
        addGameObject(placeKind<Tree>(tree));
    for (const Placement& stone : stones)
        addGameObject(placeKind<Stone>(stone));
    for (const Placement& scarecrow : scarecrows) {
        Scarecrow* post = placeKind<Scarecrow>(scarecrow);
        const glm::mat4 armsPlacement =
            translate(glm::mat4(1.0f), scarecrowArmsOffset.x, scarecrowArmsOffset.y, scarecrowArmsOffset.z);
        post->addChild(new Scarecrow(2, 1.0f, 1.0f, 1.0f, armsPlacement));
        addGameObject(post);
    }
    addGameObject(place<Barn>(barn));
    for (const Placement& bale : strawBales)
        addGameObject(place<StrawBale>(bale));
    for (const Placement& barrel : barrels)
        addGameObject(place<Barrel>(barrel));

    auto* sky = new GameObject();
    sky->setMaterial(new SkyboxMaterial());
    addGameObject(sky);

    // The duck spins on the spot, tilted towards the players, until a sheep takes it.
    bonusObject = new GameObject();
    bonusObject->setMaterial(createShadowMappedMaterial(duckModel, duckTexture));
    bonusObject->translate(duckPosition.x, duckPosition.y, duckPosition.z);
    bonusObject->rotate(duckTilt.degrees, duckTilt.axis.x, duckTilt.axis.y, duckTilt.axis.z);
    bonusObject->setAutoRotation(0.0f, 1.0f, 0.0f, duckSpinDegreesPerSecond);
    bonusObject->scale(duckScale.x, duckScale.y, duckScale.z);
    addGameObject(bonusObject);

    bonusMaterial.reset(createShadowMappedMaterial(duckModel, duckTexture));
}

void HBGameManager::addRacers() {
    using namespace CourseLayout;
    for (int i = 0; i < launchSettings.playerCount; ++i) {
        const glm::vec3 start = sheepStartPosition(i);
        const Placement placement{0, {start.x, start.y, start.z}, sheepStartRotation, sheepScale};
        const int* keys = playerKeys[i];
        auto* sheep = new Sheep(keys[0], keys[1], keys[2], keys[3], i, sheepScale.x, sheepScale.y, sheepScale.z,
                                placementMatrix(placement));
        sheep->raceBonus = this;
        racers.push_back(sheep);
        addGameObject(sheep);
        sheep->addChild(new ParticleEmitter());
    }
}

void HBGameManager::deinit() {
    // Everything here holds GL objects, which must go before the context does.
    bonusMaterial.reset();
    display.reset();
    courseMap.reset();
    placeOverlay.reset();
    placeTextures.clear();
}

void HBGameManager::resetRace(int playerCount) {
    finishTimes.assign(playerCount, 0.0f);
    places.assign(playerCount, -1);
    finishedCount = 0;
    standings.reset(playerCount);
    racerPositions.reserve(static_cast<size_t>(playerCount));
}

void HBGameManager::update(double dt) {
    glfwSetKeyCallback(window, keyCallback);
    // Both buffers keep their storage from frame to frame: the race allocates nothing per frame.
    formatStatusTitle(title, sizeof title, fps, dt, renderedVertices);
    glfwSetWindowTitle(window, title);

    collectRacerPositions();
    raceClock = static_cast<float>(glfwGetTime());
    if (finishFlag)
        recordFinishers(racerPositions, finishFlag->getPosition(), finishFlag->extent, raceClock);
    // Ranked once every racer is on the course (not while it is still being built).
    if (racerPositions.size() == places.size() && static_cast<int>(places.size()) == standings.racerCount())
        standings.update(racerPositions, places);
}

void HBGameManager::recordFinishers(const std::vector<glm::vec3>& positions, const glm::vec3& flagPosition,
                                    const glm::vec3& flagExtent, float now) {
    for (size_t i = 0; i < positions.size() && i < finishTimes.size(); ++i) {
        if (finishTimes[i] != 0.0f || !isInFinishArea(positions[i], flagPosition, flagExtent))
            continue;
        ++finishedCount;
        finishTimes[i] = now;
        places[i] = finishedCount;
        std::cout << "### PLACE " << finishedCount << "###" << std::endl;
        std::cout << "Player " << i + 1 << " reached the finish line in " << finishTimes[i] << "seconds!"
                  << std::endl;
    }
}

int HBGameManager::shownPlace(size_t player) const {
    if (player >= places.size() || player >= cameraManager.views.size() ||
        static_cast<int>(player) >= launchSettings.playerCount)
        return 0;
    const int place = places[player];
    return place > 0 && place <= static_cast<int>(placeTextures.size()) ? place : 0;
}

bool HBGameManager::coversView(int player) const { return player >= 0 && shownPlace(static_cast<size_t>(player)) > 0; }

void HBGameManager::draw() {
    PassTimer timer(FramePass::PlaceOverlay);
    for (size_t i = 0; i < cameraManager.views.size(); ++i) {
        const int place = shownPlace(i);
        if (place == 0 || !placeOverlay->ready())
            continue;
        PlayerView& view = cameraManager.views[i];
        view.frameBuffer->bind();
        glDisable(GL_BLEND);
        placeOverlay->draw(*placeTextures[place - 1]);
        view.frameBuffer->unbind();
    }
}

void HBGameManager::collectRacerPositions() {
    racerPositions.clear();
    for (Sheep* sheep : racers)
        racerPositions.push_back(sheep->getPosition());
}

RacerReadout HBGameManager::readoutOf(int player, float now) const {
    RacerReadout readout;
    readout.player = player;
    readout.racers = static_cast<int>(racers.size());
    readout.place = player < standings.racerCount() ? standings.place(player) : player + 1;
    readout.finished = finishTimes[static_cast<size_t>(player)] != 0.0f;
    // The finishing time is the one the console line gave, to the hundredth.
    readout.seconds = readout.finished ? finishTimes[static_cast<size_t>(player)] : now;
    readout.showKeys = !racers[static_cast<size_t>(player)]->pushed;
    return readout;
}

void HBGameManager::drawScreen() {
    PassTimer timer(FramePass::Display);
    if (!display)
        return;
    const TargetSize window = cameraManager.getFramebufferSize();
    const int playerCount = launchSettings.playerCount;
    display->begin(window.width, window.height);
    display->addSeams(playerCount);
    if (courseMap) {
        // Where the sheep are drawn now, also in frames too long to be simulated.
        collectRacerPositions();
        // The quarter that the fourth player would have.
        const ViewportRect free = viewportFor(viewRectFor(playerCount, 3), window.width, window.height);
        courseMap->add(display->batch(), free, window.height, racerPositions);
    }
    for (int player = 0; player < playerCount && static_cast<size_t>(player) < racers.size(); ++player) {
        const ViewportRect view = viewportFor(viewRectFor(playerCount, player), window.width, window.height);
        display->addReadout(view, readoutOf(player, raceClock));
    }
    display->draw();
}

} // namespace Brisvane
