/*
 * Test backend that keeps the sink and the requested input kinds under one mutex. Start records
 * them and counts starts, Play delivers an event only while started and only for a requested kind,
 * and Stop clears the sink so later plays are dropped.
 */
#include "platform/ScriptedInputBackend.h"

namespace p905 {

bool ScriptedInputBackend::Start(IInputSink& sink, bool keyboard, bool mouse) {
    std::lock_guard lock(mutex_);
    // A refused keyboard fails the start before anything is recorded, so an earlier sink, its
    // kinds and the start count all stay as they were.
    if (keyboard && !keyboardAvailable_) return false;
    sink_ = &sink;
    keyboard_ = keyboard;
    mouse_ = mouse;
    ++starts_;
    return true;
}

void ScriptedInputBackend::Stop() {
    std::lock_guard lock(mutex_);
    sink_ = nullptr;
    keyboard_ = false;
    mouse_ = false;
}

bool ScriptedInputBackend::IsRunning() const {
    std::lock_guard lock(mutex_);
    return sink_ != nullptr;
}

void ScriptedInputBackend::SetKeyboardAvailable(bool available) {
    std::lock_guard lock(mutex_);
    keyboardAvailable_ = available;
}

bool ScriptedInputBackend::Play(const InputEvent& event) {
    // The sink is called under the lock, so a Stop on another thread waits
    // until the event is delivered and none arrives after it returns.
    std::lock_guard lock(mutex_);
    if (sink_ == nullptr) return false;
    // Any kind other than Key counts as mouse input, so it needs mouse_.
    const bool wanted = event.kind == InputEvent::Kind::Key ? keyboard_ : mouse_;
    if (!wanted) return false;
    sink_->OnInput(event);
    return true;
}

bool ScriptedInputBackend::KeyboardTaken() const {
    std::lock_guard lock(mutex_);
    return sink_ != nullptr && keyboard_;
}

bool ScriptedInputBackend::MouseWatched() const {
    std::lock_guard lock(mutex_);
    return sink_ != nullptr && mouse_;
}

int ScriptedInputBackend::StartCount() const {
    std::lock_guard lock(mutex_);
    return starts_;
}

}  // namespace p905
