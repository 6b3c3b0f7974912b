/*
 * Builds a control tree from a skin given either as inline XML or as a file path. Create reads and
 * parses the XML with pugixml, keeps the document, and runs a TreeParser over it. Window
 * attributes and shared fonts, defaults and styles go to the paint manager. Each element child
 * then becomes a control, made by the callback, a stock class or the global factory; it receives
 * defaults and attributes, builds its own children and joins its parent container. Include
 * elements load further skins in place, while counters on depth, includes and controls bound a
 * single build.
 */
#include "ui/core/CDialogBuilder.h"

#include <pugixml.hpp>

#include "platform/AtomicFile.h"
#include "platform/Text.h"
#include "ui/controls/CButtonUI.h"
#include "ui/controls/CCheckBoxUI.h"
#include "ui/controls/CColorPaletteUI.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/CEditUI.h"
#include "ui/controls/CLabelUI.h"
#include "ui/controls/CListContainerElementUI.h"
#include "ui/controls/CListLabelElementUI.h"
#include "ui/controls/CListUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/controls/CProgressUI.h"
#include "ui/controls/CRichEditUI.h"
#include "ui/controls/CSliderUI.h"
#include "ui/controls/CTextUI.h"
#include "ui/core/CContainerUI.h"
#include "ui/core/CControlFactory.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/UiParse.h"
#include "ui/layout/CHorizontalLayoutUI.h"
#include "ui/layout/CTabLayoutUI.h"
#include "ui/layout/CVerticalLayoutUI.h"

namespace p905 {

namespace {

// Deeper trees than this are not skins but accidents (or attacks on the stack).
constexpr int kMaxDepth = 200;
// Nesting limit for includes within includes, counted separately from element depth.
constexpr int kMaxIncludeDepth = 8;
// Bounds on one build, so that includes of includes cannot multiply without end.
constexpr int kMaxIncludes = 256;
// Limit on controls across one build, counting includes and their copies; once it is reached,
// Parse returns without building more.
constexpr int kMaxControls = 100000;

// The stock element names.
constexpr const ControlClass* kStockClasses[] = {
    &CControlUI::kControlClass,
    &CContainerUI::kControlClass,
    &CVerticalLayoutUI::kControlClass,
    &CHorizontalLayoutUI::kControlClass,
    &CTabLayoutUI::kControlClass,
    &CLabelUI::kControlClass,
    &CTextUI::kControlClass,
    &CButtonUI::kControlClass,
    &COptionUI::kControlClass,
    &CCheckBoxUI::kControlClass,
    &CProgressUI::kControlClass,
    &CSliderUI::kControlClass,
    &CEditUI::kControlClass,
    &CRichEditUI::kControlClass,
    &CColorPaletteUI::kControlClass,
    &CListUI::kControlClass,
    &CListLabelElementUI::kControlClass,
    &CListContainerElementUI::kControlClass,
    &CComboUI::kControlClass,
};

// Element names that never become controls, compared without regard to case.
bool IsNonControlElement(std::string_view name) {
    return Text::EqualsIgnoreCase(name, "Window") || Text::EqualsIgnoreCase(name, "Font") ||
           Text::EqualsIgnoreCase(name, "Default") || Text::EqualsIgnoreCase(name, "Style") ||
           Text::EqualsIgnoreCase(name, "Image") || Text::EqualsIgnoreCase(name, "Include");
}

// Text whose first non-blank character is '<' is taken as the XML itself; anything else names a
// file resolved through the manager's skin path. For example, "  <Window/>" is used as is, while
// "main.xml" is read from disk. An empty string fails.
bool ReadSkin(std::string_view xml, std::string& content) {
    size_t first = xml.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && xml[first] == '<') {
        content.assign(xml);
        return true;
    }
    if (xml.empty()) return false;
    return AtomicFile::ReadAll(CPaintManagerUI::ResolveSkinPath(xml), content);
}

// Holds the state of one build; its control and include counters grow across every nested Parse
// and ParseInclude call.
class TreeParser {
public:
    TreeParser(IDialogBuilderCallback* callback, CPaintManagerUI* manager, std::vector<std::string>* skipped)
        : m_callback(callback), m_manager(manager), m_skipped(skipped) {}

