// Contact sheets of the level rows: every level of a row (a world and a
// difficulty, "WinterHard") drawn whole and small by the game's own renderer
// (tiles, backdrop, objects, enemies, as loaded, a few frames in), one under
// another with its name, size and countdown, into one PNG per row. A level
// the row lacks (1 to 5, from the scene names) shows as a labelled gap.
//
//   build/hopvault_contactsheet OUT_DIR [ROW...] [--width PIXELS] [--content DIR]
//
// With no ROW, all twenty rows. Writes OUT_DIR/<Row>.png, and each level's
// picture as OUT_DIR/levels/<Scene>.png.
#include "app/Content.h"
#include "app/Runtime.h"
#include "enemies/BossGiant.h"
#include "enemies/BossZombie.h"
#include "engine/audio.h"
#include "engine/render.h"
#include "engine/core.h"
#include "engine/store.h"
#include "engine/physics.h"
#include "engine/platform.h"
#include "engine/base.h"
#include "engine/ui.h"
#include "level/GameManager.h"
#include "progress/ProgressKeys.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kLevelsPerRow = 5;
constexpr int kLabelHeight = 40, kSpacing = 10, kGapHeight = 90;
constexpr int kMaxCellHeight = 900;
constexpr float kMinAspect = 4.0f / 3;  // the renderer letterboxes a portrait view
constexpr int kSettleFrames = 3;
// The backdrop's size in units, as levels build it (StandardObjects.cpp):
// five pictures wide.
constexpr float kBackdropHeight = 10.8f * 1.25f,
                kBackdropWidth =
                    19.2f * 1.25f * 5;  // the level's objects started and drawn as a player first sees them

struct Cell {
    std::string scene;
    bool present = false;
    std::string picture;  // its PNG
    int width = 0, height = 0;
    std::string label;
    std::string gap = "(no such level yet)";  // shown in place of a picture
};

// The scene names of the list, by row ("SpringEasy") and number.
std::map<std::string, std::map<int, std::string>> Rows(const std::string& content) {
    std::ifstream in(fs::path(content) / "levels" / "scenes.json");
    if (!in) throw std::runtime_error(content + "/levels/scenes.json cannot be read");
    std::map<std::string, std::map<int, std::string>> rows;
    for (const auto& s : nlohmann::json::parse(in)) {
        std::string name = s.value("name", "");
        if (s.value("kind", "") != "level" || !s.value("offered", true)) continue;
        auto wd = progress::WorldAndDifficultyOf(name);
        if (!wd) continue;
        std::string row = wd->first + wd->second;
        if (name.rfind(row, 0) != 0) continue;
        std::string digits = name.substr(row.size());
        if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        rows[row][std::stoi(digits)] = name;
    }
    return rows;
}

