#include "WordArt.h"

#include "Pack.h"

#include "engine/PictureHeader.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <new>
#include <sstream>

namespace gen {

namespace {

// Outlines as in the emoji font's own pictures: a darker edge of the fill colour.
const Color kMetal = Color::rgb(196, 204, 216);
const Color kMetalLight = Color::rgb(236, 240, 246);
const Color kMetalEdge = Color::rgb(92, 104, 122);
const Color kWater = Color::rgb(64, 156, 255);

bool emojiInto(Canvas& c, const std::string& emoji, float x, float y, float w, float h, std::string& error) {
    SDL_Surface* s = renderEmoji(emoji, error);
    if (!s) {
        return false;
    }
    const float scale = std::min(w / s->w, h / s->h);
    const float pw = s->w * scale, ph = s->h * scale;
    c.blit(s, x + (w - pw) / 2, y + (h - ph) / 2, pw, ph);
    SDL_FreeSurface(s);
    return true;
}

// A water tap on a wall pipe, a drop falling from its spout.
bool tap(Canvas& c, std::string&) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float lw = std::max(2.0f, W * 0.022f);
    // The pipe from the wall and its fixing plate.
    c.roundRectOutlined(W * 0.02f, H * 0.22f, W * 0.08f, H * 0.40f, W * 0.03f, kMetal.darker(0.85f), kMetalEdge, lw);
    c.roundRectOutlined(W * 0.08f, H * 0.34f, W * 0.30f, H * 0.15f, W * 0.04f, kMetal, kMetalEdge, lw);
    // The spout reaches right and bends down.
    c.roundRectOutlined(W * 0.50f, H * 0.34f, W * 0.34f, H * 0.14f, W * 0.05f, kMetal, kMetalEdge, lw);
    c.roundRectOutlined(W * 0.72f, H * 0.38f, W * 0.14f, H * 0.24f, W * 0.04f, kMetal, kMetalEdge, lw);
    c.roundRect(W * 0.745f, H * 0.56f, W * 0.09f, H * 0.04f, W * 0.02f, kMetalEdge);
    // The body.
    c.roundRectOutlined(W * 0.32f, H * 0.28f, W * 0.26f, H * 0.26f, W * 0.08f, kMetal, kMetalEdge, lw);
    c.roundRect(W * 0.36f, H * 0.31f, W * 0.07f, H * 0.16f, W * 0.03f, kMetalLight);
    // The handle: a stem and a cross with a blue cap.
    c.roundRectOutlined(W * 0.41f, H * 0.16f, W * 0.08f, H * 0.14f, W * 0.02f, kMetal, kMetalEdge, lw);
    c.roundRectOutlined(W * 0.26f, H * 0.09f, W * 0.38f, H * 0.09f, W * 0.045f, kMetal, kMetalEdge, lw);
    c.ellipseOutlined(W * 0.45f, H * 0.135f, W * 0.065f, H * 0.065f, kWater, kMetalEdge, lw);
    // Water: a short stream and a drop below it.
    c.roundRect(W * 0.765f, H * 0.62f, W * 0.05f, H * 0.10f, W * 0.025f, kWater.withAlpha(0.85f));
    const float dx = W * 0.79f, dy = H * 0.86f, r = W * 0.065f;
    c.polygon({{dx - r * 0.86f, dy - r * 0.5f}, {dx, dy - r * 2.3f}, {dx + r * 0.86f, dy - r * 0.5f}}, kWater);
    c.ellipse(dx, dy, r, r, kWater);
    c.ellipse(dx - r * 0.35f, dy - r * 0.2f, r * 0.25f, r * 0.3f, kMetalLight.withAlpha(0.9f));
    return true;
}

// The zip of a jacket, half open.
bool zip(Canvas& c, std::string&) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float lw = std::max(2.0f, W * 0.02f);
    const Color cloth = Color::rgb(230, 70, 70), clothEdge = Color::rgb(150, 35, 45);
    const Color shirt = Color::rgb(255, 236, 150);
    const Color tooth = Color::rgb(250, 200, 60), toothEdge = Color::rgb(170, 120, 20);
    c.roundRectOutlined(W * 0.10f, H * 0.04f, W * 0.80f, H * 0.92f, W * 0.10f, cloth, clothEdge, lw);
    // The open part shows the shirt beneath.
    const Pt top1 = {W * 0.30f, H * 0.05f}, top2 = {W * 0.70f, H * 0.05f}, meet = {W * 0.50f, H * 0.47f};
    c.polygon({top1, top2, meet}, shirt);
    const Color tape = Color::rgb(120, 30, 40);
    auto teethAlong = [&](Pt a, Pt b, int n, float side) {
        c.line(a.x, a.y, b.x, b.y, W * 0.09f, tape);
        for (int i = 0; i < n; ++i) {
            const float t = (i + 0.5f) / n;
            const float x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t;
            const float off = (i % 2 ? 1.0f : -1.0f) * side;
            c.roundRectOutlined(x - W * 0.055f + off, y - H * 0.02f, W * 0.11f, H * 0.04f, H * 0.012f, tooth, toothEdge,
                                lw * 0.5f);
        }
    };
    // Open: a row of teeth along each edge; closed: the two rows meet and interlock down the middle.
    teethAlong({top1.x + W * 0.04f, top1.y + H * 0.02f}, {meet.x - W * 0.03f, meet.y - H * 0.02f}, 5, 0);
    teethAlong({top2.x - W * 0.04f, top2.y + H * 0.02f}, {meet.x + W * 0.03f, meet.y - H * 0.02f}, 5, 0);
    teethAlong({meet.x, meet.y + H * 0.04f}, {meet.x, H * 0.93f}, 10, W * 0.03f);
    // The slider and its pull tab.
    c.roundRectOutlined(W * 0.42f, H * 0.40f, W * 0.16f, H * 0.12f, W * 0.03f, kMetal, kMetalEdge, lw);
    c.roundRectOutlined(W * 0.455f, H * 0.49f, W * 0.09f, H * 0.22f, W * 0.04f, kMetal, kMetalEdge, lw);
    c.ellipse(W * 0.50f, H * 0.655f, W * 0.018f, H * 0.025f, kMetalEdge);
    return true;
}

