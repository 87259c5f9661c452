#pragma once
// The song-upload popup: lists the player's audio files longer than a minute, found below the
// music folders by a scan on a worker thread, and hands the one picked to the song uploader.
// Without the permission to read them it shows its permission panel first.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/UIPopUp.h"
#include "platform/engine/Task.h"
#include "songs/SongUploadDataModel.h"

namespace eng {
class Text;
class RectTransform;
}  // namespace eng

namespace Velmoor::Tambrel {

class UISongUploadItem;

class Browser : public UIPopUp {
public:
    static inline const std::string TEMPLATE = "Prefabs/UI_PopUp_SongUpload";
    static inline const std::string STORAGE_READ_PERMISSION = "android.permission.READ_EXTERNAL_STORAGE";
    // Files of this length or shorter are not listed.
    static constexpr int64_t MIN_DURATION_MS = 60000;
    // Opens the permission-needed popup when the permission is refused for good; the home screen
    // sets its own. Without one the popup opens here, and its button opens this browser again.
    static inline std::function<void()> openAppSettingPopUp;

    // The accepted extensions with their dot, compared exactly as written.
    std::vector<std::string> extensions{".mp3", ".ogg", ".wav", ".flac"};
    // The music folders, separated by ":".
    std::string currentPath;
    // The songs found; none until the first scan starts.
    std::optional<std::vector<SongUploadDataModel>> ListSongInDevice;
    bool canClose = false;

    eng::Ref<eng::RectTransform> filePanel;
    eng::Ref<eng::Text> txtFilePath;
    eng::Ref<eng::GameObject> permissionRequire;

    void Awake() override;
    void OnDestroy() override;

    void OnCheckPermissionAndroid();
    bool CheckPermissions() const;
    void RequestPermission();
    void OnSearchFileInDevice();
    void BuildContent();
    // Every file below `dir`, its own files first, then each subfolder's in turn. A folder that
    // cannot be listed is skipped; links to folders are not followed.
    static std::vector<std::string> DirSearch(const std::string& dir);
    void AddFileItem(const SongUploadDataModel& song);
    void OnFileSelected(const SongUploadDataModel& song);
    void ClosePopUp(bool hasSound = true, bool closeByButtonBack = false) override;

    // The scan is stopped (a file was picked or the popup closed).
    bool forceStop() const;
    // The scan's worker is still running.
    bool IsScanning() const;
    // The rows listed, in order.
    std::vector<UISongUploadItem*> Rows() const;

    static void RegisterTemplate();

private:
    struct Scan;
    void StartScan();
    void OnScanFailed();
    eng::Task SearchAfterGrant();
    eng::Task RetryScan();
    void ClearRows();

    std::shared_ptr<Scan> scan_;
    int rows_ = 0;
};

}  // namespace Velmoor::Tambrel
