// The floor under the game's frame time: only the passes every frame of the
// game has to make, with trivial shaders, in a window opened the way the
// engine opens its own. Per frame it fills the 4096 x 4096 shadow map's depth,
// clears and fills every player's view (colour and depth at the game's render
// target size), copies the views into their rectangles of the window, swaps
// and waits for the driver (glFinish). Whatever the game takes beyond this is
// its scene.
//
//   bench_floor <players> [frames] [warm-up frames] [window samples] [width height]
//       prints "@floor <median ms> <p90 ms>"
//   bench_floor --startup <monotonic ns> [window samples] [width height]
//       prints "@startup <ms>": the time from that reading to the first frame
//       of a bare window (open, one clear, swap, glFinish)
// The window's samples per pixel default to the engine's hint (none); bench_frame
// passes the number the game's window really got, and its size (1024 x 768 by default).
//
// Run from a display (e.g. under xvfb-run); bench_frame runs it between its own series.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "BenchSupport.h"

namespace {

constexpr int shadowMapSize = 4096;

const char* const quadVertexShader = R"(#version 330 core
layout(location = 0) in vec2 corner;
out vec2 uv;
void main() {
    uv = corner * 0.5 + 0.5;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// The shadow map has no colour attachment: the fragments only carry depth.
const char* const depthOnlyFragmentShader = R"(#version 330 core
void main() {}
)";

const char* const constantColourFragmentShader = R"(#version 330 core
out vec4 colour;
void main() { colour = vec4(0.35, 0.55, 0.25, 1.0); }
)";

const char* const composeFragmentShader = R"(#version 330 core
uniform sampler2D view;
in vec2 uv;
out vec4 colour;
void main() { colour = texture(view, uv); }
)";

// Prints what failed and ends the program; a floor that cannot be drawn has nothing to measure.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "bench_floor: %s\n", what.c_str());
    std::exit(1);
}

// The window and its 3.3 core context with the engine's hints (src/Engine.cpp,
// openWindow) and `samples` per pixel, current and with the GL entry points
// loaded. Terminates GLFW when it goes.
struct Window {
    GLFWwindow* handle = nullptr;

    Window(int width, int height, int samples) {
        if (!glfwInit())
            fail("GLFW did not initialise (is there a display?)");
        glfwWindowHint(GLFW_SAMPLES, samples);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_REFRESH_RATE, 60);
        handle = glfwCreateWindow(width, height, "Hollowbrake floor", nullptr, nullptr);
        if (!handle) {
            glfwTerminate();
            fail("the 3.3 core GLFW window did not open");
        }
        glfwMakeContextCurrent(handle);
        glewExperimental = GL_TRUE;
        if (glewInit() != GLEW_OK) {
            glfwDestroyWindow(handle);
            glfwTerminate();
            fail("GLEW did not load the GL entry points");
        }
    }
    ~Window() {
        glfwDestroyWindow(handle);
        glfwTerminate();
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
};

GLuint compileShader(GLenum kind, const char* source, const char* name) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        fail(std::string("the shader '") + name + "' did not compile: " + log);
    }
    return shader;
}

// A linked program of the quad's vertex shader and one fragment shader.
struct Program {
    GLuint id = 0;

    Program(const char* fragmentSource, const char* name) {
        const GLuint vertex = compileShader(GL_VERTEX_SHADER, quadVertexShader, "quad vertex");
        const GLuint fragment = compileShader(GL_FRAGMENT_SHADER, fragmentSource, name);
        id = glCreateProgram();
        glAttachShader(id, vertex);
        glAttachShader(id, fragment);
        glLinkProgram(id);
        // The program keeps what it needs; the shaders go once it is linked.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint linked = GL_FALSE;
        glGetProgramiv(id, GL_LINK_STATUS, &linked);
        if (!linked)
            fail(std::string("the program with '") + name + "' did not link");
    }
    ~Program() { glDeleteProgram(id); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
};

// Two triangles covering clip space, as one vertex array.
struct Quad {
    GLuint vertexArray = 0;
    GLuint buffer = 0;

