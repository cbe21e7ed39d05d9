// The game's window: created resizable, titled as the program says, optionally
// fullscreen (the desktop's resolution); F11 and Alt+Enter toggle fullscreen
// (handled by Devices.h). Sizes are in window coordinates, which are screen
// pixels on ordinary displays.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

struct SDL_Window;

namespace engine {

class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;  // for the renderer: Renderer(window.sdl(), options.vsync)
    std::string title;
};

// Reads "WIDTHxHEIGHT" (e.g. "1280x720"; 'X' also accepted). Each side
// 1..16384. False, with a one-line reason in `error`, when malformed.
bool ParseWindowSize(std::string_view text, int& width, int& height, std::string& error);

class Window {
public:
    // Starts SDL's video, events and game controllers. Throws WindowError.
    explicit Window(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    int width() const;
    int height() const;
    bool fullscreen() const;
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen()); }

private:
    SDL_Window* window_ = nullptr;
};

}  // namespace engine
