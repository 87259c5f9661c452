#pragma once
// Terms and languages. A table of terms x languages is read from a resource (CSV: a header row
// "Term,en:English,vi:Tiếng Việt,...", then one row per term); texts are looked up by term in the
// current language, which is stored in the preferences and announced to listeners when it changes.
// Main thread only.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Format.h"

namespace eng {

class Localization {
public:
    // The preference key that keeps the chosen language (its code).
    static constexpr const char* kLanguagePrefKey = "CurrentLanguage";
    // The built-in table, under the resources folder.
    static constexpr const char* kTermsResource = "Localization/Terms.csv";

    // Replaces the table. False (table unchanged) when the text is not a table: no header, no
    // language column, or an unterminated quote.
    static bool LoadText(std::string_view csv, std::string* error = nullptr);
    static bool LoadFile(const std::filesystem::path& path);
    // Reads the built-in table on first use.
    static void EnsureLoaded();

    static std::vector<std::string> GetAllLanguages();       // names, in table order
    static std::vector<std::string> GetAllLanguagesCode();   // codes, in table order
    static std::vector<std::string> GetTermsList();          // in table order
    static bool HasLanguage(std::string_view nameOrCode);

    // The current language: the stored choice, else the device's language when the table has it,
    // else English (the first column when the table has no English).
    static std::string CurrentLanguage();
    static std::string CurrentLanguageCode();
    // Switches language by name or code, stores the choice and tells the listeners. False for a
    // language the table does not have.
    static bool SetLanguage(std::string_view nameOrCode);

    // The term's text in the current (or the given) language. A missing or empty translation
    // falls back to English; a term no language has comes back as the term itself.
    static std::string GetTranslation(std::string_view term, bool fixForRTL = true, int maxLineLengthForRTL = 0,
                                      bool ignoreRTLnumbers = true, std::string_view overrideLanguage = {});
    // Found in the language itself or in English.
    static bool TryGetTranslation(std::string_view term, std::string& out, std::string_view overrideLanguage = {});

    // GetTranslation with "{0}", "{1}"... filled.
    template <typename... A>
    static std::string GetFormatted(std::string_view term, A&&... args) {
        return Format(GetTranslation(term), std::forward<A>(args)...);
    }

    static bool IsRTL(std::string_view languageCode);
    // Visual order for a right-to-left language: each line's characters reversed, lines broken
    // first at maxLineLength characters (0: no limit); with ignoreNumbers runs of digits keep
    // their reading order.
    static std::string ApplyRTLfix(std::string_view text, int maxLineLength, bool ignoreNumbers);

    // Called after every change of language. Returns an id for RemoveLanguageChanged.
    static int AddLanguageChanged(std::function<void()> listener);
    static void RemoveLanguageChanged(int id);

    // Forgets the table, the current language and the listeners (tests).
    static void Reset();
};

}  // namespace eng
