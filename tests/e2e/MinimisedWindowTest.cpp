// Minimised, the game draws nothing and waits for events, while the race (and
// its clock) goes on; restored, it draws again. Minimising needs a window
// manager, so the game runs on an X server of its own with one.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "GameProcess.h"
#include "PrivateDisplay.h"
#include "Screenshots.h"
#include "TestSupport.h"

using testsupport::GameProcess;

namespace {

// Whether the screenshot shows a picture rather than one flat colour (a
// remapped window that nobody draws into again is black).
bool showsAPicture(const testsupport::Screenshot& shot) {
    if (shot.pixels.empty())
        return false;
    int darkest = 255 * 3, brightest = 0;
    for (size_t i = 0; i + 2 < shot.pixels.size(); i += 3) {
        const int sum = shot.pixels[i] + shot.pixels[i + 1] + shot.pixels[i + 2];
        darkest = std::min(darkest, sum);
        brightest = std::max(brightest, sum);
    }
    return brightest - darkest > 60;
}

TEST(MinimisedWindow, DrawsNothingWhileTheRaceGoesOnAndDrawsAgainWhenRestored) {
    testsupport::PrivateDisplay display("1024x768x24", true);
    ASSERT_TRUE(display.ready()) << "no X server with a window manager (are Xvfb and openbox installed?)";

    GameProcess::Options options;
    options.arguments = {"480", "360", "60", "0", "1"};
    GameProcess game(options);
    const std::string window = game.waitForWindow(60.0);
    ASSERT_FALSE(window.empty()) << game.standardError();
    ASSERT_NE(game.waitForStatusTitle(window, 60.0), "") << game.standardError();

    // On a busy machine the window manager may not have taken the new window
    // over yet when it is first asked to minimise it: asked again for a while.
    const auto minimised = [&] {
        return testsupport::runCommand("xprop -id " + window + " WM_STATE").find("Iconic") != std::string::npos;
    };
    for (const double end = testsupport::monotonicSeconds() + 20.0; !minimised() && testsupport::monotonicSeconds() < end;) {
        testsupport::runCommand("xdotool windowminimize --sync " + window + " 2>/dev/null");
        if (!minimised())
            testsupport::sleepSeconds(0.5);
    }
    ASSERT_TRUE(minimised()) << "the window manager did not minimise the window";
    testsupport::sleepSeconds(1.0); // the frame in hand ends
    const std::string titleBefore = game.windowTitle(window);
    const double processorBefore = game.processorSeconds();
    const double wallBefore = testsupport::monotonicSeconds();
    testsupport::sleepSeconds(10.0);
    const double processor = game.processorSeconds() - processorBefore;
    const double wall = testsupport::monotonicSeconds() - wallBefore;
    EXPECT_LT(processor, wall / 10.0) << "processor seconds used while minimised, in " << wall << " s";
    EXPECT_NE(game.windowTitle(window), titleBefore) << "the race's frames stopped while minimised";
    ASSERT_FALSE(game.exited()) << game.standardError();

    testsupport::runCommand("xdotool windowactivate --sync " + window + " 2>/dev/null");
    testsupport::sleepSeconds(2.0);
    EXPECT_TRUE(showsAPicture(testsupport::captureWindow(window))) << "nothing drawn after restoring";

    ASSERT_TRUE(game.pressUntilExit(window, "Escape", 2.0, 30.0));
    EXPECT_EQ(game.exitStatus(), 0) << game.standardError();
}

} // namespace
