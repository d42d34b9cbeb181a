/*
 * Turns parsed JSON objects into plain records for GameManger::saveValues. Small local helpers
 * read numbers, points and strings, and the constructors combine them. Numbers and strings are
 * copied, so a finished record holds nothing that points back into the document.
 */
#include "startup/GameRecords.h"

#include "rules/GameplayLayout.h"

namespace {

// GetInt takes whole numbers alone: a value such as 12.5, or a missing key, trips RapidJSON's
// assertion, hence the need for the check beforehand.
float coordinate(const rapidjson::Value& object, const char* key) {
    return static_cast<float>(object[key].GetInt());
}

engine::Vec2 point(const rapidjson::Value& object, const char* xKey, const char* yKey) {
    return engine::Vec2(coordinate(object, xKey), coordinate(object, yKey));
}

engine::Vec2 point(const rapidjson::Value& object, const rules::AnchorKeys& keys) {
    return point(object, keys.x, keys.y);
}

// Copies by length and not up to the first zero character.
std::string text(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value& value = object[key];
    return std::string(value.GetString(), value.GetStringLength());
}

} // namespace

KIVWord::KIVWord(const rapidjson::Value& object) {
    image = text(object, "image");
    sound = text(object, "sound");
    word = text(object, "word");
    for (const auto& component : object["components"].GetArray()) {
        components.emplace_back(component.GetString(), component.GetStringLength());
    }
}

KIVLevel::KIVLevel(const rapidjson::Value& object) : name(text(object, "name")), cloudName(text(object, "cloudname")) {
    for (const auto& word : object["words"].GetArray()) {
        words.push_back(std::make_unique<KIVWord>(word));
    }
}

LSLevel::LSLevel(const rapidjson::Value& object)
    : position(point(object, "x", "y")), imageName(text(object, "imagename")), shadowName(text(object, "shadowname")),
      numberName(text(object, "numbername")), numberPosition(point(object, "numberx", "numbery")) {}

LSMainObject::LSMainObject(const rapidjson::Value& object)
    : imageName(text(object, "imagename")), position(point(object, "x", "y")) {}

// The three buttons take their keys from entries 0, 1 and 2 of one table, so its order decides
// which button gets which position.
KIVGameAnchor::KIVGameAnchor(const rapidjson::Value& anchors)
    : gameCharacter(point(anchors, rules::kWordPictureAnchor)), gameObject(point(anchors, rules::kScoreStripAnchor)),
      gameButton1(point(anchors, rules::kAnswerButtonAnchors[0])),
      gameButton2(point(anchors, rules::kAnswerButtonAnchors[1])),
      gameButton3(point(anchors, rules::kAnswerButtonAnchors[2])) {}

// GetDouble also accepts whole numbers, so a duration may be written as 1 or 1.0.
KIVAnimation::KIVAnimation(const rapidjson::Value& object) {
    gameObjectDuration = object["gameobject"]["duration"].GetDouble();
    for (const auto& entry : object["mainmenu"].GetArray()) {
        mainMenuDurations.push_back(entry["duration"].GetDouble());
    }
}
