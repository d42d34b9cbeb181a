/*
 * Checks how a button lays out a word's components over its labels, dims them and answers a press.
 * Each test works on one button built from sprite frames, so the frame cache is filled before the
 * button is created, and initLabels runs before a word is set. Presses are counted through the
 * callback given at creation.
 */
#include "GameplayTestSupport.h"

namespace {

class GameButtonTest : public GamePlayFixture {
protected:
    void SetUp() override {
        GamePlayFixture::SetUp();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Game Screen.plist");
        button = GameButton::create(engine::Sprite::createWithSpriteFrameName("gameButton0.png"),
                                    engine::Sprite::createWithSpriteFrameName("gameButtonPressed0.png"),
                                    [this](engine::Ref*) { ++presses; });
        ASSERT_NE(button, nullptr);
        // The button is given no parent here, so the fixture holds its own reference until
        // TearDown gives it back.
        button->retain();
        button->initLabels();
    }
    void TearDown() override {
        button->release();
        GamePlayFixture::TearDown();
    }

    GameButton* button = nullptr;
    int presses = 0;
};

struct LabelCase {
    int edition;
    std::vector<std::string> components;
    float heightFactor;
    bool shifted;
};

TEST_F(GameButtonTest, WordIsCentredOnTheButtonAtTheEditionsHeight) {
    // Edition 0 puts the word at 0.6 of the button's height, the others, -1 included, at 0.55. The
    // last label is set apart in edition 3 with three or four components, but not with two.
    const LabelCase cases[] = {
        {0, {"c", "a", "t"}, 0.6f, false},      {1, {"c", "a", "t"}, 0.55f, false},
        {2, {"sh", "i", "p"}, 0.55f, false},    {3, {"b", "a", "th"}, 0.55f, true},
        {3, {"a", "t"}, 0.55f, false},          {0, {"s", "t", "a", "mp"}, 0.6f, false},
        {3, {"s", "o", "f", "t"}, 0.55f, true}, {-1, {"l", "igh", "t"}, 0.55f, false},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE("edition " + std::to_string(c.edition) + ", " + c.components.front());
        host->setEdition(c.edition);
        // Fills all four labels, so that a shorter word must clear the ones it leaves over.
        button->setLabel({"f", "r", "o", "g"}); // four labels in use before
        button->setLabel(c.components);
        const int n = static_cast<int>(c.components.size());
        float total = 0;
        for (int i = 0; i < n; ++i) {
            engine::Label* label = button->wordLabels[i];
            EXPECT_EQ(label->getString(), LetterRow::shownText(c.components[i]));
            EXPECT_EQ(label->getColor(), i % 2 == 0 ? engine::Color3B(0, 0, 0) : engine::Color3B(112, 112, 112));
            EXPECT_FLOAT_EQ(label->getPositionY(), GameplayContent::kButtonHeight * c.heightFactor);
            total += label->getBoundingBox().size.width;
        }
        for (int i = n; i < 4; ++i) {
            EXPECT_EQ(button->wordLabels[i]->getString(), "") << "label " << i << " cleared";
        }
        const float w0 = button->wordLabels[0]->getBoundingBox().size.width;
        // Positions are label centres. With widths 20, 30 and 10 the total is 60, so the first
        // centre lies 30 - 10 = 20 left of the button's middle. The extra gap of a shifted word is
        // not part of the total.
        EXPECT_FLOAT_EQ(button->wordLabels[0]->getPositionX(), GameplayContent::kButtonWidth / 2 - total / 2 + w0 / 2);
        const engine::Rect last = button->wordLabels[n - 1]->getBoundingBox();
        const engine::Rect before = button->wordLabels[n - 2]->getBoundingBox();
        // A shifted last label 20 wide stands 3 away from its neighbour; otherwise the two touch.
        EXPECT_NEAR(last.getMinX() - before.getMaxX(), c.shifted ? 0.15f * last.size.width : 0.f, 1e-3);
    }
}

TEST_F(GameButtonTest, WordOfAnOddLengthLeavesThePreviousWord) {
    button->setLabel({"d", "o", "g"});
    // One, none and five components all fall outside the two to four that make a word; three, as
    // in "dog", is accepted.
    for (const std::vector<std::string>& odd : {std::vector<std::string>{"a"}, std::vector<std::string>{},
                                                std::vector<std::string>{"a", "b", "c", "d", "e"}}) {
        button->setLabel(odd);
        EXPECT_EQ(button->wordLabels[0]->getString(), "d");
        EXPECT_EQ(button->wordLabels[2]->getString(), "g");
    }
}

TEST_F(GameButtonTest, LabelsAreChildrenThatDimWithTheButton) {
    for (engine::Label* label : button->wordLabels) {
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getParent(), button);
        EXPECT_EQ(label->getLocalZOrder(), 1);
        EXPECT_EQ(label->getFontSize(), 36.f);
        EXPECT_EQ(label->getTTFConfig().fontFilePath, "Century-Gothic.ttf");
    }
    button->setLabel({"c", "a", "t"});
    // The label's own opacity is not touched; the value shown comes down from its parent.
    button->setOpacity(128);
    EXPECT_EQ(button->wordLabels[0]->getDisplayedOpacity(), 128);
}

TEST_F(GameButtonTest, ActivateRunsTheCallbackOnlyWhenEnabled) {
    button->activate();
    EXPECT_EQ(presses, 1);
    button->setEnabled(false);
    button->activate();
    EXPECT_EQ(presses, 1);
}

} // namespace
