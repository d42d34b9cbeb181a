// Cost of delivering one key release at scene-graph priority, beside walking the same tree once (what ranking
// every node by drawing order would cost at the least).
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Events.h"
#include "engine/InputCodes.h"
#include "engine/Scene.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// A scene of `layers` layers with `perLayer` nodes each; every layer has one key listener that does not
// consume, so each event visits them all.
Scene* buildScene(int layers, int perLayer) {
    Director::destroyInstance();
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop(0.f);
    for (int l = 0; l < layers; ++l) {
        Layer* layer = Layer::create();
        scene->addChild(layer, l % 3 - 1);
        for (int n = 0; n < perLayer; ++n) {
            layer->addChild(Node::create(), n % 5 - 2);
        }
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyReleased = [](int code, Event*) { benchmark::DoNotOptimize(code); };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    }
    director->mainLoop(0.f);
    return scene;
}

int walk(const Node* node) {
    int count = 1;
    for (const Node* child : node->getChildren()) {
        count += walk(child);
    }
    return count;
}

void BM_TreeWalkFloor(benchmark::State& state) {
    Scene* scene = buildScene(10, static_cast<int>(state.range(0)) / 10);
    for (auto _ : state) {
        benchmark::DoNotOptimize(walk(scene));
    }
    Director::destroyInstance();
}

void BM_KeyDispatch(benchmark::State& state) {
    buildScene(10, static_cast<int>(state.range(0)) / 10);
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    for (auto _ : state) {
        dispatcher->dispatchKeyReleased(KEY_ENTER);
    }
    Director::destroyInstance();
}

} // namespace

BENCHMARK(BM_TreeWalkFloor)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_KeyDispatch)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK_MAIN();
