/*
 * Turns a colon-separated art name such as "answer:end2:pressed" into a picture on a Canvas.
 * drawArt splits the name, then draw offers the parts to drawIntroArt and, if that declines,
 * compares the first part with the kinds it knows, which lead to the helpers above it. A Theme
 * from parseTheme or neutralTheme travels along: its name selects the shapes of scenery and
 * critters, and its characters list gives the level colours. Places and sizes are mostly shares of
 * the canvas width and height with y growing downwards, and later shapes cover earlier ones, so
 * the order of drawing calls matters. Scattered details come from an Rng seeded from the art name,
 * and failure is reported by returning false with a message in error.
 */
#include "Art.h"

#include "IntroArt.h"
#include "Pack.h"
#include "WordArt.h"

#include "rules/Speech.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <sstream>

namespace gen {

namespace {

constexpr float kPi = 3.14159265358979f;

// Written directly, a colour has channels from 0 to 1, while Color::rgb takes red, green and blue
// from 0 to 255 and an opacity that still runs from 0 to 1. kShadow is therefore black at a
// quarter of full opacity.
const Color kWhite = {1, 1, 1, 1};
const Color kInk = Color::rgb(40, 30, 50);
const Color kShadow = Color::rgb(0, 0, 0, 0.25f);

// An empty name gives an empty list, which drawArt must catch before draw reads the first part.
// Empty parts in the middle are kept, so "a::b" gives three parts, while one colon at the very end
// adds nothing, so "a:b:" gives two. A part can't itself contain a colon.
std::vector<std::string> args(const std::string& art) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(art);
    while (std::getline(in, part, ':')) {
        out.push_back(part);
    }
    return out;
}

// A small deterministic random source so that every build draws the same pictures.
struct Rng {
    // The whole state of the generator. It must not be 0, because the shifts and xors in next()
    // would then give 0 for ever.
    uint32_t s;
    explicit Rng(const std::string& seed) : s(2166136261u) {
        for (char ch : seed) {
            // The cast makes bytes of 128 and above count the same whether plain char is signed or
            // not. Without it a seed holding such bytes would give different pictures on different
            // platforms.
            s = (s ^ static_cast<uint8_t>(ch)) * 16777619u;
        }
        if (!s) {
            s = 1;
        }
    }
    // Scrambles the state with three shift-and-xor steps, then returns its low 24 bits divided by
    // 2 to the power 24. The result is at least 0 and below 1, since the largest is 16777215 /
    // 16777216, and a float holds every such value exactly. One extra or missing call changes
    // every number that follows, and so whatever is drawn later from the same Rng.
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s & 0xFFFFFF) / 16777216.0f;
    }
};

// The result is held between 0 and 3 whatever the text. "end2" gives 2 - 1 = 1, the same level as
// a bare "1", "end9" is cut to 3, and "end" alone, an empty string or a word without digits gives
// 0, because atoi returns 0 for them.
int keyIndex(const std::string& key) {
    // "end1".."end4" name levels 0..3; a bare digit names the level itself.
    if (key.rfind("end", 0) == 0) {
        return std::max(0, std::min(3, std::atoi(key.c_str() + 3) - 1));
    }
    return std::max(0, std::min(3, std::atoi(key.c_str())));
}

// A level past the end of the list wraps round, so with four colours level 5 takes colour 1. The
// empty list has to be handled first, as the remainder would otherwise divide by zero.
Color charColor(const Theme& t, int level) {
    if (t.characters.empty()) {
        return Color::rgb(255, 200, 60);
    }
    return t.characters[static_cast<size_t>(level) % t.characters.size()];
}

// Draws the pair by stepping s from -1 to 1, one eye at `spacing` on either side of cx. Closed
// eyes are a single lid curve in place of the white, pupil and highlight. `look` moves pupil and
// highlight sideways, negative to the left and positive to the right, and has no effect on closed
// eyes.
void eyes(Canvas& c, float cx, float cy, float spacing, float r, bool closed, float look = 0) {
    for (int s = -1; s <= 1; s += 2) {
        float x = cx + s * spacing;
        if (closed) {
            c.arc(x, cy, r * 0.8f, 20, 160, std::max(1.5f, r * 0.35f), kInk);
        } else {
            c.ellipse(x, cy, r, r * 1.1f, kWhite);
            // The pupil stays inside the white for `look` between -1 and 1: with r = 10 and look =
            // 1 its centre moves by 3 and its edge reaches 3 + 5.5 = 8.5.
            c.ellipse(x + look * r * 0.3f, cy + r * 0.15f, r * 0.55f, r * 0.6f, kInk);
            c.ellipse(x + look * r * 0.3f - r * 0.2f, cy - r * 0.15f, r * 0.18f, r * 0.18f, kWhite);
        }
    }
}

// The open mouth is a dark ellipse with a lighter one low inside it and ignores `width`. The
// closed one is the lower part of a circle whose centre is raised by 0.4 r, so its lowest point
// lies 0.6 r below cy.
void smile(Canvas& c, float cx, float cy, float r, float width, bool open = false) {
    if (open) {
        c.ellipse(cx, cy + r * 0.2f, r, r * 0.7f, Color::rgb(150, 30, 60));
        c.ellipse(cx, cy + r * 0.55f, r * 0.6f, r * 0.3f, Color::rgb(255, 120, 140));
    } else {
        c.arc(cx, cy - r * 0.4f, r, 30, 150, width, kInk);
    }
}

// The level characters of each edition: astronauts, monkeys, baby dinosaurs or bugs.
void critterFace(Canvas& c, const Theme& t, int level, float cx, float cy, float r, bool closed = false,
                 bool open = false) {
    Color col = charColor(t, level);
    Color line = col.darker(0.55f);
    // The lower limit keeps outlines visible in small pictures: r = 20 would give 1.2 pixels and
    // gets 1.5, while r = 100 gives 6.
    float lw = std::max(1.5f, r * 0.06f);
    if (t.name == "monkeys") {
        // Both ears come before the head so that the head's outline runs unbroken over their inner
        // halves.
        c.ellipseOutlined(cx - r * 0.9f, cy - r * 0.1f, r * 0.32f, r * 0.32f, col, line, lw);
        c.ellipseOutlined(cx + r * 0.9f, cy - r * 0.1f, r * 0.32f, r * 0.32f, col, line, lw);
        c.ellipseOutlined(cx, cy, r * 0.85f, r * 0.8f, col, line, lw);
        c.ellipse(cx, cy + r * 0.2f, r * 0.6f, r * 0.45f, Color::rgb(255, 224, 189));
        c.ellipse(cx - r * 0.25f, cy - r * 0.15f, r * 0.3f, r * 0.3f, Color::rgb(255, 224, 189));
        c.ellipse(cx + r * 0.25f, cy - r * 0.15f, r * 0.3f, r * 0.3f, Color::rgb(255, 224, 189));
        eyes(c, cx, cy - r * 0.15f, r * 0.25f, r * 0.14f, closed);
        smile(c, cx, cy + r * 0.45f, r * 0.25f, lw, open);
    } else if (t.name == "dinosaurs") {
        for (int i = -1; i <= 1; ++i) {
            // The spikes start 0.6 r above the centre while the head reaches up 0.75 r. The head
            // is drawn after them and hides most of their bases, so they seem to grow out of it.
            c.polygon({{cx + i * r * 0.4f - r * 0.15f, cy - r * 0.6f},
                       {cx + i * r * 0.4f, cy - r * 1.0f},
                       {cx + i * r * 0.4f + r * 0.15f, cy - r * 0.6f}},
                      t.accent);
        }
        c.ellipseOutlined(cx, cy, r * 0.85f, r * 0.75f, col, line, lw);
        c.ellipse(cx, cy + r * 0.35f, r * 0.55f, r * 0.3f, col.lighter(0.35f));
        eyes(c, cx, cy - r * 0.15f, r * 0.32f, r * 0.17f, closed);
        c.ellipse(cx - r * 0.15f, cy + r * 0.25f, r * 0.05f, r * 0.04f, line);
        c.ellipse(cx + r * 0.15f, cy + r * 0.25f, r * 0.05f, r * 0.04f, line);
        smile(c, cx, cy + r * 0.5f, r * 0.3f, lw, open);
    } else if (t.name == "frogs") {
        // A round bug with feelers.
        c.line(cx - r * 0.3f, cy - r * 0.6f, cx - r * 0.55f, cy - r * 1.0f, lw, line);
        c.line(cx + r * 0.3f, cy - r * 0.6f, cx + r * 0.55f, cy - r * 1.0f, lw, line);
        c.ellipse(cx - r * 0.55f, cy - r * 1.0f, r * 0.1f, r * 0.1f, line);
        c.ellipse(cx + r * 0.55f, cy - r * 1.0f, r * 0.1f, r * 0.1f, line);
        c.ellipseOutlined(cx, cy, r * 0.8f, r * 0.8f, col, line, lw);
        eyes(c, cx, cy - r * 0.1f, r * 0.3f, r * 0.2f, closed);
        smile(c, cx, cy + r * 0.4f, r * 0.25f, lw, open);
    } else {
        // Astronaut: a helmet with a visor and the character's colour.
        c.ellipseOutlined(cx, cy, r * 0.9f, r * 0.9f, kWhite, Color::rgb(120, 130, 160), lw);
        c.ellipseOutlined(cx, cy + r * 0.05f, r * 0.68f, r * 0.6f, col, line, lw);
        eyes(c, cx, cy - r * 0.05f, r * 0.25f, r * 0.15f, closed);
        smile(c, cx, cy + r * 0.3f, r * 0.22f, lw, open);
        c.ellipse(cx + r * 0.35f, cy - r * 0.35f, r * 0.12f, r * 0.08f, kWhite.withAlpha(0.6f), -30);
        c.line(cx + r * 0.6f, cy - r * 0.7f, cx + r * 0.8f, cy - r * 1.05f, lw, Color::rgb(120, 130, 160));
        c.ellipse(cx + r * 0.8f, cy - r * 1.05f, r * 0.1f, r * 0.1f, t.accent);
    }
}

// Draws arms and legs first and the torso over their inner ends, which hides the joints. `top` is
// the upper edge of a box of height h. Callers draw critterFace afterwards, so that the head
// overlaps the shoulders. Raised hands end at 5% of h and lowered ones at 35%, with the shoulders
// at 30%.
void critterBody(Canvas& c, const Theme& t, int level, float cx, float top, float w, float h, bool armsUp) {
    Color col = charColor(t, level);
    Color line = col.darker(0.55f);
    float lw = std::max(1.5f, w * 0.04f);
    // In the rocket theme the body is a white suit and the level's colour appears only on the
    // chest panel drawn below. In the others the whole body has the level's colour and the belly a
    // lighter shade of it.
    Color bodyCol = t.name == "rocket" ? kWhite : col;
    float armY = top + h * (armsUp ? 0.05f : 0.35f);
    c.line(cx - w * 0.3f, top + h * 0.3f, cx - w * 0.48f, armY, w * 0.14f, bodyCol.darker(0.9f));
    c.line(cx + w * 0.3f, top + h * 0.3f, cx + w * 0.48f, armY, w * 0.14f, bodyCol.darker(0.9f));
    c.line(cx - w * 0.15f, top + h * 0.7f, cx - w * 0.2f, top + h * 0.98f, w * 0.15f, bodyCol.darker(0.85f));
    c.line(cx + w * 0.15f, top + h * 0.7f, cx + w * 0.2f, top + h * 0.98f, w * 0.15f, bodyCol.darker(0.85f));
    c.ellipseOutlined(cx, top + h * 0.45f, w * 0.3f, h * 0.32f, bodyCol, line, lw);
    if (t.name == "rocket") {
        c.roundRect(cx - w * 0.12f, top + h * 0.35f, w * 0.24f, h * 0.16f, w * 0.03f, col);
    } else {
        c.ellipse(cx, top + h * 0.5f, w * 0.17f, h * 0.2f, col.lighter(0.4f));
    }
}

// Eight corners alternate between tips at distance r on the axes and notches at 0.2 r in both
// directions, which gives a four-pointed star with hollow sides.
void sparkleShape(Canvas& c, float cx, float cy, float r, const Color& col) {
    c.polygon({{cx, cy - r},
               {cx + r * 0.2f, cy - r * 0.2f},
               {cx + r, cy},
               {cx + r * 0.2f, cy + r * 0.2f},
               {cx, cy + r},
               {cx - r * 0.2f, cy + r * 0.2f},
               {cx - r, cy},
               {cx - r * 0.2f, cy - r * 0.2f}},
              col);
}

void starField(Canvas& c, Rng& rng, int count, float maxR) {
    for (int i = 0; i < count; ++i) {
        float x = rng.next() * c.width(), y = rng.next() * c.height();
        float r = 0.6f + rng.next() * maxR;
        c.ellipse(x, y, r, r, kWhite.withAlpha(0.4f + rng.next() * 0.6f));
    }
}

// Two low lobes at the sides and a taller one in the middle. Together they span about 1.06 w, from
// 0.53 w left of cx to 0.53 w right of it, so w is close to the real width.
void cloud(Canvas& c, float cx, float cy, float w, const Color& col) {
    c.ellipse(cx - w * 0.28f, cy + w * 0.05f, w * 0.25f, w * 0.16f, col);
    c.ellipse(cx + w * 0.28f, cy + w * 0.05f, w * 0.25f, w * 0.15f, col);
    c.ellipse(cx, cy - w * 0.05f, w * 0.3f, w * 0.22f, col);
}

