// The insurer, category and group tabs of the service window, and its tariff
// operations tab with the bulk updates of the two lists.

#include "catalogue/internal/keycombo.h"
#include "catalogue/internal/service_f.h"
#include "catalogue/internal/servicerules.h"
#include "catalogue/internal/tariffoperationrules.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"
#include "core/data/tableview.h"
#include "core/session/maintables.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace kv {

namespace {

// Separates the operation's text, the criteria summary and the closing question in runOperation's
// prompt.
const QString lfcr = QStringLiteral("\n\r");

// The field is read as text and converted. A text that is not a number gives 0, which is why the
// callers test for a code above 0 before treating a row as a parent.
int currentCode(const DataSet& table, const char* field) {
    return currentText(table, QString::fromLatin1(field)).toInt();
}

// Returns the trimmed name only when the box is not empty and the user answers yes; otherwise it
// returns an empty string. This lets callers make a single emptiness test. For example, a box
// holding "  abc " asks question + "abc   ? ".
QString askName(const QString& question, const QLineEdit* box) {
    const QString name = trimmedText(box->text());
    if (name.isEmpty())
        return {};
    return interaction().askYesNo(question + name + QStringLiteral("   ? ")) ? name : QString();
}

} // namespace

// ---- building

QWidget* Tservice_f::buildInsurersPage() {
    // Puts the name boxes, their insert buttons and the ceiling button in row 0 and the two grids
    // below them. m_insurers and m_subInsurers must already exist, because the grids and the
    // scroll handler use them.
    auto* page = new QWidget;
    m_insurerGrid = makeGrid("DBG_insura", m_insurers, page);
    m_subInsurerGrid = makeGrid("DBG_insura_sub", m_subInsurers, page);
    m_insurerName = makeEdit("E_n_insura", QStringLiteral("بیمه"), page);
    m_subInsurerName = makeEdit("E_n_insura_sub", QStringLiteral("زیر بیمه"), page);
    auto* insert = formButton(page, "BB_Insert_insura", QStringLiteral("+"), QStringLiteral("2501"));
    auto* insertSub = formButton(page, "BB_Insert_insura_sub", QStringLiteral("+"), QStringLiteral("2506"));
    // Kept in a member, unlike the insert buttons, so other code can reach it.
    m_ceilingButton =
        formButton(page, "BB_insura_ceiling", QStringLiteral("insura_ceiling"), QStringLiteral("1042"));
    auto* layout = new QGridLayout(page);
    layout->addWidget(m_insurerName, 0, 0);
    layout->addWidget(insert, 0, 1);
    layout->addWidget(m_subInsurerName, 0, 2);
    layout->addWidget(insertSub, 0, 3);
    layout->addWidget(m_ceilingButton, 0, 4);
    layout->addWidget(m_insurerGrid, 1, 0, 1, 2);
    layout->addWidget(m_subInsurerGrid, 1, 2, 1, 3);
    connect(insert, &QPushButton::clicked, this, &Tservice_f::newInsurer);
    connect(insertSub, &QPushButton::clicked, this, &Tservice_f::newSubInsurer);
    connect(m_ceilingButton, &QPushButton::clicked, this, &Tservice_f::openCeilings);
    // Narrows the sub-insurers only when the user moves within the insurer grid and the list has
    // rows. Moves made while reopening the list or while focus is elsewhere leave the filter
    // alone.
    connect(m_insurers, &DataSet::currentChanged, this, [this] {
        if (!m_insurerGrid->hasFocus() || !hasRows(*m_insurers))
            return;
        filterChild(*m_subInsurers, "c_insura", currentCode(*m_insurers, "c_insura"));
        Write_Prog_Log(QStringLiteral(" CDS_insuraAfterScroll "));
    });
    return page;
}

