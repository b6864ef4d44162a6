/*
 * Runs a staff attendance window: a one-row CDS_atten dataset backs the bound editor,
 * CDS_atten_List fills the grid, and CDS_1537_Employee feeds the name drop-down and its typed
 * filter. Insert and Update fill the editor and enable Save and Cancel through m_editState. Save
 * sends 2491, or 2494 when a changed key is held, then reloads the day. Delete, the searches and
 * the device-file import each call a numbered server operation and then refresh the grid. Commands
 * are reachable from buttons, a context menu with function-key shortcuts, and Enter or
 * double-click in the search boxes.
 */
#include "personfile/internal/attendance_f.h"

#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/net/spparam.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"
#include "core/ui/workingrecord.h"
#include "personfile/internal/contactkit.h"
#include "personfile/internal/contactrules.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

namespace kv {

namespace {

const QString formName = QStringLiteral("attendance_f");
// Separator put between the lines of every message box in this file.
const QString lfcr = QStringLiteral("\n\r");

} // namespace

// The parent is not passed to the base constructor; mountWindow receives it once the form is
// built.
Tattendance_f::Tattendance_f(QWidget* parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("attendance_f"));
    setLayoutDirection(Qt::RightToLeft);
    m_staff = new DataSet(QStringLiteral("CDS_1537_Employee"), this);
    m_list = new DataSet(QStringLiteral("CDS_atten_List"), this);
    m_entry = new DataSet(QStringLiteral("CDS_atten"), this);
    m_entry->addField(QStringLiteral("id_atten"), FieldType::Integer);
    m_entry->addField(QStringLiteral("cp"), FieldType::Integer);
    m_entry->addField(QStringLiteral("sdate"), FieldType::Text, 10);
    m_entry->addField(QStringLiteral("stime"), FieldType::Text, 5);
    m_entry->addField(QStringLiteral("c_kind"), FieldType::Integer);

    auto* pages = new QTabWidget(this);
    auto* page = new QWidget(pages);
    m_binder = new FieldBinder(m_entry, this);
    auto* id = new QLabel(page);
    id->setObjectName(QStringLiteral("DBT_id_atten"));
    id->setMinimumWidth(60);
    m_binder->bind(id, QStringLiteral("id_atten"));
    m_searchStaff = contactBox(page, "E_Search_Per", QStringLiteral("جستجوی پرسنل"));
    m_cp = contactBox(page, "DBE_cp");
    m_cp->setFixedWidth(80);
    m_binder->bind(m_cp, QStringLiteral("cp"));
    m_name = new LookupCombo(m_staff, QStringLiteral("cp"), QStringLiteral("np"), page);
    m_name->setObjectName(QStringLiteral("DBLCB_np"));
    m_name->setMaxVisibleItems(30);
    m_name->setMinimumWidth(220);
    m_name->bindTo(m_entry, QStringLiteral("cp"));
    m_sdate = contactBox(page, "DBE_sdate");
    m_binder->bind(m_sdate, QStringLiteral("sdate"));
    m_stime = contactBox(page, "DBE_stime");
    m_stime->setMaxLength(5);
    m_binder->bind(m_stime, QStringLiteral("stime"));
    // Every entry is saved with kind 1: the box only shows it.
    m_kind = contactBox(page, "DBE_c_kind");
    m_kind->setReadOnly(true);
    m_binder->bind(m_kind, QStringLiteral("c_kind"));

    // Insert, Update, Save and Cancel are kept in m_editState so setButtons can switch them
    // together. It is called with true when an entry starts and with false after a save or cancel.
    RecordEdit& recordButtons = m_editState;
    recordButtons.insert = formButton(page, "BB_Insert", QStringLiteral("Insert Add"));
    recordButtons.update = formButton(page, "BB_update", QStringLiteral("Update Edit"));
    recordButtons.save = formButton(page, "BB_Save", QStringLiteral("ذخيره (F8)"));
    recordButtons.cancel = formButton(page, "BB_Cancel", QStringLiteral("لغو تغييرات (F9)"));
    auto* del = formButton(page, "BB_Del", QStringLiteral("Delete"));
    auto* search = formButton(page, "BB_Search", QStringLiteral("Search"));
    recordButtons.setButtons(false);
    m_searchKey = contactBox(page, "E_Search_Id_or_Date", QStringLiteral("کد پذیرش یا تاریخ"));
    m_searchCp = contactBox(page, "E_cp", QStringLiteral("کد شخص"));

