/*
 * Implements the Tper_sub_f dialog, which links persons to a chosen kind and edits those links and
 * the selected person's per-service percentages. Picking a kind in the combo bound to m_filter
 * reloads the members grid through operation 1517. Typing in the search box fills the person grid
 * through operation 2800, and that grid temporarily replaces the members grid. Choosing a person
 * stores cp and np in programState and in a function-local static KeptState that outlives each
 * dialog. Insert or update switch the panel into editing, and save then sends 2801 or 2802 and
 * reloads. Delete, display order and percentage loading and saving each run their own numbered
 * operations, followed by a reload.
 */
#include "persons/internal/per_sub_f.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"
#include "core/data/tablehelpers.h"
#include "core/net/spparam.h"
#include "core/session/mainstartup.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"
#include "persons/internal/persubrules.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// What the dialog keeps from one opening to the next.
struct KeptState {
    // Selected person's cp; 0 means no person has been chosen, which perSubReady receives when
    // insert or percentages are started.
    int personCp = 0;
    QString personNp;
    // cp of the member row taken into editing by startUpdate; save treats the edit as an update
    // only when this is above 0 and updating is also true.
    int updateKey = 0;
    bool updating = false;
};

// Function-local static: built on first call and shared by every Tper_sub_f for the life of the
// process, so the chosen person survives closing and reopening the dialog.
KeptState& kept() {
    static KeptState state;
    return state;
}

QString userCode() {
    return Login_Session().userCodeText;
}

QString locationSizePath() {
    return windowLocationSizePath(QStringLiteral("per_sub_f"));
}

// Titles through caption translation, every column `every` wide and the given one `wide`.
void captionColumns(DataGrid* grid, int every, int column, int wide) {
    grid->translateTitles();
    grid->setColumnWidths(every, {{column, wide}});
}

// Lets a grid's cells be edited in place, all but the first `readOnly` columns.
void editableFrom(DataGrid* grid, int readOnly) {
    // Example: readOnly 3 locks fields 0, 1 and 2 and unlocks the rest; the model is only made
    // editable when it really is a DataSetModel.
    DataSet* table = grid->table();
    for (int c = 0; c < table->fieldCount(); ++c)
        table->fieldDef(c).readOnly = c < readOnly;
    if (auto* model = qobject_cast<DataSetModel*>(grid->model()))
        model->setEditable(true);
    // Double click is left out of the triggers because the members grid uses double click to load
    // a row into the edit panel.
    grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                          QAbstractItemView::SelectedClicked);
}

} // namespace

// Replaces the shared state with a default one, clearing both the chosen person and any pending
// update.
void Tper_sub_f::resetKeptState() {
    kept() = KeptState{};
}

