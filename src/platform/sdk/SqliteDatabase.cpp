// The embedded realtime database: one row per node in an SQLite file, the same access rules and
// order as the server, completions through the dispatcher.
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "platform/engine/Dispatcher.h"
#include "platform/engine/Log.h"
#include "platform/sdk/RealtimeDatabase.h"
#include "platform/sdk/WorkQueue.h"
#include "rules/DbOrder.h"
#include "rules/DbRules.h"

namespace eng {

namespace {

using Velmoor::Tambrel::Rules::CheckDbAccess;
using Velmoor::Tambrel::Rules::DbAccess;
using Velmoor::Tambrel::Rules::DbOp;

DbResult Refused(const Velmoor::Tambrel::Rules::DbVerdict& v) {
    DbResult r;
    r.status = DbStatus::Faulted;
    r.error = v.message;
    r.code = v.status;
    return r;
}

DbResult Faulted(std::string why) {
    DbResult r;
    r.error = std::move(why);
    return r;
}

class SqliteDatabase : public RealtimeDatabase {
public:
    SqliteDatabase(const std::string& file, std::function<std::string()> uid) : uid_(std::move(uid)) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK) {
            Log::Error("The local database cannot be opened: " + std::string(db_ ? sqlite3_errmsg(db_) : "no memory"));
            sqlite3_close(db_);
            db_ = nullptr;
            return;
        }
        sqlite3_busy_timeout(db_, 2000);
        Exec("PRAGMA journal_mode=WAL");
        Exec("CREATE TABLE IF NOT EXISTS nodes (path TEXT PRIMARY KEY, parent TEXT NOT NULL, key TEXT NOT NULL, "
             "json TEXT NOT NULL)");
        Exec("CREATE INDEX IF NOT EXISTS nodes_parent ON nodes(parent)");
    }
    ~SqliteDatabase() override {
        work_.reset();
        if (db_) sqlite3_close(db_);
    }

    void Set(const std::string& path, const std::string& rawJson, DbCallback done) override {
        const std::string uid = uid_();
        Run(std::move(done), [this, path, rawJson, uid] {
            auto value = nlohmann::json::parse(rawJson, nullptr, false);
            if (value.is_discarded()) return Faulted("The value is not valid JSON.");
            DbAccess a(DbOp::Write, path, uid);
            a.value = &value;
            a.bytes = rawJson.size();
            if (auto v = CheckDbAccess(a); !v) return Refused(v);
            auto slash = path.rfind('/');
            const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
            const std::string key = slash == std::string::npos ? path : path.substr(slash + 1);
            if (!Step("INSERT OR REPLACE INTO nodes(path, parent, key, json) VALUES(?, ?, ?, ?)",
                      {path, parent, key, value.dump()}))
                return Faulted(Error());
            DbResult r;
            r.status = DbStatus::Completed;
            return r;
        });
    }

    void Get(const std::string& path, DbCallback done) override {
        const std::string uid = uid_();
        Run(std::move(done), [this, path, uid] {
            if (auto v = CheckDbAccess(DbAccess(DbOp::Read, path, uid)); !v) return Refused(v);
            DbResult r;
            r.status = DbStatus::Completed;
            r.snapshot.key = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
            bool ok = Query("SELECT json FROM nodes WHERE path = ?", {path}, [&](sqlite3_stmt* s) {
                r.snapshot.exists = true;
                r.snapshot.rawJson = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            });
            return ok ? r : Faulted(Error());
        });
    }

    void GetOrderedByChild(const std::string& path, const std::string& child, DbCallback done) override {
        const std::string uid = uid_();
        Run(std::move(done), [this, path, child, uid] {
            DbAccess a(DbOp::Query, path, uid);
            a.orderBy = child;
            if (auto v = CheckDbAccess(a); !v) return Refused(v);
            std::vector<Velmoor::Tambrel::Rules::DbChild> rows;
            bool ok = Query("SELECT key, json FROM nodes WHERE parent = ?", {path}, [&](sqlite3_stmt* s) {
                rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                                  nlohmann::json::parse(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                                                        nullptr, false));
            });
            if (!ok) return Faulted(Error());
            Velmoor::Tambrel::Rules::SortByChild(rows, child);
            DbResult r;
            r.status = DbStatus::Completed;
            r.snapshot.key = path;
            r.snapshot.exists = !rows.empty();
            for (auto& [key, node] : rows) r.snapshot.children.push_back({true, key, node.dump(), {}});
            return r;
        });
    }

    void Increment(const std::string& path, DbCallback done) override {
        const std::string uid = uid_();
        Run(std::move(done), [this, path, uid] {
            if (auto v = CheckDbAccess(DbAccess(DbOp::Increment, path, uid)); !v) return Refused(v);
            const std::string id = path.substr(path.rfind('/') + 1);
            // One statement, so two counters at once cannot lose a play.
            const std::string fresh = nlohmann::json{{"ID", std::stoi(id)}, {"Play", 1}}.dump();
            if (!Step("INSERT INTO nodes(path, parent, key, json) VALUES(?, 'SongRecord', ?, ?) ON CONFLICT(path) DO "
                      "UPDATE SET json = json_set(json, '$.Play', COALESCE(json_extract(json, '$.Play'), 0) + 1)",
                      {path, id, fresh}))
                return Faulted(Error());
            DbResult r;
            r.status = DbStatus::Completed;
            Query("SELECT json FROM nodes WHERE path = ?", {path}, [&](sqlite3_stmt* s) {
                r.snapshot.exists = true;
                r.snapshot.rawJson = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            });
            return r;
        });
    }

    void Flush() override { work_->Flush(); }

private:
    void Run(DbCallback done, std::function<DbResult()> job) {
        work_->Post([this, done = std::move(done), job = std::move(job)] {
            DbResult r = db_ ? job() : Faulted("The local database is not open.");
            Dispatcher::Enqueue([done, r] {
                if (done) done(r);
            });
        });
    }
    std::string Error() const { return db_ ? sqlite3_errmsg(db_) : "not open"; }
    void Exec(const char* sql) {
        if (db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            Log::Error(std::string("Local database: ") + sqlite3_errmsg(db_));
    }
    bool Query(const char* sql, const std::vector<std::string>& args, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) return false;
        for (size_t i = 0; i < args.size(); ++i)
            sqlite3_bind_text(s, static_cast<int>(i + 1), args[i].c_str(), static_cast<int>(args[i].size()), SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            if (row) row(s);
        sqlite3_finalize(s);
        return rc == SQLITE_DONE;
    }
    bool Step(const char* sql, const std::vector<std::string>& args) { return Query(sql, args, {}); }

    sqlite3* db_ = nullptr;
    std::function<std::string()> uid_;
    std::unique_ptr<WorkQueue> work_ = std::make_unique<WorkQueue>();
};

}  // namespace

std::unique_ptr<RealtimeDatabase> MakeSqliteDatabase(const std::string& file, std::function<std::string()> uid) {
    return std::make_unique<SqliteDatabase>(file, std::move(uid));
}

}  // namespace eng
