/*
 * Sends form posts through whichever service is installed and keeps a record of them. PostForm
 * makes a call, records it and starts it on the service; EndFrame then lets the service deliver
 * its answers and stamps the finished calls with the frame. The built-in service answers from a
 * script and touches no network. The service and the record live in one static object, which is
 * used from the main thread.
 */
#include "engine/http/Http.h"

#include "engine/base.h"

namespace engine {

const char* OutcomeName(HttpResponse::Outcome outcome) {
    switch (outcome) {
        case HttpResponse::Outcome::Completed: return "completed";
        case HttpResponse::Outcome::TransportError: return "transport error";
        case HttpResponse::Outcome::TimedOut: return "timed out";
        case HttpResponse::Outcome::Cancelled: return "cancelled";
    }
    return "?";
}

HttpCall::HttpCall(HttpRequest request) : request_(std::move(request)) {}

// The response is written before done_ is released, so a thread that sees Done() also sees the
// whole response. Later answers are ignored.
void HttpCall::Complete(HttpResponse response) {
    if (done_.load(std::memory_order_acquire)) return;
    response_ = std::move(response);
    done_.store(true, std::memory_order_release);
}

namespace {

// Answers on the main thread at the end of the frame of the request (as a
// settled curl request is), so the reply is there in the next frame; one the
// script leaves unanswered times out in the frames' real time.
class RecordingHttp : public HttpService {
public:
    explicit RecordingHttp(HttpScript script) : script_(std::move(script)) {}

    void Start(std::shared_ptr<HttpCall> call) override {
        Pending p{call, Time::unscaledTime() + call->Request().timeoutSeconds, std::nullopt};
        if (!script_) {
            // The default outcome is TransportError, so this answer counts as Failed().
            HttpResponse offline;
            offline.error = "no network in this run";
            p.answer = offline;
        } else {
            // The script runs inside PostForm, but its answer is held until Advance, so the caller
            // never gets back a call already answered by it.
            p.answer = script_(call->Request());
        }
        pending_.push_back(std::move(p));
    }

    void Advance() override {
        uint64_t frame = Time::frameSerial();
        std::erase_if(pending_, [&](Pending& p) {
            // Cancelling is checked first, so a cancelled call ends as Cancelled even when an
            // answer is ready.
            if (p.call->Cancelled()) {
                p.call->Complete({HttpResponse::Outcome::Cancelled, 0, "", "cancelled"});
                return true;
            }
            if (p.answer && frame >= p.call->sentFrame) {
                p.call->Complete(*p.answer);
                return true;
            }
            if (!p.answer && Time::unscaledTime() >= p.deadline) {
                p.call->Complete({HttpResponse::Outcome::TimedOut, 0, "", "no answer in time"});
                return true;
            }
            return false;
        });
    }

private:
    struct Pending {
        std::shared_ptr<HttpCall> call;
        double deadline;
        std::optional<HttpResponse> answer;
    };
    HttpScript script_;
    std::vector<Pending> pending_;
};

struct Installed {
    std::unique_ptr<HttpService> service;
    std::vector<std::shared_ptr<HttpCall>> record;
};

// Starts with the recording service, so a post made before any Install fails as offline instead of
// meeting a null service.
Installed& Current() {
    static Installed installed = [] {
        Installed i;
        i.service = http::RecordingService();
        return i;
    }();
    return installed;
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Works on the UTF-8 bytes, unsigned so that the shift gives an index from 0 to 15. A space
// becomes %20, and the byte 0xE9 becomes %E9.
std::string Encode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

namespace http {

std::string EncodeForm(const std::vector<HttpField>& form) {
    std::string body;
    for (const auto& f : form) {
        // Each field adds at least "=", so an empty body means that this is the first field.
        if (!body.empty()) body += '&';
        body += Encode(f.name) + "=" + Encode(f.value);
    }
    return body;
}

std::shared_ptr<HttpCall> PostForm(HttpRequest request) {
    auto call = std::make_shared<HttpCall>(std::move(request));
    call->sentFrame = Time::frameSerial();
    Installed& c = Current();
    // Recorded before the URL check, so refused requests show in the record too.
    c.record.push_back(call);
    if (!call->Request().url.starts_with("https://")) {
        // Nothing leaves the game without TLS.
        call->Complete({HttpResponse::Outcome::TransportError, 0, "", "only https: URLs are sent"});
        return call;
    }
    c.service->Start(call);
    return call;
}

void Install(std::unique_ptr<HttpService> service) {
    Installed& c = Current();
    // Cancelled before the old service is destroyed by the assignment below, so its unfinished
    // work can stop early.
    for (auto& call : c.record)
        if (!call->Done()) call->Cancel();
    c.service = std::move(service);
    c.record.clear();
}

std::unique_ptr<HttpService> RecordingService(HttpScript script) {
    return std::make_unique<RecordingHttp>(std::move(script));
}

void InstallRecording() { Install(RecordingService()); }

const std::vector<std::shared_ptr<HttpCall>>& Record() { return Current().record; }

void EndFrame(bool settle) {
    Installed& c = Current();
    // Settling comes first, so that calls finished by the wait get their doneFrame in this same
    // frame.
    if (settle) c.service->Settle();
    c.service->Advance();
    // Bound the record of a long window session: finished calls beyond the
    // newest hundred are dropped.
    if (c.record.size() > 200) {
        // With 201 finished calls, 101 go and 100 stay. The loop stops at the first unfinished
        // call, so a call in flight is never dropped and the order is kept.
        size_t drop = 0;
        while (drop < c.record.size() - 100 && c.record[drop]->Done()) ++drop;
        c.record.erase(c.record.begin(), c.record.begin() + static_cast<long>(drop));
    }
    uint64_t frame = Time::frameSerial();
    for (auto& call : c.record)
        if (call->Done() && call->doneFrame == 0) call->doneFrame = frame;
}

}  // namespace http

}  // namespace engine
