#pragma once

#include <glm/mat4x4.hpp>

#include "PixelBounds.h"

namespace Brisvane {

// What the shadow cache needs of a caster it keeps or redraws: its depth and
// where that depth can land. The caster stays the owner's; the cache only
// points at it between the shadow pass and the next (see ShadowCache::forget).
class ShadowCaster {
public:
    // Draws the caster's depth, and nothing else, into the bound frame buffer
    // under `mvp` (caster to clip space). Counts no vertices.
    virtual void drawCasterDepth(const glm::mat4& mvp) const = 0;
    // The pixels of a size x size target that the caster can cover under
    // `mvp`, widened by `margin` (see projectedBoxPixels); empty when it has
    // nothing to draw.
    virtual PixelRect projectedPixels(const glm::mat4& mvp, int size, int margin) const = 0;

protected:
    // Casters are not destroyed through this interface.
    ~ShadowCaster() = default;
};

} // namespace Brisvane
