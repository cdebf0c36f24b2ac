// Copies of one mesh and texture drawn together below full scale: a group
// sorts what a view's pass gathered into one run per level, rewrites its
// matrix buffer only when the copies change, draws what came before a copy of
// another look first, and never allocates once its members have joined. A
// material gathers only below full scale and with company; each copy is still
// culled and levelled on its own, so the triangles drawn are those the copies
// drawn one by one would give.
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "CameraManager.h"
#include "FrameRenderState.h"
#include "GlTestContext.h"
#include "HeapAllocationCounter.h"
#include "InstanceGroup.h"
#include "MaterialDrawing.h"
#include "Material.h"
#include "RenderPasses.h"
#include "TestSupport.h"

using namespace Brisvane;

namespace {

// Records what the group hands it to draw.
class RecordingDrawer : public InstanceDrawer {
public:
    // Holds its own copy of the runs, taken at the moment of the call, so a test can still read
    // them after the group has gone on to later copies or passes.
    struct Draw {
        std::vector<InstanceGroup::LevelRun> runs;
        bool depthOnly;
        int uploadsSoFar;
    };
    void prepareInstancing() override { ++preparations; }
    void drawInstances(InstanceGroup& group, const GatheredView& view) override {
        draws.push_back({group.levelRuns(), view.depthOnly, group.uploads()});
        order.push_back(this);
    }
    int preparations = 0;
    std::vector<Draw> draws;
    // Shared by all recording drawers, so it shows the order of draws across different groups,
    // which the per-drawer `draws` can't. Being static it outlives each test, so SetUp has to
    // clear it.
    static std::vector<const RecordingDrawer*> order;
};
std::vector<const RecordingDrawer*> RecordingDrawer::order;

// Equal x gives equal matrices, which is how the tests below say that a copy stayed where it was.
glm::mat4 at(float x) { return glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, 0.0f)); }

class InstanceGroups : public testsupport::GlTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GlTest::SetUp());
        RecordingDrawer::order.clear();
        // The three joins pass the same key and so land in one group; the reference from the first
        // join serves for all of them.
        group = &joinInstanceGroup(first, &meshKey, nullptr, nullptr);
        joinInstanceGroup(second, &meshKey, nullptr, nullptr);
        joinInstanceGroup(third, &meshKey, nullptr, nullptr);
    }
    // The drawers are fixture members and die after TearDown, so they leave the group here, while
    // they and the base class's set-up still exist.
    void TearDown() override {
        leaveInstanceGroup(first, *group);
        leaveInstanceGroup(second, *group);
        leaveInstanceGroup(third, *group);
        GlTest::TearDown();
    }

    // Its address is the key; the value is not read.
    int meshKey = 0;
    RecordingDrawer first, second, third;
    InstanceGroup* group = nullptr;
};

// The first drawer joins while the group is still empty, yet it too must have been prepared by the
// end of SetUp. The bounds are lower limits, so being prepared again on a later join is allowed.
TEST_F(InstanceGroups, EveryMemberIsPreparedOnceTheGroupHasCompany) {
    EXPECT_GE(first.preparations, 1);
    EXPECT_GE(second.preparations, 1);
    EXPECT_GE(third.preparations, 1);
    EXPECT_EQ(group->memberCount(), 3);
}

