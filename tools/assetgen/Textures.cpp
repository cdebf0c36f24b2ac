#include "Generators.h"
#include "TexturePainters.h"

namespace assetgen {

void generateTextures(const std::string& resourcesDir) {
    const std::string folder = resourcesDir + "/texures/";
    writeBmp(folder + "Fur0011_1_M.bmp", paintSheepTexture());
    writeBmp(folder + "leg_texture.bmp", paintLegTexture());
    writeBmp(folder + "duck.bmp", paintDuckTexture());
    writeBmp(folder + "stuff_texture.bmp", paintStuffTexture());
    writeBmp(folder + "barn_textur.bmp", paintBarnTexture());
    writeBmp(folder + "woodTexture.bmp", paintWoodTexture());
    writeBmp(folder + "flag_texture.bmp", paintFlagTexture());
    writeBmp(folder + "scarecrow.bmp", paintScarecrowTexture());
    writeBmp(folder + "stone_texture.bmp", paintStoneTexture());
    writeBmp(folder + "mix_texture.bmp", paintStrawTexture());
    writeBmp(folder + "ground_texture.bmp", paintGroundTexture());
}

} // namespace assetgen
