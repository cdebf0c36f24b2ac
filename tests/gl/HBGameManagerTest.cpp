// The race as players run it: the real game built by HBGameManager::init on
// the generated course, frames through the engine's frame function at a fixed
// step, and each sheep driven by its player's keys or pad (through the same
// input source as the window's keys and GLFW's pads) by a route-following driver.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "BmpImage.h"
#include "CameraManager.h"
#include "DebugKeys.h"
#include "DrivingLine.h"
#include "Engine.h"
#include "Flag.h"
#include "FollowerCamera.h"
#include "Ground.h"
#include "HBGameManager.h"
#include "Leg.h"
#include "Material.h"
#include "Material3D.h"
#include "Pixels.h"
#include "RaceDisplay.h"
#include "RealGame.h"
#include "RouteDriver.h"
#include "ScriptedInput.h"
#include "Sheep.h"

using namespace Brisvane;
using testsupport::DriverKeys;
using testsupport::drivingLine;
using testsupport::Picture;
using testsupport::RouteDriver;

namespace {

constexpr int windowWidth = 160;
constexpr int windowHeight = 120;

glm::vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// A place image as read from its file, bottom row first, RGB.
struct PlaceImage {
    int width = 0, height = 0;
    std::vector<unsigned char> bgr; // rows padded as readBmpImage returns them

    std::array<int, 3> rgbAt(float u, float v) const {
        const int x = std::min(width - 1, static_cast<int>(u * width));
        const int y = std::min(height - 1, static_cast<int>(v * height));
        const unsigned char* p = &bgr[y * bmpRowBytes(width) + x * 3];
        return {p[2], p[1], p[0]};
    }
};

const PlaceImage& placeImage(int place) {
    static std::array<PlaceImage, 4> images;
    PlaceImage& image = images[place - 1];
    if (image.width == 0) {
        const std::string path = "resources/texures/" + std::to_string(place) + ".bmp";
        EXPECT_TRUE(readBmpImage(path, image.bgr, image.width, image.height)) << path;
    }
    return image;
}

// The rows of `viewport` (a view of `players` in a window `windowHeight`
// high) below the race's display, which covers the view's top: the first row
// above them, counted from the window's bottom.
int belowDisplay(const ViewportRect& viewport, int windowHeight, int players) {
    int lowest = 0; // panels' bottom edge, rows from the window's top
    for (bool finished : {false, true}) {
        Brisvane::RacerReadout readout;
        readout.racers = players;
        readout.finished = finished;
        readout.seconds = 100.0f;
        readout.showKeys = false;
        const Brisvane::ReadoutLayout layout = Brisvane::layoutReadout(viewport, windowHeight, readout);
        lowest = std::max({lowest, layout.leftPanel.y + layout.leftPanel.height,
                           layout.rightPanel.y + layout.rightPanel.height});
    }
    return windowHeight - lowest;
}

// How far the window's pixels in `viewport` are from `image` stretched over
// it: the mean difference per channel, 0 to 255, over the rows below
// `topRow` (counted from the window's bottom), where the race's display
// leaves the view free, and inside the seams that part the views.
float differenceFromImage(const Picture& window, const ViewportRect& viewport, const PlaceImage& image, int topRow) {
    constexpr int seam = 2;
    double sum = 0.0;
    long count = 0;
    for (int y = viewport.y + seam; y < std::min(topRow, viewport.y + viewport.height - seam); y += 2) {
        for (int x = viewport.x + seam; x < viewport.x + viewport.width - seam; x += 2) {
            const std::array<int, 3> expected = image.rgbAt((x - viewport.x + 0.5f) / viewport.width,
                                                            (y - viewport.y + 0.5f) / viewport.height);
            for (int c = 0; c < 3; ++c)
                sum += std::abs(window.at(x, y, c) - expected[c]);
            count += 3;
        }
    }
    return count ? static_cast<float>(sum / count) : 255.0f;
}

// The pad of a player who drives as `keys` say: the right trigger held for
// forward, the left one for back, the left stick fully over for the sides.
// Untouched controls rest a little off their rest positions, as real ones do.
GLFWgamepadstate padHolding(const DriverKeys& keys) {
    GLFWgamepadstate pad = testsupport::gamepadAtRest();
    pad.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = keys.forward > 0 ? 1.0f : -0.97f;
    pad.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = keys.forward < 0 ? 1.0f : -0.98f;
    pad.axes[GLFW_GAMEPAD_AXIS_LEFT_X] = keys.side == 0 ? 0.06f : -static_cast<float>(keys.side);
    pad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = 0.11f;
    pad.axes[GLFW_GAMEPAD_AXIS_RIGHT_Y] = -0.15f;
    return pad;
}

// One player's view in the composed window shows the image of `place`.
constexpr float showsImage = 12.0f;  // at most this far from the image
constexpr float showsScene = 30.0f;  // at least this far from every image

class Race {
public:
    Race(int players, int width = windowWidth, int height = windowHeight) : players(players), width(width), height(height) {
        started = testsupport::startRealGame(game, players, width, height) == 0;
        for (GameObject* object : gameObjects)
            if (auto* found = dynamic_cast<Ground*>(object))
                ground = found;
        for (int i = 0; i < players; ++i)
            drivers.emplace_back(drivingLine());
        finishedAt.assign(players, -1.0);
    }
    ~Race() { testsupport::stopRealGame(); }
    Race(const Race&) = delete;
    Race& operator=(const Race&) = delete;

