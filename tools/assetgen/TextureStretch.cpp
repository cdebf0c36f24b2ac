/*
 * Compares a triangle's edges in texture space with the same edges on its surface, and reads the
 * distortion from the singular values of the matrix that links them.
 */
#include "TextureStretch.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/mat2x2.hpp>

namespace assetgen {

TextureStretch textureStretch(const glm::vec3 (&p)[3], const glm::vec2 (&t)[3]) {
    const glm::vec3 e1 = p[1] - p[0], e2 = p[2] - p[0];
    const glm::mat2 texture(t[1] - t[0], t[2] - t[0]);
    const glm::vec3 normal = glm::cross(e1, e2);
    const float textureArea = std::fabs(glm::determinant(texture));
    // Both areas must be non-zero, since the code below inverts the texture matrix and normalizes
    // the normal.
    if (textureArea < 1e-12f || glm::length(normal) < 1e-12f)
        return {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    // The edges in an orthonormal frame of the triangle's plane.
    const glm::vec3 a = glm::normalize(e1), b = glm::cross(glm::normalize(normal), a);
    const glm::mat2 surface(glm::vec2(glm::dot(e1, a), glm::dot(e1, b)), glm::vec2(glm::dot(e2, a), glm::dot(e2, b)));
    const glm::mat2 j = surface * glm::inverse(texture);
    // Singular values of a 2x2 matrix from its Frobenius norm and determinant.
    const float frobenius = j[0][0] * j[0][0] + j[0][1] * j[0][1] + j[1][0] * j[1][0] + j[1][1] * j[1][1];
    const float det = std::fabs(glm::determinant(j));
    const float largest = std::sqrt(0.5f * (frobenius + std::sqrt(std::max(frobenius * frobenius - 4.0f * det * det, 0.0f))));
    // The determinant is the product of both stretches, so stretches 4 and 1 give ratio 16 / 4 = 4
    // and texel size 2.
    return {largest * largest / det, std::sqrt(det)};
}

} // namespace assetgen
