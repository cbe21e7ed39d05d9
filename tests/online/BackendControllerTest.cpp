// The account controller in the real menu scene, against a scripted backend
// (the recording HTTP service): its checks and sentences in their order,
// the phrases it reads, what it stores, the load and the restart, and the
// mended faults (time-out, a second tap, a load reply checked whole).
#include "engine/http.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "online/AccountNames.h"
#include "online/BackendController.h"
#include "online/BackendSettings.h"
#include "online/CloudSaveFields.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>

#include <unistd.h>

using engine::HttpResponse;
using online::BackendController;
using testing_support::LevelRun;
using testing_support::Seconds;

namespace {

using Outcome = HttpResponse::Outcome;

// Runs the account controller inside the real menu scene, with the network replaced by a table of
// replies. A test sets up ScriptedBackend, then Menu, types into the input fields, calls Register,
// Login, Save or Load, and steps frames so that the reply is read. It then compares the sentence
// shown, the requests recorded and the store. Save and Load need a login made in the same menu,
// which LogIn provides. The backend is declared before the menu so that it outlives it.
HttpResponse Body(const std::string& body, int status = 200) { return {Outcome::Completed, status, body, ""}; }
// Status 0, as no reply came at all; the outcome tells this case from an HTTP error.
HttpResponse NoNetwork() { return {Outcome::TransportError, 0, "", "could not connect"}; }

// Answers each script from a table; a script missing from it never answers.
struct ScriptedBackend {
    std::map<std::string, HttpResponse> answers;
    // The installed service keeps a pointer to this object, so the object must stay where it is
    // for as long as requests can be sent.
    ScriptedBackend() {
        engine::http::Install(engine::http::RecordingService([this](const engine::HttpRequest& r) {
            std::string script = r.url.substr(r.url.rfind('/') + 1);
            auto it = answers.find(script);
            // An empty optional leaves the request open, which is how the time-out and second-tap
            // tests keep one in flight.
            return it == answers.end() ? std::optional<HttpResponse>() : std::optional<HttpResponse>(it->second);
        }));
    }
    // The tests expect exact counts from the first request on, so the record has to begin empty
    // with each new backend.
    size_t Sent() const { return engine::http::Record().size(); }
    // Needs at least one recorded request; callers whose test may send none check Sent first.
    const engine::HttpRequest& Last() const { return engine::http::Record().back()->Request(); }
};

// Builds a reply that passes the check from the field list itself, so a field added there is
// included here too. The change runs last and can therefore break or replace any value, the fixed
// ones included.
std::string LoadReply(std::function<void(nlohmann::json&)> change = {}) {
    nlohmann::json progress = nlohmann::json::object();
    for (const auto& f : online::CloudFields()) {
        // Fields with a minimum of 1 get 3, which is valid and also differs from the lowest value,
        // so a test can see that it was written.
        if (f.isText) progress[f.name] = std::string(f.name) == "CharacterName" ? "Kitty" : "638000000000000000";
        else progress[f.name] = f.minimum == 1 ? 3 : 0;
    }
    progress["Coins"] = 4321;
    progress["Diamonds"] = "7";  // a string holding a number counts
    if (change) change(progress);
    // The reply is an array of two objects: the progress first, then the result whose text holds
    // the phrase the controller looks for.
    return nlohmann::json::array({progress, {{"result", "Progress successfully loaded"}}}).dump();
}

// The menu scene with one frame already run, so that its start code has done its writes before a
// test looks at the store or types into a field.
struct Menu {
    explicit Menu(std::function<void(engine::KeyValueStore&)> prepare = {}) : run("MainMenu", prepare) {
        run.Frames(1);
    }
    // Looked up afresh on each call, because a menu restart builds a new controller and a kept
    // reference would then point at the old one.
    BackendController& backend() { return *run.scene().FindComponents<BackendController>().front(); }
    void Type(engine::Ref<engine::InputField>& field, const std::string& text) { field->SetText(text); }
    const std::string& Message() { return backend().ResultOfAllMessage->text; }
    // Logs in through the form as a player does, which also leaves the password in the
    // controller's memory for Save and Load. The two frames let the reply arrive. A failed ASSERT
    // ends only this helper, and the calling test goes on.
    void LogIn(ScriptedBackend& server, const std::string& name = "Walker", const std::string& password = "secret123") {
        server.answers["login.php"] = Body("Login success");
        Type(backend().LoginUsernameInputfield, name);
        Type(backend().LoginPasswordInputfield, password);
        backend().Login();
        run.Frames(2);
        ASSERT_EQ(Message(), BackendController::kLoggedIn);
    }
    LevelRun run;
};

TEST(BackendController, RegistrationChecksComeInTheirOrder) {
    struct Case {
        const char* name;
        const char* password;
        const char* sentence;
    };
    // The rows fix the order of the checks: empty field, short name, short password, long name,
    // long password, hidden character. Where two rules are broken the earlier one speaks: a name
    // of 13 with a password of 7 gets the short-password sentence. The bounds themselves pass, 4
    // and 12 for names, 8 and 12 for passwords, with names counted in composed characters.
    const Case cases[] = {
        {"abc", "", BackendController::kEmpty},  // the empty field, not the short name
        {"", "secret123", BackendController::kEmpty},
        {"abc", "secret123", BackendController::kShortName},
        {"abcdefghijklm", "1234567", BackendController::kShortPassword},  // the short password first
        {"abcdefghijklm", "secret123", BackendController::kLongName},
        {"abcd", "1234567890123", BackendController::kLongPassword},
        {"abcd", "12345678", BackendController::kWorking},
        {"\xC3\x9C"
         "b\xC3\xA9r",
         "12345678", BackendController::kWorking},  // 4 characters in 6 bytes
        {"abcdefghijkl", "123456789012", BackendController::kWorking},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "12345678", BackendController::kShortName},  // two emoji: 2
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80" "ab", "12345678", BackendController::kWorking},
        // Twelve accented letters typed as letter + accent are twelve once composed.
        {"e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81"
         "e\xCC\x81" "e\xCC\x81" "e\xCC\x81",
         "12345678", BackendController::kWorking},
        {"ab\tcd", "12345678", BackendController::kHiddenCharacter},
        {"ab\xE2\x80\x8B" "cd", "12345678", BackendController::kHiddenCharacter},  // zero-width space
        {"abcd\xC2\xA0", "12345678", BackendController::kHiddenCharacter},          // trailing no-break space
        {" abcd", "12345678", BackendController::kHiddenCharacter},
        {"ab cd", "12345678", BackendController::kWorking},
        {"ab\tc", "1234567", BackendController::kShortPassword},  // the length rules come first
    };
    for (const auto& c : cases) {
        // A new backend and menu for each row, so neither the count of requests nor one still in
        // flight carries over.
        ScriptedBackend server;
        Menu menu;
        auto& b = menu.backend();
        menu.Type(b.RegisterUsernameInputfield, c.name);
        menu.Type(b.RegisterPasswordInputfield, c.password);
        b.Register();
        EXPECT_EQ(menu.Message(), c.sentence) << c.name << " / " << c.password;
        // Only input that passed all the checks shows the waiting sentence, so that sentence also
        // tells whether a request is due.
        bool sends = std::string(c.sentence) == BackendController::kWorking;
        // No frame has run since Register, so the request must go out within the call itself. It
        // is an ASSERT because Last needs a recorded request.
        ASSERT_EQ(server.Sent(), sends ? 1u : 0u) << c.name;
        if (sends) {
            EXPECT_EQ(server.Last().form[0].value, *online::NormalizedName(c.name));  // sent in NFC
        }
    }
}

