// The generated models and their textures: the same bytes on every run, in the
// formats the game's readers take, built to the sizes the game relies on (where
// each model's origin is, how far it reaches), and cheap enough to draw. The
// checks read the files the build generated into build/resources, as the game
// does.
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "CourseLayout.h"
#include "Generators.h"
#include "ModelDimensions.h"
#include "ObjReader.h"
#include "ObstacleCatalogue.h"
#include "Sheep.h"
#include "TestPaths.h"
#include "TestSupport.h"

namespace Layout = Brisvane::CourseLayout;
namespace Dim = assetgen::ModelDimensions;

namespace {

// Every model the generator writes (those of its list and the ground), without ".obj".
const std::vector<std::string>& modelNamesOf() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all{"ground"};
        for (const std::string& file : assetgen::generatedModelFiles())
            all.push_back(file.substr(0, file.size() - 4));
        return all;
    }();
    return names;
}
const std::vector<std::string>& modelNames = modelNamesOf();
const std::vector<std::string> textureNames = {"Fur0011_1_M", "leg_texture",   "ground_texture", "barn_textur",
                                               "stuff_texture", "flag_texture", "scarecrow",     "woodTexture",
                                               "stone_texture", "mix_texture",  "duck"};

std::string built(const std::string& name) { return std::string(HOLLOWBRAKE_BUILD_DIR) + "/resources/" + name; }

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A model as the game reads it.
struct Model {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec3> normals;
    glm::vec3 min{1e9f}, max{-1e9f};
};

const Model& model(const std::string& name) {
    static std::map<std::string, Model> cache;
    auto found = cache.find(name);
    if (found != cache.end())
        return found->second;
    Model m;
    EXPECT_TRUE(Brisvane::readObjMesh(built("models/" + name + ".obj"), m.positions, m.uvs, m.normals)) << name;
    for (const glm::vec3& p : m.positions) {
        m.min = glm::min(m.min, p);
        m.max = glm::max(m.max, p);
    }
    return cache.emplace(name, m).first->second;
}

size_t vertices(const std::string& name) { return model(name).positions.size(); }

// The model name (without ".obj") of an obstacle kind.
std::string modelOf(Brisvane::ObstacleKind kind) {
    const std::string file = Brisvane::obstacleRow(kind).model;
    return file.substr(0, file.size() - 4);
}

// What one placed obstacle of `kind` draws: its model and its parts'.
size_t obstacleVertices(Brisvane::ObstacleKind kind) {
    const Brisvane::ObstacleKindRow& row = Brisvane::obstacleRow(kind);
    return vertices(modelOf(kind)) + (row.hasChild() ? obstacleVertices(row.child) : 0u);
}

// How often an obstacle model's texture repeats along u (1 for other models).
float tilingUOf(const std::string& name) {
    for (const Brisvane::ObstacleKindRow& row : Brisvane::obstacleKinds)
        if (name + ".obj" == row.model)
            return row.tilingU;
    return 1.0f;
}

