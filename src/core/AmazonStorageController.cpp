/*
 * Downloads a file from the base address and stores it in the data folder, either plain or through
 * the save store. DownloadFile checks both paths, puts the caller's actions into a shared record
 * and starts the request, whose callbacks carry that record to OnProgress and OnComplete.
 * OnComplete saves the body before it reports success. Cancelling is only a flag, which OnProgress
 * acts on at the next progress report.
 */
#include "core/AmazonStorageController.h"

#include "core/GameManager.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveStore.h"
#include "services/GameAnalyser.h"

namespace Velmoor::Tambrel {

namespace fs = std::filesystem;

namespace {

// `path` as a relative path inside the data folder, or nothing when it lies outside.
std::optional<std::string> InsideDataFolder(const std::string& path) {
    // A NUL inside the text would end the path early wherever it is passed on as a C string, so
    // the path checked and the path opened could differ.
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    fs::path root = eng::DataFolder::Path().lexically_normal();
    fs::path target = fs::path(path);
    if (target.is_relative()) target = root / target;
    // With a root of /data, both "songs/a.bin" and "/data/songs/a.bin" become "songs/a.bin", while
    // "../x" stays "../x" and is refused by its first element. The lexical functions compare text
    // only and follow no links.
    fs::path relative = target.lexically_normal().lexically_relative(root);
    // The result is empty when the two paths have no common root, and "." when the path is the
    // data folder itself, which is no file.
    if (relative.empty() || relative == "." || *relative.begin() == "..") return std::nullopt;
    // Normalised, so the check below is the same as the store's own.
    if (!eng::ResolveInside(root, relative.generic_string())) return std::nullopt;
    return relative.generic_string();
}

// Queues the action instead of calling it, so the caller of DownloadFile gets control back before
// its failure action runs. An empty function is dropped, since calling one would throw.
void FailLater(std::function<void()> failed) {
    if (failed) eng::Dispatcher::Enqueue(std::move(failed));
}

}  // namespace

void AmazonStorageController::SetUp(const std::string& url) {
    if (url.empty()) return;
    URL_AMAZON = url;
}

std::string AmazonStorageController::AddressOf(const std::string& fileName) {
    return URL_AMAZON + "/" + eng::UrlEncodePath(fileName);
}

void AmazonStorageController::DownloadFile(const std::string& fileName, const std::string& fileDestination,
                                           bool isEncryption, std::function<void()> donwloadSuccess,
                                           std::function<void()> downloadFailed,
                                           std::function<void(float)> downloadProgress) {
    // A cancel left over from an earlier download would otherwise abort this one at its first
    // progress report.
    isCancelDownload = false;
    // The remote name has to pass as a path inside the folder too, although it is only used to
    // build the address.
    if (!eng::ResolveInside(eng::DataFolder::Path(), fileName) || !InsideDataFolder(fileDestination)) {
        eng::Log::Error("Refused to download \"" + fileName + "\": not a file of the data folder");
        FailLater(std::move(downloadFailed));
        return;
    }
    // Both lambdas below outlive this call, so the caller's actions live in a shared record that
    // each of them keeps alive.
    auto download = std::make_shared<Download>();
    download->destination = fileDestination;
    download->isEncryption = isEncryption;
    download->success = std::move(donwloadSuccess);
    download->failed = std::move(downloadFailed);
    download->progress = std::move(downloadProgress);

    std::string address = AddressOf(fileName);
    eng::Log::Info("Url download: " + address);
    download->request = http_.Get(
        address, [this, download](const eng::HttpResponse& r) { OnComplete(download, r); },
        [this, download](const eng::HttpProgress& p) { OnProgress(download, p); });
}

void AmazonStorageController::OnProgress(const std::shared_ptr<Download>& download, const eng::HttpProgress& progress) {
    if (download->progress) download->progress(progress.Fraction());
    // The flag is read after the caller's progress action, so a cancel made inside that action
    // takes effect in this same report.
    if (!isCancelDownload) return;
    eng::Log::Info("Cancel download file");
    // Cleared before the abort, so that a further report does not abort and notify a second time.
    isCancelDownload = false;
    // The request is stored only once Get has returned, hence the test for null.
    if (download->request) download->request->Abort();
    if (onCancelled) onCancelled();
}

// Ends a download by running the success or the failure action, never both. An abort counts as a
// failure here, so a cancelled download can run its failure action as well as onCancelled.
void AmazonStorageController::OnComplete(const std::shared_ptr<Download>& download, const eng::HttpResponse& r) {
    auto fail = [&] {
        if (download->failed) download->failed();
    };
    switch (r.state) {
        case eng::HttpState::Finished:
            // Finished only means that a response arrived. An error status also comes through this
            // case, and its body must not be saved as the file.
            if (r.Ok()) {
                // A file that could not be saved is no success: the loader would read nothing.
                if (!SaveFile(download->destination, r.body, download->isEncryption)) return fail();
                if (download->success) download->success();
                return;
            }
            eng::Log::Warning(eng::Format(
                "Request finished Successfully, but the server sent an error. Status Code: {0}-{1} Message: {2}",
                r.status, r.statusMessage, r.body));
            return fail();
        case eng::HttpState::Error:
            eng::Log::Error("Request Finished with Error! " + (r.error.empty() ? std::string("No Exception") : r.error));
            return fail();
        case eng::HttpState::Aborted:
            eng::Log::Warning("Request Aborted!");
            return fail();
        case eng::HttpState::ConnectionTimeout:
            eng::Log::Error("Connection Timed Out!");
            return fail();
        case eng::HttpState::ProcessingTimeout:
            eng::Log::Error("Processing the request Timed Out!");
            return fail();
    }
    // Reached for a state without a case above, so that the caller still gets its failure action.
    fail();
}

bool AmazonStorageController::SaveFile(const std::string& filePath, const std::string& bytes, bool isEncryption) {
    // An empty reason stands for success. Each branch only fills it in, so the log, the analytics
    // and onSaveFailed are handled once at the end for all kinds of failure.
    std::string reason;
    auto relative = InsideDataFolder(filePath);
    if (!relative) {
        reason = "outside the data folder: " + filePath;
    } else if (isEncryption) {
        if (!eng::SaveStore::Save(*relative, bytes, GameManager::es2Setting())) reason = "cannot save " + *relative;
    } else {
        auto path = eng::DataFolder::Resolve(*relative);
        // The order matters: the path must resolve before its folders are made, and the folders
        // must exist before the write. The first step that fails skips the rest.
        if (!path || !eng::DataFolder::EnsureParentFolders(*path) || !eng::AtomicFile::Write(*path, bytes))
            reason = "cannot write " + *relative;
    }
    if (reason.empty()) return true;
    eng::Log::Error(SAVE_FILE_FAILED + " " + reason);
    GameAnalyser::Instance()->DownloadFileFailed(filePath, reason);
    if (onSaveFailed) onSaveFailed(reason);
    return false;
}

void AmazonStorageController::CancelDownloadFile() {
    if (!isCancelDownload) isCancelDownload = true;
}

}  // namespace Velmoor::Tambrel
