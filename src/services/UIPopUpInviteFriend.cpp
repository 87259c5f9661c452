/*
 * Lets the player add a friend by name and shows the friends already there. UpdateView puts the
 * dialog in its idle state and loads the list; OnButtonInvite checks the name, sends it and
 * reloads the list when the invite succeeds. Answers come back through callbacks that hold an
 * eng::Ref to the popup, so an answer that arrives after the popup is gone is dropped. The busy_
 * flag keeps a second invite from starting while one is under way.
 */
#include "services/UIPopUpInviteFriend.h"

#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "home/PopUpLook.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/localization/Localization.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "rules/Accounts.h"
#include "services/AccountLook.h"
#include "services/FacebookController.h"
#include "services/UIPopUpSignIn.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

// The template is registered first, since opening looks the popup up by that name; repeated calls
// register nothing new.
UIPopUpInviteFriend* UIPopUpInviteFriend::Open() {
    RegisterTemplate();
    return AccountLook::Open<UIPopUpInviteFriend>(TEMPLATE, "friends dialog");
}

// Undoes whatever an earlier use left behind: the busy state, the disabled button and the last
// status line.
void UIPopUpInviteFriend::UpdateView() {
    busy_ = false;
    if (auto* b = btnInvite.Get()) b->interactable = true;
    ShowStatus("", true);
    RefreshFriends();
}

void UIPopUpInviteFriend::ShowStatus(const std::string& text, bool ok) {
    if (auto* t = txtStatus.Get()) {
        t->text = text;
        t->color = ok ? Palette::Positive : Palette::Negative;
    }
}

void UIPopUpInviteFriend::RefreshFriends() {
    FacebookController::Instance()->GetFriends(
        [ref = eng::Ref<UIPopUpInviteFriend>(this)](bool ok, const std::vector<FacebookController::Friend>& friends) {
            // The popup may have been destroyed while the request ran, so it is looked up again
            // here instead of capturing a plain this.
            auto* self = ref.Get();
            if (!self) return;
            std::vector<std::string> names;
            // A friend without a name is listed by id, so the line is not left blank.
            for (const auto& f : friends) names.push_back(f.name.empty() ? f.id : f.name);
            self->ShowFriends(ok, names);
        });
}

// A failed load and an empty list get different messages, so the player can tell an error from
// having no friends yet.
void UIPopUpInviteFriend::ShowFriends(bool ok, const std::vector<std::string>& names) {
    auto* t = txtFriends.Get();
    if (!t) return;
    if (!ok) {
        t->text = ScriptLocalization::Get("FRIENDS_CANNOT_LOAD");
        return;
    }
    if (names.empty()) {
        t->text = ScriptLocalization::Get("NO_FRIENDS_YET");
        return;
    }
    std::string list;
    // The line break goes before every name but the first, so the list neither starts nor ends
    // with an empty line. With 11 names, eight are listed and the last line reads "+3"; with
    // exactly eight there is no such line.
    for (size_t i = 0; i < names.size() && i < MAX_SHOWN; ++i) list += (i ? "\n" : "") + names[i];
    if (names.size() > MAX_SHOWN) list += "\n+" + std::to_string(names.size() - MAX_SHOWN);
    t->text = list;
}

