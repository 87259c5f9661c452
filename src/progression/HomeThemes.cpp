/*
 * Builds ten home themes from one constant table: each row yields a data model, a picker card and
 * a particle effect template. The models carry only the names of the card and the effect;
 * RegisterIcons and RegisterArt put the things themselves into the sprite and template libraries
 * under the same names. Sprites are painted pixel by pixel at registration, while an effect's
 * objects are built later, when its template is run. Random placement comes from fixed seeds, so a
 * theme looks the same each time. Registration skips what a library already holds and can be
 * repeated.
 */
#include "progression/HomeThemes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "home/ParticleController.h"
#include "platform/render/Sprite.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuild.h"

namespace Velmoor::Tambrel {
namespace {
using eng::Color;

constexpr Color C(int r, int g, int b, int a = 255) { return Color::Rgba8(r, g, b, a); }

// How a theme's particles move: up from the bottom edge, down from the top edge, or drifting
// from sources spread over the screen.
enum class Flow { Rise, Fall, Drift };

// The table below fills these fields by position, so a field added or moved here has to be matched
// in every row.
struct ThemeLook {
    const char* name;
    const char* title;
    Color top, bottom;
    const char* sprite;  // the particle's sprite
    Color particle;
    Flow flow;
    float size, speed, rate;
};

// A theme's index is its row. The name also goes into its icon name and effect path, so renaming a
// row changes both. There must be COUNT full rows: a row left out would have a null name, which
// cannot be turned into a std::string.
const ThemeLook kThemes[HomeThemes::COUNT] = {
    {"Themes_Night", "Night Notes", C(48, 32, 112), C(16, 11, 42), "icon_note", C(255, 255, 255, 26), Flow::Rise, 64, 115, 0.35f},
    {"Themes_Ocean", "Deep Ocean", C(12, 58, 112), C(4, 18, 44), "ring", C(160, 230, 255, 60), Flow::Rise, 44, 90, 0.6f},
    {"Themes_Sakura", "Sakura", C(96, 40, 100), C(30, 12, 44), "fx_petal", C(255, 184, 214, 120), Flow::Fall, 46, 70, 0.7f},
    {"Themes_Starlight", "Starlight", C(20, 22, 72), C(6, 6, 26), "icon_star", C(255, 236, 170, 80), Flow::Drift, 30, 14, 1.2f},
    {"Themes_Forest", "Firefly Forest", C(18, 66, 46), C(6, 22, 16), "glow", C(220, 255, 140, 140), Flow::Drift, 40, 24, 1.0f},
    {"Themes_Sunset", "Sunset", C(150, 62, 70), C(40, 16, 60), "glow", C(255, 190, 110, 120), Flow::Rise, 34, 80, 0.9f},
    {"Themes_Berry", "Berry Hearts", C(120, 28, 90), C(36, 8, 40), "icon_heart", C(255, 150, 200, 60), Flow::Rise, 44, 95, 0.5f},
    {"Themes_Aurora", "Aurora", C(20, 80, 90), C(18, 14, 60), "glow", C(140, 255, 210, 70), Flow::Drift, 120, 20, 0.6f},
    {"Themes_Neon", "Neon City", C(40, 6, 60), C(6, 2, 16), "glow", C(255, 70, 220, 110), Flow::Rise, 22, 140, 1.4f},
    {"Themes_Winter", "Winter", C(40, 70, 140), C(10, 16, 48), "fx_snowflake", C(255, 255, 255, 150), Flow::Fall, 40, 60, 1.0f},
};

// Theme 0 uses the particle controller's default effect path; the others get a path made from
// their name.
std::string EffectPath(int i) { return i == 0 ? ParticleController::DEFAULT_EFFECT : "Prefabs/Effects/" + std::string(kThemes[i].name); }
std::string IconName(int i) { return std::string("theme_icon_") + kThemes[i].name; }

using eng::SpriteArt::Over;

// A small repeatable generator. Next keeps the upper 24 bits of the state, which a float holds
// exactly, so the result is at least 0 and stays below 1.
struct Dice {
    uint32_t s;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
};

// A six-armed flake, white.
eng::SpritePtr Snowflake() {
    const int n = 96;
    auto t = eng::Texture::Create(n, n);
    const float c = n / 2.0f;
    for (int arm = 0; arm < 6; ++arm) {
        const float a = static_cast<float>(arm) * 3.14159265f / 3;
        const float dx = std::cos(a), dy = std::sin(a), nx = -dy, ny = dx;
        // Fills a four-cornered bar that starts at (ox, oy) and runs along (bx, by) between the
        // distances from and to. The offset w is applied to both sides, so the arm's w of 3 makes
        // it 6 pixels wide.
        auto bar = [&](float from, float to, float w, float ox, float oy, float bx, float by) {
            std::vector<eng::Vec2> p{{ox + bx * from + nx * w, oy + by * from + ny * w},
                                     {ox + bx * to + nx * w, oy + by * to + ny * w},
                                     {ox + bx * to - nx * w, oy + by * to - ny * w},
                                     {ox + bx * from - nx * w, oy + by * from - ny * w}};
            eng::SpriteArt::FillPolygon(*t, p, Color(1, 1, 1, 1));
        };
        bar(0, 44, 3, c, c, dx, dy);
        // Two little branches on each arm.
        for (float s : {-1.f, 1.f}) {
            // The branches leave the arm 26 pixels from the centre, turned 0.8 radians (about 46
            // degrees) to either side.
            const float ba = a + s * 0.8f;
            bar(0, 14, 2.2f, c + dx * 26, c + dy * 26, std::cos(ba), std::sin(ba));
        }
    }
    eng::SpriteArt::FillCircle(*t, {c, c}, 6, Color(1, 1, 1, 1));
    return eng::Sprite::Create(t, {}, {0.5f, 0.5f}, 100);
}

// A petal: a soft ellipse pointed at one end, white.
eng::SpritePtr Petal() {
    const int n = 64;
    auto t = eng::Texture::Create(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Pixel centres are mapped to -1..1 on both axes.
            float u = (static_cast<float>(x) + 0.5f) / n * 2 - 1, v = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
            // The half width shrinks along v, from about 0.74 at v = -1 to 0.36 at v = 1, which
            // gives the narrow end.
            float w = 0.55f * (1 - 0.35f * v);
            float d = (u / w) * (u / w) + v * v;
            // Opaque up to d = 0.875, then fading to nothing at d = 1, the outline.
            float a = std::clamp((1 - d) * 8, 0.f, 1.f);
            t->SetPixel(x, y, Color(1, 1, 1, a * (0.75f + 0.25f * (1 - std::fabs(u)))));
        }
    return eng::Sprite::Create(t, {}, {0.5f, 0.5f}, 100);
}

// A painter's palette, white: a round board with a thumb hole and four paint spots cut out.
eng::SpritePtr PaletteIcon() {
    const int n = 96;
    auto t = eng::Texture::Create(n, n);
    struct Hole {
        float x, y, r;
    };
    const Hole holes[] = {{62, 66, 9}, {30, 34, 8}, {52, 24, 8}, {72, 38, 8}, {26, 58, 8}};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Coverage of a disc of radius 44, with an edge one pixel wide: full half a pixel
            // inside the radius, none half a pixel outside.
            float cov = std::clamp(44 - std::hypot(px - 48, py - 50) + 0.5f, 0.f, 1.f);
            // Taking the minimum lets a hole only remove coverage, with the same soft edge.
            for (const Hole& h : holes) cov = std::min(cov, std::clamp(std::hypot(px - h.x, py - h.y) - h.r + 0.5f, 0.f, 1.f));
            t->SetPixel(x, y, Color(1, 1, 1, cov));
        }
    return eng::Sprite::Create(t, {}, {0.5f, 0.5f}, 100);
}

// The theme's card in the picker: its gradient with a scatter of its particles' colour.
eng::SpritePtr Icon(int i) {
    const ThemeLook& k = kThemes[i];
    const int w = 240, h = 360;
    auto t = eng::Texture::Create(w, h);
    for (int y = 0; y < h; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / h;
        for (int x = 0; x < w; ++x) {
            // Signed distance to a rounded rectangle, negative inside. The straight part reaches
            // 90 from the centre across the width and the corner radius adds 28, so the card ends
            // at 118 of 120 and keeps a clear 2-pixel border.
            float qx = std::fabs(static_cast<float>(x) + 0.5f - w / 2.0f) - (w / 2.0f - 30),
                  qy = std::fabs(static_cast<float>(y) + 0.5f - h / 2.0f) - (h / 2.0f - 30);
            float d = std::sqrt(std::max(qx, 0.f) * std::max(qx, 0.f) + std::max(qy, 0.f) * std::max(qy, 0.f)) +
                      std::min(std::max(qx, qy), 0.f) - 28;
            Color c = eng::Mathf::Lerp(k.top, k.bottom, v);
            t->SetPixel(x, y, c.WithAlpha(std::clamp(0.5f - d, 0.f, 1.f)));
        }
    }
    // Seeded by the index, so a card drawn again gets the same spots.
    Dice dice{static_cast<uint32_t>(97 * i + 5)};
    // Faint particles are strengthened to show on a still card: an alpha of 0.1 becomes 0.45.
    const Color dot = k.particle.WithAlpha(std::min(1.f, k.particle.a * 2.5f + 0.2f));
    for (int n = 0; n < 16; ++n) {
        // Centres stay at least 24 pixels from the edges and radii stay below 16, so no spot is
        // cut off by the picture's border.
        const float cx = 24 + dice.Next() * (w - 48), cy = 24 + dice.Next() * (h - 48), r = 4 + dice.Next() * 12;
        for (int y = std::max(0, static_cast<int>(cy - r)); y < std::min(h, static_cast<int>(cy + r + 1)); ++y)
            for (int x = std::max(0, static_cast<int>(cx - r)); x < std::min(w, static_cast<int>(cx + r + 1)); ++x) {
                float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
                float cov = std::clamp(1 - std::sqrt(dx * dx + dy * dy) / r, 0.f, 1.f);
                Color under = t->GetPixel(x, y);
                if (under.a <= 0) continue;
                Color out = Over(under, dot, std::sqrt(cov));
                // The card's own alpha is put back, so a spot cannot change the soft rounded edge.
                out.a = under.a;
                t->SetPixel(x, y, out);
            }
    }
    return eng::Sprite::Create(t, {}, {0.5f, 0.5f}, 100);
}

void RegisterEffect(int i) {
    const std::string path = EffectPath(i);
    // An effect that is already registered is left alone, which makes repeated calls harmless.
    if (eng::Templates::Has(path)) return;
    const ThemeLook k = kThemes[i];
    // The builder runs after this function has returned, so it holds its own copies of the row and
    // the path.
    eng::Templates::Register(path, [k, path](eng::GameObject* parent) {
        // The root is named after the last part of the path. Without a slash, rfind gives npos,
        // npos + 1 wraps to 0 and the whole path is used.
        eng::GameObject* root = eng::ui::Node(parent, path.substr(path.rfind('/') + 1));
        auto* rt = eng::RectTransform::Of(root);
        const bool fall = k.flow == Flow::Fall, drift = k.flow == Flow::Drift;
        rt->Place({0.5f, fall ? 1.0f : drift ? 0.5f : 0.0f}, {1080, 10}, {0, fall ? 40.0f : 0.0f});
        const int sources = drift ? 8 : 5;
        // Seeded by the path's length, so a drifting effect has the same source heights each time
        // it is built; themes with equally long paths share them.
        Dice dice{static_cast<uint32_t>(path.size() * 131)};
        for (int s = 0; s < sources; ++s) {
            eng::GameObject* source = eng::ui::Node(root, "Source" + std::to_string(s));
            // Spreads the sources evenly from -480 to 480: five of them stand at -480, -240, 0,
            // 240 and 480. The division needs at least two sources.
            const float x = -480 + 960.0f * static_cast<float>(s) / static_cast<float>(sources - 1);
            const float y = drift ? (dice.Next() - 0.5f) * 1500 : 0;
            eng::RectTransform::Of(source)->SetAnchoredPosition({x, y});
            auto* fx = source->AddComponent<eng::ParticleEmitter>();
            // Looked up when the effect is built, not when it is registered, so the sprite has to
            // be in the library by then.
            fx->sprite = eng::SpriteLibrary::Get(k.sprite);
            // Divided among the sources, so the whole effect emits at four times the table's rate
            // whether it has 5 or 8 of them.
            fx->rate = k.rate / static_cast<float>(sources) * 4;
            fx->lifetimeMin = drift ? 5 : 11;
            fx->lifetimeMax = drift ? 9 : 17;
            fx->speedMin = k.speed * 0.7f;
            fx->speedMax = k.speed * 1.3f;
            fx->direction = fall ? 270 : 90;
            fx->spread = drift ? 360 : 26;
            fx->startSize = k.size;
            fx->endSize = k.size * (drift ? 0.4f : 0.6f);
            fx->startColor = k.particle;
            fx->endColor = k.particle.WithAlpha(0);
            fx->maxParticles = drift ? 6 : 10;
        }
        return root;
    });
}

}  // namespace

