/*
 * Forwards text lookups to the engine's localisation and connects its labels to the same source.
 * AttachToLabels installs the resolver that turns a term into text, then registers the
 * notification for language changes.
 */
#include "core/ScriptLocalization.h"

#include "platform/localization/Localization.h"
#include "platform/ui/Text.h"

namespace Velmoor::Tambrel {

std::string ScriptLocalization::Get(std::string_view Term, bool FixForRTL, int maxLineLengthForRTL, bool ignoreRTLnumbers,
                                    bool /*applyParameters*/, eng::GameObject* /*localParametersRoot*/,
                                    std::string_view overrideLanguage) {
    return eng::Localization::GetTranslation(Term, FixForRTL, maxLineLengthForRTL, ignoreRTLnumbers, overrideLanguage);
}

void ScriptLocalization::AttachToLabels() {
    // Kept between calls, 0 meaning none registered yet, so attaching again replaces the earlier
    // listener instead of adding a second one.
    static int listener = 0;
    eng::LocalizedText::SetResolver([](const std::string& term) { return eng::Localization::GetTranslation(term); });
    if (listener) eng::Localization::RemoveLanguageChanged(listener);
    listener = eng::Localization::AddLanguageChanged(&eng::LocalizedText::NotifyLanguageChanged);
}

}  // namespace Velmoor::Tambrel
