/*
 * Plays the part of an ad network with pages the game draws itself. A provider holds the state of
 * two loads, one banner and at most one full-screen ad, and a view object on its own canvas calls
 * its Tick each frame. Tick counts the loads and the ad time down, queues the resulting events and
 * has the view redraw itself from the provider's state. Time moves only through that view, so the
 * methods that start a load or show an ad first make sure it exists. The callbacks in events_ are
 * run from the dispatcher, not from inside the call that caused them.
 */
#include "platform/sdk/HouseAdProvider.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <sstream>

#include "platform/engine/Dispatcher.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/localization/Localization.h"
#include "platform/render/Screen.h"
#include "platform/sdk/AdaptiveBanner.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiBuild.h"

namespace eng::sdk {

using namespace eng::ui;

// ---- settings

bool HouseAdSettings::Parse(const std::string& text, HouseAdSettings& out, std::string* error) {
    // Work happens on a copy that starts from `out`, so keys not named keep their present values,
    // and a text that fails halfway leaves `out` untouched.
    HouseAdSettings s = out;
    std::stringstream in(text);
    std::string item;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    while (std::getline(in, item, ',')) {
        // Empty items are skipped, so a trailing comma or an empty text is accepted.
        if (item.empty()) continue;
        auto eq = item.find('=');
        if (eq == std::string::npos) return fail("expected key=value in \"" + item + "\"");
        std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        auto flag = [&](bool& field) {
            if (value != "0" && value != "1") return fail(key + " takes 0 or 1");
            field = value == "1";
            return true;
        };
        auto seconds = [&](float& field) {
            char* end = nullptr;
            float v = std::strtof(value.c_str(), &end);
            // The empty check is needed because strtof on "" stops at the terminating zero, which
            // looks like a full parse. `*end` refuses leftovers such as "5s", and isfinite refuses
            // "inf" and "nan", which strtof accepts.
            if (value.empty() || *end || !std::isfinite(v) || v < 0 || v > 600) return fail(key + " takes seconds, 0 to 600");
            field = v;
            return true;
        };
        bool ok = true;
        if (key == "fill") {
            // Items apply from left to right, so `fill` should come before the single formats:
            // "fill=0,rewarded=1" leaves only rewarded videos filled, while "rewarded=1,fill=0"
            // leaves nothing filled.
            bool all = true;
            ok = flag(all);
            s.interstitialFill = s.rewardedFill = s.bannerFill = all;
        } else if (key == "interstitial") ok = flag(s.interstitialFill);
        else if (key == "rewarded") ok = flag(s.rewardedFill);
        else if (key == "banner") ok = flag(s.bannerFill);
        else if (key == "load") ok = seconds(s.loadSeconds);
        else if (key == "video") ok = seconds(s.rewardedSeconds);
        else if (key == "close") ok = seconds(s.interstitialSeconds);
        else if (key == "auto") {
            if (value == "watch") s.autoClose = Auto::Watch;
            else if (value == "skip") s.autoClose = Auto::Skip;
            else if (value == "none") s.autoClose = Auto::None;
            else return fail("auto takes watch, skip or none");
        } else return fail("unknown key " + key);
        if (!ok) return false;
    }
    out = s;
    return true;
}

HouseAdSettings HouseAdSettings::FromEnvironment() {
    // The static is initialised on the first call, so later changes to the variable have no effect
    // in this run. A text that fails to parse is logged and the defaults stand, since Parse writes
    // nothing on failure.
    static const HouseAdSettings settings = [] {
        HouseAdSettings s;
        if (const char* text = std::getenv("TAMBREL_HOUSE_ADS"); text && *text) {
            std::string error;
            if (!Parse(text, s, &error)) Log::Error("[HouseAds] TAMBREL_HOUSE_ADS ignored: " + error);
        }
        return s;
    }();
    return settings;
}

// ---- the current provider

namespace {
std::mutex g_currentLock;
std::shared_ptr<AdProvider> g_current;
}  // namespace

// The house provider is made only when none has been set. The reference does not keep the provider
// alive: it holds as long as g_current or another owner does, so ask again rather than store it.
AdProvider& AdProvider::Current() {
    std::lock_guard lock(g_currentLock);
    if (!g_current) g_current = std::make_shared<HouseAdProvider>();
    return *g_current;
}

// Passing null makes the next Current() build a new house provider. If g_current was the last
// owner, the old provider is destroyed while the lock is held, so a provider's destructor must not
// call Current() or SetCurrent().
void AdProvider::SetCurrent(std::shared_ptr<AdProvider> provider) {
    std::lock_guard lock(g_currentLock);
    g_current = std::move(provider);
}

// ---- the page on screen

class HouseAdView : public Component {
public:
    // Not owned. The provider's destructor sets it to null, so every use in this class checks it
    // first.
    HouseAdProvider* provider = nullptr;
    Ref<GameObject> page, banner, buttonClose, buttonSkip, progress;
    Ref<Image> progressFill;
    Ref<Text> countdown, title, text;
    Ref<Canvas> canvas;

