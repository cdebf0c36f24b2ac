/*
 * Checks that models, shader programs and textures are loaded once per key and then shared. Each
 * test asks for a resource several times and judges the result from outside: by whether the
 * returned handles are equal, by the size of the global caches, and by the loaders' captured
 * messages, where a second load would show as repeated text. Failed loads are held to the same
 * rule as successful ones. The caches are global and outlast a test, so the fixture empties them
 * on both sides of it.
 */
#include <string>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "ConsoleInput.h"
#include "TestSupport.h"
#include "GlTestContext.h"
#include "GroundTexturing.h"
#include "ResourceCache.h"
#include "TestFiles.h"

using namespace Brisvane;

namespace {

class ResourceCacheTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        testsupport::detachStdin();
        // Clearing can delete GL objects, so it runs after the base class's set-up here and before
        // its tear-down below. A test's own handles are locals and already gone by then, which
        // leaves the caches as the last holders.
        clearResourceCaches();
    }
    void TearDown() override {
        clearResourceCaches();
        GlTest::TearDown();
    }

    // How often `needle` occurs in `text`.
    static int count(const std::string& text, const std::string& needle) {
        int n = 0;
        // The search resumes one character after the last match, so overlapping matches count too:
        // "aa" occurs twice in "aaa".
        for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++n;
        return n;
    }

    testsupport::TempDir folder;
};

const std::string wireframeVertex = "resources/shaders/Wireframe.vertexshader";
const std::string wireframeFragment = "resources/shaders/Wireframe.fragmentshader";

} // namespace

TEST_F(ResourceCacheTest, ModelIsReadOncePerPath) {
    // One triangle: three positions, whose corners share a single texture coordinate and normal,
    // hence the three vertices expected below.
    const std::string path = testsupport::writeInto(folder, "stone.obj", std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n"
                                                                    "f 1/1/1 2/1/1 3/1/1\n"));
    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    const auto first = acquireModel(path);
    const auto second = acquireModel(path);
    EXPECT_EQ(capture.text(), "Loading OBJ file " + path + "...\n");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->vertexBuffer.data.size(), 3u);
    EXPECT_EQ(modelCache.size(), 1u);
}

TEST_F(ResourceCacheTest, MissingModelIsReportedOnceAndCachedEmpty) {
    const std::string path = folder.file("missing.obj");
    testsupport::CapturedStream firstOutput(testsupport::CapturedStream::out);
    const auto first = acquireModel(path);
    EXPECT_EQ(firstOutput.text(), "Loading OBJ file " + path +
                                      "...\nImpossible to open the file ! Are you in the right path ? See "
                                      "Tutorial 1 for details\n");
    testsupport::CapturedStream secondOutput(testsupport::CapturedStream::out);
    const auto second = acquireModel(path);
    EXPECT_EQ(secondOutput.text(), "");
    EXPECT_EQ(first, second);
    // A failed load still yields a model that can be dereferenced, so a null check does not reveal
    // the failure; the empty buffers do.
    EXPECT_TRUE(first->vertexBuffer.data.empty());
    EXPECT_TRUE(first->uvBuffer.data.empty());
    EXPECT_TRUE(first->normalBuffer.data.empty());
}

TEST_F(ResourceCacheTest, ShaderKeysAreTheConcatenatedPaths) {
    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    // The split naming the real files must come first, because only the first request for a key
    // compiles anything. The third request has no vertex path at all, yet joins to the same text
    // and gets this program.
    const auto first = acquireShader(wireframeVertex, wireframeFragment, "");
    // Split differently, the same text: the program built first is shared.
    const auto second = acquireShader(wireframeVertex + wireframeFragment.substr(0, 10),
                                      wireframeFragment.substr(10), "");
    const auto third = acquireShader("", wireframeVertex, wireframeFragment);
    const std::string out = capture.text();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, third);
    EXPECT_EQ(count(out, "Linking program\n"), 1);
    EXPECT_EQ(shaderCache.size(), 1u);
    GLint linked = GL_FALSE;
    glGetProgramiv(first->id, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
}

