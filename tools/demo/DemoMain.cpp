// The engine on its own, in a real window: sprites from a generated sheet moving, turning and mirrored, labels,
// a menu of two buttons to click, falling snow and a sparkle burst, looping music and a click effect.
// `--frames N` ends it after N frames (CI runs it with SDL_VIDEODRIVER=offscreen); `--screenshot FILE`
// also saves the scene as PNG two seconds in.

#include "SheetWriter.h"

#include "engine/AudioEngine.h"
#include "engine/Engine.h"
#include "sdl/DesktopLoop.h"
#include "sdl/OffscreenView.h"

#include <SDL.h>
#include <SDL_image.h>
#include <new>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kPi = 3.14159265f;
// The one asset the demo does not generate: every label takes its font from this fixed place on
// the system.
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// ---- generated assets ----

void put(SDL_Surface* s, int x, int y, Color4B c) {
    // Rows are found through the pitch because they may be padded. The byte order R, G, B, A is
    // that of SDL_PIXELFORMAT_RGBA32 on any host, so the surface must have that format, and x and
    // y must lie inside it.
    auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + 4 * x;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

/// A five-pointed star, a shaded ball, a rounded button in two states (the pressed one stored turned
/// clockwise, as packers do) and a soft flake.
bool writeSheet(const std::string& dir) {
    // The star takes columns 0 to 63 of the top rows, the ball 64 to 127 and the flake 128 to 143.
    // Below, from row 64, stand the button at column 0 and the turned one at column 160. The frame
    // list further down repeats these places by hand and must change with them.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        return false;
    }
    SDL_memset(s->pixels, 0, static_cast<size_t>(s->pitch) * 256);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float dx = x - 31.5f, dy = y - 31.5f;
            const float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
            // The radius of the outline goes through five waves a turn, between 30 at the tips and
            // 6 in the notches. The shift by a quarter turn puts a tip at the top, as y grows
            // downwards and up is the angle -pi/2.
            const float edge = 18.f + 12.f * std::cos(5.f * (a + kPi / 2));
            if (r < edge) {
                put(s, x, y, Color4B(255, 210, 40, 255));
            }
            if (r < 30.f) {
                // The highlight lies 10 pixels left of and above the centre. Light falls from 1
                // there to about 0.26 at the opposite rim, so red stays between about 110 and 250
                // and the conversion to a byte cannot overflow.
                const float light = 1.f - std::sqrt((dx + 10) * (dx + 10) + (dy + 10) * (dy + 10)) / 60.f;
                put(s, 64 + x, y,
                    Color4B(static_cast<std::uint8_t>(60 + 190 * light), static_cast<std::uint8_t>(120 + 120 * light),
                            255, 255));
            }
        }
    }
    auto button = [](int x, int y, bool pressed) {
        // Clamping x gives the nearest point on a line from 28 to 132, and everything within 27 of
        // it belongs to the button. That makes straight edges with round ends: at x = 80 only the
        // height counts, while the corner (0, 0) is 28 away in both directions and stays clear.
        const float cx = std::fmin(std::fmax(static_cast<float>(x), 28.f), 132.f);
        const float dx = x - cx, dy = y - 28.f;
        if (dx * dx + dy * dy > 27.f * 27.f) {
            return Color4B(0, 0, 0, 0);
        }
        const std::uint8_t shade = static_cast<std::uint8_t>(pressed ? 120 + y : 200 - y);
        return pressed ? Color4B(40, shade, 90, 255) : Color4B(70, shade, 130, 255);
    };
    for (int y = 0; y < 56; ++y) {
        for (int x = 0; x < 160; ++x) {
            put(s, x, 64 + y, button(x, y, false));
            // Upright (x, y) of a 160 x 56 picture is stored at (55 - y, x) in a 56 x 160 block.
            put(s, 160 + (55 - y), 64 + x, button(x, y, true));
        }
    }
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const float d = std::sqrt((x - 7.5f) * (x - 7.5f) + (y - 7.5f) * (y - 7.5f));
            // Alpha falls with the distance from the centre and would be negative in the corners,
            // where d is about 10.6. It is held at 0, as a negative float has no defined
            // conversion to an unsigned byte.
            put(s, 128 + x, y, Color4B(255, 255, 255, static_cast<std::uint8_t>(std::fmax(0.f, 1.f - d / 8.f) * 255)));
        }
    }
    bool ok = IMG_SavePNG(s, (dir + "demo.png").c_str()) == 0;
    SDL_FreeSurface(s);
    // Particles draw whole textures, so the flake is a picture of its own too.
    SDL_Surface* flake = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    if (!flake) {
        return false;
    }
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const float d = std::sqrt((x - 7.5f) * (x - 7.5f) + (y - 7.5f) * (y - 7.5f));
            put(flake, x, y, Color4B(255, 255, 255, static_cast<std::uint8_t>(std::fmax(0.f, 1.f - d / 8.f) * 255)));
        }
    }
    // Saving stands before ok so that the second picture is written even if the first one failed;
    // the result still reports either failure.
    ok = IMG_SavePNG(flake, (dir + "flake.png").c_str()) == 0 && ok;
    SDL_FreeSurface(flake);
    // The pressed button is stored turned, to show a rotated frame drawn upright.
    const std::vector<pack::SheetFrame> frames = {
        {"star.png", 0, 0, 64, 64},
        {"ball.png", 64, 0, 64, 64},
        {"flake.png", 128, 0, 16, 16},
        {"button.png", 0, 64, 160, 56},
        {"button-pressed.png", 160, 64, 160, 56, true},
    };
    // The size given for the pressed button is the upright 160 x 56, although its block in the
    // sheet is 56 x 160; the flag at the end of its entry marks it as turned.
    std::ofstream plist(dir + "demo.plist");
    plist << pack::frameListText(frames, "demo.png");
    return ok && plist.good();
}

