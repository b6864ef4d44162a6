/*
 * Keeps single-field editors in step with the current record of a DataSet. The constructor ties
 * refresh to the data set's cursor, reset, structure and row signals. bind records a binding,
 * connects the editor's change signal to write, and shows the value at once. show and refresh copy
 * values into the editors. While show sets an editor, m_refreshing is raised, so signals fired by
 * that programmatic change reach write and are dropped rather than written back. Each binding
 * holds its editor through a QPointer, so show skips an editor that has been destroyed.
 */
#include "core/ui/fieldbinder.h"

#include "core/data/dataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kv {

FieldBinder::FieldBinder(DataSet* dataSet, QObject* parent) : QObject(parent), m_ds(dataSet) {
    connect(dataSet, &DataSet::currentChanged, this, &FieldBinder::refresh);
    connect(dataSet, &DataSet::rowsReset, this, &FieldBinder::refresh);
    connect(dataSet, &DataSet::structureChanged, this, &FieldBinder::refresh);
    // Only a change to the row on display refreshes the editors; changes to other rows leave them
    // as they are.
    connect(dataSet, &DataSet::rowChanged, this, [this](int row) {
        if (m_ds && row == m_ds->currentRow())
            refresh();
    });
}

void FieldBinder::bind(QWidget* editor, const QString& fieldName) {
    // The binding is captured by value in each lambda below, so later appends to m_bindings (which
    // may reallocate) cannot leave the lambdas with a dangling reference.
    Binding b{editor, fieldName};
    m_bindings.append(b);
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        // textEdited fires only for user edits, not for setText, so values put in by show never
        // come back through this connection.
        connect(e, &QLineEdit::textEdited, this, [this, b](const QString& t) { write(b, t); });
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(editor)) {
        // QPlainTextEdit offers only textChanged, which also fires on setPlainText; the
        // m_refreshing check in write drops those calls.
        connect(p, &QPlainTextEdit::textChanged, this, [this, b, p] { write(b, p->toPlainText()); });
    } else if (auto* c = qobject_cast<QCheckBox*>(editor)) {
        // The check box writes "1" or "0", texts that show maps back to checked and unchecked.
        connect(c, &QCheckBox::toggled, this,
                [this, b](bool on) { write(b, on ? QStringLiteral("1") : QStringLiteral("0")); });
    } else if (auto* cb = qobject_cast<QComboBox*>(editor)) {
        connect(cb, &QComboBox::currentTextChanged, this, [this, b](const QString& t) { write(b, t); });
    }
    show(b);
}

void FieldBinder::write(const Binding& b, const QString& text) {
    // Labels are never connected in bind, so only editable widgets reach this point.
    if (m_refreshing || !m_ds || !m_ds->isActive())
        return;
    const int col = m_ds->fieldIndex(b.field);
    if (col < 0)
        return;
    // In Browse state an empty table has no record to edit, so the change is dropped. Otherwise
    // edit() runs once, and later keystrokes find the set already in edit state.
    if (m_ds->state() == DataSet::State::Browse) {
        if (m_ds->isEmpty())
            return;
        m_ds->edit();
    }
    m_ds->setValue(col, text);
}

void FieldBinder::show(const Binding& b) {
    if (!b.editor || !m_ds)
        return;
    const int col = m_ds->fieldIndex(b.field);
    const QString value = col >= 0 ? m_ds->value(col) : QString();
    m_refreshing = true;
    if (auto* e = qobject_cast<QLineEdit*>(b.editor.data())) {
        if (e->text() != value)
            e->setText(value);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(b.editor.data())) {
        if (p->toPlainText() != value)
            p->setPlainText(value);
    } else if (auto* l = qobject_cast<QLabel*>(b.editor.data())) {
        // A label shows the data set's display text for the current row rather than the raw value,
        // and is cleared when there is no row or no such field.
        l->setText(col >= 0 && !m_ds->isEmpty() ? m_ds->displayTextAt(m_ds->currentRow(), col) : QString());
    } else if (auto* c = qobject_cast<QCheckBox*>(b.editor.data())) {
        const QString t = value.trimmed();
        // The box is checked unless the trimmed text is empty, "0", or starts with F or N in any
        // case. For example "1", "-1", "True" and "Y" check it, while "false", "No" and "0" clear
        // it.
        c->setChecked(!t.isEmpty() && t != QLatin1String("0") &&
                      !t.startsWith(QLatin1Char('F'), Qt::CaseInsensitive) &&
                      !t.startsWith(QLatin1Char('N'), Qt::CaseInsensitive));
    } else if (auto* cb = qobject_cast<QComboBox*>(b.editor.data())) {
        // For a non-editable combo, findText gives -1 when the value is not in the list, which
        // clears the selection.
        if (cb->isEditable())
            cb->setEditText(value);
        else
            cb->setCurrentIndex(cb->findText(value));
    }
    m_refreshing = false;
}

void FieldBinder::refresh() {
    for (const auto& b : m_bindings)
        show(b);
}

} // namespace kv
