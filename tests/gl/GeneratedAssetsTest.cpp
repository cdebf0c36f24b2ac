// Every file the asset generator writes into build/resources loads through the
// game's own readers exactly as the game loads it, with nothing printed but
// the readers' usual loading lines, and arrives on the GPU whole.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "ConsoleInput.h"
#include "CubemapTexture.h"
#include "Generators.h"
#include "GlTestContext.h"
#include "ObjReader.h"
#include "TestSupport.h"
#include "Texture.h"

using namespace Brisvane;

namespace {

// The model files: the generator's list, the ground and the sky box.
std::vector<std::string> modelFiles() {
    std::vector<std::string> files = assetgen::generatedModelFiles();
    files.push_back("ground.obj");
    files.push_back("skybox.obj");
    return files;
}
// Bare names: the bitmap test adds the folder and ".bmp". The sky faces and the dust sprite have
// tests of their own, because they load and print differently.
const char* const bitmaps[] = {"Fur0011_1_M", "leg_texture", "ground_texture", "barn_textur", "stuff_texture",
                               "flag_texture", "scarecrow", "woodTexture", "stone_texture", "mix_texture",
                               "duck", "1", "2", "3", "4"};

class GeneratedAssets : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        testsupport::detachStdin();
    }
};

TEST_F(GeneratedAssets, EveryModelReadsWithoutComplaint) {
    for (const std::string& name : modelFiles()) {
        const std::string path = "resources/models/" + name;
        std::vector<glm::vec3> positions, normals;
        std::vector<glm::vec2> uvs;
        // A new capture for each file, begun before the read, so the text compared below holds
        // this file's output alone. The comparison is exact, so one extra warning fails it even
        // when the read succeeds.
        testsupport::CapturedStream capture(testsupport::CapturedStream::out);
        const bool read = readObjMesh(path, positions, uvs, normals);
        EXPECT_EQ(capture.text(), "Loading OBJ file " + path + "...\n") << name;
        EXPECT_TRUE(read) << name;
        // 36 vertices are 12 triangles, as many as a plain box has at two per face. The multiple
        // of three below shows that no triangle is cut short.
        EXPECT_GE(positions.size(), 36u) << name;
        EXPECT_EQ(positions.size() % 3, 0u) << name;
    }
}

TEST_F(GeneratedAssets, EveryBitmapUploadsWholeWithMipMaps) {
    for (const char* name : bitmaps) {
        const std::string path = std::string("resources/texures/") + name + ".bmp";
        testsupport::CapturedStream capture(testsupport::CapturedStream::out);
        const Texture texture(path);
        EXPECT_EQ(capture.text(), "Reading image " + path + "\n") << name;
        // Ends the test here, since the size queries below would say nothing about this file
        // without a texture of its own.
        ASSERT_NE(texture.id, 0u) << name;
        glBindTexture(GL_TEXTURE_2D, texture.id);
        GLint width = 0, height = 0, format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_GE(width, 64) << name;
        EXPECT_GE(height, 64) << name;
        // A power of two shares no bit with the number below it: 64 & 63 is 0, but 96 & 95 is 64.
        // Zero would pass too, which the minimum of 64 above rules out.
        EXPECT_EQ(width & (width - 1), 0) << name;
        EXPECT_EQ(height & (height - 1), 0) << name;
        // The mip chain reaches 1 x 1, so trilinear filtering samples a complete texture.
        int level = 0;
        // Counts the halvings of the longer side, which give the index of the last level: 256
        // takes 8.
        for (int size = std::max(width, height); size > 1; size /= 2)
            ++level;
        GLint last = 0;
        // A level that was never uploaded reports width 0, so a chain that stops early fails the
        // check for 1.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &last);
        EXPECT_EQ(last, 1) << name;
    }
}

TEST_F(GeneratedAssets, DustSpriteHasEveryLevelDownToOnePixel) {
    const std::string path = "resources/texures/dustParticle.DDS";
    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    const Texture texture(path);
    EXPECT_EQ(capture.text(), "");
    ASSERT_NE(texture.id, 0u);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    // With a size of 0 x 0 the loop below would not run once, and the test would pass without
    // having looked at a level.
    ASSERT_GT(width, 0);
    int level = 0;
    // w and h are the size of the level above the one queried, and a side that has reached 1 stays
    // there. From 8 x 2 the loop checks level 1 (4 wide), level 2 (2 wide) and level 3 (1 wide),
    // then stops at 1 x 1.
    for (int w = width, h = height; w > 1 || h > 1; w = std::max(1, w / 2), h = std::max(1, h / 2)) {
        ++level;
        GLint compressed = 0, levelWidth = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED, &compressed);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &levelWidth);
        EXPECT_EQ(compressed, GL_TRUE) << "level " << level;
        EXPECT_EQ(levelWidth, std::max(1, w / 2)) << "level " << level;
    }
}

TEST_F(GeneratedAssets, SkyFacesMakeOneCubeMap) {
    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    const CubemapTexture sky("resources/texures/", "posx.bmp", "negx.bmp", "posy.bmp", "negy.bmp", "posz.bmp",
                             "negz.bmp");
    std::string expected;
    // Same order as the constructor's arguments, so faces read in another order fail as well as
    // missing ones.
    for (const char* face : {"posx", "negx", "posy", "negy", "posz", "negz"})
        expected += std::string("Reading image resources/texures/") + face + ".bmp\n";
    EXPECT_EQ(capture.text(), expected);
    glBindTexture(GL_TEXTURE_CUBE_MAP, sky.id);
    GLint first = 0;
    // Level queries need a single face as target; GL_TEXTURE_CUBE_MAP itself is not accepted. The
    // check for more than 0 matters because six empty faces would also agree with each other.
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_TEXTURE_WIDTH, &first);
    EXPECT_GT(first, 0);
    // The six face constants are consecutive, so counting up visits each one. Comparing both sides
    // with the first face's width also proves the faces square, which a complete cube map
    // requires.
    for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face) {
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(face, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(face, 0, GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ(width, first);
        EXPECT_EQ(height, first);
    }
}

// The music as SDL, the game's audio reader, takes it.
TEST_F(GeneratedAssets, MusicIsAWavSdlReads) {
    SDL_AudioSpec wavFormat;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the file itself, whether or not the load succeeds.
    ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromFile("resources/sounds/tundel_sheep_version.wav", "rb"), 1, &wavFormat, &samples,
                             &length),
              nullptr)
        << SDL_GetError();
    EXPECT_EQ(wavFormat.format, AUDIO_S16LSB);
    // length is in bytes, and the 2 is the bytes of one 16-bit sample, which holds only for the
    // format checked above. At 44100 Hz in stereo a second takes 176400 bytes, so 60 s need
    // 10584000.
    const double seconds = static_cast<double>(length) / (wavFormat.freq * wavFormat.channels * 2);
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 120.0);
    // SDL allocated the buffer, so SDL has to free it. The checks since the load are EXPECTs, so
    // this line is reached even when one of them fails.
    SDL_FreeWAV(samples);
}

} // namespace
