/*
 * The appointment book window. The day list and the expert list on the left drive the slot list:
 * their afterScroll hooks call Load_Slots unless m_quiet is set while they are being filled, and
 * Load_Slots also reloads the numbered list tab in view. A working record, m_ui, holds the slot
 * being booked, with lookup fields that name its expert, service, kind and status. Options from an
 * ini file set panel visibility, grid colours and the main tabs' visibility and captions; they are
 * read at construction and written in one update on close. Loading happens once, on first show. An
 * event filter moves Enter between editors and grids and fills empty date and time filter boxes.
 */
#include "appointments/internal/timeing_f.h"

#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/tableview.h"
#include "core/net/spparam.h"
#include "core/report/reportsources.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/session/sessionrecords.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/gridlayout.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/reportprint.h"
#include "core/ui/windowparts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

namespace kv {

namespace {

// Used as the object name and as the key for the option file, the temp folder and the slot grid's
// layout file.
const QString formName = QStringLiteral("timeing_f");

// writeOptions creates this folder before writing, and the Config File menu item opens it.
QString optionFolder() {
    return windowTempFolder(formName);
}

// The filter record belongs to mainTables(), not to this window. Its lookup fields are built the
// first time it is needed while it is inactive.
DataSet& filterRecord() {
    MainTables& t = mainTables();
    if (!t.CDS_Filter.isActive())
        Create_CDS_Filter_Lookup_Fields(t);
    return t.CDS_Filter;
}

// One ini section per main tab. Index i is read and written for tab i of m_pages1, which has
// exactly five tabs: the book, three lists and the settings.
const char* const mainTabSections[5] = {"Show_Tab_Sheet_0_timeing_f", "Show_Tab_Sheet_1_timeing_f",
                                        "Show_Tab_Sheet_2_timeing_f", "Show_Tab_Sheet_3_timeing_f",
                                        "Show_Tab_Sheet_4_timeing_f"};

} // namespace

Ttimeing_f::Ttimeing_f(QWidget* parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("Timeing"));
    setLayoutDirection(Qt::RightToLeft);
    Write_Prog_Log(QStringLiteral("BEGIN FormCreate ..."));

    m_days = new DataSet(QStringLiteral("CDS_daysy"), this);
    m_experts = new DataSet(QStringLiteral("CDS_expert"), this);
    m_slots = new DataSet(QStringLiteral("CDS_timeing"), this);
    m_ui = new DataSet(QStringLiteral("CDS_UI"), this);
    m_per = new DataSet(QStringLiteral("CDS_per"), this);
    m_status402 = new DataSet(QStringLiteral("CDS_1538_CK402_Status"), this);
    m_specialty255 = new DataSet(QStringLiteral("CDS_1538_CK255_Specialty"), this);
    m_reasonRemove401 = new DataSet(QStringLiteral("CDS_1538_CK401_Reason_Remove"), this);
    m_create = new DataSet(QStringLiteral("CDS_Create_Timeing"), this);
    m_percent = new DataSet(QStringLiteral("CDS_5505_Time_c_kind"), this);
    m_3711 = new DataSet(QStringLiteral("CDS_3711"), this);
    m_locks = new DataSet(QStringLiteral("CDS_3754_lock_time"), this);
    m_5506 = new DataSet(QStringLiteral("CDS_5506"), this);
    // Each list is stored with its operation number. 3701 to 3705 fill the slot-list tabs and 3712
    // to 3714 fill main tabs 1 to 3.
    for (int op : {3701, 3702, 3703, 3704, 3705, 3712, 3713, 3714})
        m_lists.append({op, new DataSet(QStringLiteral("CDS_%1").arg(op), this)});
    MainTables& main = mainTables();
    // CDS_ser gets two separate views, so moving the cursor in the booking search does not move it
    // in the search tab, and the other way round.
    m_serBooking = new TableView(main.CDS_ser, this);
    m_serSearch = new TableView(main.CDS_ser, this);
    m_expertSearch = new TableView(main.CDS_expert, this);

    // A new current day reloads the slots, except while loadOnShow fills the lists with m_quiet
    // set.
    m_days->afterScroll = [this](DataSet&) {
        if (!m_quiet)
            Load_Slots();
    };
    // A new expert always reloads the slots. It is copied into the working row only when the
    // expert grid has focus, so moves made by code leave the booked expert alone.
    m_experts->afterScroll = [this](DataSet&) {
        if (m_quiet)
            return;
        Load_Slots();
        if (m_expertGrid && m_expertGrid->hasFocus())
            workingRowExpertFromGrid();
    };

    // The menu and the options both use widgets built here, so the layout must come first. The
    // popup menu is attached to the slot grid, which must already exist.
    buildLayout();
    buildMenu();
    popUpMenuOn(m_menu, {m_slotGrid});

    mountWindow(this, parent, QSize(1200, 680));

    // The option file must exist as an object before readOptions, and writeOptions uses it again
    // on close.
    m_option = std::make_unique<IniFile>(windowOptionFilePath(formName));
    Write_Prog_Log(m_option->fileName());
    readOptions();
    // All three tab sets start at their first page, whatever the options hid or renamed.
    m_pages1->setCurrentIndex(0);
    m_pages2->setCurrentIndex(0);
    m_pages3->setCurrentIndex(0);
    Load_Sepas_Time_Config();
    setupSepas();
    // Registers the slot list for reports as Timeing and lists 3701 to 3703 as DB_3701 to DB_3703.
    // The registrations are held for the window's lifetime.
    m_reportSlots = std::make_unique<ReportDataSetRegistration>(QStringLiteral("Timeing"), m_slots);
    for (int i = 0; i < 3; ++i)
        m_reportLists[i] =
            std::make_unique<ReportDataSetRegistration>(QStringLiteral("DB_%1").arg(3701 + i), list(3701 + i));
    Write_Prog_Log(QStringLiteral("END FormCreate "));
}

