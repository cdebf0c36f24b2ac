#pragma once

// One FreeType face with its library: the generator's text renderer for the
// place images and the glyph atlas.

#include <ft2build.h>
#include FT_FREETYPE_H

namespace assetgen {

class FontFace {
public:
    // Opens the font file at `path`; throws std::runtime_error naming it on failure.
    explicit FontFace(const char* path);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Sets the size of the glyphs loaded next, in pixels per em.
    void setPixelSize(int size);
    // Loads the glyph of Unicode `codePoint` into the face's slot with FreeType's `flags`.
    void loadGlyph(unsigned long codePoint, FT_Int32 flags);
    // The loaded glyph.
    FT_GlyphSlot glyph() const { return face_->glyph; }
    FT_Face face() const { return face_; }

private:
    const char* path_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

} // namespace assetgen
