// Cost of one engine frame with 10,000 nodes, each running RepeatForever(Sequence(RotateBy, MoveBy)), beside
// the floor: a plain loop that applies the same arithmetic to 10,000 structs. Compare the two per-node times
// of the same run; the ratio is what matters, not the absolute figures.

#include "engine/Engine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kNodes = 10000;
constexpr float kFrame = 1.f / 60.f;
constexpr float kHalf = 0.5f; // each part of the cycle lasts 0.5 s

void setUpEngine(int nodes) {
    Director::destroyInstance();
    Director* director = Director::getInstance();
    director->setView(View::create("bench", Size(1024, 768)));
    Scene* scene = Scene::create();
    for (int i = 0; i < nodes; ++i) {
        Node* node = Node::create();
        node->setPosition(static_cast<float>(i % 100), static_cast<float>(i / 100));
        scene->addChild(node);
        node->runAction(RepeatForever::create(
            Sequence::create({RotateBy::create(kHalf, 90.f), MoveBy::create(kHalf, Vec2(10.f, 5.f))})));
    }
    director->runWithScene(scene);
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
    state.counters["ns_per_node"] = benchmark::Counter(static_cast<double>(state.iterations()) * nodes,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Director::destroyInstance();
}

// The same work without the engine: per element a clock, a phase switch, a linear rotation or a move by the
// delta since the previous step.
struct Plain {
    float x, y, rotation;
    float startRotation, startX, startY, previousX, previousY;
    double elapsed;
    bool moving;
};

void BM_PlainLoopFloor(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<Plain> items(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Plain& p = items[static_cast<std::size_t>(i)];
        p = Plain{static_cast<float>(i % 100), static_cast<float>(i / 100), 0, 0, 0, 0, 0, 0, 0.0, false};
    }
    for (auto _ : state) {
        for (Plain& p : items) {
            p.elapsed += kFrame;
            if (p.elapsed >= kHalf) {
                p.elapsed -= kHalf;
                p.moving = !p.moving;
                p.startRotation = p.rotation;
                p.startX = p.previousX = p.x;
                p.startY = p.previousY = p.y;
            }
            const float t = static_cast<float>(p.elapsed / kHalf);
            if (p.moving) {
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
        benchmark::DoNotOptimize(items.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_node"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_PlainLoopFloor)->Arg(kNodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectorMainLoop)->Arg(kNodes)->Unit(benchmark::kMicrosecond);

namespace {

// Prints the engine's per-node cost as a multiple of the floor measured in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            if (name.find("BM_PlainLoopFloor") == 0) {
                floor_ = run.GetAdjustedCPUTime();
            } else if (name.find("BM_DirectorMainLoop") == 0) {
                engine_ = run.GetAdjustedCPUTime();
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (floor_ > 0 && engine_ > 0) {
            std::printf("engine update / plain loop floor: %.1fx\n", engine_ / floor_);
        }
    }

private:
    double floor_ = 0, engine_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