void tree(Canvas& c, float x, float groundY, float h, const Color& leaf) {
    c.line(x, groundY, x + h * 0.05f, groundY - h * 0.7f, h * 0.12f, Color::rgb(110, 70, 40));
    c.ellipse(x + h * 0.05f, groundY - h * 0.8f, h * 0.32f, h * 0.22f, leaf);
    c.ellipse(x - h * 0.15f, groundY - h * 0.68f, h * 0.22f, h * 0.16f, leaf.darker(0.9f));
    c.ellipse(x + h * 0.25f, groundY - h * 0.7f, h * 0.22f, h * 0.15f, leaf.darker(0.85f));
}

// The light ground at the bottom centre where the gameplay scene spells its words in black and grey: a wide
// low mound whose top stands a little over a quarter of the screen height, clear of any darker decoration.
void clearing(Canvas& c, const Theme& t, float widthShare) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    // The centre lies below the picture and only the cap shows: its top is at 1.25 - 0.52 = 0.73
    // of the height. widthShare is half the ellipse's width at that hidden centre. With 0.62 the
    // mound is still about 0.54 W to either side at the bottom edge, so it covers the whole edge
    // from corner to corner.
    c.ellipse(W * 0.5f, H * 1.25f, W * widthShare, H * 0.52f, t.path);
}

// Scenery shared by the play, menu and celebration backgrounds of each edition. `reading` adds the light
// clearing of the play and menu scenes.
void scenery(Canvas& c, const Theme& t, Rng& rng, bool busy, bool reading = false) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    c.verticalGradient(t.sky1, t.sky2);
    if (t.name == "rocket") {
        // The number of stars follows the area, so the sky looks equally full at any size: 960 x
        // 640 gives 614400 / 2500, cut to 245 stars. Their size follows the height.
        starField(c, rng, static_cast<int>(W * H / 2500), H / 300);
        c.ellipse(W * 0.85f, H * 0.2f, H * 0.09f, H * 0.09f, Color::rgb(255, 170, 90));
        c.ellipse(W * 0.83f, H * 0.18f, H * 0.03f, H * 0.025f, Color::rgb(230, 130, 60));
        c.ellipse(W * 0.12f, H * 0.25f, H * 0.05f, H * 0.05f, Color::rgb(140, 200, 255));
        c.ellipse(W * 0.12f, H * 0.25f, H * 0.1f, H * 0.02f, Color::rgb(200, 230, 255, 0.7f), -15);
        if (reading) {
            // A pale moon surface with a few shallow craters near its edges.
            clearing(c, t, 0.95f);
            for (float x : {0.1f, 0.88f}) {
                c.ellipse(W * x, H * 0.93f, H * 0.06f, H * 0.022f, t.path.darker(0.93f));
            }
        } else {
            // Without the clearing the ground is lower and darker in tone: its top is at 1.35 -
            // 0.5 = 0.85 of the height instead of 0.73.
            c.ellipse(W * 0.5f, H * 1.35f, W * 0.9f, H * 0.5f, t.ground);
        }
    } else if (t.name == "monkeys") {
        // The two paler hills rise to about 0.65 of the height and the front one only to 0.85. The
        // front one is drawn last of the three, so the paler two remain visible behind it.
        c.ellipse(W * 0.25f, H * 0.95f, W * 0.45f, H * 0.3f, t.ground.lighter(0.3f));
        c.ellipse(W * 0.8f, H * 0.98f, W * 0.5f, H * 0.32f, t.ground.lighter(0.15f));
        c.ellipse(W * 0.5f, H * 1.1f, W * 0.7f, H * 0.25f, t.ground);
        if (busy) {
            tree(c, W * 0.06f, H * 0.95f, H * 0.7f, Color::rgb(46, 125, 50));
            tree(c, W * 0.95f, H * 0.95f, H * 0.75f, Color::rgb(56, 142, 60));
        }
        // The clearing follows the hills and trees so that nothing dark shows through where words
        // are spelled. Moving it up would leave the green hill on top of it.
        if (reading) {
            clearing(c, t, 0.62f);
        }
        // Five vines at 0.1, 0.3, 0.5, 0.7 and 0.9 of the width hang from the top edge. They end
        // at 0.22 of the height, far above the clearing's top at 0.73, so they may be drawn after
        // it.
        for (int i = 0; i < 5; ++i) {
            float x = W * (0.1f + 0.2f * i);
            c.polyline({{x, 0}, {x + W * 0.02f, H * 0.12f}, {x - W * 0.01f, H * 0.22f}}, H * 0.01f,
                       Color::rgb(60, 130, 50));
        }
    } else if (t.name == "dinosaurs") {
        c.polygon({{W * 0.05f, H * 0.75f}, {W * 0.2f, H * 0.35f}, {W * 0.27f, H * 0.35f}, {W * 0.45f, H * 0.75f}},
                  Color::rgb(140, 90, 70));
        c.ellipse(W * 0.235f, H * 0.33f, W * 0.05f, H * 0.03f, Color::rgb(255, 100, 40));
        c.polygon({{W * 0.55f, H * 0.75f}, {W * 0.75f, H * 0.42f}, {W * 0.8f, H * 0.42f}, {W * 1.0f, H * 0.75f}},
                  Color::rgb(120, 80, 60));
        c.ellipse(W * 0.5f, H * 1.05f, W * 0.75f, H * 0.35f, t.ground);
        if (reading) {
            clearing(c, t, 0.62f);
        }
        for (int i = 0; i < 8; ++i) {
            // Footprints and tufts keep to the sides when the middle is a clearing.
            float x = reading ? (i % 2 ? W * (0.82f + 0.16f * rng.next()) : W * 0.18f * rng.next()) : rng.next() * W;
            c.ellipse(x, H * (0.82f + rng.next() * 0.12f), H * 0.03f, H * 0.018f, t.ground.darker(0.75f));
        }
    } else {
        c.ellipse(W * 0.5f, H * 1.05f, W * 0.8f, H * 0.45f, t.ground);
        // The pond lies behind the sandy shore of the clearing when there is one.
        float pondY = reading ? 0.7f : 0.9f;
        c.ellipse(W * 0.5f, H * pondY, W * 0.45f, H * 0.12f, Color::rgb(60, 150, 200));
        for (int i = 0; i < 5; ++i) {
            float x = W * (0.2f + 0.15f * i), y = H * (pondY - 0.04f + 0.03f * (i % 2));
            c.ellipse(x, y, H * 0.05f, H * 0.02f, Color::rgb(80, 170, 80));
        }
        if (reading) {
            clearing(c, t, 0.62f);
        }
        // Seven stems stand at the left, from 0.02 to 0.26 of the width. i % 3 makes their tops
        // repeat at 0.55, 0.60 and 0.65 of the height, and the brown head uses the same expression
        // so that it stays on its stem.
        for (int i = 0; i < 7; ++i) {
            float x = W * (0.02f + 0.04f * i);
            c.line(x, H, x + W * 0.01f, H * (0.55f + 0.05f * (i % 3)), H * 0.012f, Color::rgb(70, 130, 60));
            c.ellipse(x + W * 0.01f, H * (0.55f + 0.05f * (i % 3)), H * 0.01f, H * 0.035f, Color::rgb(120, 80, 40));
        }
    }
}

// The outline is a darker shade of the text's own colour, one fourteenth of the size thick and at
// least 1 pixel. menuTitle measures with the same formula, so the two must change together or the
// title can outgrow its area.
void title(Canvas& c, const std::string& text, float cx, float cy, float size, const Color& col) {
    Color outline = col.darker(0.35f);
    c.text(text, cx, cy, size, col, &outline, std::max(1.0f, size / 14));
}

// The game's name as large as fits in the menu's title area, which the audit keeps clear of the menu's pictures.
void menuTitle(Canvas& c, const std::string& text, const Color& col) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    // The area counts y upwards from the bottom of the picture, as its height is top minus bottom,
    // whereas the canvas counts downwards.
    pack::Area a = pack::menuTitleArea(c.width(), c.height());
    float areaW = static_cast<float>(a.right - a.left), areaH = static_cast<float>(a.top - a.bottom);
    float size = areaH;
    auto outline = [](float px) { return std::max(1.0f, px / 14); }; // as title() draws it
    // Starts at the area's full height and takes off a pixel at a time until text and outline fit
    // both ways. The outline is counted twice because it sticks out on both sides. The search
    // stops at 6 pixels whether or not the text fits.
    while (size > 6 &&
           (textWidth(text, size) + 2 * outline(size) > areaW || textHeight(size) + 2 * outline(size) > areaH)) {
        size -= 1;
    }
    // Turns the middle of the area into a canvas y: in a picture 640 high, an area from 560 to 620
    // has its middle at 590, which is 640 - 590 = 50 from the top. Across, the text is centred on
    // the picture, so the fit found above relies on the area being centred too.
    title(c, text, W / 2, H - static_cast<float>(a.top + a.bottom) / 2, size, col);
}

// "pressed" gives a darker face, no shine and a smaller symbol, "high" adds a white ring, and any
// other state is the plain button. An icon name that isn't listed leaves the button without a
// symbol and reports nothing.
void roundIcon(Canvas& c, const Theme& t, const std::string& icon, const std::string& state) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    float r = std::min(W, H) / 2 - 2;
    float cx = W / 2, cy = H / 2;
    bool pressed = state == "pressed";
    bool high = state == "high";
    Color face = pressed ? t.button.darker(0.75f) : t.button;
    c.ellipse(cx, cy + r * 0.06f, r, r, kShadow);
    c.ellipseOutlined(cx, cy, r * 0.95f, r * 0.95f, face, t.buttonDark, std::max(2.0f, r * 0.1f));
    if (!pressed) {
        c.ellipse(cx - r * 0.3f, cy - r * 0.4f, r * 0.3f, r * 0.15f, kWhite.withAlpha(0.35f), -25);
    }
    if (high) {
        c.ring(cx, cy, r * 0.9f, std::max(2.0f, r * 0.12f), kWhite);
    }
    float s = r * (pressed ? 0.5f : 0.55f);
    Color g = kWhite;
    float lw = std::max(2.0f, r * 0.16f);
    if (icon == "back") {
        c.polyline({{cx + s * 0.2f, cy - s * 0.6f}, {cx - s * 0.45f, cy}, {cx + s * 0.2f, cy + s * 0.6f}}, lw, g);
        c.line(cx - s * 0.4f, cy, cx + s * 0.65f, cy, lw, g);
    } else if (icon == "down") {
        c.polyline({{cx - s * 0.6f, cy - s * 0.1f}, {cx, cy + s * 0.5f}, {cx + s * 0.6f, cy - s * 0.1f}}, lw, g);
        c.line(cx, cy - s * 0.6f, cx, cy + s * 0.45f, lw, g);
    } else if (icon == "close") {
        c.line(cx - s * 0.5f, cy - s * 0.5f, cx + s * 0.5f, cy + s * 0.5f, lw, g);
        c.line(cx + s * 0.5f, cy - s * 0.5f, cx - s * 0.5f, cy + s * 0.5f, lw, g);
    } else if (icon == "settings") {
        // The star makes the teeth of a cog. The disc drawn next has the star's inner radius, 0.62
        // s, and fills the hollows so that only the tips stick out. The hole is painted in `face`,
        // so it matches the button in the pressed state as well.
        c.star(cx, cy, s * 0.85f, s * 0.62f, 8, g, -90);
        c.ellipse(cx, cy, s * 0.62f, s * 0.62f, g);
        c.ellipse(cx, cy, s * 0.28f, s * 0.28f, face);
    } else if (icon == "guide") {
        c.text("?", cx, cy, s * 2.0f, g);
    } else if (icon == "credits") {
        c.star(cx, cy + s * 0.05f, s * 0.8f, s * 0.35f, 5, g);
    } else if (icon == "info") {
        c.text("i", cx, cy, s * 2.0f, g);
    }
}

void answerButton(Canvas& c, const Theme& t, int level, bool pressed) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    // A pale tint of the level's colour: the game's grey letters need a face at least three times as bright
    // as themselves, pressed too, and black then reads at over 11:1.
    Color col = charColor(t, level).lighter(0.8f);
    Color edge = charColor(t, level).darker(0.6f);
    float r = H * 0.3f;
    float lw = std::max(2.0f, H * 0.04f);
    if (!pressed) {
        // Raised: a thick edge below the face, a shine along its top.
        float drop = H * 0.07f;
        c.roundRect(2, 2 + drop, W - 4, H - 4 - drop, r, edge);
        c.roundRectOutlined(2, 2, W - 4, H - 4 - drop, r, col, edge, lw);
        c.roundRect(W * 0.08f, H * 0.1f, W * 0.84f, H * 0.16f, H * 0.08f, kWhite.withAlpha(0.45f));
        return;
    }
    // Pressed in (chosen, whether by touch or by the keyboard's highlight): the face sits down in its edge,
    // darker, with a shadow along its inner top, and a thick dark outline round it. Nothing on it says right
    // or wrong.
    const float sink = H * 0.05f;
    const Color outline = charColor(t, level).darker(0.35f);
    c.roundRect(2, 2 + sink, W - 4, H - 4 - sink, r, outline);
    // The outline is the gap left between the large dark shape and the smaller face. At H = 100
    // the dark shape runs from 7 to 98 and ow is 7.5, so the face runs from 14.5 to 90.5. The
    // corner radius shrinks by the same ow, from 30 to 22.5, which keeps the band equally wide
    // round the corners.
    const float ow = std::max(3.0f, H * 0.075f);
    const float fx = 2 + ow, fy = 2 + sink + ow, fw = W - 4 - 2 * ow, fh = H - 4 - sink - 2 * ow;
    const float fr = std::max(0.0f, r - ow), shade = H * 0.06f;
    // The sunken edge and the outline say pressed; the face darkens only a little so that the grey letters on it
    // keep their contrast.
    c.roundRect(fx, fy, fw, fh, fr, col.darker(0.9f));
    // Covers the darker face drawn just before except for a strip of height `shade` at the top,
    // and that strip is the inner shadow.
    c.roundRect(fx, fy + shade, fw, fh - shade, fr, col.darker(0.95f));
}

