/*
 * Runs one worker that builds the volumes in order while the main thread collects them through a
 * single shared record. The worker carries its copy of the random state from volume to volume, and
 * a volume is handed over only if rand() stands where that volume began. The record's pointer is
 * not guarded by the lock, so starting, taking and stopping belong on one thread.
 */
#include "WoolAhead.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "RandSequence.h"
#include "Texture3D.h"

namespace Brisvane {

namespace {

struct Volume {
    // One volume's `after` equals the next one's `before`, so taking them in order keeps rand() in
    // step.
    RandSequence before, after; // rand()'s state where building it began and ended
    std::vector<unsigned char> texels;
    bool built = false;
    bool taken = false;
};

// What the worker shares with the main thread, under `lock`.
struct Building {
    std::mutex lock;
    std::condition_variable volumeBuilt;
    std::vector<Volume> volumes;
    bool stopping = false;
    bool finished = false; // the worker built its last volume or stopped
    std::thread worker;
};

// Null while nothing is built ahead; the constructor also uses it to refuse a second worker.
Building* building = nullptr;

void buildVolumes(Building& shared, RandSequence noise) {
    for (std::size_t kind = 0;; ++kind) {
        {
            const std::lock_guard<std::mutex> guard(shared.lock);
            // Checked between volumes only, so a stop request waits for the one in progress.
            if (shared.stopping || kind == shared.volumes.size()) {
                shared.finished = true;
                shared.volumeBuilt.notify_all();
                return;
            }
        }
        const RandSequence before = noise;
        std::vector<unsigned char> texels;
        try {
            // Built without the lock, so that finished volumes can be taken meanwhile.
            texels = volumeToTexels(buildVolume(static_cast<int>(kind), noise));
        } catch (...) {
            // Out of memory, most likely: this sheep and the later ones build
            // their own, and say so if it fails again.
            const std::lock_guard<std::mutex> guard(shared.lock);
            // Without this a caller waiting for this volume would never wake.
            shared.finished = true;
            shared.volumeBuilt.notify_all();
            return;
        }
        const std::lock_guard<std::mutex> guard(shared.lock);
        Volume& volume = shared.volumes[kind];
        volume.before = before;
        volume.after = noise;
        volume.texels = std::move(texels);
        volume.built = true;
        shared.volumeBuilt.notify_all();
    }
}

} // namespace

WoolAhead::WoolAhead(int count) {
    const std::optional<RandSequence> noise = RandSequence::ofRand();
    if (!noise || count <= 0 || building)
        return;
    building = new Building;
    // Sized before the thread starts and not resized afterwards, so references to its elements
    // stay valid.
    building->volumes.resize(static_cast<std::size_t>(count));
    try {
        building->worker = std::thread(buildVolumes, std::ref(*building), *noise);
        started = true;
    } catch (const std::system_error&) {
        // No thread to be had: every sheep builds its own.
        delete building;
        building = nullptr;
    }
}

WoolAhead::~WoolAhead() {
    // One that started nothing must not free the record of another.
    if (!started)
        return;
    {
        const std::lock_guard<std::mutex> guard(building->lock);
        building->stopping = true;
    }
    // The lock is released by now, since the worker needs it to see the request; the record may go
    // only once the worker has ended.
    building->worker.join();
    delete building;
    building = nullptr;
}

bool takeWoolAhead(int volumeKind, std::vector<unsigned char>& texels) {
    if (!building || volumeKind < 0 || static_cast<std::size_t>(volumeKind) >= building->volumes.size())
        return false;
    const std::optional<RandSequence> now = RandSequence::ofRand();
    std::unique_lock<std::mutex> guard(building->lock);
    Volume& volume = building->volumes[static_cast<std::size_t>(volumeKind)];
    // Waiting releases the lock, which lets the worker store its result.
    building->volumeBuilt.wait(guard, [&] { return volume.built || building->finished; });
    // A refusal leaves the volume and rand() untouched.
    if (!volume.built || volume.taken || !now || *now != volume.before)
        return false;
    volume.taken = true;
    texels = std::move(volume.texels);
    volume.after.handToRand();
    return true;
}

} // namespace Brisvane