uint32_t le32(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 | static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

bool isPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// ---------------------------------------------------------------------------
// Determinism and formats

// A fresh run of the generators writes exactly what the build's run wrote.
TEST(ModelAndTextureGenerators, AnotherRunWritesIdenticalBytes) {
    testsupport::TempDir folder;
    testsupport::makeDirectories(folder.file("models"));
    testsupport::makeDirectories(folder.file("texures"));
    assetgen::generateModels(folder.path());
    assetgen::generateGround(folder.path());
    assetgen::generateTextures(folder.path());
    for (const std::string& name : modelNames) {
        // Each model and the file of its levels of detail beside it.
        for (const std::string& file : {"models/" + name + ".obj", "models/" + name + ".levels.obj"}) {
            const std::string fresh = readAll(folder.file(file));
            EXPECT_FALSE(fresh.empty()) << file;
            EXPECT_TRUE(fresh == readAll(built(file))) << file << " differs between runs";
        }
    }
    for (const std::string& name : textureNames) {
        const std::string file = "texures/" + name + ".bmp";
        const std::string fresh = readAll(folder.file(file));
        EXPECT_FALSE(fresh.empty()) << file;
        EXPECT_TRUE(fresh == readAll(built(file))) << file << " differs between runs";
    }
}

TEST(GeneratedTextures, AreUncompressed24BitBmpsWithPowerOfTwoSides) {
    for (const std::string& name : textureNames) {
        const std::string bytes = readAll(built("texures/" + name + ".bmp"));
        ASSERT_GE(bytes.size(), 54u) << name;
        EXPECT_EQ(bytes.substr(0, 2), "BM") << name;
        const uint32_t width = le32(bytes, 18), height = le32(bytes, 22);
        EXPECT_TRUE(isPowerOfTwo(width)) << name << " width " << width;
        EXPECT_TRUE(isPowerOfTwo(height)) << name << " height " << height;
        EXPECT_EQ(static_cast<uint8_t>(bytes[28]), 24) << name;
        EXPECT_EQ(le32(bytes, 30), 0u) << name;
        EXPECT_EQ(bytes.size(), 54u + static_cast<size_t>(width) * height * 3) << name;
    }
}

// Only "v", "vt", "vn", comments and triangles whose corners all name a
// position, texture coordinate and normal listed in the file.
TEST(GeneratedModels, UseOnlyTheObjSubsetTheReaderTakes) {
    for (const std::string& name : modelNames) {
        std::istringstream in(readAll(built("models/" + name + ".obj")));
        std::string line;
        int counts[3] = {0, 0, 0};
        int faces = 0;
        bool wellFormed = true;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string keyword;
            words >> keyword;
            if (keyword == "v")
                ++counts[0];
            else if (keyword == "vt")
                ++counts[1];
            else if (keyword == "vn")
                ++counts[2];
            else if (keyword == "f") {
                ++faces;
                std::string corner;
                int corners = 0;
                while (words >> corner) {
                    ++corners;
                    int index[3];
                    char slash1 = 0, slash2 = 0;
                    std::istringstream c(corner);
                    c >> index[0] >> slash1 >> index[1] >> slash2 >> index[2];
                    wellFormed = wellFormed && c && slash1 == '/' && slash2 == '/';
                    for (int k = 0; k < 3; ++k)
                        wellFormed = wellFormed && index[k] >= 1 && index[k] <= counts[k];
                }
                wellFormed = wellFormed && corners == 3;
            } else {
                wellFormed = wellFormed && (keyword.empty() || keyword[0] == '#');
            }
        }
        EXPECT_TRUE(wellFormed) << name;
        EXPECT_GT(faces, 0) << name;
        EXPECT_EQ(vertices(name), static_cast<size_t>(faces) * 3) << name;
    }
}

// ---------------------------------------------------------------------------
// The obstacle catalogue and the generator's models

// Every kind's model is one the generator writes, and it and the kind's
// texture are in the build's resources, as the game loads them.
TEST(ObstacleCatalogue, EveryKindsModelIsGeneratedAndItsTextureWritten) {
    const std::vector<std::string> generated = assetgen::generatedModelFiles();
    for (const Brisvane::ObstacleKindRow& row : Brisvane::obstacleKinds) {
        EXPECT_NE(std::find(generated.begin(), generated.end(), row.model), generated.end())
            << row.model << " is not in the generator's list";
        EXPECT_GE(vertices(modelOf(row.kind)), 36u) << row.model;
        const std::string texture = readAll(built(std::string("texures/") + row.texture));
        EXPECT_EQ(texture.substr(0, 2), "BM") << row.texture << " is not a written bitmap";
    }
}

