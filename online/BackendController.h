// The account and cloud-save controller of the main menu: registering,
// logging in, saving the progress store to the account and loading it back,
// each a form post to the backend (engine/Http.h) whose outcome is one
// sentence in ResultOfAllMessage.
//
// Beyond the protocol as first written, some faults are mended: a request
// times out (requestTimeoutSeconds, 15) and then reports the connection
// error instead of leaving "Working.. Please Wait.." for ever; a reply that
// matches no row of the reply table (online/ReplyTable.h) says "Error:
// Please try again." instead of leaving it either; a tap while a request of
// the same kind is in flight starts no second one; a load reply is checked
// whole (every field, its kind and range) before anything is written, and
// then written in one go, and one that says "successfully" but does not
// pass that check reports "Error: Please try again."; names are put in NFC
// before they are counted and sent, and a registration name with a hidden
// character (online/AccountNames.h) is refused after the length checks.
#pragma once

#include "engine/core.h"
#include "engine/http.h"
#include "engine/base.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {
class InputField;
class TextLabel;
}  // namespace engine

namespace online {

enum class ReplyEffect;  // online/ReplyTable.h

class BackendController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "BackendController"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;

    // Called by the account panels' buttons.
    void Register();
    void Login();
    void Save();
    void Load();

    engine::Routine RegisterCor(std::string name, std::string password);
    engine::Routine LoginCor(std::string name, std::string password);
    engine::Routine SaveCor();
    engine::Routine LoadCor();

    std::string playerUsername;
    bool PlayerHasLoggedin = false;
    engine::Ref<engine::InputField> LoginUsernameInputfield, LoginPasswordInputfield;
    engine::Ref<engine::InputField> RegisterUsernameInputfield, RegisterPasswordInputfield;
    engine::Ref<engine::TextLabel> ResultOfAllMessage;

    double requestTimeoutSeconds = 15;
    double restartDelaySeconds = 3;

    // The sentences, as the player reads them.
    static constexpr const char* kWorking = "Working.. Please Wait..";
    static constexpr const char* kEmpty = "Please enter your information first!";
    static constexpr const char* kShortName = "Username must be at least 4 characters!";
    static constexpr const char* kShortPassword = "Password must be at least 8 characters!";
    static constexpr const char* kLongName = "Username cannot be more than 12 characters!";
    static constexpr const char* kLongPassword = "Password cannot be more than 12 characters!";
    static constexpr const char* kHiddenCharacter = "Username can only use visible characters!";
    static constexpr const char* kLoginBeforeSaving = "Please login first before saving!";
    static constexpr const char* kLoginBeforeLoading = "Please login first before loading!";
    static constexpr const char* kConnectionError =
        "Connection Error.Please check your Internet Connection and try again.";
    static constexpr const char* kNameTaken = "Username already taken. Please try another one.";
    static constexpr const char* kRegistered = "You have successfully registered.";
    static constexpr const char* kBadLogin = "Error: incorrect Username or Password.";
    static constexpr const char* kLoggedIn = "You have successfully logged in.";
    static constexpr const char* kTryAgain = "Error: Please try again.";
    static constexpr const char* kSaved = "Progress successfully saved.";
    static constexpr const char* kLoaded = "Progress successfully loaded. The game will restart after 3 seconds.";

    // The store is read, and a load written, as the save form's table says.
    static std::vector<engine::HttpField> ProgressForm();
    // Every field of a load reply's first element, checked whole; nullopt
    // when the reply is not an array whose first element passes.
    static std::optional<nlohmann::json> LoadedProgress(const std::string& body);
    static void WriteProgress(const nlohmann::json& progress);

private:
    enum Kind { kRegister, kLogin, kSave, kLoad, kKinds };
    void Show(const std::string& sentence, engine::Color color);
    void ShowWarning(const std::string& sentence);
    void ShowSuccess(const std::string& sentence);
    // Sends the form and waits (without blocking the frame) for the reply.
    std::shared_ptr<engine::HttpCall> Send(const char* script, std::vector<engine::HttpField> form);
    engine::WaitAwaitable Reply(const std::shared_ptr<engine::HttpCall>& call);
    // Shows what the reply table says of the reply; returns its effect.
    ReplyEffect Answer(const char* script, const engine::HttpResponse& response);
    bool Begin(Kind kind);

    std::string playerPassword;  // memory only, never in a field, the store or a file
    bool inFlight_[kKinds] = {};
};

}  // namespace online
