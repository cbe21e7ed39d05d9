// Draws a scene: sprites, tilemaps and world labels seen by the main camera
// (Camera.h), then the UI of every canvas (UI.h) on top.
//
// World drawing order: by sortingOrder, then by creation order of the
// objects (later on top). A sprite is drawn at its object's world transform
// (position, in-plane turn, scale; a 180° turn about y or a negative x scale
// mirrors it). An object with a rigid body, or under one, is drawn where the
// body is between its last two physics steps (the game's interpolation:
// position and turn), so motion is smooth at any refresh rate.
//
// Work per frame is kept small for software GL: off-screen sprites and
// cells are skipped, and consecutive quads of one texture go to the GPU as
// one batch.
//
// Screen coordinates are pixels of the output, origin top-left, y down.
#pragma once

#include "engine/render/Camera.h"
#include "engine/base.h"
#include "engine/platform.h"
#include "engine/render/ScreenGeometry.h"
#include "engine/render/Text.h"
#include "engine/render/TextureCache.h"

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;

namespace engine {

class Game;
class Scene;
class SpriteRenderer;
class Tilemap;

class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Renderer {
public:
    // The folder image files are relative to (see TextureCache.h).
    static void SetAssetsDir(std::string dir) { engine::SetAssetsDir(std::move(dir)); }

    // Accelerated with vsync in a window, falling back to software when no
    // accelerated renderer works. The window must outlive the renderer.
    // Throws RenderError.
    explicit Renderer(SDL_Window* window, bool vsync = true);
    // Headless: software drawing into a surface of this size (for tests and
    // screenshots of runs without a display). Throws RenderError.
    Renderer(int width, int height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }
    // The play area drawn in (Screen.h): the whole output in landscape, a
    // letterboxed band of a portrait one. Drawing coordinates start at its
    // top-left corner.
    int width() const { return width_; }
    int height() const { return height_; }
    // The whole output, bars included.
    int outputWidth() const { return outputWidth_; }
    int outputHeight() const { return outputHeight_; }
    const PlayArea& area() const { return area_; }

    // A whole frame, not yet presented: the game's scene at its current
    // interpolation, and in a letterboxed portrait window on a touch screen
    // the hint to turn the phone. Overlays may draw after this, then Present().
    void Draw(Game& game);
    void DrawScene(const Scene& scene, float interpolation = 1.0f);
    // Makes the pictures the next frame of the game shows, all at once on
    // every core, instead of one by one as they are first drawn (the first
    // frame of a scene). Draws nothing that stays.
    void Prefetch(Game& game);
    void Present();
    // Whether the renderer was made to wait for the display when presenting.
    bool vsync() const;
    // Sends everything drawn so far to the renderer's driver, so that the
    // work of the frame is done (timing; Present does it too).
    void FinishDrawing();
    // The frame drawn so far, as PNG (call before Present).
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr);

    // The view of the main camera in the current frame (a default view when
    // the scene has none).
    const CameraView& view() const { return view_; }

    // Primitives, for the UI and overlays. Corners go clockwise from the
    // top-left of the picture: top-left, top-right, bottom-right,
    // bottom-left; uvs likewise, 0..1 across the texture.
    void Quad(SDL_Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], Color color);
    void FillRect(float x, float y, float w, float h, Color color);
    // Text (tags honoured) with its top-left corner at a point; `pixels` is
    // the font size. Returns the block's size in pixels.
    Vec2 DrawText(std::string_view text, Vec2 topLeft, float pixels, Color color, bool bold = false);
    void DrawLayout(const TextRenderer::Layout& layout, Vec2 topLeft, Vec2 scale, float alpha);
    // The same letters in `rim`, drawn round the block `width` pixels out in
    // eight directions: under the text, so it reads over any background.
    void DrawLayoutRim(TextRenderer::Layout layout, Vec2 topLeft, Vec2 scale, Color rim, float width);
    void Flush();

    TextureCache& textures() { return *textures_; }
    // A streaming texture kept for `owner` (a video, say) while it asks for
    // it every frame: freed with the renderer, when the owner asks for
    // another format or size, or after a second without being asked for.
    // Null when it cannot be made.
    SDL_Texture* StreamingTexture(const void* owner, uint32_t pixelFormat, int width, int height);
    TextRenderer& text() { return *text_; }

    struct FrameStats {
        int sprites = 0;     // sprites (and tiles of tiled sprites) drawn
        int tiles = 0;       // tilemap cells drawn
        int labels = 0;      // world and UI labels drawn
        int uiElements = 0;  // UI images drawn
        int quads = 0;
        int batches = 0;  // draw calls sent
    };
    const FrameStats& stats() const { return stats_; }
    FrameStats& mutableStats() { return stats_; }

private:
    void Init();
    void RefreshSize();
    void SetPlayAreaViewport(bool whole);
    void DrawTurnPhoneHint();
    void DrawWorld(const Scene& scene, float interpolation);
    struct BodyMotion;  // how a body moved since its last physics step
    void DrawSprite(const SpriteRenderer& sprite, const BodyMotion& motion);
    void DrawTilemap(const Tilemap& map, const BodyMotion& motion);
    void DrawWorldLabel(const TextLabel& label, const BodyMotion& motion);
    void EndFrame();
    // An upright rectangle showing its picture upright (mirrored or not):
    // reorders it to start at the top-left corner.
    static bool StartAtTopLeftIfBlock(ClipVertex* polygon, int count);
    static void MatchTexelsToPixels(SDL_Texture* texture, ClipVertex* block);
    void AddSoftwareTriangles(SDL_Texture* texture, const ClipVertex* polygon, int count, Color color);
    void AddVertex(const ClipVertex& v, Color color);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    int width_ = 0, height_ = 0;
    int outputWidth_ = 0, outputHeight_ = 0;
    PlayArea area_;
    std::unique_ptr<TextureCache> textures_;
    struct Streaming {
        SDL_Texture* texture;
        uint32_t format;
        int width, height;
        int idleFrames;
    };
    std::map<const void*, Streaming> streaming_;
    std::unique_ptr<TextRenderer> text_;
    CameraView view_;
    FrameStats stats_;
    bool snapToPixels_ = false;
    bool softwareFill_ = false;  // software renderer: turned triangles are split (see ScreenGeometry.h)
    std::vector<ClipVertex> splitScratch_;
    SDL_Texture* batchTexture_ = nullptr;
    bool batchSeeThrough_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
