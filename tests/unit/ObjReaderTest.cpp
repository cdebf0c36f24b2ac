/*
 * Feeds small OBJ texts to the reader and checks the corners it gives back, the text it prints and
 * the input it refuses. Most tests go through the fixture's read, which writes the text to a real
 * file, captures standard output and fills the fixture's three vectors, one entry per face corner
 * in each. Rejected input goes through a helper that also demands the exact message and empty
 * vectors. The last tests call the group reader directly, which must stay silent whether it
 * succeeds or fails.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConsoleInput.h"
#include "TestSupport.h"
#include "ObjReader.h"
#include "TestFiles.h"

using namespace Brisvane;

namespace {

// Compared in full by expectRejected, so a change to the reader's wording or to the final newline
// has to be made here too.
const std::string parserFailure =
    "File can't be read by our simple parser :-( Try exporting with other options\n";

// Reads an OBJ text through a real file and keeps what the reader printed.
class ObjReaderTest : public ::testing::Test {
protected:
    // Leaves the file's path and the printed text in the fixture, since the expected output
    // contains the path. It does not clear the vectors; a test that reads several texts in turn
    // has to do that itself.
    bool read(const std::string& text) {
        path = testsupport::writeInto(folder, "mesh.obj", text);
        testsupport::CapturedStream capture(testsupport::CapturedStream::out);
        const bool ok = readObjMesh(path, positions, uvs, normals);
        // Has to be taken while the capture is still in scope.
        output = capture.text();
        return ok;
    }

    // The file must be rejected with the parser's message and nothing read.
    void expectRejected(const std::string& text, const char* why) {
        // Starting from empty vectors, whatever expectEmpty finds afterwards can only come from
        // this read.
        positions.clear();
        uvs.clear();
        normals.clear();
        EXPECT_FALSE(read(text)) << why;
        // The loading line is expected on failure too, because it is printed before the parser
        // meets the bad face.
        EXPECT_EQ(output, "Loading OBJ file " + path + "...\n" + parserFailure) << why;
        expectEmpty();
    }

    void expectEmpty() const {
        EXPECT_TRUE(positions.empty());
        EXPECT_TRUE(uvs.empty());
        EXPECT_TRUE(normals.empty());
    }

    testsupport::TempDir folder;
    std::string path;
    std::string output;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec3> normals;
};

// Each corner uses a different position, texture coordinate and normal, so a mixed-up order shows.
// The "#", "o", "s" and "usemtl" lines must be passed over without adding anything.
const char* oneTriangle =
    "# one triangle\n"
    "o Triangle\n"
    "v 1 2 3\n"
    "v -4 5.5 6\n"
    "v 7 -8 0.25\n"
    "vt 0 0\n"
    "vt 1 0\n"
    "vt 0.25 0.75\n"
    "vn 0 0 1\n"
    "vn 0 1 0\n"
    "vn 1 0 0\n"
    "s off\n"
    "usemtl none\n"
    "f 1/1/1 2/2/2 3/3/3\n";

} // namespace

TEST_F(ObjReaderTest, OneTriangleGivesThreeCornersInFileOrder) {
    ASSERT_TRUE(read(oneTriangle));
    // Success prints the loading line and nothing more.
    EXPECT_EQ(output, "Loading OBJ file " + path + "...\n");
    ASSERT_EQ(positions.size(), 3u);
    ASSERT_EQ(uvs.size(), 3u);
    ASSERT_EQ(normals.size(), 3u);
    EXPECT_EQ(positions[0], glm::vec3(1, 2, 3));
    EXPECT_EQ(positions[1], glm::vec3(-4, 5.5f, 6));
    EXPECT_EQ(positions[2], glm::vec3(7, -8, 0.25f));
    EXPECT_EQ(normals[1], glm::vec3(0, 1, 0));
}

TEST_F(ObjReaderTest, TextureCoordinateVIsNegated) {
    ASSERT_TRUE(read(oneTriangle));
    EXPECT_EQ(uvs[2], glm::vec2(0.25f, -0.75f));
    // -0.0f compares equal to 0.0f, so a V of zero matches with either sign.
    EXPECT_EQ(uvs[1], glm::vec2(1.0f, -0.0f));
}

TEST_F(ObjReaderTest, CornersPickTheirOwnIndexOfEachList) {
    // The three indices of a corner are position, texture coordinate and normal, each counted from
    // 1 in its own list: 3/2/1 takes position (3, 0, 0), U 0.2 and normal (1, 0, 0).
    ASSERT_TRUE(read("v 1 0 0\nv 2 0 0\nv 3 0 0\nvt 0.1 0\nvt 0.2 0\nvn 1 0 0\nvn 0 1 0\n"
                     "f 3/2/1 1/1/2 2/2/2\n"));
    EXPECT_EQ(positions, (std::vector<glm::vec3>{{3, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
    EXPECT_EQ(uvs, (std::vector<glm::vec2>{{0.2f, 0}, {0.1f, 0}, {0.2f, 0}}));
    EXPECT_EQ(normals, (std::vector<glm::vec3>{{1, 0, 0}, {0, 1, 0}, {0, 1, 0}}));
}

TEST_F(ObjReaderTest, QuadContributesOnlyItsFirstTriangle) {
    // The fourth corner, 4/1/1, is dropped without spoiling the "f" line after it, so two faces
    // give six corners.
    ASSERT_TRUE(read("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n"
                     "f 1/1/1 2/1/1 3/1/1 4/1/1\n"
                     "f 1/1/1 3/1/1 4/1/1\n"));
    EXPECT_EQ(output, "Loading OBJ file " + path + "...\n");
    EXPECT_EQ(positions, (std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
}

TEST_F(ObjReaderTest, FacesMayReferToVerticesListedLater) {
    // Indices can only be resolved once the whole file has been read.
    ASSERT_TRUE(read("f 1/1/1 2/1/1 3/1/1\nv 1 0 0\nv 0 1 0\nv 0 0 1\nvt 0.5 0.5\nvn 0 0 1\n"));
    EXPECT_EQ(positions, (std::vector<glm::vec3>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
}

TEST_F(ObjReaderTest, PositionWithTwoNumbersGetsZeroAndTheNextKeywordIsRead) {
    // Looking for the missing third number must not swallow the "v" of the next line, or (4, 5, 6)
    // would be lost.
    ASSERT_TRUE(read("v 1 2\nv 4 5 6\nv 7 8 9\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n"));
    EXPECT_EQ(positions, (std::vector<glm::vec3>{{1, 2, 0}, {4, 5, 6}, {7, 8, 9}}));
}

TEST_F(ObjReaderTest, PositionWithWKeepsXYZAndSkipsTheRestOfItsLine) {
    // The "v 9 9 9" belongs to the skipped tail. Read as a position it would become number 2 and
    // shift the face's corners.
    ASSERT_TRUE(read("v 1 2 3 0.5 v 9 9 9\nv 4 5 6\nv 7 8 9\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n"));
    EXPECT_EQ(positions, (std::vector<glm::vec3>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
}

TEST_F(ObjReaderTest, CommentLongerThan999CharactersContinuesAsWords) {
    // After the "#" word, 999 characters are discarded; the rest of the line
    // (" v 7 8 9") is read as words and adds a second position.
    const std::string longComment = "#" + std::string(" ") + std::string(998, 'x') + " v 7 8 9\n";
    // The extra position comes second in the file, so index 2 is (7, 8, 9) and the original second
    // position moves to index 3.
    ASSERT_TRUE(read("v 1 2 3\n" + longComment + "v 4 5 6\nvt 0 0\nvn 0 0 1\nf 2/1/1 1/1/1 3/1/1\n"));
    EXPECT_EQ(positions, (std::vector<glm::vec3>{{7, 8, 9}, {1, 2, 3}, {4, 5, 6}}));
}

TEST_F(ObjReaderTest, CommentOf999CharactersIsSkippedWhole) {
    // The space, 997 letters and the newline make 999 characters after the "#", so the line's end
    // is discarded along with the comment.
    const std::string comment = "#" + std::string(" ") + std::string(997, 'x') + "\n";
    ASSERT_TRUE(read("v 1 2 3\n" + comment + "v 4 5 6\nv 7 8 9\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n"));
    EXPECT_EQ(positions.size(), 3u);
}

TEST_F(ObjReaderTest, WordLongerThan127CharactersMatchesNoKeyword) {
    // Its first 127 characters are not a keyword, and its tail ("v") must not
    // be taken for one either: the whole line is skipped.
    const std::string longWord = std::string(127, 'x') + "v 5 5 5\n";
    const std::string veryLongWord = std::string(5000, 'v') + " 6 6 6\n";
    // Had either long word counted as "v", its numbers would come before (1, 2, 3) and the face
    // would pick them up.
    ASSERT_TRUE(read(longWord + veryLongWord + "v 1 2 3\nv 4 5 6\nv 7 8 9\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n"));
    EXPECT_EQ(positions, (std::vector<glm::vec3>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
}

TEST_F(ObjReaderTest, EmptyFileReadsAsAnEmptyMesh) {
    // Having no faces counts as success, unlike having a broken one.
    EXPECT_TRUE(read(""));
    expectEmpty();
}

TEST_F(ObjReaderTest, FacesNotInTheSubsetAreRejected) {
    struct Case {
        const char* face;
        const char* why;
    };
    // Only the full position/texture/normal form with at least three corners is accepted.
    const Case cases[] = {
        {"f 1//1 2//1 3//1\n", "corners without texture indices"},
        {"f 1 2 3\n", "position indices only"},
        {"f 1/1 2/1 3/1\n", "no normal indices"},
        {"f 1/1/1 2/1/1\n", "two corners"},
        {"f\n", "no corners"},
    };
    // The complete face before the broken one is discarded as well.
    for (const Case& c : cases)
        expectRejected(std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n") + c.face, c.why);
}

TEST_F(ObjReaderTest, IndicesOutsideTheListsAreRejected) {
    struct Case {
        const char* face;
        const char* why;
    };
    // With three positions, one texture coordinate and one normal, the valid indices are 1 to 3, 1
    // and 1. Negative indices, which OBJ defines as counting back from the end of a list, are
    // refused as well. The last two cases guard the conversion to int and the comparison with the
    // list's size.
    const Case cases[] = {
        {"f 0/1/1 1/1/1 2/1/1\n", "zero position index"},
        {"f 1/0/1 1/1/1 2/1/1\n", "zero texture index"},
        {"f 1/1/0 1/1/1 2/1/1\n", "zero normal index"},
        {"f -1/-1/-1 -2/-1/-1 -3/-1/-1\n", "relative indices"},
        {"f 1/1/1 2/1/1 4/1/1\n", "position past the list"},
        {"f 1/2/1 2/1/1 3/1/1\n", "texture coordinate past the list"},
        {"f 1/1/1 2/1/2 3/1/1\n", "normal past the list"},
        {"f 1/1/1 2/1/1 2147483647/1/1\n", "largest int"},
        {"f 1/1/1 2/1/1 99999999999999999999/1/1\n", "beyond int"},
    };
    for (const Case& c : cases)
        expectRejected(std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n") + c.face, c.why);
}

TEST_F(ObjReaderTest, MissingFileIsReported) {
    // Done before the read, so that a wait for input after the error cannot hold up the test.
    testsupport::detachStdin();
    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    const std::string missing = folder.file("missing.obj");
    EXPECT_FALSE(readObjMesh(missing, positions, uvs, normals));
    EXPECT_EQ(capture.text(), "Loading OBJ file " + missing +
                                  "...\nImpossible to open the file ! Are you in the right path ? See "
                                  "Tutorial 1 for details\n");
    expectEmpty();
}

// The levels files: each "g" line starts a group of the faces after it, and
// a missing file is no failure worth a word or a wait.
TEST_F(ObjReaderTest, GroupsNameTheCornersOfTheirFaces) {
    path = testsupport::writeInto(folder, "levels.obj",
                                  "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n"
                                  "g part 0 level 0 error 0.000000\n"
                                  "f 1/1/1 2/1/1 3/1/1\nf 3/1/1 2/1/1 1/1/1\n"
                                  "g part 0 level 1 error 0.250000\n"
                                  "f 1/1/1 2/1/1 3/1/1\n");
    std::vector<ObjGroupRange> groups;
    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    ASSERT_TRUE(readObjGroups(path, positions, uvs, normals, groups));
    // Unlike readObjMesh, this reader prints no loading line.
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(positions.size(), 9u);
    ASSERT_EQ(groups.size(), 2u);
    // The name is the rest of the "g" line, spaces included, which leaves the level's numbers in
    // it to be parsed later.
    EXPECT_EQ(groups[0].name, "part 0 level 0 error 0.000000");
    EXPECT_EQ(groups[0].firstCorner, 0u);
    EXPECT_EQ(groups[0].cornerCount, 6u);
    EXPECT_EQ(groups[1].name, "part 0 level 1 error 0.250000");
    // Ranges count corners, not faces: the first group's two faces take corners 0 to 5, so the
    // second starts at 6.
    EXPECT_EQ(groups[1].firstCorner, 6u);
    EXPECT_EQ(groups[1].cornerCount, 3u);
}

TEST_F(ObjReaderTest, GroupsOfAMissingOrBrokenFileAreNoneAndSaidNothing) {
    // The broken file opens group "a" before its bad face, so a group already begun must be
    // dropped too.
    for (const std::string& file : {folder.file("absent.obj"),
                                    testsupport::writeInto(folder, "broken.obj", "v 0 0 0\ng a\nf 1 2 3\n")}) {
        std::vector<ObjGroupRange> groups;
        testsupport::CapturedStream capture(testsupport::CapturedStream::out);
        EXPECT_FALSE(readObjGroups(file, positions, uvs, normals, groups)) << file;
        EXPECT_EQ(capture.text(), "") << file;
        EXPECT_TRUE(groups.empty()) << file;
        expectEmpty();
    }
}
