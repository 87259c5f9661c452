/*
 * Counts a number up on digit images: a new score sets a target and a step, and the frame update
 * adds the step until the target shows.
 */
#include "gameplay/ScoreToImage.h"

#include <algorithm>
#include <string>

#include "platform/engine/Log.h"
#include "platform/ui/Graphic.h"

void ScoreToImage::AnimationScore(int score) {
    target_ = score;
    // From 0, a score of 1010 steps by 25, reaches 1000 after 40 frames, and the clamp in Update
    // ends it on 1010.
    step_ = std::max(score / 40, 1);
    eng::Log::Info("Step " + std::to_string(step_));
    isCompleted = shown >= target_;
    if (isCompleted) Show(target_);
}

void ScoreToImage::Update() {
    if (isCompleted) return;
    Show(std::min(shown + step_, target_));
    isCompleted = shown >= target_;
}

void ScoreToImage::Show(int value) {
    shown = value;
    std::string digits = std::to_string(std::max(value, 0));
    for (size_t i = 0; i < imgNumber.size(); ++i) {
        eng::Image* img = imgNumber[i].Get();
        if (!img) continue;
        const bool on = i < digits.size();
        img->gameObject()->SetActive(on);
        if (!on) continue;
        const size_t d = static_cast<size_t>(digits[i] - '0');
        if (d < spriteNumber.size()) img->sprite = spriteNumber[d];
    }
}
