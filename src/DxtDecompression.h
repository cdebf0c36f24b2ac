#pragma once

#include <vector>

#include "DdsImage.h"

namespace Brisvane {

// The pixels of one level of a DXT image as RGBA, 8 bits per channel, rows in
// the order the file stores them (as the compressed upload gives them), for
// drivers that cannot sample S3TC textures themselves. `level` must be one of
// image.levels.
std::vector<unsigned char> decompressDdsLevel(const DdsImage& image, const DdsLevel& level);

} // namespace Brisvane
