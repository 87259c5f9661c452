/*
 * Runs the display of the game scene: score, star and crown bars, flying awards, gift boxes,
 * online cards and a few buttons. A score event makes it read the counters and the board's state
 * again, while awards, boxes and the start text come in through direct calls. Timed steps are
 * coroutines, several of them named so that a new request can stop the one before, and movement is
 * done by tweens on the moved nodes. Since nodes can die in between, tasks and closures mostly
 * hold references that are checked again on use.
 */
#include "gameplay/UIMainGameController.h"

#include <algorithm>

#include "core/EventDispatcher.h"
#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "core/HighScoreManager.h"
#include "core/SceneHelper.h"
#include "core/SceneIDs.h"
#include "core/ScriptLocalization.h"
#include "gameplay/CounterGame.h"
#include "gameplay/GameplayBridge.h"
#include "gameplay/MainGameSceneManager.h"
#include "gameplay/NoteSimple.h"
#include "gameplay/ScoreToSprite.h"
#include "gameplay/SpeedGameController.h"
#include "gameplay/TambrelGamePlay.h"
#include "platform/engine/Format.h"
#include "platform/render/Camera.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

namespace {
// Takes a node or a component; for a component its whole node is switched. An unset or dead
// reference is skipped, so callers need no check of their own.
template <typename T>
void Show(const eng::Ref<T>& ref, bool on) {
    if (T* c = ref.Get()) {
        if constexpr (std::is_same_v<T, eng::GameObject>) c->SetActive(on);
        else c->gameObject()->SetActive(on);
    }
}
void PlayEffect(eng::ParticleEmitter* fx) {
    if (!fx) return;
    // The node is switched on before playing, and an effect still running is stopped first so that
    // a repeated call starts it again.
    fx->gameObject()->SetActive(true);
    fx->Stop(true);
    fx->Play();
}
}  // namespace

// ---- The reusable punch ----------------------------------------------------------------------

void ReusablePunch::Set(eng::GameObject* node, eng::Vec3 rest, eng::Vec3 punch, float duration, int vibrato, float elasticity) {
    // Only stores the settings; nothing moves until Restart.
    node_ = node;
    rest_ = rest;
    punch_ = punch;
    duration_ = duration;
    vibrato_ = vibrato;
    elasticity_ = elasticity;
}

void ReusablePunch::Restart() {
    eng::GameObject* node = node_.Get();
    if (!node) return;
    // The running punch goes before the scale is put back, or the old tween could write over the
    // new one when taps come quickly.
    handle_.Kill();
    node->localScale = rest_;
    // Counts punches really started; a call with a dead node has already returned.
    ++starts_;
    // The tween dies with its target, so the node is alive whenever this runs; a bare pointer
    // keeps the closure small enough not to allocate on every tap.
    handle_ = eng::Tweens::Punch(node, rest_, punch_, duration_, vibrato_, elasticity_, [node](eng::Vec3 s) { node->localScale = s; });
}

// ---- The display -----------------------------------------------------------------------------

UIMainGameController::UIMainGameController() { s_instance = this; }

void UIMainGameController::Awake() {
    s_instance = this;
    MakeBannerRoom();
}

void UIMainGameController::MakeBannerRoom() {
    // A flag never saved reads as 0, so until it is set the layout is left as it is.
    if (eng::Prefs::GetInt(PlayerPrefDefine::FIRST_TIME_PLAY_GAME, 0) == 0) return;
    if (GameManager::RemoteConfigData().BannerPosition == 0) return;
    // The banner layout makes room on the board and tells where its areas end; until a banner is
    // laid out both edges are 0 and nothing moves.
    auto& banner = GameplayBridge::banner;
    GameplayBridge::Call(banner.ResizeBoard);
    const float bottomTop = banner.BottomAreaTopOffset ? banner.BottomAreaTopOffset() : 0.0f;
    const float topBottom = banner.TopAreaBottomOffset ? banner.TopAreaBottomOffset() : 0.0f;
    eng::Camera* camera = eng::Camera::main();
    const float half = camera ? camera->orthographicSize : 9.6f;
    float up = bottomTop / 1920 * half;
    float down = topBottom / 1920 * half;
    // Online the top nodes go down by a further 200/1920 of the half height (1 unit when that is
    // 9.6), so they move even while both banner edges are 0.
    if (GameRun::playMode == PlayMode::Online) down -= 200.0f / 1920 * half;
    auto move = [](const std::vector<eng::Ref<eng::GameObject>>& list, float dy) {
        if (dy == 0) return;
        for (const auto& ref : list)
            if (eng::GameObject* go = ref.Get()) {
                // A UI node is laid out once first, so that the layout keeps the move.
                if (auto* rect = eng::RectTransform::Of(go)) rect->Sync();
                eng::Vec3 p = go->WorldPosition();
                go->SetWorldPosition({p.x, p.y + dy, p.z});
            }
    };
    move(m_objBottomNeedResize, up);
    move(m_objTopNeedResize, down);
}

