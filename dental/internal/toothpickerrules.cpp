/*
 * Turns the picker's state into texts: the lists come from ToothSelection::texts, and the OK
 * values come from the trimmed boxes, with the count parsed as an integer.
 */
#include "dental/internal/toothpickerrules.h"

#include "core/base/proglog.h"
#include "core/base/text.h"

namespace kv {

ToothTexts Build_Tooth_Lists(const ToothSelection& selection) {
    return selection.texts();
}

// For example, 3 marked teeth gives "3" and 0 marked gives "1".
QString toothCountText(int markedCount) {
    return markedCount > 0 ? QString::number(markedCount) : QStringLiteral("1");
}

// The count is trimmed first, and an empty box counts as "0". A text that IsInteger rejects is
// quoted back in the refusal and no numbers are returned. Otherwise all five texts are trimmed as
// well.
ToothPickerOutcome toothNumbersFromBoxes(const ToothPickerBoxes& boxes) {
    QString count = trimmedText(boxes.onum);
    if (count.isEmpty())
        count = QStringLiteral("0");
    if (!IsInteger(count))
        return {std::nullopt, QStringLiteral("'%1' is not a valid integer value").arg(count)};
    return {ToothNumbers{trimmedText(boxes.LNUM), trimmedText(boxes.UL), trimmedText(boxes.UR), trimmedText(boxes.LR),
                         trimmedText(boxes.LL), count.toInt()},
            QString()};
}

} // namespace kv
