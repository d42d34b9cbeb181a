// Cost of one engine frame with 10,000 nodes, each running RepeatForever(Sequence(RotateBy, MoveBy)), beside
// two floors measured in the same run:
// - the fair floor: the same shape without the engine's bookkeeping. Nodes on the heap, each running a
//   heap-allocated repeat of a sequence of a rotate and a move, stepped through virtual calls, the way any
//   engine of nodes and composable actions has to;
// - the plain floor: the same arithmetic on a flat array of structs (a bound no node engine can reach).
// The ratios are what matter, not the absolute figures; work is guided by the fair one.

#include "engine/Engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// All three benchmarks are registered with this count, which is what makes their times comparable
// as ratios.
constexpr int kNodes = 10000;
// At this step one half of the cycle takes about 30 frames (0.5 divided by 1/60).
constexpr float kFrame = 1.f / 60.f;
constexpr float kHalf = 0.5f; // each part of the cycle lasts 0.5 s

// Starts from a fresh director, so nothing left by an earlier run is stepped along with these
// nodes.
void setUpEngine(int nodes) {
    Director::destroyInstance();
    Director* director = Director::getInstance();
    director->setView(View::create("bench", Size(1024, 768)));
    Scene* scene = Scene::create();
    for (int i = 0; i < nodes; ++i) {
        Node* node = Node::create();
        // Lays the nodes out in rows of 100: node 250 stands at (50, 2).
        node->setPosition(static_cast<float>(i % 100), static_cast<float>(i / 100));
        scene->addChild(node);
        node->runAction(RepeatForever::create(
            Sequence::create({RotateBy::create(kHalf, 90.f), MoveBy::create(kHalf, Vec2(10.f, 5.f))})));
    }
    director->runWithScene(scene);
    // One frame runs outside the timed loop, so work that happens just once at the start is not
    // measured.
    director->mainLoop(kFrame);
}

