/*
 * Turns a short sound recipe such as "fx:pop" into a list of commands for espeak-ng, sox and lame,
 * and runs such commands one at a time. planSound splits the recipe at its colons and passes it to
 * a builder for speech, single letters, music or effects, which appends commands to the plan. The
 * commands hand audio on through scratch files whose names start with tmp, so they have to run in
 * the order they were added. When the list is complete, planSound joins it into a text key for the
 * sound. runCommand starts a program for most commands but does two kinds of work itself, inside
 * this process.
 */
#include "Sound.h"

#include "Pack.h"
#include "Voicing.h"
#include "rules/Editions.h"
#include "rules/Speech.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;

namespace gen {

// These two stand in the program position of a command but name no program: runCommand compares
// them with cmd[0] and does the work itself. As ordinary commands they keep their place in the
// order and their arguments become part of the plan's key.
const char* const kCutVoicing = "cut-after-voicing";
const char* const kVoiceData = "prepare-voice-data";

namespace {

// espeak-ng has no Australian voice. This one is made from its Received Pronunciation phonemes (non-rhotic, as
// Australian English is), said by its second female variant with the first two formants raised 8 % above that
// variant's, and the vowel of "bed" raised to the start of "say": Australian short vowels are fronter than
// southern English ones ("cat", "bed", "pin") and "sun" is more open. The unstressed endings follow the Received
// Pronunciation voice.
const char* const kAustralianVoice = R"(name australian
language en-au
gender female
phonemes en-rp
pitch 142 220
roughness 3
formant 0 105  80 150
formant 1 119  80 160
formant 2 119  70 150
formant 3 110  70 150
formant 4 115  80 150
formant 5 115  80 150
formant 6 110  70 150
formant 7 110  70 150
formant 8 110  70 150
stressAdd 0 0 -10 -10 0 0 10 40
breath 0 2 3 3 3 3 3 2
echo 140 10
consonants 125 125
replace 00 E e
replace 00 o@ O@
replace 03 I i
replace 03 I2 i
replace 03 @ a#
replace 03 3 a#
)";

struct Voice {
    Command setup;                 // run before the voice speaks; empty for a voice espeak-ng has
    std::vector<std::string> args; // the voice's arguments to espeak-ng
};

// The accent's voice from the accent table (the first accent's for any other code). The Australian one lives in
// a private espeak-ng data folder beside the scratch files: the installed data with the voice added.
Voice voiceFor(const std::string& accent, const std::string& tmp) {
    const rules::AccentRow* row = &rules::kAccents[0];
    for (const rules::AccentRow& candidate : rules::kAccents) {
        if (accent == candidate.code) {
            row = &candidate;
        }
    }
    if (std::string(row->voice) != "australian") {
        return {{}, {"-v", row->voice}};
    }
    // Keeps everything up to the last slash, so "/work/7_" gives "/work/espeak", and scratch
    // prefixes in one folder share one data folder. Without a slash, rfind gives npos, npos + 1
    // wraps to 0, and the folder is a relative "espeak".
    std::string dir = tmp.substr(0, tmp.rfind('/') + 1) + "espeak";
    // The setup has exactly the four parts runCommand checks for. "--path" names the folder that
    // holds espeak-ng-data, which is the level prepareVoiceData builds below, so both must use the
    // same dir.
    return {{kVoiceData, dir, "australian", kAustralianVoice}, {"--path=" + dir, "-v", "australian"}};
}

// The input stays one list element and no shell is involved, so spaces, quotes and the phoneme
// brackets need no escaping.
Command espeak(const Voice& voice, int speed, int pitch, const std::string& wav, const std::string& input) {
    Command c = {"espeak-ng"};
    c.insert(c.end(), voice.args.begin(), voice.args.end());
    c.insert(c.end(), {"-s", std::to_string(speed), "-p", std::to_string(pitch), "-w", wav, input});
    return c;
}

// An empty string gives no parts at all, which planSound relies on to reject an empty recipe. A
// separator at the end adds no empty part ("fx:" gives just "fx"), while "a::b" does give an empty
// middle one.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) {
        parts.push_back(part);
    }
    return parts;
}