// 0 draws the empty tube with five faint cells. 1 to 5 draw only the filled cells, with no tube
// behind them. Numbers above 5 look like 5, since the loop has five turns.
void strip(Canvas& c, const Theme& t, int filled) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    // Step n of five fills from 7% of the height upwards, 93% / 5 each, matching the sparkles.
    float step = H * 0.93f / 5;
    float lw = std::max(2.0f, W * 0.05f);
    if (filled == 0) {
        c.roundRectOutlined(2, 2, W - 4, H - 4, W * 0.4f, t.panel.withAlpha(0.85f), t.panelEdge, lw);
    }
    for (int i = 0; i < 5; ++i) {
        // Cell 0 is at the bottom. At H = 200 a step is 37.2, so cell 0 runs from 186 up to 148.8
        // and cell 4 from 37.2 up to 0, the top edge.
        float y1 = H - H * 0.07f - i * step;
        float y0 = y1 - step;
        bool on = i < filled;
        if (filled == 0) {
            c.roundRect(W * 0.2f, y0 + step * 0.1f, W * 0.6f, step * 0.8f, W * 0.2f, kWhite.withAlpha(0.18f));
        } else if (on) {
            // There are five cells but four level colours, so the fifth cell, i = 4, takes the
            // colour of the first again.
            Color col = charColor(t, i % 4).lighter(0.1f);
            c.roundRect(W * 0.2f, y0 + step * 0.1f, W * 0.6f, step * 0.8f, W * 0.2f, col);
            c.star(W * 0.5f, (y0 + y1) / 2, W * 0.2f, W * 0.09f, 5, kWhite.withAlpha(0.9f));
        }
    }
}

// Paints the flag on a canvas of its own and then copies it, slightly smaller, onto a dark rounded
// rectangle that is left showing as a frame. A name other than "usa" gets a blue field with
// crosses, full size only for "uk", and the stars only for "aus".
void flag(Canvas& c, const std::string& which, bool on) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    Canvas f(c.width(), c.height());
    Color blue = Color::rgb(1, 33, 105), red = Color::rgb(200, 16, 46), white = kWhite;
    if (which == "usa") {
        for (int i = 0; i < 13; ++i) {
            // Stripes are one pixel taller than their share so that rounding can't leave a gap
            // between neighbours; the next stripe then covers the extra pixel. Even stripes are
            // red, so with 13 both the first and the last are.
            f.roundRect(0, H * i / 13.0f, W, H / 13.0f + 1, 0, i % 2 ? white : Color::rgb(178, 34, 52));
        }
        // The blue corner is exactly seven stripes high and is drawn after them. The stars are a
        // simplified grid of four rows of five.
        f.roundRect(0, 0, W * 0.42f, H * 7 / 13.0f, 0, Color::rgb(60, 59, 110));
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 5; ++k) {
                f.star(W * (0.04f + k * 0.085f), H * (0.07f + r * 0.12f), H * 0.035f, H * 0.014f, 5, white);
            }
        }
    } else {
        f.clear(blue);
        // The union crosses, fully for the uk flag and in the upper-left quarter for the aus flag.
        float w = which == "uk" ? W : W * 0.5f, h = which == "uk" ? H : H * 0.5f;
        // White goes before red on the diagonals and again on the upright cross, so the narrower
        // red keeps a white border. The upright cross comes last because it has to cut across the
        // diagonals.
        f.line(0, 0, w, h, h * 0.2f, white);
        f.line(w, 0, 0, h, h * 0.2f, white);
        f.line(0, 0, w, h, h * 0.07f, red);
        f.line(w, 0, 0, h, h * 0.07f, red);
        f.roundRect(w * 0.5f - h * 0.17f, 0, h * 0.34f, h, 0, white);
        f.roundRect(0, h * 0.33f, w, h * 0.34f, 0, white);
        f.roundRect(w * 0.5f - h * 0.1f, 0, h * 0.2f, h, 0, red);
        f.roundRect(0, h * 0.4f, w, h * 0.2f, 0, red);
        if (which == "aus") {
            f.star(W * 0.25f, H * 0.75f, H * 0.12f, H * 0.05f, 7, white);
            f.star(W * 0.75f, H * 0.2f, H * 0.05f, H * 0.02f, 7, white);
            f.star(W * 0.65f, H * 0.45f, H * 0.05f, H * 0.02f, 7, white);
            f.star(W * 0.85f, H * 0.4f, H * 0.05f, H * 0.02f, 7, white);
            f.star(W * 0.75f, H * 0.8f, H * 0.05f, H * 0.02f, 7, white);
        }
    }
    c.roundRect(0, 0, W, H, H * 0.1f, kInk);
    Canvas masked(c.width(), c.height());
    masked.blit(f, 0, 0, W, H);
    // The margins of 3% of the width and 4.5% of the height leave the dark frame visible. When
    // off, the flag is copied at 40% opacity and then covered with a thin white veil, so it looks
    // both faded and pale.
    c.blit(masked, W * 0.03f, H * 0.045f, W * 0.94f, H * 0.91f, on ? 1.0f : 0.4f);
    if (!on) {
        c.roundRect(W * 0.03f, H * 0.045f, W * 0.94f, H * 0.91f, H * 0.08f, Color::rgb(255, 255, 255, 0.35f));
    }
}

// An emoji centred on (cx, cy), `size` pixels across; false (with `error`) when the font lacks it.
bool emojiAt(Canvas& c, const std::string& emoji, float cx, float cy, float size, std::string& error,
             float opacity = 1.0f) {
    // The surface belongs to this function once it is returned, and it must be freed after the
    // copy. On failure nothing is drawn and there is nothing to free.
    SDL_Surface* s = renderEmoji(emoji, error);
    if (!s) {
        return false;
    }
    // Scales by the longer side so that the shape isn't distorted: a 136 x 128 surface at size 68
    // has scale 0.5 and comes out 68 x 64.
    float scale = size / std::max(s->w, s->h);
    float w = s->w * scale, h = s->h * scale;
    c.blit(s, cx - w / 2, cy - h / 2, w, h, opacity);
    SDL_FreeSurface(s);
    return true;
}

// A round speed button with an animal a child knows for slow, medium and fast: bright on the button colour
// when in force, faded on grey when not.
bool speedIcon(Canvas& c, const Theme& t, const std::string& which, bool on, std::string& error) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    Color face = on ? t.button : Color::rgb(200, 200, 205);
    Color edge = on ? t.buttonDark : Color::rgb(140, 140, 150);
    c.ellipse(W / 2, H / 2 + H * 0.02f, W * 0.47f, H * 0.47f, kShadow);
    c.ellipseOutlined(W / 2, H / 2, W * 0.45f, H * 0.45f, face, edge, std::max(2.0f, W * 0.05f));
    if (on) {
        c.ellipse(W * 0.38f, H * 0.3f, W * 0.14f, H * 0.07f, kWhite.withAlpha(0.4f), -25);
    }
    const char* animal = which == "slow"  ? "\xF0\x9F\x90\xA2"
                         : which == "med" ? "\xF0\x9F\x90\x87"
                                          : "\xF0\x9F\x90\x86";
    return emojiAt(c, animal, W / 2, H / 2, W * 0.58f, error, on ? 1.0f : 0.45f);
}

// A music radio: the one in force is a green disc with a white tick, the other an empty white ring.
void radio(Canvas& c, bool on) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    float u = std::min(W, H);
    if (on) {
        c.ellipseOutlined(W / 2, H / 2, u * 0.45f, u * 0.45f, Color::rgb(60, 180, 90), kWhite, u * 0.07f);
        c.polyline({{W * 0.3f, H * 0.52f}, {W * 0.45f, H * 0.67f}, {W * 0.72f, H * 0.36f}}, u * 0.11f, kWhite);
    } else {
        c.ellipseOutlined(W / 2, H / 2, u * 0.45f, u * 0.45f, kWhite.withAlpha(0.15f), Color::rgb(215, 215, 225),
                          u * 0.08f);
    }
}

// The settings panel: a rounded board with its title, the "Music" and "Letter speed" headings and the lines
// between the rows, at the places the panel's layout gives its buttons (fractions of the panel, y from the top).
void settingsPanel(Canvas& c, const Theme& t) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    float u = std::min(W, H);
    // The shadow reaches the bottom edge while the board ends 8 pixels above it, so a strip of
    // shadow shows below. The shadow has to be first, or it would darken the board.
    c.roundRect(4, 8, W - 8, H - 8, u * 0.08f, kShadow);
    c.roundRectOutlined(2, 2, W - 4, H - 10, u * 0.08f, t.panel, t.panelEdge, u * 0.025f);
    c.roundRect(u * 0.05f, H * 0.03f, W - u * 0.1f, H * 0.12f, u * 0.05f, t.panelEdge.withAlpha(0.18f));
    title(c, "Settings", W / 2, H * 0.09f, H * 0.09f, t.panelEdge);
    c.text("Music", W * 0.885f, H * 0.18f, H * 0.055f, kWhite);
    c.text("Letter speed", W * 0.5f, H * 0.52f, H * 0.06f, kWhite);
    c.line(W * 0.05f, H * 0.455f, W * 0.95f, H * 0.455f, std::max(2.0f, H * 0.005f), t.panelEdge.withAlpha(0.6f));
    c.line(W * 0.715f, H * 0.17f, W * 0.715f, H * 0.42f, std::max(2.0f, H * 0.005f), t.panelEdge.withAlpha(0.6f));
}

// The same search as in menuTitle but without an outline: it starts at 80% of the height and
// shrinks until the text is within 96% of the width and 98% of the height, or 6 pixels is reached.
void caption(Canvas& c, const std::string& text, const Color& col) {
    float H = static_cast<float>(c.height());
    float size = H * 0.8f;
    while (size > 6 && (textWidth(text, size) > c.width() * 0.96f || textHeight(size) > H * 0.98f)) {
        size -= 1;
    }
    c.text(text, c.width() / 2.0f, H / 2, size, col);
}

// `top` is the middle of the first line, not its upper edge, because the canvas centres text on
// the point it is given. Later lines follow at 1.35 times the size: at size 20 they are 27 pixels
// apart.
void textBlock(Canvas& c, const std::vector<std::string>& lines, float cx, float top, float size, const Color& col) {
    for (size_t i = 0; i < lines.size(); ++i) {
        c.text(lines[i], cx, top + i * size * 1.35f, size, col);
    }
}

// Text whose left edge is at x, centred on y.
void textFrom(Canvas& c, const std::string& text, float x, float y, float size, const Color& col) {
    // Canvas text is centred on x, so the left edge is reached by moving right half the width. The
    // width must be measured at the same size that is drawn.
    c.text(text, x + textWidth(text, size) / 2, y, size, col);
}

// The largest size up to `size` at which every line fits in `width`.
float fittingSize(const std::vector<std::string>& lines, float size, float width) {
    for (const auto& l : lines) {
        while (size > 6 && textWidth(l, size) > width) {
            size -= 1;
        }
    }
    return size;
}

// A letter tile of the letter row, in a level colour.
void letterTile(Canvas& c, const Theme& t, int level, const std::string& letter, float cx, float cy, float side) {
    c.roundRectOutlined(cx - side / 2, cy - side / 2, side, side, side * 0.2f, charColor(t, level).lighter(0.6f),
                        charColor(t, level).darker(0.6f), std::max(2.0f, side * 0.06f));
    c.text(letter, cx, cy, side * 0.7f, kInk);
}

