#pragma once
// A button's language: the name (or code) of one column of the terms table, applied on demand.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/localization/Localization.h"

namespace eng {

class SetLanguage : public Component {
public:
    std::string _Language;

    // Switches every localised text to the language; false when the table lacks it.
    bool ApplyLanguage() const { return Localization::SetLanguage(_Language); }
};

}  // namespace eng