    // The height of the ground's surface under (x, z), seen from above `p`;
    // NaN when there is none.
    float groundBelow(const glm::vec3& p) const {
        struct GroundOnly : btCollisionWorld::ClosestRayResultCallback {
            GroundOnly(const btVector3& from, const btVector3& to, const btCollisionObject* ground)
                : ClosestRayResultCallback(from, to), ground(ground) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return proxy->m_clientObject == ground;
            }
            const btCollisionObject* ground;
        };
        const btVector3 from(p.x, p.y + 60.0f, p.z), to(p.x, p.y - 400.0f, p.z);
        GroundOnly hit(from, to, ground->body);
        dynamicsWorld->rayTest(from, to, hit);
        return hit.hasHit() ? hit.m_hitPointWorld.y() : NAN;
    }

    // Whether the static world (ground, fixed obstacles; no sheep or other
    // moving body) stands on the straight line between `from` and `to`.
    static bool staticWorldBetween(const glm::vec3& from, const glm::vec3& to) {
        struct StaticOnly : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return static_cast<const btCollisionObject*>(proxy->m_clientObject)->isStaticObject();
            }
        };
        const btVector3 a(from.x, from.y, from.z), b(to.x, to.y, to.z);
        StaticOnly hit(a, b);
        dynamicsWorld->rayTest(a, b, hit);
        return hit.hasHit();
    }

    // One simulated frame: every driver sets its player's keys, or the first
    // player's pad (a finished player brakes to a stop), then the engine
    // simulates the frame; it is drawn as well with draw(). The race goes the
    // same whether its frames are drawn or not.
    void frame(double dt) {
        for (int i = 0; i < players; ++i) {
            const DriverKeys keys = override[i] ? *override[i]
                                                : drivers[i].drive(*game.racers()[i], game.places()[i] > 0,
                                                                   static_cast<float>(dt));
            if (i == 0 && firstPlayerOnPad) {
                input.setPlayerKeys(i, 0, 0);
                input.setGamepad(i, padHolding(keys));
            } else {
                input.setPlayerKeys(i, keys.forward, keys.side);
            }
        }
        simulateFrame(dt);
        raceTime += dt;
        for (int i = 0; i < players; ++i) {
            const glm::vec3 p = game.racers()[i]->getPosition();
            const float clearance = p.y - groundBelow(p);
            lowestClearance = std::isnan(clearance) ? -1000.0f : std::min(lowestClearance, clearance);
            const glm::vec3 up = glm::normalize(glm::vec3(game.racers()[i]->getModelMatrix()[1]));
            lowestUpright = std::min(lowestUpright, up.y);
            if (finishedAt[i] < 0.0 && game.places()[i] > 0)
                finishedAt[i] = raceTime;
        }
    }

    // Draws the frame just simulated, as runFrame would have, into the window's back buffer.
    void draw() { drawFrame(); }

    bool allFinished() const { return game.finishedCount() == players; }

    // Where each sheep is, for failure messages.
    std::string standings() const {
        std::ostringstream out;
        for (int i = 0; i < players; ++i) {
            const glm::vec3 p = game.racers()[i]->getPosition();
            out << "\n  player " << i + 1 << ": place " << game.places()[i] << ", " << drivers[i].progress() << " of "
                << drivers[i].length() << " along the line, at (" << p.x << ", " << p.y << ", " << p.z << ")";
        }
        return out.str();
    }

    Picture window() {
        glFinish();
        return testsupport::readWindow(width, height);
    }
    ViewportRect viewport(int player) const {
        return viewportFor(viewRectFor(players, player), width, height);
    }
    // The first row above player's view's part that the display leaves free.
    int belowDisplay(int player) const { return ::belowDisplay(viewport(player), height, players); }

    void screenshot(const std::string& name) {
        testsupport::writePng(testsupport::screenshotFolder() + "/" + name + ".png", window());
    }

    HBGameManager game;
    testsupport::ScriptedInput input;
    std::vector<RouteDriver> drivers;
    std::array<const DriverKeys*, 4> override{};
    bool firstPlayerOnPad = false; // the first driver holds a pad's sticks and triggers, not keys
    int players;
    int width, height;
    bool started = false;
    Ground* ground = nullptr;
    double raceTime = 0.0;
    std::vector<double> finishedAt;        // race time of each player's finish, -1 while racing
    float lowestClearance = 1000.0f;       // lowest height of a sheep's centre over the ground under it
    float lowestUpright = 1.0f;            // lowest vertical part of a sheep's up axis (-1: on its back)
};

