// The render passes' shortcuts must not change the picture: the real game is
// started in a window, and at chosen moments of a race the same frame is drawn
// once with every shortcut and once in full. The two composed windows may
// differ in at most 0.1 % of their pixels, by at most 2 of 255 per channel.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "CameraManager.h"
#include "Engine.h"
#include "HBGameManager.h"
#include "Pixels.h"
#include "RealGame.h"
#include "RenderPasses.h"
#include "RouteStaging.h"
#include "Sheep.h"

namespace {

using testsupport::Picture;

constexpr int windowWidth = 512;
constexpr int windowHeight = 384;
constexpr double frameSeconds = 1.0 / 60.0;

struct PictureDifference {
    int differingPixels = 0;
    int largestChannelDifference = 0;
};

PictureDifference compare(const Picture& a, const Picture& b) {
    PictureDifference difference;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            int largest = 0;
            for (int c = 0; c < 3; ++c)
                largest = std::max(largest, std::abs(a.at(x, y, c) - b.at(x, y, c)));
            if (largest > 0)
                ++difference.differingPixels;
            difference.largestChannelDifference = std::max(difference.largestChannelDifference, largest);
        }
    }
    return difference;
}

class FramePicture : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_EQ(testsupport::startRealGame(game, GetParam(), windowWidth, windowHeight), 0);
    }
    void TearDown() override { testsupport::stopRealGame(); }

    // Draws the current state again (nothing is simulated) with or without the shortcuts.
    Picture draw(bool shortcuts) {
        Brisvane::frameRenderState.shortcuts = shortcuts ? Brisvane::RenderShortcuts{} : Brisvane::RenderShortcuts::none();
        Picture picture = testsupport::drawnWindow(windowWidth, windowHeight);
        Brisvane::frameRenderState.shortcuts = Brisvane::RenderShortcuts{};
        return picture;
    }

    // The frame drawn with the shortcuts first (so they work from their own
    // history), then in full; both saved for a look, then compared.
    void expectSamePicture(const std::string& moment) {
        const Picture fast = draw(true);
        const Picture full = draw(false);
        const std::string name = "frame_" + std::to_string(GetParam()) + "p_" + moment;
        testsupport::writePng(testsupport::screenshotFolder() + "/" + name + "_shortcuts.png", fast);
        testsupport::writePng(testsupport::screenshotFolder() + "/" + name + "_full.png", full);
        const PictureDifference difference = compare(fast, full);
        std::cout << name << ": " << difference.differingPixels << " pixels differ, by at most "
                  << difference.largestChannelDifference << std::endl;
        const int allowedPixels = fast.width * fast.height / 1000;
        EXPECT_LE(difference.differingPixels, allowedPixels) << moment;
        EXPECT_LE(difference.largestChannelDifference, 2) << moment;
    }


    Brisvane::HBGameManager game;
};

TEST_P(FramePicture, AtTheStart) {
    testsupport::playFrames(3, frameSeconds);
    expectSamePicture("start");
}

TEST_P(FramePicture, SheepRunningWithDust) {
    testsupport::playFrames(2, frameSeconds);
    ASSERT_TRUE(testsupport::placeSheepOnRoute(game, 0.45f, 12.0f));
    testsupport::playFrames(20, frameSeconds);
    expectSamePicture("running");
    testsupport::playFrames(15, frameSeconds);
    expectSamePicture("running_later");
}

TEST_P(FramePicture, FinishedPlayerShowsItsPlace) {
    testsupport::playFrames(2, frameSeconds);
    ASSERT_TRUE(testsupport::finishFirstPlayer(game)) << "the sheep in the finish area was not ranked";
    expectSamePicture("finished");
}

// Below full scale the wool is held back until every view holds its opaque
// picture and drawn straight over the view (RenderShortcuts::heldBackWool).
// Against the frame drawn in turn, view by view, through the eye buffers:
// the wool's rim differs by the rounding of its many faint slices, and where
// a body or legs drawn after another sheep's wool covered it in front, the
// wool now shows. Limits: at most 0.1 % of the window's pixels differ by
// more than 8 of 255 (seen: up to 0.03 %), and the mean difference over the
// whole window stays below 0.1 (seen: up to 0.02; the wool missing from one
// view alone makes it several times that).
TEST_P(FramePicture, BelowFullScaleHeldBackWoolKeepsThePicture) {
    testsupport::playFrames(2, frameSeconds);
    ASSERT_TRUE(testsupport::placeSheepOnRoute(game, 0.45f, 12.0f));
    testsupport::playFrames(20, frameSeconds);
    for (float scale : {0.5f, 0.25f}) {
        Brisvane::cameraManager.setRenderScale(scale);
        Brisvane::RenderShortcuts inTurn;
        inTurn.heldBackWool = false;
        const Picture held = testsupport::drawnWindow(windowWidth, windowHeight);
        Brisvane::frameRenderState.shortcuts = inTurn;
        const Picture turn = testsupport::drawnWindow(windowWidth, windowHeight);
        Brisvane::frameRenderState.shortcuts = Brisvane::RenderShortcuts{};
        Brisvane::cameraManager.setRenderScale(1.0f);
        const std::string name = "frame_" + std::to_string(GetParam()) + "p_scale" + std::to_string(int(scale * 100));
        testsupport::writePng(testsupport::screenshotFolder() + "/" + name + "_held_wool.png", held);
        testsupport::writePng(testsupport::screenshotFolder() + "/" + name + "_wool_in_turn.png", turn);
        int clearlyDiffering = 0;
        double sum = 0.0;
        for (int y = 0; y < held.height; ++y)
            for (int x = 0; x < held.width; ++x) {
                int largest = 0;
                for (int c = 0; c < 3; ++c) {
                    const int d = std::abs(held.at(x, y, c) - turn.at(x, y, c));
                    largest = std::max(largest, d);
                    sum += d;
                }
                clearlyDiffering += largest > 8 ? 1 : 0;
            }
        const double mean = sum / (3.0 * held.width * held.height);
        std::cout << name << ": " << clearlyDiffering << " pixels differ by more than 8, mean " << mean << std::endl;
        EXPECT_LE(clearlyDiffering, held.width * held.height / 1000) << "scale " << scale;
        EXPECT_LT(mean, 0.1) << "scale " << scale;
    }
}

INSTANTIATE_TEST_SUITE_P(Players, FramePicture, ::testing::Values(1, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Players"; });

} // namespace
