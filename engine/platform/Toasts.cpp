/*
 * Queues short notices and draws the front one. Show adds to the queue, Advance uses up real time
 * and drops notices whose time is over, and Current gives the front one with its fade, which
 * DrawToasts wraps, lays out and paints in a box. Time moves on in Advance alone, so drawing twice
 * changes nothing.
 */
#include "engine/platform/Toasts.h"

#include "engine/render.h"

#include <algorithm>

namespace engine {

void ToastBoard::Show(const std::string& text, float seconds) {
    if (text.empty() || !(seconds > 0)) return;
    // The one on screen stays; among those waiting the oldest give way.
    while (queue_.size() > kMaxWaiting) queue_.erase(queue_.begin() + 1);
    // After the push at most kMaxWaiting + 1 entries are held: one on screen and eight waiting.
    queue_.push_back({text, seconds});
}

void ToastBoard::Advance(double realSeconds) {
    if (!(realSeconds > 0)) return;
    // Time left over from one toast runs on into the next: with toasts of 2 and 3 seconds,
    // advancing 2.5 drops the first and leaves the second at 0.5.
    while (!queue_.empty() && realSeconds > 0) {
        Entry& front = queue_.front();
        double left = front.seconds - front.shown;
        if (realSeconds < left) {
            front.shown += realSeconds;
            return;
        }
        realSeconds -= left;
        queue_.pop_front();
    }
}

std::optional<ToastBoard::Visible> ToastBoard::Current() const {
    if (queue_.empty()) return std::nullopt;
    const Entry& e = queue_.front();
    // The distance to the nearer end drives both fades: 0.125 s after the start or before the end
    // gives 0.125 / 0.25 = 0.5.
    double edge = std::min(e.shown, e.seconds - e.shown);
    float alpha = static_cast<float>(std::clamp(edge / kFadeSeconds, 0.0, 1.0));
    // The first frame of a toast already shows it a little.
    return Visible{e.text, std::max(alpha, 0.2f)};
}

std::string WrapToWidth(const std::string& text, float maxWidth,
                        const std::function<float(const std::string&)>& widthOf) {
    std::string out;
    size_t start = 0;
    // The <= lets text ending in a line break go round once more for its empty last paragraph,
    // where finding no further break ends the loop.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string paragraph = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string line;
        size_t at = 0;
        while (at < paragraph.size()) {
            size_t space = paragraph.find(' ', at);
            std::string word = paragraph.substr(at, space == std::string::npos ? std::string::npos : space - at);
            at = space == std::string::npos ? paragraph.size() : space + 1;
            // Runs of spaces give empty words, so they shrink to one space and leading ones
            // vanish.
            if (word.empty()) continue;
            std::string longer = line.empty() ? word : line + " " + word;
            if (line.empty() || widthOf(longer) <= maxWidth) {
                line = std::move(longer);
            } else {
                out += line + "\n";
                line = word;
            }
        }
        out += line;
        if (nl == std::string::npos) break;
        out += "\n";
        start = nl + 1;
    }
    return out;
}

ToastBoard& Toasts() {
    static ToastBoard board;
    return board;
}

void DrawToasts(Renderer& renderer, const ToastBoard& board) {
    auto toast = board.Current();
    if (!toast) return;
    const float h = static_cast<float>(renderer.height());
    const float w = static_cast<float>(renderer.width());
    const float pixels = std::max(14.0f, h * 0.032f);
    const float pad = pixels * 0.7f;
    // Plain text, as a phone shows it: no tags; a long notice wraps rather
    // than running off a narrow screen (worked out once per notice and
    // screen size, not every frame it shows).
    TextRenderer& text = renderer.text();
    // Remembers one notice; text, width and letter size together are the key, so a resized window
    // wraps again.
    static struct {
        std::string text, wrapped;
        float width = 0, pixels = 0;
    } last;
    const float width = w * 0.9f - 2 * pad;
    if (last.text != toast->text || last.width != width || last.pixels != pixels) {
        last.wrapped =
            WrapToWidth(toast->text, width, [&](const std::string& line) { return text.Width(line, pixels, false); });
        last.text = toast->text;
        last.width = width;
        last.pixels = pixels;
    }
    TextRenderer::Layout layout =
        text.Lay({TextRun{last.wrapped, {Color::White(), pixels, false}}}, 1.0f, TextAlign::Center);
    float boxW = std::min(w * 0.9f, layout.size.x + 2 * pad);
    float boxH = layout.size.y + 2 * pad * 0.7f;
    // The box's lower edge sits at 86% of the height, so extra lines grow it upwards.
    float x = (w - boxW) / 2, y = h * 0.86f - boxH;
    renderer.FillRect(x, y, boxW, boxH, {0.18f, 0.18f, 0.2f, 0.88f * toast->alpha});
    renderer.DrawLayout(layout, {(w - layout.size.x) / 2, y + pad * 0.7f}, {1, 1}, toast->alpha);
}

}  // namespace engine
