#pragma once

// Where each part of a shared texture lies. The model builders map their parts'
// texture coordinates into these rectangles and the painters fill them, so the
// two always agree. Rectangles are in pixels, y counted from the top row.

#include "GroundTexturing.h"
#include "MeshBuilder.h"

namespace assetgen {

struct PixelRect {
    int x, y, w, h;
};

// The rectangle as texture coordinates of an image of the given size.
inline UvRect uvOf(const PixelRect& r, int imageWidth, int imageHeight) {
    return UvRect::pixels(r.x, r.y, r.w, r.h, imageWidth, imageHeight);
}

// Fur0011_1_M: the sheep's body under the wool, its head, ears and eyes.
namespace SheepAtlas {
constexpr int size = 512;
constexpr PixelRect wool{0, 0, 512, 256};
constexpr PixelRect face{0, 256, 256, 256};
constexpr PixelRect earInside{256, 256, 128, 128};
constexpr PixelRect earOutside{384, 256, 128, 128};
constexpr PixelRect eye{256, 384, 128, 128};
constexpr PixelRect nose{384, 384, 128, 128};
} // namespace SheepAtlas

// leg_texture: one leg from its top (first row) to the hoof's sole (last
// row), the rows spread evenly over the leg's height; the leg's thigh (in the
// fleece, shaded by it) and its hoof are shaped to end where their rows end.
namespace LegAtlas {
constexpr int width = 256;
constexpr int height = 512;
constexpr int woolBottom = 280; // rows above this are the thigh, up in the fleece
constexpr int hoofTop = 466;    // rows from here down are hoof
} // namespace LegAtlas

// duck: the bonus duck.
namespace DuckAtlas {
constexpr int size = 512;
constexpr PixelRect body{0, 0, 512, 256};
constexpr PixelRect wing{0, 256, 256, 256};
constexpr PixelRect beak{256, 256, 128, 128};
constexpr PixelRect eye{384, 256, 128, 128};
constexpr PixelRect head{256, 384, 256, 128};
} // namespace DuckAtlas

// stuff_texture: shared by the trees, stumps, fallen trunks and barrels.
namespace StuffAtlas {
constexpr int size = 1024;
constexpr PixelRect bark{0, 0, 256, 512};
constexpr PixelRect leaves{256, 0, 512, 512};
constexpr PixelRect darkLeaves{768, 0, 256, 512};
constexpr PixelRect rings{0, 512, 256, 256};
constexpr PixelRect staves{256, 512, 512, 256}; // u around the barrel, t up its height
constexpr PixelRect lid{768, 512, 256, 256};
// The iron bands painted across the staves, as fractions of the barrel's height.
constexpr float barrelBands[] = {0.07f, 0.27f, 0.73f, 0.93f};
constexpr float barrelBandHalfWidth = 0.03f;
constexpr PixelRect mossyBark{0, 768, 512, 256};
constexpr PixelRect brokenWood{512, 768, 256, 256};
} // namespace StuffAtlas

// barn_textur: the barn's walls, trim, roof, doors, windows and foundation.
namespace BarnAtlas {
constexpr int size = 1024;
constexpr PixelRect planks{0, 0, 512, 512};
constexpr PixelRect roof{512, 0, 512, 512};
constexpr PixelRect door{0, 512, 256, 384};
constexpr PixelRect window{256, 512, 128, 128};
constexpr PixelRect trim{256, 640, 256, 64};
constexpr PixelRect foundation{512, 512, 512, 256};
constexpr PixelRect gablePlanks{512, 768, 512, 256};
constexpr PixelRect darkWood{256, 704, 256, 192};
} // namespace BarnAtlas

// flag_texture: the start and finish gate. The gate's material repeats the
// texture twice along u, so the model halves its u coordinates (0 to 0.5) and
// the repeat lands them on these rectangles.
namespace FlagAtlas {
constexpr int size = 512;
constexpr PixelRect banner{0, 0, 512, 192};
constexpr PixelRect pole{0, 192, 128, 320};
constexpr PixelRect pennant{128, 192, 128, 128};
constexpr PixelRect mat{256, 192, 256, 256};
constexpr PixelRect footing{128, 320, 128, 192};
constexpr PixelRect matEdge{256, 448, 256, 64};
} // namespace FlagAtlas

// scarecrow: the post, shirt, trousers, sack head and straw hat.
namespace ScarecrowAtlas {
constexpr int size = 512;
constexpr PixelRect shirt{0, 0, 256, 256};
constexpr PixelRect sackFace{256, 0, 256, 256};
constexpr PixelRect hat{0, 256, 256, 128};
constexpr PixelRect post{256, 256, 128, 256};
constexpr PixelRect straw{384, 256, 128, 256};
constexpr PixelRect trousers{0, 384, 256, 128};
} // namespace ScarecrowAtlas

// mix_texture: the straw bale's long sides (u along the bale) and cut ends.
namespace StrawAtlas {
constexpr int size = 512;
constexpr PixelRect side{0, 0, 512, 256};
constexpr PixelRect end{0, 256, 512, 256};
// The two twines run round the bale at these fractions of its length.
constexpr float twines[] = {0.25f, 0.75f};
constexpr float twineHalfWidth = 0.012f;
} // namespace StrawAtlas

// ground_texture: a band for the track (u along the route, t across it) above
// two bands of terrain (grass and rock) that repeat along u; across t each
// terrain tile is framed by a wrapped border so that neighbouring bands do not
// bleed into it.
namespace GroundAtlas {
// The layout is the lit shader's too (GroundTexturing.h).
namespace Layout = Brisvane::GroundTexturing;
constexpr int size = static_cast<int>(Layout::groundTextureSize);
constexpr PixelRect track{0, 0, size, static_cast<int>(Layout::grassTopRow)};
constexpr PixelRect grass{0, static_cast<int>(Layout::grassTopRow), size,
                          static_cast<int>(Layout::rockTopRow - Layout::grassTopRow)};
constexpr PixelRect rock{0, static_cast<int>(Layout::rockTopRow), size, static_cast<int>(Layout::groundTextureSize - Layout::rockTopRow)};
constexpr int tileBorder = static_cast<int>(Layout::tileBorder); // wrapped rows above and below each terrain tile
constexpr int tileRows = static_cast<int>(Layout::tileRows);     // rows of one terrain tile
static_assert(grass.h == tileRows + 2 * tileBorder && rock.h == grass.h, "a terrain band is one wrapped tile");
static_assert(2 * static_cast<int>(Layout::bandMiddleRow) == track.h, "the track's middle is the band's");
// Across the track band, the distance from its middle row as a fraction of
// half its height: the dirt of the track reaches trackEdge, beyond it lies
// the grassy verge; the dirt turns into the verge's grass from trackVergeFrom
// to trackVergeTo (the same fraction), give or take the edge's raggedness.
constexpr float trackEdge = Layout::trackEdge;
constexpr float trackVergeFrom = Layout::trackVergeFrom;
constexpr float trackVergeTo = Layout::trackVergeTo;
} // namespace GroundAtlas

} // namespace assetgen
