/*
 * Runs the screen shown after a song: it settles the awards, plays the result sequence and offers
 * the next song, a replay or the way home. Start launches IEAnimGameResult, which calls
 * DecideAwards before its first wait, so score, achievements, exp and coins are credited before
 * anything is animated. The later steps only show what was decided, through members such as
 * newBest_, expAward_ and coinAward_. If the screen goes before the awards have flown, OnDestroy
 * reveals them. What the two function buttons do depends on IsPassedGame, both for their look and
 * for their action.
 */
#include "progression/GameResultController.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/HighScoreManager.h"
#include "core/LifeManager.h"
#include "core/ProfileManager.h"
#include "core/SceneHelper.h"
#include "core/SceneIDs.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "gameplay/CounterGame.h"
#include "gameplay/TambrelGamePlay.h"
#include "home/UIPopUpLevelUp.h"
#include "home/UIUserDisplay.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "platform/render/Screen.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "progression/AchievementHelper.h"
#include "progression/FXEndGame.h"
#include "progression/GameResultExp.h"
#include "progression/UISongListItem.h"
#include "services/AdsController.h"
#include "services/GameAnalyser.h"
#include "songs/SongUploader.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using eng::Log;

namespace {

// How far below their resting places the buttons and the song row start before RiseTo brings them
// up.
constexpr float kButtonDrop = 1000;
constexpr float kSongItemDrop = 300;
// Seconds, compared with realtimeSinceStartup in CreatePopupFreeDiamond.
constexpr float kFreeGiftInterval = 120;

eng::GameObject* ObjectOf(const eng::Ref<eng::Button>& b) { return b ? b->gameObject() : nullptr; }

void Show(const eng::Ref<eng::Text>& label, bool on) {
    if (auto* t = label.Get()) t->gameObject()->SetActive(on);
}

}  // namespace

// Puts the free gift's game count and last offer time back to zero, as after a fresh start.
void GameResultController::ResetStatics() {
    CountGamePlayed = 0;
    m_lastTimeCreate = 0;
}

// A live gameplay instance gives its own count; once it is gone, the value kept in
// lastNumTileConsumed stands in.
int GameResultController::TilesConsumedInGame() {
    if (TambrelGamePlay* game = TambrelGamePlay::Instance()) return game->numTileConsumed;
    return TambrelGamePlay::lastNumTileConsumed;
}

int GameResultController::MathRoundUp(float n) { return GameResultExp::MathRoundUp(n); }

// Three stars pass, and so does a single crown whatever the stars; two stars without a crown do
// not.
bool GameResultController::IsPassedGame() {
    return CounterGame::GetValue(KeyCounter::Star) > 2 || CounterGame::GetValue(KeyCounter::Crown) > 0;
}

void GameResultController::Awake() {
    s_instance = this;
    if (eng::Canvas* canvas = eng::Canvas::RootOf(gameObject()))
        if (auto* scaler = canvas->GetComponent<eng::CanvasScaler>()) {
            // The max keeps a zero width from dividing by zero. A 1536x2048 screen has ratio 1.33,
            // below 16:9, and gets 1; a 1080x2340 one has 2.17 and gets 0.
            float ratio = static_cast<float>(eng::Screen::height()) / static_cast<float>(std::max(1, eng::Screen::width()));
            scaler->matchWidthOrHeight = ratio < 1.7777778f ? 1.0f : 0.0f;
        }
}

void GameResultController::OnDestroy() {
    // Awards credited but not flown yet are shown on the bar as the screen goes.
    if (awardsDecided_ && !awardsShown_) {
        UIUserDisplay::Reveal(expAward_);
        UIUserDisplay::Reveal(coinAward_);
    }
    // Cleared only if it still points here, so another screen that has registered itself in Awake
    // since then stays registered.
    if (s_instance == this) s_instance.Reset();
}

