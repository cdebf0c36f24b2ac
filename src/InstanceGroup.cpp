/*
 * Collects the copies of a mesh that share texture and program and hands them to one drawer as
 * runs of equal level. Materials join a group once; during a pass, add puts their matrices on the
 * group's pending list and the group on a shared waiting list. Flushing sorts the copies, updates
 * the GL buffer if needed and calls the drawer, which reads levelRuns and calls feedModelMatrices.
 * The gathering scope sets the phase and view that all groups share, and flushes before either
 * changes.
 */
#include "InstanceGroup.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

#include <GL/glew.h>

namespace Brisvane {

namespace {
using GroupKey = std::tuple<const void*, const void*, const void*>;

// The map holds pointers, so a group keeps its address while others come and go; the references
// given to members rely on that.
std::map<GroupKey, std::unique_ptr<InstanceGroup>>& groups() {
    static std::map<GroupKey, std::unique_ptr<InstanceGroup>> all;
    return all;
}

// The groups with pending copies, in the order they got their first; room
// for every group is kept as groups are made.
std::vector<InstanceGroup*>& pendingGroups() {
    static std::vector<InstanceGroup*> pending;
    return pending;
}

CopyPhase phase = CopyPhase::drawnAlone;
GatheredView gatheredFor;
} // namespace

InstanceGroup::InstanceGroup() { glGenBuffers(1, &buffer); }

InstanceGroup::~InstanceGroup() { glDeleteBuffers(1, &buffer); }

void InstanceGroup::join(InstanceDrawer& member) {
    members.push_back(&member);
    const size_t count = members.size();
    pending.reserve(count);
    ordered.reserve(count);
    uploaded.reserve(count);
    // At most one run a level, and no more levels than copies.
    runs.reserve(count);
    if (static_cast<int>(count) > capacity) {
        capacity = static_cast<int>(count);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(glm::mat4)), nullptr,
                     GL_DYNAMIC_DRAW);
        uploaded.clear(); // the new store holds nothing yet
    }
    if (count >= 2)
        for (InstanceDrawer* each : members)
            each->prepareInstancing();
}

void InstanceGroup::leave(InstanceDrawer& member) {
    members.erase(std::remove(members.begin(), members.end(), &member), members.end());
}

void InstanceGroup::add(InstanceDrawer& by, const glm::mat4& model, int level, bool sameLook) {
    // More copies than members only when one object is drawn twice in a
    // pass: those already gathered are drawn then rather than let the list
    // grow.
    if (!pending.empty() && (!sameLook || pending.size() == pending.capacity()))
        flush();
    if (pending.empty()) {
        // The first copy's drawer draws the whole batch, which is why a copy with another look has
        // to flush first.
        drawer = &by;
        pendingGroups().push_back(this);
    }
    pending.push_back({model, level});
}

void InstanceGroup::flush() {
    if (pending.empty())
        return;
    // Insertion sort, stable and without storage: a group has few copies.
    for (size_t i = 1; i < pending.size(); ++i)
        for (size_t j = i; j > 0 && pending[j - 1].level > pending[j].level; --j)
            std::swap(pending[j - 1], pending[j]);
    // Sorted levels 0, 0, 2 give two runs: level 0 from instance 0 with count 2, and level 2 from
    // instance 2 with count 1.
    ordered.clear();
    runs.clear();
    for (const Copy& copy : pending) {
        if (runs.empty() || runs.back().level != copy.level)
            runs.push_back({copy.level, static_cast<int>(ordered.size()), 0});
        ++runs.back().count;
        ordered.push_back(copy.model);
    }
    upload();
    // The group leaves the waiting list before drawing, while ordered and runs stay filled for the
    // drawer to read.
    InstanceDrawer* by = drawer;
    pending.clear();
    drawer = nullptr;
    std::vector<InstanceGroup*>& waiting = pendingGroups();
    waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
    by->drawInstances(*this, gatheredFor);
}

void InstanceGroup::upload() {
    const size_t bytes = ordered.size() * sizeof(glm::mat4);
    // A shorter list that matches the buffer's beginning also needs no upload: 3 matrices equal to
    // the first 3 of 5 are drawn as they lie.
    if (ordered.size() <= uploaded.size() && std::memcmp(ordered.data(), uploaded.data(), bytes) == 0)
        return; // the buffer's first matrices are these already
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), ordered.data());
    uploaded.assign(ordered.begin(), ordered.end());
    ++uploadCount;
}

void InstanceGroup::feedModelMatrices(int firstInstance) const {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The first instance is chosen by byte offset: with 64-byte matrices, instance 2 starts at 128
    // and its column 1 at 144.
    const size_t start = static_cast<size_t>(firstInstance) * sizeof(glm::mat4);
    for (int column = 0; column < 4; ++column) {
        const GLuint attribute = instanceModelLocation + static_cast<GLuint>(column);
        glEnableVertexAttribArray(attribute);
        glVertexAttribPointer(attribute, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<const void*>(start + column * sizeof(glm::vec4)));
        glVertexAttribDivisor(attribute, 1);
    }
}

void InstanceGroup::stopFeeding() {
    for (int column = 0; column < 4; ++column) {
        const GLuint attribute = instanceModelLocation + static_cast<GLuint>(column);
        glVertexAttribDivisor(attribute, 0);
        glDisableVertexAttribArray(attribute);
    }
}

InstanceGroup& joinInstanceGroup(InstanceDrawer& member, const void* model, const void* texture,
                                 const void* program) {
    std::unique_ptr<InstanceGroup>& group = groups()[GroupKey{model, texture, program}];
    if (!group) {
        group = std::make_unique<InstanceGroup>();
        // The lookup above has already inserted the new entry, so size() counts this group too.
        pendingGroups().reserve(groups().size());
    }
    group->join(member);
    return *group;
}

void leaveInstanceGroup(InstanceDrawer& member, InstanceGroup& group) {
    group.leave(member);
    if (group.memberCount() > 0)
        return;
    // A group doesn't know its own key, so it is found by address. Erasing it deletes its GL
    // buffer and leaves the caller's reference dangling.
    for (auto it = groups().begin(); it != groups().end(); ++it)
        if (it->second.get() == &group) {
            groups().erase(it);
            return;
        }
}

InstanceGatheringScope::InstanceGatheringScope(const GatheredView& view, CopyPhase newPhase) {
    // Copies still waiting must be drawn with the old view, since flush passes gatheredFor to the
    // drawer.
    flushInstanceGroups();
    phase = newPhase;
    gatheredFor = view;
}

InstanceGatheringScope::~InstanceGatheringScope() {
    flushInstanceGroups();
    // The phase goes back to drawnAlone, not to what it was before, so scopes don't nest.
    phase = CopyPhase::drawnAlone;
    gatheredFor = GatheredView{};
}

bool instanceGathering() { return phase == CopyPhase::gathered; }

CopyPhase copyPhase() { return phase; }

const GatheredView& gatheredView() { return gatheredFor; }

void flushInstanceGroups() {
    std::vector<InstanceGroup*>& waiting = pendingGroups();
    // Each flush removes its group from this list, so the front is read afresh and the loop ends.
    while (!waiting.empty())
        waiting.front()->flush();
}

} // namespace Brisvane
