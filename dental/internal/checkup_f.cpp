/*
 * Lets the user pick a person and then list, add, change or delete that person's check-up visits.
 * Text typed in the search box fills a person list that floats over the editing panel. Choosing a
 * row from it stores the person in checkupPerson() and in the program state, then reloads the
 * visits grid. Insert and update fill the one-row record m_ui, which the binder and lookup combos
 * display. Save sends an update for the remembered key or an insert, depending on m_editedKey and
 * m_editFlag, and then reloads the list. setIdle keeps Insert/Update and Save/Cancel on opposite
 * sides.
 */
#include "dental/internal/checkup_f.h"

#include "dental/internal/examrules.h"
#include "core/ui/windowparts.h"

#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/quickperson.h"
#include "core/ui/workingrecord.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// One name serves as the object name and as the key of the saved position file, so closeEvent
// writes the same file the constructor restores.
const QString formName = QStringLiteral("checkup_f");

// The constructor types each field by its name alone. sdate and descr are text, referred and confr
// are boolean, and every other field is an integer.
const char* const recordFields[] = {"id_checkup", "sdate",  "cp",    "cp_exp",  "cp_tec",   "c_rfr", "c_dia",
                                    "referred",   "confr",  "descr", "c_shift", "c_branch", "ext_id"};

// The logged-in user's code as text, sent with every insert and update.
QString user() {
    return Login_Session().userCodeText;
}

} // namespace

// A function-local static, so the chosen person outlives the window and is offered again the next
// time a check-up window opens during the run.
CheckupPerson& checkupPerson() {
    static CheckupPerson person;
    return person;
}

