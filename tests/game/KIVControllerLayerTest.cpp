/*
 * Sends key, button and stick events through the engine's dispatcher and checks which navigation
 * calls a KIVControllerLayer makes of them. ProbeLayer notes the calls in order and passes them on
 * to the base, so tests can compare both calls and log lines. Keys and buttons navigate on
 * release, while the stick fires when pushed past a threshold and then stays latched until it is
 * back near rest. The flag controllerConnected is static and outlives a layer, so the fixture
 * resets it before and after each test.
 */
#include "GameplayTestSupport.h"

#include "input/KIVControllerLayer.h"

#include "engine/EventDispatcher.h"
#include "engine/InputCodes.h"

namespace {

// Records the navigation operations that reach it, then runs the base (which logs).
class ProbeLayer : public KIVControllerLayer {
public:
    static ProbeLayer* create() { return engine::createAutoreleased<ProbeLayer>(); }
    // The comma operator makes the note first and then runs the base, whose word in the log would
    // be lost without that call.
    void menuUp() override { calls.push_back("up"), KIVControllerLayer::menuUp(); }
    void menuDown() override { calls.push_back("down"), KIVControllerLayer::menuDown(); }
    void menuLeft() override { calls.push_back("left"), KIVControllerLayer::menuLeft(); }
    void menuRight() override { calls.push_back("right"), KIVControllerLayer::menuRight(); }
    void menuSelect() override { calls.push_back("select"), KIVControllerLayer::menuSelect(); }
    void menuCancel() override { calls.push_back("cancel"), KIVControllerLayer::menuCancel(); }
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

class KIVControllerLayerTest : public GameplayTestBase {
protected:
    void SetUp() override {
        GameplayTestBase::SetUp();
        KIVControllerLayer::controllerConnected = false;
        scene = engine::Scene::create();
        layer = ProbeLayer::create();
        scene->addChild(layer);
        runScene(scene);
        h.clearLog();
    }
    void TearDown() override {
        KIVControllerLayer::controllerConnected = false;
        GameplayTestBase::TearDown();
    }

    engine::EventDispatcher* events() { return director->getEventDispatcher(); }

    void stick(int axis, float value) { events()->dispatchControllerAxis(&pad, axis, value); }

