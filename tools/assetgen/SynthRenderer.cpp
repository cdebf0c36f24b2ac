/*
 * Plays a Score through FluidSynth into two float channels and packs such audio into the bytes of
 * a 16-bit WAV file. Rendering first flattens the notes into a time-sorted list of on and off
 * events placed at sample positions, then alternates between applying the events that are due and
 * synthesising up to the next one. The synthesiser lives for a single render, so no state carries
 * over to the next. Levels are left as the synthesiser produces them until encoding, which scales
 * the whole piece to a requested peak.
 */
#include "SynthRenderer.h"

#include "AssetWriters.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen {

namespace {

// Owns a FluidSynth settings object and the synthesiser built from it.
class Synth {
public:
    explicit Synth(int sampleRate) {
        settings_ = new_fluid_settings();
        if (!settings_)
            throw std::runtime_error("cannot create FluidSynth settings");
        // Settings go in before new_fluid_synth, which reads them as it builds the synthesiser.
        fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate);
        fluid_settings_setint(settings_, "synth.cpu-cores", 1);
        fluid_settings_setint(settings_, "synth.chorus.active", 0);
        fluid_settings_setint(settings_, "synth.reverb.active", 1);
        fluid_settings_setnum(settings_, "synth.reverb.room-size", 0.35);
        fluid_settings_setnum(settings_, "synth.reverb.damp", 0.4);
        fluid_settings_setnum(settings_, "synth.reverb.width", 0.8);
        fluid_settings_setnum(settings_, "synth.reverb.level", 0.6);
        fluid_settings_setnum(settings_, "synth.gain", 0.3);
        fluid_settings_setint(settings_, "synth.polyphony", 256);
        synth_ = new_fluid_synth(settings_);
        if (!synth_) {
            // A throwing constructor never reaches the destructor, so the settings must be freed
            // by hand here.
            delete_fluid_settings(settings_);
            throw std::runtime_error("cannot create the FluidSynth synthesiser");
        }
    }
    ~Synth() {
        // The synthesiser was built from the settings, so it has to go first.
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
    }
    // A copy would delete the same two FluidSynth objects a second time.
    Synth(const Synth&) = delete;
    Synth& operator=(const Synth&) = delete;

    fluid_synth_t* get() { return synth_; }

private:
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
};

// A note's start or end, with its time as a sample index from the start of the audio.
struct MidiEvent {
    long sample;
    bool on;
    int channel;
    int key;
    int velocity;
};

std::vector<MidiEvent> toMidiEvents(const Score& score, double samplesPerBeat) {
    std::vector<MidiEvent> events;
    for (const NoteEvent& note : score.notes) {
        const long start = std::lround(note.beat * samplesPerBeat);
        // The end is rounded from its absolute beat, not from a rounded length, so errors don't
        // add up and adjoining notes meet on one sample. At 22050 samples per beat, a note at beat
        // 1 lasting 0.5 runs from 22050 to 33075. Even a note of zero length gets one sample,
        // which keeps its end after its start.
        const long end = std::max(start + 1, std::lround((note.beat + note.length) * samplesPerBeat));
        events.push_back({start, true, note.channel, note.key, note.velocity});
        events.push_back({end, false, note.channel, note.key, 0});
    }
    // In time order; at the same instant a note ends before the next one on the
    // same key starts, so a repeated note is struck again instead of cut short.
    std::stable_sort(events.begin(), events.end(), [](const MidiEvent& a, const MidiEvent& b) {
        // Events that tie on both sample and kind keep the score's order, thanks to the stable
        // sort.
        return a.sample != b.sample ? a.sample < b.sample : (!a.on && b.on);
    });
    return events;
}

} // namespace