void UIMainGameController::OnEnable() {
    auto* bus = EventDispatcher::Instance();
    // OnDisable has to remove the same two pairs of event and method, so a listener added here
    // needs its counterpart there.
    bus->RegisterListener(EventID::OnIncreaseScore, EventCallback::Of(this, &UIMainGameController::DisplayScore));
    bus->RegisterListener(EventID::OnIncreaseScore, EventCallback::Of(this, &UIMainGameController::DisplayGamePercent));
}

void UIMainGameController::OnDisable() {
    // The dispatcher may already be gone when the scene is torn down, so its existence is checked
    // before Instance() is used.
    if (EventDispatcher::HasInstance()) {
        auto* bus = EventDispatcher::Instance();
        bus->RemoveListener(EventID::OnIncreaseScore, EventCallback::Of(this, &UIMainGameController::DisplayScore));
        bus->RemoveListener(EventID::OnIncreaseScore, EventCallback::Of(this, &UIMainGameController::DisplayGamePercent));
    }
    // Only the display's own tasks stop: the managers' tasks (lives, count-ups, saves) run on.
    StopAllCoroutines();
    // A gift in flight still counts.
    if (pendingGifts > 0) CounterGame::AddValue(KeyCounter::Gift, pendingGifts);
    // With the count at zero and the image tweens killed below, no finishing flight can add the
    // same gifts a second time.
    pendingGifts = 0;
    for (const auto& img : imgBonus)
        if (auto* i = img.Get()) eng::Tweens::Kill(i->gameObject());
}

void UIMainGameController::Start() {
    const SongPtr& song = GameRun::CurrentSong;
    // An upload shows an empty name when there is no song and hides the best score. In the other
    // modes a missing song leaves both texts untouched.
    if (GameRun::playMode == PlayMode::SongUpload) {
        if (auto* t = txtSongName.Get()) t->SetTextFitted(song ? song->Name : "");
        Show(txtBestScore, false);
    } else if (song) {
        if (auto* t = txtSongName.Get()) t->SetTextFitted(song->Name);
        if (auto* t = txtBestScore.Get())
            t->text = eng::Format(ScriptLocalization::HIGHEST_SCORE(), HighScoreManager::GetHighScore(song->Name, ScoreType::Score));
    }
    if (auto* score = scoreDisplay.Get()) {
        score->DisplayScore(0);
        // Sets up the punch that each score event restarts: 0.1 around a scale of one, for 0.2
        // seconds. Without a score display it has no node and Restart does nothing.
        animationScore.Set(score->gameObject(), eng::Vec3::One(), {0.1f, 0.1f, 0}, 0.2f, 10, 1);
    }
    if (GameRun::playMode == PlayMode::Online) {
        Show(m_percentObj, false);
        MakeOpponentCards();
        Show(statusBar, false);
        if (TambrelGamePlay* game = TambrelGamePlay::Instance(); game && game->noteStart)
            game->noteStart->gameObject()->SetActive(false);
    }
}

void UIMainGameController::OffStatusBar() {
    Show(statusBar, false);
    Show(themesUISlected, false);
    Show(btnExit, false);
}

void UIMainGameController::PunchNode(eng::GameObject* node, eng::Vec3 punch, float duration, std::function<void()> done) {
    if (!node) return;
    // Earlier tweens on the node are killed and its scale set to one, so repeated punches don't
    // add up. A node that rests at another scale would lose it here; ReusablePunch takes a rest
    // scale for that.
    eng::Tweens::Kill(node);
    node->localScale = eng::Vec3::One();
    eng::Ref<eng::GameObject> ref = node;
    auto tween = eng::Tweens::Punch(node, eng::Vec3::One(), punch, duration, 10, 1, [ref](eng::Vec3 s) {
        if (auto* n = ref.Get()) n->localScale = s;
    });
    if (done) tween.OnComplete(std::move(done));
}

void UIMainGameController::DisplayStart(const std::string& content) {
    eng::Text* text = txtStart.Get();
    if (!text) return;
    text->gameObject()->SetActive(true);
    text->text = content + "!";
    PunchNode(text->gameObject(), {0.2f, 0.2f, 0}, 0.3f);
}

void UIMainGameController::OffTextStart() { Show(txtStart, false); }

