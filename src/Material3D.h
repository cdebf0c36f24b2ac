#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "IMaterial.h"
#include "PixelBounds.h"

namespace Brisvane {

class FleeceLight;
class FrameBuffer;
class FullViewQuadDrawer;
class RenderTexture;
struct PlayerView;
class Shader;
class Texture3D;
class VertexBuffer;
struct ModelData;

// Half-angle slicing for one view: the slices stand perpendicular to the
// half-way vector between the light and the viewer, so that one stack can be
// drawn both from the eye and from the light.
struct SliceSetup {
    glm::vec3 viewVector{0.0f}; // unit direction from the scene towards the camera
    float sign = 1.0f;          // +1: slices run back to front for the eye, -1: front to back
    glm::vec3 halfVector{0.0f}; // unit normal of the slices, within 45 degrees of the light
    float samplingRate = 0.0f;  // slices per unit along the half vector, 7.07 to 10 at the full rate
    float step = 0.0f;          // distance between slices in slice space, 1 / rate
    glm::mat4 rotation{1.0f};   // turns +z onto the half vector
};

// The slicing of a volume seen through view matrix V, lit along lightDirection
// (unit), with `rateShare` (0..1] of the full sampling rate: fewer slices,
// each as opaque as the thicker slab of volume it stands for.
SliceSetup computeSliceSetup(const glm::mat4& V, const glm::vec3& lightDirection, float rateShare = 1.0f);

// The share of the full sampling rate for wool whose fleece spans
// `regionPixels` (its larger side) in a view drawn at `renderScale`:
// more than all of it (up to twice) for wool close to its camera, whose
// slices' gaps would show; otherwise all of it at full scale; at a lower
// scale, fewer slices for a sheep that covers few pixels, where the finer
// steps could not show.
float sliceRateShare(int regionPixels, float renderScale);

// Places the unit quad as the slice at `z` (from 1 down to -1): a 1 x 1 square
// around `centre`, moved by -0.5 z along the half vector.
glm::mat4 sliceModelMatrix(const glm::vec3& centre, const glm::mat4& rotation, float z);

// The slice positions from 1.0 down to -1.0 in steps of `step`, as float
// arithmetic produces them.
std::vector<float> slicePositions(float step);
// The same, written into `positions` (whose storage is reused from frame to frame).
void fillSlicePositions(float step, std::vector<float>& positions);

// How far from the centre the fleece of a volume drawn with model matrix M
// reaches in world units (M without shear: rotation, scale, translation), from
// fleeceRadius (Texture3D.h).
float fleeceReach(const glm::mat4& M);

// Half the edge of the part of the slice quad (which spans -1..1) that holds
// all the fleece the slice at `z` cuts, for a fleece reaching `reach` world
// units: at most 1, and 0 when the slice misses the fleece altogether.
float fleeceSliceHalfWidth(float z, float reach);

// The eye buffer's blending for a slice: premultiplied "over" back to front
// (sign > 0) or "under" front to back (sign < 0). The alpha always becomes the
// remaining transmittance, the product of (1 - slice alpha).
struct BlendFactors {
    unsigned int sourceColour, destinationColour, sourceAlpha, destinationAlpha;
};
BlendFactors eyeSliceBlend(float sign);

// The fur's own light frame around the sheep at `centre`: looking along the
// light, an orthographic box of 4 units.
glm::mat4 furLightView(const glm::vec3& centre, const glm::vec3& lightDirection);
glm::mat4 furLightProjection();

// The pixels of a width x height view that anything inside the cube of
// half-edge `halfEdge` around `centre` can cover under the projection-view
// matrix `pv` (see projectedBoxPixels).
PixelRect projectedPixelBounds(const glm::mat4& pv, const glm::vec3& centre, float halfEdge, int width,
                               int height, int margin);

// The side of the part of the 256 x 256 light buffer the light slices use
// when the views render at `renderScale`: the whole buffer at full scale.
int lightBufferSizeAt(float renderScale);

// How many slices the light buffer takes at once when the views render at
// `renderScale`: one at full scale (each slice lit by all the slices before
// it), two below it (larger groups leave the wool visibly flatter for little
// more speed).
constexpr size_t largestLightGroup = 2;
size_t lightGroupSize(float renderScale);

// Whether the wool's light is worked out once per sheep and shared by the
// views (FleeceLight) when they render at `renderScale`: below full scale.
// At full scale each view's slices take turns with the light slices
// (half-angle slicing), each slice lit by all the slices before it.
bool sharesFleeceLight(float renderScale);

// One draw of the wool into a player's view: where it lands and how it is
// sliced. Planned once per draw and handed to each of its steps.
struct WoolDraw {
    glm::mat4 M{1.0f}, V{1.0f}, P{1.0f}; // the sheep's model matrix, the eye's view and projection
    glm::vec3 centre{0.0f};            // the sheep's centre in world space
    float reach = 0.0f;                // how far from it the slices can add anything (world units)
    float fleeceReach = 0.0f;          // how far from it the fleece itself reaches (world units)
    bool tightSlices = false;          // each slice scissored to its own cut through the fleece
    int eyeWidth = 0, eyeHeight = 0;   // the eye buffer's draw area: the view's
    PixelRect furRegion;               // the pixels of the eye buffer and the view the wool can touch
    int lightSize = 0;                 // the side of the light buffer's draw area
    size_t lightGroup = 1;             // slices the light buffer takes at once (lightGroupSize)
    bool sharedLight = false;          // the eye slices read the sheep's light volume; no light slices
    bool overView = false;             // the eye slices go back to front straight over the view (heldBackWool)
    FrameBuffer* target = nullptr;     // where the eye slices go: the eye buffer or the view
    SliceSetup slicing;
    glm::mat4 lightView{1.0f}, lightProjection{1.0f}; // the fur's own light frame (furLightView)
};

// Volumetric wool: a 3D texture drawn as a stack of half-angle slices, each
// into an eye buffer (shaded by the light that reaches it) and into a small
// light buffer (which accumulates the light the slices absorb); the eye buffer
// is finally blended over the player's view. Below full render scale the
// light comes from the sheep's light volume instead, filled once for all
// views, and the slices go back to front straight over the view: no light
// slices, no eye buffer and no composition.
class Material3D : public IMaterial {
public:
    // Builds the programs, the slice quad, the light buffer (256 x 256), the
    // eye buffer (the player views' size) and the sheep's light volume. The
    // model is loaded but not drawn.
    Material3D(std::string modelPath, std::string vertexShaderPath, std::string fragmentShaderPath,
               std::string geometryShaderPath);
    ~Material3D() override;
    Material3D(const Material3D&) = delete;
    Material3D& operator=(const Material3D&) = delete;

