// Feeds arbitrary bytes to the DDS reader. Its promises: no access outside a
// buffer, no more data kept than the file holds, and every listed level lying
// completely inside that data.
#include "DdsImage.h"
#include "FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzsupport::writeInput(data, size, ".dds");
    Brisvane::DdsImage image;
    if (Brisvane::readDdsImage(path, image)) {
        fuzzsupport::require(image.data.size() <= size);
        for (const Brisvane::DdsLevel& level : image.levels)
            fuzzsupport::require(level.offset <= image.data.size() && level.size <= image.data.size() - level.offset);
    }
    return 0;
}
