#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Brisvane {

// What reading an OBJ file came to.
enum class ObjRead { Read, CannotOpen, NotInSubset };

// A group of an OBJ file: the name on its "g" line and the corners of the
// faces that follow it, up to the next group.
struct ObjGroupRange {
    std::string name;
    size_t firstCorner = 0;
    size_t cornerCount = 0;
};

// Reads an OBJ file as readObjMesh does, silently: it prints nothing and waits
// for nothing, so any thread may call it. With `groups`, also its groups, as
// readObjGroups gives them.
ObjRead parseObjMesh(const std::string& path, std::vector<glm::vec3>& positions, std::vector<glm::vec2>& uvs,
                     std::vector<glm::vec3>& normals, std::vector<ObjGroupRange>* groups = nullptr);

// The line every mesh read starts with: "Loading OBJ file <path>...".
void printLoadingObj(const std::string& path);

// Reads the triangle subset of Wavefront OBJ (v, vt, vn and "f p/t/n p/t/n p/t/n")
// into unindexed corner lists; vt's v is negated. Returns false, with the lists
// left empty, when the file cannot be opened or a face is not in that form.
bool readObjMesh(const std::string& path, std::vector<glm::vec3>& positions,
                 std::vector<glm::vec2>& uvs, std::vector<glm::vec3>& normals);

// Reads the same subset as readObjMesh, plus the groups, without a word on the
// console: for files that may be missing without anything being wrong (the
// levels of detail). Returns false, everything left empty, when the file
// cannot be opened or is not in the subset. Takes what was read ahead for the
// file (LoadAhead.h) when there is such.
bool readObjGroups(const std::string& path, std::vector<glm::vec3>& positions, std::vector<glm::vec2>& uvs,
                   std::vector<glm::vec3>& normals, std::vector<ObjGroupRange>& groups);

} // namespace Brisvane
