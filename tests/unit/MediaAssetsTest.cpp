// The generated sky, place images, dust sprite and music: the same bytes on
// every run, in the formats the game's readers take, and right as a player
// would see and hear them (faces that join, pictures the right way up, music
// that starts at once and never clips). The format checks read the files the
// build generated into build/resources, as the game does.
#include "AssetWriters.h"
#include "Generators.h"
#include "TestPaths.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Generator = void (*)(const std::string&);

// A fresh resources folder (with its sub-folders) that is removed afterwards.
class TempResources {
public:
    TempResources() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hbmediaXXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
        for (const char* folder : {"/models", "/texures", "/sounds"})
            assetgen::makeDirectories(path_ + folder);
    }
    ~TempResources() { std::filesystem::remove_all(path_); }
    TempResources(const TempResources&) = delete;
    TempResources& operator=(const TempResources&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A file the build generated, e.g. "texures/1.bmp".
std::string builtResource(const std::string& name) { return std::string(HOLLOWBRAKE_BUILD_DIR) + "/resources/" + name; }

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

bool isPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

struct Rgb {
    int r, g, b;
};

// A 24-bit BMP as the game uploads it: rows in file order, so row 0 is t = 0
// of the GL texture (the bottom of the picture on screen).
struct Bmp {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    Rgb at(int x, int row) const {
        const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
        const uint8_t* p = &bytes[54 + row * rowBytes + static_cast<size_t>(x) * 3];
        return {p[2], p[1], p[0]};
    }
};

// Reads a BMP and checks it is what the game's reader accepts.
Bmp readBmp(const std::string& path) {
    Bmp bmp;
    bmp.bytes = readBytes(path);
    EXPECT_GE(bmp.bytes.size(), 54u) << path;
    if (bmp.bytes.size() < 54)
        return bmp;
    EXPECT_EQ(bmp.bytes[0], 'B') << path;
    EXPECT_EQ(bmp.bytes[1], 'M') << path;
    bmp.width = static_cast<int>(le32(bmp.bytes, 18));
    bmp.height = static_cast<int>(le32(bmp.bytes, 22));
    EXPECT_EQ(le16(bmp.bytes, 28), 24) << path;
    EXPECT_EQ(le32(bmp.bytes, 30), 0u) << path;
    EXPECT_TRUE(isPowerOfTwo(static_cast<uint32_t>(bmp.width))) << path << " width " << bmp.width;
    EXPECT_TRUE(isPowerOfTwo(static_cast<uint32_t>(bmp.height))) << path << " height " << bmp.height;
    const uint32_t imageSize = static_cast<uint32_t>(bmp.width) * 3 * static_cast<uint32_t>(bmp.height);
    EXPECT_EQ(le32(bmp.bytes, 34), imageSize) << path;
    EXPECT_EQ(bmp.bytes.size(), 54u + imageSize) << path;
    if (bmp.bytes.size() < 54u + imageSize)
        bmp.width = bmp.height = 0;
    return bmp;
}

// ---------------------------------------------------------------------------
// Determinism

struct GeneratorCase {
    const char* name;
    Generator generate;
    std::vector<std::string> files;
};

class MediaGeneratorDeterminism : public ::testing::TestWithParam<GeneratorCase> {};

void PrintTo(const GeneratorCase& c, std::ostream* out) { *out << c.name; }

// A fresh run in this process writes exactly what the build's run wrote.
TEST_P(MediaGeneratorDeterminism, AnotherRunWritesIdenticalBytes) {
    const GeneratorCase& c = GetParam();
    TempResources fresh;
    c.generate(fresh.path());
    for (const std::string& file : c.files) {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> again = readBytes(fresh.file(file));
        ASSERT_FALSE(again.empty());
        EXPECT_TRUE(again == readBytes(builtResource(file)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    MediaAssets, MediaGeneratorDeterminism,
    ::testing::Values(
        GeneratorCase{"Sky", assetgen::generateSky,
                      {"models/skybox.obj", "texures/posx.bmp", "texures/negx.bmp", "texures/posy.bmp",
                       "texures/negy.bmp", "texures/posz.bmp", "texures/negz.bmp"}},
        GeneratorCase{"PlaceImages", assetgen::generatePlaceImages,
                      {"texures/1.bmp", "texures/2.bmp", "texures/3.bmp", "texures/4.bmp"}},
        GeneratorCase{"Dust", assetgen::generateDust, {"texures/dustParticle.DDS"}},
        GeneratorCase{"Music", assetgen::generateMusic, {"sounds/tundel_sheep_version.wav"}}),
    [](const ::testing::TestParamInfo<GeneratorCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Music

struct Wav {
    uint16_t format = 0, channels = 0, bitsPerSample = 0, blockAlign = 0;
    uint32_t sampleRate = 0, byteRate = 0;
    std::vector<int16_t> samples; // interleaved
};

// Walks the RIFF chunks, so a wrong chunk size shows up as a missing chunk.
Wav readWav(const std::vector<uint8_t>& b) {
    Wav wav;
    EXPECT_GE(b.size(), 12u);
    if (b.size() < 12)
        return wav;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE");
    bool sawFormat = false, sawData = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + at, b.begin() + at + 4);
        const uint32_t size = le32(b, at + 4);
        EXPECT_LE(at + 8 + size, b.size()) << id;
        if (at + 8 + size > b.size())
            break;
        if (id == "fmt ") {
            sawFormat = true;
            wav.format = le16(b, at + 8);
            wav.channels = le16(b, at + 10);
            wav.sampleRate = le32(b, at + 12);
            wav.byteRate = le32(b, at + 16);
            wav.blockAlign = le16(b, at + 20);
            wav.bitsPerSample = le16(b, at + 22);
        } else if (id == "data") {
            sawData = true;
            EXPECT_TRUE(sawFormat) << "data before fmt";
            wav.samples.resize(size / 2);
            for (size_t i = 0; i < wav.samples.size(); ++i)
                wav.samples[i] = static_cast<int16_t>(le16(b, at + 8 + 2 * i));
        }
        at += 8 + size + (size & 1);
    }
    EXPECT_TRUE(sawFormat);
    EXPECT_TRUE(sawData);
    return wav;
}

// Root-mean-square level of frames [first, last) as a fraction of full scale.
double rms(const Wav& wav, size_t firstFrame, size_t lastFrame) {
    double sum = 0.0;
    size_t count = 0;
    for (size_t i = firstFrame * wav.channels; i < lastFrame * wav.channels && i < wav.samples.size(); ++i, ++count)
        sum += static_cast<double>(wav.samples[i]) * wav.samples[i];
    return count ? std::sqrt(sum / count) / 32768.0 : 0.0;
}

class MediaMusic : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wav_ = new Wav(readWav(readBytes(builtResource("sounds/tundel_sheep_version.wav")))); }
    static void TearDownTestSuite() { delete wav_; }
    static Wav* wav_;
};
Wav* MediaMusic::wav_ = nullptr;

TEST_F(MediaMusic, IsSixteenBitStereoPcmAt44100Hz) {
    EXPECT_EQ(wav_->format, 1);
    EXPECT_EQ(wav_->channels, 2);
    EXPECT_EQ(wav_->sampleRate, 44100u);
    EXPECT_EQ(wav_->bitsPerSample, 16);
    EXPECT_EQ(wav_->blockAlign, 4);
    EXPECT_EQ(wav_->byteRate, 44100u * 4);
}

TEST_F(MediaMusic, LastsOneToTwoMinutes) {
    const double seconds = static_cast<double>(wav_->samples.size()) / 2 / 44100.0;
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 120.0);
}

TEST_F(MediaMusic, NeverReachesFullScale) {
    const auto [low, high] = std::minmax_element(wav_->samples.begin(), wav_->samples.end());
    EXPECT_GT(*low, -32767);
    EXPECT_LT(*high, 32767);
    // ...but is not timid either: the peaks come close to full scale.
    EXPECT_GT(std::max(-static_cast<int>(*low), static_cast<int>(*high)), 26000);
}

TEST_F(MediaMusic, StartsAtOnceAndPlaysThroughout) {
    EXPECT_GT(rms(*wav_, 0, 44100 / 20), 0.02) << "the first 50 ms are (nearly) silent";
    const size_t seconds = wav_->samples.size() / 2 / 44100;
    // Every second but the final fade carries music (above -40 dBFS).
    for (size_t s = 0; s + 2 < seconds; ++s)
        EXPECT_GT(rms(*wav_, s * 44100, (s + 1) * 44100), 0.01) << "second " << s;
}

// ---------------------------------------------------------------------------
// Dust sprite

TEST(MediaDust, IsDxt5WithEveryMipLevelDownToOnePixel) {
    const std::vector<uint8_t> b = readBytes(builtResource("texures/dustParticle.DDS"));
    ASSERT_GE(b.size(), 128u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "DDS ");
    EXPECT_EQ(le32(b, 4), 124u);
    EXPECT_EQ(std::string(b.begin() + 84, b.begin() + 88), "DXT5");
    const uint32_t height = le32(b, 12), width = le32(b, 16), linearSize = le32(b, 20), levels = le32(b, 28);
    ASSERT_TRUE(isPowerOfTwo(width) && isPowerOfTwo(height));

    // Levels as the game's loader walks them: until 1 x 1.
    std::vector<std::pair<uint32_t, uint32_t>> sizes;
    for (uint32_t w = width, h = height;; w = std::max(1u, w / 2), h = std::max(1u, h / 2)) {
        sizes.emplace_back(w, h);
        if (w == 1 && h == 1)
            break;
    }
    EXPECT_EQ(levels, sizes.size()) << "mip-map count must reach 1 x 1";
    EXPECT_EQ(linearSize, ((width + 3) / 4) * ((height + 3) / 4) * 16u);

    size_t chainBytes = 0;
    for (const auto& size : sizes)
        chainBytes += ((size.first + 3) / 4) * ((size.second + 3) / 4) * 16u;
    const size_t data = b.size() - 128;
    EXPECT_GE(data, chainBytes) << "the levels do not fit in the file";
    EXPECT_GE(data, 2u * linearSize) << "the loader reads twice the level-0 size";

    // Every level is a faded-down copy of the puff: clear at the rim, dense in
    // the middle, and the same average cover at every size.
    size_t offset = 128;
    double firstCover = -1.0;
    for (const auto& size : sizes) {
        const int w = static_cast<int>(size.first), h = static_cast<int>(size.second);
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        squish::DecompressImage(rgba.data(), w, h, &b[offset], squish::kDxt5);
        offset += ((w + 3) / 4) * ((h + 3) / 4) * 16;
        double cover = 0.0;
        for (size_t i = 3; i < rgba.size(); i += 4)
            cover += rgba[i] / 255.0;
        cover /= static_cast<double>(w) * h;
        SCOPED_TRACE("level " + std::to_string(w) + "x" + std::to_string(h));
        if (firstCover < 0.0) {
            firstCover = cover;
            EXPECT_EQ(rgba[3], 0) << "corner not transparent";
            EXPECT_EQ(rgba[(static_cast<size_t>(w) * (h / 2) + w - 1) * 4 + 3], 0) << "edge not transparent";
            EXPECT_GT(rgba[(static_cast<size_t>(w) * (h / 2) + w / 2) * 4 + 3], 150) << "centre too thin";
            EXPECT_GT(rgba[(static_cast<size_t>(w) * (h / 2) + w / 2) * 4 + 0], 180) << "dust should be light";
        } else {
            EXPECT_NEAR(cover, firstCover, 0.06);
        }
    }
}

// ---------------------------------------------------------------------------
// Sky

const char* const kFaceFiles[6] = {"posx.bmp", "negx.bmp", "posy.bmp", "negy.bmp", "posz.bmp", "negz.bmp"};

class MediaSky : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        faces_ = new std::vector<Bmp>;
        for (const char* file : kFaceFiles)
            faces_->push_back(readBmp(builtResource(std::string("texures/") + file)));
    }
    static void TearDownTestSuite() { delete faces_; }

    // Samples the cube map the way OpenGL selects a face and its (s, t) for a
    // direction (major axis, then sc / |ma| and tc / |ma|), nearest texel.
    static Rgb sample(double x, double y, double z) {
        const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
        int face;
        double sc, tc, ma;
        if (ax >= ay && ax >= az) {
            face = x > 0 ? 0 : 1;
            sc = x > 0 ? -z : z;
            tc = -y;
            ma = ax;
        } else if (ay >= az) {
            face = y > 0 ? 2 : 3;
            sc = x;
            tc = y > 0 ? z : -z;
            ma = ay;
        } else {
            face = z > 0 ? 4 : 5;
            sc = z > 0 ? x : -x;
            tc = -y;
            ma = az;
        }
        const Bmp& bmp = (*faces_)[face];
        const int i = std::min(bmp.width - 1, static_cast<int>((sc / ma + 1.0) / 2.0 * bmp.width));
        const int j = std::min(bmp.height - 1, static_cast<int>((tc / ma + 1.0) / 2.0 * bmp.height));
        return bmp.at(i, j);
    }

    static std::vector<Bmp>* faces_;
};
std::vector<Bmp>* MediaSky::faces_ = nullptr;