    // The volume to draw; nothing is drawn without one.
    void setVolumeTexture(std::shared_ptr<Texture3D> volume);

    // Draws the wool into player `player`'s view (which already holds the
    // body). Leaves the engine's drawing state: depth test and blending on,
    // back faces culled, depth writes on, no scissor, and the blend function
    // that was in force.
    void draw(int player, const glm::mat4& M, const glm::mat4& V, const glm::mat4& P) override;
    // Wool casts no shadow.
    void drawShadow(const glm::mat4& M, const glm::mat4& lightView, const glm::mat4& lightProjection) override;
    // Sets the volume texture's filters (no reload).
    void setTextureFilter(unsigned int minFilter, unsigned int magFilter) override;
    // Below full render scale, fills the sheep's light volume for the sheep
    // drawn with model matrix M, unless it holds that already or (with
    // culling) no view shows the sheep: the pass does it ahead of the views,
    // so that the driver has it done before the slices read it. Does nothing
    // at full scale or without a volume.
    void fillSharedLight(const glm::mat4& M);

protected:
    // One slice (placed by `sliceModel`) into the wool's target (the eye
    // buffer, blended by the slicing sign, lit from the light buffer; or the
    // view, blended over it, lit from the shared light volume), within
    // `region` of it. Leaves its blending and scissor on.
    virtual void drawEyeSlice(const glm::mat4& sliceModel, const PixelRect& region, const WoolDraw& wool);
    // The same slice into the light buffer, within `region`, absorbing light.
    // Leaves its blending and scissor on.
    virtual void drawLightSlice(const glm::mat4& sliceModel, const PixelRect& region, const WoolDraw& wool);
    // Blends the eye buffer over the view drawn through `view`, within
    // `region`. Leaves its blending and scissor on.
    virtual void compositeFur(FrameBuffer& view, const PixelRect& region);
    // The sheep's light volume, which the views share below full scale.
    const FleeceLight& sharedFleeceLight() const { return *fleeceLight; }

private:
    // Uniform locations shared by the eye and the light program.
    struct Locations {
        int volumeTexture = -1, pv = -1, invM = -1, size = -1, divRefByCurSamplingRate = -1,
            sliceModel = -1, lightTexture = -1, lightPV = -1, lightColor = -1, lightVolume = -1,
            lightDepthShare = -1, lightLead = -1;
    };
    static Locations lookUp(const Shader& program);
    // Whether this draw's slices read the sheep's light volume: below full
    // scale, with its program and its volume in working order.
    bool usesSharedLight() const;
    // Whether the fur region of the sheep drawn with M touches any drawn view.
    static bool seenByAnyView(const glm::mat4& M);
    static void setSliceUniforms(const Locations& at, const glm::mat4& sliceModel, const glm::mat4& M,
                                 float samplingRate, const glm::mat4& lightPV);
    // Makes the eye buffer `size` texels large, the size of the views' targets,
    // which the composition maps it onto texel for texel.
    void sizeEyeBuffer(int width, int height);

    // The steps of draw, in order.
    // Where the wool of the sheep drawn with M lands in `view`, and its slicing.
    static WoolDraw planDraw(const PlayerView& view, const glm::mat4& M, const glm::mat4& V, const glm::mat4& P);
    // Points the eye buffer at the view's depth, sizes the buffers' draw
    // areas and clears them: the light buffer to the light's colour, the eye
    // buffer around the fur region to no colour and full transmittance.
    void prepareBuffers(PlayerView& view, const WoolDraw& wool);
    // Draws the stack of slices into both buffers (compositeFur follows),
    // or with a shared light back to front over the view.
    void drawSlices(const WoolDraw& wool);

    std::shared_ptr<Shader> volumeProgram;
    std::shared_ptr<Shader> lightProgram;
    std::unique_ptr<FullViewQuadDrawer> composition; // the eye buffer onto the view
    std::shared_ptr<Shader> sharedLightProgram; // the eye slices lit by the light volume
    std::shared_ptr<ModelData> model;
    std::shared_ptr<Texture3D> volumeTexture;
    std::unique_ptr<RenderTexture> lightTexture;
    std::shared_ptr<FrameBuffer> lightBuffer;
    std::unique_ptr<RenderTexture> eyeTexture;
    std::unique_ptr<FrameBuffer> eyeBuffer;
    std::unique_ptr<VertexBuffer> sliceQuad;
    std::unique_ptr<FleeceLight> fleeceLight;
    Locations volumeLocations;
    Locations lightLocations;
    Locations sharedLightLocations;
    std::vector<float> slices; // this draw's slice positions, kept to reuse the storage
};

} // namespace Brisvane
