/*
 * Draws one player's row in the online result list. The owner calls Init for name and picture,
 * sets score and isLost directly and then calls UpdateInformation to show them; SetUpInfo colours
 * the row by place, and SetResult reveals the diamond panel. The template builds the row with the
 * lost mark and that panel hidden, so each appears when its method first turns it on.
 */
#include "online/UIResultOnlineItem.h"

#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

void UIResultOnlineItem::Init(const std::string& name, const eng::SpritePtr& sprite) {
    Name = name;
    if (auto* t = txtName.Get()) t->text = name;
    // A null sprite keeps the "icon_user" picture from the template.
    if (auto* a = avatar.Get(); a && sprite) a->SetSprite(sprite);
}

// Changing score or isLost has no visible effect until this is called.
void UIResultOnlineItem::UpdateInformation() {
    if (auto* t = txtScore.Get()) t->text = std::to_string(score);
    // The mark is switched on here but not off again: a row once shown as lost keeps it even if
    // isLost goes back to false.
    if (isLost)
        if (auto* d = imgDie.Get()) d->gameObject()->SetActive(true);
}

void UIResultOnlineItem::SetResult(const std::string& text) {
    if (auto* t = txtDiamond.Get()) t->text = text;
    if (auto* p = diamondPanel.Get()) p->SetActive(true);
}

// Can be called again whenever the order changes, since it sets text, colour and badge visibility
// afresh each time. Indexes outside 0 to 3 are ignored because colorText has four entries.
void UIResultOnlineItem::SetUpInfo(int index) {
    if (index < 0 || index > 3) return;
    const size_t i = static_cast<size_t>(index);
    if (auto* t = txtIndex.Get()) {
        t->text = std::to_string(index + 1);
        t->color = colorText[i];
    }
    // There are three badges but four places. Index 2 shows the third badge in the third colour;
    // index 3 fails the size test, so the badge is cleared and hidden and the number "4" stands
    // alone. A row that climbs back to index 2 gets its badge again.
    if (auto* badge = inforUser.Get()) {
        badge->SetSprite(i < spriteInfor.size() ? spriteInfor[i] : nullptr);
        badge->color = colorText[i];
        badge->gameObject()->SetActive(i < spriteInfor.size());
    }
}

void UIResultOnlineItem::RegisterTemplate() {
    if (eng::Templates::Has(TEMPLATE)) return;
    eng::Templates::Register(TEMPLATE, [](eng::GameObject* parent) -> eng::GameObject* {
        // The panel is 20 lower than ROW_HEIGHT, 170 against 190, which leaves a gap when rows are
        // spaced by ROW_HEIGHT.
        eng::Image* panel = AddPanel(parent, "UI_Result_Online_Item", {960, ROW_HEIGHT - 20}, Palette::Panel);
        panel->rectTransform()->Place({0.5f, 1}, {960, ROW_HEIGHT - 20});
        eng::GameObject* p = panel->gameObject();
        auto* row = p->AddComponent<UIResultOnlineItem>();
        // Gold, silver, bronze, then the muted text of the fourth place.
        const eng::Color gold = Palette::Accent, silver = eng::Color::Rgba8(214, 220, 240),
                         bronze = eng::Color::Rgba8(222, 142, 92);
        row->colorText = {gold, silver, bronze, Palette::TextMuted};
        // The three places share one ring picture; SetUpInfo tells them apart by tint.
        for (auto& badge : row->spriteInfor) badge = eng::SpriteLibrary::Get("ring");
        row->inforUser = AddImage(p, "Badge", "ring", Palette::Text);
        row->inforUser->rectTransform()->Place({0, 0.5f}, {110, 110}, {80, 0});
        row->txtIndex = AddText(p, "TextIndex", "", 64, Palette::TextMuted);
        row->txtIndex->fontStyle = eng::FontStyle::Bold;
        row->txtIndex->rectTransform()->Place({0, 0.5f}, {110, 110}, {80, 0});
        eng::Image* frame = AddImage(p, "AvatarFrame", "circle", Palette::PanelLight);
        frame->rectTransform()->Place({0, 0.5f}, {130, 130}, {220, 0});
        row->avatar = AddImage(frame->gameObject(), "Avatar", "icon_user", Palette::Text);
        row->avatar->rectTransform()->Place({0.5f, 0.5f}, {116, 116});
        row->imgDie = AddImage(frame->gameObject(), "Lost", "icon_close", Palette::Negative);
        row->imgDie->rectTransform()->Place({1, 0}, {56, 56}, {-6, 6});
        row->imgDie->gameObject()->SetActive(false);
        row->txtName = AddText(p, "TextName", "", 44, Palette::Text, eng::TextAnchor::MiddleLeft);
        row->txtName->fontStyle = eng::FontStyle::Bold;
        row->txtName->rectTransform()->Place({0, 0.5f}, {380, 70}, {490, 28});
        // Long names are shrunk from size 44 down to 28 before they may run past the box.
        row->txtName->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
        row->txtName->resizeTextForBestFit = true;
        row->txtName->resizeTextMinSize = 28;
        row->txtName->resizeTextMaxSize = 44;
        row->txtScore = AddText(p, "TextScore", "", 40, Palette::TextMuted, eng::TextAnchor::MiddleLeft);
        row->txtScore->rectTransform()->Place({0, 0.5f}, {380, 60}, {490, -34});
        eng::Image* result = AddPanel(p, "DiamondPanel", {200, 90}, Palette::PanelDark);
        result->rectTransform()->Place({1, 0.5f}, {200, 90}, {-120, 0});
        eng::Image* icon = AddImage(result->gameObject(), "Icon", "icon_diamond", Palette::Positive);
        icon->rectTransform()->Place({0, 0.5f}, {56, 56}, {40, 0});
        row->txtDiamond = AddText(result->gameObject(), "TextDiamond", "", 40, Palette::Text, eng::TextAnchor::MiddleLeft);
        row->txtDiamond->rectTransform()->Place({0, 0.5f}, {130, 80}, {140, 0});
        row->diamondPanel = result->gameObject();
        result->gameObject()->SetActive(false);
        return p;
    });
}

}  // namespace Velmoor::Tambrel
