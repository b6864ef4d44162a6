/*
 * Builds the About dialog: a fixed version label above a label with today's date in the system
 * locale's short format, with stretch below and a width of at least 320 pixels.
 */
#include "core/shell/aboutform.h"

#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace kv {

Tabout_f::Tabout_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("about_f"));
    setWindowTitle(QStringLiteral("About"));
    auto* version = new QLabel(QStringLiteral("Version  : 1.0              1402/10/08"), this);
    version->setObjectName(QStringLiteral("L_Version"));
    // The date is read once, when the dialog is built, and not refreshed while it is open.
    auto* today = new QLabel(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat), this);
    today->setObjectName(QStringLiteral("L_Date"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(version);
    layout->addWidget(today);
    layout->addStretch(1);
    setMinimumWidth(320);
}

} // namespace kv
