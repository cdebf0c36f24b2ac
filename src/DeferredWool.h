#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

namespace Brisvane {

class Material3D;

// The wool's draws of one frame, held back while the views get their opaque
// pictures and drawn after all of them. A software renderer draws each
// target's work on its own threads while the next is prepared, but must
// finish a texture before anything reads it: held back, the sheep's light
// volumes can be filled right after the first view's opaque work and are
// long done when the slices read them, and no view waits for its wool.
// Used below full render scale (woolDeferredAt); its storage is reserved
// once, so a frame allocates nothing.
class DeferredWool {
public:
    DeferredWool();

    // Whether the views' wool is held back at `renderScale`: where its light
    // comes from the sheep's light volume (sharesFleeceLight), below full scale.
    static bool deferredAt(float renderScale);

    // Holds back `wool`'s draw into player `player`'s view, with the draw's
    // matrices, to be drawn by drawView.
    void add(Material3D& wool, int player, const glm::mat4& M, const glm::mat4& V, const glm::mat4& P);
    // Fills the light volume of every sheep held back since the last call
    // (each once: a sheep's later draws find it filled).
    void fillLights();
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
    size_t lightsFilled = 0; // the draws whose light fillLights has seen to
};

} // namespace Brisvane
