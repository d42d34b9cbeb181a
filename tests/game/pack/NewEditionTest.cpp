// A fifth edition brought by a pack: its row (tests/fixtures/editions, made into rows by the build's own rule)
// plus its art and words, here 1D's generated ones under the new edition's folder. Played from start-up to the
// main menu again through the harness, it shows the row's choices and nothing of an edition's branch.

#include "GameTestFixture.h"

#include "ending/EndGameLayer1D.h"
#include "ending/EndGameScene.h"
#include "gameplay/GamePlayLayer.h"
#include "gameplay/GamePlayScene.h"
#include "gameplay/ScoreCard.h"
#include "menus/MainMenuScene.h"
#include "rules/Editions.h"
#include "rules/LetterRowLayout.h"

#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/InputCodes.h"
#include "engine/UserSettings.h"

#include <filesystem>
#include <string>

namespace {

const char* const kPackEditions[] = {
#include "PackEditionRows.inc"
};

namespace fs = std::filesystem;

class NewEditionTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        for (const char* row : kPackEditions) {
            std::string error;
            ASSERT_TRUE(rules::declareEdition(row, error)) << error;
        }
        edition = rules::editionCodeForName("1E");
        ASSERT_EQ(edition, 4) << "the pack's edition comes after the four shipped ones";
        host->setEdition(edition);

        // The pack: the generated content, with 1D's edition folder as 1E's.
        const fs::path content(LUMO_CONTENT_DIR);
        const fs::path pack = fs::path(h.tempDir()) / "pack-1e";
        fs::create_directories(pack / "assets");
        for (const auto& entry : fs::directory_iterator(content / "assets")) {
            fs::create_directory_symlink(entry.path(), pack / "assets" / entry.path().filename());
        }
        fs::create_directory_symlink(content / "assets" / "Lumo Sprint 1D", pack / "assets" / "Lumo Sprint 1E");
        host->expansion = (content / "expansion").string();
        engine::FileUtils::getInstance()->setDefaultResourceRootPath((pack / "assets").string() + "/");
        engine::FileUtils::getInstance()->resetSearchPaths();
        engine::UserSettings::getInstance()->setIntegerForKey("SPEED", 2);
    }

    template <class T> T* running() const { return dynamic_cast<T*>(director->getRunningScene()); }

    template <class F> bool advanceUntil(F condition, double seconds) {
        for (long long i = 0; i <= engine::test::Harness::framesFor(seconds); ++i) {
            if (condition()) {
                return true;
            }
            h.step();
        }
        return false;
    }

    void press(int key) {
        director->getEventDispatcher()->dispatchKeyPressed(key);
        director->getEventDispatcher()->dispatchKeyReleased(key);
        h.step();
    }

    static GamePlayLayer* gameplayLayer(engine::Scene* scene) {
        for (engine::Node* child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<GamePlayLayer*>(child)) {
                return layer;
            }
        }
        return nullptr;
    }

    static bool holdsFrogs(engine::Node* node) {
        if (dynamic_cast<EndGameLayer1D*>(node)) {
            return true;
        }
        for (engine::Node* child : node->getChildren()) {
            if (holdsFrogs(child)) {
                return true;
            }
        }
        return false;
    }

    std::size_t effectsNamed(const std::string& name) const {
        std::size_t n = 0;
        for (const auto& call : audio->callsOf(engine::RecordingAudioEngine::Op::PlayEffect)) {
            n += call.name == name ? 1 : 0;
        }
        return n;
    }

    /// Answers five words right in the running gameplay scene and waits for the end scene.
    void playAPass() {
        GamePlayLayer* layer = nullptr;
        ASSERT_TRUE(advanceUntil(
            [&] { return running<GamePlayScene>() && (layer = gameplayLayer(running<GamePlayScene>())); }, 5))
            << "no gameplay scene";
        EXPECT_FALSE(layer->scoreCard->secondPeekCharacter) << "the row's strip peeks from a corner, alone";
        for (int i = 0; i < 5; ++i) {
            if (layer->optionsShown) {
                ASSERT_TRUE(advanceUntil([&] { return !layer->optionsShown; }, 10)) << "no next turn";
            }
            ASSERT_TRUE(advanceUntil([&] { return layer->optionsShown; }, 40)) << "the buttons never came";
            layer->mainCallback(layer->correctOption);
        }
        ASSERT_TRUE(advanceUntil([&] { return running<EndGameScene>() != nullptr; }, 10)) << "no end scene";
        EXPECT_TRUE(holdsFrogs(running<EndGameScene>())) << "1E's row reuses 1D's celebration";
    }

    int edition = rules::kUnknownEdition;
};

TEST_F(NewEditionTest, AFifthEditionFromItsRowPlaysFromStartUpToTheMainMenuAgain) {
    const rules::EditionRow& row = rules::editionRow(edition);
    EXPECT_EQ(row.title, "Lumo Sprint 1E");
    EXPECT_EQ(row.celebration, rules::Celebration::Frogs);
    EXPECT_EQ(row.musicRoot, 9);
    EXPECT_FLOAT_EQ(rules::buttonRowShare(edition), 0.6f);
    EXPECT_FALSE(rules::shiftsLast(edition, 3, "t")) << "1D shifts it; 1E's row does not";

    GameApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    GameApp::isExpansionLoaded.store(true);
    ASSERT_TRUE(advanceUntil([&] { return running<MainMenuScene>() != nullptr; }, 20)) << "no main menu";
    bool searchesItsFolder = false;
    for (const std::string& path : engine::FileUtils::getInstance()->getSearchPaths()) {
        searchesItsFolder = searchesItsFolder || path.find("/Lumo Sprint 1E/") != std::string::npos;
    }
    EXPECT_TRUE(searchesItsFolder);

    // The second level, chosen by keys: Right moves from the icons to the level buttons, Up to the next level.
    press(engine::KEY_RIGHT_ARROW);
    press(engine::KEY_UP_ARROW);
    press(engine::KEY_ENTER);
    playAPass();
    EXPECT_GE(effectsNamed("effects/correct word effect.mp3"), 5u) << "the row's strip sounds the correct word";
    EXPECT_EQ(effectsNamed("effects/characterPop.mp3"), 0u) << "1D's pop is not in 1E's row";

    // Ten words in the level: five are left, so the end scene leads to a second pass and then to the menu.
    ASSERT_TRUE(advanceUntil([&] { return running<GamePlayScene>() != nullptr; }, 30)) << "no second pass";
    playAPass();
    EXPECT_TRUE(advanceUntil([&] { return running<MainMenuScene>() != nullptr; }, 30)) << "no way back to the menu";
    EXPECT_FALSE(h.logContains("is not known")) << "the edition was known everywhere";
    EXPECT_TRUE(h.exitStatuses().empty());
}

} // namespace
