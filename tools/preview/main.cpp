// hbpreview <output folder> [shot name ...]: draws the generated models with
// the game's own Material (textures, the directional light and its shadow map)
// into off-screen images, one BMP per shot, for looking at the assets. Run it
// from the build folder (it reads resources/ like the game) under a display,
// e.g. xvfb-run. Without shot names it draws every shot.

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>

#include "AssetWriters.h"
#include "Camera.h"
#include "CameraManager.h"
#include "CourseLayout.h"
#include "FrameBuffer.h"
#include "GameObject.h"
#include "LaunchSettings.h"
#include "Material.h"
#include "Material3D.h"
#include "Texture3D.h"
#include "MeshBuilder.h"
#include "TextureAtlas.h"
#include "RenderPasses.h"
#include "RenderTexture.h"
#include "ResourceCache.h"
#include "Sheep.h"
#include "Transform.h"

using namespace Brisvane;

namespace {

const std::string models = "resources/models/";
const std::string textures = "resources/texures/";

struct Item {
    std::string model;
    std::string texture;
    glm::mat4 matrix{1.0f};
    glm::vec2 tiling{1.0f, 1.0f};
    int fleece = -1; // a sheep's woolly volume of this player's colour instead of a textured mesh
};

struct Shot {
    std::string name;
    std::vector<Item> items;
    glm::vec3 eye;
    glm::vec3 target;
    float shadowExtent = 12.0f; // half size of the light's box around the origin
    int width = 640;
    int height = 480;
    float fieldOfView = 45.0f;
};

glm::mat4 placed(const CourseLayout::Placement& p) {
    return glm::scale(CourseLayout::placementMatrix(p), glm::vec3(p.scale.x, p.scale.y, p.scale.z));
}

// A floor of ground texture under single models.
void writePreviewFloor(const std::string& path) {
    assetgen::Mesh floor;
    assetgen::MeshVertex a, b, c, d;
    const float h = 15.0f;
    a.position = {-h, 0, h};
    b.position = {h, 0, h};
    c.position = {h, 0, -h};
    d.position = {-h, 0, -h};
    // One grass tile of the ground texture, repeated along u.
    using namespace assetgen::GroundAtlas;
    const float t0 = 1.0f - static_cast<float>(grass.y + tileBorder + tileRows) / size;
    const float t1 = 1.0f - static_cast<float>(grass.y + tileBorder) / size;
    a.uv = {0.0f, t0};
    b.uv = {4.0f, t0};
    c.uv = {4.0f, t1};
    d.uv = {0.0f, t1};
    floor.addQuad(a, b, c, d);
    assetgen::computeNormals(floor, 10.0f);
    assetgen::writeObj(path, floor, "preview floor");
}

std::vector<Shot> allShots(const std::string& floorPath) {
    const Item floor{floorPath, textures + "ground_texture.bmp", glm::translate(glm::mat4(1.0f), {0, -0.01f, 0})};
    auto single = [&](const std::string& name, const std::string& model, const std::string& texture,
                      const glm::mat4& m, const glm::vec3& eye, const glm::vec3& target, float extent) {
        Shot shot{name, {floor, {models + model, textures + texture, m}}, eye, target, extent};
        return shot;
    };
    const glm::mat4 sheepScale = glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    const glm::mat4 sheepAt = glm::translate(glm::mat4(1.0f), {0, 0.7f, 0}) * sheepScale;
    std::vector<Shot> shots;
    // The sheep as its player sees it, and from the side.
    for (const auto& [name, eye] : {std::pair<std::string, glm::vec3>{"sheep_behind", {0, 2.2f, -5.0f}},
                                    {"sheep_side", {2.6f, 1.3f, 1.2f}}}) {
        Shot shot{name, {floor, {models + "sheep_body.obj", textures + "Fur0011_1_M.bmp", sheepAt}}, eye,
                  {0, 0.6f, 0}, 4.0f};
        for (const SheepTuning::LegMount& leg : SheepTuning::legMounts)
            shot.items.push_back({models + "sheep_leg.obj", textures + "leg_texture.bmp", glm::translate(sheepAt, leg.hip)});
        shot.items.push_back({models + "sheep_body.obj", "", sheepAt, {1, 1}, 0});
        shot.fieldOfView = name == "sheep_side" ? 30.0f : 45.0f;
        shots.push_back(shot);
    }
    {
        // All four players' colours side by side, as the player behind sees them.
        Shot herd{"sheep_herd", {floor}, {0, 1.8f, -4.0f}, {0, 0.5f, 0}, 4.0f};
        for (int player = 0; player < 4; ++player) {
            const glm::mat4 at = glm::translate(glm::mat4(1.0f), {1.5f - player, 0.7f, 0}) * sheepScale;
            herd.items.push_back({models + "sheep_body.obj", textures + "Fur0011_1_M.bmp", at});
            for (const SheepTuning::LegMount& leg : SheepTuning::legMounts)
                herd.items.push_back({models + "sheep_leg.obj", textures + "leg_texture.bmp", glm::translate(at, leg.hip)});
        }
        for (int player = 0; player < 4; ++player) {
            const glm::mat4 at = glm::translate(glm::mat4(1.0f), {1.5f - player, 0.7f, 0}) * sheepScale;
            herd.items.push_back({models + "sheep_body.obj", "", at, {1, 1}, player});
        }
        shots.push_back(herd);
    }
    shots.push_back(single("duck_as_sheep", "duck.obj", "duck.bmp", sheepAt, {2.2f, 1.6f, 2.6f}, {0, 0.6f, 0}, 4.0f));
    {
        glm::mat4 m = glm::translate(glm::mat4(1.0f), {0, 1.4f, 0});
        m = glm::rotate(m, glm::radians(45.0f), glm::vec3(1, 0, 0));
        m = glm::scale(m, glm::vec3(0.5f, 1.0f, 1.0f));
        shots.push_back(single("duck_pickup", "duck.obj", "duck.bmp", m, {5.0f, 2.2f, 0.5f}, {0, 1.0f, 0}, 5.0f));
    }
    shots.push_back(single("tree", "tree.obj", "stuff_texture.bmp", glm::mat4(1.0f), {9, 5, 9}, {0, 3.5f, 0}, 12));
    shots.push_back(single("tree_stump", "tree_stump.obj", "stuff_texture.bmp", glm::mat4(1.0f), {2.2f, 1.8f, 2.2f},
                           {0, 0.4f, 0}, 4));
    shots.push_back(single("tree_trunk", "tree_trunk.obj", "stuff_texture.bmp", glm::mat4(1.0f), {6, 3.5f, 6},
                           {0, 0.4f, 0}, 8));
    const glm::mat4 sphereAt = glm::translate(glm::mat4(1.0f), {0, 1.632f, 0});
    shots.push_back(single("barrel", "barrel.obj", "stuff_texture.bmp", sphereAt, {5, 4, 5}, {0, 1.5f, 0}, 6));
    for (const char* stone : {"stone_1", "stone_2", "stone_3"})
        shots.push_back(single(stone, std::string(stone) + ".obj", "stone_texture.bmp", sphereAt, {4.5f, 3, 4.5f},
                               {0, 1, 0}, 6));
    shots.push_back(single("strawBale", "strawBale.obj", "mix_texture.bmp", glm::translate(glm::mat4(1.0f), {0, 0.55f, 0}),
                           {3, 2, 3}, {0, 0.5f, 0}, 4));
    {
        Shot shot = single("scarecrow", "scarecrow_body.obj", "scarecrow.bmp", glm::mat4(1.0f), {3.2f, 2.6f, 4.2f},
                           {0, 1.9f, 0}, 5);
        shot.items.push_back({models + "scarecrow_arms.obj", textures + "woodTexture.bmp",
                              glm::translate(glm::mat4(1.0f), {0, 1.762f, 0})});
        shots.push_back(shot);
    }
    {
        Shot shot = single("flag", "flag.obj", "flag_texture.bmp",
                           glm::scale(glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0)),
                                      glm::vec3(1.5f, 1, 1)),
                           {14, 5, 3}, {0, 2.5f, 0}, 14);
        shot.items[1].tiling = {2.0f, 1.0f};
        shots.push_back(shot);
    }
    shots.push_back(single("barn", "barn.obj", "barn_textur.bmp", glm::mat4(1.0f), {14, 8, 16}, {0, 3.5f, 0}, 14));

    // The course: the ground with everything on it, from above and from the start.
    Shot course{"course_top", {{models + "ground.obj", textures + "ground_texture.bmp"}}, {0, 330, 1}, {0, 0, 0}, 150};
    auto add = [&](const std::string& model, const std::string& texture, const glm::mat4& m, glm::vec2 tiling = {1, 1}) {
        course.items.push_back({models + model, textures + texture, m, tiling});
    };
    const char* treeModels[] = {"", "tree.obj", "tree_stump.obj", "tree_trunk.obj"};
    for (const auto& p : CourseLayout::trees)
        add(treeModels[p.kind], "stuff_texture.bmp", placed(p));
    const char* stoneModels[] = {"", "stone_1.obj", "stone_2.obj", "stone_3.obj"};
    for (const auto& p : CourseLayout::stones)
        add(stoneModels[p.kind], "stone_texture.bmp", placed(p));
    for (const auto& p : CourseLayout::scarecrows) {
        add("scarecrow_body.obj", "scarecrow.bmp", placed(p));
        const auto& o = CourseLayout::scarecrowArmsOffset;
        add("scarecrow_arms.obj", "woodTexture.bmp", glm::translate(placed(p), {o.x, o.y, o.z}));
    }
    for (const auto& p : CourseLayout::strawBales)
        add("strawBale.obj", "mix_texture.bmp", placed(p));
    for (const auto& p : CourseLayout::barrels)
        add("barrel.obj", "stuff_texture.bmp", placed(p));
    add("barn.obj", "barn_textur.bmp", placed(CourseLayout::barn));
    add("flag.obj", "flag_texture.bmp", placed(CourseLayout::startFlag), {2, 1});
    add("flag.obj", "flag_texture.bmp", placed(CourseLayout::finishFlag), {2, 1});
    {
        const auto& d = CourseLayout::duckPosition;
        glm::mat4 m = glm::translate(glm::mat4(1.0f), {d.x, d.y, d.z});
        m = glm::rotate(m, glm::radians(CourseLayout::duckTilt.degrees), glm::vec3(1, 0, 0));
        m = glm::scale(m, {0.5f, 1.0f, 1.0f});
        add("duck.obj", "duck.bmp", m);
    }
    // The four sheep resting where they land at the start: body, legs, fleece.
    std::vector<Item> fleeces;
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 p = CourseLayout::sheepStartPosition(i) - glm::vec3(0, 4.08f, 0);
        glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1.0f), p), glm::radians(270.0f), glm::vec3(0, 1, 0));
        m = glm::scale(m, glm::vec3(0.5f));
        add("sheep_body.obj", "Fur0011_1_M.bmp", m);
        for (const SheepTuning::LegMount& leg : SheepTuning::legMounts)
            add("sheep_leg.obj", "leg_texture.bmp", glm::translate(m, leg.hip));
        fleeces.push_back({models + "sheep_body.obj", "", m, {1, 1}, i});
    }
    course.items.insert(course.items.end(), fleeces.begin(), fleeces.end());
    course.width = 1024;
    course.height = 1024;
    course.fieldOfView = 45.0f;
    shots.push_back(course);
    return shots;
}

