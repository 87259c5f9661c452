/*
 * Shows the online leaderboard in a popup and in a small home widget. On its first enable the
 * popup asks FirebaseController for the board and waits for the GetLeaderboardOnline event; the
 * answer is parsed, saved and shown, and if it brings no rows the local cache is read instead. The
 * widget reads that cache alone and shows the player among neighbours. Loading is asynchronous, so
 * callbacks hold an eng::Ref and a serial number, and a result that comes after its owner is gone
 * or after a newer load began is dropped.
 */
#include "online/UIPopupLeaderboardOnline.h"

#include <algorithm>

#include "core/EventDispatcher.h"
#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "core/LoadingScreen.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "home/PopUpLook.h"
#include "platform/engine/Log.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiBuild.h"
#include "services/FacebookController.h"
#include "services/FirebaseController.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

// Adds a log line to the shared row's set-up for index -1, which SetUpOwnRow passes when the
// player has no place; everything else is forwarded unchanged.
void UILeaderboardOnlineUser::SetUp(int index, const std::string& name, const std::string& win, const std::string& lose,
                                    const std::string& level, const std::string& AvatarURL, eng::SpritePtr sprite,
                                    LeaderboardAvatars* popup) {
    if (index == -1) eng::Log::Info(std::string("Avatar exist: ") + (sprite ? "True" : "False"));
    UILeaderboardUser::SetUp(index, name, win, lose, level, AvatarURL, std::move(sprite), popup);
}

// ---- The popup --------------------------------------------------------------------------------

void UIPopupLeaderboardOnline::Init() {
    // OnEnable calls this each time, so the flag keeps the view from being initialised twice.
    if (isInit) return;
    isInit = true;
    if (auto* v = view.Get()) v->Init();
}

// Runs on every enable and again from ApplyRows once the place is known. Wins, losses and level
// come from the local profile, not from the downloaded row.
void UIPopupLeaderboardOnline::SetUpOwnRow() {
    UILeaderboardViewController* v = view.Get();
    if (!v || !v->userScore) return;
    ProfileManager* profile = ProfileManager::Instance();
    auto* own = dynamic_cast<UILeaderboardOnlineUser*>(v->userScore.Get());
    // place counts from 1 and is 0 when the player is not listed; the row expects -1 for that
    // case.
    const int index = place > 0 ? place : -1;
    if (own)
        own->SetUp(index, "Me", std::to_string(profile->WinCount()), std::to_string(profile->LoseCount()),
                   std::to_string(profile->Level()), "", FacebookController::Instance()->UserAvatar, &v->spriteDict);
}

void UIPopupLeaderboardOnline::OnEnable() {
    Init();
    UIPopUp::OnEnable();
    // The listener is in place before the request goes out below, so even an answer delivered at
    // once is received.
    EventDispatcher::Instance()->RegisterListener(EventID::GetLeaderboardOnline,
                                                  EventCallback::Of(this, &UIPopupLeaderboardOnline::GetLeaderboardOnline));
    SetUpOwnRow();
    if (auto* v = view.Get()) v->UpdateLogin();
    // The flag is not reset in this class, so disabling and enabling the same popup sends no
    // second request and shows no second loading screen.
    if (!isGetLeaderBoardData) {
        isGetLeaderBoardData = true;
        FirebaseController::Instance()->GetLeaderboardOnline();
        LoadingScreen::Instance()->OnLoadingScreen();
    }
}

void UIPopupLeaderboardOnline::OnDisable() {
    // The view's picture cache lasts as long as the popup is enabled.
    if (auto* v = view.Get()) v->spriteDict.Clear();
    if (EventDispatcher::HasInstance())
        EventDispatcher::Instance()->RemoveListener(EventID::GetLeaderboardOnline,
                                                    EventCallback::Of(this, &UIPopupLeaderboardOnline::GetLeaderboardOnline));
}

