#include "progression/ResultScene.h"

#include "core/GameManager.h"
#include "core/ProfileManager.h"
#include "core/SceneHelper.h"
#include "core/SceneIDs.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "gameplay/CounterGame.h"
#include "platform/ui/UiBuild.h"

namespace Velmoor::Tambrel {

namespace {

// The buttons and the back key of the screen.
class ResultScreen : public eng::Component {
public:
    void Start() override { GameManager::Instance()->AddButtonBackAction(this, &ResultScreen::OnButtonHome, "OnButtonHome"); }
    void OnButtonHome() { SceneHelper::LoadScene(SceneIDs::MenuHome, nullptr, false); }
    void OnButtonReplay() {
        SongPtr song = GameManager::CurrentSong();
        if (!song) {
            OnButtonHome();
            return;
        }
        if (ProfileManager::Instance()->Life() <= 0) {
            if (auto* popups = UIPopUpManager::Instance())
                popups->CreateNotificationPopUp(ScriptLocalization::PLAY_FAILED(), ScriptLocalization::NOT_ENOUGHT_LIFE());
            return;
        }
        GameManager::Instance()->PlaySong(song);
    }
};

}  // namespace

void ResultScene::Build(eng::Scene&) {
    using namespace eng::ui;
    eng::GameObject* canvas = MakeCanvas("Canvas");
    auto* background = AddImage(canvas, "Background", "white", Palette::BackgroundTop);
    background->gradientBottom = Palette::BackgroundBottom;
    background->rectTransform()->Stretch();

    SongPtr song = GameManager::CurrentSong();
    auto* title = AddText(canvas, "TextSongName", song ? song->Name : "", 72);
    title->fontStyle = eng::FontStyle::Bold;
    title->rectTransform()->Place({0.5f, 0.72f}, {960, 140});
    auto* score = AddText(canvas, "TextScore", std::to_string(CounterGame::GetValue(KeyCounter::Score)), 160, Palette::Accent);
    score->fontStyle = eng::FontStyle::Bold;
    score->rectTransform()->Place({0.5f, 0.56f}, {900, 220});

    auto* replay = AddButton(canvas, "ButtonReplay", ScriptLocalization::Get("REPLAY"));
    eng::RectTransform::Of(replay->gameObject())->Place({0.5f, 0.34f}, {480, 140});
    auto* home = AddButton(canvas, "ButtonHome", ScriptLocalization::Get("HOME"), {480, 140}, Palette::PanelLight);
    eng::RectTransform::Of(home->gameObject())->Place({0.5f, 0.24f}, {480, 140});

    auto* screen = canvas->AddComponent<ResultScreen>();
    replay->onClick.AddListener(eng::Callback<>::Of(screen, &ResultScreen::OnButtonReplay));
    home->onClick.AddListener(eng::Callback<>::Of(screen, &ResultScreen::OnButtonHome));
    UIPopUpManager::AddTo(canvas);
}

}  // namespace Velmoor::Tambrel
