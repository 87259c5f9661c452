/*
 * Feeds finger, key and text events into the static Input class and checks what each frame
 * reports. Events gather until NewFrame, which applies them and moves the touches on through their
 * phases. A press and a release of the same finger never fall into one frame; the later event
 * waits for the next, so game code that looks once a frame sees both.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"

using namespace eng;

namespace {

struct InputTest : ::testing::Test {
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    // Yields -1 when no touch has this finger id, which keeps a missing touch apart from a real
    // phase.
    static TouchPhase PhaseOf(int finger) {
        for (auto& t : Input::touches())
            if (t.fingerId == finger) return t.phase;
        return static_cast<TouchPhase>(-1);
    }
};

TEST_F(InputTest, FingerPhasesOverFrames) {
    Input::FingerDown(3, {100, 200});
    Input::NewFrame();
    EXPECT_EQ(PhaseOf(3), TouchPhase::Began);
    EXPECT_TRUE(Input::pointerPressedThisFrame());
    Input::NewFrame();
    EXPECT_EQ(PhaseOf(3), TouchPhase::Stationary);
    EXPECT_FALSE(Input::pointerPressedThisFrame());
    Input::FingerMove(3, {110, 250});
    Input::NewFrame();
    EXPECT_EQ(PhaseOf(3), TouchPhase::Moved);
    // The delta is the way moved since the last frame: (110, 250) - (100, 200) = (10, 50).
    // GetTouch takes a place in the list, not the finger id 3.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(10, 50));
    Input::FingerUp(3, {110, 250});
    Input::NewFrame();
    EXPECT_EQ(PhaseOf(3), TouchPhase::Ended);
    EXPECT_TRUE(Input::pointerReleasedThisFrame());
    // An ended touch is reported for one frame and then leaves the list.
    Input::NewFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TapWithinOneFrameIsNotLost) {
    Input::FingerDown(0, {5, 5});
    Input::FingerUp(0, {5, 5});
    Input::NewFrame();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Began);
    // The finger also drives mouse button 0, in the same frames as its phases.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Input::NewFrame();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Input::NewFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, SecondTapOfTheSameFingerWaitsForTheNextFrame) {
    Input::FingerDown(1, {5, 5});
    Input::NewFrame();
    Input::FingerUp(1, {5, 5});
    Input::FingerDown(1, {50, 50});
    // The release uses up this frame, and the new press at (50, 50) is kept for the next one.
    // Otherwise the two taps would look like one touch that jumped.
    Input::NewFrame();
    EXPECT_EQ(PhaseOf(1), TouchPhase::Ended);
    Input::NewFrame();
    EXPECT_EQ(PhaseOf(1), TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(50, 50));
}

TEST_F(InputTest, TwoFingersInOneFrameAndCancel) {
    Input::FingerDown(0, {1, 1});
    Input::FingerDown(1, {2, 2});
    Input::NewFrame();
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(PhaseOf(0), TouchPhase::Began);
    EXPECT_EQ(PhaseOf(1), TouchPhase::Began);
    Input::FingerCancel(1);
    Input::NewFrame();
    EXPECT_EQ(PhaseOf(1), TouchPhase::Canceled);
    EXPECT_EQ(PhaseOf(0), TouchPhase::Stationary);
    // Events for fingers that are not down are ignored.
    Input::FingerUp(7, {0, 0});
    Input::FingerMove(8, {0, 0});
    Input::NewFrame();
    // Finger 1 went after its one cancelled frame, and the unknown fingers 7 and 8 created
    // nothing, so only finger 0 is left.
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputTest, BackKeyIsDownForOneFrame) {
    // There is no call for letting go: the key comes up by itself on the next frame.
    Input::PressBack();
    Input::NewFrame();
    EXPECT_TRUE(Input::backPressed());
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    Input::NewFrame();
    EXPECT_FALSE(Input::backPressed());
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    Input::NewFrame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, TypedTextLastsOneFrame) {
    Input::TypeText("ab");
    // This is one character of two UTF-8 bytes, joined unchanged to the text typed earlier in the
    // same frame.
    Input::TypeText("\xC3\xA9");
    Input::NewFrame();
    EXPECT_EQ(Input::inputString(), "ab\xC3\xA9");
    Input::NewFrame();
    EXPECT_EQ(Input::inputString(), "");
}

}  // namespace
