#include "GlyphAtlasLayout.h"

#include <algorithm>
#include <array>

namespace Brisvane::GlyphAtlasLayout {

namespace {

constexpr int rowsPerBlock = (glyphCount + columns - 1) / columns;

// Where each size's block of cells starts in the atlas.
struct BlockOrigin {
    int x = 0, y = 0;
};

int blockWidth(int sizeIndex) { return columns * (advance(sizeIndex) + 2 * padding); }
int blockHeight(int sizeIndex) { return rowsPerBlock * (lineHeight(sizeIndex) + 2 * padding); }

// The blocks packed left to right into shelves as high as their tallest
// block, smallest size first; the last entry's y is the atlas's height.
const std::array<BlockOrigin, sizeCount + 1>& blockOrigins() {
    static const std::array<BlockOrigin, sizeCount + 1> origins = [] {
        std::array<BlockOrigin, sizeCount + 1> placed{};
        int x = 0, y = 0, shelfHeight = 0;
        for (int i = 0; i < sizeCount; ++i) {
            if (x + blockWidth(i) > atlasWidth) {
                y += shelfHeight;
                x = 0;
                shelfHeight = 0;
            }
            placed[static_cast<size_t>(i)] = {x, y};
            x += blockWidth(i);
            shelfHeight = std::max(shelfHeight, blockHeight(i));
        }
        placed[sizeCount] = {0, y + shelfHeight};
        return placed;
    }();
    return origins;
}

} // namespace

int glyphOf(char c) {
    const int code = static_cast<unsigned char>(c);
    return code >= firstCode && code < firstCode + glyphCount ? code - firstCode : -1;
}

unsigned int codePointOf(int glyph) {
    const char c = static_cast<char>(glyph + firstCode);
    switch (c) {
    case middleDot: return 0x00B7;
    case leftArrow: return 0x2190;
    case upArrow: return 0x2191;
    case rightArrow: return 0x2192;
    case downArrow: return 0x2193;
    case disc: return 0x25CF;
    default: return static_cast<unsigned int>(glyph + firstCode);
    }
}

// The face's advance is 1233 of its 2048 units per em; hinting rounds it to
// whole pixels, which the asset generator checks against this.
int advance(int sizeIndex) { return (pixelSizes[sizeIndex] * 1233 + 1024) / 2048; }

int lineHeight(int sizeIndex) { return (pixelSizes[sizeIndex] * 117 + 99) / 100; }

int ascent(int sizeIndex) { return (pixelSizes[sizeIndex] * 93 + 99) / 100; }

Cell cellOf(int sizeIndex, int glyph) {
    const BlockOrigin origin = blockOrigins()[static_cast<size_t>(sizeIndex)];
    const int width = advance(sizeIndex) + 2 * padding;
    const int height = lineHeight(sizeIndex) + 2 * padding;
    return {origin.x + (glyph % columns) * width, origin.y + (glyph / columns) * height, width, height};
}

int atlasHeight() { return blockOrigins()[sizeCount].y; }

int sizeIndexForLineHeight(int pixels) {
    int chosen = 0;
    for (int i = 0; i < sizeCount; ++i)
        if (lineHeight(i) <= pixels)
            chosen = i;
    return chosen;
}

} // namespace Brisvane::GlyphAtlasLayout
