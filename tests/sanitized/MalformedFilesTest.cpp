// Broken and hostile files for the three readers. This test is built with
// AddressSanitizer and UndefinedBehaviorSanitizer: any read or write outside a
// buffer, or any undefined arithmetic, ends the run with a report.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BmpImage.h"
#include "ConsoleInput.h"
#include "TestSupport.h"
#include "DdsImage.h"
#include "ObjReader.h"
#include "TestFiles.h"

using namespace Brisvane;
using testsupport::BmpHeader;
using testsupport::Bytes;
using testsupport::makeBmp;
using testsupport::makeDds;

namespace {

// Each helper writes its input to a file in the temporary folder, runs one reader on it and checks
// what must hold whether or not the file is accepted. It returns the reader's verdict, which a
// test may assert or ignore.
class MalformedFilesTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::detachStdin(); }

    // Reads `contents` as an OBJ file; the three lists must stay parallel.
    bool readObj(const std::string& contents) {
        const std::string path = testsupport::writeInto(folder, "mesh.obj", contents);
        std::vector<glm::vec3> positions, normals;
        std::vector<glm::vec2> uvs;
        testsupport::CapturedStream quiet(testsupport::CapturedStream::out);
        const bool ok = readObjMesh(path, positions, uvs, normals);
        quiet.text();
        EXPECT_EQ(positions.size(), uvs.size());
        EXPECT_EQ(positions.size(), normals.size());
        // Three entries make one triangle, so a partly read face must not leave one or two behind.
        EXPECT_EQ(positions.size() % 3, 0u);
        // Together with the equal sizes checked above, this means a rejected file leaves all three
        // lists empty.
        if (!ok) {
            EXPECT_TRUE(positions.empty());
        }
        return ok;
    }

    // Reads `contents` as a BMP file. On success the pixels must cover every
    // row that an upload of width x height with 4-byte alignment reads.
    bool readBmp(const Bytes& contents) {
        const std::string path = testsupport::writeInto(folder, "image.bmp", contents);
        Bytes pixels;
        int width = 0, height = 0;
        testsupport::CapturedStream quiet(testsupport::CapturedStream::out);
        const bool ok = readBmpImage(path, pixels, width, height);
        quiet.text();
        if (ok) {
            EXPECT_GE(width, 0);
            EXPECT_GE(height, 0);
            // Rows are padded to a multiple of 4 bytes: at width 5, 15 bytes of colour take 16, so
            // 3 rows need 48. The cast makes the product a std::size_t, which an int could not
            // always hold.
            EXPECT_GE(pixels.size(), bmpRowBytes(width) * static_cast<std::size_t>(height));
            // Being volatile keeps the compiler from dropping the loop, so the sanitizer really
            // sees the reads.
            volatile unsigned char sum = 0;
            for (unsigned char byte : pixels) // touch every byte the upload would read
                sum = static_cast<unsigned char>(sum + byte);
        }
        return ok;
    }

    // Reads `contents` as a DDS file. Every level must lie inside the data.
    bool readDds(const Bytes& contents) {
        const std::string path = testsupport::writeInto(folder, "image.dds", contents);
        DdsImage image;
        testsupport::CapturedStream quiet(testsupport::CapturedStream::out);
        const bool ok = readDdsImage(path, image);
        quiet.text();
        // Runs for rejected files too, so levels left behind by a failed read must also lie inside
        // the data.
        for (const DdsLevel& level : image.levels) {
            EXPECT_LE(level.offset + level.size, image.data.size());
            // An empty level has no last byte, and at offset 0 the index below would wrap around.
            if (level.size > 0) {
                volatile unsigned char last = image.data[level.offset + level.size - 1];
                (void)last;
            }
        }
        return ok;
    }

    static Bytes randomBytes(std::mt19937& random, std::size_t size) {
        Bytes bytes(size);
        for (unsigned char& byte : bytes)
            byte = static_cast<unsigned char>(random() & 0xFF);
        return bytes;
    }

    testsupport::TempDir folder;
};

// Two triangles over four positions, three texture coordinates and two normals. Indices count from
// 1, in the order position/texture/normal: 4/2/2 means position 0 0 1, texture coordinate 1 0 and
// normal 0 1 0.
const std::string validObj =
    "# cube corner\nmtllib x.mtl\no Corner\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
    "vt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\nvn 0 1 0\nusemtl m\ns 1\n"
    "f 1/1/1 2/2/1 3/3/1\nf 1/1/2 4/2/2 2/3/2\n";

} // namespace

// Every reader, given each proper prefix of a file it accepts whole, stays
// inside its buffers whatever it decides about the rest.
namespace {

enum class Reader { obj, bmp, dds };

struct TruncationCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything. The file is
    // built when the test runs.
    Bytes (*validFile)(); // a file the reader accepts
    Reader reader;
};

