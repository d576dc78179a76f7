#include "platform/store/preference_store.h"

#include <sqlite3.h>

#include <ctime>
#include <limits>
#include <map>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/store/paths.h"

namespace engine {

namespace {

// The file layout. application_id tells our file from any other SQLite database; the
// schema version (user_version) is what a later game would migrate from.
constexpr int kApplicationId = 0x54455353;  // "TESS"
constexpr int kSchemaVersion = 1;

// Another connection may hold the write lock for the length of one save (a few ms); wait
// rather than fail. Milliseconds.
constexpr int kBusyTimeoutMs = 5000;

// One row per key. `kind` says how to read `value`, which has no declared type, so SQLite
// keeps integers as integers and text as text. Booleans are the integers 0 and 1 with
// their own kind, so a boolean never reads as an integer. The CHECK keeps rows that do not
// match their kind out of the file altogether.
constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value NOT NULL,"
    " CHECK ((kind = 0 AND typeof(value) = 'integer')"
    "     OR (kind = 1 AND typeof(value) = 'text')"
    "     OR (kind = 2 AND typeof(value) = 'integer' AND value IN (0, 1)))"
    ") WITHOUT ROWID";

enum class Kind : int { Int = 0, String = 1, Bool = 2 };

using Value = std::variant<int, std::string, bool>;

// Owns one prepared statement.
class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt); }

  int Prepare(sqlite3* db, const char* sql) {
    Finalize();
    return sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  }
  void Finalize() {
    sqlite3_finalize(stmt);
    stmt = nullptr;
  }
  sqlite3_stmt* get() const { return stmt; }

 private:
  sqlite3_stmt* stmt = nullptr;
};

// A failed step while opening: `damaged` when the file itself is at fault (not a SQLite
// file, corrupt pages, someone else's tables), as opposed to the disk or permissions.
struct OpenFailure {
  bool damaged = false;
  std::string reason;
};

bool IsDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string SqliteError(sqlite3* db, int code) {
  return Format("{0} (SQLite code {1})", db ? sqlite3_errmsg(db) : sqlite3_errstr(code), code);
}

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path result = path;
  result += std::string(suffix);
  return result;
}

bool Exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// "prefs.db.damaged-20250131-174502" (UTC), with "-2", "-3", ... when a file of that name
// is already there, so an earlier damaged file is never overwritten.
std::filesystem::path FreeSetAsideName(const std::filesystem::path& path) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::filesystem::path base = WithSuffix(path, Format(".damaged-{0}", stamp));
  std::filesystem::path candidate = base;
  for (int n = 2; Exists(candidate) || Exists(WithSuffix(candidate, "-wal")); ++n) {
    candidate = WithSuffix(base, Format("-{0}", n));
  }
  return candidate;
}

}  // namespace

struct PreferenceStore::Impl {
  std::filesystem::path path;
  OpenState state = OpenState::Unavailable;
  std::filesystem::path setAsidePath;
  sqlite3* db = nullptr;
  Statement select;
  // Changes since the last save, by key; an empty optional is a deletion.
  std::map<std::string, std::optional<Value>, std::less<>> pending;
  // DeleteAll() was called since the last save: the file's rows no longer count.
  bool clearPending = false;

  ~Impl() { Close(); }

  void Close() {
    select.Finalize();
    sqlite3_close_v2(db);
    db = nullptr;
  }

