// The realtime database over Redis. A node is one key holding its JSON (keys hashed on their
// root segment, so that a root's keys stay together in a Redis cluster); the leaderboard parents
// keep a sorted set of their rows by the ordering child, whose ties Redis orders by member, the
// row's key, as the database order wants. An ordered read's finished answer is kept in Redis,
// stamped with its root's write generation. Every request passes the shared access rules first.
//   GET  /v1/db/PATH                 {"exists": bool, "value": node}
//   GET  /v1/db/PATH?orderBy=CHILD   {"exists": bool, "children": [{"key": k, "value": node}, ...]}
//   PUT  /v1/db/PATH                 body: the node's JSON
//   POST /v1/increment/SongRecord/ID counts one play
#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "rules/DbRules.h"
#include "server/ServerContext.h"
#include "server/ServerLog.h"
#include "server/OrderedAnswer.h"
#include "server/ServerModule.h"

namespace Velmoor::Tambrel::Server {

namespace {

std::string NodeKey(const std::vector<std::string>& seg) {
    std::string key = "db:{" + seg[0] + "}";
    for (size_t i = 1; i < seg.size(); ++i) key += "/" + seg[i];
    return key;
}
std::string IndexKey(const std::string& parent) { return "dbidx:{" + parent + "}"; }
std::string SongPlaysKey() { return "db:{SongRecord}:plays"; }
// Every write under a root moves the root's generation with it; a finished ordered answer is kept
// with the generation it was built at and served while that is still the current one.
std::string GenerationKey(const std::string& root) { return "dbgen:{" + root + "}"; }
std::string AnswerKey(const std::vector<std::string>& seg, const std::string& orderBy, const char* part) {
    std::string key = std::string("dbans:") + part + ":{" + seg[0] + "}";
    for (size_t i = 1; i < seg.size(); ++i) key += "/" + seg[i];
    return key + "?" + orderBy;
}
// The rows written under a root, newest last, one entry per generation step: a row's key, or an
// empty entry for a write that is not one row of an index (a kept answer is then built afresh).
std::string ChangeLogKey(const std::string& root) { return "dbchg:{" + root + "}"; }
constexpr const char* kChangeLogKeep = "-256";
// A kept answer at most this many generations behind is patched rather than built afresh.
constexpr long long kMaxPatchedWrites = 64;
constexpr const char* kMaxPatchedFrom = "-64";
// A kept answer that nobody reads goes after this many seconds.
constexpr const char* kAnswerSeconds = "3600";

// Rows of an ordered read are fetched by MGET in chunks of this many keys.
constexpr size_t kRowsPerFetch = 10000;

bool Deny(httplib::Response& res, const Rules::DbVerdict& v) {
    if (v) return false;
    SendError(res, v.status, v.code, v.message);
    return true;
}

// A 200 JSON answer sent from text that `owner` keeps alive, without copying it into the
// response; `after` runs once the response has gone out (or failed).
void SendText(httplib::Response& res, std::shared_ptr<const void> owner, std::string_view text,
              std::function<void()> after = nullptr) {
    res.status = 200;
    res.set_content_provider(
        text.size(), "application/json",
        [owner, text](size_t offset, size_t length, httplib::DataSink& sink) {
            return sink.write(text.data() + offset, std::min(length, text.size() - offset));
        },
        [owner, after = std::move(after)](bool) {
            if (after) after();
        });
}

nlohmann::json ParseStored(const std::string& text) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    return j.is_discarded() ? nlohmann::json() : j;
}

}  // namespace

class DatabaseModule : public ServerModule {
public:
    std::vector<OptionSpec> Options() const override {
        return {{"db-writes-per-minute", "database writes one player may make per minute", "120"}};
    }