/// 16-bit mono PCM at 22050 Hz: `notes` (Hz, 0 = rest) of `noteSeconds` each, softly enveloped.
bool writeTune(const std::string& path, const std::vector<float>& notes, float noteSeconds, float volume) {
    const int rate = 22050;
    // Rounded down to whole samples: 0.25 s gives 5512, so the 16 steps of the music make 88192
    // samples, about 4 seconds a loop.
    const int perNote = static_cast<int>(rate * noteSeconds);
    std::vector<std::int16_t> samples;
    for (float f : notes) {
        for (int i = 0; i < perNote; ++i) {
            const float t = static_cast<float>(i) / rate;
            // Rises in the first 0.05 s and decays from the start, so each note begins at silence
            // and not with a jump. Time restarts with every note.
            const float envelope = std::fmin(1.f, 20.f * t) * std::exp(-3.f * t);
            const float v = f > 0 ? std::sin(2 * kPi * f * t) * envelope * volume : 0.f;
            // 32000 is below the 16-bit limit of 32767, so a volume of up to 1 cannot overflow.
            samples.push_back(static_cast<std::int16_t>(v * 32000));
        }
    }
    std::ofstream out(path, std::ios::binary);
    // These write the host's byte order, while WAV fields are little-endian, so the files are
    // right on a little-endian host.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the head of the data chunk make 36, plus the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes a second, at two bytes for each mono sample. The next two fields, 2 bytes a frame and
    // 16 bits a sample, must agree with it.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
    return out.good();
}

// ---- the scene ----

class DemoApp : public Application {
public:
    // Must end with a slash, since file names are appended directly, and must be set before the
    // loop launches the application.
    std::string assets;
    // Empty means that no picture is taken.
    std::string screenshot;

    void initContextAttributes() override { setContextAttributes(ContextAttributes()); }

    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        director->getView()->setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
        director->setAnimationInterval(1.0 / 60);
        if (!writeSheet(assets) ||
            !writeTune(assets + "music.wav",
                       {523, 659, 784, 659, 587, 698, 880, 698, 523, 659, 784, 1046, 784, 0, 0, 0}, 0.25f, 0.3f) ||
            !writeTune(assets + "click.wav", {1318, 1760}, 0.07f, 0.6f)) {
            log("demo: cannot write its assets in %s", assets.c_str());
            return false;
        }
        // The order matters from here: the search path lets the plain names below be found, and
        // the sprite frames must be in the cache before makeScene asks for them by name.
        FileUtils::getInstance()->addSearchPath(assets);
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("demo.plist");
        director->runWithScene(makeScene());
        AudioEngine::getInstance()->preloadEffect("click.wav");
        AudioEngine::getInstance()->playBackgroundMusic("music.wav", true);
        return true;
    }
    void applicationDidEnterBackground() override {
        Director::getInstance()->stopAnimation();
        AudioEngine::getInstance()->pauseBackgroundMusic();
    }
    void applicationWillEnterForeground() override {
        Director::getInstance()->startAnimation();
        AudioEngine::getInstance()->resumeBackgroundMusic();
    }