void GameResultController::Start() {
    // Kept for the end of the sequence, where CreatePopupFreeDiamond makes no offer if this is
    // true.
    isShowAds = AdsController::Instance()->ShowInterstitialAds(false);
    // Not saved here; DecideAwards calls SaveAchievementData once for this and the star and crown
    // entries.
    AchievementHelper::Instance()->LogAchievement(AchievementHelper::HIT_TILE, TilesConsumedInGame(), false);
    DisplayButtonFunction();
    // The gift tiles of the game become the bonus popup; the sequence waits while it shows.
    isShowingBonus = false;
    if (CounterGame::GetValue(KeyCounter::Gift) > 0 && !m_popupBonus.empty())
        if (UIPopUpManager* popups = UIPopUpManager::Instance()) {
            // Raised before the popup is created and lowered again if creation fails, because the
            // sequence waits on this flag and would otherwise stay at WaitBonus.
            isShowingBonus = true;
            if (!popups->CreatePopUp(m_popupBonus, PopUpAppearType::ScaleSmallToBig, 0.4f, {0, 0, 0}, false, true))
                isShowingBonus = false;
        }
    StartCoroutine(IEAnimGameResult(), "IEAnimGameResult");
}

// ---- Buttons ----

void GameResultController::ApplyLook(const eng::Ref<eng::Button>& button, const ButtonLook& look, std::string& applied) {
    // The look's name is recorded even when the button is missing. Icon and label are found by the
    // child names "Icon" and "Text", and a missing child is passed over.
    applied = look.name;
    eng::GameObject* go = ObjectOf(button);
    if (!go) return;
    if (auto* bg = go->GetComponent<eng::Image>()) bg->color = look.color;
    if (auto* iconGo = go->FindChild("Icon"))
        if (auto* icon = iconGo->GetComponent<eng::Image>()) icon->SetSprite(look.icon);
    if (auto* labelGo = go->FindChild("Text"))
        if (auto* label = labelGo->GetComponent<eng::Text>()) label->text = look.label;
}

// After a pass the main button is Next and the other is Replay; after a fail they swap, and the
// other button's look also tells whether the next song is open. The handlers OnButtonMainFunction
// and OnButtonAnotherFunction repeat this split, so the three must change together. The song
// picked here is the one NextSong plays.
void GameResultController::DisplayButtonFunction() {
    m_nextSong = GameManager::Instance()->StoreData().GetSongNextSong();
    bool passed = IsPassedGame();
    if (passed) {
        ApplyLook(btnMainFunction, m_mainButtonSprite[1], mainLook_);
        ApplyLook(btnAnotherFunction, m_anotherButtonSprite[0], anotherLook_);
    } else {
        ApplyLook(btnMainFunction, m_mainButtonSprite[0], mainLook_);
        ApplyLook(btnAnotherFunction, m_anotherButtonSprite[NextSongUnlocked() ? 1 : 2], anotherLook_);
    }
    // Without a next song there is nothing for the Next button to play.
    if (!m_nextSong)
        if (auto* next = ObjectOf(passed ? btnMainFunction : btnAnotherFunction)) next->SetActive(false);
}

// The Next button's look and what it does follow this one rule: open from the unlock level on.
bool GameResultController::NextSongUnlocked() const {
    // The level itself counts: a song with LvToUnlock 5 opens at level 5. No next song reads as
    // locked.
    return m_nextSong && ProfileManager::Instance()->Level() >= m_nextSong->LvToUnlock;
}

void GameResultController::OnButtonMainFunction() {
    if (IsPassedGame()) NextSong();
    else ReplayGame();
}

void GameResultController::OnButtonAnotherFunction() {
    if (IsPassedGame()) ReplayGame();
    else NextSong();
}

// Checks run in order: a song exists, its level is reached, a life is available. The last two
// explain a refusal with a popup. The tutorial action is logged only when the song is really
// started, so a refused press does not use it up.
void GameResultController::NextSong() {
    SoundManager::Instance()->PlayButtonSound();
    Log::Info("Next song!");
    if (!m_nextSong) return;
    if (!NextSongUnlocked()) {
        if (auto* popups = UIPopUpManager::Instance()) popups->CreateNotificationPopUp(CANT_PLAY_TITLE, CANT_PLAY_TEXT);
        return;
    }
    if (!LifeManager::Instance()->CanPlaySong()) {
        if (auto* bar = UIUserDisplay::Instance()) bar->PopUpCantBoughtSong(UIUserDisplay::BOARD_LIFE);
        return;
    }
    GameManager::Instance()->PlaySong(m_nextSong);
    TutorialAction("Next Song");
}

