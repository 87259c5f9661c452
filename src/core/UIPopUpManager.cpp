/*
 * Opens popups from registered templates, keeps one copy per name in listPopUp and shows that copy
 * again on later calls. CreatePopUp moves the popup to the front of the list, plays its entrance
 * and, if it was hidden, pushes one back action on the game manager. Closing goes the other way:
 * CloseNewestPopUp walks the list from the front, and DisablePopUp hides the object and drops the
 * dim background once nothing shows. Closed copies stay in the list, so being listed does not mean
 * being visible.
 */
#include "core/UIPopUpManager.h"

#include <algorithm>

#include "core/CameraController.h"
#include "core/GameManager.h"
#include "core/UIPopUpNotification.h"
#include "platform/engine/Log.h"
#include "platform/engine/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuild.h"

namespace Velmoor::Tambrel {

namespace {
eng::Ref<UIPopUpManager> g_instance;

// Reads the popup's own active flag, not that of its parents. An empty reference counts as hidden.
bool Shown(const eng::Ref<eng::GameObject>& go) {
    auto* g = go.Get();
    return g && g->activeSelf();
}
}  // namespace

UIPopUpManager* UIPopUpManager::Instance() { return g_instance.Get(); }

// "Prefabs/UI_PopUp_QuitGame" gives "UI_PopUp_QuitGame"; a path without a slash is returned whole.
// Two paths with the same last part would share one copy, because CreatePopUp looks copies up by
// this name.
std::string UIPopUpManager::TemplateName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void UIPopUpManager::RegisterNoticeTemplates() {
    auto notice = [](bool rich) {
        return [rich](eng::GameObject* parent) -> eng::GameObject* {
            eng::GameObject* root = eng::GameObject::Create("Notification", parent);
            // Switched off before the component is added, so that its labels and button are filled
            // in before it can wake.
            root->SetActive(false);
            UIPopUpNotification* popup = rich ? root->AddComponent<UIPopUpNotification>()
                                              : root->AddComponent<UIPopUpNotificationPlain>();
            BuildNotificationTemplate(root, popup, rich);
            return root;
        };
    };
    // Awake runs this for every manager, so a template that is already registered is left as it
    // is.
    if (!eng::Templates::Has(NOTIFICATION_TEMPLATE)) eng::Templates::Register(NOTIFICATION_TEMPLATE, notice(true));
    if (!eng::Templates::Has(NOTIFICATION_PLAIN_TEMPLATE))
        eng::Templates::Register(NOTIFICATION_PLAIN_TEMPLATE, notice(false));
}

UIPopUpManager* UIPopUpManager::AddTo(eng::GameObject* canvas) {
    eng::GameObject* layer = eng::ui::Node(canvas, "PopUps");
    eng::RectTransform::Of(layer)->Stretch();
    // The layer stays off until imgBlack and parentObj are set, so the manager does not wake half
    // wired. The dim background is made before the container, which puts it behind the popups.
    layer->SetActive(false);
    eng::GameObject* dim = eng::ui::AddDimBackground(layer, "DimBackground")->gameObject();
    dim->SetActive(false);
    eng::GameObject* container = eng::ui::Node(layer, "Container");
    eng::RectTransform::Of(container)->Stretch();
    auto* manager = layer->AddComponent<UIPopUpManager>();
    manager->imgBlack = dim;
    manager->parentObj = container;
    layer->SetActive(true);
    return manager;
}

void UIPopUpManager::Awake() {
    g_instance = this;
    // Popups shrink on screens narrower than the target and never grow: a ratio of 0.45 against a
    // target of 0.6 gives 0.75, while 0.8 against 0.6 is capped at 1.
    targetScaleX = std::min(CameraController::CURRENT_RATIO / CameraController::TARGET_RATIO, 1.0f);
    targetScale = {targetScaleX, targetScaleX, 1};
    RegisterNoticeTemplates();
}

void UIPopUpManager::OnDestroy() {
    // Another manager may have taken over the instance before this one is destroyed; only the
    // current holder may clear it.
    if (g_instance == this) g_instance.Reset();
}

void UIPopUpManager::Prune() {
    std::erase_if(listPopUp, [](const eng::Ref<eng::GameObject>& go) { return !go; });
}

// Matches the object's present name, so renaming a copy makes the next CreatePopUp build a second
// one.
eng::GameObject* UIPopUpManager::FindPopUp(const std::string& name) const {
    for (auto& ref : listPopUp)
        if (auto* go = ref.Get(); go && go->name() == name) return go;
    return nullptr;
}

bool UIPopUpManager::AnyPopUpShown() const {
    return std::any_of(listPopUp.begin(), listPopUp.end(), Shown);
}

// `pos` is read only by ScaleFromButton, and `keepScale` only when the copy is first made. An
// unknown template returns null before the dim background or the back stack is touched.
eng::GameObject* UIPopUpManager::CreatePopUp(const std::string& obj, PopUpAppearType appearType, float timeAnimationAppear,
                                             eng::Vec3 pos, bool keepScale, bool hasBlackBG) {
    Prune();
    std::string name = TemplateName(obj);
    eng::GameObject* popup = FindPopUp(name);
    bool wasShown = false;
    if (popup) {
        // Must be read before SetActive(true) below, since it decides whether a back action is
        // added.
        wasShown = popup->activeSelf();
        auto it = std::find_if(listPopUp.begin(), listPopUp.end(), [&](auto& r) { return r.Get() == popup; });
        // Moves the reopened popup to the front and keeps the order of the others: opening C in
        // [A, B, C] gives [C, A, B].
        std::rotate(listPopUp.begin(), it, it + 1);
    } else {
        eng::GameObject* parent = parentObj.Get();
        if (!parent) parent = gameObject();
        // Built under a hidden holder, so that nothing in the copy wakes before it is in place.
        eng::GameObject* holder = eng::GameObject::Create("PopUpHolder", parent);
        holder->SetActive(false);
        popup = eng::Templates::Instantiate(obj, holder);
        if (!popup) {
            eng::GameObject::DestroyImmediate(holder);
            eng::Log::Error("[UIPopUpManager] No popup template: " + obj);
            return nullptr;
        }
        popup->SetName(name);
        // Turned off by its own flag first; otherwise leaving the hidden holder for a live parent
        // would wake it before its scale is set.
        popup->SetActive(false);
        popup->SetParent(parent);
        // Empty by now and known to nobody else.
        eng::GameObject::DestroyImmediate(holder);
        popup->localScale = keepScale ? eng::Vec3{1, 1, 1} : targetScale;
        listPopUp.insert(listPopUp.begin(), popup);
    }
    // Without a black background the dim object is left as it is, since an older popup may still
    // need it.
    if (hasBlackBG)
        if (auto* dim = imgBlack.Get(); dim && !dim->activeSelf()) dim->SetActive(true);
    // The last sibling is drawn over the other popups, which matches its place at the front of the
    // list.
    popup->SetAsLastSibling();
    popup->SetActive(true);
    if (appearType != PopUpAppearType::None) PlayAppear(popup, appearType, timeAnimationAppear, pos);
    // One back action per popup that is showing: opening a popup that already shows adds none.
    if (!wasShown)
        GameManager::Instance()->AddButtonBackAction(this, &UIPopUpManager::CloseNewestPopUp, "CloseNewestPopUp");
    return popup;
}

void UIPopUpManager::PlayAppear(eng::GameObject* popup, PopUpAppearType appearType, float time, eng::Vec3 pos) {
    // A popup reopened during its entrance would otherwise have two animations writing the same
    // position or scale.
    eng::Tweens::Kill(popup);
    // Laid out once first, so that the layout reads the moves below back instead of replacing them.
    if (auto* rect = eng::RectTransform::Of(popup)) rect->Sync();
    // The setters hold a reference, not a raw pointer, so a step that runs after the popup is
    // destroyed does nothing.
    eng::Ref<eng::GameObject> ref = popup;
    auto setLocal = [ref](eng::Vec3 p) {
        if (auto* g = ref.Get()) g->localPosition = p;
    };
    auto setScale = [ref](eng::Vec3 s) {
        if (auto* g = ref.Get()) g->localScale = s;
    };
    float z = popup->localPosition.z;
    switch (appearType) {
    case PopUpAppearType::MoveDownToUp:
        popup->localPosition = {0, -1000, z};
        eng::Tweens::Vector(popup, popup->localPosition, {0, 0, z}, time, setLocal).SetEase(eng::Ease::OutExpo);
        break;
    case PopUpAppearType::ScaleSmallToBig:
        // With a targetScale of 0.75 the popup starts at 0.525; OutBack carries it a little past
        // 0.75 before it settles.
        popup->localScale = targetScale * 0.7f;
        eng::Tweens::Vector(popup, popup->localScale, targetScale, time, setScale).SetEase(eng::Ease::OutBack);
        break;
    case PopUpAppearType::ScaleFromButton: {
        // Set in world space first, so that the localPosition read for the move below is the
        // button's place in the parent's space.
        popup->SetWorldPosition(pos);
        popup->localScale = {0.2f, 0.2f, 1};
        eng::Tweens::Vector(popup, popup->localScale, targetScale, time, setScale).SetEase(eng::Ease::InOutQuad);
        // The middle of the popup layer, where a popup rests.
        eng::Tweens::Vector(popup, popup->localPosition, {0, 0, z}, time, setLocal).SetEase(eng::Ease::InOutQuad);
        break;
    }
    case PopUpAppearType::MoveLeftToRight:
        popup->localPosition = {-1000, 0, z};
        eng::Tweens::Vector(popup, popup->localPosition, {0, 0, z}, time, setLocal);
        break;
    case PopUpAppearType::None:
        break;
    }
}

void UIPopUpManager::CreateNotificationPopUp(const std::string& title, const std::string& description,
                                             std::function<void()> action, bool plainText) {
    // Raised before the popup opens, so it already holds while the popup is being enabled. The
    // notice lowers it in its ClosePopUp; the last branch here lowers it when no notice could be
    // opened.
    isShowNotifi = true;
    eng::GameObject* popup = CreatePopUp(plainText ? objNotiPlain : objNoti, PopUpAppearType::ScaleSmallToBig, 0.4f, {}, false, true);
    auto* notice = popup ? popup->GetComponent<UIPopUpNotification>() : nullptr;
    if (notice) notice->SetUp(title, description, std::move(action));
    else isShowNotifi = false;
}

void UIPopUpManager::CreatePopupChristmas() {
    CreatePopUp(CHRISTMAS_TEMPLATE, PopUpAppearType::ScaleSmallToBig, 0.4f, {}, false, true);
}

void UIPopUpManager::CreatePopupQuitGame() {
    eng::Log::Info("CreatePopupQuitGame");
    CreatePopUp(QUIT_GAME_TEMPLATE, PopUpAppearType::ScaleSmallToBig, 0.4f, {}, false, true);
}

eng::GameObject* UIPopUpManager::CreatePopUpHalloween(std::function<void()> success, std::function<void()> failed) {
    if (!eng::Templates::Has(EVENT_HALLOWEEN_TEMPLATE)) {
        eng::Log::Error("[UIPopUpManager] No popup template: " + EVENT_HALLOWEEN_TEMPLATE);
        return nullptr;
    }
    eng::GameObject* popup = CreatePopUp(EVENT_HALLOWEEN_TEMPLATE, PopUpAppearType::ScaleSmallToBig, 0.4f, {}, false, true);
    // Handed over after the popup is already active, so its OnEnable cannot count on them. Each
    // opening replaces both actions, even with empty ones.
    if (auto* gift = popup ? popup->GetComponent<UIPopUpEventGift>() : nullptr) gift->AddAction(std::move(success), std::move(failed));
    return popup;
}

void UIPopUpManager::CloseNewestPopUp() {
    Prune();
    for (auto& ref : listPopUp)
        if (Shown(ref)) {
            // The second argument marks a back press, so the popup does not take another back
            // action off the stack.
            if (auto* popup = ref.Get()->GetComponent<UIPopUp>()) popup->ClosePopUp(false, true);
            else DisablePopUp(ref.Get());
            // Leaves the loop at once: closing can run a notice's action, which may open a popup
            // and reorder or grow listPopUp.
            return;
        }
}

bool UIPopUpManager::DisablePopUp(eng::GameObject* obj) {
    bool hid = false;
    for (auto& ref : listPopUp)
        if (ref.Get() == obj && obj->activeSelf()) {
            obj->SetActive(false);
            hid = true;
            break;
        }
    // Checked even when nothing was hidden, so the dim background also goes if the popup had been
    // switched off elsewhere.
    if (!AnyPopUpShown())
        if (auto* dim = imgBlack.Get()) dim->SetActive(false);
    return hid;
}

// The object and method must be the same pair that CreatePopUp added, or the entry is not matched.
void UIPopUpManager::RemoveBackAction() {
    GameManager::Instance()->RemoveButtonBackAction(this, &UIPopUpManager::CloseNewestPopUp);
}

}  // namespace Velmoor::Tambrel
