/*
 * Restores a dialog's saved bounds from its form's location-size file when the file yields any,
 * and writes the current normal bounds back on request.
 */
#include "appointments/internal/dialogplace.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/session/optionfiles.h"
#include "core/ui/formoptions.h"

namespace kv {

void restoreDialogPlace(QWidget* dialog, const QString& form) {
    if (const auto bounds = readLocationSizeFile(windowLocationSizePath(form)))
        placeWindow(dialog, *bounds);
}

void storeDialogPlace(QWidget* dialog, const QString& form) {
    // Only kv Error is caught: its message is shown and the function returns normally, so closing
    // goes on.
    try {
        writeLocationSizeFile(windowLocationSizePath(form), normalBounds(dialog));
    } catch (const Error& e) {
        interaction().showError(e.message());
    }
}

} // namespace kv
