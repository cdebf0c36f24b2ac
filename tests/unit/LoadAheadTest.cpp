// Files read ahead on worker threads: the loaders get what they would have
// read themselves, or nothing, never a stale or broken copy.
#include <gtest/gtest.h>


#include <string>
#include <vector>

#include "BmpImage.h"
#include "LoadAhead.h"
#include "ObjReader.h"
#include "TestFiles.h"
#include "TestSupport.h"

using namespace Brisvane;
using testsupport::BmpHeader;
using testsupport::Bytes;

namespace {

// One triangle whose corners each name a position, a texture coordinate and a normal, counted from
// 1. The groups test puts it in front of further faces that use the same vertices.
const char* const triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\nf 1/1/1 2/2/1 3/3/1\n";

Bytes bmpFile(int width, int height) {
    return testsupport::makeBmp(BmpHeader{width, height}, testsupport::gradientRows(width, height));
}

struct ReadByLoader {
    std::vector<unsigned char> pixels;
    int width = 0, height = 0;
};

// What readBmpImage reads, without its line.
ReadByLoader readByLoader(const std::string& path) {
    ReadByLoader image;
    // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in functions
    // returning void.
    EXPECT_EQ(decodeBmpImage(path, image.pixels, image.width, image.height), BmpRead::Read) << path;
    return image;
}

// GoogleTest builds a new fixture for each test, so the files one test writes are not in the
// folder another reads ahead.
class LoadAheadTest : public ::testing::Test {
protected:
    testsupport::TempDir folder;
};

TEST_F(LoadAheadTest, GivesEachImageAndMeshAsItsLoaderReadsIt) {
    const std::string image = testsupport::writeInto(folder, "stone.bmp", bmpFile(5, 3));
    const std::string upper = testsupport::writeInto(folder, "DUST.BMP", bmpFile(2, 8));
    const std::string mesh = testsupport::writeInto(folder, "stone.obj", std::string(triangle));
    testsupport::writeInto(folder, "notes.txt", std::string("not an asset"));

    // The take functions are not handed this object, yet they depend on it: it has to stay alive
    // until the last take, as the test at the end of the file shows.
    const LoadAhead ahead({folder.path()});
    // Without the wait a take could come before the workers are done, and the result would depend
    // on timing.
    ahead.waitUntilRead();
    for (const std::string& path : {image, upper}) {
        ImageAhead taken;
        testsupport::CapturedStream console(testsupport::CapturedStream::out);
        // The result is kept rather than asserted at once, so that the console text is fetched
        // straight after the call, before any expectation can print.
        const bool given = takeImageAhead(path, taken);
        const std::string printed = console.text();
        EXPECT_EQ(printed, "") << "the loaders print their lines themselves";
        ASSERT_TRUE(given) << path;
        const ReadByLoader expected = readByLoader(path);
        EXPECT_EQ(taken.width, expected.width);
        EXPECT_EQ(taken.height, expected.height);
        EXPECT_EQ(taken.pixels, expected.pixels);
        // Worked out again from the loader's pixels. The chain starts below the full image, which
        // is why index 0 is reported as level 1.
        const std::vector<MipLevel> chain = bmpMipChain(expected.width, expected.height, expected.pixels);
        // Has to stop the test on a mismatch, since the loop indexes both lists by the length of
        // one.
        ASSERT_EQ(taken.mipLevels.size(), chain.size());
        for (std::size_t i = 0; i < chain.size(); ++i)
            EXPECT_EQ(taken.mipLevels[i].pixels, chain[i].pixels) << "level " << i + 1;
        EXPECT_FALSE(takeImageAhead(path, taken)) << "each file is taken once";
    }
    MeshAhead taken;
    EXPECT_FALSE(takeMeshAhead(image, taken)) << "an image is no mesh";
    ASSERT_TRUE(takeMeshAhead(mesh, taken));
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    ASSERT_EQ(parseObjMesh(mesh, positions, uvs, normals), ObjRead::Read);
    EXPECT_EQ(taken.positions, positions);
    EXPECT_EQ(taken.uvs, uvs);
    EXPECT_EQ(taken.normals, normals);
}

// A levels file (groups of faces) read ahead: readObjGroups gives what it
// reads itself, groups included, and takes the file, so that it is read once.
TEST_F(LoadAheadTest, GroupsReadAheadAreWhatReadObjGroupsReads) {
    // The first group has one face, three corners; the second has two faces, six corners, and no
    // vertices of its own. The two ranges therefore differ in both start and length.
    const std::string grouped = std::string("g part0_level0_error0\n") + triangle + "g part0_level1_error0.5\n" +
                                "f 3/3/1 2/2/1 1/1/1\nf 1/1/1 2/2/1 3/3/1\n";
    const std::string path = testsupport::writeInto(folder, "stone.levels.obj", grouped);
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::vector<ObjGroupRange> groups;
    // This read has to come before the LoadAhead below exists: it is the reference, taken straight
    // from the file.
    ASSERT_TRUE(readObjGroups(path, positions, uvs, normals, groups)) << "nothing read ahead yet";
    ASSERT_EQ(groups.size(), 2u);

    const LoadAhead ahead({folder.path()});
    ahead.waitUntilRead();
    std::vector<glm::vec3> aheadPositions, aheadNormals;
    std::vector<glm::vec2> aheadUvs;
    std::vector<ObjGroupRange> aheadGroups;
    ASSERT_TRUE(readObjGroups(path, aheadPositions, aheadUvs, aheadNormals, aheadGroups));
    EXPECT_EQ(aheadPositions, positions);
    EXPECT_EQ(aheadUvs, uvs);
    EXPECT_EQ(aheadNormals, normals);
    // The names and ranges are compared one by one below, so the counts have to agree first.
    ASSERT_EQ(aheadGroups.size(), groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(aheadGroups[i].name, groups[i].name);
        EXPECT_EQ(aheadGroups[i].firstCorner, groups[i].firstCorner);
        EXPECT_EQ(aheadGroups[i].cornerCount, groups[i].cornerCount);
    }
    MeshAhead again;
    EXPECT_FALSE(takeMeshAhead(path, again)) << "readObjGroups took the file";
}

// An image uploaded without mip chain (a sky face, the glyphs) read ahead:
// the same pixels and the same line as readBmpImage, and the file is taken.
TEST_F(LoadAheadTest, ImageReadAheadIsWhatReadBmpImageReads) {
    const std::string path = testsupport::writeInto(folder, "posx.bmp", bmpFile(6, 4));
    const LoadAhead ahead({folder.path()});
    ahead.waitUntilRead();
    std::vector<unsigned char> pixels;
    int width = 0, height = 0;
    std::string printed;
    {
        // Opened only after the reading ahead is finished, so the line has to come from this call
        // and not from a worker. The block ends the capture before the comparisons.
        testsupport::CapturedStream console(testsupport::CapturedStream::out);
        ASSERT_TRUE(readBmpImageAhead(path, pixels, width, height));
        printed = console.text();
    }
    EXPECT_EQ(printed, "Reading image " + path + "\n");
    const ReadByLoader expected = readByLoader(path);
    EXPECT_EQ(width, expected.width);
    EXPECT_EQ(height, expected.height);
    EXPECT_EQ(pixels, expected.pixels);
    ImageAhead again;
    EXPECT_FALSE(takeImageAhead(path, again)) << "readBmpImageAhead took the file";
}

TEST_F(LoadAheadTest, GivesNothingForFilesItCouldNotRead) {
    const std::string broken = testsupport::writeInto(folder, "broken.bmp", std::string("BM but nothing else"));
    // The file can be opened, but its face gives bare position indices, without texture
    // coordinates or normals, and names a single vertex three times.
    const std::string rejected = testsupport::writeInto(folder, "quad.obj", std::string("v 0 0 0\nf 1 1 1\n"));
    // Lies in a subfolder of the folder that is read ahead.
    const std::string elsewhere = testsupport::writeInto(folder, "deeper/other.bmp", bmpFile(2, 2));
    const LoadAhead ahead({folder.path()});
    ahead.waitUntilRead();
    ImageAhead image;
    MeshAhead mesh;
    EXPECT_FALSE(takeImageAhead(broken, image)) << "its loader reads it and reports it";
    EXPECT_FALSE(takeMeshAhead(rejected, mesh));
    EXPECT_FALSE(takeImageAhead(elsewhere, image)) << "only the folders' own files";
    EXPECT_FALSE(takeImageAhead(folder.file("missing.bmp"), image));
}

TEST_F(LoadAheadTest, AFileChangedSinceItWasReadIsNotGiven) {
    const std::string path = testsupport::writeInto(folder, "ground.bmp", bmpFile(4, 4));
    const LoadAhead ahead({folder.path()});
    // The old content has to be read before the file is rewritten. Without the wait a worker might
    // read the new content, which would rightly be given.
    ahead.waitUntilRead();
    // Rewritten after it was read (a tool regenerating the assets): another
    // size, so another stamp even where the clock is coarse.
    testsupport::writeInto(folder, "ground.bmp", bmpFile(8, 2));
    ImageAhead image;
    EXPECT_FALSE(takeImageAhead(path, image));
}

TEST_F(LoadAheadTest, ReadsNothingAheadUnderATightAddressSpaceLimit) {
#if defined(__SANITIZE_ADDRESS__)
    // Has to come before the limit is set further down.
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
    // Under `ulimit -v` the workers' stacks and arenas would take the room the
    // driver needs: the loaders read every file themselves.
    const std::string path = testsupport::writeInto(folder, "ground.bmp", bmpFile(4, 4));
    // Declared before the LoadAhead, so the limit of 3 GiB already holds when that is constructed
    // and is lifted only after it has been destroyed.
    const testsupport::ScopedAddressSpaceLimit tight(3ULL << 30);
    const LoadAhead ahead({folder.path()});
    // Has to return here as well, although nothing is read.
    ahead.waitUntilRead();
    ImageAhead image;
    EXPECT_FALSE(takeImageAhead(path, image));
}

TEST_F(LoadAheadTest, GivesNothingOnceItHasEnded) {
    std::vector<std::string> paths;
    // Forty images, so that the end is likely to come while some are still waiting.
    for (int i = 0; i < 40; ++i)
        paths.push_back(testsupport::writeInto(folder, "image" + std::to_string(i) + ".bmp", bmpFile(64, 64)));
    { const LoadAhead ahead({folder.path()}); } // ends at once, most files unread
    // Files that a worker did finish before the end have to be refused just like the unread ones.
    ImageAhead image;
    for (const std::string& path : paths)
        EXPECT_FALSE(takeImageAhead(path, image));
}

} // namespace
