// The input hook's backend for tests: the test plays key strokes and clicks
// in, from any thread, and can refuse the keyboard as a held grab would.
#pragma once

#include <mutex>

#include "platform/InputBackend.h"

namespace p905 {

class ScriptedInputBackend : public IInputBackend {
public:
    bool Start(IInputSink& sink, bool keyboard, bool mouse) override;
    void Stop() override;
    bool IsRunning() const override;
    bool SystemWide() const override { return systemWide_; }

    // The next starts that ask for the keyboard fail while this is false.
    void SetKeyboardAvailable(bool available);
    void SetSystemWide(bool systemWide) { systemWide_ = systemWide; }
    // Delivers the event as the real input would: dropped unless the backend
    // runs and was asked for its kind. True when it reached the sink.
    bool Play(const InputEvent& event);
    bool KeyboardTaken() const;
    bool MouseWatched() const;
    int StartCount() const;

private:
    mutable std::mutex mutex_;
    IInputSink* sink_ = nullptr;
    bool keyboard_ = false;
    bool mouse_ = false;
    bool keyboardAvailable_ = true;
    bool systemWide_ = true;
    int starts_ = 0;
};

}  // namespace p905
