/*
 * A dialog for attaching combined-medicine items to one drug row of the exchange window. It works
 * on tables it is given: an entry row edited by the search box, the drug and role lookups and
 * three bound edits, and the item table in the grid, filtered on show to the items whose id_hdr
 * equals the drug row's vo. Insert copies the entry into a new item row and resets the entry to
 * defaults; Delete removes the grid's current item. Without a drug table it makes empty tables of
 * its own and disables both buttons.
 */
#include "ehealth/internal/combined_medicine_f.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/data/dataset.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/windowparts.h"
#include "ehealth/internal/behdashtrules.h"
#include "ehealth/internal/prescriptionrules.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// Writes by column name, finding the index through fieldIndex on every call.
void setValue(DataSet& table, const char* column, const QString& value) {
    table.setValue(table.fieldIndex(QString::fromLatin1(column)), value);
}

// Only Error is caught and shown to the user; any other exception passes out of the handler.
void guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
}

} // namespace

Tcombined_medicine_f::Tcombined_medicine_f(T_1063_behdasht_f::DrugTables tables, QWidget* parent)
    : QDialog(parent), m_tables(tables) {
    setObjectName(QStringLiteral("combined_medicine_f"));
    setWindowTitle(QStringLiteral("انتخاب ترکیب داروها"));
    setLayoutDirection(Qt::RightToLeft);
    // A null drugs table marks standalone use; all five table pointers are then replaced, whatever
    // the others held.
    const bool standalone = !m_tables.drugs;
    if (standalone) {
        // Tables of its own, empty, so that the dialog can show without the exchange window.
        for (DataSet** table : {&m_tables.drugs, &m_tables.itemEntry, &m_tables.items, &m_tables.drugList,
                                &m_tables.roles}) {
            *table = new DataSet(this);
            // Every standalone table gets the same nine columns, enough for the lookups, the
            // binder and the grid's shown columns.
            for (const char* column : {"id_hdr", "vo", "cs", "ns", "tedad", "unit_", "AmountMax", "C_Role", "N_Role"})
                (*table)->addField(QLatin1String(column));
            (*table)->open();
        }
    }
    // The drug's vo is read once, from the drugs table's current row, and fixes which items the
    // dialog shows and creates; it is empty when drugs has no rows.
    m_drugVo = m_tables.drugs->recordCount() > 0 ? m_tables.drugs->value(u"vo") : QString();

    auto* top = new QGridLayout;
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("E_Search_Drug"));
    m_search->setPlaceholderText(QStringLiteral("جستجوی  دارو  کد یا نام "));
    m_drug = new LookupCombo(m_tables.drugList, QStringLiteral("cs"), QStringLiteral("ns"), this);
    m_drug->setObjectName(QStringLiteral("DBLCB_ns"));
    m_drug->setMaxVisibleItems(30);
    m_drug->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_drug->setMinimumContentsLength(18);
    // The lookup lists drugList and writes the chosen cs into the entry row.
    m_drug->bindTo(m_tables.itemEntry, QStringLiteral("cs"));
    auto* quantity = new QLineEdit(this);
    quantity->setObjectName(QStringLiteral("DBE_tedad_drug"));
    auto* unit = new QComboBox(this);
    unit->setObjectName(QStringLiteral("DBCB_Unit_Drug"));
    unit->setEditable(true);
    unit->addItem(QStringLiteral("mg"));
    m_role = new LookupCombo(m_tables.roles, QStringLiteral("C_Role"), QStringLiteral("N_Role"), this);
    m_role->setObjectName(QStringLiteral("DBLCB_AttendingDoctor_N_Role"));
    m_role->setToolTip(QStringLiteral("N_Role"));
    m_role->setMaxVisibleItems(30);
    m_role->bindTo(m_tables.itemEntry, QStringLiteral("C_Role"));
    auto* amountMax = new QLineEdit(this);
    amountMax->setObjectName(QStringLiteral("DBE_AmountMax"));
    // The binder ties the three edits to the entry row; code that writes entry values directly
    // must call refresh for the edits to show them.
    m_binder = new FieldBinder(m_tables.itemEntry, this);
    m_binder->bind(quantity, QStringLiteral("tedad"));
    m_binder->bind(unit, QStringLiteral("unit_"));
    m_binder->bind(amountMax, QStringLiteral("AmountMax"));
    auto* insert = new QPushButton(QStringLiteral("Insert Add"), this);
    insert->setObjectName(QStringLiteral("BB_Insert_Drug"));
    insert->setToolTip(QStringLiteral("Insert Add"));
    insert->setAutoDefault(false);
    auto* remove = new QPushButton(QStringLiteral("Delete"), this);
    remove->setObjectName(QStringLiteral("BB_Del_drug"));
    remove->setToolTip(QStringLiteral("Delete"));
    remove->setAutoDefault(false);
    top->addWidget(m_search, 0, 0, 1, 2);
    top->addWidget(m_drug, 0, 2, 1, 4);
    top->addWidget(new QLabel(QStringLiteral("تعداد"), this), 1, 0);
    top->addWidget(quantity, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("واحد"), this), 1, 2);
    top->addWidget(unit, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("رول"), this), 1, 4);
    top->addWidget(m_role, 1, 5);
    top->addWidget(new QLabel(QStringLiteral("AmountMax"), this), 2, 0);
    top->addWidget(amountMax, 2, 1);
    top->addWidget(insert, 2, 4);
    top->addWidget(remove, 2, 5);

    m_grid = new DataGrid(m_tables.items, this);
    m_grid->setObjectName(QStringLiteral("DBG_Drug_ITM"));
    DataSet& items = *m_tables.items;
    // Every column is hidden first, then only the six listed are shown again.
    for (int i = 0; i < items.fieldCount(); ++i)
        m_grid->setColumnHidden(i, true);
    for (const char* shown : {"id_hdr", "vo", "cs", "ns", "tedad", "unit_"})
        m_grid->setColumnHidden(items.fieldIndex(QString::fromLatin1(shown)), false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    resize(720, 420);

    // With standalone tables both buttons stay disabled, leaving only the search and the lookups.
    if (standalone) {
        insert->setEnabled(false);
        remove->setEnabled(false);
    }
    // Each handler runs inside guarded, so an Error is reported and not thrown out of the signal.
    connect(m_search, &QLineEdit::textEdited, this,
            [this](const QString& text) { guarded([&] { E_Search_DrugChange(text); }); });
    connect(insert, &QPushButton::clicked, this, [this] { guarded([this] { BB_Insert_DrugClick(); }); });
    connect(remove, &QPushButton::clicked, this, [this] { guarded([this] { BB_Del_drugClick(); }); });
}

