/*
 * Opens a FreeType library and one face together and turns FreeType's error codes into exceptions;
 * callers set a pixel size before loading glyphs.
 */
#include "FontFace.h"

#include <stdexcept>
#include <string>

namespace assetgen {

// Keeps the pointer, not a copy: the string must outlive this object.
FontFace::FontFace(const char* path) : path_(path) {
    if (FT_Init_FreeType(&library_) != 0)
        throw std::runtime_error("cannot initialise FreeType");
    if (FT_New_Face(library_, path, 0, &face_) != 0) {
        // The destructor does not run when a constructor throws, so the library is released here.
        FT_Done_FreeType(library_);
        throw std::runtime_error(std::string("cannot load font ") + path);
    }
}

FontFace::~FontFace() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
}

void FontFace::setPixelSize(int size) {
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size)) != 0)
        throw std::runtime_error(std::string("cannot size font ") + path_);
}

void FontFace::loadGlyph(unsigned long codePoint, FT_Int32 flags) {
    if (FT_Load_Char(face_, codePoint, flags) != 0)
        throw std::runtime_error(std::string("cannot render a glyph of ") + path_);
}

} // namespace assetgen
