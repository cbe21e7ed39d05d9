#include "engine/store/KeyValueStore.h"

#include "engine/platform.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

// A row that holds no value the store can give back: no key, both kinds or
// neither, a number past 32 bits. It is set aside on its own; the rest of
// the store is read as it stands.
struct StoreRowDamage {
    sqlite3_int64 rowid;
    std::string key;  // "" when the row has none
    std::string why;
};
using DamagedRow = StoreRowDamage;

namespace {

using Values = std::map<std::string, std::variant<int32_t, std::string>>;
using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;

// "HVST" in the file header tells our stores apart from any other SQLite file.
constexpr int kApplicationId = 0x48565354;
constexpr int kSchemaVersion = 1;
// Another copy of the game may hold a write lock for a moment.
constexpr int kBusyTimeoutMs = 2000;
// Not a SQLite code: the file is ours, from a later version of the game.
constexpr int kNewerVersion = -1000;

// The checks make a row that is neither one int32 nor one text impossible,
// so loading never has to guess what a row means.
std::string CreateSchemaSql() {
    return "BEGIN IMMEDIATE;"
           "PRAGMA application_id = " +
           std::to_string(kApplicationId) +
           ";"
           "PRAGMA user_version = " +
           std::to_string(kSchemaVersion) +
           ";"
           "CREATE TABLE entries("
           "  key TEXT PRIMARY KEY NOT NULL,"
           "  int_value INTEGER CHECK (int_value BETWEEN -2147483648 AND 2147483647),"
           "  text_value TEXT,"
           "  CHECK ((int_value IS NULL) <> (text_value IS NULL)));"
           "COMMIT;";
}

constexpr const char* kUpsert =
    "INSERT INTO entries(key, int_value, text_value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value, "
    "text_value = excluded.text_value";

const char* const kCompanions[] = {"-wal", "-shm", "-journal"};

// What became of looking at an existing file.
enum class Verdict { Good, Damaged, Busy, ReadOnly, Newer };

struct Check {
    int code = SQLITE_OK;
    std::string why;
    bool ok() const { return code == SQLITE_OK; }
};

struct Inspection {
    Verdict verdict = Verdict::Damaged;
    int code = SQLITE_OK;
    std::string why;
    Connection connection{nullptr, &sqlite3_close_v2};
    Values values;
    std::vector<DamagedRow> damaged;
};

Check Failed(sqlite3* db, int code) { return {code, sqlite3_errmsg(db)}; }

// Errors that say nothing about the file's content: moving a good file aside
// because of them would hide the player's progress for no reason.
Verdict Classify(int code) {
    if (code == kNewerVersion) return Verdict::Newer;
    switch (code & 0xff) {
        case SQLITE_OK: return Verdict::Good;
        case SQLITE_READONLY: return Verdict::ReadOnly;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT:
        case SQLITE_PROTOCOL: return Verdict::Busy;
        default: return Verdict::Damaged;
    }
}

Connection OpenConnection(const std::string& name, int flags, Check& result) {
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    Connection db(raw, &sqlite3_close_v2);
    if (code != SQLITE_OK) {
        result = raw ? Failed(raw, code) : Check{code, sqlite3_errstr(code)};
        db.reset();
        return db;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    return db;
}

int PragmaInt(sqlite3* db, const char* sql, int& out) {
    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(stmt);
        if (code == SQLITE_ROW) {
            out = sqlite3_column_int(stmt, 0);
            code = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return code;
}

// What quick_check says of a row whose values break the table's rules (a
// file written by a hand or a tool that ignored them). That is no damage
// to the file: the rows are looked at one by one when they are read.
bool RowRuleFinding(const char* finding) {
    return std::strcmp(finding, "CHECK constraint failed in entries") == 0 ||
           std::strncmp(finding, "NULL value in entries.", 22) == 0;
}

Check QuickCheck(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (code != SQLITE_OK) return Failed(db, code);
    Check result;
    int rows = 0;
    while (result.ok() && (code = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto finding = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        ++rows;
        if (!finding) result = {SQLITE_CORRUPT, "quick_check failed"};
        else if (!(rows == 1 && std::strcmp(finding, "ok") == 0) && !RowRuleFinding(finding))
            result = {SQLITE_CORRUPT, finding};
    }
    if (result.ok() && (code != SQLITE_DONE || rows == 0)) result = Failed(db, code);
    sqlite3_finalize(stmt);
    return result;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return std::string(text ? text : "", text ? sqlite3_column_bytes(stmt, column) : 0);
}

// The value of an int_value column, where its meaning is plain: a whole
// number within 32 bits (stored as an integer or as a real such as 3.0), or
// a text (which reads as a number where it is one, see GetInt). Else none.
std::optional<std::variant<int32_t, std::string>> IntColumn(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER: {
            sqlite3_int64 number = sqlite3_column_int64(stmt, column);
            if (number < INT32_MIN || number > INT32_MAX) return std::nullopt;
            return static_cast<int32_t>(number);
        }
        case SQLITE_FLOAT: {
            double number = sqlite3_column_double(stmt, column);
            if (!(number >= INT32_MIN && number <= INT32_MAX) || std::floor(number) != number) return std::nullopt;
            return static_cast<int32_t>(number);
        }
        case SQLITE_TEXT: return ColumnText(stmt, column);
        default: return std::nullopt;
    }
}

// Columns: rowid, key, int_value, text_value.
void ReadRow(sqlite3_stmt* stmt, Values& values, std::vector<DamagedRow>& damaged) {
    const sqlite3_int64 rowid = sqlite3_column_int64(stmt, 0);
    if (sqlite3_column_type(stmt, 1) != SQLITE_TEXT) return damaged.push_back({rowid, "", "it has no key"});
    std::string name = ColumnText(stmt, 1);
    const bool hasInt = sqlite3_column_type(stmt, 2) != SQLITE_NULL;
    const int textType = sqlite3_column_type(stmt, 3);
    if (hasInt && textType != SQLITE_NULL) return damaged.push_back({rowid, name, "it holds a number and a text"});
    if (!hasInt && textType == SQLITE_NULL) return damaged.push_back({rowid, name, "it holds no value"});
    if (!hasInt) {
        if (textType == SQLITE_BLOB) return damaged.push_back({rowid, name, "its text is raw bytes"});
        values[name] = ColumnText(stmt, 3);  // a number in a hand-made file's text column reads as its digits
        return;
    }
    auto value = IntColumn(stmt, 2);
    if (!value) return damaged.push_back({rowid, name, "its number is no whole number within 32 bits"});
    values[name] = std::move(*value);
}

Check LoadEntries(sqlite3* db, Values& values, std::vector<DamagedRow>& damaged) {
    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(db, "SELECT rowid, key, int_value, text_value FROM entries", -1, &stmt, nullptr);
    while (code == SQLITE_OK) {
        code = sqlite3_step(stmt);
        if (code == SQLITE_ROW) {
            ReadRow(stmt, values, damaged);
            code = SQLITE_OK;
        }
    }
    Check result = code == SQLITE_DONE ? Check{} : Failed(db, code);
    sqlite3_finalize(stmt);
    return result;
}

Check ReadStore(sqlite3* db, Values& values, std::vector<DamagedRow>& damaged) {
    int id = 0;
    int version = 0;
    if (int code = PragmaInt(db, "PRAGMA application_id", id)) return Failed(db, code);
    if (id != kApplicationId) return {SQLITE_NOTADB, "the file belongs to another program"};
    if (int code = PragmaInt(db, "PRAGMA user_version", version)) return Failed(db, code);
    if (version > kSchemaVersion)
        return {kNewerVersion, "written by a newer version of the game (layout " + std::to_string(version) + ")"};
    if (version != kSchemaVersion) return {SQLITE_NOTADB, "unknown layout version " + std::to_string(version)};
    if (Check check = QuickCheck(db); !check.ok()) return check;
    return LoadEntries(db, values, damaged);
}

// URIs treat '?', '#' and '%' specially, so every unusual byte is escaped.
std::string FileUri(const fs::path& file) {
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || std::strchr("/-_.~", c)) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

Inspection InspectWith(const std::string& name, int flags) {
    Inspection found;
    Check check;
    found.connection = OpenConnection(name, flags, check);
    if (found.connection) {
        // Looking must not change the file: a damaged one is kept as it was.
        sqlite3_db_config(found.connection.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        check = ReadStore(found.connection.get(), found.values, found.damaged);
    }
    found.verdict = Classify(check.code);
    found.code = check.code;
    found.why = check.why;
    if (found.verdict != Verdict::Good) found.connection.reset();
    return found;
}

bool Readable(const fs::path& file) { return access(file.c_str(), R_OK) == 0; }

Inspection Inspect(const fs::path& file) {
    Inspection found = InspectWith(file.string(), SQLITE_OPEN_READWRITE);
    // Read-only media, or a -wal or -shm left behind that cannot be opened:
    // the file itself is readable, so it is no more damaged than when writable.
    const bool cannotOpenCompanions = (found.code & 0xff) == SQLITE_CANTOPEN && Readable(file);
    if (found.verdict != Verdict::ReadOnly && !cannotOpenCompanions) return found;
    // Read-only, the log is still read when SQLite can share its index...
    Inspection reading = InspectWith(file.string(), SQLITE_OPEN_READONLY);
    const bool readingCannotOpen = (reading.code & 0xff) == SQLITE_CANTOPEN;
    if (!readingCannotOpen && (reading.verdict == Verdict::Good || reading.verdict == Verdict::Damaged ||
                               reading.verdict == Verdict::Newer)) {
        if (reading.verdict == Verdict::Good) reading.verdict = Verdict::ReadOnly;
        return reading;
    }
    // ...and when it cannot, opening the file as immutable still shows the
    // progress it holds, unsaved.
    Inspection frozen = InspectWith(FileUri(file) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (frozen.verdict == Verdict::Good) {
        frozen.verdict = Verdict::ReadOnly;
    } else if (frozen.verdict == Verdict::ReadOnly || (frozen.code & 0xff) == SQLITE_CANTOPEN) {
        frozen.verdict = Verdict::Busy;  // unreadable here, but nothing says it is damaged
    }
    return frozen;
}

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

std::uintmax_t SizeOrZero(const fs::path& file) {
    std::error_code ec;
    std::uintmax_t size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

bool Exists(const fs::path& file) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(file, ec));
}

// Nothing to lose: no file, or a 0-byte one (what an interrupted first launch
// of an earlier version left behind, perhaps beside a rollback journal of the
// layout it was writing) without a write-ahead log that could hold pages.
bool HoldsNoData(const fs::path& file) {
    if (!Exists(file)) return true;
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(file, ec)) && SizeOrZero(file) == 0 &&
           SizeOrZero(WithSuffix(file, "-wal")) == 0;
}

void RemoveWithCompanions(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    for (const char* companion : kCompanions) fs::remove(WithSuffix(file, companion), ec);
}

// A rename is durable once the folder that holds it is synced.
void SyncFolder(const fs::path& folder) {
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Where a sequence starting with `lead` is well-formed: its length, or 0.
size_t Utf8SequenceAt(const std::string& text, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    unsigned char second = byte(i + 1);
    // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

// The text with every byte that is not part of well-formed UTF-8 replaced.
std::string RepairedUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t length = Utf8SequenceAt(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD REPLACEMENT CHARACTER
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

bool AnyExists(const fs::path& file) {
    if (Exists(file)) return true;
    for (const char* companion : kCompanions)
        if (Exists(WithSuffix(file, companion))) return true;
    return false;
}

std::vector<fs::path> MissingCompanions(const fs::path& file) {
    std::vector<fs::path> missing;
    for (const char* companion : kCompanions)
        if (!Exists(WithSuffix(file, companion))) missing.push_back(WithSuffix(file, companion));
    return missing;
}

// Opening a WAL file creates an empty log and index beside it; they are ours,
// not the player's, so they do not travel with the damaged file.
void RemoveOwnLeftovers(const std::vector<fs::path>& createdByUs) {
    std::error_code ec;
    for (const fs::path& file : createdByUs)
        if (file.string().ends_with("-shm") || SizeOrZero(file) == 0) fs::remove(file, ec);
}

// A plain rename replaces its target; the old file must never be overwritten.
int MoveNoReplace(const fs::path& from, const fs::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The file system lacks the flag: a hard link fails rather than replace.
    if (link(from.c_str(), to.c_str()) != 0) return errno;
    return unlink(from.c_str()) == 0 ? 0 : errno;
}

// "YYYYMMDD-HHMMSS" of the game's wall clock, as the player's own clock reads.
std::string Timestamp() {
    std::string stamp = FormatWallClock(platform::WallClockTicks());  // YYYY-MM-DDTHH:MM:SS
    std::erase(stamp, '-');
    std::erase(stamp, ':');
    stamp[stamp.find('T')] = '-';
    return stamp;
}

int Upsert(sqlite3_stmt* stmt, const std::string& key, const std::variant<int32_t, std::string>& value) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (auto number = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(stmt, 2, *number);
        sqlite3_bind_null(stmt, 3);
    } else {
        const auto& text = std::get<std::string>(value);
        sqlite3_bind_null(stmt, 2);
        sqlite3_bind_text(stmt, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    int code = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

std::atomic<KeyValueStore*> installedStore{nullptr};

}  // namespace

struct KeyValueStore::Db {
    explicit Db(Connection c) : connection(std::move(c)) {}
    ~Db() { sqlite3_finalize(upsert); }
    Connection connection;
    sqlite3_stmt* upsert = nullptr;
};

KeyValueStore::KeyValueStore() = default;
KeyValueStore::~KeyValueStore() {
    db_.reset();
    if (lockFd_ >= 0) close(lockFd_);
}

KeyValueStore::KeyValueStore(const fs::path& file) : file_(file) {
    try {
        Open();
    } catch (const std::exception& error) {
        // Only allocation can throw here; the game still runs, from memory.
        db_.reset();
        lastError_ = std::string("Could not open the store: ") + error.what();
        CannotSave("Your progress cannot be saved: " + lastError_);
    }
    // Said once: what became of the old file, or else why nothing is saved;
    // and which entries were set aside.
    if (!recoveryNotice_.empty()) Tell(recoveryNotice_);
    else if (!saveProblem_.empty()) Tell(saveProblem_);
    if (!rowsNotice_.empty()) Tell(rowsNotice_);
}

void KeyValueStore::Open() {
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    if (ec) {
        lastError_ = "Cannot create " + file_.parent_path().string() + ": " + ec.message() +
                     "; progress is kept for this session only.";
        CannotSave("Your progress cannot be saved: its folder cannot be made (" + ec.message() + ").");
    } else if (!LockAgainstOtherCopies()) {
        // The other copy holds newer totals than this one would; showing them
        // is safe, saving over them is not.
        Inspection found = InspectWith(file_.string(), SQLITE_OPEN_READONLY);
        if (found.verdict == Verdict::Good) values_ = std::move(found.values);
        lastError_ = "Another copy of the game has " + file_.string() + " open.";
        CannotSave(
            "Another copy of the game has this progress open, so this one saves nothing; close both "
            "and start one again to play on.");
    } else if (HoldsNoData(file_)) {
        RemoveWithCompanions(file_);  // a 0-byte leftover and its journal: nothing of the player's
        StartFresh();
    } else if (!fs::is_regular_file(file_, ec)) {
        lastError_ = file_.string() + " is not a regular file; progress is kept for this session only.";
        CannotSave("Your progress cannot be saved: where it belongs there is a folder, not a file.");
    } else {
        OpenExisting();
    }
}

// One lock file beside the store, held for as long as the store is open; the
// system lets go of it when the process ends, however it ends.
bool KeyValueStore::LockAgainstOtherCopies() {
    const fs::path lock = WithSuffix(file_, ".lock");
    int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return true;  // a folder no one can write to: no copy can save over another
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return errno != EWOULDBLOCK;
    }
    lockFd_ = fd;
    return true;
}

void KeyValueStore::OpenExisting() {
    const std::vector<fs::path> missing = MissingCompanions(file_);
    Inspection found = Inspect(file_);
    if (found.verdict == Verdict::Damaged) {
        RemoveOwnLeftovers(missing);
        SetAsideAndStartFresh();
        return;
    }
    if (found.verdict == Verdict::Newer) {
        RemoveOwnLeftovers(missing);
        lastError_ = file_.string() + ": " + found.why;
        recoveryNotice_ =
            "Your saved progress was made by a newer version of the game; update it to play on "
            "with it. This session starts fresh and is not saved; the file was left as it is.";
        CannotSave(recoveryNotice_);
        return;
    }
    if (found.verdict == Verdict::Busy) {
        lastError_ = "Could not open " + file_.string() + ": " + found.why;
        recoveryNotice_ =
            "Your saved progress could not be opened just now; this session starts "
            "fresh and will not be saved, and the file was left as it is.";
        CannotSave(recoveryNotice_);
        return;
    }
    values_ = std::move(found.values);
    sqlite3* handle = found.connection.get();
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // A failed attach has closed the connection: nothing more to ask of it.
    if (!Attach(std::make_unique<Db>(std::move(found.connection)))) {
        CannotSave("Your progress can be seen but not saved: " + lastError_);
        return;
    }
    if (found.verdict == Verdict::ReadOnly || sqlite3_db_readonly(handle, "main") == 1) {
        readOnly_ = true;
        RemoveOwnLeftovers(missing);
        lastError_ = file_.string() + " is read-only; changes are kept for this session only.";
        CannotSave("Your progress is on a disk that cannot be written; nothing is saved now.");
    }
    if (!found.damaged.empty()) SetRowsAside(found.damaged);
}

namespace {

// A key as a notice quotes it: short, and printable whatever its bytes.
std::string Quoted(const std::string& key) {
    constexpr size_t kLongest = 40;
    std::string shown = key.size() > kLongest ? key.substr(0, kLongest) + "..." : key;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return "\"" + RepairedUtf8(shown) + "\"";
}

// Moves the rows into a table of their own in the same file, so nothing of
// them is lost and the entries hold only what the store can read.
int MoveRowsAside(sqlite3* db, const std::vector<DamagedRow>& rows) {
    int code = sqlite3_exec(db,
                            "BEGIN IMMEDIATE;"
                            "CREATE TABLE IF NOT EXISTS set_aside(key, int_value, text_value, why TEXT);",
                            nullptr, nullptr, nullptr);
    sqlite3_stmt* copy = nullptr;
    sqlite3_stmt* remove = nullptr;
    if (code == SQLITE_OK)
        code = sqlite3_prepare_v2(db,
                                  "INSERT INTO set_aside SELECT key, int_value, text_value, ?2 FROM entries "
                                  "WHERE rowid = ?1",
                                  -1, &copy, nullptr);
    if (code == SQLITE_OK) code = sqlite3_prepare_v2(db, "DELETE FROM entries WHERE rowid = ?1", -1, &remove, nullptr);
    for (size_t i = 0; code == SQLITE_OK && i < rows.size(); ++i) {
        sqlite3_bind_int64(copy, 1, rows[i].rowid);
        sqlite3_bind_text(copy, 2, rows[i].why.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(remove, 1, rows[i].rowid);
        const bool done = sqlite3_step(copy) == SQLITE_DONE && sqlite3_step(remove) == SQLITE_DONE;
        code = done ? SQLITE_OK : sqlite3_errcode(db);
        sqlite3_reset(copy);
        sqlite3_reset(remove);
    }
    sqlite3_finalize(copy);
    sqlite3_finalize(remove);
    if (code == SQLITE_OK) code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return code;
}

}  // namespace

// One row the store cannot read costs that row, never the whole file; the
// player is told once which entries were set aside.
void KeyValueStore::SetRowsAside(const std::vector<DamagedRow>& rows) {
    std::string keys;
    for (size_t i = 0; i < rows.size() && i < 3; ++i)
        keys += (i ? ", " : "") + (rows[i].key.empty() ? std::string("one without a key") : Quoted(rows[i].key));
    if (rows.size() > 3) keys += " and " + std::to_string(rows.size() - 3) + " more";
    const std::string what = (rows.size() == 1 ? std::string("One entry") : std::to_string(rows.size()) + " entries") +
                             " of your saved progress could not be read";
    const bool moved = Saving() && MoveRowsAside(db_->connection.get(), rows) == SQLITE_OK;
    rowsNotice_ = what + (moved ? "; set aside in the file, the rest is as it was: " : "; the rest is as it was: ") +
                  keys + " (" + rows.front().why + ").";
}

void KeyValueStore::SetAsideAndStartFresh() {
    bool moved = MoveAside();
    if (movedAsideTo_.empty()) {
        recoveryNotice_ =
            "Your saved progress could not be read; the old file could not be set "
            "aside, so this session starts fresh and will not be saved.";
        CannotSave(recoveryNotice_);
        return;
    }
    const std::string keptAs = movedAsideTo_.filename().string();
    if (!moved || !StartFresh()) {
        recoveryNotice_ = "Your saved progress could not be read; the old file was kept as " + keptAs +
                          ", but new progress cannot be saved this time.";
        CannotSave(recoveryNotice_);
        return;
    }
    recoveryNotice_ =
        "Your saved progress could not be read, so the game starts fresh; the old file "
        "was kept as " +
        keptAs + ".";
}

bool KeyValueStore::StartFresh() {
    // The new store is made whole under another name and then put in place,
    // so a kill during the very first launch leaves no store or a whole one:
    // never a part that the next start would take for damage.
    const fs::path fresh = WithSuffix(file_, ".new");
    RemoveWithCompanions(fresh);
    Check check;
    {
        Connection connection = OpenConnection(fresh.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, check);
        if (connection) {
            char* message = nullptr;
            const std::string schema = CreateSchemaSql();
            if (int code = sqlite3_exec(connection.get(), schema.c_str(), nullptr, nullptr, &message)) {
                check = {code, message ? message : sqlite3_errstr(code)};
                sqlite3_exec(connection.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            }
            sqlite3_free(message);
        }
    }
    if (check.ok()) {
        if (int error = MoveNoReplace(fresh, file_)) check = {SQLITE_CANTOPEN, std::strerror(error)};
    }
    RemoveWithCompanions(fresh);
    Connection connection{nullptr, &sqlite3_close_v2};
    if (check.ok()) {
        SyncFolder(file_.parent_path());
        connection = OpenConnection(file_.string(), SQLITE_OPEN_READWRITE, check);
    }
    if (!check.ok()) {
        lastError_ =
            "Could not create " + file_.string() + ": " + check.why + "; progress is kept for this session only.";
        CannotSave("Your progress cannot be saved: its file cannot be made (" + check.why + ").");
        return false;
    }
    return Attach(std::make_unique<Db>(std::move(connection)));
}

bool KeyValueStore::Attach(std::unique_ptr<Db> db) {
    sqlite3* handle = db->connection.get();
    // WAL with FULL sync: a commit is on disk when the call returns, and a
    // kill mid-write leaves the last commit intact. A read-only file stays as
    // it is, which the pragma tolerates.
    sqlite3_exec(handle, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(handle, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    int code = sqlite3_prepare_v3(handle, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &db->upsert, nullptr);
    if (code != SQLITE_OK) {
        lastError_ = "Could not prepare writes to " + file_.string() + ": " + sqlite3_errmsg(handle);
        CannotSave("Your progress cannot be saved: " + lastError_);
        return false;
    }
    db_ = std::move(db);
    return true;
}

bool KeyValueStore::MoveAside() {
    const std::string stamp = ".unreadable-" + Timestamp();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string counter = attempt == 1 ? "" : "-" + std::to_string(attempt);
        const fs::path target = WithSuffix(file_, stamp + counter);
        if (AnyExists(target)) continue;
        int error = MoveNoReplace(file_, target);
        if (error == EEXIST) continue;
        if (error != 0) {
            lastError_ = "Could not move " + file_.string() + " aside: " + std::strerror(error);
            return false;
        }
        movedAsideTo_ = target;
        // A log left beside a fresh file would be replayed into it, so the
        // companions go with the file or the fresh start is called off.
        for (const char* companion : kCompanions) {
            fs::path from = WithSuffix(file_, companion);
            if (!Exists(from)) continue;
            if (int failed = MoveNoReplace(from, WithSuffix(target, companion))) {
                lastError_ = "Could not move " + from.string() + " aside: " + std::strerror(failed);
                return false;
            }
        }
        return true;
    }
    lastError_ = "No free name to move " + file_.string() + " aside.";
    return false;
}

namespace {

// Decimal digits with an optional minus, within 32 bits: the text "1" of a
// hand-edited or older file means the number 1. Nothing else converts.
std::optional<int32_t> PlainNumber(const std::string& text) {
    if (text.empty() || text.size() > 11) return std::nullopt;
    int64_t value = 0;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (text[0] == '-') value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace

std::optional<int32_t> KeyValueStore::GetIntIfReadable(const std::string& key, int32_t fallback) const {
    auto found = values_.find(key);
    if (found == values_.end()) return fallback;
    if (auto number = std::get_if<int32_t>(&found->second)) return *number;
    const std::string& text = std::get<std::string>(found->second);
    if (auto number = PlainNumber(text)) return number;
    // Said once per key; the text stays as it is, for whoever can read it.
    if (reportedTexts_.insert(key).second)
        platform::LogWarning("Progress entry " + Quoted(key) + " holds the text " + Quoted(text) +
                             " where a number belongs; it is kept as it is and not counted.");
    return std::nullopt;
}

int32_t KeyValueStore::GetInt(const std::string& key, int32_t fallback) const {
    return GetIntIfReadable(key, fallback).value_or(fallback);
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) const {
    auto found = values_.find(key);
    if (found == values_.end()) return fallback;
    if (auto number = std::get_if<int32_t>(&found->second)) return std::to_string(*number);  // its digits
    return std::get<std::string>(found->second);
}

bool KeyValueStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void KeyValueStore::SetInt(const std::string& key, int32_t value) { Write(key, value); }

void KeyValueStore::SetString(const std::string& key, const std::string& value) { Write(key, value); }

void KeyValueStore::Write(const std::string& key, const Value& value) {
    values_[key] = value;
    unsaved_.insert(key);
    if (openTransactions_ == 0) Flush();
}

// Everything not yet on disk goes in one transaction: the writes of a game
// event, and any that failed before and are tried again now.
void KeyValueStore::Flush() {
    if (unsaved_.empty()) return;
    if (!Saving()) {
        // Said once when the store was opened; the values live in memory.
        if (lastError_.empty()) lastError_ = saveProblem_;
        return;
    }
    if (int code = CommitUnsaved()) {
        lastError_ =
            std::string("Could not save: ") + sqlite3_errstr(code) + " (" + sqlite3_errmsg(db_->connection.get()) + ")";
        if (!writesFailing_) {
            writesFailing_ = true;
            Tell("Progress not saved (" + std::string(sqlite3_errstr(code)) + "): kept, and tried again.");
        }
        return;
    }
    unsaved_.clear();
    lastError_.clear();
    if (writesFailing_) {
        writesFailing_ = false;
        platform::LogInfo("Progress saved again.");
    }
}

int KeyValueStore::CommitUnsaved() {
    sqlite3* handle = db_->connection.get();
    int code = sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = unsaved_.begin(); code == SQLITE_OK && it != unsaved_.end(); ++it)
        code = Upsert(db_->upsert, *it, values_.at(*it));
    if (code == SQLITE_OK) code = sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK && !sqlite3_get_autocommit(handle))
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    return code;
}

// The toast shows the sentence up to its first semicolon, which fits one
// line of a phone's screen; the log has all of it and names the file.
void KeyValueStore::Tell(const std::string& sentence) {
    platform::LogWarning(sentence + " (" + file_.string() + ")");
    const size_t cut = sentence.find("; ");
    platform::Toast(cut == std::string::npos ? sentence : sentence.substr(0, cut) + ".", ToastLength::Long);
}

void KeyValueStore::CannotSave(const std::string& sentence) {
    if (saveProblem_.empty()) saveProblem_ = sentence;
}

KeyValueStore::Transaction::Transaction(KeyValueStore& store) : store_(store) { ++store_.openTransactions_; }

KeyValueStore::Transaction::~Transaction() {
    if (--store_.openTransactions_ == 0) store_.Flush();
}

nlohmann::json KeyValueStore::ToJson() const {
    nlohmann::json all = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        const std::string name = IsValidUtf8(key) ? key : RepairedUtf8(key);
        if (auto text = std::get_if<std::string>(&value)) all[name] = IsValidUtf8(*text) ? *text : RepairedUtf8(*text);
        else all[name] = std::get<int32_t>(value);
    }
    return all;
}

bool IsValidUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        size_t length = Utf8SequenceAt(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

KeyValueStore& Store() {
    if (KeyValueStore* store = installedStore.load()) return *store;
    static KeyValueStore memoryOnly;
    return memoryOnly;
}

void SetStore(KeyValueStore* store) { installedStore.store(store); }

}  // namespace engine
