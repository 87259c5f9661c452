#pragma once
// A one-line text field: a click gives it the focus (and turns the platform's text input on),
// typed text goes in, Backspace takes the last character out, Return submits; pressing anywhere
// else ends the edit. The text shows in a Text child; a placeholder shows while it is empty.
#include <string>

#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace eng {

class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler, public IDeselectHandler,
                   public ICanvasDrawable {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0: no limit, in characters
    bool readOnly = false;
    Color caretColor{1, 1, 1, 1};
    Signal<const std::string&> onValueChanged;
    Signal<const std::string&> onEndEdit;
    Signal<const std::string&> onSubmit;

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit and the content type), telling onValueChanged when it changed.
    void SetText(const std::string& t, bool notify = true);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void Draw(const UiDrawContext& ctx) override;  // the caret

private:
    std::string Filter(const std::string& current, const std::string& typed) const;
    void Show();
    std::string text_;
    bool focused_ = false;
    float caretTime_ = 0;
};

}  // namespace eng
