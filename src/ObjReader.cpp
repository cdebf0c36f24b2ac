#include "ObjReader.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "BinaryFile.h"
#include "ConsolePause.h"
#include "LoadAhead.h"
#include "LoadingStep.h"

namespace Brisvane {

namespace {

constexpr const char* parserFailure =
    "File can't be read by our simple parser :-( Try exporting with other options\n";

// One face corner as written in the file: 1-based position/uv/normal indices.
struct Corner {
    int position = 0;
    int uv = 0;
    int normal = 0;
};

// Reads the next whitespace-delimited word, at most 127 characters. A longer
// word is consumed completely and returned cut to its first 127 characters,
// which no keyword matches. Returns false at end of file.
bool readWord(std::FILE* file, char (&word)[128]) {
    if (std::fscanf(file, "%127s", word) != 1)
        return false;
    const int next = std::fgetc(file);
    if (next == EOF || std::isspace(next)) {
        if (next != EOF)
            std::ungetc(next, file);
        return true;
    }
    int c = next;
    while (c != EOF && !std::isspace(c))
        c = std::fgetc(file);
    if (c != EOF)
        std::ungetc(c, file);
    return true;
}

// Discards the rest of the current line, at most 999 characters of it; the
// rest of a longer line is read as further words.
void skipLine(std::FILE* file) {
    char rest[1000];
    if (!std::fgets(rest, sizeof rest, file))
        rest[0] = '\0';
}

bool isValidIndex(int index, std::size_t count) {
    return index >= 1 && static_cast<std::size_t>(index) <= count;
}


// Parses the subset from an open file into corner lists; with `groups`, also
// notes where each "g" line's group starts. Returns false for a face outside
// the subset, with the lists untouched.
bool parseObj(std::FILE* file, std::vector<glm::vec3>& positions, std::vector<glm::vec2>& uvs,
              std::vector<glm::vec3>& normals, std::vector<ObjGroupRange>* groups) {
    std::vector<glm::vec3> filePositions;
    std::vector<glm::vec2> fileUvs;
    std::vector<glm::vec3> fileNormals;
    std::vector<Corner> corners;

    char word[128];
    while (readWord(file, word)) {
        if (std::strcmp(word, "v") == 0) {
            glm::vec3 position(0.0f);
            std::fscanf(file, "%f %f %f\n", &position.x, &position.y, &position.z);
            filePositions.push_back(position);
        } else if (std::strcmp(word, "vt") == 0) {
            glm::vec2 uv(0.0f);
            std::fscanf(file, "%f %f\n", &uv.x, &uv.y);
            // The images are stored bottom-up, so v runs the other way.
            uv.y = -uv.y;
            fileUvs.push_back(uv);
        } else if (std::strcmp(word, "vn") == 0) {
            glm::vec3 normal(0.0f);
            std::fscanf(file, "%f %f %f\n", &normal.x, &normal.y, &normal.z);
            fileNormals.push_back(normal);
        } else if (std::strcmp(word, "f") == 0) {
            Corner c[3];
            const int matched = std::fscanf(file, "%d/%d/%d %d/%d/%d %d/%d/%d\n",
                                            &c[0].position, &c[0].uv, &c[0].normal,
                                            &c[1].position, &c[1].uv, &c[1].normal,
                                            &c[2].position, &c[2].uv, &c[2].normal);
            if (matched != 9)
                return false;
            corners.insert(corners.end(), c, c + 3);
        } else if (groups && std::strcmp(word, "g") == 0) {
            char name[1000];
            if (!std::fgets(name, sizeof name, file))
                name[0] = '\0';
            std::string trimmed = name;
            trimmed.erase(0, trimmed.find_first_not_of(" \t"));
            trimmed.erase(trimmed.find_last_not_of(" \t\r\n") + 1);
            if (!groups->empty())
                groups->back().cornerCount = corners.size() - groups->back().firstCorner;
            groups->push_back({trimmed, corners.size(), 0});
        } else {
            skipLine(file);
        }
    }
    if (groups && !groups->empty())
        groups->back().cornerCount = corners.size() - groups->back().firstCorner;

    // Faces may name vertices listed after them, so indices are checked only
    // now, against the complete lists. Relative (negative) indices and
    // references past the lists are outside the subset and reject the file.
    for (const Corner& corner : corners) {
        if (!isValidIndex(corner.position, filePositions.size()) ||
            !isValidIndex(corner.uv, fileUvs.size()) ||
            !isValidIndex(corner.normal, fileNormals.size()))
            return false;
    }
    for (const Corner& corner : corners) {
        positions.push_back(filePositions[corner.position - 1]);
        uvs.push_back(fileUvs[corner.uv - 1]);
        normals.push_back(fileNormals[corner.normal - 1]);
    }
    return true;
}

} // namespace

void printLoadingObj(const std::string& path) { std::printf("Loading OBJ file %s...\n", path.c_str()); }

bool readObjMesh(const std::string& path, std::vector<glm::vec3>& positions,
                 std::vector<glm::vec2>& uvs, std::vector<glm::vec3>& normals) {
    const LoadingStep step("loading", path);
    printLoadingObj(path);
    switch (parseObjMesh(path, positions, uvs, normals)) {
    case ObjRead::Read:
        return true;
    case ObjRead::CannotOpen:
        std::printf("Impossible to open the file ! Are you in the right path ? See Tutorial 1 for details\n");
        waitForEnter();
        return false;
    case ObjRead::NotInSubset:
        break;
    }
    std::printf("%s", parserFailure);
    return false;
}

ObjRead parseObjMesh(const std::string& path, std::vector<glm::vec3>& positions, std::vector<glm::vec2>& uvs,
                     std::vector<glm::vec3>& normals, std::vector<ObjGroupRange>* groups) {
    const FileHandle file = openFile(path);
    if (!file)
        return ObjRead::CannotOpen;
    if (parseObj(file.get(), positions, uvs, normals, groups))
        return ObjRead::Read;
    if (groups)
        groups->clear();
    return ObjRead::NotInSubset;
}

bool readObjGroups(const std::string& path, std::vector<glm::vec3>& positions, std::vector<glm::vec2>& uvs,
                   std::vector<glm::vec3>& normals, std::vector<ObjGroupRange>& groups) {
    MeshAhead ahead;
    if (takeMeshAhead(path, ahead)) {
        positions = std::move(ahead.positions);
        uvs = std::move(ahead.uvs);
        normals = std::move(ahead.normals);
        groups = std::move(ahead.groups);
        return true;
    }
    const FileHandle file = openFile(path);
    if (!file)
        return false;
    if (parseObj(file.get(), positions, uvs, normals, &groups))
        return true;
    groups.clear();
    return false;
}

} // namespace Brisvane