    void Register(ServerContext& ctx) override {
        writesPerMinute_ = ctx.Settings().IntOption("db-writes-per-minute");
        ctx.Get(R"(/v1/db/(.+))", [this, &ctx](const httplib::Request& req, httplib::Response& res) {
            const std::string uid = ctx.Authenticate(req).value_or("");
            const std::string path = req.matches[1];
            if (req.has_param("orderBy")) Query(ctx, uid, path, req.get_param_value("orderBy"), res);
            else Read(ctx, uid, path, res);
        });
        ctx.Put(R"(/v1/db/(.+))", [this, &ctx](const httplib::Request& req, httplib::Response& res) {
            Write(ctx, req, req.matches[1], res);
        });
        ctx.Post(R"(/v1/increment/(.+))", [this, &ctx](const httplib::Request& req, httplib::Response& res) {
            Increment(ctx, req, req.matches[1], res);
        });
    }

private:
    void Read(ServerContext& ctx, const std::string& uid, const std::string& path, httplib::Response& res) {
        if (Deny(res, Rules::CheckDbAccess(Rules::DbAccess(Rules::DbOp::Read, path, uid)))) return;
        auto seg = Rules::SplitDbPath(path);
        if (seg[0] == "SongRecord") {
            RedisReply plays = ctx.Redis().Command({"HGET", SongPlaysKey(), seg[1]});
            if (plays.IsNil()) return SendJson(res, 200, {{"exists", false}});
            SendJson(res, 200, {{"exists", true}, {"value", {{"ID", std::stoi(seg[1])}, {"Play", std::stoll(plays.str)}}}});
            return;
        }
        RedisReply r = ctx.Redis().Command({"GET", NodeKey(seg)});
        if (!r.IsString()) return SendJson(res, 200, {{"exists", false}});
        SendJson(res, 200, {{"exists", true}, {"value", ParseStored(r.str)}});
    }

    void Query(ServerContext& ctx, const std::string& uid, const std::string& path, const std::string& orderBy,
               httplib::Response& res) {
        Rules::DbAccess access(Rules::DbOp::Query, path, uid);
        access.orderBy = orderBy;
        if (Deny(res, Rules::CheckDbAccess(access))) return;
        auto seg = Rules::SplitDbPath(path);
        // The answer is the same for every reader the rules let through, so it is kept in Redis,
        // where every server process finds it; one MGET reads the generation and the kept answer
        // at one instant.
        const std::string genKey = GenerationKey(seg[0]);
        const std::string stampKey = AnswerKey(seg, orderBy, "gen");
        const std::string answerKey = AnswerKey(seg, orderBy, "text");
        // The same transaction reads the latest changes, should the kept answer be behind.
        auto kept = std::make_shared<RedisRawReply>(std::move(
            ctx.Redis()
                .PipelineRaw({{"MULTI"},
                              {"MGET", genKey, stampKey, answerKey},
                              {"LRANGE", ChangeLogKey(seg[0]), kMaxPatchedFrom, "-1"},
                              {"EXEC"}})
                .back()));
        const RedisView state = kept->View();
        if (state.Size() != 2 || state[0].Size() != 3) throw RedisUnavailable("the kept answer could not be read");
        const RedisView k = state[0];
        const std::string generation = k[0].IsString() ? std::string(k[0].Str()) : "0";
        if (k[1].IsString() && k[2].IsString() && k[1].Str() == generation) return SendText(res, kept, k[2].Str());
        std::string patchedAt = generation;
        if (auto patched = Patch(ctx, seg, state, patchedAt, path)) {
            kept.reset();
            return SendText(res, patched, *patched, [&ctx, patched, genKey, stampKey, answerKey, patchedAt, path] {
                KeepAnswer(ctx, genKey, stampKey, answerKey, patchedAt, *patched, path);
            });
        }
        kept.reset();
        // The index, then the nodes by MGET: a script that walks a big index row by row holds
        // Redis several times longer. A row written between the two steps shows its new value; a
        // row whose node is gone is left out. The replies are read where hiredis parsed them.
        RedisRawReply index = std::move(ctx.Redis().PipelineRaw({{"ZRANGE", IndexKey(seg[0]), "0", "-1"}})[0]);
        const RedisView rows = index.View();
        const std::string prefix = NodeKey(seg) + "/";
        std::string keys;
        size_t keyBytes = 0;
        for (size_t i = 0; i < rows.Size(); ++i) keyBytes += prefix.size() + rows[i].Str().size();
        keys.reserve(keyBytes);  // never grows below, so the views into it stay valid
        std::vector<RedisArgs> fetches;
        for (size_t first = 0; first < rows.Size(); first += kRowsPerFetch) {
            RedisArgs& cmd = fetches.emplace_back(RedisArgs{"MGET"});
            for (size_t i = first; i < std::min(rows.Size(), first + kRowsPerFetch); ++i) {
                const size_t at = keys.size();
                keys += prefix;
                keys += rows[i].Str();
                cmd.emplace_back(keys.data() + at, keys.size() - at);
            }
        }
        // The stored nodes are the server's own compact JSON (every write is parsed and dumped
        // again), so the answer is put together from them as text: a big board is answered in a
        // fraction of the time it takes to parse and write them again row by row. Each chunk goes
        // in as it arrives, while Redis reads the next.
        auto body = std::make_shared<std::string>("{\"children\":[");
        size_t count = 0;
        auto append = [&](size_t c, RedisView chunk) {
            size_t need = 0;
            for (size_t j = 0; j < chunk.Size(); ++j) need += chunk[j].Str().size() + 24 + prefix.size();
            if (body->capacity() < body->size() + need) body->reserve(body->size() + need * (fetches.size() - c) + 64);
            for (size_t j = 0; j < chunk.Size(); ++j) {
                const std::string_view node = chunk[j].Str();
                if (node.empty()) continue;
                if (count++) *body += ',';
                AppendOrderedEntry(*body, rows[c * kRowsPerFetch + j].Str(), node);
            }
        };
        if (!fetches.empty()) ctx.Redis().PipelineEach(fetches, append);
        *body += "],\"exists\":";
        *body += count ? "true}" : "false}";
        // Kept once the reader has its answer: nothing of it waits on the 10 MB going into Redis.
        SendText(res, body, *body, [&ctx, body, genKey, stampKey, answerKey, generation, path] {
            KeepAnswer(ctx, genKey, stampKey, answerKey, generation, *body, path);
        });
    }

