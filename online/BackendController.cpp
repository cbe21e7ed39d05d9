/*
 * Runs the four account requests: register, login, save and load. Each public method checks its
 * input, claims its kind with Begin and starts a routine that posts a form, waits for the reply
 * and shows the outcome in the result label. A successful login keeps name and password in memory,
 * and save and load send both with their own requests. Only the name is written to the store, so
 * saving and loading need a fresh login after Start. A successful load replaces the local progress
 * and then reloads the scene.
 */
#include "online/BackendController.h"

#include "engine/core.h"
#include "engine/store.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "online/AccountNames.h"
#include "online/BackendSettings.h"
#include "online/CloudSaveFields.h"
#include "online/ReplyTable.h"
#include "progress/ProgressKeys.h"

#include <nlohmann/json.hpp>

namespace online {

using engine::HttpCall;
using engine::HttpField;

namespace {

const engine::Color kWarningColor = engine::Color::FromRgb255(255, 98, 83);
const engine::Color kSuccessColor = engine::Color::FromRgb255(69, 255, 71);

// A missing field reads as empty text, which Register and Login then refuse as not filled in.
std::string TextOf(const engine::Ref<engine::InputField>& field) { return field ? field->text() : std::string(); }

// A typed name in NFC, as the backend keeps it; text that is not UTF-8 is
// left as typed (registration refuses it, the backend refuses a login).
std::string NameOf(const engine::Ref<engine::InputField>& field) {
    std::string typed = TextOf(field);
    return NormalizedName(typed).value_or(typed);
}

// Ends the request when its routine ends early (the menu was left).
struct Flight {
    // Destroying a waiting routine also destroys this local, and an unfinished call is cancelled
    // then. After a normal reply the call is done and the destructor has nothing to do.
    std::shared_ptr<HttpCall> call;
    ~Flight() {
        if (call && !call->Done()) call->Cancel();
    }
};

}  // namespace

void BackendController::Fields(engine::FieldVisitor& v) {
    v.Field("playerUsername", playerUsername);
    v.Field("PlayerHasLoggedin", PlayerHasLoggedin);
    // Whether a password is held, never the password.
    bool passwordHeld = !playerPassword.empty();
    v.Field("playerPasswordHeld", passwordHeld);
    // The visitor is given floats while the members are doubles, so copies are visited and then
    // written back; without that, a value changed by the visitor would be lost.
    float timeout = static_cast<float>(requestTimeoutSeconds), delay = static_cast<float>(restartDelaySeconds);
    v.Field("requestTimeoutSeconds", timeout);
    v.Field("restartDelaySeconds", delay);
    requestTimeoutSeconds = timeout, restartDelaySeconds = delay;
    v.Shown("LoginUsernameInputfield", LoginUsernameInputfield.get());
    v.Shown("LoginPasswordInputfield", LoginPasswordInputfield.get());
    v.Shown("RegisterUsernameInputfield", RegisterUsernameInputfield.get());
    v.Shown("RegisterPasswordInputfield", RegisterPasswordInputfield.get());
    v.Shown("ResultOfAllMessage", ResultOfAllMessage.get());
}

// A stored name that differs from the default counts as logged in, but the password is never
// stored. Until the next login PlayerHasLoggedin can therefore be true with no password held.
void BackendController::Start() {
    playerUsername = engine::Store().GetString(progress::kPlayerUsername, progress::kPlayerUsernameDefault);
    PlayerHasLoggedin = playerUsername != progress::kPlayerUsernameDefault;
    playerPassword.clear();
}

void BackendController::Show(const std::string& sentence, engine::Color color) {
    if (!ResultOfAllMessage) return;
    ResultOfAllMessage->text = sentence;
    ResultOfAllMessage->color = color;
}
void BackendController::ShowWarning(const std::string& sentence) { Show(sentence, kWarningColor); }
void BackendController::ShowSuccess(const std::string& sentence) { Show(sentence, kSuccessColor); }

// There is one flag for each kind, so a save and a login can run side by side but two saves
// cannot. Whoever gets true must see to it that the flag is cleared after the reply, or that kind
// stays refused for as long as this object lives.
bool BackendController::Begin(Kind kind) {
    if (inFlight_[kind]) return false;  // the reply to the first tap is still coming
    inFlight_[kind] = true;
    // Replaces the previous outcome, so an old sentence is not taken for the answer to this
    // request.
    Show(kWorking, engine::Color::White());
    return true;
}

std::shared_ptr<HttpCall> BackendController::Send(const char* script, std::vector<HttpField> form) {
    engine::HttpRequest request{BackendScriptUrl(script), std::move(form), requestTimeoutSeconds};
    return engine::http::PostForm(std::move(request));
}

// The condition holds its own share of the call, which keeps it alive for as long as it is being
// polled.
engine::WaitAwaitable BackendController::Reply(const std::shared_ptr<HttpCall>& call) {
    return engine::WaitUntil([call] { return call->Done(); });
}

// Shows the sentence in the colour of the outcome and hands back the effect, which the caller has
// to carry out itself.
ReplyEffect BackendController::Answer(const char* script, const engine::HttpResponse& response) {
    ReplyDecision decision = DecideReply(script, response);
    if (decision.success) ShowSuccess(decision.sentence);
    else ShowWarning(decision.sentence);
    return decision.effect;
}

// ------------------------------------------------------------------ register

void BackendController::Register() {
    // The first rule broken decides the warning: empty fields, then too short, then too long, then
    // hidden characters. A name of 3 characters with a password of 20 gets the short-name warning.
    // The name is counted in its composed form, the password as typed.
    std::string name = NameOf(RegisterUsernameInputfield), password = TextOf(RegisterPasswordInputfield);
    if (name.empty() || password.empty()) return ShowWarning(kEmpty);
    if (CountCodePoints(name) < kNameMinCharacters) return ShowWarning(kShortName);
    if (CountCodePoints(password) < kPasswordMinCharacters) return ShowWarning(kShortPassword);
    if (CountCodePoints(name) > kNameMaxCharacters) return ShowWarning(kLongName);
    if (CountCodePoints(password) > kPasswordMaxCharacters) return ShowWarning(kLongPassword);
    // Also catches a name that is not valid UTF-8, which NameOf passes on as typed.
    if (HasHiddenCharacter(name)) return ShowWarning(kHiddenCharacter);
    // Claimed only after every check has passed, so refused input never blocks the next try.
    if (!Begin(kRegister)) return;
    StartRoutine(RegisterCor(std::move(name), std::move(password)));
}

// The strings are taken by value because the routine goes on after Register has returned; its
// frame has to own them.
engine::Routine BackendController::RegisterCor(std::string name, std::string password) {
    Flight flight{Send("register.php", {{"playerUsername", name}, {"playerPassword", password, true}})};
    co_await Reply(flight.call);
    inFlight_[kRegister] = false;
    Answer("register.php", flight.call->Response());
}

// ------------------------------------------------------------------ login

void BackendController::Login() {
    std::string name = NameOf(LoginUsernameInputfield), password = TextOf(LoginPasswordInputfield);
    // Only empty fields are refused here; the length rules apply to registration, and a login is
    // judged by the reply.
    if (name.empty() || password.empty()) return ShowWarning(kEmpty);
    if (!Begin(kLogin)) return;
    StartRoutine(LoginCor(std::move(name), std::move(password)));
}

engine::Routine BackendController::LoginCor(std::string name, std::string password) {
    Flight flight{Send("login.php", {{"playerUsername", name}, {"playerPassword", password, true}})};
    co_await Reply(flight.call);
    inFlight_[kLogin] = false;
    if (Answer("login.php", flight.call->Response()) == ReplyEffect::LoggedIn) {
        PlayerHasLoggedin = true;
        // The values that were sent are kept, not what the fields hold now, since the player may
        // have typed on while waiting.
        playerUsername = name;
        playerPassword = password;
        engine::Store().SetString(progress::kPlayerUsername, name);
    }
}

// ------------------------------------------------------------------ save

std::vector<HttpField> BackendController::ProgressForm() {
    std::vector<HttpField> form;
    auto& store = engine::Store();
    for (const CloudField& f : CloudFields()) {
        // Numbers travel as decimal text, and a key that is not in the store is sent with its
        // default, so the form holds every field of the list.
        std::string value =
            f.isText ? store.GetString(f.name, f.textDefault) : std::to_string(store.GetInt(f.name, f.intDefault));
        form.push_back({f.name, std::move(value)});
    }
    return form;
}

void BackendController::Save() {
    // Both tests are needed: after Start a stored name alone sets PlayerHasLoggedin, while the
    // password is still empty.
    if (!PlayerHasLoggedin || playerPassword.empty()) return ShowWarning(kLoginBeforeSaving);
    if (!Begin(kSave)) return;
    StartRoutine(SaveCor());
}

engine::Routine BackendController::SaveCor() {
    // The form is complete before the wait begins, so progress made while the request is under way
    // is not part of this save.
    std::vector<HttpField> form = {{"playerUsername", playerUsername}, {"playerPassword", playerPassword, true}};
    for (auto& field : ProgressForm()) form.push_back(std::move(field));
    Flight flight{Send("save.php", std::move(form))};
    co_await Reply(flight.call);
    inFlight_[kSave] = false;
    Answer("save.php", flight.call->Response());
}

// ------------------------------------------------------------------ load

std::optional<nlohmann::json> BackendController::LoadedProgress(const std::string& body) {
    // With exceptions switched off, text that is not JSON gives a discarded value, which fails the
    // array test below.
    nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
    // The progress is the first element of an array. The test for an empty array has to come
    // before reply[0] is touched.
    if (!reply.is_array() || reply.empty() || !reply[0].is_object()) return std::nullopt;
    // An empty string from the check means that no problem was found.
    if (!CloudProgressProblem(reply[0]).empty()) return std::nullopt;
    return reply[0];
}

// Expects progress that has passed LoadedProgress: at() throws for a missing member, and the
// result of CloudInt is used without a test.
void BackendController::WriteProgress(const nlohmann::json& progress) {
    auto& store = engine::Store();
    // One transaction: a kill in the middle of a load leaves the old
    // progress or the loaded one, never a mix of the two.
    engine::KeyValueStore::Transaction load(store);
    for (const CloudField& f : CloudFields()) {
        const auto& member = progress.at(f.name);
        if (f.isText) store.SetString(f.name, member.get<std::string>());
        else store.SetInt(f.name, *CloudInt(member));
    }
}

void BackendController::Load() {
    if (!PlayerHasLoggedin || playerPassword.empty()) return ShowWarning(kLoginBeforeLoading);
    if (!Begin(kLoad)) return;
    StartRoutine(LoadCor());
}

engine::Routine BackendController::LoadCor() {
    Flight flight{Send("load.php", {{"playerUsername", playerUsername}, {"playerPassword", playerPassword, true}})};
    co_await Reply(flight.call);
    // The reference stays valid across the later wait, because the flight holds the call until the
    // routine ends.
    const auto& r = flight.call->Response();
    ReplyDecision decision = DecideReply("load.php", r);
    // Checked whole before anything is written: a damaged reply changes nothing.
    auto progress = decision.effect == ReplyEffect::Loaded ? LoadedProgress(r.body) : std::nullopt;
    if (!progress) {
        inFlight_[kLoad] = false;
        // If the backend reported success but the progress failed the check, the decision's
        // sentence would announce a load that did not happen, so the general one is shown.
        ShowWarning(decision.effect == ReplyEffect::Loaded ? kTryAgain : decision.sentence);
        co_return;
    }
    ShowSuccess(decision.sentence);
    WriteProgress(*progress);
    // Still in flight until the menu restarts: a second tap would only load it again.
    co_await engine::WaitForSeconds(restartDelaySeconds);
    // Loads the current scene again by its own index, so the menu is rebuilt from the progress
    // just written.
    if (auto* game = scene().game()) game->LoadScene(scene().buildIndex());
}

}  // namespace online
