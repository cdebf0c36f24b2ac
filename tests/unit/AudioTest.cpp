#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "Audio.h"

namespace {

// Feeds the callback from a small in-memory piece of music.
class AudioCallback : public ::testing::Test {
protected:
    // The samples are moved into the member before their address is taken, because audioPosition
    // is a bare pointer and the bytes must outlive the later requests.
    void load(std::vector<Uint8> samples, SDL_AudioFormat format = AUDIO_S16LSB) {
        music = std::move(samples);
        Brisvane::wavSpec = SDL_AudioSpec{};
        Brisvane::wavSpec.format = format;
        Brisvane::audioPosition = music.data();
        Brisvane::audioRemaining = static_cast<int32_t>(music.size());
    }
    // One device request of `length` bytes, pre-filled with garbage.
    std::vector<Uint8> request(int length) {
        // The 0xAB filler differs from both silence values, 0 and 0x80, so a byte the callback
        // failed to write shows up in the comparison.
        std::vector<Uint8> stream(static_cast<size_t>(length), 0xAB);
        Brisvane::audioCallback(nullptr, stream.data(), length);
        return stream;
    }
    // Clears the globals before the fixture, and with it the buffer audioPosition points into, is
    // destroyed.
    void TearDown() override {
        Brisvane::audioPosition = nullptr;
        Brisvane::audioRemaining = 0;
    }

    std::vector<Uint8> music;
};

TEST_F(AudioCallback, ShortMusicIsCopiedOnceThenOnlySilence) {
    load({1, 2, 3, 4, 5, 6});
    const std::vector<Uint8> first = request(8);
    EXPECT_EQ(first, (std::vector<Uint8>{1, 2, 3, 4, 5, 6, 0, 0}));
    EXPECT_EQ(Brisvane::audioRemaining, 0);
    EXPECT_EQ(request(8), std::vector<Uint8>(8, 0));
    EXPECT_EQ(request(8), std::vector<Uint8>(8, 0));
}

TEST_F(AudioCallback, RequestsWalkThroughTheMusicInOrder) {
    std::vector<Uint8> samples(10);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<Uint8>(10 + i);
    load(samples);
    EXPECT_EQ(request(4), (std::vector<Uint8>{10, 11, 12, 13}));
    EXPECT_EQ(request(4), (std::vector<Uint8>{14, 15, 16, 17}));
    EXPECT_EQ(Brisvane::audioRemaining, 2);
    // Larger than what remains: only the remaining bytes, then silence.
    EXPECT_EQ(request(4), (std::vector<Uint8>{18, 19, 0, 0}));
    EXPECT_EQ(Brisvane::audioRemaining, 0);
}

// In unsigned samples 0 is the lowest level, so the two bytes after the single sample 200 must be
// 0x80, not 0.
TEST_F(AudioCallback, UnsignedEightBitSilenceIsTheMidpoint) {
    load({200}, AUDIO_U8);
    EXPECT_EQ(request(3), (std::vector<Uint8>{200, 0x80, 0x80}));
}

// SDL's dummy device for the scope of a test, whatever the environment says.
class DummyAudioDriver {
public:
    DummyAudioDriver() : previous(std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "") {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    ~DummyAudioDriver() {
        if (!previous.empty())
            setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    }

private:
    std::string previous;
};

TEST(OpenAudio, MissingFileLeavesNoMusicAndPrintsNothing) {
    // The tests run in the build folder; point the game at a folder without music.
    testing::internal::CaptureStderr();
    const DummyAudioDriver driver;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir("/"), 0);
    Brisvane::openAudio();
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(Brisvane::wavBuffer, nullptr);
    Brisvane::closeAudio();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Opened on its own thread: when finished, the music is loaded and playing
// as openAudio leaves it, and nothing was printed.
TEST(AudioOpening, FinishedOpeningLeavesTheMusicPlaying) {
    testing::internal::CaptureStderr();
    const DummyAudioDriver driver;
    {
        Brisvane::AudioOpening opening;
        opening.finish();
        ASSERT_NE(Brisvane::wavBuffer, nullptr) << "the tests run in the build folder, which has the music";
        EXPECT_EQ(Brisvane::audioRemaining + (Brisvane::audioPosition - Brisvane::wavBuffer),
                  static_cast<int32_t>(Brisvane::wavLength));
        EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
        opening.finish(); // a second finish does nothing
    }
    Brisvane::closeAudio();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(AudioOpening, AnOpeningNeverFinishedIsWaitedForSilently) {
    testing::internal::CaptureStderr();
    const DummyAudioDriver driver;
    { const Brisvane::AudioOpening opening; }
    EXPECT_NE(Brisvane::wavBuffer, nullptr);
    Brisvane::closeAudio();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