    // The kept answer brought up to the current generation when the writes since its stamp are
    // few and each one row of this index: their old entries out, their rows as they stand now in,
    // the rest copied. Null when the answer is to be built afresh. `state` is the generation,
    // stamp and kept text, and the latest changes, read at one instant; `generation` comes back
    // as the one the patched answer shows.
    static std::shared_ptr<std::string> Patch(ServerContext& ctx, const std::vector<std::string>& seg, RedisView state,
                                              std::string& generation, const std::string& path) {
        const std::string_view child = seg.size() == 1 ? Rules::IndexedChild(seg[0]) : std::string_view();
        const RedisView k = state[0];
        long long now = 0, stamp = 0;
        if (child.empty() || !k[1].IsString() || !k[2].IsString() || !ParseCount(generation, now) ||
            !ParseCount(k[1].Str(), stamp) || now <= stamp)
            return nullptr;
        std::vector<std::string_view> keys;
        if (!WrittenSince(state[1], stamp, now, keys)) return nullptr;
        // The changed rows are read with the generation: when a write came in since, the rows
        // written up to the new generation are read again, a few times at most. The keys are
        // views into the replies, which stay while the patch is made.
        const std::string genKey = GenerationKey(seg[0]);
        const std::string indexKey = IndexKey(seg[0]);
        const std::string changesKey = ChangeLogKey(seg[0]);
        std::vector<RedisRawReply> reads;
        std::optional<RedisView> rows, found;
        for (int attempt = 0;; ++attempt) {
            if (attempt == 3) return nullptr;
            std::vector<std::string> nodeKeys;
            nodeKeys.reserve(keys.size());
            RedisArgs nodes{"MGET"}, scores{"ZMSCORE", indexKey};
            for (auto key : keys) {
                nodes.push_back(nodeKeys.emplace_back(NodeKey(seg) + "/" + std::string(key)));
                scores.push_back(key);
            }
            const RedisView v = reads.emplace_back(AtOneInstant(ctx, genKey, changesKey, {nodes, scores})).View();
            if (v.Size() != 4) return nullptr;
            if (v[0].Str() == generation) {
                rows = v[2];
                found = v[3];
                break;
            }
            long long moved = 0;
            if (!v[0].IsString() || !ParseCount(v[0].Str(), moved) || moved <= now || !WrittenSince(v[1], stamp, moved, keys))
                return nullptr;
            now = moved;
            generation = std::string(v[0].Str());
        }
        if (!rows || rows->Size() != keys.size() || found->Size() != keys.size()) return nullptr;
        std::vector<ChangedRow> changed;
        for (size_t i = 0; i < keys.size(); ++i) {
            ChangedRow row{keys[i], (*rows)[i].Str(), std::nullopt};
            const RedisView score = (*found)[i];
            if (score.IsString()) {
                double value = 0;
                if (!ParseScore(score.Str(), value)) return nullptr;
                row.score = value;
            } else if (score.Type() != RedisReply::Type::Nil) {
                return nullptr;
            }
            changed.push_back(row);
        }
        OrderedAnswerPatch patch(child);
        if (!patch.Parse(k[2].Str()) || !patch.Plan(std::move(changed))) {
            ServerLog::Error("the kept ordered answer of " + path + " could not be patched; built afresh");
            return nullptr;
        }
        // The places were found by the ordering child in the rows' texts; the index must agree
        // for the rows on either side of each place. A row written since is not taken on trust.
        if (!patch.Neighbours().empty()) {
            RedisArgs check{"ZMSCORE", indexKey};
            for (const auto& n : patch.Neighbours()) check.push_back(n.key);
            const RedisView v = reads.emplace_back(AtOneInstant(ctx, genKey, changesKey, {check})).View();
            if (v.Size() != 3 || v[2].Size() != patch.Neighbours().size()) return nullptr;
            if (v[0].Str() != generation) {
                long long moved = 0;
                std::vector<std::string_view> later;
                if (!v[0].IsString() || !ParseCount(v[0].Str(), moved) || !WrittenSince(v[1], now, moved, later)) return nullptr;
                for (const auto& n : patch.Neighbours())
                    if (std::find(later.begin(), later.end(), n.key) != later.end()) return nullptr;
            }
            for (size_t i = 0; i < v[2].Size(); ++i) {
                double score = 0;
                if (!v[2][i].IsString() || !ParseScore(v[2][i].Str(), score) || score != patch.Neighbours()[i].score) {
                    ServerLog::Error("the kept ordered answer of " + path + " disagrees with its index; built afresh");
                    return nullptr;
                }
            }
        }
        ServerLog::Debug("ordered answer of " + path + " patched for " + std::to_string(keys.size()) + " rows");
        return std::make_shared<std::string>(patch.Build());
    }

