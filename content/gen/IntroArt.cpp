#include "IntroArt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The pieces are drawn for the places the logo animation gives them, so that the joints meet: each head's face
// sits where its anchor puts it over the shoulders, each arm's shoulder lies on the arm's turning point, and
// what the panel hides (the children come out from behind it) may run off the picture's edge.
// Canvas coordinates: pixels, y downwards.

namespace gen {

namespace {

constexpr float kPi = 3.14159265358979f;

const Color kWhite = {1, 1, 1, 1};
const Color kInk = Color::rgb(45, 30, 60);
const Color kGold = Color::rgb(255, 205, 70);
const Color kPanel = Color::rgb(92, 50, 165);
const Color kMouth = Color::rgb(140, 30, 55);
const Color kTongue = Color::rgb(255, 120, 140);
const Color kBlush = Color::rgb(255, 120, 130, 0.45f);

struct Child {
    Color shirt, skin, hair, trousers, shoe;
    float faceX, faceY; // the face's centre in its 96 x 96 head picture
};

const Child& child(int who) {
    static const Child children[] = {
        // left: a boy in an orange shirt, brown hair, jeans and red trainers
        {Color::rgb(255, 140, 40), Color::rgb(255, 221, 188), Color::rgb(125, 72, 32), Color::rgb(60, 90, 170),
         Color::rgb(225, 50, 60), 0.55f, 0.52f},
        // middle: a boy in a green shirt, black curls, dark trousers and yellow trainers
        {Color::rgb(70, 185, 95), Color::rgb(160, 108, 76), Color::rgb(35, 28, 30), Color::rgb(55, 55, 80),
         Color::rgb(255, 200, 40), 0.5f, 0.5f},
        // right: a girl in a blue top and red skirt, fair ponytail, red shoes
        {Color::rgb(70, 140, 250), Color::rgb(245, 206, 168), Color::rgb(245, 195, 70), Color::rgb(245, 206, 168),
         Color::rgb(210, 40, 70), 0.4f, 0.5f},
    };
    return children[std::clamp(who, 0, 2)];
}

// Points of an arc (degrees, y downwards) appended to `pts`.
void arcPoints(std::vector<Pt>& pts, float cx, float cy, float r, float from, float to, int steps = 10) {
    for (int i = 0; i <= steps; ++i) {
        float a = (from + (to - from) * i / steps) * kPi / 180.0f;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
}

// A limb: an outlined stroke from (x0, y0) to (x1, y1) in `col`, then a round end.
void limb(Canvas& c, float x0, float y0, float x1, float y1, float width, const Color& col) {
    c.line(x0, y0, x1, y1, width + 4, col.darker(0.6f));
    c.line(x0, y0, x1, y1, width, col);
}

void sparkle(Canvas& c, float cx, float cy, float r, const Color& col) {
    c.star(cx, cy, r, r * 0.28f, 4, col, -90);
}

// ---- the logo ----

void panel(Canvas& c) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    float rim = H * 0.04f, radius = H * 0.14f;
    c.roundRect(6, 10, W - 10, H - 12, radius, Color::rgb(20, 0, 40, 0.35f));
    c.roundRectOutlined(2, 2, W - 6, H - 10, radius, kPanel, kGold, rim);
    // A soft light from the top, built up from nested translucent ellipses.
    for (int i = 0; i < 12; ++i) {
        float f = 1.0f - i * 0.075f;
        c.ellipse(W / 2, H * 0.32f, W * 0.42f * f, H * 0.26f * f, Color::rgb(255, 255, 255, 0.018f));
    }
    // A thin inner line, and the rim's sparkles at the corners.
    float in = 2 + rim * 1.8f, ir = radius - rim * 1.8f;
    float x0 = in, y0 = in, x1 = W - 4 - in, y1 = H - 8 - in;
    std::vector<Pt> line;
    arcPoints(line, x0 + ir, y0 + ir, ir, 180, 270);
    arcPoints(line, x1 - ir, y0 + ir, ir, 270, 360);
    arcPoints(line, x1 - ir, y1 - ir, ir, 0, 90);
    arcPoints(line, x0 + ir, y1 - ir, ir, 90, 180);
    line.push_back(line.front());
    c.polyline(line, 2, Color::rgb(255, 225, 140, 0.5f));
    sparkle(c, rim * 2.6f, rim * 2.6f, H * 0.045f, Color::rgb(255, 240, 170));
    sparkle(c, W - 4 - rim * 2.6f, H - 8 - rim * 2.6f, H * 0.045f, Color::rgb(255, 240, 170));
    sparkle(c, W - 4 - rim * 3.8f, rim * 2.4f, H * 0.028f, Color::rgb(255, 240, 170, 0.8f));
}

void logoText(Canvas& c) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const std::string words = "learning studio";
    float size = H * 0.78f;
    while (size > 8 && textWidth(words, size) + size * 0.2f > W - 8) {
        size -= 1;
    }
    Color shade = Color::rgb(35, 10, 70, 0.6f);
    Color edge = Color::rgb(60, 25, 115);
    c.text(words, W / 2 + 2, H / 2 + 3, size, shade, &shade, size / 10);
    c.text(words, W / 2, H / 2, size, Color::rgb(255, 236, 160), &edge, size / 10);
}

// One of the three monogram letters. The glyphs sit off their pictures' centres so that, where the animation
// lays the three pictures out, the letters stand evenly spaced around the panel's middle.
void letter(Canvas& c, const std::string& which) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    Color col = which == "k"   ? Color::rgb(255, 92, 98)
                : which == "i" ? Color::rgb(80, 190, 255)
                               : Color::rgb(110, 215, 80);
    float shift = which == "k" ? -0.06f : which == "i" ? -0.21f : -0.09f;
    float size = H * 1.05f;
    float cx = W * (0.5f + shift), cy = H * 0.47f;
    Color shade = Color::rgb(30, 5, 60, 0.55f);
    Color edge = kWhite;
    float outline = H * 0.055f;
    // The i is drawn without its dot (U+0131); a star takes the dot's place.
    const std::string glyph = which == "i" ? "\xC4\xB1" : which;
    c.text(glyph, cx + 3, cy + 5, size, shade, &shade, outline);
    c.text(glyph, cx, cy, size, col, &edge, outline);
    c.text(glyph, cx - 1, cy - 2, size, col.lighter(0.25f).withAlpha(0.35f)); // a shine
    if (which == "i") {
        float sy = H * 0.13f;
        c.star(cx + 3, sy + 5, H * 0.15f, H * 0.066f, 5, shade, -90);
        c.star(cx, sy, H * 0.15f, H * 0.066f, 5, kWhite, -90);
        c.star(cx, sy, H * 0.115f, H * 0.05f, 5, kGold, -90);
    }
}

