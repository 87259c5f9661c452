/*
 * Opens fonts through SDL_ttf, lays out text that may carry colour and bold tags, and caches the
 * rendered pieces as textures. Layout cuts the text into spans by tag, spans into words and runs
 * of spaces, and those into pieces by font face, then fills lines with them. Measuring and
 * rendering share one pool of open fonts, set up on first use. Fonts and textures are stamped with
 * a frame counter when used, so the end of a frame can drop what has gone idle. Without a usable
 * font, widths are estimated and layout still gives a result.
 */
#include "platform/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "platform/engine/Log.h"
#include "platform/render/Geometry.h"

namespace eng {
namespace {

// Font files for one weight, in order of preference. A face number is an index into paths, and
// faceOf remembers which face was picked for a code point, so reordering paths would make both the
// remembered picks and the keys of open fonts wrong.
struct FaceSet {
    std::vector<std::string> paths;
    std::unordered_map<uint32_t, int> faceOf;
};

// Shared by all the font functions. sets[0] holds the normal faces and sets[1] the bold ones; open
// is keyed by that same index, the face number and the pixel size.
struct FontState {
    bool initialised = false;
    bool ttfOk = false;
    // True only when Init started SDL_ttf itself, so a library that was already running is left
    // running at exit.
    bool ownsTtf = false;
    FaceSet sets[2];
    struct Open {
        TTF_Font* font = nullptr;
        uint64_t lastUse = 0;
    };
    std::map<std::tuple<int, int, int>, Open> open;
    uint64_t frame = 0;
    std::vector<std::pair<uint64_t, std::tuple<int, int, int>>> idle;  // reused by EndFrame
    // Fonts have to be closed before TTF_Quit, which is why both happen here in this order.
    ~FontState() {
        for (auto& [k, f] : open)
            if (f.font) TTF_CloseFont(f.font);
        if (ownsTtf) TTF_Quit();
    }
};

// Sizes kept open although not used in the last frame: a text that grows and shrinks (a punch)
// is drawn at a new pixel size every frame, and each size is a face of its own.
constexpr size_t kOpenFonts = 24;

FontState& State() {
    static FontState s;
    return s;
}

std::vector<std::string> SearchDirs() {
    std::vector<std::string> dirs;
    // The directory from the environment is searched first, so a font there wins over the system's
    // copy of the same file name.
    if (const char* env = std::getenv("TAMBREL_FONT_DIR")) dirs.push_back(env);
    dirs.push_back("/usr/share/fonts/truetype/dejavu");
    dirs.push_back("/usr/share/fonts/truetype/noto");
    dirs.push_back("/usr/share/fonts/TTF");
    dirs.push_back("/usr/share/fonts/dejavu");
    dirs.push_back("/usr/share/fonts/noto");
    return dirs;
}

std::string FindFile(const std::string& name) {
    std::error_code ec;
    for (auto& d : SearchDirs()) {
        auto p = std::filesystem::path(d) / name;
        // The error_code overload does not throw, so a directory that cannot be read counts as one
        // without the file.
        if (std::filesystem::exists(p, ec)) return p.string();
    }
    return {};
}

void Init() {
    FontState& s = State();
    if (s.initialised) return;
    // Set before anything can fail, so a failed start is neither retried nor logged again on later
    // calls.
    s.initialised = true;
    if (TTF_WasInit()) s.ttfOk = true;
    else s.ttfOk = s.ownsTtf = TTF_Init() == 0;
    if (!s.ttfOk) {
        Log::Warning(std::string("[Fonts] TTF_Init failed: ") + TTF_GetError());
        return;
    }
    // The primary face first; fallbacks for scripts and symbols it lacks.
    static const char* normal[] = {"DejaVuSans.ttf", "NotoSans-Regular.ttf", "NotoSansSymbols2-Regular.ttf",
                                   "NotoSansSymbols-Regular.ttf", "NotoSansThai-Regular.ttf", "NotoSansArabic-Regular.ttf",
                                   "NotoSansHebrew-Regular.ttf", "NotoSansDevanagari-Regular.ttf",
                                   "NotoSansBengali-Regular.ttf", "NotoSansTamil-Regular.ttf", "NotoSansKhmer-Regular.ttf",
                                   "NotoSansLao-Regular.ttf", "NotoSansMyanmar-Regular.ttf", "NotoSansGeorgian-Regular.ttf",
                                   "NotoSansArmenian-Regular.ttf", "NotoSansEthiopic-Regular.ttf", "NotoMusic-Regular.ttf"};
    static const char* bold[] = {"DejaVuSans-Bold.ttf", "NotoSans-Bold.ttf", "NotoSansSymbols2-Regular.ttf",
                                 "NotoSansSymbols-Regular.ttf", "NotoSansThai-Bold.ttf", "NotoSansArabic-Bold.ttf",
                                 "NotoSansHebrew-Bold.ttf", "NotoSansDevanagari-Bold.ttf", "NotoSansBengali-Bold.ttf",
                                 "NotoSansTamil-Bold.ttf", "NotoSansKhmer-Bold.ttf", "NotoSansLao-Bold.ttf",
                                 "NotoSansMyanmar-Bold.ttf", "NotoSansGeorgian-Bold.ttf", "NotoSansArmenian-Bold.ttf",
                                 "NotoSansEthiopic-Bold.ttf", "NotoMusic-Regular.ttf"};
    // Files that are not found are skipped, so face numbers count the files present: if the first
    // name is missing, the second becomes face 0, the primary face.
    for (const char* n : normal)
        if (auto p = FindFile(n); !p.empty()) s.sets[0].paths.push_back(p);
    for (const char* n : bold)
        if (auto p = FindFile(n); !p.empty()) s.sets[1].paths.push_back(p);
    // With no bold file at all, bold text is drawn with the normal faces rather than not at all.
    if (s.sets[1].paths.empty()) s.sets[1].paths = s.sets[0].paths;
    if (s.sets[0].paths.empty()) Log::Warning("[Fonts] no font found: text will not be drawn");
}

// Assumes an average advance of 0.55 of the font size: 10 code points at size 20 give 110.
float RoughWidth(size_t codepoints, int size) { return static_cast<float>(codepoints) * size * 0.55f; }

}  // namespace

bool Fonts::Available() {
    Init();
    return State().ttfOk && !State().sets[0].paths.empty();
}

int Fonts::FaceCount(FontStyle style) {
    Init();
    return static_cast<int>(State().sets[style == FontStyle::Bold].paths.size());
}

const std::string& Fonts::FacePath(FontStyle style, int face) {
    static const std::string none;
    Init();
    auto& paths = State().sets[style == FontStyle::Bold].paths;
    return face >= 0 && face < static_cast<int>(paths.size()) ? paths[face] : none;
}

// The pool keeps ownership of the returned font. A caller should use it at once and ask again next
// time, since EndFrame and Shutdown may close it. Null means that SDL_ttf is not running, the face
// number is out of range or the file would not open.
TTF_Font* Fonts::Get(FontStyle style, int face, int pixelSize) {
    Init();
    FontState& s = State();
    int st = style == FontStyle::Bold;
    auto& paths = s.sets[st].paths;
    if (!s.ttfOk || face < 0 || face >= static_cast<int>(paths.size())) return nullptr;
    // Clamped before the key is made, so sizes of 0 and 1 share one entry.
    pixelSize = std::clamp(pixelSize, 1, 1024);
    auto key = std::make_tuple(st, face, pixelSize);
    auto it = s.open.find(key);
    if (it != s.open.end()) {
        it->second.lastUse = s.frame;
        return it->second.font;
    }
    TTF_Font* f = TTF_OpenFont(paths[face].c_str(), pixelSize);
    if (!f) Log::Warning("[Fonts] cannot open " + paths[face] + ": " + TTF_GetError());
    // A failed open is stored as null too, so the file is not tried and logged again while the
    // entry lives.
    s.open[key] = {f, s.frame};
    return f;
}

// Picks the first face in order of preference that has the glyph and remembers the answer. When
// none has it, the answer is face 0.
int Fonts::FaceFor(FontStyle style, uint32_t cp) {
    Init();
    FaceSet& set = State().sets[style == FontStyle::Bold];
    auto it = set.faceOf.find(cp);
    if (it != set.faceOf.end()) return it->second;
    int found = 0;
    // Control characters and the replacement character go straight to the primary face, without
    // opening every fallback in search of them.
    if (cp >= 0x20 && cp != 0xFFFD) {
        for (int f = 0; f < static_cast<int>(set.paths.size()); ++f) {
            // Whether a glyph exists does not depend on the size, so one fixed size does for the
            // search. These fonts join the pool and age like the others.
            TTF_Font* font = Get(style, f, 16);
            if (font && TTF_GlyphIsProvided32(font, cp)) {
                found = f;
                break;
            }
        }
    }
    set.faceOf[cp] = found;
    return found;
}

// Closes idle fonts, the longest unused first, until the pool is back at its limit. Fonts used in
// the frame just ended are kept, so the pool may stay above the limit.
void Fonts::EndFrame() {
    FontState& s = State();
    ++s.frame;
    if (s.open.size() <= kOpenFonts) return;
    s.idle.clear();
    // The counter has already moved on: a font used in frame 5 is checked against 6, and 5 + 1 < 6
    // is false, so it stays. One last used in frame 4 may go.
    for (const auto& [key, f] : s.open)
        if (f.lastUse + 1 < s.frame) s.idle.emplace_back(f.lastUse, key);
    // Pairs compare by their first member, the last use, which puts the oldest in front.
    std::sort(s.idle.begin(), s.idle.end());
    for (const auto& [lastUse, key] : s.idle) {
        if (s.open.size() <= kOpenFonts) break;
        auto it = s.open.find(key);
        if (it->second.font) TTF_CloseFont(it->second.font);
        s.open.erase(it);
    }
}

size_t Fonts::OpenCount() { return State().open.size(); }

// Drops the textures, open fonts and remembered faces, but keeps the found paths and the SDL_ttf
// state, so a later Get opens fonts again without a new search of the directories.
void Fonts::Shutdown() {
    TextCache::Clear();
    FontState& s = State();
    for (auto& [k, f] : s.open)
        if (f.font) TTF_CloseFont(f.font);
    s.open.clear();
    for (auto& set : s.sets) set.faceOf.clear();
}

// ---- UTF-8 -----------------------------------------------------------------------------------

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    // A code point takes at least one byte, so the byte count is enough room.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        int len;
        if (c < 0x80) cp = c, len = 1;
        else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, len = 2;
        else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, len = 3;
        else if ((c & 0xF8) == 0xF0) cp = c & 0x07, len = 4;
        else {
            // A continuation byte with no lead, or a byte that can start no sequence: one
            // replacement character for this byte alone.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The text ends inside a sequence. One replacement character stands for the whole
        // remainder, and the loop below can read ahead without a bounds check.
        if (i + len > s.size()) {
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits. For E2 82 AC: 2, then 2 * 64 + 2 = 0x82, then
            // 0x82 * 64 + 0x2C = 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Moves on by one byte, not by the announced length, so a good character right after a
            // broken lead byte is still read.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

// The inverse of the decoder: the lead byte tells the length and the others carry six bits each.
// 0xE9 becomes C3 A9, as 0xE9 >> 6 is 3 and the low six bits are 0x29.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void PopUtf8(std::string& text) {
    if (text.empty()) return;
    // Steps back over continuation bytes to the lead byte, so the last code point goes as a whole
    // and no half sequence is left behind.
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
}

// Counts what the decoder yields, so replacement characters for broken bytes are included.
size_t CountUtf8(std::string_view text) { return DecodeUtf8(text).size(); }

// ---- Rich text and layout ----------------------------------------------------------------------

bool ParseHexColor(const char* t, size_t n, Color& out) {
    // A hash and three or four pairs of hex digits. The length is tested first, so an empty value
    // is rejected before any character is read.
    if (n != 7 && n != 9) return false;
    if (t[0] != '#') return false;
    // Alpha stays at 255 when the text has no fourth pair.
    int v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (n - 1) / 2; ++i) {
        int hi = 0, lo = 0;
        auto hex = [](char ch, int& o) {
            if (ch >= '0' && ch <= '9') o = ch - '0';
            else if (ch >= 'a' && ch <= 'f') o = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F') o = ch - 'A' + 10;
            else return false;
            return true;
        };
        if (!hex(t[1 + i * 2], hi) || !hex(t[2 + i * 2], lo)) return false;
        v[i] = hi * 16 + lo;
    }
    // Reached when all digits were good, so a failure leaves out untouched and the caller can go
    // on to try the colour names.
    out = Color::Rgba8(v[0], v[1], v[2], v[3]);
    return true;
}

namespace {

// The match is exact and case-sensitive; out is left alone when the name is unknown.
bool NamedColor(std::string_view n, Color& out) {
    static const std::pair<const char*, Color> names[] = {
        {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},          {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},      {"blue", {0, 0, 1, 1}},           {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}},    {"grey", {0.5f, 0.5f, 0.5f, 1}},  {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},        {"lime", {0, 1, 0, 1}}};
    for (auto& [k, c] : names)
        if (n == k) {
            out = c;
            return true;
        }
    return false;
}

// A stretch of text under one style and colour, with the tags taken out. Without hasColor, the
// text itself asks for no colour.
struct Span {
    std::string text;
    FontStyle style;
    bool hasColor;
    Color color;
};

// Splits text at the tags it understands. "a<b>c</b>" gives "a" in the base style and "c" in bold.
// Colours nest as a stack, so closing one brings back the colour around it. With rich off, the
// whole text is one span with its tags left in.
std::vector<Span> ParseSpans(std::string_view text, FontStyle base, bool rich) {
    std::vector<Span> spans;
    std::vector<Color> colors;
    int boldDepth = 0;
    std::string cur;
    // Reads the current bold depth and colour, so it has to run before a tag changes them;
    // otherwise the text before the tag would take on the new look.
    auto flush = [&] {
        if (cur.empty()) return;
        spans.push_back({cur, boldDepth > 0 ? FontStyle::Bold : base, !colors.empty(),
                         colors.empty() ? Color{} : colors.back()});
        cur.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (rich && text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                bool handled = false;
                if (tag.rfind("color=", 0) == 0) {
                    std::string_view v = tag.substr(6);
                    // Strips one pair of matching quotes, single or double; the size test keeps a
                    // lone quote from counting as both ends.
                    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                        v = v.substr(1, v.size() - 2);
                    Color c;
                    if (ParseHexColor(v.data(), v.size(), c) || NamedColor(v, c)) {
                        flush();
                        colors.push_back(c);
                        handled = true;
                    }
                } else if (tag == "/color" && !colors.empty()) {
                    flush();
                    colors.pop_back();
                    handled = true;
                } else if (tag == "b") {
                    flush();
                    ++boldDepth;
                    handled = true;
                } else if (tag == "/b" && boldDepth > 0) {
                    flush();
                    --boldDepth;
                    handled = true;
                }
                // A tag that is unknown, has a bad colour or closes nothing falls through, so its
                // characters are kept as plain text.
                if (handled) {
                    i = close;
                    continue;
                }
            }
        }
        cur += text[i];
    }
    flush();
    return spans;
}