class TruncatedFile : public MalformedFilesTest, public ::testing::WithParamInterface<TruncationCase> {
protected:
    // Reads `contents` with the reader under test; see readObj, readBmp, readDds.
    bool read(const Bytes& contents) {
        switch (GetParam().reader) {
        case Reader::obj:
            return readObj(std::string(contents.begin(), contents.end()));
        case Reader::bmp:
            return readBmp(contents);
        case Reader::dds:
            return readDds(contents);
        }
        // Reached only with a value outside the enumeration. ADD_FAILURE does not leave the
        // function, so a return is still needed.
        ADD_FAILURE() << "unknown reader";
        return false;
    }
};

TEST_P(TruncatedFile, AtEveryLength) {
    const Bytes valid = GetParam().validFile();
    // The whole file must be accepted first, or the prefixes would merely be cuts of a file that
    // was bad anyway.
    ASSERT_TRUE(read(valid));
    // Runs from the empty file to one byte short of the whole. The verdict is ignored, because a
    // shortened file may still be acceptable.
    for (std::size_t length = 0; length < valid.size(); ++length)
        read(Bytes(valid.begin(), valid.begin() + length));
}

// The BMP has 3 rows of 16 bytes, hence 48. The DXT1 image has 4 x 4 blocks of 8 bytes at its
// first level, hence 128; its five levels take 128 + 32 + 8 + 8 + 8 = 184 bytes, which the 256
// supplied cover.
const TruncationCase truncationCases[] = {
    {"Obj", [] { return Bytes(validObj.begin(), validObj.end()); }, Reader::obj},
    {"Bmp", [] { return makeBmp({5, 3, 24, 0, 48}, testsupport::gradientRows(5, 3)); }, Reader::bmp},
    {"Dds", [] { return makeDds("DXT1", 16, 16, 5, 128, Bytes(256, 0x5A)); }, Reader::dds},
};

