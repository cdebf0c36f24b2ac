#include "Engine.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>
#include <string>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <btBulletDynamicsCommon.h>

#include "Audio.h"
#include "BulletDebugDrawer.h"
#include "CameraManager.h"
#include "CourseLayout.h"
#include "FatalError.h"
#include "FrameProfiler.h"
#include "GameObject.h"
#include "GamepadMappings.h"
#include "HeapAhead.h"
#include "IGameManager.h"
#include "LaunchSettings.h"
#include "LoadAhead.h"
#include "LoadingStep.h"
#include "QuitSignals.h"
#include "RenderPasses.h"
#include "ResourceCache.h"
#include "ShapeAhead.h"
#include "StartupTrace.h"
#include "Texture.h"
#include "WoolAhead.h"

namespace Brisvane {

std::vector<GameObject*> gameObjects;
IGameManager* gameManager = nullptr;
GLFWwindow* window = nullptr;
int errorCode = 0;
btDbvtBroadphase* broadphase = nullptr;
btDefaultCollisionConfiguration* collisionConfiguration = nullptr;
btCollisionDispatcher* dispatcher = nullptr;
btSequentialImpulseConstraintSolver* solver = nullptr;
btDiscreteDynamicsWorld* dynamicsWorld = nullptr;
double fps = 0.0;
int renderedVertices = 0;
RenderScaleGovernor renderScaleGovernor;
bool windowHidden = false;

namespace {

// Draws the physics world's diagnostics; the world only borrows it.
BulletDebugDrawer* debugDrawer = nullptr;

void printLifecycle(const char* line) { std::cout << line << std::endl; }

// Every console line goes out as soon as it is complete, also into a pipe or
// a file: a crash, a kill or a hang then leaves the whole log, including the
// name of the file being loaded. The race prints nothing per frame, so this
// costs nothing while it runs.
void makeConsoleLinesImmediate() { std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ); }

// GLFW's own descriptions of what went wrong. During start-up they are held
// and printed after the engine's line about the failed step, which says what
// the failure means for the game; afterwards they are printed as they come.
std::vector<std::string> heldGlfwErrors;
bool holdingGlfwErrors = true;

void onGlfwError(int code, const char* description) {
    // Every call after a failed glfwInit reports this; the failure itself
    // was reported already.
    if (code == GLFW_NOT_INITIALIZED)
        return;
    std::ostringstream line;
    line << "GLFW error 0x" << std::hex << std::setw(8) << std::setfill('0') << code << ": "
         << (description ? description : "(no description)");
    if (holdingGlfwErrors)
        heldGlfwErrors.push_back(line.str());
    else
        std::cerr << line.str() << std::endl;
}

void printHeldGlfwErrors() {
    for (const std::string& line : heldGlfwErrors)
        std::cerr << line << '\n';
    heldGlfwErrors.clear();
}

// The render scales for the views of a window (framebuffer) of this size:
// its floor renders no more pixels than a 1024 x 768 window's.
std::vector<float> renderScaleLevelsFor(int width, int height) {
    const TargetSize target = renderTargetSize(width, height, launchSettings.playerCount);
    return renderScaleLevels(launchSettings.playerCount, target.width, target.height);
}

// The views follow the window's framebuffer, whatever size the window manager
// or the monitor gives it, and the governor's floor follows the views' pixels.
// A minimised window (0 x 0) keeps the last size.
void onFramebufferResized(GLFWwindow*, int width, int height) {
    if (width > 0 && height > 0) {
        cameraManager.setFramebufferSize(width, height);
        renderScaleGovernor.setLevels(renderScaleLevelsFor(width, height));
    }
}

// The largest window whose player views the driver can render: each view is
// a texture as large as the window, drawn through a viewport of that size.
// Asked of a hidden 1 x 1 window with the same hints, since a window of an
// impossible size must never be made (the driver would try to allocate its
// buffers). A driver that cannot make even that window limits nothing here:
// the real window then fails and is reported.
TargetSize largestDrawableSize() {
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* probe = glfwCreateWindow(1, 1, "Hollowbrake", nullptr, nullptr);
    glfwWindowHint(GLFW_VISIBLE, GLFW_TRUE);
    if (!probe)
        return {INT_MAX, INT_MAX};
    glfwMakeContextCurrent(probe);
    const TargetSize largest = largestRenderTarget();
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(probe);
    return largest;
}

// The music's opening while start-up goes on; finishing it prints its line,
// which must come before any line printed after it.
std::optional<AudioOpening> audioOpening;

void finishOpeningAudio() {
    if (audioOpening)
        audioOpening->finish();
}

// Opens the window with a 3.3 core context and loads the GL entry points.
// Each failure is reported and recorded; later steps are still attempted so
// that all three messages appear when the window system is missing.
void openWindow() {
    glfwSetErrorCallback(onGlfwError);
    if (!glfwInit()) {
        finishOpeningAudio();
        std::cerr << "Failed to initialize GLFW\n";
        printHeldGlfwErrors();
        errorCode = 1;
    }
    // The window only receives pixel-aligned copies of the player views, so
    // extra samples per pixel would change no pixel; on a software renderer
    // they cost a fifth of the frame.
    glfwWindowHint(GLFW_SAMPLES, 0);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_REFRESH_RATE, launchSettings.refreshRate);

