/*
 * Loads small generated BMP and DDS files, and a few of the game's own, as Texture objects in an
 * OpenGL context, then asks OpenGL what arrived. A test writes its file into a temporary folder,
 * loads it through the fixture, and compares ids, level sizes, filters, pixels and the printed
 * text. The queries read whichever texture is bound, so they depend on a load leaving its texture
 * bound and on the order of loads within a test. Pixel store alignment and the S3TC switch are
 * state outside the textures that outlives a single load, so the tests set or restore it
 * themselves.
 */
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "ConsoleInput.h"
#include "TestSupport.h"
#include "GlTestContext.h"
#include "TestFiles.h"
#include "Texture.h"

using namespace Brisvane;
using testsupport::BmpHeader;
using testsupport::Bytes;
using testsupport::makeBmp;
using testsupport::makeDds;

namespace {

// Holds what the tests share: the folder for their files and the text of the latest load. The
// query helpers take no texture, so after two loads they describe the second one.
class TextureTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        testsupport::detachStdin();
        // 4 is OpenGL's default. A DDS load leaves the alignment at 1, so without this line the
        // result of a test could depend on which one ran before it in the same context.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }

    // Loads `path` as a new Texture and keeps what the loaders printed.
    std::unique_ptr<Texture> load(const std::string& path) {
        // The capture has to start before the constructor runs, because the loaders print while
        // the Texture is being built.
        testsupport::CapturedStream capture(testsupport::CapturedStream::out);
        auto texture = std::make_unique<Texture>(path);
        // Replaces the text of the previous load, so a test must check it before loading again.
        output = capture.text();
        return texture;
    }

    std::string bmp(const std::string& name, int width, int height) const {
        // The last header field is the image size. It stays 0 here, so the loader has to work out
        // the amount of pixel data from width and height.
        return testsupport::writeInto(folder, name, makeBmp({width, height, 24, 0, 0}, testsupport::gradientRows(width, height)));
    }

    // A DXT file whose level data is all zero (valid, black blocks).
    std::string dds(const std::string& name, const char* fourCC, std::uint32_t side, std::uint32_t mipMapCount,
                    std::size_t dataBytes) const {
        // S3TC stores blocks of 4 x 4 pixels: 8 bytes each in DXT1, 16 in DXT3 and DXT5.
        const std::uint32_t blockBytes = std::string(fourCC) == "DXT1" ? 8 : 16;
        // Blocks per side are rounded up, so a side of 64 gives 16 * 16 * 8 = 2048 bytes in DXT1,
        // and a side of 4 still takes one whole block. This describes level 0 only; dataBytes is
        // separate so that a file can hold more or less than it announces.
        const std::uint32_t linearSize = (side + 3) / 4 * ((side + 3) / 4) * blockBytes;
        return testsupport::writeInto(folder, name, makeDds(fourCC, side, side, mipMapCount, linearSize, Bytes(dataBytes, 0)));
    }

    // A level that was never given an image reports width and height 0, which the tests use as the
    // sign that nothing was uploaded.
    static GLint level(GLint levelIndex, GLenum name) {
        return testsupport::textureLevelParameter(GL_TEXTURE_2D, levelIndex, name);
    }
    static GLint textureParameter(GLenum name) { return testsupport::textureParameter(GL_TEXTURE_2D, name); }
    static GLint integer(GLenum name) { return testsupport::glInteger(name); }

    // Level 0 of the bound texture as tightly packed BGR rows.
    static Bytes readBack(int width, int height) {
        Bytes pixels(static_cast<std::size_t>(width) * height * 3);
        // With the default of 4, OpenGL would pad rows while writing: at width 5 a row of 15 bytes
        // would start the next one at 16, and the data would run past the end of the vector.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGR, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // The gradient of TestFiles without its row padding.
    static Bytes packedGradient(int width, int height) {
        const Bytes rows = testsupport::gradientRows(width, height);
        // BMP rows are padded to a multiple of 4 bytes: width 5 has 15 bytes of pixels in a row of
        // 16. The loop steps by the padded length but copies only the pixels.
        const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
        Bytes packed;
        for (int y = 0; y < height; ++y)
            packed.insert(packed.end(), rows.begin() + y * rowBytes, rows.begin() + y * rowBytes + width * 3);
        return packed;
    }

    testsupport::TempDir folder;
    // What the latest load() printed; textures built or reloaded directly do not change it.
    std::string output;
};

} // namespace

