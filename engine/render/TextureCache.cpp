/*
 * Turns image file names into SDL textures at the size they are drawn, and keeps them until they
 * go idle. Get loads a file's entry once through Load; a raster image has its one texture from
 * then on, while an SVG keeps its bytes and gets a texture per size from Exact or Stepped. Both go
 * through RasteriseSurface, which tries the disk cache before the SVG loader, and MakeTexture,
 * which uploads the surface and frees it. BeginCollecting, a frame of Get calls and
 * RasteriseCollected, in that order, do the same work as a batch on several threads. EndFrame
 * advances the frame count on which idle freeing and the exact-size retry depend.
 */
#include "engine/render/TextureCache.h"

#include "engine/platform.h"
#include "engine/base.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace engine {

namespace {

// Holds the folder in a function-local static, so it exists on first use, even from another file's
// static initialiser.
std::string& assetsDir() {
    static std::string dir = "assets";
    return dir;
}

// Must stay ascending, because SizeStep returns the first step that is large enough.
constexpr std::array<int, 15> kSteps = {16, 32, 64, 96, 128, 192, 256, 384, 512, 768, 1024, 1536, 2048, 3072, 4096};

// Ignores case, so "A.SVG" counts too. The cast to unsigned char is needed because tolower is
// undefined for negative values.
bool EndsWithSvg(const std::string& file) {
    if (file.size() < 4) return false;
    std::string ext = file.substr(file.size() - 4);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".svg";
}

// The value of attribute `name` in the tag text, or "" (a whole-word match,
// so "width" does not match "stroke-width").
std::string Attribute(const std::string& tag, const std::string& name) {
    size_t at = 0;
    while ((at = tag.find(name + "=", at)) != std::string::npos) {
        // In stroke-width="2" width="80" the first hit follows a "-", not a space, so the search
        // moves on and returns "80".
        bool wordStart = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
        size_t quote = at + name.size() + 1;
        if (wordStart && quote < tag.size() && (tag[quote] == '"' || tag[quote] == '\'')) {
            size_t end = tag.find(tag[quote], quote + 1);
            if (end != std::string::npos) return tag.substr(quote + 1, end - quote - 1);
        }
        at += name.size();
    }
    return "";
}

// Reads the root element's width and height (or its viewBox). Percentages
// and unknown units give nothing; the caller then asks the loader.
Vec2 DeclaredSvgSize(const std::vector<char>& bytes) {
    // Only the first 4096 bytes are searched, so a root tag that starts later gives {} and Load
    // asks the SVG loader for the size.
    std::string text(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 4096));
    size_t open = text.find("<svg");
    if (open == std::string::npos) return {};
    size_t close = text.find('>', open);
    std::string tag = text.substr(open, close == std::string::npos ? std::string::npos : close - open);
    auto number = [](const std::string& s) {
        char* end = nullptr;
        float v = std::strtof(s.c_str(), &end);
        // "64" and "64px" give 64; "100%" or "10mm" leave other text after the number and give 0.
        bool plain = end && (*end == '\0' || std::string(end) == "px");
        return plain && v > 0 ? v : 0.0f;
    };
    Vec2 size{number(Attribute(tag, "width")), number(Attribute(tag, "height"))};
    if (size.x > 0 && size.y > 0) return size;
    float box[4] = {0, 0, 0, 0};
    std::string viewBox = Attribute(tag, "viewBox");
    // The suppressed separators are not counted, so four numbers make the result 4: "0 0 24 12"
    // gives 24 by 12. Each separator needs at least one space or comma.
    if (std::sscanf(viewBox.c_str(), "%f%*[ ,]%f%*[ ,]%f%*[ ,]%f", &box[0], &box[1], &box[2], &box[3]) == 4 &&
        box[2] > 0 && box[3] > 0)
        return {box[2], box[3]};
    return {};
}

// Whether every pixel of the picture is fully opaque.
bool Opaque(SDL_Surface* surface) {
    // A format without an alpha mask cannot hold a see-through pixel.
    if (!surface->format->Amask) return true;
    // Answering false when the pixels cannot be examined only costs blending; a wrong true would
    // draw see-through parts solid.
    if (surface->format->BytesPerPixel != 4 || SDL_LockSurface(surface) != 0) return false;
    const Uint32 mask = surface->format->Amask;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & mask) != mask) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(surface);
    return opaque;
}

// Read by the worker threads through CacheFileOf without a lock, so it must not change while
// RasteriseCollected runs.
std::string& pictureCacheDir() {
    static std::string dir;
    return dir;
}