Tper_sub_f::Tper_sub_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("per_sub_f"));
    setWindowTitle(QStringLiteral("per_sub_f"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    // m_filter and m_record are local sets whose fields are defined right here; the kind, member,
    // person and percentage sets get no fields here and are filled by openTable.
    m_kinds = new DataSet(QStringLiteral("CDS_Per_Kind"), this);
    m_filter = new DataSet(QStringLiteral("CDS_Filter"), this);
    m_filter->addField(QStringLiteral("c_kind"), FieldType::Integer);
    m_record = new DataSet(QStringLiteral("CDS_per_sub_UI"), this);
    m_record->addField(QStringLiteral("cp"), FieldType::Integer);
    m_record->addField(QStringLiteral("c_kind"), FieldType::Integer);
    m_record->addField(QStringLiteral("code_per_sub"), FieldType::Integer);
    m_record->addField(QStringLiteral("percentage"), FieldType::Float);
    m_record->addField(QStringLiteral("c_grade"), FieldType::Integer);
    m_record->addField(QStringLiteral("vo"), FieldType::Integer);
    m_record->addField(QStringLiteral("act"), FieldType::Boolean);
    m_record->addField(QStringLiteral("wt"), FieldType::Boolean);
    m_members = new DataSet(QStringLiteral("CDS_Per_Sub"), this);
    m_persons = new DataSet(QStringLiteral("CDS_per"), this);
    m_percentages = new DataSet(QStringLiteral("CDS_2805"), this);

    auto button = [](const char* name, const QString& caption, const QString& hint, QWidget* owner) {
        return formButton(owner, name, caption, hint);
    };
    auto edit = [](const char* name, QWidget* owner) {
        auto* e = new QLineEdit(owner);
        e->setObjectName(QLatin1String(name));
        return e;
    };

    // The kind bar.
    auto* kindBar = new QWidget(this);
    kindBar->setObjectName(QStringLiteral("P_Kind"));
    kindBar->setFixedHeight(37);
    // Lists m_kinds by c_kind, shows n_kind, and writes the chosen key into m_filter's c_kind,
    // which filterKind later reads back through key().
    m_kind = new LookupCombo(m_kinds, QStringLiteral("c_kind"), QStringLiteral("n_kind"), kindBar);
    m_kind->setObjectName(QStringLiteral("DBLCB_n_kind"));
    m_kind->setMaxVisibleItems(50);
    m_kind->setMinimumWidth(260);
    m_kind->bindTo(m_filter, QStringLiteral("c_kind"));
    setBaseColour(m_kind, moneyGreen);
    auto* kindLayout = new QHBoxLayout(kindBar);
    kindLayout->setContentsMargins(6, 4, 6, 4);
    kindLayout->addWidget(m_kind);
    kindLayout->addStretch(1);

    // The edit panel.
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("P_Edit"));
    panel->setFixedHeight(124);
    m_search = edit("E_Search_Per", panel);
    m_search->setPlaceholderText(QStringLiteral("جستجو"));
    m_search->setToolTip(QStringLiteral("جستجو  و اضافه شخص"));
    setBaseColour(m_search, skyBlue);
    QPushButton* newPersonButton = button("BB_Menu", QStringLiteral("..."), QStringLiteral("شخص جدید"), panel);
    newPersonButton->setFixedWidth(40);
    m_selectedCp = edit("E_selected_cp", panel);
    m_selectedCp->setReadOnly(true);
    m_selectedNp = edit("E_selected_np", panel);
    m_selectedNp->setReadOnly(true);
    m_code = edit("DBE_code_per_sub", panel);
    m_percentage = edit("DBE_percentage", panel);
    m_vo = edit("DBE_vo", panel);
    // The grade list comes from a shared main table, and the chosen key is written into m_record's
    // c_grade.
    m_grade = new LookupCombo(&mainTables().lookup_ser_cost_c_kind, QStringLiteral("c_combo"),
                              QStringLiteral("n_combo"), panel);
    m_grade->setObjectName(QStringLiteral("DBLCB_n_grade"));
    m_grade->setToolTip(QStringLiteral("n_grade"));
    m_grade->setMaxVisibleItems(30);
    m_grade->setLayoutDirection(Qt::RightToLeft);
    m_grade->bindTo(m_record, QStringLiteral("c_grade"));
    m_act = new QCheckBox(QStringLiteral("فعال"), panel);
    m_act->setObjectName(QStringLiteral("DBCB_act"));
    m_wt = new QCheckBox(QStringLiteral("وب"), panel);
    m_wt->setObjectName(QStringLiteral("DBCB_wt"));

    m_save = button("BB_Save", QStringLiteral("ذخيره (F8)"), QStringLiteral("ذخيره (F8)"), panel);
    m_insert = button("BB_Insert", QStringLiteral("Insert Add"), QStringLiteral("Insert Add"), panel);
    m_update = button("BB_update", QStringLiteral("Update Edit"), QStringLiteral("Update Edit"), panel);
    m_delete = button("BB_Del", QStringLiteral("Delete"), QStringLiteral("Delete"), panel);
    m_cancel = button("BB_Cancel", QStringLiteral("لغو تغييرات (F9)"), QStringLiteral("لغو تغييرات (F9)"), panel);
    QPushButton* printButton = button("BB_Print", QStringLiteral("Print"), QStringLiteral("Print"), panel);
    QPushButton* searchButton = button("BB_Search", QStringLiteral("Search"), QStringLiteral("Search"), panel);
    // Save and cancel start disabled; setBrowsing(false) enables save, and startUpdate enables
    // cancel.
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);

    auto* fields = new QGridLayout;
    auto label = [panel](const QString& text) { return new QLabel(text, panel); };
    fields->addWidget(m_search, 0, 0);
    fields->addWidget(newPersonButton, 0, 1);
    fields->addWidget(label(QStringLiteral("شماره شخص انتخابی")), 0, 2);
    fields->addWidget(m_selectedCp, 0, 3);
    fields->addWidget(label(QStringLiteral("نام شخص انتخابی")), 0, 4);
    fields->addWidget(m_selectedNp, 0, 5, 1, 3);
    fields->addWidget(label(QStringLiteral("کد ارتباط")), 1, 0);
    fields->addWidget(m_code, 1, 1);
    fields->addWidget(label(QStringLiteral("درصد")), 1, 2);
    fields->addWidget(m_percentage, 1, 3);
    fields->addWidget(m_grade, 1, 4, 1, 2);
    fields->addWidget(label(QStringLiteral("ترتیب نمایش")), 1, 6);
    fields->addWidget(m_vo, 1, 7);
    fields->addWidget(m_act, 1, 8);
    fields->addWidget(m_wt, 1, 9);
    auto* toolbar = new QHBoxLayout;
    for (QPushButton* b : {m_save, m_insert, m_update, m_delete, m_cancel, printButton, searchButton})
        toolbar->addWidget(b);
    toolbar->addStretch(1);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(6, 2, 6, 2);
    panelLayout->addLayout(fields);
    panelLayout->addLayout(toolbar);

    // The page control: the members, and the service percentages.
    m_pages = new QTabWidget(this);
    auto* listPage = new QWidget(m_pages);
    m_personGrid = new DataGrid(m_persons, listPage);
    m_personGrid->setObjectName(QStringLiteral("DBG_Per"));
    m_personGrid->setAlternateMoneyGreen(true);
    // Hidden until a search returns rows; the person grid and the members grid share the list page
    // and swap visibility.
    m_personGrid->hide();
    m_memberGrid = new DataGrid(m_members, listPage);
    m_memberGrid->setObjectName(QStringLiteral("DBG_Per_Sub"));
    setBaseColour(m_memberGrid, infoBackground);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_personGrid, 1);
    listLayout->addWidget(m_memberGrid, 1);
    m_pages->addTab(listPage, QStringLiteral("   [  لیست  ]     "));

    auto* percentagePage = new QWidget(m_pages);
    QPushButton* show2805 = button("BB_Show_Percentage_2805", QStringLiteral("نمایش لیست از سرویس "),
                                   QString(), percentagePage);
    QPushButton* show2807 = button("BB_Show_Percentage_2807", QStringLiteral("نمایش لیست  از تعرفه"),
                                   QString(), percentagePage);
    m_searchService = edit("E_Search_Ser", percentagePage);
    m_searchService->setPlaceholderText(QStringLiteral("جستجوی نام"));
    QPushButton* save2806 = button("BB_Update_Percentage_2806", QStringLiteral("ذخیره درصد های جدید"), QString(),
                                   percentagePage);
    m_count = new QLabel(percentagePage);
    m_count->setObjectName(QStringLiteral("L_Count"));
    m_count->setToolTip(QStringLiteral("تعدا رکورد"));
    m_percentageGrid = new DataGrid(m_percentages, percentagePage);
    m_percentageGrid->setObjectName(QStringLiteral("DBG_2805"));
    auto* percentageBar = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{show2805, show2807, m_searchService, save2806, m_count})
        percentageBar->addWidget(w);
    percentageBar->addStretch(1);
    auto* percentageLayout = new QVBoxLayout(percentagePage);
    percentageLayout->setContentsMargins(0, 0, 0, 0);
    percentageLayout->addLayout(percentageBar);
    percentageLayout->addWidget(m_percentageGrid, 1);
    m_pages->addTab(percentagePage, QStringLiteral("  [ درصد سرویس  ها ]  "));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(kindBar);
    layout->addWidget(panel);
    layout->addWidget(m_pages, 1);

    // PM_per_sub: on the kind bar, the edit panel and the members grid.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_per_sub"));
    // Adds a named menu action whose triggered signal runs the given callable on this dialog.
    auto item = [this](const char* name, const QString& text, auto slot) {
        QAction* action = m_menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    item("MM_New_Per", QStringLiteral("شخص جدید"), [this] { newPerson(); });
    item("MN_Search_Person", QStringLiteral("جستجوی شخص"), [this] { searchPersons(); });
    item("MN_rest_vo", QStringLiteral("ریست ترتیب نمایش"), [this] { resetOrder(); });
    item("MN_Save_Vo", QStringLiteral("ذخیره ترتیب نمایش"), [this] { saveOrder(); });
    // The same menu pops up at the cursor from the kind bar, the edit panel and the members grid.
    for (QWidget* owner : std::initializer_list<QWidget*>{kindBar, panel, m_memberGrid}) {
        owner->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(owner, &QWidget::customContextMenuRequested, this, [this] { m_menu->popup(QCursor::pos()); });
    }

    // Closing either combo reloads the members; loadMembers itself does nothing until the filter
    // set has been opened in the first show.
    connect(m_kind, &LookupCombo::closedUp, this, [this] { loadMembers(); });
    connect(m_grade, &LookupCombo::closedUp, this, [this] { loadMembers(); });
    connect(m_insert, &QPushButton::clicked, this, [this] { startInsert(); });
    connect(m_update, &QPushButton::clicked, this, [this] { startUpdate(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteMember(); });
    connect(newPersonButton, &QPushButton::clicked, this, [this] { newPerson(); });
    // Searches on every keystroke; searchPersons ignores blank text, so clearing the box keeps the
    // last results.
    connect(m_search, &QLineEdit::textChanged, this, [this] { searchPersons(); });
    connect(m_personGrid, &DataGrid::activated, this, [this] { choosePerson(); });
    connect(m_memberGrid, &QAbstractItemView::doubleClicked, this, [this] { showMemberRow(); });
    connect(show2805, &QPushButton::clicked, this, [this] { loadPercentages(2805); });
    connect(show2807, &QPushButton::clicked, this, [this] { loadPercentages(2807); });
    connect(m_searchService, &QLineEdit::textChanged, this, [this] { filterPercentages(); });
    connect(save2806, &QPushButton::clicked, this, [this] { savePercentages(); });
    // The filter recolours the search box on focus changes, handles Enter in it, and hides the
    // person grid when that grid loses focus.
    m_search->installEventFilter(this);
    m_personGrid->installEventFilter(this);

    resize(1111, 684);
    // The fixed size is only a default; a saved location and size, when present, replaces it.
    restoreLocationSize(this, locationSizePath());
}

Tper_sub_f::~Tper_sub_f() {
    disconnectForDeletion(this);
}

void Tper_sub_f::done(int result) {
    // done is the common exit for accept, reject and the close button, so the geometry is saved on
    // every kind of close.
    keepLocationSize(this, locationSizePath());
    QDialog::done(result);
}

void Tper_sub_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The loading below runs only on the first show; later shows of the same dialog keep their
    // data.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    Write_Prog_Log(QStringLiteral("Begin per_sub_f show"));
    // Clears any unfinished update but keeps the chosen person from an earlier opening.
    kept().updateKey = 0;
    kept().updating = false;
    setWindowTitle(Translate_Text(windowTitle(), Login_Session().languageCode));

    openTable(*m_kinds, 1516, perSubKindsParam(userCode()));
    m_filter->open();
    // One appended row gives the kind combo a record to write its choice into; m_record gets one
    // the same way below.
    m_filter->append();
    m_kind->refresh();
    m_record->open();
    m_record->append();

    // Example: if per_sub_c_kind is 4, the filter's c_kind becomes "4", is posted, and the members
    // of kind 4 load at once; 0 or less leaves the combo empty.
    const int kind = programState().per_sub_c_kind;
    if (kind > 0) {
        m_filter->setValue(m_filter->fieldIndex(u"c_kind"), QString::number(kind));
        m_filter->post();
        m_kind->refresh();
        loadMembers();
    }
    Write_Prog_Log(QStringLiteral("End per_sub_f show"));
}

