#pragma once
// The import of a song file off the main thread: decoding the whole file (libsndfile), then the
// beat analysis or its cache. Each stage runs on a worker thread and reports through the
// main-thread dispatcher; dropping the job (or Cancel) stops it and nothing more is reported.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioDecoder.h"
#include "platform/media/BeatAnalysis.h"

namespace eng {

class ImportJob : public std::enable_shared_from_this<ImportJob> {
public:
    using Report = std::function<void(std::shared_ptr<ImportJob>)>;

    // Decodes `path`; `decoded` runs on the main thread with the job (see ok()).
    static std::shared_ptr<ImportJob> Decode(std::string path, Report decoded);
    // After decoding: reads the cache at `cachePath` when it belongs to the file, else analyses
    // and writes the cache there. `analysed` runs on the main thread.
    void Analyse(std::string cachePath, int version, Report analysed);
    void Cancel();
    ~ImportJob();

    const std::string& path() const { return path_; }
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // The decoded sound (taken by the player) and its mono mix for the analysis.
    std::optional<PcmBuffer>& pcm() { return pcm_; }
    const BeatAnalysis& analysis() const { return analysis_; }
    BeatAnalysis TakeAnalysis() { return std::move(analysis_); }
    bool fromCache() const { return fromCache_; }

private:
    ImportJob() = default;
    void Run(std::function<void()> work, Report report);

    std::string path_;
    std::string error_;
    std::optional<PcmBuffer> pcm_;
    std::vector<float> mono_;
    int sampleRate_ = 0;
    BeatAnalysis analysis_;
    bool fromCache_ = false;
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
    std::thread worker_;
};

}  // namespace eng
