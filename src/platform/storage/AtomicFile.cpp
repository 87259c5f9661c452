/*
 * Replaces files so that a reader finds either the old content or the complete new one. The bytes
 * go to a temporary file in the target's folder, are synced to disk, and take the target's name by
 * a rename; then the folder is synced. The temporary name carries the writer's process id, by
 * which a later clean-up recognises files whose writer is gone. A hook can make each step of a
 * write fail.
 */
#include "platform/storage/AtomicFile.h"

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>

namespace eng {
namespace fs = std::filesystem;

namespace {

std::mutex g_hookMutex;
AtomicFile::FaultHook g_hook;
std::atomic<unsigned long> g_counter{0};

// The hook is copied under the lock and called after it is released, so it may itself call
// SetFaultHook. Without a hook every step is allowed.
bool Allowed(AtomicFile::Step step) {
    AtomicFile::FaultHook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_hook;
    }
    return !hook || hook(step);
}

// write may take fewer bytes than asked: if 4 of 10 are taken, the loop goes on with the remaining
// 6. A call interrupted by a signal is repeated.
bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool SyncFolder(const fs::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int rc = ::fsync(fd);
    // Saved first, because close may change errno.
    int err = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; the rename itself has happened by then.
    return rc == 0 || err == EINVAL || err == ENOTSUP;
}

}  // namespace

void AtomicFile::SetFaultHook(FaultHook hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hook = std::move(hook);
}

// A false result does not always mean the old content is still there: if only the folder sync
// fails, the new file is already in place.
bool AtomicFile::Write(const fs::path& file, std::string_view bytes) {
    if (file.filename().empty()) return false;
    fs::path folder = file.parent_path();
    // For save.dat in process 1234 the name starts .save.dat.1234.0, and the counter differs on
    // every call. It is in the same folder because rename cannot cross file systems. TempWriterPid
    // depends on this form.
    fs::path temp = folder / ("." + file.filename().string() + "." + std::to_string(::getpid()) + "." +
                              std::to_string(g_counter.fetch_add(1)) + std::string(kTempSuffix));

    if (!Allowed(Step::Open)) return false;
    // O_EXCL makes the open fail if the name exists, rather than write into another file.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;

    bool ok = Allowed(Step::Write) && WriteAll(fd, bytes);
    // The content must reach the disk before the rename, or a crash could leave the final name on
    // an incomplete file.
    ok = ok && Allowed(Step::SyncFile) && ::fsync(fd) == 0;
    // close stands first so that it runs even when an earlier step failed.
    ok = ::close(fd) == 0 && ok;
    ok = ok && Allowed(Step::Rename) && ::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    return Allowed(Step::SyncFolder) && SyncFolder(folder);
}

ReadResult AtomicFile::Read(const fs::path& file) {
    ReadResult result;
    // Non-blocking until the type is known: opening a FIFO or a device blocks until another side
    // shows up, which would hang the start-up on a save file that is no file.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // ENOTDIR means that a part of the path is not a folder, so the file cannot exist either.
        result.status = (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Error;
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return result;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::string bytes;
    // The size only reserves memory; the loop reads to the end, even if the file has grown since.
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return result;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    result.status = ReadStatus::Ok;
    result.bytes = std::move(bytes);
    return result;
}

// A file that is already gone counts as removed. The result of the folder sync does not affect the
// answer.
bool AtomicFile::Remove(const fs::path& file) {
    if (::unlink(file.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR) {
        SyncFolder(file.parent_path());
        return true;
    }
    return false;
}

namespace {
// ".<target>.<pid>.<n>.tambrel.tmp": the writer's process id, or -1 when the name is not of that form.
long TempWriterPid(const std::string& name) {
    if (name.size() < 8 || name[0] != '.' || !name.ends_with(AtomicFile::kTempSuffix)) return -1;
    std::string stem = name.substr(0, name.size() - AtomicFile::kTempSuffix.size());
    // Read from the right, because the target's name may contain dots: .save.v2.dat.1234.7 before
    // the suffix gives counter 7 and process 1234.
    auto counterDot = stem.rfind('.');
    if (counterDot == std::string::npos || counterDot == 0) return -1;
    auto pidDot = stem.rfind('.', counterDot - 1);
    if (pidDot == std::string::npos || pidDot == 0) return -1;
    std::string pid = stem.substr(pidDot + 1, counterDot - pidDot - 1);
    std::string counter = stem.substr(counterDot + 1);
    // At most 11 digits, which a 64-bit long holds, so stol does not overflow there.
    auto digits = [](const std::string& t) { return !t.empty() && t.size() < 12 && t.find_first_not_of("0123456789") == std::string::npos; };
    if (!digits(pid) || !digits(counter)) return -1;
    return std::stol(pid);
}
}  // namespace

int AtomicFile::RemoveStaleTemps(const fs::path& folder) {
    int removed = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_symlink(ec)) {
            // Links are neither followed nor deleted.
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_directory(ec)) {
            // Entries directly in the folder have depth 0, so its subfolders are searched but
            // theirs are not: a/x is looked at, a/b/x is not.
            if (it.depth() >= 1) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec)) continue;
        long pid = TempWriterPid(it->path().filename().string());
        // Besides names of another form, this keeps 0 and negative numbers from kill, which would
        // take them as process groups.
        if (pid <= 0) continue;
        // A writer that still runs (this process too) may be between its write and its rename.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        // Reached only when the system knows no such process. A writer running under another user
        // gives EPERM, and its file stays.
        if (fs::remove(it->path(), ec)) ++removed;
    }
    return removed;
}

}  // namespace eng