// Draws one level whole into a PNG; returns its label.
std::string DrawLevel(const std::string& content, const std::string& scene, int width, const std::string& out,
                      int& cellWidth, int& cellHeight) {
    engine::KeyValueStore store;
    engine::SetStore(&store);
    engine::Random::Seed(engine::Random::kHeadlessSeed);
    engine::AudioSource::SetGlobalPause(false);
    level::GameManager::ResetStatics();
    enemies::BossGiant::Calm();
    enemies::BossGiant::keyGeneratedBoss.Reset(nullptr);
    enemies::BossZombie::keyGeneratedZombie.Reset(nullptr);
    auto game = app::CreateGame(content);
    game->LoadSceneNow(scene);
    engine::Scene& s = game->scene();
    engine::Object* bound = s.Find("Boundary Box for Camera");
    auto* box = bound ? bound->GetComponent<engine::BoxCollider2D>() : nullptr;
    engine::Vec2 center{0, 0}, size{40, 12};
    if (box) {
        size = {std::fabs(box->size().x * bound->localScale().x), std::fabs(box->size().y * bound->localScale().y)};
        center = bound->position().xy() + box->offset();
    }
    float aspect = std::max(kMinAspect, size.x / size.y);
    cellWidth = width;
    cellHeight = static_cast<int>(std::lround(width / aspect));
    if (cellHeight > kMaxCellHeight) {
        cellHeight = kMaxCellHeight;
        cellWidth = static_cast<int>(std::lround(kMaxCellHeight * aspect));
    }
    app::SetScreen(*game, cellWidth, cellHeight, false);
    for (int i = 0; i < kSettleFrames; ++i) game->Frame(1.0 / 60);
    // The whole camera boundary in view, without the HUD.
    for (auto* rig : s.FindComponents<engine::FollowCamera>()) rig->enabled = false;
    for (auto* canvas : s.FindComponents<engine::Canvas>()) canvas->object().SetActive(false);
    const float viewHeight = std::max(size.y, size.x / aspect);
    if (auto* camera = engine::Camera::Main(s)) {
        camera->object().SetPosition({center.x, center.y, camera->object().position().z});
        camera->orthographicSize = viewHeight / 2;
    }
    // The world's backdrop is made for a phone's view and rides with the
    // camera: grown to fill this one, behind the whole level.
    for (auto* o : s.objects())
        if (o->name().rfind("LevelType", 0) == 0) {
            const float grow = std::max(viewHeight / kBackdropHeight, viewHeight * aspect / kBackdropWidth);
            o->SetPosition({center.x, center.y, o->position().z});
            o->SetLocalScale({grow, grow, 1});
        }
    engine::Renderer renderer(cellWidth, cellHeight);
    renderer.DrawScene(s, 1.0f);
    std::string error;
    if (!renderer.SaveScreenshot(out, &error)) throw std::runtime_error(error);
    char label[160];
    engine::Object* gmObject = s.Find("GameManager");
    auto* gm = gmObject ? gmObject->GetComponent<level::GameManager>() : nullptr;
    std::snprintf(label, sizeof label, "%s   %.0f x %.0f units   countdown %.0f s", scene.c_str(), size.x, size.y,
                  gm ? gm->timeLeft : 0.0f);
    game.reset();
    engine::SetStore(nullptr);
    return label;
}

// A label on the sheet, in the game's font.
void Label(SDL_Surface* sheet, TTF_Font* font, const std::string& text, int x, int y, SDL_Color color) {
    if (!font || text.empty()) return;
    SDL_Surface* t = TTF_RenderUTF8_Blended(font, text.c_str(), color);
    if (!t) return;
    SDL_Rect at{x, y, t->w, t->h};
    SDL_BlitSurface(t, nullptr, sheet, &at);
    SDL_FreeSurface(t);
}

void Fill(SDL_Surface* sheet, int y, int height, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Rect band{0, y, sheet->w, height};
    SDL_FillRect(sheet, &band, SDL_MapRGBA(sheet->format, r, g, b, 255));
}

