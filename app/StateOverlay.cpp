/*
 * Describes the scene as text and draws that text over a dark panel. Draw takes new lines from
 * StateOverlayText only when the texture is due or another renderer is passed in; otherwise it
 * shows the texture it already holds. SDL destroys a renderer's textures along with it, so the
 * overlay has to let go of its texture while that renderer still lives.
 */
#include "app/StateOverlay.h"

#include "app/SceneState.h"
#include "engine/core.h"
#include "engine/render.h"
#include "engine/base.h"

#include <SDL.h>

#include <cstdio>
#include <sstream>

namespace app {

namespace {

constexpr int kFontPixels = 15;

// One "name: value" line per field, numbers shortened.
void AddFields(std::ostringstream& out, const nlohmann::json& fields, size_t maxLines) {
    // Counts printed lines only, so a skipped array uses up none of maxLines.
    size_t n = 0;
    for (auto& [k, v] : fields.items()) {
        if (v.is_array() && v.size() > 3) continue;  // lists of references: too long to read here
        // A float such as 3.14159265 becomes 3.141593, then 3.14159; replacing invalid UTF-8 keeps
        // dump from throwing.
        std::string text = v.is_number_float() ? std::to_string(v.get<double>()).substr(0, 7)
                                               : v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (text.size() > 40) text = text.substr(0, 40) + "...";
        out << "  " << k << ": " << text << "\n";
        if (++n >= maxLines) break;
    }
}

}  // namespace

std::string StateOverlayText(engine::Game& game, double fps) {
    if (!game.hasScene()) return "";
    engine::Scene& scene = game.scene();
    std::ostringstream out;
    char head[160];
    std::snprintf(head, sizeof head, "%s (build index %d)   frame %llu   time %.2f   scale %.2f   %.0f fps\n",
                  scene.name().c_str(), scene.buildIndex(), static_cast<unsigned long long>(engine::Time::frameCount()),
                  engine::Time::time(), engine::Time::timeScale(), fps);
    out << head << scene.objects().size() << " objects\n";
    if (auto* player = scene.FindWithTag("Player")) {
        nlohmann::json d = DescribeObject(*player);
        out << player->name() << " at " << d["position"].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
            << "\n";
        if (d["behaviours"].contains("PlayerMovement")) AddFields(out, d["behaviours"]["PlayerMovement"], 40);
    }
    return out.str();
}

StateOverlay::~StateOverlay() { Release(); }

void StateOverlay::Release() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

void StateOverlay::Draw(engine::Renderer& renderer, engine::Game& game, double fps) {
    if (!game.hasScene()) return;
    double now = engine::Time::unscaledTime();
    constexpr double kSlack = 1e-6;  // frame lengths arrive as floats: six of 1/60 s make a hair under 0.1 s
    // A rebuild at 2.0 s sets the next for 2.1 s. The last test catches a clock that went back: at
    // 1.5 s, below 2.1 - 0.1, it rebuilds now rather than wait 0.6 s.
    if (owner_ != &renderer || now + kSlack >= nextRefresh_ || now < nextRefresh_ - kRefreshSeconds) {
        Release();
        engine::TextRenderer::Block block = renderer.text().RenderBlock(StateOverlayText(game, fps), kFontPixels);
        texture_ = block.texture;
        width_ = block.width;
        height_ = block.height;
        owner_ = &renderer;
        nextRefresh_ = now + kRefreshSeconds;
        ++rebuilds_;
    }
    float h = static_cast<float>(renderer.height());
    renderer.FillRect(8, 8, 520, h - 16, {0, 0, 0, 0.6f});
    // With no texture the panel stands alone, and the next try comes at the next refresh.
    if (!texture_) return;
    engine::Vec2 a{18, 14}, b{18 + float(width_), 14 + float(height_)};
    engine::Vec2 corners[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
    // Same order as the corners, so (0, 0) lands on a and (1, 1) on b.
    engine::Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    renderer.Quad(texture_, corners, uvs, engine::Color::White());
}

}  // namespace app