// Levels arrive as 2, 0, 2. Sorted, the level 0 copy takes instance 0 and the two level 2 copies
// take instances 1 and 2, so the second run starts at 1 with a count of 2. Level 1 has no copy and
// gets no run.
TEST_F(InstanceGroups, CopiesAreDrawnOnceARunPerLevelFinestFirst) {
    {
        // The end of this scope is what flushes the group, hence the inner braces: the draws can
        // be checked only after them.
        const InstanceGatheringScope gathering(GatheredView{});
        group->add(first, at(1.0f), 2, true);
        group->add(second, at(2.0f), 0, true);
        group->add(third, at(3.0f), 2, true);
        EXPECT_TRUE(first.draws.empty()) << "nothing is drawn before the flush";
    }
    ASSERT_EQ(first.draws.size(), 1u) << "the first copy's drawer draws them all";
    EXPECT_TRUE(second.draws.empty());
    const std::vector<InstanceGroup::LevelRun>& runs = first.draws[0].runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].level, 0);
    EXPECT_EQ(runs[0].firstInstance, 0);
    EXPECT_EQ(runs[0].count, 1);
    EXPECT_EQ(runs[1].level, 2);
    EXPECT_EQ(runs[1].firstInstance, 1);
    EXPECT_EQ(runs[1].count, 2);
    EXPECT_FALSE(group->hasPending());
}

TEST_F(InstanceGroups, TheBufferIsRewrittenOnlyWhenTheCopiesChange) {
    const auto gatherPass = [&](bool depthOnly, float secondX) {
        const InstanceGatheringScope gathering(GatheredView{glm::mat4(1.0f), glm::mat4(1.0f), 0, depthOnly});
        group->add(first, at(1.0f), 0, true);
        group->add(second, at(secondX), 1, true);
    };
    // Uploads are compared with this starting count, so the test doesn't depend on what joining
    // the group did to the buffer.
    const int before = group->uploads();
    gatherPass(true, 2.0f);
    gatherPass(false, 2.0f); // the shading gathers what the pre-pass did
    EXPECT_EQ(group->uploads(), before + 1);
    ASSERT_EQ(first.draws.size(), 2u);
    EXPECT_TRUE(first.draws[0].depthOnly);
    EXPECT_FALSE(first.draws[1].depthOnly);
    gatherPass(false, 5.0f); // the next view's copy moved
    EXPECT_EQ(group->uploads(), before + 2);
}

// The last argument of `add` tells whether the copy looks like the ones gathered just before it.
// The false of `second` draws `first` alone at once; the true of `third` then refers to `second`,
// so these two go out together as one run of 2, drawn by `second`.
TEST_F(InstanceGroups, ACopyOfAnotherLookFirstDrawsThoseBeforeIt) {
    {
        const InstanceGatheringScope gathering(GatheredView{});
        group->add(first, at(1.0f), 0, true);
        group->add(second, at(2.0f), 0, false);
        group->add(third, at(3.0f), 0, true);
        EXPECT_EQ(first.draws.size(), 1u) << "drawn when the other look came";
    }
    ASSERT_EQ(second.draws.size(), 1u);
    EXPECT_EQ(second.draws[0].runs[0].count, 2);
}

// `otherB` joins a group that is already pending, so it neither moves that group back nor adds a
// draw: the flush draws `other` through `otherA`, then `group` through `first`. The pass stays
// open after the explicit flush, so `second` starts a new gathering, drawn at the end of the scope
// as the third entry.
TEST_F(InstanceGroups, GroupsAreDrawnInTheOrderOfTheirFirstCopy) {
    int otherMesh = 0;
    RecordingDrawer otherA, otherB;
    InstanceGroup& other = joinInstanceGroup(otherA, &otherMesh, nullptr, nullptr);
    joinInstanceGroup(otherB, &otherMesh, nullptr, nullptr);
    {
        const InstanceGatheringScope gathering(GatheredView{});
        other.add(otherA, at(1.0f), 0, true);
        group->add(first, at(1.0f), 0, true);
        other.add(otherB, at(2.0f), 0, true);
        flushInstanceGroups();
        EXPECT_FALSE(other.hasPending());
        EXPECT_FALSE(group->hasPending());
        group->add(second, at(2.0f), 0, true);
    }
    ASSERT_EQ(RecordingDrawer::order.size(), 3u);
    EXPECT_EQ(RecordingDrawer::order[0], &otherA);
    EXPECT_EQ(RecordingDrawer::order[1], &first);
    EXPECT_EQ(RecordingDrawer::order[2], &second);
    // These drawers are locals of the test, so they must leave before they go out of scope; the
    // fixture's TearDown knows nothing of them.
    leaveInstanceGroup(otherA, other);
    leaveInstanceGroup(otherB, other);
}

