/*
 * Generates a static text accessor for each entry of one macro list, so a term is written once and
 * serves as both function name and lookup key. The accessors go through Get, which passes the key
 * on to the engine's localisation. AttachToLabels covers the other path, where a UI label holds
 * the term and has it resolved for itself.
 */
#pragma once
// The game's texts by term: one accessor per term, named exactly as the term's key, returning its
// text in the current language.
#include <string>
#include <string_view>

namespace eng {
class GameObject;
}

namespace Velmoor::Tambrel {

// The list takes a macro X and applies it to each term. A new term needs its own X(...) line, with
// a trailing backslash on every line but the last. The spelling is the lookup key, so changing a
// name here, even to correct it, also changes the key that is looked up.
#define TAMBREL_SCRIPT_TERMS(X) \
    X(NEW_BEST_SCORE) \
    X(NEW_BEST_SPEED) \
    X(LEVEL_REQUIRED) \
    X(HIGHEST_SPEED) \
    X(HIGHEST_SCORE) \
    X(START) \
    X(NEED_SCORE_TO_STAR) \
    X(NEED_SCORE_TO_HIGHEST) \
    X(GET_MORE_SCORE) \
    X(ON) \
    X(OFF) \
    X(AUTO) \
    X(NORMAL) \
    X(LOADING) \
    X(LAST_UPDATE) \
    X(WIN) \
    X(LOSE) \
    X(UPLOAD) \
    X(PLAY) \
    X(LEVEL) \
    X(SONG_UNLOCKED) \
    X(ACHIEVEMENT) \
    X(NOTI_ACHIEVEMENT) \
    X(GO_COMPLETE_ACHIEVEMENT) \
    X(FAILED) \
    X(NO_ADS_AVAILABLE) \
    X(CONNECTION) \
    X(NO_NETWORK_AVAILABLE) \
    X(PLAY_FAILED) \
    X(NOTICE_BUY_THEMES) \
    X(ROOM_NOT_VALID) \
    X(ROOM_IS_PLAYING) \
    X(ROOM_FULL) \
    X(CANT_PLAY_GAME) \
    X(NEED_PLAYER_TO_START) \
    X(ONLY_HOST_CAN_START_GAME) \
    X(JOIN_ROOM_FAILED) \
    X(BUY_FAILED) \
    X(NOT_ENOUGHT_COIN) \
    X(NOT_ENOUGHT_COIN_ACTION) \
    X(NOT_ENOUGHT_LIFE) \
    X(GO_BUY_LIFE) \
    X(NOT_ENOUGHT_DIAMOND) \
    X(NOT_ENOUGHT_DIAMOND_ACTION) \
    X(LOGIN_FAILED) \
    X(NOTICE_LOGIN_FAILED) \
    X(SUCCESS) \
    X(SCORE_TO_CLEAR_LEVEL) \
    X(FREE) \
    X(REACHED_THE_END_LUCKY_SPIN) \
    X(YOU_CANT_VISIT_YOUR_HOME) \
    X(GIFT) \
    X(GIFT_SEND_DETAIL) \
    X(NEW_CHALLENGE) \
    X(THEIR_TURN) \
    X(YOU_WON) \
    X(YOU_LOSE) \
    X(DRAW) \
    X(YOU_NEED_SIGN_IN_FACEBOOK) \
    X(SIGN_IN) \
    X(DAY_7_LOGIN) \
    X(COLLECTED) \
    X(CANT_USE_ITEM) \
    X(VIEW_ADS_TO_USE_ITEM) \
    X(DAILY_TO_USE_ITEM) \
    X(COLLECTION_TO_USE_ITEM) \
    X(VIEW_ADS) \
    X(VIEW_ADS_FAILED) \
    X(TAP_TILES_FAILED) \
    X(TAP_TILES_SUCCESS) \
    X(YOU_HAVE_NOT_UNLOCKED_FEATURE) \
    X(CONGRATION_UNLOCK_NEW_FEATURE) \
    X(GET_N_ITEMS) \
    X(GET_N_SCORE) \
    X(GET_N_TIMES_PERFECT) \
    X(GET_N_COMBO_PERFECT) \
    X(GET_ATLEAST_ONE_STAR) \
    X(COLLECT_SET_EVENT_DESCIPTION) \
    X(LUXURY_SET) \
    X(DAY_TO_LEFT) \
    X(REQUIRED) \
    X(THANKS_FOR_REVIEW) \
    X(WRITE_YOUR_FEEDBACK)

class ScriptLocalization {
public:
    // The text of a term (the term itself when no language has it).
    // Makes the UI's localised labels show these texts and redraw when the language changes.
    static void AttachToLabels();

    // The defaults equal the arguments the generated accessors pass, so Get("START") and START()
    // ask for the same text. The text is returned by value: a caller that stores it keeps the old
    // language's wording after a switch and has to fetch it again.
    static std::string Get(std::string_view Term, bool FixForRTL = true, int maxLineLengthForRTL = 0,
                           bool ignoreRTLnumbers = true, bool applyParameters = false,
                           eng::GameObject* localParametersRoot = nullptr, std::string_view overrideLanguage = {});

// #term turns the name into a string literal: X(START) becomes a function START() that returns
// Get("START", ...).
#define TAMBREL_TERM_ACCESSOR(term) \
    static std::string term() { return Get(#term, true, 0, true, false, nullptr, {}); }
    // The accessor macro is needed only for this expansion and is undefined right after it; the
    // term list stays defined.
    TAMBREL_SCRIPT_TERMS(TAMBREL_TERM_ACCESSOR)
#undef TAMBREL_TERM_ACCESSOR
};

}  // namespace Velmoor::Tambrel
