#pragma once

#include <memory>

#include <glm/mat4x4.hpp>

#include "IMaterial.h"

namespace Brisvane {

class CubemapTexture;
class Shader;
struct ModelData;

// V without its translation: the sky turns with the camera but never comes nearer.
glm::mat4 rotationOnly(const glm::mat4& V);

// The cube-mapped sky box around the camera. It writes no depth and lies on the
// far plane, so it shows only where nothing was drawn before it; objects drawn
// after it cover it.
class SkyboxMaterial : public IMaterial {
public:
    // Gets the Skybox program and the box model, and builds the cube map from
    // the six face images.
    SkyboxMaterial();
    ~SkyboxMaterial() override;
    SkyboxMaterial(const SkyboxMaterial&) = delete;
    SkyboxMaterial& operator=(const SkyboxMaterial&) = delete;

    // Draws the sky around the camera of V; the model matrix is not used.
    void draw(int player, const glm::mat4& M, const glm::mat4& V, const glm::mat4& P) override;
    // The sky casts no shadow.
    void drawShadow(const glm::mat4& M, const glm::mat4& lightView, const glm::mat4& lightProjection) override;
    // The sky keeps its own filtering.
    void setTextureFilter(unsigned int minFilter, unsigned int magFilter) override;

private:
    std::shared_ptr<Shader> program;
    std::shared_ptr<ModelData> model;
    std::shared_ptr<CubemapTexture> cubeMap;
};

} // namespace Brisvane
