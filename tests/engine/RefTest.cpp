/*
 * Checks the life cycle of reference-counted objects: created into the autorelease pool, kept by
 * retain or a RefPtr, and destroyed when the last reference goes. Two small classes report their
 * destructions through a counter owned by the test, which must therefore outlive them. Draining
 * the pool by hand fixes the moment at which its references are dropped.
 */
#include "Harness.h"

#include "engine/Node.h"
#include "engine/Ref.h"

using namespace engine;
using engine::test::EngineTest;

namespace {

class RefTest : public EngineTest {};

// Counts its own destructions.
class Counted : public Ref {
public:
    static Counted* create(int* deaths, bool ok = true) { return createAutoreleased<Counted>(deaths, ok); }
    // Stores the counter before reporting the outcome, since the destructor writes through it even
    // when set-up fails.
    bool init(int* deaths, bool ok) {
        deaths_ = deaths;
        return ok;
    }
    ~Counted() override { ++*deaths_; }

private:
    int* deaths_ = nullptr;
};

// Autoreleases another object when it dies: the pool must keep draining.
class Chain : public Ref {
public:
    static Chain* create(int* deaths, int length) { return createAutoreleased<Chain>(deaths, length); }
    bool init(int* deaths, int length) {
        deaths_ = deaths;
        length_ = length;
        return true;
    }
    ~Chain() override {
        ++*deaths_;
        if (length_ > 1) {
            // The new link enters the pool while that pool is being drained; length 5 gives five
            // deaths, for lengths 5 down to 1.
            Chain::create(deaths_, length_ - 1);
        }
    }

private:
    int* deaths_ = nullptr;
    int length_ = 0;
};

} // namespace

TEST_F(RefTest, AutoreleasedObjectLivesUntilTheDrainUnlessRetained) {
    int deaths = 0;
    Counted* dropped = Counted::create(&deaths);
    Counted* kept = Counted::create(&deaths);
    // Two references now, the pool's and this one; the drain takes the first.
    kept->retain();
    EXPECT_EQ(dropped->referenceCount(), 1u);
    EXPECT_TRUE(AutoreleasePool::current().contains(dropped));
    AutoreleasePool::current().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->referenceCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST_F(RefTest, FailedSetUpGivesNullAndFreesTheObject) {
    int deaths = 0;
    EXPECT_EQ(Counted::create(&deaths, false), nullptr);
    EXPECT_EQ(deaths, 1);
    // A freed object left in the pool would be released again by the next drain.
    EXPECT_EQ(AutoreleasePool::current().size(), 0u);
}

TEST_F(RefTest, DrainReleasesObjectsQueuedWhileDraining) {
    int deaths = 0;
    Chain::create(&deaths, 5);
    AutoreleasePool::current().drain();
    EXPECT_EQ(deaths, 5);
    EXPECT_EQ(AutoreleasePool::current().size(), 0u);
}

TEST_F(RefTest, RefPtrHoldsOneReferencePerHandle) {
    int deaths = 0;
    RefPtr<Counted> a(Counted::create(&deaths));
    AutoreleasePool::current().drain();
    EXPECT_EQ(a->referenceCount(), 1u);
    {
        RefPtr<Counted> b = a;
        EXPECT_EQ(a->referenceCount(), 2u);
        // A move hands over b's reference, so the count stays 2; a copy would make it 3.
        RefPtr<Counted> c(std::move(b));
        EXPECT_FALSE(b);
        EXPECT_EQ(a->referenceCount(), 2u);
    }
    EXPECT_EQ(a->referenceCount(), 1u);
    a.reset();
    EXPECT_EQ(deaths, 1);
}

TEST_F(RefTest, ParentOwnsItsChildren) {
    RefPtr<Node> parent(Node::create());
    Node* child = Node::create();
    parent->addChild(child);
    AutoreleasePool::current().drain();
    EXPECT_EQ(child->referenceCount(), 1u) << "the parent's reference only";
    // Keeps the child readable after its parent dies, so the cleared parent pointer can be
    // checked.
    RefPtr<Node> watch(child);
    parent.reset();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->referenceCount(), 1u);
}
