/*
 * Turns a running scene and the engine-wide services into one JSON value, read afresh on each
 * call. Snapshot walks the scene's objects through DescribeObject, collects the statics and joins
 * the platform, ad and HTTP sections. DescribeObject writes a component's fields in full under
 * "behaviours", while AddShortcuts lifts a few of them to the object's top level. The overlay
 * reads "position" and "behaviours" from DescribeObject, so those keys have to change in both
 * places.
 */
#include "app/SceneState.h"

#include "ads/AdManager.h"
#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/http.h"
#include "engine/store.h"
#include "engine/physics.h"
#include "engine/platform.h"
#include "engine/base.h"
#include "engine/ui.h"

namespace app {

using nlohmann::json;

namespace {

// Three plain numbers become the array [x, y, z]; nlohmann makes an object only when every item is
// itself a pair starting with a string.
json Vec(engine::Vec3 v) { return {v.x, v.y, v.z}; }

// A class may hold several components of one kind (colliders): number the rest.
std::string UniqueKey(const json& behaviours, const std::string& name) {
    if (!behaviours.contains(name)) return name;
    // Counting starts at 2 because the first one keeps the bare name: three box colliders give
    // BoxCollider2D, BoxCollider2D#2 and BoxCollider2D#3.
    for (int i = 2;; ++i) {
        std::string k = name + "#" + std::to_string(i);
        if (!behaviours.contains(k)) return k;
    }
}

// Reads the fields without changing them, since DescribeObject stores them whole afterwards. A
// second Text, Animator or Rigidbody2D on one object overwrites the shortcut of the first, while
// colliders collect in a list.
void AddShortcuts(json& out, const std::string& type, const json& fields) {
    if (type == "Text") {
        if (fields.contains("text")) out["text"] = fields["text"];
        if (fields.contains("color")) out["color"] = fields["color"];
    } else if (type == "Animator") {
        // Works on a copy, so that dropping "state" leaves just the parameters here and the full
        // set under "behaviours".
        json params = fields;
        params.erase("state");
        out["animator"] = {{"state", fields.value("state", "")}, {"parameters", params}};
    } else if (type == "Rigidbody2D") {
        out["body"] = {{"type", fields.value("bodyType", "")},
                       {"velocity", fields.value("velocity", json::array())},
                       {"angularVelocity", fields.value("angularVelocity", 0.0)}};
    } else if (type == "BoxCollider2D" || type == "CircleCollider2D") {
        // push_back turns the missing key's null into an array, so an object without these
        // colliders has no "colliders" key.
        out["colliders"].push_back({{"type", type},
                                    {"enabled", fields.value("enabled", true)},
                                    {"isTrigger", fields.value("isTrigger", false)}});
    }
}

// What was asked of the ad service and what it answered, the state of its
// placements, and the state of the ad adapter (null when the scene has none).
json AdsSection(engine::Scene& scene) {
    const engine::AdService& service = engine::Ads();
    // whatKey names the event's key, "call" for requests and "callback" for answers. The detail
    // text gets a key that fits the event, and for isReady the text "true" becomes a real boolean.
    auto records = [](const std::vector<engine::AdRecord>& list, const char* whatKey) {
        json out = json::array();
        for (const auto& r : list) {
            json e = {{"frame", r.frame}, {whatKey, r.what}};
            if (!r.placement.empty()) e["placement"] = r.placement;
            if (r.what == "didFinish") e["result"] = r.detail;
            else if (r.what == "didError") e["message"] = r.detail;
            else if (r.what == "isReady") e["answer"] = r.detail == "true";
            else if (!r.detail.empty()) e["detail"] = r.detail;
            out.push_back(std::move(e));
        }
        return out;
    };
    json placements = json::object();
    for (const auto& p : service.Placements()) {
        json e = {{"ready", p.ready}, {"loading", p.loading}, {"shows", p.shows}};
        if (!p.nextOutcome.empty()) e["nextOutcome"] = p.nextOutcome;
        placements[p.id] = e;
    }
    // Stays null when the service reports no video, so the key is there either way.
    json video = nullptr;
    if (auto v = service.Video())
        video = {{"placement", v->placement}, {"outcome", v->outcome},     {"elapsed", v->elapsed},
                 {"length", v->length},       {"skipShown", v->skipShown}, {"closeShown", v->closeShown}};
    const std::string showing = service.showing();
    json out = {{"service", service.kind()},
                {"initialized", service.initialized()},
                {"gameId", service.gameId()},
                {"testMode", service.testMode()},
                {"listeners", service.listenerCount()},
                {"showing", showing.empty() ? json(nullptr) : json(showing)},
                {"placements", placements},
                {"video", video},
                {"calls", records(service.calls(), "call")},
                {"delivered", records(service.delivered(), "callback")}};
    json adapter = nullptr;
    // The instance is global and may belong to another scene, so it counts only if its scene is
    // the one being described.
    if (auto* m = ads::AdManager::Instance(); m && &m->scene() == &scene) {
        adapter = engine::FieldsToJson(*m);
        adapter["object"] = m->object().name();
        adapter["coinGiven"] = ads::AdManager::coinGiven;
        auto* button = m->myButton.get();
        adapter["buttonInteractable"] = button ? json(button->interactable) : json(nullptr);
    }
    out["adapter"] = adapter;
    return out;
}

}  // namespace

json DescribeObject(engine::Object& o) {
    json out = {{"name", o.name()},
                {"tag", o.tag()},
                {"layer", engine::Layers::Name(o.layer())},
                {"active", o.activeInHierarchy()},
                {"activeSelf", o.activeSelf()},
                {"parent", o.parent() ? json(o.parent()->name()) : json(nullptr)},
                {"position", Vec(o.position())},
                {"rotation", Vec(o.rotation())},
                {"scale", Vec(o.localScale())}};
    if (o.resting()) out["resting"] = true;  // far from the camera (engine/Scene.h)
    // Starts as an object so that no components give {} and not null. nlohmann sorts the keys, so
    // the output is ordered by name, not by component order.
    json behaviours = json::object();
    for (auto& c : o.components()) {
        json fields = engine::FieldsToJson(*c);
        AddShortcuts(out, c->TypeName(), fields);
        behaviours[UniqueKey(behaviours, c->TypeName())] = fields;
    }
    out["behaviours"] = behaviours;
    return out;
}

json PlatformSection() {
    const engine::PlatformRecord& r = engine::platform::Record();
    json toasts = json::array(), urls = json::array(), shared = json::array(), log = json::array();
    for (auto& t : r.toasts)
        toasts.push_back({{"frame", t.frame},
                          {"text", t.text},
                          {"length", t.length == engine::ToastLength::Long ? "long" : "short"}});
    for (auto& u : r.urls) urls.push_back({{"frame", u.frame}, {"url", u.url}});
    for (auto& s : r.shared) shared.push_back({{"frame", s.frame}, {"text", s.text}});
    for (auto& l : r.log)
        log.push_back({{"frame", l.frame}, {"level", engine::LogLevelName(l.level)}, {"message", l.message}});
    auto showing = engine::Toasts().Current();
    // Read once, so both forms below show the same moment. The 64-bit count goes out as text:
    // readers that hold numbers as doubles are exact only up to 2^53.
    uint64_t now = engine::platform::WallClockTicks();
    return {{"wallClock", std::to_string(now)},
            {"wallClockTime", engine::FormatWallClock(now)},
            {"toastShowing", showing ? json(showing->text) : json(nullptr)},
            {"toasts", toasts},
            {"urlsOpened", urls},
            {"shared", shared},
            {"quitRequests", r.quitRequests},
            {"log", log}};
}

// Every request to the backend: where it went, its form with the secret
// fields hidden, and how it ended.
json HttpSection() {
    json requests = json::array();
    for (const auto& call : engine::http::Record()) {
        json form = json::array();
        // Each field is a [name, value] pair in an array, which keeps the order and repeated
        // names; a secret one named pin would give ["pin", "(hidden)"].
        for (const auto& f : call->Request().form) form.push_back({f.name, f.secret ? "(hidden)" : f.value});
        json entry = {{"frame", call->sentFrame}, {"url", call->Request().url}, {"form", form}};
        // The response is read only once the call is done; until then the entry has no status,
        // body, error or doneFrame.
        if (call->Done()) {
            const auto& r = call->Response();
            entry["outcome"] = engine::OutcomeName(r.outcome);
            entry["status"] = r.status;
            if (r.outcome == engine::HttpResponse::Outcome::Completed) entry["body"] = r.body;
            else entry["error"] = r.error;
            entry["doneFrame"] = call->doneFrame;
        } else {
            entry["outcome"] = "in flight";
        }
        requests.push_back(entry);
    }
    return {{"requests", requests}};
}

json Snapshot(engine::Game& game, uint64_t frame) {
    engine::Scene& scene = game.scene();
    json objects = json::array();
    for (auto* o : scene.objects()) objects.push_back(DescribeObject(*o));
    json statics = json::object();
    // A fresh writer for each class keeps one class's fields out of the next one's entry.
    engine::Statics::VisitAll([&](const std::string& cls, const engine::Statics::Lister& list) {
        engine::JsonFieldWriter w;
        list(w);
        statics[cls] = w.out;
    });
    return {{"frame", frame},
            {"time", engine::Time::time()},
            {"timeScale", engine::Time::timeScale()},
            {"scene", scene.name()},
            {"buildIndex", scene.buildIndex()},
            {"objects", objects},
            {"statics", statics},
            {"audio", engine::AudioSnapshot(scene)},
            {"store", engine::Store().ToJson()},
            {"platform", PlatformSection()},
            {"ads", AdsSection(scene)},
            {"http", HttpSection()}};
}

}  // namespace app
