#pragma once

#include <vector>

#include <glm/vec2.hpp>

namespace testsupport {

// The line a driver follows round the race course, derived from the ground
// and the layout: the centre line the course's ground was shaped around, from
// the start plateau to beyond the finish gate, moved sideways around every
// obstacle on the track (stones, barrels, bales, scarecrows, trees and fallen
// trunks) to the side with more room. Points (x, z) about a unit apart.
const std::vector<glm::vec2>& drivingLine();

} // namespace testsupport
