/*
 * Dialog for entering or editing one appointment slot. It copies the taken slot from
 * timeingState() into a one-row record, lets the user pick a person and a service through search
 * popups, and on Save runs two check operations and a write before accepting. A FieldBinder and
 * the LookupCombos tie the widgets to record fields, and any code that writes a field directly
 * calls m_binder->refresh() to show it. The constructor builds the widgets and reads the option
 * file; showEvent, on first show only, builds and fills the record and chooses between read-only
 * view and editing. The chosen person is kept in m_personCp/m_personNp, mirrored into
 * programState(), and options are written once on close.
 */
#include "appointments/internal/timeing_insert_edit_f.h"

#include "appointments/internal/namedwidgets.h"
#include "appointments/internal/timeingrules.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/tableview.h"
#include "core/net/spparam.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/quickperson.h"
#include "core/ui/windowparts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

namespace kv {

namespace {

// Serves as the dialog's object name and as the key for both the temp folder and the option file
// path, so renaming it orphans saved window options.
const QString formName = QStringLiteral("timeing_insert_edit_f");

// Supplies the logged-in user's code, which goes as the last parameter to the person search,
// default list, notes check and temporary-number operations.
QString userCode() {
    return Login_Session().userCodeText;
}

// Checkbox captions paired by index with slotFlagNames: caption i labels the checkbox bound to
// field slotFlagNames[i]. Reordering one list without the other mislabels the flags.
const char* const flagCaptions[9] = {"الارم", "انجام شده", "انتظار", "کنسلی", "تاخیر", "نیامده", "رزرو", "خالی", "قفل"};

} // namespace

// Builds every widget, binding and handler, then applies saved options; the record itself gets no
// fields until showEvent calls prepareRecord.
Ttimeing_insert_edit_f::Ttimeing_insert_edit_f(QWidget* parent) : QDialog(parent) {
    setObjectName(formName);
    setLayoutDirection(Qt::RightToLeft);
    MainTables& main = mainTables();
    m_record = new DataSet(QStringLiteral("CDS_Edit_Time"), this);
    m_per = new DataSet(QStringLiteral("CDS_per"), this);
    m_defaultPer = new DataSet(QStringLiteral("CDS_Default_Per"), this);
    m_ser = new TableView(main.CDS_ser, this);

    m_p0 = new QWidget(this);
    m_p0->setObjectName(QStringLiteral("P0"));
    m_defaultGrid = new DataGrid(m_defaultPer, m_p0);
    m_defaultGrid->setObjectName(QStringLiteral("DBG_Default_Per"));
    m_defaultGrid->setToolTip(QStringLiteral("2337   لیست اشخاص پیش فرض نوبت دهی"));
    // Colours default-list cells only when there are at least two rows. A "remain" cell not equal
    // to "0" turns yellow, and other cells in even rows turn sky blue. For example, with three
    // rows, row 0 with remain "0" is sky blue, row 1 with remain "2" is yellow in that column, and
    // row 1's other cells stay uncoloured.
    m_defaultGrid->setCellColour([](const DataSet& t, int row, int field) -> std::optional<QColor> {
        if (t.recordCount() < 2)
            return std::nullopt;
        const int remain = t.fieldIndex(u"remain");
        if (field == remain && remain >= 0 && t.valueAt(row, remain) != QLatin1String("0"))
            return slotYellow;
        if (row % 2 == 0)
            return skyBlue;
        return std::nullopt;
    });
    auto* p0Layout = new QVBoxLayout(m_p0);
    p0Layout->setContentsMargins(0, 0, 0, 0);
    p0Layout->addWidget(m_defaultGrid);
    // 140 is the default height; a saved P0/Height later replaces it, with a floor of 40.
    m_p0->setFixedHeight(140);
    // Hidden until showEvent finds the show-default option enabled.
    m_p0->hide();

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("Panel_Client"));
    auto* grid = new QGridLayout(m_client);
    m_selectedCp = lineEdit(m_client, "E_selected_cp");
    m_selectedNp = lineEdit(m_client, "E_selected_np");
    m_selectedCp->setReadOnly(true);
    m_selectedNp->setReadOnly(true);
    m_selectedCp->setMaximumWidth(80);
    m_searchPer = lineEdit(m_client, "E_Search_Per_From_Server");
    m_searchPer->setPlaceholderText(QStringLiteral("جستجو"));
    m_searchPer->setToolTip(QStringLiteral("جستجوی شخص   -    اضافه کردن شخص   نام,نام خانوادگی,پدر,کدملی,موبایل   -   "
                                           "گزارش ثبت یک تاریخ اپراتور"));
    m_searchSer = lineEdit(m_client, "E_Search_Ser");
    m_searchSer->setPlaceholderText(QStringLiteral("جستجوی خدمت"));
    m_cs = lineEdit(m_client, "DBE_cs");
    m_cs->setMaximumWidth(70);
    m_ns = new LookupCombo(&main.CDS_ser, QStringLiteral("cs"), QStringLiteral("ns"), m_client);
    m_ns->setObjectName(QStringLiteral("DBLCB_ns"));
    m_from = lineEdit(m_client, "DBE_from_time");
    m_to = lineEdit(m_client, "DBE_to_time");
    m_unit = lineEdit(m_client, "DBE_c_unit");
    m_descr = lineEdit(m_client, "DBE_descr");
    m_timeC = lineEdit(m_client, "DBE_time_c");
    m_timeO = lineEdit(m_client, "DBE_time_o");
    m_nr = new LookupCombo(&main.CDS_combo_13_timeing_cr, QStringLiteral("c_combo"), QStringLiteral("n_combo"), m_client);
    m_nr->setObjectName(QStringLiteral("DBLCB_nr"));
    m_kind = new LookupCombo(&main.CDS_Lookup_timeing_c_kind_22, QStringLiteral("c_combo"), QStringLiteral("n_combo"),
                             m_client);
    m_kind->setObjectName(QStringLiteral("DBLCB_n_kind"));
    m_cansel = new LookupCombo(&main.CDS_lookup_timeing_cansel_reason, QStringLiteral("c_combo"),
                               QStringLiteral("n_combo"), m_client);
    m_cansel->setObjectName(QStringLiteral("DBLCB_n_cansel"));
    for (QLineEdit* e : {m_from, m_to, m_timeC, m_timeO})
        e->setMaximumWidth(70);
    auto caption = [this](const QString& text) { return new QLabel(text, m_client); };
    int r = 0;
    grid->addWidget(caption(QStringLiteral("شخص")), r, 0);
    grid->addWidget(m_selectedCp, r, 1);
    grid->addWidget(m_selectedNp, r, 2, 1, 2);
    grid->addWidget(m_searchPer, r, 4, 1, 2);
    ++r;
    grid->addWidget(caption(QStringLiteral("خدمت")), r, 0);
    grid->addWidget(m_cs, r, 1);
    grid->addWidget(m_ns, r, 2, 1, 2);
    grid->addWidget(m_searchSer, r, 4, 1, 2);
    ++r;
    grid->addWidget(caption(QStringLiteral("از ساعت")), r, 0);
    grid->addWidget(m_from, r, 1);
    grid->addWidget(caption(QStringLiteral("تا")), r, 2);
    grid->addWidget(m_to, r, 3);
    grid->addWidget(caption(QStringLiteral("یونیت")), r, 4);
    grid->addWidget(m_unit, r, 5);
    ++r;
    grid->addWidget(caption(QStringLiteral("شروع/ورود")), r, 0);
    grid->addWidget(m_timeC, r, 1);
    grid->addWidget(caption(QStringLiteral("پایان/خروج")), r, 2);
    grid->addWidget(m_timeO, r, 3);
    grid->addWidget(caption(QStringLiteral("نوع")), r, 4);
    grid->addWidget(m_kind, r, 5);
    ++r;
    grid->addWidget(caption(QStringLiteral("نتیجه")), r, 0);
    grid->addWidget(m_nr, r, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("علت کنسلی")), r, 3);
    grid->addWidget(m_cansel, r, 4, 1, 2);
    ++r;
    grid->addWidget(caption(QStringLiteral("شرح")), r, 0);
    grid->addWidget(m_descr, r, 1, 1, 5);
    ++r;
    auto* flagsRow = new QHBoxLayout;
    for (int i = 0; i < 9; ++i) {
        m_flags[i] = new QCheckBox(QString::fromUtf8(flagCaptions[i]), m_client);
        // Object names follow the DBCB_ + field-name pattern, so each checkbox name carries the
        // record field it is bound to.
        m_flags[i]->setObjectName(QStringLiteral("DBCB_") + QLatin1String(slotFlagNames[i]));
        flagsRow->addWidget(m_flags[i]);
    }
    grid->addLayout(flagsRow, r, 0, 1, 6);
    ++r;
    m_edit = new QPushButton(QStringLiteral("  ویرایش"), m_client);
    m_edit->setObjectName(QStringLiteral("BB_Edit"));
    m_save = new QPushButton(QStringLiteral("   ذخیره"), m_client);
    m_save->setObjectName(QStringLiteral("BB_Save"));
    // Save stays disabled until BB_EditClick, which also disables Edit, so the two buttons are
    // never enabled together through these handlers.
    m_save->setEnabled(false);
    auto* menuButton = new QPushButton(QStringLiteral("..."), m_client);
    menuButton->setObjectName(QStringLiteral("BB_Menu"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_edit);
    buttons->addWidget(m_save);
    buttons->addStretch(1);
    buttons->addWidget(menuButton);
    grid->addLayout(buttons, r, 0, 1, 6);

    m_perGrid = new DataGrid(m_per, m_client);
    m_perGrid->setObjectName(QStringLiteral("DBG_Per"));
    // Unlike the default list, the search grid has no striping; it only marks non-zero "remain"
    // cells, and only when more than one row came back.
    m_perGrid->setCellColour([](const DataSet& t, int row, int field) -> std::optional<QColor> {
        const int remain = t.fieldIndex(u"remain");
        if (t.recordCount() > 1 && field == remain && remain >= 0 && t.valueAt(row, remain) != QLatin1String("0"))
            return slotYellow;
        return std::nullopt;
    });
    m_serGrid = new DataGrid(&m_ser->table(), m_client);
    m_serGrid->setObjectName(QStringLiteral("DBG_Ser"));
    // Both popup grids start hidden and are watched by eventFilter, which hides them when they
    // lose focus.
    for (DataGrid* g : {m_perGrid, m_serGrid}) {
        g->hide();
        g->installEventFilter(this);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_p0);
    layout->addWidget(m_client, 1);

    // Bound before the time boxes' own handlers, so a colon they add is the value that stays.
    m_binder = new FieldBinder(m_record, this);
    m_binder->bind(m_cs, QStringLiteral("cs"));
    m_binder->bind(m_from, QStringLiteral("from_time"));
    m_binder->bind(m_to, QStringLiteral("to_time"));
    m_binder->bind(m_unit, QStringLiteral("c_unit"));
    m_binder->bind(m_descr, QStringLiteral("descr"));
    m_binder->bind(m_timeC, QStringLiteral("time_c"));
    m_binder->bind(m_timeO, QStringLiteral("time_o"));
    for (int i = 0; i < 9; ++i)
        m_binder->bind(m_flags[i], QLatin1String(slotFlagNames[i]));
    // The service combo shares field "cs" with m_cs, so typing a code or picking a name both
    // change the same value.
    m_ns->bindTo(m_record, QStringLiteral("cs"));
    m_nr->bindTo(m_record, QStringLiteral("cr"));
    m_kind->bindTo(m_record, QStringLiteral("c_kind"));
    m_cansel->bindTo(m_record, QStringLiteral("c_cansel"));

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_Timeing"));
    // Creates a named action with its shortcut through addMenuItem and wires it to the slot. The
    // actions are made with the dialog as owner, so their shortcuts can work while the menu is
    // closed.
    auto item = [this](QMenu* menu, const char* name, const QString& text, const QKeySequence& keys, auto slot) {
        QAction* action = addMenuItem(this, menu, name, text, keys);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    item(m_menu, "MN_Search_Person", QStringLiteral("جستحوی یک شخص"), QKeySequence(Qt::CTRL | Qt::Key_S),
         [this] { searchPerson(false); });
    item(m_menu, "MN_Refresh_Default_Per", QStringLiteral("بروز کردن لیست پیش فرض اشخاص"),
         QKeySequence(Qt::CTRL | Qt::Key_F5), [this] { loadDefaultPersons(); });
    QMenu* newPer = m_menu->addMenu(QStringLiteral("شخص جدید"));
    newPer->setObjectName(QStringLiteral("MN_New_Person"));
    item(newPer, "MN_New_Person_Fast", QStringLiteral("سریع"), {}, [this] { newPerson(false); });
    item(newPer, "MN_New_Person_Full", QStringLiteral("کامل"), {}, [this] { newPerson(true); });
    item(m_menu, "MN_Per_Descr", QStringLiteral("توضیحات شخص"), {}, [this] { showNotes(); });
    item(m_menu, "MN_Edit", QStringLiteral("ویرایش"), QKeySequence(Qt::Key_F7), [this] { BB_EditClick(); });
    // Save by F8 first moves focus to the Save button, then saves only if Save is enabled, which
    // means Edit has been pressed.
    item(m_menu, "MN_Save", QStringLiteral("ذخیره "), QKeySequence(Qt::Key_F8), [this] {
        m_save->setFocus();
        if (m_save->isEnabled())
            BB_SaveClick();
    });
    item(m_menu, "MN_Exit", QStringLiteral("خروج"), QKeySequence(Qt::Key_Escape), [this] { reject(); });
    // Opens the form's temp folder. If the option file exists, the dialog is closed first: reject
    // reaches done, which writes the options, so the file then opened already holds this session's
    // values. The file name is copied before reject so it is still available afterwards.
    item(m_menu, "MN_Config_File", QStringLiteral("Config File"), {}, [this] {
        interaction().openPath(windowTempFolder(formName));
        if (QFileInfo::exists(m_option->fileName())) {
            const QString file = m_option->fileName();
            reject();
            interaction().openPath(file);
        }
    });
    item(m_menu, "MN_Show_Menu", QStringLiteral("نمایش منو"), QKeySequence(Qt::Key_F1),
         [this] { m_menu->popup(mapToGlobal(QPoint(10, 10))); });

    connect(m_edit, &QPushButton::clicked, this, &Ttimeing_insert_edit_f::BB_EditClick);
    connect(m_save, &QPushButton::clicked, this, &Ttimeing_insert_edit_f::BB_SaveClick);
    connect(menuButton, &QPushButton::clicked, this, [this] { m_menu->popup(QCursor::pos()); });
    // Typing searches on every edit only when the Search_Per_On_Change option is on; otherwise
    // only Enter searches, through eventFilter.
    connect(m_searchPer, &QLineEdit::textEdited, this, [this] {
        if (m_searchOnChange)
            searchPerson(false);
    });
    // Picking from the search results sets the person, clears and hides the search, and moves on
    // to choosing a service.
    connect(m_perGrid, &DataGrid::activated, this, [this] {
        choosePerson(*m_per);
        m_searchPer->clear();
        m_perGrid->hide();
        m_searchSer->setFocus();
    });
    // A default-list pick starts editing if the dialog is still in view mode (Edit enabled).
    // Otherwise it just moves focus on to the service search.
    connect(m_defaultGrid, &DataGrid::activated, this, [this] {
        choosePerson(*m_defaultPer);
        if (m_edit->isEnabled())
            BB_EditClick();
        else
            m_searchSer->setFocus();
    });
    // An empty filter from serviceSearchFilter closes the popup. Otherwise the filtered service
    // grid is laid over the service combo, as wide as combo plus code box plus 5 pixels and at
    // least 80 pixels high.
    connect(m_searchSer, &QLineEdit::textEdited, this, [this](const QString& text) {
        const Filter filter = serviceSearchFilter(text);
        if (filter.isEmpty()) {
            endSearchMatches(*m_ser, *m_serGrid);
            return;
        }
        m_ser->setFilter(filter);
        m_serGrid->setGeometry(m_ns->x(), m_ns->y(), m_ns->width() + m_cs->width() + 5,
                               qMax(80, m_client->height() - 40));
        m_serGrid->show();
        m_serGrid->raise();
    });
    // Writes the chosen service code straight into the record, putting a browsing record into edit
    // first so the field write is accepted, then refreshes the binder so m_cs and m_ns show it.
    connect(m_serGrid, &DataGrid::activated, this, [this] {
        if (!hasRows(m_ser->table()))
            return;
        const QString cs = currentText(m_ser->table(), u"cs");
        if (m_record->state() == DataSet::State::Browse)
            m_record->edit();
        m_record->fieldByName(u"cs").setAsString(cs);
        m_binder->refresh();
        m_searchSer->clear();
        endSearchMatches(*m_ser, *m_serGrid);
        m_from->setFocus();
    });
    // Each time box is handled the same way and only while the record is being edited or inserted.
    for (QLineEdit* box : {m_from, m_to, m_timeC, m_timeO}) {
        connect(box, &QLineEdit::textEdited, this, [this, box] {
            const DataSet::State state = m_record->state();
            if (state != DataSet::State::Edit && state != DataSet::State::Insert)
                return;
            // When withTimeColon returns a value, it replaces the text and the cursor goes after
            // the third character. The record field is named by dropping the "DBE_" prefix of the
            // object name, so "DBE_from_time" writes "from_time" and "DBE_time_c" writes "time_c".
            // A box renamed without that prefix would write to a wrong field name.
            if (const auto text = withTimeColon(box->text())) {
                box->setText(*text);
                box->setCursorPosition(3);
                m_record->fieldByName(box->objectName().mid(4)).setAsString(*text);
            }
            // A full five-character entry such as "09:30" advances focus from From to To, and from
            // To to the unit box; the start/end boxes don't advance.
            if (box->text().trimmed().size() == 5) {
                if (box == m_from)
                    m_to->setFocus();
                else if (box == m_to)
                    m_unit->setFocus();
            }
        });
    }
    // These widgets get focus colouring and Enter handling from eventFilter; m_cansel is not in
    // the list, so it gets neither.
    for (QWidget* w : std::initializer_list<QWidget*>{m_searchPer, m_searchSer, m_cs, m_from, m_to, m_unit, m_descr,
                                                      m_timeC, m_timeO, m_ns, m_kind, m_nr})
        w->installEventFilter(this);

    resize(720, 380);

    // Options are read only if the file exists; otherwise the defaults set above stay:
    // show-default off, panel height 140, search-on-change off.
    m_option = std::make_unique<IniFile>(windowOptionFilePath(formName));
    if (QFileInfo::exists(m_option->fileName())) {
        const IniFile& ini = *m_option;
        placeWindow(this, readFormBounds(ini, normalBounds(this)));
        m_showDefault = optionBoolean(ini, QStringLiteral("Show_Default_Person_timeing_insert_edit_f"),
                                      QStringLiteral("Enabled"), false);
        // A saved height below 40 is raised to 40, so the default-person panel can't collapse
        // completely.
        m_p0->setFixedHeight(qMax(40, optionInteger(ini, QStringLiteral("P0"), QStringLiteral("Height"), 140)));
        m_searchOnChange = optionBoolean(ini, QStringLiteral("Search_Per_On_Change_timeing_insert_edit_f"),
                                         QStringLiteral("Enabled"), false);
    }
}

// disconnectForDeletion runs in the destructor body, before the QObject base deletes the child
// widgets and data sets.
Ttimeing_insert_edit_f::~Ttimeing_insert_edit_f() {
    disconnectForDeletion(this);
}

// Defines the record's columns, including the nine flag booleans in slotFlagNames order and four
// lookup fields that show names for cs, cr, c_cansel and c_kind. It then opens the record and
// appends the single row the dialog works on. It must run once, before any fieldByName call.
void Ttimeing_insert_edit_f::prepareRecord() {
    MainTables& main = mainTables();
    auto add = [this](const char* name, FieldType type, int size = 255) {
        m_record->addField(QLatin1String(name), type, size);
    };
    add("id_timeing", FieldType::Integer);
    add("cp", FieldType::Integer);
    add("cs", FieldType::Integer);
    add("from_time", FieldType::Text, 5);
    add("to_time", FieldType::Text, 5);
    add("c_unit", FieldType::Integer);
    add("descr", FieldType::Text, 1000);
    add("time_c", FieldType::Text, 5);
    add("time_o", FieldType::Text, 5);
    for (const char* flag : slotFlagNames)
        add(flag, FieldType::Boolean);
    add("cr", FieldType::Integer);
    add("c_cansel", FieldType::Integer);
    add("c_kind", FieldType::Integer);
    m_record->addLookupField(QStringLiteral("ns"), QStringLiteral("cs"), &main.CDS_ser, QStringLiteral("cs"),
                             QStringLiteral("ns"));
    m_record->addLookupField(QStringLiteral("nr"), QStringLiteral("cr"), &main.CDS_combo_13_timeing_cr,
                             QStringLiteral("c_combo"), QStringLiteral("n_combo"));
    m_record->addLookupField(QStringLiteral("n_cansel"), QStringLiteral("c_cansel"),
                             &main.CDS_lookup_timeing_cansel_reason, QStringLiteral("c_combo"),
                             QStringLiteral("n_combo"));
    m_record->addLookupField(QStringLiteral("n_kind"), QStringLiteral("c_kind"), &main.CDS_Lookup_timeing_c_kind_22,
                             QStringLiteral("c_combo"), QStringLiteral("n_combo"));
    m_record->open();
    m_record->append();
}

// The guard keeps the setup below to the first show, so hiding and showing again won't append a
// second row or overwrite user edits with the taken slot.
void Ttimeing_insert_edit_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    setWindowTitle(QStringLiteral(" ثبت و ویرایش وقت "));
    if (m_showDefault) {
        loadDefaultPersons();
        m_p0->show();
    }
    prepareRecord();
    const SlotValues& slot = timeingState().taken_slot;
    ProgramState& state = programState();
    // Person priority: the taken slot, if it has both a code and a name, and it is copied into
    // program state; else the previously selected person; else nobody, with program state reset.
    // For example, a slot with cp 0 but a selection of 15 with a name keeps 15.
    if (slot.cp > 0 && !slot.np.isEmpty()) {
        state.selected_cp = slot.cp;
        state.selected_np = slot.np;
        setPerson(slot.cp, slot.np);
    } else if (state.selected_cp > 0 && !state.selected_np.isEmpty()) {
        setPerson(state.selected_cp, state.selected_np);
    } else {
        state.selected_cp = 0;
        state.selected_np.clear();
        setPerson(0, QString());
    }
    auto set = [this](const char* field, const QString& value) {
        m_record->fieldByName(QString::fromLatin1(field)).setAsString(value);
    };
    set("id_timeing", QString::number(timeingState().edit_time_id_timeing));
    set("cs", QString::number(slot.cs));
    set("c_unit", QString::number(slot.c_unit));
    set("from_time", slot.stime);
    set("to_time", slot.etime);
    // Listed in the same order as slotFlagNames, since element i is written to field
    // slotFlagNames[i].
    const bool flags[9] = {slot.alarm,    slot.done,   slot.wait,   slot.cansel, slot.deelay,
                           slot.not_come, slot.reserv, slot.eempty, slot.lock};
    for (int i = 0; i < 9; ++i)
        m_record->fieldByName(QString::fromLatin1(slotFlagNames[i])).setAsBoolean(flags[i]);
    set("cr", QString::number(slot.cr));
    set("c_kind", QString::number(slot.c_kind));
    set("time_c", slot.time_c);
    set("time_o", slot.time_o);
    set("descr", slot.descr);
    set("c_cansel", QString::number(slot.c_cansel));
    // The filled-in values are posted before the binder refresh, so the widgets show the slot.
    // BB_EditClick later calls edit only if the record is in Browse state.
    m_record->post();
    m_binder->refresh();
    if (m_ser->table().isActive()) {
        m_serGrid->translateTitles();
        m_serGrid->setColumnWidths(100, {{0, 500}});
    }
    // With a known person the slot opens read-only with focus on Edit. Without one, editing starts
    // immediately, and BB_EditClick puts focus in the person search.
    if (m_personCp > 0) {
        setEditable(false);
        m_edit->setFocus();
    } else {
        BB_EditClick();
    }
}