// The guide's pages, the credits and the page about the maker: a white card over the edition's scenery, kept
// clear of the close button (top left) and the guide's arrow (bottom right).
bool infoPage(Canvas& c, const Theme& t, Rng& rng, const std::string& which, bool guide, std::string& error) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    float u = std::min(W, H);
    scenery(c, t, rng, false);
    const float left = W * 0.1f, right = W * 0.88f, top = H * 0.1f, bottom = H * 0.88f;
    c.roundRect(left + u * 0.01f, top + u * 0.015f, right - left, bottom - top, u * 0.05f, kShadow);
    c.roundRectOutlined(left, top, right - left, bottom - top, u * 0.05f, Color::rgb(255, 253, 245, 0.96f),
                        t.buttonDark, std::max(2.0f, u * 0.008f));
    const float cx = (left + right) / 2;
    const float textSize = H * 0.05f;
    // The later `ok = ok && emojiAt(...)` lines stop trying emoji after the first failure, so
    // `error` keeps the message of the emoji that failed first.
    bool ok = true;
    if (guide) {
        title(c, "How to play", cx, H * 0.19f, H * 0.075f, t.buttonDark);
        for (int i = 0; i < 2; ++i) {
            // True for the dot that belongs to this page. On page 1 both sides are true at i = 0;
            // on page 2 the left side is false and so is the right at i = 1, so the second dot is
            // filled.
            bool current = (which == "1") == (i == 0);
            float dx = cx + (i - 0.5f) * H * 0.05f;
            c.ellipseOutlined(dx, H * 0.83f, H * 0.014f, H * 0.014f, current ? t.buttonDark : kWhite, t.buttonDark, 2);
        }
        if (which == "1") {
            const float x = left + (right - left) * 0.08f;
            const std::string listen = "Listen: each sound is shown and spoken.";
            const std::string say = "Say the sounds, then read the word!";
            // On narrower screens the lines shrink to stay on the card.
            const float stepSize = fittingSize({listen, say}, textSize * 0.9f, right - (x + H * 0.12f) - W * 0.03f);
            ok = ok && emojiAt(c, "\xF0\x9F\x91\x82", x + H * 0.05f, H * 0.33f, H * 0.09f, error);
            textFrom(c, listen, x + H * 0.12f, H * 0.33f, stepSize, kInk);
            const float side = H * 0.11f;
            const GuideExample& example = guideExample();
            // The tiles sit at -2.3, -1.15 and 0 sides from the centre and the arrow begins at
            // 0.75. A fourth tile would be at 1.15, on top of the arrow, so this row has room for
            // three components at most.
            for (size_t i = 0; i < example.components.size(); ++i) {
                letterTile(c, t, static_cast<int>(i), example.components[i], cx - side * 2.3f + i * side * 1.15f,
                           H * 0.5f, side);
            }
            c.polyline({{cx + side * 0.75f, H * 0.5f}, {cx + side * 1.45f, H * 0.5f}}, std::max(3.0f, side * 0.08f),
                       t.buttonDark);
            c.polyline({{cx + side * 1.2f, H * 0.46f}, {cx + side * 1.45f, H * 0.5f}, {cx + side * 1.2f, H * 0.54f}},
                       std::max(3.0f, side * 0.08f), t.buttonDark);
            ok = ok && emojiAt(c, example.emoji, cx + side * 2.3f, H * 0.5f, side * 1.15f, error);
            ok = ok && emojiAt(c, "\xF0\x9F\x97\xA3\xEF\xB8\x8F", x + H * 0.05f, H * 0.67f, H * 0.09f, error);
            textFrom(c, say, x + H * 0.12f, H * 0.67f, stepSize, kInk);
        } else {
            const std::vector<std::string>& words = guideExample().buttons;
            const float bw = (right - left) * 0.22f, bh = H * 0.1f;
            // Reads three words without checking the list's length, so guideExample must supply at
            // least three buttons. They are centred at -1.25, 0 and 1.25 button widths from cx and
            // take the colours of levels 0 to 2.
            for (int i = 0; i < 3; ++i) {
                float bx = cx + (i - 1) * bw * 1.25f;
                c.roundRect(bx - bw / 2, H * 0.34f - bh / 2 + bh * 0.08f, bw, bh, bh * 0.3f,
                            charColor(t, i).darker(0.6f));
                c.roundRectOutlined(bx - bw / 2, H * 0.34f - bh / 2, bw, bh, bh * 0.3f, charColor(t, i).lighter(0.55f),
                                    charColor(t, i).darker(0.6f), std::max(2.0f, bh * 0.05f));
                c.text(words[static_cast<size_t>(i)], bx, H * 0.34f, bh * 0.6f, kInk);
            }
            ok = ok && emojiAt(c, "\xF0\x9F\x91\x86", cx, H * 0.45f, H * 0.09f, error);
            const std::string tap = "Tap the word you just read.";
            const std::string party = "Five right answers start a party!";
            // Both sentences are measured together and drawn at one size, like the steps on the
            // first page, and kept within 90% of the card's width.
            const float lineSize = fittingSize({tap, party}, textSize, (right - left) * 0.9f);
            c.text(tap, cx, H * 0.55f, lineSize, kInk);
            for (int i = 0; i < 5; ++i) {
                ok = ok && emojiAt(c, "\xE2\xAD\x90", cx + (i - 2) * H * 0.08f, H * 0.65f, H * 0.065f, error);
            }
            c.text(party, cx, H * 0.74f, lineSize, kInk);
        }
        return ok;
    }
    std::vector<std::string> lines;
    std::string head;
    const char* badge = "";
    if (which == "credits") {
        head = "Credits";
        badge = "\xF0\x9F\x8E\xA8";
        lines = {"Sample pack drawn and spoken by its own generator.", "Voices: espeak-ng.",
                 "Music and sounds: sox and lame.", "Pictures: Noto Color Emoji.",
                 "Letters: TeX Gyre Adventor (GUST font licence)."};
    } else {
        head = "About the maker";
        badge = "\xF0\x9F\x93\x9A";
        lines = {"Lumo Sprint helps children learn to read,", "one sound at a time.",
                 "Every picture and sound in this pack is made", "by a program, for trying the game out.",
                 "Have fun reading!"};
    }
    title(c, head, cx, H * 0.2f, H * 0.075f, t.buttonDark);
    ok = ok && emojiAt(c, badge, right - H * 0.1f, top + H * 0.1f, H * 0.1f, error);
    float size = fittingSize(lines, textSize, (right - left) * 0.9f);
    textBlock(c, lines, cx, H * 0.36f, size, kInk);
    return ok;
}

// A monkey's face: ears, head, muzzle, eyes and smile around (cx, cy).
void monkeyFace(Canvas& c, const Color& col, float cx, float cy, float r, float lw, bool closed = false) {
    Color skin = Color::rgb(255, 224, 189);
    Color line = col.darker(0.55f);
    c.ellipseOutlined(cx - r * 0.9f, cy, r * 0.3f, r * 0.3f, col, line, lw);
    c.ellipseOutlined(cx + r * 0.9f, cy, r * 0.3f, r * 0.3f, col, line, lw);
    c.ellipse(cx - r * 0.9f, cy, r * 0.16f, r * 0.16f, skin);
    c.ellipse(cx + r * 0.9f, cy, r * 0.16f, r * 0.16f, skin);
    c.ellipseOutlined(cx, cy, r * 0.85f, r * 0.8f, col, line, lw);
    c.ellipse(cx, cy + r * 0.2f, r * 0.6f, r * 0.45f, skin);
    eyes(c, cx, cy - r * 0.12f, r * 0.25f, r * 0.14f, closed);
    smile(c, cx, cy + r * 0.4f, r * 0.25f, lw);
}

// A monkey's hand: a fist of fingers around a point.
void monkeyHand(Canvas& c, float x, float y, float r) {
    Color skin = Color::rgb(255, 224, 189);
    c.ellipseOutlined(x, y, r, r * 0.85f, skin, skin.darker(0.7f), std::max(1.0f, r * 0.15f));
    for (int i = -1; i <= 1; ++i) {
        c.line(x + i * r * 0.45f, y - r * 0.2f, x + i * r * 0.45f, y + r * 0.4f, std::max(1.0f, r * 0.1f),
               skin.darker(0.75f));
    }
}

// The monkeys of the 1B celebration. Where a picture has a separate blink or arm, its face and shoulder sit
// where the celebration puts those (a share of the picture's size): the closed eyes are drawn for a face of
// radius 32 at 960x640.
void monkeyFigure(Canvas& c, const Theme& t, int level, const std::string& pose) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    // The level's colour is mixed with brown so that it looks like fur but still tells the levels
    // apart. "monkeyarm", "closedeyes" and "monkeylegs" in draw repeat the same mix, because their
    // pictures are laid against these. Change it in all four places or the parts won't match.
    Color col = charColor(t, level).mix(Color::rgb(140, 90, 50), 0.55f);
    Color skin = Color::rgb(255, 224, 189);
    Color line = col.darker(0.55f);
    Color bark = Color::rgb(110, 70, 40);
    float lw = std::max(1.5f, W * 0.025f);
    float faceR = 0.f;
    // An outlined limb made of two lines: the dark one is wider by lw on both sides and shows as a
    // border round the coloured one. Limbs go before the torso, which then covers their upper
    // ends.
    auto limb = [&](float x0, float y0, float x1, float y1, float width) {
        c.line(x0, y0, x1, y1, width + lw * 2, line);
        c.line(x0, y0, x1, y1, width, col);
    };
    if (pose == "hands") {
        // The peeking monkey's other hand, gripping the edge of the trunk (the scenery's) above its face.
        monkeyHand(c, W * 0.27f, H * 0.13f, W * 0.12f);
        return;
    }
    if (pose == "peek") {
        // A face peeking out from the right of a trunk, one hand holding on.
        faceR = W * 0.29f;
        monkeyFace(c, col, W * 0.31f, H * 0.47f, faceR, lw);
        monkeyHand(c, W * 0.1f, H * 0.78f, W * 0.11f);
        return;
    }
    // Both names draw the same picture.
    if (pose == "hang" || pose == "hang2") {
        c.line(0, H * 0.08f, W, H * 0.12f, H * 0.08f, bark);
        limb(W * 0.38f, H * 0.12f, W * 0.42f, H * 0.45f, W * 0.08f);
        monkeyHand(c, W * 0.38f, H * 0.1f, W * 0.07f);
        c.ellipseOutlined(W * 0.5f, H * 0.7f, W * 0.2f, H * 0.2f, col, line, lw);
        c.ellipse(W * 0.5f, H * 0.72f, W * 0.11f, H * 0.12f, skin);
        monkeyFace(c, col, W * 0.5f, H * 0.4f, W * 0.22f, lw);
        c.polyline({{W * 0.65f, H * 0.78f}, {W * 0.85f, H * 0.88f}, {W * 0.8f, H * 0.66f}}, W * 0.04f, col);
        return;
    }
    if (pose == "grass") {
        // Sitting on a branch, waving a leafy twig.
        c.ellipseOutlined(W * 0.45f, H * 0.68f, W * 0.25f, H * 0.25f, col, line, lw);
        c.ellipse(W * 0.45f, H * 0.7f, W * 0.14f, H * 0.15f, skin);
        limb(W * 0.62f, H * 0.6f, W * 0.82f, H * 0.32f, W * 0.06f);
        for (int i = 0; i < 6; ++i) {
            // Fans six leaves from 200 to 340 degrees in steps of 28. As y grows downwards, these
            // angles point up, with 270 straight up. The hand is drawn afterwards and hides the
            // point where the leaves meet.
            float a = (200 + 28 * i) * kPi / 180;
            c.line(W * 0.84f, H * 0.3f, W * 0.84f + std::cos(a) * W * 0.16f, H * 0.3f + std::sin(a) * W * 0.16f,
                   W * 0.03f, Color::rgb(60 + 15 * i, 170, 60));
        }
        monkeyHand(c, W * 0.83f, H * 0.32f, W * 0.06f);
        monkeyFace(c, col, W * 0.45f, H * 0.32f, W * 0.22f, lw);
        return;
    }
    if (pose == "armbody") {
        // The arm monkey hangs by one raised arm from the branch above the top edge; its other arm is a picture
        // of its own below the right shoulder. Face at the picture's centre, the blink's place.
        faceR = H * 32.0f / 150.0f;
        float cx = W * 0.5f, cy = H * 0.53f;
        limb(cx - faceR * 0.6f, cy - faceR * 0.5f, cx - faceR * 0.9f, 0, W * 0.1f);
        monkeyHand(c, cx - faceR * 0.9f, H * 0.03f, W * 0.08f);
        c.ellipseOutlined(cx, cy + faceR * 1.3f, faceR * 0.9f, faceR * 0.75f, col, line, lw);
        c.ellipse(cx, cy + faceR * 1.4f, faceR * 0.5f, faceR * 0.45f, skin);
        monkeyFace(c, col, cx, cy, faceR, lw);
        return;
    }
    if (pose == "armbody6") {
        // The sixth monkey stands in the grass; its head is at the top of the picture, where its blink goes, and
        // its other arm is a picture of its own beside its left shoulder.
        faceR = H * 32.0f / 200.0f;
        float cx = W * 0.34f, cy = H * 0.17f;
        float bodyY = H * 0.5f;
        limb(W * 0.3f, H * 0.75f, W * 0.26f, H * 0.98f, W * 0.1f);
        limb(W * 0.5f, H * 0.75f, W * 0.55f, H * 0.98f, W * 0.1f);
        c.polyline({{W * 0.58f, H * 0.7f}, {W * 0.85f, H * 0.66f}, {W * 0.8f, H * 0.48f}}, W * 0.05f, col);
        c.ellipseOutlined(W * 0.4f, bodyY, W * 0.22f, H * 0.26f, col, line, lw);
        c.ellipse(W * 0.4f, bodyY + H * 0.03f, W * 0.13f, H * 0.17f, skin);
        limb(W * 0.55f, bodyY - H * 0.12f, W * 0.8f, bodyY - H * 0.28f, W * 0.09f);
        monkeyHand(c, W * 0.82f, bodyY - H * 0.3f, W * 0.07f);
        monkeyFace(c, col, cx, cy, faceR, lw);
        return;
    }
    // Full figures: big, sit1, sit2, stand1, stand2.
    bool sit = pose.rfind("sit", 0) == 0;
    if (pose == "big") {
        // The big monkey holds up its bananas (a picture of its own, at two fifths across and a third down) with
        // its left hand and waves with its right; its face is clear of them, and the lower left of the picture is
        // left empty for the monkey peeking round the tree behind it.
        float headX = W * 0.74f, headY = H * 0.27f, headR = W * 0.2f;
        float bodyX = W * 0.64f, bodyY = H * 0.62f;
        limb(W * 0.58f, H * 0.76f, W * 0.52f, H * 0.97f, W * 0.1f);
        limb(W * 0.72f, H * 0.76f, W * 0.78f, H * 0.97f, W * 0.1f);
        c.polyline({{W * 0.84f, H * 0.72f}, {W * 0.98f, H * 0.66f}, {W * 0.94f, H * 0.5f}}, W * 0.04f, col);
        c.ellipseOutlined(bodyX, bodyY, W * 0.22f, H * 0.2f, col, line, lw);
        c.ellipse(bodyX, bodyY + H * 0.02f, W * 0.13f, H * 0.13f, skin);
        limb(W * 0.5f, H * 0.52f, W * 0.42f, H * 0.4f, W * 0.08f);
        monkeyHand(c, W * 0.42f, H * 0.39f, W * 0.06f);
        limb(W * 0.8f, H * 0.52f, W * 0.95f, H * 0.4f, W * 0.08f);
        monkeyHand(c, W * 0.95f, H * 0.38f, W * 0.05f);
        monkeyFace(c, col, headX, headY, headR, lw);
        return;
    }
    // Sitting and standing share one drawing. Sitting lowers the head from 0.25 to 0.32 of the
    // height and the body from 0.6 to 0.68, and replaces the legs with two flat feet. Tail and
    // legs come before the torso, which covers their ends.
    float headR = W * 0.26f;
    float headY = H * (sit ? 0.32f : 0.25f);
    float bodyY = H * (sit ? 0.68f : 0.6f);
    c.polyline({{W * 0.7f, bodyY + H * 0.1f}, {W * 0.92f, bodyY + H * 0.05f}, {W * 0.88f, bodyY - H * 0.15f}},
               W * 0.05f, col);
    if (sit) {
        c.ellipse(W * 0.35f, H * 0.9f, W * 0.16f, H * 0.07f, col);
        c.ellipse(W * 0.65f, H * 0.9f, W * 0.16f, H * 0.07f, col);
    } else {
        c.line(W * 0.4f, bodyY, W * 0.36f, H * 0.97f, W * 0.1f, col);
        c.line(W * 0.6f, bodyY, W * 0.64f, H * 0.97f, W * 0.1f, col);
    }
    c.ellipseOutlined(W * 0.5f, bodyY, W * 0.24f, H * (sit ? 0.2f : 0.22f), col, line, lw);
    c.ellipse(W * 0.5f, bodyY + H * 0.02f, W * 0.14f, H * 0.13f, skin);
    c.line(W * 0.3f, bodyY - H * 0.1f, W * 0.2f, bodyY + H * 0.05f, W * 0.08f, col);
    c.line(W * 0.7f, bodyY - H * 0.1f, W * 0.8f, bodyY + H * 0.05f, W * 0.08f, col);
    monkeyFace(c, col, W * 0.5f, headY, headR, lw);
}

