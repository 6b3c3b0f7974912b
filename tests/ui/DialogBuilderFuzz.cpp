// Any bytes given to the skin builder as XML text: a tree or null, never a
// crash, a hang or a leak; a built tree lays out and is deleted cleanly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/core/CControlUI.h"
#include "ui/core/CDialogBuilder.h"
#include "ui/core/CPaintManagerUI.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Only XML text: a name would be read as a file.
    std::string xml = "<";
    xml.append(reinterpret_cast<const char*>(data), size);
    p905::CPaintManagerUI manager;
    manager.SetClientSize(400, 300);
    p905::CDialogBuilder builder;
    p905::CControlUI* root = builder.Create(xml, nullptr, &manager);
    if (root != nullptr) {
        manager.AttachDialog(root);
        manager.UpdateLayout();
        manager.FindControl("a");
        manager.FindControl(p905::CDuiPoint{10, 10});
    }
    return 0;
}