// Sets the person in the member fields and the read-only display only; callers that also want
// programState() updated must set it themselves, as choosePerson does.
void Ttimeing_insert_edit_f::setPerson(int cp, const QString& np) {
    m_personCp = cp;
    m_personNp = np;
    m_selectedCp->setText(cp > 0 ? QString::number(cp) : QString());
    m_selectedNp->setText(np);
}

// Reads cp and np from the current row of the given list; an empty list changes nothing.
void Ttimeing_insert_edit_f::choosePerson(DataSet& from) {
    if (!hasRows(from))
        return;
    const int cp = slotCode(currentText(from, u"cp"));
    const QString np = currentText(from, u"np");
    programState().selected_cp = cp;
    programState().selected_np = np;
    setPerson(cp, np);
}

// Only the data widgets are locked; the person and service search boxes stay usable in view mode.
void Ttimeing_insert_edit_f::setEditable(bool on) {
    for (QLineEdit* e : {m_cs, m_from, m_to, m_unit, m_descr, m_timeC, m_timeO})
        e->setReadOnly(!on);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ns, m_nr, m_kind, m_cansel})
        w->setEnabled(on);
    for (QCheckBox* c : m_flags)
        c->setEnabled(on);
}

// Puts the record into edit if it is browsing, unlocks the data widgets and swaps which button is
// enabled. Focus goes to the service search when a person is set, else to the person search.
void Ttimeing_insert_edit_f::BB_EditClick() {
    if (m_record->state() == DataSet::State::Browse)
        m_record->edit();
    setEditable(true);
    (m_personCp > 0 ? m_searchSer : m_searchPer)->setFocus();
    m_save->setEnabled(true);
    m_edit->setEnabled(false);
}