TEST_F(MediaSky, FacesAreEqualPowerOfTwoSquares) {
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(kFaceFiles[face]);
        EXPECT_EQ((*faces_)[face].width, (*faces_)[face].height);
        EXPECT_EQ((*faces_)[face].width, (*faces_)[0].width);
        EXPECT_GE((*faces_)[face].width, 256);
    }
}

// Along each of the cube's twelve edges, the texels on either side of the
// edge differ no more than neighbouring texels within a face do: a face that
// is flipped, turned or swapped would put sky against ground or one horizon
// against another.
TEST_F(MediaSky, FacesJoinWithoutSeams) {
    ASSERT_GT((*faces_)[0].width, 0);
    const int n = (*faces_)[0].width;
    const double edge = 1.0 - 1e-6;         // just inside the face
    const double nextTexel = 1.0 - 3.0 / n; // centre of the second texel row from the edge
    auto difference = [](Rgb p, Rgb q) {
        return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    };
    for (int a = 0; a < 3; ++a) {
        for (int b = a + 1; b < 3; ++b) {
            const int c = 3 - a - b;
            for (int sa = -1; sa <= 1; sa += 2) {
                for (int sb = -1; sb <= 1; sb += 2) {
                    double across = 0.0, within = 0.0;
                    int worstAcross = 0, worstWithin = 0;
                    for (int k = 0; k < n; ++k) {
                        // Points on face a (major axis a) and face b, either side of the edge.
                        double onA[3], onB[3], insideA[3];
                        onA[a] = sa;
                        onA[b] = sb * edge;
                        onB[a] = sa * edge;
                        onB[b] = sb;
                        insideA[a] = sa;
                        insideA[b] = sb * nextTexel;
                        onA[c] = onB[c] = insideA[c] = -1.0 + (2.0 * k + 1.0) / n;
                        const Rgb edgeA = sample(onA[0], onA[1], onA[2]);
                        const int jump = difference(edgeA, sample(onB[0], onB[1], onB[2]));
                        const int step = difference(edgeA, sample(insideA[0], insideA[1], insideA[2]));
                        across += jump;
                        within += step;
                        worstAcross = std::max(worstAcross, jump);
                        worstWithin = std::max(worstWithin, step);
                    }
                    SCOPED_TRACE("edge between axis " + std::to_string(a) + (sa > 0 ? "+" : "-") + " and axis " +
                                 std::to_string(b) + (sb > 0 ? "+" : "-"));
                    EXPECT_LT(across / n, 2.0 * within / n + 2.0);
                    EXPECT_LE(worstAcross, worstWithin + 16);
                }
            }
        }
    }
}