// Names the cached pictures, so a change to this hash makes every picture already on disk
// unfindable. The cast stops bytes above 127 from being sign-extended where char is signed.
uint64_t Fnv1a(const std::vector<char>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (char c : bytes) h = (h ^ uint8_t(c)) * 1099511628211ull;
    return h;
}

// A cached picture: "HVPX", width, height (little-endian 32-bit), then the
// ARGB8888 pixels row by row.
constexpr char kPictureMagic[4] = {'H', 'V', 'P', 'X'};

// An empty result means no disk cache, and RasteriseSurface then neither reads nor writes. The
// pixel size is in the name, so each size of one SVG has its own file.
std::string CacheFileOf(uint64_t hash, int w, int h) {
    if (pictureCacheDir().empty()) return "";
    char name[64];
    std::snprintf(name, sizeof name, "%016llx-%dx%d.argb", static_cast<unsigned long long>(hash), w, h);
    return (std::filesystem::path(pictureCacheDir()) / name).string();
}

// Returns a surface the caller owns, or null for a file that is absent, short or has another
// header; null makes RasteriseSurface draw the picture anew.
SDL_Surface* ReadCachedPicture(const std::string& path, int w, int h) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    char magic[4];
    uint32_t size[2];
    if (!in.read(magic, 4) || !in.read(reinterpret_cast<char*>(size), sizeof size) ||
        std::memcmp(magic, kPictureMagic, 4) != 0 || size[0] != uint32_t(w) || size[1] != uint32_t(h))
        return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    // Rows are read one at a time because the surface's pitch may be wider than w * 4, while the
    // file has no padding.
    for (int y = 0; y < h; ++y)
        if (!in.read(static_cast<char*>(s->pixels) + y * s->pitch, std::streamsize(w) * 4)) {
            SDL_FreeSurface(s);
            return nullptr;  // cut short: made afresh and written again
        }
    return s;
}

// Written beside and renamed into place, so that a reader never sees half a
// picture, whatever else runs at the same time.
void WriteCachedPicture(const std::string& path, SDL_Surface* s) {
    // The thread id in the name keeps two workers from writing into the same part file.
    std::string part = path + ".part" + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    {
        std::ofstream out(part, std::ios::binary);
        uint32_t size[2] = {uint32_t(s->w), uint32_t(s->h)};
        out.write(kPictureMagic, 4);
        out.write(reinterpret_cast<const char*>(size), sizeof size);
        for (int y = 0; y < s->h; ++y)
            out.write(static_cast<const char*>(s->pixels) + y * s->pitch, std::streamsize(s->w) * 4);
        if (!out) {
            out.close();
            std::error_code ec;
            std::filesystem::remove(part, ec);
            return;
        }
    }
    // The stream's scope has ended here, so the file is flushed and closed before it is renamed.
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    if (ec) std::filesystem::remove(part, ec);
}

// Takes ownership of the surface and frees it whether or not the upload works. A null surface is
// accepted and gives a null texture, so callers check only the result. It uses the renderer, so it
// belongs on the renderer's thread.
Texture MakeTexture(SDL_Renderer* renderer, SDL_Surface* surface, Vec2 fileSize) {
    Texture t;
    if (!surface) return t;
    t.opaque = Opaque(surface);
    t.texture = SDL_CreateTextureFromSurface(renderer, surface);
    t.width = surface->w;
    t.height = surface->h;
    t.fileSize = fileSize;
    SDL_FreeSurface(surface);
    if (t.texture) {
        SDL_SetTextureBlendMode(t.texture, t.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    }
    return t;
}

}  // namespace

// The folder's size is checked only here, not as pictures are added during a run. An empty name
// turns the disk cache off.
void SetPictureCacheDir(std::string dir) {
    std::error_code ec;
    if (!dir.empty()) {
        std::filesystem::create_directories(dir, ec);
        // Bounded: past the limit the folder starts afresh.
        uint64_t total = 0;
        for (auto& f : std::filesystem::directory_iterator(dir, ec))
            if (f.is_regular_file(ec)) total += f.file_size(ec);
        if (total > TextureCache::kDiskCacheBytes)
            for (auto& f : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove(f.path(), ec);
    }
    pictureCacheDir() = std::move(dir);
}

const std::string& PictureCacheDir() { return pictureCacheDir(); }

void SetAssetsDir(std::string dir) { assetsDir() = std::move(dir); }
const std::string& AssetsDir() { return assetsDir(); }

// With the default folder, "ui/a.png" becomes "assets/ui/a.png"; with an empty folder name the
// file name is used as it is.
std::string AssetPath(const std::string& file) {
    std::filesystem::path p(file);
    if (p.is_absolute() || assetsDir().empty()) return file;
    return (std::filesystem::path(assetsDir()) / p).string();
}

// A renderer that reports no limit (0) leaves the default of 4096 in place.
TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0)
        maxTextureSize_ = std::min(info.max_texture_width, info.max_texture_height);
}

