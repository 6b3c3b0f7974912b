// Any bytes given as a skin that uses the program's own controls: built with
// their tags, laid out, painted, and pressed and dragged over, never a crash,
// a division by zero, an out-of-bounds read or a leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PanelTestSupport.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CDialogBuilder.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/UIMessages.h"
#include "ui/render/CWindowPainter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace p905;
    // Only XML text: a name would be read as a file.
    std::string xml = "<";
    xml.append(reinterpret_cast<const char*>(data), size);
    CPaintManagerUI manager;
    manager.SetClientSize(240, 160);
    test::PanelClassesCallback callback;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(xml, &callback, &manager);
    if (root == nullptr) return 0;
    manager.AttachDialog(root);
    CWindowPainter painter(manager);
    painter.Paint();
    intptr_t result = 0;
    // A press, a drag across the window and a release, then a double click.
    manager.MessageHandler(WM_MOUSEMOVE, 0, MakePointLParam(200, 20), result);
    manager.MessageHandler(WM_LBUTTONDOWN, MK_LBUTTON, MakePointLParam(200, 20), result);
    manager.MessageHandler(WM_MOUSEMOVE, MK_LBUTTON, MakePointLParam(10, 150), result);
    manager.MessageHandler(WM_LBUTTONUP, 0, MakePointLParam(10, 150), result);
    manager.MessageHandler(WM_LBUTTONDBLCLK, MK_LBUTTON, MakePointLParam(30, 30), result);
    manager.MessageHandler(WM_LBUTTONUP, 0, MakePointLParam(30, 30), result);
    painter.Paint();
    return 0;
}
