// A single-line text field. Typing goes through the character events: the
// field refuses characters beyond its maximum length and, when it is number
// only, anything but digits; every accepted change raises "textchanged".
// Enter raises "return". When the field loses the focus, a number-only
// field with a range has its value brought into [minimum, maximum] before
// the paint manager raises "killfocus". SetText raises nothing.
#pragma once

#include "ui/controls/CLabelUI.h"

namespace p905 {

class CEditUI : public CLabelUI {
public:
    static constexpr ControlClass kControlClass{"CEditUI", "Edit", &NewControl<CEditUI>};
    CEditUI();
    std::string GetClass() const override { return "EditUI"; }
    void* GetInterface(std::string_view name) override;

    void SetText(std::string_view text) override;
    void SetEnabled(bool enabled = true) override;

    // Maximum length in UTF-16 units (as the design counts characters); 0 = no limit.
    unsigned GetMaxChar() const { return m_uMaxChar; }
    void SetMaxChar(unsigned maxChar);
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(bool readOnly);
    bool IsNumberOnly() const { return m_bNumberOnly; }
    void SetNumberOnly(bool numberOnly);
    bool IsPasswordMode() const { return m_bPasswordMode; }
    void SetPasswordMode(bool password) { m_bPasswordMode = password; Invalidate(); }
    // The range applies when minimum < maximum.
    int GetMinValue() const { return m_nMinValue; }
    void SetMinValue(int value) { m_nMinValue = value; }
    int GetMaxValue() const { return m_nMaxValue; }
    void SetMaxValue(int value) { m_nMaxValue = value; }
    bool HasRange() const { return m_nMinValue < m_nMaxValue; }

    // Caret and selection in UTF-16 units; -1 means the end.
    void SetSel(long start, long end);
    void SetSelAll() { SetSel(0, -1); }
    void SetReplaceSel(std::string_view text);
    long GetCaret() const { return m_nSelEnd; }

    void DoEvent(TEventUI& event) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void PaintText(IRenderContext& context) override;

protected:
    // Inserts typed text at the selection; false when the limits refuse it.
    bool InsertTyped(std::u16string_view typed);
    void ApplyRange();
    // The steps of DoEvent.
    void OnPress(const TEventUI& event);
    void OnChar(char32_t ch);
    // False for a key the field leaves to its base.
    bool OnKeyDown(uint32_t key);
    // Removes the selection or, without one, the character before or after the caret.
    void EraseAtCaret(bool before);
    // Enter: multi-line fields take it as a line break.
    virtual void OnReturn();

    // The background of selected text.
    static constexpr uint32_t kSelectionColor = 0x803D8BFF;

    unsigned m_uMaxChar = 255;
    bool m_bReadOnly = false;
    bool m_bNumberOnly = false;
    bool m_bPasswordMode = false;
    int m_nMinValue = 0;
    int m_nMaxValue = 0;
    long m_nSelStart = 0;
    long m_nSelEnd = 0;
    uint32_t m_uButtonState = 0;

private:
    // The skin attributes the class takes itself; SetAttribute hands any other to the base.
    static const AttributeSetter<CEditUI> kAttributes[];
};

}  // namespace p905
