#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <thread>

#include <SDL2/SDL.h>

namespace Brisvane {

// The background music: the whole WAV file's samples, fed to the device once.
extern SDL_AudioSpec wavSpec;
extern Uint8* wavBuffer;
extern Uint32 wavLength;
extern Uint8* audioPosition;     // next byte to hand to the device
extern int32_t audioRemaining;   // bytes not yet handed to the device

// Path of the music file, relative to the working directory.
extern const char* const musicPath;

// Loads the music and starts playing it. Silent when audio or the file is
// unavailable; prints "Couldn't open audio: ..." when the device fails.
void openAudio();

// openAudio on a thread of its own, beside what start-up does meanwhile (the
// file is large, and SDL takes its time to open the device): started by the
// constructor, its line printed by `finish`, so that it comes where openAudio
// would have printed it if nothing was printed in between.
class AudioOpening {
public:
    AudioOpening();
    // Waits for the thread (unless finished); prints nothing then.
    ~AudioOpening();
    AudioOpening(const AudioOpening&) = delete;
    AudioOpening& operator=(const AudioOpening&) = delete;

    // Waits until the music plays (or failed to), prints openAudio's line if
    // any and passes on an exception the opening ended with. Once only; later
    // calls do nothing.
    void finish();

private:
    std::thread opening;
    std::string line;
    std::exception_ptr failure;
    bool finished = false;
};

// The device callback: copies the next bytes of the music, then silence.
void audioCallback(void* userData, Uint8* stream, int length);

// Stops the device and frees the samples (safe when nothing was loaded).
void closeAudio();

} // namespace Brisvane
