#include "engine/render/Renderer.h"

#include "engine/core.h"
#include "engine/physics.h"
#include "engine/platform.h"
#include "engine/render/ScreenGeometry.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Sprite.h"
#include "engine/base.h"
#include "engine/render/Tilemap.h"
#include "engine/ui.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

SDL_Color ToSdl(Color c) {
    auto byte = [](float v) { return Uint8(std::clamp(std::lround(v * 255.0f), 0L, 255L)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// The in-plane part of an object's world matrix: where its local x and y
// axes point on the screen plane.
struct PlaneAxes {
    Vec2 x, y;
};
PlaneAxes AxesOf(const Object& o) {
    Mat3 m = o.WorldLinear();
    return {{m(0, 0), m(1, 0)}, {m(0, 1), m(1, 1)}};
}

bool UnderCanvas(const Object& o) { return CanvasOf(o) != nullptr; }

UvRect UvOf(const Sprite& s, Vec2 fileSize, const Texture& t) {
    return RegionUv(float(s.regionX), float(s.regionY), float(s.regionW), float(s.regionH), fileSize, t);
}

Vec2 PartOf(const Sprite& s, Vec2 fileSize) {
    if (s.regionW <= 0 || s.regionH <= 0 || fileSize.x <= 0) return {1, 1};
    return {s.regionW / fileSize.x, s.regionH / fileSize.y};
}

struct DrawItem {
    int order;
    size_t creation;
    const Component* component;
    int kind;  // 0 sprite, 1 tilemap, 2 label
};

// A software renderer draws into the window's own pixels. SDL would show
// them through a GL texture when it can, which loads the whole GL driver
// (tens of MB, and a machine that falls back to software has no usable GL
// anyway): the window system's own copy is what such a machine uses.
void PresentSoftwareFramesDirectly() {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

}  // namespace

// Where the drawing of an object is moved to show its body between physics
// steps: from where the nearest rigid body at or above it is now (`from`) to
// where it is drawn (`to`), turned by the difference of the angles.
struct Renderer::BodyMotion {
    Vec2 from, to;
    float cos = 1, sin = 0;
    Vec2 Turn(Vec2 v) const { return {cos * v.x - sin * v.y, sin * v.x + cos * v.y}; }
    Vec2 Apply(Vec2 p) const { return to + Turn(p - from); }
    PlaneAxes Apply(PlaneAxes a) const { return {Turn(a.x), Turn(a.y)}; }

    static BodyMotion Of(const Object& o, float alpha) {
        for (const Object* at = &o; at; at = at->parent()) {
            auto* body = at->GetComponent<RigidBody2D>();
            if (!body || !body->enabled) continue;
            if (body->bodyType() == BodyType::Static) break;
            BodyMotion m;
            m.from = at->position().xy();
            m.to = body->InterpolatedPosition(alpha);
            float turn = WrapDegrees(body->InterpolatedAngle(alpha) - body->InterpolatedAngle(1));
            if (turn > 180) turn -= 360;
            if (std::fabs(turn) > 1e-4f) {
                m.cos = std::cos(turn * kDegToRad);
                m.sin = std::sin(turn * kDegToRad);
            }
            return m;
        }
        return {};
    }
};

Renderer::Renderer(SDL_Window* window, bool vsync) {
    startup::StartupSpan span("renderer");
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked && SDL_strcasecmp(asked, "software") == 0) PresentSoftwareFramesDirectly();
    renderer_ = SDL_CreateRenderer(window, -1, flags);
    if (!renderer_) {
        PresentSoftwareFramesDirectly();
        renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) throw RenderError(std::string("cannot draw in the window: ") + SDL_GetError());
    Init();
}

Renderer::Renderer(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) throw RenderError(std::string("cannot make a drawing surface: ") + SDL_GetError());
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        SDL_FreeSurface(surface_);
        throw RenderError(std::string("cannot make a software renderer: ") + SDL_GetError());
    }
    Init();
}