    const int width = launchSettings.width, height = launchSettings.height;
    // Every driver that runs the game draws 4096 x 4096 (the shadow map's
    // size), so only larger windows need asking about.
    if (errorCode == 0 && (width > shadowMapSize || height > shadowMapSize)) {
        const TargetSize largest = largestDrawableSize();
        if (width > largest.width || height > largest.height) {
            finishOpeningAudio();
            std::cerr << "Window size " << width << " x " << height
                      << " is larger than the graphics driver can draw (at most " << largest.width << " x "
                      << largest.height << ")\n";
            printHeldGlfwErrors();
            glfwTerminate();
            errorCode = 1;
            return;
        }
    }

    // GLFW stops the program on a negative size, and nothing can be drawn at
    // zero: both take the path of a window that could not be opened.
    GLFWmonitor* monitor = launchSettings.fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    glfwWindowHint(GLFW_VISIBLE, windowHidden ? GLFW_FALSE : GLFW_TRUE);
    window = width > 0 && height > 0 ? glfwCreateWindow(width, height, "Hollowbrake", monitor, nullptr) : nullptr;
    glfwWindowHint(GLFW_VISIBLE, GLFW_TRUE);
    if (!window) {
        finishOpeningAudio();
        std::cerr << "Failed to open GLFW window. If you have an Intel GPU, they are not 3.3 compatible.\n";
        printHeldGlfwErrors();
        glfwTerminate();
        errorCode = 1;
    }
    glfwMakeContextCurrent(window);

    // GLEW cannot load anything without a current context, so it is not asked to.
    glewExperimental = GL_TRUE;
    if (!window || glewInit() != GLEW_OK) {
        finishOpeningAudio();
        std::cerr << "Failed to initialize GLEW\n";
        errorCode = 1;
    }
}

// Prints what GLFW reported during start-up that no failure line took along,
// and from now on its reports as they come.
void stopHoldingGlfwErrors() {
    printHeldGlfwErrors();
    holdingGlfwErrors = false;
}

// Without S3TC the driver would take the DDS images (the dust) as undefined
// textures and draw them dark; they are decompressed while loading instead.
void checkCompressedTextures() {
    driverSamplesS3tc = GLEW_EXT_texture_compression_s3tc;
    if (!driverSamplesS3tc)
        std::cerr << "The graphics driver has no S3TC texture compression (GL_EXT_texture_compression_s3tc): "
                     "DDS images are decompressed while loading\n";
}

// The window may already differ from the size asked for: a tiling window
// manager resizes it as it opens, a full-screen monitor without that mode
// gives its nearest. From here on the views follow every change.
void followFramebufferSize() {
    int width = 0, height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    onFramebufferResized(window, width, height);
    glfwSetFramebufferSizeCallback(window, onFramebufferResized);
}

// Lets the physics world draw its shapes and contacts through the debug drawer.
void installDebugDrawer() {
    debugDrawer = new BulletDebugDrawer();
    dynamicsWorld->setDebugDrawer(debugDrawer);
}

// Sets up the governor for the player count, or pins the scale where
// HOLLOWBRAKE_RENDER_SCALE asks for it. Before any view exists, so that every
// view starts at the scale.
void setUpRenderScale() {
    const RenderScaleSetting setting = parseRenderScaleSetting(std::getenv("HOLLOWBRAKE_RENDER_SCALE"));
    if (!setting.message.empty())
        std::cerr << setting.message << std::endl;
    const TargetSize window = cameraManager.getFramebufferSize();
    renderScaleGovernor = RenderScaleGovernor(renderScaleLevelsFor(window.width, window.height));
    if (!setting.governed)
        renderScaleGovernor.pin(setting.pinnedScale);
    cameraManager.setRenderScale(renderScaleGovernor.scale());
}

void removeDebugDrawer() {
    if (dynamicsWorld)
        dynamicsWorld->setDebugDrawer(nullptr);
    delete debugDrawer;
    debugDrawer = nullptr;
}

} // namespace

