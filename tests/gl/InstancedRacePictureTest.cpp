// The real race, four players mid-course, drawn below full scale once with
// the copies of shared meshes instanced and once one object at a time: the
// two pictures agree within the bound of the shortcuts' pictures.
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "FrameRenderState.h"
#include "HBGameManager.h"
#include "Pixels.h"
#include "RealGame.h"
#include "RouteStaging.h"
#include "TestSupport.h"

using namespace Brisvane;

namespace {

class InstancedRacePicture : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_EQ(testsupport::startRealGame(game, 4, 512, 384), 0); }
    void TearDown() override { testsupport::stopRealGame(); }

    testsupport::Picture draw(bool instanced) {
        frameRenderState.shortcuts.instancedCopies = instanced;
        testsupport::Picture picture = testsupport::drawnWindow(512, 384);
        frameRenderState.shortcuts.instancedCopies = true;
        return picture;
    }

    testsupport::ScopedEnvironmentVariable scale{"HOLLOWBRAKE_RENDER_SCALE", GetParam()};
    HBGameManager game;
};

TEST_P(InstancedRacePicture, LooksAsDrawnOneObjectAtATime) {
    testsupport::playFrames(2, 1.0 / 60.0);
    ASSERT_TRUE(testsupport::placeSheepOnRoute(game, 0.5f, 12.0f));
    testsupport::playFrames(20, 1.0 / 60.0);
    const testsupport::Picture instanced = draw(true);
    const testsupport::Picture oneByOne = draw(false);
    const std::string name = std::string("instanced_4p_") + GetParam();
    testsupport::writePng(testsupport::screenshotFolder() + "/" + name + ".png", instanced);
    testsupport::writePng(testsupport::screenshotFolder() + "/" + name + "_one_by_one.png", oneByOne);
    // The instanced positions take the model and view matrices one after the
    // other, not as one product: edge pixels may flip, nothing more. The
    // bound is that of the shortcuts' pictures (0.1 % of the pixels).
    int differing = 0;
    for (int y = 0; y < instanced.height; ++y)
        for (int x = 0; x < instanced.width; ++x)
            for (int c = 0; c < 3; ++c)
                if (instanced.at(x, y, c) != oneByOne.at(x, y, c)) {
                    ++differing;
                    break;
                }
    std::cout << name << ": " << differing << " pixels differ" << std::endl;
    EXPECT_LE(differing, instanced.width * instanced.height / 1000);
}

INSTANTIATE_TEST_SUITE_P(LowScales, InstancedRacePicture, ::testing::Values("0.5", "0.25"),
                         [](const auto& info) { return std::string(info.param[2] == '5' ? "Half" : "Quarter"); });

} // namespace
