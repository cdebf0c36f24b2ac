/*
 * Sets up the global state that drawing needs for each GL test and puts it back afterwards. SetUp
 * records the starting state, chooses the launch settings and only then starts rendering and the
 * views. A test adds views and objects to the shared cameraManager and object list, calls
 * renderFrame and compares the picture read back with positions from pixelOf. TearDown releases
 * those objects before the base class ends its own set-up.
 */
#include "RenderScene.h"

#include <filesystem>

#include <GL/glew.h>
#include <glm/vec2.hpp>

#include "Camera.h"
#include "CameraManager.h"
#include "Engine.h"
#include "GameObject.h"
#include "CourseBuilder.h"
#include "Material.h"
#include "RenderPasses.h"
#include "RenderStateSnapshot.h"
#include "TestPaths.h"
#include "Transform.h"
#include "VertexArray.h"

using namespace Brisvane;

namespace testsupport {

namespace {

// The light, render settings and frame state before any test changed them.
const RenderStateSnapshot& initialState() {
    // The static is filled on the first call only, so every test in the process returns to the
    // same values.
    static const RenderStateSnapshot state = RenderStateSnapshot::current();
    return state;
}

} // namespace

RenderTest::RenderTest() = default;
RenderTest::~RenderTest() = default;

void RenderTest::SetUp() {
    ASSERT_NO_FATAL_FAILURE(GlTest::SetUp());
    // Called for its side effect: the first snapshot has to exist before a test changes a global,
    // or TearDown would record and restore the changed values.
    initialState();
    savedSettings = launchSettings;
    useWindow(320, 240, 1);
    initRendering();
    cameraManager.initViews();
    // Core-profile draws need a vertex array object; in the game the materials' serve.
    vertexArray = std::make_unique<VertexArray>();
    // Set last, so that a fatal failure in GlTest::SetUp, which makes this method return early,
    // leaves it false for TearDown.
    contextReady = true;
}

void RenderTest::TearDown() {
    // Non-empty only after writeSkyFiles changed the directory. This comes before the early
    // return, and before the member `folder` is destroyed, so the process does not stay in a
    // removed directory.
    if (!previousDirectory.empty())
        std::filesystem::current_path(previousDirectory);
    if (!contextReady) { // nothing was set up, and there is no context to release anything with
        GlTest::TearDown();
        return;
    }
    for (GameObject* object : gameObjects)
        delete object;
    gameObjects.clear();
    cameraManager.releaseViews();
    releaseShadowMap();
    vertexArray.reset();
    initialState().apply(); // with no view left, the render scale needs no resizing
    launchSettings = savedSettings;
    renderedVertices = 0;
    glDepthMask(GL_TRUE);
    GlTest::TearDown();
}

void RenderTest::useWindow(int width, int height, int players) {
    launchSettings.width = width;
    launchSettings.height = height;
    launchSettings.playerCount = players;
}

void RenderTest::useGameLight() { useRaceLight(); }

int RenderTest::addView(const glm::mat4& view, const glm::mat4& projectionMatrix) {
    // With two views present, 2 is passed as the last argument, and the new size of 3 gives 2
    // again as the returned index.
    cameraManager.addView(nullptr, view, projectionMatrix, static_cast<int>(cameraManager.views.size()));
    return static_cast<int>(cameraManager.views.size()) - 1;
}

glm::mat4 RenderTest::cameraAt(const glm::vec3& eye, const glm::vec3& centre) {
    // Up is fixed at +y, so `eye` and `centre` must not lie on one vertical line: the sideways
    // axis would be undefined.
    return lookAt(eye, centre, glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::mat4 RenderTest::projection() {
    return cameraProjection(launchSettings.width, launchSettings.height, launchSettings.playerCount);
}

void RenderTest::writeSkyFiles(const std::vector<Bytes>& faces) {
    // The position in this table is the face number that useTestSky passes to `faceColour`: 0 is
    // posx, 5 is negz.
    static const char* const names[6] = {"posx.bmp", "negx.bmp", "posy.bmp", "negy.bmp", "posz.bmp", "negz.bmp"};
    makeDirectories(folder.file("resources/models"));
    makeDirectories(folder.file("resources/texures"));
    // The folders made above include resources/, which must exist before the link goes in.
    // Creating the link throws if it is already there, so a test can call this once.
    std::filesystem::create_directory_symlink(std::string(HOLLOWBRAKE_BUILD_DIR) + "/resources/shaders",
                                              folder.file("resources/shaders"));
    file("resources/models/skybox.obj", boxObj({-1, -1, -1}, {1, 1, 1}));
    for (int face = 0; face < 6; ++face)
        file(std::string("resources/texures/") + names[face], faces[static_cast<size_t>(face)]);
    previousDirectory = std::filesystem::current_path().string();
    std::filesystem::current_path(folder.path());
}

std::string RenderTest::file(const std::string& name, const std::string& contents) const {
    return writeInto(folder, name, contents);
}

std::string RenderTest::file(const std::string& name, const Bytes& contents) const {
    return writeInto(folder, name, contents);
}

GameObject* RenderTest::addObject(IMaterial* material, const glm::vec3& position) {
    auto* object = new GameObject();
    object->setMaterial(material);
    object->setPosition(position.x, position.y, position.z);
    // From here the object belongs to the engine's list, and TearDown deletes it; the caller must
    // not.
    addGameObject(object);
    return object;
}

IMaterial* RenderTest::litMaterial(const std::string& name, const std::string& obj, const Bytes& bmp) const {
    // The OBJ and BMP get full paths in the test's folder, but the shader paths are relative, so
    // the working directory must contain resources/shaders.
    return new Material(file(name + ".obj", obj), file(name + ".bmp", bmp),
                        "resources/shaders/ShadowMapping.vertexshader",
                        "resources/shaders/ShadowMapping.fragmentshader");
}

void RenderTest::renderFrame() { renderScenePasses(); }

Picture RenderTest::viewPicture(int player) const {
    return readTexture(*cameraManager.views[static_cast<size_t>(player)].colourTexture);
}

glm::ivec2 RenderTest::pixelOf(int player, const glm::vec3& world) const {
    const PlayerView& view = cameraManager.views[static_cast<size_t>(player)];
    const glm::vec4 clip = view.projectionMatrix * view.viewMatrix * glm::vec4(world, 1.0f);
    // Dividing by w gives -1..1 across the view, for a point in front of the camera. In a texture
    // 320 wide, x = 0.25 becomes 0.625 * 320 = 200. Row 0 is the bottom edge, and a point exactly
    // at +1 lands one past the last pixel.
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::ivec2(static_cast<int>((ndc.x * 0.5f + 0.5f) * static_cast<float>(view.colourTexture->width)),
                      static_cast<int>((ndc.y * 0.5f + 0.5f) * static_cast<float>(view.colourTexture->height)));
}

} // namespace testsupport
