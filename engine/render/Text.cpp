/*
 * Turns labels into positioned, tinted textures. Text is first split into runs of one style; Lay
 * then cuts the runs at newlines and places the pieces, and Render supplies each piece's white
 * texture from a cache, opening fonts through Font on demand. The pieces only borrow those
 * textures: EndFrame destroys entries left unused too long, so a layout kept for later must be
 * laid out again to keep them alive. The font file names are shared by all text renderers and have
 * to be set before any text is measured or laid out.
 */
#include "engine/render/Text.h"

#include "engine/core.h"
#include "engine/platform.h"
#include "engine/base.h"
#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace engine {

namespace {

// The program names the fonts (SetFontFiles): the engine has none of its own.
std::string& regularFont() {
    // Built on the first call, so it exists whenever SetFontFiles runs, even during static
    // initialisation.
    static std::string f;
    return f;
}
std::string& boldFont() {
    static std::string f;
    return f;
}

// Lay and Width clamp to 1..512 pixels: a size that rounds to 0 opens a 1-pixel font, and 900
// opens a 512-pixel one.
constexpr int kLargestFontPixels = 512;

enum class TagKind { Color, Size, Bold };

struct Tag {
    TagKind kind;
    bool closing = false;
    TextStyle style;  // opening tags: the style they set up
};

// Strips one pair of matching quotes: "red" in quotes gives red, while mismatched quotes stay. The
// length check keeps a lone quote from counting as both ends.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Reads the inside of "<...>" as a tag; nothing when it is not one of ours.
std::optional<Tag> ReadTag(std::string_view inside, const TextStyle& current) {
    // Closing tags carry no useful style; ParseRichText looks only at their kind.
    if (inside == "/color") return Tag{TagKind::Color, true, {}};
    if (inside == "/size") return Tag{TagKind::Size, true, {}};
    if (inside == "/b") return Tag{TagKind::Bold, true, {}};
    // Starts from the surrounding style, so a nested tag changes one property and inherits the
    // rest.
    Tag tag{TagKind::Bold, false, current};
    if (inside == "b") {
        tag.style.bold = true;
        return tag;
    }
    size_t eq = inside.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    std::string_view name = inside.substr(0, eq);
    std::string value(Unquote(inside.substr(eq + 1)));
    if (value.empty()) return std::nullopt;
    if (name == "color") {
        tag.kind = TagKind::Color;
        bool ok = value[0] == '#' ? ParseColor(value, tag.style.color) : ColorFromName(value, tag.style.color);
        return ok ? std::optional<Tag>(tag) : std::nullopt;
    }
    if (name == "size") {
        tag.kind = TagKind::Size;
        char* end = nullptr;
        float size = std::strtof(value.c_str(), &end);
        // The whole value must be a number, so "12px" is refused. Writing the test as !(size > 0)
        // also refuses NaN, and the upper bound refuses infinity.
        if (*end != '\0' || !(size > 0) || size > 10000) return std::nullopt;
        tag.style.size = size;
        return tag;
    }
    return std::nullopt;
}

void Append(std::vector<TextRun>& runs, std::string_view text, const TextStyle& style) {
    if (text.empty()) return;
    // Joining neighbours of equal style keeps text split around a literal '<' in one run, and so
    // in one texture per line.
    if (!runs.empty() && runs.back().style == style) runs.back().text += text;
    else runs.push_back({std::string(text), style});
}

}  // namespace

