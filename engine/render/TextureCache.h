// Images loaded as textures, keyed by file and pixel size.
//
// File names are relative to the assets folder (absolute paths are taken as
// they are). A PNG is loaded once at its own size. An SVG is rasterised at
// the size it is drawn on screen, rounded up to one of a few steps (see
// SizeStep) so that a sprite that grows a little or a resized window does
// not rasterise again and again; a larger texture already made (up to twice
// the step) is reused. A file that cannot be read logs one line, once, and
// then yields no texture.
//
// In exact mode (the software renderer's, which copies a picture drawn at
// its own size as a plain block but scales anything else pixel by pixel) an
// SVG is rasterised at the very size drawn instead, as long as that size
// holds still: a picture whose size keeps changing (a tween, a zoom) is
// rasterised exactly at most once every `kExactRetryFrames` frames and
// otherwise drawn from its step.
//
// With a disk cache folder set, every rasterised SVG is also kept there,
// keyed by a hash of the file's content and the pixel size, and later
// starts read it back instead of rasterising again (a changed picture has
// another key). A cache file that cannot be read is rasterised afresh and
// written again. The folder is emptied when it grows past kDiskCacheBytes.
//
// A picture without a single see-through pixel is marked opaque and drawn
// without blending (a backdrop's sky), unless it is drawn see-through.
//
// Textures not used for `kIdleFrames` frames are freed at EndFrame.
#pragma once

#include "engine/base.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// The folder of rasterised pictures kept between runs; empty: none.
void SetPictureCacheDir(std::string dir);
const std::string& PictureCacheDir();

// The folder that image (and other asset) file names are relative to.
void SetAssetsDir(std::string dir);
const std::string& AssetsDir();
std::string AssetPath(const std::string& file);  // absolute paths unchanged

struct Texture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // pixels of the texture
    Vec2 fileSize{0, 0};        // pixels of the file (an SVG's declared size)
    bool opaque = false;        // no see-through pixel: drawn without blending
    explicit operator bool() const { return texture != nullptr; }
};

// Texture pixels wanted on the longer side for a picture whose part
// (fraction `part` of the file on each axis) shows `screen` pixels big.
float WantedPixels(Vec2 fileSize, Vec2 part, Vec2 screen);

// Texture coordinates of a region of the file (file pixels, top-left
// origin), half a texel in so that filtering never bleeds in from the
// neighbouring tile; the whole texture when the region is empty.
struct UvRect {
    float u0, v0, u1, v1;  // v0 at the top of the picture
};
UvRect RegionUv(float x, float y, float w, float h, Vec2 fileSize, const Texture& t);

class TextureCache {
public:
    static constexpr int kIdleFrames = 600;
    static constexpr int kExactRetryFrames = 30;
    static constexpr uint64_t kDiskCacheBytes = 256ull << 20;

    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The image with at least `longerSidePixels` on its longer side where
    // that matters (SVG). Null texture when the file cannot be used.
    Texture Get(const std::string& file, float longerSidePixels);
    // The file's own size in pixels; {0, 0} when it cannot be read.
    Vec2 FileSize(const std::string& file);

    // Rasterise SVGs at the exact size drawn (see the top of this file).
    void SetExactSizes(bool exact) { exact_ = exact; }
    bool exactSizes() const { return exact_; }

    // Collecting: Get notes what is asked for and gives no texture, so that
    // a frame drawn while collecting lists the pictures it needs; then
    // RasteriseCollected makes them all at once, on every core, and stops
    // collecting. A first frame shows sooner so.
    void BeginCollecting();
    void RasteriseCollected();

    void EndFrame();  // frees textures idle for kIdleFrames frames
    void Clear();

    // The size step an SVG is rasterised at for a wanted size (longer side).
    static int SizeStep(float longerSidePixels);
    // Counters, for tests and benchmarks.
    int rasterisations() const { return rasterisations_; }  // pictures made, from the cache or not
    int diskCacheHits() const { return diskHits_; }
    size_t textureCount() const;
    size_t bytes() const;  // pixels held, 4 bytes each

private:
    struct Sized {
        int step = 0;        // longer side; a PNG has 0
        bool exact = false;  // rasterised at a size drawn, not at a step
        Texture texture;
        uint64_t lastUsed = 0;
    };
    struct Entry {
        bool missing = false;
        bool svg = false;
        Vec2 fileSize{0, 0};
        std::vector<char> svgBytes;
        uint64_t contentHash = 0;
        std::vector<Sized> sizes;  // a PNG has one, step 0
        uint64_t lastExact = 0;    // frame of the last exact rasterisation (+1; 0 = never)
    };
    Entry& Load(const std::string& file);
    Texture Rasterise(const std::string& file, Entry& e, int step);
    SDL_Surface* RasteriseSurface(const Entry& e, int side);  // safe on any thread
    Sized* Stepped(const std::string& file, Entry& e, float wanted);
    Sized* Exact(const std::string& file, Entry& e, float wanted);
    void Fail(const std::string& file, Entry& e, const std::string& why);

    SDL_Renderer* renderer_;
    int maxTextureSize_ = 4096;
    uint64_t frame_ = 0;
    int rasterisations_ = 0;
    std::atomic<int> diskHits_{0};
    bool exact_ = false;
    bool collecting_ = false;
    std::vector<std::pair<std::string, float>> collected_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace engine
