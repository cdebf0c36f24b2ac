#pragma once

#include <memory>
#include <string>
#include <vector>

#include "BmpImage.h"
#include "ITexture.h"
#include "LoadAhead.h"

namespace Brisvane {

// Whether the driver samples S3TC (DXT) textures. Set at start-up from the
// driver's extensions; without it, DDS images are decompressed while loading
// and uploaded as RGBA.
extern bool driverSamplesS3tc;

// When a loaded BMP image goes to the driver: at once, or when the texture is
// first bound (for an image no early frame shows: its upload then costs
// nothing at start-up). Its file is read, and its line printed, at load
// either way.
enum class TextureUpload { atLoad, atFirstBind };

// A 2D texture loaded from a BMP or DDS file; shared through the texture cache.
class Texture : public ITexture {
public:
    // Loads `path` with trilinear minification and linear magnification.
    explicit Texture(const std::string& path, TextureUpload upload = TextureUpload::atLoad);
    ~Texture() override;

    // Binds the texture, first uploading an image held for its first bind.
    void bind(int unit) override;
    void unbind(int unit) override;

    // Picks the loader by the file ending (.dds or .bmp, any case) and stores the
    // new GL name in id. Does not delete an earlier GL texture: reload does.
    void loadFromFile(unsigned int minFilter, unsigned int magFilter, const std::string& path);
    // Deletes the GL texture and loads the same file (`name`) again with new filters.
    void reload(unsigned int minFilter, unsigned int magFilter);
    // Uploads a BMP with mip-maps and the given filters; a failed read gives a
    // GL name with a 0 x 0 image.
    unsigned int loadBitmapTexture(const std::string& path, unsigned int minFilter,
                                   unsigned int magFilter);
    // Uploads the complete DXT levels of a DDS file (decompressed first where
    // the driver lacks S3TC); 0 on failure.
    unsigned int loadCompressedTexture(const std::string& path);

    unsigned int id = 0; // 0 = no texture
    std::string name;    // the path the texture was loaded from

private:
    // Uploads the image (and its mip chain) to the bound texture.
    static void uploadImage(const ImageAhead& image);

    TextureUpload upload = TextureUpload::atLoad;
    // The image read for an upload at the first bind, until then.
    std::unique_ptr<ImageAhead> heldImage;
};

// Uploads BMP pixels (padded bottom-up BGR rows, as readBmpImage gives them) to
// `level` of `target` of the bound texture; pixels that do not cover width x
// height give a 0 x 0 image.
void uploadBmpImage(unsigned int target, int width, int height, const std::vector<unsigned char>& pixels,
                    int level = 0);

} // namespace Brisvane