// Shared by ReplayGame and OnRetryButton, which differ only in logTutorial. Unlike in NextSong,
// the tutorial action is logged before the life check, so a refused replay counts too. Returns
// false when no life is available.
bool GameResultController::PlayAgain(bool logTutorial) {
    SoundManager::Instance()->PlayButtonSound();
    if (logTutorial) TutorialAction("Replay");
    if (!LifeManager::Instance()->CanPlaySong()) {
        if (auto* bar = UIUserDisplay::Instance()) bar->PopUpCantBoughtSong(UIUserDisplay::BOARD_LIFE);
        return false;
    }
    GameAnalyser* analytics = GameAnalyser::Instance();
    // An uploaded song is reported by its own call, without the song ID the other branch sends.
    if (GameManager::PlayMode == PlayMode::SongUpload) {
        analytics->PlaySongUpload();
    } else if (SongPtr song = GameManager::CurrentSong()) {
        analytics->PlaySong(song->ID);
        if (song->IsMusic) analytics->LogEvent(AnalyticsEventID::PLAY_SONG_MP3, song->Name);
    }
    auto* profile = ProfileManager::Instance();
    // The life is taken here, after CanPlaySong has agreed and before the scene loads, so a
    // refused replay costs nothing.
    profile->SetLife(profile->Life() - 1);
    SceneHelper::LoadScene(SceneIDs::MainGame, nullptr, false);
    return true;
}

void GameResultController::ReplayGame() { PlayAgain(true); }
void GameResultController::OnRetryButton() { PlayAgain(false); }

void GameResultController::OnHomeButton() {
    SoundManager::Instance()->PlayButtonSound();
    TutorialAction("Go Home");
    SceneHelper::LoadScene(SceneIDs::MenuHome, nullptr, false);
}

// Logs only the first action ever taken on a result screen. The flag lives in Prefs, so it
// outlasts this screen, and later calls return at once.
void GameResultController::TutorialAction(const std::string& value) {
    if (eng::Prefs::GetInt(TUTORIAL_ACTION_KEY, 0) != 0) return;
    GameAnalyser::Instance()->LogEvent(TUTORIAL_ACTION_EVENT, value);
    eng::Prefs::SetInt(TUTORIAL_ACTION_KEY, 1);
}

// ---- The sequence ----

void GameResultController::RandomSong() {
    StoreDataModel& store = GameManager::Instance()->StoreData();
    int id = store.GetSongRamdomPremium();
    Log::Info("RandomID: " + std::to_string(id));
    UISongListItem* item = m_songItem.Get();
    if (!item) return;
    // The None id is caught before the lookup, so both it and an id without a song end in the same
    // hidden row.
    SongPtr song = id == StoreDataModel::None ? nullptr : store.GetSongInformationByStoreID(id);
    // No premium song to suggest: the row goes rather than show nothing.
    if (!song) {
        item->gameObject()->SetActive(false);
        return;
    }
    item->SetUp(song, 0, false);
}

// Moves from wherever the target stands now, so the Placement step must have lowered it first. A
// missing target is ignored. The callback looks the object up again through its ref, as it may be
// gone before the tween ends.
void GameResultController::RiseTo(const eng::Ref<eng::GameObject>& target, eng::Vec3 to, float duration, float delay,
                                  bool inOutBack) {
    eng::GameObject* go = target.Get();
    if (!go) return;
    eng::Ref<eng::GameObject> ref = target;
    auto tween = eng::Tweens::Vector(go, go->localPosition, to, duration, [ref](eng::Vec3 p) {
        if (auto* g = ref.Get()) g->localPosition = p;
    });
    if (inOutBack) tween.SetEase(eng::Ease::InOutBack);
    if (delay > 0) tween.SetDelay(delay);
}