Tcombined_medicine_f::~Tcombined_medicine_f() {
    disconnectForDeletion(this);
}

void Tcombined_medicine_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only this drug row's items, numbered within it.
    m_tables.items->setFilter(Filter::eq(QStringLiteral("id_hdr"), m_drugVo));
    m_tables.items->setFiltered(true);
    // The filter is set again on every show, with the vo read at construction, and the bound
    // widgets are refreshed after it.
    m_binder->refresh();
    m_drug->refresh();
    m_role->refresh();
}

void Tcombined_medicine_f::E_Search_DrugChange(const QString& text) {
    DataSet& list = *m_tables.drugList;
    const ListSearch search = listSearch(text, QStringLiteral("cs"), QStringLiteral("ns"));
    // An all search clears the filter and returns before any log line or popup.
    if (search.all) {
        list.setFiltered(false);
        return;
    }
    Write_Prog_Log(search.logText);
    list.setFilter(search.filter);
    list.setFiltered(true);
    Write_Prog_Log(QStringLiteral(" Record Count :") + QString::number(list.recordCount()));
    // Opens the drug list so the filtered matches show at once.
    m_drug->showPopup();
}

void Tcombined_medicine_f::BB_Insert_DrugClick() {
    DataSet& entry = *m_tables.itemEntry;
    const QString br = QStringLiteral("\n\r");
    // The question shows the entry's drug name; declining leaves everything unchanged.
    if (!interaction().askYesNo(QStringLiteral(" اضافه قلم دارو انجام شود ؟ ") + br + br + br + entry.value(u"ns")))
        return;
    // The drug list is unfiltered before the check, so the next search starts from the full list.
    m_tables.drugList->setFiltered(false);
    // cs is the only required field; each returned message is shown, focus goes back to the search
    // box, and nothing is inserted.
    const QStringList missing = missingValues(entry, {{QStringLiteral("cs"), QStringLiteral(" دارو انتخاب نشده ")}});
    if (!missing.isEmpty()) {
        for (const QString& message : missing)
            interaction().showMessage(message);
        m_search->setFocus();
        return;
    }
    // If either entryNumber call throws an Error, guarded reports it and no item row is appended.
    entryNumber(entry.value(u"tedad"), QStringLiteral("تعداد"));
    entryNumber(entry.value(u"AmountMax"), QStringLiteral("AmountMax"));
    DataSet& items = *m_tables.items;
    // The number is taken before append, so the new row is not counted in it.
    const int vo = nextRowNumber(items);
    items.append();
    // id_hdr links the item to this drug row and matches the filter set in showEvent.
    setValue(items, "id_hdr", m_drugVo);
    setValue(items, "vo", QString::number(vo));
    for (const char* c : {"cs", "C_Role", "tedad", "AmountMax", "unit_"})
        setValue(items, c, entry.value(QString::fromLatin1(c)));
    items.post();
    // The entry is reset only after the new item is posted.
    resetEntry();
    m_search->setFocus();
}

void Tcombined_medicine_f::resetEntry() {
    DataSet& entry = *m_tables.itemEntry;
    // Writes need edit mode; an entry already in edit or insert state is left as it is.
    if (entry.state() == DataSet::State::Browse)
        entry.edit();
    setValue(entry, "cs", QString());
    setValue(entry, "C_Role", QStringLiteral("766941000"));
    setValue(entry, "tedad", QStringLiteral("1"));
    setValue(entry, "AmountMax", QStringLiteral("100"));
    setValue(entry, "unit_", QStringLiteral("mg"));
    // The values were written straight to the dataset, so the binder and both lookups are
    // refreshed to show them.
    m_binder->refresh();
    m_drug->refresh();
    m_role->refresh();
}

void Tcombined_medicine_f::BB_Del_drugClick() {
    // The count check keeps deleteRecord off an empty table; otherwise the current item row is
    // removed.
    if (m_tables.items->recordCount() > 0)
        m_tables.items->deleteRecord();
}

} // namespace kv