// Builds the slot from the record, taking start and end times from from_time/to_time, and adds the
// person, the expert code and the date from the taken slot. Operation 3758 returning less than 1
// asks the user whether to go on; declining stops there. Then 3759 must return more than 0 before
// 2336 runs, and 2336 must return at least 1 for the dialog to accept. Any failure leaves the
// dialog open with focus on the From box.
void Ttimeing_insert_edit_f::BB_SaveClick() {
    const SlotValues& taken = timeingState().taken_slot;
    SlotValues slot = slotOfCurrentRow(*m_record);
    slot.stime = currentText(*m_record, u"from_time");
    slot.etime = currentText(*m_record, u"to_time");
    const QString text = slotUpdateParam(Login_Session().sessionPrefix, slot.id_timeing, slot, m_personCp,
                                         QString::number(taken.cp_expert), taken.sdate);
    // The book's check-then-write: a soft check the user may pass, a hard check, the write.
    bool go = true;
    if (execOperation(3758, text) < 1)
        go = interaction().askYesNo(QStringLiteral("  ادامه  می دهید ؟  "));
    if (go && execOperation(3759, text) > 0 && execOperation(2336, text) >= 1) {
        accept();
        return;
    }
    m_from->setFocus();
}

// Called when the From box gains focus. It does nothing without an active record, a chosen person
// and the showPersonNotesAuto right. Operation 2480 returning more than 1 opens the person-notes
// form for that person.
void Ttimeing_insert_edit_f::notesCheck() {
    if (!m_record->isActive() || m_personCp <= 0 || !programState().rights.showPersonNotesAuto)
        return;
    ProgramState& state = programState();
    state.descr_cp = m_personCp;
    state.descr_np = m_personNp;
    if (execOperation(2480, spParam({QString::number(m_personCp), userCode()})) > 1)
        Show_per_descr_f();
}

