#pragma once

#include <vector>

#include "RenderScale.h"

class btDbvtBroadphase;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
struct GLFWwindow;

namespace Brisvane {

class GameObject;
class IGameManager;

// Engine globals shared by the subsystems; they live for the whole process.
extern std::vector<GameObject*> gameObjects;  // top-level objects, owned, in insertion order
extern IGameManager* gameManager;             // the running game, not owned
extern GLFWwindow* window;
extern int errorCode;                         // 1 after any failed start-up step
extern btDbvtBroadphase* broadphase;
extern btDefaultCollisionConfiguration* collisionConfiguration;
extern btCollisionDispatcher* dispatcher;
extern btSequentialImpulseConstraintSolver* solver;
extern btDiscreteDynamicsWorld* dynamicsWorld;
extern double fps;                            // 1 / frame time of the latest frame
extern int renderedVertices;                  // vertices submitted by this frame's passes
// Chooses the views' render scale from the frame times that run measures
// (HOLLOWBRAKE_RENDER_SCALE can pin it); set up by init.
extern RenderScaleGovernor renderScaleGovernor;
// Set before init, opens the window unmapped: it never shows and never takes
// the display's keyboard focus, yet every frame is drawn into it, as into a
// shown one. For programs that read the frames back on a shared display.
extern bool windowHidden;

// Builds the physics world parts above, with gravity (0, -10, 0), and
// deletes them again (the world first). The bodies must have left it before.
void createPhysicsWorld();
void destroyPhysicsWorld();

// Appends a top-level object; the engine deletes it at shut-down.
void addGameObject(GameObject* object);

// Starts music, window, OpenGL, physics and the game. Returns errorCode (0 = success).
// Standard output becomes line-buffered and the quit signals are installed
// first; a quit signal during start-up leaves the remaining steps undone.
int init(int argc, const char* const* argv);
// Runs the frame loop until Escape, the window is closed or a quit signal
// (Ctrl+C, SIGTERM) arrives; not a single frame when one came while loading.
// Returns errorCode.
int run();
// One turn of run's loop: the time since `previousTime` (GLFW clock) is the
// frame time; it goes to the render-scale governor and runFrame, then the
// buffers are swapped and events polled. Returns this turn's start time, the
// `previousTime` of the next turn.
double runLoopFrame(double previousTime);
// One frame of the loop, dt being the time since the previous frame: simulates
// (physics, game, objects) only when dt < 0.25 s, then always draws every pass
// into the window's back buffer.
void runFrame(double dt);
// The simulating part of runFrame without the drawing: sets fps and, only when
// dt < 0.25 s, steps the physics, then updates the game and every top-level
// object. Tests that need the race but not its pictures run frames with it.
void simulateFrame(double dt);
// The drawing part of a frame: the scene passes below, then the game's
// overlays and the composition into the window's back buffer.
void drawFrame();
// The frame's scene passes over gameObjects: resets the vertex counter, then
// draws the shadow pass and every player's view.
void renderScenePasses();
// The GL state every pass relies on (depth test less-than, blending and
// back-face culling on) and the shadow map. Called once by init, with the
// context current and GLEW loaded.
void initRendering();
// Releases everything init created (also after a failed init). Returns errorCode.
int deinit();

} // namespace Brisvane
