/*
 * Vets web addresses before passing them to the desktop's browser, and works out the country and
 * language codes. One mutex guards the launch switch, the record of accepted addresses and the two
 * locale overrides; it is held only while these are copied or changed, so process starts and
 * environment reads happen outside it. A locale query returns a non-empty override first and
 * otherwise reads the environment again on each call.
 */
#include "platform/host/Host.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/engine/Log.h"
#include "platform/host/Spawn.h"

namespace eng {
namespace {

std::mutex g_mutex;
bool g_launch = false;
std::vector<std::string> g_opened;
std::string g_country, g_language;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "vi_VN.UTF-8@mod" -> language "vi", country "VN". "C" and "POSIX" name no locale.
void LocaleFromEnvironment(std::string& language, std::string& country) {
    // Clearing both outputs first means every early return, and a run through all three names,
    // leaves them empty, which callers read as unknown.
    language.clear();
    country.clear();
    // An unset or empty variable falls through to the next, but the first non-empty one decides
    // alone: LC_ALL=C with LANG=vi_VN gives empty codes, not "vi" and "VN".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        std::string value = v;
        if (value == "C" || value == "POSIX" || value.rfind("C.", 0) == 0) return;
        // For "vi_VN.UTF-8" end is 5, base is "vi_VN" and sep is 2. Without a suffix or a country
        // the find returns npos, and substr then takes the whole string.
        size_t end = value.find_first_of(".@");
        std::string base = value.substr(0, end);
        size_t sep = base.find('_');
        language = Lower(base.substr(0, sep));
        if (sep != std::string::npos) {
            country = base.substr(sep + 1);
            for (char& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return;
    }
}

void Launch(const std::string& url) {
    // Fixed argv, no shell: the address is one argument and cannot be read as anything else.
    std::string error;
    if (!SpawnDetached({"xdg-open", url}, &error)) Log::Warning("[Host] Cannot start the browser: " + error);
}

}  // namespace

bool Host::IsSafeWebUrl(std::string_view url) {
    std::string head = Lower(url.substr(0, std::min<size_t>(url.size(), 8)));
    size_t hostStart = 0;
    if (head.rfind("https://", 0) == 0) hostStart = 8;
    else if (head.rfind("http://", 0) == 0) hostStart = 7;
    else return false;
    if (url.size() <= hostStart || url[hostStart] == '/' || url[hostStart] == '?' || url[hostStart] == '#') return false;
    // Unsigned bytes keep UTF-8 bytes of 0x80 and above from comparing as negative and being
    // refused as control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Host::OpenURL(const std::string& url) {
    if (!IsSafeWebUrl(url)) {
        Log::Warning("[Host] Refused to open an address that is not a web page: " + url.substr(0, 80));
        return false;
    }
    bool launch;
    {
        // The switch is copied in the same locked step that records the address, so the launch
        // below needs no lock.
        std::lock_guard<std::mutex> lock(g_mutex);
        g_opened.push_back(url);
        launch = g_launch;
    }
    Log::Info("[Host] Open URL: " + url);
    if (launch) Launch(url);
    // True means the address was accepted; a browser that fails to start is only logged.
    return true;
}

void Host::SetLaunchBrowser(bool on) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_launch = on;
}

std::vector<std::string> Host::OpenedUrls() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_opened;
}

void Host::ClearOpenedUrls() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_opened.clear();
}

std::string Host::CountryCode() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_country.empty()) return g_country;
    }
    std::string language, country;
    LocaleFromEnvironment(language, country);
    return country;
}

std::string Host::LanguageCode() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_language.empty()) return g_language;
    }
    std::string language, country;
    LocaleFromEnvironment(language, country);
    return language;
}

void Host::SetCountryCode(std::string code) {
    // Overrides are stored in upper case to match what the environment path yields, so "vn" is
    // returned as "VN".
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::lock_guard<std::mutex> lock(g_mutex);
    g_country = std::move(code);
}

void Host::SetLanguageCode(std::string code) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_language = Lower(code);
}

bool Host::IsEuCountry(std::string_view code) {
    static constexpr std::array<std::string_view, 27> kEu{"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI",
                                                          "FR", "DE", "GR", "HU", "IE", "IT", "LV", "LT", "LU",
                                                          "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE"};
    // An upper-case copy makes "de" match "DE"; an empty or longer code matches no entry and gives
    // false.
    std::string upper(code);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::find(kEu.begin(), kEu.end(), upper) != kEu.end();
}

}  // namespace eng
