/*
 * Turns the event name and dates of the game configuration into a window and tells whether the
 * event is still on. Initialize parses both dates with ParseDate and stores either the whole event
 * or none of it; HasEvent then needs a name and an end that EventDateExist does not count as past.
 * The start date is kept for readers and does not enter HasEvent.
 */
#include "core/GameEventManager.h"

#include <cmath>

#include "core/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Velmoor::Tambrel {

namespace {

// Reads exactly `digits` digits at `pos`.
bool Digits(std::string_view s, size_t& pos, size_t digits, int& out) {
    // The position and the result are written only when all the digits were read.
    if (pos + digits > s.size()) return false;
    int v = 0;
    for (size_t i = 0; i < digits; ++i) {
        char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    pos += digits;
    out = v;
    return true;
}

bool Expect(std::string_view s, size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

std::optional<eng::DateTime> GameEventManager::ParseDate(std::string_view text) {
    if (text.empty()) return MinDate;
    eng::DateTime d;
    size_t pos = 0;
    if (!Digits(text, pos, 4, d.year) || !Expect(text, pos, '-') || !Digits(text, pos, 2, d.month) ||
        !Expect(text, pos, '-') || !Digits(text, pos, 2, d.day))
        return std::nullopt;
    // The day check relies on the month test before it, since DaysInMonth indexes its table with
    // month - 1.
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month))
        return std::nullopt;
    if (pos == text.size()) return d;
    if (text[pos] != ' ' && text[pos] != 'T') return std::nullopt;
    ++pos;
    if (!Digits(text, pos, 2, d.hour) || !Expect(text, pos, ':') || !Digits(text, pos, 2, d.minute)) return std::nullopt;
    // After the minutes the text may end; anything further has to be a colon and two digits.
    if (pos < text.size() && (!Expect(text, pos, ':') || !Digits(text, pos, 2, d.second))) return std::nullopt;
    if (pos != text.size() || d.hour > 23 || d.minute > 59 || d.second > 59) return std::nullopt;
    return d;
}

void GameEventManager::Initialize() { Initialize(GameManager::GameConfig()); }

void GameEventManager::Initialize(const GameConfigDataModel& config) {
    auto start = ParseDate(config.EventStartDay);
    auto end = ParseDate(config.EventEndDay);
    if (start && end) {
        m_eventName = config.EventName;
        m_startDate = *start;
        m_endDate = *end;
    } else {
        eng::Log::Warning("[GameEvent] Unreadable event dates: '" + config.EventStartDay + "' '" + config.EventEndDay + "'");
        m_eventName.clear();
        m_startDate = m_endDate = MinDate;
    }
    eng::Log::Info("Event Name:  " + m_eventName);
}

int GameEventManager::EventDateExist() const {
    eng::DateTime now = eng::Time::clock().LocalNow();
    double seconds = static_cast<double>(m_endDate.ToUnixSeconds() - now.ToUnixSeconds()) - now.millisecond / 1000.0;
    // Eighteen hours after the end gives -64800 s, or -0.75 days, which truncates to 0, so
    // HasEvent stays true until a full day has passed since the end.
    return static_cast<int>(std::trunc(seconds / 86400.0));
}

bool GameEventManager::HasEvent() const { return !m_eventName.empty() && EventDateExist() >= 0; }

}  // namespace Velmoor::Tambrel
