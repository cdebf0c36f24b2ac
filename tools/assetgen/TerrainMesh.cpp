#include "TerrainMesh.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace assetgen {

namespace {

// A rectangle of grid points whose outline becomes one fan of triangles:
// a grid cell, or a run of cells of the rim's hollow.
struct Cell {
    int c0, r0, c1, r1;
};

class Triangulation {
public:
    explicit Triangulation(const TerrainGrid& grid)
        : grid(grid), kept(grid.heights.size(), true) {
        for (int r = 0; r < grid.rows; ++r)
            for (int c = 0; c < grid.columns; ++c)
                mesh.points.push_back({grid.x(c), grid.at(c, r), grid.z(r)});
        for (const TerrainPatch& patch : grid.patches)
            finePoints.push_back(indexFinePoints(patch));
        planRimRuns();
    }

    TerrainMesh take() {
        for (int r = 0; r + 1 < grid.rows; ++r)
            for (int c = 0; c + 1 < grid.columns; ++c)
                if (!grid.patchOf(c, r))
                    addCell(c, r);
        for (size_t p = 0; p < grid.patches.size(); ++p)
            addPatch(grid.patches[p], finePoints[p]);
        return std::move(mesh);
    }

private:
    unsigned gridIndex(int c, int r) const { return static_cast<unsigned>(r * grid.columns + c); }

    // The points of a patch, row by row: the grid's own where they coincide.
    std::vector<unsigned> indexFinePoints(const TerrainPatch& patch) {
        const int n = terrainSubdivisions;
        std::vector<unsigned> index;
        for (int j = 0; j < patch.fine.rows; ++j)
            for (int i = 0; i < patch.fine.columns; ++i) {
                const int c = patch.column + i / n, r = patch.row + j / n;
                if (i % n == 0 && j % n == 0) {
                    index.push_back(gridIndex(c, r));
                    continue;
                }
                // Along the grid's own lines, so the points on the block's
                // edge lie on its neighbours' edges to the last bit.
                auto along = [&](float a, float b, int k) { return a + (b - a) * static_cast<float>(k) / n; };
                const float x = i % n == 0 ? grid.x(c) : along(grid.x(c), grid.x(c + 1), i % n);
                const float z = j % n == 0 ? grid.z(r) : along(grid.z(r), grid.z(r + 1), j % n);
                index.push_back(static_cast<unsigned>(mesh.points.size()));
                mesh.points.push_back({x, patch.fine.at(i, j), z});
            }
        return index;
    }

    // The fine points strictly between grid points (c, r) and (c + dc, r + dr)
    // of the edge that the cell (nc, nr) beyond it shares, if that cell lies in
    // a patch; in order from the first to the second.
    void addEdgePoints(std::vector<unsigned>& outline, int c, int r, int dc, int dr, int nc, int nr) const {
        const TerrainPatch* patch = grid.patchOf(nc, nr);
        if (!patch)
            return;
        const std::vector<unsigned>& index = finePoints[static_cast<size_t>(patch - grid.patches.data())];
        const int n = terrainSubdivisions;
        for (int k = 1; k < n; ++k) {
            const int i = (c - patch->column) * n + dc * k, j = (r - patch->row) * n + dr * k;
            outline.push_back(index[static_cast<size_t>(j) * patch->fine.columns + i]);
        }
    }

    // The side of the world whose rim strip the cell lies in, with the cell's
    // place along that side; false inside the rim and in the world's corners.
    bool rimSide(int c, int r, int& side, int& along) const {
        const int ring = rimCrestRing;
        const bool acrossRows = r < ring || r >= grid.rows - 1 - ring;
        const bool acrossColumns = c < ring || c >= grid.columns - 1 - ring;
        if (acrossRows == acrossColumns)
            return false;
        side = acrossRows ? (r < ring ? 0 : 1) : (c < ring ? 2 : 3);
        along = acrossRows ? c : r;
        return true;
    }

