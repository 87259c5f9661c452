#pragma once
// One tab of the song lists: a recycling list view over the songs of one kind, or, with a search
// text, over the matching songs of the whole catalogue. The uploaded-songs tab is its subclass.
#include <string>

#include "platform/engine/GameObject.h"
#include "songs/SongDataModel.h"

namespace eng {
class LoopListView;
class LoopListItem;
}  // namespace eng

namespace Velmoor::Tambrel {

class StoreDataModel;
class UISongUploadItem;

enum class SongListType { Normal = 0, Favorite = 1, Predium = 2, Upload = 3, AllSongs = 4 };

class UISongList : public eng::Component {
public:
    static inline const std::string ITEM_POOL = "UI_Song_Select";
    static inline const std::string ITEM_SONG_MUSIC = "UI_SongMusic_Item";

    SongListType songListType = SongListType::Normal;
    eng::Ref<eng::LoopListView> mLoopListView;
    SongList listSongData;
    SongList listSongItem;
    std::string nameSearch;
    bool isInit = false;

    virtual ~UISongList() = default;
    virtual void Init();
    // storeData may be none (the uploaded-songs tab needs none).
    virtual void RefreshUI(StoreDataModel* storeData);
    virtual eng::LoopListItem* OnGetItemByIndex(eng::LoopListView& view, int index);
    void OnSearchSong(const std::string& name);

    // Whether a song name contains the search text, ignoring letter case (ASCII and the Latin
    // letters with accents).
    static bool NameMatches(const std::string& name, const std::string& search);

protected:
    void ShowCount(int count);
};

class UISongUploadList : public UISongList {
public:
    static inline const std::string SONG_UPLOAD = "UI_SongUpload_Item";
    static inline const std::string UPLOAD_ENTRY = "Upload_Song";

    UISongUploadList() { songListType = SongListType::Upload; }
    void Init() override;
    void RefreshUI(StoreDataModel* storeData) override;
    eng::LoopListItem* OnGetItemByIndex(eng::LoopListView& view, int index) override;
};

}  // namespace Velmoor::Tambrel
