/*
 * Exercises readBmpImage with files that makeBmp builds in memory and the fixture writes to a
 * temporary folder, checking its result, its console text and its three outputs. Good headers must
 * yield the rows as stored, padding included, with missing bytes as zeros. Bad ones must print a
 * message and leave pixels, width and height alone. The fixture's read() ties these steps
 * together, and expectUntouched() compares the outputs with their starting values.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BmpImage.h"
#include "ConsoleInput.h"
#include "TestSupport.h"
#include "TestFiles.h"

using namespace Brisvane;
using testsupport::BmpHeader;
using testsupport::Bytes;
using testsupport::makeBmp;

namespace {

// Reads a BMP through a real file; the outputs start with sentinel values so
// that a failed read can be seen to leave them untouched.
class BmpImageTest : public ::testing::Test {
protected:
    // Writes the bytes to disk, then reads them back with standard output captured. The capture
    // lives no longer than this call, so output holds the text of the latest read alone.
    bool read(const Bytes& file) {
        path = testsupport::writeInto(folder, "image.bmp", file);
        testsupport::CapturedStream capture(testsupport::CapturedStream::out);
        const bool ok = readBmpImage(path, pixels, width, height);
        output = capture.text();
        return ok;
    }

    // Negative sizes are refused by the reader, so -7 and -9 cannot be mistaken for a result. A
    // rejected read changes nothing, which lets the loops below repeat this check without
    // resetting the members.
    void expectUntouched() const {
        EXPECT_EQ(width, -7);
        EXPECT_EQ(height, -9);
        EXPECT_EQ(pixels, Bytes{42});
    }

    testsupport::TempDir folder;
    std::string path;
    std::string output;
    Bytes pixels{42};
    int width = -7;
    int height = -9;
};

} // namespace

// Three bytes per pixel, rounded up to a multiple of four: 3 pixels take 9 bytes and pad to 12, 4
// take 12 exactly, 5 take 15 and pad to 16.
TEST(BmpRowBytes, RowsArePaddedToFourBytes) {
    EXPECT_EQ(bmpRowBytes(0), 0u);
    EXPECT_EQ(bmpRowBytes(1), 4u);
    EXPECT_EQ(bmpRowBytes(3), 12u);
    EXPECT_EQ(bmpRowBytes(4), 12u);
    EXPECT_EQ(bmpRowBytes(5), 16u);
}

TEST_F(BmpImageTest, ReadsSizeAndRowsUnchanged) {
    const Bytes rows = testsupport::gradientRows(4, 3);
    // The header lists width, height, bits per pixel, compression and image size in bytes. Here 3
    // rows of 12 bytes make 36.
    ASSERT_TRUE(read(makeBmp({4, 3, 24, 0, static_cast<std::uint32_t>(rows.size())}, rows)));
    EXPECT_EQ(output, "Reading image " + path + "\n");
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(pixels, rows);
}

TEST_F(BmpImageTest, RowPaddingIsKeptForWidthsNotAMultipleOfFour) {
    const Bytes rows = testsupport::gradientRows(5, 2); // 15 bytes of pixels, 16 per row
    ASSERT_TRUE(read(makeBmp({5, 2, 24, 0, static_cast<std::uint32_t>(rows.size())}, rows)));
    EXPECT_EQ(pixels, rows);
}

// A declared size of 0 does not mean no pixels: the 48 bytes follow from width and height instead.
TEST_F(BmpImageTest, ImageSizeZeroReadsAllRows) {
    const Bytes rows = testsupport::gradientRows(4, 4);
    ASSERT_TRUE(read(makeBmp({4, 4, 24, 0, 0}, rows)));
    EXPECT_EQ(pixels, rows);
}

TEST_F(BmpImageTest, ImageSizeSmallerThanTheRowsLeavesTheRestZero) {
    const Bytes rows = testsupport::gradientRows(4, 4); // 48 bytes
    // Just the declared 20 bytes come from the file although all 48 are there; the other 28 must
    // be zero.
    ASSERT_TRUE(read(makeBmp({4, 4, 24, 0, 20}, rows)));
    ASSERT_EQ(pixels.size(), rows.size());
    EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 20), Bytes(rows.begin(), rows.begin() + 20));
    EXPECT_EQ(Bytes(pixels.begin() + 20, pixels.end()), Bytes(28, 0));
}

TEST_F(BmpImageTest, ImageSizeLargerThanTheRowsReadsOnlyTheRows) {
    const Bytes rows = testsupport::gradientRows(2, 2);
    // The rows need 2 x 8 = 16 bytes. The 100 bytes of 0x55 after them are really in the file, so
    // reading by the declared 1000000 would pull them in.
    Bytes data = rows;
    data.resize(data.size() + 100, 0x55);
    ASSERT_TRUE(read(makeBmp({2, 2, 24, 0, 1000000}, data)));
    EXPECT_EQ(pixels, rows);
}

// The file ends 10 bytes into the 48 it declares, yet the read succeeds and the missing 38 become
// zeros.
TEST_F(BmpImageTest, ShortPixelDataIsPaddedWithZeros) {
    const Bytes rows = testsupport::gradientRows(4, 4);
    ASSERT_TRUE(read(makeBmp({4, 4, 24, 0, 48}, Bytes(rows.begin(), rows.begin() + 10))));
    ASSERT_EQ(pixels.size(), 48u);
    EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 10), Bytes(rows.begin(), rows.begin() + 10));
    EXPECT_EQ(Bytes(pixels.begin() + 10, pixels.end()), Bytes(38, 0));
}

// Success here still has to replace the starting pixel 42 with an empty vector.
TEST_F(BmpImageTest, ZeroSizedImageHasNoPixels) {
    ASSERT_TRUE(read(makeBmp({0, 0, 24, 0, 0}, Bytes())));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_TRUE(pixels.empty());
}

TEST_F(BmpImageTest, BrokenHeadersAreRejectedWithOutputsUntouched) {
    struct Case {
        BmpHeader header;
        const char* why;
    };
    const Case cases[] = {
        {{2, 2, 32, 0, 0}, "32 bits per pixel"},
        {{2, 2, 24, 3, 0}, "compression 3 (bit fields)"},
        {{2, 2, 32, 3, 0}, "32-bit bit fields"},
        {{2, 2, 8, 0, 0}, "palette image"},
        {{2, 2, 24, 1, 0}, "run-length encoded"},
        {{-2, 2, 24, 0, 0}, "negative width"},
        {{2, -2, 24, 0, 0}, "negative height (top-down rows)"},
        {{maxBmpDimension + 1, 1, 24, 0, 0}, "absurd width"},
        {{1, maxBmpDimension + 1, 24, 0, 0}, "absurd height"},
        {{2147483647, 2147483647, 24, 0, 0}, "largest sizes"},
    };
    for (const Case& c : cases) {
        // Sixteen bytes fill a 2 x 2 image at 24 bits (two rows of 8) and also at 32 bits, so
        // those cases are refused for their header, not for missing data.
        EXPECT_FALSE(read(makeBmp(c.header, Bytes(16, 1)))) << c.why;
        EXPECT_EQ(output, "Reading image " + path + "\nNot a correct BMP file\n") << c.why;
        expectUntouched();
    }
}

// A header that claims a huge image in a file of a few dozen bytes is
// rejected without the image ever being allocated: the peak resident memory
// of reading it stays within a megabyte (16384 x 16384 would be 768 MB).
TEST_F(BmpImageTest, HugeImageInATinyFileIsRejectedWithoutAllocatingIt) {
    // The image size field is 0, its largest value or a small 64, and none of these may lead to
    // the allocation. Even the 4096 x 4096 image would take 48 MB, far over the limit checked
    // below.
    for (const BmpHeader& header : {BmpHeader{maxBmpDimension, maxBmpDimension, 24, 0, 0},
                                    BmpHeader{maxBmpDimension, maxBmpDimension, 24, 0, 0xFFFFFFFFu},
                                    BmpHeader{4096, 4096, 24, 0, 64}}) {
        const Bytes file = makeBmp(header, Bytes(8, 1));
        // The peak is reset after the file's bytes are built, so that work is not counted, and the
        // baseline is taken before the read.
        testsupport::resetPeakResident();
        const long before = testsupport::residentKilobytes();
        EXPECT_FALSE(read(file)) << header.width << " x " << header.height;
        const long peak = testsupport::peakResidentKilobytes();
        std::printf("[ memory   ] %d x %d BMP in %zu bytes: peak %ld kB over %ld kB resident\n", header.width,
                    header.height, file.size(), peak - before, before);
        EXPECT_LT(peak - before, 1024) << header.width << " x " << header.height;
        EXPECT_EQ(output, "Reading image " + path + "\nNot a correct BMP file\n");
        expectUntouched();
    }
}

TEST_F(BmpImageTest, TruncatedHeaderOrWrongSignatureIsRejected) {
    Bytes valid = makeBmp({1, 1, 24, 0, 0}, Bytes(4, 0));
    Bytes wrongSignature = valid;
    wrongSignature[1] = 'X';
    // The header has 54 bytes, so 53 is one short. The empty file and the wrong second signature
    // byte must give the same message.
    for (const Bytes& file : {Bytes(valid.begin(), valid.begin() + 53), Bytes(), wrongSignature}) {
        EXPECT_FALSE(read(file));
        EXPECT_EQ(output, "Reading image " + path + "\nNot a correct BMP file\n");
        expectUntouched();
    }
}

TEST_F(BmpImageTest, MissingFileIsReportedWithOutputsUntouched) {
    testsupport::detachStdin();
    // Calls readBmpImage directly, since read() would create the file first. A file that cannot be
    // opened gets its own message rather than the one for a malformed BMP.
    const std::string missing = folder.file("missing.bmp");
    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    EXPECT_FALSE(readBmpImage(missing, pixels, width, height));
    EXPECT_EQ(capture.text(), "Reading image " + missing + "\n" + missing +
                                  " could not be opened. Are you in the right directory?\n");
    expectUntouched();
}