bool ColorFromName(std::string_view name, Color& out) {
    struct Named {
        const char* name;
        Color color;
    };
    static const Named kNames[] = {
        {"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},
        {"blue", {0, 0, 1, 1}},          {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},         {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}},    {"purple", {0.5f, 0, 0.5f, 1}},
        {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"lime", {0, 1, 0, 1}},          {"brown", {0.65f, 0.16f, 0.16f, 1}},
        {"pink", {1, 0.75f, 0.8f, 1}},
    };
    // The match is exact and case-sensitive; an unknown name leaves the output untouched.
    for (const auto& n : kNames)
        if (name == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

// Keeps a stack of complete styles, so closing a tag is just a pop back to the style outside it.
// For example, "a<b>c</b>d" gives three runs: a plain, c bold, d plain. Tags still open at the end
// simply apply to the rest of the text.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base) {
    std::vector<TextRun> runs;
    std::vector<Tag> open;  // opened tags, innermost last
    auto current = [&]() -> const TextStyle& { return open.empty() ? base : open.back().style; };
    size_t i = 0;
    while (i < text.size()) {
        size_t lt = text.find('<', i);
        if (lt == std::string_view::npos) {
            Append(runs, text.substr(i), current());
            break;
        }
        Append(runs, text.substr(i, lt - i), current());
        size_t gt = text.find('>', lt + 1);
        size_t nextLt = text.find('<', lt + 1);
        // Another '<' before the next '>' means this one opens no tag: in "1 < 2 <b>x</b>" the
        // first is kept as text and the scan resumes just after it, so the bold tag is still
        // found.
        if (gt == std::string_view::npos || (nextLt != std::string_view::npos && nextLt < gt)) {
            Append(runs, "<", current());  // a lone '<'
            i = lt + 1;
            continue;
        }
        std::optional<Tag> tag = ReadTag(text.substr(lt + 1, gt - lt - 1), current());
        bool used = false;
        if (tag && !tag->closing) {
            open.push_back(*tag);
            used = true;
        } else if (tag && !open.empty() && open.back().kind == tag->kind) {
            open.pop_back();
            used = true;
        }
        // Unknown tags, and closing tags that don't match the innermost open one, are shown as
        // typed: in "<b><size=20>x</b>" the "</b>" becomes text.
        if (!used) Append(runs, text.substr(lt, gt - lt + 1), current());
        i = gt + 1;
    }
    return runs;
}

void TextLabel::Fields(FieldVisitor& v) {
    v.Field("text", text);
    v.Field("color", color);
}

std::vector<TextRun> TextLabel::Runs() const {
    TextStyle style{color, fontSize, bold};
    if (!richText) return text.empty() ? std::vector<TextRun>{} : std::vector<TextRun>{{text, style}};
    return ParseRichText(text, style);
}

void TextRenderer::SetFontFiles(std::string regular, std::string bold) {
    regularFont() = std::move(regular);
    boldFont() = std::move(bold);
}

TextRenderer::TextRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    if (TTF_Init() != 0) platform::LogError(std::string("text: cannot start the font library: ") + TTF_GetError());
}

TextRenderer::~TextRenderer() {
    // Textures go while their SDL renderer still exists, since destroying that frees them too;
    // fonts must be closed before the library shuts down.
    for (auto& [key, c] : cache_) SDL_DestroyTexture(c.texture);
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    TTF_Quit();
}

TTF_Font* TextRenderer::Font(int pixels, bool bold) {
    // The low bit holds the weight, so 24 pixels gives key 48 for regular and 49 for bold.
    uint32_t key = uint32_t(pixels) * 2 + (bold ? 1 : 0);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    const std::string& file = bold ? boldFont() : regularFont();
    startup::StartupSpan span("font");
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixels);
    if (!font && !fontMissing_) {
        fontMissing_ = true;
        platform::LogError("text: cannot open the font \"" + file + "\": " + TTF_GetError() + " (text is not drawn)");
    }
    // A failed open is stored as null too, so the file is not tried again for this size and
    // weight.
    fonts_[key] = font;
    return font;
}

const TextRenderer::Cached& TextRenderer::Render(const std::string& text, int pixels, bool bold) {
    // Colour is left out of the key because the texture is white and tinted when drawn; one
    // texture serves every colour.
    std::string key = std::to_string(pixels) + (bold ? "b:" : ":") + text;
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        it->second.lastUsed = frame_;
        return it->second;
    }
    Cached c;
    c.lastUsed = frame_;
    TTF_Font* font = Font(pixels, bold);
    startup::StartupSpan span("text");
    // Measured beforehand so that, if rendering fails, the text still takes up its width in Lay.
    if (font) TTF_SizeUTF8(font, text.c_str(), &c.width, &c.height);
    SDL_Surface* surface = font ? TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    if (surface) {
        c.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        c.width = surface->w;
        c.height = surface->h;
        SDL_FreeSurface(surface);
        if (c.texture) {
            SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeLinear);
        }
        ++renders_;
    }
    return cache_[key] = c;
}