TEST_F(MediaSky, SkyIsAboveAndLandBelowInEveryDirection) {
    ASSERT_GT((*faces_)[0].width, 0);
    const Rgb zenith = sample(0.0, 1.0, 0.0);
    EXPECT_GT(zenith.b, zenith.r + 60) << "straight up should be deep blue";
    for (int step = 0; step < 16; ++step) {
        const double angle = step * 3.14159265 / 8.0;
        const double x = std::cos(angle), z = std::sin(angle);
        SCOPED_TRACE("compass step " + std::to_string(step));
        const Rgb down = sample(x, -0.9, z); // 42 degrees down
        EXPECT_GT(down.g, down.b) << "land expected";
        if (z > 0.7)
            continue; // the sun's glow
        const Rgb up = sample(x, 0.9, z); // 42 degrees up
        EXPECT_GT(up.b, up.g) << "sky expected";
        EXPECT_GT(up.b, up.r + 20) << "sky expected";
    }
}

TEST_F(MediaSky, SunStandsWhereTheLightComesFrom) {
    ASSERT_GT((*faces_)[0].width, 0);
    // The game's light shines along (0, -1, -1).
    const Rgb sun = sample(0.0, 1.0, 1.0);
    EXPECT_GT(std::min({sun.r, sun.g, sun.b}), 245);
    const Rgb opposite = sample(0.0, 1.0, -1.0);
    EXPECT_LT(opposite.r, 200);
}

