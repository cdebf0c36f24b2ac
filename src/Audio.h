#pragma once

#include <cstdint>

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

// The device callback: copies the next bytes of the music, then silence.
void audioCallback(void* userData, Uint8* stream, int length);

// Stops the device and frees the samples (safe when nothing was loaded).
void closeAudio();

} // namespace Brisvane