float Measure(FontStyle style, int face, int size, const std::string& s) {
    TTF_Font* f = Fonts::Get(style, face, size);
    // The same estimate serves a font that cannot be opened and one that cannot measure the text,
    // so a line does not collapse to zero width.
    if (!f) return RoughWidth(CountUtf8(s), size);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return RoughWidth(CountUtf8(s), size);
    return static_cast<float>(w);
}

// A word or a run of spaces, already split by face.
struct Token {
    // Pieces in reading order, whose widths add up to width. A newline token has none.
    std::vector<TextPiece> pieces;
    float width = 0;
    bool space = false;
    bool newline = false;
};

// Builds one token from the code points in [from, to), starting a new piece wherever the face
// changes, since a piece is measured and drawn with a single font.
Token MakeToken(const std::vector<uint32_t>& cps, size_t from, size_t to, const Span& sp, int size, bool fontsOk) {
    Token t;
    // No face has this number, so the first code point sets the face; the flush it triggers finds
    // an empty chunk and does nothing.
    int face = -1;
    std::string chunk;
    auto flush = [&] {
        if (chunk.empty()) return;
        TextPiece p;
        p.text = chunk;
        p.face = std::max(face, 0);
        p.style = sp.style;
        p.hasColor = sp.hasColor;
        p.color = sp.color;
        p.width = fontsOk ? Measure(sp.style, p.face, size, chunk) : RoughWidth(CountUtf8(chunk), size);
        t.width += p.width;
        t.pieces.push_back(std::move(p));
        chunk.clear();
    };
    for (size_t i = from; i < to; ++i) {
        int f = fontsOk ? Fonts::FaceFor(sp.style, cps[i]) : 0;
        if (f != face) {
            flush();
            face = f;
        }
        AppendUtf8(chunk, cps[i]);
    }
    flush();
    return t;
}

