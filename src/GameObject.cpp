/*
 * Keeps a tree of scene objects and walks it to animate and draw it. The drawing walks visit
 * children before the object itself, and hand a visible object's material its world matrix, built
 * from the parent's and its own model matrix. The render passes start these walks through
 * gameObjectScene, from the top-level list. A player's view takes two walks: one gathers the
 * copies of shared meshes, the next draws the rest.
 */
#include "GameObject.h"

#include <iostream>

#include "CameraManager.h"
#include "Engine.h"
#include "FrameBuffer.h"
#include "IGameManager.h"
#include "IMaterial.h"
#include "InstanceGroup.h"
#include "Material3D.h"
#include "RenderPasses.h"
#include "Transform.h"

namespace Brisvane {

GameObject::GameObject() = default;

GameObject::~GameObject() { delete material; }

// The material must come from new and belong to this object alone, since the destructor and the
// next replacement delete it.
void GameObject::setMaterial(IMaterial* newMaterial) {
    if (newMaterial == material)
        return; // already ours: deleting it would leave a dangling pointer
    delete material;
    material = newMaterial;
}

void GameObject::update(double dt) {
    if (autoRotate) {
        const float step = static_cast<float>(dt) * rotationSpeed;
        // swingRemaining changes by the opposite of each turn, so counter and angle stay in step
        // and an overshoot is undone on the way back. At 30 degrees per second and dt 0.1 a step
        // is 3: going forward from 2, the counter reaches -1 and the direction flips, and the next
        // update turns back 3 and returns it to 2.
        if (swingEnabled) {
            if (swingForward) {
                rotate(step, rotationAxis.x, rotationAxis.y, rotationAxis.z);
                swingRemaining -= step;
            } else {
                rotate(-1.0f * rotationSpeed * static_cast<float>(dt), rotationAxis.x,
                       rotationAxis.y, rotationAxis.z);
                swingRemaining += step;
            }
            // Turn around in the update that crosses either end of the swing.
            if (swingRemaining <= 0.0f)
                swingForward = false;
            if (swingRemaining >= swingLimit)
                swingForward = true;
        } else {
            rotate(step, rotationAxis.x, rotationAxis.y, rotationAxis.z);
        }
    }
    for (GameObject* child : children)
        child->update(dt);
}

void GameObject::draw(int player) {
    for (GameObject* child : children)
        child->draw(player);
    // A negative index compares as a huge unsigned number and draws nothing.
    if (!material || !visible || static_cast<size_t>(static_cast<unsigned>(player)) >= cameraManager.views.size())
        return;
    PlayerView& view = cameraManager.viewOf(player);
    // A view without a frame buffer of its own is drawn into whichever one is bound.
    if (view.frameBuffer)
        view.frameBuffer->bind();
    const glm::mat4 world = getWorldMatrix();
    material->draw(player, world, view.viewMatrix, view.projectionMatrix);
    if (view.frameBuffer)
        view.frameBuffer->unbind();
}

void GameObject::drawShadow() {
    for (GameObject* child : children)
        child->drawShadow();
    if (material && visible)
        material->drawShadow(getWorldMatrix(), lightView, lightProjection);
}

GameObject* GameObject::getParent() { return parent; }

void GameObject::addChild(GameObject* child) {
    if (child->getParent() != nullptr)
        std::cout << "child can only have one parent!";
    child->parent = this;
    children.push_back(child);
}

void GameObject::setModelMatrix(const glm::mat4& m) { modelMatrix = m; }

glm::mat4& GameObject::getModelMatrix() { return modelMatrix; }

glm::mat4 GameObject::getWorldMatrix() {
    if (!parent)
        return modelMatrix;
    return parent->getModelMatrix() * modelMatrix;
}

glm::vec3 GameObject::getPosition() { return glm::vec3(getWorldMatrix()[3]); }

// The position set here is relative to the parent, while getPosition reads the world one: under an
// unrotated, unscaled parent at x 10, setting 2 reads back as 12.
void GameObject::setPosition(float x, float y, float z) {
    modelMatrix[3][0] = x;
    modelMatrix[3][1] = y;
    modelMatrix[3][2] = z;
}

void GameObject::translate(float x, float y, float z) {
    modelMatrix = Brisvane::translate(modelMatrix, x, y, z);
}

void GameObject::rotate(float degrees, float ax, float ay, float az) {
    modelMatrix = Brisvane::rotate(modelMatrix, degrees, ax, ay, az);
}

void GameObject::scale(float x, float y, float z) {
    // Scaling the first three columns equals multiplying by a scale matrix on the right, and
    // leaves the translation column alone.
    modelMatrix[0] *= x;
    modelMatrix[1] *= y;
    modelMatrix[2] *= z;
}

void GameObject::setAutoRotation(float ax, float ay, float az, float degreesPerSecond) {
    rotationAxis = glm::vec3(ax, ay, az);
    rotationSpeed = degreesPerSecond;
    autoRotate = true;
}

void GameObject::drawSubtreeDepth(const glm::mat4& V, const glm::mat4& P) {
    for (GameObject* child : children)
        child->drawSubtreeDepth(V, P);
    if (material && visible)
        material->drawDepthOnly(getWorldMatrix(), V, P);
}

void GameObject::gatherSubtreeCopies(int player) {
    for (GameObject* child : children)
        child->gatherSubtreeCopies(player);
    // Relies on the gathering scope that drawPlayerView has open and on its index check, since
    // viewOf is called here untested.
    if (material && visible && material->gathersInstances()) {
        const PlayerView& view = cameraManager.viewOf(player);
        material->draw(player, getWorldMatrix(), view.viewMatrix, view.projectionMatrix);
    }
}

// Hidden objects get the filters too, so they are right when shown later.
void GameObject::setSubtreeTextureFilter(unsigned int minFilter, unsigned int magFilter) {
    if (material)
        material->setTextureFilter(minFilter, magFilter);
    for (GameObject* child : children)
        child->setSubtreeTextureFilter(minFilter, magFilter);
}

namespace {
void drawShadowCasters() {
    for (GameObject* object : gameObjects)
        object->drawShadow();
}

// The views' passes gather the copies of shared meshes (InstanceGroup.h).
void drawOpaqueDepth(const glm::mat4& V, const glm::mat4& P) {
    const InstanceGatheringScope gathering(GatheredView{V, P, -1, true});
    for (GameObject* object : gameObjects)
        object->drawSubtreeDepth(V, P);
}

// The view's copies go first, all together: after the depth pre-pass the
// order of opaque meshes changes nothing, and whatever blends (wool, dust)
// then lies over all of them.
void drawPlayerView(int player) {
    // viewOf must not be asked for a player without a view. The walk still runs, as draw is
    // virtual, but GameObject::draw itself draws nothing for such an index.
    if (static_cast<size_t>(player) >= cameraManager.views.size()) {
        for (GameObject* object : gameObjects)
            object->draw(player);
        return;
    }
    const PlayerView& shown = cameraManager.viewOf(player);
    const GatheredView view{shown.viewMatrix, shown.projectionMatrix, player, false};
    {
        // The inner block closes this scope before the next one opens and the drawing walk begins.
        const InstanceGatheringScope gathering(view);
        for (GameObject* object : gameObjects)
            object->gatherSubtreeCopies(player);
    }
    const InstanceGatheringScope drawnAlready(view, CopyPhase::drawnAlready);
    for (GameObject* object : gameObjects)
        object->draw(player);
}

bool isViewCoveredByGame(int player) { return gameManager && gameManager->coversView(player); }

// The wool's light volumes of a subtree's visible sheep, for where they stand now.
void fillWoolLights(GameObject& object) {
    for (GameObject* child : object.getChildren())
        fillWoolLights(*child);
    if (auto* wool = dynamic_cast<Material3D*>(object.getMaterial()); wool && object.visible)
        wool->fillSharedLight(object.getWorldMatrix());
}

void fillSceneWoolLights() {
    for (GameObject* object : gameObjects)
        fillWoolLights(*object);
}
} // namespace

// Filled by position, so the order here must match that of SceneDrawing's members.
const SceneDrawing gameObjectScene{drawShadowCasters, drawOpaqueDepth, drawPlayerView, isViewCoveredByGame,
                                   fillSceneWoolLights};

void applyTextureFilters() {
    for (GameObject* object : gameObjects)
        object->setSubtreeTextureFilter(minFilter, magFilter);
}

} // namespace Brisvane
