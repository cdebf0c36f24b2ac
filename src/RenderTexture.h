#pragma once

#include "ITexture.h"

namespace Brisvane {

// An empty 2D texture that a frame buffer renders into.
class RenderTexture : public ITexture {
public:
    static constexpr int colourKind = 1; // RGBA, 8 bits per channel
    static constexpr int depthKind = 2;  // 24-bit depth with comparison (shadow sampler)
    static constexpr int depthStencilKind = 3; // 24-bit depth and an 8-bit stencil, no comparison

    // Creates a width x height texture of `kind`; any other kind gives a name
    // without storage.
    RenderTexture(int width, int height, int kind);
    ~RenderTexture() override;

    void bind(int unit) override;
    void unbind(int unit) override;

    unsigned int id = 0;
    int kind = 0;
    int width = 0;
    int height = 0;
};

} // namespace Brisvane
