/*
 * Decides whether one database request may go ahead, and returns the refusal's status and text if
 * not. The path is split and checked first, then its first segment picks the branch with that
 * root's rules; a root without a branch is refused. Within a branch the order matters: sign-in,
 * path shape and owner, operation and size come before the look at the written value, so the
 * content checks run only for a writer entitled to that path. Nothing is stored or changed here.
 */
#include "rules/DbRules.h"

#include <climits>
#include <initializer_list>

#include "rules/Ids.h"

namespace Velmoor::Tambrel::Rules {

namespace {

DbVerdict Allow() { return {true, 200, "", ""}; }
DbVerdict Deny(int status, std::string code, std::string message) {
    return {false, status, std::move(code), std::move(message)};
}
DbVerdict NotSignedIn() { return Deny(401, "unauthenticated", "Sign in first."); }
DbVerdict Forbidden() { return Deny(403, "forbidden", "This record may not be changed or read by this player."); }
DbVerdict Malformed(std::string why) { return Deny(400, "invalid", std::move(why)); }
DbVerdict TooLarge() { return Deny(413, "too_large", "The record is too large."); }

// Unsigned values are compared as uint64_t, so a number such as 4294967296 is refused rather than
// cut down to fit an int.
bool IsInt32AtLeastZero(const nlohmann::json& v) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX);
    auto x = v.get<int64_t>();
    return x >= 0 && x <= INT_MAX;
}

// A leaderboard row: exactly these fields; idField equal to the writer; the rest counts.
DbVerdict CheckRow(const nlohmann::json& row, std::string_view uid, const char* idField,
                   std::initializer_list<const char*> counts) {
    if (!row.is_object()) return Malformed("A leaderboard row is an object.");
    size_t known = 0;
    auto id = row.find(idField);
    if (id == row.end() || !id->is_string() || id->get_ref<const std::string&>() != uid)
        return Malformed(std::string("The row's ") + idField + " must be the signed-in player.");
    ++known;
    auto name = row.find("Name");
    if (name == row.end() || !name->is_string() || name->get_ref<const std::string&>().size() > MaxNameBytes)
        return Malformed("The row's Name must be a text of at most 48 bytes.");
    ++known;
    for (const char* c : counts) {
        auto v = row.find(c);
        if (v == row.end() || !IsInt32AtLeastZero(*v))
            return Malformed(std::string("The row's ") + c + " must be a whole number from 0.");
        ++known;
    }
    // Each field found above added one to known, so a different size means extra fields. A Leaders
    // row has Id, Name, Crown, Star and Level: known is 5, and a sixth key makes the sizes differ.
    if (row.size() != known) return Malformed("The row has fields that are not part of it.");
    return Allow();
}

DbVerdict CheckFeedback(const nlohmann::json& v) {
    if (!v.is_object()) return Malformed("Feedback is an object.");
    auto star = v.find("Star");
    // The integer test shuts out 4.5, and an unsigned value above INT64_MAX reads as negative and
    // fails the lower bound.
    if (star == v.end() || !star->is_number_integer() || star->get<int64_t>() < 1 || star->get<int64_t>() > 5)
        return Malformed("Feedback needs 1 to 5 stars.");
    auto date = v.find("DateString");
    // Eight bytes are not enough on their own: a text of that length with a dash in it fails the
    // digit test.
    if (date == v.end() || !date->is_string() || date->get_ref<const std::string&>().size() != 8 ||
        !IsValidNumericId(date->get_ref<const std::string&>()))
        return Malformed("Feedback needs its date as yyyyMMdd.");
    auto review = v.find("ContentReview");
    if (review != v.end() && (!review->is_string() || review->get_ref<const std::string&>().size() > MaxReviewBytes))
        return Malformed("The review text is too long.");
    // The review is optional, so the exact field count is 2 without it and 3 with it.
    if (v.size() != (review == v.end() ? 2u : 3u)) return Malformed("Feedback has fields that are not part of it.");
    return Allow();
}

}  // namespace

std::vector<std::string> SplitDbPath(std::string_view path) {
    std::vector<std::string> out;
    size_t start = 0;
    // The loop also runs when start equals the size, so an empty path or a trailing slash yields
    // an empty segment. "User/" gives "User", then "" at start 5, and the whole path is refused.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view seg = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // The count is tested before adding, so a fourth segment is accepted and a fifth empties
        // the result.
        if (!IsValidId(seg) || out.size() == 4) return {};
        out.emplace_back(seg);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

std::string_view IndexedChild(std::string_view parent) {
    if (parent == "Leaders") return "Crown";
    if (parent == "LeadersOnline") return "Win";
    return {};
}

DbVerdict CheckDbAccess(const DbAccess& a) {
    auto seg = SplitDbPath(a.path);
    if (seg.empty()) return Malformed("The path is not valid.");
    const std::string& root = seg[0];
    const bool signedIn = !a.uid.empty();
    if (a.op == DbOp::Write) {
        // Every write passes here first, which is why the branches below use a.value without
        // testing it again.
        if (!a.value) return Malformed("A write needs a value.");
        if (a.value->is_null()) return Forbidden();  // nothing here is deleted through a write
    }

    if (root == "User") {
        if (!signedIn) return NotSignedIn();
        // The segment count must be tested before seg[1] is read; a bare "User" has no second
        // segment.
        if (seg.size() != 2 || seg[1] != a.uid) return Forbidden();
        if (a.op == DbOp::Read) return Allow();
        if (a.op != DbOp::Write) return Forbidden();
        if (a.bytes > MaxUserRecordBytes) return TooLarge();
        if (!a.value->is_object()) return Malformed("The user record is an object.");
        return Allow();
    }
    if (root == "Leaders" || root == "LeadersOnline") {
        if (!signedIn) return NotSignedIn();
        const bool online = root == "LeadersOnline";
        if (a.op == DbOp::Query) {
            // A query names the parent alone, and only the indexed child is accepted: "Leaders" by
            // "Crown" passes, "Leaders" by "Star" is refused as malformed.
            if (seg.size() != 1 || a.orderBy != IndexedChild(root)) return Malformed("These rows are ordered by one child only.");
            return Allow();
        }
        if (seg.size() != 2) return Forbidden();
        // Reads return before the owner test, so a signed-in player can read another player's row
        // but write only their own.
        if (a.op == DbOp::Read) return Allow();
        if (a.op != DbOp::Write || seg[1] != a.uid) return Forbidden();
        if (a.bytes > MaxRowBytes) return TooLarge();
        return online ? CheckRow(*a.value, a.uid, "UserID", {"Win", "Lose", "Level"})
                      : CheckRow(*a.value, a.uid, "Id", {"Crown", "Star", "Level"});
    }
    if (root == "feedback") {
        // The uid plays no part in this branch: feedback is accepted from a player who is not
        // signed in.
        if (seg.size() != 2 || a.op != DbOp::Write) return Forbidden();
        if (a.bytes > MaxFeedbackBytes) return TooLarge();
        return CheckFeedback(*a.value);
    }
    if (root == "SongRecord") {
        if (!signedIn) return NotSignedIn();
        // At most nine digits keeps the id at 999999999 or below, which fits an int32.
        if (seg.size() != 2 || !IsValidNumericId(seg[1]) || seg[1].size() > 9) return Malformed("A song id is a number.");
        if (a.op == DbOp::Read || a.op == DbOp::Increment) return Allow();
        return Forbidden();
    }
    if (root == "SongChart") {
        if (a.op == DbOp::Read) return Allow();
        return Forbidden();
    }
    return Forbidden();
}

}  // namespace Velmoor::Tambrel::Rules
