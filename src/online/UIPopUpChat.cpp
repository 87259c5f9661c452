/*
 * Drives the quick-chat palette: a round button opens it, and an entry sends its number to the
 * scene controller. Two steps show it: the panel appears at once, while isShowPopUp, which lets
 * Update close it, is set by a coroutine one frame later. Sending an entry and releasing the
 * pointer both end in Hide, which puts the panel and the flag back together. Build makes the whole
 * tree and leaves the panel hidden, in step with the flag's initial false.
 */
#include "online/UIPopUpChat.h"

#include "online/OnlineSceneController.h"
#include "online/UIPlayerInformationList.h"
#include "platform/input/Input.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

void UIPopUpChat::Awake() { s_instance = this; }

void UIPopUpChat::OnDestroy() {
    // A second palette may have taken the slot in its own Awake, so the slot is emptied just when
    // it still points at this one.
    if (s_instance.Get() == this) s_instance = {};
}

void UIPopUpChat::OnPopUpChat() {
    if (auto* p = popUpChat.Get()) p->SetActive(true);
    // Armed a frame later: the release of the tap that opened it must not close it again.
    StopCoroutine("arm");
    // The name "arm" ties this to the stop above, so opening twice in a row leaves one pending
    // coroutine, not two.
    StartCoroutine(ArmNextFrame(), "arm");
}

eng::Task UIPopUpChat::ArmNextFrame() {
    co_await eng::WaitFrame();
    isShowPopUp = true;
}

void UIPopUpChat::Hide() {
    if (auto* p = popUpChat.Get()) p->SetActive(false);
    isShowPopUp = false;
}

void UIPopUpChat::Update() {
    // A release over an entry can reach Hide from here and from OnButtonChat; the second call
    // changes nothing.
    if (isShowPopUp && eng::Input::GetMouseButtonUp(0)) Hide();
}

void UIPopUpChat::OnButtonChat(int index) {
    if (auto* scene = OnlineSceneController::Instance()) scene->SendMessage(index, false);
    Hide();
}

UIPopUpChat* UIPopUpChat::Build(eng::GameObject* parent) {
    eng::GameObject* root = Node(parent, "QuickChat");
    eng::RectTransform::Of(root)->Stretch();
    auto* chat = root->AddComponent<UIPopUpChat>();
    eng::Button* open = AddButton(root, "ButtonChat", "", {130, 130}, Palette::Accent, "circle");
    eng::RectTransform::Of(open->gameObject())->Place({1, 0}, {130, 130}, {-10, -80});
    eng::Image* icon = AddImage(open->gameObject(), "Icon", "icon_chat", Palette::BackgroundBottom);
    icon->raycastTarget = false;
    icon->rectTransform()->sizeDelta = {70, 70};
    open->onClick.AddListener(eng::Callback<>::Of(chat, &UIPopUpChat::OnPopUpChat));

    // The palette: the animations in a row, then the texts two by two.
    const auto& animations = UIPlayerInformationList::ChatAnimations();
    const auto texts = UIPlayerInformationList::ChatTexts();
    // Rounds up so that an odd last text gets its own row: 5 texts give 3 rows and a height of 40
    // + 130 + 330 = 500.
    const int textRows = static_cast<int>((texts.size() + 1) / 2);
    const float height = 40 + 130 + static_cast<float>(textRows) * 110;
    eng::Image* palette = AddPanel(root, "PopUpChat", {900, height}, Palette::PanelDark);
    palette->rectTransform()->Place({1, 0}, {900, height}, {-10, 70});
    chat->popUpChat = palette->gameObject();
    // Runs on through both loops, so it numbers entries as the chat index does: with 2 animations
    // the first text is entry 2. The listeners capture it by value, since it keeps changing.
    int index = 0;
    for (size_t i = 0; i < animations.size(); ++i, ++index) {
        eng::Button* b = AddButton(palette->gameObject(), "Chat" + std::to_string(index), "", {140, 110}, Palette::Accent);
        eng::RectTransform::Of(b->gameObject())->Place({0, 1}, {140, 110}, {40 + static_cast<float>(i) * 160, -20});
        eng::Image* img = AddImage(b->gameObject(), "Icon", i == 0 ? "icon_heart" : "icon_star", Palette::BackgroundBottom);
        img->raycastTarget = false;
        img->rectTransform()->sizeDelta = {70, 70};
        b->onClick.AddListener([chat, index] { chat->OnButtonChat(index); });
    }
    for (size_t i = 0; i < texts.size(); ++i, ++index) {
        // Even entries go left and odd ones right, with a new row every two: i = 3 lands at x =
        // 460, y = -150 - 110 = -260.
        const float x = i % 2 == 0 ? 40.0f : 460.0f;
        const float y = -150.0f - static_cast<float>(i / 2) * 110;
        eng::Button* b = AddButton(palette->gameObject(), "Chat" + std::to_string(index), texts[i], {400, 96}, Palette::PanelLight);
        eng::RectTransform::Of(b->gameObject())->Place({0, 1}, {400, 96}, {x, y});
        b->onClick.AddListener([chat, index] { chat->OnButtonChat(index); });
    }
    palette->gameObject()->SetActive(false);
    return chat;
}

}  // namespace Velmoor::Tambrel