eng::Task GameResultController::IEAnimGameResult() {
    // Must stay ahead of the first co_await: leaving during the animation then loses no award.
    DecideAwards();
    step_ = Step::Suggestion;
    RandomSong();

    step_ = Step::Placement;
    // Stores the resting place and lowers the object by the given amount: a button at y 40 goes to
    // -960 and RiseTo later brings it back to 40. Running it twice on one object would store the
    // lowered place as the rest.
    auto drop = [](eng::GameObject* go, float by, eng::Vec3& rest) {
        if (!go) return;
        rest = {go->localPosition.x, go->localPosition.y, 0};
        go->localPosition = {rest.x, rest.y - by, 0};
    };
    drop(ObjectOf(btnHome), kButtonDrop, homeRest_);
    drop(ObjectOf(btnMainFunction), kButtonDrop, mainRest_);
    drop(ObjectOf(btnAnotherFunction), kButtonDrop, anotherRest_);
    if (auto* rewards = m_rewardsEndGame.Get()) rewards->localScale = {0, 0, 0};
    drop(m_songItem ? m_songItem->gameObject() : nullptr, kSongItemDrop, songItemRest_);

    step_ = Step::SongName;
    if (auto* t = txtSongName.Get()) {
        if (GameManager::PlayMode == PlayMode::SongUpload) t->SetTextFitted(SongUploader::Instance()->currentSong.songName);
        else if (SongPtr song = GameManager::CurrentSong()) t->SetTextFitted(song->Name);
    }

    // Checked once a frame until the bonus popup no longer holds isShowingBonus, so the score does
    // not count up behind it.
    step_ = Step::WaitBonus;
    while (isShowingBonus) co_await eng::WaitFrame();

    step_ = Step::CountScore;
    int target = CounterGame::GetValue(KeyCounter::Score);
    // About forty frames for larger scores: 4000 climbs by 100 a frame. A score of 25 would give a
    // step of 0, which the max lifts to 1, so the loop always advances.
    int stepSize = std::max(1, static_cast<int>(static_cast<float>(target) / 40.0f));
    int shown = 0;
    if (auto* t = txtScore.Get()) t->text = "0";
    while (shown < target) {
        // The last step lands exactly on the target: with 4030 the step is 100, and the count goes
        // from 4000 straight to 4030.
        shown = target - shown > stepSize ? shown + stepSize : target;
        if (auto* t = txtScore.Get()) t->text = std::to_string(shown);
        co_await eng::WaitFrame();
    }

    step_ = Step::StarAnimation;
    int crowns = CounterGame::GetValue(KeyCounter::Crown);
    // One crown is enough to show the crown animation instead of the stars.
    FXEndGame* fx = crowns > 0 ? CrownFX.Get() : StarFX.Get();
    if (fx) {
        fx->gameObject()->SetActive(true);
        fx->SetEffect(crowns > 0 ? crowns : CounterGame::GetValue(KeyCounter::Star));
        // The wait also ends if the effect object goes away, so the sequence cannot hang on it.
        eng::Ref<FXEndGame> fxRef = fx;
        while (fxRef && !fxRef->IsCompleted) co_await eng::WaitFrame();
    }

    step_ = Step::CheckScore;
    CheckScore();
    if (auto* rewards = m_rewardsEndGame.Get()) {
        eng::Ref<eng::GameObject> ref = rewards;
        eng::Tweens::Vector(rewards, rewards->localScale, {1, 1, 1}, 0.5f, [ref](eng::Vec3 s) {
            if (auto* g = ref.Get()) g->localScale = s;
        });
    }
    // As long as the panel's scaling, so the awards fly off once it has reached full size.
    co_await eng::WaitSeconds(0.5f);

    step_ = Step::Rewards;
    AddExp();
    AddCoin();
    co_await eng::WaitSeconds(0.25f);

    step_ = Step::Buttons;
    // The three rises start 0.1 s apart and last 1 s each, so the last ends after 1.2 s. The
    // sequence does not wait for that: the song row starts after 0.5 s.
    RiseTo(ObjectOf(btnHome), homeRest_, 1.0f, 0, true);
    RiseTo(ObjectOf(btnMainFunction), mainRest_, 1.0f, 0.1f, true);
    RiseTo(ObjectOf(btnAnotherFunction), anotherRest_, 1.0f, 0.2f, true);
    co_await eng::WaitSeconds(0.5f);

    step_ = Step::SongItem;
    RiseTo(m_songItem ? m_songItem->gameObject() : nullptr, songItemRest_, 0.5f, 0, false);
    co_await eng::WaitSeconds(0.5f);

    step_ = Step::FreeGift;
    // While a level-up popup is open the gift is not offered, and this game is not added to
    // CountGamePlayed either.
    if (eng::FindObjectsOfType<UIPopUpLevelUp>().empty()) CreatePopupFreeDiamond();
    // Handed over only at the end, so the back action is not set by this screen while the sequence
    // is still running.
    GameManager::Instance()->AddButtonBackAction(this, &GameResultController::OnHomeButton, "OnHomeButton");
    step_ = Step::Done;
}