    engine::Scene* scene = nullptr;
    ProbeLayer* layer = nullptr;
    engine::Controller pad;
};

struct KeyCase {
    int code;
    const char* line; // the mapping's own log line
    Calls calls;
};

TEST_F(KIVControllerLayerTest, KeyReleaseMapsToOneNavigationCallAndLogsBothLines) {
    // Each direction has two codes, such as 28 and 161 for up. A mapped key logs its own line,
    // then the base's word, then the K-Key line, while 163 and 50 log no word. Comparing the first
    // and last lines therefore suits both kinds.
    const KeyCase cases[] = {
        {6, "keyboard esc", {"cancel"}},
        {28, "keyboard up", {"up"}},
        {161, "keyboard up", {"up"}},
        {29, "keyboard down", {"down"}},
        {162, "keyboard down", {"down"}},
        {26, "keyboard left", {"left"}},
        {159, "keyboard left", {"left"}},
        {27, "keyboard right", {"right"}},
        {160, "keyboard right", {"right"}},
        {164, "keyboard enter", {"select"}},
        {163, "Key with keycode 163 released", {}},
        {50, "Key with keycode 50 released", {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.code);
        layer->calls.clear();
        h.clearLog();
        events()->dispatchKeyReleased(c.code);
        EXPECT_EQ(layer->calls, c.calls);
        const std::string kLine = "K-Key with keycode " + std::to_string(c.code) + " released";
        ASSERT_GE(logLines().size(), 2u);
        EXPECT_EQ(logLines().front(), c.line);
        EXPECT_EQ(logLines().back(), kLine);
    }
    EXPECT_FALSE(KIVControllerLayer::controllerConnected) << "keys never mark a controller";
}

TEST_F(KIVControllerLayerTest, HeldEnterSelectsOnceOnRelease) {
    // Two presses without a release imitate a held key: both are logged, but only the later
    // release may select.
    events()->dispatchKeyPressed(engine::KEY_ENTER);
    events()->dispatchKeyPressed(engine::KEY_ENTER);
    advance(1.0);
    EXPECT_TRUE(layer->calls.empty());
    EXPECT_EQ(countLogged("Key with keycode 164 pressed"), 2);
    events()->dispatchKeyReleased(engine::KEY_ENTER);
    EXPECT_EQ(layer->calls, Calls{"select"});
}

TEST_F(KIVControllerLayerTest, ControllerButtonsNavigateOnReleaseOnly) {
    const std::pair<int, Calls> cases[] = {
        {1004, {"select"}}, {1005, {"cancel"}}, {1010, {"up"}}, {1011, {"down"}},
        {1012, {"left"}},   {1013, {"right"}},  {1006, {}},     {1014, {}},
    };
    for (const auto& [code, calls] : cases) {
        SCOPED_TRACE(code);
        layer->calls.clear();
        h.clearLog();
        events()->dispatchControllerButtonDown(&pad, code);
        // Checked between down and up, because a call made on the down event would otherwise look
        // like one made on release.
        EXPECT_TRUE(layer->calls.empty());
        events()->dispatchControllerButtonUp(&pad, code);
        EXPECT_EQ(layer->calls, calls);
        EXPECT_TRUE(logged("Controller Key with keycode " + std::to_string(code) + " pressed"));
        EXPECT_TRUE(logged("Controller Key with keycode " + std::to_string(code) + " released"));
    }
}

struct StickCase {
    const char* name;
    std::vector<std::pair<int, float>> events; // axis, value
    Calls calls;
};

TEST_F(KIVControllerLayerTest, StickLatchFiresOncePerPushWithHysteresis) {
    const int X = engine::CONTROLLER_AXIS_LEFT_X;
    const int Y = engine::CONTROLLER_AXIS_LEFT_Y;
    // With nothing latched, a value beyond 0.5 fires, and the latch opens once the same axis is
    // strictly within 0.25 of rest. In the first case 0.6 fires right, 0.9 and 0.3 are held, 0.2
    // releases and 0.7 fires right again. Values of exactly 0.5 or 0.25 change nothing. On the
    // vertical axis negative means up.
    const StickCase cases[] = {
        {"right push, hold, band, release, push",
         {{X, 0.0f}, {X, 0.6f}, {X, 0.9f}, {X, 0.3f}, {X, 0.2f}, {X, 0.7f}},
         {"right", "right"}},
        {"exactly 0.5 from rest fires nothing", {{X, 0.5f}, {X, -0.5f}, {Y, 0.5f}, {Y, -0.5f}}, {}},
        {"exactly 0.25 while latched right does not release", {{X, 0.6f}, {X, 0.25f}, {X, 0.9f}}, {"right"}},
        {"left push and release at -0.25 boundary",
         {{X, -0.6f}, {X, -0.25f}, {X, -0.9f}, {X, -0.2f}, {X, -0.7f}},
         {"left", "left"}},
        {"vertical up and down",
         {{Y, -0.8f}, {Y, -0.1f}, {Y, 0.8f}, {Y, 0.3f}, {Y, 0.1f}, {Y, 0.6f}},
         {"up", "down", "down"}},
        {"latched left ignores the vertical axis until released",
         {{X, -0.8f}, {Y, 1.0f}, {Y, 0.0f}, {X, -0.1f}, {Y, 0.9f}},
         {"left", "down"}},
        {"latched down ignores the horizontal axis",
         {{Y, 0.9f}, {X, 0.9f}, {X, -0.9f}, {Y, 0.0f}, {X, 0.9f}},
         {"down", "right"}},
        {"other axes only mark the controller", {{1002, 0.9f}, {1003, -0.9f}, {1016, 1.0f}}, {}},
    };
    for (const StickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A case can end latched. The left case stops at -0.7, so without this reset the vertical
        // case after it would have its events ignored and record no calls.
        layer->heldDirection = KIVControllerLayer::kNone;
        layer->calls.clear();
        KIVControllerLayer::controllerConnected = false;
        // Both axes share one latch, so order matters. After X at -0.8 fires left, Y at 1.0 is
        // ignored and Y at 0.0 does not release it; X at -0.1 does, and then Y at 0.9 fires down.
        for (const auto& [axis, value] : c.events) {
            stick(axis, value);
        }
        EXPECT_EQ(layer->calls, c.calls);
        EXPECT_TRUE(KIVControllerLayer::controllerConnected);
    }
}

TEST_F(KIVControllerLayerTest, ControllerFlagFollowsConnectionAndEvents) {
    events()->dispatchControllerConnected(&pad);
    EXPECT_TRUE(KIVControllerLayer::controllerConnected);
    EXPECT_TRUE(logged("Game controller connected"));
    events()->dispatchControllerDisconnected(&pad);
    EXPECT_FALSE(KIVControllerLayer::controllerConnected);
    EXPECT_TRUE(logged("Game controller disconnected"));
    // A key leaves the flag as the disconnection set it, while the button press after it turns the
    // flag on without a new connection event.
    events()->dispatchKeyReleased(engine::KEY_ENTER);
    EXPECT_FALSE(KIVControllerLayer::controllerConnected);
    events()->dispatchControllerButtonDown(&pad, engine::CONTROLLER_BUTTON_X);
    EXPECT_TRUE(KIVControllerLayer::controllerConnected) << "a button alone marks a controller";
    events()->dispatchControllerDisconnected(&pad);
    // A button release arriving after the disconnection sets the flag too, so the latest
    // controller event decides its value.
    events()->dispatchControllerButtonUp(&pad, engine::CONTROLLER_BUTTON_X);
    EXPECT_TRUE(KIVControllerLayer::controllerConnected);
}

TEST_F(KIVControllerLayerTest, OnlyTheFrontMostLayerHearsKeysAndButtons) {
    ProbeLayer* front = ProbeLayer::create();
    scene->addChild(front, 10);
    advance(kFrame);
    events()->dispatchKeyReleased(engine::KEY_ESCAPE);
    events()->dispatchControllerButtonUp(&pad, engine::CONTROLLER_BUTTON_A);
    stick(engine::CONTROLLER_AXIS_LEFT_X, 0.9f);
    EXPECT_EQ(front->calls, (Calls{"cancel", "select", "right"}));
    EXPECT_TRUE(layer->calls.empty());

    // No frame runs between the removal and the next key, so the layer behind must hear it at
    // once. The test holds no reference to the front layer and does not use the pointer again.
    front->removeFromParent();
    events()->dispatchKeyReleased(engine::KEY_ESCAPE);
    EXPECT_EQ(layer->calls, Calls{"cancel"}) << "once the front layer is gone the one behind hears the key";
}

TEST_F(KIVControllerLayerTest, BaseNavigationOperationsOnlyLog) {
    KIVControllerLayer* plain = engine::createAutoreleased<KIVControllerLayer>();
    // Order 5 puts this plain layer in front of the fixture's probe, which must therefore record
    // nothing.
    scene->addChild(plain, 5);
    advance(kFrame);
    const std::pair<int, const char*> cases[] = {
        {engine::KEY_UP_ARROW, "up"},       {engine::KEY_DOWN_ARROW, "down"}, {engine::KEY_LEFT_ARROW, "left"},
        {engine::KEY_RIGHT_ARROW, "right"}, {engine::KEY_ENTER, "select"},    {engine::KEY_ESCAPE, "cancel"},
    };
    for (const auto& [code, word] : cases) {
        h.clearLog();
        events()->dispatchKeyReleased(code);
        // The lines are the mapping's own, the base's word and the K-Key line, which puts the word
        // at index 1. A different count ends the test before the list is indexed.
        ASSERT_EQ(logLines().size(), 3u);
        EXPECT_EQ(logLines()[1], word);
    }
    EXPECT_TRUE(layer->calls.empty());
}

} // namespace
