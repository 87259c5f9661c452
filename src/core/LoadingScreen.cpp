/*
 * Shows a single overlay during a wait and reports the end of that wait through an optional pair
 * of actions. Instance() finds or builds the overlay and keeps it across scene changes. The two
 * OnLoadingScreen forms open it, and OffLoadingScreen closes it for the cancel button, a loaded
 * scene and the time-out in Update, with its arguments deciding whether an action runs.
 */
#include "core/LoadingScreen.h"

#include "core/ScriptLocalization.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/UiBuild.h"

using Velmoor::Tambrel::ScriptLocalization;

namespace {
// Above every scene's canvases.
constexpr int kSortingOrder = 900;
}  // namespace

// Does nothing if the name is taken, so a template registered earlier is kept.
void LoadingScreen::RegisterTemplate() {
    if (eng::Templates::Has(TEMPLATE)) return;
    eng::Templates::Register(TEMPLATE, [](eng::GameObject* parent) -> eng::GameObject* {
        using namespace eng::ui;
        eng::GameObject* root = MakeCanvas("LoadingScreen", kSortingOrder);
        if (parent) root->SetParent(parent);
        // Stays inactive until the component has its fields, because activation is what wakes it.
        root->SetActive(false);
        eng::GameObject* view = AddDimBackground(root, "Loading", 0.7f)->gameObject();
        auto* circle = AddImage(view, "Circle", "ring", Palette::Accent);
        circle->type = eng::Image::Type::Filled;
        circle->fillAmount = 0.7f;
        // Above the middle: a game's start tile lies in the lower half, under the overlay.
        circle->rectTransform()->Place({0.5f, 0.66f}, {180, 180});
        auto* text = AddText(view, "Text", ScriptLocalization::LOADING(), 52, Palette::Text, eng::TextAnchor::MiddleLeft);
        text->rectTransform()->Place({0.5f, 0.57f}, {360, 90});
        auto* cancel = AddButton(view, "ButtonCancel", ScriptLocalization::Get("CANCEL"), {380, 120}, Palette::PanelLight);
        eng::RectTransform::Of(cancel->gameObject())->Place({0.5f, 0.46f}, {380, 120});
        auto* screen = root->AddComponent<LoadingScreen>();
        screen->loadingObj = view;
        screen->txtLoading = text;
        screen->loadingCircle = circle->gameObject();
        screen->m_btnCancle = cancel->gameObject();
        eng::Ref<LoadingScreen> self = screen;
        cancel->onClick.AddListener([self] {
            if (auto* s = self.Get()) s->OnButtonCancle();
        });
        // Hides the view and not the root, which has to stay active for Update to run once the
        // overlay is opened.
        view->SetActive(false);
        cancel->gameObject()->SetActive(false);
        root->SetActive(true);
        return root;
    });
}

LoadingScreen* LoadingScreen::Instance() {
    // std::mutex is not recursive: code that runs during the creation below must not call
    // Instance() or HasInstance().
    std::lock_guard<std::mutex> lock(m_Lock);
    if (auto* live = m_instance.Get()) return live;
    auto found = eng::FindObjectsOfType<LoadingScreen>(true);
    for (auto* f : found)
        if (!f->gameObject()->IsDestroyed()) {
            m_instance = f;
            return f;
        }
    RegisterTemplate();
    eng::GameObject* root = eng::Templates::Instantiate(TEMPLATE);
    auto* created = root ? root->GetComponent<LoadingScreen>() : nullptr;
    if (!created) {
        // A replaced template without the component: the overlay works without a view.
        if (!root) root = eng::GameObject::Create("LoadingScreen");
        created = root->AddComponent<LoadingScreen>();
    }
    m_instance = created;
    root->SetName("LoadingScreen_Singleton");
    eng::GameObject::DontDestroyOnLoad(root);
    return created;
}

bool LoadingScreen::HasInstance() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return static_cast<bool>(m_instance);
}

