// The mip chain made from a BMP image's padded BGR rows.
#include <gtest/gtest.h>

#include <vector>

#include "BmpImage.h"
#include "MipChain.h"
#include "TestFiles.h"

using namespace Brisvane;
using testsupport::Bytes;

namespace {

// One pixel (blue, green, red) of padded rows.
Bytes pixelOf(const Bytes& rows, int width, int x, int y) {
    // Rows are stepped by their padded length, not by width * 3: in an image 3 wide, pixel (1, 1)
    // starts at 12 + 3 = 15, not at 9 + 3 = 12.
    const std::size_t at = bmpRowBytes(width) * static_cast<std::size_t>(y) + static_cast<std::size_t>(x) * 3;
    return Bytes(rows.begin() + static_cast<std::ptrdiff_t>(at), rows.begin() + static_cast<std::ptrdiff_t>(at) + 3);
}

struct SizeCase {
    int width, height;
    std::vector<std::pair<int, int>> levels; // the sizes below the image, in order
};

class MipChainSizes : public ::testing::TestWithParam<SizeCase> {};

// The chain leaves out the image itself, so its index 0 is level 1, and a 1 x 1 image has an empty
// chain.
TEST_P(MipChainSizes, HalveEachSideDownToOnePixel) {
    const SizeCase& c = GetParam();
    const std::vector<MipLevel> chain = bmpMipChain(c.width, c.height, testsupport::gradientRows(c.width, c.height));
    // Stops the test on a mismatch, because the loop indexes the expected sizes by the chain's
    // length.
    ASSERT_EQ(chain.size(), c.levels.size());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        EXPECT_EQ(chain[i].width, c.levels[i].first) << "level " << i + 1;
        EXPECT_EQ(chain[i].height, c.levels[i].second) << "level " << i + 1;
        EXPECT_EQ(chain[i].pixels.size(), bmpRowBytes(chain[i].width) * static_cast<std::size_t>(chain[i].height))
            << "padded rows, as the upload's alignment expects";
    }
}

// Odd sides round down and no side falls below 1: 5 x 3 gives 2 x 1, and 1 x 4 keeps its width
// while its height goes 4, 2, 1.
INSTANTIATE_TEST_SUITE_P(
    Images, MipChainSizes,
    ::testing::Values(SizeCase{1, 1, {}}, SizeCase{2, 2, {{1, 1}}}, SizeCase{4, 2, {{2, 1}, {1, 1}}},
                      SizeCase{1, 4, {{1, 2}, {1, 1}}}, SizeCase{5, 3, {{2, 1}, {1, 1}}},
                      SizeCase{256, 512, {{128, 256}, {64, 128}, {32, 64}, {16, 32}, {8, 16}, {4, 8}, {2, 4},
                                          {1, 2}, {1, 1}}}));

TEST(MipChain, EachPixelAveragesTheFourAboveItRowPairsFirst) {
    // 3 x 2: rows of 9 bytes padded to 12; the padding must not be averaged in.
    const int width = 3, height = 2;
    Bytes rows(bmpRowBytes(width) * height, 0xEE);
    // Indexed by row, column, channel. The column of 200s is the odd one left over when width 3
    // halves to 1, so it must not count. Truncating the sum of four would give 11, 21, 31 instead
    // of 12, 22, 32.
    const unsigned char values[2][3][3] = {{{10, 20, 30}, {11, 21, 31}, {200, 200, 200}},
                                           {{12, 22, 32}, {14, 23, 33}, {200, 200, 200}}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                rows[bmpRowBytes(width) * y + x * 3 + c] = values[y][x][c];
    const std::vector<MipLevel> chain = bmpMipChain(width, height, rows);
    ASSERT_EQ(chain.size(), 1u);
    // Blue: the rows' pairs (10, 11) and (12, 14) round to 11 and 13, which average to 12.
    EXPECT_EQ(pixelOf(chain[0].pixels, 1, 0, 0), (Bytes{12, 22, 32}));
}

TEST(MipChain, ALineAveragesAlongItsLength) {
    const int width = 4, height = 1;
    Bytes rows(bmpRowBytes(width), 0);
    for (int x = 0; x < width; ++x)
        rows[x * 3] = static_cast<unsigned char>(x * 100); // blue 0, 100, 200, 300 mod 256 = 44
    const std::vector<MipLevel> chain = bmpMipChain(width, height, rows);
    // 4 x 1 shrinks to 2 x 1 and then 1 x 1.
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(pixelOf(chain[0].pixels, 2, 0, 0)[0], 50);
    EXPECT_EQ(pixelOf(chain[0].pixels, 2, 1, 0)[0], 122); // (200 + 44) / 2
    // Made from the level above, not from the image: (50 + 122) / 2 = 86.
    EXPECT_EQ(pixelOf(chain[1].pixels, 1, 0, 0)[0], 86);
}

TEST(MipChain, PixelsThatDoNotCoverTheImageGiveNoLevels) {
    // A 4 x 4 image needs four rows of 12 bytes, 48 in all, and gets 10.
    EXPECT_TRUE(bmpMipChain(4, 4, Bytes(10, 0)).empty());
    EXPECT_TRUE(bmpMipChain(0, 0, Bytes()).empty());
}

} // namespace
