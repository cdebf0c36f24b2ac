/*
 * Builds triangle meshes from simple shapes, turns them the right way round, smooths their normals
 * and writes them as OBJ text. The shape functions make corners with vertexAt and pass them to
 * addQuad or addTriangle, which drop triangles too thin to give a usable normal. panel and box set
 * their own normals; gridSurface, lathe, disc, tube and blob leave the default upward one, so
 * computeNormals has to run on their result before the normals mean anything. Corners are not
 * shared by index: computeNormals finds neighbours by rounded position, and the OBJ writer merges
 * values whose printed text is equal.
 */
#include "MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "AssetWriters.h"
#include "Procedural.h"

namespace assetgen {

namespace {

// Not normalised: the length is twice the triangle's area. addTriangle uses that to detect slivers
// and faceTowards to let large triangles count for more.
glm::vec3 faceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    return glm::cross(b - a, c - a);
}

// Corner angle at a in triangle a-b-c.
float cornerAngle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 e1 = b - a, e2 = c - a;
    const float l1 = glm::length(e1), l2 = glm::length(e2);
    // An edge without length has no direction; an angle of 0 gives this corner no weight in
    // computeNormals.
    if (l1 <= 0.0f || l2 <= 0.0f)
        return 0.0f;
    // Rounding can push the quotient slightly past 1 for nearly parallel edges, and acos would
    // then return NaN.
    return std::acos(std::clamp(glm::dot(e1, e2) / (l1 * l2), -1.0f, 1.0f));
}

// A position rounded to whole grid steps, so corners that differ only by float rounding compare
// equal.
struct PositionKey {
    long long x, y, z;
    bool operator==(const PositionKey& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct PositionKeyHash {
    size_t operator()(const PositionKey& k) const {
        // Different keys may share a hash, since operator== settles it. The products fit in a long
        // long for coordinates up to about ten million units.
        return static_cast<size_t>(k.x * 73856093LL ^ k.y * 19349663LL ^ k.z * 83492791LL);
    }
};

PositionKey keyOf(const glm::vec3& p) {
    // Steps of 0.0001 units, matching the four decimals written to the OBJ file. 0.12336 and
    // 0.12344 both become 1234, while 0.12346 becomes 1235, so two close points can still fall on
    // either side of a step.
    const float grid = 1.0e4f;
    return {std::llround(p.x * grid), std::llround(p.y * grid), std::llround(p.z * grid)};
}

// Prints a number with `decimals` digits, never as "-0.000".
std::string number(float value, int decimals) {
    // Room for the largest float: a sign, 39 digits, the point, five decimals and the terminator
    // take 47 characters.
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    std::string s = text;
    // Only a text made up entirely of '-', '0' and '.' loses its sign: -0.00001 with four decimals
    // prints as "-0.0000" and becomes "0.0000", while "-0.0001" stays. The OBJ writer compares
    // texts, so the two zeros would otherwise be separate entries.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return s;
}

} // namespace

UvRect UvRect::pixels(int x, int y, int w, int h, int imageWidth, int imageHeight) {
    const float iw = static_cast<float>(imageWidth), ih = static_cast<float>(imageHeight);
    // The top pixel row is t = 1, so the rectangle's lower edge y + h gives t0. In a 1024 x 1024
    // image, x = 0, y = 256, w = 512, h = 256 gives u 0 to 0.5 and t 0.5 to 0.75.
    return {static_cast<float>(x) / iw, 1.0f - static_cast<float>(y + h) / ih, static_cast<float>(x + w) / iw,
            1.0f - static_cast<float>(y) / ih};
}

void Mesh::addTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
    const glm::vec3 n = faceNormal(a.position, b.position, c.position);
    // Compares squared length, so the limit is a cross product of 1e-7, an area of 5e-8 square
    // units. computeNormals divides by this length and relies on such triangles being absent.
    if (glm::dot(n, n) < 1.0e-14f)
        return;
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
}

void Mesh::addQuad(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c, const MeshVertex& d) {
    // Both triangles use the diagonal a-c. If two neighbouring corners coincide, as at a pole, one
    // triangle is dropped and the other still closes the surface.
    addTriangle(a, b, c);
    addTriangle(a, c, d);
}

