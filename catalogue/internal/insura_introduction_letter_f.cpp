/*
 * Builds the introduction-letter dialog: caption translated for the session's language,
 * right-to-left, modal, 400 by 300.
 */
#include "catalogue/internal/insura_introduction_letter_f.h"

#include "core/data/tablehelpers.h"
#include "core/session/session.h"

namespace kv {

Tinsura_introduction_letter_f::Tinsura_introduction_letter_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("insura_introduction_letter_f"));
    setWindowTitle(
        Translate_Text(QStringLiteral("insura_introduction_letter_f"), Login_Session().languageCode));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    resize(400, 300);
}

} // namespace kv