// Whether two pieces can be drawn as one. The colour counts only when both have one, as it has no
// meaning otherwise.
bool SamePiece(const TextPiece& a, const TextPiece& b) {
    return a.face == b.face && a.style == b.style && a.hasColor == b.hasColor && (!a.hasColor || a.color == b.color);
}

}  // namespace

std::string StripRichText(std::string_view text) {
    std::string out;
    for (auto& s : ParseSpans(text, FontStyle::Normal, true)) out += s.text;
    return out;
}

TextLayout LayoutText(std::string_view text, const TextSettings& st) {
    TextLayout L;
    // The same range as in Fonts::Get, so the estimates and the opened font agree on the size.
    int size = std::clamp(st.fontSize, 1, 1024);
    bool fontsOk = Fonts::Available();
    TTF_Font* primary = fontsOk ? Fonts::Get(st.style, 0, size) : nullptr;
    // Without a font the metrics come from the size: at size 20, a line skip of 24 and an ascent
    // of 19.
    float skip = primary ? static_cast<float>(TTF_FontLineSkip(primary)) : size * 1.2f;
    L.ascent = primary ? static_cast<float>(TTF_FontAscent(primary)) : size * 0.95f;
    L.lineHeight = skip * st.lineSpacing;

    std::vector<Token> tokens;
    // Tokens are made inside one span, so a token has one style and colour. Newlines become tokens
    // of their own, which break the line whether or not wrapping is on.
    for (const Span& sp : ParseSpans(text, st.style, st.richText)) {
        auto cps = DecodeUtf8(sp.text);
        size_t i = 0;
        while (i < cps.size()) {
            if (cps[i] == '\n') {
                Token t;
                t.newline = true;
                tokens.push_back(t);
                ++i;
                continue;
            }
            // Carriage returns are dropped, so text with CR LF line ends breaks once per line.
            if (cps[i] == '\r') {
                ++i;
                continue;
            }
            bool space = cps[i] == ' ' || cps[i] == '\t';
            size_t j = i;
            while (j < cps.size() && cps[j] != '\n' && cps[j] != '\r' && ((cps[j] == ' ' || cps[j] == '\t') == space)) ++j;
            Token t = MakeToken(cps, i, j, sp, size, fontsOk);
            t.space = space;
            tokens.push_back(std::move(t));
            i = j;
        }
    }

    L.lines.emplace_back();
    // Appends a token to the last line and gives its pieces their x positions.
    auto add = [&](const Token& t) {
        TextLine& line = L.lines.back();
        for (const TextPiece& p : t.pieces) {
            TextPiece q = p;
            q.x = line.width;
            if (!line.pieces.empty() && SamePiece(line.pieces.back(), q)) {
                TextPiece& last = line.pieces.back();
                last.text += q.text;
                // The joined text is measured again rather than adding the two widths, because
                // kerning and rounding can make them differ; the line width then follows from the
                // new figure.
                last.width = fontsOk ? Measure(last.style, last.face, size, last.text) : RoughWidth(CountUtf8(last.text), size);
                line.width = last.x + last.width;
            } else {
                line.width += q.width;
                line.pieces.push_back(std::move(q));
            }
        }
    };
    // Removes spaces and tabs from the end of the last line, through several pieces if need be, so
    // that they do not count in its width.
    auto trimTrailingSpace = [&] {
        TextLine& line = L.lines.back();
        while (!line.pieces.empty()) {
            TextPiece& last = line.pieces.back();
            size_t end = last.text.find_last_not_of(" \t");
            if (end == std::string::npos) {
                line.pieces.pop_back();
                continue;
            }
            if (end + 1 < last.text.size()) {
                last.text.erase(end + 1);
                last.width = fontsOk ? Measure(last.style, last.face, size, last.text) : RoughWidth(CountUtf8(last.text), size);
            }
            break;
        }
        // Only the tail has changed, so the last remaining piece gives the new width.
        line.width = line.pieces.empty() ? 0 : line.pieces.back().x + line.pieces.back().width;
    };
    bool wrap = st.wrapWidth > 0;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (t.newline) {
            trimTrailingSpace();
            L.lines.emplace_back();
            continue;
        }
        // Refers into L.lines and is invalid once a line is added, so the code below an
        // emplace_back goes through L.lines.back() again.
        TextLine& line = L.lines.back();
        // The small slack keeps a word that fits exactly from wrapping through float rounding.
        if (!wrap || line.width + t.width <= st.wrapWidth + 0.01f) {
            add(t);
            continue;
        }
        if (t.space) {  // a space at the end of a full line breaks it
            trimTrailingSpace();
            // The space itself is not carried over, so the next line starts with the word that
            // follows.
            L.lines.emplace_back();
            continue;
        }
        // The word does not fit behind what is there, so it gets a new line; on an empty line
        // another break would gain nothing.
        if (!line.pieces.empty()) {
            trimTrailingSpace();
            L.lines.emplace_back();
        }
        if (t.width <= st.wrapWidth + 0.01f) {
            add(t);
            continue;
        }
        // A word longer than the line: break it between code points.
        for (const TextPiece& p : t.pieces) {
            auto cps = DecodeUtf8(p.text);
            for (uint32_t cp : cps) {
                std::string one;
                AppendUtf8(one, cp);
                Token single;
                TextPiece q = p;
                q.text = one;
                q.width = fontsOk ? Measure(p.style, p.face, size, one) : RoughWidth(1, size);
                single.width = q.width;
                single.pieces.push_back(q);
                // Breaks only when the line already holds something, so a code point wider than
                // wrapWidth still gets placed, alone on its line, and the loop moves on.
                if (!L.lines.back().pieces.empty() && L.lines.back().width + q.width > st.wrapWidth + 0.01f)
                    L.lines.emplace_back();
                add(single);
            }
        }
    }
    trimTrailingSpace();
    for (auto& l : L.lines) L.width = std::max(L.width, l.width);
    // The first line takes the plain skip and the others the spaced one: with a skip of 24 and a
    // spacing of 1.5, three lines take 24 + 2 * 36 = 96. Empty text still has one line and so the
    // height of one.
    L.height = L.lines.empty() ? 0 : skip + (L.lines.size() - 1) * L.lineHeight;
    return L;
}

