/*
 * Turns a backend reply into the sentence to show, its success flag and its follow-up effect.
 * Transport failures and statuses are settled first; after that the body is searched for the
 * phrases of the script's own table, row by row. The tables are built on the first lookup and only
 * read afterwards.
 */
#include "online/ReplyTable.h"

#include "online/BackendController.h"

#include <vector>

namespace online {

namespace {

using B = BackendController;

struct Row {
    std::vector<const char*> phrases;  // any of them
    ReplyDecision decision;
};

struct Table {
    const char* script;
    std::vector<Row> rows;
};

constexpr ReplyDecision Warn(const char* sentence) { return {sentence, false, ReplyEffect::None}; }

// The first rows of each script are the protocol's own phrases. The rows
// after them read the backend's refusals: it names a broken registration
// rule with the game's own sentence for it, and starts every other refusal
// with "Error".
const std::vector<Table>& Tables() {
    // Row order decides when a body holds several phrases. For save.php and load.php "Error"
    // stands before "successfully", so "Error: not successfully saved" is a refusal. For
    // register.php "Error" stands last, so a body that also names a broken rule gets that rule's
    // sentence.
    static const std::vector<Table> tables = {
        {"register.php",
         {
             {{"Username already taken"}, Warn(B::kNameTaken)},
             {{"successfully registered"}, {B::kRegistered, true, ReplyEffect::None}},
             {{"Username must be at least 4 characters"}, Warn(B::kShortName)},
             {{"Password must be at least 8 characters"}, Warn(B::kShortPassword)},
             {{"Username cannot be more than 12 characters"}, Warn(B::kLongName)},
             {{"Password cannot be more than 12 characters"}, Warn(B::kLongPassword)},
             {{"Username can only use visible characters"}, Warn(B::kHiddenCharacter)},
             {{"Error"}, Warn(B::kTryAgain)},
         }},
        {"login.php",
         {
             {{"Wrong password", "Username not found"}, Warn(B::kBadLogin)},
             {{"Login success"}, {B::kLoggedIn, true, ReplyEffect::LoggedIn}},
             {{"Error"}, Warn(B::kTryAgain)},
         }},
        {"save.php",
         {
             {{"Error"}, Warn(B::kTryAgain)},
             {{"successfully"}, {B::kSaved, true, ReplyEffect::None}},
         }},
        {"load.php",
         {
             {{"Error"}, Warn(B::kTryAgain)},
             {{"successfully"}, {B::kLoaded, true, ReplyEffect::Loaded}},
         }},
    };
    return tables;
}

}  // namespace

ReplyDecision DecideReply(std::string_view script, const engine::HttpResponse& response) {
    if (response.Failed()) return Warn(B::kConnectionError);
    // This must come before the search: a 204 or a redirect is not a success even if its body
    // holds a success phrase.
    if (response.status != 200) return Warn(B::kTryAgain);
    for (const Table& table : Tables()) {
        if (script != table.script) continue;
        // The search is case-sensitive and finds a phrase anywhere in the body, so a short phrase
        // in an early row can hide later rows.
        for (const Row& row : table.rows)
            for (const char* phrase : row.phrases)
                if (response.body.find(phrase) != std::string::npos) return row.decision;
    }
    return Warn(B::kTryAgain);
}

}  // namespace online
