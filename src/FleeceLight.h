#pragma once

#include <memory>

#include <glm/mat4x4.hpp>

#include "Texture3D.h" // the light volume's size: fleeceLightSide, fleeceLightLayers

namespace Brisvane {

class ITexture;
class Shader;
class Texture3D;
class VertexBuffer;

// The sunlight that reaches each point of one sheep's fleece, as a small 3D
// texture of transmittance (1: the sun's full light) laid along the light: it
// depends on the sheep and the sun only, so every view's eye slices can read
// the same one. A draw per pass fills it: each texel column marches from the
// side the light comes from through the fleece and writes the light left at
// each of the pass's layers' depths. The transmittance is that of the
// reference slice spacing seen straight along the light; a reader raises it
// to the power of its own path's share (see lightDepthShare in
// VolumeSharedLightRendering.fragmentshader).
//
// All sheep's volumes lie side by side in one texture (a slot each), so that
// the fills of a FillBatch go to the driver as one target per pass instead
// of two small targets per sheep: a software renderer runs each target's
// work on its threads in turn, and a target of a few texels keeps all but
// one of them waiting.
class FleeceLight {
public:
    // Takes a slot in the shared volume (creating it, its frame buffers and
    // the fill program with the first). Needs a current context.
    FleeceLight();
    ~FleeceLight();
    FleeceLight(const FleeceLight&) = delete;
    FleeceLight& operator=(const FleeceLight&) = delete;

    // Fills the volumes updated while it lives together when it ends,
    // instead of each at once.
    class FillBatch {
    public:
        FillBatch();
        ~FillBatch();
        FillBatch(const FillBatch&) = delete;
        FillBatch& operator=(const FillBatch&) = delete;
    };

    // Whether it can be filled and read (the program linked, the frame buffer complete).
    bool usable() const;
    // Fills the volume for the fleece of `volume` placed and lit as given,
    // unless it holds that already (within a FillBatch: when the batch ends).
    // Leaves one of the light volume's frame buffers bound, with depth test, blending
    // and back-face culling on.
    // `worldToCube` maps world positions to the slice cube's coordinates
    // (-0.5..0.5, as the fleece shaders read it), `reach` is how far the
    // fleece reaches from its centre (world units), `lightView` the fur's
    // light frame around that centre (furLightView). `volume` must live until
    // the fill is drawn.
    void update(const glm::mat4& worldToCube, float reach, const glm::mat4& lightView, Texture3D& volume);
    // The next update fills the volume again (the fleece's volume or its filters changed).
    void invalidate();
    // World positions to the volume's texture coordinates (w stays 1).
    const glm::mat4& worldToVolume() const { return toVolume; }
    // Binds the volume as GL_TEXTURE_3D on `unit`.
    void bind(int unit);
    // How often the volume has been filled, for those who check that it is shared.
    unsigned int fillCount() const { return fills; }

    struct Shared; // the volume all slots share, its frame buffers and the fill program

private:
    std::shared_ptr<Shared> shared;
    int slot = 0;

    // What the volume holds: filled for this placement, light and fleece, in
    // the shared volume as it was then (it is made anew when it grows).
    bool filled = false;
    unsigned int filledGeneration = 0;
    glm::mat4 filledCube{1.0f};
    glm::mat4 filledLightView{1.0f};
    unsigned int filledVolume = 0;
    glm::mat4 toVolume{1.0f};
    unsigned int fills = 0;
};

} // namespace Brisvane