// Receives the answer to the request made in OnEnable. The loading screen goes first, and an
// exception from it is merely logged, so that it cannot keep the rows from being shown.
void UIPopupLeaderboardOnline::GetLeaderboardOnline(const EventParam& sender) {
    try {
        if (LoadingScreen::HasInstance()) LoadingScreen::Instance()->OffLoadingScreen();
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("[Leaderboard] ") + e.what());
    }
    // Each answer takes a new number. If a second one arrives while the first is still being
    // parsed, serial_ goes from 1 to 2 and the callbacks holding 1 do nothing.
    const int serial = ++serial_;
    eng::Ref<UIPopupLeaderboardOnline> self(this);
    // The fallback for an answer without a snapshot and for one that parses to no rows. It keeps
    // the serial of its answer, so a newer answer outdates it too.
    auto fromCache = [self, serial] {
        LeaderboardStore::LoadOnline([self, serial](OnlineRows cached) {
            if (auto* p = self.Get(); p && p->serial_ == serial) p->ApplyRows(cached);
        });
    };
    // The pointer form of any_cast yields null instead of throwing when the event carries another
    // type. The type must match exactly, including the const, or the answer is treated as missing.
    const auto* snapshot = std::any_cast<std::shared_ptr<const eng::DbSnapshot>>(&sender);
    if (!snapshot || !*snapshot) {
        fromCache();
        return;
    }
    LeaderboardStore::ParseOnline(*snapshot, [self, serial, fromCache](OnlineRows rows) {
        auto* p = self.Get();
        if (!p || p->serial_ != serial) return;
        // Leaving before SaveOnline keeps an empty answer from overwriting the cached list.
        if (!rows || rows->empty()) {
            fromCache();
            return;
        }
        LeaderboardStore::SaveOnline(rows);
        p->ApplyRows(rows);
    });
}

// Takes rows from the server or from the cache. Null becomes an empty list, and an empty list
// leaves userScoreTop and place as they were, so the view is given the earlier top rows again, or
// none if there were none.
void UIPopupLeaderboardOnline::ApplyRows(OnlineRows rows) {
    userScoreList = rows ? rows : std::make_shared<const std::vector<UserLeaderboardOnlineDataModel>>();
    const auto& list = *userScoreList;
    if (!list.empty()) {
        // A negative limit counts as 0, and the limit is cut to the list's length: a limit of 50
        // with 30 rows copies 30.
        const size_t max = static_cast<size_t>(std::max(0, GameManager::GameConfig().MaxLeaderboardShow));
        userScoreTop.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(max, list.size())));
        // Searched in the full list, not in the shown top, so a player below the cut still gets a
        // place. A position of -1 for "not found" becomes place 0; position 4 becomes place 5.
        place = 1 + LeaderboardRows::PositionOf(list, FacebookController::Instance()->UserID(), &UserLeaderboardOnlineDataModel::UserID);
        SetUpOwnRow();
    }
    std::vector<LeaderboardRowData> shown;
    shown.reserve(userScoreTop.size());
    for (const auto& r : userScoreTop) shown.push_back({r.UserID, r.Name, r.Win, r.Lose, r.Level});
    if (auto* v = view.Get()) v->ShowRows(std::move(shown));
}

void UIPopupLeaderboardOnline::RegisterTemplate() {
    // Both the widget's Build and its ranking button call this, so a repeated call must do
    // nothing.
    if (eng::Templates::Has(TEMPLATE)) return;
    eng::Templates::Register(TEMPLATE, [](eng::GameObject* parent) -> eng::GameObject* {
        eng::GameObject* root = PopUpLook::Root(parent, UIPopUpManager::TemplateName(TEMPLATE));
        auto* popup = root->AddComponent<UIPopupLeaderboardOnline>();
        eng::Image* panel = PopUpLook::Panel(root, {1000, 1640}, ScriptLocalization::Get("ONLINE_LEADERBOARD"));
        eng::GameObject* p = panel->gameObject();
        popup->btnClosePopUp = PopUpLook::CloseButton(p);
        eng::GameObject* views = Node(p, "Views");
        eng::RectTransform::Of(views)->Stretch(50, 40, 50, 190);
        // The factory gives the rows the class that SetUpOwnRow casts to; with another class the
        // cast gives null and the player's own row stays unfilled.
        auto* v = UILeaderboardViewController::Build(views, "View", UILeaderboardViewController::ONLINE, ITEM_POOL,
                                                      {"icon_trophy", "icon_close", "icon_user"}, true,
                                                      [](eng::GameObject* go) -> UILeaderboardUser* {
                                                          return go->AddComponent<UILeaderboardOnlineUser>();
                                                      });
        popup->view = v;
        return root;
    });
}

