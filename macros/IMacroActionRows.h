// The action list of the macro editor as recording sees it: rows that can be
// counted, selected, inserted from an event and given a delay. The editor
// panel implements it over its list control; tests over a vector.
#pragma once

#include <cstdint>

#include "macros/MacroEvent.h"

namespace p905 {

class IMacroActionRows {
public:
    virtual ~IMacroActionRows() = default;
    virtual int RowCount() const = 0;
    // The selected row, -1 when none.
    virtual int SelectedRow() const = 0;
    // A row without children and event, dropped when the macro is stored.
    virtual void AppendBlankRow() = 0;
    // A row built from the event (labels from the macro tables, the delay
    // field showing event.delay) at `position`; later rows move down.
    virtual void InsertEventRow(int position, const MacroEvent& event) = 0;
    // The row's event "Delay" becomes `delay` and its delay field shows it.
    virtual void SetRowDelay(int row, uint16_t delay) = 0;
    // The row's "Type" and "Button" become these, its key label follows;
    // its direction and delay stay.
    virtual void ReplaceRowInput(int row, int32_t type, int32_t button) = 0;
    // Selects the row and brings it into view.
    virtual void SelectRow(int row) = 0;
};

}  // namespace p905
