#pragma once
// Fetches song files over HTTP from the file server and writes them into the data folder.
#include <functional>
#include <memory>
#include <string>

#include "core/IStorageController.h"
#include "platform/engine/GameObject.h"
#include "platform/net/HttpClient.h"

namespace Velmoor::Tambrel {

class AmazonStorageController : public eng::Component, public IStorageController {
public:
    // The file server's base address, without a trailing "/" (one is always put between it and
    // the file name). Replaced by SetUp.
    static inline std::string URL_AMAZON;
    static inline const std::string SAVE_FILE_FAILED = "Save file failed!";
    // Runs after a cancelled download was aborted: back to the scene that asked for it.
    static inline std::function<void()> onCancelled;
    // Told the reason when a downloaded file could not be saved (analytics).
    static inline std::function<void(const std::string&)> onSaveFailed;

    // An empty address keeps the one in use.
    void SetUp(const std::string& url) override;
    // Refuses (runs the failure action at once, on the next frame) a name that is no plain
    // relative path or a destination outside the data folder.
    void DownloadFile(const std::string& fileName, const std::string& fileDestination, bool isEncryption,
                      std::function<void()> donwloadSuccess, std::function<void()> downloadFailed,
                      std::function<void(float)> downloadProgress) override;
    // Writes inside the data folder only, creating missing folders; a file is written whole or
    // not at all. Encrypted files go through the save store under their path in the data folder.
    bool SaveFile(const std::string& filePath, const std::string& bytes, bool isEncryption) override;
    void CancelDownloadFile() override;

    bool isCancelDownload = false;

    // The address of a file: base, "/", and the name with each path segment percent-encoded.
    static std::string AddressOf(const std::string& fileName);

private:
    struct Download {
        std::string destination;
        bool isEncryption = false;
        std::function<void()> success;
        std::function<void()> failed;
        std::function<void(float)> progress;
        std::shared_ptr<eng::HttpRequest> request;
    };

    void OnProgress(const std::shared_ptr<Download>& download, const eng::HttpProgress& progress);
    void OnComplete(const std::shared_ptr<Download>& download, const eng::HttpResponse& response);

    eng::HttpClient http_;
};

}  // namespace Velmoor::Tambrel
