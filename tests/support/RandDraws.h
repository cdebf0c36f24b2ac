#pragma once

#include <cstdlib>
#include <vector>

namespace testsupport {

// The next `count` numbers of std::rand(), drawn.
inline std::vector<int> drawRand(int count) {
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(std::rand());
    return numbers;
}

} // namespace testsupport
