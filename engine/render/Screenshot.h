// Saving what has been drawn as a PNG file. Read the frame before it is
// presented: after SDL_RenderPresent the back buffer's contents are undefined.
#pragma once

#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The renderer's current target, as a 32-bit RGBA surface (null on failure,
// with the reason in `error`).
SurfacePtr CaptureFrame(SDL_Renderer* renderer, std::string* error = nullptr);
// Captures and writes a PNG; false with the reason in `error` on failure.
bool SaveScreenshot(SDL_Renderer* renderer, const std::string& path, std::string* error = nullptr);

}  // namespace engine
