#pragma once
// A tile skin: the sprites the tile kinds show, their hit and hold effects (pool items by name; an
// empty name is no effect) and the tail width of long tiles. The default skin is drawn by code;
// the skin chooser of the game scene sets another one as the current skin.
#include <string>

namespace Velmoor::Tambrel {

// The hit effect of a normal tile.
enum class EffectHit { None = 0, Broken = 1, MusicNote = 2, CircleHit = 3 };

struct ThemesInGameDataModel {
    int ID = 0;
    bool IsFree = true;
    float SizeTailX = 2.7f;

    // Sprites by name.
    std::string NoteStart = "tile_start";
    std::string NoteEndless = "tile_endless";
    std::string NoteNormal = "tile_normal";
    std::string NoteNormalTapped = "tile_tapped";
    std::string NoteLong = "tile_long";
    std::string NoteLongHold = "tile_long_hold";
    std::string NoteLongTapped = "tile_long_tapped";
    std::string Circle = "tile_circle";
    std::string HeadLong = "tile_head";
    std::string TailLong = "tile_tail";
    std::string Line = "tile_line";
    std::string HoldAnimation = "tile_hold_glow";
    std::string Dot = "tile_dot";
    std::string NoteBig = "tile_big";

    // Effects, spawned from the object pool by these names.
    std::string EffectTouchNoteNormal;
    std::string EffectTouchNoteLong;
    std::string EffectKeepNoteLong;
    std::string EffectCompletedNoteLong;
    std::string EffectCompletedTouch = "Effect_TileHit";
    std::string EffectStartGame;

    EffectHit EffectNoteNormal = EffectHit::None;
};

// The skin in use (the skin chooser of the game scene replaces it).
struct TileSkins {
    static const ThemesInGameDataModel& Current() { return current(); }
    static void SetCurrent(const ThemesInGameDataModel& skin) { current() = skin; }
    static const ThemesInGameDataModel& Default() {
        static const ThemesInGameDataModel d;
        return d;
    }

private:
    static ThemesInGameDataModel& current() {
        static ThemesInGameDataModel s;
        return s;
    }
};

}  // namespace Velmoor::Tambrel
