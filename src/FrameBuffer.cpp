/*
 * Wraps an OpenGL frame buffer object around textures owned elsewhere and skips glViewport calls
 * that would change nothing. Attaching takes the size from the textures and resets the draw area
 * to it; binding turns the draw area into the viewport. Since unbinding leaves the buffer bound,
 * whoever draws next must bind its own target first.
 */
#include "FrameBuffer.h"

#include <algorithm>

#include <GL/glew.h>

#include "FatalError.h"
#include "RenderTexture.h"

namespace Brisvane {

ViewportRect viewportCache;

// A glViewport call that bypassed this function would leave the cache stale, and a change that is
// needed could then be skipped.
void setViewport(int x, int y, int width, int height) {
    if (viewportCache.x == x && viewportCache.y == y && viewportCache.width == width &&
        viewportCache.height == height)
        return;
    glViewport(x, y, width, height);
    viewportCache = {x, y, width, height};
}

FrameBuffer::FrameBuffer(RenderTexture* colour, RenderTexture* depth) {
    glGenFramebuffers(1, &id);
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    // Must come before bind, whose viewport uses the draw area set here.
    attach(colour, depth);
    bind();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    if (colour)
        glClear(GL_COLOR_BUFFER_BIT);
    if (depth)
        glClear(GL_DEPTH_BUFFER_BIT);
    unbind();
}

FrameBuffer::~FrameBuffer() { glDeleteFramebuffers(1, &id); }

void FrameBuffer::bind() {
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    setViewport(0, 0, drawWidth, drawHeight);
}

void FrameBuffer::unbind() {}

void FrameBuffer::clear(bool clearColour, bool clearDepth, float r, float g, float b, float a) {
    // The viewport does not limit glClear, so a narrowed draw area still gets its whole
    // attachments cleared.
    bind();
    glClearColor(r, g, b, a);
    if (clearColour)
        glClear(GL_COLOR_BUFFER_BIT);
    if (clearDepth)
        glClear(GL_DEPTH_BUFFER_BIT);
    unbind();
}

void FrameBuffer::attach(RenderTexture* colour, RenderTexture* depth) {
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    if (depth) {
        const GLenum attachment =
            depth->kind == RenderTexture::depthStencilKind ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
        glFramebufferTexture(GL_FRAMEBUFFER, attachment, depth->id, 0);
        width = depth->width;
        height = depth->height;
    }
    if (colour) {
        glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, colour->id, 0);
        const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
        glDrawBuffers(1, &drawBuffer);
        // Assigned after the depth texture's size, so with both textures the colour size counts.
        width = colour->width;
        height = colour->height;
    } else {
        glDrawBuffer(GL_NONE);
    }
    drawWidth = width;
    drawHeight = height;
    if (colour || depth) {
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        // An incomplete frame buffer cannot be drawn to; nothing sensible can follow.
        if (status != GL_FRAMEBUFFER_COMPLETE)
            failAssertion("status == GL_FRAMEBUFFER_COMPLETE", "src/FrameBuffer", __LINE__);
    }
}

void FrameBuffer::setDrawArea(int areaWidth, int areaHeight) {
    // The inner max keeps the upper bound at least 1 for a size of 0, as std::clamp needs. With
    // width 800, a request of 0 gives 1 and 1000 gives 800; the next bind applies it.
    drawWidth = std::clamp(areaWidth, 1, std::max(1, width));
    drawHeight = std::clamp(areaHeight, 1, std::max(1, height));
}

} // namespace Brisvane
