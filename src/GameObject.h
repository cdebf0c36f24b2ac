#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Brisvane {

class IMaterial;
struct SceneDrawing;

// Base of every scene object: a model matrix relative to the parent, an owned
// material, non-owning children, and a built-in rotation or back-and-forth swing.
class GameObject {
public:
    GameObject();
    virtual ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Advances the built-in rotation by dt seconds, then updates the children.
    virtual void update(double dt);
    // Draws the children, then this object's material into player `player`'s view.
    virtual void draw(int player);
    // Draws the children, then this object's material into the shadow map.
    virtual void drawShadow();
    // The parent, or nullptr for a top-level object.
    virtual GameObject* getParent();
    // Appends a child (not owned) and makes this object its parent.
    virtual void addChild(GameObject* child);
    // Replaces the local transform.
    virtual void setModelMatrix(const glm::mat4& m);
    // The local transform (without the parent).
    virtual glm::mat4& getModelMatrix();
    // The parent's own model matrix times this one: exactly one level up, not
    // the whole chain to the root, despite the name.
    virtual glm::mat4 getWorldMatrix();
    // The translation of the world matrix.
    virtual glm::vec3 getPosition();
    // Writes the translation of the local transform, keeping its rotation.
    virtual void setPosition(float x, float y, float z);

    // Destroys the current material at once and owns the new one (may be null).
    void setMaterial(IMaterial* newMaterial);
    IMaterial* getMaterial() const { return material; }
    const std::vector<GameObject*>& getChildren() const { return children; }

    // Operations in the object's own frame: modelMatrix <- modelMatrix x T / R / S.
    void translate(float x, float y, float z);
    void rotate(float degrees, float ax, float ay, float az);
    void scale(float x, float y, float z);

    // Starts turning continuously (or swinging, with swingEnabled) about an axis.
    void setAutoRotation(float ax, float ay, float az, float degreesPerSecond);
    // Writes the depth of the children's and then this object's material into
    // the bound view, seen through V and P (the view's depth pre-pass).
    void drawSubtreeDepth(const glm::mat4& V, const glm::mat4& P);
    // Adds the copies that the subtree's materials gather (gathersInstances)
    // for player `player`'s view to their groups, children first.
    void gatherSubtreeCopies(int player);
    // Passes texture filters to this object's material and then to every descendant.
    void setSubtreeTextureFilter(unsigned int minFilter, unsigned int magFilter);

    // Animation and visibility, set directly by the kinds that use them.
    bool visible = true;           // false: this object's material is not drawn (children are)
    bool autoRotate = false;       // apply rotationSpeed about rotationAxis on every update
    float swingLimit = 0.0f;       // amplitude of a back-and-forth swing, degrees
    float swingRemaining = 0.0f;   // swing counter, degrees
    bool swingEnabled = false;     // with autoRotate: swing instead of turning continuously
    bool swingForward = false;     // current swing direction
    glm::vec3 rotationAxis{0.0f};
    float rotationSpeed = 0.0f;    // degrees per second

protected:
    IMaterial* material = nullptr;       // owned
    GameObject* parent = nullptr;        // not owned
    std::vector<GameObject*> children;   // not owned, in the order of addChild
    glm::mat4 modelMatrix{1.0f};
};

// The engine's top-level objects (gameObjects) as the render passes draw them:
// each object's subtree, in list order; the running game says which views it
// covers.
extern const SceneDrawing gameObjectScene;

// Passes minFilter and magFilter to the material of every game object and of
// all their descendants.
void applyTextureFilters();

} // namespace Brisvane
