/*
 * Sends log lines to a replaceable sink or to stderr, and copies them to the innermost LogCapture.
 * All levels meet in Write, which holds one mutex for the whole call so lines from different
 * threads don't mix.
 */
#include "platform/engine/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {
std::atomic<bool> g_enabled{false};
// Guards g_sink and g_capture. It isn't recursive and is held while the sink runs, so a sink must
// not log or call SetSink.
std::mutex g_mutex;
Log::Sink g_sink;
LogCapture* g_capture = nullptr;
}  // namespace

void Log::Info(const std::string& line) { Write(LogLevel::Info, line); }
void Log::Warning(const std::string& line) { Write(LogLevel::Warning, line); }
void Log::Error(const std::string& line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, const std::string& line) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Comes before the level filter, so a capture also gets Info lines while the debug flag is
    // off.
    if (g_capture) g_capture->lines_.push_back(line);
    // Warnings and errors are always written; the debug flag adds the rest.
    if (level == LogLevel::Info && !g_enabled.load()) return;
    if (g_sink) {
        g_sink(level, line);
        return;
    }
    const char* tag = level == LogLevel::Info ? "" : level == LogLevel::Warning ? "warning: " : "error: ";
    std::fprintf(stderr, "%s%s\n", tag, line.c_str());
}

void Log::SetEnabled(bool enabled) { g_enabled.store(enabled); }
bool Log::Enabled() { return g_enabled.load(); }

// An empty sink brings back the output to stderr.
void Log::SetSink(Sink sink) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sink = std::move(sink);
}

// Captures nest: the newest takes the lines, and its destructor restores the previous one, so they
// must end in reverse order.
LogCapture::LogCapture() {
    std::lock_guard<std::mutex> lock(g_mutex);
    previous_ = g_capture;
    g_capture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_capture = previous_;
}

bool LogCapture::Contains(const std::string& fragment) const { return Count(fragment) > 0; }

// Counts matching lines, not occurrences: a line with the fragment twice adds one.
int LogCapture::Count(const std::string& fragment) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace eng
