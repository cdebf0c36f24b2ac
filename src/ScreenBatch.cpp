/*
 * Collects flat quads in window pixels, y counted down from the top, and draws them in one call
 * onto the default framebuffer. A round starts with begin, which empties the list and takes the
 * window size; the add methods all end in addQuad, and draw uploads the vertices and renders them
 * in the order they were added. Two weights in each vertex mark a quad as plain, glyph or image,
 * so all three share one program. The list survives draw, so begin has to come before the next set
 * of quads.
 */
#include "ScreenBatch.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include <GL/glew.h>

#include "BmpImage.h"
#include "GlyphAtlasLayout.h"
#include "LoadAhead.h"
#include "ResourceCache.h"
#include "Shader.h"

namespace Brisvane {

namespace {

// Attribute locations of the flat program; 0 and 1 are the engine's position
// and texture coordinate, the others its own.
constexpr unsigned int colourLocation = 3;
constexpr unsigned int weightsLocation = 4;
const glm::vec4 untinted(1.0f, 1.0f, 1.0f, 1.0f);

// The BMP's padded bottom-up BGR rows as tightly packed RGBA (kind Colour) or
// red only (kind Coverage): the formats a software rasteriser samples fastest.
std::vector<unsigned char> repacked(const std::vector<unsigned char>& bgr, int width, int height,
                                    ScreenTexture::Kind kind) {
    const size_t channels = kind == ScreenTexture::Kind::Colour ? 4 : 1;
    std::vector<unsigned char> packed(static_cast<size_t>(width) * static_cast<size_t>(height) * channels);
    // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and one of padding,
    // so rows are found by this stride and not by width * 3.
    const size_t rowBytes = bmpRowBytes(width);
    size_t out = 0;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = &bgr[static_cast<size_t>(y) * rowBytes];
        for (int x = 0; x < width; ++x) {
            const unsigned char* pixel = row + static_cast<size_t>(x) * 3;
            packed[out++] = pixel[2];
            if (channels == 4) {
                packed[out++] = pixel[1];
                packed[out++] = pixel[0];
                packed[out++] = 255;
            }
        }
    }
    return packed;
}

} // namespace

// Viewport rectangles count y up from the window's bottom, screen rectangles down from its top. In
// a window 600 high, y = 0 with height 200 becomes y = 400.
ScreenRect onScreen(const ViewportRect& rect, int windowHeight) {
    return {rect.x, windowHeight - (rect.y + rect.height), rect.width, rect.height};
}

ScreenTexture::ScreenTexture(const std::string& path, unsigned int filter, Kind kind) {
    std::vector<unsigned char> pixels;
    // The size check keeps repacked from reading past the end of a short pixel array. Either
    // failure leaves a texture of 0 x 0, which addGlyph recognises by its size.
    if (!readBmpImageAhead(path, pixels, width, height) || pixels.size() < bmpRowBytes(width) * static_cast<size_t>(height)) {
        pixels.clear();
        width = height = 0;
    }
    glGenTextures(1, &id);
    bind(0);
    const std::vector<unsigned char> packed = repacked(pixels, width, height, kind);
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    // The packed rows have no padding. With an alignment of 4, GL would step 8 bytes for a
    // red-only row of 5 pixels and shear the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (kind == Kind::Colour)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, packed.data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, packed.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    // Only level 0 is uploaded, so `filter` must be GL_NEAREST or GL_LINEAR; a mipmap filter would
    // leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

ScreenTexture::~ScreenTexture() { glDeleteTextures(1, &id); }

void ScreenTexture::bind(int unit) { bindToUnit(GL_TEXTURE_2D, id, unit); }

ScreenBatch::ScreenBatch()
    : glyphs(std::string("resources/") + GlyphAtlasLayout::file, GL_NEAREST, ScreenTexture::Kind::Coverage) {
    program = acquireShader("resources/shaders/Screen.vertexshader", "resources/shaders/Screen.fragmentshader", "");
    screenSizeLocation = program->uniformLocation("screenSize");
    glyphTextureLocation = program->uniformLocation("glyphTexture");
    imageTextureLocation = program->uniformLocation("imageTexture");
    // This capacity is the batch's limit for good: addQuad never grows the list past it and the GL
    // buffer gets the same size, so the upload in draw always fits.
    vertices.reserve(static_cast<size_t>(capacity) * 6);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.capacity() * sizeof(Vertex)), nullptr,
                 GL_DYNAMIC_DRAW);
}

