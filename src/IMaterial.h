#pragma once

#include <glm/mat4x4.hpp>

namespace Brisvane {

// What draws a game object. A game object owns its material exclusively and
// destroys it through this interface, so every concrete destructor runs.
class IMaterial {
public:
    // Draws the object into player `player`'s view with model matrix M and the
    // view's view (V) and projection (P) matrices.
    virtual void draw(int player, const glm::mat4& M, const glm::mat4& V, const glm::mat4& P) = 0;
    // Draws the object's depth into the shadow map with the light's matrices.
    virtual void drawShadow(const glm::mat4& M, const glm::mat4& lightView,
                            const glm::mat4& lightProjection) = 0;
    // Applies new minification / magnification filters (GL enums) to the textures.
    virtual void setTextureFilter(unsigned int minFilter, unsigned int magFilter) = 0;
    virtual ~IMaterial() = default;
    // Writes only the object's depth into the bound view before the view is
    // shaded, so that the shading runs once per visible pixel. Materials that
    // write no depth, or blend, draw nothing here.
    virtual void drawDepthOnly(const glm::mat4& M, const glm::mat4& V, const glm::mat4& P) {
        (void)M, (void)V, (void)P;
    }
    // Whether a view's draw now only adds a copy to the material's instance
    // group, drawn later with the other copies, or draws nothing because the
    // group drew it already (InstanceGroup.h); the scene's gathering walk
    // visits only such materials.
    virtual bool gathersInstances() const { return false; }
};

} // namespace Brisvane
