/*
 * Picks a random praise, grows its picture on the stage and speaks it. The choice is kept in a
 * member, so the returned reference stays readable until the next show replaces it.
 */
#include "ending/CelebrationPraise.h"

#include "ending/CelebrationScript.h"
#include "ending/CelebrationStage.h"
#include "rules/Speech.h"
#include "sound/SoundController.h"

#include "engine/Actions.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"

using namespace engine;

CelebrationPraise::CelebrationPraise() : names_(rules::praiseNames()) {}

const std::string& CelebrationPraise::show(CelebrationStage& stage, const PraiseLook& look) {
    if (!names_.empty()) {
        // The empty check above also keeps this modulo from dividing by zero.
        chosen_ = names_[platform::random32() % names_.size()];
        const Size& window = stage.winSize();
        if (Sprite* picture =
                stage.addFrame(chosen_ + ".png", Vec2(window.width / 2, look.height * window.height), look.z)) {
            picture->setScale(0.2f);
            picture->runAction(ScaleBy::create(1.f, look.growth));
        }
    }
    // The stop has to come before playPraise, or it would cut off the praise itself.
    if (look.silenceFirst) {
        SoundController::stopEffects();
        SoundController::stopMusic();
    }
    if (!chosen_.empty()) {
        SoundController::playPraise(chosen_ + ".mp3");
    }
    return chosen_;
}

void CelebrationPraise::play(CelebrationStage& stage, CelebrationScript& script, bool silenceFirst,
                             std::function<void()> leave) {
    // Growth 4 takes the starting scale 0.2 to 0.8.
    show(stage, PraiseLook{0.85f, 4.f, 21, silenceFirst});
    script.after(1.5f, "moveToMainMenu", std::move(leave));
}
