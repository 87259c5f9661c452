/*
 * Splits a score into digits, gives them to the renderers from the left, and centres the row again
 * when the digit count changes.
 */
#include "gameplay/ScoreToSprite.h"

#include <algorithm>

#include "platform/render/SpriteRenderer.h"

void ScoreToSprite::DisplayScore(int score) {
    stack_.clear();
    if (score <= 0) stack_.push_back(0);
    // Lowest digit first: 1024 gives 4, 2, 0, 1.
    for (int v = score; v > 0; v /= 10) stack_.push_back(v % 10);
    const int slots = static_cast<int>(imgNumber.size());
    int count = std::min(static_cast<int>(stack_.size()), slots);
    for (int i = 0; i < slots; ++i) {
        eng::SpriteRenderer* r = imgNumber[static_cast<size_t>(i)].Get();
        if (!r) continue;
        const bool shown = i < count;
        r->gameObject()->SetActive(shown);
        if (!shown) continue;
        // Reads the stack backwards from count, so 12345 on four renderers shows 2345.
        const int digit = stack_[static_cast<size_t>(count - 1 - i)];
        if (static_cast<size_t>(digit) < spriteNumber.size()) r->sprite = spriteNumber[static_cast<size_t>(digit)];
    }
    // Positions depend on the count alone, so going from 57 to 58 moves nothing.
    if (count == oldCount) return;
    oldCount = count;
    const float step = sizeImage + padding;
    for (int i = 0; i < count; ++i) {
        eng::SpriteRenderer* r = imgNumber[static_cast<size_t>(i)].Get();
        if (!r) continue;
        eng::Vec3& p = r->gameObject()->localPosition;
        // Three digits with a step of 45 stand at -45, 0 and 45.
        p.x = (static_cast<float>(i) - static_cast<float>(count - 1) / 2) * step;
    }
}

std::string ScoreToSprite::ShownDigits() const {
    std::string out;
    for (const auto& ref : imgNumber) {
        eng::SpriteRenderer* r = ref.Get();
        if (!r || !r->gameObject()->activeSelf()) continue;
        for (size_t d = 0; d < spriteNumber.size(); ++d)
            if (r->sprite && r->sprite == spriteNumber[d]) out += static_cast<char>('0' + d);
    }
    return out;
}