// A jar of jam with a checked cloth over its lid and a strawberry on its label.
bool jam(Canvas& c, std::string& error) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float lw = std::max(2.0f, W * 0.022f);
    const Color glassEdge = Color::rgb(120, 140, 160);
    const Color jamRed = Color::rgb(196, 24, 52);
    c.roundRectOutlined(W * 0.20f, H * 0.26f, W * 0.60f, H * 0.70f, W * 0.12f, jamRed, glassEdge, lw);
    c.roundRect(W * 0.26f, H * 0.34f, W * 0.06f, H * 0.52f, W * 0.03f, Color::rgb(255, 255, 255, 0.45f));
    // The cloth: red squares on white inside a white hem, tied with a band.
    const float cx0 = W * 0.13f, cy0 = H * 0.08f, cw = W * 0.74f, ch = H * 0.22f, hem = W * 0.035f;
    c.roundRectOutlined(cx0, cy0, cw, ch, W * 0.05f, Color::rgb(255, 255, 255), Color::rgb(160, 30, 45), lw);
    const int cols = 6, rows = 2;
    const float sw = (cw - 2 * hem) / cols, sh = (ch - 2 * hem) / rows;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < cols; ++i) {
            if ((i + j) % 2 == 0) {
                c.roundRect(cx0 + hem + sw * i, cy0 + hem + sh * j, sw, sh, 0, Color::rgb(220, 40, 60));
            }
        }
    }
    c.roundRect(W * 0.18f, H * 0.27f, W * 0.64f, H * 0.05f, W * 0.02f, Color::rgb(120, 70, 40));
    // The label.
    c.roundRectOutlined(W * 0.30f, H * 0.47f, W * 0.40f, H * 0.34f, W * 0.05f, Color::rgb(255, 250, 235),
                        Color::rgb(210, 180, 120), lw * 0.8f);
    return emojiInto(c, "\xF0\x9F\x8D\x93", W * 0.33f, H * 0.50f, W * 0.34f, H * 0.28f, error);
}

// Outlined polygon: the edge drawn as a closed line over the fill.
void shape(Canvas& c, std::vector<Pt> pts, const Color& fill, const Color& edge, float lw) {
    c.polygon(pts, fill);
    pts.push_back(pts.front());
    c.polyline(pts, lw, edge);
}

