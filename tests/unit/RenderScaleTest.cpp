// The render-scale governor under a scripted clock: the frame times it is fed
// are the only time it knows. A scripted "machine" makes a frame's time grow
// with the pixels drawn (the square of the scale) plus a fixed part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RenderScale.h"

namespace {

using Brisvane::RenderScaleGovernor;
using Brisvane::renderScaleLevels;
using Brisvane::renderScaleTargetSeconds;

constexpr double target = renderScaleTargetSeconds;

// A frame costs `fixed` seconds plus `perPixel` seconds at full scale, scaled by s².
struct Machine {
    double fixed;
    double perPixel;
    double frame(float scale) const { return fixed + perPixel * scale * scale; }
};

// Runs `seconds` of frames on `machine`; returns the scale after every frame.
std::vector<float> race(RenderScaleGovernor& governor, const Machine& machine, double seconds) {
    std::vector<float> scales;
    for (double clock = 0.0; clock < seconds;) {
        const double frame = machine.frame(governor.scale());
        clock += frame;
        governor.recordFrame(frame);
        scales.push_back(governor.scale());
    }
    return scales;
}

size_t changes(const std::vector<float>& scales) {
    size_t count = 0;
    for (size_t i = 1; i < scales.size(); ++i)
        count += scales[i] != scales[i - 1];
    return count;
}

TEST(RenderScaleLevels, RunFromFullScaleDownToHalfTheShownSize) {
    const std::vector<float> one = renderScaleLevels(1);
    const std::vector<float> two = renderScaleLevels(2);
    const std::vector<float> four = renderScaleLevels(4);
    EXPECT_EQ(one.front(), 1.0f);
    EXPECT_EQ(one.back(), 0.5f) << "one player shows the whole target";
    EXPECT_EQ(two, one) << "two players render at the size they are shown";
    EXPECT_EQ(four.back(), 0.25f) << "three and four players render at twice the shown size";
    EXPECT_EQ(renderScaleLevels(3), four);
    EXPECT_TRUE(std::is_sorted(four.rbegin(), four.rend()));
    EXPECT_NE(std::find(four.begin(), four.end(), 0.5f), four.end()) << "the shown size itself is a level";
}

// Pixels the views render at the floor, all views together.
double floorPixels(int players, int targetWidth, int targetHeight) {
    const double scale = renderScaleLevels(players, targetWidth, targetHeight).back();
    return players * scale * targetWidth * scale * targetHeight;
}

struct WindowCase {
    int players;
    int targetWidth, targetHeight; // of each view
};

class RenderScaleFloorTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(RenderScaleFloorTest, RendersNoMorePixelsThanTheReferenceWindowsFloor) {
    const WindowCase& c = GetParam();
    const std::vector<float> levels = renderScaleLevels(c.players, c.targetWidth, c.targetHeight);
    const float shareFloor = c.players >= 3 ? 0.25f : 0.5f;
    EXPECT_EQ(levels.front(), 1.0f);
    EXPECT_TRUE(std::is_sorted(levels.rbegin(), levels.rend()));
    EXPECT_LE(levels.back(), shareFloor) << "never above half the shown size";
    const double pixels = floorPixels(c.players, c.targetWidth, c.targetHeight);
    EXPECT_LE(pixels, Brisvane::renderScaleFloorPixels * 1.0001);
    // Either the share of the window or the budget decides, whichever is smaller.
    const double shareOfWindow = c.players * double(shareFloor) * shareFloor * c.targetWidth * c.targetHeight;
    EXPECT_NEAR(pixels, std::min(shareOfWindow, Brisvane::renderScaleFloorPixels), pixels * 1e-4);
    for (size_t i = 1; i < levels.size(); ++i)
        EXPECT_GT(levels[i - 1] / levels[i], 1.04f) << "no two levels that look alike, at " << levels[i];
}

INSTANTIATE_TEST_SUITE_P(
    Windows, RenderScaleFloorTest,
    ::testing::Values(WindowCase{1, 1024, 768}, WindowCase{1, 640, 480}, WindowCase{1, 1280, 1024},
                      WindowCase{1, 1920, 1080}, WindowCase{1, 3840, 2160}, WindowCase{2, 1024, 384},
                      WindowCase{2, 1920, 540}, WindowCase{3, 1920, 1080}, WindowCase{4, 800, 600},
                      WindowCase{4, 1024, 768}, WindowCase{4, 1920, 1080}, WindowCase{4, 3840, 2160}));

TEST(RenderScaleLevels, ALargerWindowNeverRendersMoreAtTheFloor) {
    for (int players = 1; players <= 4; ++players) {
        double previous = 0.0;
        for (int width = 320; width <= 3840; width += 160) {
            const int height = width * 9 / 16;
            const int targetHeight = players == 2 ? height / 2 : height;
            const double pixels = floorPixels(players, width, targetHeight);
            EXPECT_LE(pixels, std::max(previous, Brisvane::renderScaleFloorPixels) * 1.0001)
                << players << " players, " << width << " x " << height;
            previous = std::max(previous, pixels);
        }
        EXPECT_NEAR(floorPixels(players, 1920, players == 2 ? 540 : 1080), Brisvane::renderScaleFloorPixels,
                    100.0)
            << "a 1920 x 1080 window's floor renders what a 1024 x 768 window's does";
    }
}

struct SettingCase {
    const char* value;
    bool governed;
    float pinned;
    bool refused;
};

class RenderScaleSettingTest : public ::testing::TestWithParam<SettingCase> {};

TEST_P(RenderScaleSettingTest, IsReadAsTheGovernorOrAPinnedScale) {
    const SettingCase& c = GetParam();
    const Brisvane::RenderScaleSetting setting = Brisvane::parseRenderScaleSetting(c.value);
    EXPECT_EQ(setting.governed, c.governed);
    if (!c.governed) {
        EXPECT_FLOAT_EQ(setting.pinnedScale, c.pinned);
    }
    EXPECT_EQ(!setting.message.empty(), c.refused) << setting.message;
    if (c.refused) {
        EXPECT_NE(setting.message.find(std::string("\"") + c.value + "\""), std::string::npos)
            << "the message names the value: " << setting.message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, RenderScaleSettingTest,
    ::testing::Values(SettingCase{nullptr, true, 1.0f, false}, SettingCase{"auto", true, 1.0f, false},
                      SettingCase{"1", false, 1.0f, false}, SettingCase{"0.5", false, 0.5f, false},
                      SettingCase{"0.25", false, 0.25f, false}, SettingCase{"1e-1", false, 0.1f, false},
                      SettingCase{"0", true, 1.0f, true}, SettingCase{"-0.5", true, 1.0f, true},
                      SettingCase{"1.5", true, 1.0f, true}, SettingCase{"half", true, 1.0f, true},
                      SettingCase{"0.5x", true, 1.0f, true}, SettingCase{"", true, 1.0f, true},
                      SettingCase{"nan", true, 1.0f, true}, SettingCase{"AUTO", true, 1.0f, true},
                      // Too small to show a race: one flat colour, a few pixels.
                      SettingCase{"1e-9", true, 1.0f, true}, SettingCase{"0.01", true, 1.0f, true},
                      SettingCase{"0.099", true, 1.0f, true}, SettingCase{"0.1", false, 0.1f, false}));

TEST(RenderScaleSetting, ARefusedLongValueIsQuotedByItsStartOnly) {
    const std::string value = "0.5" + std::string(100000, '0') + "x";
    const Brisvane::RenderScaleSetting setting = Brisvane::parseRenderScaleSetting(value.c_str());
    EXPECT_TRUE(setting.governed);
    EXPECT_NE(setting.message.find("HOLLOWBRAKE_RENDER_SCALE=\"" + value.substr(0, 60) + "...\""), std::string::npos)
        << setting.message.substr(0, 200);
    EXPECT_LT(setting.message.size(), 200u);
}

TEST(RenderScaleGovernor, KeepsFullScaleWhenTheFullPictureFits) {
    RenderScaleGovernor governor(renderScaleLevels(4));
    const std::vector<float> scales = race(governor, Machine{0.005, 0.020}, 20.0);
    EXPECT_EQ(*std::min_element(scales.begin(), scales.end()), 1.0f);
}

TEST(RenderScaleGovernor, LowersQuicklyWhenFramesAreTooLong) {
    // Four players on a software renderer: 300 ms a frame at full scale.
    RenderScaleGovernor governor(renderScaleLevels(4));
    const Machine machine{0.008, 0.290};
    governor.recordFrame(2.0); // the loading
    double clock = 0.0;
    while (governor.scale() == 1.0f && clock < 5.0) {
        const double frame = machine.frame(governor.scale());
        clock += frame;
        governor.recordFrame(frame);
    }
    EXPECT_LE(clock, 1.0) << "the first change comes within a second";
    EXPECT_LE(machine.frame(governor.scale()), 0.25) << "and the frames are simulated from then on";
    race(governor, machine, 5.0);
    EXPECT_LE(machine.frame(governor.scale()), target) << "settled at a level that fits";
}

TEST(RenderScaleGovernor, RaisesBackToFullScaleWhenFramesGetFast) {
    RenderScaleGovernor governor(renderScaleLevels(4));
    race(governor, Machine{0.008, 0.290}, 5.0);
    ASSERT_LT(governor.scale(), 0.5f);
    // The heavy scene is over (the scene got lighter, another program quit).
    const std::vector<float> scales = race(governor, Machine{0.004, 0.010}, 20.0);
    EXPECT_EQ(governor.scale(), 1.0f);
    // One level at a time, at most one change in half a second.
    EXPECT_LE(changes(scales), renderScaleLevels(4).size());
}

TEST(RenderScaleGovernor, DoesNotOscillateInASteadySceneNearTheTarget) {
    // Each cost puts some level of the ladder just over or just under the target.
    for (double perPixel : {0.040, 0.050, 0.065, 0.080, 0.120, 0.200, 0.400}) {
        RenderScaleGovernor governor(renderScaleLevels(4));
        const Machine machine{0.004, perPixel};
        race(governor, machine, 10.0); // settle
        const std::vector<float> scales = race(governor, machine, 60.0);
        EXPECT_LE(changes(scales), 2u) << "per pixel " << perPixel;
        EXPECT_LE(machine.frame(scales.back()), target) << "per pixel " << perPixel;
    }
}

TEST(RenderScaleGovernor, DoesNotFlipFlopWhenTheNextLevelUpIsJustTooHeavy) {
    // A machine whose frames grow faster than the pixels (the next level up
    // costs more than the governor expects): it raises once, finds the level
    // too heavy, and then keeps away from it for longer each time.
    RenderScaleGovernor governor(renderScaleLevels(1));
    const auto frame = [](float scale) { return scale > 0.75f ? 0.040 : 0.018; };
    std::vector<float> scales;
    for (double clock = 0.0; clock < 120.0;) {
        const double seconds = frame(governor.scale());
        clock += seconds;
        governor.recordFrame(seconds);
        scales.push_back(governor.scale());
    }
    EXPECT_LE(changes(scales), 12u) << "in two minutes";
    const size_t lastMinute = scales.size() / 2;
    const std::vector<float> late(scales.begin() + static_cast<std::ptrdiff_t>(lastMinute), scales.end());
    EXPECT_LE(changes(late), 4u) << "in the last minute";
}

TEST(RenderScaleGovernor, ATooHeavyFullScaleCostsATryNoMoreThanTwoFramesAndNoLevelsBelow) {
    // Below full scale the game takes shortcuts that full scale does not:
    // there the frame costs far more than the pixels foretell. Each try of
    // full scale may cost two frames over the target, then the governor goes
    // back to the level it came from, which fitted a moment before, and not
    // lower, as the full-scale frames' time alone would suggest.
    RenderScaleGovernor governor(renderScaleLevels(2));
    const auto frame = [](float scale) { return scale < 1.0f ? 0.005 + 0.020 * scale * scale : 0.052; };
    std::vector<float> scales;
    std::vector<double> frames;
    for (double clock = 0.0; clock < 70.0;) {
        const double seconds = frame(governor.scale());
        clock += seconds;
        governor.recordFrame(seconds);
        scales.push_back(governor.scale());
        frames.push_back(seconds);
    }
    // Settled after ten seconds: from then on only the tries of full scale are over.
    const auto settled = static_cast<std::ptrdiff_t>(std::find(scales.begin(), scales.end(), 0.84f) - scales.begin());
    ASSERT_LT(settled, static_cast<std::ptrdiff_t>(scales.size()));
    size_t tries = 0, over = 0;
    for (size_t i = static_cast<size_t>(settled) + 1; i < scales.size(); ++i) {
        tries += scales[i] == 1.0f && scales[i - 1] != 1.0f;
        over += frames[i] > target;
        EXPECT_GE(scales[i], 0.84f) << "frame " << i;
    }
    EXPECT_LE(tries, 4u);
    EXPECT_LE(over, 2 * tries + 1) << "in " << tries << " tries";
}

// A machine, and the highest level of the four players' ladder whose frames
// fit. The next level up is over the target in every case: one just under it
// is not reached, the governor keeps some room for frames that vary.
struct ClimbCase {
    Machine machine;
    float highestFitting;
};

class RenderScaleClimbTest : public ::testing::TestWithParam<ClimbCase> {};

TEST_P(RenderScaleClimbTest, SettlesAtTheHighestLevelThatFits) {
    const ClimbCase& c = GetParam();
    const std::vector<float> levels = renderScaleLevels(4);
    const auto at = std::find(levels.begin(), levels.end(), c.highestFitting);
    ASSERT_NE(at, levels.end());
    ASSERT_LE(c.machine.frame(c.highestFitting), target);
    if (at != levels.begin()) {
        ASSERT_GT(c.machine.frame(*(at - 1)), target) << "the case's next level up must not fit";
    }

    RenderScaleGovernor fresh(levels);
    race(fresh, c.machine, 30.0);
    EXPECT_EQ(fresh.scale(), c.highestFitting) << "from full scale";

    // After a stretch at the floor (a heavy scene, another program busy) it climbs back.
    RenderScaleGovernor governor(levels);
    race(governor, Machine{0.008, 0.290}, 10.0);
    ASSERT_EQ(governor.scale(), levels.back());
    race(governor, c.machine, 30.0);
    EXPECT_EQ(governor.scale(), c.highestFitting) << "after the heavy stretch";
    const std::vector<float> scales = race(governor, c.machine, 30.0);
    EXPECT_EQ(changes(scales), 0u) << "and stays there";
}

INSTANTIATE_TEST_SUITE_P(
    Machines, RenderScaleClimbTest,
    ::testing::Values(ClimbCase{{0.004, 0.010}, 1.0f},  // the full picture fits
                      ClimbCase{{0.000, 0.050}, 0.71f}, // nothing but pixels
                      // Expected from the pixels alone, the next level would
                      // not fit: the fixed part has to be told apart.
                      ClimbCase{{0.005, 0.045}, 0.71f}, ClimbCase{{0.008, 0.080}, 0.5f},
                      ClimbCase{{0.004, 0.250}, 0.3f}));

TEST(RenderScaleGovernor, KeepsWhatItLearntOfTheFixedPartForLater) {
    // A long stay at one level, then a lighter scene: by then the level drawn
    // before is long past, and the frame's fixed share learnt then still
    // tells that the next level up fits (from the pixels alone it would not).
    RenderScaleGovernor governor(renderScaleLevels(4));
    race(governor, Machine{0.016, 0.060}, 20.0);
    ASSERT_EQ(governor.scale(), 0.42f);
    const Machine lighter{0.016, 0.035};
    race(governor, lighter, 20.0);
    EXPECT_EQ(governor.scale(), 0.5f);
    EXPECT_LE(lighter.frame(governor.scale()), target);
}

TEST(RenderScaleGovernor, HoldsItsLevelInANoisySteadyScene) {
    // Frame times that swing by up to 8 % either way around a scene whose
    // highest fitting level is 0.71.
    const Machine machine{0.005, 0.045};
    RenderScaleGovernor governor(renderScaleLevels(4));
    unsigned noise = 12345u;
    const auto noisyFrame = [&](float scale) {
        noise = noise * 1103515245u + 12345u;
        const double swing = (static_cast<double>((noise >> 16) % 1001) / 1000.0 - 0.5) * 0.16;
        return machine.frame(scale) * (1.0 + swing);
    };
    std::vector<float> scales;
    for (double clock = 0.0; clock < 90.0;) {
        const double seconds = noisyFrame(governor.scale());
        clock += seconds;
        governor.recordFrame(seconds);
        if (clock > 30.0)
            scales.push_back(governor.scale());
    }
    EXPECT_EQ(changes(scales), 0u) << "in the last minute";
    EXPECT_EQ(scales.back(), 0.71f);
}

TEST(RenderScaleGovernor, NewLevelsKeepTheScaleOrTheNearestBelow) {
    RenderScaleGovernor governor(renderScaleLevels(1));
    race(governor, Machine{0.000, 0.035}, 20.0);
    ASSERT_EQ(governor.scale(), 0.84f);
    // The window grew: the floor goes down, the ladder above it stays.
    governor.setLevels(renderScaleLevels(1, 1920, 1080));
    EXPECT_EQ(governor.scale(), 0.84f);
    EXPECT_LT(governor.lowest(), 0.5f);
    governor.setLevels({1.0f, 0.8f, 0.6f});
    EXPECT_EQ(governor.scale(), 0.8f);
    // Heavy frames take it down to the new floor, no lower.
    race(governor, Machine{0.5, 2.0}, 10.0);
    EXPECT_EQ(governor.scale(), 0.6f);
}

TEST(RenderScaleGovernor, RaisesToAHeldOffLevelOnceTheSceneIsMuchLighter) {
    // A level found just too heavy again and again is held off for longer
    // each time; when the scene then gets much lighter, that hold does not
    // keep the picture coarse.
    RenderScaleGovernor governor(renderScaleLevels(1));
    const auto frame = [](float scale) { return scale > 0.75f ? 0.040 : 0.018; };
    for (double clock = 0.0; clock < 60.0;) {
        const double seconds = frame(governor.scale());
        clock += seconds;
        governor.recordFrame(seconds);
    }
    ASSERT_LT(governor.scale(), 0.75f);
    race(governor, Machine{0.004, 0.010}, 5.0);
    EXPECT_EQ(governor.scale(), 1.0f);
}

TEST(RenderScaleGovernor, IgnoresSingleLongFrames) {
    RenderScaleGovernor governor(renderScaleLevels(4));
    governor.recordFrame(3.0); // the loading
    for (int second = 0; second < 20; ++second) {
        for (int i = 0; i < 30; ++i)
            governor.recordFrame(0.020);
        governor.recordFrame(0.6); // a stall, a shader compiled on first use
    }
    EXPECT_EQ(governor.scale(), 1.0f);
}

TEST(RenderScaleGovernor, TheLoadingFrameDoesNotCount) {
    RenderScaleGovernor governor(renderScaleLevels(4));
    governor.recordFrame(4.0); // start-up, shaders compiled, files read
    governor.recordFrame(0.3); // first frames that compile their programs' variants
    for (int i = 0; i < 60; ++i)
        governor.recordFrame(0.020);
    EXPECT_EQ(governor.scale(), 1.0f);
}

TEST(RenderScaleGovernor, APinnedScaleStays) {
    RenderScaleGovernor governor(renderScaleLevels(4));
    governor.pin(0.6f);
    race(governor, Machine{0.008, 0.290}, 10.0);
    EXPECT_EQ(governor.scale(), 0.6f);
    EXPECT_TRUE(governor.pinned());
}

TEST(RenderScaleGovernor, NeverGoesBelowTheFloor) {
    RenderScaleGovernor governor(renderScaleLevels(1));
    race(governor, Machine{0.5, 2.0}, 30.0);
    EXPECT_EQ(governor.scale(), 0.5f);
}

} // namespace
