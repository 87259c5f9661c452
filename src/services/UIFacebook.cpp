#include "services/UIFacebook.h"

#include "core/EventDispatcher.h"
#include "core/LoadingScreen.h"
#include "core/ProfileManager.h"
#include "core/UIPopUpManager.h"
#include "platform/engine/Log.h"
#include "platform/storage/Json.h"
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
}

void UIFacebook::OnDisable() {
    if (!EventDispatcher::HasInstance()) return;
    auto* bus = EventDispatcher::Instance();
    bus->RemoveListener(EventID::FirebaseSignIn, EventCallback::Of(this, &UIFacebook::OnSignInFB));
    bus->RemoveListener(EventID::FacebookIsLoggedIn, EventCallback::Of(this, &UIFacebook::OnSignInFB));
    bus->RemoveListener(EventID::FirebaseSignOut, EventCallback::Of(this, &UIFacebook::OnSignOutFB));
}

void UIFacebook::Start() { UpdateUI(); }

void UIFacebook::UpdateUI() {
    const bool logged = FacebookController::Instance()->IsLogged();
    eng::Log::Info(std::string("Check FB login: ") + (logged ? "True" : "False"));
    for (auto& b : btnLogin)
        if (auto* o = b.Get()) o->SetActive(!logged);
    if (auto* o = btnLogOut.Get()) o->SetActive(logged);
}

void UIFacebook::OnButtonSignInFB() {
    LoadingScreen::Instance()->OnLoadingScreen(true);
    FacebookController::Instance()->SignIn();
}

void UIFacebook::OnButtonSignOutFB() {
    eng::Log::Info("Touch sign out FB");
    FacebookController::Instance()->SignOut();
}

void UIFacebook::GetUserDatabaseFromFirebase(const EventParam& sender) {
    const std::string* text = std::any_cast<std::string>(&sender);
    OpenAccountSync(text ? *text : "");
}

void UIFacebook::OpenAccountSync(const std::string& cloudJson) {
    eng::Log::Info("GetUserDatabaseFromFirebase");
    if (LoadingScreen::HasInstance()) LoadingScreen::Instance()->OffLoadingScreen(false, false);
    const std::string text = cloudJson.empty() ? "{}" : cloudJson;
    eng::Log::Info("userString" + text);
    auto parsed = eng::Json::FromText<UserDataModel>(text);
    UserDataModel cloud;
    if (parsed.ok()) cloud = parsed.value;
    else eng::Log::Error("The cloud copy of the profile cannot be read; it counts as empty: " + parsed.error);
    eng::Log::Info("newUserData" + eng::Json::ToText(cloud));
    UIPopUpAccountSync::RegisterTemplate();
    UIFacebook* panel = Instance();
    const std::string tpl = panel && !panel->accountSync.empty() ? panel->accountSync : UIPopUpAccountSync::TEMPLATE;
    UIPopUpManager* popups = UIPopUpManager::Instance();
    if (!popups) {
        eng::Log::Error("No popup layer for the account sync");
        return;
    }
    eng::GameObject* obj = popups->CreatePopUp(tpl, PopUpAppearType::None, 0.4f, {}, false, true);
    auto* popup = obj ? obj->GetComponent<UIPopUpAccountSync>() : nullptr;
    if (!popup) {
        eng::Log::Error("The account-sync popup could not be opened");
        return;
    }
    popup->newUserData = cloud;
    popup->currentUserData = ProfileManager::GetUserDataModel();
    popup->SetUp();
}

void UIHomeFacebook::OnButtonLogin() { FacebookController::Instance()->SignIn(); }

}  // namespace Velmoor::Tambrel
