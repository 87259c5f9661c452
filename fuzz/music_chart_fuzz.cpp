// Feeds arbitrary text to the chart reader of music songs (charts come from the content server),
// then builds tiles from what it accepts: neither may crash, and accepted charts make tiles.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "songs/SongMusicDataModel.h"
#include "songs/TileBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto chart = Velmoor::Tambrel::ReadChart(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!chart) return 0;
    if (!(chart->DurationNote > 0) || chart->eventList.empty()) __builtin_trap();
    for (const auto& e : chart->eventList)
        if (e.IsBig && e.NoteCount > Velmoor::Tambrel::MAX_BIG_TAPS) __builtin_trap();
    if (chart->eventList.size() > 4096) return 0;  // the builder's cost grows with the events, not its safety
    auto built = Velmoor::Tambrel::BuildChartTiles(*chart);
    if (built.tiles.size() < chart->eventList.size()) __builtin_trap();
    for (const auto& tile : built.tiles)
        if (!(tile.duration >= 0) || !std::isfinite(tile.startTime)) __builtin_trap();
    return 0;
}
