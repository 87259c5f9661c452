/*
 * Lets the player pick a language from a list of buttons and ticks the one in use. The template
 * makes one row per known language, each holding a SetLanguage component and a tick; Start gathers
 * those rows into buttons and finds the current language. A press applies the row's language, and
 * RefreshView then sets all ticks from currentIndex, the one record of the choice.
 */
#include "home/UIPopUpLanguage.h"

#include "home/PopUpLook.h"
#include "platform/localization/Localization.h"
#include "platform/localization/SetLanguage.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

void UIPopUpLanguage::Start() {
    UIPopUp::Start();
    // A second pass would add every row again and hook each button twice.
    if (built_) return;
    built_ = true;
    if (auto* parent = content.Get())
        for (size_t i = 0; i < parent->childCount(); ++i) {
            eng::GameObject* child = parent->GetChild(i);
            auto* button = child->GetComponent<eng::Button>();
            auto* set = child->GetComponent<eng::SetLanguage>();
            if (!button || !set) continue;
            // The index counts accepted rows, not children. If child 1 lacks a button or a
            // SetLanguage, child 2 gets index 1, which matches its place in buttons and so its
            // tick.
            const int index = static_cast<int>(buttons.size());
            buttons.push_back({button, set->_Language, child->GetChild(0)});
            eng::Ref<eng::SetLanguage> setRef(set);
            button->onClick.AddListener([this, setRef, index] {
                if (auto* s = setRef.Get()) OnButtonSelectLanguage(s, index);
            });
        }
    const std::string current = eng::Localization::CurrentLanguage();
    // Stays -1 when no row matches the current language, and RefreshView then shows no tick.
    currentIndex = -1;
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].language == current) currentIndex = static_cast<int>(i);
    RefreshView();
}

void UIPopUpLanguage::OnButtonSelectLanguage(eng::SetLanguage* setLanguage, int index) {
    SoundManager::Instance()->PlayButtonSound();
    // The tick moves only if the language was really applied; after a failure the old row stays
    // ticked.
    if (setLanguage && setLanguage->ApplyLanguage()) currentIndex = index;
    RefreshView();
}

void UIPopUpLanguage::RefreshView() {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (auto* tick = buttons[i].tick.Get()) tick->SetActive(static_cast<int>(i) == currentIndex);
}

void UIPopUpLanguage::RegisterTemplate() {
    if (eng::Templates::Has(TEMPLATE)) return;
    eng::Templates::Register(TEMPLATE, [](eng::GameObject* parent) {
        // The list is read each time the popup is built, and the languages must be loaded before
        // they are asked for.
        eng::Localization::EnsureLoaded();
        const std::vector<std::string> languages = eng::Localization::GetAllLanguages();
        const float rowHeight = 140, gap = 20;
        // Each row takes 160 with its gap: five languages give a list of 800 and a panel of 1090,
        // and row 2 sits at -320.
        const float listHeight = static_cast<float>(languages.size()) * (rowHeight + gap);
        const float panelHeight = 290 + listHeight;
        eng::GameObject* root = PopUpLook::Root(parent, "UI_PopUp_Language");
        auto* popup = root->AddComponent<UIPopUpLanguage>();
        eng::Image* panel = PopUpLook::Panel(root, {860, panelHeight}, "");
        eng::GameObject* p = panel->gameObject();
        p->FindChild("TextTitle")->AddComponent<eng::LocalizedText>()->SetTerm("SETTING_LANGUAGE");
        popup->btnClosePopUp = PopUpLook::CloseButton(p);
        eng::GameObject* list = Node(p, "Content");
        eng::RectTransform::Of(list)->Place({0.5f, 1}, {740, listHeight}, {0, -230});
        popup->content = list;
        for (size_t i = 0; i < languages.size(); ++i) {
            eng::Button* b = AddButton(list, "Button" + std::to_string(i), "", {740, rowHeight}, Palette::PanelLight);
            eng::RectTransform::Of(b->gameObject())->Place({0.5f, 1}, {740, rowHeight},
                                                           {0, -static_cast<float>(i) * (rowHeight + gap)});
            // The tick is the button's first child.
            eng::Image* tick = AddImage(b->gameObject(), "Tick", "icon_check", Palette::Positive);
            tick->raycastTarget = false;
            tick->rectTransform()->Place({1, 0.5f}, {70, 70}, {-70, 0});
            // AddButton has already made the label, so the tick must be moved in front of it.
            // Start takes child 0 as the tick; without this step RefreshView would hide the
            // language names instead.
            tick->gameObject()->SetAsFirstSibling();
            auto* label = b->gameObject()->FindChild("Text")->GetComponent<eng::Text>();
            label->text = languages[i];
            label->alignment = eng::TextAnchor::MiddleLeft;
            label->rectTransform()->Stretch(50, 8, 140, 8);
            b->gameObject()->AddComponent<eng::SetLanguage>()->_Language = languages[i];
        }
        return root;
    });
}

}  // namespace Velmoor::Tambrel
