#include "CourseRoute.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace Brisvane {

namespace {

// The route's control points, from beyond the start plateau (the sheep start
// at x = 114.8 facing -x) round the loop to beyond the finish gate at
// (103.7, 28). Heights follow the objects that lie on the track at each point.
struct ControlPoint {
    float x, z;       // centre line
    float floor;      // floor height at the centre
    float innerWidth; // floor half width towards the inside of the loop
    float outerWidth; // and towards the outside
    float innerWall;  // distance of the inner wall's crest
};

const ControlPoint route[] = {
    // The start plateau and the start gate.
    {133.0f, 88.4f, -0.895f, 8.0f, 8.0f, 15.0f},
    {112.0f, 88.4f, -0.895f, 8.0f, 8.0f, 15.0f},
    {104.0f, 88.4f, -0.895f, 8.0f, 8.0f, 15.0f},
    // West along the southern straight, down between the trees.
    {94.0f, 88.6f, -1.5f, 6.0f, 6.0f, 13.0f},
    {80.0f, 88.6f, -2.8f, 5.5f, 5.5f, 13.0f},
    {64.0f, 88.6f, -4.6f, 5.5f, 5.0f, 13.0f},
    {46.0f, 91.5f, -7.7f, 6.0f, 6.0f, 13.0f},
    {26.0f, 96.0f, -9.3f, 6.0f, 6.0f, 13.0f},
    {9.0f, 101.5f, -9.3f, 5.0f, 6.0f, 14.0f},
    {-4.0f, 99.0f, -9.6f, 6.0f, 6.0f, 14.0f},
    // North, round the corner under the barn's hill, then west past the barrels.
    {-10.5f, 90.0f, -9.7f, 6.0f, 6.0f, 14.0f},
    {-12.5f, 77.0f, -9.6f, 6.0f, 6.0f, 14.0f},
    {-16.0f, 67.0f, -9.6f, 6.0f, 6.0f, 14.0f},
    {-27.0f, 63.5f, -9.9f, 6.0f, 6.0f, 14.0f},
    {-40.0f, 64.5f, -10.3f, 6.0f, 6.0f, 14.0f},
    {-51.0f, 65.5f, -10.6f, 6.0f, 6.0f, 14.0f},
    {-64.0f, 61.0f, -10.8f, 9.0f, 6.0f, 16.0f},
    {-78.0f, 62.0f, -10.6f, 7.0f, 6.0f, 15.0f},
    // The duck's corner, then north past the straw bales and scarecrows.
    {-88.0f, 62.5f, -10.2f, 6.0f, 6.0f, 14.0f},
    {-95.0f, 56.0f, -11.8f, 7.0f, 6.0f, 14.0f},
    {-98.0f, 42.0f, -13.6f, 7.0f, 7.0f, 14.0f},
    {-100.5f, 28.0f, -14.1f, 10.0f, 6.0f, 17.0f},
    {-103.0f, 15.0f, -14.2f, 6.0f, 7.0f, 14.0f},
    {-101.5f, 2.0f, -13.0f, 6.0f, 6.0f, 14.0f},
    {-97.0f, -6.0f, -11.6f, 7.0f, 6.0f, 14.0f},
    {-86.0f, -14.0f, -10.2f, 6.0f, 4.0f, 14.0f},
    {-80.5f, -25.0f, -9.8f, 6.0f, 5.0f, 14.0f},
    {-81.5f, -38.0f, -10.9f, 6.0f, 5.0f, 20.0f},
    {-79.0f, -51.0f, -12.6f, 6.0f, 6.0f, 18.0f},
    {-77.5f, -62.0f, -13.8f, 6.5f, 6.5f, 14.0f},
    {-79.0f, -74.0f, -14.6f, 6.5f, 6.5f, 14.0f},
    {-79.0f, -87.0f, -15.0f, 6.5f, 6.5f, 14.0f},
    // East along the northern edge, between stumps and fallen trunks.
    {-76.0f, -98.0f, -15.1f, 7.0f, 7.0f, 14.0f},
    {-65.0f, -106.0f, -15.0f, 7.0f, 7.0f, 14.0f},
    {-50.0f, -108.0f, -15.6f, 7.0f, 8.0f, 14.0f},
    {-36.0f, -106.0f, -16.2f, 7.0f, 7.0f, 14.0f},
    {-22.0f, -104.5f, -16.3f, 7.0f, 6.0f, 14.0f},
    {-8.0f, -104.5f, -16.3f, 7.0f, 7.0f, 14.0f},
    {8.0f, -103.5f, -15.9f, 7.0f, 7.0f, 14.0f},
    {24.0f, -101.0f, -15.3f, 7.0f, 7.0f, 14.0f},
    {38.0f, -95.0f, -14.7f, 7.0f, 9.0f, 16.0f},
    // South-east past the stones to the finish.
    {52.0f, -84.0f, -14.3f, 7.0f, 7.0f, 20.0f},
    {66.0f, -71.0f, -14.2f, 7.0f, 7.0f, 16.0f},
    {79.0f, -61.0f, -14.1f, 7.0f, 7.0f, 14.0f},
    {85.0f, -47.0f, -14.8f, 7.0f, 7.0f, 14.0f},
    {85.5f, -30.0f, -15.0f, 6.5f, 6.0f, 14.0f},
    {84.0f, -12.0f, -15.0f, 6.5f, 6.5f, 14.0f},
    {85.5f, 6.0f, -14.9f, 6.5f, 6.5f, 14.0f},
    {91.0f, 19.0f, -14.85f, 7.0f, 7.0f, 14.0f},
    // Through the finish gate and on to the run-out.
    {98.0f, 26.5f, -14.82f, 8.0f, 8.0f, 14.0f},
    {103.7f, 28.0f, -14.815f, 9.0f, 9.0f, 15.0f},
    {116.0f, 28.5f, -14.815f, 8.0f, 8.0f, 15.0f},
    {133.0f, 28.5f, -14.815f, 8.0f, 8.0f, 15.0f},
};

constexpr float sampleSpacing = 0.5f;

// Catmull-Rom interpolation between b and c (a before, d after), t in 0..1.
float catmullRom(float a, float b, float c, float d, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.0f * b + (c - a) * t + (2.0f * a - 5.0f * b + 4.0f * c - d) * t2 + (3.0f * b - a - 3.0f * c + d) * t3);
}

} // namespace