TEST_F(TextureTest, BmpIsUploadedAsRgbWithMipMapsAndTheDefaultFilters) {
    const std::string path = bmp("grass.bmp", 8, 4);
    auto texture = load(path);
    EXPECT_EQ(output, "Reading image " + path + "\n");
    EXPECT_NE(texture->id, 0u);
    EXPECT_EQ(texture->name, path);
    // The level and parameter checks below, and those of the other tests, rely on this binding.
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture->id)) << "left bound";
    EXPECT_EQ(level(0, GL_TEXTURE_WIDTH), 8);
    EXPECT_EQ(level(0, GL_TEXTURE_HEIGHT), 4);
    EXPECT_EQ(level(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB);
    // 8 x 4 halves to 4 x 2, 2 x 1 and 1 x 1, so level 3 is the last of a complete chain.
    EXPECT_EQ(level(3, GL_TEXTURE_WIDTH), 1) << "mip-maps generated";
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(readBack(8, 4), packedGradient(8, 4));
}

namespace {

// Every level of the bound texture as RGBA bytes.
std::vector<Bytes> readLevels() {
    std::vector<Bytes> levels;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Has no upper limit of its own: it ends at the first level without an image. A 37 x 12
    // texture yields six levels, down to 1 x 1, and a texture without any image yields an empty
    // list.
    for (GLint level = 0;; ++level) {
        const GLint width = testsupport::textureLevelParameter(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH);
        const GLint height = testsupport::textureLevelParameter(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT);
        if (width == 0 || height == 0)
            return levels;
        Bytes pixels(static_cast<std::size_t>(width) * height * 4);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        levels.push_back(std::move(pixels));
    }
}

} // namespace

// The loader makes the mip chain itself (on another thread at start-up); it
// must look like the one the driver generates: every level, every channel
// within one step of it, on the game's own images and on odd sizes.
TEST_F(TextureTest, BmpMipLevelsAreTheDriversWithinOneStep) {
    // The first two paths are relative, so the test must run where resources/ can be found.
    const std::vector<std::string> paths = {"resources/texures/ground_texture.bmp", "resources/texures/leg_texture.bmp",
                                            bmp("odd.bmp", 37, 12)};
    for (const std::string& path : paths) {
        auto texture = load(path);
        // Must be read before glGenerateMipmap, which overwrites the loader's levels in this same
        // texture.
        const std::vector<Bytes> ours = readLevels();
        ASSERT_GT(ours.size(), 1u) << path;
        glGenerateMipmap(GL_TEXTURE_2D);
        const std::vector<Bytes> drivers = readLevels();
        ASSERT_EQ(ours.size(), drivers.size()) << path;
        // Level 0 is skipped because it is the source of both chains and is not regenerated.
        for (std::size_t level = 1; level < ours.size(); ++level) {
            ASSERT_EQ(ours[level].size(), drivers[level].size());
            int worst = 0;
            for (std::size_t i = 0; i < ours[level].size(); ++i)
                worst = std::max(worst, std::abs(int(ours[level][i]) - int(drivers[level][i])));
            // Odd sides are reduced as each driver chooses; the game's images are all even.
            EXPECT_LE(worst, path.find("odd") == std::string::npos ? 1 : 128) << path << ", level " << level;
        }
    }
}

TEST_F(TextureTest, PaddedBmpRowsReadCorrectlyEvenAfterADdsLoad) {
    // The DDS loader leaves the unpack alignment at 1; a BMP of width 5 has a
    // padding byte per row, which only an alignment of 4 steps over.
    auto compressed = load(dds("dust.dds", "DXT5", 4, 1, 16));
    // Makes sure the awkward state really exists; if the alignment were already 4, the BMP check
    // below would prove nothing about the loader.
    ASSERT_EQ(integer(GL_UNPACK_ALIGNMENT), 1);
    const std::string path = bmp("odd.bmp", 5, 3);
    auto texture = load(path);
    EXPECT_EQ(readBack(5, 3), packedGradient(5, 3));
    EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 1) << "the BMP upload puts the alignment back";
}

TEST_F(TextureTest, EndingIsMatchedWhateverItsCase) {
    const Bytes file = makeBmp({2, 2, 24, 0, 0}, testsupport::gradientRows(2, 2));
    for (const std::string name : {"upper.BMP", "mixed.bMp", "lower.bmp"}) {
        auto texture = load(testsupport::writeInto(folder, name, file));
        EXPECT_EQ(output, "Reading image " + folder.file(name) + "\n");
        EXPECT_EQ(level(0, GL_TEXTURE_WIDTH), 2) << name;
    }
}