// Works on a scratch canvas so that the finished figure can be mirrored as a whole without
// touching what is already on c. The tail is at the left and the neck at the right until the
// mirroring swaps them.
void dinoBody(Canvas& c, const Color& col, bool facingLeft, bool neck = false) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    Color line = col.darker(0.55f);
    float lw = std::max(2.0f, W * 0.02f);
    Canvas d(c.width(), c.height());
    // Body, tail and legs, drawn facing right and mirrored when needed.
    d.polygon({{W * 0.0f, H * 0.55f}, {W * 0.4f, H * 0.35f}, {W * 0.5f, H * 0.6f}}, col.darker(0.9f));
    if (neck) {
        // The neck reaches the edge at the height where the head's own neck ends, so body and head join.
        d.line(W * 0.7f, H * 0.5f, W * 0.99f, H * 0.6f, H * 0.17f, line);
        d.line(W * 0.7f, H * 0.5f, W * 1.0f, H * 0.6f, H * 0.14f, col);
    }
    d.ellipseOutlined(W * 0.55f, H * 0.55f, W * 0.4f, H * 0.3f, col, line, lw);
    d.ellipse(W * 0.6f, H * 0.62f, W * 0.25f, H * 0.18f, col.lighter(0.3f));
    d.roundRect(W * 0.3f, H * 0.7f, W * 0.14f, H * 0.3f, W * 0.05f, col.darker(0.85f));
    d.roundRect(W * 0.65f, H * 0.7f, W * 0.14f, H * 0.3f, W * 0.05f, col.darker(0.85f));
    for (int i = 0; i < 5; ++i) {
        float x = W * (0.3f + 0.1f * i);
        d.polygon({{x, H * 0.3f}, {x + W * 0.05f, H * 0.17f}, {x + W * 0.1f, H * 0.3f}}, Color::rgb(255, 190, 80));
    }
    if (facingLeft) {
        d.mirror();
    }
    c.blit(d, 0, 0, W, H);
}

// Unlike dinoBody, this is drawn facing left and mirrored for the other direction, so the test at
// the end is the opposite one. The neck leaves at the right and goes first, so the head's outline
// lies over it.
void dinoHead(Canvas& c, const Color& col, bool open, bool facingLeft) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    Color line = col.darker(0.55f);
    float lw = std::max(2.0f, W * 0.025f);
    Canvas d(c.width(), c.height());
    d.line(W * 0.7f, H * 0.55f, W * 0.98f, H * 0.8f, H * 0.3f, col);
    d.ellipseOutlined(W * 0.45f, H * 0.45f, W * 0.4f, H * 0.3f, col, line, lw);
    if (open) {
        d.polygon({{W * 0.08f, H * 0.55f}, {W * 0.5f, H * 0.55f}, {W * 0.5f, H * 0.95f}, {W * 0.15f, H * 0.85f}}, col);
        d.polygon({{W * 0.12f, H * 0.58f}, {W * 0.45f, H * 0.58f}, {W * 0.42f, H * 0.8f}}, Color::rgb(150, 30, 60));
    } else {
        d.arc(W * 0.35f, H * 0.45f, W * 0.2f, 30, 150, lw, line);
    }
    d.ellipse(W * 0.15f, H * 0.4f, W * 0.03f, H * 0.03f, line);
    d.ellipse(W * 0.55f, H * 0.3f, W * 0.08f, H * 0.09f, kWhite);
    d.ellipse(W * 0.53f, H * 0.31f, W * 0.04f, H * 0.05f, kInk);
    if (!facingLeft) {
        d.mirror();
    }
    c.blit(d, 0, 0, W, H);
}

// A small upright dinosaur filling the canvas whatever its shape: head on top, round body, tail, feet, spikes.
void menuDinosaur(Canvas& c, const Color& col, bool facingLeft) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const Color line = col.darker(0.55f);
    const float lw = std::max(2.0f, std::min(W, H) * 0.035f);
    Canvas d(c.width(), c.height());
    // Drawn facing right and mirrored when needed.
    d.polygon({{W * 0.02f, H * 0.86f}, {W * 0.36f, H * 0.58f}, {W * 0.44f, H * 0.84f}}, col.darker(0.85f));
    d.roundRectOutlined(W * 0.26f, H * 0.84f, W * 0.2f, H * 0.15f, W * 0.06f, col.darker(0.85f), line, lw * 0.7f);
    d.roundRectOutlined(W * 0.56f, H * 0.84f, W * 0.2f, H * 0.15f, W * 0.06f, col.darker(0.85f), line, lw * 0.7f);
    for (int i = 0; i < 4; ++i) {
        const float y = H * (0.36f + 0.1f * i);
        // The four spikes have their bases at 0.22 W, just inside the left edges of head and body
        // at 0.2 W. Both are drawn later and cover the bases where they overlap.
        d.polygon({{W * 0.22f, y}, {W * 0.08f, y + H * 0.05f}, {W * 0.22f, y + H * 0.1f}}, Color::rgb(255, 190, 80));
    }
    d.ellipseOutlined(W * 0.52f, H * 0.66f, W * 0.32f, H * 0.22f, col, line, lw);
    d.ellipse(W * 0.58f, H * 0.7f, W * 0.18f, H * 0.14f, col.lighter(0.35f));
    d.ellipseOutlined(W * 0.56f, H * 0.25f, W * 0.36f, H * 0.2f, col, line, lw);
    d.ellipse(W * 0.7f, H * 0.2f, W * 0.09f, H * 0.065f, kWhite);
    d.ellipse(W * 0.72f, H * 0.21f, W * 0.045f, H * 0.035f, kInk);
    d.arc(W * 0.62f, H * 0.27f, W * 0.18f, 30, 150, lw * 0.8f, line);
    d.ellipse(W * 0.86f, H * 0.25f, W * 0.03f, H * 0.02f, line);
    if (facingLeft) {
        d.mirror();
    }
    c.blit(d, 0, 0, W, H);
}

void frogBody(Canvas& c, bool right) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    Color col = right ? Color::rgb(120, 200, 80) : Color::rgb(70, 170, 70);
    Color line = col.darker(0.5f);
    float lw = std::max(2.0f, W * 0.02f);
    c.ellipse(W * 0.2f, H * 0.85f, W * 0.2f, H * 0.12f, col.darker(0.85f));
    c.ellipse(W * 0.8f, H * 0.85f, W * 0.2f, H * 0.12f, col.darker(0.85f));
    if (!right) {
        // The left frog's head sits higher above its body than the right one's: shoulders up to the top edge
        // meet its neck.
        c.ellipseOutlined(W * 0.5f, H * 0.28f, W * 0.27f, H * 0.28f, col, line, lw);
    }
    c.ellipseOutlined(W * 0.5f, H * 0.55f, W * 0.42f, H * 0.4f, col, line, lw);
    if (!right) {
        // Repeats the shoulders without an outline to wipe out the part of the body's outline that
        // crosses them. It is slightly smaller than the first ellipse, 0.25 W against 0.27 W, so
        // the shoulders' own outline survives.
        c.ellipse(W * 0.5f, H * 0.28f, W * 0.25f, H * 0.26f, col);
    }
    c.ellipse(W * 0.5f, H * 0.62f, W * 0.26f, H * 0.26f, Color::rgb(230, 250, 180));
    c.ellipse(W * 0.3f, H * 0.92f, W * 0.1f, H * 0.06f, col);
    c.ellipse(W * 0.7f, H * 0.92f, W * 0.1f, H * 0.06f, col);
}

void frogFace(Canvas& c, bool right, int picture) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    Color col = right ? Color::rgb(120, 200, 80) : Color::rgb(70, 170, 70);
    Color line = col.darker(0.5f);
    float lw = std::max(2.0f, W * 0.02f);
    // The head takes the top of the picture (its old 170x120 or 150x110 box); the left frog's picture is taller
    // and carries a neck down to its bottom edge, over the body's shoulders.
    float Hh = right ? H : W * 120.0f / 170.0f;
    float oy = right ? 0.0f : (H - Hh) / 2;
    // Pictures 4 to 1 stretch the head upwards; 7 is the resting face.
    float stretch = picture == 7 ? 0.0f : (5 - picture) * 0.06f;
    float cy = oy + Hh * (0.62f - stretch);
    if (!right) {
        // The neck is a dark shape with a fur-coloured one inside it, narrower by lw on both
        // sides. Both run to the bottom edge without a closing line, so that the neck merges with
        // the shoulders of the body picture.
        c.roundRect(W * 0.26f, cy, W * 0.48f, H - cy, W * 0.1f, line);
        c.roundRect(W * 0.26f + lw, cy, W * 0.48f - 2 * lw, H - cy, W * 0.09f, col);
    }
    c.ellipseOutlined(W * 0.5f, cy, W * 0.45f, Hh * 0.32f, col, line, lw);
    c.ellipseOutlined(W * 0.28f, cy - Hh * 0.28f, W * 0.14f, Hh * 0.17f, col, line, lw);
    c.ellipseOutlined(W * 0.72f, cy - Hh * 0.28f, W * 0.14f, Hh * 0.17f, col, line, lw);
    eyes(c, W * 0.5f, cy - Hh * 0.28f, W * 0.22f, W * 0.08f, false);
    bool open = picture <= 2;
    if (open) {
        // The mouth opens further as the head stretches: its half-height is 0.154 Hh in picture 2
        // and 0.172 Hh in picture 1.
        c.ellipse(W * 0.5f, cy + Hh * 0.12f, W * 0.2f, Hh * 0.1f + stretch * Hh * 0.3f, Color::rgb(160, 40, 60));
    } else {
        c.arc(W * 0.5f, cy - Hh * 0.05f, W * 0.28f, 25, 155, lw, line);
    }
    c.ellipse(W * 0.2f, cy + Hh * 0.08f, W * 0.05f, Hh * 0.04f, Color::rgb(255, 150, 160, 0.7f));
    c.ellipse(W * 0.8f, cy + Hh * 0.08f, W * 0.05f, Hh * 0.04f, Color::rgb(255, 150, 160, 0.7f));
}

// `open` from 0 to 1 changes only the width of the wings, from 0.4 r to r, which looks like
// folding because their height stays the same. The upper wings reach nearly 1.8 times wx to each
// side, so with open wings the figure is much wider than r suggests. The dark body is drawn over
// the inner ends of the wings.
void butterfly(Canvas& c, float cx, float cy, float r, const Color& col, float open) {
    float wx = r * (0.4f + 0.6f * open);
    c.ellipse(cx - wx * 0.9f, cy - r * 0.35f, wx * 0.9f, r * 0.55f, col, -20);
    c.ellipse(cx + wx * 0.9f, cy - r * 0.35f, wx * 0.9f, r * 0.55f, col, 20);
    c.ellipse(cx - wx * 0.7f, cy + r * 0.35f, wx * 0.6f, r * 0.4f, col.darker(0.8f), 20);
    c.ellipse(cx + wx * 0.7f, cy + r * 0.35f, wx * 0.6f, r * 0.4f, col.darker(0.8f), -20);
    c.ellipse(cx - wx * 0.9f, cy - r * 0.35f, wx * 0.3f, r * 0.2f, kWhite.withAlpha(0.7f));
    c.ellipse(cx + wx * 0.9f, cy - r * 0.35f, wx * 0.3f, r * 0.2f, kWhite.withAlpha(0.7f));
    c.ellipse(cx, cy, r * 0.12f, r * 0.7f, kInk);
    c.line(cx, cy - r * 0.6f, cx - r * 0.3f, cy - r * 1.0f, std::max(1.0f, r * 0.06f), kInk);
    c.line(cx, cy - r * 0.6f, cx + r * 0.3f, cy - r * 1.0f, std::max(1.0f, r * 0.06f), kInk);
}

