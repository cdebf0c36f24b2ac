// The sky: a unit box model and six cube-map faces of a summer sky over farmland.
// Every texel is computed from the direction it stands for, so the faces meet
// without seams, and the sun sits where the game's light comes from.
#include "AssetWriters.h"
#include "Generators.h"
#include "Procedural.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace assetgen {

namespace {

constexpr int faceSize = 512;
constexpr uint32_t skySeed = 4242;

// One cube-map face: its file name and the directions its texture axes and
// its centre point to, as OpenGL selects faces (major axis ma; s grows along
// sAxis and t along tAxis): direction = centre + sc * sAxis + tc * tAxis.
struct CubeFace {
    const char* file;
    glm::vec3 centre, sAxis, tAxis;
};

const CubeFace faces[6] = {
    {"posx.bmp", {1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
    {"negx.bmp", {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {"posy.bmp", {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {"negy.bmp", {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    {"posz.bmp", {0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
    {"negz.bmp", {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
};

// The game's light shines along (0, -1, -1): the sun stands in the opposite direction.
const glm::vec3 sunDirection = glm::normalize(glm::vec3(0.0f, 1.0f, 1.0f));

const Color zenith = {0.22f, 0.45f, 0.84f};
const Color horizonHaze = {0.80f, 0.87f, 0.93f};
const Color sunColour = {1.0f, 0.96f, 0.86f};
const Color cloudLit = {1.0f, 1.0f, 0.98f};
const Color cloudShade = {0.68f, 0.72f, 0.80f};
const Color farHills = {0.50f, 0.62f, 0.66f};
const Color nearHills = {0.33f, 0.50f, 0.33f};

// Clear sky: deep blue overhead, paling into haze at the horizon, brighter around the sun.
Color skyColour(const glm::vec3& d) {
    const float elevation = std::max(0.0f, d.y);
    Color colour = mix(horizonHaze, zenith, std::pow(elevation, 0.5f));
    const float sunCos = std::max(0.0f, glm::dot(d, sunDirection));
    colour = colour + sunColour * (0.25f * std::pow(sunCos, 8.0f) + 0.5f * std::pow(sunCos, 90.0f));
    // The disc itself, with a soft (anti-aliased) rim about two texels wide.
    colour = mix(colour, {1.0f, 1.0f, 0.97f}, smoothstep(0.99935f, 0.99955f, sunCos));
    return colour;
}

// Fair-weather cumulus on a flat layer above the ground: the direction is
// projected onto the layer, so clouds shrink towards the horizon like real ones.
Color addClouds(Color colour, const glm::vec3& d) {
    if (d.y <= 0.0f)
        return colour;
    const float scale = 1.0f / (d.y + 0.15f);
    const float u = d.x * scale * 1.6f, v = d.z * scale * 1.6f;
    const float shape = fractalNoise(u, v, 0.5f, 6, 0.5f, skySeed);
    const float cover = smoothstep(0.50f, 0.72f, shape) * smoothstep(0.02f, 0.25f, d.y);
    if (cover <= 0.0f)
        return colour;
    // Thicker parts of a cloud are greyer underneath; the sun side is brighter.
    const float thickness = smoothstep(0.55f, 0.9f, shape);
    const glm::vec3 horizontal = glm::normalize(glm::vec3(d.x, 0.0f, d.z));
    const glm::vec3 sunHorizontal = glm::normalize(glm::vec3(sunDirection.x + 1e-4f, 0.0f, sunDirection.z));
    const float towardSun = 0.5f + 0.5f * glm::dot(horizontal, sunHorizontal);
    Color cloud = mix(cloudLit, cloudShade, thickness * (0.8f - 0.4f * towardSun));
    cloud = mix(cloud, horizonHaze, smoothstep(0.35f, 0.02f, d.y) * 0.6f); // distant clouds fade into the haze
    return mix(colour, cloud, cover * 0.92f);
}

// Height (as the y of a unit direction) of a range of hills around the horizon,
// varying with the compass direction only, so it closes up all the way round.
float hillLine(const glm::vec3& d, float base, float amplitude, float frequency, uint32_t seed) {
    const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
    const float cx = d.x / horizontal * frequency, cz = d.z / horizontal * frequency;
    const float rolling = smoothstep(0.3f, 0.7f, fractalNoise(cx, cz, 0.0f, 4, 0.5f, seed));
    // Small bumps: hedgerows and copses along the crest.
    const float trees = fractalNoise(cx * 24.0f, cz * 24.0f, 3.0f, 2, 0.5f, seed + 99);
    return base + amplitude * rolling + 0.004f * smoothstep(0.45f, 0.8f, trees);
}

// A patchwork of fields on the ground plane, seen from above at `u`, `v`:
// slightly rotated rectangles of meadow, pasture, ripe wheat and ploughed
// earth, parted by dark hedgerows.
Color fieldColour(float u, float v) {
    static const Color crops[5] = {{0.36f, 0.55f, 0.25f}, {0.27f, 0.45f, 0.20f}, {0.74f, 0.66f, 0.36f},
                                   {0.50f, 0.62f, 0.28f}, {0.50f, 0.40f, 0.28f}};
    const Color hedge = {0.16f, 0.28f, 0.13f};
    const float ru = 0.94f * u + 0.34f * v, rv = -0.34f * u + 0.94f * v;
    const float cellV = rv / 0.8f;
    const float fv = std::floor(cellV);
    // Each row of fields is shifted by its own amount, so the hedges do not line up.
    const float shift = static_cast<float>(hashLattice(0, static_cast<int32_t>(fv), 1, skySeed + 49) & 1023u) / 1024.0f;
    const float cellU = ru / 1.3f + shift;
    const float fu = std::floor(cellU);
    const uint32_t h = hashLattice(static_cast<int32_t>(fu), static_cast<int32_t>(fv), 0, skySeed + 51);
    const Color crop = crops[h % 5] * (0.9f + 0.2f * fractalNoise(u * 4.0f, v * 4.0f, 9.0f, 2, 0.5f, skySeed + 53));
    const float border = std::min(std::min(cellU - fu, 1.0f - (cellU - fu)) * 1.3f,
                                  std::min(cellV - fv, 1.0f - (cellV - fv)) * 0.8f);
    return mix(hedge, crop, smoothstep(0.015f, 0.04f, border));
}

// The fields on the ground plane below the horizon (d.y < 0), seen in
// perspective and fading into the haze towards the horizon.
Color groundColour(const glm::vec3& d) {
    const float scale = 1.0f / (-d.y + 0.03f);
    const Color field = fieldColour(d.x * scale, d.z * scale);
    return mix(field, mix(nearHills, horizonHaze, 0.4f), std::exp(d.y * 12.0f) * 0.8f);
}

// Distant farmland: the far hills blue with haze, nearer green hills, and
// below the horizon the `ground` (the fields' colour in direction d).
Color addLand(Color colour, const glm::vec3& d, const Color& ground) {
    const float texel = 2.5f / faceSize; // about one texel of elevation, for soft edges
    const float far = hillLine(d, 0.015f, 0.12f, 1.3f, skySeed + 7);
    const float nearLine = hillLine(d, -0.01f, 0.07f, 2.3f, skySeed + 13);
    const float sunSide = 0.5f + 0.5f * d.z; // the sun is towards +z: hills there are lit a little more
    colour = mix(colour, mix(farHills, horizonHaze, 0.3f - 0.1f * sunSide), smoothstep(far + texel, far - texel, d.y));
    const float hillShade = 0.8f + 0.3f * fractalNoise(d.x * 12.0f, d.y * 12.0f, d.z * 12.0f, 3, 0.5f, skySeed + 21);
    const Color near = mix(nearHills * hillShade, horizonHaze, 0.25f);
    colour = mix(colour, near, smoothstep(nearLine + texel, nearLine - texel, d.y));
    if (d.y < 0.0f)
        colour = mix(colour, ground, smoothstep(nearLine - texel, nearLine - 4.0f * texel, d.y));
    return colour;
}

// Direction through the point (x, y) of a face, in texels, with y counted
// from the top of the picture (texel centres at +0.5). The BMP stores rows
// bottom-up and its first row becomes t = 0 of the GL face, so the picture's
// top row is t = 1.
glm::vec3 faceDirection(const CubeFace& face, float x, float y) {
    const float sc = x / faceSize * 2.0f - 1.0f;
    const float tc = (faceSize - y) / faceSize * 2.0f - 1.0f;
    return glm::normalize(face.centre + face.sAxis * sc + face.tAxis * tc);
}

Image drawFace(int faceIndex) {
    const CubeFace& face = faces[faceIndex];
    Image image(faceSize, faceSize);
    for (int y = 0; y < faceSize; ++y) {
        for (int x = 0; x < faceSize; ++x) {
            const glm::vec3 centre = faceDirection(face, x + 0.5f, y + 0.5f);
            // The fields are fine detail in steep perspective: average four
            // samples of them so they do not shimmer.
            Color ground = {0.0f, 0.0f, 0.0f};
            if (centre.y < 0.0f) {
                for (int sample = 0; sample < 4; ++sample) {
                    const glm::vec3 d = faceDirection(face, x + 0.25f + 0.5f * (sample & 1), y + 0.25f + 0.5f * (sample >> 1));
                    ground = ground + groundColour({d.x, std::min(d.y, -1e-4f), d.z}) * 0.25f;
                }
            }
            const Color c = addLand(addClouds(skyColour(centre), centre), centre, ground);
            // Up to a quarter step of noise breaks up banding in the smooth gradients.
            const float dither = (static_cast<float>(hashLattice(x, y, faceIndex, skySeed) & 255u) / 255.0f - 0.5f) * 0.5f;
            image.set(x, y, toByte(c.r, dither), toByte(c.g, dither), toByte(c.b, dither));
        }
    }
    return image;
}

// A box from -1 to 1 around the origin: 12 triangles (36 corners), normals inwards.
std::string skyboxObj() {
    std::ostringstream obj;
    obj << "# Sky box: a cube around the origin, seen from inside\n";
    for (int i = 0; i < 8; ++i)
        obj << "v " << ((i & 1) ? 1 : -1) << ' ' << ((i & 2) ? 1 : -1) << ' ' << ((i & 4) ? 1 : -1) << '\n';
    obj << "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
    // Per side: inward normal and its corners (1-based position indices),
    // counter-clockwise as seen from the centre of the box.
    struct Side {
        int nx, ny, nz;
        int corners[4];
    };
    const Side sides[6] = {
        {-1, 0, 0, {2, 6, 8, 4}}, // +x wall
        {1, 0, 0, {1, 3, 7, 5}},  // -x wall
        {0, -1, 0, {3, 4, 8, 7}}, // ceiling
        {0, 1, 0, {1, 5, 6, 2}},  // floor
        {0, 0, -1, {5, 7, 8, 6}}, // +z wall
        {0, 0, 1, {1, 2, 4, 3}},  // -z wall
    };
    for (const Side& side : sides)
        obj << "vn " << side.nx << ' ' << side.ny << ' ' << side.nz << '\n';
    for (int s = 0; s < 6; ++s) {
        const int* c = sides[s].corners;
        const int n = s + 1;
        obj << "f " << c[0] << "/1/" << n << ' ' << c[1] << "/2/" << n << ' ' << c[2] << "/3/" << n << '\n';
        obj << "f " << c[0] << "/1/" << n << ' ' << c[2] << "/3/" << n << ' ' << c[3] << "/4/" << n << '\n';
    }
    return obj.str();
}

} // namespace

void generateSky(const std::string& resourcesDir) {
    writeTextFile(resourcesDir + "/models/skybox.obj", skyboxObj());
    for (int face = 0; face < 6; ++face)
        writeBmp(resourcesDir + "/texures/" + faces[face].file, drawFace(face));
}

} // namespace assetgen
