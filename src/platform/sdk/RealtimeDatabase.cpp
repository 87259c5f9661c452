/*
 * Reads a named field out of a snapshot's JSON text, and gives databases a default shared ordered
 * read built on their plain one, at the cost of one snapshot copy.
 */
#include "platform/sdk/RealtimeDatabase.h"

#include <nlohmann/json.hpp>

namespace eng {

std::string DbSnapshot::Child(const std::string& name) const {
    // Parsing without exceptions: malformed or empty text gives a discarded value, which is no
    // object, and so "".
    auto j = nlohmann::json::parse(rawJson, nullptr, false);
    if (!j.is_object()) return "";
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return "";
    // With {"n":5,"s":"a"}, "n" gives 5 and "s" gives a without its quotes.
    return it->is_string() ? it->get<std::string>() : it->dump();
}

void RealtimeDatabase::GetOrderedByChildShared(const std::string& path, const std::string& child, DbSharedCallback done) {
    GetOrderedByChild(path, child, [done = std::move(done)](const DbResult& r) {
        DbResult outcome;
        outcome.status = r.status;
        outcome.error = r.error;
        outcome.code = r.code;
        std::shared_ptr<const DbSnapshot> snapshot;
        if (r.status == DbStatus::Completed) snapshot = std::make_shared<const DbSnapshot>(r.snapshot);
        if (done) done(outcome, std::move(snapshot));
    });
}

}  // namespace eng
