/*
 * Checks how compressed mip-map levels are laid out in a block of data, and how whole DDS files
 * are read from disk. The level tests call ddsLevels directly with width, height, level count,
 * bytes per block and data size, and compare the sizes and offsets that come back. The file tests
 * build a DDS file in memory and pass it to the fixture, which writes it to a temporary folder,
 * runs readDdsImage on it and keeps the result and the printed text. A test must therefore look at
 * both before its next read.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "ConsoleInput.h"
#include "TestSupport.h"
#include "DdsImage.h"
#include "TestFiles.h"

using namespace Brisvane;
using testsupport::Bytes;
using testsupport::makeDds;

namespace {

std::vector<std::size_t> sizesOf(const std::vector<DdsLevel>& levels) {
    std::vector<std::size_t> sizes;
    for (const DdsLevel& level : levels)
        sizes.push_back(level.size);
    return sizes;
}

} // namespace

TEST(DdsFormats, AreOpenGLsS3tcFormats) {
    EXPECT_EQ(ddsFormatDxt1, static_cast<unsigned int>(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT));
    EXPECT_EQ(ddsFormatDxt3, static_cast<unsigned int>(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT));
    EXPECT_EQ(ddsFormatDxt5, static_cast<unsigned int>(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT));
}

TEST(DdsLevels, FullDxt1ChainOf64x64) {
    // Blocks cover 4 x 4 texels, so 64 x 64 takes 16 * 16 * 8 = 2048 bytes, while 4 x 4, 2 x 2 and
    // 1 x 1 each still fill one block of 8. The seven sizes add up to 2744, so 4096 bytes hold the
    // whole chain.
    const auto levels = ddsLevels(64, 64, 7, 8, 2048 * 2);
    EXPECT_EQ(sizesOf(levels), (std::vector<std::size_t>{2048, 512, 128, 32, 8, 8, 8}));
    std::size_t offset = 0;
    unsigned int side = 64;
    for (const DdsLevel& level : levels) {
        EXPECT_EQ(level.offset, offset);
        EXPECT_EQ(level.width, side);
        EXPECT_EQ(level.height, side);
        offset += level.size;
        side = side > 1 ? side / 2 : 1;
    }
}

TEST(DdsLevels, SixteenByteBlocksAndRectangles) {
    EXPECT_EQ(sizesOf(ddsLevels(64, 64, 7, 16, 8192)), (std::vector<std::size_t>{4096, 1024, 256, 64, 16, 16, 16}));
    // 8 x 2: blocks round up, and the short side stays at 1 once it gets there.
    const auto levels = ddsLevels(8, 2, 4, 8, 1000);
    // 8 x 2 is two blocks by one, 16 bytes; 4 x 1, 2 x 1 and 1 x 1 take one block of 8 each.
    EXPECT_EQ(sizesOf(levels), (std::vector<std::size_t>{16, 8, 8, 8}));
    EXPECT_EQ(levels[3].width, 1u);
    EXPECT_EQ(levels[3].height, 1u);
}

TEST(DdsLevels, OnlyLevelsCompletelyInsideTheDataAreListed) {
    // After 2048 + 512 bytes only 100 remain, and the 16 x 16 level needs 128, so the list ends
    // before it.
    EXPECT_EQ(sizesOf(ddsLevels(64, 64, 7, 8, 2048 + 512 + 100)), (std::vector<std::size_t>{2048, 512}));
    EXPECT_TRUE(ddsLevels(64, 64, 7, 8, 2047).empty());
    EXPECT_TRUE(ddsLevels(64, 64, 7, 8, 0).empty());
}

TEST(DdsLevels, MipMapCountBoundsTheChain) {
    EXPECT_TRUE(ddsLevels(64, 64, 0, 8, 4096).empty());
    EXPECT_EQ(sizesOf(ddsLevels(64, 64, 1, 8, 4096)), (std::vector<std::size_t>{2048}));
    // More levels than the chain has: it ends with the 1 x 1 level.
    EXPECT_EQ(ddsLevels(64, 64, 4000000000u, 8, 1 << 20).size(), 7u);
}

TEST(DdsLevels, HugeSizesNeverWrapAround) {
    // Each side rounds up to 2^30 blocks, and 2^30 * 2^30 * 16 is 2^64, which is 0 even in 64-bit
    // arithmetic. A wrapped size of 0 would seem to fit any data.
    EXPECT_TRUE(ddsLevels(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 16, 1 << 20).empty());
    // 2^30 blocks of 8 bytes make 2^33, which is 0 when cut to 32 bits.
    EXPECT_TRUE(ddsLevels(0xFFFFFFFFu, 1, 3, 8, 1 << 20).empty());
    EXPECT_TRUE(ddsLevels(0, 0, 5, 8, 64).empty());
}

class DdsImageTest : public ::testing::Test {
protected:
    // Capturing starts after the file is written, so output holds what the reader printed. The
    // image is not cleared here: a test that reads several files has to reset it between them.
    bool read(const Bytes& file) {
        path = testsupport::writeInto(folder, "image.dds", file);
        testsupport::CapturedStream capture(testsupport::CapturedStream::out);
        const bool ok = readDdsImage(path, image);
        output = capture.text();
        return ok;
    }

    testsupport::TempDir folder;
    std::string path;
    std::string output;
    DdsImage image;
};

TEST_F(DdsImageTest, ReadsHeaderFormatAndLevels) {
    struct Case {
        const char* fourCC;
        unsigned int format;
        unsigned int blockBytes;
    };
    const Case cases[] = {
        {"DXT1", GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 8},
        {"DXT3", GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 16},
        {"DXT5", GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 16},
    };
    for (const Case& c : cases) {
        const std::uint32_t linearSize = 16 * c.blockBytes; // 16 x 16
        // Without a fresh image, values left by the previous format could satisfy the checks
        // below.
        image = DdsImage();
        ASSERT_TRUE(read(makeDds(c.fourCC, 16, 16, 5, linearSize, Bytes(2 * linearSize, 7)))) << c.fourCC;
        EXPECT_EQ(output, "");
        EXPECT_EQ(image.format, c.format);
        EXPECT_EQ(image.blockBytes, c.blockBytes);
        EXPECT_EQ(image.width, 16u);
        EXPECT_EQ(image.height, 16u);
        EXPECT_EQ(image.mipMapCount, 5u);
        EXPECT_EQ(image.data.size(), 2u * linearSize) << "twice the top level when there are mip-maps";
        EXPECT_EQ(image.levels.size(), 5u);
    }
}

TEST_F(DdsImageTest, WithoutMipMapsOnlyTheLinearSizeIsRead) {
    ASSERT_TRUE(read(makeDds("DXT1", 8, 8, 1, 32, Bytes(200, 1))));
    EXPECT_EQ(image.data.size(), 32u);
    EXPECT_EQ(sizesOf(image.levels), (std::vector<std::size_t>{32}));
}

TEST_F(DdsImageTest, AnnouncedDataBeyondTheFileIsNotAllocated) {
    // Neither the announced size nor its double is available: 2560 bytes follow the header, enough
    // for the first two levels but not for the 128 bytes of the third.
    ASSERT_TRUE(read(makeDds("DXT1", 64, 64, 7, 0xFFFFFFFFu, Bytes(2048 + 512, 3))));
    EXPECT_EQ(image.data.size(), 2048u + 512u);
    EXPECT_EQ(sizesOf(image.levels), (std::vector<std::size_t>{2048, 512}));
}

// A header that claims a huge image in a small file allocates only what the
// file holds: the peak resident memory of reading it stays within a megabyte.
TEST_F(DdsImageTest, HugeImageInASmallFileAllocatesOnlyWhatTheFileHolds) {
    const Bytes file = makeDds("DXT5", 16384, 16384, 15, 0xFFFFFFFFu, Bytes(64, 3));
    // The peak is a high-water mark, so it is reset once the file's bytes exist and just before
    // the baseline is taken. The span measured includes writing the file and capturing output,
    // since read does both.
    testsupport::resetPeakResident();
    const long before = testsupport::residentKilobytes();
    ASSERT_TRUE(read(file));
    const long peak = testsupport::peakResidentKilobytes();
    std::printf("[ memory   ] 16384 x 16384 DDS in %zu bytes: peak %ld kB over %ld kB resident\n", file.size(),
                peak - before, before);
    EXPECT_LT(peak - before, 1024);
    EXPECT_EQ(image.data.size(), 64u);
    EXPECT_TRUE(image.levels.empty()) << "no level lies in the file";
}

TEST_F(DdsImageTest, WrongMagicOrFormatIsRejectedSilently) {
    Bytes wrongMagic = makeDds("DXT1", 4, 4, 1, 8, Bytes(8, 0));
    wrongMagic[3] = 'X';
    // Besides the wrong magic and two other formats, the list has files that end too early: an
    // empty one, one inside the four-byte magic and one inside the header.
    for (const Bytes& file : {wrongMagic, makeDds("DXT2", 4, 4, 1, 8, Bytes(8, 0)),
                              makeDds("ATI2", 4, 4, 1, 16, Bytes(16, 0)), Bytes(), Bytes{'D', 'D', 'S'},
                              testsupport::truncatedDdsHeader(100)}) {
        EXPECT_FALSE(read(file));
        EXPECT_EQ(output, "");
    }
}

TEST_F(DdsImageTest, MissingFileIsReported) {
    testsupport::detachStdin();
    // This only names a path in the folder. The fixture's read would create the file, so the
    // reader is called directly.
    const std::string missing = folder.file("missing.dds");
    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    EXPECT_FALSE(readDdsImage(missing, image));
    EXPECT_EQ(capture.text(), missing + " could not be opened. Are you in the right directory ? Don't forget "
                                        "to read the FAQ !\n");
}
