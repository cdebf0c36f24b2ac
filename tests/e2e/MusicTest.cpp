#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "GameProcess.h"
#include "TestSupport.h"

using testsupport::GameProcess;

namespace {

// A 16-bit stereo PCM WAV with the given sample bytes.
std::string makeWav(const std::string& samples, uint32_t rate) {
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    const uint16_t channels = 2, bits = 16;
    return "RIFF" + u32(36 + static_cast<uint32_t>(samples.size())) + "WAVE" + "fmt " + u32(16) + u16(1) +
           u16(channels) + u32(rate) + u32(rate * channels * bits / 8) + u16(channels * bits / 8) + u16(bits) +
           "data" + u32(static_cast<uint32_t>(samples.size())) + samples;
}

// A working folder for the game with every resource of the build but the music.
void linkResourcesWithoutMusic(const testsupport::TempDir& folder) {
    testsupport::linkResourcesExcept(folder, "sounds/tundel_sheep_version.wav");
}

// The game plays into SDL's disk device, which writes what it is given to a file.
GameProcess::Options playIntoFile(const testsupport::TempDir& folder) {
    GameProcess::Options options;
    options.workingDirectory = folder.path();
    options.environment["SDL_AUDIODRIVER"] = "disk";
    options.environment["SDL_DISKAUDIOFILE"] = folder.file("played.raw");
    return options;
}

// The game's music is a short test tune.
TEST(Music, DeviceReceivesTheFileOnceThenSilence) {
    testsupport::TempDir folder;
    linkResourcesWithoutMusic(folder);

    // 0.25 s of a recognisable, never-silent pattern at 22050 Hz.
    std::string samples;
    for (int i = 0; i < 22050 / 4 * 4; ++i)
        samples.push_back(static_cast<char>(1 + (i * 7) % 250));
    testsupport::writeFile(folder.file("resources/sounds/tundel_sheep_version.wav"), makeWav(samples, 22050));

    GameProcess game(playIntoFile(folder));
    const std::string window = game.waitForWindow(60.0);
    ASSERT_FALSE(window.empty()) << game.standardError();

    // Let the device play well past the end of the tune.
    const double end = testsupport::monotonicSeconds() + 30.0;
    while (testsupport::readFile(folder.file("played.raw")).size() < samples.size() * 2 &&
           testsupport::monotonicSeconds() < end)
        testsupport::sleepSeconds(0.1);
    ASSERT_TRUE(game.pressUntilExit(window, "Escape", 2.0, 30.0));
    EXPECT_EQ(game.exitStatus(), 0);
    EXPECT_EQ(game.standardError().find("Couldn't open audio"), std::string::npos) << game.standardError();

    const std::string played = testsupport::readFile(folder.file("played.raw"));
    ASSERT_GE(played.size(), samples.size() * 2) << "the device did not play long enough";
    EXPECT_TRUE(played.compare(0, samples.size(), samples) == 0) << "the tune was not played from its first byte";
    const std::string tail = played.substr(samples.size());
    EXPECT_EQ(tail.find_first_not_of('\0'), std::string::npos) << "after the tune the device must get silence";
}

TEST(Music, MissingFileStartsSilently) {
    testsupport::TempDir folder;
    linkResourcesWithoutMusic(folder);
    GameProcess game(playIntoFile(folder));
    const std::string window = game.waitForWindow(60.0);
    ASSERT_FALSE(window.empty()) << game.standardError();
    ASSERT_TRUE(game.pressUntilExit(window, "Escape", 2.0, 30.0));
    EXPECT_EQ(game.exitStatus(), 0);
    EXPECT_FALSE(testsupport::readFile(folder.file("played.raw")).size() > 0 &&
                 testsupport::readFile(folder.file("played.raw")).find_first_not_of('\0') != std::string::npos)
        << "without music the device, if opened at all, must only get silence";
}

} // namespace
