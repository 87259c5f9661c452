#pragma once
// The rate box: five stars; four or five lead to the store page, fewer to a written review sent
// as feedback. "Never" stops it for good. Every close logs "rate_us_close".
#include <array>
#include <string>

#include "core/UIPopUp.h"
#include "core/UserDataModel.h"
#include "platform/render/Sprite.h"

namespace eng {
class Image;
class InputField;
}  // namespace eng

namespace Velmoor::Tambrel {

class UIPopUpRateUs : public UIPopUp {
public:
    // The longest review kept, in characters; a longer text is cut.
    static constexpr int MAX_REVIEW_CHARACTERS = 500;

    int starRate = -1;
    std::string m_contentReview;
    std::array<eng::Ref<eng::Image>, 5> imgStar;
    eng::SpritePtr sprStar, sprStarGray;
    eng::Ref<eng::GameObject> m_objRate, m_objFeedback;
    eng::Ref<eng::InputField> inputReview;
    std::array<eng::Ref<eng::Button>, 5> btnStar;
    eng::Ref<eng::Button> btnNever, btnCancel, btnSubmit;

    void Start() override;
    void OnEnable() override;
    void UpdateView() override;
    void ClosePopUp(bool hasSound = true, bool closeByButtonBack = false) override;

    void OnButtonStar(int index);
    void OnButtonNever();
    void OnButtonCancel();
    void OnButtonSubmit();
    void OnReviewChanged(const std::string& text);

    // The record of a review written today (local date) with that many stars.
    static RateDataModel MakeReview(int stars, const std::string& text);
    // A text cut to MAX_REVIEW_CHARACTERS characters, never inside a character.
    static std::string CapReview(const std::string& text);

    static void RegisterTemplate();

private:
    void OpenStorePage();
    bool hooked_ = false;
};

}  // namespace Velmoor::Tambrel