private:
    Scene* makeScene() {
        Scene* scene = Scene::create();
        const Size win = Director::getInstance()->getWinSize();

        Sprite* sky = Sprite::createWithSpriteFrameName("ball.png");
        sky->setPosition(win.width / 2, win.height / 2);
        // Half the window divided by this scale is 20 pixels of the ball, whatever the window's
        // size. A corner is therefore about 28.3 from the ball's centre, inside its radius of 30,
        // so no corner stays uncovered.
        sky->setScaleX(win.width / 40); // the ball's flat middle, stretched far beyond the window
        sky->setScaleY(win.height / 40);
        sky->setColor(Color3B(30, 40, 90));
        scene->addChild(sky, -10);

        Label* title = Label::createWithTTF("Lumo Sprint engine", kFont, 56);
        title->setPosition(win.width / 2, win.height - 70);
        title->setTextColor(Color4B(255, 230, 120, 255));
        scene->addChild(title, 5);
        Label* counter = Label::createWithTTF("Click a button", kFont, 32);
        counter->setPosition(win.width / 2, 150);
        scene->addChild(counter, 5);

        for (int i = 0; i < 5; ++i) {
            Sprite* star = Sprite::createWithSpriteFrameName("star.png");
            star->setPosition(140 + i * 185.f, 460);
            star->setScale(0.8f + 0.2f * i);
            star->setFlippedX(i % 2 == 1);
            star->runAction(RepeatForever::create(RotateBy::create(2.0f + i * 0.5f, i % 2 ? -360 : 360)));
            // The two moves cancel out, so the star bobs around its place without drifting however
            // often the pair repeats.
            star->runAction(RepeatForever::create(
                Sequence::create({MoveBy::create(1.0f, Vec2(0, 60)), MoveBy::create(1.0f, Vec2(0, -60))})));
            scene->addChild(star, 1);
            Sprite* moon = Sprite::createWithSpriteFrameName("ball.png");
            moon->setScale(0.35f);
            moon->setPosition(64, 64); // rides on the star's top-right corner
            star->addChild(moon);
        }

        ParticleSnow* snow = ParticleSnow::create();
        Texture* flake = TextureCache::getInstance()->load("flake.png");
        snow->setTexture(flake);
        snow->setEmissionRate(40);
        snow->setSpeed(60);
        snow->setLife(14);
        snow->setLifeVar(2);
        snow->setStartSize(6);
        snow->setStartSizeVar(3);
        scene->addChild(snow, 2);

        ParticleSystem* sparkles = ParticleSystem::createWithTotalParticles(80);
        sparkles->setDuration(0.6f);
        // 120 a second for 0.6 s are 72 particles, which fits into the 80 the system was created
        // for.
        sparkles->setEmissionRate(120);
        sparkles->setLife(0.8f);
        sparkles->setSpeed(220);
        sparkles->setSpeedVar(80);
        sparkles->setAngle(90);
        sparkles->setAngleVar(60);
        sparkles->setGravity(Vec2(0, -300));
        sparkles->setStartSize(14);
        sparkles->setStartSizeVar(6);
        sparkles->setEndSize(2);
        sparkles->setStartColor(Color4F(1, 0.9f, 0.3f, 1));
        sparkles->setEndColor(Color4F(1, 0.3f, 0.1f, 0));
        sparkles->setBlendAdditive(true);
        sparkles->setTexture(flake);
        sparkles->setPosition(win.width / 2, 250);
        // Nothing is to sparkle before the first click; resetSystem in the click handler starts
        // each burst.
        sparkles->stopSystem();
        scene->addChild(sparkles, 6);

        // Holds plain pointers to the label and the sparkles. Both are children of the same scene
        // as the menu that calls it, so neither may be removed while the buttons can still be
        // clicked.
        auto clicked = [counter, sparkles](Ref* sender) {
            // Shared by both buttons, although each gets its own copy of the lambda, so the number
            // shown is the total of all clicks.
            static int clicks = 0;
            ++clicks;
            const int tag = static_cast<Node*>(sender)->getTag();
            char text[64];
            std::snprintf(text, sizeof text, "%s: %d click%s", tag == 1 ? "Play" : "Sparkle", clicks,
                          clicks == 1 ? "" : "s");
            counter->setString(text);
            sparkles->setPosition(static_cast<Node*>(sender)->getPosition());
            sparkles->resetSystem();
            AudioEngine::getInstance()->playEffect("click.wav");
            log("demo: %s", text);
        };
        std::vector<MenuItem*> items;
        const char* names[] = {"Play", "Sparkle"};
        for (int i = 0; i < 2; ++i) {
            MenuItemSprite* item =
                MenuItemSprite::create(Sprite::createWithSpriteFrameName("button.png"),
                                       Sprite::createWithSpriteFrameName("button-pressed.png"), clicked);
            Label* text = Label::createWithTTF(names[i], kFont, 30);
            // The centre of the 160 x 56 button, in the button's own coordinates.
            text->setPosition(80, 28);
            item->addChild(text, 1);
            // The click handler tells the buttons apart by this tag: 1 is "Play", anything else
            // "Sparkle".
            item->setTag(i + 1);
            item->setPosition(win.width / 2 + (i == 0 ? -120.f : 120.f), 250);
            items.push_back(item);
        }
        Menu* menu = Menu::createWithArray(items);
        scene->addChild(menu, 4);
        // The turns of 6, -12 and 6 degrees add up to zero, so the second button swings about its
        // upright position and does not creep round.
        items[1]->runAction(RepeatForever::create(
            Sequence::create({RotateBy::create(0.5f, 6), RotateBy::create(1.0f, -12), RotateBy::create(0.5f, 6)})));

        if (!screenshot.empty()) {
            const std::string path = screenshot;
            // The callback takes its own copy of the path and does not refer to the application. A
            // run that ends before the two seconds are over saves nothing.
            scene->scheduleOnce(
                [scene, path](float) {
                    const Size frame = Director::getInstance()->getView()->getFrameSize();
                    RefPtr<OffscreenView> shot(OffscreenView::create(frame));
                    if (shot) {
                        // The same design size as the window's view, so that the scene, laid out
                        // in those units, fills the picture in the same way.
                        shot->setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
                        shot->drawNode(scene);
                        if (shot->saveFrameToPNG(path)) {
                            log("demo: screenshot saved to %s", path.c_str());
                        }
                    }
                },
                2.0f, "screenshot");
        }
        return scene;
    }
};

} // namespace