void createPhysicsWorld() {
    broadphase = new btDbvtBroadphase();
    collisionConfiguration = new btDefaultCollisionConfiguration();
    dispatcher = new btCollisionDispatcher(collisionConfiguration);
    solver = new btSequentialImpulseConstraintSolver();
    dynamicsWorld = new btDiscreteDynamicsWorld(dispatcher, broadphase, solver, collisionConfiguration);
    dynamicsWorld->setGravity(btVector3(0.0f, -10.0f, 0.0f));
}

void destroyPhysicsWorld() {
    delete dynamicsWorld;
    delete solver;
    delete dispatcher;
    delete collisionConfiguration;
    delete broadphase;
    dynamicsWorld = nullptr;
    solver = nullptr;
    dispatcher = nullptr;
    collisionConfiguration = nullptr;
    broadphase = nullptr;
}

void addGameObject(GameObject* object) { gameObjects.push_back(object); }

namespace {

// Ends a start-up or a race that an exception broke off: one line on standard
// error saying what was being done, and exit status 1. Running out of memory
// is the one expected here (a machine, a container or a ulimit with too little
// for the course); it is named as such, with the file being loaded.
void reportBrokenOff(const char* what, const char* whileDoing) {
    const char* step = failedLoadingStep();
    std::cerr << what << " while " << (step[0] != '\0' ? step : whileDoing) << std::endl;
    errorCode = 1;
}

// Runs `body`. An exception out of it is reported (memory running out as
// such, anything else after `brokenOff`), and it or an unrecoverable failure
// reported meanwhile makes the exit status 1.
template <typename Body>
void runEndingCleanly(const char* brokenOff, const char* whileDoing, Body body) {
    try {
        body();
    } catch (const std::bad_alloc&) {
        reportBrokenOff("Out of memory", whileDoing);
    } catch (const std::exception& error) {
        const std::string what = std::string(brokenOff) + " (" + error.what() + ")";
        reportBrokenOff(what.c_str(), whileDoing);
    }
    if (unrecoverableFailureReported())
        errorCode = 1;
}

// The window shows nothing: minimised (its framebuffer may then be 0 x 0) or
// unmapped. Frames would be drawn for nobody. A window opened hidden on
// purpose is read back, so it is drawn all the same.
bool windowShowsNothing() {
    int width = 0, height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    return width <= 0 || height <= 0 || glfwGetWindowAttrib(window, GLFW_ICONIFIED) ||
           (!windowHidden && !glfwGetWindowAttrib(window, GLFW_VISIBLE));
}

// How long a frame of a window that shows nothing waits for events: the race
// goes on at this pace without drawing, using next to no processor time.
constexpr double idleFrameSeconds = 0.1;

// Handles events until `until` (glfwGetTime seconds). Waking for an event does
// not end the wait: the frame's own title change comes back as one, and would
// otherwise turn the wait into a busy loop.
void waitWhileIdle(double until) {
    for (double now = glfwGetTime(); now < until && !quitRequested(); now = glfwGetTime())
        glfwWaitEventsTimeout(until - now);
}

// The folders whose images and meshes are read ahead while the window opens
// and the course is built.
const std::vector<std::string> foldersReadAhead = {"resources/texures", "resources/models"};

// About as much memory as start-up's large allocations take: the shadow map
// and its kept copy (128 MB), the images, the wool volumes, the views and the
// meshes. Less leaves some of them on fresh pages; more only costs the
// workers longer (measured with the start-up trace: 160, 224 and 320 MB).
constexpr std::size_t heapTouchedAhead = std::size_t(224) << 20;

// The steps of init after the first line; returns early once one fails.
void startUp(int argc, const char* const* argv) {
    // The memory the shadow map, the images and the meshes are cut from is
    // touched beside the window's opening (HeapAhead.h).
    HeapAhead heapAhead(heapTouchedAhead);
    // Reading files needs no window: it begins first, and ends (with what
    // nobody took dropped) when the course is built or start-up ends early.
    std::optional<LoadAhead> loadAhead(std::in_place, foldersReadAhead);
    // The music opens beside the window; its line, if any, still comes first.
    audioOpening.emplace();
    LaunchSettingsReport settingsReport;
    launchSettings = parseLaunchSettings(argc, argv, settingsReport);
    if (!settingsReport.line.empty()) {
        finishOpeningAudio();
        printLaunchSettingsReport(settingsReport);
    }
    // Each sheep's wool is built beside the window and the course, too.
    std::optional<WoolAhead> woolAhead(std::in_place, launchSettings.playerCount);
    // And the collision shape of the largest triangle mesh, the ground's.
    std::optional<ShapeAhead> shapeAhead(std::in_place, std::vector<std::string>{CourseLayout::groundModelPath});

    openWindow();
    finishOpeningAudio();
    traceStartup("window and music opened");
    stopHoldingGlfwErrors();
    // Without a window there is no context: nothing below can work. A quit
    // asked for meanwhile needs nothing below either: run ends at once.
    if (errorCode != 0 || quitRequested())
        return;
    addGamepadMappingsFromEnvironment();
    checkCompressedTextures();

    glfwSetInputMode(window, GLFW_STICKY_KEYS, GL_TRUE);
    glfwSetCursorPos(window, launchSettings.width / 2, launchSettings.height / 2);
    heapAhead.release();
    traceStartup("heap touched");
    initRendering();
    traceStartup("shadow map made");
    if (unrecoverableFailureReported())
        return;

    createPhysicsWorld();
    installDebugDrawer();
    cameraManager.initViews();
    followFramebufferSize();
    setUpRenderScale();
    traceStartup("views made");

    if (gameManager && !quitRequested() && !unrecoverableFailureReported())
        gameManager->init();
    loadAhead.reset();
    woolAhead.reset();
    shapeAhead.reset();
    traceStartup("course built");
}

} // namespace