// Same shape as the insurers page, plus buttons that send the typed display order or reset it; the
// category grid spans four columns and the sub-category grid two.
QWidget* Tservice_f::buildCategoriesPage() {
    auto* page = new QWidget;
    m_categoryGrid = makeGrid("DBG_ser_c", m_categories, page);
    m_subCategoryGrid = makeGrid("DBG_ser_cs", m_subCategories, page);
    m_categoryName = makeEdit("E_nc", QStringLiteral("بخش"), page);
    m_subCategoryName = makeEdit("E_ncs", QStringLiteral("زیر بخش"), page);
    auto* insert = formButton(page, "BB_Insert_ser_c", QStringLiteral("+"), QStringLiteral("2511"));
    auto* insertSub = formButton(page, "BB_Insert_ser_cs", QStringLiteral("+"), QStringLiteral("2516"));
    auto* saveOrder =
        formButton(page, "BB_Save_Order", QStringLiteral("ذخیره ترتیب"), QStringLiteral("2648"));
    auto* resetOrder =
        formButton(page, "BB_Reset_Order", QStringLiteral("ریست ترتیب"), QStringLiteral("2659"));
    // The display order (third column) is typed in place; Save order sends it.
    editableColumns(m_categoryGrid, {2});
    auto* layout = new QGridLayout(page);
    layout->addWidget(m_categoryName, 0, 0);
    layout->addWidget(insert, 0, 1);
    layout->addWidget(saveOrder, 0, 2);
    layout->addWidget(resetOrder, 0, 3);
    layout->addWidget(m_subCategoryName, 0, 4);
    layout->addWidget(insertSub, 0, 5);
    layout->addWidget(m_categoryGrid, 1, 0, 1, 4);
    layout->addWidget(m_subCategoryGrid, 1, 4, 1, 2);
    connect(insert, &QPushButton::clicked, this, &Tservice_f::newCategory);
    connect(insertSub, &QPushButton::clicked, this, &Tservice_f::newSubCategory);
    connect(saveOrder, &QPushButton::clicked, this, &Tservice_f::saveCategoryOrder);
    connect(resetOrder, &QPushButton::clicked, this, &Tservice_f::resetCategoryOrder);
    // Needs focus and rows, as on the insurers page, but writes no log entry.
    connect(m_categories, &DataSet::currentChanged, this, [this] {
        if (m_categoryGrid->hasFocus() && hasRows(*m_categories))
            filterChild(*m_subCategories, "cc", currentCode(*m_categories, "cc"));
    });
    return page;
}

// Same layout as the insurers page without the extra button. Its scroll handler tests only that
// the group grid has focus, not that the list has rows.
QWidget* Tservice_f::buildGroupsPage() {
    auto* page = new QWidget;
    m_groupGrid = makeGrid("DBG_ser_g", m_groups, page);
    m_subGroupGrid = makeGrid("DBG_ser_gs", m_subGroups, page);
    m_groupName = makeEdit("E_ng", QStringLiteral("گروه"), page);
    m_subGroupName = makeEdit("E_ngs", QStringLiteral("زیر گروه"), page);
    auto* insert = formButton(page, "BB_Insert_ser_g", QStringLiteral("+"), QStringLiteral("2521"));
    auto* insertSub = formButton(page, "BB_Insert_ser_gs", QStringLiteral("+"), QStringLiteral("2526"));
    auto* layout = new QGridLayout(page);
    layout->addWidget(m_groupName, 0, 0);
    layout->addWidget(insert, 0, 1);
    layout->addWidget(m_subGroupName, 0, 2);
    layout->addWidget(insertSub, 0, 3);
    layout->addWidget(m_groupGrid, 1, 0, 1, 2);
    layout->addWidget(m_subGroupGrid, 1, 2, 1, 2);
    connect(insert, &QPushButton::clicked, this, &Tservice_f::newGroup);
    connect(insertSub, &QPushButton::clicked, this, &Tservice_f::newSubGroup);
    connect(m_groups, &DataSet::currentChanged, this, [this] {
        if (m_groupGrid->hasFocus())
            filterChild(*m_subGroups, "cg", currentCode(*m_groups, "cg"));
    });
    return page;
}

// ---- showing the tabs

void Tservice_f::filterChild(DataSet& child, const char* parentKey, int parentCode) {
    // A closed child has no rows to narrow. setFilter sets the condition, and setFiltered(true)
    // turns it on.
    if (!child.isActive())
        return;
    child.setFilter(Filter::eq(QLatin1String(parentKey), QString::number(parentCode)));
    child.setFiltered(true);
}

// Reopens both lists with the session's lookup key every time it runs, which also makes it the
// refresh after a new insurer. The sub-list is narrowed only when the current insurer's code is
// above 0; otherwise it stays as opened.
void Tservice_f::showInsurersTab() {
    const QString key = Login_Session().lookupList();
    openTable(*m_insurers, 1507, key);
    openTable(*m_subInsurers, 1508, key);
    for (DataGrid* grid : {m_insurerGrid, m_subInsurerGrid}) {
        grid->translateTitles();
        grid->setColumnWidths(130);
    }
    if (hasRows(*m_insurers))
        Write_Prog_Log(QStringLiteral(" Tab_Sheet_2Show "));
    if (currentCode(*m_insurers, "c_insura") > 0)
        filterChild(*m_subInsurers, "c_insura", currentCode(*m_insurers, "c_insura"));
}

