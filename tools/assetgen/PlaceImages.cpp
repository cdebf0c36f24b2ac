// The place images shown over a finished player's view: a prize rosette with
// the place ("1st" ... "4th") on a sunny farm background. The image is drawn
// over the whole view, so it is laid out for the usual 4:3 view and stored in a
// square power-of-two texture (stretched back to 4:3 on screen).
#include "AssetWriters.h"
#include "FontFace.h"
#include "Generators.h"
#include "Procedural.h"


#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace assetgen {

namespace {

constexpr const char* fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Storage size and the 4:3 layout space the design is drawn in.
constexpr int imageSize = 1024;
constexpr float layoutWidth = 1024.0f;
constexpr float layoutHeight = 768.0f;
constexpr float rowsPerLayoutUnit = imageSize / layoutHeight; // vertical stretch from layout to storage

// Coverage of a shape from its signed distance (negative inside), with a
// one-pixel soft edge: the anti-aliasing of every shape below.
float coverage(float distance) { return clamp01(0.5f - distance); }

// The colours of one place: the metal of the rosette and its ribbons.
struct PlaceTheme {
    const char* number;
    const char* suffix;
    Color metalLight, metal, metalDark;
};

const PlaceTheme themes[4] = {
    {"1", "st", {1.00f, 0.93f, 0.55f}, {0.93f, 0.71f, 0.13f}, {0.55f, 0.36f, 0.04f}}, // gold
    {"2", "nd", {0.97f, 0.98f, 1.00f}, {0.75f, 0.78f, 0.82f}, {0.40f, 0.43f, 0.48f}}, // silver
    {"3", "rd", {0.98f, 0.78f, 0.58f}, {0.80f, 0.50f, 0.24f}, {0.45f, 0.24f, 0.09f}}, // bronze
    {"4", "th", {0.70f, 0.92f, 0.65f}, {0.30f, 0.66f, 0.33f}, {0.12f, 0.34f, 0.15f}}, // green
};

const Color discColour = {0.10f, 0.16f, 0.38f};
const Color discCentreColour = {0.20f, 0.30f, 0.62f};
const Color outlineColour = {0.06f, 0.06f, 0.12f};
const Color skyLight = {0.60f, 0.82f, 0.98f};
const Color skyDeep = {0.30f, 0.58f, 0.90f};
const Color grassLight = {0.36f, 0.66f, 0.25f};
const Color grassDark = {0.22f, 0.48f, 0.17f};

// The rosette, in layout units.
constexpr float centreX = 512.0f, centreY = 330.0f;
constexpr float rosetteRadius = 262.0f;
constexpr float discRadius = 184.0f;

// A grey-scale mask in storage pixels, 0 = empty, 1 = full.
struct Mask {
    std::vector<float> value = std::vector<float>(static_cast<size_t>(imageSize) * imageSize, 0.0f);
    float at(int x, int y) const {
        if (x < 0 || y < 0 || x >= imageSize || y >= imageSize)
            return 0.0f;
        return value[static_cast<size_t>(y) * imageSize + x];
    }
};

// The place images' text: a face measured and drawn in layout units.
class Font {
public:
    explicit Font(const char* path) : face_(path) {}

    // Width in layout units of `text` at `size` pixels per em.
    float measure(const char* text, int size) {
        face_.setPixelSize(size);
        float width = 0.0f;
        for (const char* c = text; *c; ++c) {
            loadGlyph(*c, FT_LOAD_DEFAULT);
            width += face_.glyph()->advance.x / 64.0f;
        }
        return width;
    }

    // Renders `text` anti-aliased into `mask`, starting at layout x `left` on
    // the layout baseline `baseline`; the glyphs are stretched vertically
    // like the rest of the design.
    void draw(Mask& mask, const char* text, int size, float left, float baseline) {
        face_.setPixelSize(size);
        FT_Matrix stretch{0x10000, 0, 0, static_cast<FT_Fixed>(rowsPerLayoutUnit * 0x10000)};
        FT_Set_Transform(face_.face(), &stretch, nullptr);
        float penX = left;
        const float baselineRow = baseline * rowsPerLayoutUnit;
        for (const char* c = text; *c; ++c) {
            loadGlyph(*c, FT_LOAD_RENDER);
            const FT_GlyphSlot glyph = face_.glyph();
            const FT_Bitmap& bitmap = glyph->bitmap;
            const int x0 = static_cast<int>(std::lround(penX)) + glyph->bitmap_left;
            const int y0 = static_cast<int>(std::lround(baselineRow)) - glyph->bitmap_top;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                for (unsigned col = 0; col < bitmap.width; ++col) {
                    const int x = x0 + static_cast<int>(col), y = y0 + static_cast<int>(row);
                    if (x < 0 || y < 0 || x >= imageSize || y >= imageSize)
                        continue;
                    float& cell = mask.value[static_cast<size_t>(y) * imageSize + x];
                    cell = std::max(cell, bitmap.buffer[row * bitmap.pitch + col] / 255.0f);
                }
            }
            penX += glyph->advance.x / 64.0f;
        }
        FT_Set_Transform(face_.face(), nullptr, nullptr);
    }

private:
    void loadGlyph(char c, FT_Int32 flags) {
        face_.loadGlyph(static_cast<unsigned char>(c), flags);
    }

