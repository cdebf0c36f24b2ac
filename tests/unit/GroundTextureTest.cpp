// The generated ground's texturing as the lit shader samples it: texels keep
// their shape and size on flat and on steep ground alike, and the track keeps
// its band along the whole route. Read from the ground.obj the build
// generated, through the game's own reader.
#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <iostream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include "CourseRoute.h"
#include "GroundProjection.h"
#include "GroundTexturing.h"
#include "ObjReader.h"
#include "Shader.h"
#include "TestPaths.h"
#include "TextureAtlas.h"
#include "TextureStretch.h"

namespace Projection = assetgen::GroundProjection;
using assetgen::TextureStretch;

namespace {

struct GroundModel {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec3> normals;
    bool loaded = false;
};

const GroundModel& ground() {
    static const GroundModel model = [] {
        GroundModel m;
        m.loaded = Brisvane::readObjMesh(std::string(HOLLOWBRAKE_BUILD_DIR) + "/resources/models/ground.obj",
                                         m.positions, m.uvs, m.normals);
        return m;
    }();
    return model;
}

bool onTrackBand(size_t firstCorner) { return ground().uvs[firstCorner].x >= Projection::trackMarkThreshold; }
bool projectedTerrain(size_t firstCorner) {
    return !onTrackBand(firstCorner) && ground().uvs[firstCorner].x >= Projection::terrainMarkThreshold;
}

// Rows of the track band's texture away from its middle row at a corner.
float rowsOut(size_t corner) {
    const float size = static_cast<float>(assetgen::GroundAtlas::size);
    return std::fabs((1.0f - ground().uvs[corner].y) * size - 0.5f * static_cast<float>(assetgen::GroundAtlas::track.h));
}

// Every mapping the shader samples on the triangle starting at `first`: the
// track band's texture coordinates where it shows them, and each projection
// that takes part anywhere on it where it shows projected grass or rock.
std::vector<TextureStretch> sampledStretches(size_t first) {
    const GroundModel& g = ground();
    const glm::vec3 p[3] = {g.positions[first], g.positions[first + 1], g.positions[first + 2]};
    std::vector<TextureStretch> result;
    bool showsProjection = projectedTerrain(first);
    if (onTrackBand(first)) {
        const float size = static_cast<float>(assetgen::GroundAtlas::size);
        const glm::vec2 t[3] = {g.uvs[first] * size, g.uvs[first + 1] * size, g.uvs[first + 2] * size};
        // The band's dirt, where the shader projects it, is read along the
        // same projections as grass and rock.
        const bool projectedBand = g.uvs[first].x >= Projection::projectedTrackMarkThreshold;
        bool showsBand = false;
        for (size_t k = first; k < first + 3; ++k) {
            showsProjection = showsProjection || projectedBand || rowsOut(k) > Projection::vergeRows;
            showsBand = showsBand || rowsOut(k) < Projection::bandRows;
        }
        if (showsBand && !projectedBand)
            result.push_back(assetgen::textureStretch(p, t));
    }
    if (!showsProjection)
        return result;
    const glm::vec3 face = glm::normalize(glm::cross(p[1] - p[0], p[2] - p[0]));
    // The interpolated normal's share is largest at a corner or zero throughout.
    bool anyByNormal = false;
    std::vector<bool> takesPart(Projection::directions.size(), false);
    for (int i = 0; i < static_cast<int>(Projection::directions.size()); ++i)
        for (size_t k = first; k < first + 3; ++k)
            if (Projection::weight(i, glm::normalize(g.normals[k]), face) > 0.0f)
                takesPart[i] = anyByNormal = true;
    for (int i = 0; i < static_cast<int>(Projection::directions.size()); ++i) {
        if (!takesPart[i] && (anyByNormal || Projection::faceWeight(i, face) <= 0.0f))
            continue;
        const glm::vec2 t[3] = {Projection::texelAt(i, p[0]), Projection::texelAt(i, p[1]), Projection::texelAt(i, p[2])};
        result.push_back(assetgen::textureStretch(p, t));
    }
    return result;
}

TEST(GroundTexture, EveryTriangleKeepsItsTexelsSquareAndEvenlySized) {
    ASSERT_TRUE(ground().loaded);
    // Each triangle's mappings, and the typical texel size: the median over
    // the triangles of the finest texels each shows.
    std::vector<TextureStretch> all;
    std::vector<size_t> triangleOf;
    std::vector<float> finest;
    for (size_t t = 0; t + 2 < ground().positions.size(); t += 3) {
        const std::vector<TextureStretch> s = sampledStretches(t);
        ASSERT_FALSE(s.empty()) << "triangle " << t / 3 << " samples nothing";
        float smallest = s.front().texel;
        for (const TextureStretch& one : s) {
            all.push_back(one);
            triangleOf.push_back(t / 3);
            smallest = std::min(smallest, one.texel);
        }
        finest.push_back(smallest);
    }
    std::nth_element(finest.begin(), finest.begin() + finest.size() / 2, finest.end());
    const float median = finest[finest.size() / 2];
    float worstRatio = 1.0f, smallest = 1e9f, largest = 0.0f;
    for (const TextureStretch& one : all) {
        worstRatio = std::max(worstRatio, one.ratio);
        smallest = std::min(smallest, one.texel / median);
        largest = std::max(largest, one.texel / median);
    }
    std::cout << all.size() << " mappings sampled; median texel " << median << " world units; worst stretch "
              << worstRatio << "; texels " << smallest << " to " << largest << " times the median\n";
    int tooStretched = 0, wrongSize = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].ratio > 1.5f && ++tooStretched <= 5)
            ADD_FAILURE() << "triangle " << triangleOf[i] << " stretches its texture " << all[i].ratio << " times";
        const float relative = all[i].texel / median;
        if ((relative < 0.75f || relative > 1.33f) && ++wrongSize <= 5)
            ADD_FAILURE() << "triangle " << triangleOf[i] << " has texels " << relative << " times the median";
    }
    EXPECT_EQ(tooStretched, 0);
    EXPECT_EQ(wrongSize, 0);
}