ScreenBatch::~ScreenBatch() { glDeleteBuffers(1, &buffer); }

void ScreenBatch::begin(int width, int height) {
    vertices.clear();
    // A minimised window can report a size of 0; the shader's screenSize stays at least 1.
    windowWidth = width > 0 ? width : 1;
    windowHeight = height > 0 ? height : 1;
}

void ScreenBatch::addQuad(float x, float y, float width, float height, float u0, float v0, float u1, float v1,
                          const glm::vec4& c, float glyphWeight, float imageWeight) {
    // A quad that does not fit is dropped whole, so the list holds complete triangles and
    // push_back never reallocates.
    if (vertices.size() + 6 > vertices.capacity())
        return;
    const Vertex topLeft{x, y, u0, v0, c.r, c.g, c.b, c.a, glyphWeight, imageWeight};
    const Vertex topRight{x + width, y, u1, v0, c.r, c.g, c.b, c.a, glyphWeight, imageWeight};
    const Vertex bottomLeft{x, y + height, u0, v1, c.r, c.g, c.b, c.a, glyphWeight, imageWeight};
    const Vertex bottomRight{x + width, y + height, u1, v1, c.r, c.g, c.b, c.a, glyphWeight, imageWeight};
    // Two triangles that share the diagonal from top right to bottom left.
    for (const Vertex& v : {topLeft, bottomLeft, topRight, topRight, bottomLeft, bottomRight})
        vertices.push_back(v);
}

void ScreenBatch::addRect(const ScreenRect& rect, const glm::vec4& colour) {
    addQuad(static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
            static_cast<float>(rect.height), 0.0f, 0.0f, 0.0f, 0.0f, colour, 0.0f, 0.0f);
}

void ScreenBatch::addGlyph(float x, float y, int sizeIndex, int glyph, const glm::vec4& colour) {
    // Without an atlas there is nothing to show, and the divisions below would be by zero.
    if (glyphs.width == 0 || glyphs.height == 0)
        return;
    const GlyphAtlasLayout::Cell cell = GlyphAtlasLayout::cellOf(sizeIndex, glyph);
    const float atlasWidth = static_cast<float>(glyphs.width);
    const float atlasHeight = static_cast<float>(glyphs.height);
    // The atlas's rows are stored bottom-up: v counts from its last row.
    const float u0 = static_cast<float>(cell.x) / atlasWidth;
    const float u1 = static_cast<float>(cell.x + cell.width) / atlasWidth;
    // In an atlas 256 high, a cell at y = 64 with height 32 runs from v0 = 0.75 at its top to v1 =
    // 0.625 at its bottom.
    const float v0 = 1.0f - static_cast<float>(cell.y) / atlasHeight;
    const float v1 = 1.0f - static_cast<float>(cell.y + cell.height) / atlasHeight;
    addQuad(x, y, static_cast<float>(cell.width), static_cast<float>(cell.height), u0, v0, u1, v1, colour, 1.0f,
            0.0f);
}

void ScreenBatch::addText(int x, int y, int sizeIndex, const char* text, const glm::vec4& colour) {
    namespace Atlas = GlyphAtlasLayout;
    int penX = x;
    for (const char* c = text; *c; ++c) {
        const int glyph = Atlas::glyphOf(*c);
        // The cell has padding around the glyph, so it starts that much further left and up to put
        // the glyph itself at the pen. With a padding of 2, a pen at 100 places the cell at 98.
        if (glyph > 0) // glyph 0 is the space
            addGlyph(static_cast<float>(penX - Atlas::padding), static_cast<float>(y - Atlas::padding), sizeIndex,
                     glyph, colour);
        // Spaces move the pen too, and by the same step as any character; textWidth relies on this
        // when it multiplies the length by the advance.
        penX += Atlas::advance(sizeIndex);
    }
}

