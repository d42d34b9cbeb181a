/*
 * Checks how the notification center registers, delivers and removes callbacks, using the bare
 * addresses of the fixture's ints as targets. Each test registers lambdas that record into locals,
 * posts by name, then compares the record at once, since delivery happens inside the post. The
 * later tests change the list of observers, or post again, from within a running callback. Those
 * callbacks hold references to locals, so posts belong inside the test body that registered them.
 */
#include "Harness.h"

#include "engine/Notifications.h"
#include "engine/Ref.h"

using namespace engine;
using engine::test::EngineTest;

namespace {

class NotificationsTest : public EngineTest {
protected:
    NotificationCenter* center = NotificationCenter::getInstance();
    int a = 0, b = 0, c = 0; // observer targets
};

class Payload : public Ref {
public:
    static Payload* create() { return createAutoreleased<Payload>(); }
    bool init() { return true; }
};

} // namespace

TEST_F(NotificationsTest, DeliversSynchronouslyToObserversOfTheName) {
    std::vector<std::string> heard;
    center->addObserver(&a, "BACK", [&](Ref*) { heard.push_back("a BACK"); });
    center->addObserver(&b, "BACK", [&](Ref*) { heard.push_back("b BACK"); });
    center->addObserver(&a, "DID_EXIT", [&](Ref*) { heard.push_back("a DID_EXIT"); });
    center->addObserver(&a, "BACK", [&](Ref*) { heard.push_back("a BACK again"); }); // same pair: ignored
    center->postNotification("BACK");
    // Delivery follows the order of registration, and the ignored duplicate did not replace the
    // first callback of its pair.
    EXPECT_EQ(heard, (std::vector<std::string>{"a BACK", "b BACK"}));
    center->postNotification("DID_EXIT");
    center->postNotification("NOBODY");
    EXPECT_EQ(heard.back(), "a DID_EXIT");
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(center->observerCount("BACK"), 2u);
}

TEST_F(NotificationsTest, PayloadReachesTheObserverAlive) {
    Ref* seen = nullptr;
    unsigned refsDuring = 0;
    center->addObserver(&a, "X", [&](Ref* p) {
        seen = p;
        refsDuring = p ? p->referenceCount() : 0;
    });
    Payload* payload = Payload::create();
    center->postNotification("X", payload);
    EXPECT_EQ(seen, payload);
    // The count is 1 outside the post and 2 inside it, so the center holds a reference of its own
    // only for the delivery.
    EXPECT_EQ(refsDuring, 2u) << "held while it is delivered";
    EXPECT_EQ(payload->referenceCount(), 1u);
}

TEST_F(NotificationsTest, RemovalDuringAPostIsSafeAndTakesEffectAtOnce) {
    struct Case {
        const char* name;
        // Which observer the first one removes while "N" is delivered: itself, a later one, or everything of b.
        std::function<void(NotificationCenter*, void*, void*)> removeDuring;
        std::vector<std::string> heardFirst;
        std::size_t leftAfter;
    };
    const Case cases[] = {
        {"itself", [](NotificationCenter* nc, void* self, void*) { nc->removeObserver(self, "N"); }, {"a", "b"}, 1},
        {"a later one", [](NotificationCenter* nc, void*, void* other) { nc->removeObserver(other, "N"); }, {"a"}, 1},
        {"all of a later target",
         [](NotificationCenter* nc, void*, void* other) { nc->removeAllObservers(other); },
         {"a"},
         1},
        {"everything", [](NotificationCenter* nc, void*, void*) { nc->clear(); }, {"a"}, 0},
    };
    for (const Case& c : cases) {
        // The "itself" case leaves b registered. Without this clear, the next case's b would be
        // ignored as a duplicate, and the old callback would write to a `heard` that is gone.
        center->clear();
        std::vector<std::string> heard;
        center->addObserver(&a, "N", [&, fn = c.removeDuring](Ref*) {
            heard.push_back("a");
            fn(center, &a, &b);
        });
        center->addObserver(&b, "N", [&](Ref*) { heard.push_back("b"); });
        center->postNotification("N");
        // Only "itself" still reaches b: a's removal must not skip the next observer, while the
        // other cases drop b before its turn.
        EXPECT_EQ(heard, c.heardFirst) << c.name;
        EXPECT_EQ(center->observerCount("N"), c.leftAfter) << c.name;
    }
}

TEST_F(NotificationsTest, ObserverAddedDuringAPostHearsOnlyLaterPosts) {
    int lateHeard = 0;
    center->addObserver(&a, "N", [&](Ref*) { center->addObserver(&b, "N", [&](Ref*) { ++lateHeard; }); });
    center->postNotification("N");
    EXPECT_EQ(lateHeard, 0);
    // This post runs a's callback again, but its second registration of b is a duplicate, so
    // lateHeard ends at 1.
    center->postNotification("N");
    EXPECT_EQ(lateHeard, 1);
}

TEST_F(NotificationsTest, NestedPostsAndRemoveAllCounts) {
    std::vector<std::string> heard;
    center->addObserver(&a, "OUTER", [&](Ref*) {
        heard.push_back("outer");
        center->postNotification("INNER");
        heard.push_back("outer done");
    });
    center->addObserver(&b, "INNER", [&](Ref*) { heard.push_back("inner"); });
    center->addObserver(&b, "OTHER", [&](Ref*) {});
    center->postNotification("OUTER");
    EXPECT_EQ(heard, (std::vector<std::string>{"outer", "inner", "outer done"}));
    // The result is the number of registrations removed: b had INNER and OTHER.
    EXPECT_EQ(center->removeAllObservers(&b), 2);
    EXPECT_EQ(center->removeAllObservers(&b), 0);
    EXPECT_EQ(center->removeAllObservers(&c), 0);
}
