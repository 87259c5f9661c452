/*
 * Picks a duet tile's next note list by the parity of a press counter that a long pause resets.
 */
#include "songs/TBDuetNote.h"

#include "platform/engine/Time.h"

namespace Velmoor::Tambrel {

NoteListPtr TBDuetNote::GetSuiableSoundPlay() {
    float now = eng::Time::realtimeSinceStartup();
    if (now - lastTimeCheck > 3.0f) index = 0;
    lastTimeCheck = now;
    NoteListPtr result = index % 2 == 0 ? note1 : note2;
    ++index;
    return result;
}

}  // namespace Velmoor::Tambrel
