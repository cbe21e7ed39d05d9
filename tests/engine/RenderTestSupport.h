// Helpers for drawing tests: a headless renderer over a scene with a main
// camera, test pictures written to a temporary assets folder, and pixel
// reads of the frame.
#pragma once

#include "engine/render.h"
#include "engine/core.h"
#include "tests/support/TestGame.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace render_test {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, Rgb c) {
    return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}
constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kBlack{0, 0, 0}, kWhite{255, 255, 255};

// A folder of test pictures, removed afterwards, set as the assets folder.
class Assets {
public:
    Assets() {
        dir_ = std::filesystem::temp_directory_path() /
               ("hop-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(dir_);
        previous_ = engine::AssetsDir();
        engine::SetAssetsDir(dir_.string());
    }
    ~Assets() {
        engine::SetAssetsDir(previous_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::filesystem::path& dir() const { return dir_; }

    void WriteText(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    // A square SVG of `size` pixels: left half `left`, right half `right`.
    void WriteHalvesSvg(const std::string& name, const char* left, const char* right, int size = 64) {
        std::string s = std::to_string(size), half = std::to_string(size / 2);
        WriteText(name, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + s +
                            "\"><rect x=\"0\" y=\"0\" width=\"" + half + "\" height=\"" + s + "\" fill=\"" + left +
                            "\"/><rect x=\"" + half + "\" y=\"0\" width=\"" + half + "\" height=\"" + s + "\" fill=\"" +
                            right + "\"/></svg>");
    }
    void WriteSquareSvg(const std::string& name, const char* fill, int size = 64) {
        WriteHalvesSvg(name, fill, fill, size);
    }
    // A PNG strip of square tiles of one colour each, left to right.
    void WriteTilesPng(const std::string& name, const std::vector<Rgb>& colours, int tile) {
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, tile * int(colours.size()), tile, 32, SDL_PIXELFORMAT_RGBA32);
        for (size_t i = 0; i < colours.size(); ++i) {
            SDL_Rect r{int(i) * tile, 0, tile, tile};
            SDL_FillRect(s, &r, SDL_MapRGBA(s->format, colours[i].r, colours[i].g, colours[i].b, 255));
        }
        IMG_SavePNG(s, (dir_ / name).string().c_str());
        SDL_FreeSurface(s);
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path dir_;
    std::string previous_;
};

// A game whose first scene has a main camera at the origin. With the
// default 80 × 64 output and orthographic size 4, one world unit is 8 pixels
// and the origin is at pixel (40, 32).
class DrawingScene {
public:
    explicit DrawingScene(int width = 80, int height = 64, float orthographicSize = 4) : renderer(width, height) {
        engine::Object& cam = game.scene().CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        camera = &cam.AddComponent<engine::Camera>();
        camera->orthographicSize = orthographicSize;
        camera->backgroundColor = engine::Color::Black();
    }
    engine::Scene& scene() { return game.scene(); }
    void Draw(float interpolation = 1.0f) {
        renderer.DrawScene(scene(), interpolation);
        frame = engine::CaptureFrame(renderer.sdl());
        ASSERT_TRUE(frame);
    }
    Rgb Pixel(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(frame->pixels) + y * frame->pitch + x * 4;
        return {p[0], p[1], p[2]};  // RGBA32 is R, G, B, A in memory
    }
    // The pixel at a world point.
    Rgb At(engine::Vec2 world) const {
        engine::Vec2 s = renderer.view().WorldToScreen(world);
        return Pixel(int(s.x), int(s.y));
    }

    testing_support::TestGame game{{"Drawing"}};
    engine::Renderer renderer;
    engine::Camera* camera = nullptr;
    engine::SurfacePtr frame;
};

}  // namespace render_test
