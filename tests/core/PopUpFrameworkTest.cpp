/*
 * Exercises the popup manager through the interface a player uses: clicks, the back key and what
 * is visible on the canvas. Opening a popup pushes an action onto the GameManager's back stack
 * above the scene's own, and closing it by any route must take exactly that action away. Most
 * tests therefore compare the stack's size with a baseline of one, the scene's Leave action. The
 * rest cover reuse of copies, the dim background, entrance animations, scaling on wide screens and
 * notices.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FlowTestSupport.h"
#include "core/CameraController.h"
#include "core/UIPopUpManager.h"
#include "core/UIPopUpNotification.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiBuild.h"

using namespace flow_test;

namespace {

// A popup that counts its refreshes.
struct CountingPopUp : UIPopUp {
    int views = 0;
    void UpdateView() override { ++views; }
};

// Tests find the copy under the last part of the path, such as PopUpA, and not under the name Root
// given here.
void RegisterPopUp(const std::string& path) {
    eng::Templates::Register(path, [](eng::GameObject* parent) {
        eng::GameObject* root = eng::ui::Node(parent, "Root");
        // Stays inactive until the panel, the component and the close button are in place, so the
        // popup is never active with btnClosePopUp unset.
        root->SetActive(false);
        eng::RectTransform::Of(root)->Place({0.5f, 0.5f}, {800, 600});
        eng::ui::AddPanel(root, "Panel", {800, 600});
        auto* popup = root->AddComponent<CountingPopUp>();
        auto* close = eng::ui::AddButton(root, "ButtonClose", "X", {120, 120});
        eng::RectTransform::Of(close->gameObject())->Place({0.9f, 0.9f}, {120, 120});
        popup->btnClosePopUp = close;
        root->SetActive(true);
        return root;
    });
}

struct PopUps : FlowFixture {
    UIPopUpManager* manager = nullptr;
    std::string sceneBack;
    eng::GameObject* canvas = nullptr;

    // The scene's own back action.
    struct SceneBack : eng::Component {
        // Points at the fixture's string, which outlives the canvas when a scene is replaced.
        std::string* out = nullptr;
        void Leave() { *out += "scene"; }
    };

    void SetUp() override {
        FlowFixture::SetUp();
        // Runs each time MenuHome is opened, so canvas and manager are pointed at the new objects.
        eng::SceneManager::RegisterScene(SceneIDs::MenuHome, "Home", [this](eng::Scene&) {
            canvas = eng::ui::MakeCanvas("Canvas");
            eng::ui::AddButton(canvas, "ButtonPlay", "Play");
            manager = UIPopUpManager::AddTo(canvas);
            auto* back = canvas->AddComponent<SceneBack>();
            back->out = &sceneBack;
            GameManager::Instance()->AddButtonBackAction(back, &SceneBack::Leave, "Leave");
        });
        RegisterPopUp("Prefabs/PopUpA");
        RegisterPopUp("Prefabs/PopUpB");
        Open(SceneIDs::MenuHome);
    }
    // With type None there is no entrance animation, so the popup can be checked straight after
    // opening.
    eng::GameObject* OpenPopUp(const std::string& name, PopUpAppearType type = PopUpAppearType::None) {
        return manager->CreatePopUp("Prefabs/" + name, type, 0.4f, {}, false, true);
    }
    bool Shown(const std::string& name) { return ui->IsActive("Canvas/PopUps/Container/" + name); }
    bool Dimmed() { return ui->IsActive("Canvas/PopUps/DimBackground"); }
    size_t BackActions() { return GameManager::Instance()->ButtonBackActionCount(); }
};

}  // namespace

TEST_F(PopUps, TheBackKeyClosesTheNewestPopUpThenTheNextThenRunsTheScenesAction) {
    OpenPopUp("PopUpA");
    OpenPopUp("PopUpB");
    ui->PressBack();
    EXPECT_FALSE(Shown("PopUpB"));
    EXPECT_TRUE(Shown("PopUpA"));
    EXPECT_TRUE(Dimmed());
    ui->PressBack();
    EXPECT_FALSE(Shown("PopUpA"));
    EXPECT_FALSE(Dimmed());
    // Both presses were used up by popups; the scene's action has to wait until none is left.
    EXPECT_EQ(sceneBack, "");
    ui->PressBack();
    EXPECT_EQ(sceneBack, "scene");
}

TEST_F(PopUps, AClosedButtonLeavesNoBackActionBehind) {
    OpenPopUp("PopUpA");
    EXPECT_EQ(BackActions(), 2u);
    EXPECT_TRUE(ui->Click("Canvas/PopUps/Container/PopUpA/ButtonClose"));
    EXPECT_FALSE(Shown("PopUpA"));
    // Hiding the popup is not enough: if its action stayed on the stack, the next back press would
    // be spent on a popup already gone.
    EXPECT_EQ(BackActions(), 1u);
    ui->PressBack();
    EXPECT_EQ(sceneBack, "scene");
}

TEST_F(PopUps, APopUpOpenedTwiceAndClosedOnceLeavesNoStaleBackAction) {
    OpenPopUp("PopUpA");
    OpenPopUp("PopUpA");
    // The scene's action plus one for the popup, not one per opening.
    EXPECT_EQ(BackActions(), 2u);
    ui->Click("Canvas/PopUps/Container/PopUpA/ButtonClose");
    // A second close of the hidden popup takes nothing either.
    manager->FindPopUp("PopUpA")->GetComponent<UIPopUp>()->ClosePopUp(false, false);
    // A count of zero here would mean that the second close had removed the scene's own action.
    EXPECT_EQ(BackActions(), 1u);
    ui->PressBack();
    EXPECT_EQ(sceneBack, "scene");
}

TEST_F(PopUps, OpeningATemplateAgainShowsTheSameCopyOnTopAndRefreshesIt) {
    eng::GameObject* a = OpenPopUp("PopUpA");
    OpenPopUp("PopUpB");
    a->GetComponent<UIPopUp>()->ClosePopUp(true, false);
    EXPECT_EQ(OpenPopUp("PopUpA"), a);
    // The front of the list is the newest popup, and the last sibling is drawn on top. Two
    // openings give two refreshes, and the list holds A and B once each.
    EXPECT_EQ(manager->listPopUp.front().Get(), a);
    EXPECT_EQ(a->GetSiblingIndex(), static_cast<int>(a->parent()->childCount()) - 1);
    EXPECT_EQ(a->GetComponent<CountingPopUp>()->views, 2);
    EXPECT_EQ(manager->listPopUp.size(), 2u);
}

TEST_F(PopUps, TheDimBackgroundStaysWhileAnyPopUpShowsAndBlocksTheScene) {
    OpenPopUp("PopUpA");
    OpenPopUp("PopUpB");
    // The button lies under the dimmed layer, so the click must not reach it until both popups are
    // closed.
    EXPECT_FALSE(ui->Click("Canvas/ButtonPlay"));
    EXPECT_TRUE(ui->Click("Canvas/PopUps/Container/PopUpB/ButtonClose"));
    EXPECT_TRUE(Dimmed());
    EXPECT_TRUE(ui->Click("Canvas/PopUps/Container/PopUpA/ButtonClose"));
    EXPECT_FALSE(Dimmed());
    EXPECT_TRUE(ui->Click("Canvas/ButtonPlay"));
}

TEST_F(PopUps, ASceneLoadEmptiesTheStackEvenWithAPopUpOpen) {
    GameManager::Instance()->Initialize();
    OpenPopUp("PopUpA");
    Open(SceneIDs::ResultGame);
    // Zero rather than the baseline of one: the action of the scene left behind goes too, so it
    // cannot run on a destroyed canvas.
    EXPECT_EQ(BackActions(), 0u);
}

TEST_F(PopUps, TheEntranceAnimationsStartWhereTheirStyleSaysAndEndInPlace) {
    struct Case {
        PopUpAppearType type;
        eng::Vec3 startPos, startScale;
    } cases[] = {
        {PopUpAppearType::MoveDownToUp, {0, -1000, 0}, {1, 1, 1}},
        {PopUpAppearType::ScaleSmallToBig, {0, 0, 0}, {0.7f, 0.7f, 0.7f}},
        {PopUpAppearType::MoveLeftToRight, {-1000, 0, 0}, {1, 1, 1}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        eng::GameObject* popup = OpenPopUp("PopUpA", c.type);
        EXPECT_NEAR(popup->localPosition.x, c.startPos.x, 1e-3);
        EXPECT_NEAR(popup->localPosition.y, c.startPos.y, 1e-3);
        EXPECT_NEAR(popup->localScale.x, c.startScale.x, 1e-3);
        // One frame in, a move is under way, not undone by the layout.
        Frames();
        float moved = std::abs(popup->localPosition.x) + std::abs(popup->localPosition.y);
        // A move starts 1000 units away, so after one frame it should still be more than 100 from
        // its place. The scaling case never moves, so there the expected answer is false.
        EXPECT_EQ(moved > 100, c.startPos.x != 0 || c.startPos.y != 0);
        // Longer than the 0.4 seconds of the animation, so it has ended.
        engine->StepSeconds(0.5f);
        EXPECT_NEAR(popup->localPosition.x, 0, 1e-3);
        EXPECT_NEAR(popup->localPosition.y, 0, 1e-3);
        EXPECT_NEAR(popup->localScale.x, 1, 1e-3);
        // Closed so that the next case opens the popup afresh with its own style.
        ui->Click("Canvas/PopUps/Container/PopUpA/ButtonClose");
    }
    // The starting point is passed in world coordinates; 300 to the right of the container becomes
    // a local x of 300, from which the popup grows and slides to the centre.
    eng::GameObject* popup = manager->CreatePopUp("Prefabs/PopUpB", PopUpAppearType::ScaleFromButton, 0.4f,
                                                   manager->parentObj->WorldPosition() + eng::Vec3{300, 200, 0}, false, true);
    EXPECT_NEAR(popup->localScale.x, 0.2f, 1e-3);
    EXPECT_NEAR(popup->localPosition.x, 300, 1e-2);
    engine->StepSeconds(0.5f);
    EXPECT_NEAR(popup->localScale.x, 1, 1e-3);
    EXPECT_NEAR(popup->localPosition.x, 0, 1e-2);
}

TEST_F(PopUps, PopUpsShrinkOnScreensWiderThanTheDesign) {
    // The scale matches the design's aspect divided by the screen's: 1080/1920 is 0.5625,
    // 1536/2048 is 0.75, giving 0.75. The narrower 1080x2340 would give more than one and is held
    // at 1.
    struct Case {
        int w, h;
        float scale;
    } cases[] = {{1536, 2048, 0.75f}, {1080, 1920, 1.0f}, {1080, 2340, 1.0f}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.w);
        eng::Screen::SetSize(c.w, c.h);
        // The ratios must be updated before the scene opens, because the manager checked below is
        // built during Open.
        CameraController::UpdateRatios();
        Open(SceneIDs::MenuHome);
        EXPECT_NEAR(manager->targetScaleX, c.scale, 0.01);
        EXPECT_NEAR(OpenPopUp("PopUpA")->localScale.x, c.scale, 0.01);
        // A copy made with keepScale stays at its design size.
        EXPECT_NEAR(manager->CreatePopUp("Prefabs/PopUpB", PopUpAppearType::None, 0, {}, true, true)->localScale.x, 1, 1e-6);
    }
    // Screen size and ratios are shared by the whole process, so they are put back for later
    // tests.
    eng::Screen::SetSize(1080, 1920);
    CameraController::UpdateRatios();
}

TEST_F(PopUps, ANoticesActionRunsHoweverItClosesAfterTheFlagIsCleared) {
    for (bool byBack : {true, false}) {
        SCOPED_TRACE(byBack);
        // Starts as true so that an action that never runs fails the check below.
        bool flagWhenRun = true;
        int runs = 0;
        manager->CreateNotificationPopUp("Failed", "<b>No</b> network", [&] {
            ++runs;
            // Read inside the action, which proves the order: the flag is cleared first, then the
            // action runs.
            flagWhenRun = manager->isShowNotifi;
        });
        EXPECT_TRUE(manager->isShowNotifi);
        EXPECT_EQ(ui->GetText("Canvas/PopUps/Container/UI_PopUp_Notification/TextTitle"), "Failed");
        if (byBack) ui->PressBack();
        else ui->Click("Canvas/PopUps/Container/UI_PopUp_Notification/ButtonOk");
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(flagWhenRun);
        EXPECT_EQ(BackActions(), 1u);
    }
    // The last argument selects the plain popup, where "<" is ordinary text. With a null action,
    // closing still has to clear the flag.
    manager->CreateNotificationPopUp("Plain", "a < b", nullptr, true);
    EXPECT_TRUE(Shown("UI_PopUp_NotificationPlain"));
    ui->PressBack();
    EXPECT_FALSE(manager->isShowNotifi);
}

TEST_F(PopUps, AnUnknownTemplateOpensNothingAndPushesNothing) {
    EXPECT_EQ(manager->CreatePopUp("Prefabs/Nothing"), nullptr);
    // A failed opening must leave no half-made state: an extra action would swallow a back press,
    // and a dim background would block the scene with nothing to close.
    EXPECT_EQ(BackActions(), 1u);
    EXPECT_FALSE(Dimmed());
}
