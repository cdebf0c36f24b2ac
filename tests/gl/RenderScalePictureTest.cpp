// A view drawn at a lower render scale is the full-scale picture, only
// softer: the real game is started in a window, and at chosen moments of a
// race the same frame is drawn at scale 1 and at every scale the governor can
// choose. The composed windows are compared view by view: the view as a
// whole, the patches of the scene without the wool once both are blurred,
// and where each sheep's wool lies and how far it spreads.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include "CameraManager.h"
#include "Engine.h"
#include "HBGameManager.h"
#include "Pixels.h"
#include "RealGame.h"
#include "RenderPasses.h"
#include "RenderScale.h"
#include "RouteStaging.h"
#include "Sheep.h"
#include "TestSupport.h"

namespace {

using Brisvane::ViewportRect;
using testsupport::Picture;

constexpr int windowWidth = 512;
constexpr int windowHeight = 384;
constexpr double frameSeconds = 1.0 / 60.0;

// One view's rectangle of a window: red, green and blue as floats, row by row.
struct ViewPixels {
    int width = 0, height = 0;
    std::vector<float> rgb;

    float& at(int x, int y, int c) { return rgb[(static_cast<size_t>(y) * width + x) * 3 + c]; }
    float at(int x, int y, int c) const { return rgb[(static_cast<size_t>(y) * width + x) * 3 + c]; }
};

ViewPixels cut(const Picture& window, const ViewportRect& rect) {
    ViewPixels view{rect.width, rect.height, {}};
    view.rgb.resize(static_cast<size_t>(rect.width) * rect.height * 3);
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x)
            for (int c = 0; c < 3; ++c)
                view.at(x, y, c) = static_cast<float>(window.at(rect.x + x, rect.y + y, c));
    return view;
}

// A Gaussian blur of `sigma` pixels, the view's edge pixels repeated beyond it.
ViewPixels blurred(const ViewPixels& view, float sigma) {
    const int radius = static_cast<int>(std::ceil(3.0f * sigma));
    std::vector<float> weights;
    float total = 0.0f;
    for (int i = -radius; i <= radius; ++i) {
        weights.push_back(std::exp(-0.5f * static_cast<float>(i * i) / (sigma * sigma)));
        total += weights.back();
    }
    for (float& w : weights)
        w /= total;
    const auto weight = [&](int i) { return weights[static_cast<size_t>(i + radius)]; };
    // Along rows, then along columns.
    ViewPixels rows = view, result = view;
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x)
            for (int c = 0; c < 3; ++c) {
                float sum = 0.0f;
                for (int i = -radius; i <= radius; ++i)
                    sum += weight(i) * view.at(std::clamp(x + i, 0, view.width - 1), y, c);
                rows.at(x, y, c) = sum;
            }
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x)
            for (int c = 0; c < 3; ++c) {
                float sum = 0.0f;
                for (int i = -radius; i <= radius; ++i)
                    sum += weight(i) * rows.at(x, std::clamp(y + i, 0, view.height - 1), c);
                result.at(x, y, c) = sum;
            }
    return result;
}

// The mean absolute difference per channel (0..255) over a rectangle.
float meanDifference(const ViewPixels& a, const ViewPixels& b, int x0, int y0, int width, int height) {
    double sum = 0.0;
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(a.at(x, y, c) - b.at(x, y, c));
    return static_cast<float>(sum / (3.0 * width * height));
}

// Where one sheep's wool lies in a view and how far it spreads: the pixels
// that hiding that wool changes, each counted alike, so that the spot is the
// wool's outline whatever its shading.
struct WoolSpot {
    double pixels = 0.0;
    glm::dvec2 centre{0.0};
    glm::dvec2 spread{0.0}; // standard deviation along x and y, pixels
    bool cutByBorder = false; // some of it lies on the view's outermost pixels
};

// A pixel belongs to the wool when hiding the wool changes it by at least this
// much (of 255, mean of the channels): the faint rim of the fleece is left out.
constexpr float woolChange = 8.0f;

