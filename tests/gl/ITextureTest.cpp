/*
 * Tests that binding a texture calls glActiveTexture only when the unit changes. The fixture
 * routes that call through a counter, and tests compare the count and activeTextureUnit with what
 * GL reports. Both start at zero, with GL on unit 0.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "ITexture.h"
#include "RenderTexture.h"

using namespace Brisvane;

namespace {

// Counts the calls that reach glActiveTexture by swapping GLEW's entry point.
PFNGLACTIVETEXTUREPROC realActiveTexture = nullptr;
int activeTextureCalls = 0;

void GLAPIENTRY countingActiveTexture(GLenum unit) {
    ++activeTextureCalls;
    realActiveTexture(unit);
}

class ActiveTextureUnitTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        realActiveTexture = __glewActiveTexture;
        __glewActiveTexture = countingActiveTexture;
        // Going through the saved pointer keeps this reset out of the count; activeTextureUnit
        // must then be set to match GL.
        realActiveTexture(GL_TEXTURE0);
        activeTextureUnit = 0;
        activeTextureCalls = 0;
    }
    void TearDown() override {
        // Without this, the next SetUp would save countingActiveTexture as the real function, and
        // it would call itself endlessly.
        __glewActiveTexture = realActiveTexture;
        realActiveTexture(GL_TEXTURE0);
        activeTextureUnit = 0;
        GlTest::TearDown();
    }

    static GLint integer(GLenum name) { return testsupport::glInteger(name); }
};

} // namespace

TEST_F(ActiveTextureUnitTest, TwoBindsOnUnitTwoSwitchTheUnitOnce) {
    RenderTexture first(4, 4, RenderTexture::colourKind);
    RenderTexture second(4, 4, RenderTexture::colourKind);
    first.bind(2);
    second.bind(2);
    EXPECT_EQ(activeTextureCalls, 1);
    EXPECT_EQ(activeTextureUnit, 2);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(second.id));
}

TEST_F(ActiveTextureUnitTest, BindingOnTheActiveUnitDoesNotSwitch) {
    RenderTexture texture(4, 4, RenderTexture::colourKind);
    texture.bind(0);
    EXPECT_EQ(activeTextureCalls, 0);
    texture.bind(1);
    texture.bind(0);
    texture.bind(0);
    // The switches are 0 to 1 and 1 to 0; the last bind finds unit 0 already active.
    EXPECT_EQ(activeTextureCalls, 2);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
}

TEST_F(ActiveTextureUnitTest, EachUnitKeepsItsOwnBinding) {
    RenderTexture onUnitZero(4, 4, RenderTexture::colourKind);
    RenderTexture onUnitOne(4, 4, RenderTexture::depthKind);
    onUnitZero.bind(0);
    onUnitOne.bind(1);
    // GL_TEXTURE_BINDING_2D reports the active unit's binding, so each unit is selected before its
    // query.
    realActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(onUnitZero.id));
    realActiveTexture(GL_TEXTURE1);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(onUnitOne.id));
}
