#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

namespace Brisvane {

class InstanceGroup;

// The attribute of an instance's model matrix in the instanced programs: a
// mat4, so it and the three locations after it.
constexpr unsigned int instanceModelLocation = 3;

// What a pass does with the copies that join groups: draws each alone (no
// pass gathers), gathers them to draw them together, or draws none of them
// because a walk before drew them already.
enum class CopyPhase { drawnAlone, gathered, drawnAlready };

// The view whose pass gathers copies: its matrices, its player (-1 when the
// pass needs none) and whether the pass writes only depth (the pre-pass).
struct GatheredView {
    glm::mat4 V{1.0f}, P{1.0f};
    int player = -1;
    bool depthOnly = false;
};

// What draws the instances a group gathered: the materials that share it.
class InstanceDrawer {
public:
    // Gets ready to draw instanced (its programs); called once the drawer's
    // group has more than one member, and again for each new member.
    virtual void prepareInstancing() = 0;
    // Draws the group's gathered instances into `view`, one draw per level
    // (levelRuns), with the model matrices fed by feedModelMatrices; only
    // their depth when the view's pass is a depth pass.
    virtual void drawInstances(InstanceGroup& group, const GatheredView& view) = 0;

protected:
    ~InstanceDrawer() = default;
};

// The copies of one mesh with one texture and program (the trees of one
// kind, the barrels, a sheep's legs) that a view's pass gathers while it
// walks the scene, so that each level of the mesh reaches the driver as one
// instanced draw instead of one draw per copy. Each copy is still culled and
// given its level on its own before it is added. The model matrices go to a
// buffer of the group's, rewritten only when they differ from what it holds
// (the depth pre-pass and the shading of a view gather the same ones).
// Needs a current context from its first member to its last.
class InstanceGroup {
public:
    // The copies of one level, consecutive in the matrix buffer.
    struct LevelRun {
        int level = 0;
        int firstInstance = 0;
        int count = 0;
    };

    InstanceGroup();
    ~InstanceGroup();
    InstanceGroup(const InstanceGroup&) = delete;
    InstanceGroup& operator=(const InstanceGroup&) = delete;

    // A member more, with room for its copy in every list, so that gathering
    // never allocates. Once there are two or more, every member is prepared.
    void join(InstanceDrawer& member);
    // Removes the member; its copies must not be pending.
    void leave(InstanceDrawer& member);
    int memberCount() const { return static_cast<int>(members.size()); }

    // Adds a copy at `level` with model matrix `model`, to be drawn by
    // `drawer` when the group is flushed. A drawer that does not draw like
    // the pending copies' one (`sameLook` false) first flushes them.
    void add(InstanceDrawer& drawer, const glm::mat4& model, int level, bool sameLook);
    bool hasPending() const { return !pending.empty(); }
    // The drawer of the pending copies (null when none are pending).
    InstanceDrawer* pendingDrawer() const { return drawer; }
    // Sorts the pending copies by level, brings the buffer up to date and
    // has their drawer draw them into the gathered view; then none are pending.
    void flush();

    // While drawing: the runs of copies of one level, finest level first.
    const std::vector<LevelRun>& levelRuns() const { return runs; }
    // Feeds instanceModelLocation from the buffer, one matrix per instance
    // from instance `firstInstance`.
    void feedModelMatrices(int firstInstance) const;
    // Disables those four attributes and makes them per-vertex again.
    static void stopFeeding();

    // How often the buffer was rewritten: for the tests.
    int uploads() const { return uploadCount; }

private:
    struct Copy {
        glm::mat4 model;
        int level;
    };
    // Rewrites the buffer from `ordered` if it holds anything else.
    void upload();

    std::vector<InstanceDrawer*> members;
    std::vector<Copy> pending;
    std::vector<glm::mat4> ordered, uploaded; // by level; what the buffer holds
    std::vector<LevelRun> runs;
    InstanceDrawer* drawer = nullptr;
    unsigned int buffer = 0;
    int capacity = 0; // matrices the buffer has room for
    int uploadCount = 0;
};

// The group of the copies of `model` drawn with `texture` by `program`,
// created with its first member; null pointers are keys like others.
InstanceGroup& joinInstanceGroup(InstanceDrawer& member, const void* model, const void* texture,
                                 const void* program);
// Leaves the group; the last member out destroys it.
void leaveInstanceGroup(InstanceDrawer& member, InstanceGroup& group);

// While one of these lives, materials add their copies to their groups
// instead of drawing them (instanceGathering); the groups are drawn by
// flushInstanceGroups, at the latest when the scope ends.
class InstanceGatheringScope {
public:
    // Gathers for the pass of `view` or, with `phase` drawnAlready, lets
    // the view's walk leave out the copies that a walk before drew.
    explicit InstanceGatheringScope(const GatheredView& view, CopyPhase phase = CopyPhase::gathered);
    ~InstanceGatheringScope();
    InstanceGatheringScope(const InstanceGatheringScope&) = delete;
    InstanceGatheringScope& operator=(const InstanceGatheringScope&) = delete;
};
// Whether copies are gathered now, and for which view.
bool instanceGathering();
CopyPhase copyPhase();
const GatheredView& gatheredView();
// Draws every group with pending copies, in the order they got their first.
void flushInstanceGroups();

} // namespace Brisvane