// Draws nothing and keeps only sums, so that it allocates nothing itself.
class CountingDrawer : public InstanceDrawer {
public:
    void prepareInstancing() override {}
    void drawInstances(InstanceGroup& group, const GatheredView&) override {
        for (const InstanceGroup::LevelRun& run : group.levelRuns())
            copies += run.count;
    }
    int copies = 0;
};

class InstanceGroupAllocations : public testsupport::GlTest {};

TEST_F(InstanceGroupAllocations, NoneOnceTheMembersHaveJoined) {
    int mesh = 0;
    CountingDrawer members[4];
    InstanceGroup* group = nullptr;
    for (CountingDrawer& member : members)
        group = &joinInstanceGroup(member, &mesh, nullptr, nullptr);
    // The four copies get levels 0, 1, 2, 0, so each pass has three runs, one of them with two
    // copies.
    const auto pass = [&](float x, bool depthOnly) {
        const InstanceGatheringScope gathering(GatheredView{glm::mat4(1.0f), glm::mat4(1.0f), 0, depthOnly});
        for (int i = 0; i < 4; ++i)
            group->add(members[i], at(x + static_cast<float>(i)), i % 3, true);
    };
    pass(0.0f, true);
    // The counter starts after one full pass, so whatever the first draw sets up is not counted.
    // The passes that follow cover both paths: copies that moved, and a pass that repeats the
    // matrices of the one before.
    testsupport::HeapAllocationCounter allocations;
    pass(1.0f, true);
    pass(1.0f, false);
    pass(2.0f, false);
    EXPECT_EQ(allocations.count(), 0);
    // Four passes of four copies, the uncounted first pass included, all handed to the drawer
    // whose copy was added first.
    EXPECT_EQ(members[0].copies, 16);
    for (CountingDrawer& member : members)
        leaveInstanceGroup(member, *group);
}

// Two shadow-mapped materials sharing the trunk's mesh and texture, drawn at
// 256 x 192.
class GatheringMaterials : public testsupport::MaterialDrawingTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MaterialDrawingTest::SetUp());
        testsupport::CapturedStream quiet(testsupport::CapturedStream::out);
        for (auto& copy : copies)
            copy.reset(createShadowMappedMaterial("resources/models/tree_trunk.obj", "resources/texures/woodTexture.bmp"));
        quiet.text();
    }
    void TearDown() override {
        // The materials go before the base class's teardown; left to the fixture's destructor they
        // would outlive it.
        for (auto& copy : copies)
            copy.reset();
        MaterialDrawingTest::TearDown();
    }

    // The triangles of both copies at `first` and `second`, drawn in a
    // gathering pass or (gathering false) one by one.
    GLuint trianglesAt(const glm::vec3& first, const glm::vec3& second, bool gathering) {
        const glm::vec3 places[2] = {first, second};
        return trianglesOf([&] {
            // The scope lives inside the counted function, so its closing flush happens while
            // triangles are still being counted. Declared outside, the gathered copies would be
            // drawn too late to count. Left null, no pass is open and each `draw` call draws
            // directly.
            std::unique_ptr<InstanceGatheringScope> scope;
            if (gathering)
                scope = std::make_unique<InstanceGatheringScope>(GatheredView{view, projection, -1, false});
            for (int i = 0; i < 2; ++i)
                copies[i]->draw(0, glm::translate(glm::mat4(1.0f), places[i]), view, projection);
        });
    }

    // The camera stands at z = 4 and looks towards negative z. At the origin's depth the view
    // reaches about 2.2 units to either side, and the far plane at 500 leaves copies at z = -150
    // in range.
    const glm::mat4 view = glm::lookAt(glm::vec3(0.0f, 0.5f, 4.0f), glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspective(glm::radians(45.0f), 4.0f / 3.0f, 0.1f, 500.0f);
    std::unique_ptr<Material> copies[2];
};