int Tper_sub_f::filterKind() const {
    return m_kind->key();
}

void Tper_sub_f::loadMembers() {
    if (!m_filter->isActive())
        return;
    const int kind = filterKind();
    // A key below 1 means no kind is chosen, so the members set is closed and the grid emptied.
    if (kind < 1) {
        m_members->close();
        return;
    }
    openTable(*m_members, 1517, perSubMembersParam(kind, userCode()));
    if (hasRows(*m_members)) {
        // Column titles and widths are only set when rows came back; the first three member
        // columns stay read-only.
        captionColumns(m_memberGrid, 100, 1, 200);
        editableFrom(m_memberGrid, 3);
    }
}

void Tper_sub_f::searchPersons() {
    if (m_search->text().trimmed().isEmpty())
        return;
    openTable(*m_persons, 2800, perSubPersonSearchParam(m_search->text(), userCode()));
    const bool rows = hasRows(*m_persons);
    if (rows)
        captionColumns(m_personGrid, 100, 0, 200);
    // With rows, the person grid covers the list; with none, the members grid comes back.
    m_personGrid->setVisible(rows);
    m_memberGrid->setVisible(!rows);
}

void Tper_sub_f::setPerson(int cp, const QString& np) {
    m_selectedCp->setText(QString::number(cp));
    m_selectedNp->setText(np);
    // The person is written in three places: the read-only boxes, the program-wide state and the
    // dialog's kept state.
    programState().selected_cp = cp;
    programState().selected_np = np;
    kept().personCp = cp;
    kept().personNp = np;
}

