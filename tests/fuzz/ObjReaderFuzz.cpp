// Feeds arbitrary bytes to the OBJ reader as a model file. Its promises: no
// access outside a buffer (ASan, UBSan), and on success three attributes per
// kept corner, whole triangles only.
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "FuzzFile.h"
#include "ObjReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzsupport::writeInput(data, size, ".obj");
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    if (Brisvane::readObjMesh(path, positions, uvs, normals)) {
        fuzzsupport::require(positions.size() % 3 == 0);
        fuzzsupport::require(uvs.size() == positions.size() && normals.size() == positions.size());
    }
    return 0;
}
