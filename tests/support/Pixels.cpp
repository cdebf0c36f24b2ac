#include "Pixels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "RenderTexture.h"
#include "TestPaths.h"

namespace testsupport {

namespace {

std::uint32_t crc32(const unsigned char* data, size_t length, std::uint32_t crc = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < length; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void putBig32(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void writeChunk(std::ofstream& file, const char* type, const std::vector<unsigned char>& data) {
    std::vector<unsigned char> chunk;
    putBig32(chunk, static_cast<std::uint32_t>(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    putBig32(chunk, crc32(chunk.data() + 4, chunk.size() - 4));
    file.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
}

} // namespace

Picture readTexture(const Brisvane::RenderTexture& texture) {
    Picture picture;
    picture.width = texture.width;
    picture.height = texture.height;
    picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
    return picture;
}

Picture readWindow(int width, int height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
    return picture;
}

void writePng(const std::string& path, const Picture& picture) {
    // Image data: one filter byte (none) per row, rows top first, RGBA.
    std::vector<unsigned char> raw;
    const size_t rowBytes = static_cast<size_t>(picture.width) * 4;
    for (int y = picture.height - 1; y >= 0; --y) {
        raw.push_back(0);
        const unsigned char* row = &picture.rgba[static_cast<size_t>(y) * rowBytes];
        for (size_t i = 0; i < rowBytes; i += 4)
            raw.insert(raw.end(), {row[i], row[i + 1], row[i + 2], 255});
    }
    // A zlib stream of stored (uncompressed) deflate blocks.
    std::vector<unsigned char> zlib = {0x78, 0x01};
    for (size_t offset = 0; offset < raw.size() || offset == 0; offset += 65535) {
        const size_t length = std::min<size_t>(65535, raw.size() - offset);
        const bool last = offset + length >= raw.size();
        zlib.push_back(last ? 1 : 0);
        zlib.push_back(static_cast<unsigned char>(length));
        zlib.push_back(static_cast<unsigned char>(length >> 8));
        zlib.push_back(static_cast<unsigned char>(~length));
        zlib.push_back(static_cast<unsigned char>(~length >> 8));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                    raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
        if (last)
            break;
    }
    std::uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBig32(zlib, (b << 16) | a);

    std::vector<unsigned char> header;
    putBig32(header, static_cast<std::uint32_t>(picture.width));
    putBig32(header, static_cast<std::uint32_t>(picture.height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter, no interlace

    std::ofstream file(path, std::ios::binary);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    file.write(reinterpret_cast<const char*>(signature), 8);
    writeChunk(file, "IHDR", header);
    writeChunk(file, "IDAT", zlib);
    writeChunk(file, "IEND", {});
}

std::string screenshotFolder() {
    const std::string folder = std::string(HOLLOWBRAKE_BUILD_DIR) + "/screenshots";
    std::filesystem::create_directories(folder);
    return folder;
}

void resizeTestWindow(int width, int height) {
    GLFWwindow* window = glfwGetCurrentContext();
    ASSERT_NE(window, nullptr);
    glfwSetWindowSize(window, width, height);
    for (int attempt = 0; attempt < 200; ++attempt) {
        glfwPollEvents();
        int w = 0, h = 0;
        glfwGetFramebufferSize(window, &w, &h);
        if (w == width && h == height) {
            // The driver picks up the new drawable size when the context is made
            // current again; a swap makes it settle.
            glfwSwapBuffers(window);
            glfwMakeContextCurrent(nullptr);
            glfwMakeContextCurrent(window);
            return;
        }
        glfwWaitEventsTimeout(0.01);
    }
    FAIL() << "the test window never reached " << width << " x " << height;
}

} // namespace testsupport
