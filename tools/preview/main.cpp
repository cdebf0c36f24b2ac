// hbpreview <output folder> [shot name ...]: draws the generated models with
// the game's own Material (textures, the directional light and its shadow map),
// and the game's own Sheep, into off-screen images, one BMP per shot, for
// looking at the assets. Run it
// from the build folder (it reads resources/ like the game) under a display,
// e.g. xvfb-run. Without shot names it draws every shot.

#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>

#include "AssetWriters.h"
#include "Camera.h"
#include "CameraManager.h"
#include "CourseBuilder.h"
#include "CourseLayout.h"
#include "Engine.h"
#include "FrameBuffer.h"
#include "GameObject.h"
#include "LaunchSettings.h"
#include "Material.h"
#include "MeshBuilder.h"
#include "PlayerInput.h"
#include "RenderPasses.h"
#include "RenderTexture.h"
#include "ResourceCache.h"
#include "Sheep.h"
#include "TextureAtlas.h"
#include "Transform.h"

using namespace Brisvane;

namespace {

const std::string models = "resources/models/";
const std::string textures = "resources/texures/";

// A textured model drawn with the game's shadow-mapped material.
struct Item {
    std::string model;
    std::string texture;
    glm::mat4 matrix{1.0f};
    glm::vec2 tiling{1.0f, 1.0f};
};

// One of the game's own sheep (body, legs and wool, as the game builds it) at
// a placement, wearing the wool colour of `player`.
struct SheepPose {
    int player = 0;
    glm::mat4 placement{1.0f};
};

// One picture: what is in it, where the eye stands and how large it is.
struct Shot {
    std::string name;
    std::vector<Item> items;
    glm::vec3 eye;
    glm::vec3 target;
    float shadowExtent = 12.0f; // half size of the light's box around the origin
    int width = 640;
    int height = 480;
    float fieldOfView = 45.0f;
    std::vector<SheepPose> sheep{}; // drawn after the items
};

// The model matrix of a course placement, its scale included.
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

// The same model on the preview floor, alone.
Shot singleModelShot(const Item& floor, const std::string& name, const std::string& model,
                     const std::string& texture, const glm::mat4& matrix, const glm::vec3& eye,
                     const glm::vec3& target, float shadowExtent) {
    return Shot{name, {floor, {models + model, textures + texture, matrix}}, eye, target, shadowExtent};
}

// An obstacle kind as the game draws it at `matrix`, followed by the parts it carries.
void addObstacle(std::vector<Item>& items, ObstacleKind kind, const glm::mat4& matrix) {
    const ObstacleKindRow& row = obstacleRow(kind);
    items.push_back({models + row.model, textures + row.texture, matrix, {row.tilingU, row.tilingV}});
    if (row.hasChild()) {
        const ObstacleAxes& o = row.childOffset;
        addObstacle(items, row.child, glm::translate(matrix, {o.x, o.y, o.z}));
    }
}

// An obstacle kind alone on the preview floor.
Shot obstacleShot(const Item& floor, const std::string& name, ObstacleKind kind, const glm::mat4& matrix,
                  const glm::vec3& eye, const glm::vec3& target, float shadowExtent) {
    Shot shot{name, {floor}, eye, target, shadowExtent};
    addObstacle(shot.items, kind, matrix);
    return shot;
}

// A game sheep of player `player` standing with its centre at `centre`.
SheepPose sheepStandingAt(int player, const glm::vec3& centre) {
    return {player, glm::translate(glm::mat4(1.0f), centre)};
}

// The sheep as its player sees it and from the side, then all four players'
// colours side by side as the player behind sees them.
std::vector<Shot> sheepShots(const Item& floor) {
    const SheepPose centred = sheepStandingAt(0, {0, 0.7f, 0});
    Shot behind{"sheep_behind", {floor}, {0, 2.2f, -5.0f}, {0, 0.6f, 0}, 4.0f};
    behind.sheep = {centred};
    Shot side{"sheep_side", {floor}, {2.6f, 1.3f, 1.2f}, {0, 0.6f, 0}, 4.0f};
    side.sheep = {centred};
    side.fieldOfView = 30.0f;
    Shot herd{"sheep_herd", {floor}, {0, 1.8f, -4.0f}, {0, 0.5f, 0}, 4.0f};
    for (int player = 0; player < 4; ++player)
        herd.sheep.push_back(sheepStandingAt(player, {1.5f - player, 0.7f, 0}));
    return {behind, side, herd};
}

// The duck where a sheep stands (the look of the sheep that took it) and as
// the tilted pick-up on the course.
std::vector<Shot> duckShots(const Item& floor) {
    const glm::mat4 asSheep =
        glm::translate(glm::mat4(1.0f), {0, 0.7f, 0}) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    glm::mat4 pickUp = glm::translate(glm::mat4(1.0f), {0, 1.4f, 0});
    pickUp = glm::rotate(pickUp, glm::radians(45.0f), glm::vec3(1, 0, 0));
    pickUp = glm::scale(pickUp, glm::vec3(0.5f, 1.0f, 1.0f));
    return {singleModelShot(floor, "duck_as_sheep", "duck.obj", "duck.bmp", asSheep, {2.2f, 1.6f, 2.6f},
                            {0, 0.6f, 0}, 4.0f),
            singleModelShot(floor, "duck_pickup", "duck.obj", "duck.bmp", pickUp, {5.0f, 2.2f, 0.5f},
                            {0, 1.0f, 0}, 5.0f)};
}

// The three tree models.
std::vector<Shot> treeShots(const Item& floor) {
    const glm::mat4 ground(1.0f);
    return {obstacleShot(floor, "tree", ObstacleKind::tree, ground, {9, 5, 9}, {0, 3.5f, 0}, 12),
            obstacleShot(floor, "tree_stump", ObstacleKind::treeStump, ground, {2.2f, 1.8f, 2.2f}, {0, 0.4f, 0}, 4),
            obstacleShot(floor, "tree_trunk", ObstacleKind::treeTrunk, ground, {6, 3.5f, 6}, {0, 0.4f, 0}, 8)};
}

// The barrel and the three stones, all at one height, and the straw bale.
std::vector<Shot> roundPropShots(const Item& floor) {
    const glm::mat4 sphereAt = glm::translate(glm::mat4(1.0f), {0, 1.632f, 0});
    std::vector<Shot> shots;
    shots.push_back(obstacleShot(floor, "barrel", ObstacleKind::barrel, sphereAt, {5, 4, 5}, {0, 1.5f, 0}, 6));
    const std::pair<const char*, ObstacleKind> stones[] = {
        {"stone_1", ObstacleKind::boulder}, {"stone_2", ObstacleKind::slab}, {"stone_3", ObstacleKind::crag}};
    for (const auto& [name, kind] : stones)
        shots.push_back(obstacleShot(floor, name, kind, sphereAt, {4.5f, 3, 4.5f}, {0, 1, 0}, 6));
    shots.push_back(obstacleShot(floor, "strawBale", ObstacleKind::strawBale,
                                 glm::translate(glm::mat4(1.0f), {0, 0.55f, 0}), {3, 2, 3}, {0, 0.5f, 0}, 4));
    return shots;
}

// The scarecrow with its arms, the flag with its cloth tiled twice, and the barn.
std::vector<Shot> buildingShots(const Item& floor) {
    const Shot scarecrow = obstacleShot(floor, "scarecrow", ObstacleKind::scarecrowPost, glm::mat4(1.0f),
                                        {3.2f, 2.6f, 4.2f}, {0, 1.9f, 0}, 5);
    const Shot flag = obstacleShot(
        floor, "flag", ObstacleKind::flag,
        glm::scale(glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0)), glm::vec3(1.5f, 1, 1)),
        {14, 5, 3}, {0, 2.5f, 0}, 14);
    const Shot barn =
        obstacleShot(floor, "barn", ObstacleKind::barn, glm::mat4(1.0f), {14, 8, 16}, {0, 3.5f, 0}, 14);
    return {scarecrow, flag, barn};
}

