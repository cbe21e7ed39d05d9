// Every refusal the real backend makes, sent by the game's HTTP client and
// read by the game's reply table: each lands on a row that says what went
// wrong, so a phrase changed on one side alone shows here.
#include "engine/http.h"
#include "online/BackendController.h"
#include "online/ReplyTable.h"
#include "support/ServerProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

using online::BackendController;

namespace {

using Form = std::vector<engine::HttpField>;

Form Account(const std::string& name, const std::string& password) {
    return {{"playerUsername", name}, {"playerPassword", password, true}};
}

// Takes the form by value and appends without looking for the same name, which is how the
// repeated-field case gets to send playerUsername twice.
Form With(Form form, const std::string& name, const std::string& value) {
    form.push_back({name, value});
    return form;
}

TEST(ServerRefusals, EachLandsOnARowThatSaysWhatWentWrong) {
    // The process id keeps parallel runs apart. A folder left by an earlier process with the same
    // id is removed, since the first case needs "Refus" to be unregistered.
    auto dir = std::filesystem::temp_directory_path() / ("hopvault-refusals-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    // The table below sends 17 requests, fewer than the burst of 30 passed here.
    testing_support::ServerProcess server(HOPVAULT_SERVER_BINARY, dir.string(),
                                          {"--hash-cost", "min", "--rate-limit", "600", "--rate-burst", "30"});
    ASSERT_TRUE(server.Started()) << server.Output() << server.Log();
    // Has to follow the server's start and come before the first PostForm: the client is built
    // with the certificate file of this very server.
    engine::http::Install(engine::http::CurlService(server.CertFile()));
    const std::string scripts = server.BaseUrl() + "/!Rk2wQ~t8vNb/Backends/HopVault/";
    struct Case {
        const char* what;
        std::string url;
        Form form;
        const char* sentence;
    };
    // The order matters, as all rows talk to one server. The first creates "Refus", and the taken
    // name, the logins, the saves and the load build on it; "REFUS" counts as the same name. No
    // save succeeds before the load, so it finds nothing. "Refus2" and "Refus3" are only used in
    // refused registrations. An unknown account and a wrong password must give the same sentence.
    const Case cases[] = {
        {"a new account", scripts + "register.php", Account("Refus", "secret123"), BackendController::kRegistered},
        {"a taken name", scripts + "register.php", Account("REFUS", "secret123"), BackendController::kNameTaken},
        {"3 characters", scripts + "register.php", Account("abc", "secret123"), BackendController::kShortName},
        {"13 characters", scripts + "register.php", Account("abcdefghijklm", "secret123"),
         BackendController::kLongName},
        {"a short password", scripts + "register.php", Account("Refus2", "short"), BackendController::kShortPassword},
        {"a long password", scripts + "register.php", Account("Refus2", "waytoolong123"),
         BackendController::kLongPassword},
        {"a zero-width space", scripts + "register.php", Account("Ref\xE2\x80\x8Bus", "secret123"),
         BackendController::kHiddenCharacter},
        {"an extra field", scripts + "register.php", With(Account("Refus3", "secret123"), "extra", "1"),
         BackendController::kTryAgain},
        {"a repeated field", scripts + "register.php", With(Account("Refus3", "secret123"), "playerUsername", "x"),
         BackendController::kConnectionError},
        {"a wrong password", scripts + "login.php", Account("Refus", "wrongpass1"), BackendController::kBadLogin},
        {"no such account", scripts + "login.php", Account("Nobody", "secret123"), BackendController::kBadLogin},
        {"a login with an extra field", scripts + "login.php", With(Account("Refus", "secret123"), "extra", "1"),
         BackendController::kTryAgain},
        {"a login", scripts + "login.php", Account("Refus", "secret123"), BackendController::kLoggedIn},
        {"a save with the wrong password", scripts + "save.php", Account("Refus", "wrongpass1"),
         BackendController::kTryAgain},
        {"a save missing its progress", scripts + "save.php", Account("Refus", "secret123"),
         BackendController::kTryAgain},
        {"a load with nothing saved", scripts + "load.php", Account("Refus", "secret123"),
         BackendController::kTryAgain},
        {"another access directory", server.BaseUrl() + "/elsewhere/Backends/HopVault/load.php",
         Account("Refus", "secret123"), BackendController::kConnectionError},
    };
    for (const auto& c : cases) {
        // Keeps what follows the last slash, such as "login.php", because the reply table is asked
        // by script name as well as by reply.
        const std::string script = c.url.substr(c.url.rfind('/') + 1);
        auto call = engine::http::PostForm({c.url, c.form});
        engine::http::EndFrame(true);
        // Ends the test if no reply is there after the frame, since the response is read next and
        // later rows depend on earlier ones.
        ASSERT_TRUE(call->Done()) << c.what;
        const auto& reply = call->Response();
        // Compares the text, not the pointers; status and body are printed because several rows
        // share a sentence.
        EXPECT_STREQ(online::DecideReply(script, reply).sentence, c.sentence)
            << c.what << ": " << reply.status << " " << reply.body;
    }
}

}  // namespace
