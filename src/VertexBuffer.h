#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "IResource.h"

namespace Brisvane {

// Fixed attribute locations that every vertex shader declares itself.
constexpr unsigned int positionLocation = 0;
constexpr unsigned int uvLocation = 1;
constexpr unsigned int normalLocation = 2;

// The GL side shared by the three attribute buffers: one tightly packed float
// attribute per buffer, uploaded once with GL_STATIC_DRAW.
class AttributeBuffer : public IResource {
public:
    ~AttributeBuffer() override;

    // Enables the attribute array and points it at this buffer.
    void bind() override;
    // Disables the attribute array; the array-buffer binding is left as it is.
    void unbind() override;

    unsigned int id = 0; // the buffer object name

protected:
    // Creates the buffer name; uploads `byteCount` bytes unless the input is
    // empty and `uploadWhenEmpty` is false. Leaves the buffer bound.
    AttributeBuffer(unsigned int location, int components, const void* bytes,
                    std::size_t byteCount, bool uploadWhenEmpty);
    // Replaces the buffer's whole store with `byteCount` bytes. Leaves the buffer bound.
    void upload(const void* bytes, std::size_t byteCount);

private:
    unsigned int location;
    int components;
};

// Positions (3 floats, attribute 0). An empty list creates a buffer name only.
class VertexBuffer : public AttributeBuffer {
public:
    explicit VertexBuffer(const std::vector<glm::vec3>& elements);
    // Replaces the positions, both the CPU copy and the uploaded store.
    void replace(const std::vector<glm::vec3>& elements);
    std::vector<glm::vec3> data; // the CPU copy of what was uploaded
};

// Texture coordinates (2 floats, attribute 1). An empty list gets an empty store.
class UVBuffer : public AttributeBuffer {
public:
    explicit UVBuffer(const std::vector<glm::vec2>& elements);
    std::vector<glm::vec2> data;
};

// Normals (3 floats, attribute 2). An empty list gets an empty store.
class NormalBuffer : public AttributeBuffer {
public:
    explicit NormalBuffer(const std::vector<glm::vec3>& elements);
    std::vector<glm::vec3> data;
};

} // namespace Brisvane
