#include "app/StateOverlay.h"

#include "app/SceneState.h"
#include "engine/Game.h"
#include "engine/Renderer.h"
#include "engine/Time.h"

#include <cstdio>
#include <sstream>

namespace app {

namespace {

// One "name: value" line per field, numbers shortened.
void AddFields(std::ostringstream& out, const nlohmann::json& fields, size_t maxLines) {
    size_t n = 0;
    for (auto& [k, v] : fields.items()) {
        if (v.is_array() && v.size() > 3) continue;  // lists of references: too long to read here
        std::string text = v.is_number_float() ? std::to_string(v.get<double>()).substr(0, 7) : v.dump();
        if (text.size() > 40) text = text.substr(0, 40) + "...";
        out << "  " << k << ": " << text << "\n";
        if (++n >= maxLines) break;
    }
}

}  // namespace

void DrawStateOverlay(engine::Renderer& renderer, engine::Game& game, double fps) {
    if (!game.hasScene()) return;
    engine::Scene& scene = game.scene();
    std::ostringstream out;
    char head[160];
    std::snprintf(head, sizeof head, "%s (build index %d)   frame %llu   time %.2f   scale %.2f   %.0f fps\n",
                  scene.name().c_str(), scene.buildIndex(), static_cast<unsigned long long>(engine::Time::frameCount()),
                  engine::Time::time(), engine::Time::timeScale(), fps);
    out << head << scene.objects().size() << " objects\n";
    if (auto* player = scene.FindWithTag("Player")) {
        nlohmann::json d = DescribeObject(*player);
        out << player->name() << " at " << d["position"].dump() << "\n";
        if (d["behaviours"].contains("PlayerMovement")) AddFields(out, d["behaviours"]["PlayerMovement"], 40);
    }
    float h = static_cast<float>(renderer.height());
    renderer.FillRect(8, 8, 520, h - 16, {0, 0, 0, 0.6f});
    renderer.DrawText(out.str(), {18, 14}, 15, engine::Color::White());
}

}  // namespace app
