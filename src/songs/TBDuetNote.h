#pragma once
// A duet slot: the presses of one duet tile alternate between two lists of notes; a pause of more
// than three seconds starts again with the first.
#include "songs/NoteData.h"

namespace Velmoor::Tambrel {

class TBDuetNote {
public:
    explicit TBDuetNote(int location_) : location(location_) {}
    TBDuetNote(int location_, NoteListPtr note1_) : location(location_), note1(std::move(note1_)) {}

    void AddNote1(NoteListPtr list) { note1 = std::move(list); }
    void AddNote2(NoteListPtr list) { note2 = std::move(list); }
    // The list this press plays; may be null (the tile then keeps its own notes).
    NoteListPtr GetSuiableSoundPlay();

    int location = 0;
    NoteListPtr note1;
    NoteListPtr note2;
    float lastTimeCheck = 0;

private:
    int index = 0;
};

}  // namespace Velmoor::Tambrel
