#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace assetgen {

// A rectangle of a texture in OpenGL texture coordinates (t = 0 at the bottom
// row of the image). A part's own coordinates (s, t) in [0, 1] map into it.
struct UvRect {
    float u0 = 0.0f, t0 = 0.0f, u1 = 1.0f, t1 = 1.0f;

    glm::vec2 map(float s, float t) const { return {u0 + (u1 - u0) * s, t0 + (t1 - t0) * t}; }
    // The rectangle of pixels (x, y, w, h), y counted from the top row, of an
    // image of imageWidth by imageHeight pixels.
    static UvRect pixels(int x, int y, int w, int h, int imageWidth, int imageHeight);
};

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

// A triangle soup: every three vertices form one triangle, counter-clockwise
// when seen from the front (outside), which is the side that is drawn.
struct Mesh {
    std::vector<MeshVertex> vertices;

    // Adds a triangle; slivers with (almost) no area are dropped.
    void addTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c);
    // Adds the quad a-b-c-d (counter-clockwise) as two triangles.
    void addQuad(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c, const MeshVertex& d);
    void append(const Mesh& other);
    // Moves positions by m and turns normals with it.
    void transform(const glm::mat4& m);
    // Reverses every triangle (front becomes back).
    void flip();
    // Adds a reversed copy of every triangle, so thin sheets show both sides.
    void makeDoubleSided();
    // The volume enclosed by a closed mesh, positive when its triangles face outwards.
    double signedVolume() const;
    // Flips a closed mesh whose triangles face inwards.
    void orientOutwards();
    // Flips an open sheet whose triangles, summed up, face away from `direction`.
    void faceTowards(const glm::vec3& direction);
    void bounds(glm::vec3& minCorner, glm::vec3& maxCorner) const;
};

// Sets every corner's normal to the angle-weighted average of the normals of
// the triangles that share its position and meet its own triangle at less than
// `smoothAngleDegrees`: curved surfaces come out smooth, creases stay sharp.
void computeNormals(Mesh& mesh, float smoothAngleDegrees);

// A vertex at `position` with texture coordinate `uv` (its normal is set later).
MeshVertex vertexAt(const glm::vec3& position, const glm::vec2& uv);

// The flat quadrilateral origin, origin + du, origin + du + dv, origin + dv,
// facing along du x dv, textured with the whole of uv; flat normals.
Mesh panel(const glm::vec3& origin, const glm::vec3& du, const glm::vec3& dv, const UvRect& uv);

// A surface through a grid of (columns + 1) x (rows + 1) points point(s, t),
// s and t running 0..1; (s, t) also picks the texture coordinate within uv.
// Front faces look along d(point)/ds x d(point)/dt.
Mesh gridSurface(int columns, int rows, const std::function<glm::vec3(float s, float t)>& point,
                 const UvRect& uv);

// A surface of revolution about the y axis through the profile points
// (radius, height), listed from bottom to top; s runs once around, t along the
// profile by arc length. Open at both ends.
Mesh lathe(const std::vector<glm::vec2>& profile, int segments, const UvRect& uv);

// A flat disc (or ring) in the plane y = height facing up (or down), textured
// by projecting x and z into the unit square around its centre.
Mesh disc(float radius, float height, int segments, bool facingUp, const UvRect& uv);

// A tube along the polyline `path` with a radius per path point; s runs around,
// t along the path. Open ends.
Mesh tube(const std::vector<glm::vec3>& path, const std::vector<float>& radii, int segments,
          const UvRect& uv);

// A closed blob: a cube whose faces are split into n x n quads, pushed onto the
// surface point(direction) for each unit direction. Each cube face is textured
// with the whole of uv, so the texture is not pinched anywhere.
Mesh blob(int n, const std::function<glm::vec3(const glm::vec3& direction)>& point, const UvRect& uv);
// The same with its own texture rectangle for each cube face, in the order
// +x, -x, +y, -y, +z, -z.
Mesh blob(int n, const std::function<glm::vec3(const glm::vec3& direction)>& point, const UvRect (&faceUvs)[6]);

// An axis-aligned box with sharp edges. Every face is textured with the part
// of uv that keeps its proportions: its longer side spans the whole of uv.
Mesh box(const glm::vec3& minCorner, const glm::vec3& maxCorner, const UvRect& uv);

// Writes the mesh as OBJ ("v", "vt", "vn" and "f p/t/n p/t/n p/t/n" lines,
// equal values shared). Texture coordinates are written as "vt u -t", since the
// game's reader negates the second value.
void writeObj(const std::string& path, const Mesh& mesh, const std::string& title);

// One named part of an OBJ file: a "g name" line before its faces (none for
// an empty name). The mesh is not owned.
struct ObjGroup {
    std::string name;
    const Mesh* mesh;
};
// Writes the groups, in order, into one OBJ file whose values are shared by
// all of them, as writeObj writes one mesh.
void writeObjGroups(const std::string& path, const std::vector<ObjGroup>& groups, const std::string& title);

} // namespace assetgen