void Renderer::Init() {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // The software renderer draws a quad as a blit with its edges cut to
    // whole pixels, which leaves gaps between neighbouring tiles; corners on
    // whole pixels meet exactly.
    SDL_RendererInfo info;
    snapToPixels_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    softwareFill_ = snapToPixels_;
    textures_ = std::make_unique<TextureCache>(renderer_);
    textures_->SetExactSizes(snapToPixels_);
    text_ = std::make_unique<TextRenderer>(renderer_);
    RefreshSize();
}

Renderer::~Renderer() {
    for (auto& [owner, t] : streaming_) SDL_DestroyTexture(t.texture);
    text_.reset();
    textures_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void Renderer::RefreshSize() {
    if (surface_) {
        outputWidth_ = surface_->w;
        outputHeight_ = surface_->h;
    } else {
        SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_);
    }
    area_ = PlayAreaOf(outputWidth_, outputHeight_);
    width_ = area_.width;
    height_ = area_.height;
}

void Renderer::SetPlayAreaViewport(bool whole) {
    if (!area_.letterboxed) return;
    Flush();  // what was batched belongs to the viewport it was made for
    SDL_Rect band{area_.x, area_.y, area_.width, area_.height};
    SDL_Rect inBand{0, 0, area_.width, area_.height};  // clip rectangles are relative to the viewport
    SDL_RenderSetViewport(renderer_, whole ? nullptr : &band);
    SDL_RenderSetClipRect(renderer_, whole ? nullptr : &inBand);
    width_ = whole ? outputWidth_ : area_.width;  // what drawing is cut to
    height_ = whole ? outputHeight_ : area_.height;
}

void Renderer::Draw(Game& game) {
    if (!game.hasScene()) return;
    DrawScene(game.scene(), game.interpolation());
    if (area_.letterboxed && game.screen().touch) DrawTurnPhoneHint();
}

void Renderer::DrawTurnPhoneHint() {
    SetPlayAreaViewport(true);
    float size = std::max(18.0f, float(outputWidth_) / 18.0f);
    const char* hint = "Turn your phone to play";
    TextRenderer::Layout layout = text_->Lay({{hint, {Color::White(), size, true}}}, 1, TextAlign::Center);
    float barTop = float(area_.y + area_.height);
    float barHeight = float(outputHeight_) - barTop;
    Vec2 at{(float(outputWidth_) - layout.size.x) / 2, barTop + (barHeight - layout.size.y) / 2};
    DrawLayout(layout, at, {1, 1}, 1);
    SetPlayAreaViewport(false);
}

void Renderer::Prefetch(Game& game) {
    textures_->BeginCollecting();
    Draw(game);
    vertices_.clear();
    indices_.clear();
    textures_->RasteriseCollected();
}

void Renderer::DrawScene(const Scene& scene, float interpolation) {
    RefreshSize();
    stats_ = {};
    if (area_.letterboxed) {
        SetPlayAreaViewport(true);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);  // the bars
        SetPlayAreaViewport(false);
    }
    Camera* camera = Camera::Main(scene);
    Color background = camera ? camera->backgroundColor : Color::Black();
    if (camera) {
        Vec2 center = BodyMotion::Of(camera->object(), interpolation).Apply(camera->object().position().xy());
        view_ = camera->View(width_, height_, center);
    } else {
        view_ = CameraView{{0, 0}, 5.4f, width_, height_};
    }
    SDL_Color bg = ToSdl(background);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    if (area_.letterboxed) SDL_RenderFillRect(renderer_, nullptr);  // a clear would paint the bars too
    else SDL_RenderClear(renderer_);
    if (camera) DrawWorld(scene, interpolation);
    DrawCanvases(*this, scene);
    DrawToasts(*this, Toasts());
    Flush();
    EndFrame();
}

