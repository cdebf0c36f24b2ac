#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "MipChain.h"
#include "ObjReader.h"

namespace Brisvane {

// Reading the game's files beside the GL work of start-up. While the main
// thread opens the window, compiles the programs and uploads what is ready,
// worker threads read every BMP image (with its mip chain) and every OBJ mesh
// of some folders. The loaders take what was read ahead for their file; they
// still print their lines themselves, on the main thread, in the order they
// always did, and a file that could not be read ahead (missing, broken,
// changed since) is read by its loader as before, with its messages.
class LoadAhead {
public:
    // Starts reading every ".bmp" and ".obj" file (any case) of `folders`
    // (paths as the loaders will name them: folder + "/" + file name). Under
    // an address-space limit below 4 GiB nothing is read ahead.
    explicit LoadAhead(const std::vector<std::string>& folders);
    // Stops the workers: files they have not begun are not read, and what
    // nobody took is dropped.
    ~LoadAhead();
    // Waits until the workers have read every file not taken from them (at
    // once when there are none).
    void waitUntilRead() const;
    LoadAhead(const LoadAhead&) = delete;
    LoadAhead& operator=(const LoadAhead&) = delete;
};

// A BMP image as readBmpImage gives it, and the levels below it (bmpMipChain).
struct ImageAhead {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    std::vector<MipLevel> mipLevels;
};

// An OBJ mesh as readObjMesh gives it, with its groups as readObjGroups does.
struct MeshAhead {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec3> normals;
    std::vector<ObjGroupRange> groups;
};

// Moves what was read ahead for `path` into `image` (or `mesh`) and returns
// true, only when the file was read completely and still is the file that
// was read (same size, modification time and inode). Waits while a worker is
// reading it; a file no worker has begun is taken from them, so the caller
// reads it at once itself. Each file can be taken once; false otherwise, and
// when nothing is being read ahead.
bool takeImageAhead(const std::string& path, ImageAhead& image);
// readBmpImage, with its line and its result, taking what was read ahead for
// the file when there is such (for images uploaded without a mip chain).
bool readBmpImageAhead(const std::string& path, std::vector<unsigned char>& pixels, int& width, int& height);
bool takeMeshAhead(const std::string& path, MeshAhead& mesh);

} // namespace Brisvane
