/*
 * Lets the logged-in user see their own appointments, search free times by date range, weekday,
 * service and expert, take or cancel one, send a reservation request, and list the services they
 * received. On first show the window opens the weekday, service, expert and person lists from the
 * server, loads the full and the future appointment lists, then rebuilds a one-record filter table
 * that the combos and date edits write into and fills it with defaults. Search, take, cancel and
 * reserve read that record through search(), turn it into a parameter string with the free
 * functions below, and call the server. After a successful take or cancel both appointment lists
 * reload and the free-time search runs again.
 */
#include "core/base/clientconfig.h"
#include "core/shell/profileform.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/net/gateway.h"
#include "core/net/spparam.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

const QColor silver{192, 192, 192};
// Shown both when the free-time list fails to open and when the server answers with its no-result
// row.
const QString noTimeFound = QStringLiteral("  هیچ وقتی پیدا نشد لطفا شرایط جستجو را تغییر دهید  ");

// The login user's code as decimal text; each of the seven parameter builders below ends with it.
QString lucp() {
    return QString::number(Login_Session().userCode);
}

// A closed table, such as one whose open failed, counts as empty here, so callers need no separate
// isActive check.
bool hasRows(const DataSet& table) {
    return table.isActive() && !table.isEmpty();
}

// Callers use the name of column 0 to tell result shapes apart: a free-time answer whose first
// column is s_result holds no bookable time.
bool firstColumnIs(const DataSet& table, const char* name) {
    return table.fieldCount() > 0 && table.fieldDef(0).name == QLatin1String(name);
}

// The first row's value of a column; empty when there is none.
QString firstValue(const DataSet& table, const char* field) {
    // fieldIndex gives a negative column for a missing field, which yields an empty string here
    // just like an empty table.
    const int column = table.fieldIndex(QString::fromLatin1(field));
    return hasRows(table) && column >= 0 ? table.valueAt(0, column) : QString();
}

} // namespace

// ---- rules

bool isCompleteSearch(const TimeSearch& s) {
    // Both dates must be exactly 10 characters, the width the filter's date fields are defined
    // with, and every code must be non-empty; a missing filter record yields all-empty fields and
    // fails.
    return s.from_date.size() == 10 && s.to_date.size() == 10 && !s.c_week.isEmpty() && !s.cs.isEmpty() &&
           !s.cp_expert.isEmpty();
}

QString profileWeekdaysParam() {
    return spParam({QString::number(Login_Session().languageCode), lucp()});
}

QString profileUserParam() {
    return spParam({lucp()});
}

QString profileTimesParam(const QString& todayDate) {
    return spParam({lucp(), todayDate});
}

// Order is from, to, weekday, service, expert, user; each value is trimmed first.
QString freeTimesParam(const TimeSearch& s) {
    return spParam({trimmedText(s.from_date), trimmedText(s.to_date), trimmedText(s.c_week),
                    trimmedText(s.cs), trimmedText(s.cp_expert), lucp()});
}

// The same first five values as freeTimesParam, then the chosen slot and the description, with the
// user code last.
QString takeTimeParam(const TimeSearch& s, const QString& sdate, const QString& descr) {
    return spParam({trimmedText(s.from_date), trimmedText(s.to_date), trimmedText(s.c_week),
                    trimmedText(s.cs), trimmedText(s.cp_expert), sdate, descr, lucp()});
}

QString cancelTimeParam(const QString& idTimeing) {
    return spParam({idTimeing, lucp()});
}

// Same order as takeTimeParam without a slot, and the filter values are passed without trimming.
QString reservationParam(const TimeSearch& s, const QString& descr) {
    return spParam({s.from_date, s.to_date, s.c_week, s.cs, s.cp_expert, descr, lucp()});
}

// ---- the window

