/*
 * Fills a grid with a coloured, noisy ball of wool, reorders it into bytes and uploads those as a
 * 3D texture. Both ways of building a volume run the same template and differ only in where the
 * random numbers come from, so equal generator states give equal volumes. The constructor first
 * asks for a volume built ahead and builds one itself only when that is refused.
 */
#include "Texture3D.h"

#include <cmath>
#include <cstdlib>

#include <GL/glew.h>

#include "LoadingStep.h"
#include "WoolAhead.h"

namespace Brisvane {

namespace {

// Distance of a cell from the centre cell of the grid; 1.0 is half the grid.
float centreDistance(int x, int y, int z) {
    // The centre is cell 50, so the grid is slightly lopsided: along one axis cell 0 lies at 1.0
    // and cell 99 at 0.98.
    constexpr int centre = volumeSize / 2;
    constexpr float size = static_cast<float>(volumeSize);
    const float dx = static_cast<float>(std::abs(x - centre)) / size * 2.0f;
    const float dy = static_cast<float>(std::abs(y - centre)) / size * 2.0f;
    const float dz = static_cast<float>(std::abs(z - centre)) / size * 2.0f;
    const float a = dx * dx;
    const float b = a + dy * dy;
    return std::sqrt(b + dz * dz);
}

// Up to just under 0.2 of noise, so the fleece looks tufted; `draw` gives
// numbers as rand() does.
template <typename Draw>
float densityNoise(Draw& draw) {
    return static_cast<float>(draw() % 1000) * 0.001f * 0.2f;
}

// A dense core of radius 0.3 and a shell fading out to 0.4; no random number
// is drawn outside the shell.
template <typename Draw>
float furDensity(float d, Draw& draw) {
    // Each cell nearer than 0.4 draws exactly one number, so the shape of the ball also decides
    // how far the generator moves on.
    if (d < 0.3f)
        return densityNoise(draw) + 0.6f;
    // The fade starts at the core's 0.6 and so leaves no seam; at d = 0.35 it gives 0.3 plus
    // noise.
    if (d < 0.4f)
        return densityNoise(draw) + (0.6f - (d - 0.3f) / 0.099999994f * 0.6f);
    return 0.0f;
}

template <typename Draw>
std::vector<float> buildVolumeDrawing(int volumeKind, Draw draw) {
    const FurColour colour = woolColour(volumeKind);
    std::vector<float> volume(static_cast<std::size_t>(volumeSize) * volumeSize * volumeSize * 4);
    std::size_t i = 0;
    // The loop order decides which cell gets which random number; changing it changes the volume
    // that a given state produces.
    for (int x = 0; x < volumeSize; ++x)
        for (int y = 0; y < volumeSize; ++y)
            for (int z = 0; z < volumeSize; ++z) {
                volume[i++] = colour.r;
                volume[i++] = colour.g;
                volume[i++] = colour.b;
                volume[i++] = furDensity(centreDistance(x, y, z), draw);
            }
    return volume;
}

} // namespace

FurColour woolColour(int volumeKind) {
    switch (volumeKind) {
    case 0: return {0.8f, 0.8f, 0.8f};
    case 1: return {0.2f, 0.2f, 0.2f};
    case 2: return {0.5f, 0.2f, 0.2f};
    case 3: return {0.4f, 0.3f, 0.0f};
    default: return {0.5f, 0.5f, 0.5f};
    }
}

std::vector<float> buildVolume(int volumeKind) {
    return buildVolumeDrawing(volumeKind, [] { return std::rand(); });
}

std::vector<float> buildVolume(int volumeKind, RandSequence& noise) {
    // Captured by reference, so the caller's generator itself moves on.
    return buildVolumeDrawing(volumeKind, [&noise] { return noise.next(); });
}

unsigned char volumeComponentToByte(float component) {
    // Components lie in 0..1; clamping only keeps the conversion defined.
    const float scaled = component * 255.0f;
    // Written as a negation so that a NaN also ends up as 0.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<unsigned char>(scaled);
}

std::vector<unsigned char> volumeToTexels(const std::vector<float>& volume) {
    constexpr std::size_t n = volumeSize;
    std::vector<unsigned char> texels(n * n * n * 4);
    for (std::size_t x = 0; x < n; ++x)
        for (std::size_t y = 0; y < n; ++y)
            for (std::size_t z = 0; z < n; ++z) {
                // The two indices differ only in axis order: cell (1, 2, 3) is read from 10203 * 4
                // and written to 30102 * 4.
                const std::size_t voxel = ((x * n + y) * n + z) * 4;
                const std::size_t texel = ((z * n + x) * n + y) * 4;
                for (std::size_t c = 0; c < 4; ++c)
                    texels[texel + c] = volumeComponentToByte(volume[voxel + c]);
            }
    return texels;
}

Texture3D::Texture3D(int volumeKind) {
    static const std::string subject = "a sheep's wool volume";
    const LoadingStep step("building", subject);
    std::vector<unsigned char> texels;
    // Either way rand() ends up past this volume's numbers, so the next sheep's wool does not
    // depend on which path was taken.
    if (!takeWoolAhead(volumeKind, texels))
        texels = volumeToTexels(buildVolume(volumeKind));
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_3D, id);
    // Only level 0 is uploaded, and the default minification filter would need mip-maps for the
    // texture to be complete.
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, volumeSize, volumeSize, volumeSize, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texels.data());
}

Texture3D::~Texture3D() {
    if (id != 0)
        glDeleteTextures(1, &id);
}

void Texture3D::bind(int unit) { bindToUnit(GL_TEXTURE_3D, id, unit); }

void Texture3D::unbind(int) {}

} // namespace Brisvane
