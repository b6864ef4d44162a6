/*
 * Builds a placeholder window for a catalogue row: a modal QDialog for dialog rows, otherwise a
 * plain widget that deletes itself on close. The window takes its object name and title from the
 * row and shows a fixed not-available label.
 */
#include "core/ui/standins.h"

#include "core/ui/openers.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace kv {

QWidget* createStandIn(const OpenerEntry& row, QWidget* parent) {
    QWidget* window = nullptr;
    if (row.kind == FormKind::Dialog) {
        auto* dialog = new QDialog(parent);
        dialog->setModal(true);
        window = dialog;
    } else {
        window = new QWidget(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->setObjectName(row.formClass);
    window->setWindowTitle(row.caption);
    auto* layout = new QVBoxLayout(window);
    auto* text =
        new QLabel(QStringLiteral("این پنجره هنوز آماده نیست.\nThis window is not available yet."), window);
    text->setObjectName(QStringLiteral("L_Not_Available"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    // A child-window frame sizes itself from the hint: the design size is the least it takes.
    window->setMinimumSize(360, 140);
    // The resize comes after the minimum so the window opens at the design size rather than at the
    // layout's smaller hint.
    window->resize(360, 140);
    return window;
}

} // namespace kv
