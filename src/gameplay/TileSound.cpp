/*
 * Turns the board's sound requests into Call entries and appends them to one list that lives for
 * the whole process. Entries go through Add, which stamps the game time and drops them while
 * recording is off. The silencer flag is kept beside the list and changes whether or not recording
 * is on.
 */
#include "gameplay/TileSound.h"

#include "gameplay/SpeedGameController.h"
#include "platform/engine/Time.h"

namespace Velmoor::Tambrel {
namespace {
bool g_cancel = false;

void Add(TileSound::Call&& c) {
    if (!TileSound::recording) return;
    c.time = eng::Time::time();
    TileSound::Record().push_back(std::move(c));
}
}  // namespace

std::vector<TileSound::Call>& TileSound::Record() {
    static std::vector<Call> r = [] {
        std::vector<Call> v;
        v.reserve(256);
        return v;
    }();
    return r;
}

void TileSound::PlayPianoNotes(const NoteList& notes, float /*timeRatio*/, float /*delay*/) {
    Call c;
    c.kind = Call::Kind::Notes;
    c.noteCount = static_cast<int>(notes.size());
    c.firstNote = notes.empty() ? -1 : notes.front()->nodeID;
    SpeedGameController* speed = SpeedGameController::Instance();
    c.speedRatio = speed ? speed->GetSpeedRatio() : 1.0f;
    Add(std::move(c));
}

void TileSound::PlaySound(const std::string& path) {
    Call c;
    c.kind = Call::Kind::Effect;
    c.path = path;
    Add(std::move(c));
}

void TileSound::SetCancelSound(bool cancel) {
    // Setting the same value again leaves no entry.
    if (g_cancel != cancel) {
        Call c;
        c.kind = Call::Kind::Cancel;
        c.cancel = cancel;
        Add(std::move(c));
    }
    g_cancel = cancel;
}

bool TileSound::CancelSound() { return g_cancel; }

}  // namespace Velmoor::Tambrel