void burst(Canvas& c, int which) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    float reach = std::sqrt(W * W + H * H) / 2;
    Color col = which == 1 ? Color::rgb(255, 200, 50, 0.3f) : Color::rgb(255, 100, 205, 0.28f);
    int rays = which == 1 ? 16 : 20;
    float turn = which == 1 ? 0.f : 180.f / rays;
    for (int i = 0; i < rays; ++i) {
        float a = (turn + i * 360.f / rays) * kPi / 180.0f, half = 3.2f * kPi / 180.0f;
        c.polygon({{W / 2, H / 2},
                   {W / 2 + reach * std::cos(a - half), H / 2 + reach * std::sin(a - half)},
                   {W / 2 + reach * std::cos(a + half), H / 2 + reach * std::sin(a + half)}},
                  col);
    }
    float u = std::min(W, H);
    c.star(W / 2, H / 2, u * 0.5f, u * 0.22f, which == 1 ? 8 : 12, col.withAlpha(0.5f), which == 1 ? -90.f : -75.f);
    c.radialGradient(W / 2, H / 2, u * 0.35f, kWhite.withAlpha(0.55f), col.withAlpha(0));
}

// ---- the children ----

void hairBack(Canvas& c, int who, const Child& k, float fx, float fy, float r) {
    if (who == 1) {
        // curls all round the top
        for (int i = 0; i < 9; ++i) {
            float a = (200 + i * 17.5f) * kPi / 180.0f;
            c.ellipse(fx + std::cos(a) * r * 0.95f, fy + std::sin(a) * r * 0.92f, r * 0.34f, r * 0.34f, k.hair);
        }
    } else if (who == 2) {
        // a ponytail out to the right, with a ribbon
        c.ellipse(fx + r * 1.25f, fy - r * 0.15f, r * 0.42f, r * 0.7f, k.hair, -35);
        c.ellipse(fx + r * 1.0f, fy - r * 0.62f, r * 0.2f, r * 0.14f, Color::rgb(230, 50, 110), 30);
        c.ellipse(fx + r * 1.2f, fy - r * 0.5f, r * 0.2f, r * 0.14f, Color::rgb(230, 50, 110), -20);
        c.ellipse(fx, fy - r * 0.1f, r * 1.07f, r * 1.05f, k.hair);
    } else {
        c.ellipse(fx, fy - r * 0.1f, r * 1.05f, r * 1.02f, k.hair);
    }
}