// The renderer must still exist here, because SDL_DestroyRenderer frees its textures itself.
TextureCache::~TextureCache() { Clear(); }

// 100 gives 128. Anything above 4096 gives 4096, and the picture is then drawn enlarged.
int TextureCache::SizeStep(float wanted) {
    for (int step : kSteps)
        if (float(step) >= wanted) return step;
    return kSteps.back();
}

// The mark stays until Clear, so later Get calls return at once without trying the file or logging
// again.
void TextureCache::Fail(const std::string& file, Entry& e, const std::string& why) {
    e.missing = true;
    platform::LogWarning("image " + file + ": " + why + " (drawn as nothing)");
}

// Afterwards the entry is either missing or has a usable fileSize, and a raster image also has
// exactly one texture. The reference stays valid when other files are added, as unordered_map does
// not move its elements, but not past Clear.
TextureCache::Entry& TextureCache::Load(const std::string& file) {
    auto found = entries_.find(file);
    if (found != entries_.end()) return found->second;
    startup::StartupSpan span("textures");
    // Inserted before the file is read, so that a failure is remembered too.
    Entry& e = entries_[file];
    std::string path = AssetPath(file);
    e.svg = EndsWithSvg(file);
    if (e.svg) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            Fail(file, e, "cannot open " + path);
            return e;
        }
        e.svgBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        e.contentHash = Fnv1a(e.svgBytes);
        e.fileSize = DeclaredSvgSize(e.svgBytes);
        // DeclaredSvgSize gives both sides or neither, so testing x is enough.
        if (e.fileSize.x <= 0) {
            SDL_RWops* rw = SDL_RWFromConstMem(e.svgBytes.data(), int(e.svgBytes.size()));
            SDL_Surface* s = IMG_LoadSVG_RW(rw);
            SDL_RWclose(rw);
            if (!s) {
                Fail(file, e, std::string("not a readable SVG: ") + IMG_GetError());
                return e;
            }
            e.fileSize = {float(s->w), float(s->h)};
            SDL_FreeSurface(s);
        }
        return e;
    }
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        Fail(file, e, std::string("cannot load ") + path + ": " + IMG_GetError());
        return e;
    }
    e.fileSize = {float(surface->w), float(surface->h)};
    Texture t = MakeTexture(renderer_, surface, e.fileSize);
    if (!t) {
        Fail(file, e, std::string("cannot make a texture: ") + SDL_GetError());
        return e;
    }
    e.sizes.push_back({0, false, t, frame_});
    return e;
}