// ---- Cache of rendered pieces -----------------------------------------------------------------

namespace {
// The byte count is stored so that removal subtracts exactly what was added, and is 0 for a piece
// without a texture.
struct CacheEntry {
    std::shared_ptr<Texture> texture;
    uint64_t lastUse = 0;
    size_t bytes = 0;
};
// bytes is the sum over the entries in map, so whatever adds or removes an entry has to adjust it.
struct Cache {
    std::unordered_map<std::string, CacheEntry> map;
    uint64_t frame = 0;
    size_t bytes = 0;
    // Points at keys inside the map, which stay put while other entries are erased, so the strings
    // need not be copied.
    std::vector<std::pair<uint64_t, const std::string*>> idle;  // reused by EndFrame
};
// Pieces not drawn in the last frame are let go, the least recently drawn first, while the cache
// holds more pixels than this: a score that changes with every tap leaves a trail of pieces (and
// their uploads) behind it, more of them the longer a frame takes.
constexpr size_t kIdleBudgetBytes = 1 << 20;
Cache& TheCache() {
    static Cache c;
    return c;
}
}  // namespace

std::shared_ptr<Texture> TextCache::Get(FontStyle style, int face, int px, const std::string& text) {
    // Nothing to draw, so no entry is made either.
    if (text.empty()) return nullptr;
    Cache& c = TheCache();
    // The text comes last, so a "|" inside it cannot be confused with the separators. Colour is
    // not in the key: pieces are rendered in white, and one texture serves them all.
    std::string key = std::to_string(static_cast<int>(style)) + "|" + std::to_string(face) + "|" + std::to_string(px) + "|" + text;
    auto it = c.map.find(key);
    if (it != c.map.end()) {
        it->second.lastUse = c.frame;
        return it->second.texture;
    }
    TTF_Font* f = Fonts::Get(style, face, px);
    std::shared_ptr<Texture> tex;
    if (f) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
        tex = Texture::FromSurface(s);
    }
    // Counted at four bytes a pixel, so a piece of 100 by 20 counts as 8000.
    const size_t bytes = tex ? static_cast<size_t>(tex->width()) * static_cast<size_t>(tex->height()) * 4 : 0;
    // A null texture is stored as well, so a piece that cannot be rendered is not tried again
    // while its entry lives.
    c.map[key] = {tex, c.frame, bytes};
    c.bytes += bytes;
    return tex;
}

