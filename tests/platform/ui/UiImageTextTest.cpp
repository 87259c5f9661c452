/*
 * Checks how images turn a fill setting into a polygon, how text is measured, wrapped, tagged and
 * decoded, and how localized labels refresh. The fill tests compare the polygon by area and by two
 * probe points, so they don't depend on the order or number of its vertices. Tests that use the
 * canvas build on UiFixtureBase, whose engine exists before the canvas is made, while the layout
 * tests call the text functions directly. Several tests that depend on measured text skip
 * themselves when no font is available.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../../support/CaseNames.h"
#include "UiTestSupport.h"
#include "platform/render/Font.h"

using namespace eng;

namespace {

// Shoelace formula: it sums the cross product of each edge and halves it. The modulo joins the
// last point to the first, and fabs makes the winding irrelevant, so clockwise and
// counter-clockwise fills compare alike. An empty polygon gives 0, which the "empty" case relies
// on.
float Area(const std::vector<Vec2>& poly) {
    float a = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return std::fabs(a) * 0.5f;
}

// Even-odd test: it counts the edges crossed by a ray going right from p, and an odd count means
// inside. The first condition accepts only edges whose ends lie on different sides of p.y, so the
// division below it can't be by zero. For an empty polygon j wraps around, but the loop body
// doesn't run and the result is false.
bool Inside(const std::vector<Vec2>& poly, Vec2 p) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    return in;
}

struct FillCase {
    const char* name;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    // Expected share of the whole image, from 0 to 1. At 0 the two probe points are ignored.
    float areaFraction;
    Vec2 inside, outside;  // points of the 100 x 100 image (centre at 0, 0)
};
// GoogleTest finds this by argument lookup and prints the case name in failure messages instead of
// the raw bytes.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

struct UiImageFillTest : UiFixtureBase, ::testing::TestWithParam<FillCase> {};

TEST_P(UiImageFillTest, FilledRegion) {
    const FillCase& c = GetParam();
    GameObject* canvas = ui::MakeCanvas("Canvas");
    Image* img = ui::AddImage(canvas, "Bar");
    img->type = Image::Type::Filled;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->fillAmount = c.amount;
    auto poly = img->FillPolygon();
    // The test sets no size, so it counts on a new image being 100 x 100, an area of 10000.
    EXPECT_NEAR(Area(poly) / 10000.f, c.areaFraction, 1e-3f) << c.name;
    // An empty fill has no inside point, so only its area is checked.
    if (c.areaFraction > 0) {
        EXPECT_TRUE(Inside(poly, c.inside)) << c.name;
        EXPECT_FALSE(Inside(poly, c.outside)) << c.name;
    }
}

using M = Image::FillMethod;
// Each probe pair tells apart fills of equal area. At 0.3 from the left the fill spans x from -50
// to -20, so (-45, 0) is in and (0, 0) is out. The 0.875 radial case leaves just the last eighth
// empty, between the lower right corner and the bottom centre, where (10, -40) lies.
INSTANTIATE_TEST_SUITE_P(
    UiFills, UiImageFillTest,
    ::testing::Values(FillCase{"horizontal from left", M::Horizontal, 0, true, 0.3f, 0.3f, {-45, 0}, {0, 0}},
                      FillCase{"horizontal from right", M::Horizontal, 1, true, 0.3f, 0.3f, {45, 0}, {0, 0}},
                      FillCase{"vertical from top", M::Vertical, 1, true, 0.5f, 0.5f, {0, 25}, {0, -25}},
                      FillCase{"clamped above one", M::Vertical, 0, true, 1.7f, 1, {0, 45}, {0, 60}},
                      FillCase{"empty", M::Radial360, 0, true, 0, 0, {}, {}},
                      // From the bottom, clockwise: the first quarter is the lower left.
                      FillCase{"radial 360 quarter", M::Radial360, 0, true, 0.25f, 0.25f, {-20, -20}, {20, -20}},
                      FillCase{"radial 360 quarter ccw", M::Radial360, 0, false, 0.25f, 0.25f, {20, -20}, {-20, -20}},
                      FillCase{"radial 360 from top", M::Radial360, 2, true, 0.5f, 0.5f, {30, 0}, {-30, 0}},
                      FillCase{"radial 360 most", M::Radial360, 0, true, 0.875f, 0.875f, {-30, 10}, {10, -40}},
                      FillCase{"radial 180 from bottom", M::Radial180, 0, true, 0.5f, 0.5f, {-30, 10}, {30, 10}},
                      FillCase{"radial 90 from bottom left", M::Radial90, 0, true, 0.5f, 0.5f, {-40, 30}, {30, -40}}),
    testnames::ByName{});

// The canvas initialiser runs after the UiFixtureBase constructor, so the engine and the driver
// already exist when MakeCanvas is called.
struct UiImageTextTest : UiFixtureBase, ::testing::Test {
    GameObject* canvas = ui::MakeCanvas("Canvas");
};

TEST_F(UiImageTextTest, NativeSizeAndPreserveAspect) {
    Image* img = ui::AddImage(canvas, "Icon", "icon_star");
    img->SetNativeSize();
    EXPECT_FLOAT_EQ(img->rectTransform()->sizeDelta.x, 128);
    img->sprite = Sprite::Create(Texture::Create(200, 100));
    img->rectTransform()->sizeDelta = {100, 100};
    img->preserveAspect = true;
    auto poly = img->FillPolygon();
    // A 200 x 100 sprite fitted into a 100 x 100 rect is scaled by 0.5, so the polygon covers 100
    // x 50 and not the full square.
    EXPECT_NEAR(Area(poly), 100 * 50, 1e-2f);
}

TEST_F(UiImageTextTest, SlicedSpritesComeWithBorders) {
    Image* img = ui::AddImage(canvas, "Panel", "rounded");
    EXPECT_EQ(img->type, Image::Type::Sliced);
    Image* plain = ui::AddImage(canvas, "Star", "icon_star");
    EXPECT_EQ(plain->type, Image::Type::Simple);
    EXPECT_EQ(SpriteLibrary::Get("no_such_sprite"), nullptr);
}

TEST(UiTextLayout, WrapsAtWordsAndKeepsExplicitBreaks) {
    if (!Fonts::Available()) GTEST_SKIP() << "no font installed";
    TextSettings st;
    st.fontSize = 40;
    // A width of 0 turns wrapping off, which gives the natural width to derive a limit from.
    st.wrapWidth = 0;
    TextLayout one = LayoutText("Play the song again", st);
    ASSERT_EQ(one.lines.size(), 1u);
    // Taking 60% of the measured width forces a wrap with whatever font is installed; a fixed
    // number would depend on the font.
    st.wrapWidth = one.width * 0.6f;
    TextLayout wrapped = LayoutText("Play the song again", st);
    EXPECT_GE(wrapped.lines.size(), 2u);
    for (auto& l : wrapped.lines) EXPECT_LE(l.width, st.wrapWidth + 0.01f);
    st.wrapWidth = 0;
    // The lines are "a", "b", an empty one and "c": two breaks in a row keep the blank line
    // between them.
    EXPECT_EQ(LayoutText("a\nb\n\nc", st).lines.size(), 4u);
}

TEST(UiTextLayout, ColourTagsMakePiecesAndBadTagsStayText) {
    TextSettings st;
    TextLayout L = LayoutText("Get <color=#FFB23E>100</color> coins", st);
    ASSERT_EQ(L.lines.size(), 1u);
    std::string joined;
    bool coloured = false;
    for (auto& p : L.lines[0].pieces) {
        // Joining the pieces shows that the tags are gone while the spaces around them survive.
        joined += p.text;
        if (p.text == "100") {
            coloured = p.hasColor;
            EXPECT_NEAR(p.color.r, 1.0f, 1e-3f);
            // The hex pair B2 is 178, and FF is 255, which becomes 1.0 in red above.
            EXPECT_NEAR(p.color.g, 178 / 255.f, 1e-3f);
        }
    }
    EXPECT_TRUE(coloured);
    EXPECT_EQ(joined, "Get 100 coins");
    // Three outcomes in one string: the malformed colour tag stays along with its closing tag, the
    // matched bold pair is removed, and the italic tag without an end stays as text.
    EXPECT_EQ(StripRichText("<color=#12>x</color> <b>y</b> <i>z"), "<color=#12>x</color> y <i>z");
    st.richText = false;
    EXPECT_EQ(LayoutText("<b>y</b>", st).lines[0].pieces[0].text, "<b>y</b>");
}

TEST(UiTextLayout, Utf8DecodingSurvivesBadBytes) {
    // The bytes decode as A, then C3 A9 as U+00E9, then FF, which is not valid in UTF-8, then E1
    // BA, a three-byte sequence cut short. The cut sequence yields one replacement character, not
    // one for each byte, hence four code points.
    auto cps = DecodeUtf8("A\xC3\xA9\xFF\xE1\xBA");
    ASSERT_EQ(cps.size(), 4u);
    EXPECT_EQ(cps[1], 0xE9u);
    EXPECT_EQ(cps[2], 0xFFFDu);
    EXPECT_EQ(cps[3], 0xFFFDu);
    std::string s = "Vi\xE1\xBB\x87t";
    // The first pop removes "t", the second all three bytes of the accented letter. Removing
    // single bytes would leave a broken sequence behind.
    PopUtf8(s);
    PopUtf8(s);
    EXPECT_EQ(s, "Vi");
}

TEST(UiTextLayout, VietnameseIsDrawnWithTheMainFace) {
    if (!Fonts::Available()) GTEST_SKIP() << "no font installed";
    TextLayout L = LayoutText("Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t", TextSettings{});
    ASSERT_EQ(L.lines.size(), 1u);
    // Face 0 on each piece means that no accented letter was taken from another face, which would
    // look different within a word.
    for (auto& p : L.lines[0].pieces) EXPECT_EQ(p.face, 0);
}

TEST_F(UiImageTextTest, BestFitShrinksLongLabels) {
    if (!Fonts::Available()) GTEST_SKIP() << "no font installed";
    Text* t = ui::AddText(canvas, "Label", "A rather long label for a small button", 60);
    t->rectTransform()->sizeDelta = {300, 80};
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 10;
    t->resizeTextMaxSize = 60;
    // The chosen size has to stay between the minimum of 10 and the maximum of 60. The label can't
    // fit 300 x 80 at 60, so the result must be strictly smaller.
    int size = t->shownFontSize();
    EXPECT_LT(size, 60);
    EXPECT_GE(size, 10);
    EXPECT_LE(t->layout().height, 80.5f);
}

// A one-line title in a box of 470: it shrinks first, and only a text too wide even at the
// smallest size loses its end to an ellipsis, cut between letters.
TEST_F(UiImageTextTest, FittedTitlesShrinkThenEndInAnEllipsis) {
    if (!Fonts::Available()) GTEST_SKIP() << "no font installed";
    struct Case {
        const char* name;
        std::string text;
        bool cut;
    } cases[] = {
        {"short", "Ode to Joy", false},
        {"shrinks", "We Wish You a Merry Christmas", false},
        {"too long", "We Wish You a Merry Christmas and a Happy New Year, Once More", true},
        {"letters of two bytes", "Thêm lần nữa, nhanh hơn, thêm lần nữa, nhanh hơn nữa", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text* t = ui::AddText(canvas, "Title", "", 46);
        t->horizontalOverflow = Text::HorizontalWrap::Overflow;
        t->resizeTextForBestFit = true;
        t->resizeTextMinSize = 28;
        t->resizeTextMaxSize = 46;
        t->rectTransform()->sizeDelta = {470, 62};
        // The box, the overflow mode and the size range are set before this call, because the
        // fitting is measured against them.
        t->SetTextFitted(c.text);
        EXPECT_LE(t->layout().width, 470.5f);
        const std::string ellipsis = "\u2026";
        // The size check comes first because the subtraction is unsigned and would wrap for a text
        // shorter than the ellipsis.
        const bool cut = t->text.size() >= ellipsis.size() && t->text.compare(t->text.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0;
        EXPECT_EQ(cut, c.cut) << t->text;
        if (cut) {
            std::string kept = t->text.substr(0, t->text.size() - ellipsis.size());
            // What is left before the ellipsis must be a prefix of the original, byte for byte.
            // The length check after it rules out a title cut down to almost nothing.
            EXPECT_EQ(c.text.compare(0, kept.size(), kept), 0) << t->text;
            EXPECT_GT(kept.size(), 10u);
            // The cut falls on a letter's start: the next byte of the original begins a letter.
            EXPECT_NE(static_cast<unsigned char>(c.text[kept.size()]) & 0xC0, 0x80);
        } else {
            EXPECT_EQ(t->text, c.text);
        }
        // Removes the title so that the next case doesn't share the canvas with another node
        // called "Title".
        GameObject::Destroy(t->gameObject());
    }
}

TEST_F(UiImageTextTest, LocalizedLabelRedrawsOnLanguageChange) {
    std::string language = "en";
    // The resolver holds language by reference, so assigning "vi" below changes its answers
    // without installing it again.
    LocalizedText::SetResolver([&](const std::string& term) -> std::string {
        if (term == "PLAY") return language == "en" ? "Play" : "Choi";
        if (term == "LEVEL_REQUIRED") return language == "en" ? "Level {0}" : "Cap {0}";
        return "";
    });
    Text* t = ui::AddText(canvas, "Label", "");
    auto* loc = t->gameObject()->AddComponent<LocalizedText>();
    loc->SetTerm("PLAY");
    Text* lv = ui::AddText(canvas, "Level", "");
    // The argument replaces {0}. The label has to remember it, since the refresh after the
    // language change passes no arguments and still expects "Cap 7".
    lv->gameObject()->AddComponent<LocalizedText>()->SetTerm("LEVEL_REQUIRED", {"7"});
    Text* hidden = ui::AddText(canvas, "Hidden", "");
    hidden->gameObject()->AddComponent<LocalizedText>()->SetTerm("PLAY");
    // Hidden only after it has resolved "Play", so the old text is there to be seen as stale after
    // the change.
    hidden->gameObject()->SetActive(false);
    EXPECT_EQ(t->text, "Play");
    EXPECT_EQ(lv->text, "Level 7");
    int heard = 0;
    int id = LocalizedText::AddLanguageListener([&] { ++heard; });
    language = "vi";
    LocalizedText::NotifyLanguageChanged();
    EXPECT_EQ(t->text, "Choi");
    EXPECT_EQ(lv->text, "Cap 7");
    EXPECT_EQ(hidden->text, "Play");  // refreshed when shown again
    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(hidden->text, "Choi");
    EXPECT_EQ(heard, 1);
    // The listener refers to the local heard, so it is removed before that variable goes away.
    LocalizedText::RemoveLanguageListener(id);
    // An unknown term shows the term itself.
    loc->SetTerm("NO_SUCH_TERM");
    EXPECT_EQ(t->text, "NO_SUCH_TERM");
    // The resolver is set through a static call and refers to the local language. Clearing it
    // keeps a later label from calling into a variable that no longer exists.
    LocalizedText::SetResolver({});
}

}  // namespace