int init(int argc, const char* const* argv) {
    makeConsoleLinesImmediate();
    installQuitSignals();
    printLifecycle("Brisvane init start");
    clearFailedLoadingStep();
    runEndingCleanly("Could not start the game", "starting the game", [&] { startUp(argc, argv); });
    // Finished by now, unless start-up broke off before the window opened.
    audioOpening.reset();
    printLifecycle("Brisvane init end");
    return errorCode;
}

void simulateFrame(double dt) {
    fps = 1.0 / dt;

    // A long frame (loading, a stall) is drawn but not simulated.
    if (dt < 0.25) {
        const float step = static_cast<float>(dt);
        dynamicsWorld->stepSimulation(step, 10, step / 10.0f);
        if (gameManager)
            gameManager->update(dt);
        for (GameObject* object : gameObjects)
            object->update(dt);
    }
}

void runFrame(double dt) {
    simulateFrame(dt);
    drawFrame();
}

void initRendering() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    initShadowMap();
}

void renderScenePasses() {
    renderedVertices = 0;
    renderShadowPass(gameObjectScene);
    renderPlayerViews(gameObjectScene);
}

void drawFrame() {
    renderScenePasses();
    if (gameManager)
        gameManager->draw();
    cameraManager.composeViews();
    if (gameManager)
        gameManager->drawScreen();
}

double runLoopFrame(double previousTime) {
    const double now = glfwGetTime();
    const double dt = now - previousTime;
    if (windowShowsNothing()) {
        // The race and its clock go on; nothing is drawn, and the frame time
        // says nothing about drawing, so the governor does not see it.
        simulateFrame(dt);
        waitWhileIdle(now + idleFrameSeconds);
        return now;
    }
    // dt is the previous frame's time (the first one's includes loading).
    renderScaleGovernor.recordFrame(dt);
    cameraManager.setRenderScale(renderScaleGovernor.scale());
    runFrame(dt);
    {
        PassTimer timer(FramePass::Swap);
        glfwSwapBuffers(window);
    }
    glfwPollEvents();
    return now;
}

int run() {
    printLifecycle("Brisvane run start");
    double previousTime = 0.0;
    // Ctrl+C or SIGTERM ends the loop as Escape does; asked for while loading,
    // before the first frame.
    runEndingCleanly("The race broke off", "racing", [&] {
        while (!quitRequested() && !unrecoverableFailureReported()) {
            previousTime = runLoopFrame(previousTime);
            if (glfwGetKey(window, GLFW_KEY_ESCAPE) == GLFW_PRESS || glfwWindowShouldClose(window))
                break;
        }
    });
    printLifecycle("Brisvane run end");
    return errorCode;
}

int deinit() {
    printLifecycle("Brisvane deinit start");
    closeAudio();
    if (gameManager)
        gameManager->deinit();

    // Everything that owns a GL object is released while the context still exists.
    for (GameObject* object : gameObjects)
        delete object;
    gameObjects.clear();
    releaseShadowMap();
    cameraManager.releaseViews();
    clearResourceCaches();
    removeDebugDrawer();
    destroyPhysicsWorld();

    if (window) {
        glfwDestroyWindow(window);
        window = nullptr;
    }
    glfwTerminate();

    printLifecycle("Brisvane deinit end");
    return errorCode;
}

} // namespace Brisvane