TProfile_F::TProfile_F(QMdiArea* area) {
    setObjectName(QStringLiteral("Profile_F"));
    setWindowTitle(QStringLiteral("Profile_F"));
    setAttribute(Qt::WA_DeleteOnClose);
    setLayoutDirection(Qt::RightToLeft);

    // The tables are created before any grid or combo because those widgets are built on them.
    m_weekly = new DataSet(QStringLiteral("CDS_weekly"), this);
    m_services = new DataSet(QStringLiteral("CDS_Ser"), this);
    m_experts = new DataSet(QStringLiteral("CDS_Expert"), this);
    m_person = new DataSet(QStringLiteral("CDS_One_Per"), this);
    m_allTimes = new DataSet(QStringLiteral("CDS_All_Time"), this);
    m_futureTimes = new DataSet(QStringLiteral("CDS_Futher_Time"), this);
    m_freeTimes = new DataSet(QStringLiteral("CDS_take_time_report"), this);
    m_received = new DataSet(QStringLiteral("CDS_Profile_Reception"), this);
    m_filter = new DataSet(QStringLiteral("CDS_Filter_Timeing"), this);

    m_personGrid = makeGrid("DBG_One_Per", m_person, this);
    m_personGrid->setMaximumHeight(90);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PC_Main"));
    m_pages->addTab(buildTimesPage(), QStringLiteral("       وقت ها          "));
    auto* servicesPage = new QWidget(m_pages);
    servicesPage->setObjectName(QStringLiteral("TS_Services"));
    m_receivedGrid = makeGrid("DBG_Profile_Reception", m_received, servicesPage);
    auto* servicesLayout = new QVBoxLayout(servicesPage);
    servicesLayout->addWidget(m_receivedGrid);
    m_pages->addTab(servicesPage, QStringLiteral("     سرویس ها      "));
    auto* documentsPage = new QWidget(m_pages);
    documentsPage->setObjectName(QStringLiteral("TS_Documents"));
    m_pages->addTab(documentsPage, QStringLiteral("    اسناد         "));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_personGrid);
    layout->addWidget(m_pages, 1);

    // Only the services tab loads on demand, and it queries the server again each time it becomes
    // current.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            loadServices();
    });

    mountWindow(this, area);
    restoreLocationSize(this, locationSizePath());
    m_pages->setCurrentIndex(0);
}

TProfile_F::~TProfile_F() {
    disconnectForDeletion(this);
}

QSize TProfile_F::sizeHint() const {
    return QSize(734, 512);
}

DataGrid* TProfile_F::makeGrid(const char* name, DataSet* table, QWidget* parent) {
    auto* grid = new DataGrid(table, parent);
    grid->setObjectName(QLatin1String(name));
    return grid;
}