    // The height of the point `along` the side on the given ring.
    float rimHeight(int side, int along, int ring) const {
        switch (side) {
        case 0: return grid.at(along, ring);
        case 1: return grid.at(along, grid.rows - 1 - ring);
        case 2: return grid.at(ring, along);
        default: return grid.at(grid.columns - 1 - ring, along);
        }
    }

    // Whether the outermost two rings between points s and e of a side run
    // near enough straight to keep only their ends.
    bool runsStraight(int side, int s, int e) const {
        for (int ring = 0; ring < rimCrestRing; ++ring)
            for (int m = s + 1; m < e; ++m) {
                const float t = static_cast<float>(m - s) / static_cast<float>(e - s);
                const float straight = rimHeight(side, s, ring) + (rimHeight(side, e, ring) - rimHeight(side, s, ring)) * t;
                if (std::fabs(straight - rimHeight(side, m, ring)) > rimRunTolerance)
                    return false;
            }
        return true;
    }

    // The rim's hollow, behind its crest, runs in cells cut as one along each
    // side, away from the world's corners: as long as the outermost two rings
    // run near enough straight, up to rimRunAlongX cells along x and, along z,
    // rimRunAlongZ cells from an even row (within one tile of the ground's
    // planar texture mapping). The grid points inside a run on those rings
    // go; those on the crest stay for the cells inside it.
    void planRimRuns() {
        for (int side = 0; side < 4; ++side) {
            const bool alongX = side < 2;
            const int last = (alongX ? grid.columns : grid.rows) - 2 - rimCrestRing; // the side's last cell
            runEnd[side].assign(static_cast<size_t>(last + 1), -1);
            for (int s = rimCrestRing; s <= last;) {
                const int longest = alongX ? rimRunAlongX : (s % rimRunAlongZ == 0 ? rimRunAlongZ : 1);
                int e = s + 1;
                while (e - s < longest && e <= last && runsStraight(side, s, e + 1))
                    ++e;
                runEnd[side][static_cast<size_t>(s)] = e;
                s = e;
            }
        }
    }

    void addCell(int c, int r) {
        int side = 0, along = 0;
        if (!rimSide(c, r, side, along)) {
            addFan({c, r, c + 1, r + 1});
            return;
        }
        const int end = runEnd[side][static_cast<size_t>(along)];
        if (end < 0)
            return; // fanned with its run's first cell
        const bool alongX = side < 2;
        const Cell cell = alongX ? Cell{c, r, end, r + 1} : Cell{c, r, c + 1, end};
        for (int m = along + 1; m < end; ++m)
            for (int k = 0; k <= 1; ++k) {
                const int pc = alongX ? m : c + k, pr = alongX ? r + k : m;
                if (grid.ringOf(pc, pr) < rimCrestRing)
                    kept[gridIndex(pc, pr)] = false;
            }
        addFan(cell);
    }

