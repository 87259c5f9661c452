/*
 * Holds the behaviour of the cards in the home feed and the builders that lay them out.
 * RegisterTemplates files one builder per card code under the path that ScrollHomeController
 * gives; apart from the leaderboard, the builders start from the common layout in Card and then
 * add what is special to them. The free diamond card carries most of the logic: the videos watched
 * today are kept in one stored record, and m_availableAds holds the number still left. A rewarded
 * video has to move both, the number through OnViewAdsSuccess and the record right after it.
 */
#include "home/UIPopUpBoards.h"
#include "home/HomeCards.h"

#include "core/DateText.h"
#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "core/ProfileManager.h"
#include "core/SceneHelper.h"
#include "core/SceneIDs.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "home/PopUpLook.h"
#include "home/ScrollHomeController.h"
#include "home/UIBoardHomeController.h"
#include "home/UIUserDisplay.h"
#include "progression/UIWheelOfFortuneHome.h"
#include "platform/engine/Log.h"
#include "platform/host/Host.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/UiBuild.h"
#include "progression/UILeaderboard.h"
#include "services/AdsController.h"
#include "services/GameAnalyser.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

namespace {

// The parts are optional one by one, so a readable date survives a bad number. NextRecord relies
// on this: today's date with an unreadable count goes on to 1.
struct StoredCount {
    std::optional<eng::DateTime> date;
    std::optional<int> count;
};

// "date_count"; either part none when it cannot be read.
StoredCount ReadRecord(const std::string& record) {
    StoredCount out;
    // Cut at the last underscore, so that the date text may contain underscores itself.
    size_t cut = record.rfind('_');
    if (cut == std::string::npos) return out;
    out.date = DateText::Read(std::string_view(record).substr(0, cut));
    std::string number = record.substr(cut + 1);
    // Digits only and at most six of them, so std::stoi can neither throw nor overflow: "_12"
    // gives 12, while "_-1" and "_1234567" give no count.
    if (!number.empty() && number.size() < 7 && number.find_first_not_of("0123456789") == std::string::npos)
        out.count = std::stoi(number);
    return out;
}

}  // namespace

// ---- Free diamonds ----

int UIFreeDiamond::AvaibleAds() {
    // -1 means not worked out yet; after that the stored record is not read again here, and
    // OnViewAdsSuccess keeps the number up to date.
    if (m_availableAds != -1) return m_availableAds;
    int count = 0;
    std::string record = eng::Prefs::GetString(PlayerPrefDefine::DAILY_FREE_DIAMOND_ADS);
    if (record.empty()) {
        // The first use leaves a record with a count of 0, so that later reads find a date.
        eng::Prefs::SetString(PlayerPrefDefine::DAILY_FREE_DIAMOND_ADS, DateText::Now() + "_0");
    } else {
        // An unreadable record counts as no video watched today.
        StoredCount stored = ReadRecord(record);
        if (stored.date && stored.count && DateText::DaysSince(*stored.date) == 0) count = *stored.count;
    }
    // With a limit of 5 and 2 videos watched today, 3 are left. If the configured limit drops
    // below the count the result is negative, which the callers treat like 0.
    m_availableAds = GameManager::GameConfig().MaxDailyAdsReward - count;
    return m_availableAds;
}

// Builds the record to store after one more video. With 3 watched today the count becomes 4; a
// record from an earlier day, or one without a readable date, starts again at 1; a date that lies
// ahead gives 0.
std::string UIFreeDiamond::NextRecord() {
    StoredCount stored = ReadRecord(eng::Prefs::GetString(PlayerPrefDefine::DAILY_FREE_DIAMOND_ADS));
    int n = 1;
    if (stored.date) {
        long long d = DateText::DaysSince(*stored.date);
        if (d == 0) n = stored.count.value_or(0) + 1;
        else if (d < 0) n = 0;  // the clock was set back
    }
    return DateText::Now() + "_" + std::to_string(n);
}

void UIFreeDiamond::Start() {
    // The listener is added once even if Start runs again; a second one would ask for two videos
    // on one press.
    if (!hooked_) {
        hooked_ = true;
        if (auto* b = btnViewAds.Get()) b->onClick.AddListener([this] { OnButtonViewAds(); });
    }
    SetUpQualityAds();
}