// With enter false (typing), the search only fills and shows or hides the results grid. With enter
// true, an empty box skips to the service search, results move focus into the grid, and no results
// offers a quick add. Operation 3716 gets the trimmed text, "20" and the user code.
void Ttimeing_insert_edit_f::searchPerson(bool enter) {
    const QString text = m_searchPer->text().trimmed();
    if (text.isEmpty()) {
        if (enter)
            m_searchSer->setFocus();
        return;
    }
    openTable(*m_per, 3716, spParam({text, QStringLiteral("20"), userCode()}));
    if (m_per->isActive()) {
        m_perGrid->translateTitles();
        m_perGrid->setColumnWidths(100, {{0, 300}});
    }
    m_perGrid->setGeometry(m_ns->x(), m_ns->y(), qMax(200, m_client->width() - 100),
                           qMax(80, m_client->height() - 100));
    const bool rows = hasRows(*m_per);
    m_perGrid->setVisible(rows);
    m_perGrid->raise();
    if (!enter)
        return;
    if (rows) {
        m_perGrid->setFocus();
        return;
    }
    // A quick-added person is known only by code: the name is cleared, programState() is not
    // updated, and the code is put into the search box.
    const int cp = offerQuickPersonAdd(m_searchPer->text());
    if (cp > 0) {
        m_personCp = cp;
        m_personNp.clear();
        m_selectedCp->setText(QString::number(cp));
        m_selectedNp->clear();
        m_searchPer->setText(QString::number(cp));
        m_searchPer->setFocus();
    }
}