// ---- Home widget ------------------------------------------------------------------------------

void UIHomeLeaderboardOnlineUser::UpdateView(int winCount, int ranking, const std::string& userID) {
    // Without an id no picture is looked up. The picture may arrive after the row is destroyed,
    // hence the Ref, and a null one leaves the current image in place.
    if (!userID.empty())
        avatars_.GetAvatar(userID, [self = eng::Ref<UIHomeLeaderboardOnlineUser>(this)](eng::SpritePtr s, const std::string&) {
            if (auto* row = self.Get())
                if (auto* img = row->imgAvatar.Get(); img && s) img->SetSprite(std::move(s));
        });
    winCount_ = winCount;
    ShowWins();
    // -1 marks a player without a rank, as passed by ShowRanking.
    if (auto* t = txtRank.Get()) t->text = ranking == -1 ? "?" : std::to_string(ranking);
}

void UIHomeLeaderboardOnlineUser::ShowWins() {
    // winCount_ starts at -1, so a row enabled before its first UpdateView writes no text.
    if (auto* t = txtWin.Get(); t && winCount_ >= 0) t->text = ScriptLocalization::Get("WIN") + ": " + std::to_string(winCount_);
}

void UIHomeLeaderboardOnlineUser::OnEnable() {
    ShowWins();
    // Registered at the first enable and kept while the row is disabled; 0 means no listener, so
    // enabling again adds no second one. OnDestroy removes it.
    if (!languageListener_)
        languageListener_ = eng::LocalizedText::AddLanguageListener([self = eng::Ref<UIHomeLeaderboardOnlineUser>(this)] {
            if (auto* row = self.Get()) row->ShowWins();
        });
}

void UIHomeLeaderboardOnlineUser::OnDestroy() {
    if (languageListener_) eng::LocalizedText::RemoveLanguageListener(languageListener_);
    languageListener_ = 0;
}

void UIHomeLeaderboardOnlineController::Start() { Init(); }

// May be called again to reload the cache; the raised serial drops the result of a load still
// under way.
void UIHomeLeaderboardOnlineController::Init() {
    const int serial = ++serial_;
    LeaderboardStore::LoadOnline([self = eng::Ref<UIHomeLeaderboardOnlineController>(this), serial](OnlineRows rows) {
        if (auto* w = self.Get(); w && w->serial_ == serial) w->ShowRanking(rows);
    });
}

// Fills up to three cells from the cached list. When the player is in it, the cells show the
// positions picked by NeighbourPositions; otherwise the first cell shows the player alone. Cells
// that get no row are left as they are.
void UIHomeLeaderboardOnlineController::ShowRanking(const OnlineRows& rows) {
    const std::string& me = FacebookController::Instance()->UserID();
    const int k = rows ? LeaderboardRows::PositionOf(*rows, me, &UserLeaderboardOnlineDataModel::UserID) : -1;
    if (k >= 0) {
        std::vector<int> chosen = LeaderboardRows::NeighbourPositions(k, static_cast<int>(rows->size()));
        // chosen indexes userList as well, so it must not hold more than three positions.
        for (size_t i = 0; i < chosen.size(); ++i)
            if (auto* row = userList[i].Get()) {
                const auto& r = (*rows)[static_cast<size_t>(chosen[i])];
                row->gameObject()->SetActive(true);
                // Positions count from 0 and ranks from 1: position 4 is shown as 5.
                row->UpdateView(r.Win, chosen[i] + 1, r.UserID);
            }
        return;
    }
    // Covers a missing cache as well as a list without the player: the wins come from the local
    // profile and the rank reads "?".
    if (auto* row = userList[0].Get()) {
        row->gameObject()->SetActive(true);
        row->UpdateView(ProfileManager::Instance()->WinCount(), -1, me);
    }
}