// Redraws the card from the number left. Index 0 of the sprites and colours is the look with
// videos left, index 1 the used-up look. The button is not disabled when used up: a press then
// leads to the notice in ViewFreeDiamondAdsDaily.
void UIFreeDiamond::SetUpQualityAds() {
    int available = AvaibleAds();
    bool usedUp = available <= 0;
    if (auto* b = btnViewAds.Get())
        if (auto* image = b->gameObject()->GetComponent<eng::Image>()) {
            // A missing sprite leaves the present one in place, while the colour is set in either
            // case.
            if (const auto& s = sprBtnAds[usedUp ? 1 : 0]) image->SetSprite(s);
            image->color = colorBtnAds[usedUp ? 1 : 0];
        }
    if (auto* badge = objCountBadge.Get()) badge->SetActive(!usedUp);
    if (auto* t = txtNumberAvailableAds.Get()) {
        t->gameObject()->SetActive(!usedUp);
        t->text = std::to_string(available);
    }
}

void UIFreeDiamond::OnButtonViewAds() {
    // The video may end after the card is gone, so the callback holds a Ref and checks it instead
    // of keeping a bare pointer.
    ViewFreeDiamondAdsDaily([self = eng::Ref<UIFreeDiamond>(this)] {
        if (auto* card = self.Get()) card->OnViewAdsSuccess();
    }, nullptr);
}

void UIFreeDiamond::ViewFreeDiamondAdsDaily(std::function<void()> onViewAdsSuccess, std::function<void()>) {
    if (AvaibleAds() <= 0) {
        if (auto* manager = UIPopUpManager::Instance())
            manager->CreateNotificationPopUp(ScriptLocalization::FAILED(), ScriptLocalization::NO_ADS_AVAILABLE());
        return;
    }
    // Made before the video starts, so the view counts for the day on which it began: a video
    // started at 23:59 and finished after midnight is stored under the old date.
    std::string record = NextRecord();
    AdsController::Instance()->ViewRewardedVideo(
        [onViewAdsSuccess = std::move(onViewAdsSuccess), record] {
            // The record is written only in this success callback, so a video that gives no reward
            // does not use up one of the day's views.
            if (onViewAdsSuccess) onViewAdsSuccess();
            eng::Prefs::SetString(PlayerPrefDefine::DAILY_FREE_DIAMOND_ADS, record);
        },
        nullptr, true);
}

void UIFreeDiamond::OnViewAdsSuccess() {
    // Lowered by hand because AvaibleAds keeps returning the held number; SetUpQualityAds at the
    // end then shows the new one.
    --m_availableAds;
    GameAnalyser::Instance()->LogEvent(VIEW_ADS_TO_REWARD_HOME);
    // The diamonds fly from the card's icon, or from the card itself when no icon is set.
    eng::Vec3 from = diamondPos ? diamondPos->WorldPosition() : gameObject()->WorldPosition();
    // When the bar exists the amount is handed to its animation; otherwise it goes straight to the
    // profile.
    if (auto* bar = UIUserDisplay::Instance()) bar->AnimationDiamondAdd(DIAMOND_VIEW_ADS, from);
    else ProfileManager::Instance()->AddDiamond(DIAMOND_VIEW_ADS);
    SetUpQualityAds();
}

// ---- Other cards ----

void UIHomeSongUpload::OnButtonUploadSong() {
    if (auto* board = UIBoardHomeController::Instance()) board->OnButtonUploadSong();
}

void UIHomeRateUs::OnButtonRate() {
    // Stored before the page is opened and whatever OpenURL returns, so the press itself counts
    // and not a rating.
    eng::Prefs::SetInt(PlayerPrefDefine::RATE_HOME, 1);
    const std::string& url = GameManager::GameConfig().GameURL;
    if (!eng::Host::OpenURL(url)) eng::Log::Warning("[Home] The store page is not a web address: '" + url + "'");
    // The card is hidden before the feed updates its view, so the update already finds it
    // inactive.
    gameObject()->SetActive(false);
    if (auto* feed = ScrollHomeController::Instance()) {
        eng::Log::Info("update view");
        feed->UpdateView();
    }
}

