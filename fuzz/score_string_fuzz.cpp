// Feeds arbitrary text to the score pre-pass and converter as one view track and one
// accompaniment track: no crash, no read out of range, and the view notes stay in time order.
#include <cstddef>
#include <cstdint>
#include <string>

#include "songs/ScoreConverter.h"
#include "songs/ScorePrepass.h"

using namespace Velmoor::Tambrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    auto split = text.find('|');
    TBTrackData track;
    track.scores.push_back(FixScoreString(text.substr(0, split)));
    if (split != std::string::npos) track.scores.push_back(FixScoreString(text.substr(split + 1)));
    track.instruments = {InstrumentType::Piano, InstrumentType::Bass};
    track.coff = size % 2 ? 2 : 1;
    TBConvertData convert(0.5f);
    int next = track.ConvertTrackToNote(convert, 0, 1);
    if (next < 0) __builtin_trap();
    float last = -1;
    for (auto& v : convert.trackView) {
        if (v->timeAppear < last) __builtin_trap();
        last = v->timeAppear;
    }
    return 0;
}
