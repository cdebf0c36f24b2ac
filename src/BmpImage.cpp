#include "BmpImage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "BinaryFile.h"
#include "ConsolePause.h"
#include "LoadingStep.h"

namespace Brisvane {

namespace {

constexpr std::size_t headerBytes = 54;

std::int32_t readI32(const unsigned char* bytes) {
    return static_cast<std::int32_t>(readLittleU32(bytes));
}

bool isUsableDimension(std::int32_t size) { return size >= 0 && size <= maxBmpDimension; }

} // namespace

std::size_t bmpRowBytes(int width) {
    const std::size_t bytes = static_cast<std::size_t>(width) * 3;
    return (bytes + bmpRowAlignment - 1) / bmpRowAlignment * bmpRowAlignment;
}

void printReadingImage(const std::string& path) { std::printf("Reading image %s\n", path.c_str()); }

BmpRead decodeBmpImage(const std::string& path, std::vector<unsigned char>& pixels, int& width, int& height) {
    const FileHandle file = openFile(path);
    if (!file)
        return BmpRead::CannotOpen;

    unsigned char header[headerBytes];
    const bool complete = std::fread(header, 1, headerBytes, file.get()) == headerBytes;
    // Only uncompressed 24-bit images are understood. Bottom-up rows only: a
    // negative height (top-down rows) or an absurd size is treated as broken.
    if (!complete || header[0] != 'B' || header[1] != 'M' || readLittleU16(header + 28) != 24 ||
        readLittleU32(header + 30) != 0 || !isUsableDimension(readI32(header + 18)) ||
        !isUsableDimension(readI32(header + 22)))
        return BmpRead::NotBmp;

    const int fileWidth = readI32(header + 18);
    const int fileHeight = readI32(header + 22);
    // The pixels always cover every padded row, whatever the image-size field
    // says, so an upload of width x height never reads past them: a field that
    // is too small, or a file that ends early, leaves the missing bytes zero.
    const std::size_t rowsBytes = bmpRowBytes(fileWidth) * static_cast<std::size_t>(fileHeight);
    const std::uint32_t imageSize = readLittleU32(header + 34);
    const std::size_t announced = imageSize == 0 ? rowsBytes : std::min<std::size_t>(imageSize, rowsBytes);
    const std::size_t remaining = remainingBytes(file.get());
    const std::size_t present = std::min(announced, remaining);
    // What a header makes us allocate is bounded by the file: the zeros that
    // stand in for missing rows may be at most as many bytes as the file holds.
    // A few dozen bytes that claim a huge image are not an image.
    if (rowsBytes - present > headerBytes + remaining)
        return BmpRead::NotBmp;

    std::vector<unsigned char> rows(rowsBytes, 0);
    if (present > 0)
        std::fread(rows.data(), 1, present, file.get());

    width = fileWidth;
    height = fileHeight;
    pixels = std::move(rows);
    return BmpRead::Read;
}

bool readBmpImage(const std::string& path, std::vector<unsigned char>& pixels, int& width,
                  int& height) {
    const LoadingStep step("loading", path);
    printReadingImage(path);
    switch (decodeBmpImage(path, pixels, width, height)) {
    case BmpRead::Read:
        return true;
    case BmpRead::CannotOpen:
        std::printf("%s could not be opened. Are you in the right directory?\n", path.c_str());
        waitForEnter();
        return false;
    case BmpRead::NotBmp:
        break;
    }
    std::printf("Not a correct BMP file\n");
    return false;
}

} // namespace Brisvane