// Ends the frame for the fonts too, so calling Fonts::EndFrame as well would age the fonts twice
// per frame.
void TextCache::EndFrame() {
    Fonts::EndFrame();
    Cache& c = TheCache();
    ++c.frame;
    if (c.bytes > kIdleBudgetBytes) {
        c.idle.clear();
        // The same test as for fonts: what was drawn in the frame just ended stays, even if the
        // cache then remains over its budget.
        for (const auto& [key, e] : c.map)
            if (e.lastUse + 1 < c.frame) c.idle.emplace_back(e.lastUse, &key);
        std::sort(c.idle.begin(), c.idle.end());
        for (const auto& [lastUse, key] : c.idle) {
            if (c.bytes <= kIdleBudgetBytes) break;
            auto it = c.map.find(*key);
            c.bytes -= it->second.bytes;
            // The pointer in idle dangles from here on, but the loop does not read it again; the
            // list is cleared before its next use.
            c.map.erase(it);
        }
    }
    // The sweep by age runs every 60 frames, or every frame once there are 4000 entries. It also
    // catches entries of few or no bytes, which the budget above hardly notices.
    if (c.frame % 60 != 0 && c.map.size() < 4000) return;
    // A crowded cache drops entries unused for more than 30 frames, otherwise for more than 600.
    uint64_t keep = c.map.size() >= 4000 ? 30 : 600;
    for (auto it = c.map.begin(); it != c.map.end();) {
        // lastUse was copied from this counter, which only grows, so the unsigned difference
        // cannot wrap.
        if (c.frame - it->second.lastUse > keep) {
            c.bytes -= it->second.bytes;
            it = c.map.erase(it);
        } else {
            ++it;
        }
    }
}

size_t TextCache::Size() { return TheCache().map.size(); }
size_t TextCache::Bytes() { return TheCache().bytes; }
// The frame counter runs on, so entries made later are still stamped in order. A texture that a
// caller still holds lives on through its shared pointer.
void TextCache::Clear() {
    TheCache().map.clear();
    TheCache().bytes = 0;
}

}  // namespace eng