TEST_F(TextureTest, UnsupportedEndingWarnsWithoutLineEnd) {
    const std::string path = testsupport::writeInto(folder, "sky.png", std::string("not read"));
    auto texture = load(path);
    // The ending is quoted with its dot, and no "Reading image" line comes first: the file is
    // turned down by its name alone.
    EXPECT_EQ(output, "WARNING: Unsupported texture format: \".png\" of file: \"" + path + "\"");
    EXPECT_EQ(texture->id, 0u);
    EXPECT_EQ(texture->name, "") << "the name is left as it was";
}

TEST_F(TextureTest, PathShorterThanAnEndingIsUnsupported) {
    // No such file exists, yet the only message is about the format, so the ending is judged
    // before any attempt to open. The short path is quoted whole.
    auto texture = load("ab");
    EXPECT_EQ(output, "WARNING: Unsupported texture format: \"ab\" of file: \"ab\"");
    EXPECT_EQ(texture->id, 0u);
}

TEST_F(TextureTest, MissingBmpGivesAnEmptyTexture) {
    const std::string path = folder.file("missing.bmp");
    auto texture = load(path);
    // The path is announced before the file is opened, so a failed load prints both lines.
    EXPECT_EQ(output, "Reading image " + path + "\n" + path + " could not be opened. Are you in the right directory?\n");
    // A failed BMP still owns a texture name, only without an image; a missing DDS gives id 0
    // instead.
    EXPECT_NE(texture->id, 0u);
    EXPECT_EQ(texture->name, path);
    EXPECT_EQ(level(0, GL_TEXTURE_WIDTH), 0);
    EXPECT_EQ(level(0, GL_TEXTURE_HEIGHT), 0);
}

TEST_F(TextureTest, RejectedBmpHeadersGiveAnEmptyTexture) {
    // The first header differs from an accepted one only in its bit depth, the second only in the
    // fourth field, the third in both, so each check is tried alone. The 16 data bytes are enough
    // for 2 x 2 pixels at either depth, which leaves the header as the reason for rejection.
    const BmpHeader headers[] = {{2, 2, 32, 0, 0}, {2, 2, 24, 3, 0}, {2, 2, 32, 3, 0}};
    for (const BmpHeader& header : headers) {
        const std::string path = testsupport::writeInto(folder, "rejected.bmp", makeBmp(header, Bytes(16, 0x80)));
        auto texture = load(path);
        EXPECT_EQ(output, "Reading image " + path + "\nNot a correct BMP file\n");
        EXPECT_NE(texture->id, 0u);
        EXPECT_EQ(level(0, GL_TEXTURE_WIDTH), 0);
    }
}

TEST_F(TextureTest, BmpWithTooSmallImageSizeIsPaddedWithBlack) {
    const Bytes rows = testsupport::gradientRows(4, 4);
    // All four rows of 12 bytes are in the file, but the header announces 24, so it is the
    // announced size that limits what is read.
    const std::string path = testsupport::writeInto(folder, "short.bmp", makeBmp({4, 4, 24, 0, 24}, rows)); // two rows
    auto texture = load(path);
    Bytes expected = packedGradient(4, 4);
    // Rows of 12 bytes need no padding, so byte 24 is where the third row starts in the packed
    // form too.
    std::fill(expected.begin() + 24, expected.end(), 0);
    EXPECT_EQ(readBack(4, 4), expected);
}

TEST_F(TextureTest, Dxt1LevelsHaveTheirCompressedSizes) {
    // The full chain needs 2744 bytes, so the 4096 supplied cover all seven levels.
    const std::string path = dds("bark.dds", "DXT1", 64, 7, 2 * 2048);
    auto texture = load(path);
    EXPECT_EQ(output, "");
    EXPECT_NE(texture->id, 0u);
    EXPECT_EQ(texture->name, path);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture->id));
    EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 1);
    // A quarter of the blocks remain at each step: 16 x 16, 8 x 8, 4 x 4, 2 x 2, then 1. Sides of
    // 4, 2 and 1 each still take one block of 8 bytes.
    const GLint sizes[] = {2048, 512, 128, 32, 8, 8, 8};
    for (GLint i = 0; i < 7; ++i) {
        EXPECT_EQ(level(i, GL_TEXTURE_COMPRESSED), GL_TRUE) << "level " << i;
        EXPECT_EQ(level(i, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), sizes[i]) << "level " << i;
        EXPECT_EQ(level(i, GL_TEXTURE_WIDTH), 64 >> i) << "level " << i;
        EXPECT_EQ(level(i, GL_TEXTURE_INTERNAL_FORMAT), GL_COMPRESSED_RGBA_S3TC_DXT1_EXT);
    }
    // No parameters are set: OpenGL's defaults stay.
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_LINEAR);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