// An empty frying pan seen from above at a slant, its long handle to the right.
bool pan(Canvas& c, std::string&) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float lw = std::max(2.0f, W * 0.022f);
    const Color iron = Color::rgb(70, 76, 88), ironEdge = Color::rgb(30, 32, 40);
    c.line(W * 0.62f, H * 0.56f, W * 0.95f, H * 0.40f, W * 0.09f, ironEdge);
    c.line(W * 0.62f, H * 0.56f, W * 0.94f, H * 0.405f, W * 0.06f, Color::rgb(150, 90, 50));
    c.ellipseOutlined(W * 0.40f, H * 0.60f, W * 0.36f, H * 0.27f, iron, ironEdge, lw);
    c.ellipse(W * 0.40f, H * 0.62f, W * 0.29f, H * 0.20f, iron.darker(0.7f));
    c.ellipse(W * 0.31f, H * 0.56f, W * 0.10f, H * 0.05f, Color::rgb(255, 255, 255, 0.25f), -20);
    return true;
}

// An apple cut in half, its two pips large in the middle: the pips are the word.
bool pip(Canvas& c, std::string&) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float lw = std::max(2.0f, W * 0.022f);
    c.ellipseOutlined(W * 0.50f, H * 0.56f, W * 0.40f, H * 0.36f, Color::rgb(255, 246, 214), Color::rgb(200, 30, 40),
                      lw * 2.2f);
    c.line(W * 0.50f, H * 0.22f, W * 0.53f, H * 0.08f, lw * 1.5f, Color::rgb(110, 70, 40));
    c.ellipse(W * 0.50f, H * 0.56f, W * 0.17f, H * 0.20f, Color::rgb(240, 226, 180));
    const Color seed = Color::rgb(92, 52, 24);
    for (float dx : {-0.07f, 0.07f}) {
        const float x = W * (0.50f + dx), y = H * 0.56f;
        c.polygon({{x, y - H * 0.13f}, {x + W * 0.05f, y}, {x - W * 0.05f, y}}, seed);
        c.ellipse(x, y + H * 0.015f, W * 0.05f, H * 0.05f, seed);
        c.ellipse(x - W * 0.015f, y - H * 0.02f, W * 0.012f, H * 0.03f, Color::rgb(190, 140, 90));
    }
    return true;
}

// A striped door mat with a fringe at each end.
bool mat(Canvas& c, std::string&) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float lw = std::max(2.0f, W * 0.02f);
    const Color edge = Color::rgb(110, 60, 30);
    for (int i = 0; i <= 8; ++i) {
        const float y = H * (0.30f + i * 0.05f);
        c.line(W * 0.06f, y, W * 0.14f, y, lw * 0.7f, Color::rgb(200, 160, 100));
        c.line(W * 0.86f, y, W * 0.94f, y, lw * 0.7f, Color::rgb(200, 160, 100));
    }
    c.roundRectOutlined(W * 0.12f, H * 0.26f, W * 0.76f, H * 0.48f, W * 0.02f, Color::rgb(214, 120, 60), edge, lw);
    const Color bands[] = {Color::rgb(60, 130, 190), Color::rgb(250, 210, 90), Color::rgb(60, 130, 190)};
    for (int i = 0; i < 3; ++i) {
        c.roundRect(W * (0.22f + i * 0.22f), H * 0.26f + lw, W * 0.10f, H * 0.48f - 2 * lw, 0, bands[i]);
    }
    return true;
}

// A drink can with its ring pull: not a food tin.
bool can(Canvas& c, std::string&) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float lw = std::max(2.0f, W * 0.022f);
    const Color red = Color::rgb(220, 40, 50), edge = Color::rgb(120, 20, 30);
    c.roundRectOutlined(W * 0.28f, H * 0.14f, W * 0.44f, H * 0.76f, W * 0.08f, red, edge, lw);
    c.roundRect(W * 0.34f, H * 0.22f, W * 0.06f, H * 0.60f, W * 0.03f, Color::rgb(255, 255, 255, 0.35f));
    c.ellipseOutlined(W * 0.50f, H * 0.14f, W * 0.22f, H * 0.05f, kMetal, kMetalEdge, lw);
    c.ellipseOutlined(W * 0.54f, H * 0.135f, W * 0.07f, H * 0.025f, kMetalLight, kMetalEdge, lw * 0.7f);
    c.roundRect(W * 0.30f, H * 0.44f, W * 0.40f, H * 0.12f, 0, Color::rgb(255, 255, 255));
    c.star(W * 0.50f, H * 0.50f, W * 0.05f, W * 0.022f, 5, red);
    return true;
}

