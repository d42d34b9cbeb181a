/*
 * Exercises the block pool, first on its own and then through the engine objects it serves. The
 * standalone tests use private pools, so their counts start at zero, and they hand each block back
 * with the size it was requested with, since deallocate takes the size from the caller. The last
 * test goes through the shared pool, which other live objects use too, and therefore compares
 * counts before and after instead of expecting zero.
 */
#include "Harness.h"

#include "engine/Actions.h"
#include "engine/Node.h"
#include "engine/ObjectPool.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

using namespace engine;
using engine::test::EngineTest;

namespace {

// Integers allow the modulo checks and the ordering of blocks from separate chunks, which plain
// pointer arithmetic does not define.
std::uintptr_t address(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

} // namespace

// A freed block serves the next request of its size class (any size within the same 16 bytes), and only that class.
TEST(ObjectPoolTest, AFreedBlockServesTheNextRequestOfItsSizeClass) {
    struct Case {
        std::size_t freed, asked;
        bool same;
    };
    // Sizes round up to a multiple of 16: 33 and 48 both give 48, and 497 and 512 both give 512,
    // while 16 and 17 fall on either side of a boundary. A request for 0 bytes shares the smallest
    // class.
    const Case cases[] = {{1, 16, true},   {16, 1, true},   {17, 32, true},    {48, 33, true}, {512, 497, true},
                          {16, 17, false}, {32, 48, false}, {496, 512, false}, {0, 16, true}};
    for (const Case& c : cases) {
        // A new pool per case ensures that the block just freed is the only one waiting for reuse.
        ObjectPool pool;
        void* first = pool.allocate(c.freed);
        EXPECT_EQ(pool.blocksInUse(c.freed), 1u);
        pool.deallocate(first, c.freed);
        EXPECT_EQ(pool.blocksInUse(c.freed), 0u);
        void* second = pool.allocate(c.asked);
        EXPECT_EQ(second == first, c.same) << c.freed << " then " << c.asked;
        EXPECT_EQ(pool.blocksInUse(c.asked), 1u);
        pool.deallocate(second, c.asked);
    }
}

// Many blocks of one size, over several chunks: distinct, writable in full, aligned; 32- and 64-byte blocks each
// within one cache line.
TEST(ObjectPoolTest, BlocksOfOneSizeAreDistinctAlignedAndSpanChunks) {
    for (std::size_t size : {std::size_t{24}, std::size_t{32}, std::size_t{48}, std::size_t{64}, std::size_t{160}}) {
        ObjectPool pool;
        // Two chunks cannot hold this many blocks, whatever the chunk size. Were a chunk 4096
        // bytes, size 64 would give 128 + 3 = 131 blocks, and two chunks hold at most 128.
        const std::size_t count = 2 * ObjectPool::kChunkBytes / size + 3;
        std::vector<void*> blocks;
        for (std::size_t i = 0; i < count; ++i) {
            void* block = pool.allocate(size);
            // The fill is checked only after all blocks are written, so a later block spilling
            // into an earlier one shows up.
            std::memset(block, static_cast<int>(i & 0xff), size);
            blocks.push_back(block);
        }
        EXPECT_EQ(pool.blocksInUse(size), count);
        EXPECT_GE(pool.reservedBytes(), 3 * ObjectPool::kChunkBytes) << size;
        for (std::size_t i = 0; i < count; ++i) {
            const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
            ASSERT_TRUE(std::all_of(bytes, bytes + size, [i](unsigned char b) { return b == (i & 0xff); }))
                << "block " << i << " of " << size << " bytes was overwritten";
            EXPECT_EQ(address(blocks[i]) % 16, 0u);
            if (size == 32 || size == 64) {
                // A 32-byte block at offset 32 ends at 64 and fits; at offset 48 it would end at
                // 80 and touch two lines.
                EXPECT_LE(address(blocks[i]) % 64 + size, 64u) << "block " << i << " straddles a cache line";
            }
        }
        std::vector<std::uintptr_t> sorted;
        for (void* b : blocks) {
            sorted.push_back(address(b));
        }
        // Once sorted, comparing neighbours is enough to rule out overlap between any two blocks.
        // It also covers blocks 256 apart, which carry the same fill byte.
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            ASSERT_GE(sorted[i] - sorted[i - 1], size) << "blocks overlap";
        }
        for (void* b : blocks) {
            pool.deallocate(b, size);
        }
        EXPECT_EQ(pool.blocksInUse(size), 0u);
    }
}

TEST(ObjectPoolTest, LargeRequestsGoToTheHeapAndNullIsIgnored) {
    ObjectPool pool;
    // One byte past the largest pooled size, the smallest request that bypasses the pool. It
    // reserves no chunk and is not counted as in use.
    const std::size_t large = ObjectPool::kLargest + 1;
    void* block = pool.allocate(large);
    std::memset(block, 0x5a, large);
    EXPECT_EQ(pool.blocksInUse(large), 0u);
    EXPECT_EQ(pool.reservedBytes(), 0u);
    pool.deallocate(block, large);
    // The count for this class is already 0, so a null that was counted as a release would show in
    // the next check.
    pool.deallocate(nullptr, 32);
    EXPECT_EQ(pool.blocksInUse(32), 0u);
}