Command encode(const std::string& wav, const std::string& out, int kbps) {
    return {"lame", "--quiet", "-m", "m", "-b", std::to_string(kbps), wav, out};
}

// Speech: espeak-ng, then sox to trim, pad and normalise, then lame.
void speech(const std::string& input, const Voice& voice, int speed, int pitch, const std::string& tmp,
            const std::string& out, SoundPlan& plan) {
    // The data folder must exist before espeak-ng is pointed at it, so the setup goes in front. It
    // is added for each sound and costs little once the folder is made.
    if (!voice.setup.empty()) {
        plan.commands.push_back(voice.setup);
    }
    plan.commands.push_back(espeak(voice, speed, pitch, tmp + "a.wav", input));
    // This silence effect trims only from the start, so the sound is reversed, trimmed again and
    // turned back to clear its end. The padding comes after the trimming, which would otherwise
    // remove it: 0.08 s before the sound and 0.15 s after.
    plan.commands.push_back({"sox",     tmp + "a.wav", "-r",   "22050",   "-c",      "1", tmp + "b.wav", "silence",
                             "1",       "0.01",        "0.5%", "reverse", "silence", "1", "0.01",        "0.5%",
                             "reverse", "pad",         "0.08", "0.15",    "norm",    "-1"});
    plan.commands.push_back(encode(tmp + "b.wav", out, 48));
}

// Drops each ":" length mark, so "s" and "s::" become the same sound. Both the lookup in
// letterSoundOf and the inputs built for held and cut letters start from this bare form.
std::string withoutLengths(const std::string& phonemes) {
    std::string bare = phonemes;
    bare.erase(std::remove(bare.begin(), bare.end(), ':'), bare.end());
    return bare;
}

// How long espeak-ng lets a consonant last depends on the kind: a nasal or "l" is held as a syllable of its own,
// an unvoiced fricative once with its longest length, a voiced fricative or "r" as three long ones run together
// (once would be under a quarter of a second). The American voice's "r" cannot be held on its own: its
// r-coloured vowel is the held "rrr".
std::string heldInput(const std::string& bare, const std::string& accent) {
    if (bare == "m" || bare == "n" || bare == "N" || bare == "l") {
        return bare + "-:";
    }
    if (bare == "s" || bare == "f" || bare == "S" || bare == "T") {
        return bare + "::";
    }
    // Has to come before the general case below, which would give "r:r:r:" for this accent too.
    if (bare == "r" && accent == "us") {
        return "3::";
    }
    return bare + ":" + bare + ":" + bare + ":";
}