Tcheckup_f::Tcheckup_f(QWidget* parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("checkup"));
    setLayoutDirection(Qt::RightToLeft);

    // The record gets its plain fields here. Lookup fields over the reason, diagnosis, expert and
    // technician lists are added on first show, after those lists are open.
    m_ui = new DataSet(QStringLiteral("CDS_UI"), this);
    for (const char* f : recordFields) {
        const QString name = QLatin1String(f);
        // For example, "confr" becomes Boolean, "c_shift" becomes Integer and "descr" becomes
        // Text; the size on the next line then gives descr 1000, sdate 10 and the rest 255.
        const FieldType type = name == QLatin1String("sdate") || name == QLatin1String("descr")
                                   ? FieldType::Text
                                   : (name == QLatin1String("referred") || name == QLatin1String("confr")
                                          ? FieldType::Boolean
                                          : FieldType::Integer);
        m_ui->addField(name, type, name == QLatin1String("sdate") ? 10 : (name == QLatin1String("descr") ? 1000 : 255));
    }
    m_visits = new DataSet(QStringLiteral("CDS_checkup"), this);
    m_per = new DataSet(QStringLiteral("CDS_per"), this);
    m_reasons = new DataSet(QStringLiteral("CDS_lookup_c_rfr_20"), this);
    m_diagnoses = new DataSet(QStringLiteral("CDS_lookup_c_dia_21"), this);

    // The person bar.
    auto* top = new QHBoxLayout;
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("E_Search_Per"));
    m_search->setToolTip(QStringLiteral("Search person"));
    m_search->setPlaceholderText(QStringLiteral("             شخص   "));
    m_search->setFixedWidth(170);
    // The filter catches Enter here to run the person search.
    m_search->installEventFilter(this);
    m_selectedCp = new QLineEdit(this);
    m_selectedCp->setObjectName(QStringLiteral("E_selected_cp"));
    m_selectedCp->setToolTip(QStringLiteral("Selected cp"));
    m_selectedCp->setReadOnly(true);
    m_selectedCp->setFixedWidth(70);
    m_selectedNp = new QLineEdit(this);
    m_selectedNp->setObjectName(QStringLiteral("E_selected_np"));
    m_selectedNp->setToolTip(QStringLiteral("Selected np"));
    m_selectedNp->setReadOnly(true);
    m_selectedNp->setFixedWidth(170);
    auto* selectedEvent = new QLineEdit(this);
    selectedEvent->setObjectName(QStringLiteral("E_selected_event"));
    selectedEvent->setToolTip(QStringLiteral("Selected Event"));
    selectedEvent->setReadOnly(true);
    selectedEvent->setFixedWidth(50);
    for (QLineEdit* e : {m_selectedCp, m_selectedNp, selectedEvent})
        setBaseColour(e, infoBackground);
    top->addWidget(m_search);
    top->addWidget(m_selectedCp);
    top->addWidget(m_selectedNp);
    top->addWidget(selectedEvent);
    // Buttons are made by the shared helper, so each one gets its object name, caption and tooltip
    // in a single call.
    auto button = [this](const char* name, const QString& caption, const QString& hint) {
        return formButton(this, name, caption, hint);
    };
    m_insert = button("BB_Insert", QStringLiteral("جدید"), QStringLiteral("Insert Add"));
    m_update = button("BB_update", QStringLiteral("ویرایش"), QStringLiteral("Update Edit"));
    m_save = button("BB_Save", QStringLiteral("ذخیره"), QStringLiteral("ذخيره (F8)"));
    m_cancel = button("BB_Cancel", QStringLiteral("لغو"), QStringLiteral("لغو تغييرات (F9)"));
    m_delete = button("BB_Del", QStringLiteral("حذف"), QStringLiteral("Delete"));
    auto* print = button("BB_Print", QStringLiteral("چاپ"), QStringLiteral("Print"));
    auto* searchButton = button("BB_Search", QStringLiteral("جستجو"), QStringLiteral("Search"));
    for (QPushButton* b : {m_insert, m_update, m_save, m_cancel, m_delete, print, searchButton})
        top->addWidget(b);
    auto* count = new QLabel(QStringLiteral("-----"), this);
    count->setObjectName(QStringLiteral("L_Record_Count"));
    top->addWidget(count);
    top->addStretch(1);

    // The editing record.
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("p1"));
    auto* form = new QGridLayout(m_panel);
    m_binder = new FieldBinder(m_ui, this);
    m_sdate = new QLineEdit(m_panel);
    m_sdate->setObjectName(QStringLiteral("DBE_sdate"));
    m_sdate->setFixedWidth(100);
    m_binder->bind(m_sdate, QStringLiteral("sdate"));
    auto* cpExp = new QLineEdit(m_panel);
    cpExp->setObjectName(QStringLiteral("DBE_cp_exp"));
    cpExp->setEnabled(false);
    cpExp->setFixedWidth(70);
    m_binder->bind(cpExp, QStringLiteral("cp_exp"));
    // Each combo shows the list's shown column, writes the key column into the bound record field,
    // and joins m_lookups so refreshEditors can reload every combo at once.
    auto lookup = [this](const char* name, DataSet* list, const char* key, const char* shown, const char* field) {
        auto* box = new LookupCombo(list, QLatin1String(key), QLatin1String(shown), m_panel);
        box->setObjectName(QLatin1String(name));
        box->setMaxVisibleItems(30);
        box->setMinimumWidth(220);
        box->bindTo(m_ui, QLatin1String(field));
        box->installEventFilter(this);
        setBaseColour(box, skyBlue);
        m_lookups << box;
        return box;
    };
    auto* expert = lookup("DBLCB_np_exp", &mainTables().CDS_expert, "cp", "name_expert", "cp_exp");
    // The expert is set on insert from the logged-in user's code and cannot be chosen here; only
    // the technician, reason and diagnosis are picked by hand.
    expert->setEnabled(false);
    m_technician = lookup("DBLCB_np_tec", &mainTables().CDS_technician, "cp", "n_technician", "cp_tec");
    auto* reason = lookup("DBLCB_n_rfr", m_reasons, "c_combo", "n_combo", "c_rfr");
    auto* diagnosis = lookup("DBLCB_n_dia", m_diagnoses, "c_combo", "n_combo", "c_dia");
    m_descr = new QLineEdit(m_panel);
    m_descr->setObjectName(QStringLiteral("DBE_descr"));
    m_binder->bind(m_descr, QStringLiteral("descr"));
    m_referred = new QCheckBox(QStringLiteral("referred"), m_panel);
    m_referred->setObjectName(QStringLiteral("DBCB_referred"));
    // The record holds the flag as the list does: "True" or "False".
    connect(m_referred, &QCheckBox::toggled, this, [this](bool on) {
        // Before the record is opened, or while it holds no row, there is nothing to write into.
        // refreshEditors also blocks this signal while it sets the box, so loading a visit does
        // not start an edit.
        if (!m_ui->isActive() || m_ui->isEmpty())
            return;
        startRecordEdit(*m_ui);
        putValue(*m_ui, QStringLiteral("referred"), on ? QStringLiteral("True") : QStringLiteral("False"));
    });
    for (QWidget* w : {static_cast<QWidget*>(m_sdate), static_cast<QWidget*>(cpExp), static_cast<QWidget*>(m_descr)}) {
        setBaseColour(w, skyBlue);
        w->installEventFilter(this);
    }
    form->addWidget(new QLabel(QStringLiteral("تاریخ"), m_panel), 0, 0);
    form->addWidget(m_sdate, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("متخصص"), m_panel), 0, 2);
    form->addWidget(cpExp, 0, 3);
    form->addWidget(expert, 0, 4);
    form->addWidget(new QLabel(QStringLiteral("تکنسین"), m_panel), 0, 5);
    form->addWidget(m_technician, 0, 6);
    form->addWidget(new QLabel(QStringLiteral("علت مراجعه"), m_panel), 1, 0);
    form->addWidget(reason, 1, 1, 1, 4);
    form->addWidget(new QLabel(QStringLiteral("تشخیص"), m_panel), 1, 5);
    form->addWidget(diagnosis, 1, 6);
    form->addWidget(new QLabel(QStringLiteral("شرح"), m_panel), 2, 0);
    form->addWidget(m_descr, 2, 1, 1, 6);
    form->addWidget(m_referred, 3, 1, 1, 3);
    form->setColumnStretch(7, 1);
    // Enter in each key widget moves focus to the mapped widget. The date jumps straight to the
    // technician, past the disabled expert fields, and the description leads to Save.
    m_enterChain = {{m_sdate, m_technician}, {cpExp, expert},     {expert, m_technician}, {m_technician, reason},
                    {reason, diagnosis},     {diagnosis, m_descr}, {m_descr, m_save}};

    m_grid = new DataGrid(m_visits, this);
    m_grid->setObjectName(QStringLiteral("DBG_checkup"));
    setBaseColour(m_grid, infoBackground);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pc"));
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(2, 2, 2, 2);
    pageLayout->addWidget(m_panel);
    pageLayout->addWidget(m_grid, 1);
    pages->addTab(page, QStringLiteral("checkup"));
    m_pages = pages;

    // The person list is a hidden child of the window itself, so searchPersons can lay it over the
    // tab page without changing any layout.
    m_perGrid = new DataGrid(m_per, this);
    m_perGrid->setObjectName(QStringLiteral("DBG_Per"));
    setBaseColour(m_perGrid, moneyGreen);
    m_perGrid->installEventFilter(this);
    m_perGrid->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(pages, 1);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM"));
    // Escape runs the Exit item and closes the window through closeEvent, which saves its
    // position.
    connect(addMenuItem(this, m_menu, "M_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape)),
            &QAction::triggered, this, [this] { close(); });
    QMenu* printMenu = m_menu->addMenu(QStringLiteral("Print"));
    for (int n = 1; n <= 4; ++n) {
        QMenu* sub = printMenu->addMenu(QString::number(n));
        for (const char* caption : {"Show", "Desgin", "Target"})
            sub->addAction(QLatin1String(caption));
    }
    popUpMenuOn(m_menu, {this});

    // The saved position and size are applied only after the window has been mounted.
    mountWindow(this, parent);
    restoreLocationSize(this, windowLocationSizePath(formName));

    connect(m_perGrid, &DataGrid::activated, this, &Tcheckup_f::choosePerson);
    connect(m_insert, &QPushButton::clicked, this, &Tcheckup_f::BB_InsertClick);
    connect(m_update, &QPushButton::clicked, this, &Tcheckup_f::BB_updateClick);
    connect(m_save, &QPushButton::clicked, this, &Tcheckup_f::BB_SaveClick);
    connect(m_cancel, &QPushButton::clicked, this, &Tcheckup_f::BB_CancelClick);
    connect(m_delete, &QPushButton::clicked, this, &Tcheckup_f::BB_DelClick);
    // The window starts idle: Insert and Update are enabled, while Save and Cancel stay off until
    // a record is being edited.
    setIdle(true);
}

