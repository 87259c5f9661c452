/*
 * Builds the heads-up display as a tree of nodes under a camera canvas and hands them to a
 * UIMainGameController. Sprites come first: digits are drawn and marks are tinted from built-in
 * icons, then filed in the sprite library under the names that the builder looks up. The root
 * stays inactive while the tree grows and the controller's fields and button callbacks are wired,
 * and it is switched on as the last step. Sibling order matters, since later nodes are laid over
 * earlier ones.
 */
#include "gameplay/UIMainGameView.h"

#include <string>

#include "core/ScriptLocalization.h"
#include "gameplay/ScoreToSprite.h"
#include "gameplay/UIMainGameController.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/UiBuild.h"

namespace Velmoor::Tambrel {
namespace {
using eng::Color;
using namespace eng::ui;

// Each award uses one colour for its bar fill, its earned mark and its burst, so a change here
// reaches them together. Gold also colours the gift and the endless banner.
constexpr Color StarGold = Color::Rgba8(255, 200, 70);
constexpr Color CrownPink = Color::Rgba8(255, 120, 190);

// The name has to be written first, because the move leaves s empty. The sprite then carries the
// same name as its library key.
void Register(const std::string& name, eng::SpritePtr s) {
    s->name = name;
    eng::SpriteLibrary::Register(name, std::move(s));
}

// A white digit with a soft dark shadow, so that it reads over dark tiles and the light board.
eng::SpritePtr Digit(int d) {
    auto t = eng::Texture::Create(88, 120);
    // Needs d from 0 to 9: 7 gives "7", while 10 would give the character after '9', a colon.
    const std::string glyph(1, static_cast<char>('0' + d));
    // The shadow is drawn first, so that the white glyph, set 4 pixels off it across and 6 along
    // the height, covers it except for a rim.
    eng::SpriteArt::DrawGlyph(*t, {8, 10, 78, 106}, glyph.c_str(), Color(0.05f, 0.02f, 0.15f, 0.55f));
    eng::SpriteArt::DrawGlyph(*t, {4, 4, 78, 106}, glyph.c_str(), Color(1, 1, 1, 1));
    return eng::Sprite::Create(t, {}, {0.5f, 0.5f}, 1);
}

// A copy of a built-in icon in one colour.
eng::SpritePtr Tinted(const std::string& icon, Color c) {
    eng::SpritePtr src = eng::SpriteLibrary::Get(icon);
    if (!src || !src->texture()) return src;
    const auto& from = *src->texture();
    // The whole texture is copied, not just the sprite's part of it, so that the source's rect
    // still points at the right pixels in the copy.
    auto t = eng::Texture::Create(from.width(), from.height());
    for (int y = 0; y < from.height(); ++y)
        for (int x = 0; x < from.width(); ++x) {
            // Channels are multiplied, so white areas take the tint exactly and darker ones stay
            // darker. Alpha is scaled too: an opaque pixel under a tint with alpha 0.55 ends at
            // 0.55.
            Color p = from.GetPixel(x, y);
            t->SetPixel(x, y, Color(p.r * c.r, p.g * c.g, p.b * c.b, p.a * c.a));
        }
    // Pivot, scale and border are carried over, so a tinted copy lays out just like its source.
    return eng::Sprite::Create(t, src->rect(), src->pivot(), src->pixelsPerUnit(), src->border());
}

// An image for show: it takes no raycasts, so a tap reaches the button or the board behind it.
// Callers that pass an empty size stretch the image afterwards.
eng::Image* Icon(eng::GameObject* parent, const std::string& name, const std::string& sprite, eng::Vec2 size, Color color = {1, 1, 1, 1}) {
    eng::Image* img = AddImage(parent, name, sprite, color);
    img->raycastTarget = false;
    img->rectTransform()->sizeDelta = size;
    return img;
}

// An emitter that waits to be played and then throws all its particles at once: the rate is 0 and
// the single burst sits at time 0. Speeds spread from 40% of the given one up to it, so 500 gives
// 200 to 500. The longest lifetime, 1.1, stays inside the duration of 1.2.
eng::ParticleEmitter* Burst(eng::GameObject* parent, const std::string& name, Color color, int count, float speed) {
    eng::GameObject* go = Node(parent, name);
    auto* fx = go->AddComponent<eng::ParticleEmitter>();
    fx->playOnAwake = false;
    fx->loop = false;
    fx->rate = 0;
    fx->duration = 1.2f;
    fx->bursts = {{0, count}};
    fx->speedMin = speed * 0.4f;
    fx->speedMax = speed;
    fx->startSize = 34;
    fx->endSize = 8;
    fx->lifetimeMin = 0.5f;
    fx->lifetimeMax = 1.1f;
    fx->startColor = color;
    // The same colour at alpha 0, so particles fade out without shifting in hue.
    fx->endColor = color.WithAlpha(0);
    return fx;
}

// A round button that shows an icon in place of a caption, so the button's own empty label is
// switched off.
eng::Button* IconButton(eng::GameObject* parent, const std::string& name, const std::string& icon, eng::Vec2 anchor, eng::Vec2 offset) {
    eng::Button* b = AddButton(parent, name, "", {116, 116}, Palette::PanelDark.WithAlpha(0.8f), "circle");
    eng::RectTransform::Of(b->gameObject())->Place(anchor, {116, 116}, offset);
    if (auto* label = b->gameObject()->FindChild("Text")) label->SetActive(false);
    Icon(b->gameObject(), "Icon", icon, {60, 60});
    return b;
}
}  // namespace

void HudSprites::Register() {
    // The gift is registered last, so finding it means that an earlier call got through the whole
    // set. Keep it last if sprites are added. An entry that holds no sprite counts as missing, and
    // the set is made again.
    if (eng::SpriteLibrary::Has("hud_gift") && eng::SpriteLibrary::Get("hud_gift")) return;
    // The namespace is spelled out because a plain Register here would find this member function,
    // which takes no arguments.
    for (int d = 0; d < 10; ++d) Tambrel::Register("hud_digit_" + std::to_string(d), Digit(d));
    Tambrel::Register("hud_star_empty", Tinted("icon_star_outline", Color(1, 1, 1, 0.55f)));
    Tambrel::Register("hud_star_full", Tinted("icon_star", StarGold));
    // Both crown marks come from the same icon: the empty one is faint white, the earned one pink.
    // The stars use an outline and a solid icon instead.
    Tambrel::Register("hud_crown_empty", Tinted("icon_crown", Color(1, 1, 1, 0.3f)));
    Tambrel::Register("hud_crown_full", Tinted("icon_crown", CrownPink));
    Tambrel::Register("hud_gift", Tinted("icon_gift", StarGold));
}

UIMainGameController* BuildInGameDisplay() {
    HudSprites::Register();
    eng::GameObject* canvas = MakeCanvas("CanvasHUD", 5, 0, eng::Canvas::RenderMode::ScreenSpaceCamera);
    eng::GameObject* root = Node(canvas, "HUD");
    // Inactive from before the controller is added until its fields are set; see the last step.
    root->SetActive(false);
    eng::RectTransform::Of(root)->Stretch();
    auto* hud = root->AddComponent<UIMainGameController>();

    std::vector<eng::SpritePtr> digits;
    // Pushed in order, so that the index of a sprite is the digit it shows. The score and the
    // bonus count both use this list.
    for (int d = 0; d < 10; ++d) digits.push_back(eng::SpriteLibrary::Get("hud_digit_" + std::to_string(d)));

    // Everything at the top moves together out of a top banner's way.
    eng::GameObject* top = Node(root, "Top");
    // Spans the screen's width and hangs from its upper edge: with the pivot at the top, the
    // height of 420 reaches downwards.
    eng::RectTransform::Of(top)->SetAnchors({0, 1}, {1, 1});
    eng::RectTransform::Of(top)->pivot = {0.5f, 1};
    eng::RectTransform::Of(top)->sizeDelta = {0, 420};
    hud->m_objTopNeedResize.push_back(top);

    // Progress: one thin track, the star fill and the crown fill over it, the three marks.
    eng::GameObject* percent = Node(top, "Percent");
    eng::RectTransform::Of(percent)->Place({0.5f, 1}, {800, 24}, {0, -58});
    hud->m_percentObj = percent;
    eng::Image* track = Icon(percent, "Track", "pill", {}, Color(0.05f, 0.03f, 0.16f, 0.45f));
    track->rectTransform()->Stretch();
    // A fill is inset by 3 on each side, which leaves 18 of the track's 24 in height, and starts
    // empty. The crown fill is made second and so covers the star fill.
    auto fill = [&](const char* name, Color c) {
        eng::Image* f = Icon(percent, name, "white", {}, c);
        f->rectTransform()->Stretch(3, 3, 3, 3);
        f->type = eng::Image::Type::Filled;
        f->fillMethod = eng::Image::FillMethod::Horizontal;
        f->fillOrigin = 0;
        f->fillAmount = 0;
        return f;
    };
    hud->m_starPercent = fill("StarFill", StarGold);
    hud->m_crownPercent = fill("CrownFill", CrownPink);
    for (int i = 0; i < 3; ++i) {
        // The marks stand at the ends of the thirds of the 800 wide track, measured from its
        // centre: about -133, 133 and 400, the last one on the right end.
        const float x = 800.0f * static_cast<float>(i + 1) / 3 - 400;
        eng::Image* star = Icon(percent, "Star" + std::to_string(i), "hud_star_empty", {64, 64});
        star->rectTransform()->Place({0.5f, 0.5f}, {64, 64}, {x, 0});
        hud->m_starObj[static_cast<size_t>(i)] = star;
        eng::Image* crown = Icon(percent, "Crown" + std::to_string(i), "hud_crown_empty", {70, 70});
        crown->rectTransform()->Place({0.5f, 0.5f}, {70, 70}, {x, 0});
        // Each crown shares its spot with a star, so the crowns start hidden.
        crown->gameObject()->SetActive(false);
        hud->m_crownObj[static_cast<size_t>(i)] = crown;
    }
    hud->m_starCompleted = eng::SpriteLibrary::Get("hud_star_full");
    hud->m_crownCompleted = eng::SpriteLibrary::Get("hud_crown_full");

    // The score: digit sprites at the top centre.
    eng::GameObject* scoreNode = Node(top, "Score");
    eng::RectTransform::Of(scoreNode)->Place({0.5f, 1}, {600, 130}, {0, -180});
    auto* score = scoreNode->AddComponent<ScoreToSprite>();
    score->spriteNumber = digits;
    score->sizeImage = 78;
    score->padding = 5;
    // Seven places hold scores up to 9999999. The digits are sprite renderers, not UI images, and
    // are added in the order of their index.
    for (int i = 0; i < 7; ++i) {
        eng::GameObject* d = eng::GameObject::Create("Digit" + std::to_string(i), scoreNode);
        auto* r = d->AddComponent<eng::SpriteRenderer>();
        r->sortingOrder = 100;
        d->SetActive(false);
        score->imgNumber.push_back(r);
    }
    hud->scoreDisplay = score;

    // The bonus box under the bar on the right, with its count.
    eng::Image* box = Icon(top, "BonusBox", "hud_gift", {120, 120});
    box->rectTransform()->Place({1, 1}, {120, 120}, {-100, -180});
    eng::Image* count = Icon(box->gameObject(), "Count", "hud_digit_0", {48, 66});
    count->rectTransform()->Place({1, 0}, {48, 66}, {12, -10});
    hud->txtBonusCount = count;
    hud->sprBonusCount = digits;
    // The count is a child of the box, so hiding the box hides both.
    box->gameObject()->SetActive(false);
    hud->bonusObj = box->gameObject();

    // The opponents' cards, left under the bar.
    eng::GameObject* online = Node(top, "OnlineContent");
    eng::RectTransform::Of(online)->Place({0, 1}, {260, 600}, {20, -320});  // under the exit button
    hud->onlineContent = online;

    // The status bar until the game starts: the song, its best score, the listen button.
    eng::Image* bar = AddPanel(top, "StatusBar", {760, 200}, Palette::PanelDark.WithAlpha(0.82f));
    bar->raycastTarget = false;
    bar->rectTransform()->Place({0.5f, 1}, {760, 200}, {0, -330});
    eng::Text* name = AddText(bar->gameObject(), "TextSongName", "", 50);
    name->fontStyle = eng::FontStyle::Bold;
    name->raycastTarget = false;
    // The size adapts between 30 and 50, so that a long song name shrinks before it leaves its
    // column.
    name->resizeTextForBestFit = true;
    name->resizeTextMinSize = 30;
    name->resizeTextMaxSize = 50;
    name->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
    // The song and its best score take the bar left of the listen button, which has its own
    // column at the right.
    name->rectTransform()->Place({0, 0.7f}, {530, 70}, {30, 0});
    hud->txtSongName = name;
    eng::Text* best = AddText(bar->gameObject(), "TextBestScore", "", 38, Palette::TextMuted);
    best->raycastTarget = false;
    best->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
    best->resizeTextForBestFit = true;
    best->resizeTextMinSize = 26;
    best->resizeTextMaxSize = 38;
    best->rectTransform()->Place({0, 0.27f}, {530, 56}, {30, 0});
    hud->txtBestScore = best;
    eng::Button* listen = AddButton(bar->gameObject(), "ButtonListen", "", {120, 120}, Palette::Accent, "circle");
    eng::RectTransform::Of(listen->gameObject())->Place({0.9f, 0.5f}, {120, 120});
    if (auto* label = listen->gameObject()->FindChild("Text")) label->SetActive(false);
    Icon(listen->gameObject(), "Icon", "icon_notes", {66, 66});
    // The callback keeps a pointer to the controller, which sits on the root above this button, so
    // the two are destroyed together. The exit buttons rely on the same thing.
    listen->onClick.AddListener(eng::Callback<>::Of(hud, &UIMainGameController::OnButtonListenSong));
    hud->btnListen = listen->gameObject();
    hud->statusBar = bar->gameObject();

    eng::Button* exit = IconButton(top, "ButtonExit", "icon_back", {0, 1}, {90, -180});
    exit->onClick.AddListener(eng::Callback<>::Of(hud, &UIMainGameController::OnButtonExitGame));
    hud->btnExit = exit->gameObject();
    eng::Button* exitListen = IconButton(top, "ButtonExitListen", "icon_close", {0, 1}, {90, -180});
    exitListen->onClick.AddListener(eng::Callback<>::Of(hud, &UIMainGameController::OnButtonExitListen));
    // It has the same place as the exit button, so only one of the two may be visible at a time.
    exitListen->gameObject()->SetActive(false);
    hud->btnExitListen = exitListen->gameObject();

    // The middle of the screen: the endless banner, the online countdown, the award effects.
    eng::Text* endless = AddText(root, "TextEndlessMode", ScriptLocalization::Get("ENDLESS_MODE"), 96, StarGold);
    endless->fontStyle = eng::FontStyle::Bold;
    endless->raycastTarget = false;
    endless->shadowColor = Color(0.05f, 0.02f, 0.15f, 0.7f);
    endless->shadowOffset = {5, -5};
    endless->rectTransform()->Place({0.5f, 0.62f}, {1000, 140});
    endless->gameObject()->SetActive(false);
    hud->txtEndlessMode = endless->gameObject();
    hud->effectEndless = Burst(root, "EffectEndless", StarGold, 60, 900);
    eng::RectTransform::Of(hud->effectEndless->gameObject())->Place({0.5f, 0.62f}, {10, 10});

    eng::Text* start = AddText(root, "TextStart", "", 150, Palette::Text);
    start->fontStyle = eng::FontStyle::Bold;
    start->raycastTarget = false;
    start->shadowColor = Color(0.05f, 0.02f, 0.15f, 0.7f);
    start->shadowOffset = {6, -6};
    start->rectTransform()->Place({0.5f, 0.55f}, {900, 220});
    start->gameObject()->SetActive(false);
    hud->txtStart = start;

    // One effect node serves all three marks of its kind. The burst is added before the icon, so
    // the icon lies over the particles.
    auto award = [&](const char* name, const char* sprite, Color c) {
        eng::GameObject* fx = Node(root, name);
        eng::RectTransform::Of(fx)->sizeDelta = {220, 220};
        Burst(fx, "Burst", c, 30, 500);
        Icon(fx, "Icon", sprite, {220, 220});
        fx->SetActive(false);
        return fx;
    };
    hud->m_starFx = award("StarFx", "hud_star_full", StarGold);
    hud->m_crownFx = award("CrownFx", "hud_crown_full", CrownPink);

    // A fixed set of four gift images, made hidden and reused for flights. Being the last children
    // of the root, they lie over the rest of the display.
    for (int i = 0; i < 4; ++i) {
        eng::Image* img = Icon(root, "ImgBonus" + std::to_string(i), "hud_gift", {110, 110});
        img->gameObject()->SetActive(false);
        hud->imgBonus.push_back(img);
    }

    // Only now are the references in place that the controller's activation callbacks may use.
    // Anything new has to be wired above this line.
    root->SetActive(true);
    return hud;
}

}  // namespace Velmoor::Tambrel