struct ObjMesh {
    std::vector<std::array<double, 3>> positions, normals;
    std::vector<std::array<int, 3>> corners; // position, texture, normal index (1-based)
    size_t textureCount = 0;
    std::vector<std::string> unexpected;
};

// Reads the OBJ subset the game's reader accepts; anything else is recorded.
ObjMesh readObj(const std::string& path) {
    ObjMesh mesh;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword) || keyword[0] == '#')
            continue;
        if (keyword == "v" || keyword == "vn") {
            std::array<double, 3> value{};
            words >> value[0] >> value[1] >> value[2];
            (keyword == "v" ? mesh.positions : mesh.normals).push_back(value);
        } else if (keyword == "vt") {
            ++mesh.textureCount;
        } else if (keyword == "f") {
            std::string corner;
            int count = 0;
            while (words >> corner) {
                std::array<int, 3> index{};
                char slash1 = 0, slash2 = 0;
                std::istringstream parts(corner);
                if (!(parts >> index[0] >> slash1 >> index[1] >> slash2 >> index[2]) || slash1 != '/' || slash2 != '/')
                    mesh.unexpected.push_back("corner " + corner);
                mesh.corners.push_back(index);
                ++count;
            }
            if (count != 3)
                mesh.unexpected.push_back("face with " + std::to_string(count) + " corners");
        } else {
            mesh.unexpected.push_back(line);
        }
    }
    return mesh;
}

