#pragma once

#include "core/ui/openers.h"
#include "core/ui/toothrules.h"

#include <QString>
#include <optional>

namespace kv {

// The lists and notation text of the marked teeth, rebuilt from nothing on every call.
ToothTexts Build_Tooth_Lists(const ToothSelection& selection);

// What the count box shows after a click: the number of marked teeth, "1" when none.
QString toothCountText(int markedCount);

// The six boxes as they stand when OK is pressed.
struct ToothPickerBoxes {
    QString UL, UR, LR, LL, LNUM, onum;
};

// OK: the trimmed boxes, the count 0 when its box is empty. A count that is not
// a whole number gives no hand-off but the message that says so.
struct ToothPickerOutcome {
    std::optional<ToothNumbers> numbers;
    QString refusal;
};
ToothPickerOutcome toothNumbersFromBoxes(const ToothPickerBoxes& boxes);

} // namespace kv
