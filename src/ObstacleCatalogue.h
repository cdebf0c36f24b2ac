#pragma once

// The kinds of obstacle the course is built from, one row each: what a kind
// looks like (its model and texture), how it collides and moves, and the
// parts it carries. The game builds its obstacles from these rows, the asset
// generator writes a model for every row's file and the preview draws them,
// so a new kind of an existing obstacle class is one row here and one model
// builder in the generator.

#include <cstddef>
#include <string>

namespace Brisvane {

// Every kind, in the order of the catalogue's rows.
enum class ObstacleKind {
    tree,          // a whole tree
    treeStump,
    treeTrunk,     // a fallen trunk
    boulder,       // the rounded rock
    slab,          // the flat rock
    crag,          // the tall rock
    scarecrowPost, // post and body, carrying the arms
    scarecrowArms,
    barn,
    barrel,
    strawBale,
    flag,          // the start and finish gate
};

// The obstacle class a kind is built as: the kinds of a class share its
// construction and differ only in their rows.
enum class ObstacleClass { tree, stone, scarecrow, barn, barrel, strawBale, flag };

// How a kind collides.
enum class ObstacleShape {
    scaleSphere, // the physics object's own sphere, of radius |scale|: the model is not consulted
    modelMesh,   // the model's own triangles, unscaled
    modelBox,    // the box of the model's bounds, unscaled
};

struct ObstacleAxes {
    float x, y, z;
};

// How a course body collides and moves.
struct BodyForm {
    ObstacleShape shape;
    // 0 for what never moves: a static body. Otherwise the body's mass with
    // `inertia` along each axis, turning only as far as `angularFactor` lets
    // and moving away from where it is put only if `loose`.
    float mass;
    float inertia;
    ObstacleAxes angularFactor;
    bool loose;
};

struct ObstacleKindRow {
    ObstacleKind kind;       // the row's own kind
    ObstacleClass builtAs;
    const char* model;       // file under the resources' models folder
    const char* texture;     // file under the resources' texures folder
    BodyForm body;
    float tilingU, tilingV;  // how often the texture repeats across the model
    // A part the kind carries as a child, placed `childOffset` from its own
    // origin (in its parent's model units) at unit scale; `kind` itself for none.
    ObstacleKind child;
    ObstacleAxes childOffset;

    constexpr bool hasChild() const { return child != kind; }
};

// The rows' makers and the catalogue's table.
namespace ObstacleRows {

using K = ObstacleKind;
using C = ObstacleClass;
using S = ObstacleShape;
constexpr ObstacleAxes none{0.0f, 0.0f, 0.0f};
constexpr ObstacleAxes aboutY{0.0f, 1.0f, 0.0f};

// Never moves: a static body.
constexpr BodyForm fixedBody(S shape) { return {shape, 0.0f, 0.0f, none, false}; }

constexpr ObstacleKindRow fixed(K kind, C builtAs, const char* model, const char* texture, S shape,
                                float tilingU = 1.0f) {
    return {kind, builtAs, model, texture, fixedBody(shape), tilingU, 1.0f, kind, none};
}

// Cannot be pushed but spins about the vertical axis when hit: mass 1, unit inertia.
constexpr ObstacleKindRow spinning(K kind, C builtAs, const char* model, const char* texture, S shape, K child,
                                   ObstacleAxes childOffset) {
    return {kind, builtAs, model, texture, {shape, 1.0f, 1.0f, aboutY, false}, 1.0f, 1.0f, child, childOffset};
}

inline constexpr ObstacleKindRow rows[] = {
    //    kind              built as      model                 texture              shape
    fixed(K::tree,          C::tree,      "tree.obj",           "stuff_texture.bmp", S::modelMesh),
    fixed(K::treeStump,     C::tree,      "tree_stump.obj",     "stuff_texture.bmp", S::modelMesh),
    fixed(K::treeTrunk,     C::tree,      "tree_trunk.obj",     "stuff_texture.bmp", S::modelMesh),
    fixed(K::boulder,       C::stone,     "stone_1.obj",        "stone_texture.bmp", S::scaleSphere),
    fixed(K::slab,          C::stone,     "stone_2.obj",        "stone_texture.bmp", S::scaleSphere),
    fixed(K::crag,          C::stone,     "stone_3.obj",        "stone_texture.bmp", S::scaleSphere),
    // The post carries the arms, 1.762 above its foot; the arms, a body of
    // their own, spin on their own.
    spinning(K::scarecrowPost, C::scarecrow, "scarecrow_body.obj", "scarecrow.bmp", S::modelMesh,
             K::scarecrowArms, {0.0f, 1.762f, 0.0f}),
    spinning(K::scarecrowArms, C::scarecrow, "scarecrow_arms.obj", "woodTexture.bmp", S::modelMesh,
             K::scarecrowArms, none),
    fixed(K::barn,          C::barn,      "barn.obj",           "barn_textur.bmp",   S::modelMesh),
    fixed(K::barrel,        C::barrel,    "barrel.obj",         "stuff_texture.bmp", S::scaleSphere),
    // The one loose obstacle: heavy, pushed and toppled, turning half as
    // readily as it is pushed (its damping and gravity are the StrawBale's).
    {K::strawBale, C::strawBale, "strawBale.obj", "mix_texture.bmp", {S::modelBox, 30.0f, 0.1f, {0.5f, 0.5f, 0.5f}, true},
     1.0f, 1.0f, K::strawBale, none},
    // The gate's cloth repeats twice along u.
    fixed(K::flag,          C::flag,      "flag.obj",           "flag_texture.bmp",  S::modelMesh, 2.0f),
};

} // namespace ObstacleRows

// The catalogue, one row per ObstacleKind in its order.
inline constexpr const auto& obstacleKinds = ObstacleRows::rows;
constexpr size_t obstacleKindCount = sizeof obstacleKinds / sizeof obstacleKinds[0];

// The row of `kind`.
constexpr const ObstacleKindRow& obstacleRow(ObstacleKind kind) { return obstacleKinds[static_cast<size_t>(kind)]; }

// True when every row sits at its kind's place.
constexpr bool rowsInKindOrder() {
    for (size_t i = 0; i < obstacleKindCount; ++i)
        if (static_cast<size_t>(obstacleKinds[i].kind) != i)
            return false;
    return true;
}
static_assert(rowsInKindOrder(), "obstacleKinds holds one row per ObstacleKind, in its order");

// The row of `kind`, which must be one of the kinds built as `builtAs`: a
// class asked to build another class's kind stops with an assertion.
const ObstacleKindRow& obstacleRowOf(ObstacleClass builtAs, ObstacleKind kind);

// The model's and the texture's paths as the game loads them, relative to the
// working directory.
std::string obstacleModelPath(const ObstacleKindRow& row);
std::string obstacleTexturePath(const ObstacleKindRow& row);

} // namespace Brisvane
