#pragma once

#include <cstdio>
#include <string>

namespace Brisvane {

// Where a model's coarser levels of detail are stored, and how each is named
// in that file. The asset generator writes them, the game reads them; both
// take the names from here.
//
// Beside "name.obj" lies "name.levels.obj": one OBJ file whose groups ("g"
// lines) are the levels of each part of the mesh (the whole model, or one
// chunk of the ground), finest first, each named with its part, its level and
// its error: the largest distance, in model units, between its surface and
// the full mesh's.

// "x/name.obj" -> "x/name.levels.obj"; a path without ".obj" gets the suffix appended.
inline std::string levelsPathFor(const std::string& modelPath) {
    const std::string extension = ".obj";
    const bool hasExtension = modelPath.size() >= extension.size() &&
                              modelPath.compare(modelPath.size() - extension.size(), extension.size(), extension) == 0;
    const std::string stem = hasExtension ? modelPath.substr(0, modelPath.size() - extension.size()) : modelPath;
    return stem + ".levels" + extension;
}

// The group name of one level: "part 3 level 1 error 0.012500".
inline std::string levelGroupName(int part, int level, float error) {
    char name[96];
    std::snprintf(name, sizeof name, "part %d level %d error %.6f", part, level, static_cast<double>(error));
    return name;
}

// Reads a group name written by levelGroupName; false for any other name.
inline bool parseLevelGroupName(const char* name, int& part, int& level, float& error) {
    return std::sscanf(name, "part %d level %d error %f", &part, &level, &error) == 3;
}

} // namespace Brisvane
