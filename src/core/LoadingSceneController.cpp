/*
 * Runs an optional loading action and then moves to the target scene, driven by a coroutine that
 * Awake starts. The action reports back through two events whose handlers set loadingDone, and
 * LoadingTask polls that flag each frame. A failure shows another view and leaves the coroutine
 * waiting until a reload succeeds or the player goes back. The static fields are the input and
 * have to be set before Build, which reads them and wakes the controller at its end.
 */
#include "core/LoadingSceneController.h"

#include "core/EventDispatcher.h"
#include "core/GameManager.h"
#include "core/SceneIDs.h"
#include "core/ScriptLocalization.h"
#include "core/Shared.h"
#include "core/StorageManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/host/DisplaySettings.h"
#include "platform/ui/UiBuild.h"
#include "songs/SongUploader.h"

namespace Velmoor::Tambrel {

using Velmoor::Tambrel::RandomExtension;

namespace {
eng::Ref<LoadingSceneController> g_current;

void SetActive(const eng::Ref<eng::GameObject>& go, bool on) {
    if (auto* g = go.Get()) g->SetActive(on);
}
}  // namespace

LoadingSceneController* LoadingSceneController::Current() { return g_current.Get(); }

void LoadingSceneController::ResetStatics() {
    SceneTarget = SceneIDs::MenuHome;
    LoadingAction = nullptr;
    MIN_TIME_LOADING = 0;
    isFirstTimeLoading = false;
}

void LoadingSceneController::Awake() {
    g_current = this;
    // False means that no visit has happened yet; from then on the flag stays true. Later visits
    // start at 0 and, with a minimum of 0, may go on as soon as the target is ready.
    if (isFirstTimeLoading) {
        timeLoading = 0;
    } else {
        timeLoading = -2;
        isFirstTimeLoading = true;
    }
    eng::DisplaySettings::backgroundLoadingPriority = eng::LoadingPriority::Normal;
    if (LoadingAction) {
        // Registered before the action runs, so that a result posted during it is not lost.
        auto* bus = EventDispatcher::Instance();
        bus->RegisterListener(EventID::LoadSongFailed, EventCallback::Of(this, &LoadingSceneController::LoadingFailed));
        bus->RegisterListener(EventID::LoadSongSucess, EventCallback::Of(this, &LoadingSceneController::LoadingSuccess));
        listening_ = true;
        waitLoadingAction = true;
        // Called through a copy: the action may assign LoadingAction, and must not destroy the
        // function it is running in.
        auto action = LoadingAction;
        eng::Engine::Guard(action, "loading action");
    }
    // Started last, so that a result the action posted at once is already in loadingDone when the
    // task first tests it.
    StartCoroutine(LoadingTask(), "LoadingTask");
}

// Waits in two stages. The target's load does not begin until the action has succeeded; it then
// runs with activation held back until it is ready and the minimum time is over. Time spent on the
// action does not count towards that minimum.
eng::Task LoadingSceneController::LoadingTask() {
    while (waitLoadingAction && !loadingDone) co_await eng::WaitFrame();
    eng::SceneManager::UnloadUnusedAssets();
    load_ = eng::SceneManager::LoadSceneAsync(SceneTarget);
    load_->allowSceneActivation = false;
    while (!load_->isDone) {
        timeLoading += eng::Time::deltaTime();
        // The flag is tested again here because a failure event that arrives during the load sets
        // it back to false.
        if (load_->progress >= 0.9f && timeLoading >= MIN_TIME_LOADING && (!waitLoadingAction || loadingDone)) {
            eng::DisplaySettings::backgroundLoadingPriority = eng::LoadingPriority::Low;
            load_->allowSceneActivation = true;
        }
        co_await eng::WaitFrame();
    }
}

void LoadingSceneController::Update() {
    // Scaled by the frame time, so the spinner turns 100 degrees per second at any frame rate.
    if (auto* piece = loadingPiece.Get()) piece->localEulerAngles.z -= 100.0f * eng::Time::deltaTime();
    if (isShowDownloadPercent)
        if (auto* text = txtDownloading.Get())
            text->text = std::to_string(SongUploader::Instance()->downloadProcess) + PercentString;
}

// Both OnDisable and OnDestroy may come here; listening_ makes the second call do nothing. The
// callbacks must match those registered in Awake.
void LoadingSceneController::RemoveListeners() {
    if (!listening_) return;
    listening_ = false;
    if (!EventDispatcher::HasInstance()) return;
    auto* bus = EventDispatcher::Instance();
    bus->RemoveListener(EventID::LoadSongFailed, EventCallback::Of(this, &LoadingSceneController::LoadingFailed));
    bus->RemoveListener(EventID::LoadSongSucess, EventCallback::Of(this, &LoadingSceneController::LoadingSuccess));
}

void LoadingSceneController::OnDisable() {
    if (waitLoadingAction) RemoveListeners();
}

void LoadingSceneController::OnDestroy() {
    // A controller destroyed without being disabled first must not stay on the bus either.
    RemoveListeners();
    // A newer controller may already have put itself here in its Awake, and must stay current.
    if (g_current == this) g_current.Reset();
}

eng::GameObject* LoadingSceneController::SpinnerGroup() const {
    auto* piece = loadingPiece.Get();
    return piece ? piece->parent() : nullptr;
}

void LoadingSceneController::ShowDownloadPercent() {
    isShowDownloadPercent = true;
    if (auto* text = txtDownloading.Get()) text->gameObject()->SetActive(true);
    SetActive(btnCancelDownload, false);
}

// Switches no scene itself: LoadingTask finds the flag set at its next test and goes on.
void LoadingSceneController::LoadingSuccess(const EventParam&) {
    loadingDone = true;
    SetActive(btnCancelDownload, false);
}

void LoadingSceneController::LoadingFailed(const EventParam&) {
    eng::DisplaySettings::backgroundLoadingPriority = eng::LoadingPriority::Low;
    // Keeps LoadingTask from activating the target while the failure view is up.
    loadingDone = false;
    SetActive(loadingIcon, false);
    if (auto* group = SpinnerGroup()) group->SetActive(false);
    if (auto* text = txtDownloading.Get()) text->gameObject()->SetActive(false);
    SetActive(loadingFailObj, true);
    SetActive(btnCancelDownload, false);
}

// Starts no second coroutine and registers nothing: the task and the listeners from Awake still
// serve the repeated action.
void LoadingSceneController::OnButtonReload() {
    if (!LoadingAction) return;
    auto action = LoadingAction;
    eng::Engine::Guard(action, "loading action");
    loadingDone = false;
    SetActive(loadingIcon, true);
    if (auto* group = SpinnerGroup()) group->SetActive(true);
    if (auto* text = txtDownloading.Get()) text->gameObject()->SetActive(true);
    SetActive(loadingFailObj, false);
    SetActive(btnCancelDownload, true);
}

void LoadingSceneController::OnButtonBack() {
    // The song could not be loaded and is given up: it was never played, so its life comes back.
    if (GameManager::HasInstance()) GameManager::Instance()->GiveBackPlayLife();
    // Goes straight to the menu, whatever SceneTarget holds.
    eng::SceneManager::LoadScene(SceneIDs::MenuHome);
}

// Leaves the view as it is; that changes when a result event arrives.
void LoadingSceneController::OnButtonCancelDownload() { StorageManager::Instance()->CancelDownloadFile(); }

void LoadingSceneController::RandomTip() {
    int shown = RandomExtension::GetRandomNumber(0, 3);
    // Each tip is set either way, so another call also hides the tip shown before: drawing 1
    // leaves tip[1] on and the other two off.
    for (int i = 0; i < 3; ++i) SetActive(tip[i], i == shown);
}

void LoadingScene::Build(eng::Scene&) {
    using namespace eng::ui;
    eng::GameObject* canvas = MakeCanvas("Canvas");
    auto* background = AddImage(canvas, "Background", "white", Palette::BackgroundTop);
    background->gradientBottom = Palette::BackgroundBottom;
    background->rectTransform()->Stretch();

    eng::GameObject* icon = AddImage(canvas, "LoadingIcon", "icon_notes", Palette::Accent)->gameObject();
    eng::RectTransform::Of(icon)->Place({0.5f, 0.62f}, {220, 220});

    eng::GameObject* spinnerGroup = Node(canvas, "Spinner");
    eng::RectTransform::Of(spinnerGroup)->Place({0.5f, 0.45f}, {160, 160});
    // Three quarters of a ring, so that its turn shows.
    auto* piece = AddImage(spinnerGroup, "Piece", "ring", Palette::Text);
    piece->type = eng::Image::Type::Filled;
    piece->fillAmount = 0.75f;
    piece->rectTransform()->Stretch();

    auto* percent = AddText(canvas, "TextDownloading", "0" + LoadingSceneController::PercentString, 48);
    percent->rectTransform()->Place({0.5f, 0.36f}, {600, 80});
    percent->gameObject()->SetActive(false);

    auto* cancel = AddButton(canvas, "ButtonCancelDownload", ScriptLocalization::Get("CANCEL"), {420, 120}, Palette::PanelLight);
    eng::RectTransform::Of(cancel->gameObject())->Place({0.5f, 0.22f}, {420, 120});
    // Offered when there is an action to wait for, as LoadingAction stands at the time of
    // building.
    cancel->gameObject()->SetActive(static_cast<bool>(LoadingSceneController::LoadingAction));

    eng::GameObject* fail = Node(canvas, "LoadingFail");
    eng::RectTransform::Of(fail)->Stretch();
    auto* failPanel = AddPanel(fail, "Panel", {860, 620});
    auto* failText = AddText(failPanel->gameObject(), "Text", ScriptLocalization::Get("LOADING_FAILED"), 52);
    failText->rectTransform()->Place({0.5f, 0.72f}, {780, 160});
    auto* reload = AddButton(failPanel->gameObject(), "ButtonReload", ScriptLocalization::Get("RELOAD"));
    eng::RectTransform::Of(reload->gameObject())->Place({0.5f, 0.42f}, {420, 130});
    auto* back = AddButton(failPanel->gameObject(), "ButtonBack", ScriptLocalization::Get("BACK"), {420, 130}, Palette::PanelLight);
    eng::RectTransform::Of(back->gameObject())->Place({0.5f, 0.16f}, {420, 130});
    fail->SetActive(false);

    eng::GameObject* tips = Node(canvas, "Tips");
    eng::RectTransform::Of(tips)->Place({0.5f, 0.1f}, {960, 140});
    std::array<eng::GameObject*, 3> tipObjects{};
    const std::string tipTexts[3] = {ScriptLocalization::Get("LOADING_TIP_0"), ScriptLocalization::Get("LOADING_TIP_1"),
                                    ScriptLocalization::Get("LOADING_TIP_2")};
    for (int i = 0; i < 3; ++i) {
        auto* t = AddText(tips, "Tip" + std::to_string(i), tipTexts[i], 36, Palette::TextMuted);
        t->rectTransform()->Stretch();
        t->gameObject()->SetActive(false);
        tipObjects[i] = t->gameObject();
    }

    // The controller wakes with its scene objects in place.
    eng::GameObject* root = eng::GameObject::Create("LoadingSceneController");
    // An inactive root puts off Awake until the fields below are set. Awake runs the loading
    // action, which may fail at once, and LoadingFailed would then find no views to switch.
    root->SetActive(false);
    auto* controller = root->AddComponent<LoadingSceneController>();
    controller->loadingPiece = piece->gameObject();
    controller->loadingIcon = icon;
    controller->loadingFailObj = fail;
    controller->txtDownloading = percent;
    controller->btnCancelDownload = cancel->gameObject();
    for (int i = 0; i < 3; ++i) controller->tip[i] = tipObjects[i];
    // The handlers test this reference at each click, so a click after the controller is gone does
    // nothing.
    eng::Ref<LoadingSceneController> self = controller;
    reload->onClick.AddListener([self] {
        if (auto* c = self.Get()) c->OnButtonReload();
    });
    back->onClick.AddListener([self] {
        if (auto* c = self.Get()) c->OnButtonBack();
    });
    cancel->onClick.AddListener([self] {
        if (auto* c = self.Get()) c->OnButtonCancelDownload();
    });
    root->SetActive(true);
    controller->RandomTip();
}

}  // namespace Velmoor::Tambrel