// A wooden clothes peg lying across: two long prongs and the steel spring that holds them.
bool peg(Canvas& c, std::string&) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float lw = std::max(2.0f, W * 0.02f);
    const Color wood = Color::rgb(222, 178, 120), edge = Color::rgb(140, 96, 50);
    shape(c, {{W * 0.04f, H * 0.30f}, {W * 0.96f, H * 0.40f}, {W * 0.96f, H * 0.50f}, {W * 0.04f, H * 0.48f}}, wood,
          edge, lw);
    shape(c, {{W * 0.04f, H * 0.52f}, {W * 0.96f, H * 0.52f}, {W * 0.96f, H * 0.62f}, {W * 0.04f, H * 0.72f}}, wood,
          edge, lw);
    c.roundRectOutlined(W * 0.40f, H * 0.28f, W * 0.14f, H * 0.46f, W * 0.04f, kMetal, kMetalEdge, lw);
    c.ellipse(W * 0.47f, H * 0.51f, W * 0.04f, H * 0.04f, kMetalEdge);
    return true;
}

// A log lying down: bark along it and the rings of its cut end.
bool log(Canvas& c, std::string&) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float lw = std::max(2.0f, W * 0.022f);
    const Color bark = Color::rgb(130, 80, 40), edge = Color::rgb(70, 40, 20), wood = Color::rgb(236, 196, 136);
    c.roundRectOutlined(W * 0.14f, H * 0.34f, W * 0.70f, H * 0.34f, H * 0.17f, bark, edge, lw);
    for (float y : {0.44f, 0.52f, 0.60f}) {
        c.line(W * 0.24f, H * y, W * 0.62f, H * (y + 0.01f), lw * 0.6f, edge);
    }
    c.ellipseOutlined(W * 0.78f, H * 0.51f, W * 0.10f, H * 0.17f, wood, edge, lw);
    for (float r : {0.66f, 0.36f}) {
        c.ellipseOutlined(W * 0.78f, H * 0.51f, W * 0.10f * r, H * 0.17f * r, wood, Color::rgb(190, 140, 80),
                          lw * 0.6f);
    }
    return true;
}

// A wooden dock on posts over the water, a rowing boat tied to it.
bool dock(Canvas& c, std::string&) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float lw = std::max(2.0f, W * 0.02f);
    const Color wood = Color::rgb(176, 120, 70), edge = Color::rgb(96, 60, 30);
    c.roundRect(W * 0.02f, H * 0.62f, W * 0.96f, H * 0.34f, W * 0.04f, kWater.withAlpha(0.8f));
    for (float x : {0.10f, 0.30f, 0.50f}) {
        c.roundRectOutlined(W * x, H * 0.42f, W * 0.06f, H * 0.40f, 0, wood.darker(0.8f), edge, lw);
    }
    for (int i = 0; i < 5; ++i) {
        c.roundRectOutlined(W * (0.04f + i * 0.12f), H * 0.36f, W * 0.12f, H * 0.08f, 0, wood, edge, lw);
    }
    shape(c, {{W * 0.64f, H * 0.58f}, {W * 0.98f, H * 0.58f}, {W * 0.92f, H * 0.70f}, {W * 0.70f, H * 0.70f}},
          Color::rgb(230, 70, 60), Color::rgb(130, 30, 30), lw);
    c.line(W * 0.56f, H * 0.40f, W * 0.66f, H * 0.60f, lw * 0.6f, Color::rgb(240, 230, 200));
    return true;
}