void Mesh::append(const Mesh& other) {
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
}

void Mesh::transform(const glm::mat4& m) {
    // The inverse transpose keeps normals perpendicular under uneven scaling: doubling x turns the
    // direction (1, 1, 0) into (0.5, 1, 0). The upper 3 x 3 part of m must be invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
    for (MeshVertex& v : vertices) {
        v.position = glm::vec3(m * glm::vec4(v.position, 1.0f));
        const glm::vec3 n = normalMatrix * v.normal;
        const float length = glm::length(n);
        if (length > 0.0f)
            v.normal = n / length;
    }
    if (mirrored)
        flip();
}

void Mesh::flip() {
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
        // Exchanging two corners reverses the winding, while the first corner of each triangle
        // stays in place.
        std::swap(vertices[i + 1], vertices[i + 2]);
    }
    for (MeshVertex& v : vertices)
        v.normal = -v.normal;
}

void Mesh::makeDoubleSided() {
    // The copy is taken before anything is appended, so only the original triangles are reversed.
    // A second call would double the mesh again.
    Mesh back = *this;
    back.flip();
    append(back);
}

double Mesh::signedVolume() const {
    double volume = 0.0;
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
        const glm::dvec3 a(vertices[i].position), b(vertices[i + 1].position), c(vertices[i + 2].position);
        // Signed volume of the tetrahedron between the triangle and the origin. On a closed mesh
        // the parts outside the body cancel, so the origin need not lie inside it; on an open
        // sheet the sum depends on where the sheet lies.
        volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return volume;
}

void Mesh::orientOutwards() {
    if (signedVolume() < 0.0)
        flip();
}

void Mesh::faceTowards(const glm::vec3& direction) {
    glm::vec3 sum(0.0f);
    // Weighted by area, so a few small triangles facing the other way do not decide the result.
    for (size_t i = 0; i + 2 < vertices.size(); i += 3)
        sum += faceNormal(vertices[i].position, vertices[i + 1].position, vertices[i + 2].position);
    if (glm::dot(sum, direction) < 0.0f)
        flip();
}

void Mesh::bounds(glm::vec3& minCorner, glm::vec3& maxCorner) const {
    // An empty mesh keeps these starting values, leaving minCorner above maxCorner.
    minCorner = glm::vec3(3.4e38f);
    maxCorner = glm::vec3(-3.4e38f);
    for (const MeshVertex& v : vertices) {
        minCorner = glm::min(minCorner, v.position);
        maxCorner = glm::max(maxCorner, v.position);
    }
}

// Needs whole triangles, each with some area, because a face normal is looked up as corner index /
// 3 and is normalised without a check.
void computeNormals(Mesh& mesh, float smoothAngleDegrees) {
    const size_t triangleCount = mesh.vertices.size() / 3;
    std::vector<glm::vec3> faceNormals(triangleCount);
    std::vector<float> angles(mesh.vertices.size());
    for (size_t t = 0; t < triangleCount; ++t) {
        const glm::vec3& a = mesh.vertices[3 * t].position;
        const glm::vec3& b = mesh.vertices[3 * t + 1].position;
        const glm::vec3& c = mesh.vertices[3 * t + 2].position;
        faceNormals[t] = glm::normalize(faceNormal(a, b, c));
        // Each call names the corner itself first. Weighting by angle makes the result independent
        // of how a quad is split: two 45 degree corners count as much as one of 90.
        angles[3 * t] = cornerAngle(a, b, c);
        angles[3 * t + 1] = cornerAngle(b, c, a);
        angles[3 * t + 2] = cornerAngle(c, a, b);
    }
    // Corners grouped by position, in vertex order, so the sums below always
    // add the same terms in the same order.
    std::unordered_map<PositionKey, std::vector<size_t>, PositionKeyHash> groups;
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
        groups[keyOf(mesh.vertices[i].position)].push_back(i);
    // Normals are compared by cosine, so a larger dot product means a smaller angle. At 30 degrees
    // the threshold is about 0.866; the sides of a box have a dot product of 0 and stay sharp.
    const float threshold = std::cos(smoothAngleDegrees * pi / 180.0f);
    std::vector<glm::vec3> normals(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const glm::vec3& own = faceNormals[i / 3];
        glm::vec3 sum(0.0f);
        // The group includes the corner itself. Each corner compares against its own face, so
        // corners at one position can end with different normals across a crease.
        for (size_t j : groups[keyOf(mesh.vertices[i].position)]) {
            const glm::vec3& other = faceNormals[j / 3];
            if (glm::dot(own, other) >= threshold)
                sum += other * angles[j];
        }
        const float length = glm::length(sum);
        // Falls back to the flat normal when the contributions cancel out.
        normals[i] = length > 1.0e-12f ? sum / length : own;
    }
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
        mesh.vertices[i].normal = normals[i];
}

