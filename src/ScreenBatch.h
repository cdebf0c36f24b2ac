#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "FrameBuffer.h"
#include "ITexture.h"

namespace Brisvane {

class Shader;

// A rectangle on the window in pixels, y from the top row (as text is laid out).
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The window rectangle `rect` (a viewport: y from the bottom row) of a window
// `windowHeight` pixels high, with y from the top row.
ScreenRect onScreen(const ViewportRect& rect, int windowHeight);

// A 2D texture from a BMP file for flat drawing on the window, without
// mip-maps and apart from the texture cache (so the debug keys' filters
// leave it alone). A missing or broken file gives a 0 x 0 texture.
class ScreenTexture : public ITexture {
public:
    // What the texture holds: a colour image, or coverage (the red channel only).
    enum class Kind { Colour, Coverage };

    // Loads `path` with `filter` for both minification and magnification.
    ScreenTexture(const std::string& path, unsigned int filter, Kind kind);
    ~ScreenTexture() override;

    void bind(int unit) override;
    void unbind(int) override {}

    unsigned int id = 0;
    int width = 0, height = 0;
};

// Flat shapes drawn onto the window in one draw call, in window pixels with y
// from the top row: solid rectangles, text from the glyph atlas at its sizes
// (texel for pixel, so it stays sharp), and parts of one image. Collecting
// allocates nothing: the batch holds room for `capacity` rectangles, and
// what goes beyond is left out.
class ScreenBatch {
public:
    static constexpr int capacity = 2048;

    // Builds the program, loads the glyph atlas and makes room for the rectangles.
    ScreenBatch();
    ~ScreenBatch();
    ScreenBatch(const ScreenBatch&) = delete;
    ScreenBatch& operator=(const ScreenBatch&) = delete;

    // Forgets what was collected; the next draw covers a window of width x height pixels.
    void begin(int windowWidth, int windowHeight);
    // A solid rectangle.
    void addRect(const ScreenRect& rect, const glm::vec4& colour);
    // `text` in one line at atlas size `sizeIndex`, the line's top-left corner
    // at (x, y), whole pixels. Characters without a glyph advance as spaces.
    void addText(int x, int y, int sizeIndex, const char* text, const glm::vec4& colour);
    // The atlas's disc at `sizeIndex`, centred on (x, y).
    void addMarker(float x, float y, int sizeIndex, const glm::vec4& colour);
    // Pixels that addText advances over for `text` at `sizeIndex`.
    static int textWidth(int sizeIndex, const char* text);
    // The whole of the current image over the rectangle.
    void addImage(const ScreenRect& rect);
    // The image that addImage rectangles show (not owned; null for none).
    void setImage(ScreenTexture* texture) { image = texture; }
    // Draws what was collected onto the window's frame buffer with blending,
    // without depth test or culling, and leaves those states as it found them.
    void draw();

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float glyphWeight, imageWeight;
    };
    // Glyph `glyph`'s whole cell at size `sizeIndex` with its top-left corner at (x, y).
    void addGlyph(float x, float y, int sizeIndex, int glyph, const glm::vec4& colour);
    void addQuad(float x, float y, float width, float height, float u0, float v0, float u1, float v1,
                 const glm::vec4& colour, float glyphWeight, float imageWeight);

    std::shared_ptr<Shader> program;
    int screenSizeLocation = -1;
    int glyphTextureLocation = -1;
    int imageTextureLocation = -1;
    ScreenTexture glyphs;
    unsigned int buffer = 0;
    ScreenTexture* image = nullptr;
    int windowWidth = 1, windowHeight = 1;
    std::vector<Vertex> vertices;
};

} // namespace Brisvane
