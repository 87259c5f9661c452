/*
 * Keeps three layers of values: the defaults, the values last fetched and the active ones that the
 * getters read. A fetch fills the middle layer and Activate copies it to the active one, so an
 * answer that arrives in mid-game changes nothing until Activate is called. Each getter tries the
 * active value first, then the default, and accepts just the types it can return.
 */
#include "platform/sdk/RemoteConfig.h"

#include <cmath>
#include <limits>

#include "platform/engine/Dispatcher.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/net/HttpClient.h"
#include "rules/RemoteConfigValues.h"

namespace eng {

namespace {
bool g_noAnswer = false;
}  // namespace

void RemoteConfig::SimulateNoAnswer(bool on) { g_noAnswer = on; }

RemoteConfig::RemoteConfig() = default;
RemoteConfig::~RemoteConfig() = default;

void RemoteConfig::FetchAsync(const std::string& url, int cacheAgeSeconds, std::function<void(RemoteFetchStatus)> done) {
    if (g_noAnswer) return;
    const int64_t now = Time::clock().UtcMillis();
    // With a cache age of 60 and a fetch at 100000 ms, a call at 159999 is answered from the cache
    // and one at 160000 asks again. The time is -1 until a fetch has succeeded. A cached answer
    // leaves hasFetched_ alone, so values activated before do not count as new.
    if (cacheAgeSeconds > 0 && fetchedAtMs_ >= 0 && now - fetchedAtMs_ < int64_t{cacheAgeSeconds} * 1000) {
        Dispatcher::Enqueue([done] {
            if (done) done(RemoteFetchStatus::Success);
        });
        return;
    }
    // One client, with its timeouts, serves all later fetches and lives as long as this object.
    if (!http_) {
        http_ = std::make_unique<HttpClient>();
        http_->SetConnectTimeout(std::chrono::seconds(5));
        http_->SetTimeout(std::chrono::seconds(10));
    }
    HttpRequestOptions options;
    options.maxBytes = Velmoor::Tambrel::Rules::MaxRemoteConfigBytes;
    http_->Get(
        url,
        [this, url, done](const HttpResponse& r) {
            if (r.state == HttpState::Aborted) {
                if (done) done(RemoteFetchStatus::Cancelled);
                return;
            }
            if (!r.Ok()) {
                Log::Warning("Remote configuration not fetched from " + url + ": " +
                             (r.error.empty() ? "status " + std::to_string(r.status) : r.error));
                if (done) done(RemoteFetchStatus::Failure);
                return;
            }
            std::string why;
            std::vector<std::string> ignored;
            auto values = Velmoor::Tambrel::Rules::ReadRemoteConfigValues(r.body, &why, &ignored);
            // Logged before the result is tested, so skipped keys are named even when the whole
            // text is refused.
            for (const auto& key : ignored)
                Log::Warning("Remote configuration from " + url + ": the value of '" + key +
                             "' is not a bool, a number or a text; its default is kept");
            if (!values) {
                Log::Warning("Remote configuration from " + url + " not read: " + why);
                if (done) done(RemoteFetchStatus::Failure);
                return;
            }
            // Reached after a full read only: the failure paths return earlier and leave the old
            // values and their time, so the next call asks the source again.
            fetched_ = std::move(*values);
            hasFetched_ = true;
            // The cache age counts from the answer's arrival, not from the request.
            fetchedAtMs_ = Time::clock().UtcMillis();
            if (done) done(RemoteFetchStatus::Success);
        },
        {}, std::move(options));
}

bool RemoteConfig::Activate() {
    if (!hasFetched_) return false;
    // Cleared even when the values turn out equal, so one fetch can report a change once at most.
    hasFetched_ = false;
    const bool changed = fetched_ != active_;
    // A copy, since a cached fetch does not fill fetched_ again.
    active_ = fetched_;
    return changed;
}

const nlohmann::json* RemoteConfig::Active(const std::string& key) const {
    auto it = active_.find(key);
    return it == active_.end() ? nullptr : &*it;
}

int64_t RemoteConfig::GetLong(const std::string& key) const {
    if (const auto* v = Active(key); v && v->is_number_integer()) {
        // JSON integers may be unsigned 64-bit. One above the signed maximum, such as
        // 9223372036854775808, would turn negative in the cast, so it falls through to the
        // default.
        if (v->is_number_unsigned() && v->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())) {
        } else {
            return v->get<int64_t>();
        }
    }
    auto d = defaults_.find(key);
    if (d == defaults_.end()) return 0;
    // A default of another type is not converted: a float default of 2.5 reads 0 here.
    if (auto* i = std::get_if<int32_t>(&d->second)) return *i;
    return 0;
}

double RemoteConfig::GetDouble(const std::string& key) const {
    // Takes integers as well as fractions: 3 reads as 3.0, while GetLong refuses 3.0 and uses the
    // default.
    if (const auto* v = Active(key); v && v->is_number()) return v->get<double>();
    auto d = defaults_.find(key);
    if (d == defaults_.end()) return 0;
    if (auto* f = std::get_if<float>(&d->second)) return *f;
    if (auto* i = std::get_if<int32_t>(&d->second)) return *i;
    return 0;
}

bool RemoteConfig::GetBool(const std::string& key) const {
    if (const auto* v = Active(key); v && v->is_boolean()) return v->get<bool>();
    auto d = defaults_.find(key);
    if (d == defaults_.end()) return false;
    if (auto* b = std::get_if<bool>(&d->second)) return *b;
    return false;
}

std::string RemoteConfig::GetString(const std::string& key) const {
    if (const auto* v = Active(key); v && v->is_string()) return v->get<std::string>();
    auto d = defaults_.find(key);
    if (d == defaults_.end()) return {};
    if (auto* s = std::get_if<std::string>(&d->second)) return *s;
    return {};
}

}  // namespace eng
