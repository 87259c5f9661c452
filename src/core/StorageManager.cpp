/*
 * Resolves a relative file name to a place inside the data folder and passes the download to a
 * storage controller. Initialize has to run first, since it creates that controller; until then
 * downloads end in the failure callback and cancelling does nothing.
 */
#include "core/StorageManager.h"

#include "core/AmazonStorageController.h"
#include "core/GameManager.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"

namespace Velmoor::Tambrel {

void StorageManager::Initialize() {
    FILE_PATH = eng::DataFolder::Path().string();
    GameManager::UseBuiltInContentUrlIfUnset();
    // Calling Initialize again keeps the existing controller instead of adding a second component.
    if (!storageController) storageController = gameObject()->AddComponent<AmazonStorageController>();
}

void StorageManager::DownloadFile(const std::string& fileName, bool isEncryption, std::function<void()> downloadSuccess,
                                  std::function<void()> downloadFailed, std::function<void(float)> downloadProgress) {
    // The result is empty when the name does not resolve inside the folder; the check below then
    // fails the download before any request.
    auto destination = eng::ResolveInside(FILE_PATH.empty() ? eng::DataFolder::Path() : std::filesystem::path(FILE_PATH), fileName);
    if (!storageController || !destination) {
        eng::Log::Error("Cannot download \"" + fileName + "\"");
        // Failure is reported through the dispatcher's queue rather than by a direct call from
        // here.
        if (downloadFailed) eng::Dispatcher::Enqueue(std::move(downloadFailed));
        return;
    }
    storageController->DownloadFile(fileName, destination->string(), isEncryption, std::move(downloadSuccess),
                                    std::move(downloadFailed), std::move(downloadProgress));
}

void StorageManager::CancelDownloadFile() {
    if (storageController) storageController->CancelDownloadFile();
}

// Joins the parts as they are: "Music", "Song" and ".ogg" give "Music/Song.ogg", and an empty
// folder gives "Song.ogg".
std::optional<std::string> StorageManager::SongFileName(std::string_view folder, std::string_view songName,
                                                        std::string_view extension) {
    // Two dots in a row are refused anywhere in the name, so "Wait..." gives nothing too.
    if (songName.empty() || songName.find("..") != std::string_view::npos) return std::nullopt;
    // The bytes are read as unsigned because UTF-8 letters above 0x7f could otherwise be negative
    // and be refused as control characters.
    for (unsigned char c : songName)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return std::nullopt;
    std::string name;
    if (!folder.empty()) name.append(folder).append("/");
    name.append(songName).append(extension);
    return name;
}

}  // namespace Velmoor::Tambrel