// A shark's fin cutting through the waves.
bool fin(Canvas& c, std::string&) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float lw = std::max(2.0f, W * 0.022f);
    const Color grey = Color::rgb(120, 134, 150), edge = Color::rgb(60, 70, 84);
    c.roundRect(W * 0.02f, H * 0.62f, W * 0.96f, H * 0.30f, W * 0.06f, kWater);
    // Its front edge bulges forward and up; the back edge curves in to the tip.
    shape(c,
          {{W * 0.26f, H * 0.66f},
           {W * 0.33f, H * 0.48f},
           {W * 0.42f, H * 0.32f},
           {W * 0.54f, H * 0.18f},
           {W * 0.66f, H * 0.10f},
           {W * 0.62f, H * 0.24f},
           {W * 0.62f, H * 0.40f},
           {W * 0.66f, H * 0.54f},
           {W * 0.72f, H * 0.66f}},
          grey, edge, lw);
    c.polygon({{W * 0.34f, H * 0.64f}, {W * 0.44f, H * 0.38f}, {W * 0.60f, H * 0.18f}, {W * 0.44f, H * 0.64f}},
              grey.lighter(0.3f));
    for (float x : {0.16f, 0.84f}) {
        c.arc(W * x, H * 0.68f, W * 0.10f, 200, 340, lw, Color::rgb(255, 255, 255));
    }
    c.arc(W * 0.51f, H * 0.72f, W * 0.26f, 200, 340, lw * 1.2f, Color::rgb(255, 255, 255));
    return true;
}

// A round bread bun with a glazed, seeded top.
bool bun(Canvas& c, std::string&) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float lw = std::max(2.0f, W * 0.022f);
    const Color crust = Color::rgb(214, 140, 60), edge = Color::rgb(130, 76, 30);
    c.ellipseOutlined(W * 0.50f, H * 0.62f, W * 0.42f, H * 0.24f, crust.darker(0.9f), edge, lw);
    c.ellipseOutlined(W * 0.50f, H * 0.52f, W * 0.40f, H * 0.28f, crust, edge, lw);
    c.ellipse(W * 0.38f, H * 0.42f, W * 0.14f, H * 0.07f, Color::rgb(255, 255, 255, 0.30f), -15);
    const Pt seeds[] = {{0.35f, 0.50f}, {0.50f, 0.40f}, {0.62f, 0.48f}, {0.46f, 0.56f}, {0.70f, 0.58f}, {0.28f, 0.60f}};
    for (const Pt& p : seeds) {
        c.ellipse(W * p.x, H * p.y, W * 0.025f, H * 0.014f, Color::rgb(255, 244, 210), 30);
    }
    return true;
}

// A baby's bib: a round cloth with a neck cut-out and ties, a star printed on it.
bool bib(Canvas& c, std::string&) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float lw = std::max(2.0f, W * 0.022f);
    const Color cloth = Color::rgb(150, 206, 250), edge = Color::rgb(50, 110, 180);
    c.line(W * 0.34f, H * 0.20f, W * 0.14f, H * 0.06f, lw * 1.2f, edge);
    c.line(W * 0.66f, H * 0.20f, W * 0.86f, H * 0.06f, lw * 1.2f, edge);
    c.ellipseOutlined(W * 0.50f, H * 0.56f, W * 0.36f, H * 0.38f, cloth, edge, lw);
    // The neck cut-out, trimmed white.
    c.ellipseOutlined(W * 0.50f, H * 0.20f, W * 0.17f, H * 0.12f, Color::rgb(255, 255, 255), edge, lw);
    c.arc(W * 0.50f, H * 0.56f, W * 0.30f, 20, 160, lw * 0.6f, Color::rgb(255, 255, 255));
    c.star(W * 0.50f, H * 0.60f, W * 0.12f, W * 0.05f, 5, Color::rgb(255, 210, 60));
    return true;
}

// One striped sock (the emoji shows a pair, which a child names "socks").
bool sock(Canvas& c, std::string&) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float lw = std::max(2.0f, W * 0.022f);
    const Color wool = Color::rgb(236, 244, 250), edge = Color::rgb(90, 120, 150), stripe = Color::rgb(230, 60, 70);
    shape(c,
          {{W * 0.32f, H * 0.06f},
           {W * 0.60f, H * 0.06f},
           {W * 0.60f, H * 0.58f},
           {W * 0.86f, H * 0.70f},
           {W * 0.88f, H * 0.86f},
           {W * 0.74f, H * 0.94f},
           {W * 0.40f, H * 0.82f},
           {W * 0.32f, H * 0.70f}},
          wool, edge, lw);
    for (float y : {0.14f, 0.24f}) {
        c.roundRect(W * 0.32f + lw / 2, H * y, W * 0.28f - lw, H * 0.05f, 0, stripe);
    }
    c.polygon({{W * 0.72f, H * 0.66f},
               {W * 0.86f, H * 0.72f},
               {W * 0.88f, H * 0.86f},
               {W * 0.74f, H * 0.93f},
               {W * 0.68f, H * 0.90f}},
              Color::rgb(120, 190, 235));
    c.polygon({{W * 0.33f, H * 0.70f}, {W * 0.40f, H * 0.81f}, {W * 0.50f, H * 0.86f}, {W * 0.46f, H * 0.64f}},
              Color::rgb(120, 190, 235));
    return true;
}