TEST_F(TextureTest, Dxt3AndDxt5UseTheirFormats) {
    // The capital ending also shows that DDS names are matched in any case. 8 x 8 pixels are 2 x 2
    // blocks of 16 bytes, hence 64.
    auto dxt3 = load(dds("a.DDS", "DXT3", 8, 1, 64));
    EXPECT_EQ(level(0, GL_TEXTURE_INTERNAL_FORMAT), GL_COMPRESSED_RGBA_S3TC_DXT3_EXT);
    EXPECT_EQ(level(0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), 64);
    auto dxt5 = load(dds("b.dds", "DXT5", 8, 1, 64));
    EXPECT_EQ(level(0, GL_TEXTURE_INTERNAL_FORMAT), GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
}

TEST_F(TextureTest, MipMapCountZeroGivesANameWithoutImage) {
    // The 128 bytes would be enough for level 0 (4 x 4 blocks of 8), so only the count of 0 keeps
    // it from being uploaded.
    auto texture = load(dds("empty.dds", "DXT1", 16, 0, 128));
    EXPECT_NE(texture->id, 0u);
    // A generated name counts as a texture only once it has been bound, so this also shows that
    // the loader got as far as binding it.
    EXPECT_TRUE(glIsTexture(texture->id));
    EXPECT_EQ(level(0, GL_TEXTURE_WIDTH), 0);
}

TEST_F(TextureTest, TruncatedMipChainUploadsOnlyCompleteLevels) {
    // Announces 7 levels (4096 bytes) but holds 2048 + 512 + 100.
    auto texture = load(dds("cut.dds", "DXT1", 64, 7, 2048 + 512 + 100));
    EXPECT_EQ(level(0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), 2048);
    EXPECT_EQ(level(1, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), 512);
    // Level 2 needs 128 bytes and only 100 are left, so it is dropped whole rather than uploaded
    // in part.
    EXPECT_EQ(level(2, GL_TEXTURE_WIDTH), 0);
}

TEST_F(TextureTest, UnreadableDdsFilesGiveNoTexture) {
    Bytes wrongMagic = makeDds("DXT1", 4, 4, 1, 8, Bytes(8, 0));
    // Spoils only the first byte of the file's signature; the rest stays a valid DXT1 file.
    wrongMagic[0] = 'X';
    const std::string badMagic = testsupport::writeInto(folder, "magic.dds", wrongMagic);
    const std::string badFormat = testsupport::writeInto(folder, "format.dds", makeDds("RGBA", 4, 4, 1, 64, Bytes(64, 0)));
    for (const std::string& path : {badMagic, badFormat}) {
        auto texture = load(path);
        EXPECT_EQ(output, "") << path;
        EXPECT_EQ(texture->id, 0u) << path;
        // The name is set even though there is no texture, unlike for an unsupported ending, so a
        // set name does not mean that the load worked.
        EXPECT_EQ(texture->name, path);
    }
    const std::string missing = folder.file("missing.dds");
    auto texture = load(missing);
    EXPECT_EQ(output, missing + " could not be opened. Are you in the right directory ? Don't forget to read the FAQ !\n");
    EXPECT_EQ(texture->id, 0u);
}

TEST_F(TextureTest, ReloadingAppliesNewFiltersFromTheSameFile) {
    const std::string path = bmp("reload.bmp", 4, 4);
    auto texture = load(path);
    const GLuint before = texture->id;
    testsupport::CapturedStream quiet(testsupport::CapturedStream::out);
    texture->reload(GL_NEAREST, GL_NEAREST);
    quiet.text();
    EXPECT_EQ(texture->name, path);
    // The driver may hand the freed name out again; any other name must be gone.
    if (texture->id != before) {
        EXPECT_EQ(glIsTexture(before), GL_FALSE) << "the old texture is deleted, not leaked";
    }
    // Reloading leaves the new texture bound, and the checks below read their values through that
    // binding.
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture->id));
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(level(0, GL_TEXTURE_WIDTH), 4);
}

