/*
 * Checks that wool volumes built ahead have the same texels as volumes built one after the other
 * from rand(), and that taking them leaves rand() where building them would have. The state shared
 * by all steps is rand()'s: each test seeds it, constructs a WoolAhead, then asks takeWoolAhead
 * for volumes by kind. A volume is handed over only while its WoolAhead lives and rand() stands
 * where that volume's building would begin, so the order of seeding, drawing and taking decides
 * each result.
 */
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "RandDraws.h"
#include "Texture3D.h"
#include "WoolAhead.h"

using namespace Brisvane;
using testsupport::drawRand;

namespace {

// What the sheep built themselves, one after the other, from rand() seeded
// with `seed`: the texels of each volume, then the numbers rand() gives next.
struct BuiltInTurn {
    std::vector<std::vector<unsigned char>> volumes;
    std::vector<int> after;
};

BuiltInTurn builtInTurn(unsigned seed, int count) {
    std::srand(seed);
    BuiltInTurn built;
    for (int kind = 0; kind < count; ++kind)
        built.volumes.push_back(volumeToTexels(buildVolume(kind)));
    // Twenty draws serve as a fingerprint of where rand() stands after the last volume.
    built.after = drawRand(20);
    return built;
}

TEST(WoolAhead, VolumesAndLaterRandomNumbersAreThoseBuiltInTurn) {
    for (const int count : {1, 3}) {
        const BuiltInTurn expected = builtInTurn(4242, count);
        // Building the expected volumes moved rand(), so the same seed is set again before
        // building ahead.
        std::srand(4242);
        const WoolAhead ahead(count);
        for (int kind = 0; kind < count; ++kind) {
            std::vector<unsigned char> texels;
            ASSERT_TRUE(takeWoolAhead(kind, texels)) << "kind " << kind << " of " << count;
            EXPECT_EQ(texels, expected.volumes[static_cast<size_t>(kind)]) << "kind " << kind << " of " << count;
        }
        EXPECT_EQ(drawRand(20), expected.after) << count << " volumes";
    }
}

TEST(WoolAhead, AVolumeIsTakenOnceAndOnlyInItsTurn) {
    std::srand(7);
    const WoolAhead ahead(2);
    std::vector<unsigned char> texels;
    EXPECT_FALSE(takeWoolAhead(1, texels)) << "rand() is where volume 0 begins, not volume 1";
    EXPECT_FALSE(takeWoolAhead(2, texels)) << "not built ahead";
    EXPECT_FALSE(takeWoolAhead(-1, texels));
    EXPECT_TRUE(texels.empty());
    ASSERT_TRUE(takeWoolAhead(0, texels));
    std::vector<unsigned char> again;
    // Taking volume 0 moved rand() on to where volume 1 begins, so 0 is refused now and 1 is
    // given.
    EXPECT_FALSE(takeWoolAhead(0, again));
    EXPECT_TRUE(takeWoolAhead(1, again));
}

TEST(WoolAhead, ARandomNumberDrawnMeanwhileLeavesTheVolumeToTheSheep) {
    std::srand(11);
    const WoolAhead ahead(1);
    std::rand();
    const std::vector<int> expected = [] {
        std::srand(11);
        std::rand();
        return drawRand(20);
    }();
    // Back to just after the one draw.
    std::srand(11);
    // Working out the expected draws moved rand() as well, so its state after one draw is restored
    // before asking.
    std::rand();
    std::vector<unsigned char> texels;
    EXPECT_FALSE(takeWoolAhead(0, texels));
    EXPECT_TRUE(texels.empty());
    EXPECT_EQ(drawRand(20), expected) << "a refused volume must not move rand()";
}

TEST(WoolAhead, ASecondOneWhileTheFirstBuildsChangesNothing) {
    const BuiltInTurn expected = builtInTurn(21, 1);
    std::srand(21);
    const WoolAhead first(1);
    std::rand(); // the second would start from here
    { const WoolAhead second(1); }
    // The draw above moved rand() past the start of volume 0; seeding again brings it back, or the
    // first one's volume would be refused.
    std::srand(21);
    std::vector<unsigned char> texels;
    ASSERT_TRUE(takeWoolAhead(0, texels)) << "the first one's volume outlives the second";
    EXPECT_EQ(texels, expected.volumes[0]);
}

TEST(WoolAhead, NothingIsTakenWithoutOrAfterBuildingAhead) {
    std::vector<unsigned char> texels;
    EXPECT_FALSE(takeWoolAhead(0, texels));
    std::srand(3);
    { const WoolAhead ahead(2); }
    EXPECT_FALSE(takeWoolAhead(0, texels));
}

} // namespace
