/*
 * Keeps a depth image of the resting shadow casters and composes each frame's shadow map from it
 * plus the moving casters drawn on top. Casters are submitted first, then one render call compares
 * them by position with the last frame's list, chooses between a full rebuild and a copy of a few
 * rectangles, and finally turns this frame's lists into the previous ones. A submitted caster must
 * stay alive until that render, which calls it through the stored pointer.
 */
#include "ShadowCache.h"

#include <algorithm>

#include <GL/glew.h>

#include "FrameProfiler.h"

namespace Brisvane {

namespace {
// Pixels added around a caster's projected bounds against rounding in rasterisation.
constexpr int casterMargin = 1;
// Enough for the race's casters, so that the lists never grow during play.
constexpr size_t expectedCasters = 256;
} // namespace

// The kept buffer takes the address of keptDepth, so keptDepth must stay declared before it in the
// class.
ShadowCache::ShadowCache(int mapSize)
    : keptDepth(mapSize, mapSize, RenderTexture::depthKind), keptBuffer(nullptr, &keptDepth, "the shadow map's kept copy"), size(mapSize) {
    previousCasters.reserve(expectedCasters);
    currentCasters.reserve(expectedCasters);
    movingCasters.reserve(expectedCasters);
    previousMovingRects.reserve(expectedCasters);
    currentMovingRects.reserve(expectedCasters);
}

void ShadowCache::submit(const ShadowCaster& caster, const glm::mat4& model) {
    currentCasters.push_back({&caster, model});
}

// Clearing valid also covers previousCasters, which may still hold the old address: those entries
// are compared but never called.
void ShadowCache::forget(const ShadowCaster& caster) {
    movingCasters.erase(std::remove(movingCasters.begin(), movingCasters.end(), &caster), movingCasters.end());
    valid = false;
}

bool ShadowCache::isMoving(const ShadowCaster* caster) const {
    return std::find(movingCasters.begin(), movingCasters.end(), caster) != movingCasters.end();
}

bool ShadowCache::markMovingCasters() {
    bool started = false;
    const size_t common = std::min(previousCasters.size(), currentCasters.size());
    for (size_t i = 0; i < common; ++i) {
        const Caster& now = currentCasters[i];
        // Entries are compared only at equal positions. A caster that changed place is not caught
        // here, but keptDepthMatches then fails and forces a rebuild.
        if (previousCasters[i].caster == now.caster && previousCasters[i].model != now.model &&
            !isMoving(now.caster)) {
            movingCasters.push_back(now.caster);
            started = true;
        }
    }
    // Runs after the whole comparison, so a caster submitted twice is flagged in both entries even
    // if only the later one changed.
    for (Caster& caster : currentCasters)
        caster.moving = isMoving(caster.caster);
    return started;
}

// Matrices of resting casters need no check here, because markMovingCasters has already reported
// any change at an equal position.
bool ShadowCache::keptDepthMatches(const glm::mat4& lightViewProjection) const {
    if (!valid || keptLightViewProjection != lightViewProjection || previousCasters.size() != currentCasters.size())
        return false;
    // Casters that came, went or gave their place to others change the resting shadows.
    for (size_t i = 0; i < currentCasters.size(); ++i)
        if (previousCasters[i].caster != currentCasters[i].caster)
            return false;
    return true;
}

void ShadowCache::copyKeptDepth(FrameBuffer& shadowMap, const PixelRect& rect) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, keptBuffer.id);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowMap.id);
    // The end corner is exclusive: x 10 with width 30 gives x1 = 40, so columns 10 to 39 are
    // copied. Equal source and target corners mean no scaling.
    const int x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    glBlitFramebuffer(rect.x, rect.y, x1, y1, rect.x, rect.y, x1, y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

void ShadowCache::rebuild(FrameBuffer& shadowMap, const glm::mat4& lightViewProjection) {
    {
        PassTimer timer(FramePass::ShadowClear);
        keptBuffer.clear(false, true, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    {
        PassTimer timer(FramePass::ShadowCasters);
        // Nothing binds a target between the clear and these draws, so they rely on clear leaving
        // keptBuffer bound.
        for (const Caster& caster : currentCasters)
            if (!caster.moving)
                caster.caster->drawCasterDepth(lightViewProjection * caster.model);
    }
    PassTimer timer(FramePass::ShadowClear);
    copyKeptDepth(shadowMap, {0, 0, size, size});
    keptLightViewProjection = lightViewProjection;
    valid = true;
    ++rebuilds;
}

void ShadowCache::drawMovingCasters(FrameBuffer& shadowMap, const glm::mat4& lightViewProjection) {
    // The bind is needed because the copies before it set the read and draw frame buffers
    // separately.
    shadowMap.bind();
    for (const Caster& caster : currentCasters)
        if (caster.moving)
            caster.caster->drawCasterDepth(lightViewProjection * caster.model);
}

void ShadowCache::render(FrameBuffer& shadowMap, const glm::mat4& lightViewProjection) {
    // A caster that started to move left its old shadow in the kept depth.
    const bool startedMoving = markMovingCasters();
    const bool restoreOnly = !startedMoving && keptDepthMatches(lightViewProjection);
    // The rectangles are gathered even when a rebuild follows, since the next frame must restore
    // the pixels these casters cover now.
    currentMovingRects.clear();
    for (const Caster& caster : currentCasters)
        if (caster.moving)
            currentMovingRects.push_back(
                caster.caster->projectedPixels(lightViewProjection * caster.model, size, casterMargin));

    if (restoreOnly) {
        PassTimer timer(FramePass::ShadowClear);
        // Only where a moving caster was or is can the map differ from the kept depth.
        for (const std::vector<PixelRect>* rects : {&previousMovingRects, &currentMovingRects})
            for (const PixelRect& rect : *rects)
                if (!rect.empty())
                    copyKeptDepth(shadowMap, rect);
    } else {
        rebuild(shadowMap, lightViewProjection);
    }
    {
        PassTimer timer(FramePass::ShadowCasters);
        drawMovingCasters(shadowMap, lightViewProjection);
    }

    // Swapping rather than copying keeps the reserved storage of both lists in use.
    std::swap(previousMovingRects, currentMovingRects);
    std::swap(previousCasters, currentCasters);
    currentCasters.clear();
}

} // namespace Brisvane
