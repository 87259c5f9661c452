#pragma once
// The ad banner's place on a screen: a resizer shrinks a board and sizes the placeholder at the
// edge where the banner shows; the controller does this for its scene and asks for the banner.
#include <vector>

#include "platform/engine/GameObject.h"

namespace eng {
class Canvas;
class RectTransform;
}  // namespace eng

class UIBannerAutoResize : public eng::Component {
public:
    eng::Ref<eng::Canvas> m_mainCanvas;
    eng::Ref<eng::RectTransform> m_topAd, m_bottomAd, m_boardResizer;

    void ResizeBoard();
    void ResizeBoardManual() { ResizeBoard(); }

    // Where the banner is: 2 the top, any other position the bottom (0 means none). The position
    // the banner was loaded at wins over the remote value, which may have changed since.
    static int BannerPosition();
    // The banner's height in units of this resizer's canvas; 0 when it cannot be known.
    float BannerHeightUnits() const;
};

class UIBannerController : public eng::Component {
public:
    std::vector<eng::Ref<UIBannerAutoResize>> m_boardResizer, m_boardResizerManual;

    void Start() override { SetupBanner(); }
    void SetupBanner();
};

// A marker component with no behaviour.
class ButtonAdsChange : public eng::Component {};
