#pragma once

#include "IResource.h"

namespace Brisvane {

class RenderTexture;

// The last rectangle given to glViewport. Every viewport change of the program
// goes through setViewport, so glViewport is only called when it changes.
struct ViewportRect {
    int x = 0, y = 0, width = 0, height = 0;
};
extern ViewportRect viewportCache;
void setViewport(int x, int y, int width, int height);

// An off-screen frame buffer whose attachments are render textures (not owned).
class FrameBuffer : public IResource {
public:
    // Creates the frame buffer, attaches the textures (either may be null) and
    // clears them to (0, 0, 0, 0) and depth 1. Leaves it bound. `purpose` (a
    // string literal, e.g. "the wool's light buffer") names it in errors.
    FrameBuffer(RenderTexture* colour, RenderTexture* depth, const char* purpose = "a frame buffer");
    ~FrameBuffer() override;

    // Binds it and sets the viewport to its draw area (through viewportCache).
    void bind() override;
    // Does nothing, despite its name: the frame buffer stays bound until another is bound.
    void unbind() override;
    // Binds it and clears colour and/or depth with the given clear colour.
    virtual void clear(bool clearColour, bool clearDepth, float r, float g, float b, float a);
    // Points the frame buffer at other textures; a null texture leaves that
    // attachment as it was, and the draw area becomes the whole size again.
    // An incomplete result (a texture the driver could not allocate) is
    // reported as an unrecoverable failure naming the purpose, size and cause:
    // the game ends cleanly after the frame, and draws into it do nothing.
    void attach(RenderTexture* colour, RenderTexture* depth);
    // Draws into the width x height rectangle at the lower-left corner only
    // (clamped to 1..the size): a view rendered at a lower scale keeps its
    // textures and only narrows its viewport.
    void setDrawArea(int width, int height);

    unsigned int id = 0;
    int width = 0;       // the attachments' size
    int height = 0;
    int drawWidth = 0;   // the part that bind's viewport covers, from the origin
    int drawHeight = 0;
    const char* purpose;
};

// What an incomplete frame buffer's status means, for the error line.
const char* frameBufferStatusText(unsigned int status);

} // namespace Brisvane
