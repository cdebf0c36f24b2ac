/*
 * Loads six BMP images into one OpenGL cube map, which bind then attaches to a texture unit. The
 * constructor creates and fills the texture at once and the destructor deletes it, so both need a
 * current OpenGL context.
 */
#include "CubemapTexture.h"

#include <vector>

#include <GL/glew.h>

#include "BmpImage.h"
#include "LoadAhead.h"
#include "Texture.h"

namespace Brisvane {

CubemapTexture::CubemapTexture(const std::string& folder, const std::string& positiveX,
                               const std::string& negativeX, const std::string& positiveY,
                               const std::string& negativeY, const std::string& positiveZ,
                               const std::string& negativeZ) {
    const bool endsInSeparator = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
    // Both "sky" and "sky/" lead to "sky/" before the file name.
    const std::string directory = endsInSeparator ? folder : folder + "/";
    // The order matches OpenGL's consecutive face constants, so the loop below can add the index:
    // face 2 is positive Y.
    faceFiles = {directory + positiveX, directory + negativeX, directory + positiveY,
                 directory + negativeY, directory + positiveZ, directory + negativeZ};

    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_CUBE_MAP, id);
    // One pixel list for all faces: a face that cannot be read keeps the
    // previous face's image.
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    for (int face = 0; face < 6; ++face) {
        readBmpImageAhead(faceFiles[face], pixels, width, height);
        uploadBmpImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, width, height, pixels);
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default minifying filter expects mipmaps; none are made here, so the texture would be
    // incomplete without this line.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Clamping keeps filtering at a face's border from blending in texels of its opposite edge.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

CubemapTexture::~CubemapTexture() {
    if (id != 0)
        glDeleteTextures(1, &id);
}

void CubemapTexture::bind(int unit) { bindToUnit(GL_TEXTURE_CUBE_MAP, id, unit); }

// Does nothing: the cube map stays bound to its unit until another one replaces it.
void CubemapTexture::unbind(int) {}

} // namespace Brisvane
