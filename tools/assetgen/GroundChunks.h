#pragma once

#include <string>
#include <vector>

#include "MeshBuilder.h"
#include "SimplifiedLevels.h"

namespace assetgen {

// How the ground is cut for its levels of detail: a grid of columns along x
// by rows along z over its bounds. Each chunk is small enough that a view
// sees its near chunks in detail and its far ones coarse, and leaves out the
// chunks outside it about as finely as the full mesh's runs do (MeshRuns).
constexpr int groundChunkColumns = 8;
constexpr int groundChunkRows = 12;

// The ground's triangles, each in the chunk of the grid cell that holds its
// centre (x, z), in the order the ground lists them; empty chunks left out.
std::vector<Mesh> cutIntoChunks(const Mesh& ground, int columns, int rows);

// The levels of every chunk, their border vertices kept, so that neighbouring
// chunks meet without a gap at any pair of levels.
std::vector<std::vector<MeshLevel>> buildGroundChunkLevels(const Mesh& ground);

// Writes the chunks' levels beside the ground's file `groundPath`.
void writeGroundChunkLevels(const std::string& groundPath, const Mesh& ground);

} // namespace assetgen
