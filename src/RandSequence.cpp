#include "RandSequence.h"

#include <cstdlib>
#include <cstring>

namespace Brisvane {

namespace {

// The C library's encoding of a state: the first word holds the kind and the
// position (5 * rear + kind), the degree words follow.
constexpr int kinds = 5;
constexpr int kindOfDegree31 = 3;
constexpr int stateWords = 32;

// Swaps std::rand()'s state out for a scratch state and returns the buffer
// of the state it had, its position written into the buffer's first word;
// `restore` makes that state current again, where it was.
class HeldRandState {
public:
    HeldRandState() : held(reinterpret_cast<std::int32_t*>(initstate(1, scratch, sizeof scratch))) {}
    ~HeldRandState() { setstate(reinterpret_cast<char*>(held)); }
    HeldRandState(const HeldRandState&) = delete;
    HeldRandState& operator=(const HeldRandState&) = delete;

    std::int32_t* words() const { return held; }

private:
    // initstate() takes a buffer of 128 bytes as the 31-word kind.
    alignas(std::int32_t) char scratch[stateWords * sizeof(std::int32_t)] = {};
    std::int32_t* held;
};

} // namespace

std::optional<RandSequence> RandSequence::ofRand() {
    const HeldRandState held;
    const std::int32_t encoded = held.words()[0];
    if (encoded % kinds != kindOfDegree31)
        return std::nullopt;
    RandSequence sequence;
    sequence.rear = encoded / kinds;
    std::memcpy(sequence.words.data(), held.words() + 1, sizeof sequence.words);
    return sequence;
}

int RandSequence::next() {
    const int front = (rear + separation) % degree;
    words[front] += words[rear];
    rear = (rear + 1) % degree;
    return static_cast<int>(words[front] >> 1);
}

void RandSequence::handToRand() const {
    const HeldRandState held;
    held.words()[0] = rear * kinds + kindOfDegree31;
    std::memcpy(held.words() + 1, words.data(), sizeof words);
}

} // namespace Brisvane