void LoadingScreen::Awake() {
    // Instance() holds the lock while it creates the overlay, which wakes it here.
    LoadingScreen* live = m_instance.Get();
    if (live && live != this) {
        eng::GameObject::Destroy(gameObject());
        return;
    }
    m_instance = this;
    // Meant for a root object; an overlay with a parent shares the lifetime of that parent.
    if (!gameObject()->parent()) eng::GameObject::DontDestroyOnLoad(gameObject());
    // Set up at creation, not before the first frame: an overlay shown in the frame it was made
    // must keep its state and its time-out.
    isLoading = false;
    eng::Ref<LoadingScreen> self = this;
    sceneLoadedId_ = eng::SceneManager::AddSceneLoaded([self](eng::Scene&) {
        if (auto* s = self.Get()) s->OnSceneLoaded();
    });
}

void LoadingScreen::OnDestroy() {
    if (sceneLoadedId_) eng::SceneManager::RemoveSceneLoaded(sceneLoadedId_);
    sceneLoadedId_ = 0;
    // A duplicate destroyed by Awake must not clear the reference to the live overlay.
    if (m_instance == this) m_instance.Reset();
}

bool LoadingScreen::IsCancelShowing() const {
    auto* button = m_btnCancle.Get();
    return button && button->activeSelf();
}

// With keep set, a scene load does not close the overlay and MAX_TIME_KEEP_LOADING is its limit.
// Actions left from an earlier call are dropped without being run.
void LoadingScreen::OnLoadingScreen(bool keep) {
    totalTimeWait = 0;
    keepLoading = keep;
    if (auto* view = loadingObj.Get()) view->SetActive(true);
    isLoading = true;
    m_loadingSuccess = nullptr;
    m_loadingFailed = nullptr;
    if (auto* button = m_btnCancle.Get()) button->SetActive(false);
}

// Replaces the actions of an earlier call without running them and restarts the waiting time from
// zero.
void LoadingScreen::OnLoadingScreen(std::function<void()> loadingSuccess, std::function<void()> loadingFailed,
                                    bool showButtonCancel) {
    totalTimeWait = 0;
    if (auto* view = loadingObj.Get()) view->SetActive(true);
    isLoading = true;
    m_loadingSuccess = std::move(loadingSuccess);
    m_loadingFailed = std::move(loadingFailed);
    if (auto* button = m_btnCancle.Get()) button->SetActive(showButtonCancel);
}

// The first argument decides whether an action runs at all, the second which one: (true, false)
// runs the failed action, while false in the first place drops both.
void LoadingScreen::OffLoadingScreen(bool hasActionLoading, bool resultAction) {
    if (auto* view = loadingObj.Get()) view->SetActive(false);
    isLoading = false;
    // Taken out first: an action may show the overlay again with new actions.
    auto success = std::move(m_loadingSuccess);
    auto failed = std::move(m_loadingFailed);
    // A moved-from std::function has an unspecified value, so both are emptied explicitly.
    m_loadingSuccess = nullptr;
    m_loadingFailed = nullptr;
    if (!hasActionLoading) return;
    if (resultAction) {
        if (success) success();
    } else if (failed) {
        eng::Log::Info("Raise loading failed acctions!");
        failed();
    }
}

void LoadingScreen::OnButtonCancle() { OffLoadingScreen(true, false); }

void LoadingScreen::OnSceneLoaded() {
    // A scene load ends the wait without a result, so neither action runs.
    if (isLoading && !keepLoading) OffLoadingScreen(false, false);
}

void LoadingScreen::Update() {
    if (!isLoading) return;
    float dt = eng::Time::deltaTime();
    timeCount += dt;
    totalTimeWait += dt;
    if (timeCount >= timeAnimation) {
        timeCount = 0;
        // Goes through 0, 1, 2 and 3 dots and back: after three, (3 + 1) % 4 = 0.
        dotLoadingText = (dotLoadingText + 1) % 4;
        if (auto* text = txtLoading.Get()) text->text = ScriptLocalization::LOADING() + std::string(dotLoadingText, '.');
    }
    if (auto* circle = loadingCircle.Get()) circle->localEulerAngles.z -= 100.0f * dt;
    // While the cancel button shows, the player decides when to stop and no limit applies.
    // Otherwise a time-out counts as a failure.
    if (!IsCancelShowing() && totalTimeWait >= (keepLoading ? MAX_TIME_KEEP_LOADING : MAX_TIME_LOADING))
        OffLoadingScreen(true, false);
}
