#pragma once

// The route of the race: a smooth centre line from the start plateau to
// beyond the finish gate, with the height of the track's floor, its width to
// either side and how far away the wall on the inner side of the loop stands.
// The values follow the objects of the course layout: the stones, barrels and
// bales that lie on the track fix its floor, the trees stand on its banks.
// The asset generator shapes the ground around it; the game measures the
// racers' progress along it.

#include <vector>

#include <glm/vec2.hpp>

namespace Brisvane {

class CourseRoute {
public:
    // One point of the sampled centre line.
    struct Sample {
        glm::vec2 position;   // x, z
        glm::vec2 tangent;    // unit direction of travel
        glm::vec2 inward;     // unit normal towards the inside of the loop
        float distance;       // along the route from its start
        float floor;          // height of the floor at the centre
        float innerWidth;     // floor half width towards the inside
        float outerWidth;     // floor half width towards the outside
        float innerWall;      // distance of the inner wall's crest from the centre
    };

    // Where a point lies relative to the route.
    struct Place {
        float distance;  // along the route
        float offset;    // signed distance from the centre line, positive inwards
        float floor;     // floor height there
        float halfWidth; // floor half width on the point's side
        float innerWidth; // floor half width towards the inside
        float outerWidth; // and towards the outside
        float innerWall; // distance of the inner wall
    };

    CourseRoute();

    const std::vector<Sample>& samples() const { return points; }
    float length() const { return points.back().distance; }
    // The nearest point of the centre line to (x, z).
    Place placeOf(float x, float z) const;

    // Height of the track's surface across the floor: the floor at the centre,
    // rising gently towards the edges so sheep are steered back to the middle.
    static float floorProfile(const Place& place);

private:
    std::vector<Sample> points;
};

// The race's route, built on first use and shared from then on.
const CourseRoute& raceRoute();

} // namespace Brisvane
