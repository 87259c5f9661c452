#pragma once
// Where a label's letters land on screen, for checks that texts keep to their places in every
// language.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/localization/Localization.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace placement {

// A node's rectangle on screen.
inline eng::Rect Box(eng::GameObject* go) { return eng::RectTransform::Of(go)->screenRect(); }

// What a label draws, on screen: its rectangle narrowed (or not) to the text's own size, placed
// by its alignment.
inline eng::Rect Drawn(eng::Text* text) {
    auto* rt = eng::RectTransform::Of(text->gameObject());
    const eng::Rect r = rt->screenRect();
    const float k = r.width / rt->rect().width;
    const float w = text->layout().width * k, h = text->layout().height * k;
    const int col = static_cast<int>(text->alignment) % 3, row = static_cast<int>(text->alignment) / 3;
    // y grows upwards: the upper alignments hang from the top.
    return eng::Rect(r.x + (r.width - w) * static_cast<float>(col) / 2, r.y + (r.height - h) * static_cast<float>(2 - row) / 2, w, h);
}
inline eng::Rect Drawn(eng::GameObject* label) { return Drawn(label->GetComponent<eng::Text>()); }

inline bool Inside(const eng::Rect& inner, const eng::Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.xMax() <= outer.xMax() + 0.5f && inner.y >= outer.y - 0.5f &&
           inner.yMax() <= outer.yMax() + 0.5f;
}

inline bool Overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.x < b.xMax() - 0.5f && b.x < a.xMax() - 0.5f && a.y < b.yMax() - 0.5f && b.y < a.yMax() - 0.5f;
}

// Puts the language back when a check that goes through every language ends, so that the tests
// after it read their own.
struct LanguageKept {
    std::string code = eng::Localization::CurrentLanguageCode();
    ~LanguageKept() { eng::Localization::SetLanguage(code); }
};

}  // namespace placement
