#pragma once

// Painters of the game's textures, one per BMP file. Each returns the finished
// image; the regions of the shared textures are those of TextureAtlas.h.

#include "AssetWriters.h"

namespace assetgen {

Image paintSheepTexture();     // Fur0011_1_M
Image paintLegTexture();       // leg_texture
Image paintDuckTexture();      // duck
Image paintStuffTexture();     // stuff_texture
Image paintBarnTexture();      // barn_textur
Image paintWoodTexture();      // woodTexture
Image paintFlagTexture();      // flag_texture
Image paintScarecrowTexture(); // scarecrow
Image paintStoneTexture();     // stone_texture
Image paintStrawTexture();     // mix_texture
Image paintGroundTexture();    // ground_texture

} // namespace assetgen
