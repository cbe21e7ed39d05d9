// The toasts the game draws itself, as a phone shows them: a short notice
// near the bottom of the screen, over everything, one at a time in the
// order asked for, each for its own time of real seconds (a paused game
// does not hold a toast on screen).
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class Renderer;

class ToastBoard {
public:
    static constexpr size_t kMaxWaiting = 8;  // more waiting than this: the oldest waiting are dropped
    static constexpr float kFadeSeconds = 0.25f;

    void Show(const std::string& text, float seconds);
    void Advance(double realSeconds);
    void Clear() { queue_.clear(); }

    struct Visible {
        std::string text;
        float alpha;  // 0..1, fading in and out
    };
    std::optional<Visible> Current() const;

private:
    struct Entry {
        std::string text;
        float seconds;
        double shown = 0;  // real seconds on screen so far
    };
    std::deque<Entry> queue_;  // front: on screen
};

// Breaks `text` into lines at spaces so each line measures at most
// `maxWidth` by `widthOf`; a word wider than that stands on a line of its
// own rather than being cut. Line breaks already in the text are kept.
std::string WrapToWidth(const std::string& text, float maxWidth,
                        const std::function<float(const std::string&)>& widthOf);

// The one board of the process, drawn by the renderer over the scene.
ToastBoard& Toasts();
void DrawToasts(Renderer& renderer, const ToastBoard& board);

}  // namespace engine
