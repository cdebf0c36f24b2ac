#pragma once

// Builds the race's course into the engine's object list from the course
// layout and the obstacle catalogue: the scenery, then the racers.

#include <vector>

namespace Brisvane {

class Flag;
class Sheep;
struct RaceBonus;

// Lights the course: the light along (0, -1, -1) with the start-up colours,
// an orthographic shadow box of 300 units around the origin, and finer
// shadow sampling (5000).
void useRaceLight();

// Adds the course in its order: the ground, the start and the finish flag,
// the trees, stones, scarecrows (each carrying its arms), the barn, the straw
// bales and the barrels, then the sky and the duck. `bonus` gets the duck and
// the look its taker wears. Returns the finish flag (owned by the object list).
Flag* buildCourse(RaceBonus& bonus);

// Adds one sheep per player at its start, with its dust, each seeing `bonus`;
// returns them in player order (owned by the object list).
std::vector<Sheep*> addRacers(int playerCount, RaceBonus& bonus);

} // namespace Brisvane
