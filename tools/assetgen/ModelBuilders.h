#pragma once

// Builders of the game's models, one function per model file. Each returns
// the finished mesh (normals set, texture coordinates in its texture's atlas).
// The table in Models.cpp names the file each one builds.

#include <functional>

#include <glm/vec3.hpp>

#include "MeshBuilder.h"

namespace assetgen {

Mesh buildGround();

Mesh buildSheepBody();
Mesh buildSheepLeg();
Mesh buildDuck();

Mesh buildTree();
Mesh buildTreeStump();
Mesh buildTreeTrunk();

Mesh buildBarrel();
Mesh buildStone(int kind);
Mesh buildStrawBale();
Mesh buildScarecrowBody();
Mesh buildScarecrowArms();
Mesh buildFlag();
Mesh buildBarn();

// Shared shapes.

// An ellipsoid around `centre` with the given radii, smooth.
Mesh ellipsoid(const glm::vec3& centre, const glm::vec3& radii, int n, const UvRect& uv);

// A closed blob around the origin whose radius in each unit direction is
// radius(direction); smooth up to smoothAngleDegrees.
Mesh lumpyBlob(int n, const std::function<float(const glm::vec3& direction)>& radius, const glm::vec3& scale,
               const UvRect& uv, float smoothAngleDegrees);

} // namespace assetgen