    m_sdate->setMaximumWidth(120);
    m_stime->setMaximumWidth(80);
    m_kind->setMaximumWidth(60);
    auto* edits = new QGridLayout;
    edits->addWidget(new QLabel(QStringLiteral("کد"), page), 0, 0);
    edits->addWidget(id, 0, 1);
    edits->addWidget(m_searchStaff, 0, 2);
    edits->addWidget(m_cp, 0, 3);
    edits->addWidget(m_name, 0, 4, 1, 2);
    edits->addWidget(new QLabel(QStringLiteral("تاریخ"), page), 1, 0);
    edits->addWidget(m_sdate, 1, 1);
    edits->addWidget(new QLabel(QStringLiteral("ساعت"), page), 1, 2);
    edits->addWidget(m_stime, 1, 3);
    edits->addWidget(new QLabel(QStringLiteral("نوع"), page), 1, 4);
    edits->addWidget(m_kind, 1, 5);
    edits->setColumnStretch(6, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {recordButtons.insert, recordButtons.update, recordButtons.save, recordButtons.cancel, del})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_searchKey);
    buttons->addWidget(m_searchCp);
    buttons->addWidget(search);
    m_grid = new DataGrid(m_list, page);
    m_grid->setObjectName(QStringLiteral("DBG_atten"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(edits);
    pageLayout->addLayout(buttons);
    pageLayout->addWidget(m_grid, 1);
    pages->addTab(page, QStringLiteral("اضافه / ویرایش"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_atten"));
    // Adds a named menu action with its shortcut and connects it. F5 to F9 mirror the record
    // buttons, and Escape closes the window.
    auto item = [this](const char* name, const QString& text, const QKeySequence& keys, auto slot) {
        connect(addMenuItem(this, m_menu, name, text, keys), &QAction::triggered, this, slot);
    };
    item("MN_Insert", QStringLiteral("Insert"), QKeySequence(Qt::Key_F5), [this] { insertEntry(); });
    item("MN_Update", QStringLiteral("Update"), QKeySequence(Qt::Key_F7), [this] { editEntry(); });
    // F8 saves only while the Save button is enabled, so the shortcut cannot save outside an
    // entry.
    item("MN_Save", QStringLiteral("Save"), QKeySequence(Qt::Key_F8), [this] {
        if (m_editState.save->isEnabled())
            save();
    });
    item("MN_Cancel", QStringLiteral("Cancel"), QKeySequence(Qt::Key_F9), [this] { cancel(); });
    item("MN_Delete", QStringLiteral("Delete"), QKeySequence(Qt::Key_F6), [] {});
    item("MN_Import_Data", QStringLiteral("Import Data    دریافت اطلاعات "), {}, [this] { importDeviceFile(); });
    item("MN_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape), [this] { close(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this] { m_menu->popup(QCursor::pos()); });

    connect(recordButtons.insert, &QPushButton::clicked, this, &Tattendance_f::insertEntry);
    connect(recordButtons.update, &QPushButton::clicked, this, &Tattendance_f::editEntry);
    connect(recordButtons.save, &QPushButton::clicked, this, &Tattendance_f::save);
    connect(recordButtons.cancel, &QPushButton::clicked, this, &Tattendance_f::cancel);
    connect(del, &QPushButton::clicked, this, &Tattendance_f::deleteEntry);
    // The key-or-date box wins when both search boxes have text; with both empty nothing runs.
    connect(search, &QPushButton::clicked, this, [this] {
        if (!m_searchKey->text().isEmpty())
            searchByKeyOrDate();
        else if (!m_searchCp->text().isEmpty())
            searchByStaff();
    });
    connect(m_searchStaff, &QLineEdit::textEdited, this, &Tattendance_f::filterStaff);
    // Picking a name writes its cp into m_entry, so refreshing the binder puts that code into the
    // cp box.
    connect(m_name, &LookupCombo::chosen, m_binder, &FieldBinder::refresh);
    // These boxes route Enter and double-click through eventFilter, for searching and for moving
    // focus.
    for (QWidget* w : std::initializer_list<QWidget*>{m_cp, m_name, m_sdate, m_stime, m_kind, m_searchKey,
                                                      m_searchCp, m_searchStaff})
        w->installEventFilter(this);

    mountWindow(this, parent);
    // A stored position and size override the 900x480 from sizeHint.
    restoreLocationSize(this, windowLocationSizePath(formName));
}

Tattendance_f::~Tattendance_f() {
    disconnectForDeletion(this);
}

QSize Tattendance_f::sizeHint() const {
    return QSize(900, 480);
}

void Tattendance_f::setUpGrid() {
    if (!hasRows(*m_list))
        return;
    m_grid->setColumnWidths(130, {{0, 100}, {1, 50}, {2, 200}});
}

void Tattendance_f::loadDay() {
    // Shows the day's entries: procedure 2493 gets only the server date and the user code, with
    // its first and third slots empty. searchByKeyOrDate reopens the same procedure with
    // attendanceSearchParam.
    openTable(*m_list, 2493,
              spParam({QString(), programState().serverDate, QString(), Login_Session().userCodeText}));
    setUpGrid();
}

void Tattendance_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // m_shownOnce makes the loading below run on the first show only, not each time the window
    // reappears.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The staff list is opened first because the np lookup field and the name drop-down read from
    // it.
    openTable(*m_staff, 1537, Login_Session().withPrefix({}));
    // The field check keeps a second np field from being added. The lookup gives the staff name
    // for the entry's cp and is added before m_entry->open().
    if (m_entry->fieldIndex(u"np") < 0) {
        m_entry->addLookupField(QStringLiteral("np"), QStringLiteral("cp"), m_staff, QStringLiteral("cp"),
                                QStringLiteral("np"));
        m_entry->fieldDef(m_entry->fieldIndex(u"np")).size = 50;
    }
    m_entry->open();
    startRecordEdit(*m_entry);
    m_binder->refresh();
    m_name->refresh();
    loadDay();
    setWindowTitle(QStringLiteral("  حضور و غیاب پرسنل "));
    // Nothing is being changed on first show, so a first Save inserts.
    m_editState.forget();
    m_grid->setFocus();
}

void Tattendance_f::insertEntry() {
    dropRecord(*m_entry);
    startRecordEdit(*m_entry);
    putValue(*m_entry, QStringLiteral("sdate"), programState().serverDate);
    // A new entry starts at the server date, the local clock time formatted by attendanceTimeText,
    // and kind 1.
    putValue(*m_entry, QStringLiteral("stime"), attendanceTimeText(QTime::currentTime()));
    putValue(*m_entry, QStringLiteral("c_kind"), QStringLiteral("1"));
    m_binder->refresh();
    m_name->refresh();
    // forget() drops any key left from an earlier Update, so Save inserts this entry.
    m_editState.forget();
    m_searchStaff->setFocus();
    m_editState.setButtons(true);
}

void Tattendance_f::editEntry() {
    const QString id = currentKey(*m_list, u"id_atten");
    if (id.isEmpty())
        return;
    dropRecord(*m_entry);
    startRecordEdit(*m_entry);
    for (const char* f : {"id_atten", "cp", "sdate", "stime", "c_kind"})
        putValue(*m_entry, QLatin1String(f), currentText(*m_list, QString::fromLatin1(f)));
    m_binder->refresh();
    m_name->refresh();
    m_sdate->setFocus();
    m_editState.setButtons(true);
    // changing() stores the row's id, which save() puts first in the 2494 parameters.
    m_editState.changing(id.toInt());
}

void Tattendance_f::save() {
    // Only cp, date and time are read; the kind is sent as a fixed 1, followed by the user code.
    // For cp 15 at 08:30, an insert sends [15, date, 08:30, 1, user], and an update puts the
    // edited id before them.
    const QStringList values = valuesOf(*m_entry, {QStringLiteral("cp"), QStringLiteral("sdate"),
                                                   QStringLiteral("stime")});
    const QString user = Login_Session().userCodeText;
    qint64 result = 0;
    if (m_editState.updating()) {
        if (!interaction().askYesNo(QStringLiteral("  update Record ? : ")))
            return;
        result = execOperation(2494, spParam(QStringList{QString::number(m_editState.editedKey)} + values +
                                             QStringList{QStringLiteral("1"), user}));
    } else {
        if (!interaction().askYesNo(QStringLiteral("  Insert Record ? : ")))
            return;
        result = execOperation(2491, spParam(values + QStringList{QStringLiteral("1"), user}));
    }
    // A failed operation leaves the entry and its buttons as they were, so it can be corrected and
    // saved again.
    if (result <= 0)
        return;
    loadDay();
    m_editState.setButtons(false);
    m_grid->setFocus();
    m_editState.forget();
    dropRecord(*m_entry);
    m_binder->refresh();
    m_name->refresh();
}

void Tattendance_f::cancel() {
    dropRecord(*m_entry);
    m_binder->refresh();
    m_name->refresh();
    m_editState.forget();
    m_editState.setButtons(false);
}

void Tattendance_f::deleteEntry() {
    const QString id = currentKey(*m_list, u"id_atten");
    if (id.isEmpty())
        return;
    if (!confirmDelete(id))
        return;
    execOperation(2495, spParam({id, Login_Session().userCodeText}));
    // The day's list is reloaded afterward, replacing any search result that was shown.
    loadDay();
}

void Tattendance_f::searchByKeyOrDate() {
    if (m_searchKey->text().trimmed().isEmpty())
        return;
    // When attendanceSearchParam gives no parameters, the list is not reopened, but setUpGrid
    // still runs on the rows already shown.
    if (const auto param = attendanceSearchParam(m_searchKey->text(), Login_Session().userCodeText))
        openTable(*m_list, 2493, *param);
    setUpGrid();
}

void Tattendance_f::searchByStaff() {
    const QString cp = m_searchCp->text().trimmed();
    // The staff code box must hold an integer; anything else only shows a message.
    if (!IsInteger(cp)) {
        interaction().showMessage(QStringLiteral(" no cp to select"));
        return;
    }
    openTable(*m_list, 2496, spParam({cp, Login_Session().userCodeText}));
    setUpGrid();
}

void Tattendance_f::filterStaff(const QString& text) {
    const Filter filter = staffFilter(text);
    // An empty filter from staffFilter turns filtering off, so clearing the search box shows all
    // staff again.
    if (filter.isEmpty()) {
        m_staff->setFiltered(false);
        return;
    }
    Write_Prog_Log(filter.toString());
    m_staff->setFilter(filter);
    m_staff->setFiltered(true);
    Write_Prog_Log(QStringLiteral(" Record Count :") + QString::number(m_staff->recordCount()));
    // The list is not dropped down here: an open list takes the keyboard, and the rest of the
    // name would go to it instead of the search box. The list holds only the matches when opened.
}

void Tattendance_f::importDeviceFile() {
    interaction().showMessage(QStringLiteral("  لطفا مسیر فایل اطلاعات دستگاه را مشخص نمایید ") + lfcr + lfcr +
                              lfcr + QStringLiteral("2498"));
    const QString path = interaction().chooseOpenFile(QString(), QString(), QString());
    // A cancelled dialog gives an empty path, which returns here along with paths that are not
    // regular files.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        interaction().showMessage(file.errorString() + lfcr + path);
        return;
    }
    // The file's bytes become text through deviceFileText and are reshaped by
    // attendanceImportText. The result is sent whole with the user code to operation 2498, whose
    // result is reported as the number of rows stored.
    const QString text = attendanceImportText(deviceFileText(file.readAll()));
    const qint64 count = execOperation(2498, spParam({text, Login_Session().userCodeText}));
    // A count of zero or less ends quietly, with no summary.
    if (count <= 0)
        return;
    interaction().showMessage(QStringLiteral("  تعداد رکورد ثبت شده ") + lfcr + QString::number(count) + lfcr +
                              QStringLiteral("  مورد می باشد ") + lfcr +
                              QStringLiteral(" لطفا تاریخ های تراکنش را جستجو نمایید ") + lfcr + lfcr +
                              QStringLiteral("2493") + lfcr + QStringLiteral("2498"));
    // The server date is left in the key box, ready for Enter or a double-click to search it.
    m_searchKey->setText(programState().serverDate);
    m_searchKey->setFocus();
}

bool Tattendance_f::eventFilter(QObject* watched, QEvent* event) {
    // A double-click runs the matching search but is not consumed, so the box still receives it.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_searchKey)
            searchByKeyOrDate();
        else if (watched == m_searchCp)
            searchByStaff();
    }
    if (!isEnterPress(event))
        return QWidget::eventFilter(watched, event);
    if (watched == m_searchKey) {
        searchByKeyOrDate();
        return true;
    }
    if (watched == m_searchCp) {
        searchByStaff();
        return true;
    }
    // Enter on the kind box moves to Save only while Save is enabled; otherwise the chain gets
    // null in its place.
    QWidget* save = m_editState.save->isEnabled() ? m_editState.save : nullptr;
    // Each pair names where Enter on the first widget sends focus: staff search, cp, name, date,
    // time, kind, then Save.
    if (enterMovesFocus(watched, {{m_searchStaff, m_cp},
                                  {m_cp, m_name},
                                  {m_name, m_sdate},
                                  {m_sdate, m_stime},
                                  {m_stime, m_kind},
                                  {m_kind, save}}))
        return true;
    return QWidget::eventFilter(watched, event);
}

void Tattendance_f::closeEvent(QCloseEvent* event) {
    // Position and size are saved as the window closes, keyed by formName like the restore in the
    // constructor.
    closeWithLocationSize(this, event, formName);
}

} // namespace kv
