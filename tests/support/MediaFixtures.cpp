#include "MediaFixtures.h"

#include "engine/Director.h"
#include "engine/OffscreenView.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <sys/stat.h>

namespace engine {
namespace test {

std::string writePng(const std::string& path, int width, int height, const std::function<Color4B(int, int)>& pixel) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        ADD_FAILURE() << "no surface: " << SDL_GetError();
        return path;
    }
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < width; ++x) {
            const Color4B c = pixel(x, y);
            row[4 * x + 0] = c.r;
            row[4 * x + 1] = c.g;
            row[4 * x + 2] = c.b;
            row[4 * x + 3] = c.a;
        }
    }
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

namespace {
std::string num(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
} // namespace

std::string plistFormat2(const std::vector<PlistFrame>& frames, const std::string& textureFile) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        << "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (const PlistFrame& f : frames) {
        const Size source = f.sourceSize.width > 0 ? f.sourceSize : f.rect.size;
        const float cx = (source.width - f.rect.size.width) / 2 + f.offset.x;
        const float cy = (source.height - f.rect.size.height) / 2 - f.offset.y;
        out << "<key>" << f.name << "</key>\n<dict>\n"
            << "<key>frame</key><string>{{" << num(f.rect.origin.x) << "," << num(f.rect.origin.y) << "},{"
            << num(f.rect.size.width) << "," << num(f.rect.size.height) << "}}</string>\n"
            << "<key>offset</key><string>{" << num(f.offset.x) << "," << num(f.offset.y) << "}</string>\n"
            << "<key>rotated</key>" << (f.rotated ? "<true/>" : "<false/>") << "\n"
            << "<key>sourceColorRect</key><string>{{" << num(cx) << "," << num(cy) << "},{"
            << num(f.rect.size.width) << "," << num(f.rect.size.height) << "}}</string>\n"
            << "<key>sourceSize</key><string>{" << num(source.width) << "," << num(source.height)
            << "}</string>\n</dict>\n";
    }
    out << "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n"
        << "<key>textureFileName</key><string>" << textureFile << "</string>\n"
        << "</dict>\n</dict>\n</plist>\n";
    return out.str();
}

void RecordingRenderer::drawQuads(Texture* texture, const QuadVertex* corners, std::size_t count, BlendMode blend) {
    for (std::size_t i = 0; i < count; ++i) {
        Quad q{texture, {}, blend};
        for (int k = 0; k < 4; ++k) {
            q.corners[k] = corners[4 * i + static_cast<std::size_t>(k)];
        }
        quads.push_back(q);
    }
}

void OffscreenTest::SetUp() {
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    useTarget(Size(64, 64));
}

void OffscreenTest::TearDown() {
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
}

void OffscreenTest::useTarget(const Size& size) {
    const View* old = Director::getInstance()->getView();
    OffscreenView* view = OffscreenView::create(size);
    ASSERT_NE(view, nullptr);
    if (old && old->hasDesignResolution()) {
        const Size d = old->getDesignResolutionSize();
        view->setDesignResolutionSize(d.width, d.height, old->getResolutionPolicy());
    }
    view->attachToDirector();
    target = view;
}

Color4B OffscreenTest::pixelAt(const Vec2& designPoint) const { return target->readDesignPixel(designPoint); }

bool near(Color4B a, Color4B b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

std::string describe(Color4B c) {
    std::ostringstream out;
    out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
    return out.str();
}

std::string testFontPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

} // namespace test
} // namespace engine
