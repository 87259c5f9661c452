#pragma once
// The leaderboards' screens: the popup of all players by crowns and of friends (two tabs), its
// rows, the home card with the player's place and neighbours, and the pieces the online
// leaderboard shares with them: the list view with its own row and login button, and the picture
// cache of the rows.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/EventID.h"
#include "core/UIPopUp.h"
#include "core/UserDataModel.h"
#include "platform/engine/Math.h"
#include "platform/render/Sprite.h"
#include "progression/LeaderboardRows.h"

namespace eng {
class Button;
class Image;
class Text;
class LoopListView;
class LoopListItem;
}  // namespace eng

namespace Velmoor::Tambrel {

// Pictures of the rows by user id: downloaded once from the picture address of the id (an id
// that is not a valid id is never asked for), at most kMaxBytes, refused unless it is a PNG or
// JPEG of at most kMaxSide on a side before anything is decoded. Emptied when its view hides.
class LeaderboardAvatars {
public:
    static constexpr size_t kMaxBytes = 256 * 1024;
    static constexpr int kMaxSide = 512;
    using Success = std::function<void(eng::SpritePtr sprite, const std::string& userID)>;

    // The picture addresses' base: base + "/" + id + "/picture?type=large". Empty: the shared
    // server's account pictures with --server-url, else only the player's own picture is known.
    static inline std::string PictureBaseUrl;
    static std::string PictureUrl(const std::string& userID);

    LeaderboardAvatars();
    ~LeaderboardAvatars();
    // The picture at once when it is in the map, else after its download; nothing on an error.
    void GetAvatar(const std::string& userID, Success success);
    // The map's picture, or none.
    void CheckAvatarAgain(const std::string& userID, const Success& success) const;
    void Clear();
    size_t Count() const;
    // Downloads started (tests).
    int Downloads() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// One row of either board: place, name and three counts.
class UILeaderboardUser : public eng::Component {
public:
    eng::Ref<eng::Text> txtIndex, txtName, txtCrown, txtStar, txtLevel;
    eng::Ref<eng::Image> imgInfo, avatar;
    std::array<eng::Color, 3> sprInfo{};  // medal colours of places 1 to 3
    eng::SpritePtr defaultAvatar;
    LeaderboardAvatars* leaderboarController = nullptr;
    std::string UserID;

    void SetUp(int index, const std::string& name, const std::string& crown, const std::string& star,
               const std::string& level, const std::string& AvatarURL, eng::SpritePtr sprite, LeaderboardAvatars* view);
    void SetAvatar(eng::SpritePtr sprite, const std::string& userID);
};

// A row of the shown list, whichever board it comes from.
struct LeaderboardRowData {
    std::string id, name;
    int a = 0, b = 0, c = 0;
};

// One board's list: the recycling list view of the shown rows, the player's own row and the
// login button, and the picture cache.
class UILeaderboardViewController : public eng::Component {
public:
    static inline const std::string ITEM_POOL = "UI_LeaderBoard_User";
    static constexpr int ALL_PLAYERS = 0, FRIENDS = 1, ONLINE = 2;

    struct UserFriendIDList {
        std::vector<std::string> userFriendIDS;
    };
    static inline const std::string FRIENDS_KEY = "user_friends_ids";

    int kind = ALL_PLAYERS;
    std::string itemPool = ITEM_POOL;
    eng::Ref<eng::LoopListView> mLoopListView;
    eng::Ref<eng::Button> btnFacebook;
    eng::Ref<UILeaderboardUser> userScore;  // may be absent
    eng::Ref<eng::Text> txtEmpty;
    eng::SpritePtr defaultAvatar;
    bool isInit = false;
    ScoreRows userScoresList;                 // rows received
    std::vector<UserScore> userScoreTop;      // rows shown
    std::vector<LeaderboardRowData> shown;    // what the list view draws
    LeaderboardAvatars spriteDict;
    // The last answer brought no rows (a failed read, or no cloud): an empty list says so.
    bool answerMissing = false;
    // The player's position in the list of all players, kept for the process.
    static inline int indexRank = -1;

    void Init();
    void OnEnable() override;
    void OnDisable() override;

    void GetLeaderboard(const EventParam& sender);
    void GetLeaderboardFriends(const EventParam& sender);
    eng::LoopListItem* OnGetItemByIndex(eng::LoopListView& listView, int index);

    // Shared with the online board: the rows to draw, and the own row's line.
    void ShowRows(std::vector<LeaderboardRowData> rows);
    void SetUpOwnRow(int place, int a, int b, int c);
    void UpdateLogin();

    // The all-players list once it is read (off the main thread for a snapshot).
    void ApplyTotal(ScoreRows rows);
    // Builds a board's view under parent: rows of the named template, made by makeRow (which
    // adds the row component), with the three counts' icons.
    using RowMaker = std::function<UILeaderboardUser*(eng::GameObject*)>;
    static UILeaderboardViewController* Build(eng::GameObject* parent, const std::string& name, int kind,
                                              const std::string& itemPool, const std::array<const char*, 3>& icons,
                                              bool ownRow, RowMaker makeRow = nullptr);

private:
    int serial_ = 0;
};

class UILeaderboardController : public UIPopUp {
public:
    static inline const std::string TEMPLATE = "Prefabs/UI_PopUp_Leaderboard";
    static void RegisterTemplate();

    eng::Ref<UILeaderboardViewController> leaderboardTotal, leaderboardFriends;
    std::array<eng::Ref<eng::GameObject>, 2> tabView;
    std::array<eng::Ref<eng::Text>, 2> textTabView;
    std::array<eng::Ref<eng::Image>, 2> imgTab;
    eng::Color colorTextActive, colorTextDisable, sprTabActive, sprTabDisable;
    int currentIndex = 0;
    bool isGetLeaderBoardData = false;
    static inline ScoreRows listAllUserScores;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void UpdateView() override;
    void GetLeaderboardTotal(const EventParam& sender);
    void GetLeaderboardFriends(const EventParam& sender);
    void CreateLeaderboardFriends();
    void ChangeTabView(int index, bool muteSound);
    void OnButtonChangeView(int index) { ChangeTabView(index, false); }

private:
    bool created_ = false;
};

// One row of the home card.
class UIHomeLeaderboardUser : public eng::Component {
public:
    eng::Ref<eng::Image> imgAvatar;
    eng::Ref<eng::Text> txtIndex, txtStar, txtCrown;
    eng::SpritePtr defaultAvatar;

    void SetUp(const std::string& rank, const UserScore& userScore);
    void SetUp(const std::string& rank, eng::SpritePtr picture);

private:
    LeaderboardAvatars avatars_;
};

class UIHomeLeaderboard : public eng::Component {
public:
    eng::Ref<eng::GameObject> facebook;  // the login object
    eng::Ref<eng::GameObject> userContainer;
    std::array<eng::Ref<UIHomeLeaderboardUser>, 3> userList;

    void OnEnable() override;
    void OnDisable() override;
    void UpdateUIFB(const EventParam& sender = {});
    void DisplayUserRanking();
    void OnButtonClick();
    void ShowRanking(const ScoreRows& rows);

    static eng::GameObject* Build(eng::GameObject* parent, float width);
    // A newer list saved while the card is shown (the popup's read) redraws it.
    void Update() override;

private:
    int serial_ = 0;
    uint64_t shownVersion_ = 0;
};

}  // namespace Velmoor::Tambrel