    FontFace face_;
};

// Grows a mask by an elliptical pen of `radius` layout units (round on screen).
Mask dilate(const Mask& source, float radius) {
    const int rx = static_cast<int>(std::ceil(radius));
    const int ry = static_cast<int>(std::ceil(radius * rowsPerLayoutUnit));
    std::vector<std::pair<int, int>> pen;
    for (int dy = -ry; dy <= ry; ++dy)
        for (int dx = -rx; dx <= rx; ++dx) {
            const float ex = dx / (radius + 0.5f), ey = dy / (radius * rowsPerLayoutUnit + 0.5f);
            if (ex * ex + ey * ey <= 1.0f)
                pen.emplace_back(dx, dy);
        }
    // Only the neighbourhood of what is set can change.
    int minX = imageSize, minY = imageSize, maxX = -1, maxY = -1;
    for (int y = 0; y < imageSize; ++y)
        for (int x = 0; x < imageSize; ++x)
            if (source.at(x, y) > 0.0f) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    Mask grown;
    for (int y = std::max(0, minY - ry); y <= std::min(imageSize - 1, maxY + ry); ++y)
        for (int x = std::max(0, minX - rx); x <= std::min(imageSize - 1, maxX + rx); ++x) {
            float best = 0.0f;
            for (const auto& offset : pen) {
                best = std::max(best, source.at(x + offset.first, y + offset.second));
                if (best >= 1.0f)
                    break;
            }
            grown.value[static_cast<size_t>(y) * imageSize + x] = best;
        }
    return grown;
}

// Sunburst sky over a rolling green hill.
Color background(float x, float y) {
    const float dx = x - centreX, dy = y - centreY;
    const float angle = std::atan2(dy, dx);
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Soft-edged rays: a smooth wave in angle, sharpened a little.
    const float ray = clamp01(0.5f + 2.0f * std::sin(angle * 12.0f));
    Color sky = mix(skyLight, skyDeep, clamp01(distance / 700.0f));
    sky = mix(sky, sky * 1.12f, ray * 0.6f);
    const float hill = 640.0f - 40.0f * std::cos((x - 200.0f) / 260.0f) - 12.0f * std::sin(x / 90.0f);
    const float tufts = fractalNoise(x / 40.0f, y / 40.0f, 0.0f, 3, 0.5f, 77);
    const Color grass = mix(grassDark, grassLight, clamp01((y - hill) / 140.0f * 0.3f + tufts));
    Color colour = mix(sky, grass, coverage(hill - y));
    // Gentle vignette towards the corners keeps the eye on the rosette.
    const float vx = x / layoutWidth - 0.5f, vy = y / layoutHeight - 0.5f;
    return colour * (1.0f - 0.45f * (vx * vx + vy * vy));
}

// The two ribbon tails hanging from behind the rosette, with V-notched ends.
// Returns the coverage and writes the ribbon's colour.
float ribbonTails(float x, float y, const PlaceTheme& theme, Color& colour) {
    float best = 0.0f;
    for (int side = -1; side <= 1; side += 2) {
        const float tilt = side * 0.36f; // radians from straight down
        const float ax = std::sin(tilt), ay = std::cos(tilt);
        const float px = x - centreX, py = y - centreY;
        const float along = px * ax + py * ay;
        const float across = -px * ay + py * ax;
        const float halfWidth = 68.0f + along * 0.08f; // widening towards the end
        const float length = 405.0f, notch = 60.0f;
        const float end = length - notch * (1.0f - std::min(1.0f, std::fabs(across) / halfWidth));
        const float distance = std::max(std::fabs(across) - halfWidth, std::max(along - end, -along));
        const float cover = coverage(distance);
        if (cover > best) {
            best = cover;
            // A fold down the middle: one half lit, the other shaded, with dark hems.
            const float fold = across * side > 0.0f ? 1.0f : 0.78f;
            const float hem = coverage(std::fabs(across) - (halfWidth - 9.0f));
            colour = mix(theme.metal * fold, theme.metalDark, 0.55f * (1.0f - hem));
        }
    }
    return best;
}