void hairFront(Canvas& c, int who, const Child& k, float fx, float fy, float r) {
    if (who == 0) {
        // a fringe swept to one side
        c.polygon({{fx - r * 0.95f, fy - r * 0.25f},
                   {fx - r * 0.7f, fy - r * 0.85f},
                   {fx + r * 0.1f, fy - r * 1.08f},
                   {fx + r * 0.9f, fy - r * 0.7f},
                   {fx + r * 0.95f, fy - r * 0.3f},
                   {fx + r * 0.3f, fy - r * 0.55f},
                   {fx - r * 0.2f, fy - r * 0.45f},
                   {fx - r * 0.55f, fy - r * 0.6f}},
                  k.hair);
    } else if (who == 2) {
        c.polygon({{fx - r * 0.98f, fy - r * 0.1f},
                   {fx - r * 0.8f, fy - r * 0.8f},
                   {fx, fy - r * 1.08f},
                   {fx + r * 0.85f, fy - r * 0.75f},
                   {fx + r * 0.98f, fy - r * 0.1f},
                   {fx + r * 0.6f, fy - r * 0.5f},
                   {fx - r * 0.1f, fy - r * 0.62f},
                   {fx - r * 0.65f, fy - r * 0.48f}},
                  k.hair);
    }
}

// Face `n`: 1 calm, 2 and 3 smiling ever wider, 4 to 7 laughing with the eyes shut (7 is the one kept).
void head(Canvas& c, int who, int n) {
    const Child& k = child(who);
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    float fx = W * k.faceX, fy = H * k.faceY, r = std::min(W, H) * 0.33f;
    float lw = std::max(2.0f, r * 0.07f);
    hairBack(c, who, k, fx, fy, r);
    // ears
    c.ellipseOutlined(fx - r * 0.98f, fy + r * 0.08f, r * 0.2f, r * 0.26f, k.skin, k.skin.darker(0.7f), lw * 0.8f);
    c.ellipseOutlined(fx + r * 0.98f, fy + r * 0.08f, r * 0.2f, r * 0.26f, k.skin, k.skin.darker(0.7f), lw * 0.8f);
    c.ellipseOutlined(fx, fy, r * 0.92f, r, k.skin, k.skin.darker(0.7f), lw * 0.8f);
    hairFront(c, who, k, fx, fy, r);

    bool laughing = n >= 4;
    float ey = fy - r * 0.05f, es = r * 0.36f;
    if (laughing) {
        for (int s = -1; s <= 1; s += 2) {
            c.arc(fx + s * es, ey + r * 0.08f, r * 0.17f, 200, 340, lw, kInk);
        }
    } else {
        for (int s = -1; s <= 1; s += 2) {
            float ex = fx + s * es;
            c.ellipse(ex, ey, r * 0.15f, r * 0.19f, kWhite);
            c.ellipse(ex + r * 0.02f, ey + r * 0.03f, r * 0.1f, r * 0.12f, kInk);
            c.ellipse(ex - r * 0.02f, ey - r * 0.03f, r * 0.035f, r * 0.035f, kWhite);
            // brows rise as the smile grows
            float lift = (n - 1) * r * 0.05f;
            c.arc(ex, ey - r * 0.12f - lift, r * 0.2f, 225, 315, lw * 0.8f, k.hair.darker(0.8f));
        }
    }
    c.ellipse(fx - r * 0.58f, fy + r * 0.32f, r * 0.15f, r * 0.1f, kBlush);
    c.ellipse(fx + r * 0.58f, fy + r * 0.32f, r * 0.15f, r * 0.1f, kBlush);

    float my = fy + r * 0.4f;
    if (n == 1) {
        c.arc(fx, my - r * 0.22f, r * 0.25f, 55, 125, lw, kInk);
    } else if (n == 2) {
        c.arc(fx, my - r * 0.3f, r * 0.36f, 35, 145, lw, kInk);
    } else {
        // an open mouth: flat on top, round below; laughing frames open and close it a little
        static const float open[] = {0, 0, 0, 0.3f, 0.5f, 0.36f, 0.46f, 0.56f};
        static const float wide[] = {0, 0, 0, 0.36f, 0.42f, 0.38f, 0.4f, 0.44f};
        float rx = r * wide[std::clamp(n, 3, 7)], ry = r * open[std::clamp(n, 3, 7)];
        std::vector<Pt> mouth;
        arcPoints(mouth, fx, my - r * 0.08f, 1, 0, 180, 14);
        for (Pt& p : mouth) {
            p = {fx + (p.x - fx) * rx, my - r * 0.08f + (p.y - (my - r * 0.08f)) * ry};
        }
        c.polygon(mouth, kMouth);
        c.ellipse(fx, my - r * 0.08f + ry * 0.7f, rx * 0.55f, ry * 0.3f, kTongue);
        c.roundRect(fx - rx * 0.7f, my - r * 0.08f, rx * 1.4f, std::max(2.0f, ry * 0.22f), ry * 0.08f, kWhite);
        c.polyline(mouth, lw * 0.7f, kInk);
    }
}