  // Runs one statement to the end; with `result`, keeps the first column of its first row.
  int Exec(const char* sql, std::string* result = nullptr) {
    Statement stmt;
    int rc = stmt.Prepare(db, sql);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      if (result) {
        const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
        *result = text ? reinterpret_cast<const char*>(text) : "";
        result = nullptr;  // first row only
      }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  int QueryInt(const char* sql, int* value) {
    Statement stmt;
    int rc = stmt.Prepare(db, sql);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    *value = sqlite3_column_int(stmt.get(), 0);
    return SQLITE_OK;
  }

  std::optional<OpenFailure> Fail(int rc, std::string_view step) {
    return OpenFailure{IsDamage(rc), Format("{0}: {1}", step, SqliteError(db, rc))};
  }

  // Opens the file and checks it is ours; on success `db` is ready and `state` is Opened
  // or Created.
  std::optional<OpenFailure> TryOpen() {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, "open");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // The first read of the header is where a file that is not a database shows.
    int objects = 0, applicationId = 0, version = 0;
    if ((rc = QueryInt("SELECT count(*) FROM sqlite_schema", &objects)) != SQLITE_OK ||
        (rc = QueryInt("PRAGMA application_id", &applicationId)) != SQLITE_OK ||
        (rc = QueryInt("PRAGMA user_version", &version)) != SQLITE_OK) {
      return Fail(rc, "read header");
    }

    if (objects == 0 && applicationId == 0 && version == 0) {
      // A new (or zero-length) file. The table and the header fields go in together, so a
      // crash here leaves either nothing or a whole schema.
      if ((rc = Exec("BEGIN IMMEDIATE")) != SQLITE_OK || (rc = Exec(kCreateSchema)) != SQLITE_OK ||
          (rc = Exec(Format("PRAGMA application_id = {0}", kApplicationId).c_str())) != SQLITE_OK ||
          (rc = Exec(Format("PRAGMA user_version = {0}", kSchemaVersion).c_str())) != SQLITE_OK ||
          (rc = Exec("COMMIT")) != SQLITE_OK) {
        auto failure = Fail(rc, "create schema");
        if (!sqlite3_get_autocommit(db)) Exec("ROLLBACK");
        return failure;
      }
      state = OpenState::Created;
    } else {
      if (applicationId != kApplicationId) {
        return OpenFailure{true,
                           Format("not a preferences file (application id {0})", applicationId)};
      }
      if (version != kSchemaVersion) {
        return OpenFailure{true, Format("unknown schema version {0}", version)};
      }
      if (auto failure = CheckColumns()) return failure;
      std::string check;
      if ((rc = Exec("PRAGMA quick_check", &check)) != SQLITE_OK) {
        return Fail(rc, "check pages");
      }
      if (check != "ok") return OpenFailure{true, Format("check pages: {0}", check)};
      state = OpenState::Opened;
    }

    // WAL: a save appends its pages to the log and commits with one frame, so a crash at
    // any moment leaves the previous save or the new one. synchronous=FULL syncs the log
    // on every commit: once Save() has returned, the values survive a power cut as well,
    // not only a crashed or killed game (NORMAL could lose the last saves then). A save
    // costs ~0.4 ms that way, and the game saves a few times a round.
    std::string mode;
    if ((rc = Exec("PRAGMA journal_mode = WAL", &mode)) != SQLITE_OK) {
      return Fail(rc, "journal mode");
    }
    if (mode != "wal") {
      // Some file systems cannot share memory for WAL; a rollback journal is just as
      // atomic, only slower.
      Debug::LogWarning(Format("Preferences file '{0}' uses journal mode '{1}' instead of WAL",
                               path.string(), mode));
    }
    if ((rc = Exec("PRAGMA synchronous = FULL")) != SQLITE_OK) return Fail(rc, "synchronous");
    if ((rc = select.Prepare(db, "SELECT kind, value FROM preferences WHERE key = ?1")) !=
        SQLITE_OK) {
      return Fail(rc, "prepare");
    }
    return std::nullopt;
  }