// Runs on worker threads, so it may touch only what nobody changes meanwhile: the entry's bytes,
// hash and file size, and the atomic hit counter. The caller owns the surface. The longer side
// gets `side` pixels: a 200 by 100 file at step 256 has aspect 0.5 and becomes 256 by 128.
SDL_Surface* TextureCache::RasteriseSurface(const Entry& e, int step) {
    int side = std::min(step, maxTextureSize_);
    float aspect = e.fileSize.y / e.fileSize.x;
    // At least 1, so that a very thin picture does not round to an empty surface.
    int w = aspect <= 1 ? side : std::max(1, int(std::lround(side / aspect)));
    int h = aspect <= 1 ? std::max(1, int(std::lround(side * aspect))) : side;
    std::string cached = CacheFileOf(e.contentHash, w, h);
    if (SDL_Surface* s = cached.empty() ? nullptr : ReadCachedPicture(cached, w, h)) {
        ++diskHits_;
        return s;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(e.svgBytes.data(), int(e.svgBytes.size()));
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (surface && !cached.empty()) {
        // The cache file has one fixed pixel format, whatever the loader returned.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        surface = argb;
        if (surface) WriteCachedPicture(cached, surface);
    }
    return surface;
}

Texture TextureCache::Rasterise(const std::string& file, Entry& e, int step) {
    startup::StartupSpan span("textures");
    SDL_Surface* surface = RasteriseSurface(e, step);
    ++rasterisations_;
    Texture t = MakeTexture(renderer_, surface, e.fileSize);
    if (!t) Fail(file, e, std::string("cannot rasterise: ") + IMG_GetError());
    return t;
}

// The texture returned remains the cache's: it can be destroyed by EndFrame, Clear or a later
// Exact, so callers ask again each frame rather than keep it.
Texture TextureCache::Get(const std::string& file, float wanted) {
    if (file.empty()) return {};
    Entry& e = Load(file);
    if (e.missing) return {};
    // Load has already run, so the entry exists for RasteriseCollected, and a raster image is
    // already uploaded and needs no job.
    if (collecting_) {
        if (e.svg) collected_.emplace_back(file, wanted);
        return {};
    }
    if (!e.svg) {
        // front() is valid because Load added this texture and EndFrame skips files that are not
        // SVGs.
        e.sizes.front().lastUsed = frame_;
        return e.sizes.front().texture;
    }
    // Exact gives null while the size is changing too fast, and the stepped texture then stands
    // in.
    Sized* best = exact_ ? Exact(file, e, wanted) : nullptr;
    if (!best) best = Stepped(file, e, wanted);
    if (!best) return {};
    best->lastUsed = frame_;
    return best->texture;
}

// Picks the smallest fitting texture: for 100 the step is 128, so a held 192 is used before a 256,
// and a 384 is not used. The pointer returned here and by Exact points into e.sizes and is good
// only until that vector changes.
TextureCache::Sized* TextureCache::Stepped(const std::string& file, Entry& e, float wanted) {
    int step = SizeStep(wanted);
    Sized* best = nullptr;
    for (auto& s : e.sizes)
        if (!s.exact && s.step >= step && s.step <= 2 * step && (!best || s.step < best->step)) best = &s;
    if (best) return best;
    Texture t = Rasterise(file, e, step);
    if (!t) return nullptr;
    // Stored under the step asked for, even if RasteriseSurface clamped the pixels to the
    // renderer's limit, so the next search finds it.
    e.sizes.push_back({step, false, t, frame_});
    return &e.sizes.back();
}

TextureCache::Sized* TextureCache::Exact(const std::string& file, Entry& e, float wanted) {
    // A longer side within a pixel of the one wanted is drawn unscaled.
    int side = std::clamp(int(std::ceil(wanted - 0.01f)), 1, maxTextureSize_);
    for (auto& s : e.sizes)
        if (s.exact && (s.step == side || s.step == side + 1)) return &s;
    // Made in frame 10, lastExact is 11: frame 39 gives 40 - 11 = 29 and is refused, frame 40
    // gives 30 and may rasterise again. The +1 leaves 0 free to mean never.
    if (e.lastExact > 0 && frame_ + 1 - e.lastExact < uint64_t(kExactRetryFrames)) return nullptr;
    Texture t = Rasterise(file, e, side);
    if (!t) return nullptr;
    e.lastExact = frame_ + 1;
    // The sizes this picture had before and has not been drawn at since
    // the last frame: a picture that grows keeps one exact copy, not one
    // of every size it passed through.
    auto outgrown = [&](const Sized& s) { return s.exact && s.lastUsed + 1 < frame_; };
    // Destroy before erasing: Sized does not free its texture, and remove_if leaves unspecified
    // values in the tail.
    for (auto& s : e.sizes)
        if (outgrown(s)) SDL_DestroyTexture(s.texture.texture);
    e.sizes.erase(std::remove_if(e.sizes.begin(), e.sizes.end(), outgrown), e.sizes.end());
    e.sizes.push_back({side, true, t, frame_});
    return &e.sizes.back();
}

Vec2 TextureCache::FileSize(const std::string& file) {
    if (file.empty()) return {};
    Entry& e = Load(file);
    return e.missing ? Vec2{} : e.fileSize;
}

void TextureCache::BeginCollecting() {
    collecting_ = true;
    collected_.clear();
}

void TextureCache::RasteriseCollected() {
    collecting_ = false;
    // What Get would rasterise for each request, once each.
    struct Job {
        std::string file;
        int side;
        bool exact;
        SDL_Surface* surface = nullptr;
        std::atomic<bool> done{false};
    };
    std::deque<Job> jobs;  // jobs stay where they are made: workers hold on to them
    for (const auto& [file, wanted] : collected_) {
        Entry& e = entries_[file];
        int exactSide = std::clamp(int(std::ceil(wanted - 0.01f)), 1, maxTextureSize_), step = SizeStep(wanted);
        // Must match the searches in Exact and Stepped, or pictures would be made twice or left
        // for the first real frame.
        bool served = std::any_of(e.sizes.begin(), e.sizes.end(), [&](const Sized& s) {
            return exact_ ? s.exact && (s.step == exactSide || s.step == exactSide + 1)
                          : !s.exact && s.step >= step && s.step <= 2 * step;
        });
        int side = exact_ ? exactSide : step;
        bool listed =
            std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.file == file && j.side == side; });
        if (!served && !listed) jobs.emplace_back(file, side, exact_);
    }
    collected_.clear();
    // Also keeps the upper bound of the clamp below from being 0.
    if (jobs.empty()) return;
    startup::StartupSpan span("textures");
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic increment gives each index to one worker. No job is added once the threads
        // run, so size() is stable.
        for (size_t i; (i = next++) < jobs.size();) {
            // at() never inserts, so the map is only read here while the main thread changes other
            // members of the entries.
            jobs[i].surface = RasteriseSurface(entries_.at(jobs[i].file), jobs[i].side);
            // Pairs with the acquire load in the loop below, which makes the surface pointer and
            // its pixels visible to the main thread.
            jobs[i].done.store(true, std::memory_order_release);
        }
    };
    // Workers rasterise; this thread makes each texture as soon as its
    // picture is done, so that few pictures are held twice at once.
    size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, jobs.size());
    std::vector<std::thread> threads;
    for (size_t w = 0; w < workers; ++w) threads.emplace_back(work);
    for (Job& j : jobs) {
        while (!j.done.load(std::memory_order_acquire)) std::this_thread::yield();
        Entry& e = entries_[j.file];
        ++rasterisations_;
        Texture t = MakeTexture(renderer_, j.surface, e.fileSize);
        if (!t) {
            Fail(j.file, e, std::string("cannot rasterise: ") + IMG_GetError());
            continue;
        }
        if (j.exact) e.lastExact = frame_ + 1;
        e.sizes.push_back({j.side, j.exact, t, frame_});
    }
    // The workers use jobs, next and work by reference, so they must finish before this function
    // returns.
    for (auto& t : threads) t.join();
}

