/*
 * Works out a path along the race route that swerves round the obstacles. Each obstacle becomes
 * one or more circles on the ground, which are measured against the route; those near enough to
 * the track push the samples around them sideways, towards the side with more room. Positive
 * offsets point inward and negative ones outward. The line is computed on the first call and the
 * same one is returned afterwards.
 */
#include "DrivingLine.h"

#include <algorithm>
#include <cmath>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "CourseLayout.h"
#include "CourseRoute.h"
#include "ModelDimensions.h"

namespace testsupport {

namespace {

namespace Layout = Brisvane::CourseLayout;
namespace Dim = assetgen::ModelDimensions;
// Something on or beside the track that a sheep must pass, seen from above:
// circles that are passed on the same side (one for most, a row along a
// fallen trunk).
struct Obstacle {
    std::vector<glm::vec2> at;
    float radius;
};

std::vector<Obstacle> courseObstacles() {
    std::vector<Obstacle> obstacles;
    // Drops the height: the second component of these points is the course's z.
    const auto flat = [](const Layout::Vec3& p) { return std::vector<glm::vec2>{{p.x, p.z}}; };
    for (const Layout::Placement& stone : Layout::stones)
        obstacles.push_back({flat(stone.position), Dim::stoneBaseRadius * stone.scale.x});
    for (const Layout::Placement& barrel : Layout::barrels)
        obstacles.push_back({flat(barrel.position), Dim::barrelBaseRadius});
    // Half the diagonal of the bale's base, so the circle covers it however it is turned.
    for (const Layout::Placement& bale : Layout::strawBales)
        obstacles.push_back({flat(bale.position), std::hypot(Dim::baleHalfLength, Dim::baleHalfDepth)});
    for (const Layout::Placement& scarecrow : Layout::scarecrows)
        obstacles.push_back({flat(scarecrow.position), Dim::scarecrowPostRadius});
    for (const Layout::ObstaclePlacement& tree : Layout::trees) {
        if (tree.kind != Brisvane::ObstacleKind::treeTrunk) {
            obstacles.push_back({flat(tree.position), Dim::treeRootRadius});
            continue;
        }
        const glm::mat4 m = Layout::placementMatrix(tree);
        Obstacle trunk{{}, Dim::trunkRadius};
        // A circle every 0.5 along the trunk's own x axis, carried onto the course by its
        // placement.
        for (float x = -Dim::trunkHalfLength; x <= Dim::trunkHalfLength; x += 0.5f) {
            const glm::vec4 p = m * glm::vec4(x, 0.0f, 0.0f, 1.0f);
            trunk.at.push_back({p.x, p.z});
        }
        obstacles.push_back(trunk);
    }
    return obstacles;
}

} // namespace

const std::vector<glm::vec2>& drivingLine() {
    static const std::vector<glm::vec2> line = [] {
        const Brisvane::CourseRoute& route = Brisvane::raceRoute();
        const std::vector<Brisvane::CourseRoute::Sample>& samples = route.samples();
        constexpr float clearance = 1.6f; // a sheep's radius and some room
        constexpr float rampLength = 9.0f; // along the route, to move over and back
        std::vector<float> offset(samples.size(), 0.0f);
        // The strongest pull on each sample so far, which decides between obstacles that overlap
        // along the route.
        std::vector<float> weight(samples.size(), 0.0f);
        for (const Obstacle& obstacle : courseObstacles()) {
            // The side with more room for the whole obstacle, and how far over that is.
            float inwardRoom = 1e9f, outwardRoom = 1e9f, inwardOffset = -1e9f, outwardOffset = 1e9f;
            float from = 1e9f, to = -1e9f;
            bool onTrack = false;
            for (const glm::vec2& at : obstacle.at) {
                const Brisvane::CourseRoute::Place place = route.placeOf(at.x, at.y);
                // With a half width of 5 and a radius of 1, a circle counts while its centre is
                // less than 7.6 from the route's middle. One such circle brings in the whole
                // obstacle.
                onTrack = onTrack || std::fabs(place.offset) - obstacle.radius - clearance < place.halfWidth;
                // The tightest circle sets the room on each side. With both widths 6, offset 1 and
                // radius 1, there is 4 inward and 6 outward, so the line goes outward to -1.6.
                inwardRoom = std::min(inwardRoom, place.innerWidth - (place.offset + obstacle.radius));
                outwardRoom = std::min(outwardRoom, place.outerWidth + (place.offset - obstacle.radius));
                // The furthest offset of all the circles is kept, so that one offset clears the
                // whole row.
                inwardOffset = std::max(inwardOffset, place.offset + obstacle.radius + clearance);
                outwardOffset = std::min(outwardOffset, place.offset - obstacle.radius - clearance);
                from = std::min(from, place.distance - obstacle.radius);
                to = std::max(to, place.distance + obstacle.radius);
            }
            if (!onTrack)
                continue;
            // Equal room goes outward.
            const float wanted = inwardRoom > outwardRoom ? inwardOffset : outwardOffset;
            for (size_t i = 0; i < samples.size(); ++i) {
                const float d = samples[i].distance;
                // Zero beside the obstacle, else the distance along the route to its nearer end.
                const float along = d < from ? from - d : (d > to ? d - to : 0.0f);
                if (along > rampLength)
                    continue;
                // Full offset beside the obstacle, eased in and out over the ramp.
                const float t = std::clamp((along - 1.0f) / rampLength, 0.0f, 1.0f);
                // A smoothstep turned upside down: the weight is 1 up to a distance of 1, 0.5 at
                // 5.5 and about 0.03 at 9, where the ramp is cut off.
                const float w = 1.0f - t * t * (3.0f - 2.0f * t);
                // The stronger pull replaces the weaker rather than adding to it; on a tie the
                // earlier obstacle stays.
                if (w > weight[i]) {
                    offset[i] = wanted * w;
                    weight[i] = w;
                }
            }
        }
        std::vector<glm::vec2> points;
        for (size_t i = 0; i < samples.size(); ++i) {
            const float limit = (offset[i] > 0.0f ? samples[i].innerWidth : samples[i].outerWidth) - 0.8f;
            const float o = std::clamp(offset[i], -limit, limit);
            points.push_back(samples[i].position + samples[i].inward * o);
        }
        return points;
    }();
    return line;
}


} // namespace testsupport
