/*
 * Shows one song list at a time and recolours the tab buttons to match. A tab press runs through
 * OnChangeListSong, which switches the active list, records it in the static currentTab and
 * refreshes it from the store data. Lists and buttons are paired by their position in the two
 * vectors, which must be filled before Start.
 */
#include "progression/SongListSceneController.h"

#include "core/GameManager.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "progression/UISongList.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

SongListSceneController::SongListSceneController() { s_instance = this; }

void SongListSceneController::Awake() { s_instance = this; }

void SongListSceneController::OnDestroy() {
    // A newer controller may have registered itself before this one is destroyed; its reference
    // must then stay.
    if (s_instance == this) s_instance.Reset();
}

void SongListSceneController::Start() {
    // currentTab outlives the scene, so it may not fit the lists of this one: 4 with only three
    // lists becomes 0.
    if (currentTab < 0 || currentTab >= static_cast<int>(songList.size())) currentTab = 0;
    DisplayActiveNewButton(currentTab);
    for (size_t i = 0; i < songList.size(); ++i)
        if (auto* list = songList[i].Get()) list->gameObject()->SetActive(static_cast<int>(i) == currentTab);
    RefreshUI();
}

void SongListSceneController::DisplayActiveNewButton(int index) {
    for (size_t i = 0; i < btnChangeTab.size(); ++i) {
        auto* button = btnChangeTab[i].Get();
        if (!button) continue;
        bool active = static_cast<int>(i) == index;
        if (auto* image = button->gameObject()->GetComponent<eng::Image>()) image->color = active ? colorBtnActive : colorBtnNormal;
        if (auto* label = button->gameObject()->GetComponentInChildren<eng::Text>(true))
            label->color = active ? colorTextActive : colorTextNormal;
    }
}

void SongListSceneController::OnButtonChangeListSong(int index) { OnChangeListSong(index, false); }

void SongListSceneController::OnChangeListSong(int index, bool muteSound) {
    // The sound comes before the check, so pressing the tab already open still clicks.
    if (!muteSound) SoundManager::Instance()->PlayButtonSound();
    if (index == currentTab || index < 0 || index >= static_cast<int>(songList.size())) return;
    DisplayActiveNewButton(index);
    for (size_t i = 0; i < songList.size(); ++i)
        if (auto* list = songList[i].Get()) list->gameObject()->SetActive(static_cast<int>(i) == index);
    currentTab = index;
    // Must follow the switch above, because RefreshUI skips lists that are not active.
    RefreshUI();
}

void SongListSceneController::RefreshUI() {
    StoreDataModel& store = GameManager::Instance()->StoreData();
    for (auto& ref : songList)
        if (auto* list = ref.Get(); list && list->gameObject()->activeSelf()) list->RefreshUI(&store);
}

void SongListSceneController::OnSearchSong(const std::string& songName) {
    // Hidden lists get the search text too, so that it still holds after a change of tab.
    for (auto& ref : songList)
        if (auto* list = ref.Get()) list->OnSearchSong(songName);
}

}  // namespace Velmoor::Tambrel
