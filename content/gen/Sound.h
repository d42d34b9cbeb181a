#pragma once
// Turns the manifest's sound recipes into command lines for espeak-ng, sox and lame.

#include <map>
#include <string>
#include <vector>

namespace gen {

using Command = std::vector<std::string>;

struct SoundPlan {
    std::vector<Command> commands; // run in order; the last one writes the MP3
    std::string key;               // identifies the recipe, so that an unchanged sound is not made again
};

// How a letter's sound is made pure from its phonemes: a stop (or "h", "ch") is synthesised with a vowel and cut
// where the vowel starts; a voiced stop keeps a trace of it, a glide ("w", "y", "qu") a little more; a sound that
// can be held ("mmm", "sss") is held; the rest (vowels, "x") is said as written.
enum class LetterSound { UnvoicedStop, VoicedStop, Glide, Held, Said };
LetterSound letterSoundOf(const std::string& phonemes);

// The internal step that cuts a sound after its voicing starts: {kCutVoicing, raw in, raw out, seconds kept}.
// runCommand runs it in-process; raw files are 16-bit mono at kSpeechRate.
extern const char* const kCutVoicing;

// The internal step that readies a private espeak-ng data folder holding a voice of ours: {kVoiceData, folder,
// voice name, voice file text}. The folder is made once and made again when the voice's text changes.
extern const char* const kVoiceData;
constexpr int kSpeechRate = 22050;

// `phonics` maps a component to its espeak-ng phonemes. `tmp` is a scratch file prefix for this sound.
bool planSound(const std::string& art, const std::map<std::string, std::string>& values, const std::string& edition,
               const std::map<std::string, std::string>& phonics, const std::string& tmp, const std::string& out,
               SoundPlan& plan, std::string& error);

// Runs one command without a shell; returns its exit status (-1 when it could not start).
int runCommand(const Command& cmd);

} // namespace gen
