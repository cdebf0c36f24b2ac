// The per-pass flags hold for the length of their pass only: a scope sets
// them, and whatever way the pass ends, the flags before it come back.

#include <stdexcept>

#include <gtest/gtest.h>

#include "PassFlags.h"

using namespace Brisvane;

namespace {

// Any address serves: the flags only carry the pointer.
int collectorStandIn = 0;
// The tests only compare this pointer; following it would be undefined, as an int lies behind it
// and not a ShadowCache.
ShadowCache* const someCollector = reinterpret_cast<ShadowCache*>(&collectorStandIn);

void expectClear(const char* when) {
    EXPECT_FALSE(passFlags().viewDepthPrepared) << when;
    EXPECT_EQ(passFlags().shadowCasterCollector, nullptr) << when;
}

TEST(PassFlags, ClearOutsideThePasses) { expectClear("before any pass"); }

TEST(PassFlags, AViewPassSetsOnlyItsFlagForItsLength) {
    // With false the flags look the same as outside a pass, so only the true round shows that the
    // scope sets and then clears the depth flag.
    for (bool depthPrepared : {true, false}) {
        {
            // The scope needs a name: an unnamed temporary would end at the semicolon, before the
            // checks below.
            const PassFlagsScope pass = PassFlagsScope::viewPass(depthPrepared);
            EXPECT_EQ(passFlags().viewDepthPrepared, depthPrepared);
            EXPECT_EQ(passFlags().shadowCasterCollector, nullptr);
        }
        expectClear("after the view pass");
    }
}

TEST(PassFlags, AShadowPassSetsOnlyItsCollectorForItsLength) {
    {
        const PassFlagsScope pass = PassFlagsScope::shadowPass(someCollector);
        EXPECT_EQ(passFlags().shadowCasterCollector, someCollector);
        EXPECT_FALSE(passFlags().viewDepthPrepared);
    }
    expectClear("after the shadow pass");
}

TEST(PassFlags, AnInnerPassPutsBackTheOuterPassFlags) {
    const PassFlagsScope outer = PassFlagsScope::viewPass(true);
    {
        const PassFlagsScope inner = PassFlagsScope::shadowPass(someCollector);
        EXPECT_FALSE(passFlags().viewDepthPrepared) << "the inner pass's flags replace the outer's";
    }
    // The depth flag goes true, false, true. A scope that cleared the flags at its end instead of
    // restoring them would pass the other tests and fail here.
    EXPECT_TRUE(passFlags().viewDepthPrepared);
    EXPECT_EQ(passFlags().shadowCasterCollector, nullptr);
}

TEST(PassFlags, APassLeftByAnExceptionClearsItsFlags) {
    try {
        const PassFlagsScope pass = PassFlagsScope::viewPass(true);
        // Unwinding to the handler below destroys `pass`, so its destructor has run before the
        // flags are checked.
        throw std::runtime_error("out of memory while drawing");
    } catch (const std::runtime_error&) {
    }
    expectClear("after the pass was left by an exception");
}

} // namespace