Ttimeing_f::~Ttimeing_f() {
    disconnectForDeletion(this);
    // m_srv is unloaded only if it was set.
    if (m_srv)
        nationalService().unload(m_srv);
}

QSize Ttimeing_f::sizeHint() const {
    return QSize(1200, 680);
}

// Linear search over m_lists. A number that was never created, such as 3706, gives nullptr.
DataSet* Ttimeing_f::list(int op) const {
    for (const auto& [number, table] : m_lists)
        if (number == op)
            return table;
    return nullptr;
}

QString Ttimeing_f::userCode() const {
    return Login_Session().userCodeText;
}

// The current day and expert are both taken as trimmed text from their list's current row. Empty
// text means there is none.
QString Ttimeing_f::currentDay() const {
    return currentText(*m_days, u"daysy").trimmed();
}

QString Ttimeing_f::currentExpert() const {
    return currentText(*m_experts, u"cp").trimmed();
}

// ---- Layout

void Ttimeing_f::buildLayout() {
    // Tab 0 of m_pages1 is the book, tabs 1 to 3 show lists 3712 to 3714, and tab 4 holds the
    // settings. This order is what mainTabSections indexes.
    m_pages1 = new QTabWidget(this);
    m_pages1->setObjectName(QStringLiteral("Page_Control_1"));
    auto* book = new QWidget(m_pages1);
    book->setObjectName(QStringLiteral("Tab_Sheet_0"));
    m_pages1->addTab(book, QStringLiteral("نوبت ها"));
    const QString mainCaptions[3] = {QStringLiteral("نمایش2"), QStringLiteral("نمایش3"),
                                     QStringLiteral("نمایش 4")};
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget(m_pages1);
        page->setObjectName(QStringLiteral("Tab_Sheet_%1").arg(i + 1));
        auto* grid = new DataGrid(list(3712 + i), page);
        grid->setObjectName(QStringLiteral("DBG_%1").arg(3712 + i));
        m_listGrids.append({3712 + i, grid});
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(grid);
        m_pages1->addTab(page, mainCaptions[i]);
    }
    auto* settings = new QWidget(m_pages1);
    settings->setObjectName(QStringLiteral("Tab_sheet_4"));
    m_pages1->addTab(settings, QStringLiteral("تنظیمات"));
    buildSettingsTab(settings);

    // The day and expert column keeps its left-to-right order whatever the window's direction.
    auto* left = new QWidget(book);
    // The column is fixed at 290 pixels, with the day grid taking three parts of its height and
    // the expert grid two.
    left->setObjectName(QStringLiteral("Panel_Left"));
    left->setFixedWidth(290);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(2, 2, 2, 2);
    auto* dayBar = new QHBoxLayout;
    m_searchDay = lineEdit(left, "E_Search_Day");
    m_searchDay->setAlignment(Qt::AlignCenter);
    m_searchDay->installEventFilter(this);
    QPushButton* beforeMonth = formButton(left, "BB_Before_Month", QStringLiteral("<<"));
    QPushButton* beforeWeek = formButton(left, "BB_Before_Week", QStringLiteral("<"));
    QPushButton* nextWeek = formButton(left, "BB_Next_Week", QStringLiteral(">"));
    QPushButton* nextMonth = formButton(left, "BB_Next_Month", QStringLiteral(">>"));
    for (QPushButton* b : {beforeMonth, beforeWeek, nextWeek, nextMonth})
        b->setFixedWidth(32);
    dayBar->addWidget(beforeMonth);
    dayBar->addWidget(beforeWeek);
    dayBar->addWidget(m_searchDay, 1);
    dayBar->addWidget(nextWeek);
    dayBar->addWidget(nextMonth);
    m_dayGrid = new DataGrid(m_days, left);
    m_dayGrid->setObjectName(QStringLiteral("DBG_daysy"));
    m_dayGrid->setLayoutDirection(Qt::LeftToRight);
    m_dayGrid->horizontalHeader()->hide();
    // A whole day row is painted yellow when its _off flag is set. No colour is used when the list
    // has fewer than 2 rows or has no _off field.
    m_dayGrid->setCellColour([](const DataSet& t, int row, int) -> std::optional<QColor> {
        const int off = t.fieldIndex(u"_off");
        if (t.recordCount() < 2 || off < 0 || !slotFlag(t.valueAt(row, off)))
            return std::nullopt;
        return slotYellow;
    });
    m_searchExpert = lineEdit(left, "E_Search_Expert");
    m_expertGrid = new DataGrid(m_experts, left);
    m_expertGrid->setObjectName(QStringLiteral("DBG_expert"));
    leftLayout->addLayout(dayBar);
    leftLayout->addWidget(m_dayGrid, 3);
    leftLayout->addWidget(m_searchExpert);
    leftLayout->addWidget(m_expertGrid, 2);

    // Booking and search above the slot lists.
    m_panelSearchTime = new QWidget(book);
    m_panelSearchTime->setObjectName(QStringLiteral("Panel_Search_Time"));
    auto* panelLayout = new QVBoxLayout(m_panelSearchTime);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_pages2 = new QTabWidget(m_panelSearchTime);
    m_pages2->setObjectName(QStringLiteral("Page_Control_2"));
    m_pages2->addTab(buildBookingTab(), QStringLiteral("[ ثبت و ویرایش ]"));
    m_pages2->addTab(buildSearchTab(), QStringLiteral("[ جستجو ]"));
    panelLayout->addWidget(m_pages2);

    // The slot lists.
    m_pages3 = new QTabWidget(book);
    m_pages3->setObjectName(QStringLiteral("Page_Control_3"));
    auto* slotPage = new QWidget(m_pages3);
    slotPage->setObjectName(QStringLiteral("Tab_Sheet_3_0"));
    m_slotGrid = new DataGrid(m_slots, slotPage);
    m_slotGrid->setObjectName(QStringLiteral("DBG_timeing"));
    // Each cell's colour comes from the row's flags. A missing flag field counts as unset, and the
    // second argument marks the id_timeing column so that column can be coloured on its own.
    m_slotGrid->setCellColour([](const DataSet& t, int row, int field) -> std::optional<QColor> {
        if (t.recordCount() < 1)
            return std::nullopt;
        auto flag = [&](const char* name) {
            const int c = t.fieldIndex(QString::fromLatin1(name));
            return c >= 0 && slotFlag(t.valueAt(row, c));
        };
        SlotValues s;
        s.cansel = flag("cansel");
        s.done = flag("done");
        s.lock = flag("lock");
        s.alarm = flag("alarm");
        s.reserv = flag("reserv");
        return slotCellColour(s, field >= 0 && field == t.fieldIndex(u"id_timeing"));
    });
    auto* slotLayout = new QVBoxLayout(slotPage);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    slotLayout->addWidget(m_slotGrid);
    m_pages3->addTab(slotPage, QStringLiteral("[ لیست عادی ]"));
    const QString listCaptions[5] = {QStringLiteral("  [ لیست 1 ]   "), QStringLiteral("  [ لیست2 ]   "),
                                     QStringLiteral("  [ لیست 3 ]  "), QStringLiteral("[ تقویم کاری ]"),
                                     QStringLiteral("[ کلیه وقت های یک شخص ]")};
    // Tab i+1 of m_pages3 shows list 3701+i, so tab 1 is 3701 and tab 5 is 3705. Load_Slots reads
    // this same mapping back from the tab index.
    for (int i = 0; i < 5; ++i) {
        const int op = 3701 + i;
        auto* page = new QWidget(m_pages3);
        page->setObjectName(QStringLiteral("Tab_Sheet_3_%1").arg(i + 1));
        auto* grid = new DataGrid(list(op), page);
        grid->setObjectName(QStringLiteral("DBG_%1").arg(op));
        if (op == 3705)
            grid->setAlternateMoneyGreen(true);
        m_listGrids.append({op, grid});
        // Activating a row opens its slot, in every list except 3704.
        if (op != 3704)
            connect(grid, &DataGrid::activated, this, [this, op] { openListSlot(op); });
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(grid);
        m_pages3->addTab(page, listCaptions[i]);
    }

    // The actions on one slot.
    auto* actions = new QHBoxLayout;
    // The slot actions work on the slot under the grid's cursor.
    QPushButton* timeC = formButton(book, "BB_Time_C", QStringLiteral("ورود"), QStringLiteral("2346    ساعت ورود بیمار"));
    QPushButton* delTimeC = formButton(book, "BB_del_Time_C", QStringLiteral("حذف ورود"));
    QPushButton* startDone = formButton(book, "BB_Start_Done", QStringLiteral("در حال انجام"));
    QPushButton* finishDone = formButton(book, "BB_Finish_Done", QStringLiteral("انجام شده"));
    QPushButton* del = formButton(book, "BB_Del", QStringLiteral("حذف"), QStringLiteral("2344"));
    QPushButton* sms = formButton(book, "BB_SMS", QStringLiteral("SMS"));
    QPushButton* menu = formButton(book, "BB_Menu", QStringLiteral("..."));
    menu->setFixedWidth(40);
    // The menu acts on the slot under the grid's cursor: opening it leaves the focus on the grid.
    menu->setFocusPolicy(Qt::NoFocus);
    for (QPushButton* b : {timeC, delTimeC, startDone, finishDone, del, sms, menu})
        actions->addWidget(b);
    actions->addStretch(1);
    connect(timeC, &QPushButton::clicked, this, &Ttimeing_f::update_time_come_person);
    connect(delTimeC, &QPushButton::clicked, this, &Ttimeing_f::removeArrival);
    connect(startDone, &QPushButton::clicked, this, &Ttimeing_f::startDone);
    connect(finishDone, &QPushButton::clicked, this, &Ttimeing_f::finishDone);
    connect(del, &QPushButton::clicked, this, &Ttimeing_f::Delete_Timeing);
    connect(sms, &QPushButton::clicked, this, &Ttimeing_f::sendSms);
    connect(menu, &QPushButton::clicked, this, [this] { m_menu->popup(QCursor::pos()); });

    // The current slot's texts, hidden unless the options show them.
    m_panelBottom = new QWidget(book);
    // Each edit is bound by name to a field of the slot list, so the edits follow the current slot
    // row.
    m_panelBottom->setObjectName(QStringLiteral("Panel_Bottom"));
    auto* bottom = new QHBoxLayout(m_panelBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    auto* bottomBinder = new FieldBinder(m_slots, this);
    for (const char* name : {"np", "ns", "descr", "n_cansel", "nr", "expert", "n_kind"}) {
        QLineEdit* e = lineEdit(m_panelBottom, name, {}, true);
        bottom->addWidget(e);
        bottomBinder->bind(e, QLatin1String(name));
    }
    // Starts hidden. readOptions shows the panel when its option is on, and writeOptions records
    // whether it is visible.
    m_panelBottom->hide();

    auto* right = new QVBoxLayout;
    right->addWidget(m_panelSearchTime);
    right->addLayout(actions);
    right->addWidget(m_pages3, 1);
    right->addWidget(m_panelBottom);
    auto* bookLayout = new QHBoxLayout(book);
    bookLayout->setContentsMargins(2, 2, 2, 2);
    bookLayout->addLayout(right, 1);
    bookLayout->addWidget(left);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages1);

    // The month and week buttons move 30 or 7 rows through the day list, not calendar days, and
    // they stop at the first or last row.
    connect(beforeMonth, &QPushButton::clicked, this, [this] { moveDays(-30); });
    connect(beforeWeek, &QPushButton::clicked, this, [this] { moveDays(-7); });
    connect(nextWeek, &QPushButton::clicked, this, [this] { moveDays(7); });
    connect(nextMonth, &QPushButton::clicked, this, [this] { moveDays(30); });
    connect(m_searchExpert, &QLineEdit::textEdited, this, &Ttimeing_f::filterExperts);
    connect(m_slotGrid, &DataGrid::activated, this, &Ttimeing_f::takeSlotFromGrid);
    connect(m_pages3, &QTabWidget::currentChanged, this, &Ttimeing_f::listTabShown);
    connect(m_pages1, &QTabWidget::currentChanged, this, &Ttimeing_f::mainTabShown);
    // Both grids are filtered so that Enter moves on, from days to experts and from experts to
    // slots.
    for (QWidget* w : {static_cast<QWidget*>(m_dayGrid), static_cast<QWidget*>(m_expertGrid)})
        w->installEventFilter(this);
}

