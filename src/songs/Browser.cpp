/*
 * Finds songs on the device and lists them as rows the player can pick for upload. Once storage
 * permission is granted, BuildContent either shows the list already held or starts a scan on a
 * detached worker thread. The worker touches no popup members: it works on copies and posts each
 * change to the main thread through eng::Dispatcher. It shares only the Scan object with the
 * popup, whose stop flag is set when the popup closes or is destroyed, when a song is picked, or
 * when another scan starts. Closing is refused until canClose is set.
 */
#include "songs/Browser.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <thread>

#include "core/LoadingScreen.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "home/UIMenuHomeController.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/Log.h"
#include "platform/host/MediaLibrary.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiBuild.h"
#include "progression/UISongList.h"
#include "progression/UISongUploadItem.h"
#include "songs/SongUploader.h"
#include "songs/UIPopUpPermissionNeeded.h"

namespace Velmoor::Tambrel {

namespace fs = std::filesystem;
using eng::Log;

// What the worker shares with the popup: the stop flag it reads between files, and the popup,
// which only the main thread resolves.
struct Browser::Scan {
    eng::Ref<Browser> browser;
    std::atomic<bool> stop{false};
    // Set before the thread starts and cleared as its last step. Steps the worker has posted may
    // still be waiting in the dispatcher when this turns false.
    std::atomic<bool> running{false};
};

namespace {

// Used both for the offset of a row and for the height of the content, so the two have to stay in
// step.
constexpr float kRowHeight = 180;

void HideOverlay() {
    // The queued steps that call this can run at a time when no loading screen exists, so its
    // presence is checked first.
    if (LoadingScreen::HasInstance()) LoadingScreen::Instance()->OffLoadingScreen();
}

}  // namespace

// ---- Opening and the permission ----

void Browser::Awake() { OnCheckPermissionAndroid(); }

void Browser::OnDestroy() {
    // The thread is detached and is not waited for. It keeps the Scan alive through its own shared
    // pointer, and steps it posts after this find the Ref empty and do nothing.
    if (scan_) scan_->stop = true;
}

bool Browser::CheckPermissions() const { return eng::StoragePermission::IsGranted(); }

void Browser::OnCheckPermissionAndroid() {
    if (CheckPermissions()) return OnSearchFileInDevice();
    // Without permission no scan runs that could set this later, so the player is allowed to leave
    // straight away.
    canClose = true;
    if (auto* panel = permissionRequire.Get()) panel->SetActive(true);
}

void Browser::RequestPermission() {
    Log::Warning("Missing permission to browse device gallery, please grant the permission first");
    eng::Ref<Browser> self(this);
    eng::StoragePermission::Request([self](eng::StoragePermission::State state) {
        // The system's answer can come after the popup has gone, so it is looked up again through
        // the Ref.
        Browser* b = self.Get();
        if (!b) return;
        using State = eng::StoragePermission::State;
        if (state == State::Granted) {
            b->canClose = true;
            b->StartCoroutine(b->SearchAfterGrant(), "SearchAfterGrant");
        } else if (state == State::Denied) {
            b->canClose = true;
            Log::Info(" deniedPermission");
        } else {
            Log::Info("Never Show Again!");
            // For the remaining state the way out is the app's settings. The hook is tried first,
            // then the home screen's controller, and only without either is the popup created
            // here, with a callback that opens the browser again.
            if (openAppSettingPopUp) return openAppSettingPopUp();
            if (auto* home = UIMenuHomeController::Instance()) return home->CreateAppSettingPopUp();
            auto* popups = UIPopUpManager::Instance();
            eng::GameObject* go = popups ? popups->CreatePopUp(UIPopUpPermissionNeeded::TEMPLATE, PopUpAppearType::None, 0.4f, {}, true) : nullptr;
            if (auto* needed = go ? go->GetComponent<UIPopUpPermissionNeeded>() : nullptr)
                needed->AddCallBack([] {
                    if (auto* p = UIPopUpManager::Instance()) p->CreatePopUp(Browser::TEMPLATE);
                });
        }
    });
}

eng::Task Browser::SearchAfterGrant() {
    co_await eng::WaitSeconds(0.2f);
    OnSearchFileInDevice();
}

// ---- The scan ----

void Browser::OnSearchFileInDevice() {
    // A single string that may hold several folders separated by colons; StartScan splits it.
    currentPath = eng::MediaLibrary::MusicRoots();
    BuildContent();
}

void Browser::ClearRows() {
    // Destroyed rows can still be among the children for a while, which is why Rows skips them.
    // Resetting rows_ makes the next row start at the top again.
    if (auto* panel = filePanel.Get())
        for (const auto& row : panel->gameObject()->children()) eng::GameObject::Destroy(row.get());
    rows_ = 0;
}

void Browser::BuildContent() {
    if (auto* panel = permissionRequire.Get()) panel->SetActive(false);
    // With a list already held, the rows are rebuilt from it at once and no thread is started.
    if (ListSongInDevice) {
        canClose = true;
        ClearRows();
        for (const SongUploadDataModel& song : *ListSongInDevice) AddFileItem(song);
        return;
    }
    // The empty list has to exist before the scan starts, because the steps the worker posts add
    // songs only when there is one.
    ListSongInDevice.emplace();
    LoadingScreen::Instance()->OnLoadingScreen(true);
    StartScan();
}

// Lists a folder and everything below it, recursively: its own files first in sorted order, then
// each subfolder in sorted order. A folder holding b, a and a subfolder c gives a, b and then the
// files of c. It runs on the worker thread and uses no popup members.
std::vector<std::string> Browser::DirSearch(const std::string& dir) {
    std::vector<std::string> files;
    if (dir.empty()) return files;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    // A folder that cannot be opened counts as empty, so the other folders are still searched.
    if (ec) {
        Log::Warning("Cannot read the folder " + dir + ": " + ec.message());
        return files;
    }
    std::vector<std::string> folders;
    for (const fs::directory_entry& entry : it) {
        std::error_code e;
        // The link test has to come first, because is_directory and is_regular_file follow links
        // and would report a linked folder as an ordinary one. An entry whose type cannot be read
        // matches none of the tests and is left out.
        if (entry.is_symlink(e)) {
            // A link to a file is the file; a link to a folder could lead round in a circle.
            if (entry.is_regular_file(e)) files.push_back(entry.path().string());
        } else if (entry.is_directory(e)) {
            folders.push_back(entry.path().string());
        } else if (entry.is_regular_file(e)) {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const std::string& folder : folders) {
        auto below = DirSearch(folder);
        files.insert(files.end(), std::make_move_iterator(below.begin()), std::make_move_iterator(below.end()));
    }
    return files;
}

void Browser::StartScan() {
    // The older worker keeps its own Scan, so stopping it does not affect the new one created
    // next.
    if (scan_) scan_->stop = true;
    scan_ = std::make_shared<Scan>();
    scan_->browser = this;
    scan_->running = true;
    auto scan = scan_;
    // Roots and extensions are copied on the main thread, so the worker does not read members that
    // may change or disappear with the popup.
    const std::string roots = currentPath;
    const std::vector<std::string> accepted = extensions;
    // The worker holds only the shared scan state; everything it finds goes to the main thread.
    std::thread([scan, roots, accepted] {
        // Wraps a step so that it runs on the main thread, and only if the popup still exists
        // then. The captured scan keeps the Ref valid until the step has run.
        auto post = [scan](std::function<void(Browser&)> step) {
            eng::Dispatcher::Enqueue([scan, step = std::move(step)] {
                if (Browser* b = scan->browser.Get()) step(*b);
            });
        };
        try {
            std::vector<std::string> files;
            size_t start = 0;
            // For "/a:/b" the first pass takes "/a" and sets start to 3; the second finds no
            // colon, takes "/b" and sets start to 6, past the length of 5, which ends the loop.
            while (start <= roots.size()) {
                size_t end = roots.find(':', start);
                if (end == std::string::npos) end = roots.size();
                std::string root = roots.substr(start, end - start);
                // Has to be advanced before the empty check below, or an empty part, such as the
                // one after a trailing colon, would repeat forever.
                start = end + 1;
                if (root.empty()) continue;
                Log::Info("Path: " + root);
                auto found = DirSearch(root);
                files.insert(files.end(), found.begin(), found.end());
            }
            Log::Info("All file: " + std::to_string(files.size()));
            std::set<std::string> seen;
            for (const std::string& file : files) {
                // The flag is read once per file. The folder search above does not look at it, so
                // a stop during that part takes effect here.
                if (scan->stop.load()) break;
                post([file](Browser& b) {
                    if (auto* t = b.txtFilePath.Get()) t->text = file;
                });
                const fs::path path(file);
                const std::string ext = path.extension().string();
                // The comparison is exact: the extension includes its dot, and ".MP3" does not
                // match ".mp3".
                if (std::find(accepted.begin(), accepted.end(), ext) == accepted.end()) continue;
                // One file reached through two roots (or a link) is listed once.
                std::error_code ec;
                fs::path canonical = fs::weakly_canonical(path, ec);
                // When the path cannot be resolved, the path as found serves as the key, so the
                // file is still listed.
                const std::string key = ec ? file : canonical.string();
                if (seen.count(key)) continue;
                SongUploadDataModel song;
                song.filePath = file;
                song.songName = path.stem().string();
                // A file whose info cannot be read is still listed, without an author. Only a
                // known duration can rule a song out, and one equal to MIN_DURATION_MS is ruled
                // out too. An artist given as the word "null" counts as none.
                if (auto info = eng::MediaLibrary::ReadSongInfo(file)) {
                    if (info->durationMs <= MIN_DURATION_MS) continue;
                    song.author = info->artist == "null" ? "" : info->artist;
                }
                seen.insert(key);
                post([song](Browser& b) {
                    // The first song found already uncovers the list and allows closing, while the
                    // scan goes on adding rows.
                    HideOverlay();
                    b.canClose = true;
                    if (b.ListSongInDevice) b.ListSongInDevice->push_back(song);
                    b.AddFileItem(song);
                });
            }
            // When no song was found, this last step is what hides the loading screen and lets the
            // popup close. It is posted after a stop as well.
            post([](Browser& b) {
                b.canClose = true;
                HideOverlay();
            });
        } catch (const std::exception& e) {
            // An exception leaving the thread function would end the whole program, so it is
            // caught here and reported to the popup on the main thread.
            Log::Error(std::string("The song scan failed: ") + e.what());
            post([](Browser& b) { b.OnScanFailed(); });
        }
        scan->running = false;
    }).detach();
}

void Browser::OnScanFailed() {
    canClose = true;
    StartCoroutine(RetryScan(), "RetryScan");
}

eng::Task Browser::RetryScan() {
    co_await eng::WaitSeconds(0.2f);
    // The scan may have been stopped during the wait, for example by closing the popup, and then
    // nothing is rebuilt.
    if (!forceStop()) BuildContent();
}

bool Browser::forceStop() const { return scan_ && scan_->stop.load(); }
bool Browser::IsScanning() const { return scan_ && scan_->running.load(); }

void Browser::AddFileItem(const SongUploadDataModel& song) {
    auto* panel = filePanel.Get();
    if (!panel) return;
    eng::GameObject* row = eng::Templates::Instantiate(UISongUploadList::SONG_UPLOAD, panel->gameObject());
    if (!row) return;
    row->SetActive(true);
    auto* rt = eng::RectTransform::Of(row);
    // rows_ still holds the number of rows before this one, so the first row is placed at -90 and
    // the second at -270; with two rows the content is 360 high. The width stays that of the
    // template.
    rt->Place({0.5f, 1}, rt->sizeDelta, {0, -kRowHeight * (static_cast<float>(rows_) + 0.5f)});
    ++rows_;
    panel->sizeDelta.y = kRowHeight * static_cast<float>(rows_);
    auto* item = row->GetComponent<UISongUploadItem>();
    if (!item) return;
    item->SetUp(song.songName, song.author);
    eng::Ref<Browser> self(this);
    if (auto* button = item->btnUpload.Get())
        button->onClick.AddListener(eng::Callback<>::Lambda([self, song] {
            if (Browser* b = self.Get()) b->OnFileSelected(song);
        }));
}

std::vector<UISongUploadItem*> Browser::Rows() const {
    std::vector<UISongUploadItem*> out;
    if (auto* panel = filePanel.Get())
        for (const auto& row : panel->gameObject()->children())
            if (auto* item = row->GetComponent<UISongUploadItem>(); item && !row->IsDestroyed()) out.push_back(item);
    return out;
}

void Browser::OnFileSelected(const SongUploadDataModel& song) {
    // Once a song is picked the search is no longer needed, so the worker is told to stop before
    // the uploader takes over.
    if (scan_) scan_->stop = true;
    SongUploader::Instance()->OnSongSelected(song);
}

void Browser::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    // Applies to the close button and the back key alike, as long as they come through this
    // method.
    if (!canClose) return;
    if (scan_) scan_->stop = true;
    UIPopUp::ClosePopUp(hasSound, closeByButtonBack);
}

// ---- The popup ----

void Browser::RegisterTemplate() {
    // The rows and the permission popup are created by template name later on, so their templates
    // are registered along with this one.
    UISongUploadItem::RegisterTemplates();
    UIPopUpPermissionNeeded::RegisterTemplate();
    if (eng::Templates::Has(TEMPLATE)) return;
    eng::Templates::Register(TEMPLATE, [](eng::GameObject* parent) {
        using namespace eng::ui;
        eng::GameObject* root = Node(parent, "UI_PopUp_SongUpload");
        // The root stays inactive until its fields are filled, because Awake goes on to use
        // permissionRequire and filePanel.
        root->SetActive(false);
        eng::RectTransform::Of(root)->Stretch();
        auto* popup = root->AddComponent<Browser>();

        auto* panel = AddPanel(root, "Panel", {1040, 1500});
        eng::GameObject* p = panel->gameObject();
        auto* title = AddText(p, "TextTitle", ScriptLocalization::Get("UPLOAD_SONG_TITLE"), 64, Palette::Accent);
        title->fontStyle = eng::FontStyle::Bold;
        title->rectTransform()->Place({0.5f, 0.95f}, {800, 100});
        auto* path = AddText(p, "TextFilePath", "", 28, Palette::TextMuted);
        path->rectTransform()->Place({0.5f, 0.895f}, {900, 50});
        popup->txtFilePath = path;

        eng::GameObject* view = Node(p, "Files");
        eng::RectTransform::Of(view)->Stretch(30, 40, 30, 190);
        eng::GameObject* viewport = Node(view, "Viewport");
        eng::RectTransform::Of(viewport)->Stretch();
        viewport->AddComponent<eng::RectMask2D>();
        viewport->AddComponent<eng::Image>()->color = {1, 1, 1, 0};
        eng::GameObject* content = Node(viewport, "Content");
        auto* contentRect = eng::RectTransform::Of(content);
        // Anchored across the top edge with the pivot at the top, the content keeps the width of
        // the viewport, and the height AddFileItem sets makes it grow downwards.
        contentRect->SetAnchors({0, 1}, {1, 1});
        contentRect->pivot = {0.5f, 1};
        contentRect->sizeDelta = {0, 0};
        auto* scroll = view->AddComponent<eng::ScrollRect>();
        scroll->viewport = eng::RectTransform::Of(viewport);
        scroll->content = contentRect;
        scroll->horizontal = false;
        popup->filePanel = contentRect;

        eng::GameObject* permission = Node(p, "PermissionRequire");
        eng::RectTransform::Of(permission)->Stretch();
        auto* ask = AddText(permission, "Text", ScriptLocalization::Get("UPLOAD_SONG_PERMISSION"), 44);
        ask->rectTransform()->Place({0.5f, 0.6f}, {860, 300});
        auto* grant = AddButton(permission, "ButtonGrant", ScriptLocalization::Get("UPLOAD_SONG_GRANT"), {520, 130});
        eng::RectTransform::Of(grant->gameObject())->Place({0.5f, 0.42f}, {520, 130});
        grant->onClick.AddListener(eng::Callback<>::Of(popup, &Browser::RequestPermission));
        // Hidden by default; OnCheckPermissionAndroid shows it when permission is missing, and
        // BuildContent hides it again.
        permission->SetActive(false);
        popup->permissionRequire = permission;

        auto* close = AddButton(p, "ButtonClose", "", {110, 110}, Palette::PanelLight);
        eng::RectTransform::Of(close->gameObject())->Place({0.93f, 0.96f}, {110, 110});
        // The button is shown by its icon alone, so its text child is switched off when there is
        // one.
        if (auto* label = close->gameObject()->FindChild("Text")) label->SetActive(false);
        AddImage(close->gameObject(), "Icon", "icon_close", Palette::Text)->rectTransform()->Place({0.5f, 0.5f}, {60, 60});
        popup->btnClosePopUp = close;
        root->SetActive(true);
        return root;
    });
}

}  // namespace Velmoor::Tambrel
