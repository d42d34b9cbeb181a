/*
 * Makes the pictures, frame lists and drawing targets that media tests work on. The PNG writers
 * fill a surface pixel by pixel and save it, and the frame-list helper hands its entries to the
 * pack tool's own writer. OffscreenTest empties the caches around each test and gives the director
 * an offscreen view, whose pixels pixelAt() then reads back. A failed write is recorded as a test
 * failure and the path is still returned, so the test runs on.
 */
#include "MediaFixtures.h"

#include "SheetWriter.h"

#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "sdl/OffscreenView.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <sys/stat.h>

namespace engine {
namespace test {

std::string writePng(const std::string& path, int width, int height, const std::function<Color4B(int, int)>& pixel) {
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, which lets the loop write
    // them by position.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        ADD_FAILURE() << "no surface: " << SDL_GetError();
        return path;
    }
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch, since SDL may pad them beyond 4 * width bytes.
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < width; ++x) {
            const Color4B c = pixel(x, y);
            row[4 * x + 0] = c.r;
            row[4 * x + 1] = c.g;
            row[4 * x + 2] = c.b;
            row[4 * x + 3] = c.a;
        }
    }
    // Makes each parent folder in turn: "/tmp/a/b.png" tries "/tmp", then "/tmp/a". The search
    // starts at 1 to skip a leading slash. Results are ignored because a folder may already exist;
    // the save reports a path that cannot be written.
    for (std::size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        ::mkdir(path.substr(0, pos).c_str(), 0755);
    }
    if (IMG_SavePNG(s, path.c_str()) != 0) {
        ADD_FAILURE() << "cannot write " << path << ": " << IMG_GetError();
    }
    SDL_FreeSurface(s);
    return path;
}

std::string writeSolidPng(const std::string& path, int width, int height, Color4B color) {
    return writePng(path, width, height, [color](int, int) { return color; });
}

std::string plistFormat2(const std::vector<PlistFrame>& frames, const std::string& textureFile) {
    std::vector<pack::SheetFrame> list;
    for (const PlistFrame& f : frames) {
        pack::SheetFrame frame;
        frame.name = f.name;
        frame.x = f.rect.origin.x;
        frame.y = f.rect.origin.y;
        frame.width = f.rect.size.width;
        frame.height = f.rect.size.height;
        frame.rotated = f.rotated;
        frame.offsetX = f.offset.x;
        frame.offsetY = f.offset.y;
        frame.sourceWidth = f.sourceSize.width;
        frame.sourceHeight = f.sourceSize.height;
        list.push_back(frame);
    }
    return pack::frameListText(list, textureFile);
}

void RecordingRenderer::drawQuads(Texture* texture, const QuadVertex* corners, std::size_t count, BlendMode blend) {
    for (std::size_t i = 0; i < count; ++i) {
        Quad q{texture, {}, blend};
        for (int k = 0; k < 4; ++k) {
            // Quad i owns corners 4 * i to 4 * i + 3. They are copied, so the record outlives the
            // caller's array.
            q.corners[k] = corners[4 * i + static_cast<std::size_t>(k)];
        }
        quads.push_back(q);
    }
}

void OffscreenTest::SetUp() {
    // Both caches go first, so a picture or frame kept under the same name by an earlier test
    // cannot be found by this one.
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    useTarget(Size(64, 64));
}

void OffscreenTest::TearDown() {
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
}

void OffscreenTest::useTarget(const Size& size) {
    // The old view is fetched before the new one is attached, because its design size and policy
    // are carried over.
    const View* old = Director::getInstance()->getView();
    OffscreenView* view = OffscreenView::create(size);
    // On failure this leaves useTarget() at once, with `target` as it was.
    ASSERT_NE(view, nullptr);
    if (old && old->hasDesignResolution()) {
        const Size d = old->getDesignResolutionSize();
        view->setDesignResolutionSize(d.width, d.height, old->getResolutionPolicy());
    }
    view->attachToDirector();
    target = view;
}

Color4B OffscreenTest::pixelAt(const Vec2& designPoint) const {
    return target->readDesignPixel(designPoint);
}

bool near(Color4B a, Color4B b, int tolerance) {
    // The channels are widened to int before subtracting, so 3 - 5 is -2 and does not wrap.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

std::string describe(Color4B c) {
    std::ostringstream out;
    // Without the casts the channels would print as characters.
    out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
    return out.str();
}

std::string testFontPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

} // namespace test
} // namespace engine
