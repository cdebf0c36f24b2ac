// The glyph atlas of on-screen text: every glyph of the game's character set
// rendered by FreeType, hinted and anti-aliased, at each size of the atlas
// layout, as grey coverage (white on black) in a BMP. The game draws each
// glyph texel for pixel, so every size is rendered here, not scaled there.
#include <stdexcept>
#include <string>

#include "AssetWriters.h"
#include "FontFace.h"
#include "Generators.h"
#include "GlyphAtlasLayout.h"

namespace assetgen {

namespace {

namespace Layout = Brisvane::GlyphAtlasLayout;

constexpr const char* fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";

// Renders one glyph into its cell; throws when the face disagrees with the
// layout (advance) or the glyph would not fit its cell.
void renderGlyph(FontFace& font, Image& atlas, int sizeIndex, int glyph) {
    if (FT_Get_Char_Index(font.face(), Layout::codePointOf(glyph)) == 0)
        throw std::runtime_error("no glyph for code point " + std::to_string(Layout::codePointOf(glyph)) + " in " +
                                 fontPath);
    font.loadGlyph(Layout::codePointOf(glyph), FT_LOAD_RENDER);
    const FT_GlyphSlot slot = font.glyph();
    const std::string which = "glyph " + std::to_string(Layout::codePointOf(glyph)) + " at " +
                              std::to_string(Layout::pixelSizes[sizeIndex]) + " pixels of " + fontPath;
    if (slot->advance.x != Layout::advance(sizeIndex) * 64)
        throw std::runtime_error(which + " advances " + std::to_string(slot->advance.x / 64.0) +
                                 " pixels, not the layout's " + std::to_string(Layout::advance(sizeIndex)));
    const Layout::Cell cell = Layout::cellOf(sizeIndex, glyph);
    const FT_Bitmap& bitmap = slot->bitmap;
    const int width = static_cast<int>(bitmap.width), rows = static_cast<int>(bitmap.rows);
    int left = cell.x + Layout::padding + slot->bitmap_left;
    int top = cell.y + Layout::padding + Layout::ascent(sizeIndex) - slot->bitmap_top;
    if (glyph == Layout::glyphOf(Layout::disc)) {
        // Markers are centred on a point: the disc goes in the middle of its cell.
        left = cell.x + (cell.width - width) / 2;
        top = cell.y + (cell.height - rows) / 2;
    }
    if (width > 0 && (left < cell.x || top < cell.y || left + width > cell.x + cell.width ||
                      top + rows > cell.y + cell.height))
        throw std::runtime_error(which + " does not fit its cell");
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < width; ++column) {
            const uint8_t value = bitmap.buffer[row * bitmap.pitch + column];
            atlas.set(left + column, top + row, value, value, value);
        }
    }
}

} // namespace

void generateGlyphAtlas(const std::string& resourcesDir) {
    FontFace font(fontPath);
    Image atlas(Layout::atlasWidth, Layout::atlasHeight());
    for (int size = 0; size < Layout::sizeCount; ++size) {
        font.setPixelSize(Layout::pixelSizes[size]);
        for (int glyph = 0; glyph < Layout::glyphCount; ++glyph)
            renderGlyph(font, atlas, size, glyph);
    }
    writeBmp(resourcesDir + "/" + Layout::file, atlas);
}

} // namespace assetgen