QWidget* TProfile_F::buildTimesPage() {
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("TS_Times"));

    // Each combo lists one of the loaded tables and is bound to the matching code field of the
    // filter record: c_week, cs and cp_expert.
    m_week = new LookupCombo(m_weekly, QStringLiteral("c_week"), QStringLiteral("n_week"), page);
    m_week->setObjectName(QStringLiteral("DBLCB_n_week"));
    m_service = new LookupCombo(m_services, QStringLiteral("cs"), QStringLiteral("ns"), page);
    m_service->setObjectName(QStringLiteral("DBLCB_ns"));
    m_expert = new LookupCombo(m_experts, QStringLiteral("cp"), QStringLiteral("n_expert"), page);
    m_expert->setObjectName(QStringLiteral("DBLCB_n_expert"));
    for (QComboBox* combo : {static_cast<QComboBox*>(m_week), static_cast<QComboBox*>(m_service)})
        combo->setMinimumWidth(140);
    m_week->bindTo(m_filter, QStringLiteral("c_week"));
    m_service->bindTo(m_filter, QStringLiteral("cs"));
    m_expert->bindTo(m_filter, QStringLiteral("cp_expert"));
    m_fromDate = new QLineEdit(page);
    m_fromDate->setObjectName(QStringLiteral("E_from_date"));
    m_toDate = new QLineEdit(page);
    m_toDate->setObjectName(QStringLiteral("E_to_date"));
    // The date edits are tied to the filter's from_date and to_date, the fields Build_Time_Filter
    // later defines.
    auto* binder = new FieldBinder(m_filter, this);
    binder->bind(m_fromDate, QStringLiteral("from_date"));
    binder->bind(m_toDate, QStringLiteral("to_date"));
    m_descr = new QLineEdit(page);
    m_descr->setObjectName(QStringLiteral("E_descr"));
    auto* searchButton = new QPushButton(QStringLiteral("جستجو"), page);
    searchButton->setObjectName(QStringLiteral("BB_Search"));
    auto* reserveButton = new QPushButton(QStringLiteral("رزرو نوبت"), page);
    reserveButton->setObjectName(QStringLiteral("BB_Reserve"));
    m_result = new QLabel(page);
    m_result->setObjectName(QStringLiteral("L_Search_Result"));

    auto* panel = new QGridLayout;
    panel->addWidget(m_week, 0, 0);
    panel->addWidget(m_service, 0, 1);
    panel->addWidget(m_expert, 0, 2, 1, 2);
    panel->addWidget(new QLabel(QStringLiteral("از"), page), 1, 0, Qt::AlignLeading);
    panel->addWidget(m_fromDate, 1, 1);
    panel->addWidget(new QLabel(QStringLiteral("تا"), page), 1, 2, Qt::AlignLeading);
    panel->addWidget(m_toDate, 1, 3);
    panel->addWidget(m_descr, 2, 0, 1, 4);
    auto* actions = new QHBoxLayout;
    actions->addWidget(searchButton);
    actions->addWidget(reserveButton);
    actions->addWidget(m_result, 1);
    panel->addLayout(actions, 3, 0, 1, 4);

    m_allGrid = makeGrid("DBG_All_Time", m_allTimes, page);
    m_futureGrid = makeGrid("DBG_Futher_Time", m_futureTimes, page);
    m_freeGrid = makeGrid("DBG_take_time_report", m_freeTimes, page);
    // The second column of the appointment lists and the first of the free times on silver.
    const auto silverColumn = [](int column) {
        // Only the column index decides the colour; the table and row arguments are ignored.
        return [column](const DataSet&, int, int field) -> std::optional<QColor> {
            if (field == column)
                return silver;
            return std::nullopt;
        };
    };
    m_allGrid->setCellColour(silverColumn(1));
    m_futureGrid->setCellColour(silverColumn(1));
    m_freeGrid->setCellColour(silverColumn(0));
    // Both action buttons start hidden; setUpCancelButton and Search_Free_Times show them only
    // when their list holds a usable row.
    m_cancel = new QPushButton(page);
    m_cancel->setObjectName(QStringLiteral("BB_Cancel_Time"));
    m_cancel->hide();
    m_take = new QPushButton(page);
    m_take->setObjectName(QStringLiteral("BB_Take_Time"));
    m_take->hide();

    // Stacks a title, the grid with the stretch, and an optional button into one vertical column.
    const auto column = [page](const QString& title, QWidget* grid, QWidget* button) {
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(title, page));
        box->addWidget(grid, 1);
        if (button)
            box->addWidget(button);
        return box;
    };
    auto* lists = new QHBoxLayout;
    lists->addLayout(column(QStringLiteral("کل وقت ها با کد پیگیری"), m_allGrid, nullptr), 1);
    lists->addLayout(column(QStringLiteral("وقت های اینده"), m_futureGrid, m_cancel), 1);
    lists->addLayout(column(QStringLiteral("تعداد وقتهای قابل رزرو"), m_freeGrid, m_take), 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(panel);
    layout->addLayout(lists, 1);

    connect(searchButton, &QPushButton::clicked, this, &TProfile_F::Search_Free_Times);
    connect(reserveButton, &QPushButton::clicked, this, &TProfile_F::BB_ReserveClick);
    connect(m_take, &QPushButton::clicked, this, &TProfile_F::Take_Free_Time);
    // Activating a free-time row takes it just like the button; Take_Free_Time re-checks the row,
    // so this works even while the button is hidden.
    connect(m_freeGrid, &DataGrid::activated, this, &TProfile_F::Take_Free_Time);
    connect(m_cancel, &QPushButton::clicked, this, &TProfile_F::Cancel_Own_Time);
    // Moving through a list only renews the matching button's caption with the current row's
    // value.
    connect(m_futureTimes, &DataSet::currentChanged, this, &TProfile_F::renewCancelButton);
    connect(m_freeTimes, &DataSet::currentChanged, this, &TProfile_F::renewTakeButton);
    return page;
}