void ScreenBatch::addMarker(float x, float y, int sizeIndex, const glm::vec4& colour) {
    // The disc sits in the middle of its cell; whole pixels keep it texel for pixel.
    const GlyphAtlasLayout::Cell cell = GlyphAtlasLayout::cellOf(sizeIndex, 0);
    // Glyph 0's cell gives the size here, which holds as long as all cells of one size index are
    // equally large. For x = 100 and a cell 17 wide, 91.5 rounds to 92.
    addGlyph(std::round(x - 0.5f * static_cast<float>(cell.width)), std::round(y - 0.5f * static_cast<float>(cell.height)),
             sizeIndex, GlyphAtlasLayout::glyphOf(GlyphAtlasLayout::disc), colour);
}

int ScreenBatch::textWidth(int sizeIndex, const char* text) {
    return static_cast<int>(std::strlen(text)) * GlyphAtlasLayout::advance(sizeIndex);
}

// The quad does not remember a texture: draw binds whatever `image` is set by then, so all image
// quads of a batch show the same picture.
void ScreenBatch::addImage(const ScreenRect& rect) {
    // The image's rows are stored bottom-up, like the atlas's: its top row is v = 1.
    addQuad(static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
            static_cast<float>(rect.height), 0.0f, 1.0f, 1.0f, 0.0f, untinted, 0.0f, 1.0f);
}

void ScreenBatch::draw() {
    if (vertices.empty() || !program->linked())
        return;
    // The framebuffer, viewport and program set here stay in place after the call; the depth test,
    // culling and blending are put back at the end.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    setViewport(0, 0, windowWidth, windowHeight);
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean culling = glIsEnabled(GL_CULL_FACE);
    const GLboolean blending = glIsEnabled(GL_BLEND);
    GLint sourceFactor = GL_ONE, destinationFactor = GL_ZERO;
    glGetIntegerv(GL_BLEND_SRC_RGB, &sourceFactor);
    glGetIntegerv(GL_BLEND_DST_RGB, &destinationFactor);
    // Without the depth test, later quads cover earlier ones, so a background has to be added
    // before its text.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    program->bind();
    glUniform2f(screenSizeLocation, static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    glyphs.bind(0);
    glUniform1i(glyphTextureLocation, 0);
    if (image)
        image->bind(1);
    glUniform1i(imageTextureLocation, 1);

    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data());
    const auto attribute = [](unsigned int location, int components, size_t offset) {
        glEnableVertexAttribArray(location);
        // The offset counts from the start of the buffer bound to GL_ARRAY_BUFFER at this moment,
        // so that binding must come first.
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    };
    attribute(0, 2, offsetof(Vertex, x));
    attribute(1, 2, offsetof(Vertex, u));
    attribute(colourLocation, 4, offsetof(Vertex, r));
    // Reads two floats from glyphWeight on, so imageWeight must directly follow it in Vertex.
    attribute(weightsLocation, 2, offsetof(Vertex, glyphWeight));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    // An array left enabled would still point into this buffer during later draws that do not set
    // that attribute.
    for (unsigned int location : {0u, 1u, colourLocation, weightsLocation})
        glDisableVertexAttribArray(location);

    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    if (culling)
        glEnable(GL_CULL_FACE);
    // Blending was switched on above, so here it is the off state that needs restoring, the
    // reverse of the two tests before.
    if (!blending)
        glDisable(GL_BLEND);
    glBlendFunc(static_cast<GLenum>(sourceFactor), static_cast<GLenum>(destinationFactor));
}

} // namespace Brisvane
