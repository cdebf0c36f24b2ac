#include "LoadAhead.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <dirent.h>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "BmpImage.h"
#include "ObjReader.h"

namespace Brisvane {

namespace {

// Enough to read the files faster than the main thread uploads them, few
// enough to leave the driver's own threads their cores.
constexpr unsigned mostWorkers = 3;
// Below this much address space (`ulimit -v`) nothing is read ahead: each
// worker's stack and heap arena (64 MB of address space each) and the images
// held at once would take room the driver and the loaders need, and the game
// would run out sooner, in the driver, where it cannot say so.
constexpr unsigned long long leastAddressSpace = 4ULL << 30;

bool addressSpaceIsAmple() {
    struct rlimit limit {};
    return getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
           limit.rlim_cur >= leastAddressSpace;
}

// What identifies a file's contents without reading them again.
struct FileStamp {
    bool present = false;
    off_t size = 0;
    ino_t inode = 0;
    dev_t device = 0;
    long long modifiedNanoseconds = 0;
    bool operator==(const FileStamp& other) const {
        return present == other.present && size == other.size && inode == other.inode && device == other.device &&
               modifiedNanoseconds == other.modifiedNanoseconds;
    }
};

FileStamp stampOf(const std::string& path) {
    struct stat info {};
    FileStamp stamp;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return stamp;
    stamp.present = true;
    stamp.size = info.st_size;
    stamp.inode = info.st_ino;
    stamp.device = info.st_dev;
    stamp.modifiedNanoseconds = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return stamp;
}

enum class State { Waiting, Reading, Read, Failed, Taken };
enum class Kind { Image, Mesh };

struct Entry {
    Kind kind = Kind::Image;
    State state = State::Waiting;
    FileStamp stamp; // of the file as it was read
    ImageAhead image;
    MeshAhead mesh;
};

struct Reading {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, Entry> entries;
    std::vector<std::string> order; // the paths, in the order the workers take them
    size_t next = 0;
    bool stopping = false;
    std::vector<std::thread> workers;
};

// The reading in progress; null when none is.
std::unique_ptr<Reading> reading;

bool endsWith(const std::string& name, const char* ending) {
    const std::string tail(ending);
    if (name.size() < tail.size())
        return false;
    return std::equal(tail.begin(), tail.end(), name.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](char wanted, char c) { return std::tolower(static_cast<unsigned char>(c)) == wanted; });
}

// Reads one file into its entry (outside the lock); true when it was read
// completely and did not change while it was.
bool readInto(const std::string& path, Entry& entry) {
    const FileStamp before = stampOf(path);
    bool read = false;
    if (entry.kind == Kind::Image) {
        ImageAhead& image = entry.image;
        read = decodeBmpImage(path, image.pixels, image.width, image.height) == BmpRead::Read;
        if (read)
            image.mipLevels = bmpMipChain(image.width, image.height, image.pixels);
    } else {
        MeshAhead& mesh = entry.mesh;
        read = parseObjMesh(path, mesh.positions, mesh.uvs, mesh.normals, &mesh.groups) == ObjRead::Read;
    }
    entry.stamp = before;
    return read && before.present && stampOf(path) == before;
}

void work(Reading& r) {
    std::unique_lock<std::mutex> lock(r.mutex);
    while (!r.stopping && r.next < r.order.size()) {
        const std::string& path = r.order[r.next++];
        Entry& entry = r.entries[path];
        if (entry.state != State::Waiting)
            continue;
        entry.state = State::Reading;
        lock.unlock();
        bool read = false;
        try {
            read = readInto(path, entry);
        } catch (...) {
            // Out of memory, most likely: the loader will read it and say so.
        }
        lock.lock();
        if (!read) {
            entry.image = ImageAhead();
            entry.mesh = MeshAhead();
        }
        entry.state = read ? State::Read : State::Failed;
        r.changed.notify_all();
    }
}

// The entry for `path` of `kind`, once no worker is reading it, with the
// lock held; null when there is none to take.
Entry* takeable(std::unique_lock<std::mutex>& lock, const std::string& path, Kind kind) {
    const auto found = reading->entries.find(path);
    if (found == reading->entries.end() || found->second.kind != kind)
        return nullptr;
    Entry& entry = found->second;
    reading->changed.wait(lock, [&] { return entry.state != State::Reading; });
    const bool read = entry.state == State::Read;
    entry.state = State::Taken;
    if (!read || !(stampOf(path) == entry.stamp)) {
        entry.image = ImageAhead();
        entry.mesh = MeshAhead();
        return nullptr;
    }
    return &entry;
}

} // namespace

LoadAhead::LoadAhead(const std::vector<std::string>& folders) {
    reading = std::make_unique<Reading>();
    for (const std::string& folder : folders) {
        DIR* directory = opendir(folder.c_str());
        if (!directory)
            continue;
        std::vector<std::string> names;
        while (const dirent* item = readdir(directory))
            names.emplace_back(item->d_name);
        closedir(directory);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const bool image = endsWith(name, ".bmp");
            if (!image && !endsWith(name, ".obj"))
                continue;
            const std::string path = folder + "/" + name;
            reading->entries[path].kind = image ? Kind::Image : Kind::Mesh;
            reading->order.push_back(path);
        }
    }
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    const unsigned workers = addressSpaceIsAmple() ? std::min(mostWorkers, cores - 1) : 0;
    try {
        for (unsigned i = 0; i < workers && !reading->order.empty(); ++i)
            reading->workers.emplace_back(work, std::ref(*reading));
    } catch (const std::system_error&) {
        // No thread to be had: the files no worker takes are read by their loaders.
    }
}

LoadAhead::~LoadAhead() {
    {
        const std::lock_guard<std::mutex> lock(reading->mutex);
        reading->stopping = true;
    }
    for (std::thread& worker : reading->workers)
        worker.join();
    reading.reset();
}

void LoadAhead::waitUntilRead() const {
    std::unique_lock<std::mutex> lock(reading->mutex);
    if (reading->workers.empty())
        return;
    reading->changed.wait(lock, [] {
        for (const auto& entry : reading->entries)
            if (entry.second.state == State::Waiting || entry.second.state == State::Reading)
                return false;
        return true;
    });
}

namespace {

// Moves the `member` part of what was read ahead for `path` into `taken`.
template <typename Ahead>
bool takeAhead(const std::string& path, Kind kind, Ahead Entry::*member, Ahead& taken) {
    if (!reading)
        return false;
    std::unique_lock<std::mutex> lock(reading->mutex);
    Entry* entry = takeable(lock, path, kind);
    if (!entry)
        return false;
    taken = std::move(entry->*member);
    entry->*member = Ahead();
    return true;
}

} // namespace

bool takeImageAhead(const std::string& path, ImageAhead& image) {
    return takeAhead(path, Kind::Image, &Entry::image, image);
}

bool readBmpImageAhead(const std::string& path, std::vector<unsigned char>& pixels, int& width, int& height) {
    ImageAhead image;
    if (!takeImageAhead(path, image))
        return readBmpImage(path, pixels, width, height);
    printReadingImage(path);
    pixels = std::move(image.pixels);
    width = image.width;
    height = image.height;
    return true;
}

bool takeMeshAhead(const std::string& path, MeshAhead& mesh) { return takeAhead(path, Kind::Mesh, &Entry::mesh, mesh); }

} // namespace Brisvane
