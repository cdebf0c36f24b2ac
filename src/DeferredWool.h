#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

namespace Brisvane {

class Material3D;

// The wool's draws of one frame, held back while the views get their opaque
// pictures and drawn after all of them. A software renderer draws each
// target's work on its own threads while the next is prepared: held back,
// every view's opaque work is on its way before the first wool is drawn, and
// the wool lands over the whole opaque picture (no later body or leg is
// drawn over a sheep's wool in front of it).
// Used below full render scale (woolDeferredAt); its storage is reserved
// once, so a frame allocates nothing.
class DeferredWool {
public:
    DeferredWool();

    // Whether the views' wool is held back at `renderScale`: with that
    // render shortcut on, where its light comes from the sheep's light volume
    // (sharesFleeceLight), below full scale.
    static bool deferredAt(float renderScale);

    // Holds back `wool`'s draw into player `player`'s view, with the draw's
    // matrices, to be drawn by drawView.
    void add(Material3D& wool, int player, const glm::mat4& M, const glm::mat4& V, const glm::mat4& P);
    // Draws the wool held back for player `player`'s view, in the order it came.
    void drawView(int player);
    // Forgets every draw held back; the storage stays.
    void clear();
    // The number of draws held back.
    size_t size() const { return draws.size(); }

private:
    struct Draw {
        Material3D* wool;
        int player;
        glm::mat4 M, V, P;
    };
    std::vector<Draw> draws;
};

} // namespace Brisvane
