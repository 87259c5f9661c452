/*
 * Judges room requests for the battle and answers with a text: empty means accepted, anything else
 * is the reason for refusal. Creation is checked once against the fixed room settings, a joining
 * player's table is checked as a change to an empty one, and later changes are checked against
 * what the player already has. Remote calls are checked for sender, arguments and player count.
 * Apart from the song count given at construction the class holds no state, so the caller supplies
 * the current values each time.
 */
#include "rules/rooms/BattleRoomRules.h"

#include <algorithm>

namespace Velmoor::Tambrel {

using namespace eng::rooms;

namespace {
// The keys of the room protocol, as the front names them.
const char* const kRandom = "is_random_match";
const char* const kSong = "song_id";
const char* const kSongKey = "song_key";
const char* const kDescription = "room_description";
const char* const kDiamond = "diamond";
const char* const kScore = "player_score";
const char* const kLost = "player_lose";
}  // namespace

std::string BattleRoomRules::CheckCreate(const Props& p, const RoomOptions& options) const {
    if (options.maxPlayers != 4) return "a battle room holds 4 players";
    auto random = PropBool(p, kRandom);
    auto song = PropInt(p, kSong);
    auto description = PropText(p, kDescription);
    auto diamond = PropInt(p, kDiamond);
    // All four must be present with the right type before any is dereferenced below. The song key
    // is optional and only has its type checked.
    if (!random || !song || !description || !diamond) return "a battle room needs its four properties";
    // Valid songs run from 0 to songCount_ - 1; with 40 songs, 39 passes and 40 is refused.
    if (*song < 0 || *song >= songCount_) return "no such battle song";
    if (p.contains(kSongKey) && !PropInt(p, kSongKey)) return "the song key must be a number";
    if (description->size() > kMaxDescription) return "the description is too long";
    if (*random) {
        if (*diamond != kRandomBet) return "a random room bets 2 diamonds";
    } else if (std::find(std::begin(kCustomBets), std::end(kCustomBets), *diamond) == std::end(kCustomBets)) {
        return "a custom room bets 2, 5, 10 or 20 diamonds";
    }
    return {};
}

std::string BattleRoomRules::CheckPlayerProps(const Props& current, Props& changes) const {
    // The flag comes from the stored table, not from the changes, so the last score and the loss
    // can arrive together. From 120 and not lost, a change to 150 with the loss flag set passes;
    // after that 150 may be repeated but 151 is refused.
    const bool lost = PropBool(current, kLost).value_or(false);
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        const std::string& key = it.key();
        // The property readers take a table and a key, so each changed value is wrapped in a table
        // of one entry.
        const Props one{{key, it.value()}};
        if (key == kScore) {
            auto score = PropInt(one, key);
            if (!score || *score < 0) return "the score must be a count";
            auto before = PropInt(current, kScore);
            // A player who lost without ever having a score cannot add one afterwards.
            if (lost && (!before || *score != *before)) return "the score is final once lost";
            if (before && *score < *before) return "a score never falls";
        } else if (key == kLost) {
            auto v = PropBool(one, key);
            if (!v) return "the loss flag is a boolean";
            if (lost && !*v) return "a lost game stays lost";
        } else if (key == "win" || key == "lose") {
            auto v = PropInt(one, key);
            if (!v || *v < 0) return "win and loss counts are counts";
        } else if (key == "avatar_default_index") {
            auto v = PropInt(one, key);
            if (!v || *v < 0 || *v > kMaxGuestAvatar) return "no such guest avatar";
        } else if (key == "user_id") {
            auto v = PropText(one, key);
            if (!v || v->size() > 64) return "the user id must be a short text";
        }
    }
    return {};
}

std::string BattleRoomRules::CheckEntryProps(const Props& table) const {
    // The player check takes a changeable table, so it works on a copy. Against an empty current
    // table there is no earlier score or loss, and only the tests on the values themselves apply.
    Props copy = table;
    if (std::string why = CheckPlayerProps(Props::object(), copy); !why.empty()) return why;
    // A missing score counts as 0 and a missing loss flag as false, so a player may enter without
    // either.
    if (PropInt(table, kScore).value_or(0) != 0) return "a player enters with a score of 0";
    if (PropBool(table, kLost).value_or(false)) return "a player enters a room before its game is lost";
    return {};
}

std::string BattleRoomRules::CheckRpc(const std::string& name, const Json& args, bool senderIsMaster,
                                      int playerCount) const {
    if (name == RPC_TIME_WAITING) {
        if (!senderIsMaster) return "only the master counts the room down";
        // The argument count is tested before args[0] is read. One above kCountdownSeconds is
        // still accepted: 16 passes, 17 does not.
        if (args.size() != 1 || args[0].get<int64_t>() < 0 || args[0].get<int64_t>() > kCountdownSeconds + 1)
            return "the waiting time is a count of seconds up to 15";
        return {};
    }
    if (name == RPC_PLAY) {
        if (!senderIsMaster) return "only the master starts the game";
        if (!args.empty()) return "the start takes no arguments";
        if (playerCount < 2) return "a game needs two players";
        return {};
    }
    if (name == RPC_CHAT) {
        if (args.size() != 1 || args[0].get<int64_t>() < 0 || args[0].get<int64_t>() >= kChatCount)
            return "no such chat entry";
        return {};
    }
    return "no such remote call";
}

double BattleRoomRules::RpcMinInterval(const std::string& name) const {
    // Intervals are in seconds, so 0.25 allows four countdown updates a second; 0 sets no minimum.
    if (name == RPC_CHAT) return kChatInterval;
    if (name == RPC_TIME_WAITING) return 0.25;
    return 0;
}

bool BattleRoomRules::RpcClosesRoom(const std::string& name) const { return name == RPC_PLAY; }

}  // namespace Velmoor::Tambrel
