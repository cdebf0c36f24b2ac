#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "GlTestContext.h"
#include "LaunchSettings.h"
#include "SceneFiles.h"
#include "Pixels.h"
#include "TestFiles.h"

namespace Brisvane {
class GameObject;
class IMaterial;
class VertexArray;
} // namespace Brisvane

namespace testsupport {

// A GL test with what the engine's start-up provides for drawing: launch
// settings of `width` x `height` for `players`, the engine's GL state and
// shadow map, the view composition and a vertex array. The light, render
// settings and frame render state (RenderStateSnapshot) and the object list
// are put back after each test; the objects added are deleted.
class RenderTest : public GlTest {
protected:
    RenderTest();
    ~RenderTest() override;
    void SetUp() override;
    void TearDown() override;

    // Changes the window size and player count (before any view is added).
    void useWindow(int width, int height, int players);
    // The light of the race, as the game sets it (useRaceLight).
    static void useGameLight();

    // Adds a view with the given camera matrices; returns its index.
    int addView(const glm::mat4& view, const glm::mat4& projection);
    // A view matrix for a camera at `eye` looking at `centre`.
    static glm::mat4 cameraAt(const glm::vec3& eye, const glm::vec3& centre);
    // The projection every camera uses, for the current launch settings.
    static glm::mat4 projection();

    // Makes the test's folder the working directory, with the real shaders and
    // a sky of its own under resources/: six faces, each `faceColour`(face, x, y)
    // for 32 x 32 pixels (y = 0 is the face's first row in the file). The old
    // working directory comes back after the test.
    template <typename FaceColour>
    void useTestSky(FaceColour faceColour) {
        std::vector<Bytes> faces;
        for (int face = 0; face < 6; ++face)
            faces.push_back(imageBmp(32, 32, [&](int x, int y) { return faceColour(face, x, y); }));
        writeSkyFiles(faces);
    }

    // Writes a file into the test's folder and returns its path.
    std::string file(const std::string& name, const std::string& contents) const;
    std::string file(const std::string& name, const Bytes& contents) const;

    // A top-level object drawn by `material`, placed at `position`.
    Brisvane::GameObject* addObject(Brisvane::IMaterial* material, const glm::vec3& position = glm::vec3(0.0f));
    // A Material on the shadow-mapping program for an OBJ text and a BMP image.
    Brisvane::IMaterial* litMaterial(const std::string& name, const std::string& obj, const Bytes& bmp) const;

    // Runs the engine's scene passes: counter reset, shadow pass, per-player pass.
    void renderFrame();
    // View `player`'s picture, read back from its colour texture.
    Picture viewPicture(int player) const;
    // Pixel position (x, y) of a world point in view `player`.
    glm::ivec2 pixelOf(int player, const glm::vec3& world) const;

    TempDir folder;

private:
    void writeSkyFiles(const std::vector<Bytes>& faces);

    Brisvane::LaunchSettings savedSettings;
    std::string previousDirectory;
    bool contextReady = false; // SetUp got a context and finished
    std::unique_ptr<Brisvane::VertexArray> vertexArray;
};

} // namespace testsupport
