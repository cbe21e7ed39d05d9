/*
 * Sends form posts through the account service's single entry point and checks the replies, and in
 * places the stored data behind them. Each parameterised test runs once on SQLite and once on
 * Postgres, with a database URL requested for that test. Backend wires storage, hasher, recent
 * checks and limiter into one service, and Call plays the part of the game client. Replies are
 * judged in two ways: by phrases in the body, which is what the game sees, and by the outcome
 * word. Within a test the calls build on each other, since accounts and saves stay in the storage.
 */
#include "server/AccountService.h"

#include "ServerTestSupport.h"

#include <nlohmann/json.hpp>

#include <barrier>
#include <thread>

using namespace server;
using namespace server_testing;

namespace {

// One backend as the server builds it, with test-cost hashing and no rate limit.
struct Backend {
    // Members are built in the order of their declaration, not of this list. service has to stay
    // last, because its constructor is given the other four.
    explicit Backend(const std::string& url, int keepSaves = 5)
        : storage(OpenStorage(url)), service(*storage, hasher, recent, limiter, keepSaves) {}
    Reply Call(const char* script, const Form& form) { return service.Handle(script, form, "127.0.0.1"); }

    std::unique_ptr<Storage> storage;
    // Members are destroyed in reverse order, so declaring this before the hasher is what keeps it
    // alive until the hasher is gone. Swapping the two lines would break that.
    RecentChecks recent{std::chrono::seconds(600)};  // outlives the hasher's background refreshes
    PasswordHasher hasher{HashCost::Minimum};
    RateLimiter limiter{0, 1};
    AccountService service;
};

Form Account(const std::string& name, const std::string& password) {
    return {{"playerUsername", name}, {"playerPassword", password}};
}

// The form is taken by value, so the caller's copy stays as it was. An existing field is
// overwritten, as with Coins, and an absent one is added, as with Gems.
Form With(Form form, const std::string& field, const std::string& value) {
    form[field] = value;
    return form;
}

Form Without(Form form, const std::string& field) {
    form.erase(field);
    return form;
}

class AccountServiceTest : public testing::TestWithParam<Kind> {};

// The protocol, step by step on one backend: each reply holds the phrase the
// game looks for, and never the phrase of another outcome.
TEST_P(AccountServiceTest, ProtocolTable) {
    std::string url = NewDatabaseUrl(GetParam(), "protocol");
    // Must come before Backend, whose constructor already opens the storage.
    SKIP_WITHOUT_DATABASE(url);
    Backend b(url);
    // The literals are split because a hex escape takes in every hex digit that follows: in one
    // piece, the b and e of "ber" would be read as part of \x9C.
    const std::string unicode =
        "\xC3\x9C"
        "ber\xC3\xA9"
        "l\xC3\xA9";  // "Überélé", 7 characters, 10 bytes
    const std::string unicodeUpper =
        "\xC3\x9C"
        "BER\xC3\x89"
        "L\xC3\x89";  // "ÜBERÉLÉ"
    struct Step {
        const char* script;
        Form form;
        const char* holds;
        const char* lacks;
    };
    // The steps share one backend, so their order matters: Alice must exist before ALICE is
    // refused, and her first load must come before the first good save. The refusals also fix the
    // order of the rules. "abc" with "short" names the username, but 13 letters with "short" name
    // the password, so both minimum lengths are checked before the maximum ones. 2147483648 is one
    // more than a signed 32-bit integer holds.
    const Step steps[] = {
        {"register", Account("Alice", "secret123"), "successfully registered", "Error"},
        {"register", Account("ALICE", "another123"), "Username already taken", "successfully"},
        {"register", Account("Player", "secret123"), "Username already taken", "successfully"},
        // Refusals name the broken rule in the game's sentence, in the game's order.
        {"register", Account("abc", "secret123"), "Username must be at least 4 characters", "successfully"},
        {"register", Account("abc", "short"), "Username must be at least 4 characters", "successfully"},
        {"register", Account("abcdefghijklm", "secret123"), "Username cannot be more than 12 characters",
         "successfully"},
        {"register", Account("abcdefghijklm", "short"), "Password must be at least 8 characters", "successfully"},
        {"register", Account("Bobby", "short"), "Password must be at least 8 characters", "successfully"},
        {"register", Account("Bobby", "waytoolong123"), "Password cannot be more than 12 characters",
         "successfully"},
        {"register", Without(Account("Bobby", "secret123"), "playerPassword"),
         "Password must be at least 8 characters", "successfully"},
        {"register", Account("\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "secret123"),
         "Username must be at least 4 characters", "successfully"},  // two emoji are two characters
        {"register", Account("Bob\tby", "secret123"), "Username can only use visible characters", "successfully"},
        {"register", Account("Bob\xE2\x80\x8B" "by", "secret123"), "Username can only use visible characters",
         "successfully"},
        {"register", Account("Bobby\xC2\xA0", "secret123"), "Username can only use visible characters",
         "successfully"},
        // Composed before it is counted and kept: e + accent is the same name as é.
        {"register", Account("Rene\xCC\x81" "e", "secret123"), "successfully registered", "Error"},
        {"register", Account("REN\xC3\x89" "E", "secret123"), "Username already taken", "successfully"},
        {"login", Account("ren\xC3\xA9" "e", "secret123"), "Login success", "Error"},
        {"register", With(Account("Bobby", "secret123"), "extra", "1"), "Error", "successfully"},
        {"register", Account(unicode, "secret123"), "successfully registered", "Error"},
        {"register", Account(unicodeUpper, "secret123"), "Username already taken", "successfully"},
        {"login", Account("alice", "secret123"), "Login success", "Error"},
        {"login", Account("Alice", "wrongpass1"), "Wrong password", "Login success"},
        {"login", Account("Nobody", "secret123"), "Username not found", "Login success"},
        {"login", Account(unicodeUpper, "secret123"), "Login success", "Error"},
        {"load", Account("Alice", "secret123"), "Error", "successfully"},  // nothing saved yet
        {"save", SaveForm("Alice", "wrongpass1", 7), "Error", "successfully"},
        {"save", SaveForm("Nobody", "secret123", 7), "Error", "successfully"},
        {"save", Without(SaveForm("Alice", "secret123", 7), "Coins"), "Error", "successfully"},
        {"save", With(SaveForm("Alice", "secret123", 7), "SpringEasyLevelReached", "0"), "Error", "successfully"},
        {"save", With(SaveForm("Alice", "secret123", 7), "Coins", "12x"), "Error", "successfully"},
        {"save", With(SaveForm("Alice", "secret123", 7), "Coins", "2147483648"), "Error", "successfully"},
        {"save", With(SaveForm("Alice", "secret123", 7), "CharacterName", std::string(65, 'x')), "Error",
         "successfully"},
        {"save", With(SaveForm("Alice", "secret123", 7), "Gems", "5"), "Error", "successfully"},
        {"save", SaveForm("Alice", "secret123", 7), "Progress successfully saved", "Error"},
        {"load", Account("Alice", "wrongpass1"), "Error", "successfully"},
        {"load", Account("ALICE", "secret123"), "successfully", "Error"},
    };
    for (const auto& step : steps) {
        Reply reply = b.Call(step.script, step.form);
        std::string what = std::string(step.script) + " " + Encode(step.form) + " -> " + reply.body;
        // Refusals also come with status 200, so a client can tell success from failure only by
        // the body.
        EXPECT_EQ(reply.status, 200) << what;
        EXPECT_NE(reply.body.find(step.holds), std::string::npos) << what;
        // The second phrase matters as much as the first: a body that held both would be read by
        // the game as two outcomes at once.
        EXPECT_EQ(reply.body.find(step.lacks), std::string::npos) << what;
    }
}

// Whatever a save sends comes back from load as the game reads it: an array
// whose first element holds every field, with the integers as numbers.
TEST_P(AccountServiceTest, LoadGivesBackEveryFieldOfTheLatestSave) {
    std::string url = NewDatabaseUrl(GetParam(), "roundtrip");
    SKIP_WITHOUT_DATABASE(url);
    // Keeps three saves per account, fewer than the seven made below, so that old ones have to be
    // dropped.
    Backend b(url, 3);
    ASSERT_EQ(b.Call("register", Account("Carol", "secret123")).outcome, "registered");
    // The number goes into every integer field, so each save can be told apart. The last save uses
    // 9, a value outside this loop, and load must return that one.
    for (int generation = 1; generation <= 6; ++generation)
        ASSERT_EQ(b.Call("save", SaveForm("Carol", "secret123", generation)).outcome, "saved");
    // A name that holds the word the client reads as a failure must still load.
    ASSERT_EQ(b.Call("save", With(SaveForm("Carol", "secret123", 9), "CharacterName", "ErrorBoy")).outcome, "saved");

    Reply reply = b.Call("load", Account("Carol", "secret123"));
    ASSERT_EQ(reply.outcome, "loaded") << reply.body;
    // The stored name is ErrorBoy, yet the raw body must not contain "Error". The name has to be
    // written in an escaped form, which JSON allows for any letter, and parsing must give it back
    // whole.
    EXPECT_EQ(reply.body.find("Error"), std::string::npos) << reply.body;
    auto json = nlohmann::json::parse(reply.body);
    ASSERT_TRUE(json.is_array() && json[0].is_object());
    // An empty string means that the game's own check finds nothing wrong with the loaded fields.
    EXPECT_EQ(online::CloudProgressProblem(json[0]), "");
    EXPECT_EQ(json[0]["CharacterName"], "ErrorBoy");
    // This field is text, so it comes back as the string "9", while the integer fields below must
    // be the number 9.
    EXPECT_EQ(json[0]["LastChestOpen"], "9");
    for (const auto& field : online::CloudFields())
        if (!field.isText) {
            EXPECT_EQ(json[0][field.name], 9) << field.name;
        }

    // Accounts are looked up by the folded key, not by the name as typed, so a direct storage call
    // has to go through NameKey too.
    auto account = b.storage->FindAccount(NameKey("Carol"));
    ASSERT_TRUE(account);
    EXPECT_EQ(b.storage->CountSaves(account->id), 3);  // the newest few are kept
    // What is stored must be an Argon2id hash in its usual text form, without the password
    // readable in it.
    EXPECT_EQ(account->passwordHash.find("secret123"), std::string::npos);
    EXPECT_TRUE(account->passwordHash.starts_with("$argon2id$"));
}

// Many clients register one name in different letter cases at the same
// moment: the database's unique key lets exactly one through.
TEST_P(AccountServiceTest, ConcurrentRegistrationsOfOneNameHaveOneWinner) {
    std::string url = NewDatabaseUrl(GetParam(), "race");
    SKIP_WITHOUT_DATABASE(url);
    Backend b(url);
    constexpr int kClients = 16;
    const char* spellings[] = {"racer", "RACER", "Racer", "rAcEr"};
    // Holds every thread until all 16 have arrived, so the registrations overlap instead of
    // running one after another as the threads are created.
    std::barrier start(kClients);
    // Sized before the threads start: each client writes only its own element and the vector never
    // grows, so no lock is needed.
    std::vector<std::string> outcomes(kClients);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        // i is captured by value, because the loop goes on changing it while the thread runs.
        clients.emplace_back([&, i] {
            start.arrive_and_wait();
            // An exception leaving a thread's function would end the whole test program. Kept as
            // an outcome, it makes the counts below fail and leaves the other clients running.
            try {
                outcomes[i] = b.Call("register", Account(spellings[i % 4], "password" + std::to_string(i))).outcome;
            } catch (const std::exception& e) {
                outcomes[i] = std::string("threw: ") + e.what();
            }
        });
    }
    // All threads must be finished before the outcomes are read.
    for (auto& t : clients) t.join();
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), "registered"), 1);
    // The other 15 must be told that the name is taken. A database error or an exception in a
    // losing client would not count as a correct refusal.
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), "taken"), kClients - 1);
}

INSTANTIATE_TEST_SUITE_P(Storages, AccountServiceTest, testing::Values(Kind::Sqlite, Kind::Postgres), KindName);

// Needs no storage, so it is a plain test that runs once. The pairs show that folding works on
// characters and not on bytes, with two-byte letters from Latin and Cyrillic.
TEST(NameKey, FoldsLetterCaseBeyondAscii) {
    const std::pair<const char*, const char*> cases[] = {
        {"Alice", "alice"},
        {"ALICE99", "alice99"},
        {"\xC3\x9C"
         "BER",
         "\xC3\xBC"
         "ber"},                                     // Ü
        {"\xD0\x96\xD0\x9A", "\xD0\xB6\xD0\xBA"},    // Cyrillic ЖК
        {"\xF0\x9F\x98\x80x", "\xF0\x9F\x98\x80x"},  // no case: unchanged
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(NameKey(name), key) << name;
}

}  // namespace
