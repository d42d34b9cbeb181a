#pragma once

#include "engine/Geometry.h"
#include "engine/Scene.h"

#include <cstdint>

namespace engine {

/// Replaces the running scene through a colour: during the first half the old scene fades to `color`,
/// at the half the old scene exits and the new one enters, during the second half the colour fades away.
/// When the transition ends the new scene becomes the running scene and the old one is released.
class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* incoming, const Color3B& color = Color3B::BLACK);
    using Scene::init;
    bool init(float duration, Scene* incoming, const Color3B& color);
    ~TransitionFade() override;

    Scene* getIncomingScene() const { return incoming_; }
    float getDuration() const { return duration_; }
    const Color3B& getColor() const { return color_; }

    // Driven by the director:
    void begin(Scene* outgoing); ///< Starts with `outgoing` on screen.
    void advance(float dt);      ///< Moves time on; swaps scenes at the half.
    bool isFinished() const { return finished_; }
    /// Whether the half-way swap has happened (the incoming scene is shown and has entered).
    bool hasSwapped() const { return swapped_; }
    /// Opacity of the colour over the picture now, 0..255.
    std::uint8_t getOverlayOpacity() const;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    /// Leaving the stage early (the director ends): the scenes it shows leave too.
    void onExit() override;
    void cleanup() override;

private:
    Scene* incoming_ = nullptr; // retained
    Scene* outgoing_ = nullptr; // retained until the end
    float duration_ = 0.f;
    double elapsed_ = 0.0;
    bool swapped_ = false;
    bool finished_ = false;
    Color3B color_;
};

} // namespace engine
