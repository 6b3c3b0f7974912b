// The input hook where no X server can be used (a Wayland session): only the
// key strokes and clicks that reach the program's own window are seen, which
// the window passes in with Feed. Nothing is held back from other programs.
#pragma once

#include "platform/InputBackend.h"

namespace p905 {

class WindowInputBackend : public IInputBackend {
public:
    bool Start(IInputSink& sink, bool keyboard, bool mouse) override;
    void Stop() override;
    bool IsRunning() const override { return sink_ != nullptr; }
    bool SystemWide() const override { return false; }

    // The window's own input, on the thread that started the backend; keys
    // or buttons that were not asked for are dropped.
    void Feed(const InputEvent& event);

private:
    IInputSink* sink_ = nullptr;
    bool keyboard_ = false;
    bool mouse_ = false;
};

}  // namespace p905