int main(int argc, char** argv) try {
    DesktopLoopOptions options;
    options.title = "Lumo Sprint engine demo";
    if (!parseDesktopLoopArguments(argc, argv, options)) {
        std::fprintf(stderr, "usage: lumo-demo [--frames N] [--screenshot FILE]\n");
        return 2;
    }
    DemoApp app;
    // Stops one short of the last argument so that a value always follows the option. If the
    // option is given twice, the later one counts.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0) {
            app.screenshot = argv[i + 1];
        }
    }
    // mkdtemp writes the name it chose over the Xs, so this must be a writable array and not a
    // pointer to a literal. The returned pointer leads into it.
    char pattern[] = "/tmp/lumo-demo-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) {
        std::fprintf(stderr, "demo: no temporary folder\n");
        return 1;
    }
    app.assets = std::string(dir) + "/";
    const int status = runDesktopLoop(app, options);
    // Audio is shut down before the folder with its music and click files is removed.
    AudioEngine::end();
    const std::string cleanup = "rm -rf '" + app.assets + "'";
    // A failed clean-up is only reported; the exit status stays that of the loop.
    if (std::system(cleanup.c_str()) != 0) {
        std::fprintf(stderr, "demo: could not remove %s\n", app.assets.c_str());
    }
    return status;
} catch (const std::bad_alloc&) {
    // Says what ran out instead of aborting.
    std::fprintf(stderr, "lumo-demo: out of memory: a file of the content is too big to be loaded here\n");
    return 1;
}