// The console lines of the finishers, in the order they were written.
std::vector<std::string> finishLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("### PLACE", 0) == 0 || line.rfind("Player ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// After a race in which every driver went through the duck: the first sheep
// there took it once (it looks like the duck, without body, legs or wool) and
// pushes 1.25 times as hard as the others under the same keys, measured as the
// change of velocity a held forward key adds to a frame, at rest in the finish.
// The measuring frames are simulated, not drawn.
void expectTheDuckTakenOnceAndItsPushStronger(Race& race, Material* duckLook) {
    std::vector<Sheep*> withDuck;
    for (Sheep* sheep : race.game.racers()) {
        if (sheep->hasBonus)
            withDuck.push_back(sheep);
        const bool looksLikeDuck = sheep->hasBonus;
        EXPECT_EQ(sheep->getMaterial() == static_cast<IMaterial*>(duckLook), looksLikeDuck) << "player " << sheep->playerIndex + 1;
        EXPECT_EQ(dynamic_cast<Material3D*>(sheep->getMaterial()) != nullptr, !looksLikeDuck) << "the wool";
        EXPECT_EQ(sheep->bodyObject->visible, !looksLikeDuck);
        for (Leg* leg : sheep->legs)
            EXPECT_EQ(leg->visible, !looksLikeDuck);
    }
    ASSERT_EQ(withDuck.size(), 1u) << "exactly one sheep takes the duck";
    EXPECT_FALSE(race.game.raceBonus().bonusObject->visible) << "the duck is gone from the course";
    EXPECT_EQ(race.game.raceBonus().bonusMaterial, nullptr) << "handed over once";

    // Everybody brakes to a stop on the finish mat.
    const double dt = 0.1;
    for (int frame = 0; frame < 60; ++frame)
        race.frame(dt);
    const DriverKeys none, forward{1, 0};
    std::vector<float> pushes;
    for (Sheep* sheep : race.game.racers()) {
        // One frame without keys, then one with forward held: the difference
        // of the two velocity changes is what the key added.
        const auto velocity = [&] { return toVec(sheep->body->getLinearVelocity()); };
        const glm::vec3 direction =
            pushDirections(sheep->followCamera->position, sheep->getPosition()).forward;
        race.override.fill(&none);
        const glm::vec3 v0 = velocity();
        race.frame(dt);
        const glm::vec3 v1 = velocity();
        race.override[sheep->playerIndex] = &forward;
        race.frame(dt);
        const glm::vec3 v2 = velocity();
        race.override.fill(nullptr);
        pushes.push_back(glm::dot((v2 - v1) - (v1 - v0), direction));
        for (int frame = 0; frame < 30; ++frame)
            race.frame(dt);
    }
    const float plain = SheepTuning::pushStrength / SheepTuning::mass * static_cast<float>(dt);
    for (Sheep* sheep : race.game.racers()) {
        const float push = pushes[sheep->playerIndex];
        const float expected = plain * (sheep->hasBonus ? SheepTuning::bonusStrength : 1.0f);
        EXPECT_NEAR(push, expected, expected * 0.1f) << "player " << sheep->playerIndex + 1;
        std::printf("[ duck     ] player %d%s: a held key adds %.4f per frame of %.1f s\n", sheep->playerIndex + 1,
                    sheep->hasBonus ? " (with the duck)" : "", push, dt);
    }
    const int taker = withDuck[0]->playerIndex;
    const int other = 1 - taker;
    EXPECT_NEAR(pushes[taker] / pushes[other], SheepTuning::bonusStrength, 0.03f);
}

struct RaceCase {
    const char* name;
    int players;
    double dt;
    double timeLimit;  // race seconds
    bool throughDuck;  // every driver steers through the duck on the way
    // Every frame is drawn, as the game's loop draws it; otherwise only the
    // frames that are looked at (the first, the mid-race one, each frame in
    // which somebody finished, the last), each right after its simulation.
    bool drawnInFull;
};

class DrivenRace : public ::testing::TestWithParam<RaceCase> {};

// Every sheep, driven from its start place by its player's keys, reaches the
// finish; places are 1..N in finishing order and each finisher is announced
// by two console lines; a finished player's view shows its place image while
// the others still show the race; no sheep ever sinks into the ground.
// Every physics step of the race is taken whichever frames are drawn.
TEST_P(DrivenRace, EverySheepFinishesAndIsRankedAndShownItsPlace) {
    const RaceCase& c = GetParam();
    testing::internal::CaptureStdout();
    Race race(c.players);
    if (!race.started) {
        testing::internal::GetCapturedStdout();
        FAIL() << "the game did not start";
    }
    GameObject* duck = race.game.raceBonus().bonusObject;
    ASSERT_NE(duck, nullptr);
    Material* duckLook = race.game.raceBonus().bonusMaterial.get();
    if (c.throughDuck)
        for (RouteDriver& driver : race.drivers)
            driver.addWaypoint({duck->getPosition().x, duck->getPosition().z});
    const std::string prefix = "race-" + std::to_string(c.players) + "p-dt" + std::to_string(int(c.dt * 1000));
    bool midShot = false;
    int checkedFinishes = 0;
    while (!race.allFinished() && race.raceTime < c.timeLimit) {
        race.frame(c.dt);
        const bool startShot = race.raceTime < c.dt * 1.5;
        const bool midShotNow = !midShot && race.drivers[0].progress() > race.drivers[0].length() * 0.45f;
        const bool somebodyFinished = race.game.finishedCount() > checkedFinishes;
        if (c.drawnInFull || startShot || midShotNow || somebodyFinished)
            race.draw();
        if (startShot)
            race.screenshot(prefix + "-start");
        if (midShotNow) {
            race.screenshot(prefix + "-mid");
            midShot = true;
        }
        // The frame in which somebody finished: the views of the composed window.
        if (somebodyFinished) {
            checkedFinishes = race.game.finishedCount();
            const Picture window = race.window();
            for (int i = 0; i < c.players; ++i) {
                const int place = race.game.places()[i];
                EXPECT_EQ(race.game.coversView(i), place > 0) << "player " << i;
                if (place > 0) {
                    EXPECT_LT(differenceFromImage(window, race.viewport(i), placeImage(place), race.belowDisplay(i)), showsImage)
                        << "player " << i << " should see place " << place;
                    for (int other = 1; other <= 4; ++other) {
                        if (other != place) {
                            EXPECT_GT(differenceFromImage(window, race.viewport(i), placeImage(other), race.belowDisplay(i)),
                                      differenceFromImage(window, race.viewport(i), placeImage(place), race.belowDisplay(i)))
                                << "player " << i << " sees place " << other << " rather than " << place;
                        }
                    }
                } else {
                    for (int other = 1; other <= 4; ++other) {
                        EXPECT_GT(differenceFromImage(window, race.viewport(i), placeImage(other), race.belowDisplay(i)), showsScene)
                            << "player " << i << " is still racing but sees place " << other;
                    }
                }
            }
        }
    }
    for (int extra = 0; extra < 3; ++extra) {
        race.frame(c.dt);
        if (c.drawnInFull || extra == 2)
            race.draw();
    }
    race.screenshot(prefix + "-finished");
    const std::string output = testing::internal::GetCapturedStdout();

    ASSERT_TRUE(race.allFinished()) << race.game.finishedCount() << " of " << c.players << " finished in "
                                    << race.raceTime << " s" << race.standings();
    EXPECT_GT(race.lowestClearance, 0.5f) << "a sheep sank into the ground (its sphere's radius is 0.7)";
    if (c.players == 1) {
        EXPECT_GT(race.lowestUpright, 0.0f) << "the sheep ended on its back";
    }
    std::printf("[ race     ] %s: lowest centre %.3f over the ground, lowest upright %.3f\n", c.name,
                race.lowestClearance, race.lowestUpright);

    // Places 1..N, ordered by finishing time, lower player first in a tie.
    std::vector<int> order(c.players);
    for (int i = 0; i < c.players; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return race.game.places()[a] < race.game.places()[b]; });
    std::vector<std::string> expectedLines;
    for (int rank = 0; rank < c.players; ++rank) {
        const int player = order[rank];
        EXPECT_EQ(race.game.places()[player], rank + 1);
        if (rank > 0) {
            const int previous = order[rank - 1];
            EXPECT_LE(race.finishedAt[previous], race.finishedAt[player]);
            EXPECT_LE(race.game.finishTimes()[previous], race.game.finishTimes()[player]);
            if (race.finishedAt[previous] == race.finishedAt[player]) {
                EXPECT_LT(previous, player) << "same frame: lower player index first";
            }
        }
        std::ostringstream placeLine, timeLine;
        placeLine << "### PLACE " << rank + 1 << "###";
        timeLine << "Player " << player + 1 << " reached the finish line in " << race.game.finishTimes()[player]
                 << "seconds!";
        expectedLines.push_back(placeLine.str());
        expectedLines.push_back(timeLine.str());
        std::printf("[ race     ] %s: player %d, place %d, %.2f s of race time (%d frames of %.4f s)\n", c.name,
                    player + 1, rank + 1, race.finishedAt[player], int(std::lround(race.finishedAt[player] / c.dt)),
                    c.dt);
    }
    EXPECT_EQ(finishLines(output), expectedLines);

    if (c.throughDuck)
        expectTheDuckTakenOnceAndItsPushStronger(race, duckLook);
}

