/*
 * Fits a screen's board around the ad banner: the height in pixels is converted to canvas units,
 * then the board is inset at the edge where the banner sits. The controller resizes its boards
 * first and asks for the banner afterwards.
 */
#include "services/UIBannerAutoResize.h"

#include "core/GameManager.h"
#include "core/UIExtensions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "services/AdsController.h"
#include "services/IronSourceAdsController.h"

using namespace Velmoor::Tambrel;

int UIBannerAutoResize::BannerPosition() {
    if (auto* backEnd = dynamic_cast<IronSourceAdsController*>(AdsController::CurrentAdsController()))
        if (int loaded = backEnd->CurrentBannerPosition(); loaded != 0) return loaded;
    return GameManager::RemoteConfigData().BannerPosition;
}

float UIBannerAutoResize::BannerHeightUnits() const {
    float scale = 1.f;
    if (eng::Canvas* canvas = m_mainCanvas.Get()) {
        const auto* scaler = canvas->GetComponent<eng::CanvasScaler>();
        scale = scaler ? UIExtensions::GetScaleFactor(*scaler) : canvas->scaleFactor();
    }
    // Written as a negation so that NaN is caught along with zero and negative scales before the
    // division. A 150 pixel banner at scale 1.5 gives 100 units.
    if (!(scale > 0)) return 0;
    return static_cast<float>(AdsController::Instance()->GetBannerHeight()) / scale;
}

void UIBannerAutoResize::ResizeBoard() {
    const float h = BannerHeightUnits();
    if (BannerPosition() == IronSourceAdsController::BANNER_TOP) {
        if (auto* top = m_topAd.Get()) top->sizeDelta.y = h;
        // The top edge moves inwards with a negative offset, the bottom edge below with a positive
        // one; the x offset is kept.
        if (auto* board = m_boardResizer.Get()) board->SetOffsetMax({board->offsetMax().x, -h});
    } else {
        if (auto* bottom = m_bottomAd.Get()) bottom->sizeDelta.y = h;
        if (auto* board = m_boardResizer.Get()) board->SetOffsetMin({board->offsetMin().x, h});
    }
}

void UIBannerController::SetupBanner() {
    // Position 0 in the remote configuration leaves the boards at full size and requests no
    // banner.
    if (GameManager::RemoteConfigData().BannerPosition == 0) return;
    for (auto& r : m_boardResizer)
        if (auto* resizer = r.Get()) resizer->ResizeBoard();
    for (auto& r : m_boardResizerManual)
        if (auto* resizer = r.Get()) resizer->ResizeBoardManual();
    AdsController::Instance()->ShowBanner();
}