// A login name is sent in NFC too, so it finds the account registered from another keyboard.
TEST(BackendController, LoginSendsTheNameComposed) {
    ScriptedBackend server;
    Menu menu;
    auto& b = menu.backend();
    // The accent is typed as a separate code point after the first e; the literal is split so that
    // the last e is not read as part of the escape.
    menu.Type(b.LoginUsernameInputfield, "Rene\xCC\x81" "e");
    menu.Type(b.LoginPasswordInputfield, "secret123");
    b.Login();
    ASSERT_EQ(server.Sent(), 1u);
    EXPECT_EQ(server.Last().form[0].value, "Ren\xC3\xA9" "e");
}

// Each script's replies, read by their phrases in the table's order.
TEST(BackendController, RepliesAreReadByTheirPhrases) {
    struct Case {
        const char* script;
        HttpResponse reply;
        const char* sentence;
    };
    // Some replies hold two phrases at once to fix which wins: "already taken" beats "successfully
    // registered", "Wrong password" beats "Login success", and "Error" beats "successfully". The
    // status comes before the text: 404, 500 and 503 are connection errors whatever the body says,
    // while 201, 204, 301 and 302 give the try-again sentence even with a good phrase. A load has
    // to pass the check of its data as well.
    const Case cases[] = {
        {"register.php", Body("Username already taken"), BackendController::kNameTaken},
        {"register.php", Body("Account successfully registered"), BackendController::kRegistered},
        {"register.php", Body("Username already taken, not successfully registered"), BackendController::kNameTaken},
        {"register.php", Body("Error: Username must be at least 4 characters!"), BackendController::kShortName},
        {"register.php", Body("Error: Password must be at least 8 characters!"), BackendController::kShortPassword},
        {"register.php", Body("Error: Username cannot be more than 12 characters!"), BackendController::kLongName},
        {"register.php", Body("Error: Password cannot be more than 12 characters!"),
         BackendController::kLongPassword},
        {"register.php", Body("Error: Username can only use visible characters!"),
         BackendController::kHiddenCharacter},
        {"register.php", Body("Error: unexpected field extra"), BackendController::kTryAgain},
        // Replies that match no row say so instead of leaving the waiting sentence.
        {"register.php", Body("something else"), BackendController::kTryAgain},
        {"register.php", Body(""), BackendController::kTryAgain},
        {"register.php", Body("", 204), BackendController::kTryAgain},
        {"register.php", Body("successfully registered", 302), BackendController::kTryAgain},  // a redirect
        {"register.php", Body("successfully registered", 201), BackendController::kTryAgain},
        {"login.php", Body(""), BackendController::kTryAgain},
        {"login.php", Body("<html>Welcome</html>"), BackendController::kTryAgain},
        {"login.php", Body("Error: unexpected field extra"), BackendController::kTryAgain},
        {"login.php", Body("Login success", 301), BackendController::kTryAgain},
        {"save.php", Body(""), BackendController::kTryAgain},
        {"save.php", Body("", 204), BackendController::kTryAgain},
        {"load.php", Body(""), BackendController::kTryAgain},
        {"load.php", Body("ok"), BackendController::kTryAgain},
        {"load.php", Body(LoadReply(), 302), BackendController::kTryAgain},
        {"register.php", Body("successfully registered", 500), BackendController::kConnectionError},
        {"register.php", NoNetwork(), BackendController::kConnectionError},
        {"login.php", Body("Wrong password ... Login success"), BackendController::kBadLogin},
        {"login.php", Body("Username not found"), BackendController::kBadLogin},
        {"login.php", Body("Login success", 404), BackendController::kConnectionError},
        {"save.php", Body("Error ... successfully"), BackendController::kTryAgain},
        {"save.php", Body("Progress successfully saved"), BackendController::kSaved},
        {"save.php", Body("", 503), BackendController::kConnectionError},
        {"load.php", Body("Error: no saved progress"), BackendController::kTryAgain},
        {"load.php", Body(LoadReply()), BackendController::kLoaded},
        {"load.php", Body("Progress successfully loaded"), BackendController::kTryAgain},  // not JSON
        {"load.php", NoNetwork(), BackendController::kConnectionError},
    };
    for (const auto& c : cases) {
        ScriptedBackend server;
        Menu menu;
        auto& b = menu.backend();
        std::string script = c.script;
        // Without a login these two are refused before anything is sent, and the reply under test
        // would never be read.
        if (script == "save.php" || script == "load.php") menu.LogIn(server);
        server.answers[script] = c.reply;
        if (script == "register.php") {
            menu.Type(b.RegisterUsernameInputfield, "Walker");
            menu.Type(b.RegisterPasswordInputfield, "secret123");
            b.Register();
        } else if (script == "login.php") {
            menu.Type(b.LoginUsernameInputfield, "Walker");
            menu.Type(b.LoginPasswordInputfield, "secret123");
            b.Login();
        } else if (script == "save.php") {
            b.Save();
        } else {
            b.Load();
        }
        // The reply is handled in the frames after the call, not inside it.
        menu.run.Frames(2);
        EXPECT_EQ(menu.Message(), c.sentence) << c.script << ": " << c.reply.body;
    }
}