TEST_F(MediaSky, BoxModelSurroundsTheOriginFacingInwards) {
    const ObjMesh mesh = readObj(builtResource("models/skybox.obj"));
    EXPECT_TRUE(mesh.unexpected.empty()) << mesh.unexpected.front();
    ASSERT_GE(mesh.corners.size(), 36u);
    ASSERT_EQ(mesh.corners.size() % 3, 0u);
    double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9};
    for (const auto& corner : mesh.corners) {
        ASSERT_GE(corner[0], 1);
        ASSERT_LE(corner[0], static_cast<int>(mesh.positions.size()));
        ASSERT_GE(corner[1], 1);
        ASSERT_LE(corner[1], static_cast<int>(mesh.textureCount));
        ASSERT_GE(corner[2], 1);
        ASSERT_LE(corner[2], static_cast<int>(mesh.normals.size()));
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], mesh.positions[corner[0] - 1][axis]);
            high[axis] = std::max(high[axis], mesh.positions[corner[0] - 1][axis]);
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_LT(low[axis], 0.0);
        EXPECT_GT(high[axis], 0.0);
        EXPECT_DOUBLE_EQ(low[axis], -high[axis]) << "box not centred on axis " << axis;
    }
    // Seen from inside: normals point to the centre and the corners wind
    // counter-clockwise around them.
    for (size_t t = 0; t < mesh.corners.size(); t += 3) {
        const auto& p0 = mesh.positions[mesh.corners[t][0] - 1];
        const auto& p1 = mesh.positions[mesh.corners[t + 1][0] - 1];
        const auto& p2 = mesh.positions[mesh.corners[t + 2][0] - 1];
        const auto& normal = mesh.normals[mesh.corners[t][2] - 1];
        double centroid = 0.0, winding = 0.0;
        const double e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const double e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        const double cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        for (int axis = 0; axis < 3; ++axis) {
            centroid += normal[axis] * (p0[axis] + p1[axis] + p2[axis]);
            winding += normal[axis] * cross[axis];
        }
        EXPECT_LT(centroid, 0.0) << "triangle " << t / 3 << " normal points outwards";
        EXPECT_GT(winding, 0.0) << "triangle " << t / 3 << " winds against its normal";
    }
}

