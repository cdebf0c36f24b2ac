#include "Texture.h"

#include <cctype>
#include <cstdio>

#include <GL/glew.h>

#include "DdsImage.h"
#include "DxtDecompression.h"
#include "LoadAhead.h"
#include "LoadingStep.h"
#include "MipChain.h"

namespace Brisvane {

// Read for each level while a DDS file loads, so it has to be set before the first such texture is
// built; textures already loaded keep their format.
bool driverSamplesS3tc = true;

namespace {

// The last four characters of the path in lower case (the whole path if shorter).
std::string lowerCaseEnding(const std::string& path) {
    // "rock.BMP" gives ".bmp".
    std::string ending = path.size() > 4 ? path.substr(path.size() - 4) : path;
    // tolower is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending;
}

} // namespace

void uploadBmpImage(unsigned int target, int width, int height, const std::vector<unsigned char>& pixels,
                    int level) {
    // BMP rows are padded to bmpRowAlignment bytes; the upload must step over
    // the padding whatever alignment an earlier upload left behind.
    const bool complete = width >= 0 && height >= 0 &&
                          pixels.size() >= bmpRowBytes(width) * static_cast<std::size_t>(height);
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, bmpRowAlignment);
    if (complete)
        glTexImage2D(target, level, GL_RGB, width, height, 0, GL_BGR, GL_UNSIGNED_BYTE, pixels.data());
    else
        glTexImage2D(target, level, GL_RGB, 0, 0, 0, GL_BGR, GL_UNSIGNED_BYTE, nullptr);
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
}

Texture::Texture(const std::string& path, TextureUpload whenUploaded) : upload(whenUploaded) {
    loadFromFile(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, path);
    // Reloading (with other filters) uploads at once.
    upload = TextureUpload::atLoad;
}

Texture::~Texture() {
    if (id != 0)
        glDeleteTextures(1, &id);
}

void Texture::reload(unsigned int minFilter, unsigned int magFilter) {
    if (id != 0)
        glDeleteTextures(1, &id);
    id = 0;
    heldImage.reset();
    const std::string path = name; // the loader overwrites name with its argument
    loadFromFile(minFilter, magFilter, path);
}

void Texture::bind(int unit) {
    bindToUnit(GL_TEXTURE_2D, id, unit);
    if (heldImage) {
        uploadImage(*heldImage);
        heldImage.reset();
    }
}

void Texture::unbind(int) {}

// The filters reach only the BMP loader; a DDS texture is loaded the same way whatever they are.
void Texture::loadFromFile(unsigned int minFilter, unsigned int magFilter, const std::string& path) {
    const std::string ending = lowerCaseEnding(path);
    if (ending == ".dds") {
        id = loadCompressedTexture(path);
    } else if (ending == ".bmp") {
        id = loadBitmapTexture(path, minFilter, magFilter);
    } else {
        id = 0;
        std::printf("WARNING: Unsupported texture format: \"%s\" of file: \"%s\"", ending.c_str(), path.c_str());
    }
}

unsigned int Texture::loadBitmapTexture(const std::string& path, unsigned int minFilter,
                                        unsigned int magFilter) {
    const LoadingStep step("loading", path);
    name = path;
    // Read ahead during start-up (with its mip chain), or read now.
    ImageAhead image;
    if (takeImageAhead(path, image)) {
        printReadingImage(path);
    } else if (readBmpImage(path, image.pixels, image.width, image.height)) {
        image.mipLevels = bmpMipChain(image.width, image.height, image.pixels);
    }

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (upload == TextureUpload::atFirstBind)
        heldImage = std::make_unique<ImageAhead>(std::move(image));
    else
        uploadImage(image);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    return texture;
}

void Texture::uploadImage(const ImageAhead& image) {
    uploadBmpImage(GL_TEXTURE_2D, image.width, image.height, image.pixels);
    // The mip chain is made here rather than by the driver: on a software
    // renderer its generation costs more than the upload, and the first one
    // far more; and it can be made on another thread.
    for (std::size_t level = 0; level < image.mipLevels.size(); ++level) {
        const MipLevel& below = image.mipLevels[level];
        uploadBmpImage(GL_TEXTURE_2D, below.width, below.height, below.pixels, static_cast<int>(level) + 1);
    }
}

unsigned int Texture::loadCompressedTexture(const std::string& path) {
    const LoadingStep step("loading", path);
    name = path;
    DdsImage image;
    if (!readDdsImage(path, image))
        return 0;

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Only the levels that lie completely in the file are uploaded. No filters
    // are set: without the chain down to 1 x 1 the texture is incomplete.
    for (std::size_t level = 0; level < image.levels.size(); ++level) {
        const DdsLevel& l = image.levels[level];
        const GLsizei width = static_cast<GLsizei>(l.width), height = static_cast<GLsizei>(l.height);
        if (driverSamplesS3tc) {
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), image.format, width, height, 0,
                                   static_cast<GLsizei>(l.size), image.data.data() + l.offset);
        } else {
            const std::vector<unsigned char> pixels = decompressDdsLevel(image, l);
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, width, height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, pixels.data());
        }
    }
    return texture;
}

} // namespace Brisvane