// A letter on its own. Seconds of voicing kept after it starts: an unvoiced stop keeps only the turn towards the
// vowel (espeak-ng's "p" is a 10 ms click without it), a voiced stop its onset, which is all of it that can be
// heard, a glide the turn into the vowel.
void letterSpeech(const std::string& phonemes, const std::string& accent, const std::string& tmp,
                  const std::string& out, SoundPlan& plan) {
    const Voice voice = voiceFor(accent, tmp);
    const std::string bare = withoutLengths(phonemes);
    const std::string rate = std::to_string(kSpeechRate);
    // Only the stops and glides get past the switch with a length set; the other two kinds are
    // complete after speech() and return.
    double keep = 0;
    switch (letterSoundOf(phonemes)) {
    case LetterSound::Said:
        // Uses the phonemes with their length marks, unlike the other cases, which work from the
        // bare form. The double square brackets make espeak-ng read phoneme names instead of
        // spelling.
        speech("[[" + phonemes + "]]", voice, 110, 55, tmp, out, plan);
        return;
    case LetterSound::Held:
        speech("[[" + heldInput(bare, accent) + "]]", voice, 80, 55, tmp, out, plan);
        return;
    case LetterSound::UnvoicedStop:
        keep = 0.025;
        break;
    case LetterSound::VoicedStop:
        keep = 0.05;
        break;
    case LetterSound::Glide:
        keep = 0.11;
        break;
    }
    if (!voice.setup.empty()) {
        plan.commands.push_back(voice.setup);
    }
    // Adds the vowel "@" so that there is voicing to cut into: "p" is spoken as "[[p@]]", and the
    // cut below then keeps 0.025 s of it.
    plan.commands.push_back(espeak(voice, 110, 55, tmp + "a.wav", "[[" + bare + "@]]"));
    // The cutting step reads bare samples, hence raw 16-bit mono at kSpeechRate, the rate
    // runCommand also passes to the cut. Only the leading silence is trimmed here, since the end
    // is settled by the cut.
    plan.commands.push_back({"sox", tmp + "a.wav", "-r", rate, "-c", "1", "-t", "raw", "-e", "signed", "-b", "16",
                             tmp + "b.raw", "silence", "1", "0.01", "0.5%"});
    char kept[16];
    std::snprintf(kept, sizeof kept, "%.3f", keep);
    plan.commands.push_back({kCutVoicing, tmp + "b.raw", tmp + "c.raw", kept});
    // Raw data has no header, so rate, encoding, size and channel count are given again before the
    // input name. They must match the command that wrote b.raw, or the sound changes speed or
    // turns to noise.
    plan.commands.push_back({"sox", "-t", "raw", "-r", rate, "-e", "signed", "-b", "16", "-c", "1", tmp + "c.raw",
                             tmp + "d.wav", "pad", "0.08", "0.15", "norm", "-1"});
    plan.commands.push_back(encode(tmp + "d.wav", out, 48));
}

// A tune as a chain of plucked notes: each note is "degree" steps of a major pentatonic scale above the root.
Command tune(const std::string& wav, const std::vector<int>& degrees, double beat, int rootSemitone, const char* voice,
             int octaveShift) {
    static const int scale[] = {0, 2, 4, 7, 9};
    Command c = {"sox", "-n", "-r", "44100", "-c", "1", wav};
    // In sox a ":" ends one effects chain and starts the next, whose sound follows in the same
    // output file. It may only stand between notes, so the first note gets none.
    bool first = true;
    for (int d : degrees) {
        if (!first) {
            c.push_back(":");
        }
        first = false;
        // A negative degree is a rest: a tone at zero volume that lasts a full beat, so later
        // notes stay in time.
        if (d < 0) {
            c.insert(c.end(), {"synth", std::to_string(beat), "sine", "440", "vol", "0"});
            continue;
        }
        // Five degrees make an octave. Degree 7 with root 0 and no shift is scale[2] = 4, plus 12
        // for the octave, minus 9, giving "%7", seven semitones above A4. The 9 makes root 0 the C
        // below A4. Degrees must not be negative here, as d % 5 would index outside the scale.
        int semis = rootSemitone + scale[d % 5] + 12 * (d / 5) + 12 * octaveShift - 9; // relative to A4
        c.insert(c.end(), {"synth", std::to_string(beat), voice, "%" + std::to_string(semis), "fade", "0",
                           std::to_string(beat), std::to_string(beat * 0.4)});
    }
    return c;
}

// A random walk over scale degrees that depends only on its arguments, so the same seed gives the
// same tune in each run. The unsigned arithmetic wraps by definition.
std::vector<int> melody(uint32_t seed, int count, int rests) {
    std::vector<int> notes;
    int d = 5;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The remainder 0 to 4 becomes a step from -2 to 2.
        int step = static_cast<int>((seed >> 16) % 5) - 2;
        // Keeps the degree within 2 to 9 by jumping back inside instead of stopping at the edge: 3
        // with step -2 would be 1 and becomes 4, 8 with step 2 would be 10 and becomes 7.
        d = d + step < 2 ? 4 : (d + step > 9 ? 7 : d + step);
        // Testing rests first lets 0 mean "no rests" and avoids a division by zero. The first note
        // of each group of four is never a rest, and d keeps its value through one, so the walk
        // goes on from there.
        notes.push_back(rests && (seed >> 8) % rests == 0 && i % 4 != 0 ? -1 : d);
    }
    return notes;
}