// A variant of the same files is a program of its own, built once: the lit
// program's ground variant beside every other object's, both linked.
TEST_F(ResourceCacheTest, EachSetOfSwitchesIsAProgramOfItsOwn) {
    const std::string vertex = "resources/shaders/ShadowMapping.vertexshader";
    const std::string fragment = "resources/shaders/ShadowMapping.fragmentshader";
    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    const auto plain = acquireShader(vertex, fragment, "");
    const auto ground = acquireShader(vertex, fragment, "", {GroundTexturing::groundProgramSwitch});
    const auto groundAgain = acquireShader(vertex, fragment, "", {GroundTexturing::groundProgramSwitch});
    EXPECT_NE(plain, ground);
    EXPECT_EQ(ground, groundAgain);
    // Three requests, two links: the switches take part in the lookup although the paths are
    // equal.
    EXPECT_EQ(count(capture.text(), "Linking program\n"), 2);
    EXPECT_TRUE(plain->linked());
    EXPECT_TRUE(ground->linked());
}

TEST_F(ResourceCacheTest, SeparatedPathsShareAProgram) {
    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    // All three requests join to "abc". Only this one tries to open its files, and although "ab"
    // cannot be opened, the result is kept and shared.
    const auto first = acquireShader("ab", "c", "");
    const auto second = acquireShader("a", "bc", "");
    const auto other = acquireShader("a", "b", "c");
    const std::string out = capture.text();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, other);
    EXPECT_EQ(count(out, "Linking program\n"), 1);
    EXPECT_EQ(count(out, "Impossible to open ab."), 1);
}

TEST_F(ResourceCacheTest, TextureIsLoadedOncePerText) {
    const std::string path = testsupport::writeInto(folder, "bark.bmp", testsupport::makeBmp({2, 2, 24, 0, 0}, testsupport::gradientRows(2, 2)));
    const std::string sameFile = folder.file("./bark.bmp");
    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    const auto first = acquireTexture(path);
    const auto second = acquireTexture(path);
    const auto third = acquireTexture(sameFile);
    const std::string out = capture.text();
    EXPECT_EQ(first, second);
    EXPECT_NE(first, third) << "another text for the same file is another entry";
    // Two entries mean two GL textures, so spelling one path in two ways stores the image twice.
    EXPECT_NE(first->id, third->id);
    EXPECT_EQ(out, "Reading image " + path + "\nReading image " + sameFile + "\n");
}

TEST_F(ResourceCacheTest, FailedTextureIsReportedOnce) {
    const std::string path = folder.file("missing.DDS");
    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    const auto first = acquireTexture(path);
    const auto second = acquireTexture(path);
    EXPECT_EQ(capture.text(),
              path + " could not be opened. Are you in the right directory ? Don't forget to read the FAQ !\n");
    EXPECT_EQ(first, second);
    // GL reserves the name 0 for no texture of its own, so the id tells a failed load from a good
    // one.
    EXPECT_EQ(first->id, 0u);
}

TEST_F(ResourceCacheTest, ClearingReleasesWhatNobodyElseHolds) {
    testsupport::CapturedStream quiet(testsupport::CapturedStream::out);
    auto held = acquireShader(wireframeVertex, wireframeFragment, "");
    // Only the id is kept: the temporary handle dies with this statement, leaving the cache as the
    // program's sole holder, unlike `held` above.
    GLuint dropped = acquireShader("resources/shaders/Passthrough.vertexshader",
                                   "resources/shaders/Passthrough.fragmentshader", "")->id;
    quiet.text();
    clearResourceCaches();
    EXPECT_TRUE(shaderCache.empty());
    EXPECT_TRUE(modelCache.empty());
    EXPECT_TRUE(textureCache.empty());
    // GL puts off deleting a program that is in use, so this also relies on the program not being
    // the current one.
    EXPECT_FALSE(glIsProgram(dropped));
    EXPECT_TRUE(glIsProgram(held->id)) << "a handle held elsewhere keeps its resource";
}
