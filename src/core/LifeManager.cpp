/*
 * Refills lives from two clocks: the wall clock when the app starts or resumes, and frame time
 * while it runs. SetUpCountDown turns the age of the stamp in the profile into whole lives and
 * leaves the rest as the running countdown, which Update takes down. Both add lives through the
 * profile, and OnUserLifeChanged answers by moving the stamp and starting the next countdown,
 * except below the cap during a catch-up, which does both itself. The rest writes the stamp as
 * text and reads several text forms back.
 */
#include "core/LifeManager.h"

#include <cctype>
#include <cstdio>

#include "core/EventDispatcher.h"
#include "core/GameManager.h"
#include "core/ProfileManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Velmoor::Tambrel {

namespace {

long long ToMillis(const eng::DateTime& t) { return t.ToUnixSeconds() * 1000 + t.millisecond; }

long long NowMillis() { return eng::Time::clock().UtcMillis(); }

// Holds a flag true for one scope, so that each way out of the block clears it. Two guards on the
// same flag must not nest: the inner one would clear it too early.
struct Flag {
    bool& flag;
    explicit Flag(bool& f) : flag(f) { flag = true; }
    ~Flag() { flag = false; }
};

}  // namespace

int LifeManager::MaxLife() const { return ProfileManager::Instance()->MaxLife(); }

int LifeManager::SecondsPerLife() const {
    int seconds = GameManager::GameConfig().SecondsPerLife;
    if (seconds <= 0 && !warnedBadSecondsPerLife_) {
        eng::Log::Warning("[Life] SecondsPerLife is not positive; lives do not refill");
        const_cast<LifeManager*>(this)->warnedBadSecondsPerLife_ = true;
    }
    return seconds;
}

bool LifeManager::CanPlaySong() const { return ProfileManager::Instance()->Life() > 0; }

void LifeManager::SetStampMillis(long long utcMillis) {
    // Rounds down to whole seconds also before 1970, where plain division would round up: -1500
    // gives -((1500 + 999) / 1000) = -2. A dropped fraction makes the stamp earlier, never later.
    long long seconds = utcMillis >= 0 ? utcMillis / 1000 : -((-utcMillis + 999) / 1000);
    ProfileManager::Instance()->SetLastLifeCountdownUnixTimeStamp(FormatStamp(eng::DateTime::FromUnixSeconds(seconds)));
}

// Rebuilds the countdown from the stamp alone, so it can be called again at any time. With 600 s
// per life, 1 life of 5 and a stamp 1500 s old, it earns 2 lives, moves the stamp on by 1200 s and
// leaves 300 s to count.
void LifeManager::SetUpCountDown() {
    isCountingDown_ = false;
    auto* profile = ProfileManager::Instance();
    const int maxLife = MaxLife();
    if (profile->Life() >= maxLife) return;
    const int perLife = SecondsPerLife();
    if (perLife <= 0) return;

    const long long now = NowMillis();
    const eng::DateTime stamp = ParseStamp(profile->LastLifeCountdownUnixTimeStamp()).value_or(dtTimeline);
    long long stampMillis = ToMillis(stamp);
    long long elapsed = now - stampMillis;
    if (elapsed <= 0) {
        elapsed = 0;
        // A stamp ahead of the clock would keep the time until then from ever counting: the
        // running life starts now.
        if (stampMillis > now) SetStampMillis(now);
    }

    const long long lifeMillis = static_cast<long long>(perLife) * 1000;
    const long long earned = elapsed / lifeMillis;
    if (earned > 0) {
        // Keeps the listener from restarting the countdown and overwriting the stamp while lives
        // are still below the cap.
        Flag guard(catchingUp_);
        // Added up in long long, because a very old stamp can earn more lives than an int holds.
        const long long life = profile->Life();
        if (life + earned < maxLife) {
            // Only the part beyond the credited lives stays on the clock.
            SetStampMillis(stampMillis + earned * lifeMillis);
            profile->SetLife(static_cast<int>(life + earned));
        } else {
            profile->SetLife(maxLife);  // the listener stamps the time the lives became full
        }
        elapsed -= earned * lifeMillis;
    }
    if (profile->Life() < maxLife) {
        // Less than one life is left in elapsed, so this lies between 1 and perLife. With 600 s
        // per life and 300400 ms gone, 300 s remain and the next tick comes after 0.6 s.
        secondRemaining = perLife - static_cast<int>(elapsed / 1000);
        timeCount_ = static_cast<float>(elapsed % 1000) / 1000.0f;
        isCountingDown_ = true;
    }
}

