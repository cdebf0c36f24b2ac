#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "IGameManager.h"
#include "RaceStandings.h"
#include "Sheep.h"

struct GLFWwindow;

namespace Brisvane {

class CourseMap;
class Flag;
class FullViewQuadDrawer;
class GameObject;
class RaceDisplay;
struct RacerReadout;
class Material;
class Texture;

// The window title of one frame: "Hollowbrake | FPS = ... | Frametime = ...ms |
// Rendered Vertices = ...", the numbers in the default stream format.
std::string statusTitle(double fps, double frameSeconds, int renderedVertices);
// The same title written into `title` (cut to `size` bytes with its end).
void formatStatusTitle(char* title, size_t size, double fps, double frameSeconds, int renderedVertices);
// Room enough for any title: three numbers of at most 13 characters each.
constexpr size_t statusTitleCapacity = 128;

// True when `position` lies over the finish area: the flag's unrotated
// footprint `extent` (x and z) around `flagPosition`, widened by 1.5 on each
// side. The height is not tested.
bool isInFinishArea(const glm::vec3& position, const glm::vec3& flagPosition, const glm::vec3& extent);

// The name of a texture filter, "unknown" for anything else.
std::string samplingMethodName(unsigned int filter);
// The minification filter after `minFilter` in the debug key's cycle, which
// returns to `magFilter` at its end; other values stay as they are.
unsigned int nextMinFilter(unsigned int minFilter, unsigned int magFilter);
// Nearest becomes linear and linear nearest; other values stay as they are.
unsigned int toggledMagFilter(unsigned int magFilter);

// Lights the course: the light along (0, -1, -1) with the start-up colours,
// an orthographic shadow box of 300 units around the origin, and finer
// shadow sampling (5000).
void useRaceLight();

// The GLFW key callback of the debug keys: F3 wireframe, F4 magnification
// filter, F5 minification filter, F8 culling, F9 fur and dust blending. Reacts
// only to presses and prints each new state.
void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);

// The race: builds the course and the players, ranks the finishers, shows the
// frame statistics and installs the debug keys. The race's bonus (the duck and
// its taker's look) is part of it; the sheep see only that part.
class HBGameManager : public IGameManager, public RaceBonus {
public:
    HBGameManager();
    HBGameManager(const HBGameManager&) = delete;
    HBGameManager& operator=(const HBGameManager&) = delete;
    ~HBGameManager() override;

    // Sets up the light and builds the whole course with one sheep per player.
    void init() override;
    // Releases the game's own GL resources while the context still exists.
    void deinit() override;
    // Installs the debug keys, rewrites the window title and checks the finish.
    void update(double dt) override;
    // Draws the place image over the view of every finished player.
    void draw() override;
    // Draws the display over the composed window: each player's number,
    // place and clock in their view, the seams between the views and, with
    // three players, the course map in the free quarter.
    void drawScreen() override;
    // True for a finished player's view: its place image is opaque and fills it.
    bool coversView(int player) const override;

    // Starts a race of `playerCount` players, none of them finished.
    void resetRace(int playerCount);
    // One finish check at time `now` (seconds) for the racers at `positions`
    // (player order): each racer still running that stands in the finish area
    // gets the next place, lower player indices first, and is announced.
    void recordFinishers(const std::vector<glm::vec3>& positions, const glm::vec3& flagPosition,
                         const glm::vec3& flagExtent, float now);

    std::vector<float> finishTimes;  // 0 while racing, else the time the player finished
    std::vector<Sheep*> racers;      // player order; owned by the engine's object list
    std::unique_ptr<FullViewQuadDrawer> placeOverlay; // the place images; released by deinit, while the context exists
    std::vector<int> places;             // -1 while racing, else the place (1 = first)
    std::vector<std::shared_ptr<Texture>> placeTextures; // images of places 1 to 4
    int finishedCount = 0;
    Flag* finishFlag = nullptr;          // owned by the engine's object list
    RaceStandings standings;             // live places by progress along the route
    // The race clock (the GLFW timer) as the latest simulated frame read it:
    // the finish check's time and the display's clock, so both show the same.
    float raceClock = 0.0f;

private:
    // The place whose image covers player's view this frame, or 0 for none.
    int shownPlace(size_t player) const;
    void buildCourse();
    void addRacers();

    // Fills racerPositions with the sheep's positions now (no allocation once reserved).
    void collectRacerPositions();
    // What player `player`'s readout shows now.
    RacerReadout readoutOf(int player, float now) const;

    char title[statusTitleCapacity] = {};   // this frame's window title
    std::vector<glm::vec3> racerPositions;  // this frame's sheep positions, player order
    std::unique_ptr<RaceDisplay> display;   // released by deinit, while the context exists
    std::unique_ptr<CourseMap> courseMap;   // only with three players; released by deinit
};

} // namespace Brisvane