TEST(BackendController, LoginKeepsTheNameInTheStoreAndThePasswordInMemoryOnly) {
    ScriptedBackend server;
    Menu menu;
    auto& b = menu.backend();
    EXPECT_FALSE(b.PlayerHasLoggedin);
    // Both calls are refused on the spot with a sentence of their own, and the count below shows
    // that neither reached the network.
    b.Save();
    EXPECT_EQ(menu.Message(), BackendController::kLoginBeforeSaving);
    b.Load();
    EXPECT_EQ(menu.Message(), BackendController::kLoginBeforeLoading);
    EXPECT_EQ(server.Sent(), 0u);

    menu.LogIn(server, "Walker", "pw-Secret99");
    EXPECT_TRUE(b.PlayerHasLoggedin);
    EXPECT_EQ(b.playerUsername, "Walker");
    EXPECT_EQ(menu.run.store().GetString("playerUsername"), "Walker");
    // Searches the whole store as text, so the password would be found under any key.
    EXPECT_EQ(menu.run.store().ToJson().dump().find("pw-Secret99"), std::string::npos);
    const auto& login = server.Last();
    ASSERT_EQ(login.form.size(), 2u);
    EXPECT_EQ(login.form[0].name, "playerUsername");
    EXPECT_EQ(login.form[1].name, "playerPassword");
    // The password field carries the secret mark in the request.
    EXPECT_TRUE(login.form[1].secret);
    EXPECT_EQ(login.url, online::BackendBaseUrl() + "/Backends/HopVault/login.php");
    // The time-out test below steps its frames around these 15 s.
    EXPECT_DOUBLE_EQ(login.timeoutSeconds, 15);

    // The save form: name, password, then every progress field in order, read with its default.
    menu.run.store().SetInt("Coins", 1234);
    // No frame runs after Save here, so the checks read the form as it was sent, not the reply.
    server.answers["save.php"] = Body("Progress successfully saved");
    b.Save();
    const auto& save = server.Last();
    // The name and password take the first two places, so progress field i stands at form[2 + i]:
    // form[5] is field 3 and form[11] is field 9.
    ASSERT_EQ(save.form.size(), 2 + online::kCloudFieldCount);
    EXPECT_EQ(save.form[0].value, "Walker");
    EXPECT_EQ(save.form[1].value, "pw-Secret99");
    for (size_t i = 0; i < online::kCloudFieldCount; ++i)
        EXPECT_EQ(save.form[2 + i].name, online::CloudFields()[i].name);
    EXPECT_EQ(save.form[2].value, "Cute Boy");  // CharacterName never written
    EXPECT_EQ(save.form[5].value, "1234");
    EXPECT_EQ(save.form[11].value, "1");  // CuteGirl, written by the menu's start
}