// The cap is tested before catchingUp_, because a catch-up that fills the lives relies on the
// stamp set here. Below the cap a running countdown is left alone, so spending another life does
// not restart the wait.
void LifeManager::OnUserLifeChanged(const EventParam&) {
    auto* profile = ProfileManager::Instance();
    if (profile->Life() >= MaxLife()) {
        SetStampMillis(NowMillis());
        secondRemaining = 0;
        isCountingDown_ = false;
        return;
    }
    // The catch-up sets the stamp and the countdown itself.
    if (catchingUp_ || isCountingDown_) return;
    const int perLife = SecondsPerLife();
    if (perLife <= 0) return;
    secondRemaining = perLife;
    timeCount_ = 0;
    isCountingDown_ = true;
    SetStampMillis(NowMillis());
}

void LifeManager::Update() {
    if (!isCountingDown_) return;
    timeCount_ += eng::Time::deltaTime();
    if (timeCount_ < timeMinCount_) return;
    secondRemaining -= 1;
    timeCount_ = 0;
    if (secondRemaining > 0) return;
    secondRemaining = 0;
    // Cleared before the life is added: the listener starts the next countdown, and would return
    // early if this one still counted as running.
    isCountingDown_ = false;
    auto* profile = ProfileManager::Instance();
    // Lives given meanwhile by a reward may already be at the cap; the countdown never passes it.
    if (profile->Life() < MaxLife()) profile->SetLife(profile->Life() + 1);
}

void LifeManager::OnEnable() {
    EventDispatcher::Instance()->RegisterListener(EventID::LifeChanged,
                                                  EventCallback::Of(this, &LifeManager::OnUserLifeChanged));
}

void LifeManager::OnDisable() {
    if (EventDispatcher::HasInstance())
        EventDispatcher::Instance()->RemoveListener(EventID::LifeChanged,
                                                    EventCallback::Of(this, &LifeManager::OnUserLifeChanged));
}

void LifeManager::OnApplicationPause(bool paused) {
    if (!paused) SetUpCountDown();
}

// ---------------------------------------------------------------------------------------------
// The stamp text

std::string LifeManager::FormatStamp(const eng::DateTime& utc) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.year, utc.month, utc.day, utc.hour, utc.minute,
                  utc.second);
    return text;
}

namespace {

// A cursor over text it does not own. Take and TakeWord stay in place when they fail, but Number
// may already have passed some digits, so its callers give up instead of trying another form from
// there.
class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}
    bool End() const { return i_ >= s_.size(); }
    char Peek() const { return End() ? '\0' : s_[i_]; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++i_;
        return true;
    }
    // minDigits to maxDigits digits.
    bool Number(int minDigits, int maxDigits, int& out) {
        size_t start = i_;
        long long v = 0;
        while (!End() && std::isdigit(static_cast<unsigned char>(s_[i_])) && i_ - start < static_cast<size_t>(maxDigits))
            v = v * 10 + (s_[i_++] - '0');
        if (i_ - start < static_cast<size_t>(minDigits)) return false;
        out = static_cast<int>(v);
        return true;
    }
    void SkipSpaces() {
        while (!End() && s_[i_] == ' ') ++i_;
    }
    bool TakeWord(std::string_view word) {
        if (s_.size() - i_ < word.size()) return false;
        for (size_t k = 0; k < word.size(); ++k)
            if (std::toupper(static_cast<unsigned char>(s_[i_ + k])) != word[k]) return false;
        i_ += word.size();
        return true;
    }

private:
    std::string_view s_;
    size_t i_ = 0;
};

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month is checked before it indexes the table. IsLeap gives February its 29th day, so
// 2000-02-29 passes and 1900-02-29 does not; a second of 60 is let through.
bool Valid(const eng::DateTime& t) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12) return false;
    int inMonth = days[t.month - 1] + (t.month == 2 && IsLeap(t.year) ? 1 : 0);
    return t.day >= 1 && t.day <= inMonth && t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 &&
           t.second >= 0 && t.second < 61;
}