    void Update() override {
        if (provider) provider->Tick(Time::unscaledDeltaTime());
    }

    // Builds both the page and the banner once and leaves them hidden; Refresh later switches them
    // on and fills in the texts that depend on the ad. The listeners capture the view and read
    // `provider` at the moment of the press.
    void Build() {
        GameObject* root = gameObject();
        canvas = root->GetComponent<Canvas>();
        Image* back = AddImage(root, "Page", "white", Palette::BackgroundTop);
        back->gradientBottom = Palette::BackgroundBottom;
        back->rectTransform()->Stretch();
        page = back->gameObject();
        GameObject* p = page.Get();
        Image* badge = AddImage(p, "Label", "pill", Palette::PanelLight);
        badge->rectTransform()->Place({0, 1}, {120, 60}, {100, -90});
        AddText(badge->gameObject(), "Text", Localization::GetTranslation("HOUSE_AD_LABEL"), 34)->rectTransform()->Stretch();
        Image* glow = AddImage(p, "Glow", "glow", Palette::Accent);
        glow->raycastTarget = false;
        glow->rectTransform()->Place({0.5f, 0.5f}, {700, 700}, {0, 330});
        AddImage(p, "Note", "icon_notes", Palette::Text)->rectTransform()->Place({0.5f, 0.5f}, {300, 300}, {0, 330});
        title = AddText(p, "Title", "", 80, Palette::Text);
        title->fontStyle = FontStyle::Bold;
        title->rectTransform()->Place({0.5f, 0.5f}, {960, 220}, {0, 20});
        text = AddText(p, "Text", "", 48, Palette::TextMuted);
        text->rectTransform()->Place({0.5f, 0.5f}, {900, 160}, {0, -170});
        Image* track = AddImage(p, "Progress", "pill", Palette::PanelDark);
        track->rectTransform()->Place({0.5f, 0}, {860, 36}, {0, 420});
        progress = track->gameObject();
        Image* fill = AddImage(track->gameObject(), "Fill", "pill", Palette::Accent);
        fill->raycastTarget = false;
        fill->rectTransform()->Stretch();
        progressFill = fill;
        countdown = AddText(p, "Countdown", "", 44, Palette::Text);
        countdown->rectTransform()->Place({0.5f, 0}, {860, 80}, {0, 340});
        Button* close = AddButton(p, "ButtonClose", Localization::GetTranslation("HOUSE_AD_CLOSE"), {360, 130});
        close->GetComponent<RectTransform>()->Place({0.5f, 0}, {360, 130}, {0, 190});
        close->onClick.AddListener([this] { if (provider) provider->PressClose(); });
        buttonClose = close->gameObject();
        Button* skip = AddButton(p, "ButtonSkip", Localization::GetTranslation("HOUSE_AD_SKIP"), {220, 90}, Palette::PanelLight);
        skip->GetComponent<RectTransform>()->Place({1, 1}, {220, 90}, {-140, -90});
        skip->onClick.AddListener([this] { if (provider) provider->PressSkip(); });
        buttonSkip = skip->gameObject();
        page->SetActive(false);

        Image* strip = AddImage(root, "Banner", "white", Palette::PanelDark);
        banner = strip->gameObject();
        Text* line = AddText(banner.Get(), "Text", Localization::GetTranslation("HOUSE_AD_BANNER"), 36, Palette::Text);
        line->rectTransform()->Stretch(40, 0, 40, 0);
        Button* tap = banner->AddComponent<Button>();
        tap->transition = Selectable::Transition::None;
        tap->playClickSound = false;
        tap->onClick.AddListener([this] { if (provider) provider->PressBanner(); });
        banner->SetActive(false);
    }