MeshVertex vertexAt(const glm::vec3& position, const glm::vec2& uv) {
    MeshVertex v;
    v.position = position;
    v.uv = uv;
    return v;
}

Mesh panel(const glm::vec3& origin, const glm::vec3& du, const glm::vec3& dv, const UvRect& uv) {
    Mesh mesh;
    mesh.addQuad(vertexAt(origin, uv.map(0, 0)), vertexAt(origin + du, uv.map(1, 0)),
                 vertexAt(origin + du + dv, uv.map(1, 1)), vertexAt(origin + dv, uv.map(0, 1)));
    // Both triangles lie in one plane, so any small angle gives the same flat normal.
    computeNormals(mesh, 10.0f);
    return mesh;
}

Mesh gridSurface(int columns, int rows, const std::function<glm::vec3(float s, float t)>& point,
                 const UvRect& uv) {
    // Each point is evaluated once and reused by the quads around it, so their corners match
    // exactly. columns and rows must be at least 1.
    std::vector<glm::vec3> points;
    points.reserve(static_cast<size_t>(columns + 1) * (rows + 1));
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i)
            points.push_back(point(static_cast<float>(i) / columns, static_cast<float>(j) / rows));
    auto corner = [&](int i, int j) {
        // Row by row, columns + 1 points each: with 2 columns, point (1, 1) is at index 1 * 3 + 1
        // = 4.
        return vertexAt(points[static_cast<size_t>(j) * (columns + 1) + i],
                        uv.map(static_cast<float>(i) / columns, static_cast<float>(j) / rows));
    };
    Mesh mesh;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            mesh.addQuad(corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1));
    return mesh;
}

Mesh lathe(const std::vector<glm::vec2>& profile, int segments, const UvRect& uv) {
    // Distance along the profile up to each point, so the texture is not stretched where points
    // are unevenly spaced. The profile must not be empty.
    std::vector<float> along(profile.size(), 0.0f);
    for (size_t k = 1; k < profile.size(); ++k)
        along[k] = along[k - 1] + glm::length(profile[k] - profile[k - 1]);
    const float total = along.back() > 0.0f ? along.back() : 1.0f;
    Mesh mesh;
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        for (int i = 0; i < segments; ++i) {
            auto corner = [&](int column, size_t row) {
                // The last column repeats the first position exactly, so the
                // seam's corners share positions and get one smooth normal.
                const float angle = 2.0f * pi * static_cast<float>(column % segments) / segments;
                const glm::vec2& p = profile[row];
                // The minus on z makes the corner order face outwards for a profile listed from
                // bottom to top. The texture uses the unwrapped column, so the last one reaches s
                // = 1 instead of jumping back to 0. A radius of 0 closes the end in a point.
                return vertexAt({p.x * std::cos(angle), p.y, -p.x * std::sin(angle)},
                                uv.map(static_cast<float>(column) / segments, along[row] / total));
            };
            mesh.addQuad(corner(i, k), corner(i + 1, k), corner(i + 1, k + 1), corner(i, k + 1));
        }
    }
    return mesh;
}

