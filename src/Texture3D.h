#pragma once

#include <vector>

#include "ITexture.h"
#include "RandSequence.h"

namespace Brisvane {

// Cells along each edge of a fur volume.
constexpr int volumeSize = 100;

struct FurColour {
    float r, g, b;
};

// The colour of the fleece of `volumeKind` (a player index): each player's
// has its own, which the race's display and map show them by.
FurColour woolColour(int volumeKind);

// A soft ball of fur density: RGBA floats, voxel (x, y, z) at index
// ((x * volumeSize + y) * volumeSize + z) * 4. The colour depends on
// `volumeKind` (a player index); the alpha noise draws from rand().
std::vector<float> buildVolume(int volumeKind);
// The same with the noise drawn from `noise` instead, which is left past the
// numbers drawn: from a copy of rand()'s state, the very same volume.
std::vector<float> buildVolume(int volumeKind, RandSequence& noise);

// A volume component in 0..1 as a texture byte, truncated toward zero.
unsigned char volumeComponentToByte(float component);

// The volume as RGBA bytes in upload order: texel (z * volumeSize + x) * volumeSize + y,
// so the texture's s runs along y, t along x and r along z. The fleece shaders
// read it through volumePosition in resources/shaders/Fleece.glsl, whose .yxz
// swizzle undoes this order.
std::vector<unsigned char> volumeToTexels(const std::vector<float>& volume);

// Where the fleece ends, in the coordinates of the slice cube that the volume
// is drawn in (-0.5..0.5 across it): the fleece shaders' envelope is zero from
// this distance from the centre on, so nothing beyond it shows or absorbs
// light. The shaders get it from here (sharedShaderConstants in Shader.cpp).
constexpr float fleeceRadius = 0.48f;

// The slice spacing the fleece's densities are made for: this many slices a
// unit along the slicing direction (the stack runs from 1 to -1). The fleece
// shaders get it from here too.
constexpr float referenceSamplingRate = 10.0f;

// The shape of the light volume that lights a sheep's fleece below full
// render scale (FleeceLight.h): texels across the fleece, in each direction
// across the light; and layers along the light, filled in passes of one
// layer per colour output (8, the least a driver offers). The fill shader
// gets the numbers from here (sharedShaderConstants in Shader.cpp).
constexpr int fleeceLightSide = 32;
constexpr int fleeceLightLayers = 16;
constexpr int fleeceLightPassLayers = 8;
constexpr int fleeceLightPasses = fleeceLightLayers / fleeceLightPassLayers;
// Steps of each column's march from one layer's depth to the next: the
// march's spacing is then about the reference slice spacing for a sheep's
// fleece. The fill shader gets it from here too.
constexpr int fleeceLightStepsPerLayer = 2;

// The volumeSize x volumeSize x volumeSize RGBA8 fur volume of one sheep.
class Texture3D : public ITexture {
public:
    // Uploads buildVolume(volumeKind): the one built ahead (WoolAhead.h) when
    // that was built from rand()'s state now, else one built here.
    explicit Texture3D(int volumeKind);
    ~Texture3D() override;

    void bind(int unit) override;
    void unbind(int unit) override;

    unsigned int id = 0;
};

} // namespace Brisvane