// The bodies are drawn in the pose the animation gives them: the left child leans out to the left of the panel
// and the right child to the right (their lower parts stay behind it); the middle child stands behind it.
void body(Canvas& c, int who) {
    const Child& k = child(who);
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    Color line = k.shirt.darker(0.6f);
    float lw = 3;
    if (who == 0) {
        // The panel's edge runs down the middle of the picture: the shoulders come out to the left of it and
        // the side slopes back in to meet it at the bottom.
        std::vector<Pt> pts;
        pts.push_back({W + 2, H * 0.07f});
        arcPoints(pts, 26, H * 0.07f + 22, 22, 270, 180, 8);
        pts.push_back({4, H * 0.33f});
        pts.push_back({W / 2, H + 2});
        pts.push_back({W + 2, H + 2});
        c.polygon(pts, k.shirt);
        c.polyline(std::vector<Pt>(pts.begin(), pts.begin() + 12), lw, line);
        c.star(W * 0.25f, H * 0.38f, H * 0.12f, H * 0.055f, 5, kWhite.withAlpha(0.9f));
        c.line(W * 0.2f, H * 0.07f + 3, W * 0.36f, H * 0.07f + 3, 5, k.shirt.darker(0.8f)); // collar
    } else if (who == 1) {
        c.roundRectOutlined(W * 0.13f, 2, W * 0.56f, H + 20, W * 0.24f, k.shirt, line, lw);
        c.line(W * 0.17f, H * 0.2f, W * 0.65f, H * 0.2f, H * 0.05f, Color::rgb(255, 255, 255, 0.85f));
        c.arc(W * 0.4f, 4, W * 0.09f, 20, 160, 4, k.shirt.darker(0.8f)); // collar
    } else {
        std::vector<Pt> pts;
        pts.push_back({-2, H * 0.07f});
        arcPoints(pts, W - 26, H * 0.07f + 22, 22, 270, 360, 8);
        pts.push_back({W - 4, H * 0.33f});
        pts.push_back({W * 0.6f, H + 2});
        pts.push_back({-2, H + 2});
        c.polygon(pts, k.shirt);
        c.polyline(std::vector<Pt>(pts.begin(), pts.begin() + 12), lw, line);
        // a heart on the top
        float hx = W * 0.8f, hy = H * 0.36f, hr = H * 0.06f;
        c.ellipse(hx - hr * 0.55f, hy, hr * 0.6f, hr * 0.6f, kWhite);
        c.ellipse(hx + hr * 0.55f, hy, hr * 0.6f, hr * 0.6f, kWhite);
        c.polygon({{hx - hr * 1.12f, hy + hr * 0.15f}, {hx + hr * 1.12f, hy + hr * 0.15f}, {hx, hy + hr * 1.3f}},
                  kWhite);
    }
}

