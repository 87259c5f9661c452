#pragma once
// A tile skin: the sprites the tile kinds show, their hit and hold effects (pool items by name; an
// empty name is no effect) and the tail width of long tiles. The default skin is drawn by code;
// the skin chooser of the game scene sets another one as the current skin.
#include <array>
#include <string>

namespace Velmoor::Tambrel {

enum class PriceThemesType { None = 0, Diamond = 1, Coin = 2, Ads = 3, Free = 4 };

struct PriceThemes {
    int Price = 0;
    PriceThemesType PriceType = PriceThemesType::Coin;
};

// The hit effect of a normal tile.
enum class EffectHit { None = 0, Broken = 1, MusicNote = 2, CircleHit = 3 };

struct ThemesInGameDataModel {
    int ID = 0;
    bool IsFree = true;
    PriceThemes Prices{0, PriceThemesType::Free};
    float SizeTailX = 2.7f;
    // The name the skin row shows.
    std::string Title = "Midnight";

    // The game's three background pictures (the first shows; the others are for a change of
    // background during a game) and the picture of the skin's button.
    std::array<std::string, 3> BGInGame{"bg_game_0_0", "bg_game_0_1", "bg_game_0_2"};
    std::string Preview = "skin_preview_0";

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