// Moves to the first category before narrowing, so the sub-categories match the top row of the
// grid. saveCategoryOrder and resetCategoryOrder also call this to show the new order.
void Tservice_f::showCategoriesTab() {
    const QString key = Login_Session().lookupList();
    openTable(*m_categories, 1502, key);
    openTable(*m_subCategories, 1503, key);
    m_categoryGrid->translateTitles();
    m_categoryGrid->setColumnWidths(60, {{1, 200}});
    m_subCategoryGrid->translateTitles();
    m_subCategoryGrid->setColumnWidths(60, {{2, 200}});
    if (hasRows(*m_categories))
        m_categories->first();
    if (currentCode(*m_categories, "cc") > 0)
        filterChild(*m_subCategories, "cc", currentCode(*m_categories, "cc"));
}

// Unlike the other two tabs, only the sub-group grid's titles are translated here; the group grid
// keeps its titles as they are.
void Tservice_f::showGroupsTab() {
    const QString key = Login_Session().lookupList();
    openTable(*m_groups, 1504, key);
    openTable(*m_subGroups, 1505, key);
    m_groupGrid->setColumnWidths(30, {{1, 200}});
    m_subGroupGrid->translateTitles();
    m_subGroupGrid->setColumnWidths(30, {{2, 200}});
    if (hasRows(*m_groups))
        m_groups->first();
    if (currentCode(*m_groups, "cg") > 0)
        filterChild(*m_subGroups, "cg", currentCode(*m_groups, "cg"));
}

// ---- new entries

void Tservice_f::newInsurer() {
    // Only a result above 0 from execOperation counts as success, and only then is the tab
    // reopened so the new insurer appears.
    const QString name = askName(QStringLiteral(" New insura ?  "), m_insurerName);
    if (name.isEmpty() || execOperation(2501, Login_Session().userLast({name})) <= 0)
        return;
    showInsurersTab();
}

// A typed name and a current insurer with a code above 0 are both required before the user is
// asked. The call carries the name and then the parent code: "abc" under insurer 12 gives {"abc",
// "12"}.
void Tservice_f::newSubInsurer() {
    const int parent = currentCode(*m_insurers, "c_insura");
    if (trimmedText(m_subInsurerName->text()).isEmpty() || parent <= 0)
        return;
    const QString name = askName(QStringLiteral(" New insura_sub ?  "), m_subInsurerName);
    if (name.isEmpty() || execOperation(2506, Login_Session().userLast({name, QString::number(parent)})) <= 0)
        return;
    // Only the sub-list is reopened, so the insurer list and its current row stay. The filter is
    // then set again for that same insurer.
    openTable(*m_subInsurers, 1508, Login_Session().lookupList());
    m_subInsurerGrid->translateTitles();
    m_subInsurerGrid->setColumnWidths(130);
    filterChild(*m_subInsurers, "c_insura", currentCode(*m_insurers, "c_insura"));
}

// After reopening, the sub-categories are re-narrowed only if they are already open and a category
// with a code above 0 is current. The name box is then cleared for the next entry.
void Tservice_f::newCategory() {
    const QString name = askName(QStringLiteral(" New ser_c ?  "), m_categoryName);
    if (name.isEmpty() || execOperation(2511, Login_Session().userLast({name})) <= 0)
        return;
    openTable(*m_categories, 1502, Login_Session().lookupList());
    m_categoryGrid->translateTitles();
    m_categoryGrid->setColumnWidths(60, {{1, 200}});
    m_categoryGrid->setFocus();
    if (m_subCategories->isActive() && hasRows(*m_categories) && currentCode(*m_categories, "cc") > 0)
        filterChild(*m_subCategories, "cc", currentCode(*m_categories, "cc"));
    m_categoryName->clear();
    m_categoryGrid->setFocus();
}

