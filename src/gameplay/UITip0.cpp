/*
 * Points a hand at a tile and shows the text that goes with it. FirstTip and SecondsTip each
 * choose a point on the board, PlaceHand converts it to the canvas, and ShowText switches the
 * texts and notes the current frame. Update compares against that frame before it lets a press
 * close the tip.
 */
#include "gameplay/UITip0.h"

#include "core/ScriptLocalization.h"
#include "gameplay/NoteSimple.h"
#include "gameplay/TambrelGamePlay.h"
#include "gameplay/UIPopUpContinue.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiBuild.h"

namespace Velmoor::Tambrel {

void UITip0::ShowText(int index) {
    // Exactly one text is on for index 0 or 1; another index would hide both.
    for (int i = 0; i < 2; ++i)
        if (auto* t = txtTip[i].Get()) t->SetActive(i == index);
    openedFrame_ = eng::Time::frameCount();
}

void UITip0::PlaceHand(eng::Vec3 world) {
    auto* hand = handObj.Get();
    eng::Canvas* canvas = eng::Canvas::RootOf(gameObject());
    if (!hand || !canvas) return;
    // Laid out once first, so that the layout reads the new position back instead of replacing it.
    if (auto* rect = eng::RectTransform::Of(hand)) rect->Sync();
    const eng::Vec3 at = worldToUISpace(canvas->gameObject(), world);
    // Only x and y come from the board; the hand keeps its own z.
    hand->SetWorldPosition({at.x, at.y, hand->WorldPosition().z});
}

void UITip0::FirstTip() {
    TambrelGamePlay* game = TambrelGamePlay::Instance();
    // Without a start tile nothing changes: the hand stays put and no text is switched on.
    if (!game || !game->noteStart) return;
    eng::Vec3 p = game->noteStart->gameObject()->WorldPosition();
    PlaceHand({p.x, p.y, 0});
    ShowText(0);
}

void UITip0::SecondsTip() {
    TambrelGamePlay* game = TambrelGamePlay::Instance();
    NoteSimple* note = game ? game->GetNoteNeedTouch() : nullptr;
    if (note) {
        eng::Vec3 p = note->gameObject()->WorldPosition();
        // Half the tile's height is added to its position: a tile at y = -1 with a height of 3
        // puts the hand at 0.5.
        PlaceHand({p.x, p.y + note->heightInUnit * 0.5f, 0});
    }
    // Shown even when there is no tile to play; the hand then stays where it was.
    ShowText(1);
}

void UITip0::Update() {
    if (eng::Time::frameCount() != openedFrame_ && eng::Input::pointerPressedThisFrame()) ClosePopUp(false, false);
}

void UITip0::RegisterTemplate() {
    if (eng::Templates::Has(TEMPLATE)) return;
    eng::Templates::Register(TEMPLATE, [](eng::GameObject* parent) {
        using namespace eng::ui;
        eng::GameObject* root = Node(parent, "UI_Tip0");
        root->SetActive(false);
        eng::RectTransform::Of(root)->Stretch();
        auto* tip = root->AddComponent<UITip0>();
        // Nothing of the tip takes a touch: the press goes on to the board.
        auto* hand = AddImage(root, "Hand", "circle", Palette::Accent.WithAlpha(0.75f));
        hand->raycastTarget = false;
        hand->rectTransform()->sizeDelta = {140, 140};
        tip->handObj = hand->gameObject();
        const char* terms[2] = {"TIP_TAP_START", "TIP_TAP_TILE"};
        for (int i = 0; i < 2; ++i) {
            auto* t = AddText(root, std::string("TextTip") + std::to_string(i), ScriptLocalization::Get(terms[i]), 56);
            t->raycastTarget = false;
            t->rectTransform()->Place({0.5f, 0.58f}, {960, 140});
            // Both texts start hidden, so none shows before a tip method picks one.
            t->gameObject()->SetActive(false);
            tip->txtTip[i] = t->gameObject();
        }
        root->SetActive(true);
        return root;
    });
}

}  // namespace Velmoor::Tambrel
