/*
 * Keeps messages in a queue whose front is the one on screen, and draws that one near the bottom
 * of the picture. Show appends, Advance spends real seconds on the front and pops it when its time
 * is up, and Current turns the front's age into an opacity for DrawToasts. Entries behind the
 * front do not age.
 */
#include "engine/Toasts.h"

#include "engine/Renderer.h"

#include <algorithm>

namespace engine {

void ToastBoard::Show(const std::string& text, float seconds) {
    // The negated test refuses NaN seconds too.
    if (text.empty() || !(seconds > 0)) return;
    // The one on screen stays; among those waiting the oldest give way.
    while (queue_.size() > kMaxWaiting) queue_.erase(queue_.begin() + 1);
    queue_.push_back({text, seconds});
}

void ToastBoard::Advance(double realSeconds) {
    if (!(realSeconds > 0)) return;
    while (!queue_.empty() && realSeconds > 0) {
        Entry& front = queue_.front();
        double left = front.seconds - front.shown;
        if (realSeconds < left) {
            front.shown += realSeconds;
            return;
        }
        // Time left over goes to the next entry: 3 seconds over two fresh toasts of 2 seconds each
        // drop the first and leave the second 1 second in.
        realSeconds -= left;
        queue_.pop_front();
    }
}

std::optional<ToastBoard::Visible> ToastBoard::Current() const {
    if (queue_.empty()) return std::nullopt;
    const Entry& e = queue_.front();
    // Distance to the nearer end of its life, so one ramp serves for fading in and out.
    double edge = std::min(e.shown, e.seconds - e.shown);
    float alpha = static_cast<float>(std::clamp(edge / kFadeSeconds, 0.0, 1.0));
    // The first frame of a toast already shows it a little.
    return Visible{e.text, std::max(alpha, 0.2f)};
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
    // Plain text, as a phone shows it: no tags.
    TextRenderer::Layout layout =
        renderer.text().Lay({TextRun{toast->text, {Color::White(), pixels, false}}}, 1.0f, TextAlign::Center);
    float boxW = std::min(w * 0.9f, layout.size.x + 2 * pad);
    float boxH = layout.size.y + 2 * pad * 0.7f;
    // Placed by its bottom edge, at 86% of the height, so a taller box grows upward.
    float x = (w - boxW) / 2, y = h * 0.86f - boxH;
    renderer.FillRect(x, y, boxW, boxH, {0.18f, 0.18f, 0.2f, 0.88f * toast->alpha});
    renderer.DrawLayout(layout, {(w - layout.size.x) / 2, y + pad * 0.7f}, {1, 1}, toast->alpha);
}

}  // namespace engine
