/*
 * Installs CWindowWnd's static modal hook for its lifetime. Each modal window that opens is
 * recorded by class name, and also by the raw text of its "MessageText" control when it has a
 * paint manager. If the oldest waiting answer names this class, ignoring case, that answer is used
 * up and its control is clicked through a test driver on the window's own manager.
 */
#include "ui/testing/CModalResponder.h"

#include "platform/Text.h"
#include "ui/core/CControlUI.h"
#include "ui/testing/CUiTestDriver.h"
#include "ui/window/WindowImplBase.h"

namespace p905 {

CModalResponder::CModalResponder() {
    CWindowWnd::SetModalHook([this](CWindowWnd& window) {
        std::string windowClass = window.GetWindowClassName();
        m_seen.push_back(windowClass);
        auto* skinned = dynamic_cast<WindowImplBase*>(&window);
        if (CControlUI* text = skinned != nullptr ? skinned->GetPaintManager().FindControl("MessageText") : nullptr) {
            m_texts.push_back(text->GetRawText());
        }
        // Only the front answer is compared, so an answer for another class blocks every answer
        // queued behind it.
        if (m_answers.empty() || !Text::EqualsIgnoreCase(m_answers.front().windowClass, windowClass)) return;
        std::string control = m_answers.front().control;
        m_answers.pop_front();
        // The answer is already used up here even when the window has no paint manager to click
        // through.
        if (skinned == nullptr) return;
        CUiTestDriver driver(skinned->GetPaintManager());
        driver.Click(control);
    });
}

CModalResponder::~CModalResponder() {
    CWindowWnd::SetModalHook(nullptr);
}

void CModalResponder::Answer(std::string_view windowClass, std::string_view controlName) {
    m_answers.push_back({std::string(windowClass), std::string(controlName)});
}

}  // namespace p905