Tcheckup_f::~Tcheckup_f() {
    disconnectForDeletion(this);
}

QSize Tcheckup_f::sizeHint() const {
    return QSize(1000, 560);
}

void Tcheckup_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The setup is handed to m_firstShow rather than run directly in the event, which keeps list
    // opening and record setup out of every show.
    m_firstShow([this] {
        const qint16 language = Login_Session().languageCode;
        setWindowTitle(Translate_Text(QStringLiteral("checkup"), language));
        m_referred->setText(Translate_Text(QStringLiteral("referred"), language));
        // The reason and diagnosis lists are opened before the lookup fields below are added over
        // them.
        openTable(*m_reasons, 1539, Login_Session().userLast({QStringLiteral("20")}));
        openTable(*m_diagnoses, 1539, Login_Session().userLast({QStringLiteral("21")}));
        m_ui->addLookupField(QStringLiteral("np_exp"), QStringLiteral("cp_exp"), &mainTables().CDS_expert,
                             QStringLiteral("cp"), QStringLiteral("name_expert"));
        m_ui->addLookupField(QStringLiteral("np_tec"), QStringLiteral("cp_tec"), &mainTables().CDS_technician,
                             QStringLiteral("cp"), QStringLiteral("n_technician"));
        m_ui->addLookupField(QStringLiteral("n_rfr"), QStringLiteral("c_rfr"), m_reasons, QStringLiteral("c_combo"),
                             QStringLiteral("n_combo"));
        m_ui->addLookupField(QStringLiteral("n_dia"), QStringLiteral("c_dia"), m_diagnoses,
                             QStringLiteral("c_combo"), QStringLiteral("n_combo"));
        // The record is put into editing with no row values, so the editors and the referred
        // toggle have a record to work on.
        startRecordEdit(*m_ui);
        refreshEditors();
        const ProgramState& state = programState();
        CheckupPerson& person = checkupPerson();
        // The program state replaces the stored person only when it holds a value. A selected_cp
        // of 0 keeps the person chosen here earlier.
        if (state.selected_cp > 0)
            person.cp = state.selected_cp;
        if (!state.selected_np.isEmpty())
            person.np = state.selected_np;
        m_selectedCp->setText(person.cp > 0 ? QString::number(person.cp) : QString());
        m_selectedNp->setText(person.np);
        // Visits load only when both code and name are known. Otherwise the list is closed, so no
        // earlier person's visits stay on screen.
        if (person.cp > 0 && !person.np.isEmpty())
            loadVisits();
        else
            m_visits->close();
        m_search->setFocus();
    });
}

