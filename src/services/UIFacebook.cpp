/*
 * Shows the account panel, which swaps between a signed-out and a signed-in card, and opens the
 * dialog that compares the cloud profile with the local one. Build creates both cards and wires
 * their buttons; UpdateUI decides which one is visible from the login state. Sign-in, sign-out and
 * cloud data arrive as dispatcher events, registered while the panel is enabled. Cloud data
 * travels from GetUserDatabaseFromFirebase to OpenAccountSync, which parses it and fills the
 * popup.
 */
#include "services/UIFacebook.h"

#include "core/EventDispatcher.h"
#include "core/LoadingScreen.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "platform/engine/Log.h"
#include "platform/storage/Json.h"
#include "platform/ui/UiBuild.h"
#include "services/FacebookController.h"
#include "services/UIPopUpAccountSync.h"

namespace Velmoor::Tambrel {

void UIFacebook::Awake() { s_instance = this; }

void UIFacebook::OnEnable() {
    auto* bus = EventDispatcher::Instance();
    bus->RegisterListener(EventID::FirebaseSignIn, EventCallback::Of(this, &UIFacebook::OnSignInFB));
    bus->RegisterListener(EventID::FacebookIsLoggedIn, EventCallback::Of(this, &UIFacebook::OnSignInFB));
    bus->RegisterListener(EventID::FirebaseSignOut, EventCallback::Of(this, &UIFacebook::OnSignOutFB));
    bus->RegisterListener(EventID::GetUserDatabaseInFirebase, EventCallback::Of(this, &UIFacebook::GetUserDatabaseFromFirebase));
    // A sign-in or sign-out made elsewhere while this panel was hidden shows when it comes back.
    if (started_) UpdateUI();
}

void UIFacebook::OnDisable() {
    // Checked first so that a panel disabled after the dispatcher is gone, as at shutdown, does
    // not call Instance().
    if (!EventDispatcher::HasInstance()) return;
    auto* bus = EventDispatcher::Instance();
    bus->RemoveListener(EventID::FirebaseSignIn, EventCallback::Of(this, &UIFacebook::OnSignInFB));
    bus->RemoveListener(EventID::FacebookIsLoggedIn, EventCallback::Of(this, &UIFacebook::OnSignInFB));
    bus->RemoveListener(EventID::FirebaseSignOut, EventCallback::Of(this, &UIFacebook::OnSignOutFB));
}

void UIFacebook::Start() {
    // Until this is set OnEnable only registers listeners, so the first drawing of the panel
    // happens here.
    started_ = true;
    UpdateUI();
}

// Brings the whole panel in line with the current login state, so it can be called at any time and
// repeatedly. Each widget reference is checked, and one that is not set is skipped.
void UIFacebook::UpdateUI() {
    FacebookController* social = FacebookController::Instance();
    const bool logged = social->IsLogged();
    eng::Log::Info(std::string("Check FB login: ") + (logged ? "True" : "False"));
    for (auto& b : btnLogin)
        if (auto* o = b.Get()) o->SetActive(!logged);
    if (auto* o = btnLogOut.Get()) o->SetActive(logged);
    if (auto* t = txtName.Get()) {
        // One arm of the conditional is a new string, so the result is a temporary; binding it to
        // a const reference keeps it alive to the end of this block.
        const std::string& name = ProfileManager::HasInstance() ? ProfileManager::Instance()->Name() : std::string();
        t->text = name.empty() ? ScriptLocalization::Get("GUEST") : name;
    }
    if (auto* image = imgAvatar.Get()) {
        image->SetSprite(social->UserAvatar ? social->UserAvatar : eng::SpriteLibrary::Get("icon_user"));
        // The colour is written in both cases, because a picture that replaces the icon would
        // otherwise keep the muted tint.
        image->color = social->UserAvatar ? eng::Color{1, 1, 1, 1} : eng::ui::Palette::TextMuted;
    }
}

void UIFacebook::OnButtonSignInFB() {
    // The loading screen goes up before the request; when cloud data arrives, OpenAccountSync
    // takes it down.
    LoadingScreen::Instance()->OnLoadingScreen(true);
    FacebookController::Instance()->SignIn();
}

void UIFacebook::OnButtonSignOutFB() {
    eng::Log::Info("Touch sign out FB");
    FacebookController::Instance()->SignOut();
}

void UIFacebook::GetUserDatabaseFromFirebase(const EventParam& sender) {
    // The pointer form of any_cast gives null instead of throwing when the event carries no
    // string; that case goes on as empty text.
    const std::string* text = std::any_cast<std::string>(&sender);
    OpenAccountSync(text ? *text : "");
}

void UIFacebook::OpenAccountSync(const std::string& cloudJson) {
    eng::Log::Info("GetUserDatabaseFromFirebase");
    if (LoadingScreen::HasInstance()) LoadingScreen::Instance()->OffLoadingScreen(false, false);
    // Empty text is not valid JSON, so it becomes an empty object and parses without an error.
    const std::string text = cloudJson.empty() ? "{}" : cloudJson;
    eng::Log::Info("userString" + text);
    auto parsed = eng::Json::FromText<UserDataModel>(text);
    // Starts as a default profile and is replaced only after a successful parse, so unreadable
    // data still leads to the popup, with an empty cloud side.
    UserDataModel cloud;
    if (parsed.ok()) cloud = parsed.value;
    else eng::Log::Error("The cloud copy of the profile cannot be read; it counts as empty: " + parsed.error);
    eng::Log::Info("newUserData" + eng::Json::ToText(cloud));
    UIPopUpAccountSync::RegisterTemplate();
    UIFacebook* panel = Instance();
    // The panel's own template name is used when there is a panel and it has one; otherwise the
    // built-in name lets the popup open without a panel.
    const std::string tpl = panel && !panel->accountSync.empty() ? panel->accountSync : UIPopUpAccountSync::TEMPLATE;
    UIPopUpManager* popups = UIPopUpManager::Instance();
    if (!popups) {
        eng::Log::Error("No popup layer for the account sync");
        return;
    }
    eng::GameObject* obj = popups->CreatePopUp(tpl, PopUpAppearType::None, 0.4f, {}, false, true);
    // Covers both failures at once: no object was created, or the template has no
    // UIPopUpAccountSync on it.
    auto* popup = obj ? obj->GetComponent<UIPopUpAccountSync>() : nullptr;
    if (!popup) {
        eng::Log::Error("The account-sync popup could not be opened");
        return;
    }
    // Both profiles must be in place before SetUp(), which is therefore called last.
    popup->newUserData = cloud;
    popup->currentUserData = ProfileManager::GetUserDataModel();
    popup->SetUp();
}

// Starts the same sign-in as OnButtonSignInFB but raises no loading screen.
void UIHomeFacebook::OnButtonLogin() { FacebookController::Instance()->SignIn(); }

// Builds the panel in code under the given parent and returns its component. The two cards lie on
// top of each other and fill the same 960 by 300 root, so only one should be active at a time.
UIFacebook* UIFacebook::Build(eng::GameObject* parent) {
    using namespace eng::ui;
    eng::GameObject* root = Node(parent, "UIAccount");
    eng::RectTransform::Of(root)->sizeDelta = {960, 300};
    auto* panel = root->AddComponent<UIFacebook>();
    panel->accountSync = UIPopUpAccountSync::TEMPLATE;

    // Makes the shared card background with its round badge and returns both objects, so the
    // caller can put its own picture into the badge.
    auto card = [&](const std::string& name) {
        eng::Image* c = AddPanel(root, name, {960, 300}, Palette::Panel);
        c->rectTransform()->Stretch();
        eng::Image* badge = AddImage(c->gameObject(), "Badge", "circle", Palette::PanelDark);
        badge->raycastTarget = false;
        badge->rectTransform()->Place({0, 0.5f}, {150, 150}, {30, 0});
        return std::make_pair(c->gameObject(), badge->gameObject());
    };
    auto title = [](eng::GameObject* c, const std::string& name, const std::string& text, float width) {
        eng::Text* t = AddText(c, name, text, 46, Palette::Text, eng::TextAnchor::MiddleLeft);
        t->fontStyle = eng::FontStyle::Bold;
        t->raycastTarget = false;
        t->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
        // Long names shrink from size 46 down to 28 to fit the box; below that the overflow
        // setting lets the text run past its width.
        t->resizeTextForBestFit = true;
        t->resizeTextMinSize = 28;
        t->resizeTextMaxSize = 46;
        t->rectTransform()->Place({0, 0.5f}, {width, 64}, {206, 54});
        return t;
    };
    auto line = [](eng::GameObject* c, const char* term, float width) {
        eng::Text* t = AddText(c, "TextDescription", "", 32, Palette::TextMuted, eng::TextAnchor::UpperLeft);
        t->raycastTarget = false;
        // The text is created empty because the LocalizedText component supplies it from the term.
        t->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm(term);
        t->rectTransform()->Place({0, 0.5f}, {width, 120}, {206, -44});
    };
    auto button = [](eng::GameObject* c, const std::string& name, const char* term, eng::Color color, eng::Vec2 size,
                     float y) {
        eng::Button* b = AddButton(c, name, "", size, color);
        eng::RectTransform::Of(b->gameObject())->Place({1, 0.5f}, size, {-30, y});
        // The label is found by the child name "Text" that AddButton gives it, so the two names
        // have to stay in step.
        auto* label = b->gameObject()->FindChild("Text")->GetComponent<eng::Text>();
        label->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
        label->resizeTextForBestFit = true;
        label->resizeTextMinSize = 22;
        label->resizeTextMaxSize = 40;
        label->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm(term);
        return b;
    };

    // Logged out: the home card whose button logs in.
    auto [signIn, signInBadge] = card("UIHomeFacebook");
    eng::Image* glyph = AddImage(signInBadge, "Icon", "icon_user", Palette::Accent);
    glyph->raycastTarget = false;
    glyph->rectTransform()->sizeDelta = {90, 90};
    title(signIn, "TextTitle", "", 420)->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm("SIGN_IN");
    line(signIn, "SIGN_IN_INTRO", 440);
    auto* home = signIn->AddComponent<UIHomeFacebook>();
    eng::Button* login = button(signIn, "ButtonLogin", "SIGN_IN", Palette::Accent, {250, 116}, 0);
    // The handler keeps a plain pointer to a component on the same card as the button, so the two
    // live and go together.
    login->onClick.AddListener([home] { home->OnButtonLogin(); });
    // The whole card is stored, not just its button, so UpdateUI hides the title and description
    // along with it.
    panel->btnLogin.push_back(signIn);

    // Logged in: who is signed in, the friends dialog and the sign-out.
    auto [account, accountBadge] = card("SignedIn");
    eng::Image* avatar = AddImage(accountBadge, "Avatar", "icon_user", Palette::TextMuted);
    avatar->raycastTarget = false;
    avatar->rectTransform()->sizeDelta = {104, 104};
    panel->imgAvatar = avatar;
    // This title gets no localized term, unlike the one on the other card: UpdateUI writes the
    // player's name into it.
    panel->txtName = title(account, "TextName", "", 420);
    line(account, "ACCOUNT_SIGNED_IN_TEXT", 440);
    // The two buttons are 104 high and centred at 60 and -60, so they cover 8 to 112 and -112 to
    // -8, with a gap of 16 between them.
    eng::Button* friends = button(account, "ButtonFriends", "FRIENDS", Palette::Positive, {250, 104}, 60);
    friends->onClick.AddListener([] { FacebookController::Instance()->InviteFriends(); });
    eng::Button* logout = button(account, "ButtonLogOut", "SIGN_OUT", Palette::PanelLight, {250, 104}, -60);
    logout->onClick.AddListener([panel] { panel->OnButtonSignOutFB(); });
    panel->btnLogOut = account;
    // The signed-out card is the one showing until Start() runs UpdateUI and applies the real
    // login state.
    account->SetActive(false);
    return panel;
}

}  // namespace Velmoor::Tambrel
