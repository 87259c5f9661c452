#pragma once
// The persistent front through which song files are downloaded into the data folder.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/IStorageController.h"
#include "core/SingletonMono.h"

namespace Velmoor::Tambrel {

class StorageManager : public SingletonMono<StorageManager> {
public:
    // The app's data folder; empty until Initialize.
    static inline std::string FILE_PATH;

    IStorageController* storageController = nullptr;

    void Initialize();
    // Downloads `fileName` (a relative path such as "Music/Song.ogg") to the same path in the
    // data folder. A name that could leave the folder fails without a request.
    void DownloadFile(const std::string& fileName, bool isEncryption, std::function<void()> downloadSuccess,
                      std::function<void()> downloadFailed, std::function<void(float)> downloadProgress);
    void CancelDownloadFile();

    // A file name made from a song name: folder + "/" + name + extension, or nothing when the
    // name is empty or holds a separator, "..", a NUL or a control character.
    static std::optional<std::string> SongFileName(std::string_view folder, std::string_view songName,
                                                   std::string_view extension);
};

}  // namespace Velmoor::Tambrel
