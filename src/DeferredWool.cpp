#include "DeferredWool.h"

#include "Material3D.h"

namespace Brisvane {

namespace {
// Four sheep in each of four views, with room to spare: more grows the list
// once, in the first frame that has them.
constexpr size_t reservedDraws = 64;
} // namespace

DeferredWool::DeferredWool() { draws.reserve(reservedDraws); }

bool DeferredWool::deferredAt(float renderScale) { return sharesFleeceLight(renderScale); }

void DeferredWool::add(Material3D& wool, int player, const glm::mat4& M, const glm::mat4& V, const glm::mat4& P) {
    draws.push_back({&wool, player, M, V, P});
}

void DeferredWool::fillLights() {
    for (; lightsFilled < draws.size(); ++lightsFilled)
        draws[lightsFilled].wool->fillSharedLight(draws[lightsFilled].M);
}

void DeferredWool::drawView(int player) {
    for (const Draw& draw : draws)
        if (draw.player == player)
            draw.wool->draw(player, draw.M, draw.V, draw.P);
}

void DeferredWool::clear() {
    draws.clear();
    lightsFilled = 0;
}

} // namespace Brisvane