    // The cell's outline counter-clockwise seen from above, from its corner
    // (c0, r0) towards (c0, r1), and fanned from a corner none of whose two
    // sides holds another point, or from the cell's middle.
    void addFan(const Cell& cell) {
        std::vector<unsigned> outline;
        int corners[4];
        int between[4] = {0, 0, 0, 0}; // points inside each side
        auto side = [&](int s, int c, int r, int dc, int dr, int steps, int ndc, int ndr) {
            corners[s] = static_cast<int>(outline.size());
            outline.push_back(gridIndex(c, r));
            for (int k = 0; k < steps; ++k) {
                const int pc = c + dc * k, pr = r + dr * k;
                if (k > 0 && kept[gridIndex(pc, pr)]) {
                    outline.push_back(gridIndex(pc, pr));
                    ++between[s];
                }
                const size_t before = outline.size();
                // The cell across this unit of the side.
                const int nc = std::min(pc, pc + dc) + ndc, nr = std::min(pr, pr + dr) + ndr;
                addEdgePoints(outline, pc, pr, dc, dr, nc, nr);
                between[s] += static_cast<int>(outline.size() - before);
            }
        };
        const int w = cell.c1 - cell.c0, h = cell.r1 - cell.r0;
        side(0, cell.c0, cell.r0, 0, 1, h, -1, 0);
        side(1, cell.c0, cell.r1, 1, 0, w, 0, 0);
        side(2, cell.c1, cell.r1, 0, -1, h, 0, 0);
        side(3, cell.c1, cell.r0, -1, 0, w, 0, -1);

        const glm::vec3& p00 = mesh.points[gridIndex(cell.c0, cell.r0)];
        const glm::vec3& p01 = mesh.points[gridIndex(cell.c0, cell.r1)];
        const glm::vec3& p11 = mesh.points[gridIndex(cell.c1, cell.r1)];
        const glm::vec3& p10 = mesh.points[gridIndex(cell.c1, cell.r0)];
        TerrainMesh::Triangle t{};
        t.cellRow = cell.r0;
        t.rim = std::min(grid.ringOf(cell.c0, cell.r0), grid.ringOf(cell.c1, cell.r1)) < rimCrestRing;
        t.cellNormal = glm::normalize(glm::cross(p01 - p10, p11 - p00));
        const size_t m = outline.size();
        int apex = -1;
        if (m == 4) {
            // Split along the diagonal whose ends differ least, so ridges and
            // gullies follow the grid instead of zig-zagging.
            apex = std::fabs(p00.y - p11.y) <= std::fabs(p10.y - p01.y) ? corners[0] : corners[3];
        } else {
            for (int s = 0; s < 4 && apex < 0; ++s)
                if (between[s] == 0 && between[(s + 3) % 4] == 0)
                    apex = corners[s];
        }
        if (apex >= 0) {
            for (size_t i = 1; i + 1 < m; ++i)
                addTriangle(t, outline[static_cast<size_t>(apex)], outline[(apex + i) % m], outline[(apex + i + 1) % m]);
            return;
        }
        const unsigned middle = static_cast<unsigned>(mesh.points.size());
        mesh.points.push_back(0.25f * (p00 + p01 + p11 + p10));
        for (size_t i = 0; i < m; ++i)
            addTriangle(t, middle, outline[i], outline[(i + 1) % m]);
    }

    void addPatch(const TerrainPatch& patch, const std::vector<unsigned>& index) {
        const int columns = patch.fine.columns;
        for (int j = 0; j + 1 < patch.fine.rows; ++j)
            for (int i = 0; i + 1 < columns; ++i) {
                auto at = [&](int di, int dj) { return index[static_cast<size_t>(j + dj) * columns + i + di]; };
                const unsigned q00 = at(0, 0), q01 = at(0, 1), q11 = at(1, 1), q10 = at(1, 0);
                const glm::vec3 &p00 = mesh.points[q00], &p01 = mesh.points[q01], &p11 = mesh.points[q11],
                                &p10 = mesh.points[q10];
                TerrainMesh::Triangle t{};
                t.cellRow = patch.row + j / terrainSubdivisions;
                t.rim = false;
                t.cellNormal = glm::normalize(glm::cross(p01 - p10, p11 - p00));
                if (std::fabs(p00.y - p11.y) <= std::fabs(p10.y - p01.y)) {
                    addTriangle(t, q00, q01, q11);
                    addTriangle(t, q00, q11, q10);
                } else {
                    addTriangle(t, q10, q00, q01);
                    addTriangle(t, q10, q01, q11);
                }
            }
    }

    void addTriangle(TerrainMesh::Triangle t, unsigned a, unsigned b, unsigned c) {
        t.corner[0] = a;
        t.corner[1] = b;
        t.corner[2] = c;
        mesh.triangles.push_back(t);
    }

    const TerrainGrid& grid;
    std::vector<bool> kept;
    std::vector<std::vector<unsigned>> finePoints;
    std::vector<int> runEnd[4]; // per side of the world, by cell: where the run it starts ends, or -1
    TerrainMesh mesh;
};

} // namespace

TerrainMesh triangulateTerrain(const TerrainGrid& grid) {
    return Triangulation(grid).take();
}

} // namespace assetgen