void UIHomeMinigame::OnButtonPlay() {
    SoundManager::Instance()->PlayButtonSound();
    // No mini game is part of this game: the notice the boards open, never an empty scene.
    MiniGameButton::OnButtonMinigame();
    GameAnalyser::Instance()->LogEvent("open_home_minigame_banner", std::to_string(m_index));
}

// ---- Templates ----

namespace {

// The pieces of a finished card that the builders still have to wire. The icon is the inner
// picture; its parent is the round badge, which is where the free diamond card hangs its count.
struct CardParts {
    eng::GameObject* root;
    eng::Button* button;
    eng::Text* buttonLabel;
    eng::Image* icon;
};

// A round red badge at the top right corner of its parent; its text is the count.
eng::Text* CountBadge(eng::GameObject* parent) {
    eng::Image* pill = AddImage(parent, "Count", "circle", Palette::Negative);
    pill->raycastTarget = false;
    // Anchored at the corner and moved by 6 both ways, so the pill sticks out a little beyond its
    // parent.
    pill->rectTransform()->Place({1, 1}, {58, 58}, {6, 6});
    eng::Text* count = AddText(pill->gameObject(), "Text", "", 32, Palette::Text);
    count->fontStyle = eng::FontStyle::Bold;
    count->raycastTarget = false;
    count->rectTransform()->Stretch();
    return count;
}

// A rounded card: a round icon at its left, a title and a line of text, and a button at its right.
CardParts Card(eng::GameObject* parent, const std::string& name, float height, const std::string& icon, eng::Color iconColor,
               const std::string& titleTerm, const std::string& textTerm, const std::string& buttonTerm,
               const std::string& buttonIcon, eng::Color buttonColor) {
    // Across the 980 units the badge takes 26 to 162, the texts start at 184 and end at 664 at the
    // latest, and the button takes 712 to 952. A change to one width has to keep the others clear,
    // as the wheel card does for its wider button.
    eng::Image* panel = AddPanel(parent, name, {980, height}, Palette::Panel);
    eng::GameObject* root = panel->gameObject();
    eng::Image* badge = AddImage(root, "Badge", "circle", Palette::PanelDark);
    badge->raycastTarget = false;
    badge->rectTransform()->Place({0, 0.5f}, {136, 136}, {26, 0});
    eng::Image* glyph = AddImage(badge->gameObject(), "Icon", icon, iconColor);
    glyph->raycastTarget = false;
    glyph->rectTransform()->sizeDelta = {84, 84};

    // The texts are created empty and get their words from a LocalizedText, so callers pass term
    // names and not finished text.
    eng::Text* title = AddText(root, "TextTitle", "", 46, Palette::Text, eng::TextAnchor::MiddleLeft);
    title->fontStyle = eng::FontStyle::Bold;
    title->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
    // A long title shrinks from 46 down to 28 at the smallest instead of wrapping to a second
    // line.
    title->resizeTextForBestFit = true;
    title->resizeTextMinSize = 28;
    title->resizeTextMaxSize = 46;
    title->rectTransform()->Place({0, 0.5f}, {470, 60}, {184, 36});
    title->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm(titleTerm);
    eng::Text* text = AddText(root, "TextDescription", "", 32, Palette::TextMuted, eng::TextAnchor::UpperLeft);
    text->rectTransform()->Place({0, 0.5f}, {480, 84}, {184, -34});
    text->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm(textTerm);

    eng::Button* button = AddButton(root, "Button", "", {240, 110}, buttonColor);
    eng::RectTransform::Of(button->gameObject())->Place({1, 0.5f}, {240, 110}, {-28, 0});
    eng::Image* bIcon = AddImage(button->gameObject(), "Icon", buttonIcon, Palette::Text);
    bIcon->raycastTarget = false;
    bIcon->rectTransform()->Place({0, 0.5f}, {54, 54}, {20, 0});
    auto* label = button->gameObject()->FindChild("Text")->GetComponent<eng::Text>();
    // The left inset of 78 keeps the label clear of the icon, which ends at 20 + 54 = 74.
    label->rectTransform()->Stretch(78, 6, 12, 6);
    label->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = 22;
    label->resizeTextMaxSize = 40;
    label->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm(buttonTerm);
    return {root, button, label, glyph};
}

constexpr float kCardHeight = 200;
void Register(int code, eng::TemplateBuilder builder) {
    std::string path = ScrollHomeController::CardTemplate(code);
    // A path that is already taken is left alone, so registering again is harmless and the first
    // builder stays.
    if (!eng::Templates::Has(path)) eng::Templates::Register(path, std::move(builder));
}

}  // namespace

