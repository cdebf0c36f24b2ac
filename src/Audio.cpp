#include "Audio.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "BinaryFile.h"
#include "LoadingStep.h"

namespace Brisvane {

SDL_AudioSpec wavSpec;
Uint8* wavBuffer = nullptr;
Uint32 wavLength = 0;
Uint8* audioPosition = nullptr;
int32_t audioRemaining = 0;

const char* const musicPath = "resources/sounds/tundel_sheep_version.wav";

namespace {

// openAudio without its line: returns it instead ("" when there is none).
std::string openAudioSaying() {
    // SDL would otherwise take SIGINT and SIGTERM for events that only an
    // SDL event loop reads; the engine handles them itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_AUDIO) < 0)
        return "";
    // Read like every other resource, so that a FIFO or a device in the
    // music's place cannot block or feed the loader for ever.
    static const std::string musicFile = musicPath;
    const LoadingStep step("loading", musicFile);
    const std::optional<std::vector<char>> file = readRegularFile(musicPath);
    if (!file || file->empty() || file->size() > static_cast<std::size_t>(INT32_MAX))
        return "";
    SDL_RWops* source = SDL_RWFromConstMem(file->data(), static_cast<int>(file->size()));
    if (SDL_LoadWAV_RW(source, 1, &wavSpec, &wavBuffer, &wavLength) == nullptr)
        return "";
    audioPosition = wavBuffer;
    audioRemaining = static_cast<int32_t>(wavLength);
    wavSpec.callback = audioCallback;
    wavSpec.userdata = nullptr;
    if (SDL_OpenAudio(&wavSpec, nullptr) < 0)
        return std::string("Couldn't open audio: ") + SDL_GetError() + "\n";
    SDL_PauseAudio(0);
    return "";
}

} // namespace

void openAudio() { std::fputs(openAudioSaying().c_str(), stderr); }

AudioOpening::AudioOpening() {
    try {
        opening = std::thread([this] {
            try {
                line = openAudioSaying();
            } catch (...) {
                failure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had (a process limit): the music opens here and now.
        openAudio();
        finished = true;
    }
}

AudioOpening::~AudioOpening() {
    if (opening.joinable())
        opening.join();
}

void AudioOpening::finish() {
    if (finished)
        return;
    finished = true;
    opening.join();
    std::fputs(line.c_str(), stderr);
    if (failure)
        std::rethrow_exception(failure);
}

namespace {
// The byte value of silence in the music's own format (unsigned 8-bit centres on 0x80).
Uint8 silenceByte() { return SDL_AUDIO_ISSIGNED(wavSpec.format) ? 0x00 : 0x80; }
} // namespace

void audioCallback(void*, Uint8* stream, int length) {
    // SDL does not initialise the buffer: whatever the music does not cover
    // must be silence, or the device plays stale bytes.
    int copied = 0;
    if (audioRemaining > 0) {
        copied = length < audioRemaining ? length : audioRemaining;
        SDL_memcpy(stream, audioPosition, static_cast<size_t>(copied));
        audioPosition += copied;
        audioRemaining -= copied;
    }
    if (copied < length)
        std::memset(stream + copied, silenceByte(), static_cast<size_t>(length - copied));
}

void closeAudio() {
    SDL_CloseAudio();
    SDL_FreeWAV(wavBuffer);
    wavBuffer = nullptr;
    audioPosition = nullptr;
    audioRemaining = 0;
}

} // namespace Brisvane
