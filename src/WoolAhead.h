#pragma once

#include <vector>

namespace Brisvane {

// Building the sheep's wool volumes beside the GL work of start-up. Each
// volume draws its noise from rand() (Texture3D.h), so the volumes depend on
// the order they are built in and on every number drawn before them. A worker
// thread builds them in the sheep's order from a private copy of rand()'s
// state (RandSequence.h); a sheep takes its volume only when rand() is still
// where that volume's building began, and then moves rand() on as building it
// would have: every volume and every later random number are the same as if
// each sheep had built its own.
class WoolAhead {
public:
    // Starts building the volumes of kinds 0 to count - 1, in that order,
    // from rand()'s state now. Builds nothing while another one is building.
    explicit WoolAhead(int count);
    // Stops the worker after the volume it is building; what nobody took is
    // dropped.
    ~WoolAhead();
    WoolAhead(const WoolAhead&) = delete;
    WoolAhead& operator=(const WoolAhead&) = delete;

private:
    // Whether this one started the worker (only one builds at a time).
    bool started = false;
};

// When the volume of `volumeKind` is being built ahead from rand()'s state
// now: waits for it, moves its texels (volumeToTexels order) into `texels`,
// moves rand() past the numbers it drew and returns true. False when none is
// (nothing built ahead, or not this kind, already taken, or rand() moved
// since): the caller then builds it itself.
bool takeWoolAhead(int volumeKind, std::vector<unsigned char>& texels);

} // namespace Brisvane
