// Input scripts: a recorded or hand-written session's input, one event a line:
//
//   # comment
//   120 down Right      held from frame 120 ...
//   180 up Right        ... until frame 180
//   150 press Jump      down in frame 150 only
//   300 click PauseButton   presses the UI button on the object of that name
//   320 type UsernameField Ada Lovelace   types the rest of the line (after
//                           one space) into the text field on that object
//   400 aim 0.6 0.8     the aim stick pushed that way (y up, length at most
//                       1) from frame 400 on; "aim 0 0" lets it go
//   410 pointer down 812 430   the game pointer (as the mouse) pressed, moved
//   411 pointer move 820 433   or let go at that point, in pixels of the play
//   412 pointer up 820 433     area (origin top-left, y down), so a recording
//                              replays its aim in a window of the same size
//
// A "#" starts a comment anywhere, so a typed text cannot hold one.
// Frames count from 1 (the first frame of the run); an event of frame N is
// read by the game in frame N. Controls: Left, Right, Jump, Fire1, Crouch, Pause.
#pragma once

#include "engine/input.h"
#include "engine/base.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct InputEvent {
    enum class Kind { Down, Up, Press, Click, Type, Aim, PointerDown, PointerMove, PointerUp };
    uint64_t frame = 0;
    Kind kind = Kind::Down;
    engine::Control control = engine::Control::Left;
    std::string target;  // click, type: object name
    std::string text;    // type: what is typed
    engine::Vec2 aim;    // aim: the stick's direction and length; pointer: where, in play-area pixels
};

class InputScript {
public:
    // Throws InputScriptError naming the line number of a malformed line.
    static InputScript Parse(std::istream& in, const std::string& sourceName);
    static InputScript Load(const std::string& file);
    std::string Write() const;  // the same format, one event a line

    void Add(InputEvent e);
    const std::vector<InputEvent>& events() const { return events_; }
    uint64_t lastFrame() const;

private:
    std::vector<InputEvent> events_;  // in frame order, stable within a frame
};

// Plays a script into the game's input, frame by frame.
class InputScriptPlayer {
public:
    explicit InputScriptPlayer(InputScript script) : script_(std::move(script)) {}
    // Answers whether a text field on the object took the text.
    using TypeHandler = std::function<bool(const std::string& objectName, const std::string& text)>;
    // Feeds the events of `frame` (and the release of the previous frame's
    // presses); clicks go to `click`, which answers whether a button took
    // it, and typed texts to `type`.
    void Feed(uint64_t frame, engine::Input& input, const std::function<bool(const std::string&)>& click,
              const TypeHandler& type = {});
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    InputScript script_;
    size_t next_ = 0;
    std::vector<engine::Control> releaseNext_;
    std::vector<std::string> warnings_;
};

}  // namespace app
