#pragma once

namespace Brisvane {
class HBGameManager;
} // namespace Brisvane

namespace testsupport {

// Puts every sheep of `game` on the race's route at `share` of its length,
// 2.5 apart along it and alternately left and right of its centre, running
// down it at `speed` (12 is fast enough to raise dust), at the places the
// race staging tool gives (staging::racerPlace); their cameras are not moved.
// Returns false when the route ends before a sheep's place.
bool placeSheepOnRoute(Brisvane::HBGameManager& game, float share, float speed);

// Puts the other sheep at rest on the route and player 1's sheep into the
// finish area, then plays ten frames of 1/60 s; returns whether the game
// ranked player 1 first.
bool finishFirstPlayer(Brisvane::HBGameManager& game);

} // namespace testsupport
