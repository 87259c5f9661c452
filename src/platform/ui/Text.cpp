/*
 * Lays out, fits and draws label text, and fills labels with localised terms. Text keeps a single
 * cached layout, which the best-fit search, the fitting and the drawing share, so each new size or
 * wrap width replaces the one before. Draw turns every laid-out piece into a textured quad,
 * rasterised at a whole pixel size and scaled back to node units. LocalizedText writes its
 * resolved term into the Text beside it; the resolver and the language listeners are shared by all
 * labels.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <SDL_ttf.h>

#include "platform/engine/Engine.h"
#include "platform/render/EnabledList.h"

namespace eng {

// The key must hold every input of the layout, or a change to it would leave a stale result. The
// returned reference is to layout_, so a later call with another key overwrites what it refers to.
const TextLayout& Text::Layout(int size, float wrap) {
    Key k{text, size, fontStyle, supportRichText, wrap, lineSpacing};
    if (!key_ || !(*key_ == k)) {
        TextSettings st;
        st.fontSize = size;
        st.style = fontStyle;
        st.richText = supportRichText;
        st.wrapWidth = wrap;
        st.lineSpacing = lineSpacing;
        layout_ = LayoutText(text, st);
        key_ = k;
    }
    return layout_;
}

// Binary search for the largest size that fits, with half a unit of tolerance. If none fits, the
// minimum is returned anyway. Rounding mid up keeps the loop moving: with lo 10 and hi 40 it tries
// 25, then 33 if that fits.
int Text::BestFitSize() {
    Rect r = UiLocalRect(gameObject());
    bool wrap = horizontalOverflow == HorizontalWrap::Wrap;
    int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize);
    auto fits = [&](int size) {
        const TextLayout& L = Layout(size, wrap ? r.width : 0);
        return L.height <= r.height + 0.5f && (wrap || L.width <= r.width + 0.5f);
    };
    if (fits(hi)) return hi;
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

// text is assigned first because Layout measures the member. Where the box has no width or the
// value already fits, the whole value stays.
void Text::SetTextFitted(const std::string& value) {
    text = value;
    const float width = UiLocalRect(gameObject()).width;
    const int size = resizeTextForBestFit ? std::max(1, resizeTextMinSize) : std::max(1, fontSize);
    auto tooWide = [&] { return Layout(size, 0).width > width + 0.5f; };
    if (width <= 0 || value.empty() || !tooWide()) return;
    // Letter starts of the UTF-8 text: the most letters that fit with the ellipsis are kept.
    std::vector<size_t> starts;
    // UTF-8 continuation bytes have the top bits 10 and are skipped, so a cut never splits a
    // character.
    for (size_t i = 0; i < value.size(); ++i)
        if ((static_cast<unsigned char>(value[i]) & 0xC0) != 0x80) starts.push_back(i);
    auto cut = [&](size_t letters) {
        text = value.substr(0, starts[letters]);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        text += "\u2026";
    };
    // With five letters hi starts at 4. Keeping 0 letters leaves the ellipsis alone, which is used
    // even if that is too wide.
    size_t lo = 0, hi = starts.size() - 1;  // letters kept; all of them is known to be too wide
    while (lo < hi) {
        size_t mid = (lo + hi + 1) / 2;
        cut(mid);
        if (tooWide()) hi = mid - 1;
        else lo = mid;
    }
    // The last probe may have been one that was too wide, so the text is cut again at the final
    // count.
    cut(lo);
}

int Text::shownFontSize() { return resizeTextForBestFit ? BestFitSize() : std::max(1, fontSize); }

const TextLayout& Text::layout() {
    int size = shownFontSize();
    float wrap = horizontalOverflow == HorizontalWrap::Wrap ? UiLocalRect(gameObject()).width : 0;
    return Layout(size, wrap);
}

// Lays out apart from the cache, unwrapped and at fontSize even when best fit is on, so layout_ is
// untouched.
float Text::preferredWidth() {
    TextSettings st;
    st.fontSize = std::max(1, fontSize);
    st.style = fontStyle;
    st.richText = supportRichText;
    st.lineSpacing = lineSpacing;
    return LayoutText(text, st).width;
}

float Text::preferredHeight() { return layout().height; }

void Text::Draw(const UiDrawContext& ctx) {
    if (!ctx.renderer || !ctx.renderer->drawing() || text.empty()) return;
    Rect r = UiLocalRect(gameObject());
    int size = shownFontSize();
    const TextLayout& L = layout();
    if (L.lines.empty()) return;
    float scale = ctx.pixelScale > 0 ? ctx.pixelScale : 1;
    // Glyphs are rasterised at a whole pixel size. Size 30 at scale 1.25 is 37.5, so px is 38 and
    // k about 1.013; scale * k is then px / size, and dividing by it turns texture pixels into
    // node units.
    int px = std::clamp(static_cast<int>(std::lround(size * scale)), 1, 1024);
    float k = static_cast<float>(px) / (size * scale);  // pixel font size / exact size

    // Relies on TextAnchor listing three columns per row: MiddleRight is 5, giving column 2 and
    // row 1.
    int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    size_t lineCount = L.lines.size();
    if (verticalOverflow == VerticalWrap::Truncate && L.lineHeight > 0) {
        // The first line's height is taken off, then whole line steps are counted. Five lines of
        // 20 in a height of 70 give floor(50 / 20) + 1 = 3. At least one line is kept, which also
        // avoids converting a negative number to size_t.
        size_t fit = static_cast<size_t>(std::max(1.f, std::floor((r.height - (L.height - (lineCount - 1) * L.lineHeight)) / L.lineHeight) + 1));
        lineCount = std::min(lineCount, fit);
    }
    float blockH = L.height - (L.lines.size() - lineCount) * L.lineHeight;
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + blockH * 0.5f : r.y + blockH;

    TTF_Font* primaryPx = Fonts::Get(fontStyle, 0, px);
    float primaryAscentPx = primaryPx ? static_cast<float>(TTF_FontAscent(primaryPx)) : px * 0.95f;

    static thread_local std::vector<Vertex> v(4);
    static const std::vector<int> idx = {0, 1, 2, 0, 2, 3};
    auto drawPass = [&](Vec2 offset, const Color* override) {
        for (size_t li = 0; li < lineCount; ++li) {
            const TextLine& line = L.lines[li];
            float x0 = col == 0 ? r.x : col == 1 ? r.center().x - line.width * 0.5f : r.xMax() - line.width;
            float lineTop = top - li * L.lineHeight;
            for (const TextPiece& p : line.pieces) {
                auto tex = TextCache::Get(p.style, p.face, px, p.text);
                if (!tex) continue;
                TTF_Font* f = Fonts::Get(p.style, p.face, px);
                float ascentPx = f ? static_cast<float>(TTF_FontAscent(f)) : primaryAscentPx;
                float w = tex->width() / (scale * k), h = tex->height() / (scale * k);
                float ox = x0 + p.x + offset.x;
                // Lowers a piece whose face has a smaller ascent than the primary font, so that
                // all pieces of a line share a baseline.
                float oy = lineTop - (primaryAscentPx - ascentPx) / (scale * k) + offset.y;
                Vec2 a = ctx.matrix.Apply({ox, oy - h});
                if (ctx.matrix.Axial()) a = {std::round(a.x), std::round(a.y)};  // whole pixels keep letters sharp
                Vec2 corners[4] = {a, a + ctx.matrix.ApplyVector({w, 0}), a + ctx.matrix.ApplyVector({w, h}),
                                   a + ctx.matrix.ApplyVector({0, h})};
                // A rich-text colour keeps its own RGB but is multiplied by the label's alpha, so
                // fading the label fades it too. The shadow pass overrides both.
                Color c = override ? *override : (p.hasColor ? Color{p.color.r, p.color.g, p.color.b, p.color.a * color.a} : color);
                c = c * ctx.tint;
                c.a *= ctx.alpha;
                if (c.a <= 0) continue;
                v[0] = {corners[0], c, {0, 1}};
                v[1] = {corners[1], c, {1, 1}};
                v[2] = {corners[2], c, {1, 0}};
                v[3] = {corners[3], c, {0, 0}};
                ctx.renderer->DrawTriangles(tex.get(), v, idx);
            }
        }
    };
    // Drawn before the letters so that it lies beneath them.
    if (shadowColor) {
        Color sc = *shadowColor;
        sc.a *= color.a;
        drawPass(shadowOffset, &sc);
    }
    drawPass({}, nullptr);
}

// ---- LocalizedText -----------------------------------------------------------------------------

namespace {
struct LocState {
    LocalizedText::Resolver resolver;
    std::map<int, std::function<void()>> listeners;
    int nextId = 1;
};
LocState& L() {
    static LocState s;
    return s;
}

// The search resumes after the inserted value, so a value containing its own tag cannot loop
// forever.
std::string FillArgs(std::string s, const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string tag = "{" + std::to_string(i) + "}";
        for (size_t pos = s.find(tag); pos != std::string::npos; pos = s.find(tag, pos + args[i].size()))
            s.replace(pos, tag.size(), args[i]);
    }
    return s;
}
}  // namespace

void LocalizedText::SetResolver(Resolver r) { L().resolver = std::move(r); }

// The term itself is shown when there is no resolver or it returns an empty string.
std::string LocalizedText::Resolve(const std::string& term) {
    if (!L().resolver) return term;
    std::string s = L().resolver(term);
    return s.empty() ? term : s;
}

void LocalizedText::SetTerm(const std::string& t) {
    term = t;
    args.clear();
    Refresh();
}

void LocalizedText::SetTerm(const std::string& t, std::vector<std::string> values) {
    term = t;
    args = std::move(values);
    Refresh();
}

void LocalizedText::Refresh() {
    if (term.empty()) return;
    if (auto* label = GetComponent<Text>()) label->text = FillArgs(Resolve(term), args);
}

void LocalizedText::OnEnable() {
    EnabledList<LocalizedText>::Add(this);
    Refresh();
}

void LocalizedText::OnDisable() { EnabledList<LocalizedText>::Remove(this); }

void LocalizedText::OnDestroy() { OnDisable(); }

// Refreshing calls the resolver, which may enable or disable labels, so a copy is walked and each
// pointer is looked up in the current list before use.
void LocalizedText::NotifyLanguageChanged() {
    auto live = EnabledList<LocalizedText>::items();
    for (LocalizedText* t : live) {
        auto& now = EnabledList<LocalizedText>::items();
        if (std::find(now.begin(), now.end(), t) != now.end()) t->Refresh();
    }
    // Copied so that a listener may add or remove listeners. One removed during the run is still
    // called this time.
    auto listeners = L().listeners;
    for (auto& [id, fn] : listeners) Engine::Guard(fn, "language listener");
}

int LocalizedText::AddLanguageListener(std::function<void()> fn) {
    int id = L().nextId++;
    L().listeners[id] = std::move(fn);
    return id;
}

void LocalizedText::RemoveLanguageListener(int id) { L().listeners.erase(id); }

}  // namespace eng
