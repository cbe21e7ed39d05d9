// HTTP form posts to the game's backend, off the main thread.
//
//   auto call = http::PostForm({url, {{"name", name}, {"password", pw, true}}});
//   co_await WaitUntil([call] { return call->Done(); });   // resumes on the main thread
//   if (call->Response().Failed()) ...
//
// A request runs on the service's own thread; the main thread only looks at
// Done(), so a routine waiting on it resumes between frames as any other.
// Every request has a time-out (15 s unless the request says otherwise),
// after which it completes as TimedOut. Only https: URLs are sent, and the
// server's certificate is always verified: against the system's
// certificates, or against a CA file given as a setting (--backend-ca).
//
// Two implementations, on the pattern of engine/Platform.h: the desktop one
// on libcurl, and a recording one for headless runs and tests that answers
// from a script one frame later (or never, which then times out in the
// frames' real time). Every request of either shows in Record() and so in
// snapshots, with the fields marked secret hidden.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct HttpField {
    std::string name;
    std::string value;
    bool secret = false;  // never shown in the record or a snapshot
};

struct HttpRequest {
    std::string url;
    std::vector<HttpField> form;  // sent URL-encoded, in this order
    double timeoutSeconds = 15;
};

struct HttpResponse {
    enum class Outcome { Completed, TransportError, TimedOut, Cancelled };
    Outcome outcome = Outcome::TransportError;
    int status = 0;     // the HTTP status when Completed
    std::string body;   // the body when Completed
    std::string error;  // what went wrong otherwise
    // A transport failure, a time-out or a status of 400 or more.
    bool Failed() const { return outcome != Outcome::Completed || status >= 400; }
};
const char* OutcomeName(HttpResponse::Outcome outcome);

// One request in flight, shared by its sender and the service's thread.
class HttpCall {
public:
    explicit HttpCall(HttpRequest request);
    bool Done() const { return done_.load(std::memory_order_acquire); }
    // Valid once Done().
    const HttpResponse& Response() const { return response_; }
    const HttpRequest& Request() const { return request_; }
    // The sender no longer wants the answer (its routine ended).
    void Cancel() { cancelled_.store(true, std::memory_order_release); }
    bool Cancelled() const { return cancelled_.load(std::memory_order_acquire); }
    // For implementations: publishes the response; the first one counts.
    void Complete(HttpResponse response);

    uint64_t sentFrame = 0;
    uint64_t doneFrame = 0;  // set on the main thread when the record is read or a frame settles

private:
    HttpRequest request_;
    HttpResponse response_;
    std::atomic<bool> done_{false};
    std::atomic<bool> cancelled_{false};
};

class HttpService {
public:
    virtual ~HttpService() = default;
    // Starts the call; never completes it during this call.
    virtual void Start(std::shared_ptr<HttpCall> call) = 0;
    // Headless runs: blocks until every call started is done (each ends by
    // its time-out at the latest), so a reply arrives in the frame after its
    // request whatever the network's speed, and runs stay reproducible.
    virtual void Settle() {}
    // Called once a frame on the main thread.
    virtual void Advance() {}
};

// The answer the recording service gives; nullopt: it never answers.
using HttpScript = std::function<std::optional<HttpResponse>(const HttpRequest&)>;

namespace http {

// --- What the game calls.
std::shared_ptr<HttpCall> PostForm(HttpRequest request);
// The URL-encoded body of a form, as it is sent.
std::string EncodeForm(const std::vector<HttpField>& form);

// --- What the program and the tests call.
void Install(std::unique_ptr<HttpService> service);
// libcurl; `caFile` empty: the system's certificates.
std::unique_ptr<HttpService> CurlService(const std::string& caFile);
// Answers from `script` one frame after each request; without a script,
// every request fails at once as if there were no network.
std::unique_ptr<HttpService> RecordingService(HttpScript script = {});
// Installs the recording service with no script: what a process starts with.
void InstallRecording();
// Every request since the service was installed, in order.
const std::vector<std::shared_ptr<HttpCall>>& Record();
// Called by the game once a frame, after the frame (see HttpService::Settle).
void EndFrame(bool settle);

}  // namespace http

}  // namespace engine