void Renderer::EndFrame() {
    textures_->EndFrame();
    text_->EndFrame();
    constexpr int kIdleFramesKept = 60;
    for (auto it = streaming_.begin(); it != streaming_.end();) {
        if (++it->second.idleFrames > kIdleFramesKept) {
            SDL_DestroyTexture(it->second.texture);
            it = streaming_.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* Renderer::StreamingTexture(const void* owner, uint32_t pixelFormat, int width, int height) {
    auto it = streaming_.find(owner);
    if (it != streaming_.end()) {
        Streaming& t = it->second;
        if (t.format == pixelFormat && t.width == width && t.height == height) {
            t.idleFrames = 0;
            return t.texture;
        }
        SDL_DestroyTexture(t.texture);
        streaming_.erase(it);
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer_, pixelFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture) return nullptr;
    streaming_[owner] = {texture, pixelFormat, width, height, 0};
    return texture;
}

void Renderer::FinishDrawing() {
    Flush();
    SDL_RenderFlush(renderer_);
}

bool Renderer::vsync() const {
    SDL_RendererInfo info;
    return renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
}

void Renderer::Present() {
    Flush();
    SDL_RenderPresent(renderer_);
}

bool Renderer::SaveScreenshot(const std::string& path, std::string* error) {
    SetPlayAreaViewport(true);  // the whole output, bars included
    Flush();
    bool saved = engine::SaveScreenshot(renderer_, path, error);
    SetPlayAreaViewport(false);
    return saved;
}

void Renderer::DrawWorld(const Scene& scene, float interpolation) {
    std::vector<DrawItem> items;
    const auto& objects = scene.objects();
    for (size_t i = 0; i < objects.size(); ++i) {
        const Object* o = objects[i];
        if (!o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            if (!c->enabled) continue;
            if (auto* s = dynamic_cast<const SpriteRenderer*>(c.get())) items.push_back({s->sortingOrder, i, s, 0});
            else if (auto* m = dynamic_cast<const Tilemap*>(c.get())) items.push_back({m->sortingOrder, i, m, 1});
            else if (auto* l = dynamic_cast<const TextLabel*>(c.get()); l && !UnderCanvas(*o))
                items.push_back({l->sortingOrder, i, l, 2});
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.order != b.order ? a.order < b.order : a.creation < b.creation;
    });
    for (const DrawItem& item : items) {
        BodyMotion motion = BodyMotion::Of(item.component->object(), interpolation);
        if (item.kind == 0) DrawSprite(*static_cast<const SpriteRenderer*>(item.component), motion);
        else if (item.kind == 1) DrawTilemap(*static_cast<const Tilemap*>(item.component), motion);
        else DrawWorldLabel(*static_cast<const TextLabel*>(item.component), motion);
    }
}

void Renderer::DrawSprite(const SpriteRenderer& r, const BodyMotion& motion) {
    const Sprite& s = r.sprite;
    if (s.empty() || s.size.x == 0 || s.size.y == 0) return;
    const Object& o = r.object();
    PlaneAxes axes = motion.Apply(AxesOf(o));
    Vec2 origin = motion.Apply(o.position().xy());
    bool tiled = r.tiledSize.x > 0 && r.tiledSize.y > 0;
    if (tiled && r.scrollLag != 0) {
        WorldRect visible = view_.VisibleRect();
        float viewX = (visible.min.x + visible.max.x) / 2;
        origin.x -= std::fmod(viewX * r.scrollLag, s.size.x * axes.x.Length());  // unturned layers only
    }
    Vec2 area = tiled ? r.tiledSize : s.size;
    Vec2 lo{-s.pivot.x * area.x, -s.pivot.y * area.y};
    float ppu = view_.PixelsPerUnit();
    auto toScreen = [&](float x, float y) { return view_.WorldToScreen(origin + axes.x * x + axes.y * y); };

    // The whole area, on screen: skip it when it is off screen.
    Vec2 box[4] = {toScreen(lo.x, lo.y), toScreen(lo.x + area.x, lo.y), toScreen(lo.x + area.x, lo.y + area.y),
                   toScreen(lo.x, lo.y + area.y)};
    float minX = box[0].x, maxX = box[0].x, minY = box[0].y, maxY = box[0].y;
    for (Vec2 p : box) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    if (maxX < 0 || minX > width_ || maxY < 0 || minY > height_) return;

    Vec2 fileSize = textures_->FileSize(s.image);
    Vec2 tileOnScreen{s.size.x * axes.x.Length() * ppu, s.size.y * axes.y.Length() * ppu};
    Texture t = textures_->Get(s.image, WantedPixels(fileSize, PartOf(s, fileSize), tileOnScreen));
    if (!t) return;
    UvRect uv = UvOf(s, fileSize, t);
    if (r.flipX) std::swap(uv.u0, uv.u1);
    if (r.flipY) std::swap(uv.v0, uv.v1);

    // Tiles of one sprite size across the area; only those on screen.
    int firstI = 0, lastI = 0, firstJ = 0, lastJ = 0;
    if (tiled) {
        lastI = int(std::ceil(area.x / s.size.x)) - 1;
        lastJ = int(std::ceil(area.y / s.size.y)) - 1;
        float det = axes.x.x * axes.y.y - axes.y.x * axes.x.y;
        if (std::fabs(det) > 1e-12f) {
            WorldRect visible = view_.VisibleRect();
            Vec2 corners[4] = {
                visible.min, {visible.max.x, visible.min.y}, visible.max, {visible.min.x, visible.max.y}};
            float ilo = 1e30f, ihi = -1e30f, jlo = 1e30f, jhi = -1e30f;
            for (Vec2 c : corners) {
                Vec2 d = c - origin;  // back into the sprite's local space
                float lx = (d.x * axes.y.y - d.y * axes.y.x) / det, ly = (axes.x.x * d.y - axes.x.y * d.x) / det;
                ilo = std::min(ilo, (lx - lo.x) / s.size.x);
                ihi = std::max(ihi, (lx - lo.x) / s.size.x);
                jlo = std::min(jlo, (ly - lo.y) / s.size.y);
                jhi = std::max(jhi, (ly - lo.y) / s.size.y);
            }
            firstI = std::max(firstI, int(std::floor(ilo)));
            lastI = std::min(lastI, int(std::floor(ihi)));
            firstJ = std::max(firstJ, int(std::floor(jlo)));
            lastJ = std::min(lastJ, int(std::floor(jhi)));
        }
    }
    SDL_Texture* texture = t.texture;
    Color color = r.color;
    for (int j = firstJ; j <= lastJ; ++j) {
        for (int i = firstI; i <= lastI; ++i) {
            float x0 = lo.x + i * s.size.x, y0 = lo.y + j * s.size.y;
            float x1 = std::min(x0 + s.size.x, lo.x + area.x), y1 = std::min(y0 + s.size.y, lo.y + area.y);
            float fx = (x1 - x0) / s.size.x, fy = (y1 - y0) / s.size.y;  // part of a tile at the far edges
            float u1 = uv.u0 + (uv.u1 - uv.u0) * fx, vTop = uv.v1 + (uv.v0 - uv.v1) * fy;
            Vec2 corners[4] = {toScreen(x0, y1), toScreen(x1, y1), toScreen(x1, y0), toScreen(x0, y0)};
            Vec2 uvs[4] = {{uv.u0, vTop}, {u1, vTop}, {u1, uv.v1}, {uv.u0, uv.v1}};
            Quad(texture, corners, uvs, color);
            ++stats_.sprites;
        }
    }
}

void Renderer::DrawTilemap(const Tilemap& map, const BodyMotion& motion) {
    if (map.tileset.empty() || map.columns() == 0 || map.rows() == 0) return;
    CellRange range = map.CellsIn(view_.VisibleRect());
    if (range.empty()) return;
    const Object& o = map.object();
    PlaneAxes axes = motion.Apply(AxesOf(o));
    Vec2 origin = motion.Apply(o.position().xy());
    float ppu = view_.PixelsPerUnit();
    Vec2 fileSize = textures_->FileSize(map.tileset);
    Vec2 part{map.tileWidth / std::max(fileSize.x, 1.0f), map.tileHeight / std::max(fileSize.y, 1.0f)};
    Vec2 cellOnScreen{map.cellSize.x * axes.x.Length() * ppu, map.cellSize.y * axes.y.Length() * ppu};
    Texture t = textures_->Get(map.tileset, WantedPixels(fileSize, part, cellOnScreen));
    if (!t || fileSize.x <= 0) return;
    int tileCount = map.TileCount(fileSize);
    Vec2 stepX = axes.x * map.cellSize.x, stepY = axes.y * -map.cellSize.y;  // rows go down
    for (int r = range.firstRow; r <= range.lastRow; ++r) {
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            int tile = map.At(c, r);
            if (tile < 0) continue;
            if (tile >= tileCount) {
                if (!map.reportedBadTile_)
                    platform::LogWarning("tilemap " + o.name() + ": cell (" + std::to_string(c) + ", " +
                                         std::to_string(r) + ") names tile " + std::to_string(tile) + ", but " +
                                         map.tileset + " holds " + std::to_string(tileCount) + " (drawn as nothing)");
                map.reportedBadTile_ = true;
                continue;
            }
            int x, y, w, h;
            map.TileRegion(tile, x, y, w, h);
            UvRect uv = RegionUv(float(x), float(y), float(w), float(h), fileSize, t);
            Vec2 topLeft = origin + stepX * float(c) + stepY * float(r);
            Vec2 corners[4] = {view_.WorldToScreen(topLeft), view_.WorldToScreen(topLeft + stepX),
                               view_.WorldToScreen(topLeft + stepX + stepY), view_.WorldToScreen(topLeft + stepY)};
            Vec2 uvs[4] = {{uv.u0, uv.v0}, {uv.u1, uv.v0}, {uv.u1, uv.v1}, {uv.u0, uv.v1}};
            Quad(t.texture, corners, uvs, map.color);
            ++stats_.tiles;
        }
    }
}

void Renderer::DrawWorldLabel(const TextLabel& label, const BodyMotion& motion) {
    if (label.text.empty()) return;
    const Object& o = label.object();
    Vec3 scale = o.lossyScale();
    float ppu = view_.PixelsPerUnit();
    float pixelsPerSize = ppu / 100.0f * std::fabs(scale.y);
    if (pixelsPerSize <= 0) return;
    TextRenderer::Layout layout = text_->Lay(label.Runs(), pixelsPerSize, label.alignment);
    Vec2 at = view_.WorldToScreen(motion.Apply(o.position().xy()));
    float fraction = label.alignment == TextAlign::Left ? 0 : label.alignment == TextAlign::Center ? 0.5f : 1;
    Vec2 topLeft{at.x - layout.size.x * fraction, at.y - layout.size.y * 0.5f};
    if (topLeft.x > width_ || topLeft.y > height_ || topLeft.x + layout.size.x < 0 || topLeft.y + layout.size.y < 0)
        return;
    // Over-head labels (the green potion's countdown) get their rim too.
    if (label.outline)
        DrawLayoutRim(layout, topLeft, {1, 1}, label.outlineColor, std::max(1.0f, label.outlineWidth * pixelsPerSize));
    DrawLayout(layout, topLeft, {1, 1}, 1);
    ++stats_.labels;
}

void Renderer::Quad(SDL_Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], Color color) {
    // Geometry that reaches past the target is cut to it first (a pixel of
    // margin keeps edges exact): nothing off screen needs filling, and the
    // software renderer's sums overflow on far-away corners.
    const ClipRect target{-1, -1, float(width_) + 1, float(height_) + 1};
    ClipVertex polygon[kMaxClippedQuad];
    int count = 4;
    for (int k = 0; k < 4; ++k) polygon[k] = {corners[k], uvs[k]};
    // The software renderer copies an upright picture as a block when its
    // two triangles meet on the top-left to bottom-right diagonal, and fills
    // anything else triangle by triangle, many times slower: an upright
    // quad is cut as a rectangle so that it stays one.
    int block = -1;
    if (softwareFill_) {
        ClipVertex whole[4] = {polygon[0], polygon[1], polygon[2], polygon[3]};
        block = ClipUprightBlock(whole, target, polygon);
        if (block == 0) return;
        if (block < 0) std::copy(whole, whole + 4, polygon);
    }
    if (block < 0 && !std::all_of(corners, corners + 4, [&](Vec2 p) { return target.Contains(p); })) {
        ClipVertex whole[4] = {polygon[0], polygon[1], polygon[2], polygon[3]};
        count = ClipConvexToRect(whole, 4, target, polygon);
        if (count == 0) return;
    }
    const bool seeThrough = color.a < 1.0f;  // an opaque picture drawn see-through needs blending too
    if (texture != batchTexture_ || seeThrough != batchSeeThrough_) Flush();
    batchTexture_ = texture;
    batchSeeThrough_ = seeThrough;
    ++stats_.quads;
    // Triangles filled by the software renderer must be small enough.
    if (softwareFill_ && texture) {
        if (block != 4 && !StartAtTopLeftIfBlock(polygon, count)) {
            AddSoftwareTriangles(texture, polygon, count, color);
            return;
        }
        MatchTexelsToPixels(texture, polygon);
    }
    int base = int(vertices_.size());
    for (int k = 0; k < count; ++k) AddVertex(polygon[k], color);
    for (int k = 1; k + 1 < count; ++k)  // a fan over the convex polygon
        for (int i : {0, k, k + 1}) indices_.push_back(base + i);
}

bool Renderer::StartAtTopLeftIfBlock(ClipVertex* polygon, int count) {
    if (count != 4) return false;
    for (int k = 0; k < 4; ++k) {
        const ClipVertex &a = polygon[k], &b = polygon[(k + 1) % 4];
        bool vertical = a.at.x == b.at.x, horizontal = a.at.y == b.at.y;
        if (!(vertical && a.uv.x == b.uv.x) && !(horizontal && a.uv.y == b.uv.y)) return false;
    }
    int topLeft = 0;
    for (int k = 1; k < 4; ++k)
        if (polygon[k].at.x + polygon[k].at.y < polygon[topLeft].at.x + polygon[topLeft].at.y) topLeft = k;
    std::rotate(polygon, polygon + topLeft, polygon + 4);
    return true;
}

// A block is copied unscaled only when its source rectangle has exactly
// the size of its destination on screen. The source is found from the
// texture coordinates, cut down to whole texels; the corners land on whole
// pixels. A block within a pixel and a half of its picture's size (what the
// exact-size textures give, whatever the rounding) is made to take that many
// texels from where it starts: a plain copy, which is many times cheaper
// than scaling and as sharp as the picture.
void Renderer::MatchTexelsToPixels(SDL_Texture* texture, ClipVertex* block) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    // Corners from the top-left, clockwise: 0 top-left, 1 top-right,
    // 2 bottom-right, 3 bottom-left.
    auto match = [](float from, float to, float pixelsFrom, float pixelsTo, int texels, float& outFrom, float& outTo) {
        int pixels = int(std::lround(pixelsTo) - std::lround(pixelsFrom));
        float a = from * float(texels), b = to * float(texels);
        if (pixels <= 0 || pixels > texels || std::fabs(std::fabs(b - a) - float(pixels)) > 1.5f) return false;
        int start = std::clamp(int(std::floor(std::min(a, b))), 0, texels - pixels);
        // The driver cuts texel positions towards zero: a hundredth of a
        // texel keeps them on the right side of each edge, and the edges of
        // the texture are exact (the driver draws nothing for coordinates
        // outside 0..1).
        auto at = [&](int texel, float nudge) {
            if (texel <= 0) return 0.0f;
            if (texel >= texels) return 1.0f;
            return (float(texel) + nudge) / float(texels);
        };
        constexpr float kNudge = 0.01f;
        if (b >= a) {
            outFrom = at(start, kNudge);
            outTo = at(start + pixels, kNudge);
        } else {  // mirrored
            outFrom = at(start + pixels, kNudge);
            outTo = at(start, -kNudge);
        }
        return true;
    };
    float u0, u1, v0, v1;
    if (!match(block[0].uv.x, block[1].uv.x, block[0].at.x, block[1].at.x, w, u0, u1)) return;
    if (!match(block[0].uv.y, block[3].uv.y, block[0].at.y, block[3].at.y, h, v0, v1)) return;
    block[0].uv = {u0, v0};
    block[1].uv = {u1, v0};
    block[2].uv = {u1, v1};
    block[3].uv = {u0, v1};
}

