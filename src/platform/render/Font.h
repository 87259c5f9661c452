#pragma once
// Text: the UI font (DejaVu Sans, with Noto fonts for the scripts it lacks), measuring, line
// breaking, a small rich-text colour tag, and a cache of rendered pieces of text. Measuring works
// without a window; only drawing needs a renderer. Main thread only (the font library is not
// thread-safe); pictures, unlike text, may be decoded on any thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

enum class FontStyle { Normal, Bold };

class Fonts {
public:
    // False when no font file was found (text then measures roughly and draws nothing).
    static bool Available();
    // The font file of the given style (0) or one of its fallbacks (1..), opened at a pixel size.
    static TTF_Font* Get(FontStyle style, int face, int pixelSize);
    static int FaceCount(FontStyle style);
    // The first face that has a glyph for the code point (0 when none has it).
    static int FaceFor(FontStyle style, uint32_t codepoint);
    static const std::string& FacePath(FontStyle style, int face);
    // Closes the sizes least recently used, beyond a couple of dozen, that the last frame did not
    // use (a face from Get is good until then). Called by TextCache::EndFrame.
    static void EndFrame();
    static size_t OpenCount();
    static void Shutdown();
};

// Code points of a UTF-8 text; bad bytes read as U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, uint32_t cp);
// Removes the last code point (the backspace key).
void PopUtf8(std::string& text);
size_t CountUtf8(std::string_view text);

struct TextSettings {
    int fontSize = 40;
    FontStyle style = FontStyle::Normal;
    bool richText = true;
    float wrapWidth = 0;     // <= 0: no wrapping
    float lineSpacing = 1;
};

// One piece of a line in a single face and colour.
struct TextPiece {
    std::string text;
    int face = 0;
    FontStyle style = FontStyle::Normal;
    bool hasColor = false;  // from a colour tag
    Color color;
    float x = 0, width = 0;  // in font-size units, from the line start
};

struct TextLine {
    std::vector<TextPiece> pieces;
    float width = 0;
};

struct TextLayout {
    std::vector<TextLine> lines;
    float width = 0, height = 0, lineHeight = 0, ascent = 0;
};

// Lays the text out at its font size. With richText, <color=#RRGGBB>..</color> (also #RRGGBBAA
// and a few names) and <b>..</b> change the pieces they hold; an unknown or unclosed tag stays text.
TextLayout LayoutText(std::string_view text, const TextSettings& settings);
// The text without its rich-text tags.
std::string StripRichText(std::string_view text);

// Rendered pieces of text, white, kept while they are used.
class TextCache {
public:
    static std::shared_ptr<Texture> Get(FontStyle style, int face, int pixelSize, const std::string& text);
    // Forgets pieces not used for a while. Called once a frame by the renderer.
    static void EndFrame();
    static size_t Size();
    // Pixel bytes of the pieces held.
    static size_t Bytes();
    static void Clear();
};

}  // namespace eng
