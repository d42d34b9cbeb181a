/*
 * Answers questions about the main menu's layout from fixed tables and short formulas. The rocking
 * angles and the dinosaurs both depend on the edition row's menuDecoration, which holds one value,
 * so no edition gets both. The tables are static locals, built on the first call and returned by
 * reference, so callers share one copy of each.
 */
#include "rules/MenuLayout.h"

#include "rules/Editions.h"

namespace rules {

int levelButtonDrop(float glowHeight) {
    // The cast drops the fraction: a glow 130 high gives 6.5, so the button stands 6 lower.
    return static_cast<int>(glowHeight * 0.05f);
}

float levelButtonRocking(int editionCode, int button) {
    if (editionRow(editionCode).menuDecoration != MenuDecoration::RockingButtons || button < 0 ||
        button >= kRockingButtons) {
        return 0.f;
    }
    return button % 2 == 0 ? -5.f : 5.f;
}

const std::vector<MenuDinosaur>& menuDinosaurs(int editionCode) {
    static const std::vector<MenuDinosaur> dinosaurs = {
        {"dino-red-2.png", 1, -0.73f, -0.23f, false, +10.f},
        {"dino-red-1.png", 1, 0.86f, -0.15f, true, -10.f},
        {"dino-blue-2.png", 0, -0.525f, -0.385f, false, -10.f},
        {"dino-blue-1.png", 0, 0.825f, -0.625f, false, +10.f},
    };
    // An empty list rather than a null pointer, so a caller can loop over the result for every
    // edition.
    static const std::vector<MenuDinosaur> none;
    return editionRow(editionCode).menuDecoration == MenuDecoration::Dinosaurs ? dinosaurs : none;
}

const std::vector<SecondMenuIcon>& secondMenuIcons() {
    static const std::vector<SecondMenuIcon> icons = {
        {"settings icon", "settingicon.png", "settingicon-pressed.png", kSettingsAnchor, 1.f, Overlay::Settings,
         "settings", false},
        {"guide icon", "guideicon.png", "guideicon-pressed.png", kGuideAnchor, 1.f, Overlay::Guide, "guide", true},
        {"credits icon", "crediticon.png", "crediticon-pressed.png", kCreditsAnchor, 1.f, Overlay::Credits, "credits",
         true},
        {"maker icon", "kivicon.png", "kivicon-pressed.png", kMakerAnchor, 0.5f, Overlay::Maker, "maker information",
         true},
    };
    return icons;
}

std::string pressedFrameName(const std::string& imageName) {
    // "x.png" -> "x-pressed.png"
    if (imageName.size() < 4) {
        return imageName + "-pressed.png";
    }
    // Cuts four bytes without looking at them, so the name must end in a dot and three letters.
    return imageName.substr(0, imageName.size() - 4) + "-pressed.png";
}

} // namespace rules
