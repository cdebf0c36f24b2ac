#pragma once

#include "IResource.h"

namespace Brisvane {

// A vertex array object. Core-profile drawing needs one bound; it is bound
// once, when it is created, and every later draw uses the one created last.
// Owned by its user (a material, the particle emitter, the debug drawer).
class VertexArray : public IResource {
public:
    // Creates the vertex array object and binds it.
    VertexArray();
    ~VertexArray() override;

    // Both do nothing: the attribute arrays are specified by the buffers' bind.
    void bind() override;
    void unbind() override;

    unsigned int id = 0;
};

} // namespace Brisvane
