#pragma once
// The online leaderboard by wins: its popup (the list view and picture cache shared with the
// all-players board) and the home screen's rank widget with the player and two neighbours.
#include <array>
#include <string>
#include <vector>

#include "core/EventID.h"
#include "core/UIPopUp.h"
#include "online/UserLeaderboardOnlineDataModel.h"
#include "progression/UILeaderboard.h"

namespace Velmoor::Tambrel {

// A row of the online board: the shared row with wins, losses and level.
class UILeaderboardOnlineUser : public UILeaderboardUser {
public:
    void SetUp(int index, const std::string& name, const std::string& win, const std::string& lose, const std::string& level,
               const std::string& AvatarURL, eng::SpritePtr sprite, LeaderboardAvatars* popup);
};

class UIPopupLeaderboardOnline : public UIPopUp {
public:
    static inline const std::string TEMPLATE = "Prefabs/UI_PopUp_LeaderboardOnline";
    static inline const std::string ITEM_POOL = "UI_LeaderBoard_Online_User";
    static inline const std::string LEADERBOARD_PATH = "leaderboard_online";
    static void RegisterTemplate();

    bool isInit = false;
    bool isGetLeaderBoardData = false;
    eng::Ref<UILeaderboardViewController> view;  // list, own row, login button, pictures
    OnlineRows userScoreList;
    std::vector<UserLeaderboardOnlineDataModel> userScoreTop;
    int place = 0;  // the player's place, 0 when not in the list

    void Init();
    void OnEnable() override;
    void OnDisable() override;
    void GetLeaderboardOnline(const EventParam& sender);
    void ApplyRows(OnlineRows rows);

private:
    void SetUpOwnRow();
    int serial_ = 0;
};

class UIHomeLeaderboardOnlineUser : public eng::Component {
public:
    eng::Ref<eng::Image> imgAvatar;
    eng::Ref<eng::Text> txtWin, txtRank;

    void UpdateView(int winCount, int ranking, const std::string& userID);

    void OnEnable() override;
    void OnDestroy() override;

private:
    // "Wins: N" in the language of the moment, again whenever it changes.
    void ShowWins();
    LeaderboardAvatars avatars_;
    int winCount_ = -1;
    int languageListener_ = 0;
};

class UIHomeLeaderboardOnlineController : public eng::Component {
public:
    static inline const std::string leaderboardDataPath = "leaderboard_online";
    std::array<eng::Ref<UIHomeLeaderboardOnlineUser>, 3> userList;
    std::string uiPopupLeaderboard = UIPopupLeaderboardOnline::TEMPLATE;

    void Start() override;
    void Init();
    void ShowRanking(const OnlineRows& rows);
    void OnButtonRanking();

    static UIHomeLeaderboardOnlineController* Build(eng::GameObject* parent, float width);

private:
    int serial_ = 0;
};

}  // namespace Velmoor::Tambrel
