/*
 * Opens and closes the SDL window and reads window sizes from text. The constructor starts the SDL
 * subsystems before creating the window, and the destructor undoes both in reverse order. Size and
 * fullscreen state are asked of SDL on each call rather than stored, so they follow changes made
 * by the user or the desktop.
 */
#include "engine/platform/Window.h"

#include "engine/base.h"

#include <SDL.h>

#include <charconv>

namespace engine {

namespace {
constexpr int kLargestSide = 16384;
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;

bool ReadSide(std::string_view text, int& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used up, so "720x2" or "720 " is refused.
    return ec == std::errc() && end == text.data() + text.size() && out >= 1 && out <= kLargestSide;
}
}  // namespace

bool ParseWindowSize(std::string_view text, int& width, int& height, std::string& error) {
    size_t x = text.find_first_of("xX");
    int w = 0, h = 0;
    if (x == std::string_view::npos || !ReadSide(text.substr(0, x), w) || !ReadSide(text.substr(x + 1), h)) {
        error = "window size \"" + std::string(text) + "\": expected WIDTHxHEIGHT such as 1280x720, each 1.." +
                std::to_string(kLargestSide);
        return false;
    }
    // Written once both sides have passed, so a failed parse leaves the caller's size as it was.
    width = w;
    height = h;
    return true;
}

Window::Window(const WindowOptions& o) {
    startup::StartupSpan span("window");
    if (SDL_InitSubSystem(kSubsystems) != 0)
        throw WindowError(std::string("cannot start the display: ") + SDL_GetError());
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ =
        SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) {
        // Copied before the subsystems stop, which may change SDL's message; the destructor does
        // not run when a constructor throws, so the shutdown is done here.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(kSubsystems);
        throw WindowError("cannot open a window: " + why);
    }
    // Text input runs only while a text field has focus (UI.h).
    SDL_StopTextInput();
    startup::Mark("window shown");
}

Window::~Window() {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(kSubsystems);
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

// The desktop fullscreen flag includes this bit, so the test catches both kinds.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::SetFullscreen(bool on) { SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

}  // namespace engine