const std::vector<ThemesDataModel>& HomeThemes::All() {
    // Built on the first call and kept for the life of the process, so references to it stay
    // valid.
    static const std::vector<ThemesDataModel> all = [] {
        std::vector<ThemesDataModel> v;
        for (int i = 0; i < COUNT; ++i) {
            ThemesDataModel t;
            t.index = i;
            t.name = kThemes[i].name;
            t.title = kThemes[i].title;
            t.IconBG = IconName(i);
            t.effectMenuHome = EffectPath(i);
            t.backgroundTop = kThemes[i].top;
            t.backgroundBottom = kThemes[i].bottom;
            v.push_back(t);
        }
        return v;
    }();
    return all;
}

void HomeThemes::RegisterArt() {
    auto reg = [](const std::string& name, eng::SpritePtr s) {
        s->name = name;
        eng::SpriteLibrary::Register(name, std::move(s));
    };
    // A name registered with a null sprite counts as missing too, and is drawn again.
    auto missing = [](const std::string& name) { return !eng::SpriteLibrary::Has(name) || !eng::SpriteLibrary::Get(name); };
    if (missing("fx_snowflake")) reg("fx_snowflake", Snowflake());
    if (missing("fx_petal")) reg("fx_petal", Petal());
    if (missing("icon_theme")) reg("icon_theme", PaletteIcon());
    for (int i = 0; i < COUNT; ++i) RegisterEffect(i);
    ParticleController::RegisterTemplates();
}

void HomeThemes::RegisterIcons() {
    // A card takes 240 * 360 pixels of painting plus its spots, so only cards absent from the
    // library are drawn.
    for (int i = 0; i < COUNT; ++i)
        if (!eng::SpriteLibrary::Has(IconName(i)) || !eng::SpriteLibrary::Get(IconName(i))) {
            eng::SpritePtr s = Icon(i);
            s->name = IconName(i);
            eng::SpriteLibrary::Register(IconName(i), std::move(s));
        }
}

}  // namespace Velmoor::Tambrel