// Views along the course, as a follower camera would see it.
std::vector<Shot> courseViews(const Shot& course) {
    struct View {
        const char* name;
        glm::vec3 eye, target;
    };
    const glm::vec3 player1 = CourseLayout::sheepStartPosition(1) - glm::vec3(0, 4.08f, 0);
    const View views[] = {
        {"view_player_start", player1 + glm::vec3(5.0f, 1.5f, 0.0f), player1},
        {"view_start", {121.0f, 1.5f, 88.4f}, {112.0f, 0.0f, 88.4f}},
        {"view_start_straight", {72.0f, -1.0f, 89.0f}, {60.0f, -4.5f, 90.0f}},
        {"view_island", {30.0f, -7.0f, 96.0f}, {18.0f, -9.3f, 99.0f}},
        {"view_turn_north", {-6.0f, -7.5f, 98.0f}, {-11.0f, -9.0f, 88.0f}},
        {"view_barrels", {-40.0f, -8.2f, 64.5f}, {-52.0f, -10.0f, 65.5f}},
        {"view_duck", {-80.0f, -8.5f, 62.0f}, {-92.0f, -9.5f, 62.0f}},
        {"view_bales", {-97.0f, -11.5f, 50.0f}, {-99.0f, -13.2f, 38.0f}},
        {"view_scarecrows", {-99.0f, -10.0f, 5.0f}, {-92.0f, -10.0f, -6.0f}},
        {"view_north_west", {-80.0f, -9.0f, -45.0f}, {-78.0f, -13.0f, -58.0f}},
        {"view_trunks", {-50.0f, -13.5f, -107.0f}, {-38.0f, -15.5f, -106.0f}},
        {"view_north_east", {20.0f, -13.5f, -101.0f}, {32.0f, -14.5f, -97.0f}},
        {"view_east", {70.0f, -12.5f, -69.0f}, {80.0f, -13.5f, -61.0f}},
        {"view_finish", {86.0f, -13.0f, 4.0f}, {92.0f, -14.2f, 20.0f}},
        {"view_barn_hill", {40.0f, 5.0f, 40.0f}, {0.0f, 0.0f, 0.0f}},
    };
    std::vector<Shot> shots;
    for (const View& v : views) {
        Shot shot = course;
        shot.name = v.name;
        shot.eye = v.eye;
        shot.target = v.target;
        shot.width = 800;
        shot.height = 600;
        shots.push_back(shot);
    }
    return shots;
}