// A brown rat from the side: a long pointed snout, small ears, a big body and a long bare tail (the emoji's rat
// reads as a mouse).
bool rat(Canvas& c, std::string&) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float lw = std::max(2.0f, W * 0.02f);
    const Color fur = Color::rgb(128, 104, 84), edge = Color::rgb(66, 50, 38), pink = Color::rgb(232, 156, 160);
    const Color pinkEdge = Color::rgb(170, 96, 104);
    // Drawn on a 0..1 grid around the body, then scaled up to fill the picture.
    auto at = [&](float x, float y) { return Pt{W * x, H * (y - 0.08f)}; };
    // The tail: a smooth sweep from the rump, round and up, thinning to its tip.
    std::vector<Pt> tail;
    for (int i = 0; i <= 24; ++i) {
        const float t = i / 24.0f, u = 1 - t;
        const Pt p0{0.76f, 0.68f}, p1{0.98f, 0.80f}, p2{0.93f, 0.34f};
        tail.push_back(
            at(u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y));
    }
    for (size_t i = 0; i + 1 < tail.size(); ++i) {
        const float t = static_cast<float>(i) / tail.size();
        c.line(tail[i].x, tail[i].y, tail[i + 1].x, tail[i + 1].y, lw * (2.6f - 1.4f * t), pinkEdge);
    }
    for (size_t i = 0; i + 1 < tail.size(); ++i) {
        const float t = static_cast<float>(i) / tail.size();
        c.line(tail[i].x, tail[i].y, tail[i + 1].x, tail[i + 1].y, lw * (1.5f - 1.0f * t), pink);
    }
    for (float x : {0.34f, 0.66f}) {
        const Pt f = at(x, 0.79f);
        c.ellipseOutlined(f.x, f.y, W * 0.055f, H * 0.03f, pink, pinkEdge, lw * 0.6f);
    }
    const Pt body = at(0.54f, 0.60f);
    const float rx = W * 0.27f, ry = H * 0.20f;
    std::vector<Pt> head;
    for (const Pt& p : std::vector<Pt>{{0.42f, 0.44f},
                                       {0.28f, 0.46f},
                                       {0.14f, 0.55f},
                                       {0.07f, 0.61f},
                                       {0.11f, 0.66f},
                                       {0.26f, 0.71f},
                                       {0.44f, 0.72f}}) {
        head.push_back(at(p.x, p.y));
    }
    // Both outlines first, then both fills, so that no edge shows where the head joins the body.
    shape(c, head, fur, edge, lw);
    c.ellipseOutlined(body.x, body.y, rx, ry, fur, edge, lw);
    c.polygon(head, fur);
    c.ellipse(body.x, body.y, rx - lw / 2, ry - lw / 2, fur);
    const Pt ear = at(0.35f, 0.46f), nose = at(0.095f, 0.615f), eye = at(0.23f, 0.55f);
    c.ellipseOutlined(ear.x, ear.y, W * 0.05f, H * 0.06f, fur, edge, lw * 0.8f);
    c.ellipse(ear.x, ear.y + H * 0.005f, W * 0.028f, H * 0.036f, pink);
    c.ellipse(nose.x, nose.y, W * 0.03f, H * 0.028f, pink);
    c.ellipse(eye.x, eye.y, W * 0.024f, H * 0.026f, Color::rgb(20, 16, 14));
    c.ellipse(eye.x - W * 0.006f, eye.y - H * 0.007f, W * 0.008f, H * 0.008f, Color::rgb(255, 255, 255));
    const Pt root = at(0.13f, 0.62f);
    for (float dy : {-0.05f, 0.0f, 0.05f}) {
        const Pt tip = at(0.03f, 0.62f + dy);
        c.line(root.x, root.y, tip.x, tip.y, lw * 0.3f, edge);
    }
    return true;
}