  std::optional<OpenFailure> CheckColumns() {
    Statement info;
    int rc = info.Prepare(db, "SELECT name FROM pragma_table_info('preferences') ORDER BY cid");
    if (rc != SQLITE_OK) return Fail(rc, "read schema");
    std::string columns;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
      if (!columns.empty()) columns += ",";
      columns += reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0));
    }
    if (rc != SQLITE_DONE) return Fail(rc, "read schema");
    if (columns != "key,kind,value") {
      return OpenFailure{true, Format("unexpected preferences table columns '{0}'", columns)};
    }
    return std::nullopt;
  }

  // Moves the damaged file, with its WAL and rollback journal, to a free name next to it.
  bool SetAside(std::string* error) {
    const std::filesystem::path target = FreeSetAsideName(path);
    std::error_code ec;
    std::filesystem::rename(path, target, ec);
    if (ec) {
      *error = ec.message();
      return false;
    }
    for (const char* suffix : {"-wal", "-journal"}) {
      const std::filesystem::path from = WithSuffix(path, suffix);
      if (!Exists(from)) continue;
      std::filesystem::rename(from, WithSuffix(target, suffix), ec);
      if (ec) std::filesystem::remove(from, ec);
    }
    // The shared-memory index is rebuilt from the log; it is no evidence.
    std::filesystem::remove(WithSuffix(path, "-shm"), ec);
    setAsidePath = target;
    return true;
  }

  void Open() {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
      Debug::LogError(
          Format("Could not create the folder of preferences file '{0}': {1}; preferences will not "
                 "be kept",
                 path.string(), ec.message()));
      return;
    }
    std::optional<OpenFailure> failure = TryOpen();
    if (!failure) return;
    Close();
    if (!failure->damaged) {
      Debug::LogError(
          Format("Could not open preferences file '{0}': {1}; preferences will not "
                 "be kept",
                 path.string(), failure->reason));
      state = OpenState::Unavailable;
      return;
    }
    std::string error;
    if (!SetAside(&error)) {
      Debug::LogError(
          Format("Preferences file '{0}' is damaged ({1}) and could not be moved "
                 "aside: {2}; preferences will not be kept",
                 path.string(), failure->reason, error));
      state = OpenState::Unavailable;
      return;
    }
    Debug::LogError(
        Format("Preferences file '{0}' is damaged ({1}); moved it to '{2}', starting with defaults",
               path.string(), failure->reason, setAsidePath.string()));
    failure = TryOpen();
    if (failure) {
      Close();
      Debug::LogError(
          Format("Could not open preferences file '{0}': {1}; preferences will not "
                 "be kept",
                 path.string(), failure->reason));
      state = OpenState::Unavailable;
      return;
    }
    state = OpenState::Recovered;
  }

  std::optional<Value> ReadSaved(std::string_view key) const {
    sqlite3_stmt* stmt = select.get();
    std::optional<Value> value;
    int rc = BindText(stmt, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const int kind = sqlite3_column_int(stmt, 0);
      const int type = sqlite3_column_type(stmt, 1);
      if (kind == static_cast<int>(Kind::String) && type == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        value = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1)));
      } else if (type == SQLITE_INTEGER) {
        const sqlite3_int64 number = sqlite3_column_int64(stmt, 1);
        if (kind == static_cast<int>(Kind::Int) && number >= std::numeric_limits<int>::min() &&
            number <= std::numeric_limits<int>::max()) {
          value = static_cast<int>(number);
        } else if (kind == static_cast<int>(Kind::Bool) && (number == 0 || number == 1)) {
          value = number == 1;
        }
      }
    } else if (rc != SQLITE_DONE) {
      Debug::LogError(Format("Could not read preference '{0}' from '{1}': {2}", key, path.string(),
                             SqliteError(db, rc)));
    }
    // Resetting ends the read transaction, so later reads see other connections' saves.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return value;
  }

  std::optional<Value> Read(std::string_view key) const {
    if (auto it = pending.find(key); it != pending.end()) return it->second;
    if (clearPending || !db) return std::nullopt;
    return ReadSaved(key);
  }

  void Write(std::string_view key, std::optional<Value> value) {
    if (auto it = pending.find(key); it != pending.end()) {
      it->second = std::move(value);
    } else {
      pending.emplace(std::string(key), std::move(value));
    }
  }

  SaveResult SaveFailure(std::string_view step, int rc) {
    SaveResult result{false, Format("Could not save preferences to '{0}' ({1}): {2}", path.string(),
                                    step, SqliteError(db, rc))};
    if (!sqlite3_get_autocommit(db)) Exec("ROLLBACK");
    return result;
  }

  SaveResult Save(Durability durability) {
    if (!db) {
      return {false, Format("Could not save preferences to '{0}': the file could not be opened",
                            path.string())};
    }
    if (pending.empty() && !clearPending) return {};
    // synchronous is read when the transaction commits; NORMAL leaves the log unsynced
    // until a later FULL commit (or a checkpoint) syncs it.
    if (durability == Durability::Crash) {
      if (const int rc = Exec("PRAGMA synchronous = NORMAL"); rc != SQLITE_OK)
        return SaveFailure("synchronous", rc);
    }
    SaveResult result = Write();
    if (durability == Durability::Crash) Exec("PRAGMA synchronous = FULL");
    return result;
  }

  SaveResult Write() {
    int rc = Exec("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return SaveFailure("begin", rc);
    if (clearPending && (rc = Exec("DELETE FROM preferences")) != SQLITE_OK) {
      return SaveFailure("delete all", rc);
    }
    Statement upsert, erase;
    if ((rc = upsert.Prepare(db,
                             "INSERT INTO preferences (key, kind, value) VALUES (?1, ?2, ?3) "
                             "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, "
                             "value = excluded.value")) != SQLITE_OK ||
        (rc = erase.Prepare(db, "DELETE FROM preferences WHERE key = ?1")) != SQLITE_OK) {
      return SaveFailure("prepare", rc);
    }
    for (const auto& [key, value] : pending) {
      sqlite3_stmt* stmt = value ? upsert.get() : erase.get();
      rc = BindText(stmt, 1, key);
      if (rc == SQLITE_OK && value) {
        if (const int* number = std::get_if<int>(&*value)) {
          rc = sqlite3_bind_int(stmt, 2, static_cast<int>(Kind::Int));
          if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 3, *number);
        } else if (const std::string* text = std::get_if<std::string>(&*value)) {
          rc = sqlite3_bind_int(stmt, 2, static_cast<int>(Kind::String));
          if (rc == SQLITE_OK) rc = BindText(stmt, 3, *text);
        } else {
          rc = sqlite3_bind_int(stmt, 2, static_cast<int>(Kind::Bool));
          if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 3, std::get<bool>(*value) ? 1 : 0);
        }
      }
      if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
      if (rc != SQLITE_DONE) return SaveFailure(Format("write '{0}'", key), rc);
    }
    if ((rc = Exec("COMMIT")) != SQLITE_OK) return SaveFailure("commit", rc);
    pending.clear();
    clearPending = false;
    return {};
  }
};

