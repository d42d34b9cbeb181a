#pragma once

#include "input/KIVControllerLayer.h"
#include "menus/CoverHold.h"
#include "menus/CreditsDelegate.h"
#include "menus/GuideDelegate.h"
#include "menus/KIVInfoDelegate.h"
#include "menus/SettingsDelegate.h"

#include "engine/Geometry.h"

#include <string>
#include <vector>

namespace engine {
class Menu;
class MenuItem;
} // namespace engine

class SettingsLayer;
class GuideLayer;
class CreditsLayer;
class KIVInfoLayer;

/// The hub of the game: background, twinkling stars, one button per level (with the edition's decoration)
/// and the second menu of icons. Choosing a level wiggles its button and then starts play.
class MainMenuLayer : public KIVControllerLayer,
                      public SettingsDelegate,
                      public KIVInfoDelegate,
                      public CreditsDelegate,
                      public GuideDelegate {
public:
    static constexpr int kSecondMenuTag = 1020;
    static constexpr int kLevelMenuTag = 1021;
    static constexpr int kOverlayZOrder = 10;
    static constexpr int kKeyHelpZOrder = 5; ///< The key-help strip's drawing order.

    /// A new layer (autoreleased), or null when the navigation base fails to set up.
    static MainMenuLayer* create();
    bool init() override;
    ~MainMenuLayer() override;

    void addMainMenu();                 ///< Level buttons and the edition's decoration.
    void addSecondMenu();               ///< Settings, guide, credits, maker icons and the main object.
    void mainMenuCallback(int level);   ///< A level was chosen: wiggle, sound, analytics.
    void moveToGamePlay(int level);     ///< The wiggle ended: store the level and start play.
    void secondMenuCallback(int index); ///< An icon of the second menu was chosen.
    void backButtonPressed();           ///< "BACK": closes the open overlay, or ends the application.

    void menuUp() override;
    void menuDown() override;
    void menuLeft() override;
    void menuRight() override;
    void menuSelect() override;
    void menuCancel() override;

    void settingsDidDismiss() override;
    void KIVInfoDidDismiss() override;
    void creditsDidDismiss() override;
    void guideDidDismiss() override;

    /// The colour name and level label recorded when level `level` is chosen; empty beyond the table.
    static std::string characterNameForLevel(int level);
    static std::string levelLabelForLevel(int level);
    /// Whole wiggles of 0.2 s that fit in `seconds` (double precision, truncated; none below 0.2).
    static unsigned wiggleCount(double seconds);

    engine::Menu* getLevelMenu() const { return levelMenu; }
    engine::Menu* getSecondMenu() const { return secondMenu; }
    const std::vector<engine::MenuItem*>& getLevelItems() const { return levelItems; }
    const std::vector<engine::MenuItem*>& getSecondItems() const { return secondItems; }
    engine::Menu* getDinoMenuBack() const { return dinoMenuBack; }
    engine::Menu* getDinoMenuFront() const { return dinoMenuFront; }
    const std::vector<engine::MenuItem*>& getDinoItemsBack() const { return dinoItemsBack; }
    const std::vector<engine::MenuItem*>& getDinoItemsFront() const { return dinoItemsFront; }
    int getSelectedMode() const { return selectedMode; }
    int getSelectedItem() const { return selectedItem; }
    bool isOverlayOpen() const;
    /// The open overlay, whichever of the four it is; null when none is open.
    engine::Node* getOpenOverlay() const { return openOverlay_; }
    /// True from the moment a level is chosen: nothing on the menu counts until play has begun.
    bool isLevelChosen() const { return levelChosen_; }
    /// What the open overlay hides and so is held (not moving, not drawn); brought up to time when it closes.
    const CoverHold& getCoverHold() const { return coverHold_; }

private:
    void setMenusEnabled(bool enabled); // level menu, second menu and, in 1C, the dinosaurs
    void addDinosaurs();
    void addRocking();
    void closeOpenOverlay();
    void reopenMenus();                     // after an overlay, unless a level is already starting
    void holdWhatTheOverlayHides(float dt); // every frame while an overlay is open
    bool isOwnChild(const engine::Node* node) const;
    bool closedAnOverlayThisFrame() const;

    engine::Size winSize;
    engine::Menu* levelMenu = nullptr;
    std::vector<engine::MenuItem*> levelItems;
    engine::Menu* secondMenu = nullptr;
    std::vector<engine::MenuItem*> secondItems;
    GuideLayer* guideOverlay = nullptr;
    SettingsLayer* settingsOverlay = nullptr;
    CreditsLayer* creditsOverlay = nullptr;
    KIVInfoLayer* infoOverlay = nullptr;
    engine::Menu* dinoMenuBack = nullptr;
    engine::Menu* dinoMenuFront = nullptr;
    std::vector<engine::MenuItem*> dinoItemsBack;
    std::vector<engine::MenuItem*> dinoItemsFront;
    engine::Node* openOverlay_ = nullptr; // the open overlay as a node, whichever of the four it is
    bool levelChosen_ = false;
    unsigned long long overlayClosedFrame_ = ~0ull; // the director's frame in which an overlay last closed
    std::vector<engine::Node*> stars_;              // children of the layer
    CoverHold coverHold_;
    static constexpr const char* kCoverHoldKey = "coverHold";
};

// Ownership: the menus, sprites and overlays are children of the layer (the scene graph owns them); the
// member pointers and item lists only name them. The overlays are told this layer as their delegate.
