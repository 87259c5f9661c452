#pragma once
// One note of a song, and the shared lists notes travel in. View notes are referred to by
// identity (a playback list belongs to one view note object), so notes are held by shared pointer
// and the duet slots can share the very list a view note plays.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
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

// Memory for the many small objects of one song load (its notes, its playback lists and their
// shared counts), taken in large blocks and given back all at once when the last object made in
// it is gone.
class NoteArena {
public:
    void* Allocate(size_t bytes, size_t align);

private:
    static constexpr size_t kBlock = 64 * 1024;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    size_t used_ = kBlock;
};

// An allocator over a shared arena; whatever it made keeps the arena alive.
template <typename T>
struct ArenaAllocator {
    using value_type = T;
    std::shared_ptr<NoteArena> arena;
    explicit ArenaAllocator(std::shared_ptr<NoteArena> a) : arena(std::move(a)) {}
    template <typename U>
    ArenaAllocator(const ArenaAllocator<U>& other) : arena(other.arena) {}
    T* allocate(size_t n) { return static_cast<T*>(arena->Allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T*, size_t) noexcept {}
    template <typename U>
    bool operator==(const ArenaAllocator<U>& other) const { return arena == other.arena; }
};

// A note placed in the arena. It shares the arena's count (no count of its own): a note is
// plain data with nothing to destroy, and the arena goes with the last note or list made in it.
inline NotePtr MakeNote(const std::shared_ptr<NoteArena>& arena, float timeAppear, int nodeId, float duration, int indexId, float volume) {
    static_assert(std::is_trivially_destructible_v<NoteData>);
    void* at = arena->Allocate(sizeof(NoteData), alignof(NoteData));
    return NotePtr(arena, new (at) NoteData(timeAppear, nodeId, duration, indexId, volume));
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
