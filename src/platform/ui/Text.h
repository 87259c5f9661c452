#pragma once
// A text label on a canvas, and the hook through which labels show localised terms.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Font.h"
#include "platform/ui/Graphic.h"

namespace eng {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
public:
    enum class HorizontalWrap { Wrap, Overflow };
    enum class VerticalWrap { Truncate, Overflow };

    std::string text;
    int fontSize = 40;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    float lineSpacing = 1;
    HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
    VerticalWrap verticalOverflow = VerticalWrap::Overflow;
    // Shrinks (or grows) the font between the two sizes so that the text fits its rectangle.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10, resizeTextMaxSize = 40;
    // A drop shadow under the letters, offset in node units.
    std::optional<Color> shadowColor;
    Vec2 shadowOffset{3, -3};

    // The size of the text on one line, and its height wrapped at the node's width.
    float preferredWidth();
    float preferredHeight();
    // The font size in use (the best-fit size when that is on).
    int shownFontSize();
    // Sets a one-line text that must stay in its box: when even the smallest best-fit size (or
    // the font size) is too wide, the end is cut at a letter and "…" put in its place.
    void SetTextFitted(const std::string& value);
    const TextLayout& layout();

    void Draw(const UiDrawContext& ctx) override;

private:
    struct Key {
        std::string text;
        int size;
        FontStyle style;
        bool rich;
        float wrap, spacing;
        bool operator==(const Key&) const = default;
    };
    const TextLayout& Layout(int size, float wrap);
    int BestFitSize();
    std::optional<Key> key_;
    TextLayout layout_;
};

// A label that shows a localised term: it asks the resolver for the term's text when it is
// enabled and whenever the language changes. The game sets the resolver (its localisation).
class LocalizedText : public Component {
public:
    using Resolver = std::function<std::string(const std::string& term)>;

    std::string term;
    // Values for "{0}", "{1}", ... in the term's text.
    std::vector<std::string> args;

    void SetTerm(const std::string& t);
    void SetTerm(const std::string& t, std::vector<std::string> values);
    // Writes the term's text into the Text of this object.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void SetResolver(Resolver r);
    static std::string Resolve(const std::string& term);
    // The language changed: every enabled label redraws, then every listener runs.
    static void NotifyLanguageChanged();
    static int AddLanguageListener(std::function<void()> fn);
    static void RemoveLanguageListener(int id);
};

}  // namespace eng