    // The generation, the latest changes and what `commands` read, at one instant.
    static RedisRawReply AtOneInstant(ServerContext& ctx, const std::string& genKey, const std::string& changesKey,
                                      std::vector<RedisArgs> commands) {
        commands.insert(commands.begin(), {{"MULTI"}, {"GET", genKey}, {"LRANGE", changesKey, kMaxPatchedFrom, "-1"}});
        commands.push_back({"EXEC"});
        return std::move(ctx.Redis().PipelineRaw(commands).back());
    }

    // The distinct rows written from generation `from` to `to`, taken from the latest entries of
    // the change log at `to` (one entry per step, newest last); false when the log cannot tell:
    // too many steps, fewer entries than steps (writes it never saw), or a write not of one row.
    static bool WrittenSince(RedisView log, long long from, long long to, std::vector<std::string_view>& keys) {
        keys.clear();
        const long long steps = to - from;
        if (steps < 0 || steps > kMaxPatchedWrites || static_cast<long long>(log.Size()) < steps) return false;
        for (size_t i = log.Size() - static_cast<size_t>(steps); i < log.Size(); ++i) {
            if (!log[i].IsString() || log[i].Str().empty()) return false;
            if (std::find(keys.begin(), keys.end(), log[i].Str()) == keys.end()) keys.push_back(log[i].Str());
        }
        return true;
    }

    static bool ParseCount(std::string_view text, long long& out) {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && end == text.data() + text.size() && !text.empty();
    }
    static bool ParseScore(std::string_view text, double& out) {
        const std::string s(text);
        char* end = nullptr;
        out = std::strtod(s.c_str(), &end);
        return !s.empty() && end == s.c_str() + s.size() && !std::isnan(out);
    }

    // Stamped with the generation read before the build: a write since then has moved the
    // generation on, and as generations only grow, such an answer is never served. It is not
    // even stored then (WATCH covers a write between the check and the EXEC), so an answer
    // outlived by a write never takes the place of a newer one.
    static void KeepAnswer(ServerContext& ctx, const std::string& genKey, const std::string& stampKey,
                           const std::string& answerKey, const std::string& generation, const std::string& body,
                           const std::string& path) noexcept {
        try {
            auto c = ctx.Redis().Acquire();
            auto now = c->Pipeline({{"WATCH", genKey}, {"GET", genKey}});
            if ((now[1].IsString() ? now[1].str : "0") != generation) {
                c->Command({"UNWATCH"});
                return;
            }
            auto stored = c->PipelineArgs({{"MULTI"},
                                           {"SET", stampKey, generation, "EX", kAnswerSeconds},
                                           {"SET", answerKey, body, "EX", kAnswerSeconds},
                                           {"EXEC"}});
            if (stored.back().type != RedisReply::Type::Array && !stored.back().IsNil()) {
                ServerLog::Error("the ordered answer of " + path + " was not kept: " + stored.back().str);
                c->Command({"UNWATCH"});  // the connection goes back to the pool clean
            }
        } catch (const std::exception& e) {
            ServerLog::Error("the ordered answer of " + path + " was not kept: " + e.what());
        }
    }

