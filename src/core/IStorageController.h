#pragma once
// The work behind the storage front: fetching a song file from the file server into the data
// folder.
#include <functional>
#include <string>

namespace Velmoor::Tambrel {

class IStorageController {
public:
    virtual ~IStorageController() = default;

    virtual void SetUp(const std::string& url) = 0;
    // `fileName` is the path on the server (below the base address); `fileDestination` the local
    // file. Exactly one of success and failure runs, on the main thread.
    virtual void DownloadFile(const std::string& fileName, const std::string& fileDestination, bool isEncryption,
                              std::function<void()> donwloadSuccess, std::function<void()> downloadFailed,
                              std::function<void(float)> downloadProgress) = 0;
    // False when the file could not be written whole.
    virtual bool SaveFile(const std::string& fileName, const std::string& bytes, bool isEncryption) = 0;
    virtual void CancelDownloadFile() = 0;
};

}  // namespace Velmoor::Tambrel