// Every model alone on the preview floor, the sheep first.
std::vector<Shot> modelShots(const std::string& floorPath) {
    const Item floor{floorPath, textures + "ground_texture.bmp", glm::translate(glm::mat4(1.0f), {0, -0.01f, 0})};
    std::vector<Shot> shots;
    for (const auto& family : {sheepShots, duckShots, treeShots, roundPropShots, buildingShots}) {
        const std::vector<Shot> some = family(floor);
        shots.insert(shots.end(), some.begin(), some.end());
    }
    return shots;
}

// Where player `player`'s sheep rests once it has fallen from its start place.
glm::vec3 restingSheepPosition(int player) {
    return CourseLayout::sheepStartPosition(player) - glm::vec3(0, 4.08f, 0);
}

// The course's trees, stones, scarecrows, straw bales, barrels, barn and flags,
// each where the course places it.
std::vector<Item> courseScenery() {
    std::vector<Item> items;
    auto add = [&](const CourseLayout::ObstaclePlacement& p) { addObstacle(items, p.kind, placed(p)); };
    for (const auto& p : CourseLayout::trees)
        add(p);
    for (const auto& p : CourseLayout::stones)
        add(p);
    for (const auto& p : CourseLayout::scarecrows)
        add(p);
    for (const auto& p : CourseLayout::strawBales)
        add(p);
    for (const auto& p : CourseLayout::barrels)
        add(p);
    for (const auto& p : {CourseLayout::barn, CourseLayout::startFlag, CourseLayout::finishFlag})
        add(p);
    return items;
}