void UIPopUpInviteFriend::OnButtonInvite() {
    auto* field = inputName.Get();
    // The flag is tested as well as the button being disabled, because submitting the text field
    // calls this method too, without going through the button.
    if (busy_ || !field) return;
    const std::string name = field->text();
    // A malformed name is refused here without a request, with the same text a server answer of
    // "invalid_name" would give.
    if (!Rules::IsValidPlayerName(name)) {
        ShowStatus(UIPopUpSignIn::ErrorText("invalid_name"), false);
        return;
    }
    busy_ = true;
    if (auto* b = btnInvite.Get()) b->interactable = false;
    ShowStatus("", true);
    // The name is captured by value because the success message needs it after the field has been
    // emptied, and the player may have typed something else by then.
    FacebookController::Instance()->InviteFriend(name, [ref = eng::Ref<UIPopUpInviteFriend>(this), name](const eng::SocialResult& r) {
        auto* self = ref.Get();
        if (!self) return;
        self->busy_ = false;
        if (auto* b = self->btnInvite.Get()) b->interactable = true;
        // On failure the field keeps its text, so the player can correct the name and try again.
        if (!r.ok) {
            self->ShowStatus(UIPopUpSignIn::ErrorText(r.code), false);
            return;
        }
        if (auto* f = self->inputName.Get()) f->SetText("", false);
        self->ShowStatus(eng::Localization::GetFormatted("FRIEND_ADDED", name), true);
        self->RefreshFriends();
        // The friends leaderboard reads the new list.
        FacebookController::Instance()->GetFriendsPlayingThisGame();
    });
}

void UIPopUpInviteFriend::RegisterTemplate() {
    if (eng::Templates::Has(TEMPLATE)) return;
    eng::Templates::Register(TEMPLATE, [](eng::GameObject* parent) -> eng::GameObject* {
        using AccountLook::Label;
        eng::GameObject* root = PopUpLook::Root(parent, "UI_PopUp_InviteFriend");
        auto* popup = root->AddComponent<UIPopUpInviteFriend>();
        eng::Image* panel = PopUpLook::Panel(root, {960, 1320}, "");
        eng::GameObject* p = panel->gameObject();
        // The panel is created with an empty title and the term is put on its "TextTitle" child
        // instead. That child has to exist, as the result of FindChild is used directly.
        p->FindChild("TextTitle")->AddComponent<eng::LocalizedText>()->SetTerm("FRIENDS");
        popup->btnClosePopUp = PopUpLook::CloseButton(p);

        Label(p, "TextIntro", "INVITE_FRIEND_INTRO", 34, Palette::TextMuted, {840, 140}, {0, -196});
        // Field and button share one row 840 wide: 580 centred at -130 covers -420 to 160, and 240
        // centred at 300 covers 180 to 420, leaving a gap of 20.
        popup->inputName = AccountLook::TextField(p, "InputName", "FRIEND_NAME", {580, 116}, {-130, -370},
                                                  eng::InputField::ContentType::Standard,
                                                  static_cast<int>(Rules::MaxPlayerName));
        eng::Button* invite = AddButton(p, "ButtonInvite", "", {240, 116}, Palette::Accent);
        eng::RectTransform::Of(invite->gameObject())->Place({0.5f, 1}, {240, 116}, {300, -370});
        invite->gameObject()->FindChild("Text")->AddComponent<eng::LocalizedText>()->SetTerm("INVITE");
        popup->btnInvite = invite;
        eng::Text* status = AddText(p, "TextStatus", "", 36, Palette::Positive);
        status->raycastTarget = false;
        status->rectTransform()->Place({0.5f, 1}, {840, 110}, {0, -500});
        popup->txtStatus = status;

        eng::Image* box = AddPanel(p, "Friends", {840, 600}, Palette::PanelDark);
        box->rectTransform()->Place({0.5f, 1}, {840, 600}, {0, -630});
        Label(box->gameObject(), "TextTitle", "YOUR_FRIENDS", 40, Palette::Accent, {780, 70}, {0, -24});
        eng::Text* list = AddText(box->gameObject(), "TextFriends", "", 40, Palette::Text, eng::TextAnchor::UpperCenter);
        list->raycastTarget = false;
        list->rectTransform()->Place({0.5f, 1}, {780, 480}, {0, -104});
        popup->txtFriends = list;

        // Both listeners lead to OnButtonInvite, so button and field go through the same checks.
        // They hold a plain popup pointer, which fits because the component sits on the root that
        // contains both controls.
        invite->onClick.AddListener([popup] { popup->OnButtonInvite(); });
        popup->inputName->onSubmit.AddListener([popup](const std::string&) { popup->OnButtonInvite(); });
        return root;
    });
}

}  // namespace Velmoor::Tambrel