void render(const Shot& shot, const std::string& folder) {
    // One player view of the shot's size, as the game's per-player pass uses.
    launchSettings.width = shot.width;
    launchSettings.height = shot.height;
    launchSettings.playerCount = 1;
    const glm::mat4 view = lookAt(shot.eye, shot.target, {0, 1, 0});
    const glm::mat4 projection = glm::perspective(glm::radians(shot.fieldOfView),
                                                  static_cast<float>(shot.width) / shot.height, 0.1f, 800.0f);
    PlayerView& playerView = cameraManager.addView(nullptr, view, projection, 0);

    // The objects, with materials as the game makes them.
    std::vector<GameObject*> objects;
    for (const Item& item : shot.items) {
        auto* object = new GameObject();
        if (item.fleece >= 0) {
            auto* fleece = new Material3D(item.model, "resources/shaders/VolumeRendering.vertexshader",
                                          "resources/shaders/VolumeRendering.fragmentshader", "");
            fleece->setVolumeTexture(std::make_shared<Texture3D>(item.fleece));
            object->setMaterial(fleece);
        } else {
            auto* material = new Material(item.model, item.texture, "resources/shaders/ShadowMapping.vertexshader",
                                          "resources/shaders/ShadowMapping.fragmentshader");
            material->textureTiling = item.tiling;
            object->setMaterial(material);
        }
        object->setModelMatrix(item.matrix);
        objects.push_back(object);
    }
    // The game's light, with a light box fitted to the shot.
    setLightDirection(0.0f, -1.0f, -1.0f);
    lightColor = defaultLightColor;
    ambientColor = defaultAmbientColor;
    specularColor = defaultSpecularColor;
    const float e = shot.shadowExtent;
    lightProjection = glm::ortho(-e, e, -e, e, -e * 1.5f, e * 1.5f);
    shadowSampleDistance = 5000.0f;

    shadowFrameBuffer->clear(false, true, 0, 0, 0, 0);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(4.0f, 0.0f);
    for (GameObject* object : objects)
        object->drawShadow();
    glPolygonOffset(0.0f, 0.0f);

    playerView.frameBuffer->clear(true, true, 0.55f, 0.7f, 0.9f, 1.0f);
    for (GameObject* object : objects)
        object->draw(0);

    std::vector<unsigned char> pixels(static_cast<size_t>(shot.width) * shot.height * 4);
    playerView.frameBuffer->bind();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, shot.width, shot.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    assetgen::Image image(shot.width, shot.height);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const unsigned char* p = &pixels[(static_cast<size_t>(shot.height - 1 - y) * shot.width + x) * 4];
            image.set(x, y, p[0], p[1], p[2]);
        }
    assetgen::writeBmp(folder + "/" + shot.name + ".bmp", image);
    for (GameObject* object : objects)
        delete object;
    cameraManager.removeView(0);
    std::printf("%s\n", shot.name.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: hbpreview <output folder> [shot ...]\n");
        return 2;
    }
    const std::string folder = argv[1];
    assetgen::makeDirectories(folder);
    if (!glfwInit())
        return 1;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(64, 64, "preview", nullptr, nullptr);
    if (!window)
        return 1;
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK)
        return 1;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    initShadowMap();
    cameraManager.initViews();

    const std::string floorPath = folder + "/floor.obj";
    writePreviewFloor(floorPath);
    std::vector<Shot> shots = allShots(floorPath);
    const std::vector<Shot> views = courseViews(shots.back());
    shots.insert(shots.end(), views.begin(), views.end());
    for (const Shot& shot : shots) {
        bool wanted = argc == 2;
        for (int i = 2; i < argc; ++i)
            wanted = wanted || shot.name.rfind(argv[i], 0) == 0;
        if (wanted)
            render(shot, folder);
    }
    cameraManager.releaseViews();
    releaseShadowMap();
    clearResourceCaches();
    glfwTerminate();
    return 0;
}
