/*
 * Creates a vertex array object that stays bound after construction, as bind and unbind leave the
 * binding alone.
 */
#include "VertexArray.h"

#include <GL/glew.h>

namespace Brisvane {

VertexArray::VertexArray() {
    glGenVertexArrays(1, &id);
    glBindVertexArray(id);
}

VertexArray::~VertexArray() { glDeleteVertexArrays(1, &id); }

void VertexArray::bind() {}

void VertexArray::unbind() {}

} // namespace Brisvane