void UIMainGameController::MakeOpponentCards() {
    // The cards come from the online room (the player and the bots, or the room's players); a
    // game without a room has none.
    listPlayer.clear();
    // If no room has supplied MakeCards the list stays empty, which makes UpdatePlayerScore return
    // at once.
    if (GameplayBridge::online.MakeCards) listPlayer = GameplayBridge::online.MakeCards(onlineContent.Get());
}

void UIMainGameController::UpdatePlayerScore() {
    // Refreshed from the online room every half second; nothing to refresh without cards.
    if (listPlayer.empty()) return;
    TambrelGamePlay* game = TambrelGamePlay::Instance();
    // Tells the room that the player's run is over; without a board the player counts as still in.
    const bool out = game && game->CurrentGameStage == GameStage::GameOver;
    GameplayBridge::Call(GameplayBridge::online.UpdateCards, listPlayer, CounterGame::GetValue(KeyCounter::Score), out);
}

// ---- Score and progress ----------------------------------------------------------------------

void UIMainGameController::DisplayScore(const EventParam&) {
    animationScore.Restart();
    if (auto* score = scoreDisplay.Get()) score->DisplayScore(CounterGame::GetValue(KeyCounter::Score));
}

// Gives the fill of a bar with three equal steps. n is the number of awards earned, and the
// current step runs from records[n - 1] (0 for the first) to records[n]. With records 10, 20, 30,
// n = 1 and 15 tiles consumed, progress is 5/10, the base is 1/3 and the fill is 0.5.
float UIMainGameController::PercentFor(int n, int consumed, const std::array<int64_t, 7>& records) {
    n = std::clamp(n, 0, 6);
    const float from = n == 0 ? 0.0f : static_cast<float>(records[static_cast<size_t>(n - 1)]);
    const float to = static_cast<float>(records[static_cast<size_t>(std::min(n, 6))]);
    // A song too short for three steps gives equal counts: the step is taken as done.
    const float progress = to > from ? (static_cast<float>(consumed) - from) / (to - from) : 1.0f;
    // Stars use n = 0 to 2 and crowns start again from an empty bar at n = 3. At n = 6 the base is
    // already 1, and the cap below keeps the bar from overfilling.
    const float base = static_cast<float>(n <= 2 ? n : n - 3) / 3;
    return std::min(progress / 3 + base, 1.0f);
}

void UIMainGameController::DisplayGamePercent(const EventParam&) {
    TambrelGamePlay* game = TambrelGamePlay::Instance();
    SpeedGameController* speed = SpeedGameController::Instance();
    if (!game || !speed) return;
    const int n = game->currentNumStar;
    const float fill = PercentFor(n, game->numTileConsumed, speed->starRecords);
    // From the third star on only the crown bar is written here, so ProcessShowStar has to fill
    // the star bar to its end itself.
    if (n <= 2) {
        if (auto* bar = m_starPercent.Get()) bar->fillAmount = fill;
    } else if (auto* bar = m_crownPercent.Get()) {
        bar->fillAmount = fill;
    }
}

// ---- Awards ----------------------------------------------------------------------------------

eng::Task UIMainGameController::ShowScoreAgain() {
    co_await eng::WaitSeconds(2);
    Show(scoreDisplay, true);
}

void UIMainGameController::FlyAward(eng::GameObject* fx, eng::Image* target, const eng::SpritePtr& earned) {
    // Without an effect node there is no flight, and the slot gets its earned picture at once.
    if (!fx) {
        if (target) target->sprite = earned;
        return;
    }
    // Stars and crowns have separate task names, so a new flight stops only an earlier one of its
    // own kind. A node other than the star effect counts as the crown's.
    const std::string name = fx == m_starFx.Get() ? "FlyStar" : "FlyCrown";
    StopCoroutine(name);
    StartCoroutine(FlyAwardTask(fx, target, earned), name);
}