// The duck pick-up at its place on the course, tilted and squeezed as the game shows it.
Item courseDuck() {
    const auto& d = CourseLayout::duckPosition;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), {d.x, d.y, d.z});
    m = glm::rotate(m, glm::radians(CourseLayout::duckTilt.degrees), glm::vec3(1, 0, 0));
    m = glm::scale(m, {0.5f, 1.0f, 1.0f});
    return {models + "duck.obj", textures + "duck.bmp", m};
}

// The four sheep resting where they land at the start, turned as the game starts them.
std::vector<SheepPose> startingSheep() {
    std::vector<SheepPose> sheep;
    for (int player = 0; player < 4; ++player) {
        const glm::vec3 p = restingSheepPosition(player);
        sheep.push_back({player, CourseLayout::placementMatrix({p.x, p.y, p.z}, CourseLayout::sheepStartRotation)});
    }
    return sheep;
}

// The ground with everything on it, from high above.
Shot courseTopShot() {
    Shot course{"course_top", {{models + "ground.obj", textures + "ground_texture.bmp"}}, {0, 330, 1}, {0, 0, 0}, 150};
    const std::vector<Item> scenery = courseScenery();
    course.items.insert(course.items.end(), scenery.begin(), scenery.end());
    course.items.push_back(courseDuck());
    course.sheep = startingSheep();
    course.width = 1024;
    course.height = 1024;
    return course;
}