// Arms, from the shoulder (on the animation's turning point) to the hand.
void arm(Canvas& c, int who) {
    const Child& k = child(who);
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    float x0, y0, x1, y1, width;
    if (who == 0) { // turns about the top right corner and hangs out to the left
        x0 = W - 10, y0 = 10, x1 = W * 0.22f, y1 = H * 0.76f, width = 20;
    } else if (who == 1) { // turns about the bottom right corner and reaches up and out
        x0 = W - 9, y0 = H - 9, x1 = W * 0.45f, y1 = H * 0.16f, width = 18;
    } else { // turns about a point on the left edge low down and waves up to the right
        x0 = 10, y0 = H * 0.8f, x1 = W - 18, y1 = H * 0.14f, width = 19;
    }
    float sx = x0 + (x1 - x0) * 0.45f, sy = y0 + (y1 - y0) * 0.45f;
    limb(c, sx, sy, x1, y1, width * 0.8f, k.skin);
    limb(c, x0, y0, sx, sy, width, k.shirt);
    float hr = width * 0.62f;
    c.ellipseOutlined(x1, y1, hr, hr, k.skin, k.skin.darker(0.65f), 2);
    // the thumb of a waving hand
    float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
    c.ellipseOutlined(x1 - dy / len * hr * 0.9f, y1 + dx / len * hr * 0.9f, hr * 0.38f, hr * 0.3f, k.skin,
                      k.skin.darker(0.65f), 1.5f);
}

// Legs stand on their own pictures with the foot at the bottom, toe to the left; the second leg is mirrored.
void leg(Canvas& c, int who) {
    const Child& k = child(who);
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    float x = W * 0.55f, width = W * 0.62f;
    if (who == 2) {
        // the right child's legs hang from their top-left corner under the skirt: bare legs, white socks
        limb(c, x, 0, x, H - 14, width * 0.85f, k.trousers);
        c.line(x, H - 22, x, H - 13, width * 0.9f, kWhite);
    } else {
        limb(c, x, 0, x, H - 12, width, k.trousers);
    }
    c.ellipseOutlined(W * 0.42f, H - 8, W * 0.4f, 7, k.shoe, k.shoe.darker(0.55f), 2);
    c.ellipse(W * 0.3f, H - 10, W * 0.12f, 2.5f, kWhite.withAlpha(0.6f));
}

void skirt(Canvas& c) {
    float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    Color red = Color::rgb(225, 45, 85);
    std::vector<Pt> pts = {{W * 0.25f, 0}, {W * 0.75f, 0}, {W - 3, H - 10}};
    // a scalloped hem
    for (int i = 4; i >= 0; --i) {
        float cx = 3 + (W - 6) * (i + 0.5f) / 5;
        arcPoints(pts, cx, H - 10, (W - 6) / 10, 0, 180, 6);
    }
    pts.push_back({3, H - 10});
    c.polygon(pts, red);
    c.polyline(pts, 2.5f, red.darker(0.6f));
    for (int i = 0; i < 5; ++i) {
        c.ellipse(W * (0.18f + 0.16f * i), H * (i % 2 ? 0.62f : 0.78f), 3.5f, 3.5f, kWhite.withAlpha(0.9f));
    }
}

} // namespace

bool drawIntroArt(const std::vector<std::string>& a, Canvas& c) {
    auto arg = [&](size_t i) { return i < a.size() ? a[i] : std::string(); };
    const std::string& k = a[0];
    if (k == "intropanel") {
        panel(c);
    } else if (k == "introtext") {
        logoText(c);
    } else if (k == "introletter") {
        letter(c, arg(1));
    } else if (k == "introstar") {
        burst(c, std::atoi(arg(1).c_str()));
    } else if (k == "child") {
        int who = std::atoi(arg(1).c_str());
        const std::string part = arg(2);
        if (part == "body") {
            body(c, who);
        } else if (part == "arm") {
            arm(c, who);
        } else if (part == "leg") {
            leg(c, who);
        } else if (part == "skirt") {
            skirt(c);
        } else if (part == "head") {
            head(c, who, std::atoi(arg(3).c_str()));
        }
    } else {
        return false;
    }
    return true;
}

} // namespace gen