void Tservice_f::newSubCategory() {
    const int parent = currentCode(*m_categories, "cc");
    if (trimmedText(m_subCategoryName->text()).isEmpty() || parent <= 0)
        return;
    const QString name = askName(QStringLiteral(" New Ser_CS ?  "), m_subCategoryName);
    if (name.isEmpty() || execOperation(2516, Login_Session().userLast({name, QString::number(parent)})) <= 0)
        return;
    // Filtering is turned off before the reopen. filterChild then applies it again using the
    // parent code that was read before the server call.
    m_subCategories->setFiltered(false);
    openTable(*m_subCategories, 1503, Login_Session().lookupList());
    m_subCategoryGrid->translateTitles();
    m_subCategoryGrid->setColumnWidths(60, {{2, 200}});
    filterChild(*m_subCategories, "cc", parent);
    m_subCategoryName->clear();
}

void Tservice_f::newGroup() {
    const QString name = askName(QStringLiteral(" New ser_g ?  "), m_groupName);
    if (name.isEmpty() || execOperation(2521, Login_Session().userLast({name})) <= 0)
        return;
    openTable(*m_groups, 1504, Login_Session().lookupList());
    m_groupGrid->setColumnWidths(30, {{1, 200}});
    if (m_subGroups->isActive() && currentCode(*m_groups, "cg") > 0)
        filterChild(*m_subGroups, "cg", currentCode(*m_groups, "cg"));
    m_groupGrid->setFocus();
    m_groupName->clear();
}

void Tservice_f::newSubGroup() {
    const int parent = currentCode(*m_groups, "cg");
    if (trimmedText(m_subGroupName->text()).isEmpty() || parent <= 0)
        return;
    const QString name = askName(QStringLiteral(" New Ser_gs ?  "), m_subGroupName);
    if (name.isEmpty() || execOperation(2526, Login_Session().userLast({name, QString::number(parent)})) <= 0)
        return;
    // Same order as for sub-categories: filtering off, reopen, then narrow to the parent code read
    // before the call.
    m_subGroups->setFiltered(false);
    openTable(*m_subGroups, 1505, Login_Session().lookupList());
    m_subGroupGrid->translateTitles();
    m_subGroupGrid->setColumnWidths(30, {{2, 200}});
    filterChild(*m_subGroups, "cg", parent);
    m_subGroupName->clear();
}

// ---- display order

void Tservice_f::saveCategoryOrder() {
    // Sends one 2648 call for each category row, pairing the row's cc with its vo; if the vo field
    // is missing, an empty text goes with every row. Rows are read by index, so the current row
    // does not move. Afterwards the tab and the main window's category list are both reopened.
    if (!interaction().askYesNo(QStringLiteral(" ترتیب نمایس بروز شود     ? ")))
        return;
    if (hasRows(*m_categories)) {
        const int cc = m_categories->fieldIndex(u"cc");
        const int vo = m_categories->fieldIndex(u"vo");
        for (int row = 0, n = m_categories->recordCount(); row < n; ++row)
            execOperation(2648,
                          Login_Session().withPrefix({m_categories->valueAt(row, cc),
                                                      vo >= 0 ? m_categories->valueAt(row, vo) : QString()}));
    }
    showCategoriesTab();
    openTable(mainTables().CDS_ser_c, 1502, Login_Session().lookupList());
}

// A single call that carries only the session prefix, then the tab is reopened; the main window's
// category list is not reopened here.
void Tservice_f::resetCategoryOrder() {
    if (!interaction().askYesNo(QStringLiteral(" ترتیب نمایش ریست شود     ? ")))
        return;
    execOperation(2659, Login_Session().withPrefix({}));
    showCategoriesTab();
}

// Passes the main window's current insurer and sub-insurer to the ceiling window through the
// program state. A code that is not above 0 leaves the value already stored there.
void Tservice_f::openCeilings() {
    MainTables& shared = mainTables();
    if (currentCode(shared.CDS_insura, "c_insura") > 0)
        programState().ceiling_c_insura = currentCode(shared.CDS_insura, "c_insura");
    if (currentCode(shared.CDS_insura_sub, "c_insura_sub") > 0)
        programState().ceiling_c_insura_sub = currentCode(shared.CDS_insura_sub, "c_insura_sub");
    Show_insura_ceiling_f();
}

// ---- tariff operations (tab 5)