WoolSpot woolSpot(const ViewPixels& with, const ViewPixels& without) {
    WoolSpot spot;
    glm::dvec2 sum(0.0), squares(0.0);
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            float change = 0.0f;
            for (int c = 0; c < 3; ++c)
                change += std::abs(with.at(x, y, c) - without.at(x, y, c)) / 3.0f;
            if (change < woolChange)
                continue;
            const glm::dvec2 p(x + 0.5, y + 0.5);
            spot.cutByBorder = spot.cutByBorder || x == 0 || y == 0 || x == with.width - 1 || y == with.height - 1;
            spot.pixels += 1.0;
            sum += p;
            squares += p * p;
        }
    if (spot.pixels > 0.0) {
        spot.centre = sum / spot.pixels;
        spot.spread = glm::sqrt(glm::max(squares / spot.pixels - spot.centre * spot.centre, glm::dvec2(0.0)));
    }
    return spot;
}

// How a view drawn at a lower scale differs from the same view at scale 1.
struct ViewDifference {
    // Mean absolute difference per channel over the whole view: a view showing
    // something else (the scene instead of its place image) is far off.
    float mean = 0.0f;
    // The largest mean difference of a patch of the view, the wool hidden,
    // once both pictures are blurred to the softness of the lowest scale:
    // what a lower resolution blurs is then alike, while an object drawn
    // elsewhere or in another shape stands out in the patches around it. (The
    // wool is left to the measures below: below full scale it is drawn with
    // fewer slices and coarser light, which change its shading, not its place
    // or shape.)
    float worstPatch = 0.0f;
    // Of every sheep's wool seen in the view: the largest distance (pixels)
    // between its centres at both scales, and the largest change of its
    // aspect (spread along y over spread along x) and of its size (the
    // geometric mean of both spreads), as shares: 0.1 is a tenth taller for
    // its width, or a tenth larger. Wool that is gone counts as infinitely
    // far and changed.
    double woolShift = 0.0;
    double woolAspectChange = 0.0;
    double woolSizeChange = 0.0;
};

// The lowest scales show each drawn pixel over two window pixels; a blur of
// this size also evens out the fine detail of textures and wool that a lower
// resolution loses.
constexpr float blurSigma = 3.0f;
constexpr int patchSize = 24;
constexpr int patchStep = 12;
// Wool of fewer pixels is too small or too hidden in the view to find; below
// the second number its shape is not measured, since a few pixels more or
// less at its rim change its spread by a tenth. Nor is the shape of a wool
// that the view's border cuts: a sliver's spread across is the border's, and
// the dust at its feet changes a few of its pixels more or less at each scale.
constexpr double leastWoolPixels = 15.0;
constexpr double leastWoolPixelsForShape = 50.0;

// The views of one moment drawn at one scale: the picture, the picture with
// every sheep's wool hidden, and with one sheep's wool hidden, for each sheep.
struct Drawing {
    Picture picture;
    Picture withoutWool;
    std::vector<Picture> withoutWoolOf;
};

ViewDifference compareView(const Drawing& reference, const Drawing& scaled, const ViewportRect& rect) {
    const ViewPixels a = cut(reference.picture, rect), b = cut(scaled.picture, rect);
    ViewDifference difference;
    difference.mean = meanDifference(a, b, 0, 0, a.width, a.height);
    const ViewPixels softA = blurred(cut(reference.withoutWool, rect), blurSigma);
    const ViewPixels softB = blurred(cut(scaled.withoutWool, rect), blurSigma);
    for (int y = 0; y + patchSize <= a.height; y += patchStep)
        for (int x = 0; x + patchSize <= a.width; x += patchStep)
            difference.worstPatch =
                std::max(difference.worstPatch, meanDifference(softA, softB, x, y, patchSize, patchSize));

    for (size_t sheep = 0; sheep < reference.withoutWoolOf.size(); ++sheep) {
        const WoolSpot full = woolSpot(a, cut(reference.withoutWoolOf[sheep], rect));
        if (full.pixels < leastWoolPixels)
            continue;
        const WoolSpot low = woolSpot(b, cut(scaled.withoutWoolOf[sheep], rect));
        if (low.pixels < full.pixels * 0.25) {
            difference.woolShift = difference.woolAspectChange = difference.woolSizeChange =
                std::numeric_limits<double>::infinity();
            continue;
        }
        const glm::dvec2 ratio = low.spread / full.spread;
        difference.woolShift = std::max(difference.woolShift, glm::length(low.centre - full.centre));
        if (full.pixels < leastWoolPixelsForShape || full.cutByBorder)
            continue;
        difference.woolAspectChange = std::max(difference.woolAspectChange, std::abs(ratio.y / ratio.x - 1.0));
        difference.woolSizeChange = std::max(difference.woolSizeChange, std::abs(std::sqrt(ratio.x * ratio.y) - 1.0));
    }
    return difference;
}