Mesh disc(float radius, float height, int segments, bool facingUp, const UvRect& uv) {
    Mesh mesh;
    const MeshVertex centre = vertexAt({0.0f, height, 0.0f}, uv.map(0.5f, 0.5f));
    for (int i = 0; i < segments; ++i) {
        auto rim = [&](int column) {
            const float angle = 2.0f * pi * static_cast<float>(column % segments) / segments;
            const float c = std::cos(angle), s = std::sin(angle);
            // The rim maps to the circle of radius 0.5 inside the unit square, so the corners of
            // uv stay unused.
            return vertexAt({radius * c, height, -radius * s}, uv.map(0.5f + 0.5f * c, 0.5f + 0.5f * s));
        };
        if (facingUp)
            mesh.addTriangle(centre, rim(i), rim(i + 1));
        else
            mesh.addTriangle(centre, rim(i + 1), rim(i));
    }
    return mesh;
}

Mesh tube(const std::vector<glm::vec3>& path, const std::vector<float>& radii, int segments,
          const UvRect& uv) {
    const size_t n = path.size();
    std::vector<glm::vec3> tangents(n), sides(n), ups(n);
    for (size_t k = 0; k < n; ++k) {
        // Inner points take the direction from the previous to the next point, which puts the ring
        // midway through a bend; the ends use their single neighbour. The path needs at least two
        // points, and these differences must not be zero.
        const glm::vec3 ahead = path[std::min(k + 1, n - 1)] - path[k > 0 ? k - 1 : 0];
        tangents[k] = glm::normalize(ahead);
    }
    // Parallel transport keeps the rings from twisting along a bent path.
    const glm::vec3 seed = std::fabs(tangents[0].y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    sides[0] = glm::normalize(glm::cross(tangents[0], seed));
    for (size_t k = 1; k < n; ++k) {
        // Takes the previous side and removes its part along the new tangent. Something must
        // remain, so the tangent may not turn onto the previous side within one step.
        const glm::vec3 projected = sides[k - 1] - tangents[k] * glm::dot(sides[k - 1], tangents[k]);
        sides[k] = glm::normalize(projected);
    }
    for (size_t k = 0; k < n; ++k)
        ups[k] = glm::cross(sides[k], tangents[k]);
    std::vector<float> along(n, 0.0f);
    for (size_t k = 1; k < n; ++k)
        along[k] = along[k - 1] + glm::length(path[k] - path[k - 1]);
    const float total = along.back() > 0.0f ? along.back() : 1.0f;
    Mesh mesh;
    for (size_t k = 0; k + 1 < n; ++k) {
        for (int i = 0; i < segments; ++i) {
            auto corner = [&](int column, size_t row) {
                const float angle = 2.0f * pi * static_cast<float>(column % segments) / segments;
                // radii needs an entry for every path point. A radius of 0 at an end closes the
                // tube in a point.
                const glm::vec3 offset = (sides[row] * std::cos(angle) + ups[row] * std::sin(angle)) * radii[row];
                return vertexAt(path[row] + offset, uv.map(static_cast<float>(column) / segments, along[row] / total));
            };
            // With side x up = -tangent the ring runs clockwise seen from ahead,
            // so this order faces outwards.
            mesh.addQuad(corner(i, k), corner(i, k + 1), corner(i + 1, k + 1), corner(i + 1, k));
        }
    }
    return mesh;
}

Mesh blob(int n, const std::function<glm::vec3(const glm::vec3& direction)>& point, const UvRect& uv) {
    const UvRect same[6] = {uv, uv, uv, uv, uv, uv};
    return blob(n, point, same);
}

Mesh blob(int n, const std::function<glm::vec3(const glm::vec3& direction)>& point, const UvRect (&faceUvs)[6]) {
    // The six cube faces as (normal axis, u axis, v axis), each with u x v = normal.
    const std::array<std::array<glm::vec3, 3>, 6> faces = {{
        {glm::vec3(1, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)},
        {glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)},
        {glm::vec3(0, 1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, -1)},
        {glm::vec3(0, -1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)},
        {glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)},
        {glm::vec3(0, 0, -1), glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0)},
    }};
    Mesh mesh;
    for (size_t f = 0; f < faces.size(); ++f) {
        const auto& face = faces[f];
        mesh.append(gridSurface(n, n,
                                [&](float s, float t) {
                                    // Equal angles rather than equal steps on the
                                    // cube keep the quads of similar size.
                                    const float a = std::tan((s * 2.0f - 1.0f) * pi * 0.25f);
                                    const float b = std::tan((t * 2.0f - 1.0f) * pi * 0.25f);
                                    return point(glm::normalize(face[0] + face[1] * a + face[2] * b));
                                },
                                faceUvs[f]));
    }
    return mesh;
}

