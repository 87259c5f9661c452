/*
 * Runs the rows of an upload list, which have two states: a saved song that can be played or
 * deleted, and a browsed audio file that can be uploaded. The two SetUp overloads switch between
 * the states and keep hasSong in step, and the play and delete handlers act on SongData only while
 * that flag is set. RegisterTemplates builds the row and a separate add-a-song entry in code, and
 * Start hooks the row's play and delete buttons.
 */
#include "progression/UISongUploadItem.h"

#include "core/ScriptLocalization.h"
#include "home/UIMenuHomeController.h"
#include "platform/ui/LoopListView.h"
#include "platform/ui/UiBuild.h"
#include "progression/UISongList.h"
#include "songs/SongUploader.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

// hooked_ keeps a second call from adding the listeners again, which would make one tap play or
// delete twice. btnUpload gets no listener here.
void UISongUploadItem::Start() {
    if (hooked_) return;
    hooked_ = true;
    if (auto* b = btnDelete.Get()) b->onClick.AddListener([this] { OnButtonDelete(); });
    if (auto* go = btnPlay.Get())
        if (auto* b = go->GetComponent<eng::Button>()) b->onClick.AddListener([this] { OnButtonPlay(); });
}

// SongData keeps whatever song the row held before, so hasSong must go false here: it stops the
// handlers from acting on that old song. Each button is set explicitly because a reused row may
// come from the other state.
void UISongUploadItem::SetUp(const std::string& songName, const std::string& author) {
    hasSong = false;
    if (auto* b = btnUpload.Get()) b->gameObject()->SetActive(true);
    if (auto* go = btnPlay.Get()) go->SetActive(false);
    if (auto* t = txtSongName.Get()) t->text = songName;
    if (auto* t = txtAuthor.Get()) t->text = author;
    if (auto* b = btnDelete.Get()) b->gameObject()->SetActive(false);
}

void UISongUploadItem::SetUp(const SongUploadDataModel& song) {
    SongData = song;
    hasSong = true;
    if (auto* b = btnUpload.Get()) b->gameObject()->SetActive(false);
    if (auto* go = btnPlay.Get()) go->SetActive(true);
    if (auto* t = txtSongName.Get()) t->text = song.songName;
    if (auto* t = txtAuthor.Get()) t->text = song.author;
    if (auto* b = btnDelete.Get()) b->gameObject()->SetActive(true);
}

void UISongUploadItem::OnButtonPlay() {
    if (hasSong) SongUploader::Instance()->OnSongSelected(SongData);
}

// The song is removed first so that the refresh runs after the change. Without a controller the
// song is still removed and just the refresh is skipped.
void UISongUploadItem::OnButtonDelete() {
    if (!hasSong) return;
    SongUploader::Instance()->RemoveSong(SongData);
    if (auto* list = SongUploadController.Get()) list->RefreshUI(nullptr);
}

// Each template is checked on its own, so a repeated call registers neither of them twice. The
// lambdas run when a row is built, not here.
void UISongUploadItem::RegisterTemplates() {
    if (!eng::Templates::Has(UISongUploadList::SONG_UPLOAD))
        eng::Templates::Register(UISongUploadList::SONG_UPLOAD, [](eng::GameObject* parent) {
            eng::Image* bg = AddPanel(parent, UISongUploadList::SONG_UPLOAD, {980, 160}, Palette::PanelLight);
            eng::GameObject* row = bg->gameObject();
            row->AddComponent<eng::LoopListItem>();
            auto* item = row->AddComponent<UISongUploadItem>();
            eng::Image* icon = AddImage(row, "Icon", "icon_note", Palette::Accent);
            icon->raycastTarget = false;
            icon->rectTransform()->Place({0, 0.5f}, {84, 84}, {36, 0});
            item->txtSongName = AddText(row, "TextSongName", "", 44, Palette::Text, eng::TextAnchor::MiddleLeft);
            item->txtSongName->fontStyle = eng::FontStyle::Bold;
            item->txtSongName->rectTransform()->Place({0, 0.5f}, {520, 60}, {150, 26});
            item->txtAuthor = AddText(row, "TextAuthor", "", 32, Palette::TextMuted, eng::TextAnchor::MiddleLeft);
            item->txtAuthor->rectTransform()->Place({0, 0.5f}, {520, 44}, {150, -30});
            eng::Button* del = AddButton(row, "ButtonDelete", "", {96, 96}, Palette::PanelDark);
            // AddButton makes a Text child even for an empty label; it is switched off and an icon
            // is added instead.
            del->gameObject()->FindChild("Text")->SetActive(false);
            AddImage(del->gameObject(), "Icon", "icon_close", Palette::TextMuted)->rectTransform()->sizeDelta = {48, 48};
            eng::RectTransform::Of(del->gameObject())->Place({1, 0.5f}, {96, 96}, {-196, 0});
            item->btnDelete = del;
            eng::Button* play = AddButton(row, "ButtonPlay", "", {150, 110});
            play->gameObject()->FindChild("Text")->SetActive(false);
            AddImage(play->gameObject(), "Icon", "icon_play", Palette::Text)->rectTransform()->sizeDelta = {60, 60};
            eng::RectTransform::Of(play->gameObject())->Place({1, 0.5f}, {150, 110}, {-24, 0});
            item->btnPlay = play->gameObject();
            eng::Button* upload = AddButton(row, "ButtonUpload", "", {150, 110}, Palette::Positive);
            upload->gameObject()->FindChild("Text")->SetActive(false);
            AddImage(upload->gameObject(), "Icon", "icon_plus", Palette::Text)->rectTransform()->sizeDelta = {60, 60};
            // Same anchor, size and offset as the play button, so just one of the two should be
            // active. The row starts with upload hidden, and SetUp swaps them.
            eng::RectTransform::Of(upload->gameObject())->Place({1, 0.5f}, {150, 110}, {-24, 0});
            upload->gameObject()->SetActive(false);
            item->btnUpload = upload;
            return row;
        });
    if (!eng::Templates::Has(UISongUploadList::UPLOAD_ENTRY))
        eng::Templates::Register(UISongUploadList::UPLOAD_ENTRY, [](eng::GameObject* parent) {
            eng::Button* entry = AddButton(parent, UISongUploadList::UPLOAD_ENTRY, "", {980, 160}, Palette::Panel);
            eng::GameObject* row = entry->gameObject();
            row->AddComponent<eng::LoopListItem>();
            auto* label = row->FindChild("Text")->GetComponent<eng::Text>();
            label->alignment = eng::TextAnchor::MiddleLeft;
            label->rectTransform()->Stretch(150, 10, 30, 10);
            label->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm("ADD_YOUR_SONG");
            eng::Image* plus = AddImage(row, "Icon", "icon_plus", Palette::Accent);
            plus->raycastTarget = false;
            plus->rectTransform()->Place({0, 0.5f}, {84, 84}, {36, 0});
            // The handler captures nothing and looks up the home controller at tap time, so a tap
            // does nothing while there is no controller.
            entry->onClick.AddListener([] {
                if (auto* home = UIMenuHomeController::Instance()) home->OnButtonUploadSong(false);
            });
            return row;
        });
}

}  // namespace Velmoor::Tambrel