// Breaks lines only at newlines, as the wrap width is 0. The result bypasses the cache, so its
// texture is the caller's to destroy.
TextRenderer::Block TextRenderer::RenderBlock(const std::string& text, int pixels) {
    Block b;
    TTF_Font* font = text.empty() ? nullptr : Font(pixels, false);
    SDL_Surface* surface =
        font ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0) : nullptr;
    if (!surface) return b;
    b.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    b.width = surface->w;
    b.height = surface->h;
    SDL_FreeSurface(surface);
    if (b.texture) SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_BLEND);
    return b;
}

float TextRenderer::Width(const std::string& text, float pixels, bool bold) {
    TTF_Font* font = Font(std::clamp(int(std::lround(pixels)), 1, kLargestFontPixels), bold);
    int w = 0, h = 0;
    if (font && !text.empty()) TTF_SizeUTF8(font, text.c_str(), &w, &h);
    return float(w);
}

// Works in two passes: the first collects each line's pieces, width and tallest ascent, and the
// second places the lines once the widest is known.
TextRenderer::Layout TextRenderer::Lay(const std::vector<TextRun>& runs, float pixelsPerSize, TextAlign align) {
    struct Line {
        std::vector<Piece> pieces;
        float width = 0, ascent = 0, skip = 0;
    };
    std::vector<Line> lines(1);
    auto pixelsOf = [&](const TextStyle& s) {
        return std::clamp(int(std::lround(s.size * pixelsPerSize)), 1, kLargestFontPixels);
    };
    for (const TextRun& run : runs) {
        int pixels = pixelsOf(run.style);
        TTF_Font* font = Font(pixels, run.style.bold);
        if (!font) continue;
        size_t start = 0;
        // The <= lets a trailing newline produce one last empty part, which gives that blank line
        // its height.
        while (start <= run.text.size()) {
            size_t nl = run.text.find('\n', start);
            std::string part = run.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            // Fetched anew on each pass, because adding a line may move the vector's storage.
            Line& line = lines.back();
            line.skip = std::max(line.skip, float(TTF_FontLineSkip(font)));
            float ascent = float(TTF_FontAscent(font));
            line.ascent = std::max(line.ascent, ascent);
            if (!part.empty()) {
                const Cached& c = Render(part, pixels, run.style.bold);
                if (c.texture)
                    line.pieces.push_back(
                        {c.texture, {line.width, -ascent}, {float(c.width), float(c.height)}, run.style.color});
                line.width += float(c.width);
            }
            if (nl == std::string::npos) break;
            lines.emplace_back();
            start = nl + 1;
        }
    }
    Layout out;
    for (auto& l : lines) out.size.x = std::max(out.size.x, l.width);
    float top = 0;
    float fraction = align == TextAlign::Left ? 0.0f : align == TextAlign::Center ? 0.5f : 1.0f;
    for (auto& l : lines) {
        // In a block 100 wide, a line of 60 starts at 0, 20 or 40 for left, centre or right.
        float x = (out.size.x - l.width) * fraction;
        for (auto& p : l.pieces) {
            p.position.x += x;
            // Pieces start at minus their own ascent. With ascents 20 and 40 on the first line,
            // their tops land at 20 and 0, and both baselines at 40.
            p.position.y += top + l.ascent;  // every piece sits on the line's baseline
            out.pieces.push_back(p);
        }
        top += l.skip;
    }
    out.size.y = top;
    return out;
}

void TextRenderer::EndFrame() {
    ++frame_;
    for (auto it = cache_.begin(); it != cache_.end();) {
        // An entry survives kIdleFrames calls without use and goes on the next one. Fonts stay
        // open until the destructor.
        if (frame_ - it->second.lastUsed > uint64_t(TextureCache::kIdleFrames)) {
            SDL_DestroyTexture(it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

size_t TextRenderer::bytes() const {
    size_t n = 0;
    // Counts four bytes a pixel from the recorded sizes: 100 by 20 adds 8000. Fonts are not
    // included.
    for (auto& [key, c] : cache_) n += size_t(c.width) * size_t(c.height) * 4;
    return n;
}

}  // namespace engine