// The measures' limits, about twice the largest values the correct pictures
// gave (printed by the tests; window 512 x 384, every scale of the ladder,
// the three moments): mean 9.9, worst patch 5.8, wool shift 0.8 pixels,
// aspect change 0.08 and size change 0.08 (both for the smallest wool
// measured, far away in a quarter drawn at a quarter of its size; the one
// player's near wool changes by 0.01 at most). The faults they are set
// against gave: a wool eye buffer that ignored the scale drew the wool 38
// pixels away or out of the view; a sheep a tenth of its wool's width to the
// side, a shift of 2.9 to 5.8 pixels and a patch of 14 to 30; wool 1.3 times
// as tall, an aspect change of 0.25 to 0.28; a view without its place image,
// a mean of 67. The mean grows as the scale falls (softer edges everywhere)
// and is there for a view that shows something else altogether.
constexpr float allowedMean = 20.0f;
constexpr float allowedPatch = 12.0f;
constexpr double allowedWoolShift = 2.0;
constexpr double allowedWoolAspectChange = 0.15;
constexpr double allowedWoolSizeChange = 0.15;

// What is beyond the limits, or "" when the view is alike.
std::string unlike(const ViewDifference& d) {
    std::string found;
    if (d.mean > allowedMean)
        found += " the view differs on average;";
    if (d.worstPatch > allowedPatch)
        found += " a patch differs;";
    if (d.woolShift > allowedWoolShift)
        found += " a wool moved;";
    if (d.woolAspectChange > allowedWoolAspectChange)
        found += " a wool is squashed or stretched;";
    if (d.woolSizeChange > allowedWoolSizeChange)
        found += " a wool changed its size;";
    return found;
}

class RenderScalePicture : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_EQ(testsupport::startRealGame(game, players, windowWidth, windowHeight), 0);
        ASSERT_EQ(Brisvane::cameraManager.getRenderScale(), 1.0f) << "the game starts at full scale";
    }
    void TearDown() override {
        Brisvane::cameraManager.setRenderScale(1.0f);
        testsupport::stopRealGame();
    }

    // Draws the current state again (nothing is simulated) at `scale`, then
    // with every sheep's wool hidden (bodies and legs stay), then once for
    // each sheep with its own wool hidden.
    Drawing draw(float scale) {
        Brisvane::cameraManager.setRenderScale(scale);
        Drawing drawing;
        drawing.picture = drawWindow();
        for (Brisvane::Sheep* sheep : game.racers())
            sheep->visible = false;
        drawing.withoutWool = drawWindow();
        for (Brisvane::Sheep* sheep : game.racers())
            sheep->visible = true;
        for (Brisvane::Sheep* sheep : game.racers()) {
            sheep->visible = false;
            drawing.withoutWoolOf.push_back(drawWindow());
            sheep->visible = true;
        }
        Brisvane::cameraManager.setRenderScale(1.0f);
        return drawing;
    }

    static Picture drawWindow() { return testsupport::drawnWindow(windowWidth, windowHeight); }

    ViewportRect viewport(int player) const {
        return Brisvane::viewportFor(Brisvane::viewRectFor(players, player), windowWidth, windowHeight);
    }

    // Compares every view with the reference; prints the measures.
    std::vector<ViewDifference> compareViews(const Drawing& reference, const Drawing& scaled,
                                             const std::string& label) const {
        std::vector<ViewDifference> views;
        for (int player = 0; player < players; ++player) {
            views.push_back(compareView(reference, scaled, viewport(player)));
            const ViewDifference& d = views.back();
            std::printf("[ scale    ] %s, view %d: mean %.2f, worst patch %.2f; wool: shift %.2f px, aspect %.3f, "
                        "size %.3f\n",
                        label.c_str(), player + 1, d.mean, d.worstPatch, d.woolShift, d.woolAspectChange,
                        d.woolSizeChange);
        }
        return views;
    }

    std::string label(const std::string& moment, float scale) const {
        char text[64];
        std::snprintf(text, sizeof text, "%dp_%s_%.2f", players, moment.c_str(), scale);
        return text;
    }

    // The frame at full scale, then at every lower scale of the governor's
    // ladder; each picture saved for a look and compared with the first.
    void expectSamePictureAtEveryScale(const std::string& moment) {
        const Drawing reference = draw(1.0f);
        const std::string folder = testsupport::screenshotFolder() + "/scale_";
        testsupport::writePng(folder + label(moment, 1.0f) + ".png", reference.picture);
        for (const float scale : Brisvane::renderScaleLevels(players)) {
            if (scale == 1.0f)
                continue;
            const Drawing scaled = draw(scale);
            testsupport::writePng(folder + label(moment, scale) + ".png", scaled.picture);
            const std::vector<ViewDifference> views = compareViews(reference, scaled, label(moment, scale));
            for (size_t view = 0; view < views.size(); ++view)
                EXPECT_EQ(unlike(views[view]), "") << label(moment, scale) << ", view " << view + 1;
        }
    }


    void runWithDust() {
        testsupport::playFrames(2, frameSeconds);
        ASSERT_TRUE(testsupport::placeSheepOnRoute(game, 0.45f, 12.0f));
        testsupport::playFrames(20, frameSeconds);
    }

    // Puts player 1's sheep in the finish area and lets the game rank it.
    void finishFirstPlayer() {
        testsupport::playFrames(2, frameSeconds);
        ASSERT_TRUE(testsupport::finishFirstPlayer(game)) << "the sheep in the finish area was not ranked";
    }

    // The game must start at full scale whatever the environment asks for.
    testsupport::ScopedEnvironmentVariable governed{"HOLLOWBRAKE_RENDER_SCALE", nullptr};
    const int players = GetParam();
    Brisvane::HBGameManager game;
};