QWidget* Tservice_f::buildOperationsPage() {
    // Builds two columns of boxes, the source side at grid column 0 and the destination side at
    // column 2. Each box is bound to a field of m_criteria whose name ends in _f or _t, so
    // m_criteria must exist before this runs.
    auto* page = new QWidget;
    m_criteriaBinder = new FieldBinder(m_criteria, this);
    auto* fromInsuraSub = new TableView(mainTables().CDS_insura_sub, this);
    auto* fromSerCs = new TableView(mainTables().CDS_ser_cs, this);
    auto* grid = new QGridLayout;
    // Binding each box as it is made means whatever is typed lands straight in the criteria record
    // that criteria() reads.
    auto edit = [&](const char* name, const char* field, const QString& caption) {
        QLineEdit* box = makeEdit(name, caption, page);
        m_criteriaBinder->bind(box, QLatin1String(field));
        return box;
    };
    QLineEdit* fdate = edit("E_fdate", "fdate", QStringLiteral("تاریخ از "));
    QLineEdit* tdate = edit("E_tdate", "tdate", QStringLiteral("تا"));
    grid->addWidget(new QLabel(QStringLiteral("تاریخ از "), page), 0, 0);
    grid->addWidget(fdate, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("تا"), page), 0, 2);
    grid->addWidget(tdate, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("مبدا"), page), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("مقصد"), page), 1, 3);
    // The source pass runs first, so m_criteriaCombos holds the seven source boxes before the
    // seven destination boxes, matching the indexes criteria() uses.
    for (const bool from : {true, false}) {
        const QString s = from ? QStringLiteral("_f") : QStringLiteral("_t");
        const int column = from ? 0 : 2;
        TableView* subs = from ? fromInsuraSub : m_toInsuraSub;
        TableView* subCategories = from ? fromSerCs : m_toSerCs;
        auto combo = [&](const char* name, TableView* list, const char* key, const char* nameField,
                         const char* field) {
            KeyCombo* c =
                makeCombo((QLatin1String(name) + s).toLatin1().constData(), list, key, nameField, page);
            c->bindTo(m_criteria, QLatin1String(field) + s);
            m_criteriaCombos << c;
            return c;
        };
        KeyCombo* insura = combo("DBLCB_n_insura", m_sharedInsura, "c_insura", "n_insura", "c_insura");
        KeyCombo* insuraSub =
            combo("DBLCB_n_insura_sub", subs, "c_insura_sub", "n_insura_sub", "c_insura_sub");
        KeyCombo* kind = combo("DBLCB_n_kind", m_sharedCostKind, "c_combo", "n_combo", "c_kind");
        KeyCombo* cc = combo("DBLCB_nc", m_sharedSerC, "cc", "nc", "cc");
        KeyCombo* ccs = combo("DBLCB_ncs", subCategories, "ccs", "ncs", "ccs");
        KeyCombo* expert = combo("DBLCB_np_expert", m_sharedExpert, "cp", "name_expert", "cp_expert");
        KeyCombo* denLab = combo("DBLCB_np_den_lab", m_sharedDenLab, "cp", "n_den_lab", "cp_den_lab");
        QLineEdit* cs =
            edit((QStringLiteral("E_cs") + s).toLatin1().constData(), ("cs" + s).toLatin1().constData(),
                 from ? QStringLiteral("کد سرویس مبدا") : QStringLiteral("کد سرویس مقصد"));
        QLineEdit* csStr = edit((QStringLiteral("E_cs_str") + s).toLatin1().constData(),
                                ("cs_str" + s).toLatin1().constData(), QStringLiteral("سرویس"));
        auto* pick = formButton(page, (QStringLiteral("BB_cs_str") + s).toLatin1().constData(),
                                QStringLiteral("..."), QStringLiteral("..."));
        const std::pair<QString, QWidget*> rows[] = {
            {QStringLiteral("بیمه"), insura},      {QStringLiteral("زیر بیمه"), insuraSub},
            {QStringLiteral("نوع"), kind},         {QStringLiteral("بخش"), cc},
            {QStringLiteral("زیر بخش"), ccs},      {QStringLiteral("متخصص"), expert},
            {QStringLiteral("لابراتوار"), denLab}, {QStringLiteral("سرویس"), cs},
            {QStringLiteral("سرویس"), csStr},      {QString(), pick},
        };
        // Side rows start at 2, below the date row and the side headings. The ten entries fill
        // rows 2 to 11, which is why the factor rows start at 12.
        int row = 2;
        for (const auto& [caption, widget] : rows) {
            grid->addWidget(new QLabel(caption, page), row, column);
            grid->addWidget(widget, row, column + 1);
            ++row;
        }
        // Choosing an insurer narrows that side's sub-insurer view to its code and empties the
        // side's chosen sub-insurer, so the record does not keep the previous insurer's
        // sub-insurer. Focus then moves to the sub-insurer box.
        connect(insura, &KeyCombo::chosen, this, [this, insura, insuraSub, subs, s] {
            subs->setFilter(Filter::eq(QStringLiteral("c_insura"), QString::number(insura->key())));
            setRecordValue(*m_criteria, QStringLiteral("c_insura_sub") + s, QString());
            insuraSub->setFocus();
        });
        // Does the same for categories: narrows that side's sub-category view, empties its ccs
        // field and focuses the sub-category box.
        connect(cc, &KeyCombo::chosen, this, [this, cc, ccs, subCategories, s] {
            subCategories->setFilter(Filter::eq(QStringLiteral("cc"), QString::number(cc->key())));
            setRecordValue(*m_criteria, QStringLiteral("ccs") + s, QString());
            ccs->setFocus();
        });
        m_criteriaSubFilters.append({insuraSub, insura, subs, QStringLiteral("c_insura")});
        m_criteriaSubFilters.append({ccs, cc, subCategories, QStringLiteral("cc")});
        // from is captured by value, so each side's button fills its own cs_str field.
        connect(pick, &QPushButton::clicked, this, [this, from] { pickServices(from); });
    }
    QLineEdit* coefficient = edit("E_coefficient", "coefficient", QStringLiteral("ضریب"));
    QLineEdit* percentage = edit("E_percentage", "percentage", QStringLiteral("درصد بیمه"));
    QLineEdit* increase = edit("E_increase_percent", "increase_percent", QStringLiteral("درصد افزایش"));
    const std::pair<QString, QLineEdit*> factors[] = {{QStringLiteral("ضریب"), coefficient},
                                                      {QStringLiteral("درصد بیمه"), percentage},
                                                      {QStringLiteral("درصد افزایش"), increase}};
    // The three factor rows take rows 12 to 14, which leaves row 15 for the ok and clear buttons.
    int row = 12;
    for (const auto& [caption, box] : factors) {
        grid->addWidget(new QLabel(caption, page), row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    }
    m_dateBoxes = {fdate, tdate};
    auto* ok = formButton(page, "BB_ok", QStringLiteral("ok"), QStringLiteral("ok"));
    auto* clear =
        formButton(page, "BB_Cancel_Search_operation", QStringLiteral("X"), QStringLiteral("Cancel Search"));
    grid->addWidget(ok, row, 0);
    grid->addWidget(clear, row, 1);

    m_operationGrid = makeGrid("DBG_3801", m_operations, page);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(grid);
    layout->addWidget(m_operationGrid, 1);
    connect(ok, &QPushButton::clicked, this, &Tservice_f::runOperation);
    // Activating a row in the operation grid runs it, the same as pressing ok.
    connect(m_operationGrid, &DataGrid::activated, this, &Tservice_f::runOperation);
    connect(clear, &QPushButton::clicked, this, &Tservice_f::clearCriteria);
    return page;
}

