/*
 * Stores vertex attributes in GL buffers. The derived classes choose the location, the component
 * count and what an empty list does, while the base creates, fills and binds the buffer. Their
 * constructors pass `elements` to the base, not `data`, because the base is constructed before
 * that member exists.
 */
#include "VertexBuffer.h"

#include <GL/glew.h>

namespace Brisvane {

AttributeBuffer::AttributeBuffer(unsigned int location, int components, const void* bytes,
                                 std::size_t byteCount, bool uploadWhenEmpty)
    : location(location), components(components) {
    glGenBuffers(1, &id);
    if (byteCount == 0 && !uploadWhenEmpty)
        return;
    upload(bytes, byteCount);
}

void AttributeBuffer::upload(const void* bytes, std::size_t byteCount) {
    glBindBuffer(GL_ARRAY_BUFFER, id);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(byteCount), bytes, GL_STATIC_DRAW);
}

AttributeBuffer::~AttributeBuffer() { glDeleteBuffers(1, &id); }

void AttributeBuffer::bind() {
    glEnableVertexAttribArray(location);
    // glVertexAttribPointer records the buffer bound at that moment, so this call has to come
    // before it.
    glBindBuffer(GL_ARRAY_BUFFER, id);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, nullptr);
}

void AttributeBuffer::unbind() { glDisableVertexAttribArray(location); }

// An empty position list creates only the name: nothing is bound or uploaded.
VertexBuffer::VertexBuffer(const std::vector<glm::vec3>& elements)
    : AttributeBuffer(positionLocation, 3, elements.data(), elements.size() * sizeof(glm::vec3), false),
      data(elements) {}

// Unlike the constructor, this uploads an empty list too, so no old positions stay in the store.
void VertexBuffer::replace(const std::vector<glm::vec3>& elements) {
    data = elements;
    upload(data.data(), data.size() * sizeof(glm::vec3));
}

UVBuffer::UVBuffer(const std::vector<glm::vec2>& elements)
    : AttributeBuffer(uvLocation, 2, elements.data(), elements.size() * sizeof(glm::vec2), true),
      data(elements) {}

NormalBuffer::NormalBuffer(const std::vector<glm::vec3>& elements)
    : AttributeBuffer(normalLocation, 3, elements.data(), elements.size() * sizeof(glm::vec3), true),
      data(elements) {}

} // namespace Brisvane
