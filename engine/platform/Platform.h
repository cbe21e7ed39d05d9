// The phone's services: what the game asks of the device it runs on (the
// log, toasts, sharing a text, opening a link, quitting, the local wall
// clock).
//
// Each service is a small interface with two implementations: the desktop
// one (stderr, toasts drawn by the game, the clipboard, SDL_OpenURL, an SDL
// quit event, the system clock) and a recording one for headless runs and
// tests, which writes every call into a PlatformRecord that snapshots show.
// Recording is what a process starts with, so a test never touches the
// desktop; the program installs the desktop services for a window run.
//
// Game code calls the free functions below, never an implementation. Adding
// a service: see docs/architecture.md.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };
const char* LogLevelName(LogLevel level);  // "info", "warning", "error"

// Android's two toast durations.
enum class ToastLength { Short, Long };
float ToastSeconds(ToastLength length);  // 2 s and 3.5 s

class LogService {
public:
    virtual ~LogService() = default;
    virtual void Write(LogLevel level, const std::string& message) = 0;
};

class ToastService {
public:
    virtual ~ToastService() = default;
    virtual void Show(const std::string& text, ToastLength length) = 0;
};

class ShareService {
public:
    virtual ~ShareService() = default;
    virtual void ShareText(const std::string& text) = 0;
};

class UrlService {
public:
    virtual ~UrlService() = default;
    // Hands an already checked link to the device; false when it could not.
    virtual bool Open(const std::string& url) = 0;
};

class QuitService {
public:
    virtual ~QuitService() = default;
    virtual void RequestQuit() = 0;
};

class WallClockService {
public:
    virtual ~WallClockService() = default;
    // Local time as 100-nanosecond ticks since midnight, 1 January of year 1.
    virtual uint64_t NowTicks() = 0;
    // Real seconds passed (one frame); a set clock moves on, the system's ignores it.
    virtual void Advance(double realSeconds) {}
};

// A set of services; Install replaces those that are given and keeps the rest.
struct PlatformServices {
    std::unique_ptr<LogService> log;
    std::unique_ptr<ToastService> toasts;
    std::unique_ptr<ShareService> share;
    std::unique_ptr<UrlService> urls;
    std::unique_ptr<QuitService> quit;
    std::unique_ptr<WallClockService> clock;
};

// Every call the recording services received, in order, with the frame
// (Time::frameSerial) it came in.
struct PlatformRecord {
    struct Toast {
        uint64_t frame;
        std::string text;
        ToastLength length;
    };
    struct Url {
        uint64_t frame;
        std::string url;
    };
    struct Shared {
        uint64_t frame;
        std::string text;
    };
    struct LogLine {
        uint64_t frame;
        LogLevel level;
        std::string message;
    };
    std::vector<Toast> toasts;
    std::vector<Url> urls;  // links handed on (a refused one shows as a log warning)
    std::vector<Shared> shared;
    std::vector<uint64_t> quitRequests;
    std::vector<LogLine> log;
    void Clear() { *this = {}; }
};

namespace platform {

// --- What the game calls.

void Log(LogLevel level, const std::string& message);
inline void LogInfo(const std::string& message) { Log(LogLevel::Info, message); }
inline void LogWarning(const std::string& message) { Log(LogLevel::Warning, message); }
inline void LogError(const std::string& message) { Log(LogLevel::Error, message); }

void Toast(const std::string& text, ToastLength length = ToastLength::Short);
// Desktop: the text goes to the clipboard and a toast says so.
void Share(const std::string& text);
// Only https: links and mailto: addresses are handed on; anything else
// (another scheme, spaces or control characters) is refused with a log
// warning, so a level or a server reply can never start a program or open
// a local file. Returns whether the link was handed on.
bool OpenUrl(const std::string& url);
void Quit();
bool QuitRequested();  // since the services were last installed
uint64_t WallClockTicks();

// Whether OpenUrl would hand this link on.
bool IsOpenableUrl(const std::string& url);

// --- What the program and the tests call.

void Install(PlatformServices services);
// The desktop set: the log on stderr, each line after `logPrefix`.
PlatformServices DesktopServices(const std::string& logPrefix);
// The recording set, writing into Record() (cleared here). The log is also
// echoed to stderr after `logPrefix` when `echoLog` is set. The wall clock
// starts at `clockTicks` and moves on by the frames' real time.
PlatformServices RecordingServices(uint64_t clockTicks, bool echoLog = true, const std::string& logPrefix = "");
// A clock that starts at `ticks` and moves on by the frames' real time.
std::unique_ptr<WallClockService> ClockStartingAt(uint64_t ticks);
// Installs a clock that starts at `ticks` (tests, --wall-clock).
void SetWallClock(uint64_t ticks);
// Installs the recording set with the default clock: what a process starts with.
void InstallRecording();
// The calls of the recording services since they were installed.
const PlatformRecord& Record();
// Called once a frame by the game with the frame's real seconds: toasts
// time out and a set clock moves on.
void AdvanceRealTime(double realSeconds);

// The clock a headless run starts at unless told otherwise: noon,
// 1 January 2026, so that runs are reproducible.
uint64_t DefaultRecordedClockTicks();

}  // namespace platform

}  // namespace engine