    // Window-level elements (fonts, defaults, styles) and the window's own attributes.
    void ParseWindow(const pugi::xml_node& root) {
        if (m_manager == nullptr) return;
        // Window attributes apply only when the root is named Window and the manager has no root
        // yet, so building into an existing window leaves the window's attributes alone. size sets
        // the initial size; every other attribute is passed on as a window attribute.
        if (Text::EqualsIgnoreCase(root.name(), "Window") && m_manager->GetRoot() == nullptr) {
            for (pugi::xml_attribute attr : root.attributes()) {
                if (Text::EqualsIgnoreCase(attr.name(), "size")) {
                    CDuiSize size = UiParse::Size(attr.value());
                    m_manager->SetInitSize(size.cx, size.cy);
                } else {
                    m_manager->SetWindowAttribute(attr.name(), attr.value());
                }
            }
        }
        ParseSharedElements(root);
    }

    // Fonts, defaults and styles: an included file brings its own as well, so
    // a panel's skin can name the styles its code gives the rows it makes.
    void ParseSharedElements(const pugi::xml_node& root) {
        if (m_manager == nullptr) return;
        for (pugi::xml_node node : root.children()) {
            if (node.type() != pugi::node_element) continue;
            std::string_view name = node.name();
            if (Text::EqualsIgnoreCase(name, "Font")) {
                // A font without an id gets the default id, and default="true" forces that id.
                int id = node.attribute("id").as_int(CPaintManagerUI::kDefaultFontId);
                if (UiParse::Bool(node.attribute("default").value())) id = CPaintManagerUI::kDefaultFontId;
                m_manager->AddFont(id, node.attribute("name").value(), UiParse::Int(node.attribute("size").value()),
                                   UiParse::Bool(node.attribute("bold").value()),
                                   UiParse::Bool(node.attribute("underline").value()),
                                   UiParse::Bool(node.attribute("italic").value()),
                                   UiParse::Bool(node.attribute("shared").value()));
            } else if (Text::EqualsIgnoreCase(name, "Default")) {
                m_manager->AddDefaultAttributeList(node.attribute("name").value(), node.attribute("value").value());
            } else if (Text::EqualsIgnoreCase(name, "Style")) {
                m_manager->AddStyle(node.attribute("name").value(), node.attribute("value").value());
            }
        }
    }

    // Builds the element children of node into parent; returns the first control built.
    CControlUI* Parse(const pugi::xml_node& node, CControlUI* parent, int depth, int includeDepth) {
        // Elements below this depth are dropped together with their whole subtree.
        if (depth > kMaxDepth) return nullptr;
        CControlUI* first = nullptr;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            std::string_view name = child.name();
            if (Text::EqualsIgnoreCase(name, "Include")) {
                CControlUI* included = ParseInclude(child, parent, depth, includeDepth);
                if (first == nullptr) first = included;
                continue;
            }
            if (IsNonControlElement(name)) continue;
            // At the limit, the remaining children of this node are left unbuilt.
            if (m_controls >= kMaxControls) return first;
            CControlUI* control = CreateControl(name);
            if (control == nullptr) {  // unknown: skipped with its children
                // Names of unknown elements are recorded for the caller, at most 1000 of them, and
                // their children are not visited.
                if (m_skipped->size() < 1000) m_skipped->emplace_back(name);
                continue;
            }
            ++m_controls;
            if (m_manager != nullptr) {
                // The control joins the manager without a parent or Init so that style attributes
                // can reach the manager's style table. Defaults for the element name are applied
                // first, so the element's own attributes override them.
                control->SetManager(m_manager, nullptr, false);
                std::string defaults = m_manager->GetDefaultAttributeList(name);
                if (!defaults.empty()) control->ApplyAttributeList(defaults);
            }
            for (pugi::xml_attribute attr : child.attributes()) control->SetAttribute(attr.name(), attr.value());
            // Children are built before the control is added to its parent, and only containers
            // get children.
            if (child.first_child() && control->IsContainer()) Parse(child, control, depth + 1, includeDepth);
            if (parent != nullptr) {
                auto* container = dynamic_cast<CContainerUI*>(parent);
                // When the parent is not a container or refuses the control, the control is
                // deleted.
                if (container == nullptr || !container->Add(control)) {
                    delete control;
                    continue;
                }
            } else if (first != nullptr) {
                delete control;  // without a parent only the first top-level control is kept
                continue;
            }
            // first becomes the value returned to Create or to the enclosing include.
            if (first == nullptr) first = control;
        }
        return first;
    }

private:
    // The callback has first say, then the stock classes, then names registered with the global
    // factory; the first non-null control wins.
    CControlUI* CreateControl(std::string_view name) {
        if (m_callback != nullptr) {
            if (CControlUI* control = m_callback->CreateControl(name); control != nullptr) return control;
        }
        if (CControlUI* control = CDialogBuilder::CreateStockControl(name); control != nullptr) return control;
        return CControlFactory::GetInstance().CreateControl(name);
    }

