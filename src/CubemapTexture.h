#pragma once

#include <array>
#include <string>

#include "ITexture.h"

namespace Brisvane {

// A cube map built from six 24-bit BMP files, for the sky.
class CubemapTexture : public ITexture {
public:
    // Reads the faces folder + file in the order +X, -X, +Y, -Y, +Z, -Z. A face
    // that cannot be read repeats the previous face (0 x 0 for the first).
    CubemapTexture(const std::string& folder, const std::string& positiveX,
                   const std::string& negativeX, const std::string& positiveY,
                   const std::string& negativeY, const std::string& positiveZ,
                   const std::string& negativeZ);
    ~CubemapTexture() override;

    void bind(int unit) override;
    void unbind(int unit) override;

    unsigned int id = 0;
    std::array<std::string, 6> faceFiles; // +X, -X, +Y, -Y, +Z, -Z paths
};

} // namespace Brisvane
