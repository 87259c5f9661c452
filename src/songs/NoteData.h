#pragma once
// One note of a song, and the shared lists notes travel in. View notes are referred to by
// identity (a playback list belongs to one view note object), so notes are held by shared pointer
// and the duet slots can share the very list a view note plays.
#include <memory>
#include <vector>

namespace Velmoor::Tambrel {

struct NoteData {
    float timeAppear = 0;
    int nodeID = 0;
    float duration = 0;
    int durationInTick = 0;
    int tickAppear = 0;
    float volume = 0;
    int duetNode = 0;
    int indexId = 0;
    bool isEndLine = false;

    NoteData() = default;
    NoteData(float timeAppear_, int nodeId_, float duration_, int indexId_, float volume_)
        : timeAppear(timeAppear_), nodeID(nodeId_), duration(duration_), volume(volume_), indexId(indexId_) {}
};

using NotePtr = std::shared_ptr<NoteData>;
using NoteList = std::vector<NotePtr>;
using NoteListPtr = std::shared_ptr<NoteList>;

inline NotePtr MakeNote(float timeAppear, int nodeId, float duration, int indexId, float volume) {
    return std::make_shared<NoteData>(timeAppear, nodeId, duration, indexId, volume);
}

// Note ids with a meaning of their own.
struct NoteIds {
    static constexpr int Rest = 200;
    static constexpr int Unknown = 201;
    static constexpr int DuetView = 202;
    static constexpr int FirstPianoKey = 21;
    static constexpr int LastPianoKey = 108;
};

}  // namespace Velmoor::Tambrel
