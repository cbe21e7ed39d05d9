/*
 * Reads the renderer's pixels back into a surface owned by a smart pointer, then hands that
 * surface to SDL_image to encode. A failure at any step fills the optional error text and returns
 * early, and the smart pointer frees whatever was already made.
 */
#include "engine/render/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

void SurfaceDeleter::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }

SurfacePtr CaptureFrame(SDL_Renderer* renderer, std::string* error) {
    int w = 0, h = 0;
    if (!renderer || SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        if (error) *error = std::string("no frame to read: ") + SDL_GetError();
        return nullptr;
    }
    // RGBA32 means bytes in R, G, B, A order on any machine. It must match the format asked of
    // SDL_RenderReadPixels below, which writes straight into these pixels.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        if (error) *error = std::string("cannot make a surface: ") + SDL_GetError();
        return nullptr;
    }
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) != 0) {
        if (error) *error = std::string("cannot read the frame: ") + SDL_GetError();
        return nullptr;
    }
    return surface;
}

bool SaveScreenshot(SDL_Renderer* renderer, const std::string& path, std::string* error) {
    SurfacePtr frame = CaptureFrame(renderer, error);
    // CaptureFrame has already filled in the reason.
    if (!frame) return false;
    if (IMG_SavePNG(frame.get(), path.c_str()) != 0) {
        if (error) *error = "cannot write " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace engine
