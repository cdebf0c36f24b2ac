/*
 * Builds BMP and DDS files byte by byte and puts test files, or a bare socket, on disk. The make
 * functions write header fields as they are given, without checking them against the data, so a
 * test can also describe a broken image. Their results are plain bytes, which writeInto can store
 * in a TempDir.
 */
#include "TestFiles.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace testsupport {

namespace {

// Stores the lowest byte first, as both formats require: 54 becomes 54, 0, 0, 0. The bytes must
// already exist, since nothing is appended.
void putU32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

void putU16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<unsigned char>(value);
    bytes[offset + 1] = static_cast<unsigned char>(value >> 8);
}

} // namespace

std::string writeInto(const TempDir& folder, const std::string& name, const Bytes& contents) {
    // The string carries its own length, so zero bytes in the contents survive.
    return writeInto(folder, name, std::string(contents.begin(), contents.end()));
}

std::string writeInto(const TempDir& folder, const std::string& name, const std::string& contents) {
    const std::string path = folder.file(name);
    writeFile(path, contents);
    return path;
}

Bytes makeBmp(const BmpHeader& header, const Bytes& pixelData) {
    Bytes bytes(54, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The total size is the one field worked out from the data: a 2 by 2 image has two rows of 8
    // bytes, which gives 54 + 16 = 70.
    putU32(bytes, 2, static_cast<std::uint32_t>(54 + pixelData.size()));
    putU32(bytes, 10, 54);
    putU32(bytes, 14, 40);
    putU32(bytes, 18, static_cast<std::uint32_t>(header.width));
    putU32(bytes, 22, static_cast<std::uint32_t>(header.height));
    putU16(bytes, 26, 1);
    putU16(bytes, 28, header.bitsPerPixel);
    putU32(bytes, 30, header.compression);
    putU32(bytes, 34, header.imageSize);
    bytes.insert(bytes.end(), pixelData.begin(), pixelData.end());
    return bytes;
}

Bytes gradientRows(int width, int height) {
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    Bytes rows(rowBytes * static_cast<std::size_t>(height), 0xEE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* pixel = &rows[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) * 3];
            pixel[0] = static_cast<unsigned char>(x);
            pixel[1] = static_cast<unsigned char>(y);
            pixel[2] = static_cast<unsigned char>(x + y);
        }
    return rows;
}

Bytes makeDds(const char* fourCC, std::uint32_t width, std::uint32_t height, std::uint32_t mipMapCount,
              std::uint32_t linearSize, const Bytes& levelData) {
    // The 4 bytes of magic and the 124-byte header. Offsets below count from the start of the
    // file, so each is 4 more than within the header.
    Bytes bytes(128, 0);
    std::memcpy(bytes.data(), "DDS ", 4);
    putU32(bytes, 4, 124);
    putU32(bytes, 12, height);
    putU32(bytes, 16, width);
    putU32(bytes, 20, linearSize);
    putU32(bytes, 28, mipMapCount);
    putU32(bytes, 76, 32); // pixel-format size
    putU32(bytes, 80, 4);  // "has FourCC"
    std::memcpy(bytes.data() + 84, fourCC, 4);
    bytes.insert(bytes.end(), levelData.begin(), levelData.end());
    return bytes;
}

Bytes truncatedDdsHeader(std::size_t headerBytes) {
    Bytes bytes = makeDds("DXT1", 4, 4, 1, 8, Bytes());
    // 0 leaves just the magic and 124 the complete header; a larger number would add zero bytes.
    bytes.resize(4 + headerBytes);
    return bytes;
}

bool makeSocketFile(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, because the terminating zero needs a byte. That
    // zero is already there, as the address starts out cleared.
    if (fd < 0 || path.size() >= sizeof address.sun_path) {
        if (fd >= 0)
            close(fd);
        return false;
    }
    path.copy(address.sun_path, path.size());
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // Closing the socket does not remove its file. A later call with the same path therefore fails
    // in bind and returns false.
    close(fd);
    return bound;
}

} // namespace testsupport
