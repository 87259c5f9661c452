#pragma once
// Whole-file reads and crash-safe whole-file writes. A write goes to a temp file beside the
// target, is flushed to disk, and then renamed over the target, so a crash at any point leaves
// either the old file or the new one, never a mix.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class ReadStatus { Ok, Missing, Error };

struct ReadResult {
    ReadStatus status = ReadStatus::Error;
    std::string bytes;
    bool ok() const { return status == ReadStatus::Ok; }
};

class AtomicFile {
public:
    // False when any step fails; the target is then as it was and the temp file is removed.
    // The folder must exist (DataFolder::EnsureParentFolders).
    static bool Write(const std::filesystem::path& file, std::string_view bytes);
    // Missing when there is no such file; Error when it cannot be read or is no regular file.
    static ReadResult Read(const std::filesystem::path& file);
    // True when the file is gone afterwards (also when it never existed).
    static bool Remove(const std::filesystem::path& file);

    // Steps of a write, for fault injection in tests: the hook runs before each step; returning
    // false makes that step fail as an I/O error would. The hook may also end the process there.
    enum class Step { Open, Write, SyncFile, Rename, SyncFolder };
    using FaultHook = std::function<bool(Step)>;
    static void SetFaultHook(FaultHook hook);

    // Names of temp files start with "." and end with this, so they never look like a target and
    // are told apart from other programs' temp files.
    static constexpr std::string_view kTempSuffix = ".tambrel.tmp";

    // Removes the temp files that a writer of ours killed mid-write left behind (those whose
    // process is gone) in the folder and in the folders directly under it, where the game writes.
    // Nothing deeper, no link and no other name is touched. Returns how many went.
    static int RemoveStaleTemps(const std::filesystem::path& folder);
};

}  // namespace eng