TEST(BackendController, AfterARestartTheStoredNameNeedsALoginAgain) {
    ScriptedBackend server;
    // Written before the scene loads, as a store left by an earlier session would be.
    Menu menu([](engine::KeyValueStore& s) { s.SetString("playerUsername", "Walker"); });
    auto& b = menu.backend();
    // The stored name alone sets this flag, but the password was kept only in memory and is gone,
    // so Save and Load still ask for a login.
    EXPECT_TRUE(b.PlayerHasLoggedin);
    b.Save();
    EXPECT_EQ(menu.Message(), BackendController::kLoginBeforeSaving);
    b.Load();
    EXPECT_EQ(menu.Message(), BackendController::kLoginBeforeLoading);
    EXPECT_EQ(server.Sent(), 0u);

    // A stored name of "player" does not count as a login.
    Menu named([](engine::KeyValueStore& s) { s.SetString("playerUsername", "player"); });
    EXPECT_FALSE(named.backend().PlayerHasLoggedin);
}

// A good load writes every field, then the menu restarts 3 s later and its
// start writes the two free characters back.
TEST(BackendController, ALoadWritesEveryFieldAndRestartsTheMenuThreeSecondsLater) {
    ScriptedBackend server;
    Menu menu;
    menu.LogIn(server);
    // CuteBoy is loaded as 0 so that the 1 found after the restart can only come from the new
    // menu's start.
    server.answers["load.php"] = Body(LoadReply([](nlohmann::json& p) {
        p["CuteBoy"] = 0;
        p["Winter"] = 1;
    }));
    // Kept to tell the old controller from the new one by address; after the restart it is only
    // compared, never followed.
    auto* before = &menu.backend();
    before->Load();
    menu.run.Frames(2);
    EXPECT_EQ(menu.Message(), BackendController::kLoaded);
    auto& store = menu.run.store();
    EXPECT_EQ(store.GetInt("Coins", 0), 4321);
    // The reply held this one as the string "7", and it is stored as an integer.
    EXPECT_EQ(store.GetInt("Diamonds", 0), 7);
    EXPECT_EQ(store.GetString("CharacterName"), "Kitty");
    EXPECT_EQ(store.GetString("LastChestOpen"), "638000000000000000");
    EXPECT_EQ(store.GetInt("FactoryExpertLevelReached", 0), 3);
    EXPECT_EQ(store.GetInt("Winter", 0), 1);

    // With the two frames above this stays just under the 3 s wait, and the 0.3 s that follow go
    // past it, so the restart is pinned between the two.
    menu.run.Frames(Seconds(2.8));
    EXPECT_EQ(&menu.backend(), before) << "restarted too early";
    menu.run.Frames(Seconds(0.3));
    auto& after = menu.backend();
    EXPECT_NE(&after, before);
    EXPECT_EQ(menu.run.scene().name(), "MainMenu");
    EXPECT_EQ(store.GetInt("CuteBoy", 0), 1);  // the restarted menu's start writes it back
    EXPECT_EQ(after.playerUsername, "Walker");
    // The label belongs to the restarted menu and shows the coins that were loaded.
    EXPECT_EQ(menu.run.Object("coinsText")->GetComponent<engine::TextLabel>()->text, "x4321");
}

