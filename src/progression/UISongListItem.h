#pragma once
// A song row: the song's name and author, its best stars or crowns, and what the player can do
// with it: play it when owned, see the level it needs, or buy it.
//
// Kept minimal for the result screen and the level-up popup: the picture, the favourite toggle,
// the trial and the video unlock come with the song lists.
#include <string>

#include "platform/engine/GameObject.h"
#include "songs/SongDataModel.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace Velmoor::Tambrel {

class UISongListItem : public eng::Component {
public:
    static inline const std::string ITEM_POOL = "UI_Song_Select";
    static inline const std::string TEMPLATE = "Prefabs/UI_Song_Select";
    static constexpr float ROW_HEIGHT = 200;

    SongPtr songDataModel;
    int indexSong = -1;

    eng::Ref<eng::Text> txtSongName, txtAuthor, txtLvRequired, txtPriceToBought, txtStar;
    eng::Ref<eng::Image> imgStarIcon;
    eng::Ref<eng::Button> btnPlay, btnBoughtSong;
    eng::Ref<eng::GameObject> m_bgSongPredimum;

    virtual void SetUp(const SongPtr& song, int index, bool groupLevel);
    virtual void SetUpStar();
    // Shows the row's buttons for an owned or a locked song; true when locked.
    virtual bool IsLockSong();
    void RefreshView();
    bool IsOwnSong() const;
    void DisplayButton(bool isEnable);

    void OnSongItemClicked();
    void OnBoughtSong();

    void Start() override;

    static void RegisterTemplate();

private:
    bool hooked_ = false;
};

}  // namespace Velmoor::Tambrel