void Tper_sub_f::choosePerson() {
    if (!hasRows(*m_persons))
        return;
    // cp is converted with toInt, so a non-numeric value becomes 0.
    setPerson(currentText(*m_persons, u"cp").toInt(), currentText(*m_persons, u"np"));
    m_search->clear();
    m_personGrid->hide();
    m_memberGrid->show();
    m_code->setFocus();
}

void Tper_sub_f::showMemberRow() {
    if (!m_members->isActive() || currentText(*m_members, u"cp").isEmpty())
        return;
    setPerson(currentText(*m_members, u"cp").toInt(), currentText(*m_members, u"np"));
    // Only the kind and grade go into m_record; the other values go straight into the edit boxes.
    m_record->setValue(m_record->fieldIndex(u"c_kind"), QString::number(filterKind()));
    m_record->setValue(m_record->fieldIndex(u"c_grade"), currentText(*m_members, u"c_grade"));
    m_code->setText(currentText(*m_members, u"code_per_sub"));
    m_percentage->setText(currentText(*m_members, u"percentage"));
    m_vo->setText(currentText(*m_members, u"vo"));
    // Example: "1", "-1" or "True" count as checked, while an empty value, "0" or anything
    // starting with F or f, such as "false", counts as unchecked.
    const auto marked = [this](QStringView field) {
        const QString v = currentText(*m_members, field).trimmed();
        return !v.isEmpty() && v != QLatin1String("0") && !v.startsWith(QLatin1Char('F'), Qt::CaseInsensitive);
    };
    m_wt->setChecked(marked(u"wt"));
    m_act->setChecked(marked(u"act"));
    m_grade->refresh();
}