void Ttimeing_f::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_timeing"));
    auto item = [this](QMenu* menu, const char* name, const QString& text, const QKeySequence& keys, auto slot) {
        QAction* action = addMenuItem(this, menu, name, text, keys);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    item(m_menu, "N_Show_menu", QStringLiteral("نمایش منو"), QKeySequence(Qt::Key_F1),
         [this] { m_menu->popup(mapToGlobal(QPoint(10, 50))); });
    item(m_menu, "MN_Insert_timeing", QStringLiteral("Insert"), QKeySequence(Qt::Key_F5),
         [this] { insertChartSlot(); });
    item(m_menu, "MN_Update_timeing", QStringLiteral("Update"), QKeySequence(Qt::Key_F7), [] {});
    item(m_menu, "MN_Delete_timeing", QStringLiteral("Delete"), QKeySequence(Qt::Key_F6),
         [this] { Delete_Timeing(); });
    item(m_menu, "MN_Time_C", QStringLiteral("ثبت  زمان ورود"), QKeySequence(Qt::ALT | Qt::Key_I),
         [this] { update_time_come_person(); });
    item(m_menu, "MN_Time_O", QStringLiteral("ثبت زمان خروج"), QKeySequence(Qt::ALT | Qt::Key_O),
         [this] { recordExit(); });
    item(m_menu, "Mn_Cancel_time", QStringLiteral("کنسلی  یا لغو  نوبت"), {}, [this] { cancelSlot(); });
    item(m_menu, "MN_Move_Timeing", QStringLiteral("انتقال نوبت"), {}, [this] { moveSlot(); });
    item(m_menu, "MN_Change_np_expert", QStringLiteral("تغییر نام متخصص"), {}, [this] { changeExpert(); });
    item(m_menu, "MN_set_Off_On_day", QStringLiteral("Set Off/On day"), QKeySequence(Qt::ALT | Qt::Key_F),
         [this] { setDayOffOn(); });
    // The restriction dialog reads selected_cp_expert on its first show, so it is set from the
    // current expert before the dialog opens.
    item(m_menu, "MN_timeing_expert_restriction", QStringLiteral("تقویم کاری متخصص"), {}, [this] {
        programState().selected_cp_expert = slotCode(currentExpert());
        Show_timeing_expert_restriction_f();
    });
    buildSepasMenu();
    m_menu->addSeparator();
    item(m_menu, "MN_Search_Person", QStringLiteral("جستجوی شخص"), QKeySequence(Qt::CTRL | Qt::Key_S),
         [this] { searchPersons(false); });
    item(m_menu, "MN_New_Person", QStringLiteral("ثبت جدید شخص"), QKeySequence(Qt::Key_F11),
         [this] { newPerson(); });
    item(m_menu, "MN_Update_Person", QStringLiteral("ویرایش شخص"), {}, [this] { editSlotPerson(); });
    item(m_menu, "N_person_file", QStringLiteral("پرونده شخص"), {}, [this] { openPersonFile(); });
    item(m_menu, "per_desc_MN", QStringLiteral(" توضیحات شخص"), {}, [this] { showPersonNotes(); });
    item(m_menu, "_2462_MN_Create_new_User", QStringLiteral("تعریف کاربر"), {}, [this] { newUser(); });
    m_menu->addSeparator();
    QMenu* print = m_menu->addMenu(QStringLiteral("Print"));
    print->setObjectName(QStringLiteral("MN_Print"));
    // Each of the four List submenus gets Print, Show, Desgin and Target entries. The Print
    // entry's name takes n+1 and the others take n, so List 2 gives Print3, Show2, Desgin2 and
    // arget2. Only Print gets a shortcut, Alt plus the digit n.
    for (int n = 1; n <= 4; ++n) {
        QMenu* sub = print->addMenu(QStringLiteral("List %1").arg(n));
        sub->setObjectName(QStringLiteral("MN_List_%1").arg(n));
        struct Entry {
            const char* caption;
            const char* name;
            int mode;
        };
        for (const Entry& e : {Entry{"Print", "Print%1", ReportPrint}, Entry{"Show", "Show%1", ReportPreview},
                               Entry{"Desgin", "Desgin%1", ReportDesign}, Entry{"Target", "arget%1", ReportOpenFolder}}) {
            const QString name = QString::fromLatin1(e.name).arg(e.mode == ReportPrint ? n + 1 : n);
            QKeySequence keys;
            if (e.mode == ReportPrint)
                keys = QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + n));
            QAction* action = addMenuItem(this, sub, name.toLatin1().constData(), QLatin1String(e.caption), keys);
            connect(action, &QAction::triggered, this, [this, n, mode = e.mode] { printList(n, mode); });
        }
    }
    item(m_menu, "MN_Export_To_Excel", QStringLiteral("Export To Excel"), {}, [this] { exportSlots(); });
    item(m_menu, "SaveGrid1", QStringLiteral("Save    DBGrid Config"), {},
         [] { interaction().showMessage(QStringLiteral("NOK")); });
    item(m_menu, "LoadGrid1", QStringLiteral("Load    DBGrid Config"), {}, [this] { loadGridConfig(); });
    item(m_menu, "DeleteDBGridConfig1", QStringLiteral("Delete DBGrid Config"), {}, [this] { deleteGridConfig(); });
    item(m_menu, "ConfigFile1", QStringLiteral("Config File"), {}, [this] {
        interaction().openPath(optionFolder());
        // When the option file exists, the window is closed before the file itself is opened.
        if (QFileInfo::exists(m_option->fileName())) {
            const QString file = m_option->fileName();
            close();
            interaction().openPath(file);
        }
    });
    item(m_menu, "Exit1", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape), [this] { close(); });
}