INSTANTIATE_TEST_SUITE_P(Readers, TruncatedFile, ::testing::ValuesIn(truncationCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST_F(MalformedFilesTest, ObjGarbage) {
    // The fixed seed repeats the same inputs on every run, so a failure can be reproduced.
    std::mt19937 random(1234);
    for (int round = 0; round < 50; ++round) {
        const Bytes bytes = randomBytes(random, 1 + random() % 4000);
        readObj(std::string(bytes.begin(), bytes.end()));
    }
    // Keywords with garbage after them, and keyword soup.
    const char* words[] = {"v", "vt", "vn", "f", "#", "/", "1/", "/1", "-1", "1e99999", "nan", "9999999999"};
    // The 12 below is the number of entries in words and must change with it. About one word in
    // five ends its line, so keywords meet too few, too many and wrong arguments.
    for (int round = 0; round < 50; ++round) {
        std::string text;
        for (int i = 0; i < 300; ++i)
            text += std::string(words[random() % 12]) + (random() % 5 == 0 ? "\n" : " ");
        readObj(text);
    }
}

TEST_F(MalformedFilesTest, ObjBadIndices) {
    // Valid indices are 1 to 3 for positions, but only 1 for texture coordinates and normals.
    const std::string lists = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n";
    // Covers zero, negative, one past the end of each list, the limits of a 32-bit int and a
    // number too long for 64 bits. The last entry starts with a good face, so the reader must also
    // discard what it had already gathered.
    const char* faces[] = {
        "f 0/0/0 0/0/0 0/0/0\n",          "f -1/-1/-1 -1/-1/-1 -1/-1/-1\n",
        "f 4/1/1 1/1/1 1/1/1\n",          "f 1/2/1 1/1/1 1/1/1\n",
        "f 1/1/2 1/1/1 1/1/1\n",          "f 2147483647/1/1 1/1/1 1/1/1\n",
        "f -2147483648/1/1 1/1/1 1/1/1\n", "f 99999999999999999999999/1/1 1/1/1 1/1/1\n",
        "f 1/1/1 1/1/1 1/1/1\nf 1/1/1 1/1/1 1000000/1/1\n",
    };
    for (const char* face : faces)
        EXPECT_FALSE(readObj(lists + face)) << face;
    EXPECT_FALSE(readObj("f 1/1/1 2/2/2 3/3/3\n")) << "faces without any lists";
}

TEST_F(MalformedFilesTest, ObjLongWordsAndLines) {
    EXPECT_TRUE(readObj(std::string(100000, 'x')));
    EXPECT_TRUE(readObj(std::string(100000, 'v')));
    EXPECT_TRUE(readObj("#" + std::string(100000, ' ') + "x\n"));
    EXPECT_TRUE(readObj("g " + std::string(5000, 'a') + "\n" + validObj));
    // The number is far beyond the range of a float, yet a file without faces is still accepted.
    EXPECT_TRUE(readObj("v " + std::string(5000, '1') + " 2 3\n"));
    EXPECT_TRUE(readObj(std::string(127, 'y') + "\n" + std::string(128, 'z') + "\n" + validObj));
    // The verdict is left open here; only the handling of the oversized index matters.
    readObj("f " + std::string(50000, '1') + "/1/1 1/1/1 1/1/1\n");
}

TEST_F(MalformedFilesTest, BmpGarbage) {
    std::mt19937 random(99);
    for (int round = 0; round < 100; ++round)
        readBmp(randomBytes(random, random() % 200));
    // Valid signature and depth with random sizes: only small ones are accepted.
    for (int round = 0; round < 200; ++round) {
        BmpHeader header;
        // Gives -8 to 55, so negative, zero and small positive sizes all occur.
        header.width = static_cast<std::int32_t>(random() % 64) - 8;
        header.height = static_cast<std::int32_t>(random() % 64) - 8;
        header.imageSize = random() % 3 == 0 ? 0 : static_cast<std::uint32_t>(random());
        readBmp(makeBmp(header, randomBytes(random, random() % 300)));
    }
}

TEST_F(MalformedFilesTest, BmpHugeAndNegativeSizes) {
    // -1 by -1 has a positive product, so the signs must be checked one by one. 65536 by 65536 is
    // 2 to the power 32, which wraps to 0 in 32-bit arithmetic. The smallest int is written as a
    // subtraction because 2147483648 itself does not fit in an int.
    const BmpHeader rejected[] = {
        {2147483647, 2147483647, 24, 0, 0}, {-2147483647 - 1, 1, 24, 0, 0}, {1, -2147483647 - 1, 24, 0, 0},
        {-1, -1, 24, 0, 12},                {100000, 1, 24, 0, 0},          {1, 100000, 24, 0, 0},
        {65536, 65536, 24, 0, 0xFFFFFFFFu},
    };
    for (const BmpHeader& header : rejected)
        EXPECT_FALSE(readBmp(makeBmp(header, Bytes(64, 7)))) << header.width << " x " << header.height;

    // Far larger than the file: rejected, nothing that size is allocated.
    EXPECT_FALSE(readBmp(makeBmp({1024, 1024, 24, 0, 0xFFFFFFFFu}, Bytes(10, 1))));
    EXPECT_FALSE(readBmp(makeBmp({maxBmpDimension, 1, 24, 0, 0}, Bytes())));
    // Short of data by no more than the file holds: padded, never overread.
    EXPECT_TRUE(readBmp(makeBmp({7, 7, 24, 0, 1}, Bytes(1000, 1))));
    // Needs 4 rows of 192 bytes, 768 in all; 400 are there and 368 are missing.
    EXPECT_TRUE(readBmp(makeBmp({64, 4, 24, 0, 0}, Bytes(400, 1))));
}

TEST_F(MalformedFilesTest, DdsGarbage) {
    std::mt19937 random(7);
    for (int round = 0; round < 100; ++round)
        readDds(randomBytes(random, random() % 400));
    const char* formats[] = {"DXT1", "DXT3", "DXT5"};
    for (int round = 0; round < 300; ++round) {
        // About one draw in four uses the full 32-bit range and the others stay small, so a huge
        // value often meets plausible ones in the same header.
        const std::uint32_t width = random() % 4 == 0 ? static_cast<std::uint32_t>(random()) : random() % 300;
        const std::uint32_t height = random() % 4 == 0 ? static_cast<std::uint32_t>(random()) : random() % 300;
        const std::uint32_t mipMapCount = random() % 4 == 0 ? static_cast<std::uint32_t>(random()) : random() % 12;
        const std::uint32_t linearSize = random() % 4 == 0 ? static_cast<std::uint32_t>(random()) : random() % 5000;
        readDds(makeDds(formats[random() % 3], width, height, mipMapCount, linearSize,
                        randomBytes(random, random() % 6000)));
    }
}

TEST_F(MalformedFilesTest, DdsHugeSizes) {
    const std::uint32_t huge = 0xFFFFFFFFu;
    // Accepted although only 100 bytes follow, so the check in readDds is what proves that the
    // levels were kept within them.
    EXPECT_TRUE(readDds(makeDds("DXT5", huge, huge, huge, huge, Bytes(100, 1))));
    EXPECT_TRUE(readDds(makeDds("DXT1", huge, 1, 2, huge, Bytes(100, 1))));
    // At 8 bytes a level the data has room for 12500 levels, so running out of data would not stop
    // a reader early.
    EXPECT_TRUE(readDds(makeDds("DXT1", 1, 1, huge, 8, Bytes(100000, 1))));
    // The product of these sides is 2 to the power 62, whose low 32 bits are 0. Halving such a
    // side down to 1 gives 32 levels, fewer than the 40 claimed.
    EXPECT_TRUE(readDds(makeDds("DXT3", 0x80000000u, 0x80000000u, 40, 0x80000000u, Bytes(4096, 1))));
    // The stated size is 0, though the seven levels need 2744 bytes, which the data covers.
    EXPECT_TRUE(readDds(makeDds("DXT1", 64, 64, 7, 0, Bytes(4096, 1))));
}
