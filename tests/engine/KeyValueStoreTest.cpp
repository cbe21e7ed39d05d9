#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

fs::path WithSuffix(fs::path file, const std::string& suffix) { return file += suffix; }

// The database and its log: what must come through a move aside unchanged.
// The -shm index is rebuilt from these two, so it is left out.
std::map<std::string, std::string> Snapshot(const fs::path& file) {
    std::map<std::string, std::string> files;
    for (const char* suffix : {"", "-wal"})
        if (fs::exists(WithSuffix(file, suffix)))
            files[suffix] = ReadBytes(WithSuffix(file, suffix));
    return files;
}

// Names each file whose bytes differ, so a failure does not print whole files.
std::string SnapshotDifference(const std::map<std::string, std::string>& expected,
                               const std::map<std::string, std::string>& actual) {
    std::string difference;
    for (const char* suffix : {"", "-wal"}) {
        auto want = expected.find(suffix);
        auto got = actual.find(suffix);
        bool same = (want == expected.end()) == (got == actual.end()) &&
                    (want == expected.end() || want->second == got->second);
        if (!same)
            difference +=
                std::string("store") + suffix + ": " +
                (want == expected.end() ? "absent"
                                        : std::to_string(want->second.size()) + " bytes") +
                " became " +
                (got == actual.end() ? "absent" : std::to_string(got->second.size()) + " bytes") +
                "; ";
    }
    return difference;
}

