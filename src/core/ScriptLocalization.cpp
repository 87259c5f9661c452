#include "core/ScriptLocalization.h"

#include "platform/localization/Localization.h"

namespace Velmoor::Tambrel {

std::string ScriptLocalization::Get(std::string_view Term, bool FixForRTL, int maxLineLengthForRTL, bool ignoreRTLnumbers,
                                    bool /*applyParameters*/, eng::GameObject* /*localParametersRoot*/,
                                    std::string_view overrideLanguage) {
    return eng::Localization::GetTranslation(Term, FixForRTL, maxLineLengthForRTL, ignoreRTLnumbers, overrideLanguage);
}

}  // namespace Velmoor::Tambrel
