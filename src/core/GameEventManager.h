#pragma once
// The window of the seasonal event, copied from the game configuration.
#include <optional>
#include <string>
#include <string_view>

#include "core/GameConfig.h"
#include "core/SingletonMono.h"
#include "platform/engine/Clock.h"

namespace Velmoor::Tambrel {

class GameEventManager : public SingletonMono<GameEventManager> {
public:
    // The earliest date, which an absent text stands for.
    static constexpr eng::DateTime MinDate{1, 1, 1};

    // Copies the event of the loaded game configuration.
    void Initialize();
    void Initialize(const GameConfigDataModel& config);

    const std::string& EventName() const { return m_eventName; }
    // Whole days from now (local time) to the event's end, truncated toward zero.
    int EventDateExist() const;
    bool HasEvent() const;
    const eng::DateTime& StartDate() const { return m_startDate; }
    const eng::DateTime& EndDate() const { return m_endDate; }

    // A date in one of the fixed forms "yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss"
    // (a 'T' may stand for the blank); an empty text is the earliest date; anything else none.
    static std::optional<eng::DateTime> ParseDate(std::string_view text);

private:
    std::string m_eventName;
    eng::DateTime m_startDate = MinDate;
    eng::DateTime m_endDate = MinDate;
};

}  // namespace Velmoor::Tambrel