void BM_DirectorMainLoop(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    setUpEngine(nodes);
    Director* director = Director::getInstance();
    for (auto _ : state) {
        director->mainLoop(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * nodes);
    // Rate and invert together give seconds per node and frame: 10,000 nodes over 100 frames in
    // 0.05 s is 20 million a second, which inverts to 0.00000005 s, or 50 ns.
    state.counters["ns_per_node"] = benchmark::Counter(static_cast<double>(state.iterations()) * nodes,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Director::destroyInstance();
}

// The same work without the engine: per element a clock, a phase switch, a linear rotation or a move by the
// delta since the previous step.
struct Plain {
    float x, y, rotation;
    // The start values are taken when a phase begins; the previous ones hold the last position
    // written, so a move can tell whether something else shifted the element.
    float startRotation, startX, startY, previousX, previousY;
    double elapsed;
    bool moving;
};

void BM_PlainLoopFloor(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<Plain> items(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Plain& p = items[static_cast<std::size_t>(i)];
        // Elements begin in the rotating phase with a zero clock, matching the rotate-then-move
        // order of the other two benchmarks.
        p = Plain{static_cast<float>(i % 100), static_cast<float>(i / 100), 0, 0, 0, 0, 0, 0, 0.0, false};
    }
    for (auto _ : state) {
        for (Plain& p : items) {
            p.elapsed += kFrame;
            if (p.elapsed >= kHalf) {
                // Subtracting, instead of setting the clock to zero, carries the overshoot into
                // the next phase. One subtraction is enough because a frame is much shorter than
                // half a cycle.
                p.elapsed -= kHalf;
                p.moving = !p.moving;
                p.startRotation = p.rotation;
                p.startX = p.previousX = p.x;
                p.startY = p.previousY = p.y;
            }
            const float t = static_cast<float>(p.elapsed / kHalf);
            if (p.moving) {
                // Adds any shift made since the last step. Nothing else moves the elements here,
                // so it adds zero, but the arithmetic is part of the cost being compared.
                p.startX += p.x - p.previousX;
                p.startY += p.y - p.previousY;
                p.x = p.startX + 10.f * t;
                p.y = p.startY + 5.f * t;
                p.previousX = p.x;
                p.previousY = p.y;
            } else {
                p.rotation = p.startRotation + 90.f * t;
            }
        }
        // Together with the next line this makes the compiler treat the results as used, so it
        // cannot drop the loop's writes.
        benchmark::DoNotOptimize(items.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_node"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---- the fair floor: heap nodes with polymorphic actions ----

struct FairNode {
    // Virtual because nodes may be destroyed through a base pointer, as with the actions below.
    virtual ~FairNode() = default;
    virtual void setRotation(float r) { rotation = r; }
    virtual void setPosition(float px, float py) {
        x = px;
        y = py;
    }
    float x = 0, y = 0, rotation = 0;
};

// Base of the actions. start() binds the node and must come before the first step, since `target`
// is null until then. The node is borrowed, not owned.
struct FairAction {
    virtual ~FairAction() = default;
    virtual void start(FairNode* node) { target = node; }
    virtual void step(float dt) = 0;
    virtual bool done() const = 0;
    FairNode* target = nullptr;
};

// An action with a fixed length. step() adds up time and hands it to seconds(), which turns it
// into a fraction from 0 to 1 for progress(). The duration must be above zero, because seconds()
// divides by it.
struct FairInterval : FairAction {
    explicit FairInterval(float d) : duration(d) {}
    void start(FairNode* node) override {
        FairAction::start(node);
        elapsed = 0;
    }
    void step(float dt) override {
        elapsed += dt;
        // The time passed on is capped but `elapsed` is not: at 0.51 s of a 0.5 s action,
        // seconds() gets 0.5 while FairRepeatForever can still read the extra 0.01.
        seconds(std::min(elapsed, static_cast<double>(duration)));
    }
    bool done() const override { return elapsed >= duration; }
    virtual void seconds(double s) { progress(static_cast<float>(s / duration)); }
    virtual void progress(float t) = 0;
    double elapsed = 0;
    float duration;
};

struct FairRotateBy : FairInterval {
    FairRotateBy(float d, float by) : FairInterval(d), delta(by) {}
    void start(FairNode* node) override {
        FairInterval::start(node);
        from = node->rotation;
    }
    // Computed from the start angle and not added step by step, so rounding does not build up
    // within a turn: 90 degrees at t = 0.5 gives `from` + 45.
    void progress(float t) override { target->setRotation(from + delta * t); }
    float from = 0, delta;
};

struct FairMoveBy : FairInterval {
    FairMoveBy(float d, float bx, float by) : FairInterval(d), dx(bx), dy(by) {}
    void start(FairNode* node) override {
        FairInterval::start(node);
        sx = px = node->x;
        sy = py = node->y;
    }
    void progress(float t) override {
        // Moves made by others are folded into the start point. With dx = 10 from x = 0, t = 0.5
        // writes 5; if something then puts the node at 8, the start becomes 3 and t = 0.6 writes
        // 9.
        sx += target->x - px;
        sy += target->y - py;
        px = sx + dx * t;
        py = sy + dy * t;
        target->setPosition(px, py);
    }
    float dx, dy, sx = 0, sy = 0, px = 0, py = 0;
};

// Runs two intervals back to back as one whose length is their sum, and owns both. It drives them
// through seconds(), so their own `elapsed` stays at zero and their done() is not consulted.
struct FairSequence : FairInterval {
    FairSequence(FairInterval* a, FairInterval* b) : FairInterval(a->duration + b->duration), first(a), second(b) {}
    ~FairSequence() override {
        delete first;
        delete second;
    }
    void start(FairNode* node) override {
        FairInterval::start(node);
        onSecond = false;
        first->start(node);
    }
    void seconds(double s) override {
        // The first part is brought to its exact end before the second starts, because start()
        // reads the node's state as it is then. With two halves of 0.5 s, a time of 0.6 finishes
        // the first and gives the second 0.1.
        if (!onSecond && s >= first->duration) {
            first->seconds(first->duration);
            onSecond = true;
            second->start(target);
        }
        if (onSecond) {
            second->seconds(s - first->duration);
        } else {
            first->seconds(s);
        }
    }
    void progress(float t) override { seconds(static_cast<double>(t) * duration); }
    FairInterval* first;
    FairInterval* second;
    bool onSecond = false;
};

// Restarts the owned interval whenever it ends, and so is never done itself.
struct FairRepeatForever : FairAction {
    explicit FairRepeatForever(FairInterval* i) : inner(i) {}
    ~FairRepeatForever() override { delete inner; }
    void start(FairNode* node) override {
        FairAction::start(node);
        inner->start(node);
    }
    void step(float dt) override {
        inner->step(dt);
        if (inner->done()) {
            // Must be read before start(), which sets `elapsed` back to zero. A cycle of 1 s that
            // reached 1.01 begins again and is stepped by 0.01 at once, so the cycles do not
            // drift.
            const double over = inner->elapsed - inner->duration;
            inner->start(target);
            inner->step(static_cast<float>(over));
        }
    }
    bool done() const override { return false; }
    FairInterval* inner;
};

void BM_FairFloor(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<FairNode>> nodes;
    // Declared after the nodes, so the actions, which hold plain pointers to them, are destroyed
    // first.
    std::vector<std::unique_ptr<FairAction>> actions;
    for (int i = 0; i < count; ++i) {
        nodes.push_back(std::make_unique<FairNode>());
        FairNode* node = nodes.back().get();
        node->setPosition(static_cast<float>(i % 100), static_cast<float>(i / 100));
        actions.push_back(std::make_unique<FairRepeatForever>(
            new FairSequence(new FairRotateBy(kHalf, 90.f), new FairMoveBy(kHalf, 10.f, 5.f))));
        actions.back()->start(node);
    }
    for (auto _ : state) {
        for (auto& action : actions) {
            action->step(kFrame);
        }
        // Forces the node writes to memory in each pass, as in the plain floor.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_node"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

// The unit must be the same for all three, since RatioReporter divides their times as they come.
BENCHMARK(BM_PlainLoopFloor)->Arg(kNodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FairFloor)->Arg(kNodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectorMainLoop)->Arg(kNodes)->Unit(benchmark::kMicrosecond);

namespace {

// Prints the engine's per-node cost as a multiple of each floor measured in the same run (the medians when
// the run is repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        // The base class prints the usual table first; the loop after it just collects figures.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median") {
                continue;
            }
            // Matched by its beginning, because the full name also carries the argument, as in
            // "BM_FairFloor/10000".
            const std::string name = run.benchmark_name();
            double* slot = name.find("BM_PlainLoopFloor") == 0     ? &plain_
                           : name.find("BM_FairFloor") == 0        ? &fair_
                           : name.find("BM_DirectorMainLoop") == 0 ? &engine_
                                                                   : nullptr;
            // A median replaces single runs and is not replaced by them. Repeats of 5, 6 and 9 are
            // stored in turn, then the median 6 overwrites the 9; without repeats the single run
            // stands.
            if (slot && (aggregate || !seenMedian_[slot])) {
                *slot = run.GetAdjustedCPUTime();
                seenMedian_[slot] = aggregate;
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // A time of zero means that benchmark did not run, for example because a filter left it
        // out, so the ratio is skipped. An engine time of 300 against 150 prints 2.00x.
        if (engine_ > 0 && fair_ > 0) {
            std::printf("engine update / fair floor (heap nodes, polymorphic actions): %.2fx\n", engine_ / fair_);
        }
        if (engine_ > 0 && plain_ > 0) {
            std::printf("engine update / plain loop floor (flat structs): %.2fx\n", engine_ / plain_);
        }
    }

private:
    double plain_ = 0, fair_ = 0, engine_ = 0;
    std::map<double*, bool> seenMedian_;
};

} // namespace

// Written out in place of the library's ready-made main so that the ratio reporter can be passed
// in.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows, so what remains is a mistyped or unknown option, and
    // the run stops with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
