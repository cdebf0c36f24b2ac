#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "RandDraws.h"
#include "RandSequence.h"

using namespace Brisvane;
using testsupport::drawRand;

namespace {

std::vector<int> drawCopy(RandSequence& sequence, int count) {
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(sequence.next());
    return numbers;
}

// rand() as left by a seed and some draws: the copy must follow from any
// position in its 31-word state, the wrap-around included.
struct Start {
    unsigned seed;
    int drawnBefore;
};
const Start starts[] = {{1, 0}, {1, 1}, {1, 30}, {1, 31}, {1, 1000}, {12345, 7}, {0xFFFFFFFFu, 62}};

TEST(RandSequence, GivesWhatRandWouldGiveAndLeavesRandAlone) {
    for (const Start& start : starts) {
        std::srand(start.seed);
        drawRand(start.drawnBefore);
        std::optional<RandSequence> copy = RandSequence::ofRand();
        ASSERT_TRUE(copy) << "seed " << start.seed;
        const std::vector<int> privately = drawCopy(*copy, 5000);
        // rand() itself did not move while the copy was taken and drawn from.
        EXPECT_EQ(drawRand(5000), privately) << "seed " << start.seed << ", " << start.drawnBefore << " drawn before";
    }
}

TEST(RandSequence, HandedBackRandContinuesAfterTheCopysNumbers) {
    for (const Start& start : starts) {
        std::srand(start.seed);
        drawRand(start.drawnBefore);
        std::optional<RandSequence> copy = RandSequence::ofRand();
        ASSERT_TRUE(copy);
        const std::vector<int> expected = [&] {
            drawRand(777);
            return drawRand(100); // what rand() gives after 777 draws of its own
        }();
        drawCopy(*copy, 777);
        copy->handToRand();
        EXPECT_EQ(drawRand(100), expected) << "seed " << start.seed;
    }
}

TEST(RandSequence, CopiesCompareByTheNumbersThatFollow) {
    std::srand(99);
    std::optional<RandSequence> first = RandSequence::ofRand();
    std::optional<RandSequence> second = RandSequence::ofRand();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    second->next();
    EXPECT_NE(*first, *second);
    first->next();
    EXPECT_EQ(*first, *second);
    EXPECT_NE(*RandSequence::ofRand(), *first) << "rand() is still at the copies' start";
    std::rand();
    EXPECT_EQ(*RandSequence::ofRand(), *first) << "rand() drew the one number the copies drew";
}

TEST(RandSequence, AStateOfAnotherKindCannotBeCopied) {
    // A 256-byte state is of the 63-word kind.
    static char larger[256];
    char* previous = initstate(5, larger, sizeof larger);
    const std::vector<int> expected = drawRand(10);
    initstate(5, larger, sizeof larger);
    EXPECT_FALSE(RandSequence::ofRand());
    EXPECT_EQ(drawRand(10), expected) << "rand() must be left where it was";
    setstate(previous);
}

} // namespace