// ---- Options

void Ttimeing_f::readOptions() {
    // Without an option file, every setting keeps what the constructor and buildLayout gave it.
    if (!QFileInfo::exists(m_option->fileName()))
        return;
    IniFile& ini = *m_option;
    placeWindow(this, readFormBounds(ini, normalBounds(this)));
    // Each flag defaults to off when missing, except the search panel, which stays visible unless
    // its option says otherwise.
    m_showPersonOnTimeC = optionBoolean(ini, QStringLiteral("Form"), QStringLiteral("show_person_on_time_c"), false);
    m_checkCeiling =
        optionBoolean(ini, QStringLiteral("Check_insura_ceiling_on_update_time_c"), QStringLiteral("Enabled"), false);
    m_searchPerOnChange =
        optionBoolean(ini, QStringLiteral("Search_Per_On_Change_timeing_f"), QStringLiteral("Enabled"), false);
    m_panelBottom->setVisible(
        optionBoolean(ini, QStringLiteral("Panel_Bottom"), QStringLiteral("Visible"), false));
    m_panelSearchTime->setVisible(
        optionBoolean(ini, QStringLiteral("Panel_Search_Time"), QStringLiteral("Visible"), true));
    for (DataGrid* grid : {m_dayGrid, m_expertGrid, m_slotGrid}) {
        const QString text = optionText(ini, grid->objectName(), QStringLiteral("Color"), QString());
        // A colour is applied only when its text parses. An empty or unreadable entry leaves the
        // grid's colour as it is.
        if (const auto colour = colourFromText(text))
            setBaseColour(grid, *colour);
    }
    for (int i = 0; i < 5; ++i) {
        const QString section = QLatin1String(mainTabSections[i]);
        // Every main tab, including the book on tab 0, is hidden unless its section has Enabled
        // set. A missing caption keeps the tab's current text.
        m_tabSwitch[i] = optionBoolean(ini, section, QStringLiteral("Enabled"), false);
        m_pages1->setTabVisible(i, m_tabSwitch[i]);
        const QString caption = optionText(ini, section, QStringLiteral("Caption"), m_pages1->tabText(i));
        m_pages1->setTabText(i, caption);
    }
}

