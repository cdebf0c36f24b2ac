#pragma once

// Sizes of the generated models that the ground must respect: how far each
// object's base reaches, and how far below its origin the base lies. The model
// builders build to these numbers and the ground builder flattens the ground
// under them. Model units; the physics scales only the drawn model.

#include "CourseLayout.h"

namespace assetgen::ModelDimensions {

// Barrels and stones collide as a sphere of radius sqrt(3) around their origin
// (at scale 1); their models hang down to that sphere's bottom.
constexpr float sphereRadius = 1.7320508f;
// How deep the ground buries a resting barrel, stone or straw bale.
constexpr float restingSink = 0.1f;

constexpr float barrelBaseRadius = 1.25f;
constexpr float barrelHeight = 3.3f;
constexpr float stoneBaseRadius = 1.5f;

// Straw bale: a box around its origin.
constexpr float baleHalfLength = 1.1f; // x
constexpr float baleHalfHeight = 0.6f; // y
constexpr float baleHalfDepth = 0.7f;  // z

// Trees stand on the foot of their trunk at the origin.
constexpr float treeRootRadius = 0.8f;
constexpr float stumpRootRadius = 0.8f;
// A fallen trunk lies along x, its underside at the origin's height.
constexpr float trunkHalfLength = 4.0f;
constexpr float trunkRadius = 0.5f;

constexpr float scarecrowPostRadius = 0.5f;

// The gate: posts at x = -gateHalfSize and +gateHalfSize, a mat from
// z = -gateHalfSize to +gateHalfSize, so its footprint is square.
constexpr float gateHalfSize = 6.0f;

// The barn: walls around the origin, doors on the z ends.
constexpr float barnHalfWidth = 5.0f;  // x
constexpr float barnHalfLength = 7.0f; // z

// The sheep's legs hang from the hip down to the hoof's sole.
constexpr float legLength = 1.4f;
// The sheep's wool ball (CourseLayout.h); the opaque body stays inside it but
// for the head.
constexpr float woolBallRadius = Brisvane::CourseLayout::sheepWoolRadius;

} // namespace assetgen::ModelDimensions