// The row's pictures one under another, each under its label. Drawn on a
// plain surface: the game's renderer would show a tall page in a phone's
// portrait band.
void DrawSheet(const std::vector<Cell>& cells, int width, const std::string& title, const std::string& content,
               const std::string& out) {
    int height = kLabelHeight + kSpacing;
    for (const auto& c : cells) height += kLabelHeight + (c.present ? c.height : kGapHeight) + kSpacing;
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> sheet(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    if (!sheet) throw std::runtime_error(std::string("cannot make the sheet: ") + SDL_GetError());
    Fill(sheet.get(), 0, height, 28, 30, 36);
    std::string fonts = (fs::path(content) / "assets").string() + "/";
    TTF_Font* bold = TTF_OpenFont((fonts + app::kBoldFont).c_str(), 24);
    TTF_Font* regular = TTF_OpenFont((fonts + app::kRegularFont).c_str(), 20);
    const SDL_Color white{255, 255, 255, 255}, dim{150, 150, 160, 255};
    Label(sheet.get(), bold, title, 12, 6, white);
    int y = kLabelHeight + kSpacing;
    for (const auto& c : cells) {
        Label(sheet.get(), c.present ? bold : regular, c.label, 12, y + 8, c.present ? white : dim);
        y += kLabelHeight;
        if (!c.present) {
            Fill(sheet.get(), y, kGapHeight, 48, 50, 58);
            Label(sheet.get(), regular, c.gap, 24, y + kGapHeight / 2 - 12, dim);
            y += kGapHeight + kSpacing;
            continue;
        }
        SDL_Surface* picture = IMG_Load(c.picture.c_str());
        if (!picture) throw std::runtime_error("cannot read " + c.picture + ": " + IMG_GetError());
        SDL_Rect at{0, y, picture->w, picture->h};
        SDL_BlitSurface(picture, nullptr, sheet.get(), &at);
        SDL_FreeSurface(picture);
        y += c.height + kSpacing;
    }
    if (bold) TTF_CloseFont(bold);
    if (regular) TTF_CloseFont(regular);
    if (IMG_SavePNG(sheet.get(), out.c_str()) != 0)
        throw std::runtime_error("cannot write " + out + ": " + IMG_GetError());
}

int Usage() {
    std::cerr << "usage: hopvault_contactsheet OUT_DIR [ROW...] [--width PIXELS] [--content DIR]\n"
                 "  ROW is a world and a difficulty written together (WinterHard); none: all twenty\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string content = HOPVAULT_SOURCE_DIR, outDir;
    std::vector<std::string> rows;
    int width = 1600;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "--width" || a == "--content") && i + 1 >= argc) return Usage();
        if (a == "--width") {
            width = std::atoi(argv[++i]);
            if (width < 200 || width > 8000) {
                std::cerr << "hopvault_contactsheet: --width takes 200 to 8000 pixels\n";
                return 2;
            }
        } else if (a == "--content") content = argv[++i];
        else if (a.rfind("--", 0) == 0) return Usage();
        else if (outDir.empty()) outDir = a;
        else rows.push_back(a);
    }
    if (outDir.empty()) return Usage();
    std::vector<std::string> known;
    for (const char* w : progress::kWorlds)
        for (const char* d : progress::kDifficulties) known.push_back(std::string(w) + d);
    for (const auto& r : rows)
        if (std::find(known.begin(), known.end(), r) == known.end()) {
            std::cerr << "hopvault_contactsheet: unknown row \"" << r << "\" (a world and a difficulty: WinterHard)\n";
            return 2;
        }
    if (rows.empty()) rows = known;
    engine::platform::Install(
        engine::platform::RecordingServices(engine::platform::DefaultRecordedClockTicks(), true, app::kMessagePrefix));
    engine::AudioDevice::SetAutoOpen(false);
    app::UseContent(content);
    if (!TTF_WasInit() && TTF_Init() != 0) std::cerr << "hopvault_contactsheet: no labels: " << TTF_GetError() << "\n";
    try {
        fs::create_directories(fs::path(outDir) / "levels");
        auto all = Rows(content);
        for (const auto& row : rows) {
            auto& levels = all[row];
            int last = std::max(kLevelsPerRow, levels.empty() ? 0 : levels.rbegin()->first);
            std::vector<Cell> cells;
            int present = 0;
            for (int n = 1; n <= last; ++n) {
                Cell c;
                auto it = levels.find(n);
                c.scene = it != levels.end() ? it->second : row + std::to_string(n);
                c.label = c.scene + "   missing";
                if (it != levels.end()) {
                    c.picture = (fs::path(outDir) / "levels" / (c.scene + ".png")).string();
                    try {
                        c.label = DrawLevel(content, c.scene, width, c.picture, c.width, c.height);
                        c.present = true;
                        ++present;
                    } catch (const engine::SceneLoadError& e) {
                        // The rest of the row is still worth a look.
                        c.label = c.scene + "   cannot be loaded";
                        c.gap = e.what();
                        std::cerr << "hopvault_contactsheet: " << e.what() << "\n";
                        engine::SetStore(nullptr);
                    }
                }
                cells.push_back(c);
            }
            std::string out = (fs::path(outDir) / (row + ".png")).string();
            DrawSheet(cells, width, row + "   " + std::to_string(present) + " of " + std::to_string(kLevelsPerRow),
                      content, out);
            std::cout << out << ": " << present << " levels\n";
        }
    } catch (const std::exception& e) {
        std::cerr << "hopvault_contactsheet: " << e.what() << "\n";
        return 3;
    }
    return 0;
}