// Reopens the criteria set empty and puts it into edit mode, so the bound boxes have a record to
// write to. The binder is refreshed last so the boxes show that record.
void Tservice_f::buildCriteria() {
    m_criteria->close();
    m_criteria->open();
    editRecord(*m_criteria);
    m_criteriaBinder->refresh();
}

// Pending edits are discarded and the rows removed only while the set is open; buildCriteria then
// always gives a fresh record.
void Tservice_f::clearCriteria() {
    if (m_criteria->isActive()) {
        m_criteria->cancel();
        m_criteria->emptyDataSet();
    }
    buildCriteria();
}

// The first two columns are hidden. The test against columnCount keeps the loop inside the model
// when it has fewer than two columns.
void Tservice_f::showOperationsTab() {
    openTable(*m_operations, 3801, Login_Session().userLast({}));
    m_operationGrid->setColumnWidths(5, {{2, 1000}});
    for (int column = 0; column < 2 && column < m_operationGrid->model()->columnCount(); ++column)
        m_operationGrid->setColumnHidden(column, true);
}

OperationCriteria Tservice_f::criteria() const {
    auto v = [this](const QString& field) { return recordValue(*m_criteria, field); };
    OperationCriteria c;
    c.fdate = v(QStringLiteral("fdate"));
    c.tdate = v(QStringLiteral("tdate"));
    for (const bool from : {true, false}) {
        const QString s = from ? QStringLiteral("_f") : QStringLiteral("_t");
        OperationCriteria::Side& side = from ? c.from : c.to;
        side.c_insura = v(QStringLiteral("c_insura") + s);
        side.c_insura_sub = v(QStringLiteral("c_insura_sub") + s);
        side.c_kind = v(QStringLiteral("c_kind") + s);
        side.cc = v(QStringLiteral("cc") + s);
        side.ccs = v(QStringLiteral("ccs") + s);
        side.cs = v(QStringLiteral("cs") + s);
        side.cp_expert = v(QStringLiteral("cp_expert") + s);
        side.cp_den_lab = v(QStringLiteral("cp_den_lab") + s);
        side.cs_str = v(QStringLiteral("cs_str") + s);
        // The source side reads combos 0 to 6, and the destination side reads combos 7 to 13.
        const int first = from ? 0 : 7;
        if (m_criteriaCombos.size() >= first + 7) {
            side.n_insura = m_criteriaCombos[first]->currentText();
            side.n_insura_sub = m_criteriaCombos[first + 1]->currentText();
            side.n_kind = m_criteriaCombos[first + 2]->currentText();
            side.nc = m_criteriaCombos[first + 3]->currentText();
            side.ncs = m_criteriaCombos[first + 4]->currentText();
            side.np_expert = m_criteriaCombos[first + 5]->currentText();
            side.np_den_lab = m_criteriaCombos[first + 6]->currentText();
        }
    }
    c.coefficient = v(QStringLiteral("coefficient"));
    c.percentage = v(QStringLiteral("percentage"));
    c.increase_percent = v(QStringLiteral("increase_percent"));
    return c;
}