// The root degrees repeat every four bars, and odd notes lie two scale steps above the bar's root.
// With two notes per bar this gives 0 2, 3 5, 4 6, 2 4.
std::vector<int> bassLine(int bars, int perBar) {
    static const int roots[] = {0, 3, 4, 2};
    std::vector<int> notes;
    for (int b = 0; b < bars; ++b) {
        for (int i = 0; i < perBar; ++i) {
            notes.push_back(i % 2 ? roots[b % 4] + 2 : roots[b % 4]);
        }
    }
    return notes;
}

void music(const std::string& which, const std::string& edition, const std::string& tmp, const std::string& out,
           SoundPlan& plan) {
    uint32_t seed = 17;
    for (char ch : which + edition) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, so the
        // seed is the same on each platform.
        seed = seed * 31 + static_cast<uint8_t>(ch);
    }
    int root = rules::editionRow(rules::editionCodeForName(edition)).musicRoot;
    // An unknown name is no error: it gets the last value of each of these choices, 0.22 s, 32
    // notes and "pluck".
    double beat = which == "game" ? 0.3 : which == "end1c" ? 0.25 : which == "end1b" ? 0.18 : 0.22;
    int notes = which == "end1c" ? 16 : which == "end1b" ? 56 : which == "end1d" ? 48 : 32;
    const char* lead = which == "game" ? "sine" : which == "end1c" ? "square" : "pluck";
    plan.commands.push_back(tune(tmp + "lead.wav", melody(seed, notes, which == "game" ? 3 : 5), beat, root, lead, 0));
    // Each bar holds two bass notes of two beats, matching four lead notes, so both tracks end
    // together: for "game" 32 * 0.3 s and 8 * 2 * 0.6 s are both 9.6 s. Note counts must stay
    // multiples of 4 for this to hold.
    int bars = notes / 4;
    Command bass = tune(tmp + "bass.wav", bassLine(bars, 2), beat * 2, root, "triangle", -1);
    plan.commands.push_back(bass);
    plan.commands.push_back(
        {"sox", "-m", "-v", "0.7", tmp + "lead.wav", "-v", "0.5", tmp + "bass.wav", tmp + "mix.wav", "norm", "-3"});
    plan.commands.push_back(encode(tmp + "mix.wav", out, 64));
}

