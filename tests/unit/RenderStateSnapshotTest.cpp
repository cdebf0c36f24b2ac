// The test support's snapshot of what the render passes read: a test that
// changes any of it and applies the snapshot afterwards must leave nothing
// changed for the next test. Each row changes one value; a value the snapshot
// left out stays changed and fails its row.

#include <functional>
#include <sstream>
#include <string>

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <glm/gtx/string_cast.hpp>

#include "CameraManager.h"
#include "RenderPasses.h"
#include "RenderStateSnapshot.h"

using namespace Brisvane;

namespace {

// One row of the table: a global that can be read and changed without the test knowing its type.
// Printing every value to a string lets a single test body compare floats, flags, vectors,
// matrices and pointers alike.
struct ChangedValue {
    const char* name;
    std::function<std::string()> read; // the global's value, printed
    std::function<void()> change;      // gives it a value it never has at start-up
};

template <typename T>
std::string print(const T& value) {
    std::ostringstream text;
    text << value;
    return text.str();
}
// Overloads for the glm types, which have no stream operator; a plain function wins over the
// template when both match exactly.
std::string print(const glm::vec3& value) { return glm::to_string(value); }
std::string print(const glm::mat4& value) { return glm::to_string(value); }

// Builds a row whose name is the expression's own text. The expression sits inside the lambdas, so
// it is evaluated when the test runs and not when the table is built; a row such as !wireframeMode
// therefore flips whatever value is current then.
#define VALUE(expression, newValue) \
    ChangedValue { #expression, [] { return print(expression); }, [] { expression = newValue; } }

const ChangedValue changedValues[] = {
    VALUE(lightDirection, glm::vec3(0.6f, -0.8f, 0.0f)),
    VALUE(lightColor, glm::vec3(0.25f)),
    VALUE(ambientColor, glm::vec3(0.5f)),
    VALUE(specularColor, glm::vec3(0.75f)),
    VALUE(lightView, glm::mat4(2.0f)),
    VALUE(lightProjection, glm::mat4(3.0f)),
    VALUE(shadowSampleDistance, 12.5f),
    VALUE(cullingEnabled, !cullingEnabled),
    VALUE(wireframeMode, !wireframeMode),
    VALUE(furBlending, !furBlending),
    VALUE(particleBlending, !particleBlending),
    VALUE(minFilter, GL_NEAREST_MIPMAP_NEAREST),
    VALUE(magFilter, GL_NEAREST),
    VALUE(frameRenderState.shortcuts.cachedStaticShadows, !frameRenderState.shortcuts.cachedStaticShadows),
    VALUE(frameRenderState.shortcuts.depthPrepass, !frameRenderState.shortcuts.depthPrepass),
    VALUE(frameRenderState.shortcuts.tightFurSlices, !frameRenderState.shortcuts.tightFurSlices),
    VALUE(frameRenderState.shortcuts.skipCoveredViews, !frameRenderState.shortcuts.skipCoveredViews),
    VALUE(frameRenderState.shortcuts.copiedComposition, !frameRenderState.shortcuts.copiedComposition),
    VALUE(frameRenderState.shortcuts.culledMeshRuns, !frameRenderState.shortcuts.culledMeshRuns),
    VALUE(frameRenderState.shortcuts.instancedCopies, !frameRenderState.shortcuts.instancedCopies),
    VALUE(frameRenderState.passTiming, !frameRenderState.passTiming),
    // Kept by the camera manager, which no view needs for it here.
    ChangedValue{"cameraManager.renderScale", [] { return print(cameraManager.getRenderScale()); },
                 [] { cameraManager.setRenderScale(0.5f); }},
};

#undef VALUE

class SnapshotRestores : public ::testing::TestWithParam<ChangedValue> {};

TEST_P(SnapshotRestores, TheValueAChangeLeft) {
    const ChangedValue& value = GetParam();
    const std::string before = value.read();
    // Taken before the change, so that it holds the value printed in `before`.
    const testsupport::RenderStateSnapshot snapshot = testsupport::RenderStateSnapshot::current();
    value.change();
    // Without this check, a row whose new value equals the current one would pass even if the
    // snapshot left that global out.
    ASSERT_NE(value.read(), before) << "the row must change its value";
    snapshot.apply();
    EXPECT_EQ(value.read(), before);
}

INSTANTIATE_TEST_SUITE_P(EveryValueThePassesRead, SnapshotRestores, ::testing::ValuesIn(changedValues),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name, so frameRenderState.renderScale becomes
                             // frameRenderState_renderScale.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '.')
                                     c = '_';
                             return name;
                         });

} // namespace