void Ttimeing_f::writeOptions() {
    // The folder is created first because the option file may not exist yet.
    QDir().mkpath(optionFolder());
    IniFile& ini = *m_option;
    IniFile::Update update(ini); // one replacement of the file holds everything of this close
    writeFormBounds(ini, normalBounds(this));
    // True is written as -1 and false as 0.
    ini.writeInteger(QStringLiteral("Check_insura_ceiling_on_update_time_c"), QStringLiteral("Enabled"),
                     m_checkCeiling ? -1 : 0);
    ini.writeInteger(QStringLiteral("Search_Per_On_Change_timeing_f"), QStringLiteral("Enabled"),
                     m_searchPerOnChange ? -1 : 0);
    // isVisibleTo(this) reports what the panel would show inside the window, so its setting is
    // recorded correctly even when the window itself is already hidden at close.
    ini.writeInteger(QStringLiteral("Panel_Bottom"), QStringLiteral("Visible"), m_panelBottom->isVisibleTo(this) ? -1 : 0);
    ini.writeInteger(QStringLiteral("Panel_Search_Time"), QStringLiteral("Visible"),
                     m_panelSearchTime->isVisibleTo(this) ? -1 : 0);
    for (DataGrid* grid : {m_dayGrid, m_expertGrid, m_slotGrid})
        ini.writeString(grid->objectName(), QStringLiteral("Color"),
                        colourToText(grid->palette().color(QPalette::Base)));
    for (int i = 0; i < 5; ++i) {
        const QString section = QLatin1String(mainTabSections[i]);
        ini.writeInteger(section, QStringLiteral("Enabled"), m_tabSwitch[i] ? -1 : 0);
        ini.writeString(section, QStringLiteral("Caption"), m_pages1->tabText(i));
    }
    update.commit();
}

// ---- Showing and loading

void Ttimeing_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The lists and the working row are loaded once, on the first show. Later shows keep the
    // user's place.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    loadOnShow();
}

