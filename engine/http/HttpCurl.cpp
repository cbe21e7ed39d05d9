// The desktop HTTP service: libcurl's multi interface on one thread of its
// own, so any number of requests run at once and the main thread never waits
// (except in headless runs, which settle every frame on purpose).
#include "engine/http/Http.h"

#include <curl/curl.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace engine {

namespace {

// Replies the game reads are a few kilobytes; anything far larger is not ours.
constexpr size_t kMaxBody = 1 << 20;

// What one request needs while it runs. The curl handle holds plain pointers to this object and
// its buffers, so it must neither move nor be freed before the handle is cleaned up.
struct Transfer {
    std::shared_ptr<HttpCall> call;
    CURL* easy = nullptr;
    std::string body;
    std::string postFields;
    char error[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;
};

// Returning fewer bytes than were offered makes curl fail the transfer; tooLarge then lets
// ResponseOf give the real reason. A body of exactly kMaxBody still passes.
size_t CollectBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > kMaxBody) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

// Lets a cancelled request stop at once instead of running to its time-out.
int CheckCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->call->Cancelled() ? 1 : 0;
}

// Callers only queue calls and wake the worker; the worker thread alone sets up, runs and finishes
// transfers. The mutex guards the queue, the count and the stop flag, while running_ needs no
// lock.
class CurlHttp : public HttpService {
public:
    explicit CurlHttp(std::string caFile) : caFile_(std::move(caFile)) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        // Started in the constructor's body, when the mutex and the queue declared after worker_
        // already exist.
        worker_ = std::thread([this] { Work(); });
    }

    ~CurlHttp() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        // Cuts the worker's poll short. The multi handle may be cleaned up only after the join,
        // since the worker uses it until it ends.
        curl_multi_wakeup(multi_);
        worker_.join();
        curl_multi_cleanup(multi_);
    }

    void Start(std::shared_ptr<HttpCall> call) override {
        {
            std::lock_guard lock(mutex_);
            queued_.push_back(std::move(call));
            // Counted under the same lock as the queueing, so Settle cannot miss a call that is
            // queued but not yet running.
            ++unfinished_;
        }
        curl_multi_wakeup(multi_);
    }

    void Settle() override {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return unfinished_ == 0; });
    }

private:
    void Configure(Transfer& t) {
        const HttpRequest& r = t.call->Request();
        CURL* e = t.easy;
        // Kept in the transfer because curl does not copy the data given as CURLOPT_POSTFIELDS.
        t.postFields = http::EncodeForm(r.form);
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.postFields.c_str());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(t.postFields.size()));
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile_.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, caFile_.c_str());
        // Seconds to milliseconds: the default 15 becomes 15000.
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutSeconds * 1000));
        // Keeps curl from using signals for time-outs, which do not suit a program with several
        // threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // A redirect is not followed; its own status, such as 302, is what the caller gets.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, CollectBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, CheckCancelled);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
        // Curl calls the progress function, and with it CheckCancelled, only when this is 0.
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
    }

    void TakeQueued() {
        std::deque<std::shared_ptr<HttpCall>> calls;
        {
            std::lock_guard lock(mutex_);
            // Swapped out under the lock, so a sender in Start does not wait while the handles are
            // set up.
            calls.swap(queued_);
        }
        for (auto& call : calls) {
            auto t = std::make_unique<Transfer>();
            t->call = std::move(call);
            t->easy = curl_easy_init();
            if (!t->easy) {
                Finish(*t, {HttpResponse::Outcome::TransportError, 0, "", "curl could not start"});
                continue;
            }
            Configure(*t);
            curl_multi_add_handle(multi_, t->easy);
            // Moving the pointer leaves the Transfer at its address, so what Configure gave to
            // curl stays valid.
            running_[t->easy] = std::move(t);
        }
    }

    void Finish(Transfer& t, HttpResponse response) {
        // The response is published before the count drops, so when Settle returns, each call it
        // waited for is Done().
        t.call->Complete(std::move(response));
        std::lock_guard lock(mutex_);
        --unfinished_;
        finished_.notify_all();
    }

    HttpResponse ResponseOf(Transfer& t, CURLcode code) {
        if (t.call->Cancelled()) return {HttpResponse::Outcome::Cancelled, 0, "", "cancelled"};
        // CURLE_OK means that a reply came, whatever its status: a 404 is Completed with status
        // 404.
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
            return {HttpResponse::Outcome::Completed, static_cast<int>(status), std::move(t.body), ""};
        }
        // Our own limit first, then curl's detailed text, then the general text for the code.
        std::string why = t.tooLarge ? "reply too large" : (t.error[0] ? t.error : curl_easy_strerror(code));
        auto outcome =
            code == CURLE_OPERATION_TIMEDOUT ? HttpResponse::Outcome::TimedOut : HttpResponse::Outcome::TransportError;
        return {outcome, 0, "", why};
    }

    // Each round takes new calls, moves the transfers on, finishes those that ended and then
    // sleeps. After the stop flag it ends whatever is left as Cancelled, so that no routine waits
    // on a call forever.
    void Work() {
        while (true) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
            }
            TakeQueued();
            int active = 0;
            curl_multi_perform(multi_, &active);
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
                if (m->msg != CURLMSG_DONE) continue;
                auto it = running_.find(m->easy_handle);
                if (it == running_.end()) continue;
                Finish(*it->second, ResponseOf(*it->second, m->data.result));
                curl_multi_remove_handle(multi_, m->easy_handle);
                curl_easy_cleanup(m->easy_handle);
                // Last, because it frees the buffers that the handle pointed to.
                running_.erase(it);
            }
            // Sleeps until there is network activity, a wakeup or 100 ms have passed. A wakeup
            // sent before the poll begins still ends it at once.
            curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
        }
        for (auto& [easy, t] : running_) {
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
            Finish(*t, {HttpResponse::Outcome::Cancelled, 0, "", "the game is closing"});
        }
        running_.clear();
        std::deque<std::shared_ptr<HttpCall>> left;
        {
            std::lock_guard lock(mutex_);
            left.swap(queued_);
        }
        for (auto& call : left) {
            // Never got a curl handle; it only carries the call into Finish.
            Transfer t;
            t.call = call;
            Finish(t, {HttpResponse::Outcome::Cancelled, 0, "", "the game is closing"});
        }
    }

    std::string caFile_;
    CURLM* multi_ = nullptr;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable finished_;
    std::deque<std::shared_ptr<HttpCall>> queued_;
    // Calls queued or running, guarded by mutex_.
    int unfinished_ = 0;
    bool stopping_ = false;
    std::map<CURL*, std::unique_ptr<Transfer>> running_;  // worker thread only
};

}  // namespace

namespace http {

std::unique_ptr<HttpService> CurlService(const std::string& caFile) { return std::make_unique<CurlHttp>(caFile); }

}  // namespace http

}  // namespace engine
