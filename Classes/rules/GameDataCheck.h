#pragma once

#include <rapidjson/document.h>

#include <string>

/// Checks a parsed data file against what its readers take from it, before anything is read, so that the
/// readers never meet a missing key or a value of another type. The first problem found is described with
/// the path where it was found, such as `levels[2].words[4].components`.
namespace GameDataCheck {

/// "gamedata.json" as read for the screen entry `screenIndex`. Empty when it can be read, else the problem.
std::string checkGameData(const rapidjson::Value& document, int screenIndex);

/// "gamedata1.json" (the screen profiles). Empty when it can be read, else the problem.
std::string checkProfiles(const rapidjson::Value& document);

/// "<file>: <problem>" for a file that is not JSON at all: the parser's message and the byte offset.
std::string describeParseError(const std::string& file, const rapidjson::Document& document);

/// How deep arrays and objects may nest in a data file; the game's own files need four levels.
constexpr int kMaxNesting = 64;

/// Parses `text` (the whole file named `file` in messages) into `document`. Empty when it is JSON, else
/// "<file>: <problem>". Nesting beyond kMaxNesting is refused before the parser, which recurses, sees it.
std::string parse(rapidjson::Document& document, const std::string& text, const std::string& file);

/// The longest a level button may wiggle before play starts, in seconds.
constexpr double kMaxWiggleSeconds = 60.0;

} // namespace GameDataCheck