Mesh box(const glm::vec3& lo, const glm::vec3& hi, const UvRect& uv) {
    Mesh mesh;
    const glm::vec3 size = hi - lo;
    auto face = [&](const glm::vec3& origin, const glm::vec3& du, const glm::vec3& dv) {
        const float lu = glm::length(du), lv = glm::length(dv);
        const float longer = std::max(lu, lv);
        // A face 2 wide and 1 high gets su = 1 and sv = 0.5, so the texture is not stretched.
        const float su = lu / longer, sv = lv / longer;
        mesh.addQuad(vertexAt(origin, uv.map(0, 0)), vertexAt(origin + du, uv.map(su, 0)),
                     vertexAt(origin + du + dv, uv.map(su, sv)), vertexAt(origin + dv, uv.map(0, sv)));
    };
    const glm::vec3 x(size.x, 0, 0), y(0, size.y, 0), z(0, 0, size.z);
    // In each call du x dv points out of the box, which holds as long as lo is below hi on every
    // axis.
    face({hi.x, lo.y, hi.z}, -z, y);   // +x
    face({lo.x, lo.y, lo.z}, z, y);    // -x
    face({lo.x, hi.y, hi.z}, x, -z);   // +y
    face({lo.x, lo.y, lo.z}, x, z);    // -y
    face({lo.x, lo.y, hi.z}, x, y);    // +z
    face({hi.x, lo.y, lo.z}, -x, y);   // -z
    computeNormals(mesh, 30.0f);
    return mesh;
}

void writeObj(const std::string& path, const Mesh& mesh, const std::string& title) {
    writeObjGroups(path, {{"", &mesh}}, title);
}

void writeObjGroups(const std::string& path, const std::vector<ObjGroup>& groups, const std::string& title) {
    std::string out = "# " + title + "\n";
    std::string positions, uvs, normals, faces;
    std::unordered_map<std::string, int> positionIndex, uvIndex, normalIndex;
    // Returns the number of a line, adding it on first use. OBJ counts from 1, hence size + 1. The
    // maps are only looked up, never walked, so the output order follows the mesh and not the
    // hashing.
    auto indexOf = [](std::unordered_map<std::string, int>& index, std::string& lines, const std::string& line) {
        const auto found = index.find(line);
        if (found != index.end())
            return found->second;
        const int next = static_cast<int>(index.size()) + 1;
        index.emplace(line, next);
        lines += line;
        return next;
    };
    for (const ObjGroup& group : groups) {
        if (!group.name.empty())
            faces += "g " + group.name + "\n";
        const Mesh& mesh = *group.mesh;
        for (size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
            faces += "f";
            for (size_t k = i; k < i + 3; ++k) {
                const MeshVertex& v = mesh.vertices[k];
                const int p = indexOf(positionIndex, positions,
                                      "v " + number(v.position.x, 4) + " " + number(v.position.y, 4) + " " +
                                          number(v.position.z, 4) + "\n");
                // Negating a v of 0 gives -0.0, which number() prints without the sign.
                const int t = indexOf(uvIndex, uvs, "vt " + number(v.uv.x, 5) + " " + number(-v.uv.y, 5) + "\n");
                const int n = indexOf(normalIndex, normals,
                                      "vn " + number(v.normal.x, 4) + " " + number(v.normal.y, 4) + " " +
                                          number(v.normal.z, 4) + "\n");
                faces += " " + std::to_string(p) + "/" + std::to_string(t) + "/" + std::to_string(n);
            }
            faces += "\n";
        }
    }
    // Faces are collected separately because their values are still being numbered while they are
    // written; here the values come before the faces that refer to them.
    out += positions + uvs + normals + faces;
    writeTextFile(path, out);
}

} // namespace assetgen
