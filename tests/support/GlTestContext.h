#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

namespace testsupport {

// Makes a hidden 3.3 core-profile window current and loads the GL entry
// points; created on the first call and kept for the whole test process.
// Fails the calling test when no display or context is available.
void makeGlContextCurrent();

// State read back from the driver.
GLint glInteger(GLenum name);
GLint textureLevelParameter(GLenum target, GLint level, GLenum name);
GLint textureParameter(GLenum target, GLenum name);

// Expects the texture bound to `target` to filter linearly without mip-maps and
// to clamp to the edge on s and t (and r for cube maps and volumes).
void expectLinearAndClamped(GLenum target);

// Base fixture of GL tests: a current context and no pending GL error before
// each test, and none left behind after it.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace testsupport
