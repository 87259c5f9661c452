/*
 * Turns a text manifest into sound entries found by event path, and decodes the short ones into
 * memory at a requested rate. LoadManifest reads the file and passes its text to ParseManifest,
 * which fills the list and the index together; Find then returns the position that Entry and
 * DecodeEntry take, or -1.
 */
#include "platform/audio/SoundBank.h"

#include <fstream>
#include <sstream>

#include "platform/engine/Log.h"

namespace eng {

bool SoundBank::LoadManifest(const std::string& folder, std::string* error) {
    std::ifstream in(folder + "/" + kManifestName);
    if (!in) {
        if (error) *error = "no " + std::string(kManifestName) + " in " + folder;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseManifest(text.str(), folder, error);
}

bool SoundBank::ParseManifest(std::string_view text, const std::string& folder, std::string* error) {
    entries_.clear();
    index_.clear();
    std::istringstream lines{std::string(text)};
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        std::istringstream words(line);
        std::string path, file, flag;
        // Blank lines and comments are skipped but still counted, so errors name the real line.
        // Words split at white space, so paths and file names cannot contain spaces.
        if (!(words >> path) || path[0] == '#') continue;
        if (!(words >> file)) {
            if (error) *error = "bank line " + std::to_string(lineNo) + ": no file";
            entries_.clear();
            index_.clear();
            return false;
        }
        auto entry = std::make_unique<BankEntry>();
        entry->path = path;
        entry->file = folder + "/" + file;
        while (words >> flag) {
            if (flag == "loop") entry->loop = true;
            else if (flag == "background") entry->background = true;
        }
        // The size before the append is the new entry's index. When a path appears twice, Find
        // returns the later one.
        index_[path] = static_cast<int>(entries_.size());
        entries_.push_back(std::move(entry));
    }
    return true;
}

int SoundBank::DecodeEffects(int sampleRate) {
    int failed = 0;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i]->background && !DecodeEntry(static_cast<int>(i), sampleRate)) ++failed;
    return failed;
}

bool SoundBank::DecodeEntry(int index, int sampleRate) {
    BankEntry& e = *entries_[static_cast<size_t>(index)];
    // An entry already decoded is kept even if another rate is asked for.
    if (e.pcm.load()) return true;
    std::string error;
    auto pcm = DecodeAudioFile(e.file, &error);
    if (!pcm) {
        Log::Warning("Sound " + e.path + " not loaded: " + error);
        return false;
    }
    if (pcm->sampleRate != sampleRate) pcm = ResamplePcm(*pcm, sampleRate);
    e.owned = std::make_unique<PcmBuffer>(std::move(*pcm));
    // Published last, with release order, so a thread that loads the pointer with acquire sees
    // complete samples.
    e.pcm.store(e.owned.get(), std::memory_order_release);
    return true;
}

int SoundBank::Find(std::string_view path) const {
    auto it = index_.find(std::string(path));
    return it == index_.end() ? -1 : it->second;
}

std::vector<std::string> SoundBank::Paths() const {
    std::vector<std::string> paths;
    for (const auto& e : entries_) paths.push_back(e->path);
    return paths;
}

}  // namespace eng
