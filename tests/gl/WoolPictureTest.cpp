// The wool and the whites in the running game's frame: a sheep seen close up
// shows a soft fleece, without bands where its slices lie, and white things
// in the sun (the white sheep's lit side, the start mat's white squares) are
// white, not tinted by the light's or the sky's colour.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <gtest/gtest.h>

#include "CameraManager.h"
#include "Engine.h"
#include "Flag.h"
#include "HBGameManager.h"
#include "Material3D.h"
#include "Pixels.h"
#include "RealGame.h"
#include "RenderPasses.h"
#include "RouteStaging.h"
#include "Sheep.h"
#include "Transform.h"

namespace {

using testsupport::Picture;

constexpr int windowWidth = 640;
constexpr int windowHeight = 480;
constexpr double frameSeconds = 1.0 / 60.0;
// How far from the sheep's centre its fleece reaches, in world units.
constexpr float fleeceWorldRadius = 0.45f;
// Levels (of 255) by which red may differ from green and from blue on white.
constexpr float neutralLevels = 4.0f;

struct Colour {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

// The mean colour of the pixels within `radius` of (x, y).
Colour meanAround(const Picture& picture, int x, int y, int radius) {
    Colour sum;
    int count = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            sum.r += static_cast<float>(picture.at(x + dx, y + dy, 0));
            sum.g += static_cast<float>(picture.at(x + dx, y + dy, 1));
            sum.b += static_cast<float>(picture.at(x + dx, y + dy, 2));
            ++count;
        }
    return {sum.r / count, sum.g / count, sum.b / count};
}

void expectNeutral(const Colour& c, const std::string& what) {
    std::cout << what << ": " << c.r << ", " << c.g << ", " << c.b << std::endl;
    EXPECT_LE(std::fabs(c.r - c.b), neutralLevels) << what << " red against blue";
    EXPECT_LE(std::fabs(c.r - c.g), neutralLevels) << what << " red against green";
}

class WoolPicture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(testsupport::startRealGame(game, 1, windowWidth, windowHeight), 0); }
    void TearDown() override { testsupport::stopRealGame(); }

    // The white sheep at rest 0.3 of the way along the route.
    void settleSheep() {
        testsupport::playFrames(2, frameSeconds);
        ASSERT_TRUE(testsupport::placeSheepOnRoute(game, 0.3f, 0.0f));
        testsupport::playFrames(40, frameSeconds);
        centre = game.racers()[0]->getPosition();
    }

    // The frame drawn (nothing simulated) with view 0 seen from `eye`,
    // looking at the sheep; saved as `name`.
    Picture drawFrom(const glm::vec3& eye, const std::string& name) {
        Brisvane::PlayerView& view = Brisvane::cameraManager.views[0];
        view.viewMatrix = Brisvane::lookAt(eye, centre, glm::vec3(0, 1, 0));
        Picture picture = testsupport::drawnWindow(windowWidth, windowHeight);
        testsupport::writePng(testsupport::screenshotFolder() + "/" + name + ".png", picture);
        return picture;
    }

    // Pixel position (x, y from the bottom) of a world point in the window.
    glm::vec2 pixelOf(const glm::vec3& world) const {
        const Brisvane::PlayerView& view = Brisvane::cameraManager.views[0];
        const glm::vec4 clip = view.projectionMatrix * view.viewMatrix * glm::vec4(world, 1.0f);
        return {(clip.x / clip.w * 0.5f + 0.5f) * windowWidth, (clip.y / clip.w * 0.5f + 0.5f) * windowHeight};
    }

    Brisvane::HBGameManager game;
    glm::vec3 centre{0.0f};
};

