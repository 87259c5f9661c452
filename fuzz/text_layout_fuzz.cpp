// Feeds arbitrary bytes as text (player names, song names and tags come from outside) to the UTF-8
// reader, the rich-text parser and the line breaker: no crash, and the pieces hold together.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/render/Font.h"

// The fonts are opened once and kept for the process; open them before the first input so that
// the leak check does not take them for a leak of one input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (auto style : {eng::FontStyle::Normal, eng::FontStyle::Bold})
        for (int face = 0; face < eng::Fonts::FaceCount(style); ++face) {
            eng::Fonts::Get(style, face, 16);
            eng::Fonts::Get(style, face, 32);
        }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    for (uint32_t cp : eng::DecodeUtf8(text))
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) __builtin_trap();
    std::string stripped = eng::StripRichText(text);
    eng::TextSettings st;
    st.fontSize = 32;
    st.wrapWidth = size % 2 ? 200.f : 0.f;
    eng::TextLayout layout = eng::LayoutText(text, st);
    for (const auto& line : layout.lines) {
        float x = 0;
        for (const auto& piece : line.pieces) {
            if (piece.x + 0.01f < x || piece.width < 0) __builtin_trap();
            x = piece.x + piece.width;
        }
        if (st.wrapWidth > 0 && line.pieces.size() > 1 && line.width > st.wrapWidth + 1) {
            // only a single piece (one unbreakable character) may overflow the line
            __builtin_trap();
        }
    }
    std::string backspaced = text;
    while (!backspaced.empty()) eng::PopUtf8(backspaced);
    return 0;
}
