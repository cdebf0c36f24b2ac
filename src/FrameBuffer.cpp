/*
 * Wraps an OpenGL frame buffer object that draws into textures owned elsewhere. The constructor
 * creates the object, attach connects the textures, takes over their size and checks the result,
 * and bind then directs drawing there with a viewport of the current draw area. Viewport changes
 * pass through setViewport, which compares them with the shared viewportCache. When GL calls the
 * result incomplete, attach builds a message from the purpose, the size and the cause and reports
 * it as a failure.
 */
#include "FrameBuffer.h"

#include <algorithm>
#include <string>

#include <GL/glew.h>

#include "FatalError.h"
#include "RenderTexture.h"

namespace Brisvane {

// Starts as a zero-size rectangle, so the first request with a real size differs and reaches
// glViewport.
ViewportRect viewportCache;

namespace {

const char* const outOfMemoryText = "the graphics driver ran out of memory for its textures (GL_OUT_OF_MEMORY)";

// True when the errors GL holds (which it takes back) include running out of
// memory: a texture that got no storage for that reason shows up only as an
// incomplete frame buffer, with a status that says nothing of the cause.
bool outOfMemoryReported() {
    bool outOfMemory = false;
    // A lost context may report errors without end: a few are enough.
    for (int i = 0; i < 16; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            break;
        // Reading goes on after a match, so the other errors GL holds are taken back too, up to
        // the limit.
        outOfMemory = outOfMemory || error == GL_OUT_OF_MEMORY;
    }
    return outOfMemory;
}

} // namespace

void setViewport(int x, int y, int width, int height) {
    if (viewportCache.x == x && viewportCache.y == y && viewportCache.width == width &&
        viewportCache.height == height)
        return;
    glViewport(x, y, width, height);
    viewportCache = {x, y, width, height};
}

FrameBuffer::FrameBuffer(RenderTexture* colour, RenderTexture* depth, const char* bufferPurpose)
    : purpose(bufferPurpose) {
    glGenFramebuffers(1, &id);
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    // attach comes before bind because it sets the draw area that bind uses for the viewport.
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

// The viewport belongs to the GL context, not to the frame buffer, so each bind has to set it
// again.
void FrameBuffer::bind() {
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    setViewport(0, 0, drawWidth, drawHeight);
}

void FrameBuffer::unbind() {}

// glClear ignores the viewport, so the whole attachments are cleared even after setDrawArea has
// narrowed drawing; the scissor and write masks still apply.
void FrameBuffer::clear(bool clearColour, bool clearDepth, float r, float g, float b, float a) {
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
        // With both textures given, the colour texture's size replaces the depth texture's.
        width = colour->width;
        height = colour->height;
    } else {
        // Without a colour texture, colour output is switched off: a draw buffer that names an
        // empty attachment can make a depth-only frame buffer incomplete.
        glDrawBuffer(GL_NONE);
    }
    drawWidth = width;
    drawHeight = height;
    if (colour || depth) {
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        // Draws into an incomplete frame buffer do nothing: the game would go
        // on with a black or frozen view. It ends instead, saying why.
        if (status != GL_FRAMEBUFFER_COMPLETE)
            reportUnrecoverableFailure("Cannot draw into " + std::string(purpose) + " of " + std::to_string(width) +
                                       " x " + std::to_string(height) + " pixels: " +
                                       (outOfMemoryReported() ? outOfMemoryText : frameBufferStatusText(status)));
    }
}

const char* frameBufferStatusText(unsigned int status) {
    switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "the frame buffer is incomplete (GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT): the graphics driver could "
               "not allocate a texture of that size (larger than it allows, or out of memory)";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "the frame buffer is incomplete (GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT): nothing is attached";
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "the graphics driver does not support its texture formats together (GL_FRAMEBUFFER_UNSUPPORTED)";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
        return "the frame buffer is incomplete (GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER)";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
        return "the frame buffer is incomplete (GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER)";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
        return "the frame buffer is incomplete (GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE)";
    case GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS:
        return "the frame buffer is incomplete (GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS)";
    case 0:
        return "the graphics driver could not check the frame buffer (out of memory, or the context is lost)";
    default:
        return "the frame buffer is incomplete (unknown status)";
    }
}

// Only stores the size; the viewport follows at the next bind. For a 1280 x 720 buffer, 2000 x 0
// becomes 1280 x 1. The inner max keeps the upper bound at 1 or more, since std::clamp is
// undefined when its bounds cross.
void FrameBuffer::setDrawArea(int areaWidth, int areaHeight) {
    drawWidth = std::clamp(areaWidth, 1, std::max(1, width));
    drawHeight = std::clamp(areaHeight, 1, std::max(1, height));
}

} // namespace Brisvane
