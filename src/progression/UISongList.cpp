/*
 * Feeds the recycling list view of a song tab. RefreshUI puts the tab's songs into listSongData,
 * OnSearchSong turns them or the catalogue's matches into listSongItem, and ShowCount tells the
 * view how many rows there are. The view asks OnGetItemByIndex for its rows, so listSongItem has
 * to be final before the count is sent. The upload list uses neither of those lists: it reads
 * SongUploader directly and puts one extra entry in front.
 */
#include "progression/UISongList.h"

#include "core/GameManager.h"
#include "core/ProfileManager.h"
#include "platform/ui/LoopListView.h"
#include "progression/UISongListItem.h"
#include "progression/UISongMusicItem.h"
#include "progression/UISongUploadItem.h"
#include "songs/SongUploader.h"
#include "songs/StoreDataModel.h"

namespace Velmoor::Tambrel {

namespace {

// Lower case for ASCII and for the two-byte Latin-1 capitals (U+00C0 to U+00DE, without the
// multiplication sign); anything else is kept as it is.
std::string Fold(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 'A' && c <= 'Z') {
            out.push_back(static_cast<char>(c + 32));
        } else if (c == 0xC3 && i + 1 < s.size()) {
            // In UTF-8 these capitals share the lead byte C3, and the small letter is 0x20 higher
            // in the second byte: É, C3 89, becomes é, C3 A9.
            unsigned char d = static_cast<unsigned char>(s[i + 1]);
            if (d >= 0x80 && d <= 0x9E && d != 0x97) d = static_cast<unsigned char>(d + 0x20);
            out.push_back(static_cast<char>(c));
            out.push_back(static_cast<char>(d));
            ++i;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

}  // namespace

// Both sides are folded, so "ÉLAN" is found by "éla". An empty search text matches any name, as
// find returns 0 for it.
bool UISongList::NameMatches(const std::string& name, const std::string& search) {
    return Fold(name).find(Fold(search)) != std::string::npos;
}

// Without a view isInit stays false, so the next RefreshUI tries again. Once the view is set up,
// later changes go through ShowCount.
void UISongList::Init() {
    if (isInit) return;
    auto* view = mLoopListView.Get();
    if (!view) return;
    isInit = true;
    view->InitListView(static_cast<int>(listSongItem.size()),
                       [this](eng::LoopListView& v, int index) { return OnGetItemByIndex(v, index); });
}

void UISongList::ShowCount(int count) {
    if (auto* view = mLoopListView.Get(); view && isInit) {
        view->SetListItemCount(count, false);
        view->RefreshAllShownItem();
    }
}

void UISongList::RefreshUI(StoreDataModel* storeData) {
    Init();
    // With no storeData the songs of the last refresh are kept.
    if (storeData) {
        switch (songListType) {
            case SongListType::Normal: listSongData = storeData->GetListSongNormal(); break;
            case SongListType::Favorite:
                listSongData = storeData->GetSongInformationByListName(ProfileManager::GetUserDataModel().listSongFavorite);
                break;
            case SongListType::Predium: listSongData = storeData->GetListSongPredium(); break;
            case SongListType::AllSongs: listSongData = storeData->GetListAllSongInMenu(); break;
            case SongListType::Upload: break;
        }
    }
    // OnSearchSong returns early for a tab without songs, so the old rows are cleared here, and
    // the ShowCount below is what brings the view down to 0.
    if (listSongData.empty()) listSongItem.clear();
    OnSearchSong(nameSearch);
    ShowCount(static_cast<int>(listSongItem.size()));
}

void UISongList::OnSearchSong(const std::string& name) {
    nameSearch = name;
    if (listSongData.empty()) return;
    if (nameSearch.empty()) {
        listSongItem = listSongData;
    } else {
        listSongItem.clear();
        for (const auto& song : GameManager::Instance()->StoreData().listAllSongs)
            if (song && NameMatches(song->Name, nameSearch)) listSongItem.push_back(song);
    }
    ShowCount(static_cast<int>(listSongItem.size()));
}

eng::LoopListItem* UISongList::OnGetItemByIndex(eng::LoopListView& view, int index) {
    if (index < 0 || index >= static_cast<int>(listSongItem.size())) return nullptr;
    const SongPtr& song = listSongItem[static_cast<size_t>(index)];
    if (!song) return nullptr;
    // Music songs have their own row template, and their row gets -1 in place of the list index.
    if (song->IsMusic) {
        eng::LoopListItem* item = view.NewListViewItem(ITEM_SONG_MUSIC);
        if (auto* row = item ? item->GetComponent<UISongMusicItem>() : nullptr) row->SetUp(song, -1, false);
        return item;
    }
    eng::LoopListItem* item = view.NewListViewItem(ITEM_POOL);
    if (auto* row = item ? item->GetComponent<UISongListItem>() : nullptr) row->SetUp(song, index, false);
    return item;
}

// ---- Uploaded songs ----

void UISongUploadList::Init() {
    if (isInit) return;
    auto* view = mLoopListView.Get();
    if (!view) return;
    isInit = true;
    view->InitListView(static_cast<int>(SongUploader::Instance()->SongUploadList.size()) + 1,
                       [this](eng::LoopListView& v, int index) { return OnGetItemByIndex(v, index); });
}

void UISongUploadList::RefreshUI(StoreDataModel*) {
    Init();
    ShowCount(static_cast<int>(SongUploader::Instance()->SongUploadList.size()) + 1);
}

// Row 0 is the upload entry and song i sits at row i + 1: with 3 songs the rows run from 0 to 3,
// and row 3 shows songs[2]. That is why an index equal to the size is still valid, and why the
// counts sent to the view are the size plus 1.
eng::LoopListItem* UISongUploadList::OnGetItemByIndex(eng::LoopListView& view, int index) {
    const auto& songs = SongUploader::Instance()->SongUploadList;
    if (index < 0 || index > static_cast<int>(songs.size())) return nullptr;
    if (index == 0) return view.NewListViewItem(UPLOAD_ENTRY);
    eng::LoopListItem* item = view.NewListViewItem(SONG_UPLOAD);
    auto* row = item ? item->GetComponent<UISongUploadItem>() : nullptr;
    if (!row) return item;
    // Items are reused, so the link back to this list is set just the first time an item is handed
    // out, while SetUp runs on each request.
    if (!item->IsInitHandlerCalled) {
        item->IsInitHandlerCalled = true;
        row->SongUploadController = this;
    }
    row->SetUp(songs[static_cast<size_t>(index - 1)]);
    return item;
}

}  // namespace Velmoor::Tambrel
