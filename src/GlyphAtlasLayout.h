#pragma once

// The glyph atlas that on-screen text is drawn from: a monospaced bold face
// rendered by the asset generator at a ladder of pixel sizes, so that text is
// drawn texel for pixel and stays sharp at every size. The generator writes
// the atlas from this layout and the game reads glyphs by it; neither keeps a
// copy of where a glyph is.

namespace Brisvane::GlyphAtlasLayout {

// The atlas image, inside the resources folder.
constexpr const char* file = "texures/glyphs.bmp";

// The sizes (pixels per em) the atlas holds, smallest first.
constexpr int pixelSizes[] = {12, 14, 16, 18, 20, 24, 28, 32, 40, 48};
constexpr int sizeCount = static_cast<int>(sizeof pixelSizes / sizeof pixelSizes[0]);

// The characters: printable ASCII as themselves, then a few symbols at the
// codes after '~' (text is one byte a character).
constexpr int firstCode = 32;
constexpr char middleDot = '\x7f';
constexpr char leftArrow = '\x80';
constexpr char upArrow = '\x81';
constexpr char rightArrow = '\x82';
constexpr char downArrow = '\x83';
constexpr char disc = '\x84'; // a filled circle, for markers
constexpr int glyphCount = 0x84 - firstCode + 1;

// Empty pixels around each glyph's cell, so that no glyph's edge is cut and
// a linear read at the cell's border never reaches a neighbour.
constexpr int padding = 2;
// Atlas width in pixels; the sizes are packed into shelves across it.
constexpr int atlasWidth = 1024;
// Cells per row of one size's block.
constexpr int columns = 20;

// The glyph number of character `c`, or -1 when the atlas has no glyph for it.
int glyphOf(char c);
// The Unicode code point the generator renders for glyph `glyph`.
unsigned int codePointOf(int glyph);

// Horizontal advance of every glyph at size `sizeIndex`, in pixels (the face is monospaced).
int advance(int sizeIndex);
// Height of a line at size `sizeIndex`, in pixels.
int lineHeight(int sizeIndex);
// Pixels from the top of a line down to its baseline at size `sizeIndex`.
int ascent(int sizeIndex);

// A glyph's cell in the atlas, in pixels with y from the atlas's top row: the
// glyph's pen starts `padding` right of x on the baseline `padding + ascent`
// below y. Cells are advance + 2 padding wide and lineHeight + 2 padding high.
struct Cell {
    int x, y, width, height;
};
Cell cellOf(int sizeIndex, int glyph);
// Rows the atlas needs for every size's block.
int atlasHeight();

// The largest size whose line is at most `pixels` high; the smallest size when none is.
int sizeIndexForLineHeight(int pixels);

} // namespace Brisvane::GlyphAtlasLayout