// ---------------------------------------------------------------------------
// Place images

class MediaPlaceImages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (int place = 1; place <= 4; ++place)
            images_[place - 1] = readBmp(builtResource("texures/" + std::to_string(place) + ".bmp"));
    }

    static Rgb rowAverage(const Bmp& bmp, int row) {
        long r = 0, g = 0, b = 0;
        for (int x = 0; x < bmp.width; ++x) {
            const Rgb p = bmp.at(x, row);
            r += p.r;
            g += p.g;
            b += p.b;
        }
        return {static_cast<int>(r / bmp.width), static_cast<int>(g / bmp.width), static_cast<int>(b / bmp.width)};
    }

    static Bmp images_[4];
};
Bmp MediaPlaceImages::images_[4];

// The image is stretched over the view with its first file row at the bottom:
// grass must be there and sky at the top, or the player sees it upside down.
TEST_F(MediaPlaceImages, AreUprightOnScreen) {
    for (int place = 0; place < 4; ++place) {
        SCOPED_TRACE("place " + std::to_string(place + 1));
        const Bmp& image = images_[place];
        ASSERT_GT(image.height, 0);
        const Rgb bottom = rowAverage(image, 4);
        const Rgb top = rowAverage(image, image.height - 5);
        EXPECT_GT(bottom.g, bottom.b) << "grass expected at the bottom";
        EXPECT_GT(top.b, top.g) << "sky expected at the top";
        EXPECT_GT(top.b, top.r + 40) << "sky expected at the top";
    }
}

// Each place has its own picture, and the difference is large where the text
// and the rosette are: the number in the middle is not a faint detail.
TEST_F(MediaPlaceImages, EachPlaceLooksDifferentInTheMiddle) {
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
            const Bmp& first = images_[a];
            const Bmp& second = images_[b];
            ASSERT_EQ(first.width, second.width);
            ASSERT_EQ(first.height, second.height);
            int differing = 0, total = 0;
            for (int row = first.height / 3; row < first.height; row += 4)
                for (int x = first.width / 3; x < 2 * first.width / 3; x += 4, ++total) {
                    const Rgb p = first.at(x, row), q = second.at(x, row);
                    differing += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 90;
                }
            EXPECT_GT(differing, total / 8) << "places " << a + 1 << " and " << b + 1;
        }
    }
}

