#pragma once
// A song row: the song's picture, name and author, its best stars or crowns, and what the player
// can do with it: play it and mark it as a favourite when owned, see the level it needs, buy it,
// try it or unlock it with a video. Rows are recycled by the song lists, so every SetUp sets every
// part of the row that depends on the song.
#include <array>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"
#include "songs/SongDataModel.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace Velmoor::Tambrel {

class UIStarDisplay;

class UISongListItem : public eng::Component {
public:
    static inline const std::string ITEM_POOL = "UI_Song_Select";
    static inline const std::string TEMPLATE = "Prefabs/UI_Song_Select";
    static constexpr float ROW_HEIGHT = 200;

    // Analytics of the video buttons.
    static inline const std::string VIEW_ADS_TO_TRIAL_SONG_GAMERESULT = "view_ads_to_trial_song_gameresult";
    static inline const std::string VIEW_ADS_TO_TRIAL_SONG = "view_ads_to_trial_song";
    static inline const std::string VIEW_ADS_TO_UNLOCK_SONG = "view_ads_to_unlock_song";

    // Indices of sprStatusSong.
    enum StatusSprite { OwnedLevel = 0, OwnedLevelCrown = 1, LockedLevel = 2, OwnedOther = 3, OwnedOtherCrown = 4, LockedOther = 5 };

    SongPtr songDataModel;
    int indexSong = -1;

    eng::Ref<eng::Text> txtSongName, txtAuthor, txtLvRequired, txtPriceToBought;
    // The row's picture: a status sprite, or the song's own picture when it has one.
    eng::Ref<eng::Image> imgStatusSong;
    std::array<eng::SpritePtr, 6> sprStatusSong{};
    eng::Ref<eng::Button> btnPlay, btnFavorite, btnBoughtSong;
    // 0 not a favourite, 1 a favourite.
    std::array<eng::SpritePtr, 2> sprBtnFavorite{};
    eng::Ref<eng::GameObject> btnUnlockAds;
    eng::Ref<eng::Button> btnTrial;
    eng::Ref<UIStarDisplay> uiStar;
    eng::Ref<eng::Image> imgSourceToBought;
    // 0 diamond, 1 coin.
    std::array<eng::SpritePtr, 2> sprSourceToBought{};
    eng::Ref<eng::GameObject> m_bgSongPredimum;

    virtual ~UISongListItem() = default;
    virtual void RefreshView();
    virtual void SetUp(const SongPtr& song, int index, bool groupLevel);
    virtual void SetUpStar();
    // Shows the row's buttons for an owned or a locked song; true when locked.
    virtual bool IsLockSong();
    virtual void ChangeBackground(int index);
    virtual void ChangeStatusBackground(int index);
    virtual void OnFavoriteSong();
    virtual void OnButtonTrial();
    virtual void OnButtonUnlockByAds();

    bool IsOwnSong() const;
    void DisplayButton(bool isEnable);
    void SetUpFavoriteSong(bool isFavorite);
    // The star display for best stars (0..3) or crowns (4..6), lit symbols warm, the others faint.
    void PaintStars(int numStar);
    // The song-picture lookup's answer: the picture replaces the status sprite.
    void SetBackground(const eng::SpritePtr& sprite, bool spriteExist);
    void Init() {}

    void OnSongItemClicked();
    void OnBoughtSong();

    void Start() override;

    // The row templates: "Prefabs/UI_Song_Select" (also by its bare name) and the music row.
    static void RegisterTemplate();
    // Builds a row of either class under a parent.
    static eng::GameObject* BuildRow(eng::GameObject* parent, const std::string& name, bool music);

protected:
    // Shows the owned or locked buttons; a locked row's look without touching the picture when
    // keepPicture is set (the music row keeps its song picture).
    bool ShowOwnership(bool keepPicture);
    void HookButtons();
    // A rewarded video, then the event, the unlock when asked, and the play button's path.
    void PlayAfterVideo(const std::string& eventName, bool unlock);

private:
    bool hooked_ = false;
};

}  // namespace Velmoor::Tambrel
