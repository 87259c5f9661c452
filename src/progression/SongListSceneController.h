#pragma once
// The song lists of the home screen: tabs of level songs, premium songs, uploaded songs,
// favourites and all songs, each a recycling list, with one search field over them all.
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/Geometry.h"

namespace eng {
class Button;
class InputField;
}  // namespace eng

namespace Velmoor::Tambrel {

class UISongList;

class SongListSceneController : public eng::Component {
public:
    static SongListSceneController* Instance() { return s_instance.Get(); }
    // The list on show; kept across scene loads.
    static inline int currentTab = 0;

    std::vector<eng::Ref<UISongList>> songList;
    std::vector<eng::Ref<eng::Button>> btnChangeTab;
    // Tab button colours (normal, active) and their labels' colours.
    eng::Color colorBtnNormal{1, 1, 1, 0}, colorBtnActive{1, 1, 1, 1};
    eng::Color colorTextNormal{1, 1, 1, 1}, colorTextActive{0, 0, 0, 1};
    eng::Ref<eng::InputField> inputSearch;

    SongListSceneController();
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void RefreshUI();
    void OnSearchSong(const std::string& songName);
    void OnButtonChangeListSong(int index);
    void OnChangeListSong(int index, bool muteSound);
    bool IsNewButton(int index) const { return index != currentTab; }
    void DisplayActiveNewButton(int index);

private:
    static inline eng::Ref<SongListSceneController> s_instance;
};

}  // namespace Velmoor::Tambrel