void Tcheckup_f::closeEvent(QCloseEvent* event) {
    // The position and size are written from inside closeModuleWindow's callback, under the same
    // path the constructor reads.
    closeModuleWindow(this, event,
                      [this] { writeLocationSizeFile(windowLocationSizePath(formName), normalBounds(this)); });
}

// Pushes the record into every editor. The referred box is set with its signals blocked, so this
// does not write the flag back or start an edit; examFlag turns the stored text into the check
// state.
void Tcheckup_f::refreshEditors() {
    m_binder->refresh();
    for (LookupCombo* box : m_lookups)
        box->refresh();
    const QSignalBlocker quiet(m_referred);
    m_referred->setChecked(examFlag(valueOf(*m_ui, QStringLiteral("referred"))));
}

// Delete is not touched here and stays enabled in both states.
void Tcheckup_f::setIdle(bool idle) {
    m_insert->setEnabled(idle);
    m_update->setEnabled(idle);
    m_save->setEnabled(!idle);
    m_cancel->setEnabled(!idle);
}

// ---------------------------------------------------------------- persons and visits

void Tcheckup_f::searchPersons() {
    // Fills the person list from the typed text.
    quickPersonSearch(*m_per, m_search->text());
    m_perGrid->translateTitles();
    m_perGrid->setColumnWidths(100);
    // The list is placed at the page's top-left corner with the panel's width and the panel's
    // height plus 200 pixels, so it covers the editing panel and the top of the visits grid.
    const QPoint at = m_pages->mapTo(this, QPoint(0, 0));
    m_perGrid->setGeometry(QRect(at, m_panel->size()).adjusted(0, 0, 0, 200));
    // With no match only a message appears; the list is positioned but stays hidden.
    if (hasRows(*m_per)) {
        m_perGrid->show();
        m_perGrid->raise();
        m_perGrid->setFocus();
    } else {
        interaction().showMessage(QStringLiteral(" 0  Record found "));
    }
}

