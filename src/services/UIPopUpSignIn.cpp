/*
 * Takes a player name and password, or a guest request, and passes it to FacebookController. Both
 * paths switch the screen to busy, start the request and end in OnResult, which closes the screen
 * on success or shows a localized error on failure. One text line serves for progress and errors,
 * so SetBusy and ShowError both write it and their order matters. The password field is emptied
 * when a request starts and again when the component is disabled.
 */
#include "services/UIPopUpSignIn.h"

#include <openssl/crypto.h>

#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "home/PopUpLook.h"
#include "platform/engine/Log.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "rules/Accounts.h"
#include "services/AccountLook.h"
#include "services/FacebookController.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

namespace {

// The text is copied out first, the field is emptied, and then the copy is overwritten.
// OPENSSL_cleanse is used because a compiler may drop a plain memset on a buffer that is about to
// be freed. A null field is ignored, so callers can pass an unset Ref's result.
void ClearSecretField(eng::InputField* field) {
    if (!field) return;
    std::string old = field->text();
    field->SetText("", false);
    if (!old.empty()) OPENSSL_cleanse(old.data(), old.size());
}

}  // namespace

// Maps a result code to the text for the player; UIPopUpInviteFriend uses it as well. An unknown
// or empty code falls back to ERROR_TRY_AGAIN. The rfind call with position 0 is a prefix test:
// "http_503" gives ERROR_SERVER_DOWN, while "http_404" keeps the fallback.
std::string UIPopUpSignIn::ErrorText(const std::string& code) {
    const char* term = "ERROR_TRY_AGAIN";
    if (code == "wrong_login") term = "ERROR_WRONG_LOGIN";
    else if (code == "name_taken") term = "ERROR_NAME_TAKEN";
    else if (code == "rate_limited") term = "ERROR_TOO_MANY_TRIES";
    else if (code == "invalid_name") term = "ERROR_INVALID_NAME";
    else if (code == "invalid_password") term = "ERROR_INVALID_PASSWORD";
    else if (code == "no_such_player") term = "ERROR_NO_SUCH_PLAYER";
    else if (code == "self") term = "ERROR_OWN_NAME";
    else if (code == "too_many_friends") term = "ERROR_FRIENDS_FULL";
    else if (code == "no_server") term = "ERROR_FRIENDS_NEED_SERVER";
    else if (code == "unauthenticated") term = "ERROR_SIGN_IN_FIRST";
    else if (code == "unreachable" || code == "unavailable" || code.rfind("http_5", 0) == 0) term = "ERROR_SERVER_DOWN";
    return ScriptLocalization::Get(term);
}

UIPopUpSignIn* UIPopUpSignIn::Open() {
    RegisterTemplate();
    return AccountLook::Open<UIPopUpSignIn>(TEMPLATE, "sign-in screen");
}

void UIPopUpSignIn::UpdateView() {
    busy_ = false;
    // Enables the buttons again. It leaves the text line alone, so the ShowError call after it is
    // what clears an old message.
    SetBusy(false);
    ShowError("");
}

void UIPopUpSignIn::OnDisable() { ClearSecretField(inputPassword.Get()); }

void UIPopUpSignIn::ShowError(const std::string& text) {
    if (auto* t = txtError.Get()) {
        t->text = text;
        // The colour is set each time because SetBusy turns the same line to the muted colour for
        // its progress text.
        t->color = Palette::Negative;
    }
}

// Going busy also replaces the text line with SIGNING_IN. Leaving busy does not remove it, so a
// caller has to follow with ShowError, as UpdateView and OnResult do.
void UIPopUpSignIn::SetBusy(bool busy) {
    busy_ = busy;
    for (auto* b : {btnSignIn.Get(), btnCreateAccount.Get(), btnGuest.Get()})
        if (b) b->interactable = !busy;
    if (busy)
        if (auto* t = txtError.Get()) {
            t->text = ScriptLocalization::Get("SIGNING_IN");
            t->color = Palette::TextMuted;
        }
}

// Both account buttons and the password field's submit end here; createAccount is the only
// difference between them. The busy check comes first because submitting the field does not depend
// on the buttons being enabled.
void UIPopUpSignIn::Submit(bool createAccount) {
    if (busy_) return;
    auto* name = inputName.Get();
    auto* password = inputPassword.Get();
    if (!name || !password) return;
    // Name and password are checked before anything is sent or cleared, so after either of these
    // errors both fields still hold what was typed.
    if (!Rules::IsValidPlayerName(name->text())) {
        ShowError(ErrorText("invalid_name"));
        return;
    }
    if (!Rules::IsValidPassword(password->text())) {
        ShowError(ErrorText("invalid_password"));
        return;
    }
    // Busy is set before the call, so that a callback running before SignInWithPassword returns
    // still leaves the screen idle.
    SetBusy(true);
    // The password is copied out because the field is emptied before the request starts. After a
    // refused sign-in the name is still there, but the password has to be typed again.
    std::string secret = password->text();
    ClearSecretField(password);
    FacebookController::Instance()->SignInWithPassword(
        name->text(), secret, createAccount, [ref = eng::Ref<UIPopUpSignIn>(this)](const eng::SocialResult& r) {
            if (auto* self = ref.Get()) self->OnResult(r);
        });
    // Wipes the local copy once the call has returned, so SignInWithPassword must have copied
    // whatever it needs later. Only the local string is touched here, not the popup, which the
    // callback may already have closed.
    OPENSSL_cleanse(secret.data(), secret.size());
}

