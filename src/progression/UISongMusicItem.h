#pragma once
// A row of a downloadable music song: the song's own picture (or the default one) stays whatever
// the row's state, and the stars carry no status sprite.
#include "progression/UISongListItem.h"

namespace Velmoor::Tambrel {

class UISongMusicItem : public UISongListItem {
public:
    static inline const std::string ITEM_SONG_MUSIC = "UI_SongMusic_Item";
    static inline const std::string TEMPLATE = "Prefabs/UI_SongMusic_Item";

    void SetUp(const SongPtr& song, int index, bool groupLevel) override;
    void SetUpStar() override;
    bool IsLockSong() override;
    void OnButtonTrial() override;
};

}  // namespace Velmoor::Tambrel