TEST_P(RenderScalePicture, AtTheStart) {
    testsupport::playFrames(3, frameSeconds);
    expectSamePictureAtEveryScale("start");
}

TEST_P(RenderScalePicture, SheepRunningWithDust) {
    runWithDust();
    expectSamePictureAtEveryScale("running");
}

TEST_P(RenderScalePicture, FinishedPlayerShowsItsPlace) {
    ASSERT_NO_FATAL_FAILURE(finishFirstPlayer());
    expectSamePictureAtEveryScale("finished");
}

// The comparison at the lowest scale tells apart what a lower resolution
// blurs from what a fault draws: a sheep drawn a little to the side, wool
// drawn taller, a finished player's view without its place image.
TEST_P(RenderScalePicture, TheComparisonSeesAMovedSheepTallerWoolAndAMissingPlace) {
    const float lowest = Brisvane::renderScaleLevels(players).back();
    const auto anyViewUnlike = [](const std::vector<ViewDifference>& views) {
        return std::any_of(views.begin(), views.end(), [](const ViewDifference& d) { return !unlike(d).empty(); });
    };
    runWithDust();
    const Drawing reference = draw(1.0f);
    ASSERT_FALSE(anyViewUnlike(compareViews(reference, draw(lowest), label("untouched", lowest))));

    // Player 1's sheep drawn elsewhere, or in another shape, than its physics
    // body puts it (the frames drawn here simulate nothing, so the matrix set
    // here stays).
    Brisvane::Sheep* sheep = game.racers()[0];
    const glm::mat4 placement = sheep->getModelMatrix();
    const glm::vec3 centre(placement[3]);
    const float radius = glm::length(glm::vec3(placement[0])); // the wool spans -1..1 of the model
    sheep->setModelMatrix(glm::translate(glm::mat4(1.0f), glm::vec3(radius * 0.2f, 0.0f, 0.0f)) * placement);
    EXPECT_TRUE(anyViewUnlike(compareViews(reference, draw(lowest), label("moved", lowest))))
        << "a tenth of the wool's width to the side";
    sheep->setModelMatrix(glm::translate(glm::mat4(1.0f), centre) * glm::scale(glm::mat4(1.0f), {1.0f, 1.3f, 1.0f}) *
                          glm::translate(glm::mat4(1.0f), -centre) * placement);
    EXPECT_TRUE(anyViewUnlike(compareViews(reference, draw(lowest), label("taller", lowest))))
        << "the wool 1.3 times as tall";
    sheep->setModelMatrix(placement);

    ASSERT_NO_FATAL_FAILURE(finishFirstPlayer());
    const Drawing finished = draw(1.0f);
    // The game no longer draws the place image: the same race seen through a
    // game that covers no view and draws nothing into the views.
    struct WithoutPlaceImages : Brisvane::IGameManager {
        explicit WithoutPlaceImages(Brisvane::HBGameManager& game) : game(game) {}
        void init() override {}
        void deinit() override {}
        void update(double dt) override { game.update(dt); }
        void draw() override {}
        void drawScreen() override { game.drawScreen(); }
        Brisvane::HBGameManager& game;
    } placeless(game);
    Brisvane::gameManager = &placeless;
    const Drawing withoutPlace = draw(lowest);
    Brisvane::gameManager = &game;
    EXPECT_FALSE(unlike(compareViews(finished, withoutPlace, label("placeless", lowest))[0]).empty());
}