void Ttimeing_f::loadOnShow() {
    Write_Prog_Log(QString());
    Write_Prog_Log(QStringLiteral("BEGIN FormShow ..."));
    const LoginSession& session = Login_Session();
    // The coded lists the book reads: specialties, removal reasons, national statuses.
    const QPair<int, DataSet*> coded[3] = {{255, m_specialty255}, {401, m_reasonRemove401}, {402, m_status402}};
    // Each coded list is opened through operation 1538 with its kind number, and only if it is not
    // open yet. Status 402 must be open before the working row's n_status lookup uses it.
    for (const auto& [kind, table] : coded) {
        Write_Prog_Log(table->objectName());
        if (!table->isActive())
            openTable(*table, 1538, session.withPrefix({QString::number(kind), QStringLiteral("0"),
                                                         QStringLiteral("0")}));
    }
    // While set, scrolling the day and expert lists does not reload slots for each row passed on
    // the way. Load_Slots runs once, at the end.
    m_quiet = true;
    loadDays();
    const QString today = programState().serverDate;
    // The server date is located as a partial key. If it is not in the list, the user is told and
    // the day cursor stays where the open left it.
    if (hasRows(*m_days) && m_days->hasField(u"daysy") &&
        !m_days->locate(QStringLiteral("daysy"), today, DataSet::PartialKey))
        interaction().showMessage(dayNotFoundMessage(today));
    openTable(*m_experts, 2334, spParam({userCode()}));
    if (hasRows(*m_experts)) {
        m_expertGrid->translateTitles();
        m_expertGrid->setColumnWidths(50, {{0, 150}});
        // A chosen expert is located by its code. With no choice, or no cp field, the first expert
        // is used.
        const int chosen = programState().selected_cp_expert;
        if (chosen <= 0 || !m_experts->hasField(u"cp"))
            m_experts->first();
        else
            m_experts->locate(QStringLiteral("cp"), QString::number(chosen));
    }
    m_quiet = false;
    // The working row must be open before workingRowExpertFromGrid below, which returns early on
    // an inactive m_ui.
    prepareWorkingRow();
    Init_Create_Timeing();
    m_searchDay->setText(today);
    if (mainTables().CDS_ser.isActive()) {
        m_serGrid->translateTitles();
        m_serGrid->setColumnWidths(50, {{0, 300}});
    }
    if (mainTables().CDS_expert.isActive()) {
        m_expertSGrid->translateTitles();
        m_expertSGrid->setColumnWidths(100, {{0, 200}});
    }
    ProgramState& state = programState();
    // The person chosen elsewhere is copied into both pairs of edits and into the timeing state,
    // but only when both a code above 0 and a name are present.
    if (state.selected_cp > 0 && !state.selected_np.isEmpty()) {
        for (QLineEdit* e : {m_selectedCp, m_selectedCpUi})
            e->setText(QString::number(state.selected_cp));
        for (QLineEdit* e : {m_selectedNp, m_selectedNpUi})
            e->setText(state.selected_np);
        timeingState().timeing_selected_cp = state.selected_cp;
        timeingState().timeing_selected_np = state.selected_np;
    }
    workingRowExpertFromGrid();
    Load_Slots();
    Write_Prog_Log(QStringLiteral("END FormShow ..."));
}

void Ttimeing_f::loadDays() {
    openTable(*m_days, 1509, Login_Session().lookupList());
    titleDays();
}

// Titles the day grid when it is open. Columns 2 and 3 are hidden, column 1 is 60 pixels wide and
// the rest are 85.
void Ttimeing_f::titleDays() {
    if (!m_days->isActive())
        return;
    m_dayGrid->translateTitles();
    m_dayGrid->setColumnWidths(85, {{1, 60}});
    QFont bold = m_dayGrid->font();
    bold.setBold(true);
    m_dayGrid->setFont(bold);
    const int columns = m_dayGrid->model()->columnCount();
    for (int c = 0; c < columns; ++c)
        m_dayGrid->setColumnHidden(c, c == 2 || c == 3);
}

void Ttimeing_f::prepareWorkingRow() {
    // The fields are built once and kept across reopenings. Each name in slotFlagNames becomes a
    // Boolean field, which the slot colours also read.
    if (m_ui->fieldCount() == 0) {
        auto add = [this](const char* name, FieldType type, int size = 255) {
            m_ui->addField(QLatin1String(name), type, size);
        };
        add("id_timeing", FieldType::Integer);
        add("cp", FieldType::Integer);
        add("sdate", FieldType::Text, 10);
        add("c_week", FieldType::Integer);
        add("stime", FieldType::Text, 5);
        add("etime", FieldType::Text, 5);
        add("amount", FieldType::Integer);
        add("c_kind", FieldType::Integer);
        add("cs", FieldType::Integer);
        add("cp_expert", FieldType::Integer);
        add("cp_technician", FieldType::Integer);
        add("c_unit", FieldType::Integer);
        add("c_insura", FieldType::Integer);
        add("c_insura_sub", FieldType::Integer);
        add("time_c", FieldType::Text, 5);
        add("time_o", FieldType::Text, 5);
        add("descr", FieldType::Text, 1000);
        add("cr", FieldType::Integer);
        for (const char* flag : slotFlagNames)
            add(flag, FieldType::Boolean);
        add("c_cansel", FieldType::Integer);
        add("c_shift", FieldType::Integer);
        add("c_branch", FieldType::Integer);
        add("c_status", FieldType::Text, 20);
        MainTables& main = mainTables();
        m_ui->addLookupField(QStringLiteral("np_expert"), QStringLiteral("cp_expert"), &main.CDS_expert,
                             QStringLiteral("cp"), QStringLiteral("name_expert"));
        m_ui->addLookupField(QStringLiteral("ns"), QStringLiteral("cs"), &main.CDS_ser, QStringLiteral("cs"),
                             QStringLiteral("ns"));
        m_ui->addLookupField(QStringLiteral("n_kind"), QStringLiteral("c_kind"), &main.CDS_Lookup_timeing_c_kind_22,
                             QStringLiteral("c_combo"), QStringLiteral("n_combo"));
        m_ui->addLookupField(QStringLiteral("n_status"), QStringLiteral("c_status"), m_status402,
                             QStringLiteral("rc"), QStringLiteral("n_combo"));
    }
    if (!m_ui->isActive())
        m_ui->open();
    toIdle();
}

