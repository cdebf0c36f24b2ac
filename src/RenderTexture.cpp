/*
 * Allocates an empty 2D texture whose storage format follows the requested kind, ready to be
 * rendered into and later sampled. The constructor does all the setup and leaves the new texture
 * bound, and the destructor deletes its name, so both need a current GL context.
 */
#include "RenderTexture.h"

#include <GL/glew.h>

namespace Brisvane {

RenderTexture::RenderTexture(int textureWidth, int textureHeight, int textureKind) : kind(textureKind) {
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    if (kind == depthKind) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, textureWidth, textureHeight, 0,
                     GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        // Shadow samplers return the comparison result instead of the depth.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    } else if (kind == colourKind) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth, textureHeight, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    } else if (kind == depthStencilKind) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, textureWidth, textureHeight, 0, GL_DEPTH_STENCIL,
                     GL_UNSIGNED_INT_24_8, nullptr);
    }
    // Only level 0 has storage, so minification must not use mipmaps; GL's default filter does and
    // would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    width = textureWidth;
    height = textureHeight;
}

RenderTexture::~RenderTexture() { glDeleteTextures(1, &id); }

void RenderTexture::bind(int unit) { bindToUnit(GL_TEXTURE_2D, id, unit); }

// The texture stays on its unit until another bind there replaces it.
void RenderTexture::unbind(int) {}

} // namespace Brisvane