void UIHomeLeaderboardOnlineController::OnButtonRanking() {
    SoundManager::Instance()->PlayButtonSound();
    // The template must be registered before CreatePopUp asks for it by name.
    UIPopupLeaderboardOnline::RegisterTemplate();
    if (auto* popups = UIPopUpManager::Instance())
        popups->CreatePopUp(uiPopupLeaderboard, PopUpAppearType::None, 0.4f, {}, true, true);
}

UIHomeLeaderboardOnlineController* UIHomeLeaderboardOnlineController::Build(eng::GameObject* parent, float width) {
    UIPopupLeaderboardOnline::RegisterTemplate();
    eng::Image* panel = AddPanel(parent, "UIHomeLeaderboardOnline", {width, 330}, Palette::Panel);
    eng::GameObject* root = panel->gameObject();
    auto* widget = root->AddComponent<UIHomeLeaderboardOnlineController>();
    eng::Image* trophy = AddImage(root, "Icon", "icon_trophy", Palette::Negative);
    trophy->raycastTarget = false;
    trophy->rectTransform()->Place({0, 1}, {64, 64}, {40, -22});
    eng::Text* title = AddText(root, "TextTitle", "", 44, Palette::Text, eng::TextAnchor::MiddleLeft);
    title->fontStyle = eng::FontStyle::Bold;
    title->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm("ONLINE_LEADERBOARD");
    title->rectTransform()->Place({0, 1}, {520, 70}, {120, -20});
    eng::Button* open = AddButton(root, "ButtonRanking", "", {240, 84}, Palette::PanelLight);
    eng::RectTransform::Of(open->gameObject())->Place({1, 1}, {240, 84}, {-24, -16});
    // The button is made with an empty label; its child "Text" gets the localised term instead.
    auto* label = open->gameObject()->FindChild("Text")->GetComponent<eng::Text>();
    label->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm("RANKING");
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = 22;
    label->resizeTextMaxSize = 36;
    open->onClick.AddListener([ref = eng::Ref<UIHomeLeaderboardOnlineController>(widget)] {
        if (auto* w = ref.Get()) w->OnButtonRanking();
    });
    eng::GameObject* users = Node(root, "Users");
    eng::RectTransform::Of(users)->Stretch(20, 16, 20, 116);
    // The 40 stands for the two side insets of 20. With a width of 1000 a cell is 320 wide, its
    // box is 304, and the boxes start at 8, 328 and 648.
    const float cell = (width - 40) / 3;
    for (int i = 0; i < 3; ++i) {
        eng::Image* bg = AddImage(users, "User" + std::to_string(i), "rounded", Palette::PanelDark);
        bg->rectTransform()->Place({0, 0.5f}, {cell - 16, 190}, {cell * static_cast<float>(i) + 8, 0});
        eng::GameObject* go = bg->gameObject();
        auto* row = go->AddComponent<UIHomeLeaderboardOnlineUser>();
        row->txtRank = AddText(go, "TextRank", "", 40, Palette::Accent);
        row->txtRank->fontStyle = eng::FontStyle::Bold;
        row->txtRank->rectTransform()->Place({0, 1}, {90, 60}, {8, -14});
        eng::Image* avatar = AddImage(go, "Avatar", "icon_user", Palette::TextMuted);
        avatar->raycastTarget = false;
        avatar->preserveAspect = true;
        avatar->rectTransform()->Place({0.5f, 1}, {100, 100}, {0, -12});
        row->imgAvatar = avatar;
        row->txtWin = AddText(go, "TextWin", "", 32, Palette::Text);
        row->txtWin->rectTransform()->Place({0.5f, 0}, {cell - 30, 50}, {0, 34});
        // Cells stay hidden until ShowRanking has a row for them.
        go->SetActive(false);
        widget->userList[static_cast<size_t>(i)] = row;
    }
    return widget;
}

}  // namespace Velmoor::Tambrel
