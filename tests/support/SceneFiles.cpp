/*
 * Builds meshes as OBJ text and images as BMP bytes in memory, so that tests need no asset files.
 * The mesh functions collect corners in groups of three, one group per triangle, and trianglesObj
 * turns the finished list into text. The images start as one colour per pixel and go through
 * bmpFromPixels, which lays out the rows and leaves the header to makeBmp. Nothing is written to
 * disk here and no state is kept between calls.
 */
#include "SceneFiles.h"

#include <cmath>
#include <sstream>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace testsupport {

namespace {

struct Corner {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec3 normal;
};

// Writes unindexed triangles: every corner gets its own v, vt and vn line.
std::string trianglesObj(const std::vector<Corner>& corners) {
    std::ostringstream obj;
    obj << "# test mesh\n";
    for (const Corner& c : corners)
        obj << "v " << c.position.x << ' ' << c.position.y << ' ' << c.position.z << '\n';
    for (const Corner& c : corners)
        obj << "vt " << c.uv.x << ' ' << c.uv.y << '\n';
    for (const Corner& c : corners)
        obj << "vn " << c.normal.x << ' ' << c.normal.y << ' ' << c.normal.z << '\n';
    // OBJ indices start at 1, so the triangle at i = 0 becomes "f 1/1/1 2/2/2 3/3/3" and the one
    // at i = 3 uses 4 to 6. The corner count must be a multiple of 3, or the last face would name
    // lines that were never written.
    for (size_t i = 0; i < corners.size(); i += 3) {
        obj << 'f';
        for (size_t k = i + 1; k <= i + 3; ++k)
            obj << ' ' << k << '/' << k << '/' << k;
        obj << '\n';
    }
    return obj.str();
}

void addQuad(std::vector<Corner>& corners, const glm::vec3 (&p)[4], const glm::vec2 (&uv)[4],
             const glm::vec3& normal) {
    // Splits the quad along the diagonal from p[0] to p[2]. Both triangles keep the winding of p,
    // so the caller must list the four points counter-clockwise as seen from the side the normal
    // points to.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        corners.push_back({p[i], uv[i], normal});
}

} // namespace

Bytes bmpFromPixels(int width, int height, const std::vector<glm::ivec3>& pixels) {
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16, a
    // width of 4 needs 12 and gets 12. The padding keeps the zero fill.
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    Bytes rows(rowBytes * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const glm::ivec3& c = pixels[static_cast<size_t>(y * width + x)];
            unsigned char* pixel = &rows[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * 3];
            // A 24-bit BMP stores blue first, then green and red.
            pixel[0] = static_cast<unsigned char>(c.b);
            pixel[1] = static_cast<unsigned char>(c.g);
            pixel[2] = static_cast<unsigned char>(c.r);
        }
    BmpHeader header;
    header.width = width;
    header.height = height;
    header.imageSize = static_cast<std::uint32_t>(rows.size());
    return makeBmp(header, rows);
}

std::string boxObj(const glm::vec3& min, const glm::vec3& max) {
    // Each bit picks min or max on one axis: 5 = 1 + 4 gives (max.x, min.y, max.z).
    const auto corner = [&](int bits) {
        return glm::vec3(bits & 1 ? max.x : min.x, bits & 2 ? max.y : min.y, bits & 4 ? max.z : min.z);
    };
    // Corner bits: 1 = max x, 2 = max y, 4 = max z; each face counter-clockwise from outside.
    const struct {
        int a, b, c, d;
        glm::vec3 normal;
    } faces[6] = {
        {1, 3, 7, 5, {1, 0, 0}}, {0, 4, 6, 2, {-1, 0, 0}}, {2, 6, 7, 3, {0, 1, 0}},
        {0, 1, 5, 4, {0, -1, 0}}, {4, 5, 7, 6, {0, 0, 1}}, {0, 2, 3, 1, {0, 0, -1}},
    };
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<Corner> corners;
    for (const auto& f : faces) {
        const glm::vec3 p[4] = {corner(f.a), corner(f.b), corner(f.c), corner(f.d)};
        addQuad(corners, p, uv, f.normal);
    }
    return trianglesObj(corners);
}

std::string groundObj(float halfSize, float y, float repeat) {
    const float h = halfSize;
    // Going from -z to +z first and then to +x makes the winding counter-clockwise from above, in
    // line with the upward normal.
    const glm::vec3 p[4] = {{-h, y, -h}, {-h, y, h}, {h, y, h}, {h, y, -h}};
    const glm::vec2 uv[4] = {{0, 0}, {0, repeat}, {repeat, repeat}, {repeat, 0}};
    std::vector<Corner> corners;
    addQuad(corners, p, uv, {0, 1, 0});
    return trianglesObj(corners);
}

std::string sphereObj(const glm::vec3& centre, float radius, int rings, int segments) {
    const float pi = 3.14159265f;
    // Ring 0 is the top pole and ring `rings` the bottom one. The unit vector n serves both as the
    // normal and as the direction from the centre.
    const auto point = [&](int ring, int segment) {
        const float theta = pi * static_cast<float>(ring) / static_cast<float>(rings);
        const float phi = 2.0f * pi * static_cast<float>(segment) / static_cast<float>(segments);
        const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), -std::sin(theta) * std::sin(phi));
        const glm::vec2 uv(static_cast<float>(segment) / static_cast<float>(segments),
                           static_cast<float>(ring) / static_cast<float>(rings));
        return Corner{centre + radius * n, uv, n};
    };
    std::vector<Corner> corners;
    for (int ring = 0; ring < rings; ++ring)
        for (int segment = 0; segment < segments; ++segment) {
            const Corner a = point(ring, segment), b = point(ring + 1, segment);
            // segment + 1 is not wrapped to 0 at the seam: the last column ends at u = 1 while the
            // first starts at u = 0, so the texture does not run backwards across it.
            const Corner c = point(ring + 1, segment + 1), d = point(ring, segment + 1);
            // Counter-clockwise seen from outside; the pole triangles stay (zero-area halves are harmless).
            corners.insert(corners.end(), {a, b, c, a, c, d});
        }
    return trianglesObj(corners);
}

Bytes solidBmp(int width, int height, int red, int green, int blue) {
    return bmpFromPixels(width, height,
                 std::vector<glm::ivec3>(static_cast<size_t>(width * height), glm::ivec3(red, green, blue)));
}

Bytes checkerBmp(int size, int cells, const glm::ivec3& first, const glm::ivec3& second) {
    std::vector<glm::ivec3> pixels(static_cast<size_t>(size * size));
    // Whole-number division, so cells must lie between 1 and size, and size should be a multiple
    // of it: 64 and 8 give squares of 8 pixels, but 10 and 4 give squares of 2 and so five along
    // each edge.
    const int cell = size / cells;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pixels[static_cast<size_t>(y * size + x)] = ((x / cell + y / cell) % 2 == 0) ? first : second;
    return bmpFromPixels(size, size, pixels);
}

} // namespace testsupport
