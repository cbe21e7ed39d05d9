// What the simulated ad service puts on screen while an advert plays: a
// full-screen shade that catches every pointer, a card with the "video"
// (a picture with a figure hopping across it), a progress bar, the seconds
// left, a Skip button once skipping is allowed and a Close button at the
// end. It is UI of the running scene on the top-most canvas, kept across
// scene loads, and named so input scripts can press its buttons
// ("AdSkipButton", "AdCloseButton").
#pragma once

#include "engine/base.h"

#include <functional>
#include <string>

namespace engine {

class Object;
class Scene;
class TextLabel;
class Image;

// The art of the overlay, given by the program; empty pictures are drawn as
// plain rectangles.
struct AdLook {
    std::string card, picture, figure, button, barBack, barFill;
    Color shade{0.02f, 0.02f, 0.06f, 0.94f};
    Color ink = Color::FromRgb255(110, 62, 24);      // writing on the card
    Color accent = Color::FromRgb255(214, 104, 20);  // the seconds left
};

class AdOverlay {
public:
    static constexpr int kSortingOrder = 10000;  // above every canvas of the game

    AdOverlay(Scene& scene, const AdLook& look, const std::string& title, std::function<void()> onSkip,
              std::function<void()> onClose);
    ~AdOverlay();  // takes the overlay off the screen
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    // Shows the video `elapsed` seconds into `length`.
    void Show(double elapsed, double length, bool skipAllowed, bool ended);
    Object* root() const { return root_.get(); }

private:
    Ref<Object> root_, figure_, skip_, close_;
    Ref<TextLabel> seconds_;
    Ref<Image> bar_;
};

}  // namespace engine
