#pragma once

#include "PhysicsGameObject.h"

namespace Brisvane {

// The hill the race runs on: one mesh, drawn shadow-mapped and, triangle for
// triangle, the collision surface. Placed as stored (identity), it never
// moves, turns or sleeps.
class Ground : public PhysicsGameObject {
public:
    Ground();
    ~Ground() override;
};

} // namespace Brisvane
