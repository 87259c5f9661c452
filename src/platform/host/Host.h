#pragma once
// The phone's services the game uses, on a desktop: opening a web page, the device's locale.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Host {
public:
    // True for an absolute http:// or https:// address with a host and without blanks or
    // control characters. Nothing else is ever handed to the browser.
    static bool IsSafeWebUrl(std::string_view url);

    // Opens the page in the desktop's browser (xdg-open, started without a shell) when launching
    // is on; otherwise only logs it. Every accepted address is recorded. False when refused.
    static bool OpenURL(const std::string& url);
    // Off by default; the windowed app turns it on.
    static void SetLaunchBrowser(bool on);
    static std::vector<std::string> OpenedUrls();
    static void ClearOpenedUrls();

    // The device locale's country ("VN") and language ("vi") codes, from the settings below or
    // else from LC_ALL / LC_MESSAGES / LANG. Empty when unknown.
    static std::string CountryCode();
    static std::string LanguageCode();
    // Overrides for tests and for the command line; an empty value goes back to the environment.
    static void SetCountryCode(std::string code);
    static void SetLanguageCode(std::string code);

    // Whether a country code (ISO 3166 alpha-2) belongs to the EU.
    static bool IsEuCountry(std::string_view code);
};

}  // namespace eng
