#pragma once

namespace Brisvane {

// Base of every owner of an OpenGL object. The object is created in the
// constructor and deleted in the destructor, always with the context current.
class IResource {
public:
    virtual ~IResource() = default;
    // Makes the resource current for drawing.
    virtual void bind() = 0;
    // Undoes what bind set up, where anything needs undoing.
    virtual void unbind() = 0;

    IResource() = default;
    IResource(const IResource&) = delete;
    IResource& operator=(const IResource&) = delete;
};

} // namespace Brisvane