void effect(const std::vector<std::string>& a, const std::string& tmp, const std::string& out, SoundPlan& plan) {
    // The two branches differ in type, so the result is a temporary string in either case; binding
    // it to a const reference keeps it alive to the end of the function.
    const std::string& which = a.size() > 1 ? a[1] : "";
    std::string wav = tmp + "fx.wav";
    Command c = {"sox", "-n", "-r", "44100", "-c", "1", wav};
    if (which == "correct") {
        c.insert(c.end(), {"synth", "0.12", "pluck", "%3", ":", "synth", "0.12", "pluck", "%7", ":", "synth", "0.4",
                           "pluck", "%10", "fade", "0", "0.4", "0.3"});
    } else if (which == "pop") {
        c.insert(c.end(), {"synth", "0.09", "sine", "250-1400", "fade", "0", "0.09", "0.06"});
    } else if (which == "whoosh") {
        // Fading in for 0.35 s and out for 0.45 s fills the whole 0.8 s, so the noise swells and
        // dies away with no steady part.
        c.insert(c.end(), {"synth", "0.8", "pinknoise", "lowpass", "2500", "fade", "q", "0.35", "0.8", "0.45"});
    } else if (which == "character") {
        int n = a.size() > 2 ? std::atoi(a[2].c_str()) : 0;
        // Each number has its own pitch, 160 Hz apart. For n = 2, f is 740, and the sound glides
        // from 740 up to 1110 Hz and back. A missing or non-numeric part counts as 0.
        int f = 420 + 160 * n;
        c.insert(c.end(),
                 {"synth", "0.14", "sine", std::to_string(f) + "-" + std::to_string(f * 3 / 2), ":", "synth", "0.2",
                  "sine", std::to_string(f * 3 / 2) + "-" + std::to_string(f), "fade", "0", "0.2", "0.1"});
    } else if (which == "laser") {
        c.insert(c.end(), {"synth", "0.45", "square", "1600-180", "fade", "0", "0.45", "0.2", "vol", "0.5"});
    } else if (which == "blast") {
        // Mixes two separately made layers, so it needs commands of its own and returns before the
        // shared ending, which would add the unused single command c.
        plan.commands.push_back({"sox", "-n", "-r", "44100", "-c", "1", tmp + "rumble.wav", "synth", "3.0",
                                 "brownnoise", "lowpass", "500", "fade", "0.05", "3.0", "1.8"});
        plan.commands.push_back({"sox", "-n", "-r", "44100", "-c", "1", tmp + "tone.wav", "synth", "3.0", "sine",
                                 "70-30", "fade", "0.05", "3.0", "1.8"});
        plan.commands.push_back({"sox", "-m", tmp + "rumble.wav", tmp + "tone.wav", wav, "norm", "-1"});
        plan.commands.push_back(encode(wav, out, 64));
        return;
    } else {
        // An unknown effect name gives a plain 440 Hz tone, whereas an unknown recipe kind makes
        // planSound fail.
        c.insert(c.end(), {"synth", "0.2", "sine", "440"});
    }
    c.insert(c.end(), {"norm", "-2"});
    plan.commands.push_back(c);
    plan.commands.push_back(encode(wav, out, 64));
}

} // namespace