    // Derives all that is visible from the provider's state and keeps none of its own, so it may
    // be called at any time and as often as wanted. The provider calls it after state changes and
    // at the end of each Tick that is not paused.
    void Refresh() {
        if (!provider) return;
        const auto showing = provider->showing_;
        page->SetActive(showing != HouseAdProvider::Showing::None);
        if (showing == HouseAdProvider::Showing::Interstitial) {
            title->text = Localization::GetTranslation("HOUSE_AD_TITLE");
            text->text = Localization::GetTranslation("HOUSE_AD_TEXT");
            float left = provider->settings_.interstitialSeconds - provider->elapsed_;
            progress->SetActive(false);
            buttonSkip->SetActive(false);
            buttonClose->SetActive(left <= 0);
            // Rounded up so that the count never shows 0 while the button is still hidden: with 3
            // seconds to wait and 1.2 elapsed, 1.8 are left and the text says 2.
            countdown->text = left > 0 ? Localization::GetFormatted("HOUSE_AD_CLOSE_IN", static_cast<int>(std::ceil(left))) : "";
        } else if (showing == HouseAdProvider::Showing::Rewarded) {
            title->text = Localization::GetTranslation("HOUSE_AD_VIDEO_TITLE");
            text->text = Localization::GetTranslation("HOUSE_AD_VIDEO_TEXT");
            const float length = provider->settings_.rewardedSeconds;
            float left = length - provider->elapsed_;
            progress->SetActive(true);
            // The share of the video played: 6 of 15 seconds gives 0.4. A length of 0 counts as
            // finished, which also avoids dividing by zero.
            const float done = length > 0 ? std::min(1.f, provider->elapsed_ / length) : 1.f;
            auto* fill = progressFill->rectTransform();
            // The right anchor carries the progress, so the bar follows the width of its track
            // without computing it here. The zero sizeDelta adds nothing to that width.
            fill->SetAnchors({0, 0}, {done, 1});
            fill->sizeDelta = {0, 0};
            // Hidden for the first 2 percent (0.3 seconds of a 15 second video), when the bar
            // would be only a sliver.
            progressFill->gameObject()->SetActive(done > 0.02f);
            buttonSkip->SetActive(left > 0);
            buttonClose->SetActive(left <= 0);
            countdown->text = left > 0 ? Localization::GetFormatted("HOUSE_AD_REWARD_IN", static_cast<int>(std::ceil(left)))
                                       : Localization::GetTranslation("HOUSE_AD_REWARD_EARNED");
        }
        bool bannerOn = provider->BannerVisible();
        banner->SetActive(bannerOn);
        if (bannerOn) {
            auto* rt = banner->GetComponent<RectTransform>();
            float scale = canvas ? canvas->scaleFactor() : 1.f;
            // The height is divided by the canvas scale to turn it into canvas units: 150 at a
            // scale of 1.5 becomes 100. A missing canvas or a scale of 0 counts as 1.
            float h = static_cast<float>(AdaptiveBannerHeight(Screen::width(), Screen::height(), Screen::dpi())) /
                      (scale > 0 ? scale : 1.f);
            float y = provider->banner_.top ? 1.f : 0.f;
            // The same y serves anchors and pivot, so the strip sits flush against the chosen edge
            // and grows inward, across the full width.
            rt->SetAnchors({0, y}, {1, y});
            rt->pivot = {0.5f, y};
            rt->sizeDelta = {0, h};
            rt->SetAnchoredPosition({0, 0});
        }
    }
};

// ---- the provider

HouseAdProvider::HouseAdProvider(HouseAdSettings settings) : settings_(settings) {}

HouseAdProvider::~HouseAdProvider() {
    if (GameObject* v = view_.Get()) {
        // Cut the link before destroying the object, so that an Update or a button press still
        // reaching the view finds null and not a dead provider.
        if (auto* c = v->GetComponent<HouseAdView>()) c->provider = nullptr;
        GameObject::Destroy(v);
    }
}

// Queues an event for the dispatcher. The callables capture `this`, so they are guarded by a weak
// pointer to alive_, which expires with the provider. They look up events_ when they run, so an
// event already queued goes to the callbacks set by then.
template <typename F>
void HouseAdProvider::Post(F fn) {
    std::weak_ptr<int> alive = alive_;
    Dispatcher::Enqueue([alive, fn = std::move(fn)] {
        if (alive.lock()) fn();
    });
}

// Makes the canvas on first need and does nothing afterwards. The object is kept across scene
// loads, since loads and a shown ad must go on while scenes change.
void HouseAdProvider::EnsureView() {
    if (view_) return;
    GameObject* root = MakeCanvas("HouseAds", 900);
    GameObject::DontDestroyOnLoad(root);
    auto* view = root->AddComponent<HouseAdView>();
    view->provider = this;
    view->Build();
    view_ = root;
}

void HouseAdProvider::Reconfigure(const HouseAdSettings& settings) {
    settings_ = settings;
    // Both loads are forgotten, but only the rewarded one restarts here, and only after Init; an
    // interstitial needs a new LoadInterstitial. The banner and an ad on screen are left as they
    // are.
    interstitial_ = Load{};
    rewarded_ = Load{};
    if (initCount_ > 0) StartRewardedLoad();
}

void HouseAdProvider::Init(const std::string&) {
    ++initCount_;
    EnsureView();
    // The network keeps a rewarded video loaded without being asked.
    if (!rewarded_.ready && !rewarded_.loading) StartRewardedLoad();
}

// Started by Init, by Reconfigure and when a rewarded video closes. A load that finds no ad is not
// repeated by Tick.
void HouseAdProvider::StartRewardedLoad() {
    rewarded_.loading = true;
    rewarded_.left = settings_.loadSeconds;
}

void HouseAdProvider::LoadInterstitial() {
    EnsureView();
    // A second request during a load, or with an ad waiting, changes nothing and does not restart
    // the countdown.
    if (interstitial_.ready || interstitial_.loading) return;
    interstitial_.loading = true;
    interstitial_.left = settings_.loadSeconds;
}

void HouseAdProvider::ShowInterstitial(const std::string&) {
    EnsureView();
    // Only one full-screen ad can be up. A refusal returns before `ready` is cleared, so an ad
    // that was merely blocked by another one can still be shown later.
    if (!interstitial_.ready || showing_ != Showing::None) {
        Post([this] { if (events_.interstitialShowFailed) events_.interstitialShowFailed(); });
        return;
    }
    interstitial_.ready = false;
    showing_ = Showing::Interstitial;
    elapsed_ = 0;
    Post([this] {
        if (events_.interstitialOpened) events_.interstitialOpened();
        if (events_.interstitialShowSucceeded) events_.interstitialShowSucceeded();
    });
    // Comes after the opened events are queued, so the closed event is queued behind them.
    if (settings_.autoClose == HouseAdSettings::Auto::Skip) Close(false);
    if (auto* v = view_.Get()) v->GetComponent<HouseAdView>()->Refresh();
}

void HouseAdProvider::ShowRewardedVideo(const std::string&) {
    EnsureView();
    if (!rewarded_.ready || showing_ != Showing::None) {
        Post([this] { if (events_.rewardedShowFailed) events_.rewardedShowFailed("no video available"); });
        return;
    }
    rewarded_.ready = false;
    showing_ = Showing::Rewarded;
    elapsed_ = 0;
    // Must be reset before PressSkip can run below: left true from an earlier video, it would
    // block skipping and let PressClose end the new one early.
    rewardGiven_ = false;
    Post([this] {
        if (events_.rewardedOpened) events_.rewardedOpened();
        if (events_.rewardedStarted) events_.rewardedStarted();
    });
    if (settings_.autoClose == HouseAdSettings::Auto::Skip) PressSkip();
    if (auto* v = view_.Get()) v->GetComponent<HouseAdView>()->Refresh();
}

// The single way an ad leaves the screen. showing_ is cleared first, so the Refresh at the end
// hides the page. A rewarded video at once begins loading its successor; an interstitial waits to
// be asked for.
void HouseAdProvider::Close(bool rewarded) {
    Showing was = showing_;
    showing_ = Showing::None;
    if (was == Showing::Interstitial) {
        Post([this] { if (events_.interstitialClosed) events_.interstitialClosed(); });
    } else if (was == Showing::Rewarded) {
        (void)rewarded;
        Post([this] { if (events_.rewardedClosed) events_.rewardedClosed(); });
        StartRewardedLoad();
    }
    if (auto* v = view_.Get()) v->GetComponent<HouseAdView>()->Refresh();
}

// Checks the conditions again and does not rely on the button being hidden, because it is public
// and can be called directly. Too early a press is ignored.
void HouseAdProvider::PressClose() {
    if (showing_ == Showing::Interstitial && elapsed_ >= settings_.interstitialSeconds) Close(false);
    else if (showing_ == Showing::Rewarded && rewardGiven_) Close(true);
}

void HouseAdProvider::PressSkip() {
    // Leaving a video before its end forfeits the reward.
    if (showing_ == Showing::Rewarded && !rewardGiven_) Close(false);
}

void HouseAdProvider::PressBanner() {
    if (BannerVisible()) Post([this] { if (events_.bannerClicked) events_.bannerClicked(); });
}

bool HouseAdProvider::BannerVisible() const { return banner_.loaded && banner_.wanted; }

// Starts over even if a banner is showing: `loaded` goes false, so the strip vanishes until the
// new load ends. It also undoes an earlier HideBanner.
void HouseAdProvider::LoadBanner(bool top, const std::string&) {
    EnsureView();
    ++bannerLoads_;
    banner_.top = top;
    banner_.requested = true;
    banner_.loaded = false;
    banner_.wanted = true;
    banner_.left = settings_.loadSeconds;
}

void HouseAdProvider::DisplayBanner() {
    banner_.wanted = true;
    if (auto* v = view_.Get()) v->GetComponent<HouseAdView>()->Refresh();
}

// Hides without unloading. A load under way continues and still reports its result, and
// DisplayBanner brings the strip back without another load.
void HouseAdProvider::HideBanner() {
    banner_.wanted = false;
    if (auto* v = view_.Get()) v->GetComponent<HouseAdView>()->Refresh();
}

void HouseAdProvider::DestroyBanner() {
    banner_ = Banner{};
    if (auto* v = view_.Get()) v->GetComponent<HouseAdView>()->Refresh();
}

void HouseAdProvider::Tick(float dt) {
    // A pause freezes loads, ad time and redrawing alike, so a rewarded video cannot run out in
    // the background.
    if (paused_) return;
    // Runs one countdown. With 0.5 seconds to load and frames of 0.2, it ends on the third frame.
    // Even a load time of 0 ends only in a Tick, never inside the call that began it.
    auto advance = [&](Load& load, bool fill, auto onReady, auto onFailed) {
        if (!load.loading) return;
        load.left -= dt;
        if (load.left > 0) return;
        load.loading = false;
        load.ready = fill;
        // The two callbacks have different lambda types, so both are wrapped in std::function to
        // give the conditional one common type.
        Post(fill ? std::function<void()>(onReady) : std::function<void()>(onFailed));
    };
    advance(interstitial_, settings_.interstitialFill,
            [this] { if (events_.interstitialReady) events_.interstitialReady(); },
            [this] { if (events_.interstitialLoadFailed) events_.interstitialLoadFailed(); });
    advance(rewarded_, settings_.rewardedFill,
            [this] { if (events_.rewardedAvailabilityChanged) events_.rewardedAvailabilityChanged(true); },
            [this] { if (events_.rewardedAvailabilityChanged) events_.rewardedAvailabilityChanged(false); });
    if (banner_.requested && !banner_.loaded) {
        banner_.left -= dt;
        if (banner_.left <= 0) {
            // Cleared whatever the outcome, so each LoadBanner reports exactly one result and a
            // failed load is not retried.
            banner_.requested = false;
            banner_.loaded = settings_.bannerFill;
            if (banner_.loaded) Post([this] { if (events_.bannerLoaded) events_.bannerLoaded(); });
            else Post([this] { if (events_.bannerLoadFailed) events_.bannerLoadFailed(); });
        }
    }
    if (showing_ != Showing::None) {
        elapsed_ += dt;
        // rewardGiven_ makes the reward happen once, though elapsed_ stays past the length while
        // the page waits to be closed.
        if (showing_ == Showing::Rewarded && !rewardGiven_ && elapsed_ >= settings_.rewardedSeconds) {
            rewardGiven_ = true;
            Post([this] {
                if (events_.rewardedEnded) events_.rewardedEnded();
                if (events_.rewardedRewarded) events_.rewardedRewarded(1);
            });
            // Closing after the reward events are queued keeps the order ended, rewarded, closed.
            if (settings_.autoClose == HouseAdSettings::Auto::Watch) Close(true);
        } else if (showing_ == Showing::Interstitial && elapsed_ >= settings_.interstitialSeconds &&
                   settings_.autoClose == HouseAdSettings::Auto::Watch) {
            Close(false);
        }
    }
    if (auto* v = view_.Get()) v->GetComponent<HouseAdView>()->Refresh();
}

}  // namespace eng::sdk