namespace {

// The mean brightness (0..255) of the pixels within `radius` of (x, y) in a view.
float patchBrightness(const ViewPixels& view, const glm::vec2& centre, int radius) {
    double sum = 0.0;
    int count = 0;
    for (int y = static_cast<int>(centre.y) - radius; y <= static_cast<int>(centre.y) + radius; ++y)
        for (int x = static_cast<int>(centre.x) - radius; x <= static_cast<int>(centre.x) + radius; ++x) {
            if (x < 0 || y < 0 || x >= view.width || y >= view.height)
                continue;
            sum += (view.at(x, y, 0) + view.at(x, y, 1) + view.at(x, y, 2)) / 3.0f;
            ++count;
        }
    return count > 0 ? static_cast<float>(sum / count) : 0.0f;
}

// The fleece's lumps: the standard deviation (brightness, 0..255) of the
// picture once blurred by 1.5 pixels of the reference scale (which removes
// the fibres' single-pixel grain) less its blur by 6 (which removes the
// shading across the ball), within `radius` of `centre`.
float lumpContrast(const ViewPixels& view, const glm::vec2& centre, float radius, float pixelScale) {
    const ViewPixels fine = blurred(view, 1.5f * pixelScale), coarse = blurred(view, 6.0f * pixelScale);
    double sum = 0.0, squares = 0.0;
    int count = 0;
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            if (glm::length(glm::vec2(x + 0.5f, y + 0.5f) - centre) > radius)
                continue;
            float detail = 0.0f;
            for (int c = 0; c < 3; ++c)
                detail += (fine.at(x, y, c) - coarse.at(x, y, c)) / 3.0f;
            sum += detail;
            squares += detail * detail;
            ++count;
        }
    if (count == 0)
        return 0.0f;
    const double mean = sum / count;
    return static_cast<float>(std::sqrt(std::max(squares / count - mean * mean, 0.0)));
}

// How a close-up of a sheep's wool drawn at a lower scale, lit by the light
// its views share, differs from the same close-up at scale 1.
struct WoolLightDifference {
    float worstPatch = 0.0f;     // largest difference of the light's profile across the fleece, brightness
    float litOverFar = 0.0f;     // the lit side's patch less the far side's, at the lower scale
    float litOverFarReference = 0.0f;
    float lumps = 0.0f;          // lumpContrast at the lower scale
    float lumpsReference = 0.0f;
};

// The limits, against what the shared light gave (window 512 x 384, one and
// four players, every scale of the ladder): the profile's worst patch 11.2,
// lit over far at least 0.94 of the full scale's, lumps at least 0.82 of
// the full scale's. A light the fleece does not shadow leaves no lit and
// shaded side (see the fur material's gl tests).
constexpr float allowedProfileDifference = 20.0f;
constexpr float leastLitOverFarShare = 0.7f;
constexpr float leastLumpShare = 0.6f;

} // namespace

