/*
 * Records the sink and the requested kinds on Start, which always succeeds, and forwards the
 * events the window passes to Feed. Stop clears the sink, so Feed then drops everything; there is
 * no lock.
 */
#include "platform/WindowInputBackend.h"

namespace p905 {

bool WindowInputBackend::Start(IInputSink& sink, bool keyboard, bool mouse) {
    sink_ = &sink;
    keyboard_ = keyboard;
    mouse_ = mouse;
    return true;
}

void WindowInputBackend::Stop() {
    sink_ = nullptr;
    keyboard_ = false;
    mouse_ = false;
}

void WindowInputBackend::Feed(const InputEvent& event) {
    if (sink_ == nullptr) return;
    const bool wanted = event.kind == InputEvent::Kind::Key ? keyboard_ : mouse_;
    if (wanted) sink_->OnInput(event);
}

}  // namespace p905
