#pragma once
#include <string>

#include "songs/NoteNames.h"

namespace Velmoor::Tambrel {

// The text pre-pass of a score string: "c1[L]" becomes "c1:L" and a group "5<a,b>" one token
// "5=a$b".
std::string FixScoreString(const std::string& text);
// "piano", "guitar", "bass", "bass2" in any case; everything else is piano.
InstrumentType InstrumentFromName(const std::string& name);

}  // namespace Velmoor::Tambrel