CourseRoute::CourseRoute() {
    const int count = static_cast<int>(sizeof route / sizeof route[0]);
    auto at = [&](int i) { return route[std::min(std::max(i, 0), count - 1)]; };
    for (int i = 0; i + 1 < count; ++i) {
        const ControlPoint a = at(i - 1), b = at(i), c = at(i + 1), d = at(i + 2);
        const float length = std::hypot(c.x - b.x, c.z - b.z);
        const int steps = std::max(1, static_cast<int>(std::ceil(length / sampleSpacing)));
        for (int k = 0; k < steps; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(steps);
            Sample s{};
            s.position = {catmullRom(a.x, b.x, c.x, d.x, t), catmullRom(a.z, b.z, c.z, d.z, t)};
            // Heights and widths must not overshoot between points: linear
            // blending with a smooth step keeps them between their neighbours.
            const float w = t * t * (3.0f - 2.0f * t);
            s.floor = b.floor + (c.floor - b.floor) * w;
            s.innerWidth = b.innerWidth + (c.innerWidth - b.innerWidth) * w;
            s.outerWidth = b.outerWidth + (c.outerWidth - b.outerWidth) * w;
            s.innerWall = b.innerWall + (c.innerWall - b.innerWall) * w;
            points.push_back(s);
        }
    }
    const ControlPoint last = route[count - 1];
    Sample end{};
    end.position = {last.x, last.z};
    end.floor = last.floor;
    end.innerWidth = last.innerWidth;
    end.outerWidth = last.outerWidth;
    end.innerWall = last.innerWall;
    points.push_back(end);

    for (size_t i = 0; i < points.size(); ++i) {
        const glm::vec2 ahead = points[std::min(i + 1, points.size() - 1)].position - points[i > 0 ? i - 1 : 0].position;
        points[i].tangent = glm::normalize(ahead);
        // The loop runs clockwise seen from above with z pointing down the
        // page, so the inside lies to the right of the direction of travel.
        points[i].inward = {-points[i].tangent.y, points[i].tangent.x};
        points[i].distance = i == 0 ? 0.0f : points[i - 1].distance + glm::length(points[i].position - points[i - 1].position);
    }
}

CourseRoute::Place CourseRoute::placeOf(float x, float z) const {
    const glm::vec2 p(x, z);
    size_t best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < points.size(); ++i) {
        const glm::vec2 d = p - points[i].position;
        const float squared = glm::dot(d, d);
        if (squared < bestDistance) {
            bestDistance = squared;
            best = i;
        }
    }
    // Refine on the segment towards the nearer neighbour.
    size_t a = best, b = best;
    if (best + 1 < points.size() && (best == 0 || glm::length(p - points[best + 1].position) <
                                                       glm::length(p - points[best - 1].position)))
        b = best + 1;
    else if (best > 0)
        a = best - 1;
    float t = 0.0f;
    if (a != b) {
        const glm::vec2 segment = points[b].position - points[a].position;
        t = std::clamp(glm::dot(p - points[a].position, segment) / glm::dot(segment, segment), 0.0f, 1.0f);
    }
    const Sample& sa = points[a];
    const Sample& sb = points[b];
    const glm::vec2 centre = sa.position + (sb.position - sa.position) * t;
    const glm::vec2 inward = glm::normalize(sa.inward + (sb.inward - sa.inward) * t);
    Place place;
    place.distance = sa.distance + (sb.distance - sa.distance) * t;
    place.offset = glm::dot(p - centre, inward);
    place.floor = sa.floor + (sb.floor - sa.floor) * t;
    place.innerWidth = sa.innerWidth + (sb.innerWidth - sa.innerWidth) * t;
    place.outerWidth = sa.outerWidth + (sb.outerWidth - sa.outerWidth) * t;
    place.halfWidth = place.offset >= 0.0f ? place.innerWidth : place.outerWidth;
    place.innerWall = sa.innerWall + (sb.innerWall - sa.innerWall) * t;
    return place;
}

float CourseRoute::floorProfile(const Place& place) {
    const float across = std::min(std::fabs(place.offset) / place.halfWidth, 1.0f);
    return place.floor + 0.5f * across * across;
}

const CourseRoute& raceRoute() {
    static const CourseRoute route;
    return route;
}

} // namespace Brisvane