void Tper_sub_f::setBrowsing(bool browsing) {
    // Browsing enables insert and update and disables save; editing does the reverse. Cancel is
    // handled by the callers.
    m_insert->setEnabled(browsing);
    m_update->setEnabled(browsing);
    m_save->setEnabled(!browsing);
}

void Tper_sub_f::startInsert() {
    // perSubReady checks that both a person and a kind are chosen, and the failing case moves
    // focus to the control that needs filling.
    switch (perSubReady(kept().personCp, filterKind())) {
    case PerSubReady::NoPerson:
        interaction().showMessage(noPersonMessage());
        m_search->setFocus();
        return;
    case PerSubReady::NoKind:
        interaction().showMessage(noKindMessage(false));
        m_kind->setFocus();
        return;
    case PerSubReady::Ready:
        break;
    }
    // Every field of the working record is emptied, and then the current kind is put back.
    for (int c = 0; c < m_record->fieldCount(); ++c)
        m_record->setValue(c, QString());
    m_record->setValue(m_record->fieldIndex(u"c_kind"), QString::number(filterKind()));
    m_code->clear();
    m_percentage->clear();
    m_vo->clear();
    m_wt->setChecked(false);
    m_act->setChecked(true);
    m_grade->refresh();
    m_code->setFocus();
    setBrowsing(false);
    // updateKey 0 makes the next save take the insert branch.
    kept().updateKey = 0;
    kept().updating = false;
}

