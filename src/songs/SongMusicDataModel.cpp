/*
 * Turns chart text into a shared chart, or gives null when the text does not parse or its values
 * break a rule.
 */
#include "songs/SongMusicDataModel.h"

#include <cmath>

namespace Velmoor::Tambrel {

std::shared_ptr<SongMusicDataModel> ReadChart(std::string_view text) {
    auto parsed = eng::Json::FromText<SongMusicDataModel>(text);
    if (!parsed.ok()) return nullptr;
    const SongMusicDataModel& chart = parsed.value;
    // NaN would pass the plain comparisons, since NaN <= 0 is false, so isfinite is tested first.
    if (!std::isfinite(chart.DurationNote) || chart.DurationNote <= 0 || chart.eventList.empty()) return nullptr;
    for (const EventNoteData& e : chart.eventList)
        if (!std::isfinite(e.StartTime) || !std::isfinite(e.EndTime) || e.StartTime < 0 || e.EndTime < e.StartTime ||
            (e.IsBig && e.NoteCount > MAX_BIG_TAPS))
            return nullptr;
    return std::make_shared<SongMusicDataModel>(std::move(parsed.value));
}

}  // namespace Velmoor::Tambrel