eng::Task UIMainGameController::FlyAwardTask(eng::Ref<eng::GameObject> fxRef, eng::Ref<eng::Image> targetRef, eng::SpritePtr earned) {
    eng::GameObject* fx = fxRef.Get();
    if (!fx) co_return;
    // Stopping the task doesn't stop the tweens it started; left over from an earlier flight, they
    // would pull the award away from its new start.
    eng::Tweens::Kill(fx);
    fx->SetActive(true);
    fx->localPosition = {0, -200, -1};
    fx->localScale = eng::Vec3::One();
    PlayEffect(fx->GetComponentInChildren<eng::ParticleEmitter>());
    co_await eng::WaitSeconds(1);
    // The node may have been destroyed during the wait, so the old pointer can't be used before it
    // is looked up again.
    if ((fx = fxRef.Get()) == nullptr) co_return;
    eng::Vec3 from = fx->WorldPosition();
    // The target's place is read once, when the flight starts; without a target the award shrinks
    // where it is.
    eng::Vec3 to = targetRef ? targetRef->gameObject()->WorldPosition() : from;
    // Two tweens on the award itself (they die with it), with closures too small to allocate.
    eng::Tweens::Vector(fx, from, to, 0.5f, [fx](eng::Vec3 p) { fx->SetWorldPosition(p); });
    eng::Tweens::Vector(fx, fx->localScale, {0.5f, 0.5f, 1}, 0.5f, [fx](eng::Vec3 s) { fx->localScale = s; });
    // Must match the length of the two tweens, so that the slot changes its picture as the award
    // arrives, 1.5 seconds after the start.
    co_await eng::WaitSeconds(0.5f);
    if (auto* f = fxRef.Get()) f->SetActive(false);
    if (auto* target = targetRef.Get()) target->sprite = earned;
}

void UIMainGameController::ProcessShowStar(bool forceShowStar) {
    TambrelGamePlay* game = TambrelGamePlay::Instance();
    if (!game) return;
    Show(scoreDisplay, false);
    // A second award within two seconds starts the wait afresh, or the first task would bring the
    // score back too early.
    StopCoroutine("ShowScoreAgain");
    StartCoroutine(ShowScoreAgain(), "ShowScoreAgain");

    // The board's star count must already include the new award. Values 1 to 3 pick star slots and
    // 4 to 6 crown slots, so 5 lights m_crownObj[1]; any other value only hides the score for a
    // while.
    const int n = game->currentNumStar;
    if (n == 1 || n == 2) {
        FlyAward(m_starFx.Get(), m_starObj[static_cast<size_t>(n - 1)].Get(), m_starCompleted);
    } else if (n == 3) {
        if (auto* bar = m_starPercent.Get()) bar->fillAmount = 1;
        FlyAward(m_starFx.Get(), m_starObj[2].Get(), m_starCompleted);
        const bool firstSong = GameRun::CurrentSong && GameRun::CurrentSong->ID == GameConfig::FIRST_SONG_ID_PLAY;
        // Needs both the configured first song and an unset flag; otherwise play goes on to the
        // crowns.
        if (firstSong && eng::Prefs::GetInt(PlayerPrefDefine::FIRST_SONG_PLAY_GOT_3_STAR, 0) == 0) {
            SoundManager::Instance()->PlaySound(SoundManager::HANDCLAP);
            PlayEffect(effectEndless.Get());
            StartCoroutine(FirstSongThreeStars(), "FirstSongThreeStars");
        } else {
            StartCoroutine(CrownsAfterStars(forceShowStar), "CrownsAfterStars");
        }
    } else if (n >= 4 && n <= 6) {
        FlyAward(m_crownFx.Get(), m_crownObj[static_cast<size_t>(n - 4)].Get(), m_crownCompleted);
        // The last crown fills its bar here without waiting for another score event.
        if (n == 6)
            if (auto* bar = m_crownPercent.Get()) bar->fillAmount = 1;
    }
}

eng::Task UIMainGameController::FirstSongThreeStars() {
    // The first song stops at its three stars the first time it reaches them.
    co_await eng::WaitSeconds(3);
    // Saved only after the wait: if the display is disabled within those three seconds, the task
    // is stopped and the song will still end at its third star next time.
    eng::Prefs::SetInt(PlayerPrefDefine::FIRST_SONG_PLAY_GOT_3_STAR, 1);
    if (auto* scene = MainGameSceneManager::Instance()) scene->EndGame();
}

eng::Task UIMainGameController::CrownsAfterStars(bool forceShowStar) {
    // Longer than the 1.5 seconds of an award's flight, so the third star lands before the star
    // slots give way to the crowns.
    co_await eng::WaitSeconds(2);
    DisplayEndlessMode(forceShowStar);
    for (auto& s : m_starObj) Show(s, false);
    for (auto& c : m_crownObj) Show(c, true);
}

void UIMainGameController::DisplayEndlessMode(bool forceShow) {
    // A forced show brings up the banner alone, without the handclap and the effect.
    if (!forceShow) {
        SoundManager::Instance()->PlaySound(SoundManager::HANDCLAP);
        PlayEffect(effectEndless.Get());
    }
    eng::GameObject* banner = txtEndlessMode.Get();
    if (!banner) return;
    banner->SetActive(true);
    eng::Ref<eng::GameObject> ref = banner;
    // The banner is hidden by the end of its own punch, so it stays for half a second.
    PunchNode(banner, {0.2f, 0.2f, 0.2f}, 0.5f, [ref] {
        if (auto* b = ref.Get()) b->SetActive(false);
    });
}

