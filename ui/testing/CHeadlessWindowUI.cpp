/*
 * Gives a control tree a real but unshown window handle whose messages reach its paint manager.
 * The constructor creates the handle with this object as its message target, binds the manager to
 * it and sets the client size. Build turns skin text into controls and lays them out, and Resize
 * and every other message reach the manager through HandleMessage.
 */
#include "ui/testing/CHeadlessWindowUI.h"

#include "ui/core/CDialogBuilder.h"
#include "ui/core/UIMessages.h"

namespace p905 {

CHeadlessWindowUI::CHeadlessWindowUI(int width, int height) {
    // The handle is created first because Init needs it to bind the manager.
    m_handle = CreateWindowHandle(this);
    m_manager.Init(m_handle, "headless");
    m_manager.SetClientSize(width, height);
}

CHeadlessWindowUI::~CHeadlessWindowUI() {
    // Timers and queued messages go with the handle before the manager goes.
    m_manager.RemoveAllTimers();
    DestroyWindowHandle(m_handle);
}

CControlUI* CHeadlessWindowUI::Build(std::string_view xml, IDialogBuilderCallback* callback) {
    CDialogBuilder builder;
    CControlUI* root = builder.Create(xml, callback, &m_manager);
    // When the builder returns null, nothing is attached and no layout runs.
    if (root == nullptr) return nullptr;
    m_manager.AttachDialog(root);
    m_manager.UpdateLayout();
    return root;
}

void CHeadlessWindowUI::Resize(int width, int height) {
    // Sent through the handle so the manager gets the same WM_SIZE a real resize gives, with width
    // and height packed into lParam.
    SendMessage(m_handle, WM_SIZE, 0, MakePointLParam(width, height));
}

LResult CHeadlessWindowUI::HandleMessage(uint32_t msg, WParam wParam, LParam lParam) {
    LResult result = 0;
    m_manager.MessageHandler(msg, wParam, lParam, result);
    return result;
}

}  // namespace p905