const std::map<std::string, std::function<bool(Canvas&, std::string&)>>& drawings() {
    static const std::map<std::string, std::function<bool(Canvas&, std::string&)>> table = {
        {"bib", bib}, {"bun", bun}, {"can", can},   {"dock", dock}, {"fin", fin},
        {"jam", jam}, {"log", log}, {"mat", mat},   {"pan", pan},   {"peg", peg},
        {"pip", pip}, {"rat", rat}, {"sock", sock}, {"tap", tap},   {"zip", zip}};
    return table;
}

// "file:PATH" with spaces written %20 and per cent signs %25, so that a path stays one part.
std::string filePath(const std::string& part) {
    std::string path;
    for (size_t i = 5; i < part.size(); ++i) {
        if (part[i] == '%' && part.compare(i, 3, "%20") == 0) {
            path += ' ';
            i += 2;
        } else if (part[i] == '%' && part.compare(i, 3, "%25") == 0) {
            path += '%';
            i += 2;
        } else {
            path += part[i];
        }
    }
    return path;
}

// A picture file (PNG or JPEG) fitted into the canvas, its proportions kept, centred.
bool fileInto(Canvas& c, const std::string& path, std::string& error) {
    SDL_Surface* s = loadPictureFile(path, error);
    if (!s) {
        error = "the picture " + path + " " + error;
        return false;
    }
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    const float scale = std::min(W / s->w, H / s->h);
    const float pw = s->w * scale, ph = s->h * scale;
    c.blit(s, (W - pw) / 2, (H - ph) / 2, pw, ph);
    SDL_FreeSurface(s);
    return true;
}

bool part(Canvas& c, const std::string& name, std::string& error) {
    if (name.compare(0, 5, "file:") == 0) {
        return fileInto(c, filePath(name), error);
    }
    if (name.size() > 1 && name[0] == '@') {
        auto d = drawings().find(name.substr(1));
        if (d == drawings().end()) {
            error = "no drawn word picture \"" + name.substr(1) + "\"";
            return false;
        }
        return d->second(c, error);
    }
    return emojiInto(c, name, 0, 0, static_cast<float>(c.width()), static_cast<float>(c.height()), error);
}

} // namespace

SDL_Surface* loadPictureFile(const std::string& path, std::string& error) {
    std::string bytes;
    try {
        if (!pack::readFile(path, bytes)) {
            error = "cannot be read";
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        error = "is too big to be read into memory";
        return nullptr;
    }
    int w = 0, h = 0;
    error = engine::sdl::checkPictureHeader(bytes, &w, &h);
    if (!error.empty()) {
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), INT32_MAX)));
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s || s->w <= 0 || s->h <= 0) {
        error = "cannot be decoded (" + std::string(s ? "it has no pixels" : IMG_GetError()) + ")";
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

const std::vector<std::string>& drawnWordPictures() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& kv : drawings()) {
            n.push_back(kv.first);
        }
        return n;
    }();
    return names;
}

bool wordPicture(Canvas& c, const std::string& picture, std::string& error) {
    std::vector<std::string> parts;
    std::istringstream in(picture);
    for (std::string p; in >> p;) {
        parts.push_back(p);
    }
    if (parts.empty() || parts.size() > 3) {
        error = "a word picture has one to three parts, not " + std::to_string(parts.size());
        return false;
    }
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    // Where each part of a group stands, as fractions of the picture: back ones first, the front one last.
    struct Place {
        float x, y, size;
    };
    static const std::vector<std::vector<Place>> groups = {
        {{0, 0, 1}},
        {{0.0f, 0.25f, 0.5f}, {0.5f, 0.25f, 0.5f}},
        {{0.0f, 0.04f, 0.56f}, {0.44f, 0.04f, 0.56f}, {0.22f, 0.42f, 0.56f}}};
    for (size_t i = 0; i < parts.size(); ++i) {
        const Place& at = groups[parts.size() - 1][i];
        // Each part is drawn at the size it is shown, so that nothing is enlarged from a smaller drawing.
        const int pw = std::max(1, static_cast<int>(std::lround(W * at.size)));
        const int ph = std::max(1, static_cast<int>(std::lround(H * at.size)));
        Canvas piece(pw, ph);
        if (!part(piece, parts[i], error)) {
            return false;
        }
        c.blit(piece, std::round(W * at.x), std::round(H * at.y), static_cast<float>(pw), static_cast<float>(ph));
    }
    return true;
}

} // namespace gen
