/*
 * Exercises a SQLite-backed key-value store on real files: values that survive reopening, files it
 * cannot read, writes that fail, and processes killed while writing. A fixture gives a test its
 * own folder and store path, and helpers prepare healthy, damaged or foreign files there and
 * compare their bytes before and after. Cases about permissions, kills and size limits run the
 * store in a forked child, and the parent judges it by a pipe, an exit status or the files left
 * behind. Order matters: a store is normally closed by leaving its scope before the same file is
 * reopened, because a second store open beside the first one does not save.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store.h"
#include "engine/platform.h"

#include <random>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;

// A file that cannot be opened gives an empty string, the same as a 0-byte file, so Snapshot tests
// for existence before it reads.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces earlier content. The temporary stream closes at the end of the statement, so the bytes
// are in the file before the caller opens a store on it.
void WriteBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Appending with += adds no separator: store.db with "-wal" gives store.db-wal, where / would have
// made a subfolder. The path is taken by value, so the caller's copy stays as it is.
fs::path WithSuffix(fs::path file, const std::string& suffix) { return file += suffix; }

// The database and its log: what must come through a move aside unchanged.
// The -shm index is rebuilt from these two, so it is left out.
std::map<std::string, std::string> Snapshot(const fs::path& file) {
    // Keyed by suffix instead of by file name, so a snapshot of store.db can be compared with one
    // of the renamed file. A missing file has no entry, which keeps it distinct from an empty one.
    std::map<std::string, std::string> files;
    for (const char* suffix : {"", "-wal"})
        if (fs::exists(WithSuffix(file, suffix))) files[suffix] = ReadBytes(WithSuffix(file, suffix));
    return files;
}

// Names each file whose bytes differ, so a failure does not print whole files.
std::string SnapshotDifference(const std::map<std::string, std::string>& expected,
                               const std::map<std::string, std::string>& actual) {
    // Stays empty when both snapshots agree, so callers compare the result with "".
    std::string difference;
    for (const char* suffix : {"", "-wal"}) {
        auto want = expected.find(suffix);
        auto got = actual.find(suffix);
        // Both absent counts as the same. The order of the tests protects the iterators: once
        // presence is known to match and want is present, got is present too, so neither end
        // iterator is dereferenced.
        bool same = (want == expected.end()) == (got == actual.end()) &&
                    (want == expected.end() || want->second == got->second);
        if (!same)
            difference += std::string("store") + suffix + ": " +
                          (want == expected.end() ? "absent" : std::to_string(want->second.size()) + " bytes") +
                          " became " +
                          (got == actual.end() ? "absent" : std::to_string(got->second.size()) + " bytes") + "; ";
    }
    return difference;
}

// Works on the file through a connection of its own, bypassing the store, and creates the database
// if it is missing. A failed ASSERT here returns from this helper but does not stop the calling
// test.
void Exec(const fs::path& file, const std::string& sql, bool keepLog = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The last connection to close normally folds the write-ahead log into the database and
    // deletes it. This setting leaves the -wal file in place for the case that needs one.
    if (keepLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
    // SQLite allocated the message, so SQLite must free it; after a success it is still null and
    // this does nothing.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Returns the first row of the check, which is "ok" for a sound file. A failure to open, prepare
// or step leaves the initial text, so it cannot be mistaken for "ok".
std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::string result = "could not run integrity_check";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

// Several pages of entries, so cutting the file lands inside its tree.
void WriteSampleStore(const fs::path& file) {
    KeyValueStore store(file);
    for (int i = 0; i < 300; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'x'));
    ASSERT_EQ(store.LastError(), "");
}

// Undoes the modes that tests take away, so that the tree can be read and deleted again. Errors go
// to an error_code because the fixture's destructor calls this and must not throw.
void MakeTreeWritable(const fs::path& dir) {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    // An entry gets its permissions before the iterator advances, and advancing is what steps into
    // a subfolder, so a closed subfolder is opened up before it is entered.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
}

// Gives a test a fresh folder and a path for its store, and removes the folder with whatever is in
// it afterwards.
class KeyValueStoreFile : public ::testing::Test {
protected:
    KeyValueStoreFile() {
        static int counter = 0;
        // The process id separates test runs going on at the same time and the counter separates
        // tests within one process; a name ends, for example, in -4711-3-EmptyFileIsANewStore.
        dir = fs::temp_directory_path() / ("hopvault-kv-" + std::to_string(getpid()) + "-" + std::to_string(++counter) +
                                           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        file = dir / "store.db";
    }
    ~KeyValueStoreFile() override {
        // Must come before the removal: an ordinary user cannot delete entries from a folder that
        // a test left at mode 0555.
        MakeTreeWritable(dir);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
        // Directory iteration has no fixed order, so sorting is what lets two listings be compared
        // with ==.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
    // Just a path: the constructor makes the folder but not this file, so a test starts without a
    // store.
    fs::path file;
};

TEST_F(KeyValueStoreFile, NewStoreInMissingFolderHasOnlyFallbacks) {
    fs::path nested = dir / "saves" / "slot1" / "store.db";
    // Neither saves nor slot1 exists yet. Opening has to create both folders and the file before a
    // value is written.
    KeyValueStore store(nested);
    EXPECT_TRUE(fs::exists(nested));
    EXPECT_EQ(store.GetInt("Coins", 500), 500);
    EXPECT_EQ(store.GetString("playerUsername", "player"), "player");
    // The reads above returned their fallbacks; this and the empty JSON show that a fallback is
    // not stored as a side effect.
    EXPECT_FALSE(store.HasKey("Coins"));
    EXPECT_TRUE(store.ToJson().empty());
    EXPECT_EQ(store.RecoveryNotice(), "");
    EXPECT_EQ(store.LastError(), "");
}

TEST_F(KeyValueStoreFile, ValuesSurviveReopening) {
    const std::vector<std::pair<std::string, int32_t>> numbers = {
        {"Coins", 500}, {"lowest", INT32_MIN}, {"highest", INT32_MAX}, {"zero", 0}, {"minus", -1}};
    // These would be damaged if a key or text were spliced into the SQL or cut at a quote. The
    // empty text must come back as "" and not as the fallback passed when it is read.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"quotes", R"(it's "quoted"; DROP TABLE entries; --)"},
        {"unicode", "ダイヤモンド 💎 Ünïcödé"},
        {"empty", ""},
        {"key with 'quotes\" and ünïcode", "value"},
        {"long", std::string(100000, 'z')}};
    {
        // This store closes at the end of the scope, so the checks after it read what reached the
        // file and not what this instance held.
        KeyValueStore store(file);
        for (const auto& [key, value] : numbers) store.SetInt(key, value);
        for (const auto& [key, value] : texts) store.SetString(key, value);
        store.SetInt("Coins", 750);
        // A key may change kind; the last write decides.
        store.SetInt("changes", 5);
        store.SetString("changes", "five");
        EXPECT_EQ(store.LastError(), "");
    }
    KeyValueStore store(file);
    EXPECT_EQ(store.RecoveryNotice(), "");
    for (const auto& [key, value] : numbers) EXPECT_EQ(store.GetInt(key), key == "Coins" ? 750 : value) << key;
    for (const auto& [key, value] : texts) EXPECT_EQ(store.GetString(key, "fallback"), value) << key;
    EXPECT_EQ(store.GetString("changes"), "five");
    // The key now holds "five", which is no number, so the reader gets its own fallback of -7 and
    // not the earlier 5.
    EXPECT_EQ(store.GetInt("changes", -7), -7);
    EXPECT_EQ(store.GetString("highest", "not a text"), "2147483647");  // a number reads as its digits

    nlohmann::json all = store.ToJson();
    // Five numbers, five texts and "changes" make 11. Writing Coins twice and changing the kind of
    // "changes" must replace the entry, not add one.
    EXPECT_EQ(all.size(), numbers.size() + texts.size() + 1);
    EXPECT_EQ(all["lowest"], INT32_MIN);
    EXPECT_TRUE(all["lowest"].is_number_integer());
    EXPECT_EQ(all["unicode"], "ダイヤモンド 💎 Ünïcödé");
}

TEST(KeyValueStoreGlobal, StoreFallsBackToMemoryUntilOneIsInstalled) {
    // Starts from a known state, whatever an earlier test in this process installed.
    engine::SetStore(nullptr);
    // Keeps the reference so the end of the test can show that the very same fallback object comes
    // back, not a new one.
    KeyValueStore& fallback = engine::Store();
    fallback.SetInt("Coins", 3);
    EXPECT_EQ(engine::Store().GetInt("Coins"), 3);
    EXPECT_EQ(fallback.LastError(), "");

    KeyValueStore installed;
    engine::SetStore(&installed);
    EXPECT_EQ(&engine::Store(), &installed);
    // The value set on the fallback does not carry over to an installed store.
    EXPECT_FALSE(engine::Store().HasKey("Coins"));

    // SetStore was given the address of a local variable, and Store() hands out that very object,
    // so it has to be uninstalled before the function returns.
    engine::SetStore(nullptr);
    EXPECT_EQ(&engine::Store(), &fallback);
}

// One way for a file to be no usable store. The name labels failures, and make writes the file at
// the given path, in a folder the caller has just emptied.
struct DamagedCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};

const std::vector<DamagedCase>& DamagedCases() {
    static const std::vector<DamagedCase> cases = {
        {"garbage bytes",
         [](const fs::path& f) {
             std::string bytes;
             // 37 is odd, so the bytes run through 256 different values before repeating. They
             // start 0, 37, 74, which is not how a SQLite file begins.
             for (int i = 0; i < 3000; ++i) bytes += static_cast<char>((i * 37) % 256);
             WriteBytes(f, bytes);
         }},
        {"truncated store",
         [](const fs::path& f) {
             WriteSampleStore(f);
             // The header at the front survives and still describes a database, but the pages in
             // the second half are gone.
             fs::resize_file(f, fs::file_size(f) / 2);
         }},
        // SQLite reads a header this short as an empty database, not an error.
        {"first bytes of a store",
         [](const fs::path& f) {
             WriteSampleStore(f);
             // A SQLite header is 100 bytes long, so half of it remains.
             fs::resize_file(f, 50);
         }},
        {"foreign database",
         [](const fs::path& f) {
             Exec(f,
                  "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores "
                  "VALUES('ana', 3);");
         }},
        {"foreign database with its write-ahead log",
         [](const fs::path& f) {
             // The last argument keeps the log, since committed rows may exist in the -wal alone.
             // Moving just the main file aside would then lose them.
             Exec(f,
                  "PRAGMA journal_mode=WAL; CREATE TABLE scores(name TEXT); INSERT INTO scores "
                  "VALUES('x');",
                  true);
             ASSERT_TRUE(fs::exists(WithSuffix(f, "-wal")));
         }},
        // Only the application id in the header tells this one apart.
        {"another program's table of the same shape",
         [](const fs::path& f) {
             Exec(f,
                  "PRAGMA user_version = 1;"
                  "CREATE TABLE entries(key TEXT PRIMARY KEY, int_value INTEGER, text_value TEXT);"
                  "INSERT INTO entries VALUES('Coins', 99, NULL);");
         }},
    };
    return cases;
}

TEST_F(KeyValueStoreFile, UnreadableFileIsMovedAsideWithItsBytes) {
    // Matches store.db.unreadable-20261224-183000 and the same name with a counter such as -4
    // behind it.
    const std::regex asideName(R"(store\.db\.unreadable-\d{8}-\d{6}(-\d+)?)");
    for (const DamagedCase& damaged : DamagedCases()) {
        SCOPED_TRACE(damaged.name);
        // Files set aside in the previous round would otherwise still lie in the folder.
        fs::remove_all(dir);
        fs::create_directories(dir);
        damaged.make(file);
        // Has to be taken before the store opens the file, because opening is what moves it.
        const auto before = Snapshot(file);
        {
            KeyValueStore store(file);
            const fs::path aside = store.MovedAsideTo();
            ASSERT_FALSE(aside.empty());
            EXPECT_EQ(aside.parent_path(), dir);
            EXPECT_TRUE(std::regex_match(aside.filename().string(), asideName)) << aside;
            // Snapshot appends -wal to the new name as well, so a log must have moved along under
            // the matching name to be found here.
            EXPECT_EQ(SnapshotDifference(before, Snapshot(aside)), "");
            EXPECT_NE(store.RecoveryNotice().find(aside.filename().string()), std::string::npos)
                << store.RecoveryNotice();
            EXPECT_TRUE(store.ToJson().empty());
            store.SetInt("Coins", 7);
            EXPECT_EQ(store.LastError(), "");
        }
        // The notice belongs to the start that moved the file. The next start finds the new store
        // in the old place, with the 7 written to it.
        KeyValueStore again(file);
        EXPECT_EQ(again.RecoveryNotice(), "");
        EXPECT_EQ(again.GetInt("Coins"), 7);
    }
}

TEST_F(KeyValueStoreFile, MovingAsideNeverReplacesAnEarlierFile) {
    // The name is dated by the game's clock; the names of that second and
    // of the next ones are already taken.
    engine::platform::SetWallClock(engine::TicksFromLocalTime(2026, 12, 24, 18, 30, 0));
    std::map<fs::path, std::string> earlier;
    // The plain name and its -2 and -3 forms are taken, so the first free one is -4, as checked
    // below. The name dated one second later is occupied too, but the counter and not a later
    // second makes the new name unique.
    for (const char* stamp : {"20261224-183000", "20261224-183001", "20261224-183000-2", "20261224-183000-3"}) {
        fs::path taken = WithSuffix(file, std::string(".unreadable-") + stamp);
        earlier[taken] = std::string("kept from an earlier run at ") + stamp;
        WriteBytes(taken, earlier[taken]);
    }
    WriteBytes(file, "not a store at all");

    KeyValueStore store(file);
    ASSERT_FALSE(store.MovedAsideTo().empty());
    EXPECT_EQ(store.MovedAsideTo().filename(), "store.db.unreadable-20261224-183000-4");
    EXPECT_EQ(earlier.count(store.MovedAsideTo()), 0u);
    EXPECT_EQ(ReadBytes(store.MovedAsideTo()), "not a store at all");
    for (const auto& [taken, bytes] : earlier) EXPECT_EQ(ReadBytes(taken), bytes) << taken;
}

// A 0-byte file holds no data (it is what a first launch killed before its
// first commit leaves), so it is simply a new store: no notice, nothing aside.
TEST_F(KeyValueStoreFile, EmptyFileIsANewStore) {
    WriteBytes(file, "");
    {
        KeyValueStore store(file);
        EXPECT_EQ(store.RecoveryNotice(), "");
        EXPECT_TRUE(store.MovedAsideTo().empty());
        store.SetString("CharacterName", "Kitty");
        EXPECT_EQ(store.LastError(), "");
    }
    // Looks at the folder itself as well, so the result does not rest on the store's own report
    // that nothing was moved.
    for (const std::string& name : Listing()) EXPECT_EQ(name.find("unreadable"), std::string::npos) << name;
    EXPECT_EQ(KeyValueStore(file).GetString("CharacterName"), "Kitty");
}

// Root ignores file permissions, so these cases run in a child that first
// drops to an ordinary user and reports what it found through a pipe.
std::string InChildWithoutPrivileges(const std::function<std::string()>& body) {
    int fds[2];
    // The child writes its findings to fds[1] and the parent reads them from fds[0]; each closes
    // the end it does not use.
    if (pipe(fds) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string found;
        // The group has to go first: once the user is no longer root, the process may not change
        // its group. When the tests already run as an ordinary user, nothing is dropped and the
        // body runs as it is.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            found = "could not drop privileges";
        } else {
            // An exception that escaped would unwind into the child's copy of the test runner, so
            // it is turned into text for the parent.
            try {
                found = body();
            } catch (const std::exception& error) {
                found = std::string("threw: ") + error.what();
            }
        }
        if (write(fds[1], found.data(), found.size()) < 0) _exit(3);
        // Unlike exit or a return, _exit runs no destructors. The child's copy of the fixture
        // would otherwise delete the folder the parent is still using.
        _exit(0);
    }
    // While the parent holds a writing end open, the read loop below would not see the end of the
    // pipe and would wait forever.
    close(fds[1]);
    std::string found;
    char buffer[512];
    // Reads to the end before waiting for the child. Waiting first could hang both processes if
    // the child filled the pipe and blocked on its write.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) found.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A crash or a non-zero exit becomes part of the text, so an empty result means that the
    // checks passed and the child also ended normally.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) found += " child did not exit cleanly";
    return found;
}

// Collects failed checks as text. A gtest failure recorded in the forked child would stay in that
// process, while this text travels through the pipe and the parent expects it to be empty.
struct Findings {
    std::string text;
    void Expect(bool ok, const std::string& what) {
        if (!ok) text += what + "; ";
    }
};

class KeyValueStoreWithoutPrivileges : public KeyValueStoreFile {
protected:
    // Sets exactly this mode, taking bits away as well as adding them, which MakeTreeWritable does
    // not do.
    void SetMode(const fs::path& path, mode_t mode) { ASSERT_EQ(chmod(path.c_str(), mode), 0); }
};

TEST_F(KeyValueStoreWithoutPrivileges, ReadOnlyStoreShowsProgressAndKeepsWritesInMemory) {
    struct Case {
        const char* name;
        mode_t folderMode;
    };
    // With 0777 the child, which may be a different user, can still create files beside the store;
    // with 0555 it cannot. The store file itself is 0444 in both rounds.
    for (const Case& c : {Case{"writable folder", 0777}, Case{"read-only folder", 0555}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            KeyValueStore store(file);
            store.SetInt("Coins", 42);
        }
        const std::string before = ReadBytes(file);
        SetMode(file, 0444);
        SetMode(dir, c.folderMode);
        // The body runs on the child's copy of memory: it sees file and dir as they are now, but
        // whatever it changes in variables is lost to the parent. What comes back is the returned
        // text.
        std::string found = InChildWithoutPrivileges([&] {
            Findings f;
            KeyValueStore store(file);
            f.Expect(store.GetInt("Coins") == 42, "saved value not visible");
            f.Expect(store.RecoveryNotice().empty(), "notice for a readable file");
            f.Expect(store.MovedAsideTo().empty(), "read-only file moved aside");
            store.SetInt("Coins", 43);
            f.Expect(store.GetInt("Coins") == 43, "write not kept in memory");
            f.Expect(!store.LastError().empty(), "failed write not reported");
            return f.text;
        });
        EXPECT_EQ(found, "");
        // The 43 lived in the child's memory, so the file must still be byte for byte the one that
        // holds 42.
        EXPECT_EQ(ReadBytes(file), before);
        MakeTreeWritable(dir);
    }
}

TEST_F(KeyValueStoreWithoutPrivileges, StoreThatCannotBeCreatedRunsFromMemory) {
    SetMode(dir, 0555);
    // The first path fails when the file is created, the second already when its missing parent
    // folder is.
    for (const char* relative : {"store.db", "saves/store.db"}) {
        SCOPED_TRACE(relative);
        std::string found = InChildWithoutPrivileges([&] {
            Findings f;
            KeyValueStore store(dir / relative);
            f.Expect(!store.LastError().empty(), "no error for a store that cannot be created");
            store.SetInt("Coins", 9);
            f.Expect(store.GetInt("Coins") == 9, "write not kept in memory");
            return f.text;
        });
        EXPECT_EQ(found, "");
    }
    // A failed attempt must leave nothing behind, not even the saves folder.
    EXPECT_TRUE(Listing().empty());
}

TEST_F(KeyValueStoreWithoutPrivileges, FileWithoutReadPermissionIsMovedAside) {
    WriteSampleStore(file);
    const std::string before = ReadBytes(file);
    // Mode 0 stops the child from reading the file, yet it can be renamed: a rename needs write
    // permission on the folder, granted on the next line, and not on the file.
    SetMode(file, 0);
    SetMode(dir, 0777);
    fs::path aside;
    std::string found = InChildWithoutPrivileges([&] {
        Findings f;
        KeyValueStore store(file);
        f.Expect(!store.RecoveryNotice().empty(), "no notice");
        f.Expect(!store.MovedAsideTo().empty(), "not moved aside");
        store.SetInt("Coins", 1);
        f.Expect(store.LastError().empty(), "fresh store not writable: " + store.LastError());
        return f.text;
    });
    EXPECT_EQ(found, "");
    // The child's MovedAsideTo() is out of reach here, so the moved file is found by its name. Log
    // and index files that share the stamp are skipped.
    for (const std::string& name : Listing())
        if (name.find(".unreadable-") != std::string::npos && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            aside = dir / name;
    ASSERT_FALSE(aside.empty());
    // The renamed file keeps mode 0, so a parent that is not root has to regain read permission
    // before comparing the bytes.
    fs::permissions(aside, fs::perms::owner_read, fs::perm_options::add);
    EXPECT_EQ(ReadBytes(aside), before);
    EXPECT_EQ(KeyValueStore(file).GetInt("Coins"), 1);
}

TEST_F(KeyValueStoreWithoutPrivileges, DamagedFileThatCannotBeMovedIsLeftAlone) {
    WriteBytes(file, "garbage that is not a store");
    // Without write permission on the folder no rename is possible, so the damaged file has to
    // stay where it is and the session runs from memory.
    SetMode(dir, 0555);
    std::string found = InChildWithoutPrivileges([&] {
        Findings f;
        KeyValueStore store(file);
        f.Expect(!store.RecoveryNotice().empty(), "no notice");
        f.Expect(store.MovedAsideTo().empty(), "claims a move that cannot happen");
        store.SetString("CharacterName", "Kitty");
        f.Expect(store.GetString("CharacterName") == "Kitty", "write not kept in memory");
        return f.text;
    });
    EXPECT_EQ(found, "");
    EXPECT_EQ(Listing(), std::vector<std::string>{"store.db"});
    EXPECT_EQ(ReadBytes(file), "garbage that is not a store");
}

// Depends on the index alone, so the parent can work out what the killed child wrote. Lengths run
// from 3000 to 3499 and letters from a to z; TextFor(27) is 3027 times 'b'.
std::string TextFor(int i) { return std::string(3000 + i % 500, static_cast<char>('a' + i % 26)); }

// The writer reports each index only after both of its writes returned; the
// kill lands at an arbitrary point, usually inside a commit.
TEST_F(KeyValueStoreFile, KilledWriterLosesNothingItReported) {
    // Set high so that the kill arrives long before the loop ends; a writer that finished would
    // exit normally and fail the signal check below.
    constexpr int kWrites = 1000000;
    constexpr int kKillAfter = 200;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        // Opened after the fork, because a SQLite connection must not be carried from one process
        // into another.
        KeyValueStore store(file);
        for (int32_t i = 0; i < kWrites; ++i) {
            store.SetInt("k" + std::to_string(i), i);
            store.SetString("t" + std::to_string(i), TextFor(i));
            // The index goes out once both writes have returned without an error. A pipe write of
            // four bytes is not split, so the parent does not receive half a number.
            if (!store.LastError().empty() || write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
        }
        _exit(0);
    }
    close(fds[1]);
    int32_t reported = -1;
    // Stops at index 199, which is the 200th report. The count is tested before the read, so the
    // parent does not wait for a report it does not need.
    for (int32_t i; reported + 1 < kKillAfter && read(fds[0], &i, sizeof i) == sizeof i;) reported = i;
    kill(pid, SIGKILL);
    // Reports sent between the last read and the kill are still in the pipe, and they are promises
    // too. The loop ends because the dead child's writing end is closed.
    for (int32_t i; read(fds[0], &i, sizeof i) == sizeof i;) reported = i;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer was not killed mid-loop";
    ASSERT_GE(reported + 1, kKillAfter);

    EXPECT_EQ(IntegrityCheck(file), "ok");
    KeyValueStore store(file);
    EXPECT_EQ(store.RecoveryNotice(), "");
    for (int32_t i = 0; i <= reported; ++i) {
        ASSERT_EQ(store.GetInt("k" + std::to_string(i), -1), i);
        ASSERT_EQ(store.GetString("t" + std::to_string(i)), TextFor(i));
    }
    // The write in flight at the kill is either whole or absent.
    const nlohmann::json all = store.ToJson();
    for (const auto& [key, value] : all.items()) {
        int index = std::stoi(key.substr(1));
        // The child may have stored one or both values of the next index without getting to report
        // it. With 240 as the last report, k241 and t241 may exist, but nothing with 242.
        ASSERT_LE(index, reported + 1) << key;
        if (key[0] == 'k') EXPECT_EQ(value, index) << key;
        else EXPECT_EQ(value, TextFor(index)) << key;
    }
}

// Toasts and log lines the store gave the player since the last Clear().
struct Told {
    Told() {
        // The tests make this object before the store they watch, so what the store says while
        // opening is counted too.
        engine::platform::InstallRecording();
        engine::platform::Record();
    }
    static size_t Toasts() { return engine::platform::Record().toasts.size(); }
    // Serves as the message of failed checks and is searched as well: the "log: " prefix shows
    // that a text was logged and not just shown as a toast.
    static std::string All() {
        std::string all;
        for (const auto& t : engine::platform::Record().toasts) all += "toast: " + t.text + "\n";
        for (const auto& l : engine::platform::Record().log) all += "log: " + l.message + "\n";
        return all;
    }
};

// A healthy store whose last commit is still in its write-ahead log, as a
// kill leaves it: the -wal and -shm files stay beside it.
void LeaveStoreWithLog(const fs::path& file, int32_t coins) {
    // A separate process is needed: its end releases the file without the tidy close that would
    // fold the log away. Left open in this process, the store would make the next one count as a
    // second copy.
    pid_t pid = fork();
    if (pid == 0) {
        auto* store = new KeyValueStore(file);  // never closed: the log stays
        store->SetInt("Coins", coins);
        _exit(store->LastError().empty() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(fs::exists(WithSuffix(file, "-wal")));
}

TEST_F(KeyValueStoreFile, AStoreOfANewerVersionIsLeftUntouchedAndSaysSo) {
    WriteSampleStore(file);
    // The file is otherwise healthy, so the version number is the sole reason for the store to
    // refuse to write to it.
    Exec(file, "PRAGMA user_version = 2");
    const auto before = Snapshot(file);
    // The snapshot covers the database and its log; the listing also catches other new files
    // beside them.
    const auto listing = Listing();
    Told told;
    {
        KeyValueStore store(file);
        EXPECT_TRUE(store.MovedAsideTo().empty());
        EXPECT_NE(store.RecoveryNotice().find("made by a newer version of the game"), std::string::npos)
            << store.RecoveryNotice();
        EXPECT_FALSE(store.Saving());
        store.SetInt("Coins", 5);
        EXPECT_EQ(store.GetInt("Coins"), 5);  // this session plays on from memory
    }
    EXPECT_EQ(SnapshotDifference(before, Snapshot(file)), "");
    EXPECT_EQ(Listing(), listing);
    // One toast covers both the refusal at opening and the later SetInt that could not be saved.
    EXPECT_EQ(Told::Toasts(), 1u) << Told::All();
}

// Each way a write can fail: the player is told once (toast and log), the
// values stay in memory, and the next write tries to save them all again.
TEST_F(KeyValueStoreFile, FailedWritesAreToldOnceAndKeptAndRetried) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& dir)> arrange;  // returns the store's file
    };
    const Case cases[] = {
        {"data folder is a file",
         [](const fs::path& d) {
             // The parent of the store's path is an ordinary file, so the folder can be neither
             // used nor created.
             WriteBytes(d / "data", "a file where the folder should be");
             return d / "data" / "store.db";
         }},
        {"store is a folder",
         [](const fs::path& d) {
             fs::create_directories(d / "store.db");
             return d / "store.db";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Told told;
        KeyValueStore store(c.arrange(dir));
        EXPECT_FALSE(store.Saving());
        store.SetInt("Coins", 600);
        store.SetString("CharacterName", "Kitty");
        EXPECT_EQ(store.GetInt("Coins"), 600);
        EXPECT_EQ(store.GetString("CharacterName"), "Kitty");
        EXPECT_FALSE(store.LastError().empty());
        // Opening and two writes have run into the same problem by now, and the player has still
        // been told once.
        EXPECT_EQ(Told::Toasts(), 1u) << Told::All();
        EXPECT_NE(Told::All().find("log: " + store.SaveProblem()), std::string::npos) << Told::All();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
}

// A full disk, made without privileges: a limit on the size of files this
// process may write. The child reports what it saw through its exit code.
TEST_F(KeyValueStoreFile, AFullDiskIsToldOnceAndTheValuesAreSavedWhenThereIsRoomAgain) {
    { KeyValueStore(file).SetInt("Coins", 1); }
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
        Told told;
        // Opened before the limit is lowered, so the room runs out during the writes and not while
        // opening.
        KeyValueStore store(file);
        rlimit room{}, full{};
        getrlimit(RLIMIT_FSIZE, &room);
        full = room;
        // Lowers the soft limit and leaves the hard one, so the process may raise it again later
        // without privileges. The limit applies to the size of a file: 4096 bytes more than the
        // database has now, while the loop writes 50 * 4000 = 200,000 bytes of text.
        full.rlim_cur = fs::file_size(file) + 4096;
        setrlimit(RLIMIT_FSIZE, &full);
        int failed = 0;
        for (int i = 0; i < 50; ++i) {
            store.SetString("big" + std::to_string(i), std::string(4000, 'a' + i % 26));
            if (!store.LastError().empty()) ++failed;
        }
        store.SetInt("Coins", 2);
        // Assertions made here would not reach the parent, so each check has an exit code of its
        // own that shows up in the parent's message.
        if (failed == 0) _exit(10);                              // the disk never filled
        if (Told::Toasts() != 1) _exit(11);                      // told more or less than once
        if (store.GetString("big49").size() != 4000) _exit(12);  // not kept in memory
        setrlimit(RLIMIT_FSIZE, &room);
        store.SetInt("Coins", 3);  // room again: this write saves everything
        if (!store.LastError().empty() || store.UnsavedCount() != 0) _exit(13);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the writer died";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    KeyValueStore again(file);
    EXPECT_EQ(again.GetInt("Coins"), 3);
    // Includes the texts whose first save failed, so the write of Coins = 3 must have carried them
    // along.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(again.GetString("big" + std::to_string(i)).size(), 4000u) << i;
}

TEST_F(KeyValueStoreWithoutPrivileges, AHealthyStoreWhoseLogCannotBeOpenedIsReadNotMovedAside) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir, const fs::path& file)> spoil;
    };
    const Case cases[] = {
        // A read-only mount: nothing beside the file can be made or opened for writing.
        {"read-only folder and files",
         [](const fs::path& d, const fs::path& f) {
             for (const char* s : {"", "-wal", "-shm"}) chmod(WithSuffix(f, s).c_str(), 0444);
             chmod(d.c_str(), 0555);
         }},
        {"a -shm the player may not open",
         [](const fs::path&, const fs::path& f) { chmod(WithSuffix(f, "-shm").c_str(), 0); }},
        {"a -wal and -shm the player may not open",
         [](const fs::path&, const fs::path& f) {
             chmod(WithSuffix(f, "-wal").c_str(), 0);
             chmod(WithSuffix(f, "-shm").c_str(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round may have left the folder at 0555, which would keep an ordinary user
        // from emptying it.
        MakeTreeWritable(dir);
        fs::remove_all(dir);
        fs::create_directories(dir);
        { KeyValueStore(file).SetString("CharacterName", "Kitty"); }
        // Adds Coins = 42 in a commit that stays in the log, while CharacterName was saved by a
        // store that closed normally.
        LeaveStoreWithLog(file, 42);
        const auto before = Snapshot(file);
        c.spoil(dir, file);
        std::string found = InChildWithoutPrivileges([&] {
            Findings f;
            Told told;
            KeyValueStore store(file);
            f.Expect(store.MovedAsideTo().empty(), "moved aside");
            // Coins is not compared with 42 here, because that value may sit in a -wal file this
            // child cannot open.
            f.Expect(store.GetString("CharacterName") == "Kitty", "saved progress not shown");
            f.Expect(!store.Saving(), "claims to save");
            f.Expect(Told::Toasts() == 1, "told " + std::to_string(Told::Toasts()) + " times: " + Told::All());
            store.SetInt("Coins", 43);
            f.Expect(store.GetInt("Coins") == 43, "write not kept in memory");
            f.Expect(Told::Toasts() == 1, "told again on a write");
            return f.text;
        });
        EXPECT_EQ(found, "");
        // Has to come before the snapshot, since a parent that is not root could not read files
        // left at mode 0.
        MakeTreeWritable(dir);
        EXPECT_EQ(SnapshotDifference(before, Snapshot(file)), "");
    }
}

// The very first launch killed at random moments while it makes the store
// (the store used to be made in place: 10 of 200 such kills left a file the
// next start set aside as damaged).
TEST_F(KeyValueStoreFile, AKillDuringTheFirstLaunchLeavesNoStoreOrAWholeOne) {
    auto start = std::chrono::steady_clock::now();
    { KeyValueStore timing(dir / "timing.db"); }
    const auto creation = std::chrono::steady_clock::now() - start;
    // Kills are spread over twice the measured creation time, so they can land before, during and
    // after it. A creation of 3 ms gives 0 to 6000 microseconds; one of 50 would give 100 and is
    // raised to 200.
    const int64_t spanUs =
        std::max<int64_t>(200, 2 * std::chrono::duration_cast<std::chrono::microseconds>(creation).count());
    // The fixed seed repeats the same sequence of delays in each run, though where a kill lands
    // still depends on the machine.
    std::mt19937 random(12345);
    // The loop variable hides the function of the same name, which is why the call below is
    // written ::kill.
    for (int kill = 0; kill < 60; ++kill) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        pid_t pid = fork();
        if (pid == 0) {
            KeyValueStore store(file);
            _exit(0);
        }
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int64_t>(0, spanUs)(random)));
        ::kill(pid, SIGKILL);
        // The child must be gone before the next store opens, or it could still count as another
        // copy of the game. Until this wait its process id is not reused, so the signal is
        // harmless to others even if the child had already exited.
        waitpid(pid, nullptr, 0);
        KeyValueStore next(file);
        ASSERT_EQ(next.RecoveryNotice(), "") << "kill " << kill;
        ASSERT_TRUE(next.Saving()) << "kill " << kill << ": " << next.SaveProblem();
    }
}

// Two copies of the game on one data folder: the second would overwrite the
// first one's totals with its own stale ones, so it shows them and saves nothing.
TEST_F(KeyValueStoreFile, ASecondCopyOnTheSameStoreSavesNothingAndSaysSo) {
    Told told;
    KeyValueStore first(file);
    first.SetInt("Coins", 700);
    {
        KeyValueStore second(file);
        EXPECT_EQ(second.GetInt("Coins"), 700);
        EXPECT_FALSE(second.Saving());
        EXPECT_NE(second.SaveProblem().find("Another copy of the game"), std::string::npos);
        EXPECT_EQ(Told::Toasts(), 1u) << Told::All();
        // The first store keeps its right to save while the second is open; the second one's 710
        // must not get in its way.
        first.SetInt("Coins", 900);  // the first copy plays on and saves
        second.SetInt("Coins", 710);
        EXPECT_EQ(first.LastError(), "");
    }
    // Closing the second copy must not cost the first one its ability to save.
    first.SetInt("Diamonds", 3);
    EXPECT_EQ(first.LastError(), "");
    EXPECT_TRUE(first.Saving());
}

TEST_F(KeyValueStoreFile, TextsThatAreNotUtf8AreReadSafely) {
    // Holds characters of one, two, three and four bytes.
    EXPECT_TRUE(engine::IsValidUtf8("Kitty \xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\xB1"));
    // In order: a byte that UTF-8 does not use, a lead byte without its follower, an overlong
    // slash, a surrogate (U+D800), a value past the last code point (U+110000), and a three-byte
    // character cut after two.
    for (const char* bad : {"\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "ok\xE2\x82"})
        EXPECT_FALSE(engine::IsValidUtf8(bad)) << bad;
    { KeyValueStore(file).SetString("CharacterName", "Kitty"); }
    // The bytes are K, i, FF, t, C3. The cast stores them as text without checking them, so the
    // row has the right type but is not valid UTF-8.
    Exec(file, "UPDATE entries SET text_value = CAST(X'4B69FF74C3' AS TEXT) WHERE key = 'CharacterName'");
    KeyValueStore store(file);
    EXPECT_EQ(store.RecoveryNotice(), "");
    EXPECT_EQ(store.GetString("CharacterName"), "Ki\xFFt\xC3");  // the game's reads keep the bytes
    std::string dumped;
    // By default dump() throws on invalid UTF-8, so ToJson must already have replaced the bad
    // bytes. FF and C3 each become U+FFFD, the bytes EF BF BD in the next check.
    EXPECT_NO_THROW(dumped = store.ToJson().dump());
    EXPECT_EQ(nlohmann::json::parse(dumped)["CharacterName"], "Ki\xEF\xBF\xBDt\xEF\xBF\xBD");
}

// A game event's writes reach the disk together, when the outermost
// transaction ends; until then the file holds none of them.
TEST_F(KeyValueStoreFile, ATransactionSavesItsWritesTogetherAtItsEnd) {
    KeyValueStore store(file);
    // Reads through a connection of its own, which sees committed data and not the store's pending
    // values. It gives -1 when there is no row.
    auto onDisk = [&](const char* key) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT int_value FROM entries WHERE key = ?1", -1, &stmt, nullptr);
        // SQLITE_STATIC makes SQLite use the pointer without copying, which works because the
        // callers pass string literals that outlive the statement.
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        int value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return value;
    };
    {
        KeyValueStore::Transaction event(store);
        store.SetInt("Coins", 510);
        {
            KeyValueStore::Transaction inner(store);
            store.SetInt("SpringEasyLevelReached", 2);
        }
        EXPECT_EQ(store.GetInt("Coins"), 510);  // reads see the new values at once
        // The inner transaction has already ended, yet its value is not in the file either: the
        // end of the outermost one is what saves.
        EXPECT_EQ(onDisk("Coins"), -1);
        EXPECT_EQ(onDisk("SpringEasyLevelReached"), -1);
    }
    EXPECT_EQ(onDisk("Coins"), 510);
    EXPECT_EQ(onDisk("SpringEasyLevelReached"), 2);
}

// A value of the other kind reads where its meaning is plain (the text "1"
// of an owned flag is 1, a number is its digits); a text that is no number
// reads as the fallback, is reported once and stays as it is.
TEST_F(KeyValueStoreFile, ValuesOfTheOtherKindReadWhereTheirMeaningIsPlain) {
    {
        KeyValueStore store(file);
        // "top" is the largest 32-bit number and "past" is one more, so the first reads as a
        // number and the second does not. A leading space or a fraction rules a text out as well.
        for (auto [key, text] : {std::pair{"Kitty", "1"}, {"minus", "-3"}, {"top", "2147483647"}, {"yes", "yes"},
                                 {"spaced", " 1"}, {"past", "2147483648"}, {"fraction", "1.0"}, {"empty", ""}})
            store.SetString(key, text);
        store.SetInt("LastChestOpen", 5446);
    }
    Told told;
    KeyValueStore store(file);
    struct Case {
        const char* key;
        std::optional<int32_t> number;  // empty: not readable as one
    };
    const Case cases[] = {{"Kitty", 1},     {"minus", -3},   {"top", 2147483647}, {"yes", {}},
                          {"spaced", {}},   {"past", {}},    {"fraction", {}},    {"empty", {}}};
    for (const Case& c : cases) {
        // Both calls get the fallback 7. For a text that is no number this one returns an empty
        // optional, which tells the caller so, while GetInt returns the 7.
        EXPECT_EQ(store.GetIntIfReadable(c.key, 7), c.number) << c.key;
        EXPECT_EQ(store.GetInt(c.key, 7), c.number.value_or(7)) << c.key;
    }
    EXPECT_EQ(store.GetString("LastChestOpen", "5446"), "5446");
    EXPECT_EQ(store.GetString("yes"), "yes");  // kept as it is
    // With the two reads in the loop above, "yes" has now been asked for as a number five times,
    // and one log line is expected.
    for (int again = 0; again < 3; ++again) store.GetInt("yes");
    size_t lines = 0;
    for (const auto& l : engine::platform::Record().log)
        if (l.message.find("\"yes\" holds the text \"yes\" where a number belongs") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1u) << Told::All();
}

// A row the store cannot read (written by a tool that ignored the table's
// rules) is set aside in the file on its own, with why; every other entry
// is read as it stands, the player is told once, and nothing is lost.
TEST_F(KeyValueStoreFile, ADamagedRowIsSetAsideAloneAndTheRestIsRead) {
    {
        KeyValueStore store(file);
        store.SetInt("Diamonds", 7);
        store.SetString("CharacterName", "Kitty");
    }
    Exec(file,
         "PRAGMA ignore_check_constraints = 1;"
         "INSERT INTO entries VALUES('Coins', 2.5, NULL);"          // a real: no count of coins
         "INSERT INTO entries VALUES('both', 1, 'one');"            // which one is meant?
         "INSERT INTO entries VALUES('neither', NULL, NULL);"
         "INSERT INTO entries VALUES('big', 99999999999, NULL);"    // past 32 bits
         "INSERT INTO entries VALUES('raw', NULL, X'00FF');"        // bytes, not a text
         "INSERT INTO entries VALUES('whole', 3.0, NULL);");        // a whole number as a real: plain
    Told told;
    {
        KeyValueStore store(file);
        EXPECT_EQ(store.MovedAsideTo(), fs::path());
        EXPECT_EQ(store.RecoveryNotice(), "");
        EXPECT_EQ(store.GetInt("Diamonds"), 7);
        EXPECT_EQ(store.GetString("CharacterName"), "Kitty");
        EXPECT_EQ(store.GetInt("whole"), 3);
        // The row with 2.5 has left the entries, so the key counts as missing and the caller's
        // fallback applies.
        EXPECT_FALSE(store.HasKey("Coins"));
        EXPECT_EQ(store.GetInt("Coins", 500), 500);
        const std::string& notice = store.SetAsideNotice();
        EXPECT_NE(notice.find("5 entries of your saved progress could not be read; set aside in the file"),
                  std::string::npos)
            << notice;
        EXPECT_NE(notice.find("\"Coins\""), std::string::npos) << notice;
        EXPECT_EQ(Told::Toasts(), 1u) << Told::All();
        store.SetInt("Coins", 510);  // the game plays on and saves
        EXPECT_EQ(store.LastError(), "");
    }
    EXPECT_EQ(IntegrityCheck(file), "ok");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // quote() writes values as SQL literals, so 2.5, NULL and X'00FF' stay distinct as text, and a
    // NULL arrives as the word and not as a null pointer that could not be appended. The order is
    // by byte, which puts "Coins" before "big".
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, quote(int_value), quote(text_value), why FROM set_aside ORDER BY key",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    std::vector<std::string> aside;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < 4; ++i) row += std::string(i ? " | " : "") + reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        aside.push_back(row);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_EQ(aside, (std::vector<std::string>{
                         "Coins | 2.5 | NULL | its number is no whole number within 32 bits",
                         "big | 99999999999 | NULL | its number is no whole number within 32 bits",
                         "both | 1 | 'one' | it holds a number and a text",
                         "neither | NULL | NULL | it holds no value",
                         "raw | NULL | X'00FF' | its text is raw bytes",
                     }));
    // The five rows were moved out once and are not reported again. The new Coins value of 510
    // lives in entries while the old 2.5 stays in set_aside.
    KeyValueStore again(file);
    EXPECT_EQ(again.SetAsideNotice(), "");
    EXPECT_EQ(again.GetInt("Coins"), 510);
    EXPECT_EQ(again.GetInt("Diamonds"), 7);
}

}  // namespace

