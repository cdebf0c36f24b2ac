#include "Generators.h"
#include "TexturePainters.h"

namespace assetgen {

namespace {

// One texture file: its name under texures/ and the painter of its image.
struct TextureFile {
    const char* file;
    Image (*paint)();
};

// Every texture written by generateTextures, in the order it writes them,
// under the source file that holds their painters. The last column names the
// namespace of TextureAtlas.h that lays out the texture's regions, shared with
// the models that use it; "whole" marks a texture painted as one tile.
const TextureFile textureFiles[] = {
    // file                 painter                    atlas (TextureAtlas.h)
    // AnimalTextures.cpp
    {"Fur0011_1_M.bmp",     paintSheepTexture},     // SheepAtlas
    {"leg_texture.bmp",     paintLegTexture},       // LegAtlas
    {"duck.bmp",            paintDuckTexture},      // DuckAtlas
    // WoodTextures.cpp
    {"stuff_texture.bmp",   paintStuffTexture},     // StuffAtlas
    {"barn_textur.bmp",     paintBarnTexture},      // BarnAtlas
    {"woodTexture.bmp",     paintWoodTexture},      // whole
    // FieldTextures.cpp
    {"flag_texture.bmp",    paintFlagTexture},      // FlagAtlas
    {"scarecrow.bmp",       paintScarecrowTexture}, // ScarecrowAtlas
    {"stone_texture.bmp",   paintStoneTexture},     // whole
    {"mix_texture.bmp",     paintStrawTexture},     // StrawAtlas
    // GroundTexture.cpp
    {"ground_texture.bmp",  paintGroundTexture},    // GroundAtlas
};

} // namespace

void generateTextures(const std::string& resourcesDir) {
    const std::string folder = resourcesDir + "/texures/";
    for (const TextureFile& texture : textureFiles)
        writeBmp(folder + texture.file, texture.paint());
}

} // namespace assetgen
