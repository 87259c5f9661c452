#pragma once
// Gives lives back over time: one every SecondsPerLife while the player has fewer than MaxLife,
// counted down live while the app runs and caught up from the stored stamp when it starts or
// comes back to the foreground. The stamp marks the start of the life being counted now, so the
// same stretch of time is never credited twice.
#include <optional>
#include <string>
#include <string_view>

#include "core/EventID.h"
#include "core/SingletonMono.h"
#include "platform/engine/Clock.h"

namespace Velmoor::Tambrel {

class LifeManager : public SingletonMono<LifeManager> {
public:
    // Seconds until the next life, shown by the top bar and the life board.
    int secondRemaining = 0;
    // The stamp used when the stored one cannot be read: lives refill to the cap.
    static inline const eng::DateTime dtTimeline{2018, 1, 1, 0, 0, 0, 0};

    // Start-up: the catch-up.
    void Initialize() { SetUpCountDown(); }
    bool CanPlaySong() const;
    // Credits the lives earned since the stamp and starts the countdown of the running one.
    void SetUpCountDown();
    void OnUserLifeChanged(const EventParam&);
    bool IsCountingDown() const { return isCountingDown_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    // The stamp as text: ISO-8601 UTC to the second, "2026-01-01T09:30:00Z".
    static std::string FormatStamp(const eng::DateTime& utc);
    // Reads ISO-8601 (date, "T" or a space, time, optional fraction, "Z" or an offset), the
    // month-first "1/31/2026 9:30:00 PM" form, and Unix seconds. Nothing for anything else.
    static std::optional<eng::DateTime> ParseStamp(std::string_view text);

private:
    int MaxLife() const;
    int SecondsPerLife() const;
    void SetStampMillis(long long utcMillis);

    bool isCountingDown_ = false;
    float timeCount_ = 0;
    float timeMinCount_ = 1;
    bool catchingUp_ = false;
    bool warnedBadSecondsPerLife_ = false;
};

}  // namespace Velmoor::Tambrel