    bool Throttled(ServerContext& ctx, const std::string& who, httplib::Response& res) {
        if (ctx.Allow("dbw:" + who, writesPerMinute_, 60)) return false;
        SendError(res, 429, "rate_limited", "Too many writes; try again in a minute.");
        return true;
    }

    void Write(ServerContext& ctx, const httplib::Request& req, const std::string& path, httplib::Response& res) {
        const std::string uid = ctx.Authenticate(req).value_or("");
        std::string why;
        auto value = ParseJsonBody(req.body, &why);
        if (!value) return SendError(res, 400, "bad_json", why);
        Rules::DbAccess access(Rules::DbOp::Write, path, uid);
        access.value = &*value;
        access.bytes = req.body.size();
        if (Deny(res, Rules::CheckDbAccess(access))) return;
        if (Throttled(ctx, uid.empty() ? "ip:" + req.remote_addr : uid, res)) return;
        auto seg = Rules::SplitDbPath(path);
        const std::string text = value->dump();
        const std::string nodeKey = NodeKey(seg);
        // The game writes the player's own row before every leaderboard read; a write that finds
        // its text already stored changes nothing, so the kept ordered answer stays good. That is
        // sound with a plain GET before the transaction: the write takes effect at the GET, where
        // the node already holds this text, so the index holds its place (both change only
        // together) and any answer stamped with the current generation already shows it. A
        // different write that commits after the GET moves the generation itself and comes after
        // this one in the order; one that committed before it is what the GET saw, and then the
        // texts differ and this write goes through in full.
        RedisReply stored = ctx.Redis().Command({"GET", nodeKey});
        if (stored.IsString() && stored.str == text) {
            ServerLog::Debug("db write " + path + " unchanged");
            return SendJson(res, 200, {{"ok", true}});
        }
        std::string_view child = seg.size() == 2 ? Rules::IndexedChild(seg[0]) : std::string_view();
        // The node, its place in the index and the root's generation change together.
        std::vector<std::vector<std::string>> commands{{"MULTI"}, {"SET", nodeKey, text}};
        if (!child.empty())
            commands.push_back({"ZADD", IndexKey(seg[0]), std::to_string((*value)[std::string(child)].get<int64_t>()), seg[1]});
        commands.push_back({"INCR", GenerationKey(seg[0])});
        commands.push_back({"RPUSH", ChangeLogKey(seg[0]), child.empty() ? std::string() : seg[1]});
        commands.push_back({"LTRIM", ChangeLogKey(seg[0]), kChangeLogKeep, "-1"});
        commands.push_back({"EXEC"});
        auto replies = ctx.Redis().Pipeline(commands);
        if (replies.back().type != RedisReply::Type::Array) throw RedisUnavailable("the write did not commit");
        ServerLog::Debug("db write " + path + " (" + std::to_string(text.size()) + " bytes)");
        SendJson(res, 200, {{"ok", true}});
    }

    void Increment(ServerContext& ctx, const httplib::Request& req, const std::string& path, httplib::Response& res) {
        const std::string uid = ctx.Authenticate(req).value_or("");
        if (Deny(res, Rules::CheckDbAccess(Rules::DbAccess(Rules::DbOp::Increment, path, uid)))) return;
        if (Throttled(ctx, uid, res)) return;
        auto seg = Rules::SplitDbPath(path);
        RedisReply r = ctx.Redis().Command({"HINCRBY", SongPlaysKey(), seg[1], "1"});
        SendJson(res, 200, {{"ID", std::stoi(seg[1])}, {"Play", r.integer}});
    }

    int writesPerMinute_ = 120;
};

TAMBREL_SERVER_MODULE(DatabaseModule)

}  // namespace Velmoor::Tambrel::Server