void GameResultController::ShowNewBest() {
    if (auto* t = txtNewBestScore.Get()) {
        eng::GameObject* go = t->gameObject();
        go->SetActive(true);
        t->text = ScriptLocalization::NEW_BEST_SCORE();
        eng::Ref<eng::GameObject> ref = go;
        eng::Tweens::Vector(go, go->localScale, {1, 1, 1}, 0.5f, [ref](eng::Vec3 s) {
            if (auto* g = ref.Get()) g->localScale = s;
        });
    }
    SoundManager::Instance()->PlaySound(SoundManager::NEW_BEST);
}

// Relies on newBest_ and bestScoreShown_ because DecideAwards has already overwritten the stored
// score, and comparing again would find no new best. Uploaded songs have no stored best, so both
// branches that show one are passed by.
void GameResultController::CheckScore() {
    if (newBest_) {
        ShowNewBest();
    } else if (GameManager::PlayMode == PlayMode::SongUpload || !GameManager::CurrentSong()) {
        Show(txtNewBestScore, false);
    } else {
        if (auto* t = txtBestScore.Get()) {
            t->gameObject()->SetActive(true);
            t->text = eng::Format(ScriptLocalization::HIGHEST_SCORE(), bestScoreShown_);
        }
        Show(txtNewBestScore, false);
    }
}

