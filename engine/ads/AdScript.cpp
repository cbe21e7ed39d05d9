/*
 * Turns rule text into one AdPlan per named placement plus one for the rest. Parse first splits
 * the rules into trimmed key and value pairs, then applies the '*' rules, then the named ones on
 * top of a copy of that result; PlanFor looks the answer up. A malformed rule throws
 * AdScriptError, so no half-read script is returned.
 */
#include "engine/ads/AdScript.h"

#include <cmath>
#include <sstream>
#include <utility>

namespace engine {

namespace {

std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, by)) parts.push_back(part);
    // getline drops an empty last part, so it is put back: "skip+" gives "skip" and "", and the
    // empty word is then refused as an outcome. Empty text gives no parts.
    if (!text.empty() && text.back() == by) parts.emplace_back();
    return parts;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

AdOutcome OutcomeOf(const std::string& word, const std::string& rule) {
    // A new outcome must join this list as well as AdOutcomeName, or its word is refused.
    for (AdOutcome o : {AdOutcome::Finish, AdOutcome::Skip, AdOutcome::Fail, AdOutcome::Error, AdOutcome::Never})
        if (word == AdOutcomeName(o)) return o;
    throw AdScriptError("ads: \"" + word + "\" in \"" + rule +
                        "\" is not an outcome (finish, skip, fail, error, never)");
}

double Seconds(const std::string& text, const std::string& rule) {
    try {
        size_t used = 0;
        double v = std::stod(text, &used);
        // The used count refuses trailing text: "4s" parses as 4 but uses one of two characters.
        // What stod throws ends in the same error below.
        if (used == text.size() && std::isfinite(v) && v >= 0 && v <= 3600) return v;
    } catch (const std::exception&) {}
    throw AdScriptError("ads: \"" + text + "\" in \"" + rule + "\" is not a number of seconds from 0 to 3600");
}

// The settings of one rule, kept as written until the '*' rule is known.
using Settings = std::vector<std::pair<std::string, std::string>>;

// Changes just the fields that are named, in the order written, so a repeated key replaces the
// earlier value.
void Apply(const Settings& settings, const std::string& rule, AdPlan& plan) {
    for (const auto& [key, value] : settings) {
        if (key == "outcomes") {
            plan.outcomes.clear();
            for (const auto& word : Split(value, '+')) plan.outcomes.push_back(OutcomeOf(Trim(word), rule));
        } else if (key == "ready") {
            plan.readySeconds = Seconds(value, rule);
        } else if (key == "length") {
            plan.videoSeconds = Seconds(value, rule);
            if (plan.videoSeconds <= 0) throw AdScriptError("ads: a video needs a length above 0 in \"" + rule + "\"");
        } else {
            throw AdScriptError("ads: unknown setting \"" + key + "\" in \"" + rule + "\" (outcomes, ready, length)");
        }
    }
}

}  // namespace

const char* AdOutcomeName(AdOutcome o) {
    switch (o) {
        case AdOutcome::Finish: return "finish";
        case AdOutcome::Skip: return "skip";
        case AdOutcome::Fail: return "fail";
        case AdOutcome::Error: return "error";
        case AdOutcome::Never: return "never";
    }
    return "finish";
}

AdScript AdScript::Parse(const std::string& text) {
    std::vector<std::pair<std::string, std::pair<std::string, Settings>>> rules;  // name, (rule, settings)
    for (const auto& raw : Split(text, ';')) {
        std::string rule = Trim(raw);
        if (rule.empty()) continue;
        auto colon = rule.find(':');
        std::string name = Trim(rule.substr(0, colon));
        if (colon == std::string::npos || name.empty())
            throw AdScriptError("ads: \"" + rule + "\" should read PLACEMENT:SETTING,... (or *:SETTING,...)");
        Settings settings;
        for (const auto& s : Split(rule.substr(colon + 1), ',')) {
            auto eq = s.find('=');
            std::string key = Trim(s.substr(0, eq));
            std::string value = eq == std::string::npos ? "" : Trim(s.substr(eq + 1));
            if (eq == std::string::npos || key.empty() || value.empty())
                throw AdScriptError("ads: \"" + Trim(s) + "\" in \"" + rule + "\" should read KEY=VALUE");
            settings.emplace_back(key, value);
        }
        rules.push_back({name, {rule, settings}});
    }
    AdScript script;
    // Wherever '*' stands, it goes first: "video:length=4;*:ready=3,length=8" gives video 3
    // seconds to be ready and a length of 4.
    for (const auto& [name, r] : rules)
        if (name == "*") Apply(r.second, r.first, script.everyOther);
    for (const auto& [name, r] : rules) {
        if (name == "*") continue;
        // Copies the '*' plan just the first time a name turns up; a second rule for that name
        // builds on the first.
        auto [it, fresh] = script.placements.try_emplace(name, script.everyOther);
        Apply(r.second, r.first, it->second);
    }
    return script;
}

// The reference points into this script and must not outlive it.
const AdPlan& AdScript::PlanFor(const std::string& placementId) const {
    auto it = placements.find(placementId);
    return it == placements.end() ? everyOther : it->second;
}

}  // namespace engine
