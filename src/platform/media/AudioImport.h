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
    // A worker stuck in a read (a file on a hung drive) is let go, never waited for.
    ~ImportJob();

    const std::string& path() const { return state_->path; }
    bool ok() const { return state_->error.empty(); }
    const std::string& error() const { return state_->error; }
    // The decoded sound (taken by the player).
    std::optional<PcmBuffer>& pcm() { return state_->pcm; }
    BeatAnalysis TakeAnalysis() { return std::move(state_->analysis); }
    bool fromCache() const { return state_->fromCache; }

private:
    // What the worker works on: shared, so that a worker let go still has it.
    struct State {
        std::string path;
        std::string error;
        std::optional<PcmBuffer> pcm;
        std::vector<float> mono;  // the mix the analysis listens to
        int sampleRate = 0;
        BeatAnalysis analysis;
        bool fromCache = false;
        std::atomic<bool> cancel{false};
        std::atomic<bool> done{false};
    };

    ImportJob() = default;
    void Run(std::function<void(State&)> work, Report report);
    void Release();

    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread worker_;
};

}  // namespace eng