// Runs when a row of the person list is activated. The person goes both to checkupPerson() and to
// the program state, so other windows and the next show see the same choice.
void Tcheckup_f::choosePerson() {
    if (hasRows(*m_per)) {
        CheckupPerson& person = checkupPerson();
        person.cp = currentText(*m_per, u"cp").toInt();
        person.np = currentText(*m_per, u"np");
        m_selectedCp->setText(currentText(*m_per, u"cp"));
        m_selectedNp->setText(person.np);
        programState().selected_cp = person.cp;
        programState().selected_np = person.np;
        m_search->clear();
        m_perGrid->hide();
        m_search->setFocus();
        // A code that does not read as a number gives 0 here, so the visits list is closed instead
        // of loaded.
        if (person.cp > 0)
            loadVisits();
        else
            m_visits->close();
    }
    // The list is hidden in every case, including when it has no rows.
    m_perGrid->hide();
}

void Tcheckup_f::loadVisits() {
    // The visits are opened with parameters the session builds from the chosen person's code.
    openTable(*m_visits, 2844, Login_Session().userLast({QString::number(checkupPerson().cp)}));
    // Titles and column widths are set only when rows came back.
    if (hasRows(*m_visits)) {
        m_grid->translateTitles();
        m_grid->setColumnWidths(100);
    }
}

// ---------------------------------------------------------------- the editing record

void Tcheckup_f::BB_InsertClick() {
    // A visit cannot be started without a person, because the person's code goes into the record's
    // cp field.
    if (checkupPerson().cp < 1) {
        interaction().showMessage(QStringLiteral(" شخص انتخاب نشده "));
        m_search->setFocus();
        return;
    }
    // The earlier record is dropped and a fresh one started with defaults: the server's date,
    // referred "False", the person and, when the user has a code, the expert.
    dropRecord(*m_ui);
    startRecordEdit(*m_ui);
    putValue(*m_ui, QStringLiteral("sdate"), programState().serverDate);
    putValue(*m_ui, QStringLiteral("referred"), QStringLiteral("False"));
    putValue(*m_ui, QStringLiteral("cp"), QString::number(checkupPerson().cp));
    if (Login_Session().userCode > 0)
        putValue(*m_ui, QStringLiteral("cp_exp"), QString::number(Login_Session().userCode));
    // A zero key with the flag off makes Save take the insert path.
    m_editedKey = 0;
    m_editFlag = false;
    refreshEditors();
    m_technician->setFocus();
    setIdle(false);
}

