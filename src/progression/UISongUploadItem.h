#pragma once
// A row of an uploaded song (play, delete) or of an audio file in the song browser (upload).
#include <string>

#include "platform/engine/GameObject.h"
#include "songs/SongUploadDataModel.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace Velmoor::Tambrel {

class UISongUploadList;

class UISongUploadItem : public eng::Component {
public:
    SongUploadDataModel SongData;
    bool hasSong = false;
    eng::Ref<UISongUploadList> SongUploadController;

    eng::Ref<eng::Text> txtSongName, txtAuthor;
    eng::Ref<eng::GameObject> btnPlay;
    eng::Ref<eng::Button> btnDelete, btnUpload;

    void Start() override;
    // A browsed audio file.
    void SetUp(const std::string& songName, const std::string& author);
    // A saved uploaded song.
    void SetUp(const SongUploadDataModel& song);
    void OnButtonPlay();
    void OnButtonDelete();

    // The row templates "UI_SongUpload_Item" and "Upload_Song" (the add-a-song entry).
    static void RegisterTemplates();

private:
    bool hooked_ = false;
};

}  // namespace Velmoor::Tambrel