// The loaded values reach the disk, not only the store's memory.
TEST(BackendController, ALoadIsOnDiskWhenItIsDone) {
    // The process id keeps test runs that go on at the same time from sharing a file.
    auto file = std::filesystem::temp_directory_path() / ("hopvault-load-" + std::to_string(getpid()) + ".db");
    // A file left by an earlier run with the same id would otherwise supply the values.
    std::filesystem::remove(file);
    {
        engine::KeyValueStore store(file);
        // WriteProgress is static and writes to the engine's current store, so this test needs no
        // menu and no request.
        engine::SetStore(&store);
        BackendController::WriteProgress(nlohmann::json::parse(LoadReply())[0]);
        // Taken back before the store leaves its scope, so the engine does not keep a pointer to
        // it.
        engine::SetStore(nullptr);
    }
    // A second store has nothing but the file to read from, so the values it finds were really
    // written there.
    engine::KeyValueStore reopened(file);
    EXPECT_EQ(reopened.GetInt("Coins", 0), 4321);
    EXPECT_EQ(reopened.GetString("CharacterName"), "Kitty");
    EXPECT_EQ(reopened.GetInt("FactoryExpertLevelReached", 0), 3);
    std::filesystem::remove(file);
}

// A reply that says "successfully" but fails the check changes nothing.
TEST(BackendController, ALoadReplyThatDoesNotCheckOutWritesNothing) {
    // The phrase "successfully" is in each body, so it is the check of the data that has to refuse
    // it. The bounds are tight: a level of 0 is one below its minimum, and 3000000000 is past the
    // 2147483647 a 32-bit integer can hold.
    const std::pair<const char*, std::string> replies[] = {
        {"not JSON", "Progress successfully loaded"},
        {"an object, not an array", nlohmann::json::parse(LoadReply())[0].dump() + " successfully"},
        {"a field missing", LoadReply([](nlohmann::json& p) { p.erase("FactoryExpertLevelReached"); })},
        {"a level below 1", LoadReply([](nlohmann::json& p) { p["SpringEasyLevelReached"] = 0; })},
        {"a text as a number", LoadReply([](nlohmann::json& p) { p["CharacterName"] = 5; })},
        {"an integer out of range", LoadReply([](nlohmann::json& p) { p["Coins"] = 3000000000LL; })},
    };
    for (const auto& [what, body] : replies) {
        ScriptedBackend server;
        Menu menu;
        menu.LogIn(server);
        server.answers["load.php"] = Body(body);
        // Taken after the login, which itself writes the player's name to the store.
        std::string before = menu.run.store().ToJson().dump();
        auto* controller = &menu.backend();
        controller->Load();
        // Longer than the 3 s a good load waits before its restart, so a restart made by mistake
        // would show in the address compared below.
        menu.run.Frames(Seconds(4));
        EXPECT_EQ(menu.Message(), BackendController::kTryAgain) << what;
        EXPECT_EQ(menu.run.store().ToJson().dump(), before) << what;
        EXPECT_EQ(&menu.backend(), controller) << what << ": the menu restarted";
    }
}