TEST_F(GatheringMaterials, GatherOnlyBelowFullScaleWithCompanyAndFilled) {
    // Open for the whole test, since without a pass the answer would be false whatever the other
    // conditions.
    const InstanceGatheringScope gathering(GatheredView{view, projection, -1, false});
    cameraManager.setRenderScale(0.5f);
    EXPECT_TRUE(copies[0]->gathersInstances());
    cameraManager.setRenderScale(1.0f);
    EXPECT_FALSE(copies[0]->gathersInstances()) << "full scale draws as it always did";
    cameraManager.setRenderScale(0.5f);
    wireframeMode = true;
    EXPECT_FALSE(copies[0]->gathersInstances()) << "wire frame draws one object at a time";
    // Each condition is put back before the next is tried, so that every false has a single cause.
    // Removing the second copy can't be undone here and therefore comes last.
    wireframeMode = false;
    frameRenderState.shortcuts.instancedCopies = false;
    EXPECT_FALSE(copies[0]->gathersInstances()) << "the shortcut switched off";
    frameRenderState.shortcuts.instancedCopies = true;
    copies[1].reset();
    EXPECT_FALSE(copies[0]->gathersInstances()) << "alone in its group";
}

TEST_F(GatheringMaterials, NothingIsGatheredOutsideAPass) {
    // Scale and company are both as gathering needs them, leaving the absent pass as the one
    // reason for the false.
    cameraManager.setRenderScale(0.5f);
    EXPECT_FALSE(copies[0]->gathersInstances());
}

struct CopyPlaces {
    // Becomes the test's name suffix, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    glm::vec3 first, second;
};

// Near copies get the full level, far ones a coarser one; behind the camera
// or far to the side a copy drops out of its group.
const CopyPlaces copyPlaces[] = {
    {"BothNear", {-0.8f, 0.0f, 0.0f}, {0.8f, 0.0f, 0.0f}},
    {"NearAndFar", {0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, -120.0f}},
    {"OneBehindTheCamera", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 12.0f}},
    {"OneFarToTheSide", {0.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 0.0f}},
    {"BothFar", {-4.0f, 0.0f, -150.0f}, {4.0f, 0.0f, -150.0f}},
};

class GatheredTriangles : public GatheringMaterials, public ::testing::WithParamInterface<CopyPlaces> {};

TEST_P(GatheredTriangles, AreThoseOfTheCopiesDrawnOneByOne) {
    const CopyPlaces& places = GetParam();
    cameraManager.setRenderScale(0.5f);
    const GLuint oneByOne = trianglesAt(places.first, places.second, false);
    const GLuint gathered = trianglesAt(places.first, places.second, true);
    // Guards the comparison below, which two empty draws would also satisfy.
    EXPECT_GT(oneByOne, 0u);
    EXPECT_EQ(gathered, oneByOne);
}

INSTANTIATE_TEST_SUITE_P(Places, GatheredTriangles, ::testing::ValuesIn(copyPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GatheringMaterials, TheCasesCoverLevelsAndCulling) {
    // The table above is only worth its rows if they differ as named.
    cameraManager.setRenderScale(0.5f);
    // `trianglesAt` always places two copies; putting the second one here leaves the count to the
    // first.
    const glm::vec3 nowhere(0.0f, 0.0f, 40.0f); // behind the camera
    const auto alone = [&](const glm::vec3& place) { return trianglesAt(place, nowhere, false); };
    EXPECT_EQ(alone(glm::vec3(0.0f, 0.0f, 12.0f)), 0u);
    EXPECT_EQ(alone(glm::vec3(40.0f, 0.0f, 0.0f)), 0u);
    // Were both places drawn at the same level, the counts would be equal and this would fail.
    EXPECT_GT(alone(glm::vec3(0.0f)), alone(glm::vec3(3.0f, 0.0f, -120.0f)));
}

} // namespace
