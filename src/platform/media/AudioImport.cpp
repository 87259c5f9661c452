/*
 * Runs a song import in two stages, decoding and then beat analysis, each on a worker thread of
 * its own. A worker fills the State it shares with the job, sets done and posts the report to the
 * dispatcher, which calls it only if the job is still alive and not cancelled. Analyse belongs
 * after the report of Decode, because it uses the mono mix and sample rate left in the State.
 */
#include "platform/media/AudioImport.h"

#include "platform/engine/Dispatcher.h"
#include "platform/storage/AtomicFile.h"

namespace eng {

std::shared_ptr<ImportJob> ImportJob::Decode(std::string path, Report decoded) {
    std::shared_ptr<ImportJob> job(new ImportJob());
    job->state_->path = std::move(path);
    job->Run(
        [](State& s) {
            std::string error;
            auto pcm = DecodeAudioFile(s.path, &error);
            // ok() looks only at the error text, so a failure without a message must be given one
            // here.
            if (!pcm || pcm->frames <= 0 || pcm->channels <= 0) {
                s.error = error.empty() ? "no sound in the file" : error;
                return;
            }
            // The analysis listens to one channel: the mean of them all.
            const int ch = pcm->channels;
            s.mono.resize(static_cast<size_t>(pcm->frames));
            const int16_t* in = pcm->samples.data();
            for (int64_t f = 0; f < pcm->frames; ++f, in += ch) {
                float sum = 0;
                for (int c = 0; c < ch; ++c) sum += in[c];
                // One division both averages and scales to -1..1: a stereo frame of 16384 and 0
                // gives 16384 / 65536 = 0.25.
                s.mono[static_cast<size_t>(f)] = sum / (32768.0f * static_cast<float>(ch));
            }
            s.sampleRate = pcm->sampleRate;
            s.pcm = std::move(pcm);
        },
        std::move(decoded));
    return job;
}

void ImportJob::Analyse(std::string cachePath, int version, Report analysed) {
    // The finished stage's thread is still joinable, and assigning over a joinable std::thread
    // terminates the program.
    Release();
    Run(
        [cachePath = std::move(cachePath), version](State& s) {
            auto key = BeatCacheKeyOf(s.path, version);
            if (key && !cachePath.empty()) {
                auto read = AtomicFile::Read(cachePath);
                if (read.ok()) {
                    if (auto cached = DecodeBeatCache(read.bytes, *key)) {
                        s.analysis = std::move(*cached);
                        s.fromCache = true;
                        return;
                    }
                }
            }
            s.analysis = AnalyseBeats(s.mono, s.sampleRate, &s.cancel);
            if (s.cancel.load()) return;
            s.mono.clear();
            s.mono.shrink_to_fit();
            // A cache that cannot be written only costs the next import its time.
            if (key && !cachePath.empty() && s.analysis.bpm > 0) AtomicFile::Write(cachePath, EncodeBeatCache(s.analysis, *key));
        },
        std::move(analysed));
}

void ImportJob::Run(std::function<void(State&)> work, Report report) {
    std::shared_ptr<State> state = state_;
    state->done = false;
    // The worker owns the State but not the job, so a running stage does not keep a dropped job
    // alive.
    std::weak_ptr<ImportJob> weak = weak_from_this();
    worker_ = std::thread([work = std::move(work), report = std::move(report), state, weak]() mutable {
        work(*state);
        state->done = true;
        if (state->cancel.load()) return;
        Dispatcher::Enqueue([report = std::move(report), state, weak] {
            // Cancel may come after the report was posted, hence the second test.
            if (state->cancel.load()) return;
            if (auto job = weak.lock()) report(job);
        });
    });
}

void ImportJob::Release() {
    if (!worker_.joinable()) return;
    // Joining a worker that is done takes a moment at most; any other could block the caller.
    if (state_->done.load()) worker_.join();
    else worker_.detach();
}

void ImportJob::Cancel() { state_->cancel.store(true); }

ImportJob::~ImportJob() {
    Cancel();
    Release();
}

}  // namespace eng