// Settles the whole result once; the flag makes a second call harmless to the balance. The order
// matters: old bests are read first, then the score row is written, then achievements are saved,
// and last the exp is computed from the old bests and credited with the coins.
void GameResultController::DecideAwards() {
    if (awardsDecided_) return;
    awardsDecided_ = true;
    SongPtr song = GameManager::CurrentSong();
    std::string name = song ? song->Name : std::string();
    // Read before anything below writes the row.
    bestStar_ = HighScoreManager::GetHighScore(name, ScoreType::Star);
    bestCrown_ = HighScoreManager::GetHighScore(name, ScoreType::Crown);

    int score = CounterGame::GetValue(KeyCounter::Score);
    int stars = CounterGame::GetValue(KeyCounter::Star);
    int crowns = CounterGame::GetValue(KeyCounter::Crown);

    if (GameManager::PlayMode == PlayMode::SongUpload || !song) {
        Show(txtNewBestScore, false);
    } else {
        auto& rows = ProfileManager::GetUserDataModel().listHightScore;
        auto it = std::find_if(rows.begin(), rows.end(), [&](const SongItemModel& r) { return r.itemName == name; });
        SongItemModel row;
        if (it != rows.end()) {
            // An equal score is no new best: with 900 stored, another 900 shows 900 as the highest
            // score.
            if (it->highestScore < score) {
                newBest_ = true;
                it->highestScore = score;
            } else {
                bestScoreShown_ = it->highestScore;
            }
            // Stars and crowns keep their own maximum, apart from the score. With 1200 points and
            // 2 stars stored, a game of 1000 points and 3 stars leaves 1200 and 3.
            it->highestStar = std::max(it->highestStar, stars);
            it->highestCrown = std::max(it->highestCrown, crowns);
            row = *it;
        } else {
            // The first result of a song counts as a new best, even with a score of 0.
            newBest_ = true;
            row = {name, score, stars, crowns};
        }
        ProfileManager::Instance()->UpdateSongScore(row);
    }

    if (stars == 3) {
        AchievementHelper::Instance()->LogAchievement(AchievementHelper::SONG_3_STAR, 1, false);
        AchievementHelper::Instance()->LogAchievement(AchievementHelper::SONG_3_STAR_DAILY, 1, false);
    }
    if (crowns == 3) {
        AchievementHelper::Instance()->LogAchievement(AchievementHelper::SONG_3_CROWN, 1, false);
        AchievementHelper::Instance()->LogAchievement(AchievementHelper::SONG_3_CROWN_DAILY, 1, false);
    }
    // One write covers the entries above and the tiles logged in Start, all of which were passed
    // with saveData false.
    AchievementHelper::Instance()->SaveAchievementData();

    GameResultExpInput in;
    // Read before Credit below, so the exp of this game cannot influence its own amount.
    in.level = ProfileManager::Instance()->Level();
    in.lvToUnlock = song ? song->LvToUnlock : 0;
    in.score = CounterGame::GetValue(KeyCounter::Score);
    in.stars = CounterGame::GetValue(KeyCounter::Star);
    in.crowns = CounterGame::GetValue(KeyCounter::Crown);
    in.bestStars = bestStar_;
    in.bestCrowns = bestCrown_;
    expAdded = GameResultExp::Compute(in);
    // Integer division drops the remainder: 1239 points give 123 coins, and fewer than 10 give
    // none.
    coinAdded = score / 10;
    // With a bar on screen the amounts wait for their fly-ins to show; without one they show now.
    const bool bar = UIUserDisplay::Instance() != nullptr;
    expAward_ = UIUserDisplay::Credit(UIUserDisplay::Reward::Exp, expAdded, bar);
    coinAward_ = UIUserDisplay::Credit(UIUserDisplay::Reward::Coin, coinAdded, bar);
    if (!bar) GameManager::Instance()->ListLevelUp() = expAward_.levels;
}

// The text is set from expAdded, but the credit was made in DecideAwards; this only makes it
// visible. Without a label the flight starts from the origin. Without a bar now, the award is
// revealed directly.
void GameResultController::AddExp() {
    eng::Vec3 from{};
    if (auto* t = txtExpAdded.Get()) {
        t->text = "+" + std::to_string(expAdded) + " XP";
        from = t->gameObject()->WorldPosition();
    }
    if (auto* bar = UIUserDisplay::Instance()) bar->FlyIn(expAward_, from);
    else UIUserDisplay::Reveal(expAward_);
}

void GameResultController::AddCoin() {
    eng::Vec3 from{};
    if (auto* t = txtCoinAdded.Get()) {
        t->text = "+" + std::to_string(coinAdded);
        from = t->gameObject()->WorldPosition();
    }
    if (auto* bar = UIUserDisplay::Instance()) bar->FlyIn(coinAward_, from);
    else UIUserDisplay::Reveal(coinAward_);
    // AddCoin follows AddExp with no wait between them, so at this point both awards have been
    // handed over and OnDestroy need not reveal them again.
    awardsShown_ = true;
}

void GameResultController::CreatePopupFreeDiamond() {
    // Counted before the checks, so games that end without an offer still bring the next one
    // closer.
    ++CountGamePlayed;
    if (!AdsController::HasVideoRewawrded() || isShowAds) return;
    float now = eng::Time::realtimeSinceStartup();
    // Both conditions must hold to keep the gift back, so it comes at the third counted game or
    // after 120 s, whichever is first. On the first game, with the last offer at 100 s, the gift
    // is withheld at 150 s and offered at 230 s.
    if (CountGamePlayed <= 2 && now - m_lastTimeCreate < kFreeGiftInterval) return;
    // An offer restarts both the count and the interval.
    CountGamePlayed = 0;
    m_lastTimeCreate = now;
    if (UIPopUpManager* popups = UIPopUpManager::Instance())
        popups->CreatePopUp(m_popupFreeDiamond, PopUpAppearType::ScaleSmallToBig, 0.4f, {0, 0, 0}, false, true);
}

}  // namespace Velmoor::Tambrel
