// Cost of the per-frame scene walk: transforms and the built-in animation.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "GameObject.h"
#include "Transform.h"

namespace {

// A course-sized tree: top-level objects with a few animated children each.
void BM_UpdateWalk(benchmark::State& state) {
    const int topLevel = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Brisvane::GameObject>> objects;
    // Non-owning pointers to the top-level objects. They stay valid while the other vector grows,
    // because reallocation moves the unique_ptrs and not the objects they own.
    std::vector<Brisvane::GameObject*> roots;
    for (int i = 0; i < topLevel; ++i) {
        auto root = std::make_unique<Brisvane::GameObject>();
        roots.push_back(root.get());
        objects.push_back(std::move(root));
        for (int k = 0; k < 4; ++k) {
            auto child = std::make_unique<Brisvane::GameObject>();
            child->setAutoRotation(1.0f, 0.0f, 0.0f, 450.0f);
            child->swingEnabled = true;
            child->swingLimit = 45.0f;
            child->swingRemaining = 45.0f;
            child->swingForward = true;
            roots.back()->addChild(child.get());
            objects.push_back(std::move(child));
        }
    }
    // The tree is built before this loop, so its construction is not timed. Animation state
    // carries over from one iteration to the next.
    for (auto _ : state)
        for (Brisvane::GameObject* root : roots)
            root->update(1.0 / 60.0);
    // Counts children as well as roots: an argument of 80 gives 80 * (1 + 4) = 400 items per
    // iteration.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(objects.size()));
}
BENCHMARK(BM_UpdateWalk)->Arg(80)->Arg(400);

void BM_Rotate(benchmark::State& state) {
    glm::mat4 m(1.0f);
    for (auto _ : state) {
        // Feeding the result back in makes each call depend on the one before it.
        m = Brisvane::rotate(m, 0.5f, 0.3f, 1.0f, 0.2f);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_Rotate);

} // namespace