// The shape a kind collides as holds its model as the generator builds it.
TEST(ObstacleCatalogue, ShapesFitTheModelsBounds) {
    for (const Brisvane::ObstacleKindRow& row : Brisvane::obstacleKinds) {
        const Model& m = model(modelOf(row.kind));
        switch (row.body.shape) {
        case Brisvane::ObstacleShape::scaleSphere:
            // The sphere of unit scale around the origin: the model stands
            // on its bottom (sunk a little into the ground) and stays inside
            // its reach, but for a rim thin enough not to show a sheep
            // stopped short of the rock.
            EXPECT_LE(m.min.y, -Dim::sphereRadius) << row.model << " would float above the ground";
            EXPECT_GE(m.min.y, -Dim::sphereRadius - 0.2f) << row.model;
            EXPECT_LE(m.max.y, Dim::sphereRadius) << row.model;
            for (const glm::vec3& p : m.positions)
                ASSERT_LE(glm::length(glm::vec2(p.x, p.z)), Dim::sphereRadius + 0.1f) << row.model << " reaches past it";
            break;
        case Brisvane::ObstacleShape::modelBox:
            // The box of the bounds is centred on the body: the model must be too.
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(m.min[axis], -m.max[axis], 1e-3f) << row.model << " axis " << axis;
            break;
        case Brisvane::ObstacleShape::modelMesh:
            EXPECT_LT(m.min.y, m.max.y) << row.model << " has no triangles to collide with";
            break;
        }
    }
}

// What never moves is static: it neither turns nor is pushed. A part a kind
// carries is of the same class and carries nothing itself.
TEST(ObstacleCatalogue, RowsAreConsistent) {
    for (const Brisvane::ObstacleKindRow& row : Brisvane::obstacleKinds) {
        const Brisvane::BodyForm& body = row.body;
        if (body.mass == 0.0f) {
            EXPECT_FALSE(body.loose) << row.model;
            EXPECT_EQ(body.angularFactor.x + body.angularFactor.y + body.angularFactor.z, 0.0f) << row.model;
        } else {
            EXPECT_GT(body.inertia, 0.0f) << row.model;
        }
        EXPECT_GT(row.tilingU, 0.0f) << row.model;
        EXPECT_GT(row.tilingV, 0.0f) << row.model;
        if (row.hasChild()) {
            const Brisvane::ObstacleKindRow& child = Brisvane::obstacleRow(row.child);
            EXPECT_EQ(child.builtAs, row.builtAs) << row.model;
            EXPECT_FALSE(child.hasChild()) << child.model;
        }
    }
}

// A class builds only its own kinds: a tree of the barn's row is refused.
TEST(ObstacleCatalogueDeathTest, AClassIsGivenOnlyItsOwnKinds) {
    EXPECT_EQ(&Brisvane::obstacleRowOf(Brisvane::ObstacleClass::tree, Brisvane::ObstacleKind::treeStump),
              &Brisvane::obstacleRow(Brisvane::ObstacleKind::treeStump));
    EXPECT_DEATH(Brisvane::obstacleRowOf(Brisvane::ObstacleClass::tree, Brisvane::ObstacleKind::barn), "builtAs");
}

// ---------------------------------------------------------------------------
// Cost

TEST(GeneratedModels, GroundStaysWithinSixtyThousandVertices) { EXPECT_LE(vertices("ground"), 60000u); }

// Everything a frame draws for the course: the ground, both gates, every
// object of the layout, the sky box, the duck and four sheep with their legs.
TEST(GeneratedModels, WholeCourseStaysWithinOneHundredFiftyThousandVertices) {
    size_t total = vertices("ground") + vertices("duck") + vertices("skybox");
    for (const Layout::ObstaclePlacement& single : {Layout::startFlag, Layout::finishFlag, Layout::barn})
        total += obstacleVertices(single.kind);
    const auto addAll = [&](const auto& table) {
        for (const Layout::ObstaclePlacement& placed : table)
            total += obstacleVertices(placed.kind);
    };
    addAll(Layout::trees);
    addAll(Layout::stones);
    addAll(Layout::scarecrows);
    addAll(Layout::strawBales);
    addAll(Layout::barrels);
    total += Layout::maxPlayers * (vertices("sheep_body") + 4 * vertices("sheep_leg"));
    EXPECT_LE(total, 150000u);
}

