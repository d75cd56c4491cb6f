// Writes the program's sounds: short tones synthesised here, so every sound is our own. The
// sounds the data folder holds go to the first folder, the one built into the program to the
// second. With --check it compares the files there with what it would write (a sample may differ
// by one step, as sine functions differ in their last bit).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int SampleRate = 22050;

struct Note {
    double start; // seconds
    double length; // seconds
    double frequency; // Hz; 0 = silence
    double loudness; // 0 … 1
    double glideTo = 0; // Hz at the end, 0 = steady
};

// A bell-like tone: a fundamental with two soft overtones, a quick attack and an exponential decay.
std::vector<int16_t> Render(const std::vector<Note>& notes, double seconds)
{
    std::vector<double> mix(static_cast<size_t>(seconds * SampleRate), 0.0);
    for (const Note& note : notes) {
        const size_t first = static_cast<size_t>(note.start * SampleRate);
        const size_t count = static_cast<size_t>(note.length * SampleRate);
        double phase = 0;
        for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double t = static_cast<double>(i) / SampleRate;
            const double share = t / note.length;
            const double frequency = note.glideTo > 0
                ? note.frequency + (note.glideTo - note.frequency) * share
                : note.frequency;
            phase += 2 * std::numbers::pi * frequency / SampleRate;
            const double attack = std::min(1.0, t / 0.006);
            const double release = std::min(1.0, (note.length - t) / 0.012);
            const double decay = std::exp(-3.2 * share);
            const double wave = std::sin(phase) + 0.28 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
            mix[first + i] += note.loudness * attack * release * decay * wave / 1.4;
        }
    }
    std::vector<int16_t> samples(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32000));
    return samples;
}

void Put32(std::vector<char>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void Put16(std::vector<char>& out, uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>(value >> 8));
}

// A canonical 16-bit mono PCM wave file.
std::vector<char> WaveFile(const std::vector<int16_t>& samples)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<char> out;
    const auto text = [&](const char* four) { out.insert(out.end(), four, four + 4); };
    text("RIFF");
    Put32(out, 36 + dataBytes);
    text("WAVE");
    text("fmt ");
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, SampleRate);
    Put32(out, SampleRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    text("data");
    Put32(out, dataBytes);
    for (const int16_t sample : samples)
        Put16(out, static_cast<uint16_t>(sample));
    return out;
}

struct Sound {
    std::string name;
    bool builtIn;
    std::vector<int16_t> samples;
};

std::vector<Sound> AllSounds()
{
    return {
        // An entry: two rising notes, a fifth apart.
        { "DeriZEntry.wav", false, Render({ { 0.0, 0.22, 660, 0.8 }, { 0.12, 0.34, 990, 0.8 } }, 0.48) },
        // An exit: the same interval falling.
        { "DeriZExit.wav", false, Render({ { 0.0, 0.22, 990, 0.8 }, { 0.12, 0.34, 660, 0.8 } }, 0.48) },
        // A change of direction: a short upward glide and a low knock.
        { "DirUzav.wav", false, Render({ { 0.0, 0.16, 520, 0.75, 880 }, { 0.17, 0.2, 440, 0.7 } }, 0.4) },
        // A chat message: two short high pips.
        { "BeepBeep.wav", false, Render({ { 0.0, 0.1, 1320, 0.6 }, { 0.16, 0.1, 1320, 0.6 } }, 0.3) },
        // The warning beep built into the program.
        { "warning.wav", true, Render({ { 0.0, 0.13, 740, 0.55 } }, 0.15) },
    };
}

std::vector<char> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Same header, same length, and every sample within one step.
bool SameSound(const std::vector<char>& expected, const std::vector<char>& actual)
{
    if (expected.size() != actual.size() || expected.size() < 44)
        return false;
    if (std::memcmp(expected.data(), actual.data(), 44) != 0)
        return false;
    for (size_t i = 44; i + 1 < expected.size(); i += 2) {
        const auto sample = [](const std::vector<char>& bytes, size_t at) {
            return static_cast<int16_t>(
                static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
        };
        if (std::abs(sample(expected, i) - sample(actual, i)) > 1)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const bool check = argc == 4 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 3 && !check) {
        std::fprintf(stderr, "usage: %s [--check] DATA_FOLDER BUILT_IN_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dataFolder = argv[check ? 2 : 1];
    const std::string builtInFolder = argv[check ? 3 : 2];
    int failures = 0;
    for (const Sound& sound : AllSounds()) {
        const std::string path = (sound.builtIn ? builtInFolder : dataFolder) + "/" + sound.name;
        const std::vector<char> bytes = WaveFile(sound.samples);
        if (check) {
            if (!SameSound(bytes, ReadFile(path))) {
                std::fprintf(stderr, "%s differs from what the generator writes\n", path.c_str());
                ++failures;
            }
            continue;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
