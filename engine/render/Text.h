// Text labels, rich-text tags and the cache of rendered text.
//
// A label's `fontSize` is the font's pixel size at the reference resolution
// when the label is under a Canvas (UI.h), and world units × 100 otherwise:
// fontSize 50 in the world is as tall as half a world unit.
//
// Rich-text tags, nestable, each closed by its own closing tag:
//   <color=#RRGGBB> <color=#RRGGBBAA> <color=red> ... </color>
//   <size=N> ... </size>       N in the same units as fontSize
//   <b> ... </b>               bold
// A tag that is malformed, unknown, or closes something not open is shown
// as plain text. A tag left open runs to the end. "\n" starts a new line.
#pragma once

#include "engine/core.h"
#include "engine/base.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    Color color = Color::White();
    float size = 36;
    bool bold = false;
    bool operator==(const TextStyle&) const = default;
};

struct TextRun {
    std::string text;  // UTF-8, may hold "\n"
    TextStyle style;
    bool operator==(const TextRun&) const = default;
};

// Splits tagged text into runs of one style each (adjacent runs differ).
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base);
// Colour names accepted by <color=...>: red, green, blue, white, black,
// yellow, orange, purple, cyan, magenta, grey/gray, lime, brown, pink.
bool ColorFromName(std::string_view name, Color& out);

class TextLabel : public Component {
public:
    const char* TypeName() const override { return "Text"; }
    void Fields(FieldVisitor& v) override;  // "text", "color"

    std::string text;
    Color color = Color::White();
    float fontSize = 36;  // see the top of this file for the units
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
    bool richText = true;  // false: tags are shown as they are
    // A dark rim round the letters, so a label reads over any background
    // (clouds behind a white HUD count, say). Its width is in reference pixels.
    bool outline = false;
    Color outlineColor = Color::FromRgb255(43, 34, 51, 220);
    float outlineWidth = 3;
    int sortingOrder = 0;  // world labels: drawn with the sprites in this order
    // UI labels: a line longer than the element is drawn smaller to fit it
    // (a message across a narrow screen), never cut.
    bool shrinkToFit = false;
    // UI labels: a rounded plate of this colour behind the text, as wide as
    // what is written so far, so a message reads over bright ground too;
    // it fades with the text (its alpha times the text's). Alpha 0: none.
    Color plate{0, 0, 0, 0};

    std::vector<TextRun> Runs() const;
};

// Renders text with the DejaVu fonts into cached textures (white, tinted
// when drawn) keyed by text, pixel size and weight; unused ones are freed
// after TextureCache::kIdleFrames frames.
class TextRenderer {
public:
    static void SetFontFiles(std::string regular, std::string bold);

    explicit TextRenderer(SDL_Renderer* renderer);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // One piece of laid-out text: a texture at a place (pixels, y down,
    // from the block's top-left corner).
    struct Piece {
        SDL_Texture* texture = nullptr;
        Vec2 position, size;
        Color color;
    };
    struct Layout {
        std::vector<Piece> pieces;
        Vec2 size;  // the block, pixels
    };
    // Lays the runs out in lines; a run's style size × `pixelsPerSize` is
    // its font size in pixels. Lines are aligned within the widest line.
    Layout Lay(const std::vector<TextRun>& runs, float pixelsPerSize, TextAlign align);
    // The width in pixels `text` would take on one line at font size
    // `pixels`, measured without rendering it (0 when the font is missing).
    float Width(const std::string& text, float pixels, bool bold);

    // Plain text of many lines ("\n") in one texture, white, not cached:
    // the caller owns it (SDL_DestroyTexture). For text that changes all
    // the time, which the cache would fill up with. Null texture when the
    // font is missing or the text is empty.
    struct Block {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };
    Block RenderBlock(const std::string& text, int pixels);

    void EndFrame();
    int renders() const { return renders_; }  // texts rendered so far, for tests
    size_t bytes() const;                     // pixels of the cached texts, 4 bytes each

private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    TTF_Font* Font(int pixels, bool bold);
    const Cached& Render(const std::string& text, int pixels, bool bold);

    SDL_Renderer* renderer_;
    std::unordered_map<uint32_t, TTF_Font*> fonts_;  // key: pixels * 2 + bold
    std::unordered_map<std::string, Cached> cache_;
    uint64_t frame_ = 0;
    int renders_ = 0;
    bool fontMissing_ = false;
};

}  // namespace engine