// Each player's camera close behind its sheep, a little above and to the
// sun's side: at every lower scale the wool keeps its place and round shape
// (the measures above), its lumps, its lit and shaded sides and the soft
// self-shadow between them (the light's profile across the fleece, as means
// over patches along the sun's direction on the screen).
TEST_P(RenderScalePicture, WoolCloseUpKeepsItsShapeLumpsAndLight) {
    testsupport::playFrames(2, frameSeconds);
    ASSERT_TRUE(testsupport::placeSheepOnRoute(game, 0.3f, 0.0f));
    testsupport::playFrames(40, frameSeconds);
    const glm::vec3 towardsSun = -Brisvane::lightDirection;
    // The fleece's radius in world units (the wool spans -1..1 of the model).
    const float fleeceRadius = 0.45f;
    std::vector<glm::vec3> centres;
    for (int player = 0; player < players; ++player) {
        Brisvane::Sheep* sheep = game.racers()[static_cast<size_t>(player)];
        const glm::vec3 centre = sheep->getPosition();
        const glm::mat4 M = sheep->getWorldMatrix();
        const glm::vec3 nose = glm::normalize(glm::vec3(M[2].x, 0.0f, M[2].z));
        const glm::vec3 side = glm::normalize(glm::vec3(towardsSun.x, 0.0f, towardsSun.z));
        const glm::vec3 eye = centre - 1.3f * nose + 0.5f * side + glm::vec3(0.0f, 0.6f, 0.0f);
        Brisvane::cameraManager.views[static_cast<size_t>(player)].viewMatrix =
            glm::lookAt(eye, centre, glm::vec3(0.0f, 1.0f, 0.0f));
        centres.push_back(centre);
    }
    const Drawing reference = draw(1.0f);
    const std::string folder = testsupport::screenshotFolder() + "/scale_";
    testsupport::writePng(folder + label("closeup", 1.0f) + ".png", reference.picture);
    for (const float scale : Brisvane::renderScaleLevels(players)) {
        if (scale == 1.0f)
            continue;
        const Drawing scaled = draw(scale);
        testsupport::writePng(folder + label("closeup", scale) + ".png", scaled.picture);
        const std::vector<ViewDifference> views = compareViews(reference, scaled, label("closeup", scale));
        for (int player = 0; player < players; ++player) {
            const size_t index = static_cast<size_t>(player);
            EXPECT_EQ(unlike(views[index]), "") << label("closeup", scale) << ", view " << player + 1;
            // Where the sheep's fleece lies in the view, and the sun's side of it.
            const Brisvane::PlayerView& view = Brisvane::cameraManager.views[index];
            const ViewportRect rect = viewport(player);
            const auto pixelOf = [&](const glm::vec3& world) {
                const glm::vec4 clip = view.projectionMatrix * view.viewMatrix * glm::vec4(world, 1.0f);
                return glm::vec2((clip.x / clip.w * 0.5f + 0.5f) * rect.width,
                                 (clip.y / clip.w * 0.5f + 0.5f) * rect.height);
            };
            const glm::vec3 toEye = glm::normalize(glm::vec3(glm::inverse(view.viewMatrix)[3]) - centres[index]);
            const glm::vec3 across = glm::normalize(towardsSun - glm::dot(towardsSun, toEye) * toEye);
            const glm::vec2 middle = pixelOf(centres[index]);
            const float radius = glm::length(pixelOf(centres[index] + fleeceRadius * across) - middle);
            ASSERT_GT(radius, 0.15f * rect.height) << "view " << player + 1 << ": the fleece is not close up";
            const int patch = std::max(2, static_cast<int>(0.08f * radius));
            const ViewPixels a = cut(reference.picture, rect), b = cut(scaled.picture, rect);
            WoolLightDifference d;
            for (float share : {0.6f, 0.3f, 0.0f, -0.3f, -0.6f}) {
                const glm::vec2 at = pixelOf(centres[index] + share * fleeceRadius * across);
                d.worstPatch = std::max(d.worstPatch, std::fabs(patchBrightness(b, at, patch) - patchBrightness(a, at, patch)));
            }
            const glm::vec2 lit = pixelOf(centres[index] + 0.6f * fleeceRadius * across);
            const glm::vec2 far = pixelOf(centres[index] - 0.6f * fleeceRadius * across);
            d.litOverFar = patchBrightness(b, lit, patch) - patchBrightness(b, far, patch);
            d.litOverFarReference = patchBrightness(a, lit, patch) - patchBrightness(a, far, patch);
            const float pixelScale = radius / 60.0f;
            d.lumps = lumpContrast(b, middle, 0.6f * radius, pixelScale);
            d.lumpsReference = lumpContrast(a, middle, 0.6f * radius, pixelScale);
            std::printf("[ wool     ] %s, view %d: fleece %.0f px; profile worst patch %.1f; lit over far %.1f "
                        "(scale 1: %.1f); lumps %.2f (scale 1: %.2f)\n",
                        label("closeup", scale).c_str(), player + 1, radius, d.worstPatch, d.litOverFar,
                        d.litOverFarReference, d.lumps, d.lumpsReference);
            const std::string what = label("closeup", scale) + ", view " + std::to_string(player + 1);
            EXPECT_LE(d.worstPatch, allowedProfileDifference) << what;
            EXPECT_GE(d.litOverFar, leastLitOverFarShare * d.litOverFarReference) << what;
            EXPECT_GT(d.litOverFarReference, 10.0f) << what << ": the fleece shows no lit and shaded side";
            EXPECT_GE(d.lumps, leastLumpShare * d.lumpsReference) << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Players, RenderScalePicture, ::testing::Values(1, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Players"; });

} // namespace