void Ttimeing_f::Load_Slots() {
    // Both lists must be open. Before loadOnShow opens them, scroll hooks reaching here do
    // nothing.
    if (!m_days->isActive() || !m_experts->isActive())
        return;
    const QString day = currentDay();
    const QString expert = currentExpert();
    // Slots load only for a bookable day with an expert chosen. Otherwise the slot list is closed,
    // so the grid shows nothing rather than the last day's slots.
    if (isBookableDay(day) && !expert.isEmpty()) {
        openTable(*m_slots, 2331, slotListParam(Login_Session(), day, expert));
        if (hasRows(*m_slots)) {
            Set_DBG_timeing_Columns();
            m_slots->first();
            setWindowTitle(countCaption(m_slots->recordCount()));
        }
    } else {
        m_slots->close();
    }
    // Tabs 1 to 4 of m_pages3 map to lists 3701 to 3704, so tab 2 reloads 3702 and tab 0 reloads
    // nothing more.
    const int index = m_pages3->currentIndex();
    if (index >= 1 && index <= 4)
        loadList(3700 + index);
}

void Ttimeing_f::Set_DBG_timeing_Columns() {
    if (!hasRows(*m_slots))
        return;
    const QString layoutFile = gridLayoutFilePath(formName, QStringLiteral("DBG_timeing"));
    // A saved layout file is used when it loads. Otherwise every column is shown, titled and set
    // to 80 pixels.
    const bool fromFile = QFileInfo::exists(layoutFile) && loadGridLayout(*m_slotGrid, layoutFile);
    if (m_rc)
        m_rc->setText(QString::number(m_slots->recordCount()));
    if (!fromFile) {
        for (int c = 0, n = m_slotGrid->model()->columnCount(); c < n; ++c)
            m_slotGrid->setColumnHidden(c, false);
        m_slotGrid->translateTitles();
        m_slotGrid->setColumnWidths(80);
    }
}

// Moves one row at a time, so a move can stop early. For example, -7 from row 3 steps to rows 2, 1
// and 0, then stops.
void Ttimeing_f::moveDays(int rows) {
    if (!hasRows(*m_days))
        return;
    const int step = rows > 0 ? 1 : -1;
    for (int i = 0; i < std::abs(rows); ++i) {
        const int row = m_days->currentRow();
        if ((step > 0 && row >= m_days->recordCount() - 1) || (step < 0 && row <= 0))
            break;
        step > 0 ? m_days->next() : m_days->prior();
    }
    m_dayGrid->setFocus();
}

void Ttimeing_f::findDay(const QString& text) {
    const QString day = text.trimmed();
    // Only text that is exactly 10 characters after trimming is searched, and only when the day
    // list is open and has a daysy field.
    if (day.size() != 10 || !m_days->isActive() || !m_days->hasField(u"daysy"))
        return;
    if (m_days->locate(QStringLiteral("daysy"), day, DataSet::PartialKey))
        m_dayGrid->setFocus();
    else
        interaction().showMessage(dayNotFoundMessage(day));
}

void Ttimeing_f::filterExperts(const QString& text) {
    const Filter filter = expertSearchFilter(text);
    // An empty filter turns filtering off and shows every expert.
    if (filter.isEmpty()) {
        m_experts->setFiltered(false);
    } else {
        m_experts->setFilter(filter);
        m_experts->setFiltered(true);
        Write_Prog_Log(filter.toString());
        Write_Prog_Log(QStringLiteral(" Record Count :") + QString::number(m_experts->recordCount()));
    }
    // Filtering can change the current expert without a scroll from the user, so the working row's
    // expert is copied again.
    if (hasRows(*m_experts))
        workingRowExpertFromGrid();
}

void Ttimeing_f::workingRowExpertFromGrid() {
    if (!m_ui->isActive() || !hasRows(*m_experts))
        return;
    // A browsing working row is put into Edit first. An inactive or empty row takes no expert.
    if (m_ui->state() == DataSet::State::Browse)
        m_ui->edit();
    if (m_ui->state() == DataSet::State::Inactive || m_ui->isEmpty())
        return;
    m_ui->fieldByName(u"cp_expert").setAsString(currentExpert());
    // The binder is checked because it may not exist. The expert combo is always refreshed.
    if (m_uiBinder)
        m_uiBinder->refresh();
    m_expertUi->refresh();
}

// ---- Close

void Ttimeing_f::closeEvent(QCloseEvent* event) {
    Write_Prog_Log(QString());
    Write_Prog_Log(QStringLiteral("BEGIN FormClose ..."));
    closeModuleWindow(this, event, [this] {
        if (m_option)
            writeOptions();
    });
    // The edit-time id is cleared on every close, so a slot taken for editing does not carry into
    // the next window.
    timeingState().edit_time_id_timeing = 0;
    Write_Prog_Log(QStringLiteral("END FormClose "));
}

