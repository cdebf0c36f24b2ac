// Every end-to-end test program runs on an X server of its own. The tests
// type into the game's window (which takes the keyboard focus) and read the
// screen; on displays of their own they run side by side, and beside the
// OpenGL tests, without one test's window taking another's keys. The screen
// is the one scripts/test gives its shared display.
#include <memory>

#include <gtest/gtest.h>

#include "PrivateDisplay.h"

namespace {

class OwnDisplay : public ::testing::Environment {
public:
    void SetUp() override {
        display = std::make_unique<testsupport::PrivateDisplay>("1280x1024x24", false);
        ASSERT_TRUE(display->ready()) << "Xvfb did not start";
    }
    void TearDown() override { display.reset(); }

private:
    std::unique_ptr<testsupport::PrivateDisplay> display;
};

// GoogleTest sets it up before the program's first test and owns it.
[[maybe_unused]] const ::testing::Environment* const ownDisplay = ::testing::AddGlobalTestEnvironment(new OwnDisplay);

} // namespace
