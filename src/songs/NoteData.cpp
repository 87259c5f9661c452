#include "songs/NoteData.h"

#include <new>

namespace Velmoor::Tambrel {

void* NoteArena::Allocate(size_t bytes, size_t align) {
    size_t at = (used_ + align - 1) / align * align;
    if (blocks_.empty() || at + bytes > kBlock) {
        if (bytes + align > kBlock) throw std::bad_alloc();  // only small objects live here
        blocks_.emplace_back(new std::byte[kBlock]);
        at = 0;
    }
    used_ = at + bytes;
    // Blocks come from operator new[], aligned for any fundamental type.
    return blocks_.back().get() + at;
}

}  // namespace Velmoor::Tambrel