void Renderer::AddSoftwareTriangles(SDL_Texture* texture, const ClipVertex* polygon, int count, Color color) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    splitScratch_.clear();
    for (int k = 1; k + 1 < count; ++k)
        SplitForSoftwareFill(polygon[0], polygon[k], polygon[k + 1], {float(w), float(h)}, splitScratch_);
    for (const ClipVertex& v : splitScratch_) {
        indices_.push_back(int(vertices_.size()));
        AddVertex(v, color);
    }
}

void Renderer::AddVertex(const ClipVertex& v, Color color) {
    SDL_FPoint at{v.at.x, v.at.y};
    if (snapToPixels_) at = {std::round(at.x), std::round(at.y)};
    vertices_.push_back(SDL_Vertex{at, ToSdl(color), {v.uv.x, v.uv.y}});
}

void Renderer::Flush() {
    if (vertices_.empty()) return;
    SDL_BlendMode own = SDL_BLENDMODE_BLEND;
    if (batchTexture_ && batchSeeThrough_) {
        SDL_GetTextureBlendMode(batchTexture_, &own);
        if (own == SDL_BLENDMODE_NONE) SDL_SetTextureBlendMode(batchTexture_, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                       int(indices_.size()));
    if (own == SDL_BLENDMODE_NONE) SDL_SetTextureBlendMode(batchTexture_, SDL_BLENDMODE_NONE);
    vertices_.clear();
    indices_.clear();
    ++stats_.batches;
}

void Renderer::FillRect(float x, float y, float w, float h, Color color) {
    Vec2 corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Quad(nullptr, corners, uvs, color);
}

void Renderer::DrawLayout(const TextRenderer::Layout& layout, Vec2 topLeft, Vec2 scale, float alpha) {
    for (const auto& p : layout.pieces) {
        Vec2 a = topLeft + Vec2{p.position.x * scale.x, p.position.y * scale.y};
        Vec2 b = a + Vec2{p.size.x * scale.x, p.size.y * scale.y};
        Vec2 corners[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
        Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        Color c = p.color;
        c.a *= alpha;
        Quad(p.texture, corners, uvs, c);
    }
}

void Renderer::DrawLayoutRim(TextRenderer::Layout layout, Vec2 topLeft, Vec2 scale, Color rim, float width) {
    for (auto& piece : layout.pieces) {
        float alpha = piece.color.a;
        piece.color = rim;
        piece.color.a *= alpha;
    }
    const Vec2 directions[] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                               {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
    for (Vec2 d : directions) DrawLayout(layout, topLeft + d * width, scale, 1);
}

Vec2 Renderer::DrawText(std::string_view text, Vec2 topLeft, float pixels, Color color, bool bold) {
    TextRenderer::Layout layout = text_->Lay(ParseRichText(text, {color, pixels, bold}), 1.0f, TextAlign::Left);
    DrawLayout(layout, topLeft, {1, 1}, 1);
    return layout.size;
}

}  // namespace engine
