/*
 * Sits between the game's calls for logging, toasts, sharing, links, quitting and local time and
 * the objects that carry them out. The free functions in `platform` forward to one process-wide
 * set of services held by `Current()`, which starts out as the recording set and is swapped member
 * by member through `Install`. Desktop services act through stderr, SDL and the system clock,
 * while recording ones append to a single static record stamped with the frame number. Both sets
 * draw toasts through the same `Toasts()` object, so its timing and clearing are handled outside
 * the services. `AdvanceRealTime` has to be called for toasts to age and a set clock to move.
 */
#include "engine/platform/Platform.h"

#include "engine/base.h"
#include "engine/platform/Toasts.h"
#include "engine/platform/WallClock.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace engine {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new level is left out.
    return "info";
}

float ToastSeconds(ToastLength length) { return length == ToastLength::Long ? 3.5f : 2.0f; }

namespace {

void WriteLine(const std::string& prefix, const std::string& message) {
    std::fprintf(stderr, "%s%s\n", prefix.c_str(), message.c_str());
}

// --- Desktop.

class StderrLog : public LogService {
public:
    explicit StderrLog(std::string prefix) : prefix_(std::move(prefix)) {}
    // The level is not printed; a caller who wants it visible on stderr has to put it in the
    // message or the prefix.
    void Write(LogLevel level, const std::string& message) override { WriteLine(prefix_, message); }

private:
    std::string prefix_;
};

class DrawnToasts : public ToastService {
public:
    void Show(const std::string& text, ToastLength length) override { Toasts().Show(text, ToastSeconds(length)); }
};

class ClipboardShare : public ShareService {
public:
    void ShareText(const std::string& text) override {
        if (SDL_SetClipboardText(text.c_str()) == 0) {
            platform::Toast("Copied to the clipboard");
        } else {
            // The SDL error is read before the toast is shown, since a later SDL call could
            // replace it.
            platform::LogWarning(std::string("share: cannot reach the clipboard: ") + SDL_GetError());
            platform::Toast("Could not copy to the clipboard");
        }
    }
};

class SdlUrls : public UrlService {
public:
    bool Open(const std::string& url) override {
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        platform::LogWarning("cannot open " + url + ": " + SDL_GetError());
        return false;
    }
};

class SdlQuit : public QuitService {
public:
    void RequestQuit() override {
        SDL_Event e{};
        e.type = SDL_QUIT;
        // SDL copies the event into its queue, so the local may go out of scope. The call returns
        // at once and quitting waits until the event loop reads the event.
        SDL_PushEvent(&e);
    }
};

class SystemClock : public WallClockService {
public:
    uint64_t NowTicks() override { return SystemWallClockTicks(); }
};

// --- Recording.

PlatformRecord& MutableRecord() {
    static PlatformRecord record;
    return record;
}

class RecordedLog : public LogService {
public:
    RecordedLog(bool echo, std::string prefix) : echo_(echo), prefix_(std::move(prefix)) {}
    void Write(LogLevel level, const std::string& message) override {
        MutableRecord().log.push_back({Time::frameSerial(), level, message});
        if (echo_) WriteLine(prefix_, message);
    }

private:
    bool echo_;
    std::string prefix_;
};

// Recorded toasts are drawn as well, so a headless screenshot shows them.
class RecordedToasts : public ToastService {
public:
    void Show(const std::string& text, ToastLength length) override {
        MutableRecord().toasts.push_back({Time::frameSerial(), text, length});
        Toasts().Show(text, ToastSeconds(length));
    }
};

// What the desktop does minus the clipboard, which a test must not touch.
class RecordedShare : public ShareService {
public:
    void ShareText(const std::string& text) override {
        MutableRecord().shared.push_back({Time::frameSerial(), text});
        // Goes through the installed toast service, so with the full recording set one share
        // leaves an entry in both `shared` and `toasts`.
        platform::Toast("Copied to the clipboard");
    }
};

class RecordedUrls : public UrlService {
public:
    bool Open(const std::string& url) override {
        MutableRecord().urls.push_back({Time::frameSerial(), url});
        return true;
    }
};

class RecordedQuit : public QuitService {
public:
    void RequestQuit() override { MutableRecord().quitRequests.push_back(Time::frameSerial()); }
};

class SetClock : public WallClockService {
public:
    explicit SetClock(uint64_t ticks) : ticks_(ticks) {}
    // Stops at the end of the clock's range rather than count past it.
    uint64_t NowTicks() override {
        const double passed = std::round(seconds_ * kTicksPerSecond);
        const uint64_t room = ticks_ < kLastWallClockTick ? kLastWallClockTick - ticks_ : 0;
        // The comparison comes before the cast, so neither the cast nor the sum can overflow. With
        // 5 ticks of room and 8 passed, the result is the last tick; a start already beyond the
        // last tick has no room and is returned unchanged.
        return passed >= static_cast<double>(room) ? std::max(ticks_, kLastWallClockTick)
                                                   : ticks_ + static_cast<uint64_t>(passed);
    }
    void Advance(double realSeconds) override {
        // Zero, negative and NaN steps all fail this test, so the clock never runs backwards.
        if (realSeconds > 0) seconds_ += realSeconds;
    }

private:
    uint64_t ticks_;
    // At 10,000,000 ticks a second, rounding each 1/60 s frame to 166,667 ticks would give
    // 10,000,020 after sixty frames.
    double seconds_ = 0;  // summed apart and rounded once, so that sixty frames of 1/60 s make a second
};

struct Installed {
    PlatformServices services;
    bool quitRequested = false;
};

// Built on first use, so logging works before anything is installed. Nothing called while building
// it may go through `Current()`, for example by logging, because that would re-enter the
// initialisation of the static.
Installed& Current() {
    static Installed installed = [] {
        Installed i;
        i.services = platform::RecordingServices(platform::DefaultRecordedClockTicks());
        return i;
    }();
    return installed;
}

bool HasSchemeFollowedBy(const std::string& url, const char* scheme, size_t minRest) {
    size_t n = std::char_traits<char>::length(scheme);
    if (url.size() < n + minRest) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

// Control characters shown as \xNN, so a hostile link cannot forge log lines.
std::string Printable(const std::string& text) {
    std::string out;
    // Read as unsigned so that bytes from 0x80 up, such as UTF-8 sequences, are not taken for
    // control characters and pass through unchanged.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

namespace platform {

void Log(LogLevel level, const std::string& message) { Current().services.log->Write(level, message); }

void Toast(const std::string& text, ToastLength length) { Current().services.toasts->Show(text, length); }

void Share(const std::string& text) { Current().services.share->ShareText(text); }

bool IsOpenableUrl(const std::string& url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return HasSchemeFollowedBy(url, "https://", 1) || HasSchemeFollowedBy(url, "mailto:", 1);
}

bool OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        LogWarning("not opened: \"" + Printable(url) + "\" is not an https: link or a mailto: address");
        return false;
    }
    return Current().services.urls->Open(url);
}

void Quit() {
    Installed& c = Current();
    // Kept beside the services rather than in one of them, so `QuitRequested` answers the same
    // whichever quit service is installed.
    c.quitRequested = true;
    c.services.quit->RequestQuit();
}

bool QuitRequested() { return Current().quitRequested; }

uint64_t WallClockTicks() { return Current().services.clock->NowTicks(); }

void Install(PlatformServices s) {
    // Each replaced service is destroyed here, so no reference to an old one may be kept across
    // this call. The quit flag and the toasts on screen are reset even when `s` is empty.
    Installed& c = Current();
    if (s.log) c.services.log = std::move(s.log);
    if (s.toasts) c.services.toasts = std::move(s.toasts);
    if (s.share) c.services.share = std::move(s.share);
    if (s.urls) c.services.urls = std::move(s.urls);
    if (s.quit) c.services.quit = std::move(s.quit);
    if (s.clock) c.services.clock = std::move(s.clock);
    c.quitRequested = false;
    Toasts().Clear();
}

PlatformServices DesktopServices(const std::string& logPrefix) {
    PlatformServices s;
    s.log = std::make_unique<StderrLog>(logPrefix);
    s.toasts = std::make_unique<DrawnToasts>();
    s.share = std::make_unique<ClipboardShare>();
    s.urls = std::make_unique<SdlUrls>();
    s.quit = std::make_unique<SdlQuit>();
    s.clock = std::make_unique<SystemClock>();
    return s;
}

PlatformServices RecordingServices(uint64_t clockTicks, bool echoLog, const std::string& logPrefix) {
    // The record is shared by all recording services, so merely building a second set empties what
    // an installed one has gathered.
    MutableRecord().Clear();
    PlatformServices s;
    s.log = std::make_unique<RecordedLog>(echoLog, logPrefix);
    s.toasts = std::make_unique<RecordedToasts>();
    s.share = std::make_unique<RecordedShare>();
    s.urls = std::make_unique<RecordedUrls>();
    s.quit = std::make_unique<RecordedQuit>();
    s.clock = std::make_unique<SetClock>(clockTicks);
    return s;
}

std::unique_ptr<WallClockService> ClockStartingAt(uint64_t ticks) { return std::make_unique<SetClock>(ticks); }

// Unlike `Install`, this leaves the quit flag and the visible toasts alone.
void SetWallClock(uint64_t ticks) { Current().services.clock = ClockStartingAt(ticks); }

void InstallRecording() { Install(RecordingServices(DefaultRecordedClockTicks())); }

const PlatformRecord& Record() { return MutableRecord(); }

void AdvanceRealTime(double realSeconds) {
    Toasts().Advance(realSeconds);
    Current().services.clock->Advance(realSeconds);
}

uint64_t DefaultRecordedClockTicks() { return TicksFromLocalTime(2026, 1, 1, 12, 0, 0); }

}  // namespace platform

}  // namespace engine