// Fills the default-person list through operation 2337 for this user, widens column 2, and moves
// to its first row when there is one.
void Ttimeing_insert_edit_f::loadDefaultPersons() {
    openTable(*m_defaultPer, 2337, spParam({userCode()}));
    if (m_defaultPer->isActive()) {
        m_defaultGrid->translateTitles();
        m_defaultGrid->setColumnWidths(100, {{2, 300}});
    }
    if (hasRows(*m_defaultPer))
        m_defaultPer->first();
}

// Zeroing selected_cp before the register form opens means only a value that form sets counts as a
// new person; a previous selection can't be taken for one. The name is not picked up here, only
// the code.
void Ttimeing_insert_edit_f::newPerson(bool full) {
    ProgramState& state = programState();
    state.person_cp_to_edit = 0;
    state.selected_cp = 0;
    full ? Show_Person_Register_F() : Show_per_ui_fast_f();
    if (state.selected_cp <= 0)
        return;
    m_personCp = state.selected_cp;
    m_selectedCp->setText(QString::number(m_personCp));
    m_searchPer->setText(QString::number(m_personCp));
    m_searchPer->setFocus();
    Write_Prog_Log(QStringLiteral("Check users_permission 2489  "));
    // With permission 2489, that operation is run for the new person and the number it returns is
    // shown to the user.
    if (hasPermission(2489)) {
        const int number = execOperation(2489, spParam({QString::number(state.selected_cp), userCode()}));
        interaction().showMessage(QStringLiteral("  شماره موقت \n\r\n\r") + QString::number(number) +
                                  QStringLiteral("\n\r\n\r") + QStringLiteral(" برای شخص در نظر گرفته شد "));
    }
}

