/*
 * Writes small bitmaps into a temporary folder, builds a cube map from them and checks it through
 * GL state and through the text printed while loading. The size of a face tells which file filled
 * it, so a wrong order or a repeated face shows up as a wrong width. A test calls writeFaces
 * before build, and build leaves the printed text in output for later checks. The width queries
 * read the bound cube map, so they rely on the constructor leaving the new one bound.
 */
#include <string>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "ConsoleInput.h"
#include "TestSupport.h"
#include "CubemapTexture.h"
#include "GlTestContext.h"
#include "TestFiles.h"

using namespace Brisvane;
using testsupport::Bytes;

namespace {

const char* const faceNames[6] = {"posx.bmp", "negx.bmp", "posy.bmp", "negy.bmp", "posz.bmp", "negz.bmp"};

class CubemapTextureTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        testsupport::detachStdin();
    }

    // Face i is an i+1 pixels square, so each face shows which file it came from.
    void writeFaces(std::initializer_list<int> faces) {
        // A face left out of the list gets no file, which is how a test makes it unreadable.
        for (int face : faces)
            testsupport::writeInto(folder, faceNames[face], testsupport::makeBmp({face + 1, face + 1, 24, 0, 0},
                                                               testsupport::gradientRows(face + 1, face + 1)));
    }

    std::unique_ptr<CubemapTexture> build(const std::string& folderPath) {
        testsupport::CapturedStream capture(testsupport::CapturedStream::out);
        auto cubemap = std::make_unique<CubemapTexture>(folderPath, faceNames[0], faceNames[1], faceNames[2],
                                                        faceNames[3], faceNames[4], faceNames[5]);
        // The text is taken after the constructor has returned, so it holds the loading lines of
        // all six faces.
        output = capture.text();
        return cubemap;
    }

    static GLint faceWidth(int face) {
        // The six face targets are consecutive GL constants in the order +X, -X, +Y, -Y, +Z, -Z,
        // the same order as faceNames. Adding the index therefore picks the matching face: 3 gives
        // negative Y, filled from negy.bmp.
        return testsupport::textureLevelParameter(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_WIDTH);
    }

    testsupport::TempDir folder;
    std::string output;
};

} // namespace

TEST_F(CubemapTextureTest, ReadsTheSixFacesInOrder) {
    writeFaces({0, 1, 2, 3, 4, 5});
    const std::string directory = folder.file("");
    auto cubemap = build(directory);
    std::string expected;
    for (int face = 0; face < 6; ++face) {
        EXPECT_EQ(cubemap->faceFiles[face], directory + faceNames[face]);
        EXPECT_EQ(faceWidth(face), face + 1) << faceNames[face];
        expected += "Reading image " + directory + faceNames[face] + "\n";
    }
    EXPECT_EQ(output, expected);
    EXPECT_EQ(testsupport::glInteger(GL_TEXTURE_BINDING_CUBE_MAP), static_cast<GLint>(cubemap->id));
    testsupport::expectLinearAndClamped(GL_TEXTURE_CUBE_MAP);
}

TEST_F(CubemapTextureTest, FolderWithoutSeparatorGetsOne) {
    writeFaces({0, 1, 2, 3, 4, 5});
    std::string directory = folder.file("");
    // Drops the trailing separator, which the constructor then has to supply itself.
    directory.pop_back();
    auto cubemap = build(directory);
    EXPECT_EQ(cubemap->faceFiles[0], directory + "/posx.bmp");
    EXPECT_EQ(faceWidth(5), 6);
}

TEST_F(CubemapTextureTest, UnreadableFaceRepeatsThePreviousOne) {
    writeFaces({1, 2, 4, 5}); // posx and negy are missing
    auto cubemap = build(folder.file(""));
    EXPECT_EQ(faceWidth(0), 0) << "nothing before the first face";
    EXPECT_EQ(faceWidth(1), 2);
    EXPECT_EQ(faceWidth(2), 3);
    // Face 3 would be 4 wide from its own file; width 3 can only have come from posy, the face
    // before it.
    EXPECT_EQ(faceWidth(3), 3) << "negy repeats posy";
    EXPECT_EQ(faceWidth(4), 5);
    EXPECT_NE(output.find(folder.file("negy.bmp") + " could not be opened. Are you in the right directory?\n"),
              std::string::npos);
}

TEST_F(CubemapTextureTest, BindsToTheCubeMapTargetAndDestructorDeletes) {
    writeFaces({0, 1, 2, 3, 4, 5});
    auto cubemap = build(folder.file(""));
    const GLuint id = cubemap->id;
    // The constructor leaves the cube map bound, so without this unbinding the check below would
    // pass even if bind did nothing.
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    cubemap->bind(activeTextureUnit);
    EXPECT_EQ(testsupport::glInteger(GL_TEXTURE_BINDING_CUBE_MAP), static_cast<GLint>(id));
    cubemap.reset();
    EXPECT_FALSE(glIsTexture(id));
}
