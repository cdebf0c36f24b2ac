#pragma once

// Painters of the game's textures, one per BMP file. Each returns the finished
// image; the regions of the shared textures are those of TextureAtlas.h. The
// table in Textures.cpp names the file each one paints.

#include "AssetWriters.h"

namespace assetgen {

Image paintSheepTexture();
Image paintLegTexture();
Image paintDuckTexture();
Image paintStuffTexture();
Image paintBarnTexture();
Image paintWoodTexture();
Image paintFlagTexture();
Image paintScarecrowTexture();
Image paintStoneTexture();
Image paintStrawTexture();
Image paintGroundTexture();

} // namespace assetgen