TEST(BackendController, ARequestWithoutAnswerTimesOutAsAConnectionError) {
    ScriptedBackend server;  // answers nothing
    Menu menu;
    auto& b = menu.backend();
    menu.Type(b.LoginUsernameInputfield, "Walker");
    menu.Type(b.LoginPasswordInputfield, "secret123");
    b.Login();
    // 14.5 s is still inside the 15 s limit and the next second passes it, so the sentence must
    // change between the two checks.
    menu.run.Frames(Seconds(14.5));
    EXPECT_EQ(menu.Message(), BackendController::kWorking);
    menu.run.Frames(Seconds(1));
    EXPECT_EQ(menu.Message(), BackendController::kConnectionError);
    EXPECT_EQ(engine::http::Record().back()->Response().outcome, Outcome::TimedOut);
}

TEST(BackendController, ASecondTapWhileARequestIsInFlightSendsNothing) {
    ScriptedBackend server;
    Menu menu;
    auto& b = menu.backend();
    menu.Type(b.LoginUsernameInputfield, "Walker");
    menu.Type(b.LoginPasswordInputfield, "secret123");
    b.Login();
    // No frame has run since the first tap, so that request is still open and this one is dropped.
    b.Login();
    EXPECT_EQ(server.Sent(), 1u);
    // Another kind of request is not held up by it.
    menu.Type(b.RegisterUsernameInputfield, "Walker");
    menu.Type(b.RegisterPasswordInputfield, "secret123");
    b.Register();
    EXPECT_EQ(server.Sent(), 2u);
    // Longer than the 15 s limit; once a request has timed out, the same button can send again,
    // which makes the third request.
    menu.run.Frames(Seconds(16));  // both time out
    b.Login();
    EXPECT_EQ(server.Sent(), 3u);
}

TEST(BackendController, LeavingTheMenuCancelsTheRequest) {
    ScriptedBackend server;
    Menu menu;
    auto& b = menu.backend();
    menu.Type(b.LoginUsernameInputfield, "Walker");
    menu.Type(b.LoginPasswordInputfield, "secret123");
    b.Login();
    // Taken before the scene changes, because the controller behind b is gone afterwards while the
    // recorded call can still be asked.
    auto call = engine::http::Record().back();
    // Loading the same scene again also counts as leaving it: the old controller goes, and its
    // open request with it.
    menu.run.game().LoadScene("MainMenu");
    menu.run.Frames(2);
    EXPECT_TRUE(call->Cancelled());
    EXPECT_EQ(call->Response().outcome, Outcome::Cancelled);
}

}  // namespace
