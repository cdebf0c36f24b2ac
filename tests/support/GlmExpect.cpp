/*
 * Compares glm vectors and matrices component by component with non-fatal expectations, so one
 * call reports each component that is off.
 */
#include "GlmExpect.h"

#include <gtest/gtest.h>

namespace testsupport {

void expectVecNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void expectMatrixNear(const glm::mat4& actual, const glm::mat4& expected, float tolerance) {
    // glm indexes the column first: "element 13" is column 3, row 1.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(actual[column][row], expected[column][row], tolerance) << "element " << column * 4 + row;
}

} // namespace testsupport
