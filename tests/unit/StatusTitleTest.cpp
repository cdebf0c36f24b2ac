// The window title's frame statistics, in the streams' default number format.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "StatusTitle.h"

using namespace Brisvane;

// Numbers keep six significant digits and drop trailing zeros: 1.0 / 60.0 s is 16.66666... ms and
// shows as 16.6667, while 0.02 s shows as plain 20.
TEST(StatusTitle, DefaultStreamFormatWithSixSignificantDigits) {
    EXPECT_EQ(statusTitle(60.0, 1.0 / 60.0, 987),
              "Hollowbrake | FPS = 60 | Frametime = 16.6667ms | Rendered Vertices = 987");
    EXPECT_EQ(statusTitle(234.5678, 0.0005, 0), "Hollowbrake | FPS = 234.568 | Frametime = 0.5ms | Rendered Vertices = 0");
    EXPECT_EQ(statusTitle(50.0, 0.02, 123456), "Hollowbrake | FPS = 50 | Frametime = 20ms | Rendered Vertices = 123456");
}

TEST(StatusTitle, SameAsTheStreamsForExtremeNumbers) {
    // Each value serves both as rate and as frame time, so zero, infinity, a negative, a subnormal
    // and numbers needing an exponent meet in every pairing.
    const double values[] = {0.0, 1e-9, 123456789.0, 1e300, -2.5, 1.0 / 0.0, 1e-320};
    for (double fps : values) {
        for (double seconds : values) {
            std::ostringstream expected;
            expected << "Hollowbrake | FPS = " << fps << " | Frametime = " << seconds * 1000.0
                     << "ms | Rendered Vertices = " << -2147483647;
            EXPECT_EQ(statusTitle(fps, seconds, -2147483647), expected.str());
        }
    }
}