QString TProfile_F::locationSizePath() const {
    return windowLocationSizePath(QStringLiteral("Profile_F"));
}

// Every server call carries the session token and the user code text; callers ignore the result of
// a list open.
int TProfile_F::openList(DataSet& table, int operation, const QString& param) {
    const LoginSession& s = Login_Session();
    return Server_Open_DataSet(table, operation, param, s.sessionToken, s.userCodeText);
}

// Callers treat a result above zero as success.
int TProfile_F::runOperation(int operation, const QString& param) {
    const LoginSession& s = Login_Session();
    return Server_Exec_Operation(operation, param, s.sessionToken, s.userCodeText);
}

// The loading runs on the first show only; an Error thrown while loading is shown to the user
// instead of leaving the event.
void TProfile_F::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    keepOnScreen(this);
    try {
        FormShow();
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
}

// The weekday, service and expert lists must be open before Build_Time_Filter, whose lookup fields
// read them, and before setSearchDefaults, which takes their first rows.
void TProfile_F::FormShow() {
    m_result->clear();
    Write_Prog_Log(QStringLiteral("sp_param=Code_language کد زبان  ,lucp  کد کاربر لاگین "));
    openList(*m_weekly, 1513, profileWeekdaysParam());
    const QString userLine = QStringLiteral("sp_param=lucp  کد کاربر لاگین ");
    Write_Prog_Log(userLine);
    openList(*m_services, 1581, profileUserParam());
    Write_Prog_Log(userLine);
    openList(*m_experts, 1582, profileUserParam());
    Write_Prog_Log(userLine);
    openList(*m_person, 1583, profileUserParam());
    m_personGrid->translateTitles();
    m_personGrid->setColumnWidths(100);

    loadAllTimes();
    Write_Prog_Log(QStringLiteral("sp_param=lucp کد کاربر لاگین  ,today_date اگر تاریخ خالی باشد کل وقت ها و "
                                  "اگر مقدار داشته باشد وقتهای قابل کنسل"));
    loadFutureTimes();
    setUpCancelButton();
    Build_Time_Filter();
    setSearchDefaults();
}

void TProfile_F::loadAllTimes() {
    Write_Prog_Log(
        QStringLiteral("sp_param=lucp کد کاربر لاگین   ,   today_date        اگر تاریخ خالی باشد کل "
                       "وقت ها و اگر مقدار داشته باشد وقتهای قابل کنسل"));
    // Sends an empty date, which fills the list with every appointment of the user.
    openList(*m_allTimes, 1584, profileTimesParam(QString()));
    layOutTimes(m_allGrid);
}

void TProfile_F::loadFutureTimes() {
    // Same operation as loadAllTimes but with the server's date instead of an empty one; the
    // result fills the future list the cancel button works on.
    openList(*m_futureTimes, 1584, profileTimesParam(programState().serverDate));
    layOutTimes(m_futureGrid);
}

void TProfile_F::layOutTimes(DataGrid* grid) {
    if (!hasRows(*grid->table()))
        return;
    // Columns default to width 40, with the first two at 75.
    grid->setColumnWidths(40, {{0, 75}, {1, 75}});
}

// focusGrid is passed as true only after taking a time, so the future list gets the focus.
void TProfile_F::setUpCancelButton(bool focusGrid) {
    // The button shows only while the future list has rows and an id_timeing column; otherwise it
    // stays hidden.
    if (hasRows(*m_futureTimes) && m_futureTimes->hasField(u"id_timeing")) {
        renewCancelButton();
        m_cancel->show();
        if (focusGrid)
            m_futureGrid->setFocus();
    } else {
        m_cancel->hide();
    }
}

// Scrolling renews the caption only; whether the button shows is set up after loads.
void TProfile_F::renewCancelButton() {
    if (hasRows(*m_futureTimes) && m_futureTimes->hasField(u"id_timeing"))
        m_cancel->setText(QStringLiteral("  کنسل کردن وقت  ") + m_futureTimes->value(u"id_timeing"));
}