PreferenceStore::PreferenceStore(std::filesystem::path path) : impl(std::make_unique<Impl>()) {
  impl->path = std::move(path);
  impl->Open();
}

PreferenceStore::~PreferenceStore() = default;

const std::filesystem::path& PreferenceStore::Path() const { return impl->path; }
PreferenceStore::OpenState PreferenceStore::State() const { return impl->state; }
const std::filesystem::path& PreferenceStore::SetAsidePath() const { return impl->setAsidePath; }

std::optional<int> PreferenceStore::GetInt(std::string_view key) const {
  std::optional<Value> value = impl->Read(key);
  if (const int* number = value ? std::get_if<int>(&*value) : nullptr) return *number;
  return std::nullopt;
}

std::optional<std::string> PreferenceStore::GetString(std::string_view key) const {
  std::optional<Value> value = impl->Read(key);
  if (std::string* text = value ? std::get_if<std::string>(&*value) : nullptr) {
    return std::move(*text);
  }
  return std::nullopt;
}

std::optional<bool> PreferenceStore::GetBool(std::string_view key) const {
  std::optional<Value> value = impl->Read(key);
  if (const bool* flag = value ? std::get_if<bool>(&*value) : nullptr) return *flag;
  return std::nullopt;
}

bool PreferenceStore::HasKey(std::string_view key) const { return impl->Read(key).has_value(); }

void PreferenceStore::SetInt(std::string_view key, int value) {
  impl->Write(key, Value(std::in_place_type<int>, value));
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  impl->Write(key, Value(std::in_place_type<std::string>, value));
}

void PreferenceStore::SetBool(std::string_view key, bool value) {
  impl->Write(key, Value(std::in_place_type<bool>, value));
}

void PreferenceStore::DeleteKey(std::string_view key) { impl->Write(key, std::nullopt); }

void PreferenceStore::DeleteAll() {
  impl->pending.clear();
  impl->clearPending = true;
}

PreferenceStore::SaveResult PreferenceStore::Save(Durability durability) {
  return impl->Save(durability);
}

namespace {
std::unique_ptr<PreferenceStore>& DefaultStore() {
  static std::unique_ptr<PreferenceStore> store;
  return store;
}
}  // namespace

PreferenceStore& PreferenceStore::Default() {
  std::unique_ptr<PreferenceStore>& store = DefaultStore();
  if (!store) store = std::make_unique<PreferenceStore>(DefaultPath());
  return *store;
}

void PreferenceStore::SetDefault(std::unique_ptr<PreferenceStore> store) {
  DefaultStore() = std::move(store);
}

std::filesystem::path PreferenceStore::DefaultPath() {
  return Paths::PersistentDataPath() / kFileName;
}

}  // namespace engine