// Needs a current operation row. The prompt stacks the operation's text, the criteria summary and
// the question, separated by lfcr. After a yes, the row's c_permission names the operation to run.
// The result's message is shown only when runListedOperation returns true.
void Tservice_f::runOperation() {
    if (!hasRows(*m_operations))
        return;
    const OperationCriteria c = criteria();
    const QString question = currentText(*m_operations, u"operation") + lfcr + operationSummary(c) + lfcr +
                             QStringLiteral(" انجام شود ") + QStringLiteral("   ? ");
    if (!interaction().askYesNo(question))
        return;
    const QString operation = currentText(*m_operations, u"c_permission");
    if (runListedOperation(*m_runResult, operation, operationRunParam(c, Login_Session())))
        interaction().showMessage(currentText(*m_runResult, u"s_message"));
}

void Tservice_f::pickServices(bool fromSide) {
    Show_service_select_f();
    setRecordValue(*m_criteria, fromSide ? QStringLiteral("cs_str_f") : QStringLiteral("cs_str_t"),
                   programState().service_select_codes);
}

// ---- bulk updates of the listed rows

void Tservice_f::bulkUpdate(int operation) {
    // The refusal text and the question both come from the one entry looked up for this operation.
    const BulkUpdate& update = kv::bulkUpdate(operation);
    if (!hasPermission(operation)) {
        interaction().showMessage(update.refusal);
        return;
    }
    if (!interaction().askYesNo(update.question))
        return;
    // The operation number alone picks the list: 3901 and 3902 act on services, everything else on
    // tariffs.
    const bool services = operation == 3901 || operation == 3902;
    DataSet& list = services ? *m_services : *m_tariffs;
    if (!hasRows(list))
        return;
    list.first();
    // Rows are visited through setRecNo(row + 1), so record numbers run from 1 to n. Each
    // parameter builder reads whichever record is current.
    for (int row = 0, n = list.recordCount(); row < n; ++row) {
        list.setRecNo(row + 1);
        QString param;
        switch (operation) {
        case 3901:
            param = bulkServicePricesParam(list, Login_Session());
            break;
        case 3902:
            param = bulkServiceCodesParam(list, Login_Session());
            break;
        case 3911:
            param = bulkTariffRowParam(list, Login_Session());
            break;
        // 3911 builds its parameter from the whole tariff row; any other tariff operation uses the
        // tariff code parameter.
        default:
            param = bulkTariffCodeParam(list, Login_Session());
            break;
        }
        // Every row gets its own call whatever the previous call returned.
        execOperation(operation, param);
    }
    // Only the list that was walked is reloaded, and then the done message is shown.
    if (services)
        loadServices();
    else
        loadTariffsFromFilter();
    interaction().showMessage(bulkUpdateDone);
}

} // namespace kv