bool planSound(const std::string& art, const std::map<std::string, std::string>& values, const std::string& edition,
               const std::map<std::string, std::string>& phonics, const std::string& tmp, const std::string& out,
               SoundPlan& plan, std::string& error) {
    // Starting from an empty plan means that a failed call leaves no commands or key from an
    // earlier one.
    plan = SoundPlan();
    std::vector<std::string> a = split(art, ':');
    if (a.empty()) {
        error = "empty sound recipe";
        return false;
    }
    // A missing key reads as an empty string. For the accent this makes voiceFor fall back to the
    // first table row, unless a row has an empty code.
    auto value = [&](const char* k) {
        auto it = values.find(k);
        return it == values.end() ? std::string() : it->second;
    };
    std::string accent = value("accent");
    const std::string& kind = a[0];
    if (kind == "phonics") {
        std::string comp = value("component");
        auto it = phonics.find(comp);
        if (it == phonics.end()) {
            error = "no phonics sound for the component \"" + comp + "\" (add it to phonics.txt)";
            return false;
        }
        letterSpeech(it->second, accent, tmp, out, plan);
    } else if (kind == "say") {
        // Takes everything after the second colon, searching from index 4, just past "say:". It
        // works on the whole recipe instead of the split parts so that colons in the text survive:
        // "say:x:Look: a cat" speaks "Look: a cat". Without a second colon the text is empty.
        std::string text = art.substr(art.find(':', 4) == std::string::npos ? art.size() : art.find(':', 4) + 1);
        speech(text, voiceFor(accent, tmp), 135, 55, tmp, out, plan);
    } else if (kind == "music") {
        music(a.size() > 1 ? a[1] : "menu", edition, tmp, out, plan);
    } else if (kind == "fx") {
        effect(a, tmp, out, plan);
    } else if (kind == "vocals") {
        speech("Lumo Sprint! Let's read together!", {{}, {"-v", "en-gb-x-rp+f3"}}, 150, 70, tmp, out, plan);
    } else if (kind == "yeah") {
        plan.commands.push_back(
            {"espeak-ng", "-v", "en-us+f4", "-s", "170", "-p", "90", "-w", tmp + "y1.wav", "Yeah! Ha ha ha ha!"});
        plan.commands.push_back(
            {"espeak-ng", "-v", "en-gb+m3", "-s", "160", "-p", "75", "-w", tmp + "y2.wav", "Yay! Hee hee hee!"});
        plan.commands.push_back(
            {"sox", "-m", tmp + "y1.wav", tmp + "y2.wav", "-r", "22050", tmp + "y.wav", "norm", "-1"});
        plan.commands.push_back(encode(tmp + "y.wav", out, 48));
    } else if (kind == "beats") {
        Command kick = {"sox", "-n", "-r", "44100", "-c", "1", tmp + "kick.wav"};
        Command hat = {"sox", "-n", "-r", "44100", "-c", "1", tmp + "hat.wav"};
        // Each round adds one 0.5 s kick and two 0.25 s hats, the second at half volume, so both
        // tracks stay in step and last 22 * 0.5 = 11 s.
        for (int i = 0; i < 22; ++i) {
            if (i) {
                kick.push_back(":");
                hat.push_back(":");
            }
            kick.insert(kick.end(), {"synth", "0.5", "sine", "150-40", "fade", "0", "0.5", "0.38"});
            hat.insert(hat.end(), {"synth", "0.25", "whitenoise", "highpass", "6000", "fade",       "0",
                                   "0.25",  "0.22", ":",          "synth",    "0.25", "whitenoise", "highpass",
                                   "7000",  "fade", "0",          "0.25",     "0.23", "vol",        "0.5"});
        }
        plan.commands.push_back(kick);
        plan.commands.push_back(hat);
        plan.commands.push_back({"sox", "-m", "-v", "0.9", tmp + "kick.wav", "-v", "0.25", tmp + "hat.wav",
                                 tmp + "beats.wav", "norm", "-2"});
        plan.commands.push_back(encode(tmp + "beats.wav", out, 64));
    } else {
        error = "unknown sound recipe \"" + kind + "\"";
        return false;
    }
    std::ostringstream key;
    for (const auto& cmd : plan.commands) {
        for (const auto& part : cmd) {
            // Scratch names differ between runs; they do not change the sound.
            key << (part.rfind(tmp, 0) == 0 ? "~" + part.substr(tmp.size()) : part) << '\x1f';
        }
        key << '\n';
    }
    plan.key = key.str();
    return true;
}

// Matches the whole bare string and minds case, since "s" and "S" are different phonemes. Whatever
// the table lacks, vowels included, is Said, so a new consonant must be added here to be held or
// cut.
LetterSound letterSoundOf(const std::string& phonemes) {
    static const std::map<std::string, LetterSound> consonants = {
        {"p", LetterSound::UnvoicedStop},  {"t", LetterSound::UnvoicedStop}, {"k", LetterSound::UnvoicedStop},
        {"tS", LetterSound::UnvoicedStop}, {"h", LetterSound::UnvoicedStop}, {"b", LetterSound::VoicedStop},
        {"d", LetterSound::VoicedStop},    {"g", LetterSound::VoicedStop},   {"dZ", LetterSound::VoicedStop},
        {"w", LetterSound::Glide},         {"j", LetterSound::Glide},        {"kw", LetterSound::Glide},
        {"m", LetterSound::Held},          {"n", LetterSound::Held},         {"N", LetterSound::Held},
        {"l", LetterSound::Held},          {"r", LetterSound::Held},         {"s", LetterSound::Held},
        {"z", LetterSound::Held},          {"f", LetterSound::Held},         {"v", LetterSound::Held},
        {"S", LetterSound::Held},          {"Z", LetterSound::Held},         {"T", LetterSound::Held},
        {"D", LetterSound::Held},
    };
    auto it = consonants.find(withoutLengths(phonemes));
    return it == consonants.end() ? LetterSound::Said : it->second;
}