    Quad() {
        const float corners[] = {-1, -1, 1, -1, -1, 1, -1, 1, 1, -1, 1, 1};
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    ~Quad() {
        glDeleteBuffers(1, &buffer);
        glDeleteVertexArrays(1, &vertexArray);
    }
    Quad(const Quad&) = delete;
    Quad& operator=(const Quad&) = delete;

    void draw() const {
        glBindVertexArray(vertexArray);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
};

GLuint makeTexture(GLint format, GLenum layout, GLenum type, int width, int height) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, layout, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// An off-screen target: a 24-bit depth texture and, unless depth-only, an RGBA8 colour texture.
struct Target {
    int width;
    int height;
    GLuint colour = 0;
    GLuint depth = 0;
    GLuint frameBuffer = 0;

    Target(int targetWidth, int targetHeight, bool withColour) : width(targetWidth), height(targetHeight) {
        depth = makeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_FLOAT, width, height);
        glGenFramebuffers(1, &frameBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, depth, 0);
        if (withColour) {
            colour = makeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height);
            glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, colour, 0);
        } else {
            glDrawBuffer(GL_NONE);
            glReadBuffer(GL_NONE);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            fail("a " + std::to_string(width) + " x " + std::to_string(height) + " frame buffer is incomplete");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ~Target() {
        glDeleteFramebuffers(1, &frameBuffer);
        glDeleteTextures(1, &colour);
        glDeleteTextures(1, &depth);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    void bind() const {
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        glViewport(0, 0, width, height);
    }
};

struct Rect {
    int x, y, width, height;
};

// Player `player`'s rectangle of the window, counted from the bottom left as
// glViewport does: the whole window for one player, stacked halves (player 1
// below) for two, quarters (players 1 and 2 below) for three and four.
Rect viewRect(int players, int player, int width, int height) {
    if (players == 1)
        return {0, 0, width, height};
    if (players == 2)
        return {0, player * (height / 2), width, height / 2};
    return {(player % 2) * (width / 2), (player / 2) * (height / 2), width / 2, height / 2};
}

// The floor's frames for `players` players: warm-up frames first, then the timed ones.
std::vector<double> measureFloor(int players, int frames, int warmup, int samples, bench::WindowSize size) {
    const int width = size.width;
    const int height = size.height;
    Window window(width, height, samples);
    std::vector<double> milliseconds;
    {
        const Program depthOnly(depthOnlyFragmentShader, "depth only fragment");
        const Program constantColour(constantColourFragmentShader, "constant colour fragment");
        const Program compose(composeFragmentShader, "compose fragment");
        const Quad quad;
        const Target shadowMap(shadowMapSize, shadowMapSize, false);
        // The game draws every view at the window's size, half its height when two players share it.
        const int viewHeight = players == 2 ? height / 2 : height;
        std::vector<std::unique_ptr<Target>> views;
        for (int i = 0; i < players; ++i)
            views.push_back(std::make_unique<Target>(width, viewHeight, true));

        glUseProgram(compose.id);
        glUniform1i(glGetUniformLocation(compose.id, "view"), 0);
        for (int frame = 0; frame < warmup + frames; ++frame) {
            const std::int64_t start = bench::monotonicNanoseconds();
            glEnable(GL_DEPTH_TEST);
            shadowMap.bind();
            glClear(GL_DEPTH_BUFFER_BIT);
            glUseProgram(depthOnly.id);
            quad.draw();

            glUseProgram(constantColour.id);
            for (const auto& view : views) {
                view->bind();
                glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                quad.draw();
            }

            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, width, height);
            glClearColor(0.0f, 0.0f, 0.4f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glDisable(GL_DEPTH_TEST);
            glUseProgram(compose.id);
            for (int i = 0; i < players; ++i) {
                const Rect rect = viewRect(players, i, width, height);
                glViewport(rect.x, rect.y, rect.width, rect.height);
                glBindTexture(GL_TEXTURE_2D, views[i]->colour);
                quad.draw();
            }

            glfwSwapBuffers(window.handle);
            glFinish();
            if (frame >= warmup)
                milliseconds.push_back(bench::millisecondsSince(start));
            glfwPollEvents();
        }
        if (glGetError() != GL_NO_ERROR)
            fail("the GL driver reported an error while drawing the floor");
    } // every GL object is deleted here, while the context still exists
    return milliseconds;
}

// The first frame of a bare window, timed from `sinceNanoseconds`.
double bareWindowStartup(std::int64_t sinceNanoseconds, int samples, bench::WindowSize size) {
    Window window(size.width, size.height, samples);
    glClearColor(0.0f, 0.0f, 0.4f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwSwapBuffers(window.handle);
    glFinish();
    return bench::millisecondsSince(sinceNanoseconds);
}

} // namespace

// The window size given from argument `first` on (width, then height), or the default.
bench::WindowSize windowSizeArguments(int argc, char** argv, int first) {
    bench::WindowSize size;
    if (argc > first + 1) {
        size.width = std::atoi(argv[first]);
        size.height = std::atoi(argv[first + 1]);
    }
    return size;
}

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--startup") {
        const double milliseconds = bareWindowStartup(std::atoll(argv[2]), argc > 3 ? std::atoi(argv[3]) : 0,
                                                      windowSizeArguments(argc, argv, 4));
        std::printf("@startup %.1f\n", milliseconds);
        return 0;
    }
    const int players = argc > 1 ? std::atoi(argv[1]) : 1;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 30;
    const int warmup = argc > 3 ? std::atoi(argv[3]) : 5;
    const int samples = argc > 4 ? std::atoi(argv[4]) : 0;
    const bench::WindowSize size = windowSizeArguments(argc, argv, 5);
    if (players < 1 || players > 4 || frames < 1 || warmup < 0 || samples < 0 || size.width < 1 || size.height < 1) {
        std::fprintf(stderr, "usage: bench_floor <players 1-4> [frames >= 1] [warm-up frames >= 0] [window samples] "
                             "[width height]\n"
                             "       bench_floor --startup <monotonic ns> [window samples] [width height]\n");
        return 2;
    }
    const bench::SeriesStats stats = bench::summarise(measureFloor(players, frames, warmup, samples, size));
    std::printf("@floor %.2f %.2f\n", stats.median, stats.p90);
    return 0;
}