// ---------------------------------------------------------------------------
// Sizes and origins

TEST(GeneratedModels, SheepLegsHangFromTheHipDownToTheGround) {
    const Model& leg = model("sheep_leg");
    EXPECT_NEAR(leg.min.y, -Dim::legLength, 1e-3f); // a sheep rests 0.7 up: 1.4 at scale 0.5
    EXPECT_LE(leg.max.y, 0.2f);
    EXPECT_LE(std::max(-leg.min.x, leg.max.x), 0.2f);
}

// The leg goes up into the fleece, whose lower edge thins out over it: the
// leg is dark hair all the way up, which reads as the fleece's shaded
// underside through the wool of any colour, never a pale band.
TEST(GeneratedTextures, SheepLegIsDarkHairUpIntoTheFleece) {
    const std::string bytes = readAll(built("texures/leg_texture.bmp"));
    ASSERT_GE(bytes.size(), 54u);
    int brightest = 0;
    for (size_t at = le32(bytes, 10); at + 2 < bytes.size(); at += 3) {
        const int sum = static_cast<uint8_t>(bytes[at]) + static_cast<uint8_t>(bytes[at + 1]) + static_cast<uint8_t>(bytes[at + 2]);
        brightest = std::max(brightest, sum / 3);
    }
    EXPECT_LE(brightest, 100);
}

// The opaque body hides in the fleece on every side but the front, where the
// head comes out; nothing reaches past the sheep's collision sphere.
TEST(GeneratedModels, SheepBodySitsInTheFleeceWithTheHeadOutInFront) {
    const Model& body = model("sheep_body");
    const float sheepRadius = 1.4f; // (0.5 + 0.2) / 0.5 in model units
    for (const glm::vec3& p : body.positions)
        ASSERT_LE(glm::length(p), sheepRadius) << "body reaches past the sheep's sphere";
    for (int axis = 0; axis < 2; ++axis) {
        EXPECT_GE(body.min[axis], -Dim::woolBallRadius) << "axis " << axis;
        EXPECT_LE(body.max[axis], Dim::woolBallRadius) << "axis " << axis;
    }
    EXPECT_GE(body.min.z, -Dim::woolBallRadius) << "the rump stays in the wool";
    // The head and its nose lead towards +z, where the sheep looks, well out of the wool.
    EXPECT_GT(body.max.z, Dim::woolBallRadius + 0.3f);
    // The wool ball stays inside the unit cube of fur slices: 0.5 world units at scale 0.5.
    EXPECT_LE(Dim::woolBallRadius * 0.5f, 0.5f);
}

TEST(GeneratedModels, DuckStandsWhereASheepsHoovesWouldAndFitsItsSphere) {
    const Model& duck = model("duck");
    EXPECT_NEAR(duck.min.y, -Dim::legLength, 0.05f);
    const float sheepRadius = 1.4f; // (0.5 + 0.2) / 0.5 in model units
    for (const glm::vec3& p : duck.positions)
        EXPECT_LE(glm::length(glm::vec2(p.x, p.z)), sheepRadius) << "duck reaches past the sheep's sphere";
    EXPECT_GT(duck.max.z, -duck.min.z) << "the beak leads towards +z";
}

TEST(GeneratedModels, StrawBaleIsTheBoxItCollidesAs) {
    const Model& bale = model("strawBale");
    EXPECT_NEAR(bale.min.x, -Dim::baleHalfLength, 1e-3f);
    EXPECT_NEAR(bale.max.x, Dim::baleHalfLength, 1e-3f);
    EXPECT_NEAR(bale.min.y, -Dim::baleHalfHeight, 1e-3f);
    EXPECT_NEAR(bale.max.y, Dim::baleHalfHeight, 1e-3f);
    EXPECT_NEAR(bale.min.z, -Dim::baleHalfDepth, 1e-3f);
    EXPECT_NEAR(bale.max.z, Dim::baleHalfDepth, 1e-3f);
}