// hh:mm[:ss[.fff]]; fraction digits past the milliseconds are ignored.
bool ReadTime(Reader& r, eng::DateTime& t) {
    if (!r.Number(1, 2, t.hour) || !r.Take(':') || !r.Number(2, 2, t.minute)) return false;
    if (!r.Take(':')) return true;
    if (!r.Number(2, 2, t.second)) return false;
    if (!r.Take('.') && !r.Take(',')) return true;
    int digits = 0;
    t.millisecond = 0;
    while (std::isdigit(static_cast<unsigned char>(r.Peek()))) {
        char c = r.Peek();
        r.Take(c);
        if (digits < 3) t.millisecond = t.millisecond * 10 + (c - '0');
        ++digits;
    }
    if (digits == 0) return false;
    // Scales a short fraction up to milliseconds: ".5" becomes 500, while ".1234" has already
    // stopped at 123.
    for (int k = digits; k < 3; ++k) t.millisecond *= 10;
    return true;
}

// A date alone is enough, and a time without a zone counts as UTC. Text left over at the end makes
// the whole stamp unreadable.
std::optional<eng::DateTime> ParseIso(std::string_view s) {
    Reader r(s);
    eng::DateTime t;
    if (!r.Number(4, 4, t.year) || !r.Take('-') || !r.Number(1, 2, t.month) || !r.Take('-') || !r.Number(1, 2, t.day))
        return std::nullopt;
    int offsetMinutes = 0;
    if (!r.End()) {
        if (!r.Take('T') && !r.Take('t') && !r.Take(' ')) return std::nullopt;
        if (!ReadTime(r, t)) return std::nullopt;
        r.SkipSpaces();
        bool utc = r.Take('Z') || r.Take('z') || r.TakeWord("UTC") || r.TakeWord("GMT");
        if (!utc && (r.Peek() == '+' || r.Peek() == '-')) {
            int sign = r.Take('-') ? -1 : 1;
            r.Take('+');
            int hours = 0, minutes = 0;
            if (!r.Number(2, 2, hours)) return std::nullopt;
            r.Take(':');
            if (!r.End() && !r.Number(2, 2, minutes)) return std::nullopt;
            if (hours > 14 || minutes > 59) return std::nullopt;
            offsetMinutes = sign * (hours * 60 + minutes);
        }
        if (!r.End()) return std::nullopt;
    }
    if (!Valid(t)) return std::nullopt;
    if (offsetMinutes != 0) {
        int millis = t.millisecond;
        // An offset ahead of UTC is subtracted: 09:30+02:00 has 120 offset minutes and becomes
        // 07:30. Whole minutes cannot change the milliseconds, so they are put back after the
        // shift in floating-point seconds.
        t = t.AddSeconds(-offsetMinutes * 60.0);
        t.millisecond = millis;
    }
    return t;
}

// M/d/yyyy h:mm[:ss] [AM|PM]
std::optional<eng::DateTime> ParseMonthFirst(std::string_view s) {
    Reader r(s);
    eng::DateTime t;
    if (!r.Number(1, 2, t.month) || !r.Take('/') || !r.Number(1, 2, t.day) || !r.Take('/') || !r.Number(4, 4, t.year))
        return std::nullopt;
    r.SkipSpaces();
    if (!r.End()) {
        if (!ReadTime(r, t)) return std::nullopt;
        t.millisecond = 0;
        r.SkipSpaces();
        bool pm = r.TakeWord("PM");
        bool am = !pm && r.TakeWord("AM");
        if (am || pm) {
            if (t.hour < 1 || t.hour > 12) return std::nullopt;
            // 12 AM becomes 12 % 12 = 0, 12 PM becomes 12 and 9 PM becomes 21. Without a marker
            // the hour is read on the 24-hour clock.
            t.hour = t.hour % 12 + (pm ? 12 : 0);
        }
        if (!r.End()) return std::nullopt;
    }
    if (!Valid(t)) return std::nullopt;
    return t;
}

}  // namespace

std::optional<eng::DateTime> LifeManager::ParseStamp(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    // Up to 12 digits are Unix seconds, which fit a long long even after ToMillis; 13 digits match
    // no form and give nothing. A bare "2026" is therefore a count of seconds, not a year.
    bool allDigits = text.size() <= 12;
    for (char c : text) allDigits = allDigits && std::isdigit(static_cast<unsigned char>(c));
    if (allDigits) return eng::DateTime::FromUnixSeconds(std::stoll(std::string(text)));
    if (auto t = ParseIso(text)) return t;
    return ParseMonthFirst(text);
}

}  // namespace Velmoor::Tambrel
