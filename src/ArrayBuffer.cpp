/*
 * Wraps one GL buffer whose capacity and usage are kept from construction, so that each stream can
 * allocate the same storage again before filling it.
 */
#include "ArrayBuffer.h"

#include <GL/glew.h>

namespace Brisvane {

ArrayBuffer::ArrayBuffer(std::size_t capacity, const void* data, unsigned int usage)
    : capacity(capacity), usage(usage) {
    glGenBuffers(1, &id);
    glBindBuffer(GL_ARRAY_BUFFER, id);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), data, usage);
}

ArrayBuffer::~ArrayBuffer() { glDeleteBuffers(1, &id); }

void ArrayBuffer::stream(std::size_t bytes, const void* data) {
    glBindBuffer(GL_ARRAY_BUFFER, id);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, usage);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void ArrayBuffer::feedAttribute(unsigned int location, int components, unsigned int type, bool normalised) {
    glEnableVertexAttribArray(location);
    glBindBuffer(GL_ARRAY_BUFFER, id);
    // The attribute records whichever buffer is bound to GL_ARRAY_BUFFER at this call, so the bind
    // must come first; stride 0 means tightly packed.
    glVertexAttribPointer(location, components, type, normalised ? GL_TRUE : GL_FALSE, 0, nullptr);
}

} // namespace Brisvane