// The mean brightness of the square of `half` pixels either side of each
// pixel (clamped at the picture's edges), as a width x height grid.
std::vector<float> boxMean(const std::vector<float>& grey, int width, int height, int half) {
    // A summed-area table: each entry the sum of the grey values below and left of it.
    std::vector<double> sums(static_cast<size_t>(width + 1) * (height + 1), 0.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            sums[static_cast<size_t>(y + 1) * (width + 1) + x + 1] = grey[static_cast<size_t>(y) * width + x] +
                                                                     sums[static_cast<size_t>(y) * (width + 1) + x + 1] +
                                                                     sums[static_cast<size_t>(y + 1) * (width + 1) + x] -
                                                                     sums[static_cast<size_t>(y) * (width + 1) + x];
    std::vector<float> mean(grey.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int x0 = std::max(0, x - half), x1 = std::min(width, x + half + 1);
            const int y0 = std::max(0, y - half), y1 = std::min(height, y + half + 1);
            const double sum = sums[static_cast<size_t>(y1) * (width + 1) + x1] - sums[static_cast<size_t>(y0) * (width + 1) + x1] -
                               sums[static_cast<size_t>(y1) * (width + 1) + x0] + sums[static_cast<size_t>(y0) * (width + 1) + x0];
            mean[static_cast<size_t>(y) * width + x] = static_cast<float>(sum / ((x1 - x0) * (y1 - y0)));
        }
    return mean;
}

// How much the fleece's fine structure within `radius` pixels of `middle`
// runs one way: 0 when its edges point every way alike (lumps, grain), 1
// when they all run in one direction, as the bands where slices lie do. The
// structure is the picture less its mean over 13 pixels (which removes the
// shading across the ball), smoothed over 5 (which removes single-pixel
// grain); its coherence comes from the summed outer products of its gradients.
float bandCoherence(const Picture& picture, const glm::vec2& middle, float radius) {
    const int w = picture.width, h = picture.height;
    std::vector<float> grey(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            grey[static_cast<size_t>(y) * w + x] = picture.brightness(x, y);
    const std::vector<float> shading = boxMean(grey, w, h, 6);
    std::vector<float> detail(grey.size());
    for (size_t i = 0; i < grey.size(); ++i)
        detail[i] = grey[i] - shading[i];
    const std::vector<float> fine = boxMean(detail, w, h, 2);
    double xx = 0.0, yy = 0.0, xy = 0.0;
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            if (glm::length(glm::vec2(x, y) - middle) > radius)
                continue;
            const double gx = 0.5 * (fine[static_cast<size_t>(y) * w + x + 1] - fine[static_cast<size_t>(y) * w + x - 1]);
            const double gy = 0.5 * (fine[static_cast<size_t>(y + 1) * w + x] - fine[static_cast<size_t>(y - 1) * w + x]);
            xx += gx * gx;
            yy += gy * gy;
            xy += gx * gy;
        }
    return static_cast<float>(std::sqrt((xx - yy) * (xx - yy) + 4.0 * xy * xy) / std::max(xx + yy, 1e-9));
}

} // namespace

// Close up (the fleece a good half of the view's height), the slices' steps
// through the ball would show as bands across the slices' normal. Along lines
// that cross them, averaged along the bands, the wool varies only by its
// lumps.
TEST_F(WoolPicture, WoolCloseToItsCameraShowsNoSliceBands) {
    ASSERT_NO_FATAL_FAILURE(settleSheep());
    const glm::mat4 M = game.racers()[0]->getWorldMatrix();
    const glm::vec3 nose = glm::normalize(glm::vec3(M[2].x, 0.0f, M[2].z));
    struct Seat {
        glm::vec3 offset; // of the eye from the sheep's centre
        std::string name;
    };
    const glm::vec3 left = glm::normalize(glm::cross(glm::vec3(0, 1, 0), nose));
    const Seat seats[] = {{-1.1f * nose + glm::vec3(0, 0.35f, 0), "wool_close_behind"},
                          {-0.8f * nose + 0.8f * left + glm::vec3(0, 0.3f, 0), "wool_close_quarter"},
                          {1.1f * left + glm::vec3(0, 0.2f, 0), "wool_close_side"}};
    for (const Seat& seat : seats) {
        const Picture picture = drawFrom(centre + seat.offset, seat.name);
        const glm::vec2 middle = pixelOf(centre);
        const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0, 1, 0), glm::normalize(seat.offset)));
        const float radius = glm::length(pixelOf(centre + fleeceWorldRadius * side) - middle);
        ASSERT_GT(radius, 0.25f * windowHeight) << seat.name << ": the fleece is not close up";
        // The fleece's inner part: no outline, head or legs.
        const float coherence = bandCoherence(picture, middle, 0.6f * radius);
        std::cout << seat.name << ": fleece radius " << radius << " px, one-way structure " << coherence << std::endl;
        EXPECT_LT(coherence, 0.05f) << seat.name;
    }
}