TEST(GeneratedModels, TreesAndScarecrowsStandOnTheirOrigin) {
    for (const char* name : {"tree", "tree_stump", "tree_trunk", "scarecrow_body", "barn"}) {
        const Model& m = model(name);
        EXPECT_LE(m.min.y, 0.0f) << name << " would float";
        EXPECT_GE(m.min.y, -0.45f) << name << " is sunk too deep";
    }
    const Model& tree = model("tree");
    EXPECT_GT(tree.max.y, 5.0f);
    const Model& trunk = model("tree_trunk");
    EXPECT_NEAR(trunk.min.x, -Dim::trunkHalfLength, 0.05f);
    EXPECT_LE(trunk.max.y, 2.0f * Dim::trunkRadius + 1.0f);
}

TEST(GeneratedModels, FlagHasASquareFootprint) {
    const Model& flag = model("flag");
    const float width = flag.max.x - flag.min.x, depth = flag.max.z - flag.min.z;
    EXPECT_NEAR(width, depth, 1e-3f);
    EXPECT_NEAR(width, 2.0f * Dim::gateHalfSize, 1e-3f);
    EXPECT_NEAR(flag.min.y, -0.1f, 0.15f);
}

// Sheep starting side by side pass between the start gate's posts, both as
// drawn (model x scaled by 1.5) and as they collide (unscaled).
TEST(GeneratedModels, StartGateLetsEverySheepThrough) {
    const float sheepRadius =
        Brisvane::SheepTuning::sphereRadius(Layout::sheepScale.x, Layout::sheepScale.y, Layout::sheepScale.z);
    const float postRadius = 0.2f;
    const float collisionGap = Dim::gateHalfSize - 0.25f - postRadius;
    for (int player = 0; player < Layout::maxPlayers; ++player) {
        const float offset = std::fabs(Layout::sheepStartPosition(player).z - Layout::startFlag.position.z);
        EXPECT_LT(offset + sheepRadius, collisionGap) << "player " << player;
    }
}

// Every corner's normal leans to the side its triangle is drawn from (the
// counter-clockwise side), so no face is lit from behind or culled wrongly.
TEST(GeneratedModels, NormalsPointToTheDrawnSide) {
    for (const std::string& name : modelNames) {
        const Model& m = model(name);
        int wrong = 0;
        for (size_t i = 0; i + 2 < m.positions.size(); i += 3) {
            const glm::vec3 face = glm::cross(m.positions[i + 1] - m.positions[i], m.positions[i + 2] - m.positions[i]);
            for (size_t k = i; k < i + 3; ++k)
                if (glm::dot(face, m.normals[k]) <= 0.0f)
                    ++wrong;
        }
        EXPECT_EQ(wrong, 0) << name;
    }
}

// Models on a shared texture keep to it: no coordinate wraps into a
// neighbouring part of the atlas. (Stones, the scarecrow's arms and the
// ground's u repeat their textures on purpose.)
TEST(GeneratedModels, AtlasCoordinatesStayInsideTheTexture) {
    for (const std::string& name : modelNames) {
        if (name == "stone_1" || name == "stone_2" || name == "stone_3" || name == "scarecrow_arms")
            continue;
        const float uMax = 1.0f / tilingUOf(name); // the material repeats the texture that often
        for (const glm::vec2& uv : model(name).uvs) {
            if (name != "ground") {
                EXPECT_GE(uv.x, 0.0f) << name;
                EXPECT_LE(uv.x, uMax + 1e-4f) << name;
            }
            // The reader negates the file's second value back to t.
            EXPECT_GE(uv.y, 0.0f) << name;
            EXPECT_LE(uv.y, 1.0f) << name;
        }
    }
}

} // namespace
