#include "GameData.h"

#include "rules/GameplayLayout.h"
#include "rules/MenuLayout.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>

namespace pack {

namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

int round(double v) {
    return static_cast<int>(std::lround(v));
}

void point(Writer& w, const char* kx, const char* ky, double x, double y) {
    w.Key(kx);
    w.Int(round(x));
    w.Key(ky);
    w.Int(round(y));
}

void point(Writer& w, const rules::AnchorKeys& keys, double x, double y) {
    point(w, keys.x, keys.y, x, y);
}

} // namespace

std::string profilesJson(const Pack& pack) {
    rapidjson::StringBuffer buf;
    Writer w(buf);
    w.StartObject();
    w.Key("screens");
    w.StartArray();
    for (const auto& p : pack.profiles) {
        w.StartObject();
        w.Key("width");
        w.Int(p.width);
        w.Key("height");
        w.Int(p.height);
        w.Key("profile");
        w.String(p.name.c_str());
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return std::string(buf.GetString()) + "\n";
}

bool gameDataJson(const Pack& pack, const Edition& ed, std::string& json, std::string& error) {
    rapidjson::Document d;
    d.Parse(ed.sourceText.c_str());
    if (d.HasParseError() || !d.IsObject()) {
        error = ed.code + ": the edition file does not parse";
        return false;
    }
    if (!d.HasMember("stars") || !d["stars"].IsArray() || !d.HasMember("durations") || !d["durations"].IsObject() ||
        !d["durations"].HasMember("gameobject") || !d["durations"]["gameobject"].IsNumber() ||
        !d["durations"].HasMember("mainmenu") || !d["durations"]["mainmenu"].IsArray() ||
        d["durations"]["mainmenu"].Size() != ed.levels.size() || !d.HasMember("mainObject") ||
        !d["mainObject"].IsString() || !d.HasMember("levelShadows") || !d["levelShadows"].IsBool()) {
        error = ed.code + ": the edition file needs \"stars\", \"durations\" (one per level), \"mainObject\" and "
                          "\"levelShadows\"";
        return false;
    }
    const Profile& first = pack.profiles.front();
    bool shadows = d["levelShadows"].GetBool();
    std::string mainObject = d["mainObject"].GetString();

    rapidjson::StringBuffer buf;
    Writer w(buf);
    w.StartObject();
    w.Key("screens");
    w.StartArray();
    for (const auto& p : pack.profiles) {
        const double W = p.width, H = p.height;
        const double s = H / first.height;
        w.StartObject();
        w.Key("profile");
        w.String(p.name.c_str());
        w.Key("fontSizeInstruction");
        w.Int(round(96 * s));
        w.Key("fontSizeRead");
        w.Int(round(44 * s));
        w.Key("anchors");
        w.StartObject();
        w.Key("stars");
        w.StartArray();
        for (const auto& st : d["stars"].GetArray()) {
            w.StartObject();
            point(w, "x", "y", st[0].GetDouble() * W, st[1].GetDouble() * H);
            w.EndObject();
        }
        w.EndArray();
        // Gameplay: the word picture above the letter row; the score strip at the right edge, far enough in
        // that the character peeking out of it (tilted 45 degrees near its right edge in 1A) stays on the
        // screen while the strip wobbles; the three answer buttons centred along the bottom, below the strip.
        point(w, rules::kWordPictureAnchor, W / 2, H * 0.6);
        point(w, rules::kScoreStripAnchor, W - 130 * s, H / 2);
        double centre = W / 2;
        for (int i = 0; i < 3; ++i) {
            point(w, rules::kAnswerButtonAnchors[static_cast<std::size_t>(i)], centre + (i - 1) * 255 * s, 72 * s);
        }
        // The main menu, laid out for the narrowest screen (4:3, 853 units wide at this scale) with the
        // picture sizes of the manifest: a column of 90-unit icons at the left edge (the maker icon, drawn at
        // half its size, at the bottom), the name in the title area at the top centre, the main object at the
        // top right, and below them a row of four 150-unit level buttons 195 apart. Each button's number badge
        // sits above its glow (180 units), so neither its button nor a neighbour covers it; the glows stay
        // below the icon column. The audit checks that none of these pictures overlap on any screen.
        point(w, rules::kSettingsAnchor, 60 * s, H - 60 * s);
        point(w, rules::kGuideAnchor, 60 * s, H - 160 * s);
        point(w, rules::kCreditsAnchor, 60 * s, H - 260 * s);
        point(w, rules::kMakerAnchor, 60 * s, 60 * s);
        w.Key("levels");
        w.StartArray();
        for (size_t i = 0; i < ed.levels.size(); ++i) {
            double x = W / 2 + (static_cast<double>(i) - 1.5) * 195 * s;
            double y = 240 * s;
            w.StartObject();
            point(w, "x", "y", x, y);
            std::string image = "levelButton" + std::to_string(i) + ".png";
            std::string shadow = shadows ? "levelGlow" + std::to_string(i) + ".png" : "";
            std::string number = "levelNumber" + std::to_string(i + 1) + ".png";
            w.Key("imagename");
            w.String(image.c_str());
            w.Key("shadowname");
            w.String(shadow.c_str());
            w.Key("numbername");
            w.String(number.c_str());
            point(w, "numberx", "numbery", x + 40 * s, y + 120 * s);
            w.EndObject();
        }
        w.EndArray();
        w.Key("gameobject");
        w.StartObject();
        w.Key("imagename");
        w.String(mainObject.c_str());
        point(w, "x", "y", W - 110 * s, H - 120 * s);
        w.EndObject();
        w.EndObject();
        w.EndObject();
    }
    w.EndArray();

    w.Key("praises");
    w.StartArray();
    for (const auto& p : praiseNames()) {
        w.String((p + ".mp3").c_str());
    }
    w.EndArray();

    w.Key("animations");
    w.StartObject();
    w.Key("gameobject");
    w.StartObject();
    w.Key("duration");
    w.Double(d["durations"]["gameobject"].GetDouble());
    w.EndObject();
    w.Key("mainmenu");
    w.StartArray();
    for (const auto& v : d["durations"]["mainmenu"].GetArray()) {
        w.StartObject();
        w.Key("duration");
        w.Double(v.GetDouble());
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();

    w.Key("gameLevels");
    w.StartArray();
    for (int i = 0; i <= 5; ++i) {
        w.String(("scoreStrip" + std::to_string(i) + ".png").c_str());
    }
    w.EndArray();

    w.Key("levels");
    w.StartArray();
    for (const auto& l : ed.levels) {
        w.StartObject();
        w.Key("name");
        w.String(l.name.c_str());
        w.Key("cloudname");
        w.String(l.cloudName.c_str());
        w.Key("words");
        w.StartArray();
        for (const auto& word : l.words) {
            w.StartObject();
            w.Key("image");
            w.String(("word-" + word.word + ".png").c_str());
            w.Key("sound");
            w.String((word.word + ".mp3").c_str());
            w.Key("word");
            w.String(word.word.c_str());
            w.Key("components");
            w.StartArray();
            for (const auto& c : word.components) {
                w.String(c.c_str());
            }
            w.EndArray();
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    json = std::string(buf.GetString()) + "\n";
    return true;
}

} // namespace pack