void TProfile_F::renewTakeButton() {
    // Requires sdate as the first column, whereas Search_Free_Times sets the caption whenever the
    // first column is not s_result.
    if (hasRows(*m_freeTimes) && firstColumnIs(*m_freeTimes, "sdate"))
        m_take->setText(QStringLiteral(" گرفتن وقت ") + m_freeTimes->value(u"sdate"));
}

// Closes the filter and redefines its fields on every call, so any earlier record is dropped; the
// lookup fields turn the stored codes into names from the three lists.
void TProfile_F::Build_Time_Filter() {
    Write_Prog_Log(QStringLiteral("  Active_CDS_Filter_Timeing "));
    DataSet& f = *m_filter;
    f.close();
    f.clearFields();
    f.addField(QStringLiteral("from_date"), FieldType::Text, 10);
    f.addField(QStringLiteral("to_date"), FieldType::Text, 10);
    f.addField(QStringLiteral("c_week"), FieldType::Integer, 0);
    f.addField(QStringLiteral("cs"), FieldType::Integer, 0);
    f.addField(QStringLiteral("cp_expert"), FieldType::Integer, 0);
    f.fieldDef(f.addLookupField(QStringLiteral("n_expert"), QStringLiteral("cp_expert"), m_experts,
                                QStringLiteral("cp"), QStringLiteral("n_expert")))
        .size = 50;
    f.fieldDef(f.addLookupField(QStringLiteral("n_week"), QStringLiteral("c_week"), m_weekly,
                                QStringLiteral("c_week"), QStringLiteral("n_week")))
        .size = 10;
    f.fieldDef(f.addLookupField(QStringLiteral("ns"), QStringLiteral("cs"), m_services, QStringLiteral("cs"),
                                QStringLiteral("ns")))
        .size = 10;
    f.open();
    // One record, kept in edit while the page is open.
    f.append();
    // Both dates start at the server's date; setSearchDefaults writes them again together with the
    // codes.
    f.fieldByName(u"from_date").setAsString(programState().serverDate);
    f.fieldByName(u"to_date").setAsString(programState().serverDate);
}

void TProfile_F::setSearchDefaults() {
    Write_Prog_Log(QStringLiteral("  دادن مقادیر اولیه به پرامتر های جستجو "));
    DataSet& f = *m_filter;
    f.fieldByName(u"from_date").setAsString(programState().serverDate);
    f.fieldByName(u"to_date").setAsString(programState().serverDate);
    // Takes each list's first row; an empty list leaves the code empty, which later fails
    // isCompleteSearch.
    f.fieldByName(u"c_week").setAsString(firstValue(*m_weekly, "c_week"));
    f.fieldByName(u"cs").setAsString(firstValue(*m_services, "cs"));
    f.fieldByName(u"cp_expert").setAsString(firstValue(*m_experts, "cp"));
}

// Returns an all-empty search when the filter has no record.
TimeSearch TProfile_F::search() const {
    TimeSearch s;
    const DataSet& f = *m_filter;
    if (!hasRows(f))
        return s;
    s.from_date = f.value(u"from_date");
    s.to_date = f.value(u"to_date");
    s.c_week = f.value(u"c_week");
    s.cs = f.value(u"cs");
    s.cp_expert = f.value(u"cp_expert");
    return s;
}

// On an incomplete search the user gets a message and the focus goes to the weekday combo, and no
// server call is made.
void TProfile_F::Search_Free_Times() {
    const TimeSearch s = search();
    if (!isCompleteSearch(s)) {
        interaction().showMessage(QStringLiteral(" لطفا همه موارد  جستجو را نتخاب کنید "));
        m_week->setFocus();
        return;
    }
    Write_Prog_Log(QStringLiteral("sp_param=fday ازتاریخ  ,tday تاریخ   ,c_week  روز هفته  ,cs کد سرویس   "
                                  ",cp_expert   کد متخصص  ,lucp   کد کاربر لاگین   "));
    openList(*m_freeTimes, 1585, freeTimesParam(s));
    // The take button hides and the result label clears before each answer, so a stale slot is
    // never offered.
    m_take->hide();
    m_result->clear();
    if (!m_freeTimes->isActive()) {
        m_result->setText(noTimeFound);
        return;
    }
    if (hasRows(*m_freeTimes))
        m_freeGrid->setColumnWidths(75);
    // With rows and no s_result first column the slot is offered and the row count shown, e.g.
    // three rows show a count of 3; otherwise the not-found text appears.
    if (hasRows(*m_freeTimes) && !firstColumnIs(*m_freeTimes, "s_result")) {
        m_take->setText(QStringLiteral(" گرفتن وقت ") + m_freeTimes->value(u"sdate"));
        m_take->show();
        m_result->setText(QStringLiteral(" موارد پیدا شده ") + QString::number(m_freeTimes->recordCount()));
    } else {
        m_result->setText(noTimeFound);
    }
}