// The white sheep's side that faces the sun, seen from the sun's side.
TEST_F(WoolPicture, WhiteWoolIsWhiteOnItsLitSide) {
    ASSERT_NO_FATAL_FAILURE(settleSheep());
    const glm::vec3 towardsSun = -Brisvane::lightDirection;
    const Picture picture = drawFrom(centre + 2.0f * towardsSun + glm::vec3(0.3f, 0.0f, 0.0f), "wool_lit_side");
    const glm::vec2 lit = pixelOf(centre + 0.2f * towardsSun);
    expectNeutral(meanAround(picture, static_cast<int>(lit.x), static_cast<int>(lit.y), 6), "lit wool");
}

// The start mat in the race's own view at the start: its white squares in
// full sun, told from the black ones, the red border and the ground by their
// brightness and from the sky by lying on the mat.
TEST_F(WoolPicture, StartMatsWhiteSquaresAreWhiteInTheSun) {
    testsupport::playFrames(2, frameSeconds);
    ASSERT_TRUE(testsupport::placeSheepOnRoute(game, 0.02f, 0.0f));
    testsupport::playFrames(45, frameSeconds);
    Brisvane::drawFrame();
    glFinish();
    const Picture picture = testsupport::readWindow(windowWidth, windowHeight);
    glfwSwapBuffers(Brisvane::window);
    testsupport::writePng(testsupport::screenshotFolder() + "/start_mat.png", picture);

    // Where the mat of the flag nearest the sheep lies in the picture.
    Brisvane::Flag* flag = nullptr;
    float nearest = 1.0e9f;
    for (Brisvane::GameObject* object : Brisvane::gameObjects)
        if (auto* f = dynamic_cast<Brisvane::Flag*>(object)) {
            const float distance = glm::length(f->getPosition() - game.racers()[0]->getPosition());
            if (distance < nearest) {
                nearest = distance;
                flag = f;
            }
        }
    ASSERT_NE(flag, nullptr);
    glm::vec2 low(1.0e9f), high(-1.0e9f);
    for (float dx : {-5.5f, 5.5f})
        for (float dz : {-5.5f, 5.5f}) {
            const glm::vec2 p = pixelOf(flag->getPosition() + glm::vec3(dx, 0.03f, dz));
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
    Colour sum;
    int count = 0;
    for (int y = std::max(0, static_cast<int>(low.y)); y < std::min(windowHeight, static_cast<int>(high.y)); ++y)
        for (int x = std::max(0, static_cast<int>(low.x)); x < std::min(windowWidth, static_cast<int>(high.x)); ++x)
            if (picture.brightness(x, y) > 150.0f && picture.at(x, y, 0) - picture.at(x, y, 2) < 60) {
                sum.r += static_cast<float>(picture.at(x, y, 0));
                sum.g += static_cast<float>(picture.at(x, y, 1));
                sum.b += static_cast<float>(picture.at(x, y, 2));
                ++count;
            }
    ASSERT_GT(count, 500) << "too few white pixels on the mat";
    expectNeutral({sum.r / count, sum.g / count, sum.b / count}, "the mat's white squares");
}
