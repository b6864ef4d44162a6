#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>

class QWidget;

namespace kv {

class DataSet;

// Binds single-field editors (line edits, plain-text edits, labels, check
// boxes, combo boxes) to fields of a data set's current record: they show the
// record's values as the cursor moves, and what the user types is written back
// (the data set is put in edit state on the first change).
class FieldBinder : public QObject {
    Q_OBJECT
public:
    explicit FieldBinder(DataSet* dataSet, QObject* parent = nullptr);

    void bind(QWidget* editor, const QString& fieldName);
    // Shows the current record's values in every bound editor.
    void refresh();

private:
    struct Binding {
        QPointer<QWidget> editor;
        QString field;
    };
    void write(const Binding& b, const QString& text);
    void show(const Binding& b);

    QPointer<DataSet> m_ds;
    QVector<Binding> m_bindings;
    bool m_refreshing = false;
};

} // namespace kv