// Views along the course, as a follower camera would see it.
std::vector<Shot> courseViews(const Shot& course) {
    struct View {
        const char* name;
        glm::vec3 eye, target;
    };
    const glm::vec3 player1 = restingSheepPosition(1);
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

using Objects = std::vector<std::unique_ptr<GameObject>>;

// The items as game objects, with the shadow-mapped material the game gives its models.
Objects itemObjects(const std::vector<Item>& items) {
    Objects objects;
    for (const Item& item : items) {
        auto object = std::make_unique<GameObject>();
        Material* material = createShadowMappedMaterial(item.model, item.texture);
        material->textureTiling = item.tiling;
        object->setMaterial(material);
        object->setModelMatrix(item.matrix);
        objects.push_back(std::move(object));
    }
    return objects;
}

// The game's own sheep at `poses`, at the course's sheep scale. They need the
// physics world. Each brings its follower camera, which appends a view behind
// the shot's and joins the engine's top-level objects (see releaseFollowerCameras).
Objects gameSheep(const std::vector<SheepPose>& poses) {
    const CourseLayout::Vec3& scale = CourseLayout::sheepScale;
    Objects sheep;
    for (const SheepPose& pose : poses) {
        const int* keys = playerKeys[pose.player];
        sheep.push_back(std::make_unique<Sheep>(keys[0], keys[1], keys[2], keys[3], pose.player, scale.x, scale.y,
                                                scale.z, pose.placement));
    }
    return sheep;
}

// Deletes the sheep's follower cameras, the only top-level objects the preview
// makes, and with them their views.
void releaseFollowerCameras() {
    for (GameObject* camera : gameObjects)
        delete camera;
    gameObjects.clear();
}

// The race's light, with a light box of half size `extent` around the origin
// fitted to the shot instead of the course.
void useGameLight(float extent) {
    useRaceLight();
    lightProjection = glm::ortho(-extent, extent, -extent, extent, -extent * 1.5f, extent * 1.5f);
}

// Draws the objects' shadows into the shadow map, then the objects into the
// first player view over a sky-blue background.
void drawObjects(const Objects& objects, PlayerView& view) {
    shadowFrameBuffer->clear(false, true, 0, 0, 0, 0);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(4.0f, 0.0f);
    for (const auto& object : objects)
        object->drawShadow();
    glPolygonOffset(0.0f, 0.0f);

    view.frameBuffer->clear(true, true, 0.55f, 0.7f, 0.9f, 1.0f);
    for (const auto& object : objects)
        object->draw(0);
}

// The view's picture of width x height pixels, top row first.
assetgen::Image readPicture(PlayerView& view, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    view.frameBuffer->bind();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    assetgen::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &pixels[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
            image.set(x, y, p[0], p[1], p[2]);
        }
    return image;
}

// Draws the shot into <folder>/<name>.bmp and prints its name.
void render(const Shot& shot, const std::string& folder) {
    // One player view of the shot's size, as the game's per-player pass uses.
    launchSettings.width = shot.width;
    launchSettings.height = shot.height;
    launchSettings.playerCount = 1;
    const glm::mat4 view = lookAt(shot.eye, shot.target, {0, 1, 0});
    const glm::mat4 projection = glm::perspective(glm::radians(shot.fieldOfView),
                                                  static_cast<float>(shot.width) / shot.height, 0.1f, 800.0f);
    cameraManager.addView(nullptr, view, projection, 0);

    Objects objects = itemObjects(shot.items);
    Objects sheep = gameSheep(shot.sheep);
    objects.insert(objects.end(), std::make_move_iterator(sheep.begin()), std::make_move_iterator(sheep.end()));
    // Taken after the sheep, whose cameras' views may have moved the list.
    PlayerView& playerView = cameraManager.views[0];

    useGameLight(shot.shadowExtent);
    drawObjects(objects, playerView);
    assetgen::writeBmp(folder + "/" + shot.name + ".bmp", readPicture(playerView, shot.width, shot.height));

    objects.clear();
    releaseFollowerCameras();
    cameraManager.removeView(0);
    std::printf("%s\n", shot.name.c_str());
}

// Every shot in drawing order: each model alone, the course from above, then
// the views along the course. The floor model is at floorPath.
std::vector<Shot> allShots(const std::string& floorPath) {
    std::vector<Shot> shots = modelShots(floorPath);
    const Shot course = courseTopShot();
    const std::vector<Shot> views = courseViews(course);
    shots.push_back(course);
    shots.insert(shots.end(), views.begin(), views.end());
    return shots;
}

// True when `name` starts with one of `prefixes`, or there are none.
bool isWanted(const std::string& name, const std::vector<std::string>& prefixes) {
    if (prefixes.empty())
        return true;
    for (const std::string& prefix : prefixes)
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// Opens a hidden window whose OpenGL 3.3 core context is made current, with
// the depth test, culling and blending the game draws with. False on failure.
bool openHiddenContext() {
    if (!glfwInit())
        return false;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* hidden = glfwCreateWindow(64, 64, "preview", nullptr, nullptr);
    if (!hidden)
        return false;
    glfwMakeContextCurrent(hidden);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK)
        return false;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: hbpreview <output folder> [shot ...]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<std::string> wanted(argv + 2, argv + argc);
    assetgen::makeDirectories(folder);
    if (!openHiddenContext())
        return 1;
    initShadowMap();
    cameraManager.initViews();
    createPhysicsWorld(); // the sheep's bodies live in it

    const std::string floorPath = folder + "/floor.obj";
    writePreviewFloor(floorPath);
    for (const Shot& shot : allShots(floorPath))
        if (isWanted(shot.name, wanted))
            render(shot, folder);
    destroyPhysicsWorld();
    cameraManager.releaseViews();
    releaseShadowMap();
    clearResourceCaches();
    glfwTerminate();
    return 0;
}