// ---- Bonus box -------------------------------------------------------------------------------

eng::Task UIMainGameController::DisableBonus() {
    // TakeBonusBox restarts this wait, so the box stays until three seconds after the last gift.
    co_await eng::WaitSeconds(3);
    Show(bonusObj, false);
}

void UIMainGameController::CountGift() {
    const int gift = CounterGame::AddValue(KeyCounter::Gift, 1);
    // The new total is the index of its picture: a third gift shows sprBonusCount[3]. Above 9, or
    // past the end of the list, the counter still grows but the picture stays.
    if (gift <= 9 && static_cast<size_t>(gift) < sprBonusCount.size())
        if (auto* count = txtBonusCount.Get()) count->sprite = sprBonusCount[static_cast<size_t>(gift)];
}

void UIMainGameController::TakeBonusBox(eng::Vec3 worldPos) {
    StopCoroutine("DisableBonus");
    Show(bonusObj, true);
    StartCoroutine(DisableBonus(), "DisableBonus");

    // The active flag marks an image as taken: it is switched on for a flight and off at its end.
    eng::Image* img = nullptr;
    for (const auto& ref : imgBonus)
        if (eng::Image* i = ref.Get(); i && !i->gameObject()->activeSelf()) {
            img = i;
            break;
        }
    if (!img) {
        // Every image is in flight: the gift counts without one of its own.
        CountGift();
        return;
    }
    eng::GameObject* go = img->gameObject();
    // The last flight left the image at half size and fully transparent, so scale and colour are
    // restored before it is shown.
    go->localScale = eng::Vec3::One();
    img->color = eng::Color(1, 1, 1, 1);
    go->SetActive(true);
    go->SetWorldPosition({worldPos.x, worldPos.y, -1});
    const eng::Vec3 from = go->WorldPosition();
    eng::GameObject* box = bonusObj.Get();
    // Without a box the image fades out on the spot, and the gift still counts.
    const eng::Vec3 to = box ? box->WorldPosition() : from;
    // Counted as pending before the tween starts, so that OnDisable can credit the gift if the
    // flight is cut short.
    ++pendingGifts;
    eng::Ref<eng::Image> ref = img;
    eng::Ref<UIMainGameController> self = this;
    // Moves, shrinks and fades together: at t = 0.5 the image is halfway to the box, at scale 0.75
    // and alpha 0.5.
    eng::Tweens::Run(go, 0.75f, [ref, from, to](float t) {
        if (eng::Image* i = ref.Get()) {
            i->gameObject()->SetWorldPosition(from + (to - from) * t);
            const float s = 1 - 0.5f * t;
            i->gameObject()->localScale = {s, s, 1};
            i->color.a = 1 - t;
        }
    }).OnComplete([ref, self] {
        if (eng::Image* i = ref.Get()) i->gameObject()->SetActive(false);
        // The gift passes from pending to the counter here. The check for a positive count covers
        // a display that has already settled its gifts in OnDisable.
        if (UIMainGameController* d = self.Get(); d && d->pendingGifts > 0) {
            --d->pendingGifts;
            d->CountGift();
        }
    });
}

// ---- Buttons ---------------------------------------------------------------------------------

void UIMainGameController::OnButtonListenSong() {
    TambrelGamePlay* game = TambrelGamePlay::Instance();
    if (!game) return;
    // The stage is set first, so that StartGame already runs as a listening session.
    game->CurrentGameStage = GameStage::Listening;
    game->StartGame(-1);
    Show(btnExitListen, true);
}

void UIMainGameController::OnButtonExitListen() {
    TambrelGamePlay* game = TambrelGamePlay::Instance();
    // The song is paused only if a listening session is really on; the scene is loaded again in
    // either case.
    if (game && game->CurrentGameStage == GameStage::Listening && GameRun::IsMusicOrUpload())
        GameplayBridge::Call(GameplayBridge::songAudio.Pause);
    SceneHelper::LoadScene(SceneIDs::MainGame, nullptr, true);
}

void UIMainGameController::OnButtonExitGame() {
    // The song audio is stopped before the home menu is loaded, and only when the run plays music.
    if (GameRun::IsPlayMusic) GameplayBridge::Call(GameplayBridge::songAudio.Stop);
    SceneHelper::LoadScene(SceneIDs::MenuHome, nullptr, false);
}

}  // namespace Velmoor::Tambrel
