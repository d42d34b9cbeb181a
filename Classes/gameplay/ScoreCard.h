#pragma once

#include "engine/Scene.h"

namespace engine {
class ParticleSystem;
class Sprite;
} // namespace engine

/// The progress strip of a pass: fills in five steps, one per right answer. At each step the strip wobbles
/// while the level's character peeks out, smoke rises, sparkles mark the new step and the edition's sounds
/// play.
class ScoreCard : public engine::Layer {
public:
    static ScoreCard* create();
    bool init() override;
    ~ScoreCard() override;

    /// Shows step `n` (1 to 5); larger values are ignored.
    void incrementScore(int n);
    void playCorrectWord(); ///< The correct-word effect (a delayed call in edition 1D).
    void playCharPop();     ///< The character pop (a delayed call in edition 1D).

    engine::Sprite* strip = nullptr;
    engine::Sprite* peekCharacter = nullptr;
    engine::Sprite* secondPeekCharacter = nullptr; ///< Edition 1A only.
    engine::Sprite* fillPicture = nullptr;
    engine::ParticleSystem* smoke = nullptr;
    engine::ParticleSystem* sparkles = nullptr;

private:
    int edition_ = 0; // the edition code read at set-up: its row gives the strip its look
};

// Ownership: all sprites and emitters are children in the node tree; the members are non-owning handles.