// The pleated ring of the rosette: a scalloped disc whose pleats shade from
// light to dark like folded ribbon.
float pleatedRing(float x, float y, const PlaceTheme& theme, Color& colour) {
    const float dx = x - centreX, dy = y - centreY;
    const float angle = std::atan2(dy, dx);
    const float radius = std::sqrt(dx * dx + dy * dy);
    const int pleats = 36;
    const float phase = (angle / (2.0f * pi) + 0.5f) * pleats;
    const float withinPleat = phase - std::floor(phase);
    const float edge = rosetteRadius - 10.0f + 12.0f * std::cos(withinPleat * 2.0f * pi);
    const float shade = 0.55f + 0.6f * withinPleat;
    colour = withinPleat > 0.5f ? mix(theme.metal, theme.metalLight, (withinPleat - 0.5f) * 2.0f * 0.8f)
                                : mix(theme.metalDark, theme.metal, shade);
    // Inner darker band where the pleats gather under the disc.
    colour = mix(colour, theme.metalDark, 0.35f * clamp01(1.0f - (radius - discRadius) / 30.0f));
    return coverage(radius - edge);
}

struct Layers {
    Mask text;
    Mask outline;
    Mask shadow;
};

// Text layers: the place number with its raised suffix, a dark outline and a drop shadow.
Layers textLayers(Font& font, const PlaceTheme& theme) {
    const int numberSize = 250, suffixSize = 108;
    const float gap = 4.0f;
    const float width = font.measure(theme.number, numberSize) + gap + font.measure(theme.suffix, suffixSize);
    const float left = centreX - width / 2.0f - 6.0f;
    const float baseline = centreY + 88.0f;
    Layers layers;
    font.draw(layers.text, theme.number, numberSize, left, baseline);
    font.draw(layers.text, theme.suffix, suffixSize, left + font.measure(theme.number, numberSize) + gap, baseline - 92.0f);
    layers.outline = dilate(layers.text, 7.0f);
    // The shadow is the outline moved down and right, softened by growing it a little more.
    Mask moved;
    const int shiftX = 8, shiftY = static_cast<int>(std::lround(10.0f * rowsPerLayoutUnit));
    for (int y = 0; y < imageSize; ++y)
        for (int x = 0; x < imageSize; ++x)
            moved.value[static_cast<size_t>(y) * imageSize + x] = layers.outline.at(x - shiftX, y - shiftY);
    layers.shadow = dilate(moved, 3.0f);
    return layers;
}

Image drawPlaceImage(Font& font, const PlaceTheme& theme) {
    const Layers layers = textLayers(font, theme);
    Image image(imageSize, imageSize);
    for (int row = 0; row < imageSize; ++row) {
        for (int col = 0; col < imageSize; ++col) {
            const float x = col + 0.5f, y = (row + 0.5f) / rowsPerLayoutUnit;
            Color colour = background(x, y);

            Color ribbon{};
            colour = mix(colour, colour * 0.6f, 0.6f * ribbonTails(x - 10.0f, y - 14.0f, theme, ribbon)); // shadow
            colour = mix(colour, ribbon, ribbonTails(x, y, theme, ribbon));

            const float dx = x - centreX, dy = y - centreY;
            const float radius = std::sqrt(dx * dx + dy * dy);
            Color ring{};
            colour = mix(colour, colour * 0.6f, 0.6f * pleatedRing(x - 10.0f, y - 14.0f, theme, ring)); // shadow
            colour = mix(colour, ring, pleatedRing(x, y, theme, ring));

            // White piping, then the deep blue centre disc with a soft highlight.
            colour = mix(colour, {0.98f, 0.97f, 0.92f}, coverage(radius - (discRadius + 9.0f)));
            const float highlight = clamp01(1.0f - std::sqrt((dx + 50.0f) * (dx + 50.0f) + (dy + 70.0f) * (dy + 70.0f)) / discRadius);
            colour = mix(colour, mix(discColour, discCentreColour, highlight), coverage(radius - discRadius));

            // The text: shadow, outline, then a metallic fill bright at the top.
            const size_t i = static_cast<size_t>(row) * imageSize + col;
            colour = mix(colour, colour * 0.35f, 0.7f * layers.shadow.value[i]);
            colour = mix(colour, outlineColour, layers.outline.value[i]);
            const float sheen = clamp01((y - (centreY - 110.0f)) / 200.0f);
            const Color fill = sheen < 0.5f ? mix(theme.metalLight, theme.metal, sheen * 2.0f)
                                             : mix(theme.metal, mix(theme.metal, theme.metalDark, 0.5f), (sheen - 0.5f) * 2.0f);
            colour = mix(colour, fill, layers.text.value[i]);

            image.set(col, row, toByte(colour.r), toByte(colour.g), toByte(colour.b));
        }
    }
    return image;
}

} // namespace

void generatePlaceImages(const std::string& resourcesDir) {
    Font font(fontPath);
    for (int place = 1; place <= 4; ++place)
        writeBmp(resourcesDir + "/texures/" + std::to_string(place) + ".bmp", drawPlaceImage(font, themes[place - 1]));
}

} // namespace assetgen
