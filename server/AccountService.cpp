#include "server/AccountService.h"

#include "online/AccountNames.h"
#include "online/CloudSaveFields.h"

#include <nlohmann/json.hpp>

#include <locale.h>
#include <wctype.h>

#include <set>

namespace server {

namespace {

constexpr const char* kUsernameField = "playerUsername";
constexpr const char* kPasswordField = "playerPassword";
constexpr const char* kBadLogin = "Error: Wrong password or Username not found";

// Refusals such as a wrong password also go out this way, so status 200 alone does not mean the
// request succeeded.
Reply Ok(std::string body, std::string outcome) { return {200, std::move(body), std::move(outcome)}; }

Reply TooMany(int seconds) {
    // At least 1, so a wait of 0 does not invite the client to try again at once.
    return {429, "Too many attempts from this address; try again later.", "rate-limited", std::max(1, seconds)};
}

// Every hashing thread is taken and enough requests wait for one.
Reply Busy() { return {503, "Error: the server is busy; try again in a moment.", "busy", 2}; }

// The fields a script accepts; anything else in its form is refused, so a
// typo in a client shows at once instead of being dropped in silence.
std::optional<std::string> UnexpectedField(const Form& form, const std::set<std::string>& allowed) {
    for (const auto& [name, value] : form)
        if (!allowed.contains(name)) return name;
    return std::nullopt;
}

const std::set<std::string>& AccountFields() {
    static const std::set<std::string> fields = {kUsernameField, kPasswordField};
    return fields;
}

const std::set<std::string>& SaveFields() {
    // Built on first use and then kept. It takes its names from the cloud field list, so a field
    // added there is accepted here as well.
    static const std::set<std::string> fields = [] {
        std::set<std::string> f = AccountFields();
        for (const auto& field : online::CloudFields()) f.insert(field.name);
        return f;
    }();
    return fields;
}

std::string Field(const Form& form, const char* name) {
    // A missing field reads as empty text, so the length checks refuse it without a branch of
    // their own.
    auto it = form.find(name);
    return it == form.end() ? std::string() : it->second;
}

bool LengthWithin(const std::string& text, size_t min, size_t max) {
    size_t n = online::CountCodePoints(text);
    return n >= min && n <= max;
}

// What is wrong with a registration, in the order the game checks it and in
// the game's own sentences, which its reply table shows as they stand.
std::optional<Reply> RegistrationProblem(const std::string& name, const std::string& password) {
    using namespace online;
    size_t nameLength = CountCodePoints(name), passwordLength = CountCodePoints(password);
    if (nameLength < kNameMinCharacters) return Ok("Error: Username must be at least 4 characters!", "bad-name");
    if (passwordLength < kPasswordMinCharacters)
        return Ok("Error: Password must be at least 8 characters!", "bad-password");
    if (nameLength > kNameMaxCharacters) return Ok("Error: Username cannot be more than 12 characters!", "bad-name");
    if (passwordLength > kPasswordMaxCharacters)
        return Ok("Error: Password cannot be more than 12 characters!", "bad-password");
    if (HasHiddenCharacter(name)) return Ok("Error: Username can only use visible characters!", "bad-name");
    return std::nullopt;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // U+00E9 comes out as two bytes: 0xC0 | 3 is 0xC3, and 0x80 | 0x29 is 0xA9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The progress of a save form as the JSON object that is stored; the
// integers become numbers. Fields that do not parse stay texts, so the
// shared check names the field that is wrong.
nlohmann::json ProgressOf(const Form& form) {
    nlohmann::json progress = nlohmann::json::object();
    for (const auto& field : online::CloudFields()) {
        auto it = form.find(field.name);
        // A field the form lacks is left out, not filled with a default.
        if (it == form.end()) continue;
        // Text fields skip the parse, so a text made of digits, such as "5446", stays a JSON
        // string.
        auto number = field.isText ? std::nullopt : online::ParseDecimalInt32(it->second);
        if (number) progress[field.name] = *number;
        else progress[field.name] = it->second;
    }
    return progress;
}

// The client looks for "Error" anywhere in a load reply before it reads the
// JSON, so a saved text holding that word must not spell it out. Outside
// strings JSON has no letters E, and its own escapes use lower-case hex, so
// writing the E as \u0045 changes nothing but the spelling.
std::string HideErrorWord(std::string json) {
    // The escape is six characters long, so the search resumes just behind it, at "rror".
    for (size_t at = json.find("Error"); at != std::string::npos; at = json.find("Error", at + 6))
        json.replace(at, 1, "\\u0045");
    return json;
}

}  // namespace

std::string NameKey(const std::string& name) {
    // Created once and kept. Naming the locale keeps the folding independent of the process's own
    // setting; if it cannot be created, the loop below lowers just A to Z.
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    std::string key;
    for (size_t i = 0; i < name.size();) {
        auto lead = static_cast<unsigned char>(name[i]);
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The shifted mask strips the length bits from the lead byte. For the bytes C3 89 the
        // length is 2 and the mask 0x1F, leaving 3; the next byte adds 9, giving U+00C9, which is
        // lowered to U+00E9 and written as C3 A9.
        uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        // The second condition stops a sequence cut short at the end of the name from reading past
        // it.
        for (size_t k = 1; k < length && i + k < name.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(name[i + k]) & 0x3F);
        if (utf8) cp = static_cast<uint32_t>(towlower_l(static_cast<wint_t>(cp), utf8));
        else if (cp >= 'A' && cp <= 'Z') cp += 'a' - 'A';
        AppendUtf8(key, cp);
        i += length;
    }
    return key;
}

AccountService::AccountService(Storage& storage, PasswordHasher& hasher, RecentChecks& recent, RateLimiter& limiter,
                               int keepSaves)
    : storage_(storage), hasher_(hasher), recent_(recent), limiter_(limiter), keepSaves_(keepSaves) {}

Reply AccountService::Handle(std::string_view script, const Form& form, const std::string& address) {
    if (script == "register") return Register(form, address);
    if (script == "login") return Login(form, address);
    if (script == "save") return Save(form, address);
    if (script == "load") return Load(form, address);
    return {404, "Not found", "not-found"};
}

Reply AccountService::Register(const Form& form, const std::string& address) {
    if (!limiter_.Allow(address)) return TooMany(limiter_.SecondsUntilAllowed(address));
    if (auto extra = UnexpectedField(form, AccountFields())) return Ok("Error: unexpected field " + *extra, "bad-form");
    auto name = online::NormalizedName(Field(form, kUsernameField));
    std::string password = Field(form, kPasswordField);
    if (!name) return Ok("Error: Username can only use visible characters!", "bad-name");
    if (auto problem = RegistrationProblem(*name, password)) return *problem;
    return Create(*name, password);
}

Reply AccountService::Create(const std::string& name, const std::string& password) {
    std::string key = NameKey(name);
    if (key == kReservedName) return Ok("Username already taken", "taken");
    // A cheap look first spares the hash for the common case of a taken
    // name; the unique key still decides when two register it at once.
    if (storage_.FindAccount(key)) return Ok("Username already taken", "taken");
    auto hash = hasher_.Hash(password);
    if (!hash) return Busy();
    if (storage_.CreateAccount(name, key, *hash) == CreateResult::NameTaken)
        return Ok("Username already taken", "taken");
    return Ok("Account successfully registered", "registered");
}

AccountService::Check AccountService::CheckPassword(const std::string& typedName, const std::string& password,
                                                    const std::string& address, bool alwaysCostly) {
    using namespace online;
    if (alwaysCostly && !limiter_.Allow(address)) return {std::nullopt, TooMany(limiter_.SecondsUntilAllowed(address))};
    std::string name = NormalizedName(typedName).value_or("");
    if (!LengthWithin(name, kNameMinCharacters, kNameMaxCharacters) ||
        !LengthWithin(password, kPasswordMinCharacters, kPasswordMaxCharacters))
        return {std::nullopt, Ok(kBadLogin, "bad-login")};
    std::string key = NameKey(name);
    auto account = storage_.FindAccount(key);
    if (account && !alwaysCostly) {
        auto look = recent_.Find(key, account->passwordHash, password);
        if (look.refresh) RefreshAhead(key, account->passwordHash, password);
        if (look.remembered) return {account, std::nullopt};
    }
    if (!alwaysCostly && !limiter_.Allow(address))
        return {std::nullopt, TooMany(limiter_.SecondsUntilAllowed(address))};
    auto verdict = account ? hasher_.Check(account->passwordHash, password) : hasher_.CheckDummy(password);
    if (verdict == PasswordHasher::Verdict::Busy) return {std::nullopt, Busy()};
    if (verdict == PasswordHasher::Verdict::Mismatch) return {std::nullopt, Ok(kBadLogin, "bad-login")};
    recent_.Remember(key, account->passwordHash, password);
    return {account, std::nullopt};
}

// The request in hand passes on the remembered check; the full one runs when
// the hashing pool has a free thread, and renews the entry if it still holds.
void AccountService::RefreshAhead(const std::string& key, const std::string& hash, const std::string& password) {
    RecentChecks& recent = recent_;
    bool started = hasher_.CheckInBackground(hash, password, [&recent, key, hash, password](bool match) {
        if (match) recent.Remember(key, hash, password);
    });
    if (!started) recent_.RefreshNotStarted(key, hash, password);
}

Reply AccountService::Login(const Form& form, const std::string& address) {
    if (auto extra = UnexpectedField(form, AccountFields())) return Ok("Error: unexpected field " + *extra, "bad-form");
    auto check = CheckPassword(Field(form, kUsernameField), Field(form, kPasswordField), address, true);
    if (check.refusal) return *check.refusal;
    return Ok("Login success", "logged-in");
}

Reply AccountService::Save(const Form& form, const std::string& address) {
    if (auto extra = UnexpectedField(form, SaveFields())) return Ok("Error: unexpected field " + *extra, "bad-form");
    auto check = CheckPassword(Field(form, kUsernameField), Field(form, kPasswordField), address, false);
    if (check.refusal) return *check.refusal;
    nlohmann::json progress = ProgressOf(form);
    // Checked before storing, so a form with one bad field saves nothing at all.
    if (std::string problem = online::CloudProgressProblem(progress); !problem.empty())
        return Ok("Error: " + problem, "bad-progress");
    storage_.AddSave(check.account->id, progress.dump(), keepSaves_);
    return Ok("Progress successfully saved", "saved");
}

Reply AccountService::Load(const Form& form, const std::string& address) {
    if (auto extra = UnexpectedField(form, AccountFields())) return Ok("Error: unexpected field " + *extra, "bad-form");
    auto check = CheckPassword(Field(form, kUsernameField), Field(form, kPasswordField), address, false);
    if (check.refusal) return *check.refusal;
    auto saved = storage_.LatestSave(check.account->id);
    if (!saved) return Ok("Error: No saved progress for this account", "no-save");
    // The false turns exceptions off: text that is not JSON becomes a discarded value and goes to
    // the check below instead of throwing.
    nlohmann::json progress = nlohmann::json::parse(*saved, nullptr, false);
    if (!online::CloudProgressProblem(progress).empty())
        return {500, "Error: the saved progress is damaged", "damaged-save"};
    // The client gets an array of two objects: the progress first, then the result message.
    nlohmann::json reply = nlohmann::json::array({progress, {{"result", "Progress successfully loaded"}}});
    // Written on one line with non-ASCII characters escaped. The word is hidden in the finished
    // text, so it is caught wherever a saved value holds it.
    return Ok(HideErrorWord(reply.dump(-1, ' ', true)), "loaded");
}

}  // namespace server
