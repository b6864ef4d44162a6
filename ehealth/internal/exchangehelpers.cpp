/*
 * Shared helpers for the exchange window's tabs. They write one column of a data set's current
 * row, show only a chosen ordered set of grid columns, refresh an entry form with its lookup
 * lists, and wrap a page in a scroll area. They also hold the fixed lookup descriptions of the
 * adverse-reaction and drug-history pages. hintNamesAndCodes attaches a small event filter to
 * named lookup boxes, so hovering over a box shows the current row's name and code. now and
 * trueFalse give the text forms that rows and messages keep for the clock time and for a boolean.
 */
#include "ehealth/internal/exchangehelpers.h"

#include "core/data/dataset.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/lookupcombo.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QPointer>
#include <QScrollArea>
#include <QTime>

namespace kv::exchange {

// The column is looked up by name on every call. The value goes into whichever row is current, so
// callers must position the data set first.
void setValue(DataSet& table, const char* column, const QString& value) {
    table.setValue(table.fieldIndex(QString::fromLatin1(column)), value);
}

void showColumns(DataGrid& grid, DataSet& rows, const QList<std::pair<const char*, QString>>& shown) {
    QHeaderView* header = grid.horizontalHeader();
    // Every column is hidden first, so an unlisted column stays hidden. Listed columns are then
    // unhidden and moved to visual positions 0, 1, 2… in list order. For example, shown {b, a}
    // over columns a, b, c puts b first and a second, and hides c.
    for (int i = 0; i < rows.fieldCount(); ++i)
        grid.setColumnHidden(i, true);
    int position = 0;
    for (const auto& [name, title] : shown) {
        const int index = rows.fieldIndex(QString::fromLatin1(name));
        // The title is written into the field definition's display label, not set on the header
        // directly.
        rows.fieldDef(index).displayLabel = title;
        grid.setColumnHidden(index, false);
        header->moveSection(header->visualIndex(index), position++);
    }
}

void refreshEntry(FieldBinder& binder, const QList<LookupCombo*>& lookups) {
    // The binder re-reads the entry row first, then each lookup list refreshes in list order. An
    // empty list refreshes only the binder.
    binder.refresh();
    for (LookupCombo* combo : lookups)
        combo->refresh();
}

QScrollArea* scrolledPage(QWidget* page, const QString& name) {
    auto* scroll = new QScrollArea;
    // Because the widget is resizable, the page follows the scroll area's width and only scrolls
    // when it is taller than the view. The scroll area takes the page as its child and is returned
    // without a parent, so the caller must place it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    scroll->setObjectName(name);
    return scroll;
}

RowLookup kind(int code, const char* table, const char* keyField, const char* lookupField) {
    // Every kind uses the same key and name columns, "rc" and "n_combo". Only the id, the table
    // and the row's own key and name columns vary. For example, kind(291, …) gets id 1538291.
    return {1538000 + code, table, "rc", "n_combo", keyField, lookupField, nullptr};
}

const QList<RowLookup>& adverseReactionLookups() {
    // The list is built once, on the first call, and returned by reference. Its last entry is not
    // built through kind: its key and name columns are the same as the row's.
    static const QList<RowLookup> lookups{
        kind(291, "CDS_1538_CK291_Reaction", "C_Reaction", "N_Reaction"),
        kind(292, "CDS_1538_CK292_ReactionCategory", "C_ReactionCategory", "N_ReactionCategory"),
        kind(293, "CDS_1538_CK293_CausativeAgent", "C_CausativeAgent", "N_CausativeAgent"),
        kind(294, "CDS_1538_CK294_CausativeAgentCategory", "C_CausativeAgentCategory", "N_CausativeAgentCategory"),
        {1842, "CDS_1842_Diagnosis_Severity", "C_Severity", "N_Severity", "C_Severity", "N_Severity", nullptr},
    };
    return lookups;
}

const QList<RowLookup>& drugHistoryLookups() {
    static const QList<RowLookup> lookups{
        {1833, "CDS_1833_Druge", "cs", "ns", "DrugHistory_CS", "DrugHistory_NS", nullptr},
        {1838, "CDS_1838_Route", "C_Route", "N_Route", "DrugHistory_C_Rote", "DrugHistory_N_Rote", nullptr},
    };
    return lookups;
}

namespace {

// The filter is parented to the box, so it is deleted together with the box.
class NameAndCodeHint : public QObject {
public:
    NameAndCodeHint(QWidget* box, const DataSet& row, const QString& name, const QString& code)
        : QObject(box), m_box(box), m_row(&row), m_name(name), m_code(code) {
        // The box hears the mouse move over it without a button held.
        box->setMouseTracking(true);
        box->installEventFilter(this);
    }

protected:
    // The hint is rebuilt on every mouse move or tooltip request, so it follows the row as the
    // current record changes. While the data set is gone, inactive or empty, nothing is set and
    // any earlier hint stays. The event is never consumed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::MouseMove || event->type() == QEvent::ToolTip) && m_row &&
            m_row->isActive() && !m_row->isEmpty())
            m_box->setToolTip(m_row->value(m_name) + br + m_row->value(m_code));
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_box;
    // The QPointer turns null when the data set is destroyed, and eventFilter's check depends on
    // that.
    QPointer<const DataSet> m_row;
    QString m_name, m_code;
};

} // namespace

void hintNamesAndCodes(QWidget& page, const DataSet& row,
                       const QList<std::pair<const char*, const char*>>& columns) {
    for (const auto& [name, code] : columns) {
        // A box that cannot be found under that name trips the assertion in debug builds.
        auto* box = page.findChild<LookupCombo*>(QStringLiteral("DBLCB_") + QLatin1String(name));
        Q_ASSERT(box);
        new NameAndCodeHint(box, row, QLatin1String(name), QLatin1String(code));
    }
}

QString now() {
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

QString trueFalse(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace kv::exchange