INSTANTIATE_TEST_SUITE_P(Players, DrivenRace,
                         ::testing::Values(RaceCase{"OnePlayerAtSixtyFramesASecond", 1, 1.0 / 60.0, 150.0, false, false},
                                           RaceCase{"OnePlayerAtFiveFramesASecond", 1, 0.2, 150.0, false, false},
                                           RaceCase{"TwoPlayersThroughTheDuckAtTenFramesASecond", 2, 0.1, 150.0, true, false},
                                           RaceCase{"ThreePlayersAtTenFramesASecond", 3, 0.1, 150.0, false, false},
                                           RaceCase{"FourPlayersAtFiveFramesASecond", 4, 0.2, 150.0, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SightCase {
    const char* name;
    int players;
    double dt;
};

void PrintTo(const SightCase& c, std::ostream* out) { *out << c.name; }

class SheepInSight : public ::testing::TestWithParam<SightCase> {};

// While a player races, the ground and the fixed obstacles never stand
// between their camera and their sheep's centre for more than a moment; a
// moving body (another sheep, a pushed bale) may. The race is simulated
// without its pictures, and every sheep still finishes, since the drivers
// push along the directions the cameras give.
TEST_P(SheepInSight, NoStaticObstacleHidesASheepFromItsCameraForLong) {
    const SightCase& c = GetParam();
    testing::internal::CaptureStdout();
    Race race(c.players);
    if (!race.started) {
        testing::internal::GetCapturedStdout();
        FAIL() << "the game did not start";
    }
    std::vector<double> hiddenFor(c.players, 0.0), longestHidden(c.players, 0.0), totalHidden(c.players, 0.0);
    while (!race.allFinished() && race.raceTime < 150.0) {
        race.frame(c.dt);
        for (int i = 0; i < c.players; ++i) {
            Sheep& sheep = *race.game.racers()[i];
            if (race.game.places()[i] > 0)
                continue; // a finished player's view shows the place image
            if (Race::staticWorldBetween(sheep.followCamera->getPosition(), sheep.getPosition())) {
                hiddenFor[i] += c.dt;
                totalHidden[i] += c.dt;
                longestHidden[i] = std::max(longestHidden[i], hiddenFor[i]);
            } else {
                hiddenFor[i] = 0.0;
            }
        }
    }
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(race.allFinished()) << race.game.finishedCount() << " of " << c.players << " finished in "
                                    << race.raceTime << " s" << race.standings();
    for (int i = 0; i < c.players; ++i) {
        std::printf("[ sight    ] %s: player %d finished at %.2f s; hidden at most %.3f s at a time, %.3f s in all\n",
                    c.name, i + 1, race.finishedAt[i], longestHidden[i], totalHidden[i]);
        EXPECT_LE(longestHidden[i], 0.2 + 1e-9) << "player " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Players, SheepInSight,
                         ::testing::Values(SightCase{"OnePlayerAtSixtyFramesASecond", 1, 1.0 / 60.0},
                                           SightCase{"OnePlayerAtFifteenFramesASecond", 1, 1.0 / 15.0},
                                           SightCase{"FourPlayersAtSixtyFramesASecond", 4, 1.0 / 60.0},
                                           SightCase{"FourPlayersAtFifteenFramesASecond", 4, 1.0 / 15.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Race seconds until the first player, driven by keys or on a pad, finishes
// a one-player race at `dt`; -1 when not within `limit`.
double secondsToTheFinish(bool onPad, double dt, double limit) {
    Race race(1);
    EXPECT_TRUE(race.started);
    race.firstPlayerOnPad = onPad;
    while (race.started && !race.allFinished() && race.raceTime < limit)
        race.frame(dt);
    return race.finishedAt[0];
}

// A pad at the end of its travel pushes exactly as hard as a key, and at rest
// not at all, so the route driver on a pad (its sticks and triggers) runs the
// key driver's race frame for frame and finishes in the same frame. (Named to
// be left out with the other driven races where the sanitizers slow them.)
TEST(PadDrivenRace, FinishesInTheKeyDriversFrame) {
    const double dt = 0.2;
    testing::internal::CaptureStdout();
    const double onKeys = secondsToTheFinish(false, dt, 150.0);
    const double onPad = secondsToTheFinish(true, dt, 150.0);
    testing::internal::GetCapturedStdout();
    ASSERT_GT(onKeys, 0.0) << "the key driver did not finish";
    EXPECT_EQ(onPad, onKeys);
    std::printf("[ pad race ] on keys %.2f s, on a pad %.2f s of race time\n", onKeys, onPad);
}

} // namespace

namespace {

// Race seconds until the sheep of player 0, put at rest at `start`, stands in
// the finish area (the game's own rule, with the flag's real extent), steered
// by `steer` each frame; -1 when it has not within `limit` seconds.
template <typename Steer>
double secondsToFinish(Race& race, const glm::vec2& start, double limit, double dt, Steer steer) {
    Sheep* sheep = race.game.racers()[0];
    const glm::vec3 at(start.x, race.groundBelow({start.x, 100.0f, start.y}) + 0.75f, start.y);
    btTransform placement = sheep->body->getWorldTransform();
    placement.setOrigin(btVector3(at.x, at.y, at.z));
    sheep->body->setWorldTransform(placement);
    sheep->body->setLinearVelocity(btVector3(0, 0, 0));
    sheep->body->setAngularVelocity(btVector3(0, 0, 0));
    const Flag* flag = race.game.finishFlag();
    for (double t = 0.0; t < limit; t += dt) {
        const PushDirections push = pushDirections(sheep->followCamera->position, sheep->getPosition());
        const DriverKeys keys = steer(sheep->getPosition(), toVec(sheep->body->getLinearVelocity()), push);
        race.input.setPlayerKeys(0, keys.forward, keys.side);
        simulateFrame(dt); // only the finish is looked at: nothing is drawn
        if (isInFinishArea(sheep->getPosition(), race.game.finishFlag()->getPosition(), flag->extent))
            return t + dt;
    }
    return -1.0;
}

// No shortcut: a player who holds forward and steers straight at the finish
// flag, from the start or from places along the route, gets to the finish no
// sooner than one who follows the route from the same place.
TEST(RaceCourse, SteeringStraightAtTheFinishIsNoShortcut) {
    Race race(1);
    ASSERT_TRUE(race.started);
    const double dt = 0.2, limit = 60.0;
    RouteDriver& route = race.drivers[0];
    const glm::vec3 flag = race.game.finishFlag()->getPosition();
    const float startDistance = route.distanceOf({race.game.racers()[0]->getPosition().x,
                                                  race.game.racers()[0]->getPosition().z});
    for (const float fraction : {0.0f, 0.25f, 0.5f, 0.75f}) {
        const glm::vec2 start = fraction == 0.0f ? route.pointAt(startDistance) : route.pointAt(route.length() * fraction);
        SCOPED_TRACE("from " + std::to_string(start.x) + ", " + std::to_string(start.y));

        route.relocate();
        const double alongTheRoute = secondsToFinish(race, start, limit, dt, [&](auto p, auto v, auto push) {
            return route.steer(p, v, push, static_cast<float>(dt));
        });
        const double straightOn = secondsToFinish(race, start, limit, dt, [&](auto p, auto v, auto push) {
            DriverKeys keys = testsupport::keysTowards({p.x, p.z}, {v.x, v.z}, {flag.x, flag.z}, 13.0f, push);
            keys.forward = 1;
            return keys;
        });
        std::printf("[ shortcut ] from %.0f %% of the route: along it %.1f s, straight at the flag %.1f s (-1: not "
                    "within %.0f s)\n",
                    fraction * 100.0f, alongTheRoute, straightOn, limit);
        if (straightOn >= 0.0) {
            ASSERT_GE(alongTheRoute, 0.0) << "straight at the flag finished, along the route did not";
            EXPECT_GE(straightOn, alongTheRoute);
        }
    }
}

// Building the course installs the debug keys as the window's key callback,
// once: the race's frames leave whatever callback the window has since been
// given in place.
TEST(DebugKeysOfTheRace, InstalledOnceWhenTheCourseIsBuilt) {
    Race race(1);
    ASSERT_TRUE(race.started);
    EXPECT_EQ(glfwSetKeyCallback(window, nullptr), &keyCallback);
    race.frame(0.1);
    EXPECT_EQ(glfwSetKeyCallback(window, keyCallback), nullptr) << "a frame installed it again";
}

} // namespace
