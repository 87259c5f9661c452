#pragma once
// The online result: ranks the players (or the bots) every half second while they play on,
// ends the match when only a leader or nobody is still playing, pays the pot to the player with
// the highest score, leaves the room, and counts the win or the loss when the player leaves.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"

namespace Velmoor::Tambrel {

class UIResultOnlineItem;
class UISongListItem;

class ResultGameOnlineController : public eng::Component {
public:
    static ResultGameOnlineController* Instance() { return s_instance.Get(); }

    eng::Ref<eng::GameObject> itemParent;
    eng::Ref<UISongListItem> currentSong;
    std::string objCup;  // the cup popup's template
    std::vector<eng::Ref<UIResultOnlineItem>> listItem;  // the real participants, in sorted order
    bool isEndGame = false;
    float timeToUpdate = 0.5f;
    float timeCount = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SortPlayer();
    void UpdateInformation();
    void CheckBotScore();
    void CheckResult();
    bool IsMaxScore() const;
    // `saved` (optional) hears whether the online record reached the cloud.
    void RecordScore(std::function<void(bool saved)> saved = nullptr);
    int Pot() const;

    void OnExitButton();
    void OnContinueButton();

    // The match has ended for rows (score, lost) sorted highest first: every row is out, or all
    // but one are and the leader is not.
    struct RowState {
        int score = 0;
        bool lost = false;
    };
    static bool MatchEnded(const std::vector<RowState>& sorted);

    // The pot as paid: zero until the end, then the amount given to this player (0 when it lost).
    int paidPot = 0;
    int placeShown = -1;

private:
    void CreateRows();
    UIResultOnlineItem* AddRow(int id, int score, const std::string& name, const eng::SpritePtr& sprite, int place);
    void AddPlaceholders();
    UIResultOnlineItem* RowOf(int id) const;
    void ShowResultCup();
    bool ended_ = false;
    bool recorded_ = false;
    static inline eng::Ref<ResultGameOnlineController> s_instance;
};

}  // namespace Velmoor::Tambrel
