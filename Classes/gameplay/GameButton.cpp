/*
 * Builds an answer button whose word is spread over four child labels, which LetterRow fills and
 * lays out as it does for the letter row. initLabels has to run before setLabel, which otherwise
 * only logs and returns. The height of the row within the button depends on the edition that
 * ActivityController reports.
 */
#include "gameplay/GameButton.h"

#include "gameplay/LetterRow.h"
#include "host/ActivityController.h"
#include "startup/GameManger.h"

#include "engine/Label.h"
#include "engine/Log.h"

GameButton* GameButton::create(engine::Node* normalImage, engine::Node* selectedImage,
                               const engine::MenuItem::Callback& callback) {
    return engine::createAutoreleased<GameButton>(normalImage, selectedImage, nullptr, callback);
}

void GameButton::initLabels() {
    for (engine::Label*& label : wordLabels) {
        label = engine::Label::createWithTTF("", rules::kLetterFont, static_cast<float>(GameManger::fontSizeRead));
        addChild(label, 1);
    }
}

void GameButton::setLabel(std::vector<std::string> components) {
    const int n = static_cast<int>(components.size());
    if (n < 2 || n > 4) {
        engine::log("GameButton setLabel: a word of %d components cannot be shown", n);
        return;
    }
    if (!wordLabels[0]) {
        engine::log("GameButton setLabel: the labels were never made");
        return;
    }
    LetterRow::setTexts(wordLabels, components);
    // Labels beyond the new word are emptied, or a two-component word after a four-component one
    // would still show the old third and fourth.
    for (int i = n; i < 4; ++i) {
        wordLabels[i]->setString("");
    }
    const int edition = ActivityController::getSharedInstance()->getBuildConstant();
    const float f = rules::buttonRowShare(edition);
    const engine::Rect box = getBoundingBox();
    LetterRow::place(wordLabels, components, box.size.width / 2, box.size.height * f, edition);
}

void GameButton::activate() {
    engine::MenuItemSprite::activate();
}
