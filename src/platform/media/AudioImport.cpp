#include "platform/media/AudioImport.h"

#include "platform/engine/Dispatcher.h"
#include "platform/storage/AtomicFile.h"

namespace eng {

std::shared_ptr<ImportJob> ImportJob::Decode(std::string path, Report decoded) {
    std::shared_ptr<ImportJob> job(new ImportJob());
    job->path_ = std::move(path);
    ImportJob* self = job.get();
    job->Run(
        [self] {
            std::string error;
            auto pcm = DecodeAudioFile(self->path_, &error);
            if (!pcm || pcm->frames <= 0 || pcm->channels <= 0) {
                self->error_ = error.empty() ? "no sound in the file" : error;
                return;
            }
            // The analysis listens to one channel: the mean of them all.
            const int ch = pcm->channels;
            self->mono_.resize(static_cast<size_t>(pcm->frames));
            const int16_t* s = pcm->samples.data();
            for (int64_t f = 0; f < pcm->frames; ++f, s += ch) {
                float sum = 0;
                for (int c = 0; c < ch; ++c) sum += s[c];
                self->mono_[static_cast<size_t>(f)] = sum / (32768.0f * static_cast<float>(ch));
            }
            self->sampleRate_ = pcm->sampleRate;
            self->pcm_ = std::move(pcm);
        },
        std::move(decoded));
    return job;
}

void ImportJob::Analyse(std::string cachePath, int version, Report analysed) {
    if (worker_.joinable()) worker_.join();
    Run(
        [this, cachePath = std::move(cachePath), version] {
            auto key = BeatCacheKeyOf(path_, version);
            if (key && !cachePath.empty()) {
                auto read = AtomicFile::Read(cachePath);
                if (read.ok()) {
                    if (auto cached = DecodeBeatCache(read.bytes, *key)) {
                        analysis_ = std::move(*cached);
                        fromCache_ = true;
                        return;
                    }
                }
            }
            analysis_ = AnalyseBeats(mono_, sampleRate_, cancel_.get());
            if (cancel_->load()) return;
            mono_.clear();
            mono_.shrink_to_fit();
            // A cache that cannot be written only costs the next import its time.
            if (key && !cachePath.empty() && analysis_.bpm > 0) AtomicFile::Write(cachePath, EncodeBeatCache(analysis_, *key));
        },
        std::move(analysed));
}

void ImportJob::Run(std::function<void()> work, Report report) {
    auto cancel = cancel_;
    std::weak_ptr<ImportJob> weak = weak_from_this();
    worker_ = std::thread([work = std::move(work), report = std::move(report), cancel, weak]() mutable {
        work();
        if (cancel->load()) return;
        Dispatcher::Enqueue([report = std::move(report), cancel, weak] {
            if (cancel->load()) return;
            if (auto job = weak.lock()) report(job);
        });
    });
}

void ImportJob::Cancel() { cancel_->store(true); }

ImportJob::~ImportJob() {
    cancel_->store(true);
    if (worker_.joinable()) {
        if (worker_.get_id() == std::this_thread::get_id()) worker_.detach();
        else worker_.join();
    }
}

}  // namespace eng