void HomeCards::RegisterTemplates() {
    Register(ScrollHomeController::CARD_FREE_DIAMOND, [](eng::GameObject* parent) {
        CardParts c = Card(parent, "UIFreeDiamond", kCardHeight, "icon_diamond", Palette::Accent, "FREE_DIAMONDS", "FREE_DIAMONDS_TEXT",
                           "WATCH", "icon_video", Palette::Accent);
        // The button gets no listener here, unlike on the other cards: UIFreeDiamond adds its own
        // in Start.
        auto* card = c.root->AddComponent<UIFreeDiamond>();
        card->btnViewAds = c.button;
        // Both states use the same sprite, so the colours alone tell them apart.
        card->sprBtnAds = {eng::SpriteLibrary::Get("rounded"), eng::SpriteLibrary::Get("rounded")};
        card->colorBtnAds = {Palette::Accent, Palette::PanelDark};
        eng::Text* count = CountBadge(c.icon->gameObject()->parent());
        // The pill is the parent of the number, so hiding it takes the circle and the count away
        // together.
        eng::GameObject* pill = count->gameObject()->parent();
        card->txtNumberAvailableAds = count;
        card->objCountBadge = pill;
        card->diamondPos = c.icon->gameObject();
        return c.root;
    });
    Register(ScrollHomeController::CARD_SONG_UPLOAD, [](eng::GameObject* parent) {
        CardParts c = Card(parent, "UIHomeSongUpload", kCardHeight, "icon_notes", Palette::Positive, "YOUR_SONGS", "YOUR_SONGS_TEXT", "UPLOAD",
                           "icon_plus", Palette::Positive);
        auto* card = c.root->AddComponent<UIHomeSongUpload>();
        // The listener holds a Ref and tests it on each press, so a press after the component is
        // gone does nothing. The other cards follow the same pattern.
        c.button->onClick.AddListener([card = eng::Ref<UIHomeSongUpload>(card)] {
            if (auto* x = card.Get()) x->OnButtonUploadSong();
        });
        return c.root;
    });
    Register(ScrollHomeController::CARD_ONLINE_BATTLE, [](eng::GameObject* parent) {
        CardParts c = Card(parent, "UIOnlineBattle", kCardHeight, "icon_user", Palette::Negative, "ONLINE_BATTLE", "ONLINE_BATTLE_TEXT",
                           "FIGHT", "icon_play", Palette::Negative);
        // This card has no component of its own; the board is looked up at the time of the press.
        c.button->onClick.AddListener([] {
            if (auto* board = UIBoardHomeController::Instance()) board->OnButtonOnlineBattle();
        });
        return c.root;
    });
    Register(ScrollHomeController::CARD_RATE, [](eng::GameObject* parent) {
        CardParts c = Card(parent, "UIHomeRateUs", kCardHeight, "icon_star", Palette::Accent, "RATE_US", "RATE_US_TEXT", "RATE",
                           "icon_heart", Palette::AccentDark);
        auto* card = c.root->AddComponent<UIHomeRateUs>();
        c.button->onClick.AddListener([card = eng::Ref<UIHomeRateUs>(card)] {
            if (auto* x = card.Get()) x->OnButtonRate();
        });
        return c.root;
    });
    // Lays itself out instead of using Card, with the same width of 980 as the other cards.
    Register(ScrollHomeController::CARD_LEADERBOARD, [](eng::GameObject* parent) { return UIHomeLeaderboard::Build(parent, 980); });
    Register(ScrollHomeController::CARD_SPIN, [](eng::GameObject* parent) {
        CardParts c = Card(parent, "UIHomeSpin", kCardHeight, "icon_star", Palette::Accent, "LUCKY_WHEEL", "LUCKY_WHEEL_TEXT", "SPIN_FREE",
                           "icon_play", Palette::Accent);
        auto* card = c.root->AddComponent<UIWheelOfFortuneHome>();
        c.button->gameObject()->SetName("ButtonFree");
        // "Free spin" is long in some languages: its button is wider, on one line, and the title
        // and the line of text give way by as much.
        constexpr float kFreeWidth = 330;
        // The button is held at its right edge, so it grows to the left: its left edge moves from
        // 712 to 622.
        eng::RectTransform::Of(c.button->gameObject())->sizeDelta.x = kFreeWidth;
        PopUpLook::Fit(c.buttonLabel, 28, true);
        // Both texts lose 330 - 240 = 90, the title going from 470 to 380 and the description from
        // 480 to 390. The gap of 48 between description and button stays.
        for (const char* part : {"TextTitle", "TextDescription"})
            eng::RectTransform::Of(c.root->FindChild(part))->sizeDelta.x -= kFreeWidth - 240;
        card->btnFree = c.button;
        // Despite its name, txtTitle is bound to the line of text below the title.
        card->txtTitle = c.root->FindChild("TextDescription")->GetComponent<eng::Text>();
        // The video spin: the same place as the free one, with the spins left on a badge.
        eng::Button* ads = AddButton(c.root, "ButtonViewAds", "", {240, 110}, Palette::Positive);
        eng::RectTransform::Of(ads->gameObject())->Place({1, 0.5f}, {240, 110}, {-28, 0});
        eng::Image* video = AddImage(ads->gameObject(), "Icon", "icon_video", Palette::Text);
        video->raycastTarget = false;
        video->rectTransform()->Place({0, 0.5f}, {54, 54}, {20, 0});
        auto* label = ads->gameObject()->FindChild("Text")->GetComponent<eng::Text>();
        label->rectTransform()->Stretch(78, 6, 12, 6);
        label->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm("SPIN");
        eng::Text* count = CountBadge(ads->gameObject());
        card->btnViewAds = ads;
        card->txtAdsAvailable = count;
        // Here sprBtnAds holds colours, while the field of the same name in UIFreeDiamond holds
        // sprites.
        card->sprBtnAds[0] = Palette::Positive;
        card->sprBtnAds[1] = Palette::PanelLight;
        // The rest: "Next spin in" and the time, where the line of text is while the wheel is ready.
        eng::GameObject* rest = Node(c.root, "Countdown");
        // Same place as the description, so only one of the two should be visible at a time.
        // Inside, the caption takes 0 to 250 and the time 250 to 470 of the 480 units.
        eng::RectTransform::Of(rest)->Place({0, 0.5f}, {480, 60}, {184, -34});
        eng::Text* next = AddText(rest, "TextNext", "", 32, Palette::TextMuted, eng::TextAnchor::MiddleLeft);
        next->raycastTarget = false;
        next->rectTransform()->Place({0, 0.5f}, {250, 60}, {0, 0});
        PopUpLook::Fit(next, 24, true);
        next->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm("NEXT_SPIN_IN");
        eng::Text* time = AddText(rest, "TextTimeRemaining", "", 38, Palette::Accent, eng::TextAnchor::MiddleLeft);
        time->fontStyle = eng::FontStyle::Bold;
        time->raycastTarget = false;
        time->rectTransform()->Place({0, 0.5f}, {220, 60}, {250, 0});
        card->txtTimeRemaining = time;
        // The card starts in its free state: the countdown and the video button are hidden, and
        // the free button stays on.
        rest->SetActive(false);
        ads->gameObject()->SetActive(false);
        // Both buttons call the same method, which is not told which of them was pressed.
        for (eng::Button* b : {c.button, ads})
            b->onClick.AddListener([card = eng::Ref<UIWheelOfFortuneHome>(card)] {
                if (auto* x = card.Get()) x->OnButtonSpin();
            });
        return c.root;
    });
    Register(ScrollHomeController::CARD_MINIGAME, [](eng::GameObject* parent) {
        CardParts c = Card(parent, "UIHomeMinigame", kCardHeight, "icon_gift", Palette::Positive, "MINI_GAMES", "MINI_GAMES_TEXT", "PLAY",
                           "icon_play", Palette::Positive);
        auto* card = c.root->AddComponent<UIHomeMinigame>();
        c.button->onClick.AddListener([card = eng::Ref<UIHomeMinigame>(card)] {
            if (auto* x = card.Get()) x->OnButtonPlay();
        });
        return c.root;
    });
}

}  // namespace Velmoor::Tambrel