// Needs both a code and a name; a person added through quick add or newPerson has no name here, so
// the notes form won't open for them.
void Ttimeing_insert_edit_f::showNotes() {
    if (m_personCp <= 0 || m_personNp.isEmpty())
        return;
    programState().descr_cp = m_personCp;
    programState().descr_np = m_personNp;
    Show_per_descr_f();
}

// FocusIn whitens line edits, runs notesCheck on From, and fills an empty start/end box with the
// current time as HH:mm while editing. FocusOut greys line edits and closes the popup grids. Enter
// is consumed for the two search boxes and for each widget in the chain; everything else goes to
// QDialog.
bool Ttimeing_insert_edit_f::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool editing = m_record->state() == DataSet::State::Edit || m_record->state() == DataSet::State::Insert;
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            setBaseColour(box, Qt::white);
        if (watched == m_from)
            notesCheck();
        // The current time goes into both the box and the record field, so it is kept even if the
        // user tabs on without typing.
        if ((watched == m_timeC || watched == m_timeO) && editing &&
            static_cast<QLineEdit*>(watched)->text().trimmed().isEmpty()) {
            const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm"));
            static_cast<QLineEdit*>(watched)->setText(now);
            m_record->fieldByName(watched == m_timeC ? QStringLiteral("time_c") : QStringLiteral("time_o"))
                .setAsString(now);
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            setBaseColour(box, QColor(192, 192, 192));
        if (watched == m_perGrid)
            m_perGrid->hide();
        if (watched == m_serGrid)
            endSearchMatches(*m_ser, *m_serGrid);
    } else if (isEnterPress(event)) {
        if (watched == m_searchPer) {
            searchPerson(true);
            return true;
        }
        if (watched == m_searchSer) {
            // Enter in the service search enters the result grid only when there is text and at
            // least one match; otherwise it falls through to the code box.
            if (!m_searchSer->text().trimmed().isEmpty() && hasRows(m_ser->table()))
                m_serGrid->setFocus();
            else
                m_cs->setFocus();
            return true;
        }
        // The Enter chain of the data edits.
        const QHash<QWidget*, QWidget*> chain{
            {m_cs, m_ns},      {m_ns, m_from},    {m_from, m_to}, {m_to, m_unit},     {m_unit, m_kind},
            {m_kind, m_descr}, {m_descr, m_save}, {m_nr, m_save}, {m_timeC, m_timeO}, {m_timeO, m_descr}};
        // Each key moves focus to its mapped widget, with m_save as the fallback; Enter on
        // Description or Result lands on Save. Widgets not in the map, such as the popup grids,
        // keep the default Enter handling.
        if (chain.contains(widget)) {
            focusNextInChain(chain, widget, m_save);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Both done and closeEvent call this, and one close can pass through both, so the flag makes sure
// the file is written once. Booleans are stored as -1 for on and 0 for off, and the panel's
// current height is saved as P0/Height.
void Ttimeing_insert_edit_f::writeOptions() {
    if (m_optionsWritten)
        return;
    m_optionsWritten = true;
    // The folder is created first so the option file, which is kept there, can be written on first
    // use.
    QDir().mkpath(windowTempFolder(formName));
    IniFile& ini = *m_option;
    IniFile::Update update(ini); // one replacement of the file holds everything of this close
    writeFormBounds(ini, normalBounds(this));
    ini.writeInteger(QStringLiteral("Show_Default_Person_timeing_insert_edit_f"), QStringLiteral("Enabled"),
                     m_showDefault ? -1 : 0);
    ini.writeInteger(QStringLiteral("P0"), QStringLiteral("Height"), m_p0->height());
    ini.writeInteger(QStringLiteral("Search_Per_On_Change_timeing_insert_edit_f"), QStringLiteral("Enabled"),
                     m_searchOnChange ? -1 : 0);
    update.commit();
}

// Accept, reject and Escape all reach here, so every way of finishing the dialog saves its options
// before closing.
void Ttimeing_insert_edit_f::done(int result) {
    writeOptions();
    QDialog::done(result);
}

// Covers closing from the window frame; writeOptions' guard absorbs a second call if QDialog then
// rejects through done.
void Ttimeing_insert_edit_f::closeEvent(QCloseEvent* event) {
    writeOptions();
    QDialog::closeEvent(event);
}

} // namespace kv
