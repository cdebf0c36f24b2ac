#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Brisvane {

// Rows of a 24-bit BMP are padded to whole multiples of this many bytes, in the
// file and in the pixels readBmpImage returns; uploads use it as unpack alignment.
constexpr int bmpRowAlignment = 4;

// Largest width or height accepted; larger values are treated as a broken header.
constexpr int maxBmpDimension = 16384;

// Bytes of one padded row of `width` BGR pixels.
std::size_t bmpRowBytes(int width);

// What reading a BMP file came to.
enum class BmpRead { Read, CannotOpen, NotBmp };

// Reads an uncompressed 24-bit BMP as readBmpImage does, silently: it prints
// nothing and waits for nothing, so any thread may call it.
BmpRead decodeBmpImage(const std::string& path, std::vector<unsigned char>& pixels, int& width, int& height);

// The line every image read starts with: "Reading image <path>".
void printReadingImage(const std::string& path);

// Reads an uncompressed 24-bit BMP: width, height and the pixel rows (bottom-up,
// blue-green-red, each row padded to bmpRowAlignment). `pixels` always holds
// every padded row: data missing from the file reads as zero. On failure the
// outputs are untouched and false is returned, after "could not be opened"
// (and a wait for Enter) or "Not a correct BMP file".
bool readBmpImage(const std::string& path, std::vector<unsigned char>& pixels, int& width,
                  int& height);

} // namespace Brisvane
