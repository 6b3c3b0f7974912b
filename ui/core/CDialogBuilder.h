// Builds a control tree from an XML skin. Each element name is resolved by
// the builder callback first, then by the stock classes, then by the
// control factory; unknown names are skipped with their children. Attributes
// go to SetAttribute in document order, after the skin's default attribute
// list for that element name. A skin that is missing or not well-formed
// builds nothing (null).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/ControlClass.h"
#include "ui/core/UIDefines.h"

namespace p905 {

class CControlUI;
class CPaintManagerUI;

class CDialogBuilder {
public:
    CDialogBuilder();
    ~CDialogBuilder();
    CDialogBuilder(const CDialogBuilder&) = delete;
    CDialogBuilder& operator=(const CDialogBuilder&) = delete;

    // xml: a resource id of res.xml ("XML_MAIN"), a file name below the
    // resource path ("XML\\CustomControlXML\\DeviceProfile.xml"), an absolute
    // path, or XML text. Returns the first top-level control, or null. The
    // controls are linked to the manager (and added to parent when given);
    // attaching the root to the manager is the window's business.
    CControlUI* Create(std::string_view xml, IDialogBuilderCallback* callback = nullptr,
                       CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
    // Builds again from the document loaded by the last Create.
    CControlUI* Create(IDialogBuilderCallback* callback = nullptr, CPaintManagerUI* manager = nullptr,
                       CControlUI* parent = nullptr);

    std::string GetLastError() const { return m_lastError; }
    // Element names the last build skipped because nothing knew them (for skin checks).
    const std::vector<std::string>& GetSkippedElements() const { return m_skipped; }

    // A new stock control for an element name ("Button", "VerticalLayout"; any case), or null.
    static CControlUI* CreateStockControl(std::string_view name);
    // The stock classes, in the order their tags are tried.
    static std::span<const ControlClass* const> StockClasses();

private:
    struct Document;

    std::unique_ptr<Document> m_document;
    std::string m_lastError;
    std::vector<std::string> m_skipped;
};

}  // namespace p905