    CControlUI* ParseInclude(const pugi::xml_node& node, CControlUI* parent, int depth, int includeDepth) {
        // Past either limit the include yields nothing, and building goes on with the next
        // sibling.
        if (includeDepth >= kMaxIncludeDepth || m_includes >= kMaxIncludes) return nullptr;
        ++m_includes;
        std::string content;
        if (!ReadSkin(node.attribute("source").value(), content)) return nullptr;
        pugi::xml_document doc;
        if (!doc.load_buffer(content.data(), content.size())) return nullptr;
        // The included skin's shared elements are read once, before any of its copies is built.
        ParseSharedElements(doc.document_element());
        // count repeats the included controls at least once and at most 100 times. For example,
        // count="3" builds the content three times into the same parent, while count="0" builds it
        // once.
        int count = std::max(1, node.attribute("count").as_int(1));
        CControlUI* first = nullptr;
        for (int i = 0; i < count && i < 100; ++i) {
            // Each copy parses the children of the included root one level deeper in both element
            // depth and include depth.
            CControlUI* built = Parse(doc.document_element(), parent, depth + 1, includeDepth + 1);
            if (first == nullptr) first = built;
        }
        return first;
    }

    IDialogBuilderCallback* m_callback;
    CPaintManagerUI* m_manager;
    std::vector<std::string>* m_skipped;
    int m_controls = 0;
    int m_includes = 0;
};

}  // namespace

// Holds the parsed skin so the second Create overload can build from it again.
struct CDialogBuilder::Document {
    pugi::xml_document doc;
};

CDialogBuilder::CDialogBuilder() = default;
CDialogBuilder::~CDialogBuilder() = default;

std::span<const ControlClass* const> CDialogBuilder::StockClasses() { return kStockClasses; }

// Looks up the element name among the stock classes and returns null when none matches.
CControlUI* CDialogBuilder::CreateStockControl(std::string_view name) {
    const ControlClass* stock = ControlClass::FindByTag(kStockClasses, name);
    return stock != nullptr ? stock->create() : nullptr;
}

// The kept document is dropped first, so after a failed read or parse the other overload returns
// null; m_lastError describes the failure.
CControlUI* CDialogBuilder::Create(std::string_view xml, IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                   CControlUI* parent) {
    m_document.reset();
    std::string content;
    if (!ReadSkin(xml, content)) {
        m_lastError = "cannot read skin " + std::string(xml);
        return nullptr;
    }
    auto document = std::make_unique<Document>();
    pugi::xml_parse_result parsed = document->doc.load_buffer(content.data(), content.size());
    if (!parsed) {
        m_lastError = std::string("skin is not well-formed: ") + parsed.description();
        return nullptr;
    }
    m_document = std::move(document);
    // Only a well-formed document is kept and built.
    return Create(callback, manager, parent);
}

// Builds from the document kept by the last successful parse, and each call makes a new tree.
CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* callback, CPaintManagerUI* manager, CControlUI* parent) {
    if (!m_document) return nullptr;
    pugi::xml_node root = m_document->doc.document_element();
    if (!root) {
        m_lastError = "skin has no root element";
        return nullptr;
    }
    // The list of skipped names describes only this build.
    m_skipped.clear();
    TreeParser parser(callback, manager, &m_skipped);
    parser.ParseWindow(root);
    CControlUI* built = parser.Parse(root, parent, 0, 0);
    // A skin whose elements were all unknown, over a limit or refused by their parent gives null
    // with this message.
    if (built == nullptr) m_lastError = "skin holds no control";
    else m_lastError.clear();
    return built;
}

}  // namespace p905