void Exec(const fs::path& file, const std::string& sql, bool keepLog = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    if (keepLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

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

std::string Stamp(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

void MakeTreeWritable(const fs::path& dir) {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
}

class KeyValueStoreFile : public ::testing::Test {
protected:
    KeyValueStoreFile() {
        static int counter = 0;
        dir = fs::temp_directory_path() /
              ("hopvault-kv-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        file = dir / "store.db";
    }
    ~KeyValueStoreFile() override {
        MakeTreeWritable(dir);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
    fs::path file;
};

TEST_F(KeyValueStoreFile, NewStoreInMissingFolderHasOnlyFallbacks) {
    fs::path nested = dir / "saves" / "slot1" / "store.db";
    KeyValueStore store(nested);
    EXPECT_TRUE(fs::exists(nested));
    EXPECT_EQ(store.GetInt("Coins", 500), 500);
    EXPECT_EQ(store.GetString("playerUsername", "player"), "player");
    EXPECT_FALSE(store.HasKey("Coins"));
    EXPECT_TRUE(store.ToJson().empty());
    EXPECT_EQ(store.RecoveryNotice(), "");
    EXPECT_EQ(store.LastError(), "");
}

TEST_F(KeyValueStoreFile, ValuesSurviveReopening) {
    const std::vector<std::pair<std::string, int32_t>> numbers = {
        {"Coins", 500}, {"lowest", INT32_MIN}, {"highest", INT32_MAX}, {"zero", 0}, {"minus", -1}};
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"quotes", R"(it's "quoted"; DROP TABLE entries; --)"},
        {"unicode", "ダイヤモンド 💎 Ünïcödé"},
        {"empty", ""},
        {"key with 'quotes\" and ünïcode", "value"},
        {"long", std::string(100000, 'z')}};
    {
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
    for (const auto& [key, value] : numbers)
        EXPECT_EQ(store.GetInt(key), key == "Coins" ? 750 : value) << key;
    for (const auto& [key, value] : texts)
        EXPECT_EQ(store.GetString(key, "fallback"), value) << key;
    EXPECT_EQ(store.GetString("changes"), "five");
    EXPECT_EQ(store.GetInt("changes", -7), -7);
    EXPECT_EQ(store.GetString("highest", "not a text"), "not a text");

    nlohmann::json all = store.ToJson();
    EXPECT_EQ(all.size(), numbers.size() + texts.size() + 1);
    EXPECT_EQ(all["lowest"], INT32_MIN);
    EXPECT_TRUE(all["lowest"].is_number_integer());
    EXPECT_EQ(all["unicode"], "ダイヤモンド 💎 Ünïcödé");
}

TEST(KeyValueStoreGlobal, StoreFallsBackToMemoryUntilOneIsInstalled) {
    engine::SetStore(nullptr);
    KeyValueStore& fallback = engine::Store();
    fallback.SetInt("Coins", 3);
    EXPECT_EQ(engine::Store().GetInt("Coins"), 3);
    EXPECT_EQ(fallback.LastError(), "");

    KeyValueStore installed;
    engine::SetStore(&installed);
    EXPECT_EQ(&engine::Store(), &installed);
    EXPECT_FALSE(engine::Store().HasKey("Coins"));

    engine::SetStore(nullptr);
    EXPECT_EQ(&engine::Store(), &fallback);
}

struct DamagedCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};

const std::vector<DamagedCase>& DamagedCases() {
    static const std::vector<DamagedCase> cases = {
        {"garbage bytes",
         [](const fs::path& f) {
             std::string bytes;
             for (int i = 0; i < 3000; ++i) bytes += static_cast<char>((i * 37) % 256);
             WriteBytes(f, bytes);
         }},
        {"truncated store",
         [](const fs::path& f) {
             WriteSampleStore(f);
             fs::resize_file(f, fs::file_size(f) / 2);
         }},
        // SQLite reads a header this short as an empty database, not an error.
        {"first bytes of a store",
         [](const fs::path& f) {
             WriteSampleStore(f);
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
        {"store of a later layout",
         [](const fs::path& f) {
             WriteSampleStore(f);
             Exec(f, "PRAGMA user_version = 2");
         }},
    };
    return cases;
}

TEST_F(KeyValueStoreFile, UnreadableFileIsMovedAsideWithItsBytes) {
    const std::regex asideName(R"(store\.db\.unreadable-\d{8}-\d{6}(-\d+)?)");
    for (const DamagedCase& damaged : DamagedCases()) {
        SCOPED_TRACE(damaged.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        damaged.make(file);
        const auto before = Snapshot(file);
        {
            KeyValueStore store(file);
            const fs::path aside = store.MovedAsideTo();
            ASSERT_FALSE(aside.empty());
            EXPECT_EQ(aside.parent_path(), dir);
            EXPECT_TRUE(std::regex_match(aside.filename().string(), asideName)) << aside;
            EXPECT_EQ(SnapshotDifference(before, Snapshot(aside)), "");
            EXPECT_NE(store.RecoveryNotice().find(aside.filename().string()), std::string::npos)
                << store.RecoveryNotice();
            EXPECT_TRUE(store.ToJson().empty());
            store.SetInt("Coins", 7);
            EXPECT_EQ(store.LastError(), "");
        }
        KeyValueStore again(file);
        EXPECT_EQ(again.RecoveryNotice(), "");
        EXPECT_EQ(again.GetInt("Coins"), 7);
    }
}

TEST_F(KeyValueStoreFile, MovingAsideNeverReplacesAnEarlierFile) {
    // Names for every second the open could fall in are already taken.
    const std::time_t now = std::time(nullptr);
    std::map<fs::path, std::string> earlier;
    for (std::time_t t = now - 1; t <= now + 5; ++t) {
        fs::path taken = WithSuffix(file, ".unreadable-" + Stamp(t));
        earlier[taken] = "kept from run " + std::to_string(t);
        WriteBytes(taken, earlier[taken]);
    }
    WriteBytes(file, "not a store at all");

    KeyValueStore store(file);
    ASSERT_FALSE(store.MovedAsideTo().empty());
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
    for (const std::string& name : Listing())
        EXPECT_EQ(name.find("unreadable"), std::string::npos) << name;
    EXPECT_EQ(KeyValueStore(file).GetString("CharacterName"), "Kitty");
}

// Root ignores file permissions, so these cases run in a child that first
// drops to an ordinary user and reports what it found through a pipe.
std::string InChildWithoutPrivileges(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string found;
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            found = "could not drop privileges";
        } else {
            try {
                found = body();
            } catch (const std::exception& error) {
                found = std::string("threw: ") + error.what();
            }
        }
        if (write(fds[1], found.data(), found.size()) < 0) _exit(3);
        _exit(0);
    }
    close(fds[1]);
    std::string found;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) found.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) found += " child did not exit cleanly";
    return found;
}

struct Findings {
    std::string text;
    void Expect(bool ok, const std::string& what) {
        if (!ok) text += what + "; ";
    }
};

class KeyValueStoreWithoutPrivileges : public KeyValueStoreFile {
protected:
    void SetMode(const fs::path& path, mode_t mode) { ASSERT_EQ(chmod(path.c_str(), mode), 0); }
};

TEST_F(KeyValueStoreWithoutPrivileges, ReadOnlyStoreShowsProgressAndKeepsWritesInMemory) {
    struct Case {
        const char* name;
        mode_t folderMode;
    };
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
        EXPECT_EQ(ReadBytes(file), before);
        MakeTreeWritable(dir);
    }
}

TEST_F(KeyValueStoreWithoutPrivileges, StoreThatCannotBeCreatedRunsFromMemory) {
    SetMode(dir, 0555);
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
    EXPECT_TRUE(Listing().empty());
}

TEST_F(KeyValueStoreWithoutPrivileges, FileWithoutReadPermissionIsMovedAside) {
    WriteSampleStore(file);
    const std::string before = ReadBytes(file);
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
    for (const std::string& name : Listing())
        if (name.find(".unreadable-") != std::string::npos &&
            name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos)
            aside = dir / name;
    ASSERT_FALSE(aside.empty());
    fs::permissions(aside, fs::perms::owner_read, fs::perm_options::add);
    EXPECT_EQ(ReadBytes(aside), before);
    EXPECT_EQ(KeyValueStore(file).GetInt("Coins"), 1);
}

TEST_F(KeyValueStoreWithoutPrivileges, DamagedFileThatCannotBeMovedIsLeftAlone) {
    WriteBytes(file, "garbage that is not a store");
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

std::string TextFor(int i) { return std::string(3000 + i % 500, static_cast<char>('a' + i % 26)); }

// The writer reports each index only after both of its writes returned; the
// kill lands at an arbitrary point, usually inside a commit.
TEST_F(KeyValueStoreFile, KilledWriterLosesNothingItReported) {
    constexpr int kWrites = 1000000;
    constexpr int kKillAfter = 200;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        KeyValueStore store(file);
        for (int32_t i = 0; i < kWrites; ++i) {
            store.SetInt("k" + std::to_string(i), i);
            store.SetString("t" + std::to_string(i), TextFor(i));
            if (!store.LastError().empty() || write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
        }
        _exit(0);
    }
    close(fds[1]);
    int32_t reported = -1;
    for (int32_t i; reported + 1 < kKillAfter && read(fds[0], &i, sizeof i) == sizeof i;)
        reported = i;
    kill(pid, SIGKILL);
    for (int32_t i; read(fds[0], &i, sizeof i) == sizeof i;) reported = i;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "writer was not killed mid-loop";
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
        ASSERT_LE(index, reported + 1) << key;
        if (key[0] == 'k')
            EXPECT_EQ(value, index) << key;
        else
            EXPECT_EQ(value, TextFor(index)) << key;
    }
}

}  // namespace