// Builds a data folder of links to the installed files, with a real "voices" folder inside to
// which the new voice file can be added. Returns false if the installed data cannot be found or
// the file cannot be opened.
bool prepareVoiceData(const std::string& dir, const std::string& name, const std::string& text) {
    // Every sound of the accent asks for it, from several threads: the first makes it, the others find it made.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    const fs::path root = fs::path(dir) / "espeak-ng-data";
    const fs::path file = root / "voices" / name;
    std::string have;
    // Compares the full text, so an edited voice definition causes a rebuild even where a folder
    // already exists.
    if (pack::readFile(file.string(), have) && have == text) {
        return true;
    }
    std::string installed;
    if (FILE* version = popen("espeak-ng --version", "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, version)) {
            const char* at = std::strstr(line, "Data at: ");
            if (at) {
                // Skips the 9 characters of "Data at: ". If only blanks follow, find_last_not_of
                // gives npos, npos + 1 is 0, and the whole string is erased, which the check below
                // treats as not found.
                installed = at + 9;
                installed.erase(installed.find_last_not_of(" \r\n") + 1);
            }
        }
        pclose(version);
    }
    std::error_code ec;
    if (installed.empty() || !fs::is_directory(fs::path(installed) / "voices", ec)) {
        return false;
    }
    // Clears an older build first. remove_all deletes links themselves and does not follow them,
    // so the installed data stays in place.
    fs::remove_all(root, ec);
    fs::create_directories(root / "voices", ec);
    for (const auto& e : fs::directory_iterator(installed, ec)) {
        // A link to "voices" would send the new file into the installed data, so that folder's
        // entries are linked one by one below.
        if (e.path().filename() != "voices") {
            fs::create_symlink(e.path(), root / e.path().filename(), ec);
        }
    }
    for (const auto& e : fs::directory_iterator(fs::path(installed) / "voices", ec)) {
        fs::create_symlink(e.path(), root / "voices" / e.path().filename(), ec);
    }
    // Written after the links, because the check at the top takes this file as the sign that the
    // folder is complete.
    std::ofstream out(file);
    out << text;
    return bool(out);
}

// Returns 0 on success, the program's own exit code if it ended normally, and -1 if it could not
// be started or waited for, or was ended by a signal.
int runCommand(const Command& cmd) {
    if (!cmd.empty() && cmd[0] == kVoiceData) {
        return cmd.size() == 4 && prepareVoiceData(cmd[1], cmd[2], cmd[3]) ? 0 : 1;
    }
    if (!cmd.empty() && cmd[0] == kCutVoicing) {
        std::vector<float> samples;
        if (cmd.size() != 4 || !readRawSamples(cmd[1], samples)) {
            return 1;
        }
        return writeRawSamples(cmd[2], cutAfterVoicingStarts(samples, kSpeechRate, std::atof(cmd[3].c_str()))) ? 0 : 1;
    }
    std::vector<char*> argv;
    static std::string quiet = "-V1";
    for (size_t i = 0; i < cmd.size(); ++i) {
        // argv only points into cmd's strings, which outlive the call. The cast is needed because
        // posix_spawnp takes non-const pointers, though it does not change the text.
        argv.push_back(const_cast<char*>(cmd[i].c_str()));
        // sox warns about every clipped sample of the synthesised noise; only errors matter here.
        if (i == 0 && cmd[0] == "sox") {
            argv.push_back(const_cast<char*>(quiet.c_str()));
        }
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Discards the program's normal output; its error output still reaches the caller's.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Finds the program through PATH and passes the arguments on without a shell. Failure is
    // reported by a non-zero return value, not by -1 and errno.
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace gen