void Tper_sub_f::startUpdate() {
    // The current member row is loaded into the panel first, so the panel shows it even when the
    // checks below stop the update.
    showMemberRow();
    const QString cp = currentText(*m_members, u"cp");
    if (cp.isEmpty() || currentText(*m_members, u"c_kind").isEmpty())
        return;
    m_code->setFocus();
    setBrowsing(false);
    m_cancel->setEnabled(true);
    // The key is the member's cp; save itself sends kept().personCp, which showMemberRow has just
    // set from the same row.
    kept().updateKey = cp.toInt();
    kept().updating = true;
}

PerSubMember Tper_sub_f::editedMember() const {
    PerSubMember m;
    m.codePerSub = m_code->text().trimmed();
    m.percentage = m_percentage->text().trimmed();
    // A grade key of 0 or less is sent as an empty string.
    m.cGrade = m_grade->key() > 0 ? QString::number(m_grade->key()) : QString();
    m.vo = m_vo->text().trimmed();
    m.wt = m_wt->isChecked();
    m.act = m_act->isChecked();
    return m;
}

void Tper_sub_f::save() {
    // Example: after startInsert updateKey is 0, so the insert question is asked and operation
    // 2801 runs; after startUpdate on cp 57 it is 2802.
    const bool updating = kept().updateKey > 0 && kept().updating;
    if (!interaction().askYesNo(updating ? perSubUpdateQuestion() : perSubInsertQuestion()))
        return;
    const QString param = perSubMemberParam(kept().personCp, filterKind(), editedMember(), userCode());
    const int saved = execOperation(updating ? 2802 : 2801, param);
    // A result above 0 is used as the cp to locate after the reload; 0 or less leaves the panel in
    // editing mode.
    if (saved <= 0)
        return;
    loadMembers();
    if (m_members->isActive())
        m_members->locate(QStringLiteral("cp"), QString::number(saved));
    setBrowsing(true);
    m_cancel->setEnabled(false);
    m_memberGrid->setFocus();
    kept().updateKey = 0;
    kept().updating = false;
}

void Tper_sub_f::deleteMember() {
    const QString cp = currentText(*m_members, u"cp");
    const QString kind = currentText(*m_members, u"c_kind");
    // Needs an open members set whose current row has both a cp and a kind; the confirmation
    // question shows the cp.
    if (!m_members->isActive() || cp.isEmpty() || kind.isEmpty())
        return;
    if (!interaction().askYesNo(perSubDeleteQuestion(cp)))
        return;
    if (execOperation(2803, perSubDeleteParam(cp, kind, userCode())) > 0)
        loadMembers();
}

void Tper_sub_f::reloadSharedLists(int kind) {
    MainTables& t = mainTables();
    // Only kinds 2 and 3 reload a shared main table; any other kind reloads nothing.
    if (kind == 2)
        openTable(t.CDS_expert, 1514, spParam({userCode()}));
    else if (kind == 3)
        openTable(t.CDS_technician, 1510, lookupKey());
}

void Tper_sub_f::resetOrder() {
    // The question is asked before the row check, so on an empty list the user is still asked and
    // then nothing happens.
    if (!interaction().askYesNo(resetOrderQuestion()) || !hasRows(*m_members))
        return;
    const int kind = filterKind();
    execOperation(2809, resetDisplayOrderParam(Login_Session().sessionPrefix, kind));
    reloadSharedLists(kind);
    loadMembers();
}

