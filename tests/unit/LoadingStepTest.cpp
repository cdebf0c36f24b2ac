// What a start-up broken off by an exception was doing: the innermost step
// the exception left, not an outer one, nor a step that ended normally.
#include <new>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "LoadingStep.h"

using Brisvane::LoadingStep;

namespace {

const std::string course = "the course";
// The first test expects this path letter for letter, so the two have to change together.
const std::string image = "resources/texures/glyphs.bmp";
const std::string model = "resources/models/ground.obj";

class LoadingStepTest : public ::testing::Test {
protected:
    // The failed step outlives the LoadingStep objects and is read through a free function, so it
    // is cleared on both sides of each test to keep one failure from showing up in the next.
    void SetUp() override { Brisvane::clearFailedLoadingStep(); }
    void TearDown() override { Brisvane::clearFailedLoadingStep(); }
};

TEST_F(LoadingStepTest, TheInnermostStepAnExceptionLeavesIsNamed) {
    try {
        const LoadingStep building("building", course);
        {
            const LoadingStep loaded("loading", model); // ended before the failure
        }
        // Unwinding destroys this step first and the outer one after it; the outer one must not
        // replace the name already recorded.
        const LoadingStep loading("loading", image);
        throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
    }
    EXPECT_STREQ(Brisvane::failedLoadingStep(), "loading resources/texures/glyphs.bmp");
}

TEST_F(LoadingStepTest, AFailureOutsideEveryFileIsTheOuterStep) {
    try {
        const LoadingStep building("building", course);
        throw std::runtime_error("no room");
    } catch (const std::runtime_error&) {
    }
    EXPECT_STREQ(Brisvane::failedLoadingStep(), "building the course");
}

TEST_F(LoadingStepTest, StepsThatEndNormallyOrHandleTheirOwnExceptionsNameNothing) {
    {
        const LoadingStep building("building", course);
        // Neither block lets an exception leave a step: the first throws nothing, the second
        // catches its own before the outer step ends.
        try {
            const LoadingStep loading("loading", image);
        } catch (...) {
        }
        try {
            throw std::runtime_error("handled inside the step");
        } catch (const std::runtime_error&) {
        }
    }
    EXPECT_STREQ(Brisvane::failedLoadingStep(), "");
}

TEST_F(LoadingStepTest, AVeryLongSubjectIsCutShortNotOverrun) {
    const std::string longPath(5000, 'x');
    try {
        const LoadingStep loading("loading", longPath);
        throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
    }
    const std::string named = Brisvane::failedLoadingStep();
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    // Uncut, the text would have 5008 characters, 8 for "loading " and 5000 for the path.
    EXPECT_EQ(named.rfind("loading xxx", 0), 0u);
    EXPECT_LT(named.size(), longPath.size());
}

} // namespace