void Tcheckup_f::BB_updateClick() {
    // The key comes from the current row of the visits grid; an empty list or a blank key leaves
    // the window unchanged.
    const QString key = trimmedText(currentText(*m_visits, u"id_checkup"));
    if (!hasRows(*m_visits) || key.isEmpty())
        return;
    // The record starts from this visit alone: nothing of an earlier edit stays.
    dropRecord(*m_ui);
    startRecordEdit(*m_ui);
    // Only these nine fields are copied. confr, c_shift, c_branch and ext_id stay empty in the
    // record.
    for (const char* f : {"id_checkup", "sdate", "cp", "cp_exp", "cp_tec", "c_rfr", "c_dia", "descr", "referred"})
        putValue(*m_ui, QLatin1String(f), currentText(*m_visits, QString::fromLatin1(f)));
    refreshEditors();
    m_technician->setFocus();
    setIdle(false);
    // A key that does not read as a number becomes 0 here, and Save then takes the insert path.
    m_editedKey = key.toInt();
    m_editFlag = true;
}

void Tcheckup_f::BB_SaveClick() {
    // Returns while Save is disabled, so a call in idle state does nothing.
    if (!m_save->isEnabled())
        return;
    qint64 result = 0;
    // An update needs both a positive key and the edit flag; any other combination inserts.
    if (m_editedKey > 0 && m_editFlag) {
        if (!interaction().askYesNo(QStringLiteral("  update Record ? : ")))
            return;
        result = execOperation(2842, checkupUpdateParam(QString::number(m_editedKey), *m_ui, user()));
    } else {
        if (!interaction().askYesNo(QStringLiteral("  Insert Record ? : ")))
            return;
        result = execOperation(2841, checkupInsertParam(*m_ui, user()));
    }
    // A result below 1 leaves the record and the editing state as they are, so the user can
    // correct it and save again.
    if (result < 1) {
        m_technician->setFocus();
        return;
    }
    loadVisits();
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    m_insert->setEnabled(true);
    m_update->setEnabled(true);
    m_grid->setFocus();
    m_editedKey = 0;
    m_editFlag = false;
    // After a save the record is restarted empty and the key and flag are cleared, so the next
    // save cannot reuse the old key.
    dropRecord(*m_ui);
    startRecordEdit(*m_ui);
    refreshEditors();
    if (hasRows(*m_visits))
        m_visits->locate(QStringLiteral("id_checkup"), QString::number(result));
}

void Tcheckup_f::BB_CancelClick() {
    // Cancel discards the record's contents, clears the key and flag, and returns to idle.
    dropRecord(*m_ui);
    startRecordEdit(*m_ui);
    refreshEditors();
    m_editedKey = 0;
    m_editFlag = false;
    setIdle(true);
}

void Tcheckup_f::BB_DelClick() {
    // Deletion works on the current row of the visits grid, not on the record being edited, which
    // stays as it is.
    const QString key = trimmedText(currentText(*m_visits, u"id_checkup"));
    if (!hasRows(*m_visits) || key.isEmpty())
        return;
    if (!interaction().askYesNo(QStringLiteral("  Delete Record :  ") + key + QStringLiteral("   ? ")))
        return;
    // A result of zero or less shows the operation's error and leaves the list unchanged.
    if (execOperation(2843, Login_Session().userLast({key})) <= 0) {
        interaction().showMessage(QStringLiteral(" Delete error  2843 "));
        return;
    }
    loadVisits();
}

bool Tcheckup_f::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Enter with text runs the search and is consumed. Enter in an empty box passes on unchanged.
    if (widget == m_search && isEnterPress(event)) {
        if (!trimmedText(m_search->text()).isEmpty()) {
            searchPersons();
            return true;
        }
        return false;
    }
    // The person list hides when it loses focus, except when a popup took the focus.
    if (widget == m_perGrid && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        m_perGrid->hide();
        return false;
    }
    // Enter on a chained widget moves focus along m_enterChain, with Save as the end target, and
    // is consumed.
    if (widget && isEnterPress(event) && m_enterChain.contains(widget)) {
        focusNextInChain(m_enterChain, widget, m_save);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kv
