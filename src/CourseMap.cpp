/*
 * Puts a picture of the course into a free part of the window, with a marker for each racer. The
 * add method fits the map into the area, surrounds it with plain strips, then adds the image and
 * the markers. One rectangle from mapRect drives all of these, so strips, image and markers agree
 * on where the map lies.
 */
#include "CourseMap.h"

#include <algorithm>
#include <string>

#include <GL/glew.h>
#include <glm/vec4.hpp>

#include "CourseLayout.h"
#include "GlyphAtlasLayout.h"
#include "RaceDisplay.h"

namespace Brisvane {

namespace {

const glm::vec4 frameColour(0.04f, 0.05f, 0.08f, 1.0f);

} // namespace

CourseMap::CourseMap()
    : image(std::string("resources/") + CourseLayout::courseMapFile, GL_LINEAR, ScreenTexture::Kind::Colour) {}

ScreenRect CourseMap::mapRect(const ViewportRect& area, int windowHeight) {
    using CourseLayout::mapArea;
    // Integer division: a 960 x 540 area gets a margin of 540 / 24 = 22 pixels, and areas under
    // 120 pixels on their shorter side get 4.
    const int margin = std::max(4, std::min(area.width, area.height) / 24);
    // An area narrower than its two margins gives zero room instead of a negative size.
    const float roomWidth = static_cast<float>(std::max(0, area.width - 2 * margin));
    const float roomHeight = static_cast<float>(std::max(0, area.height - 2 * margin));
    // The smaller ratio wins, so the map fits in both directions undistorted.
    const float scale = std::min(roomWidth / mapArea.width, roomHeight / mapArea.depth);
    const int width = static_cast<int>(mapArea.width * scale);
    const int height = static_cast<int>(mapArea.depth * scale);
    const ScreenRect room = onScreen(area, windowHeight);
    // An odd leftover pixel goes to the right or the bottom.
    return {room.x + (room.width - width) / 2, room.y + (room.height - height) / 2, width, height};
}

glm::vec2 CourseMap::mapPoint(const ScreenRect& rect, float x, float z) {
    using CourseLayout::mapArea;
    // Clamping keeps a racer beyond the mapped rectangle visible as a dot on the map's edge.
    const float u = std::clamp((x - mapArea.minX) / mapArea.width, 0.0f, 1.0f);
    const float v = std::clamp((z - mapArea.minZ) / mapArea.depth, 0.0f, 1.0f);
    return {static_cast<float>(rect.x) + u * static_cast<float>(rect.width),
            static_cast<float>(rect.y) + v * static_cast<float>(rect.height)};
}

int CourseMap::dotSizeIndex(const ScreenRect& rect) {
    // The disc is about half a line across: a dot of about a twenty-fifth of the map.
    return GlyphAtlasLayout::sizeIndexForLineHeight(rect.height / 11);
}

void CourseMap::add(ScreenBatch& batch, const ViewportRect& area, int windowHeight,
                    const std::vector<glm::vec3>& positions) {
    if (area.width <= 0 || area.height <= 0)
        return;
    // The frame round the map: four strips, so no pixel is drawn twice.
    const ScreenRect rect = mapRect(area, windowHeight);
    const ScreenRect room = onScreen(area, windowHeight);
    const int right = rect.x + rect.width, bottom = rect.y + rect.height;
    // The top and bottom strips span the full width; the side strips cover only the map's height,
    // which leaves the corners to the first two.
    batch.addRect({room.x, room.y, room.width, rect.y - room.y}, frameColour);
    batch.addRect({room.x, bottom, room.width, room.y + room.height - bottom}, frameColour);
    batch.addRect({room.x, rect.y, rect.x - room.x, rect.height}, frameColour);
    batch.addRect({right, rect.y, room.x + room.width - right, rect.height}, frameColour);
    batch.setImage(&image);
    batch.addImage(rect);
    const int dot = dotSizeIndex(rect);
    for (size_t player = 0; player < positions.size(); ++player) {
        const glm::vec2 at = mapPoint(rect, positions[player].x, positions[player].z);
        // The index in positions picks the marker, so the vector must stay in player order.
        addWoolMarker(batch, at.x, at.y, dot, static_cast<int>(player));
    }
}

} // namespace Brisvane
