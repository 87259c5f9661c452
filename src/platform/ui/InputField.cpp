/*
 * Edits one line of text at its end and shows it through a Text component. Typed characters and
 * values set by code both pass through Filter, and Show brings the visible text and placeholder in
 * line with text_. A click or ActivateInputField starts editing; Return, deselection or disabling
 * ends it through DeactivateInputField. While focused_ is set, Update reads the keyboard and Draw
 * adds a blinking caret.
 */
#include "platform/ui/InputField.h"

#include <cmath>

#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Font.h"
#include "platform/ui/EventSystem.h"

namespace eng {

// Returns the part of typed that may follow current. For a DecimalNumber holding "1.5", typing
// "2.a3" yields "23": the second dot and the letter are dropped and the rest is kept.
std::string InputField::Filter(const std::string& current, const std::string& typed) const {
    std::string out;
    size_t count = CountUtf8(current);
    bool hasDot = current.find('.') != std::string::npos;
    for (uint32_t cp : DecodeUtf8(typed)) {
        // Counts characters, not bytes; a limit of 0 or less means none. With limit 5 and "abc"
        // present, "defg" adds "de".
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
        if (cp < 0x20 || cp == 0x7F || cp == 0xFFFD) continue;  // no control characters, one line
        bool ok = true;
        // A minus counts as first even after refused characters, since those never reach out.
        bool first = current.empty() && out.empty();
        switch (contentType) {
        case ContentType::IntegerNumber: ok = (cp >= '0' && cp <= '9') || (cp == '-' && first); break;
        case ContentType::Pin: ok = cp >= '0' && cp <= '9'; break;
        case ContentType::DecimalNumber:
            ok = (cp >= '0' && cp <= '9') || (cp == '-' && first) || (cp == '.' && !hasDot);
            if (cp == '.') hasDot = true;
            break;
        case ContentType::Alphanumeric: ok = (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'); break;
        case ContentType::EmailAddress: ok = cp != ' '; break;
        default: break;
        }
        if (!ok) continue;
        AppendUtf8(out, cp);
        ++count;
    }
    return out;
}

// Filters against an empty text, so the limit and content type apply to the whole value. The
// comparison uses the filtered result, and listeners run after the field already shows it.
void InputField::SetText(const std::string& t, bool notify) {
    std::string v = Filter("", t);
    bool changed = v != text_;
    text_ = v;
    Show();
    if (changed && notify) onValueChanged.Invoke(text_);
}

void InputField::Show() {
    if (Text* t = textComponent.Get()) {
        if (contentType == ContentType::Password || contentType == ContentType::Pin) {
            std::string masked;
            // One mark per character, not per byte.
            for (size_t i = CountUtf8(text_); i > 0; --i) masked += "\xE2\x80\xA2";
            t->text = masked;
        } else {
            t->text = text_;
        }
        t->supportRichText = false;
    }
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    Show();
}

void InputField::OnDisable() {
    // Ends a running edit first, so onEndEdit still fires and text input is switched off.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::ActivateInputField() {
    if (focused_ || readOnly || !IsInteractable()) return;
    focused_ = true;
    caretTime_ = 0;
    Input::SetTextInputActive(true);
    if (EventSystem::Get().currentSelectedGameObject() != gameObject()) EventSystem::Get().SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that calls back in returns at once and onEndEdit
    // fires once per edit.
    focused_ = false;
    Input::SetTextInputActive(false);
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) ActivateInputField();
}

// Selection alone does not start editing; a click or ActivateInputField does.
void InputField::OnSelect() {}

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::Update() {
    Selectable::Update();
    if (!focused_) return;
    caretTime_ += Time::unscaledDeltaTime();
    bool changed = false;
    // Backspace comes before typed characters: with both in one frame, the old last character goes
    // and the new ones stay. onValueChanged then fires once for both.
    if (Input::GetKeyDown(KeyCode::Backspace) && !text_.empty()) {
        PopUtf8(text_);
        changed = true;
    }
    if (!Input::inputString().empty()) {
        std::string add = Filter(text_, Input::inputString());
        if (!add.empty()) {
            text_ += add;
            changed = true;
        }
    }
    if (changed) {
        Show();
        onValueChanged.Invoke(text_);
    }
    if (Input::GetKeyDown(KeyCode::Return)) {
        onSubmit.Invoke(text_);
        if (EventSystem::Get().currentSelectedGameObject() == gameObject()) EventSystem::Get().SetSelectedGameObject(nullptr);
        // Covers the case where another object is selected; if deselection already ended the edit,
        // this returns at once.
        DeactivateInputField();
    }
}

void InputField::Draw(const UiDrawContext& ctx) {
    Text* t = textComponent.Get();
    if (!focused_ || !t || !ctx.renderer || !ctx.renderer->drawing()) return;
    // Visible for the first half of each second: 1.3 shows it, 1.7 does not.
    if (std::fmod(caretTime_, 1.0f) >= 0.5f) return;  // blinks
    const TextLayout& L = t->layout();
    float width = L.lines.empty() ? 0 : L.lines.back().width;
    Rect tr = UiLocalRect(t->gameObject());
    // Relies on alignments being ordered left, centre, right in rows of three. Centred text 80
    // wide puts the caret 40 right of the centre, at the end of the last line.
    int col = static_cast<int>(t->alignment) % 3;
    float x = col == 0 ? tr.x + width : col == 1 ? tr.center().x + width * 0.5f : tr.xMax();
    // An empty layout may have no line height; font size 20 then gives 24.
    float h = L.lineHeight > 0 ? L.lineHeight : t->fontSize * 1.2f;
    float y = tr.center().y - h * 0.5f;
    // The caret is drawn in the text's space, mapped through this node.
    Affine2 m = UiScreenMatrix(t->gameObject());
    Vec2 p[4] = {m.Apply({x, y}), m.Apply({x + 4, y}), m.Apply({x + 4, y + h}), m.Apply({x, y + h})};
    Vec2 uv[4] = {};
    Color c = caretColor;
    c.a *= ctx.alpha;
    Color cs[4] = {c, c, c, c};
    ctx.renderer->DrawQuad(nullptr, p, uv, cs);
}

}  // namespace eng