// `mode` is "dance", "caught" or anything else for plain walking. Dancing raises two arms, moves
// the head to the middle and opens the mouth; "caught" only closes the eyes.
void bug(Canvas& c, const Theme& t, int level, const std::string& mode, int picture) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    Color col = charColor(t, level);
    Color line = col.darker(0.5f);
    // One swing takes 13 pictures: picture 0 gives 0, and picture 13 would give the same again, so
    // the sequence can repeat without a jump.
    float phase = std::sin(picture * 2 * kPi / 13.0f);
    float lw = std::max(1.5f, W * 0.035f);
    bool dance = mode == "dance";
    for (int i = 0; i < 3; ++i) {
        float x = W * (0.35f + 0.15f * i);
        // The middle leg swings against the two outer ones. Only the lower ends move, by at most
        // 6% of the width, while the upper ends stay under the body drawn next.
        float swing = (i % 2 ? phase : -phase) * W * 0.06f;
        c.line(x, H * 0.65f, x + swing, H * 0.95f, lw, line);
    }
    c.ellipseOutlined(W * 0.5f, H * 0.6f, W * 0.3f, H * 0.25f, col, line, lw);
    c.line(W * 0.38f, H * 0.45f, W * 0.62f, H * 0.78f, lw * 0.6f, line.withAlpha(0.5f));
    float headX = W * 0.78f, headY = H * 0.42f + phase * H * 0.03f;
    if (dance) {
        c.line(W * 0.4f, H * 0.45f, W * 0.25f, H * 0.1f, lw, line);
        c.line(W * 0.6f, H * 0.45f, W * 0.75f, H * 0.1f, lw, line);
        headX = W * 0.5f;
        headY = H * 0.3f;
    }
    c.line(headX - W * 0.05f, headY - H * 0.15f, headX - W * 0.12f, headY - H * 0.35f, lw * 0.8f, line);
    c.line(headX + W * 0.05f, headY - H * 0.15f, headX + W * 0.1f, headY - H * 0.35f, lw * 0.8f, line);
    c.ellipseOutlined(headX, headY, W * 0.17f, H * 0.19f, col.lighter(0.2f), line, lw);
    eyes(c, headX, headY - H * 0.03f, W * 0.07f, W * 0.045f, mode == "caught");
    smile(c, headX, headY + H * 0.08f, W * 0.06f, lw * 0.7f, dance);
}

