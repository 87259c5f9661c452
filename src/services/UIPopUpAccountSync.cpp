/*
 * Shows two sets of player data side by side and applies the one the player picks.
 * RegisterTemplate builds the popup and ties the texts and button of both columns to its
 * component. The texts start out empty, so currentUserData and newUserData have to be set before
 * SetUp or UpdateView runs. A button press reaches OnButtonChoose, which hands the chosen data to
 * ProfileManager and, when the device's data wins, also saves it through FirebaseController.
 */
#include "services/UIPopUpAccountSync.h"

#include "core/LoadingScreen.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "home/PopUpLook.h"
#include "platform/engine/GameObject.h"
#include "platform/storage/Json.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
#include "services/FirebaseController.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

void UIPopUpAccountSync::UpdateView() {
    // One lambda fills both columns, so they show the same values in the same form. A text that is
    // not set is skipped. Songs appear as a count: with three entries in listSongBought the line
    // is the SONG_UNLOCKED text followed by ": 3".
    auto fill = [](const UserDataModel& d, eng::Ref<eng::Text>& level, eng::Ref<eng::Text>& coin,
                   eng::Ref<eng::Text>& diamond, eng::Ref<eng::Text>& songs) {
        if (auto* t = level.Get()) t->text = std::to_string(d.level);
        if (auto* t = coin.Get()) t->text = std::to_string(d.coin);
        if (auto* t = diamond.Get()) t->text = std::to_string(d.diamond);
        if (auto* t = songs.Get())
            t->text = ScriptLocalization::Get("SONG_UNLOCKED") + ": " + std::to_string(d.listSongBought.size());
    };
    fill(currentUserData, txtCurrentLevel, txtCurrentCoin, txtCurrentDiamond, txtCurrentSongUnlocked);
    fill(newUserData, txtNewLevel, txtNewCoin, txtNewDiamond, txtNewSongUnlocked);
}

void UIPopUpAccountSync::OnButtonChoose(int index) {
    LoadingScreen::Instance()->OnLoadingScreen(false);
    // This runs before the index is looked at, so the cloud copy is marked settled whichever side
    // the player takes.
    FirebaseController::Instance()->MarkCloudCopySettled();
    if (index == KEEP_LOCAL) {
        // The same copy goes to the profile and then, as JSON text, to the cloud, so the stored
        // save comes from the object that was synced. The other branch uploads nothing, because
        // the cloud is where that data came from.
        UserDataModel keep = currentUserData;
        ProfileManager::Instance()->SyncData(keep);
        FirebaseController::Instance()->SaveUserData(eng::Json::ToText(keep));
    } else {
        ProfileManager::Instance()->SyncData(newUserData);
    }
}

// The player must choose: neither the close button nor the back key closes it.
void UIPopUpAccountSync::ClosePopUp(bool, bool) {}

void UIPopUpAccountSync::RegisterTemplate() {
    if (eng::Templates::Has(TEMPLATE)) return;
    eng::Templates::Register(TEMPLATE, [](eng::GameObject* parent) -> eng::GameObject* {
        eng::GameObject* root = PopUpLook::Root(parent, "UI_PopUp_AccountSync");
        auto* popup = root->AddComponent<UIPopUpAccountSync>();
        eng::Image* panel = PopUpLook::Panel(root, {1000, 1400}, ScriptLocalization::Get("ACCOUNT_SYNC"));
        eng::GameObject* p = panel->gameObject();

        eng::Text* intro = AddText(p, "TextIntro", ScriptLocalization::Get("NOTICE_ACCOUNT_SYNC"), 40, Palette::TextMuted);
        intro->rectTransform()->Place({0.5f, 1}, {900, 150}, {0, -210});

        // The text parameters are references to the popup's own fields, so assigning them here is
        // what UpdateView later relies on. Capturing by reference is fine for the lambda itself,
        // as it is called only during this build. The click listener lives longer and therefore
        // copies popup and choice.
        auto column = [&](const std::string& name, const std::string& title, float x, eng::Ref<eng::Text>& level,
                          eng::Ref<eng::Text>& coin, eng::Ref<eng::Text>& diamond, eng::Ref<eng::Text>& songs,
                          int choice, const std::string& label, eng::Color color) {
            eng::Image* box = AddPanel(p, name, {440, 860}, Palette::PanelDark);
            // With x at -230 and 230 the 440-wide boxes cover -450 to -10 and 10 to 450, which
            // leaves a gap of 20 between them and 50 to each side of the 1000-wide panel.
            box->rectTransform()->Place({0.5f, 0}, {440, 860}, {x, 60});
            eng::GameObject* b = box->gameObject();
            AddText(b, "TextTitle", title, 46, Palette::Accent)->rectTransform()->Place({0.5f, 1}, {420, 80}, {0, -60});
            AddText(b, "TextLevelLabel", ScriptLocalization::Get("LEVEL"), 36, Palette::TextMuted)
                ->rectTransform()->Place({0.5f, 1}, {420, 60}, {0, -140});
            level = AddText(b, "TextLevel", "", 52);
            level->rectTransform()->Place({0.5f, 1}, {420, 70}, {0, -215});
            coin = PopUpLook::AmountRow(b, "Coin", "icon_coin", {-40, 50});
            diamond = PopUpLook::AmountRow(b, "Diamond", "icon_diamond", {-40, -60}, Palette::Positive);
            songs = AddText(b, "TextSongUnlocked", "", 34, Palette::Text);
            songs->rectTransform()->Place({0.5f, 0}, {420, 60}, {0, 200});
            eng::Button* choose = AddButton(b, "ButtonChoose", label, {380, 120}, color);
            eng::RectTransform::Of(choose->gameObject())->Place({0.5f, 0}, {380, 120}, {0, 40});
            choose->onClick.AddListener([popup, choice] { popup->OnButtonChoose(choice); });
        };
        column("Device", ScriptLocalization::Get("THIS_DEVICE"), -230, popup->txtCurrentLevel, popup->txtCurrentCoin,
               popup->txtCurrentDiamond, popup->txtCurrentSongUnlocked, KEEP_LOCAL, ScriptLocalization::Get("KEEP_DEVICE"),
               Palette::Accent);
        column("Cloud", ScriptLocalization::Get("CLOUD_SAVE"), 230, popup->txtNewLevel, popup->txtNewCoin,
               popup->txtNewDiamond, popup->txtNewSongUnlocked, TAKE_CLOUD, ScriptLocalization::Get("TAKE_CLOUD"),
               Palette::Positive);
        return root;
    });
}

}  // namespace Velmoor::Tambrel