void Tper_sub_f::saveOrder() {
    if (!interaction().askYesNo(saveOrderQuestion()) || !hasRows(*m_members))
        return;
    const int kind = filterKind();
    const QString prefix = Login_Session().sessionPrefix;
    const int cpColumn = m_members->fieldIndex(u"cp");
    const int voColumn = m_members->fieldIndex(u"vo");
    // A pending grid edit is posted first so that the edited vo values are the ones read below.
    if (m_members->state() != DataSet::State::Browse)
        m_members->post();
    // One operation per row: 12 rows send 12 calls of 2808, and a missing cp or vo column sends an
    // empty string.
    for (int row = 0, n = m_members->recordCount(); row < n; ++row)
        execOperation(2808, displayOrderParam(prefix, cpColumn >= 0 ? m_members->valueAt(row, cpColumn) : QString(),
                                              voColumn >= 0 ? m_members->valueAt(row, voColumn) : QString(), kind));
    reloadSharedLists(kind);
    loadMembers();
}

void Tper_sub_f::loadPercentages(int operation) {
    switch (perSubReady(kept().personCp, filterKind())) {
    case PerSubReady::NoPerson:
        interaction().showMessage(noPersonMessage());
        m_search->setFocus();
        return;
    case PerSubReady::NoKind:
        interaction().showMessage(noKindMessage(true));
        return;
    case PerSubReady::Ready:
        break;
    }
    // Remembered so that savePercentages reloads the same list, from 2805 or 2807.
    m_lastPercentages = operation;
    openTable(*m_percentages, operation, servicePercentagesParam(kept().personCp, filterKind(), userCode()));
    // Reapplies the current service search text to the newly loaded list.
    filterPercentages();
    if (hasRows(*m_percentages)) {
        m_count->setText(QString::number(m_percentages->recordCount()));
        captionColumns(m_percentageGrid, 100, 1, 400);
        // The first two percentage columns stay read-only, and the cursor returns to the first
        // row.
        editableFrom(m_percentageGrid, 2);
        m_percentages->first();
    }
}

void Tper_sub_f::filterPercentages() {
    if (!m_percentages->isActive())
        return;
    const Filter filter = servicePercentageFilter(m_searchService->text());
    m_percentages->setFilter(filter);
    // The filter is switched on only when the text produces one, so clearing the search shows
    // every row again.
    m_percentages->setFiltered(!filter.isEmpty());
}

void Tper_sub_f::savePercentages() {
    if (!hasRows(*m_percentages))
        return;
    // Posts a pending cell edit so that the last typed percentage is included in the saved rows.
    if (m_percentages->state() != DataSet::State::Browse)
        m_percentages->post();
    const int kind = filterKind();
    const int csColumn = m_percentages->fieldIndex(u"cs");
    const int percentageColumn = m_percentages->fieldIndex(u"percentage");
    // Each row is sent separately with 2806 and the results are not checked; the list is reloaded
    // and the saved message shown afterwards in every case.
    for (int row = 0, n = m_percentages->recordCount(); row < n; ++row)
        execOperation(2806, servicePercentageSaveParam(
                                kept().personCp, kind, csColumn >= 0 ? m_percentages->valueAt(row, csColumn) : QString(),
                                percentageColumn >= 0 ? m_percentages->valueAt(row, percentageColumn) : QString(),
                                userCode()));
    loadPercentages(m_lastPercentages);
    interaction().showMessage(percentagesSavedMessage());
}

void Tper_sub_f::newPerson() {
    // The shared person id is cleared to 0 before the quick person form opens.
    programState().person_cp_to_edit = 0;
    Show_per_ui_fast_f();
}

bool Tper_sub_f::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_search) {
        if (event->type() == QEvent::FocusIn) {
            setBaseColour(m_search, Qt::white);
        } else if (event->type() == QEvent::FocusOut) {
            setBaseColour(m_search, skyBlue);
        } else if (isEnterPress(event)) {
            if (!m_search->text().trimmed().isEmpty()) {
                searchPersons();
                if (hasRows(*m_persons))
                    m_personGrid->setFocus();
            }
            return true;
        }
    } else if (watched == m_personGrid && event->type() == QEvent::FocusOut) {
        if (m_personGrid->isVisible()) {
            m_personGrid->hide();
            m_memberGrid->show();
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kv
