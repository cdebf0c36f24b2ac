#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

#include "FrameBuffer.h"
#include "PixelBounds.h"
#include "RenderTexture.h"
#include "ShadowCaster.h"

namespace Brisvane {

// Keeps the shadow-map depth of the casters that stand still, so that a frame
// only redraws the casters that move. The casters of a frame are submitted in
// the shadow pass's order; `render` then brings the shadow map up to date:
//  - the first time, or when the casters, the light or a resting caster
//    changed, every resting caster is drawn into the kept depth, which is then
//    copied whole into the shadow map, and the moving casters drawn over it;
//  - otherwise only the rectangles that moving casters covered last frame or
//    cover now are copied back from the kept depth, and the moving casters are
//    drawn again.
// The depth test keeps the nearest depth whatever the order of the draws, so
// the shadow map ends up exactly as if every caster had been drawn into it.
// A caster counts as moving from the first frame its matrix changes on.
// The cache knows the casters only as ShadowCasters (in the game, the lit
// meshes' Materials, which submit themselves during the shadow pass).
class ShadowCache {
public:
    // Creates the kept depth at the shadow map's size; needs the GL context.
    explicit ShadowCache(int size);
    ShadowCache(const ShadowCache&) = delete;
    ShadowCache& operator=(const ShadowCache&) = delete;

    // Records one caster of this frame and its model matrix.
    void submit(const ShadowCaster& caster, const glm::mat4& model);
    // Brings `shadowMap` (the target of every earlier render call) up to date
    // for this frame's casters, seen through lightViewProjection, and starts
    // the next frame.
    void render(FrameBuffer& shadowMap, const glm::mat4& lightViewProjection);
    // Forgets the kept depth: the next render draws everything again.
    void invalidate() { valid = false; }
    // Forgets a caster that is going away (a new one may later get its
    // address): it no longer counts as moving, and the kept depth, which may
    // hold its shadow, is drawn again.
    void forget(const ShadowCaster& caster);

    // How many times the kept depth has been drawn (for measurements).
    int rebuildCount() const { return rebuilds; }

private:
    struct Caster {
        const ShadowCaster* caster = nullptr;
        glm::mat4 model{1.0f};
        bool moving = false; // set once per frame by markMovingCasters
    };

    bool isMoving(const ShadowCaster* caster) const;
    // Compares this frame's casters with the last: a caster whose model matrix
    // changed counts as moving from now on. Flags every caster that counts as
    // moving; true when one started to move this frame (its old shadow is in
    // the kept depth).
    bool markMovingCasters();
    // True when the kept depth was drawn for this light and for the same
    // casters, in the same order, as this frame's.
    bool keptDepthMatches(const glm::mat4& lightViewProjection) const;
    // Draws the resting casters into the kept depth and copies it into the map.
    void rebuild(FrameBuffer& shadowMap, const glm::mat4& lightViewProjection);
    void drawMovingCasters(FrameBuffer& shadowMap, const glm::mat4& lightViewProjection);
    void copyKeptDepth(FrameBuffer& shadowMap, const PixelRect& rect);

    RenderTexture keptDepth;
    FrameBuffer keptBuffer;
    int size;
    std::vector<Caster> previousCasters, currentCasters;
    std::vector<const ShadowCaster*> movingCasters;
    std::vector<PixelRect> previousMovingRects, currentMovingRects;
    glm::mat4 keptLightViewProjection{1.0f};
    bool valid = false;
    int rebuilds = 0;
};

} // namespace Brisvane
