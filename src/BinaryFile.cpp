#include "BinaryFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Brisvane {

namespace {

// Closes a POSIX file descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0)
            close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    const int fd;
};

} // namespace

std::optional<std::vector<char>> readRegularFile(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer, for ever.
    const Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status = {};
    if (file.fd < 0 || fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;

    std::vector<char> contents(static_cast<std::size_t>(status.st_size));
    std::size_t filled = 0;
    while (filled < contents.size()) {
        const ssize_t got = read(file.fd, contents.data() + filled, contents.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // the file shrank since it was opened, or cannot be read on
        filled += static_cast<std::size_t>(got);
    }
    contents.resize(filled);
    return contents;
}

FileHandle::FileHandle(std::optional<std::vector<char>> contents) {
    if (!contents)
        return;
    bytes = std::move(*contents);
    // fmemopen reads the bytes as they are (NUL included) and ends at their size.
    stream = fmemopen(bytes.empty() ? nullptr : bytes.data(), bytes.size(), "r");
}

FileHandle::~FileHandle() {
    if (stream)
        std::fclose(stream);
}

} // namespace Brisvane