// `a` must hold at least one part, because the first is read unchecked; drawArt sees to that. The
// kinds are tried one after another and each one returns once it has drawn. False means an unknown
// name or an emoji that failed, and the canvas may then be partly painted.
bool draw(const std::vector<std::string>& a, const std::string& emoji, const Theme& t, Canvas& c, std::string& error) {
    const std::string& k = a[0];
    // A missing part reads as an empty string, so the branches can compare optional parts without
    // checking the length. An art name that is too short therefore gets the default look of its
    // kind.
    auto arg = [&](size_t i) { return i < a.size() ? a[i] : std::string(); };
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    float u = std::min(W, H);
    // The seed joins the theme's code, the first three parts of the name and the width. Two
    // pictures that differ only in height or in a later part start from the same numbers. Any
    // change to this text rearranges the random details of every picture that uses them.
    Rng rng(t.code + ":" + k + ":" + arg(1) + ":" + arg(2) + std::to_string(c.width()));

    // drawIntroArt gets the first look at every name, so a name that it accepts never reaches the
    // branches below.
    if (drawIntroArt(a, c)) {
        return true;
    }
    if (k == "emoji") {
        return wordPicture(c, emoji, error);
    }
    if (k == "icon") {
        // The desktop icon: the splash's glowing lamp on a rounded night-sky tile, readable at 32 pixels.
        c.clear(Color::rgb(0, 0, 0, 0.0f));
        gen::Canvas sky(c.width(), c.height());
        sky.verticalGradient(Color::rgb(20, 24, 80), Color::rgb(70, 40, 130));
        // Star sizes follow the icon's size but their largest addition is kept at 1 pixel or more:
        // at 32 pixels, 32 / 90 would be only 0.36.
        starField(sky, rng, 14, std::max(1.0f, u / 90));
        c.roundRect(0, 0, W, H, u * 0.2f, Color::rgb(20, 24, 80));
        c.blit(sky, u * 0.03f, u * 0.03f, W - u * 0.06f, H - u * 0.06f);
        c.radialGradient(W / 2, H * 0.44f, u * 0.36f, Color::rgb(255, 230, 120, 0.9f), Color::rgb(255, 200, 80, 0.0f));
        c.ellipse(W / 2, H * 0.42f, u * 0.17f, u * 0.2f, Color::rgb(255, 240, 170));
        c.roundRect(W / 2 - u * 0.08f, H * 0.6f, u * 0.16f, u * 0.12f, u * 0.03f, Color::rgb(180, 180, 200));
        c.text("L", W / 2, H * 0.42f, u * 0.26f, Color::rgb(70, 40, 130));
        return true;
    }
    if (k == "splash" || k == "bg") {
        std::string which = arg(1);
        // The splash and the "intro" background share the sky, the stars and twelve faint rays 30
        // degrees apart. The splash alone adds the lamp and the two lines of text.
        if (k == "splash" || which == "intro") {
            c.verticalGradient(Color::rgb(20, 24, 80), Color::rgb(70, 40, 130));
            starField(c, rng, static_cast<int>(W * H / 3000), H / 400);
            for (int i = 0; i < 12; ++i) {
                float ang = i * 30 * kPi / 180;
                c.line(W / 2, H / 2, W / 2 + std::cos(ang) * W, H / 2 + std::sin(ang) * W, H * 0.08f,
                       kWhite.withAlpha(0.04f));
            }
            if (k == "splash") {
                c.radialGradient(W / 2, H * 0.4f, H * 0.25f, Color::rgb(255, 230, 120, 0.9f),
                                 Color::rgb(255, 200, 80, 0.0f));
                c.ellipse(W / 2, H * 0.4f, H * 0.09f, H * 0.11f, Color::rgb(255, 240, 170));
                c.roundRect(W / 2 - H * 0.04f, H * 0.5f, H * 0.08f, H * 0.06f, H * 0.015f, Color::rgb(180, 180, 200));
                title(c, "Lumo Sprint", W / 2, H * 0.72f, H * 0.12f, Color::rgb(255, 220, 90));
                c.text("Let's read!", W / 2, H * 0.84f, H * 0.05f, kWhite);
            }
            return true;
        }
        if (which == "game" || which == "menu") {
            scenery(c, t, rng, which == "menu", true);
            if (which == "menu") {
                menuTitle(c, "Lumo Sprint", t.accent);
            }
            return true;
        }
        if (which == "space") {
            // Works on a copy so that the caller's theme stays as it is. Only the name changes,
            // which switches the shapes in scenery, while the colours remain those of the edition.
            // "jungle", "valley" and "pond" below do the same. A background name that matches none
            // of them goes on to the error at the end.
            Theme sp = t;
            sp.name = "rocket";
            scenery(c, sp, rng, false);
            c.ellipse(W * 0.5f, H * 0.12f, H * 0.06f, H * 0.06f, Color::rgb(240, 240, 220));
            return true;
        }
        if (which == "jungle") {
            Theme jg = t;
            jg.name = "monkeys";
            scenery(c, jg, rng, false);
            return true;
        }
        if (which == "valley") {
            Theme v = t;
            v.name = "dinosaurs";
            scenery(c, v, rng, false);
            return true;
        }
        if (which == "pond") {
            Theme p = t;
            p.name = "frogs";
            scenery(c, p, rng, false);
            return true;
        }
    }
    if (k == "smoke" || k == "smokepuff") {
        for (int i = 0; i < 6; ++i) {
            // The puffs' centres keep to the middle, 0.3 to 0.7 across and 0.35 to 0.65 down. With
            // a half-size of 0.22 they stay inside the picture, so the smoke has no cut edge.
            float x = W * (0.3f + 0.4f * rng.next()), y = H * (0.35f + 0.3f * rng.next());
            c.ellipse(x, y, W * 0.22f, H * 0.22f, Color::rgb(200, 200, 205, 0.55f));
        }
        c.ellipse(W * 0.5f, H * 0.5f, W * 0.3f, H * 0.28f, Color::rgb(235, 235, 240, 0.7f));
        return true;
    }
    if (k == "sparkle") {
        sparkleShape(c, W / 2, H / 2, u * 0.48f, kWhite);
        return true;
    }
    if (k == "comet") {
        for (int i = 0; i < 20; ++i) {
            // Dividing by 19 makes f run from exactly 0 to exactly 1 over the 20 steps. The
            // ellipses grow and become less transparent from the tail at 0.15 W towards the head,
            // which is drawn last at 0.82 W.
            float f = i / 19.0f;
            c.ellipse(W * (0.15f + 0.65f * f), H / 2, H * (0.1f + 0.22f * f), H * (0.06f + 0.2f * f),
                      Color::rgb(255, 220, 120, 0.08f + 0.1f * f));
        }
        c.ellipse(W * 0.82f, H / 2, H * 0.3f, H * 0.3f, Color::rgb(255, 240, 200));
        c.ellipse(W * 0.82f, H / 2, H * 0.18f, H * 0.18f, kWhite);
        return true;
    }
    if (k == "shadow") {
        c.radialGradient(W / 2, H / 2, u * 0.5f, kWhite.withAlpha(0.85f), kWhite.withAlpha(0.0f));
        c.ellipse(W / 2, H * 0.88f, W * 0.3f, H * 0.05f, kShadow);
        return true;
    }
    if (k == "round") {
        roundIcon(c, t, arg(1), arg(2));
        return true;
    }
    if (k == "answer") {
        answerButton(c, t, keyIndex(arg(1)), arg(2) == "pressed");
        return true;
    }
    if (k == "character") {
        int level = keyIndex(arg(1));
        std::string pose = arg(2);
        if (pose == "peek") {
            critterFace(c, t, level, W / 2, H * 0.55f, u * 0.42f);
            c.ellipse(W * 0.18f, H * 0.85f, W * 0.1f, H * 0.08f, charColor(t, level));
            c.ellipse(W * 0.82f, H * 0.85f, W * 0.1f, H * 0.08f, charColor(t, level));
        } else if (pose == "saucer") {
            c.ellipse(W / 2, H * 0.45f, W * 0.2f, H * 0.3f, Color::rgb(180, 230, 255, 0.6f));
            critterFace(c, t, level, W / 2, H * 0.42f, H * 0.22f);
            c.ellipseOutlined(W / 2, H * 0.72f, W * 0.48f, H * 0.14f, Color::rgb(170, 175, 200),
                              Color::rgb(90, 95, 120), 2);
            for (int i = 0; i < 5; ++i) {
                c.ellipse(W * (0.2f + 0.15f * i), H * 0.74f, W * 0.03f, W * 0.03f, t.accent);
            }
            c.ellipse(W / 2, H * 0.9f, W * 0.2f, H * 0.06f, Color::rgb(255, 240, 150, 0.6f));
        } else {
            // The body comes first, since the face's lower part has to lie over the shoulders. Any
            // pose other than "peek" and "saucer" ends here, with raised arms and an open mouth.
            critterBody(c, t, level, W / 2, H * 0.38f, W * 0.9f, H * 0.6f, true);
            critterFace(c, t, level, W / 2, H * 0.25f, W * 0.3f, false, true);
        }
        return true;
    }
    if (k == "strip") {
        strip(c, t, std::atoi(arg(1).c_str()));
        return true;
    }
    if (k == "twinkle") {
        c.star(W / 2, H / 2, u * 0.48f, u * 0.2f, 5, Color::rgb(255, 235, 120));
        c.star(W / 2, H / 2, u * 0.25f, u * 0.1f, 5, kWhite);
        return true;
    }
    if (k == "level") {
        int level = keyIndex(arg(1));
        bool pressed = arg(2) == "pressed";
        // Pressed, the disc shrinks from 0.47 to 0.44 of the shorter side, and the face shrinks
        // with it because its size is taken from r. The shadow is drawn at the same radius,
        // slightly lower, and shows only below.
        float r = u * (pressed ? 0.44f : 0.47f);
        Color col = charColor(t, level);
        c.ellipse(W / 2, H / 2 + u * 0.03f, r, r, kShadow);
        c.ellipseOutlined(W / 2, H / 2, r, r, pressed ? col.darker(0.7f) : col.lighter(0.25f), col.darker(0.5f),
                          u * 0.05f);
        c.ellipse(W / 2, H / 2, r * 0.8f, r * 0.8f, kWhite.withAlpha(pressed ? 0.25f : 0.45f));
        critterFace(c, t, level, W / 2, H * 0.55f, r * 0.6f, false, !pressed);
        return true;
    }
    if (k == "glow") {
        Color col = charColor(t, keyIndex(arg(1)));
        // The outer colour is the level's own at zero opacity, so the glow fades out in its own
        // hue.
        c.radialGradient(W / 2, H / 2, u * 0.5f, col.lighter(0.6f).withAlpha(0.9f), col.withAlpha(0));
        return true;
    }
    if (k == "number") {
        c.ellipseOutlined(W / 2, H / 2, u * 0.46f, u * 0.46f, kWhite, t.buttonDark, u * 0.06f);
        c.text(arg(1), W / 2, H / 2, u * 0.7f, t.buttonDark);
        return true;
    }
    if (k == "object") {
        std::string which = arg(1);
        if (which == "rocket" || which == "rocketship") {
            c.polygon({{W * 0.2f, H * 0.75f}, {W * 0.35f, H * 0.55f}, {W * 0.35f, H * 0.85f}}, Color::rgb(220, 50, 50));
            c.polygon({{W * 0.8f, H * 0.75f}, {W * 0.65f, H * 0.55f}, {W * 0.65f, H * 0.85f}}, Color::rgb(220, 50, 50));
            c.ellipseOutlined(W / 2, H * 0.5f, W * 0.2f, H * 0.38f, kWhite, Color::rgb(100, 100, 130), 3);
            c.polygon({{W * 0.33f, H * 0.3f}, {W / 2, H * 0.08f}, {W * 0.67f, H * 0.3f}}, Color::rgb(220, 50, 50));
            c.ellipseOutlined(W / 2, H * 0.42f, W * 0.09f, W * 0.09f, Color::rgb(120, 200, 255),
                              Color::rgb(80, 80, 110), 3);
            c.polygon({{W * 0.4f, H * 0.88f}, {W / 2, H * 0.99f}, {W * 0.6f, H * 0.88f}}, Color::rgb(255, 170, 40));
        } else if (which == "banana") {
            for (int i = 0; i < 3; ++i) {
                float ang = -40.0f + i * 30;
                c.ellipseOutlined(W * (0.38f + 0.12f * i), H * 0.55f, W * 0.12f, H * 0.36f, Color::rgb(255, 220, 60),
                                  Color::rgb(170, 130, 20), 3, ang);
            }
            c.roundRect(W * 0.44f, H * 0.12f, W * 0.12f, H * 0.12f, 4, Color::rgb(110, 80, 30));
        } else {
            // An object name other than the rocket and banana ones gets this spotted oval, so a
            // misspelt object still succeeds.
            c.ellipseOutlined(W / 2, H * 0.55f, W * 0.42f, H * 0.43f, Color::rgb(250, 240, 210),
                              Color::rgb(160, 140, 100), 3);
            for (int i = 0; i < 6; ++i) {
                c.ellipse(W * (0.3f + 0.4f * rng.next()), H * (0.3f + 0.5f * rng.next()), W * 0.06f, W * 0.05f,
                          t.accent);
            }
        }
        return true;
    }
    if (k == "menudino") {
        // Drawn only inside the given share of the picture; the rest stays clear.
        Color col = arg(1) == "red" ? Color::rgb(230, 80, 70) : Color::rgb(70, 140, 230);
        auto share = [&](size_t i, float fallback) {
            // A share that is absent takes the fallback, but one that is present and empty or not
            // a number reads as 0. The fallbacks 0, 0, 1, 1 stand for the whole picture.
            return i < a.size() ? static_cast<float>(std::atof(a[i].c_str())) : fallback;
        };
        const float l = share(3, 0), tp = share(4, 0), r = share(5, 1), b = share(6, 1);
        // In a picture 200 x 100, "menudino:red:2:0.5:0:1:1" gives a canvas of 100 x 100, copied
        // to x = 100, the right half. The lower limit of 1 keeps the canvas from having no size
        // when the shares are equal or reversed.
        const int dw = std::max(1, static_cast<int>(std::lround(W * (r - l))));
        const int dh = std::max(1, static_cast<int>(std::lround(H * (b - tp))));
        Canvas d(dw, dh);
        menuDinosaur(d, col, arg(2) == "2");
        // Position and size are whole pixels and the size equals that of d, so the dinosaur is
        // copied one to one and its outlines stay sharp.
        c.blit(d, std::round(W * l), std::round(H * tp), static_cast<float>(dw), static_cast<float>(dh));
        return true;
    }
    if (k == "panel") {
        settingsPanel(c, t);
        return true;
    }
    if (k == "flag") {
        flag(c, arg(1), arg(2) == "on");
        return true;
    }
    if (k == "caption") {
        // Built once, on first use, and shared by later calls. The accents' rows are added to the
        // fixed words, so a new row in rules::kAccents gets its caption here without further
        // changes. A word not in the map is drawn as it stands.
        static const std::map<std::string, std::string> words = [] {
            std::map<std::string, std::string> w = {
                {"on", "On"}, {"off", "Off"}, {"slow", "Slow"}, {"med", "Medium"}, {"fast", "Fast"}};
            for (const rules::AccentRow& accent : rules::kAccents) {
                w[accent.flagPrefix] = accent.country;
            }
            return w;
        }();
        auto it = words.find(arg(1));
        caption(c, it == words.end() ? arg(1) : it->second, kWhite);
        return true;
    }
    if (k == "radio") {
        radio(c, arg(1) == "on");
        return true;
    }
    if (k == "speed") {
        return speedIcon(c, t, arg(1), arg(2) == "on", error);
    }
    if (k == "guide" || k == "page") {
        return infoPage(c, t, rng, k == "guide" ? arg(1) : arg(1), k == "guide", error);
    }
    if (k == "praise") {
        // The text ends at the next colon, because the name has already been split there, so a
        // praise can't contain one.
        std::string text = arg(1);
        float size = H * 0.7f;
        // Only the width is tested, since the size starts at 70% of the height. The shadow is
        // drawn before the text, shifted by 3% of the height to the right and 4% down.
        while (size > 8 && textWidth(text, size) > W * 0.92f) {
            size -= 1;
        }
        Color col = t.accent;
        Color outline = kWhite;
        c.text(text, W / 2 + H * 0.03f, H / 2 + H * 0.04f, size, kShadow, nullptr, 0);
        c.text(text, W / 2, H / 2, size, col, &outline, std::max(2.0f, size / 12));
        return true;
    }
    if (k == "cloudbank" || k == "cloudcover") {
        bool bank = k == "cloudbank";
        int n = bank ? 9 : 6;
        for (int i = 0; i < n; ++i) {
            // Clouds are spread evenly and moved by up to 2.5% of the width either way. In the
            // bank, nine clouds of 0.28 W stand only 0.11 W apart, so they overlap into one mass,
            // and the rectangle below fills everything under it. The cover has six fainter clouds
            // scattered over more of the height.
            float x = W * (i + 0.5f) / n + (rng.next() - 0.5f) * W * 0.05f;
            float y = bank ? H * (0.45f + 0.2f * rng.next()) : H * (0.15f + 0.5f * rng.next());
            cloud(c, x, y, bank ? W * 0.28f : W * 0.18f, kWhite.withAlpha(bank ? 0.95f : 0.45f));
        }
        if (bank) {
            c.roundRect(0, H * 0.6f, W, H * 0.4f, 0, kWhite.withAlpha(0.95f));
        }
        return true;
    }
    if (k == "rocket") {
        // Goes through draw again under the object's name, so the shape is defined in one place.
        // "banana" below works the same way.
        return draw({"object", "rocketship"}, emoji, t, c, error);
    }
    if (k == "grassband") {
        for (int i = 0; i < static_cast<int>(W / 6); ++i) {
            // Blades start 6 pixels apart and shift right by less than 4, so neighbours are less
            // than 10 pixels apart. As their bases are 10 wide, the band has no gaps at the
            // bottom. A width of 960 gives 160 blades.
            float x = i * 6.0f + rng.next() * 4;
            float top = H * (0.05f + 0.35f * rng.next());
            c.polygon({{x - 5, H}, {x + rng.next() * 10 - 5, top}, {x + 5, H}},
                      Color::rgb(50 + static_cast<int>(rng.next() * 40), 140 + static_cast<int>(rng.next() * 50), 50));
        }
        return true;
    }
    if (k == "jungletrees") {
        // The trees in front of the monkeys. Left: a trunk up out of the top with a branch along the top edge,
        // the arm monkey hanging from it. Right: a trunk and crown, with a low branch reaching to the middle for the
        // grass monkey to sit on and a leafy upper branch that hides the hips of the monkey kicking its legs.
        Color leaf = Color::rgb(40, 120, 45), leaf2 = Color::rgb(50, 135, 55);
        Color bark = Color::rgb(110, 70, 40);
        c.line(W * 0.07f, H, W * 0.08f, 0, H * 0.1f, bark);
        c.line(0, H * 0.03f, W * 0.32f, 0, H * 0.035f, bark);
        for (float x : {0.02f, 0.1f, 0.26f, 0.32f}) {
            c.ellipse(W * x, 0, H * 0.07f, H * 0.05f, leaf);
        }
        c.ellipse(W * 0.02f, H * 0.3f, H * 0.1f, H * 0.14f, leaf.darker(0.9f));
        c.line(W * 0.93f, H, W * 0.92f, H * 0.2f, H * 0.11f, bark);
        c.polyline({{W * 0.93f, H * 0.66f}, {W * 0.72f, H * 0.64f}, {W * 0.42f, H * 0.63f}}, H * 0.03f, bark);
        c.ellipse(W * 0.43f, H * 0.625f, H * 0.03f, H * 0.02f, leaf2);
        c.polyline({{W * 0.92f, H * 0.33f}, {W * 0.78f, H * 0.37f}, {W * 0.64f, H * 0.4f}}, H * 0.025f, bark);
        c.ellipse(W * 0.645f, H * 0.405f, W * 0.05f, H * 0.04f, leaf2);
        c.ellipse(W * 0.62f, H * 0.395f, W * 0.03f, H * 0.03f, leaf);
        c.ellipse(W * 0.67f, H * 0.39f, W * 0.03f, H * 0.03f, leaf.darker(0.9f));
        c.ellipse(W * 0.97f, H * 0.14f, H * 0.16f, H * 0.12f, leaf2);
        c.ellipse(W * 0.99f, H * 0.3f, H * 0.12f, H * 0.1f, leaf.darker(0.9f));
        return true;
    }
    if (k == "monkey") {
        monkeyFigure(c, t, keyIndex(arg(1)), arg(2));
        return true;
    }
    if (k == "banana") {
        return draw({"object", "banana"}, emoji, t, c, error);
    }
    if (k == "monkeyarm") {
        Color col = charColor(t, keyIndex(arg(1))).mix(Color::rgb(140, 90, 50), 0.55f);
        bool raised = arg(2) == "3";
        c.line(W / 2, raised ? H * 0.9f : H * 0.1f, W / 2, raised ? H * 0.2f : H * 0.8f, W * 0.5f, col);
        c.ellipse(W / 2, raised ? H * 0.15f : H * 0.85f, W * 0.35f, W * 0.35f, Color::rgb(255, 224, 189));
        return true;
    }
    if (k == "closedeyes") {
        // Fur over the open eyes of a face of radius 32 at 960x640 (eyes 8 either side of the middle), with
        // the lids shut.
        Color col = charColor(t, keyIndex(arg(1))).mix(Color::rgb(140, 90, 50), 0.55f);
        // The eyes in monkeyFace lie 0.25 r from the middle, which is 8 pixels for a radius of 32,
        // and here they are 8 pixels from the middle of a picture 54 wide. Changing the spacing
        // there means changing it here.
        float dx = W * 8.0f / 54.0f;
        for (float x : {W / 2 - dx, W / 2 + dx}) {
            c.ellipse(x, H / 2, W * 0.14f, H * 0.42f, col);
            c.arc(x, H * 0.38f, W * 0.09f, 20, 160, std::max(1.5f, H * 0.1f), kInk);
        }
        return true;
    }
    if (k == "monkeylegs") {
        // A monkey upside down in the leaves: its legs kick up from the hips at the bottom of the picture, where
        // they turn.
        Color col = charColor(t, keyIndex(arg(1))).mix(Color::rgb(140, 90, 50), 0.55f);
        Color line = col.darker(0.55f);
        for (float s : {-1.0f, 1.0f}) {
            // s is -1 for the left leg and 1 for the right. The hips are close together, at 0.36
            // and 0.64 of the width, and the feet spread to 0.2 and 0.8.
            float hip = W * (0.5f + s * 0.14f), foot = W * (0.5f + s * 0.3f);
            c.line(hip, H, foot, H * 0.16f, W * 0.22f, line);
            c.line(hip, H, foot, H * 0.16f, W * 0.17f, col);
            c.ellipse(foot + s * W * 0.04f, H * 0.1f, W * 0.13f, H * 0.08f, Color::rgb(255, 224, 189));
        }
        return true;
    }
    if (k == "celebrant") {
        // Bare numbers count from 1 here, unlike in keyIndex: "1" is level 0 in this branch and
        // level 1 there. Values outside 1 to 4 are held to the nearest end.
        int level = std::max(0, std::min(3, std::atoi(arg(1).c_str()) - 1));
        int n = std::atoi(arg(2).c_str());
        Theme m = t;
        // Odd pictures have raised arms and a closed mouth, even ones lowered arms and an open
        // mouth, so showing them in turn makes the figure cheer.
        critterBody(c, m, level, W / 2, H * 0.4f, W * 0.9f, H * 0.58f, n % 2 == 1);
        critterFace(c, m, level, W / 2, H * 0.26f, W * 0.3f, false, n % 2 == 0);
        return true;
    }
    if (k == "bigdino") {
        Color col = Color::rgb(120, 180, 90);
        Color line = col.darker(0.55f);
        c.polygon({{W * 0.0f, H * 0.95f}, {W * 0.15f, H * 0.75f}, {W * 0.3f, H * 0.9f}}, col.darker(0.85f));
        c.ellipseOutlined(W * 0.42f, H * 0.8f, W * 0.38f, H * 0.16f, col, line, 3);
        c.roundRect(W * 0.2f, H * 0.85f, W * 0.13f, H * 0.15f, W * 0.04f, col.darker(0.8f));
        c.roundRect(W * 0.55f, H * 0.85f, W * 0.13f, H * 0.15f, W * 0.04f, col.darker(0.8f));
        // The neck is one thick bent line from the middle of the back up to the head. It goes
        // before the head so that the head's outline covers its upper end.
        c.polyline({{W * 0.5f, H * 0.75f}, {W * 0.5f, H * 0.45f}, {W * 0.42f, H * 0.12f}}, W * 0.18f, col);
        // The head at the top right, where the eyes and the smoke are placed.
        c.ellipseOutlined(W * 0.45f, H * 0.09f, W * 0.27f, H * 0.075f, col, line, 3);
        c.arc(W * 0.5f, H * 0.07f, W * 0.14f, 30, 150, 3, line);
        c.ellipse(W * 0.68f, H * 0.08f, W * 0.02f, W * 0.02f, line);
        return true;
    }
    if (k == "dinoeyes") {
        // The radius is limited by both sides so that the pair fits any shape: across, 0.25 W +
        // 0.2 W = 0.45 W from the middle, and down, 1.1 x 0.42 H = 0.462 H. "big" looks to the
        // right and any other value to the left.
        eyes(c, W / 2, H / 2, W * 0.25f, std::min(W * 0.2f, H * 0.42f), false, arg(1) == "big" ? 1.0f : -1.0f);
        return true;
    }
    if (k == "butterfly") {
        if (arg(1) == "big") {
            butterfly(c, W / 2, H / 2, u * 0.45f, Color::rgb(255, 120, 200), 1.0f);
        } else {
            butterfly(c, W / 2, H / 2, u * 0.45f, Color::rgb(255, 170, 60), arg(1) == "1" ? 1.0f : 0.3f);
        }
        return true;
    }
    if (k == "flowers") {
        int n = 5;
        for (int i = 0; i < n; ++i) {
            // The two pictures differ in height: the heads lie from 0.45 to 0.55 of the height for
            // "1" and from 0.35 to 0.45 otherwise. The stem starts at the head and is drawn first,
            // so the petals cover its end.
            float x = W * (i + 0.5f) / n, y = H * (arg(1) == "1" ? 0.45f : 0.35f) + rng.next() * H * 0.1f;
            c.line(x, y, x, H, 3, Color::rgb(60, 140, 50));
            Color petal = i % 2 ? Color::rgb(255, 120, 160) : Color::rgb(255, 230, 90);
            for (int p = 0; p < 5; ++p) {
                float ang = p * 72 * kPi / 180;
                c.ellipse(x + std::cos(ang) * H * 0.12f, y + std::sin(ang) * H * 0.12f, H * 0.1f, H * 0.1f, petal);
            }
            c.ellipse(x, y, H * 0.08f, H * 0.08f, Color::rgb(255, 170, 40));
        }
        return true;
    }
    if (k == "fire") {
        // A flame blowing to the left, away from the right dinosaur's mouth.
        c.polygon({{W, H * 0.35f}, {W * 0.05f, H * 0.1f}, {W * 0.3f, H * 0.5f}, {W * 0.0f, H * 0.9f}, {W, H * 0.65f}},
                  Color::rgb(255, 120, 30));
        c.polygon({{W, H * 0.42f}, {W * 0.3f, H * 0.3f}, {W * 0.45f, H * 0.5f}, {W * 0.25f, H * 0.72f}, {W, H * 0.58f}},
                  Color::rgb(255, 220, 80));
        return true;
    }
    if (k == "rightdino") {
        // The colour depends only on the level key, so the body and both heads of one dinosaur
        // match. All are drawn facing left, and the body has its neck so that it can join the
        // separate head.
        Color col = arg(1) == "end2" ? Color::rgb(240, 150, 60) : Color::rgb(170, 110, 210);
        if (arg(2) == "body") {
            dinoBody(c, col, true, true);
        } else {
            dinoHead(c, col, arg(2) == "open", true);
        }
        return true;
    }
    if (k == "flydino") {
        Color col = arg(1) == "end2" ? Color::rgb(240, 150, 60) : Color::rgb(100, 170, 220);
        int n = std::atoi(arg(2).c_str());
        // A wing beat takes 25 pictures. At picture 0 the wings are level; near picture 6 flap is
        // almost 1 and the highest point of the wings is at about 0.05 of the height, and near
        // picture 19 it is almost -1 and they reach down to about 0.95.
        float flap = std::sin(n * 2 * kPi / 25.0f);
        c.polygon({{W * 0.45f, H * 0.5f},
                   {W * 0.2f, H * (0.5f - 0.45f * flap)},
                   {W * 0.05f, H * (0.45f - 0.4f * flap)},
                   {W * 0.55f, H * 0.55f}},
                  col.darker(0.8f));
        c.ellipse(W * 0.5f, H * 0.55f, W * 0.25f, H * 0.12f, col);
        c.polygon({{W * 0.28f, H * 0.55f}, {W * 0.0f, H * 0.6f}, {W * 0.28f, H * 0.62f}}, col);
        c.line(W * 0.7f, H * 0.5f, W * 0.85f, H * 0.4f, H * 0.1f, col);
        c.ellipse(W * 0.9f, H * 0.38f, W * 0.09f, H * 0.08f, col);
        c.ellipse(W * 0.92f, H * 0.35f, W * 0.02f, W * 0.02f, kInk);
        // The near wing is drawn after the body and in a lighter shade, the far one before it and
        // darker, which puts the body between them.
        c.polygon({{W * 0.55f, H * 0.52f},
                   {W * 0.75f, H * (0.5f - 0.45f * flap)},
                   {W * 0.9f, H * (0.45f - 0.4f * flap)},
                   {W * 0.45f, H * 0.55f}},
                  col.lighter(0.15f));
        return true;
    }
    if (k == "grasstuft") {
        for (int i = 0; i < 14; ++i) {
            float x = W * (i + 0.5f) / 14;
            c.polygon({{x - W * 0.04f, H},
                       {x + (rng.next() - 0.5f) * W * 0.08f, H * (0.05f + 0.4f * rng.next())},
                       {x + W * 0.04f, H}},
                      Color::rgb(60 + static_cast<int>(rng.next() * 40), 150 + static_cast<int>(rng.next() * 40), 60));
        }
        return true;
    }
    if (k == "frog") {
        bool right = arg(1) == "right";
        std::string part = arg(2);
        if (part == "body") {
            frogBody(c, right);
        } else if (part.rfind("face", 0) == 0) {
            // The number is what follows the four letters, so "face7" gives 7, the resting face.
            frogFace(c, right, std::atoi(part.c_str() + 4));
        } else {
            // A big butterfly settling on the frog's face, over its eyes on the right frog and just under them
            // on the left one (the celebration puts these pictures there), wings open (6) or closing (5).
            int n = std::atoi(part.c_str() + 3);
            butterfly(c, W / 2, right ? H * 0.5f : H * 0.38f, H * 0.42f, Color::rgb(255, 140, 220),
                      n == 6 ? 1.0f : 0.4f);
        }
        return true;
    }
    if (k == "tongue") {
        bool left = arg(1) == "left";
        Color pink = Color::rgb(255, 110, 140);
        // The left tongue reaches up to the right, the right tongue up to the left.
        float x0 = left ? W * 0.1f : W * 0.9f, x1 = left ? W * 0.9f : W * 0.1f;
        c.line(x0, H * 0.9f, x1, H * 0.1f, u * 0.35f, pink);
        if (arg(2) == "1") {
            c.ellipse(x1, H * 0.15f, u * 0.28f, u * 0.28f, pink.darker(0.9f));
        }
        return true;
    }
    if (k == "worm") {
        std::vector<Pt> pts;
        for (int i = 0; i <= 20; ++i) {
            float f = i / 20.0f;
            // One full sine wave from 0.1 to 0.85 of the width. At f = 1 the sine is back at 0, so
            // the body ends at 0.6 of the height, where the head at 0.86 and 0.58 covers it.
            pts.push_back({W * (0.1f + 0.75f * f), H * (0.6f + 0.2f * std::sin(f * 2 * kPi))});
        }
        c.polyline(pts, H * 0.28f, Color::rgb(240, 130, 150));
        c.ellipse(W * 0.86f, H * 0.58f, H * 0.18f, H * 0.17f, Color::rgb(240, 130, 150));
        c.ellipse(W * 0.89f, H * 0.52f, H * 0.05f, H * 0.05f, kInk);
        return true;
    }
    if (k == "bug") {
        int level = keyIndex(arg(1));
        bug(c, t, level, arg(2), std::atoi(arg(3).c_str()));
        return true;
    }
    if (k == "moth") {
        int n = std::atoi(arg(1).c_str());
        // A cycle of 12 pictures: 1 at picture 0, fully open, 0 at picture 6, most folded, and
        // back again. The formula stays within the 0 to 1 that butterfly expects.
        float open = 0.5f + 0.5f * std::cos(n * 2 * kPi / 12.0f);
        butterfly(c, W / 2, H / 2, u * 0.45f, Color::rgb(200, 180, 150), open);
        return true;
    }
    if (k == "ladybug") {
        int n = std::atoi(arg(1).c_str());
        float sw = std::sin(n * 2 * kPi / 12.0f) * u * 0.08f;
        for (int i = 0; i < 3; ++i) {
            float y = H * (0.35f + 0.2f * i);
            // Each line is a pair of legs that runs right across, and the body drawn later hides
            // its middle. One end goes down as the other goes up, by at most 8% of the shorter
            // side, and the middle pair tilts against the other two.
            c.line(W * 0.2f, y + (i % 2 ? sw : -sw), W * 0.8f, y - (i % 2 ? sw : -sw), u * 0.05f, kInk);
        }
        c.ellipse(W / 2, H * 0.2f, u * 0.2f, u * 0.15f, kInk);
        c.ellipse(W / 2, H * 0.55f, u * 0.32f, u * 0.38f, Color::rgb(230, 40, 40));
        c.line(W / 2, H * 0.2f, W / 2, H * 0.92f, u * 0.03f, kInk);
        for (int i = 0; i < 4; ++i) {
            // i % 2 picks the column and i < 2 the row, which places the four spots at the corners
            // of a rectangle.
            c.ellipse(W * (i % 2 ? 0.65f : 0.35f), H * (i < 2 ? 0.45f : 0.7f), u * 0.07f, u * 0.07f, kInk);
        }
        return true;
    }
    // Reached by an unknown kind and also by "bg" with an unknown place. The message holds only
    // the first part of the name.
    error = "unknown art \"" + k + "\"";
    return false;
}

