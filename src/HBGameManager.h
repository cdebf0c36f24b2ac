#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "IGameManager.h"
#include "RaceResults.h"
#include "Sheep.h"
#include "StatusTitle.h"

namespace Brisvane {

class CourseMap;
class Flag;
class FullViewQuadDrawer;
class RaceDisplay;
struct RacerReadout;
class Texture;

// The race, wiring its parts together: the course builder builds the course
// and the players, the race results rank the finishers, the debug keys are
// installed once; it shows the frame statistics in the window title, covers a
// finished player's view with their place image and draws the display. The
// race's bonus (the duck and its taker's look) is its own; the sheep see only
// that part.
class HBGameManager : public IGameManager {
public:
    HBGameManager();
    HBGameManager(const HBGameManager&) = delete;
    HBGameManager& operator=(const HBGameManager&) = delete;
    ~HBGameManager() override;

    // Sets up the light, builds the whole course with one sheep per player and
    // installs the debug keys.
    void init() override;
    // Releases the game's own GL resources while the context still exists.
    void deinit() override;
    // Rewrites the window title and checks the finish.
    void update(double dt) override;
    // Draws the place image over the view of every finished player.
    void draw() override;
    // Draws the display over the composed window: each player's number,
    // place and clock in their view, the seams between the views and, with
    // three players, the course map in the free quarter.
    void drawScreen() override;
    // True for a finished player's view: its place image is opaque and fills it.
    bool coversView(int player) const override;

    // The players' sheep in player order; owned by the engine's object list.
    const std::vector<Sheep*>& racers() const { return sheep; }
    // 0 while racing, else the time the player finished; player order.
    const std::vector<float>& finishTimes() const { return results.finishTimes(); }
    // -1 while racing, else the place (1 = first); player order.
    const std::vector<int>& places() const { return results.places(); }
    int finishedCount() const { return results.finishedCount(); }
    // The flag of the finish area; owned by the engine's object list.
    Flag* finishFlag() const { return finish; }
    // The duck on the course and the look its taker wears until a sheep takes it.
    const RaceBonus& raceBonus() const { return bonus; }

private:
    // The place whose image covers player's view this frame, or 0 for none.
    int shownPlace(size_t player) const;
    // Fills racerPositions with the sheep's positions now (no allocation once reserved).
    void collectRacerPositions();
    // What player `player`'s readout shows now.
    RacerReadout readoutOf(int player, float now) const;

    RaceResults results;
    std::vector<Sheep*> sheep;  // player order; owned by the engine's object list
    Flag* finish = nullptr;     // owned by the engine's object list
    RaceBonus bonus;
    std::unique_ptr<FullViewQuadDrawer> placeOverlay; // the place images; released by deinit, while the context exists
    std::vector<std::shared_ptr<Texture>> placeTextures; // images of places 1 to 4
    // The race clock (the GLFW timer) as the latest simulated frame read it:
    // the finish check's time and the display's clock, so both show the same.
    float raceClock = 0.0f;
    char title[statusTitleCapacity] = {};   // this frame's window title
    std::vector<glm::vec3> racerPositions;  // this frame's sheep positions, player order
    std::unique_ptr<RaceDisplay> display;   // released by deinit, while the context exists
    std::unique_ptr<CourseMap> courseMap;   // only with three players; released by deinit
};

} // namespace Brisvane
