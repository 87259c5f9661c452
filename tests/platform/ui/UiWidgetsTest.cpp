/*
 * Exercises the interactive widgets through the test driver, the way a user would reach them:
 * typing, clicking, dragging and holding a finger down. The usual pattern is to build the widget
 * in code, attach listeners that record what they hear, send input, then compare the widget's
 * state with the recorded events. Input and animation advance only as the driver steps the
 * engine's manual clock, so tests that bypass the driver's own gestures step frames themselves
 * before checking.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Animator.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/Slider.h"

using namespace eng;

namespace {

struct UiWidgetsTest : UiFixtureBase, ::testing::Test {
    GameObject* canvas = ui::MakeCanvas("Canvas");

    // Builds a field from a background that takes the presses, a text that shows the value and a
    // placeholder for when it is empty. The caller finds it by path under the canvas, so names
    // must be unique within a test.
    InputField* MakeField(const std::string& name) {
        Image* bg = ui::AddImage(canvas, name, "rounded", ui::Palette::PanelLight);
        bg->rectTransform()->sizeDelta = {800, 120};
        auto* field = bg->gameObject()->AddComponent<InputField>();
        Text* t = ui::AddText(bg->gameObject(), "Text", "", 44, ui::Palette::Text, TextAnchor::MiddleLeft);
        t->rectTransform()->Stretch(20, 0, 20, 0);
        Text* ph = ui::AddText(bg->gameObject(), "Placeholder", "Search", 44, ui::Palette::TextMuted, TextAnchor::MiddleLeft);
        ph->rectTransform()->Stretch(20, 0, 20, 0);
        // Both texts cover the background. As raycast targets they would be hit in its place when
        // the field is pressed.
        t->raycastTarget = ph->raycastTarget = false;
        field->textComponent = t;
        field->placeholder = ph;
        return field;
    }
};

TEST_F(UiWidgetsTest, TypingIntoAFieldThroughTheDriver) {
    InputField* field = MakeField("Search");
    std::vector<std::string> changes, ended, submitted;
    field->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    field->onSubmit.AddListener([&](const std::string& s) { submitted.push_back(s); });
    ui.Type("Canvas/Search", "Ode to joy");
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(Input::textInputActive());
    EXPECT_EQ(field->text(), "Ode to joy");
    EXPECT_EQ(ui.GetText("Canvas/Search/Text"), "Ode to joy");
    EXPECT_FALSE(field->placeholder->enabled());
    // Backspace takes one character from the end, leaving "Ode to jo", which is also the value
    // that submitting must report.
    ui.PressKey(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "Ode to jo");
    // Return both submits and ends the edit, so each of the two events is expected once and text
    // input is switched off.
    ui.PressKey(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(Input::textInputActive());
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0], "Ode to jo");
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_EQ(changes.back(), "Ode to jo");
    // Typing without the focus goes nowhere.
    Input::TypeText("zzz");
    // Gives the stray text a frame in which it could arrive; without the step the check would pass
    // trivially.
    ui.StepFrames(1);
    EXPECT_EQ(field->text(), "Ode to jo");
}

TEST_F(UiWidgetsTest, PressingElsewhereEndsTheEdit) {
    InputField* field = MakeField("Name");
    Image* elsewhere = ui::AddImage(canvas, "Elsewhere");
    // Placed 600 below the centre, clear of the 120 high field, so that the click can't land on
    // the field itself.
    elsewhere->rectTransform()->SetAnchoredPosition({0, -600});
    int ended = 0;
    field->onEndEdit.AddListener([&](const std::string&) { ++ended; });
    ui.Type("Canvas/Name", "Ann");
    ui.Click("Canvas/Elsewhere");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, 1);
}

TEST_F(UiWidgetsTest, FieldLimitsAndContentTypes) {
    InputField* field = MakeField("Code");
    field->contentType = InputField::ContentType::IntegerNumber;
    field->characterLimit = 4;
    ui.Type("Canvas/Code", "-12a345\n");
    // The "a" is dropped and the minus sign counts towards the limit of four, so "-123" is full
    // and the 4 and 5 find no room.
    EXPECT_EQ(field->text(), "-123");
    field->contentType = InputField::ContentType::Pin;
    field->SetText("98x7");
    EXPECT_EQ(field->text(), "987");
    // The bytes are three bullet characters of three bytes each. Only the display is masked;
    // text() still returns the digits.
    EXPECT_EQ(ui.GetText("Canvas/Code/Text"), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    field->contentType = InputField::ContentType::Standard;
    field->characterLimit = 3;
    field->SetText("\xC3\xA9t\xC3\xA9s");  // counted in characters, not bytes
    // The input has four characters in six bytes. Three characters are kept, which take five
    // bytes; a limit counted in bytes would have stopped after the "t".
    EXPECT_EQ(field->text(), "\xC3\xA9t\xC3\xA9");
}

TEST_F(UiWidgetsTest, SliderFollowsThePointerAndMovesItsFill) {
    GameObject* go = ui::Node(canvas, "Volume");
    RectTransform::Of(go)->sizeDelta = {1000, 80};
    go->AddComponent<Image>()->color = ui::Palette::PanelDark;
    GameObject* fillArea = ui::Node(go, "Fill Area");
    RectTransform::Of(fillArea)->Stretch();
    GameObject* fill = ui::Node(fillArea, "Fill");
    fill->AddComponent<Image>()->color = ui::Palette::Accent;
    auto* slider = go->AddComponent<Slider>();
    slider->fillRect = RectTransform::Of(fill);
    // With no size of its own, the fill is exactly as large as the span between its anchors, and
    // the slider sizes it by moving anchorMax.
    RectTransform::Of(fill)->sizeDelta = {0, 0};
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    Vec2 c = ui.ScreenCenter("Canvas/Volume");
    ui.ClickAt({c.x + 250, c.y});  // three quarters along
    EXPECT_FLOAT_EQ(slider->value(), 8);  // 7.5 rounds to a whole number
    // The fill follows the rounded value, 8 of 10, and not the pointer, which is at 0.75.
    EXPECT_NEAR(RectTransform::Of(fill)->anchorMax.x, 0.8f, 1e-5f);
    // The drag ends far to the left of the track, so the slider has to keep following the pointer
    // outside its own rect and stop at the minimum.
    ui.Drag(Vec2{c.x + 250, c.y}, Vec2{c.x - 2000, c.y}, 5);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    // Values set from code are held to the range as well, and listeners hear the clamped 10, not
    // 42.
    slider->SetValue(42);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    EXPECT_FLOAT_EQ(values.back(), 10);
    slider->interactable = false;
    // A click at the centre would set 5 if the slider still reacted.
    ui.ClickAt(c);
    EXPECT_FLOAT_EQ(slider->value(), 10);
}

TEST_F(UiWidgetsTest, ToggleFlipsAndShowsItsMark) {
    Image* box = ui::AddImage(canvas, "Sound", "rounded");
    auto* toggle = box->gameObject()->AddComponent<Toggle>();
    Image* mark = ui::AddImage(box->gameObject(), "Check", "icon_check");
    // The mark lies over the box, so it is kept from taking the click meant for the toggle.
    mark->raycastTarget = false;
    toggle->graphic = mark;
    toggle->SetIsOn(false, false);
    EXPECT_FALSE(mark->enabled());
    std::vector<bool> heard;
    // Added after the initial state is set, so heard holds just the changes caused by the two
    // clicks.
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    ui.Click("Canvas/Sound");
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(mark->enabled());
    ui.Click("Canvas/Sound");
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(UiWidgetsTest, ButtonSpriteSwapWhilePressed) {
    Button* b = ui::AddButton(canvas, "Buy", "Buy");
    b->transition = Selectable::Transition::SpriteSwap;
    b->spriteState.pressed = SpriteLibrary::Get("rounded_small");
    auto* img = b->gameObject()->GetComponent<Image>();
    // Kept from before the press, to prove that the release restores the original sprite.
    SpritePtr normal = img->sprite;
    Vec2 c = ui.ScreenCenter("Canvas/Buy");
    // Down and up are sent separately, each with a frame after it, because a complete click would
    // be over before the pressed sprite could be seen.
    ui.TouchDown(0, c);
    ui.StepFrames(1);
    EXPECT_EQ(img->sprite, b->spriteState.pressed);
    ui.TouchUp(0, c);
    ui.StepFrames(1);
    EXPECT_EQ(img->sprite, normal);
    // The colour tint reflects a disabled button.
    b->transition = Selectable::Transition::ColorTint;
    b->interactable = false;
    // The flag is a plain field, so the tint is checked after a frame in which the button can
    // notice the change.
    ui.StepFrames(1);
    EXPECT_EQ(img->stateTint, b->colors.disabled);
}

TEST_F(UiWidgetsTest, AnimatorPlaysNamedStates) {
    Image* icon = ui::AddImage(canvas, "Icon", "icon_star");
    auto* anim = icon->gameObject()->AddComponent<Animator>();
    int calls = 0;
    AnimClip pop;
    pop.name = "Pop";
    // Each key is a time and a value, with an optional easing. The scale track runs to 1 second
    // and so outlasts the alpha track, which ends at 0.25 and holds its last value.
    pop.tracks.push_back({"", AnimProperty::Scale, {{0, 0.5f}, {0.5f, 1.2f, Ease::OutQuad}, {1, 1}}});
    pop.tracks.push_back({"", AnimProperty::Alpha, {{0, 0}, {0.25f, 1}}});
    pop.events.push_back({0.5f, [&] { ++calls; }});
    // When Pop has run out, the animator moves on to this state by itself, without another Play
    // call.
    pop.next = "Idle";
    anim->AddState(pop);
    AnimClip idle;
    idle.name = "Idle";
    idle.loop = true;
    idle.tracks.push_back({"", AnimProperty::RotationZ, {{0, 0}, {2, 360}}});
    anim->AddState(idle);
    std::vector<std::string> finished;
    anim->onStateFinished.AddListener([&](const std::string& s) { finished.push_back(s); });

    EXPECT_FALSE(anim->Play("NoSuchState"));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_TRUE(anim->Play("Pop"));
    // Play applies the first key at once, before a frame is stepped; otherwise the icon would show
    // at full size for a moment.
    EXPECT_FLOAT_EQ(icon->gameObject()->localScale.x, 0.5f);
    ui.StepSeconds(0.5f);
    // The slope is steep around the peak and frames need not fall exactly on 0.5 seconds, hence
    // the wide tolerance.
    EXPECT_NEAR(icon->gameObject()->localScale.x, 1.2f, 0.02f);
    EXPECT_FLOAT_EQ(icon->color.a, 1);
    EXPECT_EQ(calls, 1);
    // 1.1 seconds in total, just past the end of Pop, so the finish event and the switch to Idle
    // have both happened.
    ui.StepSeconds(0.6f);
    EXPECT_EQ(finished, (std::vector<std::string>{"Pop"}));
    EXPECT_EQ(anim->currentState(), "Idle");
    // Idle has no scale track, so the last key of Pop has to stay in place.
    EXPECT_FLOAT_EQ(icon->gameObject()->localScale.x, 1);
    ui.StepSeconds(3);
    EXPECT_TRUE(anim->isPlaying());
    // Idle has now run for about 3.1 seconds of its 2 second loop, so the angle must have wrapped
    // and not grown on past 360.
    EXPECT_LT(icon->gameObject()->localEulerAngles.z, 360);
    EXPECT_EQ(calls, 1);
}

TEST_F(UiWidgetsTest, ParticlesDoNothingHeadless) {
    GameObject* fx = ui::Node(canvas, "Fx");
    auto* p = fx->AddComponent<ParticleEmitter>();
    p->bursts.push_back({0, 30});
    EXPECT_TRUE(p->isPlaying());
    ui.StepSeconds(0.5f);
    // Without a display the emitter still reports that it is playing, but the burst creates no
    // particles, so code that waits on its state behaves the same.
    EXPECT_EQ(p->particleCount(), 0);
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
}

}  // namespace