void UIPopUpSignIn::OnButtonGuest() {
    if (busy_) return;
    SetBusy(true);
    // A password typed before choosing the guest account is not used, so it is removed from the
    // field here.
    ClearSecretField(inputPassword.Get());
    FacebookController::Instance()->SignInAsGuest([ref = eng::Ref<UIPopUpSignIn>(this)](const eng::SocialResult& r) {
        if (auto* self = ref.Get()) self->OnResult(r);
    });
}

void UIPopUpSignIn::OnResult(const eng::SocialResult& result) {
    // Idle state comes back first for both outcomes, so after a failure the buttons can be pressed
    // again.
    SetBusy(false);
    if (result.ok) {
        ShowError("");
        ClosePopUp(false);
        return;
    }
    // The log gets the code, or the error text when there is no code; the player sees only the
    // mapped message.
    eng::Log::Error("Sign-in refused: " + (result.code.empty() ? result.error : result.code));
    ShowError(ErrorText(result.code));
}

void UIPopUpSignIn::RegisterTemplate() {
    if (eng::Templates::Has(TEMPLATE)) return;
    eng::Templates::Register(TEMPLATE, [](eng::GameObject* parent) -> eng::GameObject* {
        using AccountLook::Label;
        using AccountLook::TextField;
        eng::GameObject* root = PopUpLook::Root(parent, "UI_PopUp_SignIn");
        auto* popup = root->AddComponent<UIPopUpSignIn>();
        eng::Image* panel = PopUpLook::Panel(root, {960, 1300}, "");
        eng::GameObject* p = panel->gameObject();
        p->FindChild("TextTitle")->AddComponent<eng::LocalizedText>()->SetTerm("SIGN_IN");
        popup->btnClosePopUp = PopUpLook::CloseButton(p);

        Label(p, "TextIntro", "SIGN_IN_INTRO", 38, Palette::TextMuted, {840, 130}, {0, -190});
        Label(p, "TextName", "PLAYER_NAME", 36, Palette::Text, {840, 56}, {0, -330}, eng::TextAnchor::MiddleLeft);
        popup->inputName = TextField(p, "InputName", "PLAYER_NAME", {840, 116}, {0, -392},
                                     eng::InputField::ContentType::Standard, static_cast<int>(Rules::MaxPlayerName));
        Label(p, "TextPassword", "PASSWORD", 36, Palette::Text, {840, 56}, {0, -532}, eng::TextAnchor::MiddleLeft);
        popup->inputPassword = TextField(p, "InputPassword", "PASSWORD", {840, 116}, {0, -594},
                                         eng::InputField::ContentType::Password, static_cast<int>(Rules::MaxPassword));
        eng::Text* error = AddText(p, "TextError", "", 36, Palette::Negative);
        error->raycastTarget = false;
        error->rectTransform()->Place({0.5f, 1}, {840, 120}, {0, -722});
        popup->txtError = error;

        // Captures p by reference, which holds because it is called only while the template is
        // being built. The label is created empty and gets its term through LocalizedText.
        auto button = [&](const std::string& name, const char* term, eng::Color color, eng::Vec2 size, float top) {
            eng::Button* b = AddButton(p, name, "", size, color);
            eng::RectTransform::Of(b->gameObject())->Place({0.5f, 1}, size, {0, top});
            b->gameObject()->FindChild("Text")->AddComponent<eng::LocalizedText>()->SetTerm(term);
            return b;
        };
        popup->btnSignIn = button("ButtonSignIn", "SIGN_IN", Palette::Accent, {840, 124}, -862);
        popup->btnCreateAccount = button("ButtonCreateAccount", "CREATE_ACCOUNT", Palette::PanelLight, {840, 112}, -1008);
        popup->btnGuest = button("ButtonGuest", "PLAY_AS_GUEST", Palette::Panel, {600, 90}, -1150);
        if (auto* label = popup->btnGuest->gameObject()->FindChild("Text")->GetComponent<eng::Text>()) {
            label->fontSize = 34;
            label->color = Palette::TextMuted;
        }
        popup->btnSignIn->onClick.AddListener([popup] { popup->OnButtonSignIn(); });
        popup->btnCreateAccount->onClick.AddListener([popup] { popup->OnButtonCreateAccount(); });
        popup->btnGuest->onClick.AddListener([popup] { popup->OnButtonGuest(); });
        // Submitting the password field acts as "Sign in", not as "Create account".
        popup->inputPassword->onSubmit.AddListener([popup](const std::string&) { popup->OnButtonSignIn(); });
        return root;
    });
}

}  // namespace Velmoor::Tambrel
