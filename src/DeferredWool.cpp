#include "DeferredWool.h"

#include "FrameRenderState.h"
#include "Material3D.h"

namespace Brisvane {

namespace {
// Four sheep in each of four views, with room to spare: more grows the list
// once, in the first frame that has them.
constexpr size_t reservedDraws = 64;
} // namespace

DeferredWool::DeferredWool() { draws.reserve(reservedDraws); }

bool DeferredWool::deferredAt(float renderScale) {
    return frameRenderState.shortcuts.heldBackWool && sharesFleeceLight(renderScale);
}

void DeferredWool::add(Material3D& wool, int player, const glm::mat4& M, const glm::mat4& V, const glm::mat4& P) {
    draws.push_back({&wool, player, M, V, P});
}

void DeferredWool::drawView(int player) {
    for (const Draw& draw : draws)
        if (draw.player == player)
            draw.wool->draw(player, draw.M, draw.V, draw.P);
}

void DeferredWool::clear() {
    draws.clear();
}

} // namespace Brisvane
