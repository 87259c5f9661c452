/*
 * Writes each message to stderr as one prefixed line and flushes it at once. Info, Error and Debug
 * all go through Write, whose mutex keeps lines of different threads from mixing; the debug switch
 * is atomic, so it is read without that lock.
 */
#include "server/ServerLog.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace Velmoor::Tambrel::Server::ServerLog {

namespace {
std::atomic<bool> g_debug{false};
std::mutex g_mutex;

void Write(const char* level, const std::string& line) {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::fprintf(stderr, "tambrel-server %s: %s\n", level, line.c_str());
    std::fflush(stderr);
}
}  // namespace

void SetDebug(bool on) { g_debug = on; }
bool DebugEnabled() { return g_debug; }
void Info(const std::string& line) { Write("info", line); }
void Error(const std::string& line) { Write("error", line); }
void Debug(const std::string& line) {
    if (g_debug) Write("debug", line);
}

}  // namespace Velmoor::Tambrel::Server::ServerLog