// The type is checked before HasMember because RapidJSON allows that call only on an object. A
// missing key or a value that isn't a string gives the fallback, whereas the text of a string goes
// to Color::hex as it is.
Color jsonColor(const rapidjson::Value& colors, const char* key, const char* fallback) {
    if (colors.IsObject() && colors.HasMember(key) && colors[key].IsString()) {
        return Color::hex(colors[key].GetString());
    }
    return Color::hex(fallback);
}

} // namespace

// The one example lives as long as the program, so the returned reference stays valid. The guide's
// layout expects three components and at least three buttons, and its text asks the child to tap
// the word just read, so that word has to be among the buttons.
const GuideExample& guideExample() {
    static const GuideExample example = {"cat", {"c", "a", "t"}, "\xF0\x9F\x90\x88", {"can", "cat", "hat"}};
    return example;
}

// The look of pictures that belong to no edition and the starting point of parseTheme. parseTheme
// repeats these colours as its own fallbacks, so a change here has to be made there too. The four
// characters match the levels 0 to 3 that keyIndex can return.
Theme neutralTheme() {
    Theme t;
    t.name = "rocket";
    t.sky1 = Color::hex("#141a4a");
    t.sky2 = Color::hex("#4a2b86");
    t.ground = Color::hex("#2b2f6b");
    t.path = Color::hex("#f3f0fa");
    t.accent = Color::hex("#ffd23f");
    t.button = Color::hex("#ffb703");
    t.buttonDark = Color::hex("#b86e00");
    t.panel = Color::hex("#27307a");
    t.panelEdge = Color::hex("#ffd23f");
    t.ink = Color::hex("#ffffff");
    t.characters = {Color::hex("#ffd23f"), Color::hex("#3fa7ff"), Color::hex("#4cd964"), Color::hex("#ff4d4d")};
    return t;
}

// Returns false only when the text isn't a JSON object, and t is then left as it was. Otherwise
// every field that is missing or has the wrong type falls back by itself, so a sparse edition file
// still gives a complete theme.
bool parseTheme(const std::string& editionJson, Theme& t, std::string& error) {
    rapidjson::Document d;
    d.Parse(editionJson.c_str());
    if (d.HasParseError() || !d.IsObject()) {
        error = "edition file does not parse";
        return false;
    }
    // Starting from the neutral theme clears whatever t held before and supplies the characters in
    // case the file has no such list.
    t = neutralTheme();
    t.code = d.HasMember("code") && d["code"].IsString() ? d["code"].GetString() : "";
    t.title = d.HasMember("title") && d["title"].IsString() ? d["title"].GetString() : "";
    t.name = d.HasMember("theme") && d["theme"].IsString() ? d["theme"].GetString() : "rocket";
    // A JSON null that takes the place of a missing "colors" member. jsonColor sees that it isn't
    // an object and uses the fallbacks.
    static const rapidjson::Value none;
    const rapidjson::Value& c = d.HasMember("colors") ? d["colors"] : none;
    t.sky1 = jsonColor(c, "sky1", "#141a4a");
    t.sky2 = jsonColor(c, "sky2", "#4a2b86");
    t.ground = jsonColor(c, "ground", "#2b2f6b");
    t.path = jsonColor(c, "path", "#f3f0fa");
    t.accent = jsonColor(c, "accent", "#ffd23f");
    t.button = jsonColor(c, "button", "#ffb703");
    t.buttonDark = jsonColor(c, "buttonDark", "#b86e00");
    t.panel = jsonColor(c, "panel", "#27307a");
    t.panelEdge = jsonColor(c, "panelEdge", "#ffd23f");
    t.ink = jsonColor(c, "ink", "#ffffff");
    if (d.HasMember("characters") && d["characters"].IsArray()) {
        // The defaults are dropped only when the file has a list of its own. Entries that aren't
        // strings are skipped and the later ones move down: a colour, a number and another colour
        // make levels 0 and 1. An empty list leaves no colours, and charColor then uses its fixed
        // one.
        t.characters.clear();
        for (const auto& v : d["characters"].GetArray()) {
            if (v.IsString()) {
                t.characters.push_back(Color::hex(v.GetString()));
            }
        }
    }
    return true;
}

// The check matters because draw reads the first part without testing for it. A name that begins
// with a colon isn't empty: its first part is an empty string, and unless drawIntroArt takes it,
// it ends as unknown art.
bool drawArt(const std::string& art, const std::string& emoji, const Theme& theme, Canvas& c, std::string& error) {
    std::vector<std::string> a = args(art);
    if (a.empty()) {
        error = "empty art";
        return false;
    }
    return draw(a, emoji, theme, c, error);
}

} // namespace gen