bool Ttimeing_f::eventFilter(QObject* watched, QEvent* event) {
    const bool enter = isEnterPress(event);
    // Tooltips are set each time the mouse enters the button, naming the operations it sends.
    if (event->type() == QEvent::Enter) {
        // The save buttons say what they send once the mouse is over them.
        if (watched == m_save)
            m_save->setToolTip(QStringLiteral("Insert\n\r3721\n\r\n\rUpdate \n\r2336"));
        else if (auto* b = qobject_cast<QPushButton*>(watched); b && b->objectName() == QLatin1String("BB_Take_Time_Not_cp"))
            b->setToolTip(QStringLiteral("ذخیر  نوبت دهی بدون تشکیل پرونده  \n\r\n\r نام و نام خانوادگی و موبایل در قسمت "
                                         "شرح ذخیره شود \n\r\n\r3741\n\r3742"));
    }
    if (watched == m_searchDay) {
        // Enter with a full 10-character day, or a double click, searches the day. Enter is
        // consumed, while the double click is still passed on.
        if ((enter && m_searchDay->text().trimmed().size() == 10) || event->type() == QEvent::MouseButtonDblClick) {
            findDay(m_searchDay->text());
            return enter;
        }
    }
    if (watched == m_dayGrid || watched == m_expertGrid) {
        // Entering the day or expert grid drops a take only while nothing is being booked:
        // a taken slot must survive the walk to its new day and expert.
        if (event->type() == QEvent::FocusIn && m_newTime->isEnabled())
            timeingState().edit_time_id_timeing = 0;
        // Enter in the day grid goes to the expert grid, and Enter in the expert grid goes to the
        // slot grid.
        if (enter) {
            (watched == m_dayGrid ? static_cast<QWidget*>(m_expertGrid) : m_slotGrid)->setFocus();
            return true;
        }
    }
    for (QLineEdit* box : {m_stime, m_etime}) {
        // Enter chains from the start time to the end time, then to the service search box.
        if (watched == box && enter) {
            (box == m_stime ? static_cast<QWidget*>(m_etime) : m_searchSer2)->setFocus();
            return true;
        }
    }
    if (enter) {
        if (watched == m_searchPerUi) {
            Search_Person_By_Text(true);
            return true;
        }
        // Enter in the description saves when saving is enabled, and is consumed either way.
        if (watched == m_descr) {
            if (m_save->isEnabled())
                BB_SaveClick();
            return true;
        }
        if (watched == m_unit) {
            m_descr->setFocus();
            return true;
        }
        if (watched == m_searchSer2) {
            // With text typed and matches shown, Enter goes to the match grid. Otherwise it goes
            // to the service field itself.
            if (!m_searchSer2->text().trimmed().isEmpty() && hasRows(m_serBooking->table()) && m_ser2Grid->isVisible())
                m_ser2Grid->setFocus();
            else
                m_serUi->setFocus();
            return true;
        }
        if (watched == m_searchSer) {
            if (!m_searchSer->text().trimmed().isEmpty() && hasRows(m_serSearch->table()))
                m_serGrid->setFocus();
            else
                m_serS->setFocus();
            return true;
        }
        if (watched == m_searchExpertS) {
            if (!m_searchExpertS->text().trimmed().isEmpty() && hasRows(m_expertSearch->table()))
                m_expertSGrid->setFocus();
            else
                m_expertS->setFocus();
            return true;
        }
        if (watched == m_searchPer) {
            if (!m_searchPer->text().trimmed().isEmpty())
                searchPersons(true);
            return true;
        }
        // In any person field, Enter moves to the person match grid when it is showing rows.
        // Otherwise it stays put.
        for (QLineEdit* f : m_fields)
            if (watched == f) {
                if (m_perUiGrid->isVisible() && hasRows(*m_per))
                    m_perUiGrid->setFocus();
                return true;
            }
    }
    // Enter moves from kind to start time, and from service to unit.
    if (enter && (watched == m_kind || watched == m_serUi)) {
        (watched == m_kind ? static_cast<QWidget*>(m_stime) : m_unit)->setFocus();
        return true;
    }
    // Boxes 0 and 1 are dates and 2 and 3 are times. An empty box gets the server date or the
    // clock's HH:mm when it takes focus.
    for (int i = 0; i < 4; ++i) {
        QLineEdit* box = m_filterTimes[i];
        if (watched != box || event->type() != QEvent::FocusIn || !box->text().trimmed().isEmpty())
            continue;
        // An empty filter date starts at the server's date, an empty time at the clock.
        const QString value = i < 2 ? programState().serverDate
                                    : QTime::currentTime().toString(QStringLiteral("HH:mm"));
        DataSet& filter = filterRecord();
        // The filter field's name is the box's object name minus its first four characters. The
        // value goes into the filter only when that field exists and the filter has a row; the box
        // shows it either way.
        const QString field = box->objectName().mid(4);
        if (filter.hasField(field) && !filter.isEmpty()) {
            if (filter.state() == DataSet::State::Browse)
                filter.edit();
            filter.fieldByName(field).setAsString(value);
        }
        box->setText(value);
    }
    // Only edits placed directly on Tab_Sheet_2_0 change colour. An edit in m_fields goes back to
    // sky blue on losing focus, and any other edit goes back to silver.
    if (auto* box = qobject_cast<QLineEdit*>(watched); box && box->parentWidget() &&
                                                     box->parentWidget()->objectName() == QLatin1String("Tab_Sheet_2_0")) {
        // The booking edits: white while typing; the person fields go back to sky blue, the rest to silver.
        if (event->type() == QEvent::FocusIn)
            setBaseColour(box, Qt::white);
        else if (event->type() == QEvent::FocusOut)
            setBaseColour(box, std::find(std::begin(m_fields), std::end(m_fields), box) != std::end(m_fields)
                                   ? skyBlue
                                   : QColor(192, 192, 192));
    }
    if (event->type() == QEvent::FocusOut) {
        // The person match grids hide as soon as they lose focus, and the search match grids end
        // their matches.
        if (watched == m_perUiGrid || watched == m_perGrid)
            static_cast<QWidget*>(watched)->hide();
        if (watched == m_ser2Grid)
            endSearchMatches(*m_serBooking, *m_ser2Grid);
        if (watched == m_serGrid)
            endSearchMatches(*m_serSearch, *m_serGrid);
        if (watched == m_expertSGrid)
            endSearchMatches(*m_expertSearch, *m_expertSGrid);
    }
    // Nothing above consumes focus or hover events, so they always reach the base filter.
    return QWidget::eventFilter(watched, event);
}

} // namespace kv