StereoAudio renderScore(const Score& score, const std::vector<ChannelSetup>& channels, double beatsPerMinute,
                        double tailSeconds, const std::string& soundFontPath) {
    StereoAudio audio;
    Synth synth(audio.sampleRate);
    // The font is loaded before the program changes below, which pick their presets from it.
    if (fluid_synth_sfload(synth.get(), soundFontPath.c_str(), 1) == FLUID_FAILED)
        throw std::runtime_error("cannot load the sound font " + soundFontPath);
    for (const ChannelSetup& setup : channels) {
        // The drum channel gets no program change and keeps its default kit.
        if (setup.channel != 9)
            fluid_synth_program_change(synth.get(), setup.channel, setup.program);
        // Standard MIDI controllers: 7 is volume, 10 pan, 91 reverb send and 93 chorus send.
        fluid_synth_cc(synth.get(), setup.channel, 7, setup.volume);
        fluid_synth_cc(synth.get(), setup.channel, 10, setup.pan);
        fluid_synth_cc(synth.get(), setup.channel, 91, setup.reverb);
        fluid_synth_cc(synth.get(), setup.channel, 93, 0);
    }

    // At 44100 Hz and 120 beats per minute this is 22050.
    const double samplesPerBeat = audio.sampleRate * 60.0 / beatsPerMinute;
    const std::vector<MidiEvent> events = toMidiEvents(score, samplesPerBeat);
    // Sorted order puts the latest event at the back, and it is a note's end because every end
    // follows its start. The tail is thus counted from the moment the last note is released.
    const long lastSample = events.empty() ? 0 : events.back().sample;
    const long total = lastSample + std::lround(tailSeconds * audio.sampleRate);
    audio.left.assign(static_cast<size_t>(total), 0.0f);
    audio.right.assign(static_cast<size_t>(total), 0.0f);

    // Render up to each event, then apply it.
    long rendered = 0;
    size_t next = 0;
    while (rendered < total) {
        // Taking everything due up to now leaves the next event strictly ahead, so the count below
        // is at least 1 and the outer loop always advances.
        while (next < events.size() && events[next].sample <= rendered) {
            const MidiEvent& event = events[next++];
            if (event.on)
                fluid_synth_noteon(synth.get(), event.channel, event.key, event.velocity);
            else
                fluid_synth_noteoff(synth.get(), event.channel, event.key);
        }
        const long until = next < events.size() ? std::min(total, events[next].sample) : total;
        // Long stretches are split: with the next event 10000 samples away, blocks of 8192 and
        // 1808 are rendered before it is applied.
        const int count = static_cast<int>(std::min<long>(until - rendered, 8192));
        // Offset 0 and stride 1 for each side write two separate channels rather than interleaved
        // frames.
        fluid_synth_write_float(synth.get(), count, audio.left.data() + rendered, 0, 1, audio.right.data() + rendered, 0, 1);
        rendered += count;
    }
    // Fade the last third of the tail, so whatever still rings ends smoothly.
    const long fade = std::min(total, std::lround(tailSeconds / 3.0 * audio.sampleRate));
    // Runs backwards from the end: the very last sample gets weight 0, and with a fade of 4 the
    // ones before it get 0.25, 0.5 and 0.75.
    for (long i = 0; i < fade; ++i) {
        const float weight = static_cast<float>(i) / static_cast<float>(fade);
        audio.left[static_cast<size_t>(total - 1 - i)] *= weight;
        audio.right[static_cast<size_t>(total - 1 - i)] *= weight;
    }
    return audio;
}

namespace {
// Writes exactly four characters without a terminator, as RIFF chunk names require.
void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}
} // namespace

// Needs two passes, since the gain depends on the loudest sample of either channel. One shared
// gain preserves the stereo balance: a loudest sample of 0.45 and a peak of 0.9 double everything.
// Silence keeps gain 1 to avoid dividing by zero.
std::vector<uint8_t> encodeWav(const StereoAudio& audio, float peak) {
    float loudest = 0.0f;
    for (size_t i = 0; i < audio.left.size(); ++i)
        loudest = std::max(loudest, std::max(std::fabs(audio.left[i]), std::fabs(audio.right[i])));
    const float gain = loudest > 0.0f ? peak / loudest : 1.0f;

    const uint32_t frames = static_cast<uint32_t>(audio.left.size());
    // A frame is two channels of two bytes each.
    const uint32_t dataBytes = frames * 4;
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out the tag and the size field itself, hence 36 of the 44 header bytes.
    putLittleEndian32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLittleEndian32(out, 16);                                         // fmt chunk size
    putLittleEndian16(out, 1);                                          // PCM
    putLittleEndian16(out, 2);                                          // channels
    putLittleEndian32(out, static_cast<uint32_t>(audio.sampleRate));
    putLittleEndian32(out, static_cast<uint32_t>(audio.sampleRate) * 4); // bytes per second
    putLittleEndian16(out, 4);                                          // bytes per frame
    putLittleEndian16(out, 16);                                         // bits per sample
    putTag(out, "data");
    putLittleEndian32(out, dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        for (float sample : {audio.left[i], audio.right[i]}) {
            // Clamping keeps the value within 16 bits even if the peak asked for exceeds 1; full
            // scale maps to 32767 or -32767.
            const long value = std::lround(std::max(-1.0f, std::min(1.0f, sample * gain)) * 32767.0f);
            // Widening a negative sample sets the upper bits, so the mask keeps its low 16: -1 is
            // written as 0xffff.
            putLittleEndian16(out, static_cast<uint32_t>(static_cast<int16_t>(value)) & 0xffff);
        }
    }
    return out;
}

} // namespace assetgen
