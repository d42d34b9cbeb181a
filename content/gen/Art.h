#pragma once
// Draws the pictures named by the manifest's art column.

#include "Canvas.h"

#include <string>
#include <vector>

namespace gen {

// An edition's look, read from its edition file.
struct Theme {
    std::string code;  // "1A"; empty outside the editions
    std::string name;  // rocket, monkeys, dinosaurs, frogs
    std::string title; // "Lumo Sprint 1A"
    Color sky1, sky2, ground, accent, button, buttonDark, panel, panelEdge, ink;
    Color path;                    // the light ground under the letter row: black and grey text must read well on it
    std::vector<Color> characters; // one per level: yellow, blue, green, red
};

bool parseTheme(const std::string& editionJson, Theme& theme, std::string& error);
Theme neutralTheme();

// Draws recipe `art` into the canvas (already of the item's size). `values` gives the emoji of a word picture.
// The guide's example: the word it spells letter by letter ("cat") and the three answer buttons it then shows, the
// word between the two words the game offers beside it (its neighbours in the sample lists).
struct GuideExample {
    std::string word;
    std::vector<std::string> components;
    std::string emoji; // the word's picture in the sample lists
    std::vector<std::string> buttons;
};
const GuideExample& guideExample();

bool drawArt(const std::string& art, const std::string& emoji, const Theme& theme, Canvas& c, std::string& error);

} // namespace gen
