// Feeds arbitrary bytes to the BMP reader. Its promises: no access outside a
// buffer, every padded row present in the pixels of an accepted image, and
// never more allocated for missing rows than the file holds.
#include <vector>

#include "BmpImage.h"
#include "FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzsupport::writeInput(data, size, ".bmp");
    std::vector<unsigned char> pixels;
    int width = -1, height = -1;
    if (Brisvane::readBmpImage(path, pixels, width, height)) {
        fuzzsupport::require(width >= 0 && height >= 0);
        fuzzsupport::require(pixels.size() == Brisvane::bmpRowBytes(width) * static_cast<std::size_t>(height));
        fuzzsupport::require(pixels.size() <= 2 * size);
    } else {
        fuzzsupport::require(pixels.empty() && width == -1 && height == -1);
    }
    return 0;
}
