// The seam under the input hook: a backend delivers the user's key strokes
// and mouse clicks while it runs. Keys arrive as PC scan codes with their
// extended flag (the layout the hook's key records keep), buttons with the
// cursor position in screen coordinates.
//
// Backends: X11InputBackend (keyboard held back from every other program by
// a grab on the root window, buttons observed through X Input 2 raw events),
// WindowInputBackend (only what reaches the program's own window, for
// sessions without an X server) and ScriptedInputBackend (tests).
#pragma once

#include <cstdint>

namespace p905 {

enum class InputButton : uint8_t { Left, Right, Middle, Back, Forward };

struct InputEvent {
    enum class Kind : uint8_t { Key, Button };
    Kind kind = Kind::Key;
    bool press = false;
    // Keys.
    uint16_t scanCode = 0;
    bool extended = false;
    // Buttons.
    InputButton button = InputButton::Left;
    int32_t x = 0;
    int32_t y = 0;

    static InputEvent Key(uint16_t scanCode, bool extended, bool press) {
        InputEvent event;
        event.kind = Kind::Key;
        event.scanCode = scanCode;
        event.extended = extended;
        event.press = press;
        return event;
    }
    static InputEvent Button(InputButton button, bool press, int32_t x, int32_t y) {
        InputEvent event;
        event.kind = Kind::Button;
        event.button = button;
        event.press = press;
        event.x = x;
        event.y = y;
        return event;
    }
};

class IInputSink {
public:
    virtual ~IInputSink() = default;
    // May be called on any thread; events come in the order they happened.
    virtual void OnInput(const InputEvent& event) = 0;
};

class IInputBackend {
public:
    virtual ~IInputBackend() = default;
    // Starts delivering keys and/or buttons to the sink. False when the
    // keyboard was asked for and cannot be had (another program holds it, no
    // display): then nothing runs. Called on the thread that stops it.
    virtual bool Start(IInputSink& sink, bool keyboard, bool mouse) = 0;
    // Nothing reaches the sink once this returns; keys go to the other
    // programs again.
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    // False for a backend that sees only the program's own window.
    virtual bool SystemWide() const = 0;
};

}  // namespace p905