// The number is drawn with high contrast: in the middle of the picture there
// are both very bright and very dark pixels close together (fill and outline).
TEST_F(MediaPlaceImages, NumberStandsOutFromItsBackground) {
    for (int place = 0; place < 4; ++place) {
        SCOPED_TRACE("place " + std::to_string(place + 1));
        const Bmp& image = images_[place];
        int bright = 0, dark = 0;
        for (int row = image.height * 45 / 100; row < image.height * 70 / 100; ++row)
            for (int x = image.width * 38 / 100; x < image.width * 62 / 100; ++x) {
                const Rgb p = image.at(x, row);
                const int luma = (p.r * 3 + p.g * 6 + p.b) / 10;
                bright += luma > 150;
                dark += luma < 40;
            }
        EXPECT_GT(bright, 2000);
        EXPECT_GT(dark, 2000);
    }
}

// ---------------------------------------------------------------------------
// Desktop icon

constexpr int iconSizes[] = {16, 24, 32, 48, 64, 128, 256};

std::string iconPath(const std::string& folder, int size) {
    return folder + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/hollowbrake.png";
}

// A PNG as another decoder reads it (ImageMagick): its size and RGBA pixels.
struct DecodedPng {
    int width = 0, height = 0;
    std::string rgba;
    const uint8_t* at(float x, float y) const {
        const int px = std::min(static_cast<int>(x * static_cast<float>(width)), width - 1);
        const int py = std::min(static_cast<int>(y * static_cast<float>(height)), height - 1);
        return reinterpret_cast<const uint8_t*>(&rgba[(static_cast<size_t>(py) * width + px) * 4]);
    }
};

DecodedPng decodePng(const std::string& path) {
    DecodedPng png;
    std::istringstream size(testsupport::runCommand("identify -format '%w %h' 'png:" + path + "' 2>/dev/null"));
    size >> png.width >> png.height;
    png.rgba = testsupport::runCommand("convert 'png:" + path + "' -depth 8 rgba:- 2>/dev/null");
    return png;
}

// A fresh run writes exactly what the build's run wrote.
TEST(MediaIcon, AnotherRunWritesIdenticalBytes) {
    TempResources fresh;
    assetgen::generateIcons(fresh.path());
    for (int size : iconSizes) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> again = readBytes(iconPath(fresh.path(), size));
        ASSERT_FALSE(again.empty());
        EXPECT_TRUE(again == readBytes(iconPath(std::string(HOLLOWBRAKE_BUILD_DIR) + "/icons", size)));
    }
}

// Every size decodes (the largest spans several of the writer's stored
// blocks) to a sheep's fleece in front of the sky on a rounded square whose
// corners are see-through, so the desktop's background shows there.
TEST(MediaIcon, EverySizeIsAFleeceInFrontOfTheSkyOnARoundedSquare) {
    for (int size : iconSizes) {
        SCOPED_TRACE(size);
        const DecodedPng png = decodePng(iconPath(std::string(HOLLOWBRAKE_BUILD_DIR) + "/icons", size));
        ASSERT_EQ(png.width, size);
        ASSERT_EQ(png.height, size);
        ASSERT_EQ(png.rgba.size(), static_cast<size_t>(size) * size * 4);
        EXPECT_EQ(png.at(0.0f, 0.0f)[3], 0);
        EXPECT_EQ(png.at(0.99f, 0.99f)[3], 0);
        const uint8_t* fleece = png.at(0.5f, 0.3f);
        EXPECT_EQ(fleece[3], 255);
        EXPECT_GT(std::min({fleece[0], fleece[1], fleece[2]}), 180) << "fleece is light";
        const uint8_t* sky = png.at(0.5f, 0.12f);
        EXPECT_EQ(sky[3], 255);
        EXPECT_GT(sky[2], sky[0] + 40) << "sky is blue";
        const uint8_t* face = png.at(0.5f, 0.62f);
        EXPECT_LT(std::max({face[0], face[1], face[2]}), 90) << "face is dark";
    }
}

} // namespace