// Objects are made and released on any thread, also a block made on one thread and released on another.
TEST(ObjectPoolTest, ThreadsAllocateAndReleaseAtTheSameTime) {
    ObjectPool pool;
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::vector<void*>> handedOver(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&pool, &handedOver, t] {
            std::vector<void*> mine;
            for (int i = 0; i < kRounds; ++i) {
                // Sizes cycle through 16, 32, 48 and 64. Adding t shifts the cycle per thread: in
                // round 3 thread 0 asks for 64 and thread 1 for 16.
                const std::size_t size = 16 + static_cast<std::size_t>((i + t) % 4) * 16;
                void* block = pool.allocate(size);
                std::memset(block, t, size);
                // Even rounds release at once and odd rounds keep their block, leaving 1000 per
                // thread for another thread to release.
                if (i % 2 == 0) {
                    pool.deallocate(block, size);
                } else {
                    mine.push_back(block);
                }
            }
            // No lock is needed: the outer vector already has its full length and each thread
            // writes only its own element.
            handedOver[static_cast<std::size_t>(t)] = std::move(mine);
        });
    }
    // All makers must finish before the releasers start, as those read the lists written above.
    for (std::thread& t : threads) {
        t.join();
    }
    std::vector<std::thread> releasers;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread releases what another made.
        releasers.emplace_back([&pool, &handedOver, t] {
            const int owner = (t + 1) % kThreads;
            // The kept blocks come from rounds 1, 3, 5 and so on, so counting the same way
            // recovers each size. For owner 1 the first block is 16 + 2 * 16 = 48 bytes.
            int i = 1;
            for (void* block : handedOver[static_cast<std::size_t>(owner)]) {
                pool.deallocate(block, 16 + static_cast<std::size_t>((i + owner) % 4) * 16);
                i += 2;
            }
        });
    }
    for (std::thread& t : releasers) {
        t.join();
    }
    for (std::size_t size : {16, 32, 48, 64}) {
        EXPECT_EQ(pool.blocksInUse(size), 0u) << size;
    }
}

namespace {

class EngineObjectsInThePoolTest : public EngineTest {
protected:
    void SetUp() override {
        if (!ObjectPool::servesEngineObjects()) {
            // Skipping in SetUp also keeps the test body from running, so scene is not used while
            // null.
            GTEST_SKIP() << "engine objects come from the global heap under the address sanitizer";
        }
        scene = h.runEmptyScene();
    }
    // Blocks in use for the classes that a node running repeat(sequence(rotate, move, call)) is made of.
    std::vector<std::size_t> inUse() const {
        std::vector<std::size_t> counts;
        // Types whose sizes round to the same class share one count, so an entry may include other
        // objects; only comparing whole snapshots is meaningful.
        for (std::size_t size : {sizeof(Node), sizeof(RepeatForever), sizeof(Sequence), sizeof(RotateBy),
                                 sizeof(MoveBy), sizeof(CallFunc)}) {
            counts.push_back(ObjectPool::shared().blocksInUse(size));
        }
        return counts;
    }
    Scene* scene = nullptr;
};

} // namespace

// A node released while its actions run, and one whose actions are stopped by another node's action in the middle
// of a frame's pass, give every block back once the frame is over.
TEST_F(EngineObjectsInThePoolTest, NodesAndActionsGiveTheirBlocksBackWhenReleasedMidRun) {
    // Taken once the scene exists, so the scene's own blocks are in both snapshots.
    const std::vector<std::size_t> before = inUse();
    Node* released = Node::create();
    Node* stopped = Node::create();
    Node* stopper = Node::create();
    for (Node* n : {released, stopped}) {
        scene->addChild(n);
        // This never finishes by itself, so its blocks can come back only through removal or
        // stopping.
        n->runAction(RepeatForever::create(Sequence::create(
            {RotateBy::create(0.5f, 90.f), MoveBy::create(0.5f, Vec2(10, 5)), CallFunc::create([] {})})));
    }
    scene->addChild(stopper);
    bool stopRan = false;
    // The delay ends at 0.25 s, inside the second 0.2 s advance, so it stops the other node while
    // that one is still in its first rotation.
    stopper->runAction(Sequence::create({DelayTime::create(0.25f), CallFunc::create([stopped, &stopRan] {
                                             stopped->stopAllActions();
                                             stopped->removeFromParent();
                                             stopRan = true;
                                         })}));
    h.advance(0.2);
    // Shows that the new objects really are counted; otherwise the final equality would prove
    // nothing.
    EXPECT_NE(inUse(), before);
    released->removeFromParent();
    h.advance(0.2);
    EXPECT_TRUE(stopRan);
    stopper->removeFromParent();
    // One more frame lets releases that wait for the end of a frame happen before the blocks are
    // counted.
    h.step();
    EXPECT_EQ(inUse(), before);
}
