#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace Brisvane {

// The numbers std::rand() will give from some moment on, drawn privately:
// a copy of its state, which can be drawn from on any thread without
// touching std::rand(), and handed back to it afterwards. The C library's
// rand() is random() of the "TYPE_3" kind (31 words, r[i] = r[i - 31] +
// r[i - 3], the result the sum shifted right by one); its state is read and
// written through initstate() and setstate(), so the copy is exact.
class RandSequence {
public:
    // A copy of std::rand()'s state now, which is left as it was. None when
    // its state is not of that kind (the program switched it with a larger
    // or smaller buffer): nothing could then be drawn in its place.
    static std::optional<RandSequence> ofRand();

    // What the next std::rand() would give, had the state not been copied.
    int next();
    // std::rand() continues from here, as if it had drawn every number that
    // this copy drew.
    void handToRand() const;

    // The same numbers follow from both.
    bool operator==(const RandSequence& other) const { return rear == other.rear && words == other.words; }
    bool operator!=(const RandSequence& other) const { return !(*this == other); }

private:
    static constexpr int degree = 31;
    static constexpr int separation = 3;

    std::array<std::uint32_t, degree> words{};
    // The word that is added to the one `separation` further on, next.
    int rear = 0;
};

} // namespace Brisvane