// Steep ground is where a texture seen from above would smear; the
// projections must reach it (a vertical wall as much as a gentle slope).
TEST(GroundTexture, ProjectionsCoverEveryUpwardFacingDirection) {
    for (int elevation = 0; elevation <= 90; elevation += 3)
        for (int azimuth = 0; azimuth < 360; azimuth += 5) {
            const float e = glm::radians(static_cast<float>(elevation));
            const float a = glm::radians(static_cast<float>(azimuth));
            const glm::vec3 n(std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a));
            float best = 0.0f;
            for (int i = 0; i < static_cast<int>(Projection::directions.size()); ++i)
                best = std::max(best, Projection::faceWeight(i, n));
            EXPECT_GT(best, 0.02f) << "elevation " << elevation << ", azimuth " << azimuth;
        }
}

// The fallback from the track band to projected terrain is for the banks
// beside the floor: the floor itself keeps the track's dirt along the whole
// route, read through the band's coordinates or, where they would squeeze or
// tear it (inside the tightest bends), projected like grass and rock.
TEST(GroundTexture, TheTrackBandCoversTheFloorAlongTheWholeRoute) {
    ASSERT_TRUE(ground().loaded);
    const Brisvane::CourseRoute route;
    const GroundModel& g = ground();
    int onFloor = 0, terrainOnFloor = 0;
    for (size_t t = 0; t + 2 < g.positions.size(); t += 3) {
        bool allOnFloor = true;
        for (size_t k = t; k < t + 3; ++k) {
            const Brisvane::CourseRoute::Place place = route.placeOf(g.positions[k].x, g.positions[k].z);
            allOnFloor = allOnFloor && std::fabs(place.offset) < 0.8f * place.halfWidth &&
                         place.distance > 0.0f && place.distance < route.length();
        }
        // The route's ends meet the world's rim, whose walls rise within the
        // floor's width of the route; the floor itself is level ground.
        const glm::vec3 face = glm::normalize(glm::cross(g.positions[t + 1] - g.positions[t], g.positions[t + 2] - g.positions[t]));
        if (!allOnFloor || face.y < 0.75f)
            continue;
        ++onFloor;
        if (!onTrackBand(t))
            ++terrainOnFloor;
    }
    ASSERT_GT(onFloor, 500);
    EXPECT_EQ(terrainOnFloor, 0) << "of " << onFloor << " floor triangles";
}

