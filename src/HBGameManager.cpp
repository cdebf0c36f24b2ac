#include "HBGameManager.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "CameraManager.h"
#include "CourseBuilder.h"
#include "CourseMap.h"
#include "DebugKeys.h"
#include "Engine.h"
#include "Flag.h"
#include "FrameProfiler.h"
#include "FullViewQuadDrawer.h"
#include "LaunchSettings.h"
#include "LoadingStep.h"
#include "Material.h"
#include "QuitSignals.h"
#include "RaceDisplay.h"
#include "ResourceCache.h"
#include "Texture.h"

namespace Brisvane {

namespace {

const char* const placeImages[] = {"resources/texures/1.bmp", "resources/texures/2.bmp",
                                   "resources/texures/3.bmp", "resources/texures/4.bmp"};

} // namespace

void HBGameManager::init() {
    useRaceLight();
    const int playerCount = launchSettings.playerCount;
    results.reset(playerCount);
    racerPositions.reserve(static_cast<size_t>(playerCount));

    // Shown only once a player finishes: uploaded then.
    for (const char* image : placeImages)
        placeTextures.push_back(acquireTexture(image, TextureUpload::atFirstBind));
    placeOverlay = std::make_unique<FullViewQuadDrawer>();
    display = std::make_unique<RaceDisplay>();
    if (playerCount == 3)
        courseMap = std::make_unique<CourseMap>();

    static const std::string course = "the course";
    const LoadingStep step("building", course);
    finish = buildCourse(bonus);
    // Ctrl+C or SIGTERM while the course loads: the race will not be run, so
    // its players are not built (the engine then skips the run).
    if (!quitRequested())
        sheep = addRacers(playerCount, bonus);
    installDebugKeys(window);
    raceClock = static_cast<float>(glfwGetTime());
}

// Out of line, where FullViewQuadDrawer is complete, for placeOverlay.
HBGameManager::HBGameManager() = default;
HBGameManager::~HBGameManager() = default;

void HBGameManager::deinit() {
    // Everything here holds GL objects, which must go before the context does.
    bonus.bonusMaterial.reset();
    display.reset();
    courseMap.reset();
    placeOverlay.reset();
    placeTextures.clear();
}

void HBGameManager::update(double dt) {
    // Both buffers keep their storage from frame to frame: the race allocates nothing per frame.
    formatStatusTitle(title, sizeof title, fps, dt, renderedVertices);
    glfwSetWindowTitle(window, title);

    collectRacerPositions();
    raceClock = static_cast<float>(glfwGetTime());
    if (finish)
        results.recordFinishers(racerPositions, finish->getPosition(), finish->extent, raceClock);
    results.rank(racerPositions);
}

int HBGameManager::shownPlace(size_t player) const {
    if (player >= results.places().size() || player >= cameraManager.views.size() ||
        static_cast<int>(player) >= launchSettings.playerCount)
        return 0;
    const int place = results.places()[player];
    return place > 0 && place <= static_cast<int>(placeTextures.size()) ? place : 0;
}

// Uses the same test as draw, so a view is reported as covered only when draw puts an image over
// it. If the two differed, a view whose scene was skipped could stay empty.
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
    for (Sheep* racer : sheep)
        racerPositions.push_back(racer->getPosition());
}

RacerReadout HBGameManager::readoutOf(int player, float now) const {
    RacerReadout readout;
    readout.player = player;
    readout.racers = static_cast<int>(sheep.size());
    const RaceStandings& standings = results.standings();
    readout.place = player < standings.racerCount() ? standings.place(player) : player + 1;
    const float finishTime = results.finishTimes()[static_cast<size_t>(player)];
    readout.finished = finishTime != 0.0f;
    // The finishing time is the one the console line gave, to the hundredth.
    readout.seconds = readout.finished ? finishTime : now;
    readout.showKeys = !sheep[static_cast<size_t>(player)]->pushed;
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
    for (int player = 0; player < playerCount && static_cast<size_t>(player) < sheep.size(); ++player) {
        const ViewportRect view = viewportFor(viewRectFor(playerCount, player), window.width, window.height);
        display->addReadout(view, readoutOf(player, raceClock));
    }
    display->draw();
}

} // namespace Brisvane