void TextureCache::EndFrame() {
    ++frame_;
    for (auto& [file, e] : entries_) {
        if (!e.svg) continue;  // a PNG is loaded once and kept
        // The count has just gone up, so a texture last used in frame 0 is freed when frame_
        // reaches 601.
        auto idle = [&](const Sized& s) { return frame_ - s.lastUsed > uint64_t(kIdleFrames); };
        for (auto& s : e.sizes)
            if (idle(s)) SDL_DestroyTexture(s.texture.texture);
        e.sizes.erase(std::remove_if(e.sizes.begin(), e.sizes.end(), idle), e.sizes.end());
    }
}

// Also forgets failures and file contents, so the next Get reads each file again. Textures handed
// out earlier are dangling after this.
void TextureCache::Clear() {
    for (auto& [file, e] : entries_)
        for (auto& s : e.sizes) SDL_DestroyTexture(s.texture.texture);
    entries_.clear();
}

size_t TextureCache::textureCount() const {
    size_t n = 0;
    for (auto& [file, e] : entries_) n += e.sizes.size();
    return n;
}

size_t TextureCache::bytes() const {
    size_t n = 0;
    for (auto& [file, e] : entries_)
        for (auto& s : e.sizes) n += size_t(s.texture.width) * size_t(s.texture.height) * 4;
    return n;
}

// Takes the axis that needs more detail. For a 200 by 100 file with part {0.5, 1} and screen {50,
// 100}, x needs 50 / 0.5 * 200 / 200 = 100 and y needs 100 / 1 * 200 / 100 = 200, so 200 is
// returned.
float WantedPixels(Vec2 fileSize, Vec2 part, Vec2 screen) {
    if (fileSize.x <= 0 || fileSize.y <= 0) return 0;
    float longer = std::max(fileSize.x, fileSize.y);
    float forX = part.x > 0 ? screen.x / part.x * longer / fileSize.x : 0;
    float forY = part.y > 0 ? screen.y / part.y * longer / fileSize.y : 0;
    return std::max(forX, forY);
}

UvRect RegionUv(float x, float y, float w, float h, Vec2 fileSize, const Texture& t) {
    if (w <= 0 || h <= 0 || fileSize.x <= 0 || fileSize.y <= 0) return {0, 0, 1, 1};
    // Half a texel of the texture as rasterised, not of the file. For x 16, w 16 in a file 64 wide
    // with a 128-pixel texture, the inset is 0.0039, so u runs from 0.2539 to 0.4961.
    float insetU = 0.5f / float(std::max(t.width, 1)), insetV = 0.5f / float(std::max(t.height, 1));
    return {x / fileSize.x + insetU, y / fileSize.y + insetV, (x + w) / fileSize.x - insetU,
            (y + h) / fileSize.y - insetV};
}

}  // namespace engine
