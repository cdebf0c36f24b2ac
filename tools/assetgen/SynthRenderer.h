#pragma once

#include "Score.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// How one MIDI channel is set up before the music starts.
struct ChannelSetup {
    int channel;
    int program; // General MIDI program, 0-based (ignored on the drum channel 9)
    int volume;  // controller 7
    int pan;     // controller 10, 64 = centre
    int reverb;  // controller 91, reverb send
};

struct StereoAudio {
    int sampleRate = 44100;
    std::vector<float> left;
    std::vector<float> right;
};

// Renders a score offline with FluidSynth and a General MIDI sound font: no
// audio driver, no threads, chorus off and the deterministic reverb, so the
// same score gives the same samples on every run. The audio lasts until
// `tailSeconds` after the last note ends, fading out over the last third of
// that. Throws std::runtime_error naming the sound font when it cannot be loaded.
StereoAudio renderScore(const Score& score, const std::vector<ChannelSetup>& channels, double beatsPerMinute,
                        double tailSeconds, const std::string& soundFontPath);

// Scales the audio so its loudest sample reaches `peak` (a fraction of full
// scale, below 1 so nothing clips) and encodes it as a 16-bit PCM stereo WAV
// file: RIFF/WAVE with a "fmt " and a "data" chunk.
std::vector<uint8_t> encodeWav(const StereoAudio& audio, float peak);

} // namespace assetgen