void TProfile_F::Take_Free_Time() {
    DataSet& free = *m_freeTimes;
    // Nothing happens without a real free-time row that has an sdate column.
    if (!hasRows(free) || firstColumnIs(free, "s_result") || !free.hasField(u"sdate"))
        return;
    const QString sdate = free.value(u"sdate");
    if (!interaction().askYesNo(QStringLiteral("  وقت    ") + sdate + QStringLiteral("   گرفته شود  ؟ ")))
        return;
    Write_Prog_Log(QStringLiteral("sp_param=fday ازتاریخ  ,tday تاریخ   ,c_week  روز هفته  ,cs کد سرویس   "
                                  ",cp_expert   کد متخصص  ,take_time_date   روز ی که میخواهند وقت بگیرند  "
                                  ",lucp   کد کاربر لاگین   "));
    // search() reads the filter as it is now, so edits made after the last search go into the
    // request; the lists reload only when the result is above zero.
    if (runOperation(1586, takeTimeParam(search(), sdate, m_descr->text())) > 0) {
        Write_Prog_Log(QStringLiteral("  در صورتی که وقت گرفته شد  لیست کلیه وقت ها و وقت های قابل کنسل بروز "
                                      "شوند "));
        loadAllTimes();
        loadFutureTimes();
    }
    // Runs whatever the server answered, so the cancel button and the free list always reflect the
    // current state.
    setUpCancelButton(true);
    Search_Free_Times();
}

void TProfile_F::Cancel_Own_Time() {
    DataSet& future = *m_futureTimes;
    // Needs id_timeing as the first column, a stricter check than setUpCancelButton's.
    if (!hasRows(future) || !firstColumnIs(future, "id_timeing"))
        return;
    const QString id = future.value(u"id_timeing");
    if (!interaction().askYesNo(QStringLiteral("  وقت    ") + id + QStringLiteral("  کنسل شود  ؟ ")))
        return;
    Write_Prog_Log(QStringLiteral("sp_param=id_timeing   ای دی وقت جهت کنسل  , lucp   کد کاربر لاگین  "));
    // A result above zero reloads both appointment lists; the free-time search then runs again
    // either way.
    if (runOperation(1587, cancelTimeParam(id)) > 0) {
        Write_Prog_Log(QStringLiteral(" در صورت کنسل شدن بروز کردن لیست کلیه وقت ها و وقت های قابل کنسلی  "));
        loadAllTimes();
        loadFutureTimes();
    }
    setUpCancelButton();
    Search_Free_Times();
}

void TProfile_F::BB_ReserveClick() {
    // No completeness check is made here; the current filter values and the description are sent,
    // and a message appears only on a result above zero.
    if (runOperation(1580, reservationParam(search(), m_descr->text())) > 0)
        interaction().showMessage(QStringLiteral(" درخواست رزرو شما با موفقیت ثبت شد "));
}

void TProfile_F::loadServices() {
    // Titles and widths change only when rows came back; column 2 gets 400 and the rest 100.
    openList(*m_received, 1588, profileUserParam());
    if (!hasRows(*m_received))
        return;
    m_receivedGrid->translateTitles();
    m_receivedGrid->setColumnWidths(100, {{2, 400}});
}

void TProfile_F::closeEvent(QCloseEvent* event) {
    // The window's normal bounds are saved under the same path the constructor restores from.
    closeModuleWindow(this, event, [this] { writeLocationSizeFile(locationSizePath(), normalBounds(this)); });
}

} // namespace kv
