// The game's icon for the desktop's menu: a sheep's face in its fleece, in
// front of sky and meadow, on a rounded square. Drawn as shapes in the unit
// square at every size (each pixel averages a 4 x 4 grid of samples), so the
// small sizes stay sharp rather than being shrunk from the large one.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AssetWriters.h"
#include "Generators.h"

namespace assetgen {

namespace {

struct Rgba {
    float r, g, b, a;
};

Rgba over(const Rgba& top, const Rgba& below) {
    const float a = top.a + below.a * (1.0f - top.a);
    if (a <= 0.0f)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    auto channel = [&](float t, float b) { return (t * top.a + b * below.a * (1.0f - top.a)) / a; };
    return {channel(top.r, below.r), channel(top.g, below.g), channel(top.b, below.b), a};
}

bool inEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
}

// Inside the rounded square that frames the icon.
bool inFrame(float x, float y) {
    constexpr float margin = 0.03f, radius = 0.2f;
    const float qx = std::max(std::fabs(x - 0.5f) - (0.5f - margin - radius), 0.0f);
    const float qy = std::max(std::fabs(y - 0.5f) - (0.5f - margin - radius), 0.0f);
    return qx * qx + qy * qy <= radius * radius;
}

// Inside the fleece: a round body with a ring of curls.
bool inFleece(float x, float y) {
    if (inEllipse(x, y, 0.5f, 0.52f, 0.27f, 0.27f))
        return true;
    constexpr int curls = 11;
    for (int i = 0; i < curls; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / curls;
        if (inEllipse(x, y, 0.5f + 0.27f * std::cos(angle), 0.52f + 0.27f * std::sin(angle), 0.085f, 0.085f))
            return true;
    }
    return false;
}

// The colour at (x, y) in the unit square, y pointing down.
Rgba iconColour(float x, float y) {
    if (!inFrame(x, y))
        return {0.0f, 0.0f, 0.0f, 0.0f};
    // Sky above a meadow horizon.
    const float meadow = std::clamp((y - 0.66f) / 0.04f, 0.0f, 1.0f);
    Rgba c{0.50f + 0.12f * y, 0.72f + 0.1f * y, 0.95f, 1.0f};
    c = over({0.36f - 0.1f * (y - 0.66f), 0.66f - 0.2f * (y - 0.66f), 0.24f, meadow}, c);
    if (inFleece(x, y)) {
        // Light from the upper left.
        const float shade = 1.0f - 0.22f * std::clamp((x - 0.3f) * 0.6f + (y - 0.3f) * 0.9f, 0.0f, 1.0f);
        c = {0.97f * shade, 0.95f * shade, 0.90f * shade, 1.0f};
        // The curls stand out a little darker than the body.
        if (!inEllipse(x, y, 0.5f, 0.52f, 0.27f, 0.27f))
            c = {c.r * 0.93f, c.g * 0.93f, c.b * 0.93f, 1.0f};
    }
    const Rgba face{0.20f, 0.15f, 0.13f, 1.0f};
    // Ears, then the face.
    if (inEllipse(x, y, 0.36f, 0.47f, 0.07f, 0.035f) || inEllipse(x, y, 0.64f, 0.47f, 0.07f, 0.035f))
        c = face;
    if (inEllipse(x, y, 0.5f, 0.57f, 0.12f, 0.16f))
        c = face;
    // Eyes: white with dark pupils looking ahead.
    for (float ex : {0.455f, 0.545f}) {
        if (inEllipse(x, y, ex, 0.53f, 0.03f, 0.032f))
            c = {0.98f, 0.98f, 0.96f, 1.0f};
        if (inEllipse(x, y, ex, 0.538f, 0.015f, 0.018f))
            c = {0.05f, 0.04f, 0.04f, 1.0f};
    }
    // Nostrils.
    if (inEllipse(x, y, 0.475f, 0.68f, 0.012f, 0.008f) || inEllipse(x, y, 0.525f, 0.68f, 0.012f, 0.008f))
        c = {0.08f, 0.06f, 0.05f, 1.0f};
    return c;
}

std::vector<uint8_t> drawIcon(int size) {
    constexpr int grid = 4;
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
            for (int sy = 0; sy < grid; ++sy)
                for (int sx = 0; sx < grid; ++sx) {
                    const float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / grid) / size;
                    const float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / grid) / size;
                    const Rgba c = iconColour(x, y);
                    // Premultiplied, so transparent samples add no colour.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            uint8_t* out = &rgba[(static_cast<size_t>(py) * size + px) * 4];
            auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
            out[0] = byte(a > 0.0f ? r / a : 0.0f);
            out[1] = byte(a > 0.0f ? g / a : 0.0f);
            out[2] = byte(a > 0.0f ? b / a : 0.0f);
            out[3] = byte(a / (grid * grid));
        }
    return rgba;
}

} // namespace

void generateIcons(const std::string& iconsDir) {
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string folder = iconsDir + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        makeDirectories(folder);
        writePng(folder + "/hollowbrake.png", size, size, drawIcon(size));
    }
}

} // namespace assetgen