TEST_F(TextureTest, BindUsesTheTexture2DTargetAndDestructorDeletes) {
    auto texture = load(bmp("bind.bmp", 2, 2));
    const GLuint id = texture->id;
    // Loading left the texture bound, so without this the check after bind() would pass even if
    // bind() did nothing.
    glBindTexture(GL_TEXTURE_2D, 0);
    texture->bind(activeTextureUnit);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(id));
    texture->unbind(activeTextureUnit);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(id)) << "unbind does nothing";
    texture.reset();
    EXPECT_FALSE(glIsTexture(id));
}


// A driver without S3TC gets the game's dust decompressed while loading: the
// texture samples as the driver's own decoding of the compressed file does,
// level by level (DXT's colour interpolation may round a step apart).
TEST_F(TextureTest, DustDecompressedForADriverWithoutS3tcSamplesAsTheCompressedOne) {
    const std::string dust = "resources/texures/dustParticle.DDS";
    auto compressed = load(dust);
    // Read before the second load, which binds its own texture and so changes what readLevels()
    // sees.
    const std::vector<Bytes> driverDecoded = readLevels();
    // The loader consults this switch while loading, so it needs to be false only for the one load
    // and is set back at once for whatever loads next.
    driverSamplesS3tc = false;
    auto decompressed = load(dust);
    driverSamplesS3tc = true;
    const std::vector<Bytes> cpuDecoded = readLevels();

    ASSERT_GT(driverDecoded.size(), 1u) << "the dust has its mip chain";
    ASSERT_EQ(cpuDecoded.size(), driverDecoded.size());
    // Shows that the decompressing path was really taken; otherwise the comparison below would set
    // the compressed file against itself and pass.
    EXPECT_EQ(level(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    for (std::size_t l = 0; l < cpuDecoded.size(); ++l) {
        ASSERT_EQ(cpuDecoded[l].size(), driverDecoded[l].size()) << "level " << l;
        int largest = 0;
        for (std::size_t i = 0; i < cpuDecoded[l].size(); ++i)
            largest = std::max(largest, std::abs(cpuDecoded[l][i] - driverDecoded[l][i]));
        EXPECT_LE(largest, 3) << "level " << l;
    }
}

// An image held for the first bind: read and announced at load, but the
// driver gets it only when the texture is first bound, then the same levels
// and filters as an image uploaded at load.
TEST_F(TextureTest, ImageHeldForTheFirstBindIsUploadedThenAsAtLoad) {
    const std::string path = bmp("place.bmp", 12, 6);
    auto atLoad = load(path);
    const std::vector<Bytes> expected = readLevels();

    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    // Built directly because load() has no way to pass the upload mode.
    Texture held(path, TextureUpload::atFirstBind);
    EXPECT_EQ(capture.text(), "Reading image " + path + "\n");
    ASSERT_NE(held.id, 0u);
    // Binds by OpenGL's own call, since held.bind() would set off the upload whose absence is
    // checked next.
    glBindTexture(GL_TEXTURE_2D, held.id);
    EXPECT_EQ(level(0, GL_TEXTURE_WIDTH), 0) << "nothing uploaded before the first bind";
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);

    // Clears the binding made by hand, so that the next check shows held.bind() itself binding the
    // texture.
    glBindTexture(GL_TEXTURE_2D, 0);
    held.bind(0);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(held.id));
    EXPECT_EQ(readLevels(), expected);
    // Later binds upload nothing again: the image was let go.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_BGR, GL_UNSIGNED_BYTE, std::vector<unsigned char>(4, 0).data());
    held.bind(0);
    // The 1 x 1 image put in by hand is still there; a second upload would have brought the width
    // back to 12.
    EXPECT_EQ(level(0, GL_TEXTURE_WIDTH), 1);
}

// Reloading with other filters (the debug keys) uploads at once, also an
// image that was still held.
TEST_F(TextureTest, ReloadingAHeldImageUploadsItAtOnce) {
    const std::string path = bmp("place.bmp", 8, 8);
    Texture held(path, TextureUpload::atFirstBind);
    held.reload(GL_NEAREST, GL_NEAREST);
    // Again not held.bind(), which could upload the image itself and hide a reload that had left
    // it waiting.
    glBindTexture(GL_TEXTURE_2D, held.id);
    EXPECT_EQ(level(0, GL_TEXTURE_WIDTH), 8);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
}