// The figures above are only true of the drawn ground while the lit program
// projects with the generator's numbers: the ground's variant of it, as the
// loader hands it to the compiler, declares each of them once, with the
// generator's value exactly, and the shader's own text writes none of them.
TEST(GroundTexture, TheGroundsLitProgramProjectsWithTheGeneratorsNumbers) {
    const std::string path = std::string(HOLLOWBRAKE_SOURCE_DIR) + "/resources/shaders/ShadowMapping.fragmentshader";
    std::vector<Brisvane::ShaderSourceFile> files;
    const std::string source = Brisvane::loadShaderSource(path, Brisvane::sharedShaderConstants,
                                                          {Brisvane::GroundTexturing::groundProgramSwitch}, files);
    EXPECT_NE(source.find(std::string("\n#define ") + Brisvane::GroundTexturing::groundProgramSwitch + " 1\n"),
              std::string::npos);
    std::multimap<std::string, float> declared;
    const std::regex constant(R"(\nconst float (\w+) = ([^;]+);)");
    for (std::sregex_iterator it(source.begin(), source.end(), constant), end; it != end; ++it)
        declared.emplace((*it)[1], std::strtof((*it)[2].str().c_str(), nullptr));
    const std::string ownText = Brisvane::readShaderSource(path);
    const std::pair<const char*, float> shared[] = {
        {"terrainMarkThreshold", Projection::terrainMarkThreshold},
        {"trackMarkThreshold", Projection::trackMarkThreshold},
        {"projectedTrackMarkThreshold", Projection::projectedTrackMarkThreshold},
        {"vergeRows", Projection::vergeRows},
        {"bandRows", Projection::bandRows},
        {"dirtReachRows", Projection::dirtReachRows},
        {"dirtFadeFromRows", Projection::dirtFadeFromRows},
        {"dirtFadeToRows", Projection::dirtFadeToRows},
        {"terrainTexelSize", Projection::texelSize},
        {"projectionCutoff", Projection::projectionCutoff},
        {"faceCosine", Projection::faceCosine},
        {"faceFade", Projection::faceFade},
        {"diagonalY", Projection::directions[3].y},
        {"rockFullCosine", Projection::rockFullCosine},
        {"grassFullCosine", Projection::grassFullCosine},
        {"groundTextureSize", static_cast<float>(assetgen::GroundAtlas::size)},
        {"bandMiddleRow", 0.5f * static_cast<float>(assetgen::GroundAtlas::track.h)},
        {"grassTopRow", static_cast<float>(assetgen::GroundAtlas::grass.y)},
        {"rockTopRow", static_cast<float>(assetgen::GroundAtlas::rock.y)},
        {"tileBorder", static_cast<float>(assetgen::GroundAtlas::tileBorder)},
        {"tileRows", static_cast<float>(assetgen::GroundAtlas::tileRows)},
    };
    for (const auto& [name, value] : shared) {
        ASSERT_EQ(declared.count(name), 1u) << name << " is not declared once for the lit shader";
        EXPECT_EQ(declared.find(name)->second, value) << name;
        EXPECT_FALSE(std::regex_search(ownText, std::regex(std::string(R"(\b(const\s+)?\w+\s+)") + name + R"(\s*=)")))
            << name << " is written in the shader's own text too";
    }
}

} // namespace
