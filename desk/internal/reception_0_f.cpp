/*
 * The reception desk window. It has a tool bar of search boxes and list controls, and a person
 * area that shows either the default person list or the search results. Below sits a tab widget of
 * twelve pages: receptions with card, details and sums; pictures; the cash box; report grids 3603
 * to 3610; and a page 11 whose inner tabs show reports 3780 to 3790. Choosing a person writes the
 * code and name into ProgramState and DeskState, and the pages read them when they are shown.
 * m_quiet and m_closing keep page and search handlers from loading data while the window is being
 * shown, rearranged or closed. Settings come from ini files at construction and are written back
 * when the window closes.
 */
#include "desk/internal/reception_0_f.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"
#include "core/net/spparam.h"
#include "core/report/reportsources.h"
#include "core/session/maintables.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/session/sessionrecords.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/gridlayout.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "core/ui/quickperson.h"
#include "core/ui/reportprint.h"
#include "core/ui/toothdelegate.h"
#include "core/ui/windowparts.h"
#include "desk/desk.h"
#include "desk/internal/cashbox.h"
#include "desk/internal/deskconfig.h"
#include "desk/internal/deskimages.h"
#include "desk/internal/deskprints.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kv {

namespace {

// The login's user code is the parameter of the default list (2531) and of the field search
// (3302).
QString userCode() {
    return Login_Session().userCodeText;
}

QString translated(const QString& text) {
    return Translate_Text(text, Login_Session().languageCode);
}

// The filter record is shared through mainTables. Its lookup fields are created the first time it
// is inactive, so the insurer box and filterInsurer always find it ready.
DataSet& filterRecord() {
    MainTables& t = mainTables();
    if (!t.CDS_Filter.isActive())
        Create_CDS_Filter_Lookup_Fields(t);
    return t.CDS_Filter;
}

// The report views: the page's operation, in page order (3603 … 3610 on pages
// 3 to 10, 3780 … 3790 on the inner pages of page 11).
constexpr int firstReport = 3603;
// An inner page j maps to operation 3780 + j, so inner page 4 shows 3784.
constexpr int firstInnerReport = 3780;

// Titles are translated before the widths are set, and widened afterwards, so translated titles
// are what get fitted.
void titleColumns(DataGrid& grid, int width) {
    grid.translateTitles();
    grid.setColumnWidths(width);
    widenToTitles(grid);
}

} // namespace

// parent is not handed to the QWidget base; it is used only by mountWindow once everything is
// built.
Treception_0_f::Treception_0_f(QWidget* parent) {
    setObjectName(QStringLiteral("reception_0_f"));
    setWindowTitle(QStringLiteral("reception_0"));
    setLayoutDirection(Qt::RightToLeft);
    // A settlement run by another window (the receipts window after a deposit)
    // reloads the desk when it shows that person.
    connect(&settlementNotice(), &SettlementNotice::settled, this, [this](const QString& cp) {
        // The notice's text is trimmed and parsed; anything that is not a positive number parses
        // to 0 or less and is ignored.
        const int person = cp.trimmed().toInt();
        if (person > 0 && person == deskState().desk_cp)
            refreshAfterSettlement(person);
    });
    Write_Prog_Log(QStringLiteral("FormCreate ... "));
    Write_Prog_Log(QString());

    // The tables must exist before the grids, which bind to them, and before buildPages, which
    // looks up m_reports.
    buildTables();
    m_p1 = buildToolBar();

    m_p0 = new QWidget(this);
    m_p0->setObjectName(QStringLiteral("p0"));
    auto* p0Layout = new QVBoxLayout(m_p0);
    p0Layout->setContentsMargins(0, 0, 0, 0);
    m_defaultGrid = grid(m_defaultPer, "DBG_Default_Per", QStringLiteral("2531"), m_p0);
    m_perGrid = grid(m_per, "DBG_Per", QString(), m_p0);
    m_perGrid->setVisible(false);
    p0Layout->addWidget(m_defaultGrid);
    p0Layout->addWidget(m_perGrid);
    // The default list colours each cell from its field name and value alone.
    m_defaultGrid->setCellColour([](const DataSet& t, int row, int field) -> std::optional<QColor> {
        return defaultPersonCellColour(t.fieldDef(field).name, t.valueAt(row, field));
    });

    // Menus come after the pages because they hook into m_cardGrid, m_detailGrid, m_sumGrid and
    // the other grids built there.
    buildPages();
    buildMenus();

    // The person area gets one share of the height and the pages get two; neither can be collapsed
    // to nothing.
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setChildrenCollapsible(false);
    split->addWidget(m_p0);
    split->addWidget(m_pages);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_p1);
    layout->addWidget(split, 1);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer_reception_0"));
    // Each tick reloads the default person list. The timer runs only when restartListTimer starts
    // it.
    connect(m_timer, &QTimer::timeout, this, &Treception_0_f::Load_Default_Person_List);

    mountWindow(this, parent);

    // Settings are applied after every widget exists, because applySettings writes tab captions
    // and visibility. Both tab widgets are then put back on their first page.
    Read_From_Local_config_file();
    m_pages->setCurrentIndex(0);
    m_pages11->setCurrentIndex(0);
    Write_Prog_Log(QStringLiteral("End FormCreate ... "));
    Write_Prog_Log(QString());
}

// Both flags and the scroll callbacks are cleared first, so a scroll or page change during
// teardown cannot call into a half-destroyed window.
Treception_0_f::~Treception_0_f() {
    disconnectForDeletion(this);
    // Hiding the children on the way out must not run the page handlers.
    m_quiet = true;
    m_timer->stop();
    m_defaultPer->afterScroll = nullptr;
    m_detail->afterScroll = nullptr;
}

QSize Treception_0_f::sizeHint() const {
    return QSize(1300, 660);
}

// ---------------------------------------------------------------- construction

void Treception_0_f::buildTables() {
    // Each table is a child of the window and is deleted with it.
    auto table = [this](const QString& name) { return new DataSet(name, this); };
    m_defaultPer = table(QStringLiteral("CDS_Default_Per"));
    m_per = table(QStringLiteral("CDS_per"));
    m_card = table(QStringLiteral("CDS_per_selected_detail"));
    m_detail = table(QStringLiteral("CDS_detail"));
    m_sum = table(QStringLiteral("CDS_sum"));
    m_subDetail = table(QStringLiteral("CDS_sub_detail"));
    // There are eight report tables, 3603 to 3610, and eleven inner ones, 3780 to 3790, all keyed
    // by operation number.
    for (int op = firstReport; op <= 3610; ++op)
        m_reports.insert(op, table(QStringLiteral("CDS_%1").arg(op)));
    for (int op = firstInnerReport; op <= 3790; ++op)
        m_reports.insert(op, table(QStringLiteral("CDS_%1").arg(op)));
    // A detail scroll lets detailScrolled close the sums when the current row changes.
    m_detail->afterScroll = [this](DataSet&) { detailScrolled(); };
    // The desk's templates read the card, the receptions and the sums by these names.
    m_reportPer = std::make_unique<ReportDataSetRegistration>(QStringLiteral("per"), m_card);
    m_reportDetail = std::make_unique<ReportDataSetRegistration>(QStringLiteral("detail"), m_detail);
    m_reportSum = std::make_unique<ReportDataSetRegistration>(QStringLiteral("sum"), m_sum);
}

// Every grid is recorded in m_controls by object name. Its context-menu policy is set to custom,
// so customContextMenuRequested fires and buildMenus or buildPages can attach a popup.
DataGrid* Treception_0_f::grid(DataSet* table, const char* name, const QString& hint, QWidget* parent) {
    auto* g = new DataGrid(table, parent);
    g->setObjectName(QLatin1String(name));
    if (!hint.isEmpty())
        g->setToolTip(hint);
    setBaseColour(g, infoBackground);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    m_controls.insert(g->objectName(), g);
    return g;
}

QPushButton* Treception_0_f::button(const char* name, const QString& caption, const QString& hint,
                                    QWidget* parent) {
    auto* b = formButton(parent, name, caption, hint);
    m_controls.insert(b->objectName(), b);
    return b;
}

QLineEdit* Treception_0_f::edit(const char* name, const QString& hint, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (!hint.isEmpty()) {
        e->setPlaceholderText(hint);
        e->setToolTip(hint);
    }
    e->setContextMenuPolicy(Qt::CustomContextMenu);
    m_controls.insert(e->objectName(), e);
    return e;
}

// Builds the tool bar m_p1. It has a top row of desk controls and a bottom row of six search
// boxes, the insurer box and the search buttons.
QWidget* Treception_0_f::buildToolBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("p1"));
    bar->setToolTip(QStringLiteral("سوئیچ نمایش کلی / عدم نمایش کنسلی و برگشتی"));
    bar->setContextMenuPolicy(Qt::CustomContextMenu);

    m_wait = new QLabel(bar);
    m_wait->setObjectName(QStringLiteral("L_Pleas_wait"));
    // The caption switches between "Fil..." and "All" in BB_switch_filterClick, showing what the
    // next click loads.
    m_switchFilter = button("BB_switch_filter", QStringLiteral("Fil..."), {}, bar);
    m_showList = new QCheckBox(QStringLiteral("لیست پیش فرض"), bar);
    m_showList->setObjectName(QStringLiteral("CB_Show_Default_Person_List"));
    m_timerBox = edit("E_Timer", QStringLiteral("Timer"), bar);
    // 600 is only the starting text; applySettings replaces it with the configured timer.
    m_timerBox->setText(QStringLiteral("600"));
    m_timerBox->setFixedWidth(60);
    m_refreshPer = button("BB_Refresh_Per", QStringLiteral("Refresh"), {}, bar);
    QPushButton* menu = button("BB_Menu", QStringLiteral("..."), {}, bar);
    menu->setFixedWidth(36);
    QPushButton* search = button("BB_Search_2", QStringLiteral("جستجو"), QStringLiteral("3302  جستجو"), bar);
    QPushButton* cancel = button("BB_Cancel_2", QStringLiteral("لغو جستجو"), {}, bar);
    m_searchPer = edit("E_Search_Per", QStringLiteral("جستجوی شخص"), bar);
    // The quick search box stays hidden until MN_Search_PersonClick shows it.
    m_searchPer->setVisible(false);
    m_selectedCp = edit("E_selected_cp", {}, bar);
    m_selectedNp = edit("E_selected_np", {}, bar);
    // These hold the chosen person's code and name; they are filled by code and never edited or
    // shown.
    for (QLineEdit* e : {m_selectedCp, m_selectedNp}) {
        e->setReadOnly(true);
        e->setVisible(false);
    }
    m_insertUi = button("BB_Insert_UI", QStringLiteral("پذیرش جدید"), {}, bar);
    QPushButton* update = button("BB_Update_UI", QStringLiteral("ویرایش پذیرش"), {}, bar);

    // The six boxes are kept in this order. m_fields[0] must be a whole number (fieldChanged), and
    // Enter moves to the next box (eventFilter).
    const char* names[] = {"E_number", "E_nid", "E_insura_num", "E_fname", "E_lname", "E_father"};
    const QString hints[] = {QStringLiteral("شماره"),        QStringLiteral("کد ملی"),
                             QStringLiteral("شماره بیمه"),   QStringLiteral("نام"),
                             QStringLiteral("نام خانوادگی"), QStringLiteral("پدر")};
    for (int i = 0; i < 6; ++i) {
        m_fields[size_t(i)] = edit(names[i], hints[i], bar);
        setBaseColour(m_fields[size_t(i)], skyBlue);
        m_fields[size_t(i)]->installEventFilter(this);
    }
    // The insurer box edits c_insura of the shared filter record; filterInsurer reads the choice
    // back from there for the search.
    m_insura = new LookupCombo(&mainTables().CDS_insura, QStringLiteral("c_insura"),
                               QStringLiteral("n_insura"), bar);
    m_insura->setObjectName(QStringLiteral("DBLCB_n_insura"));
    m_insura->setMaxVisibleItems(30);
    m_insura->setMinimumWidth(150);
    m_insura->bindTo(&filterRecord(), QStringLiteral("c_insura"));
    m_insura->installEventFilter(this);
    m_controls.insert(m_insura->objectName(), m_insura);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_insertUi, update, m_switchFilter, m_showList, m_timerBox,
                                         m_refreshPer, menu, m_searchPer, m_selectedCp, m_selectedNp})
        top->addWidget(w);
    top->addStretch(1);
    top->addWidget(m_wait);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    for (QLineEdit* e : m_fields)
        bottom->addWidget(e, 1);
    bottom->addWidget(m_insura, 1);
    bottom->addWidget(search);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addLayout(bottom);

    connect(m_switchFilter, &QPushButton::clicked, this, &Treception_0_f::BB_switch_filterClick);
    connect(m_showList, &QCheckBox::clicked, this, &Treception_0_f::CB_Show_Default_Person_ListClick);
    connect(m_timerBox, &QLineEdit::editingFinished, this, &Treception_0_f::E_TimerExit);
    connect(m_refreshPer, &QPushButton::clicked, this, &Treception_0_f::BB_Refresh_PerClick);
    connect(menu, &QPushButton::clicked, this, &Treception_0_f::BB_MenuClick);
    connect(search, &QPushButton::clicked, this, &Treception_0_f::Search_Person_By_Fields);
    connect(cancel, &QPushButton::clicked, this, &Treception_0_f::BB_Cancel_2Click);
    connect(m_insertUi, &QPushButton::clicked, this, &Treception_0_f::BB_Insert_UIClick);
    connect(update, &QPushButton::clicked, this, &Treception_0_f::BB_Update_UIClick);
    // Searching on every keystroke happens only when configured; otherwise Enter or the menu runs
    // the search.
    connect(m_searchPer, &QLineEdit::textChanged, this, [this] {
        if (deskSettings().searchPerOnChange)
            typedSearch();
    });
    m_searchPer->installEventFilter(this);
    // Each box change either searches or, when the box was emptied, searches only if another
    // criterion remains.
    for (QLineEdit* e : m_fields)
        connect(e, &QLineEdit::textChanged, this, [this, e] { fieldChanged(e); });
    // Hiding the box closes its list too: only the user's close-up searches.
    connect(m_insura, &LookupCombo::closedUp, this, [this] {
        if (m_insura->isVisible() && !m_closing)
            Search_Person_By_Fields();
    });
    return bar;
}

// The reception page: a hidden card grid, the detail grid, the sums and a hidden sub-detail grid.
QWidget* Treception_0_f::buildReceptionPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Tab_Sheet_0"));
    m_cardGrid = grid(m_card, "DBG_per_selected_detail", QStringLiteral("2532"), page);
    m_cardGrid->setVisible(false);
    m_detailGrid = grid(m_detail, "DBG_Detail", QStringLiteral("All 2533  Filter 2539 Filter"), page);
    m_sumGrid = grid(m_sum, "DBG_Sum", QStringLiteral("2536"), page);
    m_sumGrid->setMaximumHeight(90);
    m_subDetailGrid = grid(m_subDetail, "DBG_Sub_Detail", QStringLiteral("2535"), page);
    m_subDetailGrid->setVisible(false);
    // Canceled rows turn grey only when the sub-detail holds at least two rows; a single row is
    // never greyed.
    m_subDetailGrid->setCellColour([](const DataSet& t, int row, int) -> std::optional<QColor> {
        const int canceled = t.fieldIndex(u"canceled");
        if (t.recordCount() >= 2 && canceled >= 0 && deskFlag(t.valueAt(row, canceled)))
            return QColor(192, 192, 192);
        return std::nullopt;
    });
    // The payment column turns yellow when the user lacks right 8204 and paymentShort compares the
    // row's cost and payment as short. Otherwise the colour comes from ref_row, canceled and
    // id_reception_return.
    m_detailGrid->setCellColour([](const DataSet& t, int row, int field) -> std::optional<QColor> {
        auto text = [&](const char* name) {
            const int i = t.fieldIndex(QString::fromLatin1(name));
            return i >= 0 ? t.valueAt(row, i) : QString();
        };
        if (t.fieldDef(field).name.compare(QLatin1String("payment"), Qt::CaseInsensitive) == 0 &&
            !hasPermission(8204) && paymentShort(text("cost"), text("payment")))
            return QColor(Qt::yellow);
        return detailRowColour(text("ref_row"), text("canceled"), text("id_reception_return"));
    });
    // Activating a detail row loads that reception's sums and flips its mark.
    connect(m_detailGrid, &DataGrid::activated, this, &Treception_0_f::DBG_DetailDblClick);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_cardGrid);
    layout->addWidget(m_detailGrid, 1);
    layout->addWidget(m_sumGrid);
    layout->addWidget(m_subDetailGrid);
    return page;
}

void Treception_0_f::buildPages() {
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    // The page indices are fixed: 0 receptions, 1 pictures, 2 cash box, 3 to 10 reports, 11 inner
    // reports. That makes twelve pages, as the loops over 12 elsewhere expect.
    m_pages->addTab(buildReceptionPage(), deskTabDesignCaptions()[0]);
    m_cashBox = new DeskCashBox;
    // Before printing, the cash box's print reloads the card, receptions and sums of desk_cp, so
    // the receipt uses fresh rows. The title uses selected_num.
    m_cashBox->printReception = [this] {
        const DeskState& desk = deskState();
        const QString param = Login_Session().userLast({QString::number(desk.desk_cp)});
        openTable(*m_card, 2532, param);
        setWindowTitle(QString::number(desk.selected_num) + QStringLiteral("     ") + desk.desk_np);
        loadReceptionsAndSums(param);
        reception_print_01Click(ReportPrint);
    };
    // Pages 1 to 11; page 2 is the cash box, added as is and given no layout.
    for (int i = 1; i < 12; ++i) {
        if (i == 2) {
            m_pages->addTab(m_cashBox, deskTabDesignCaptions()[2]);
            continue;
        }
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("Tab_Sheet_%1").arg(i));
        m_pages->addTab(page, deskTabDesignCaptions()[size_t(i)]);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        if (i == 1) {
            // The picture page: its transfer button, then the person's pictures.
            auto* bar = new QHBoxLayout;
            QPushButton* transfer = button("BB_Transfer_Data", QStringLiteral("<->"),
                                           QStringLiteral("Transfer Data   انتقال  اطلاعات"), page);
            transfer->setFixedWidth(50);
            connect(transfer, &QPushButton::clicked, this, &Treception_0_f::BB_Transfer_DataClick);
            bar->addWidget(transfer);
            bar->addStretch(1);
            layout->addLayout(bar);
            m_imagePage = new DeskImagePage(
                [this] { return hasRows(*m_detail) ? deskInteger(m_detail->value(u"ref_row")) : 0; }, page);
            layout->addWidget(m_imagePage, 1);
        } else if (i >= 3 && i <= 10) {
            // Page 3 shows 3603 and page 10 shows 3610.
            const int op = firstReport + i - 3;
            DataGrid* g = grid(m_reports.value(op), qPrintable(QStringLiteral("DBG_%1").arg(op)),
                               QString::number(op), page);
            m_reportGrids.insert(op, g);
            layout->addWidget(g);
        } else if (i == 11) {
            m_pages11 = new QTabWidget(page);
            m_pages11->setObjectName(QStringLiteral("PageControl_11"));
            for (int j = 0; j <= 10; ++j) {
                auto* inner = new QWidget;
                inner->setObjectName(QStringLiteral("TabSheet_11_%1").arg(j));
                auto* innerLayout = new QVBoxLayout(inner);
                innerLayout->setContentsMargins(0, 0, 0, 0);
                const int op = firstInnerReport + j;
                DataGrid* g = grid(m_reports.value(op), qPrintable(QStringLiteral("DBG_%1").arg(op)),
                                   QString::number(op), inner);
                m_reportGrids.insert(op, g);
                innerLayout->addWidget(g);
                // Inner captions are "[0]" for the first page, then "[ 1 ]" through "[ 10 ]".
                m_pages11->addTab(inner, j == 0 ? QStringLiteral("[0]") : QStringLiteral("[ %1 ]").arg(j));
            }
            layout->addWidget(m_pages11);
        }
    }
    // Each report table is registered as "DB_<operation>" for the print templates.
    for (int op = firstReport; op <= 3610; ++op) {
        m_reportTabs.push_back(std::make_unique<ReportDataSetRegistration>(QStringLiteral("DB_%1").arg(op),
                                                                           m_reports.value(op)));
        // Each report grid has its own print menu; it keeps the grid's popup.
        auto* popup = new QMenu(this);
        popup->setObjectName(QStringLiteral("PM_%1").arg(op));
        // The row is picked by op − 3603, so 3603 takes the first row; the eight rows cover 3603
        // to 3610.
        static const std::array<const char*, 4> names[] = {
            {"Print7", "Show6", "Desgin6", "arget6"},
            {"MenuItem2", "MenuItem3", "MenuItem4", "MenuItem5"},
            {"MenuItem7", "MenuItem8", "MenuItem9", "MenuItem10"},
            {"MenuItem12", "MenuItem13", "MenuItem14", "MenuItem15"},
            {"MenuItem16", "MenuItem17", "MenuItem18", "MenuItem19"},
            {"MenuItem21", "MenuItem22", "MenuItem23", "MenuItem24"},
            {"MenuItem26", "MenuItem27", "MenuItem28", "MenuItem29"},
            {"MenuItem31", "MenuItem32", "MenuItem33", "MenuItem34"}};
        // Only 3605 has a caption with two spaces after "Print".
        const QString caption =
            op == 3605 ? QStringLiteral("Print  3605") : QStringLiteral("Print %1").arg(op);
        addPrintPoint(popup, qPrintable(QStringLiteral("N_Print_%1").arg(op)), caption,
                      names[op - firstReport], QStringLiteral("reception_0_f_%1.fr3").arg(op));
        DataGrid* g = m_reportGrids.value(op);
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, popup, [popup] { popup->popup(QCursor::pos()); });
    }
    for (DataGrid* g : m_reportGrids)
        g->setVisible(true);
    // A double click on 3606 replaces that table's rows with operation 3676.
    connect(m_reportGrids.value(3606), &DataGrid::activated, this, &Treception_0_f::DBG_3606DblClick);
    connect(m_pages, &QTabWidget::currentChanged, this, &Treception_0_f::pageChanged);
    connect(m_pages11, &QTabWidget::currentChanged, this, &Treception_0_f::innerPageChanged);
}

// With a shortcut, the action is also added to the window, so the key works anywhere inside it
// without the menu being open. A null slot leaves the connection to the caller.
QAction* Treception_0_f::action(QMenu* menu, const char* name, const QString& caption,
                                void (Treception_0_f::*slot)(), const QKeySequence& shortcut) {
    auto* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    return a;
}

void Treception_0_f::buildMenus() {
    m_pm = new QMenu(this);
    m_pm->setObjectName(QStringLiteral("PM"));
    QMenu* other = m_pm->addMenu(QStringLiteral("سایر فرمها"));
    other->setObjectName(QStringLiteral("other_forms_MN"));
    // fromDefault wraps a form opener so that it opens for the default list's current person.
    auto fromDefault = [this](void (*opener)()) {
        return [this, opener] { openForPerson(*m_defaultPer, opener); };
    };
    connect(action(other, "_1061_Exam_Reception_0_PM", QStringLiteral("معاینه"), nullptr),
            &QAction::triggered, this, fromDefault(&Show_exam_a_f));
    connect(action(other, "_1062_tplan_Reception_0_PM", QStringLiteral("طرح درمان"), nullptr),
            &QAction::triggered, this, fromDefault(&Show_tplan_f));
    connect(
        action(other, "MN_timeing", QStringLiteral("نوبت دهی"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_N)),
        &QAction::triggered, this, [] { Show_timeing_f(); });
    connect(action(other, "MN_Insura_celing", QStringLiteral("محدودیت بیمه"), nullptr), &QAction::triggered,
            this, [] { Show_insura_ceiling_f(); });
    connect(action(other, "MN_ser_restriction", QStringLiteral("محدودیت سرویس"), nullptr),
            &QAction::triggered, this, [] { Show_ser_restriction_f(); });
    connect(action(other, "MN_deposit", QStringLiteral(" فرم   صندوق  دریافت   /   واریز"), nullptr,
                   QKeySequence(Qt::CTRL | Qt::Key_T)),
            &QAction::triggered, this, [this] {
                // The current reception's payable becomes the new deposit's amount.
                bool whole = false;
                // Thousands separators are removed before parsing, so "1,250,000" becomes 1250000.
                // Text that is not a whole number opens the deposit form with no amount.
                const QString cost = currentText(*m_detail, u"cost").remove(QLatin1Char(','));
                const qint64 amount = cost.toLongLong(&whole);
                if (hasRows(*m_detail) && whole)
                    Show_deposit_f(PaymentHandOff{deskState().desk_cp, Money::fromWhole(amount)});
                else
                    Show_deposit_f();
            });
    action(other, "Mn_num_IN_branch", QStringLiteral("شماره پرونده در شعبات"),
           &Treception_0_f::MN_Num_In_BranchClick);
    connect(action(other, "MN_Images", QStringLiteral("تصاویر"), nullptr, QKeySequence(Qt::ALT | Qt::Key_T)),
            &QAction::triggered, this, [] { Show_images_f(); });
    connect(action(other, "MN_Linke_Quenzo2", QStringLiteral("Quenzo"), nullptr), &QAction::triggered, this,
            [this] { startCameraProgram(deskInteger(currentText(*m_defaultPer, u"cp")), QStringLiteral("0")); });

    action(m_pm, "MN_update_per_2", QStringLiteral("ویرایش  شخص"), &Treception_0_f::MN_update_per_2Click);
    action(m_pm, "mn_time_c_2", QStringLiteral("ورود"), &Treception_0_f::mn_time_c_2Click);
    action(m_pm, "MN_Change_time_c", QStringLiteral("تغییر ورود"), &Treception_0_f::MN_Change_time_cClick);
    action(m_pm, "MN_time_o", QStringLiteral("خروج"), &Treception_0_f::MN_time_oClick);

    QMenu* record = m_pm->addMenu(QStringLiteral("عملیات رکورد"));
    record->setObjectName(QStringLiteral("MN_Record_operation"));
    action(record, "MN_Insert_discount", QStringLiteral("تخفیف   discount"),
           &Treception_0_f::MN_Insert_discountClick);
    action(record, "MN_Insert_differ", QStringLiteral(" مابه التفاوت  differ "),
           &Treception_0_f::MN_Insert_differClick);
    action(record, "MN_canceled", QStringLiteral("سوئیچ کنسلی و برگشت از کنسلی"),
           &Treception_0_f::MN_canceledClick);
    action(record, "MN_Return", QStringLiteral("برگشت  جهت ایجاد رکورد منفی"),
           &Treception_0_f::MN_ReturnClick);
    action(record, "MN_undo_return", QStringLiteral("لغو رکورد برگشتی"),
           &Treception_0_f::MN_undo_returnClick);
    action(record, "MN_Finished", QStringLiteral("سوئیچ اتمام و برگشت از اتمام"),
           &Treception_0_f::MN_FinishedClick);
    action(record, "N49", QStringLiteral("تغییر شماره دندان"), &Treception_0_f::N49Click);
    action(record, "MN_labratvar", QStringLiteral("ویرایش لابراتوار"), &Treception_0_f::MN_labratvarClick);
    action(record, "MN_change_expert", QStringLiteral("تغییر پزشک"), &Treception_0_f::MN_change_expertClick);
    action(record, "MN_update_Percentage", QStringLiteral("ویرایش درصد"),
           &Treception_0_f::MN_update_PercentageClick);
    QMenu* add = record->addMenu(QStringLiteral("اضافه   شخص"));
    add->setObjectName(QStringLiteral("MN_add_person"));
    action(add, "MN_Insert_Person_Fast", QStringLiteral("سریع"), &Treception_0_f::MN_Insert_Person_FastClick,
           QKeySequence(Qt::Key_F11));
    action(add, "MN_Insert_Person_Compelet", QStringLiteral("کامل"),
           &Treception_0_f::MN_Insert_Person_CompeletClick, QKeySequence(Qt::CTRL | Qt::Key_F12));
    action(record, "MN_Insert", QStringLiteral("پذیرش جدید"), &Treception_0_f::BB_Insert_UIClick,
           QKeySequence(Qt::Key_F5));
    action(record, "MN_Delete", QStringLiteral("حذف رکورد"), &Treception_0_f::MN_DeleteClick,
           QKeySequence(Qt::Key_F6));

    buildPrintMenus(m_pm);
    QMenu* layouts = m_pm->addMenu(QStringLiteral("BBGrid  Config"));
    layouts->setObjectName(QStringLiteral("BBGridConfig1"));
    gridLayoutMenu(layouts, "N_History", QStringLiteral("History"), "MN_DBGrid_History_Save",
                   "MN_DBGrid_History_Delete", m_detailGrid, QStringLiteral("DBG_Detail"));
    gridLayoutMenu(layouts, "N_Default_Peron", QStringLiteral("Default Peron"), "Save1", "Delete1",
                   m_defaultGrid, QStringLiteral("DBG_Default_Per"));
    gridLayoutMenu(layouts, "N_Search_Person", QStringLiteral("Search Person"), "Save2", "Delete2", m_perGrid,
                   QStringLiteral("DBG_Per"));
    action(m_pm, "MN_Refresh_reception", QStringLiteral("Refresh بروز اوری"),
           &Treception_0_f::BB_Refresh_PerClick, QKeySequence(Qt::Key_F12));
    action(m_pm, "N_ConfigFile", QStringLiteral("Config File"), &Treception_0_f::N_ConfigFileClick);
    action(m_pm, "MN_Show_Menu", QStringLiteral("نمایش منو"), &Treception_0_f::MN_Show_MenuClick,
           QKeySequence(Qt::Key_F1));
    connect(action(m_pm, "M_Exit", QStringLiteral("خروج"), nullptr, QKeySequence(Qt::Key_Escape)),
            &QAction::triggered, this, [this] { close(); });
    action(m_pm, "MN_Search_Person", QStringLiteral("جستجوی شخص"), &Treception_0_f::MN_Search_PersonClick,
           QKeySequence(Qt::CTRL | Qt::Key_S));
    action(m_pm, "MN_deposit_reception", QStringLiteral("صندوق  /  پذیرش"),
           &Treception_0_f::MN_deposit_receptionClick);

    m_pmPer = new QMenu(this);
    m_pmPer->setObjectName(QStringLiteral("PM_per"));
    action(m_pmPer, "MN_Update_Per_1", QStringLiteral("ویرایش   شخص"), &Treception_0_f::MN_Update_Per_1Click);
    action(m_pmPer, "MN_Time_c_from_per", QStringLiteral("ورود"), &Treception_0_f::MN_Time_c_from_perClick);
    QMenu* otherPer = m_pmPer->addMenu(QStringLiteral("سایر فرمها"));
    auto fromSearch = [this](void (*opener)()) { return [this, opener] { openForPerson(*m_per, opener); }; };
    connect(action(otherPer, "_1061_Exam_Reception_1_PM", QStringLiteral("معاینه"), nullptr),
            &QAction::triggered, this, fromSearch(&Show_exam_a_f));
    connect(action(otherPer, "_1062_tplan_Reception_1_PM", QStringLiteral("طرح درمان"), nullptr),
            &QAction::triggered, this, fromSearch(&Show_tplan_f));
    connect(action(m_pmPer, "Mn_Link_Quenzo_1", QStringLiteral("Quenzo"), nullptr), &QAction::triggered, this,
            [this] { startCameraProgram(deskInteger(currentText(*m_per, u"cp")), QStringLiteral("0")); });

    // The person area's popup; the search grid has its own.
    auto popup = [this](QMenu* menu) {
        return [this, menu](const QPoint&) {
            m_popupSource = qobject_cast<QWidget*>(sender());
            menu->popup(QCursor::pos());
        };
    };
    // These person-area widgets share m_pm. The search grid uses m_pmPer, and the report grids
    // keep their own print menus.
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_defaultGrid, m_p1, m_cardGrid, m_detailGrid, m_sumGrid, m_subDetailGrid, m_searchPer,
             m_fields[0], m_fields[1], m_fields[2], m_fields[3], m_fields[4], m_fields[5]})
        connect(w, &QWidget::customContextMenuRequested, this, popup(m_pm));
    connect(m_perGrid, &QWidget::customContextMenuRequested, this, popup(m_pmPer));
    // Activating a row in either person grid makes that person the selection.
    connect(m_defaultGrid, &DataGrid::activated, this, [this] { choosePerson(m_defaultGrid); });
    connect(m_perGrid, &DataGrid::activated, this, [this] { choosePerson(m_perGrid); });
}

// ---------------------------------------------------------------- settings

void Treception_0_f::Read_From_Local_config_file() {
    // Presets are applied first, then the option file (window bounds), then the config file, so
    // file values override presets.
    Write_Prog_Log(QStringLiteral("Begin  Read_From_Local_config_file  "));
    Write_Prog_Log(QStringLiteral(" "));
    DeskSettings& s = deskSettings();
    applyDeskPresets(s);

    const QString optionPath = deskOptionPath();
    Write_Prog_Log(QStringLiteral("Read From ini_File_name  "));
    Write_Prog_Log(optionPath);
    Write_Prog_Log(QString());
    // Window bounds are read only when the option file exists; otherwise the window keeps its
    // placement.
    if (QFileInfo::exists(optionPath)) {
        const IniFile option(optionPath);
        placeWindow(this, readFormBounds(option, normalBounds(this)));
    }

    const QString configPath = deskConfigPath();
    Write_Prog_Log(QStringLiteral("Read From _1033_Config_File  "));
    Write_Prog_Log(configPath);
    Write_Prog_Log(QString());
    if (QFileInfo::exists(configPath)) {
        const IniFile config(configPath);
        readDeskConfig(config, s);
        // A second-server password written into the file goes to the credential store at once.
        if (!config.readString(QStringLiteral("Form"), QStringLiteral("Other_Server_Password")).isEmpty()) {
            try {
                otherServerPassword();
            } catch (const Error& e) {
                Write_Prog_Log(e.message());
            }
        }
    } else
        interaction().showMessage(QStringLiteral("No File : \n\r") + configPath + QStringLiteral("\n\r") +
                                  QStringLiteral("_1033_reception_0_f_Config.ini"));
    // applySettings runs even without a config file, so the presets alone take effect.
    applySettings();
    Write_Prog_Log(QStringLiteral("End  Read_From_Local_config_file  "));
    Write_Prog_Log(QString());
}

// m_timerApplied is set to the same text, so E_TimerExit does not treat the loaded value as a user
// edit. The tab rights are reset to all allowed here and narrowed later by applyPermissions in
// FormShow.
void Treception_0_f::applySettings() {
    const DeskSettings& s = deskSettings();
    m_timerBox->setText(s.timer);
    m_timerApplied = s.timer;
    m_showList->setChecked(s.showDefaultPersonList);
    const Qt::LayoutDirection direction = s.gridsLeftToRight ? Qt::LeftToRight : Qt::RightToLeft;
    for (DataGrid* g : {m_defaultGrid, m_sumGrid, m_perGrid, m_detailGrid})
        g->setLayoutDirection(direction);
    for (int i = 0; i < 12; ++i)
        m_pages->setTabText(i, s.tabs[size_t(i)].caption);
    m_tabAllowed.fill(true);
    applyTabVisibility();
}

void Treception_0_f::applyTabVisibility() {
    // The earlier quiet state is saved and restored, so a caller that is already quiet, such as
    // FormShow, stays quiet.
    const bool wasQuiet = m_quiet;
    m_quiet = true; // hiding the current page moves to another one on its own
    for (int i = 0; i < 12; ++i)
        m_pages->setTabVisible(i, deskSettings().tabs[size_t(i)].enabled && m_tabAllowed[size_t(i)]);
    m_quiet = wasQuiet;
}

// Writes one key right away; any failure is shown as a message instead of being raised.
void Treception_0_f::writeConfigKey(const QString& section, const QString& key, const QString& value) {
    try {
        IniFile config(deskConfigPath());
        config.writeString(section, key, value);
    } catch (const std::exception& e) {
        interaction().showMessage(QString::fromUtf8(e.what()));
    }
}

// The timer text, list checkbox and tab captions are collected into the settings. The option file
// is then written inside one update that is committed only at the end; the folder is created first
// so the write can succeed.
void Treception_0_f::Write_Local_Config_File() {
    DeskSettings& s = deskSettings();
    s.timer = m_timerBox->text().trimmed();
    s.showDefaultPersonList = m_showList->isChecked();
    for (int i = 0; i < 12; ++i)
        s.tabs[size_t(i)].caption = m_pages->tabText(i);
    QDir().mkpath(deskFolder());
    IniFile option(deskOptionPath());
    IniFile::Update update(option);
    writeFormBounds(option, normalBounds(this));
    writeDeskOptions(option, s);
    update.commit();
}

// ---------------------------------------------------------------- show, rights, pages

void Treception_0_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    FormShow();
}

void Treception_0_f::FormShow() {
    // The window stays quiet for the whole show, so tab and visibility changes here trigger no
    // page loads.
    m_quiet = true;
    Write_Prog_Log(QStringLiteral("FormShow ... "));
    Write_Prog_Log(QString());
    setWindowTitle(translated(QStringLiteral("reception_0")));
    m_wait->clear();

    ProgramState& state = programState();
    DeskState& desk = deskState();
    // The program-wide selection carries into the desk. A code of 0 or less, or an empty name,
    // leaves the desk's own values.
    if (state.selected_cp > 0) {
        desk.desk_cp = state.selected_cp;
        m_selectedCp->setText(QString::number(desk.desk_cp));
    }
    if (!state.selected_np.isEmpty()) {
        desk.desk_np = state.selected_np;
        m_selectedNp->setText(desk.desk_np);
    }

    // The detail loads only when configured and a person is known; otherwise the card is closed.
    if (deskSettings().loadDetailOnShow) {
        if (desk.desk_cp > 0 && !desk.desk_np.isEmpty()) {
            setWait(true);
            const QString param = Login_Session().userLast({QString::number(desk.desk_cp)});
            openTable(*m_card, 2532, param);
            setWindowTitle(QString::number(desk.desk_cp) + QStringLiteral("  ") + desk.desk_np);
            loadReceptionsAndSums(param);
            setWait(false);
        } else {
            m_card->close();
        }
    }

    m_timer->stop();
    const bool ticked = m_showList->isChecked();
    // The person area shows when the list is ticked or when the search grid is in use.
    m_p0->setVisible(ticked || m_perGrid->isVisibleTo(m_p0));
    m_refreshPer->setVisible(ticked);
    m_timerBox->setVisible(ticked);
    if (ticked)
        restartListTimer(true);

    // The cash box's rights are applied before the desk's own, then the page visibility is
    // recomputed.
    m_cashBox->applyRightsAndSettings();
    applyPermissions();
    Write_Prog_Log(QStringLiteral("End FormShow ... "));
    Write_Prog_Log(QString());
    m_quiet = false;
}

// The applied text is recorded even when invalid, so E_TimerExit does not retry the same text. The
// timer starts only for valid, active text; an invalid text can also hide the box.
void Treception_0_f::restartListTimer(bool hideBoxWhenInvalid) {
    m_timer->stop();
    const ListTimerText t = listTimerFromText(m_timerBox->text());
    m_timerApplied = m_timerBox->text();
    if (!t.valid) {
        if (hideBoxWhenInvalid)
            m_timerBox->setVisible(false);
        return;
    }
    if (t.timer.active)
        m_timer->start(t.timer.intervalMs);
}

void Treception_0_f::applyPermissions() {
    const bool insert = hasPermission(3621);
    m_insertUi->setVisible(insert);
    m_insertUi->setEnabled(insert);
    // The first seven pages map to these rights in order: page 0 ← 2533, 1 ← 2834, 2 ← 3502, 3 ←
    // 3603, 4 ← 3604, 5 ← 3605, 6 ← 3606. Pages 7 to 11 keep the allowance that applySettings gave
    // them.
    const int pageCodes[] = {2533, 2834, 3502, 3603, 3604, 3605, 3606};
    for (int i = 0; i < 7; ++i)
        m_tabAllowed[size_t(i)] = hasPermission(pageCodes[i]);
    applyTabVisibility();
    Write_Prog_Log(QStringLiteral(
        " add  c_permission    2533,2834,3502,3603,3604,3605,3606   to visible tabsheet ...."));
    // Every right is a whole code: holding 10610 grants no 1061.
    for (const auto& [code, name] :
         {std::pair{1061, "_1061_Exam_Reception_0_PM"}, {1062, "_1062_tplan_Reception_0_PM"}})
        if (auto* a = m_pm->findChild<QAction*>(QLatin1String(name)))
            a->setVisible(hasPermission(code));
}

// A page counts as showing only if it is current and visible, since a hidden page can still hold
// the current index.
bool Treception_0_f::tabShowing(int index) const {
    return m_pages->currentIndex() == index && m_pages->isTabVisible(index);
}

void Treception_0_f::pageChanged(int index) {
    // F12 reloads the pictures on the picture page and the receptions elsewhere.
    if (QAction* refresh = findChild<QAction*>(QStringLiteral("MN_Refresh_reception")))
        refresh->setEnabled(index != 1);
    // The F12 action is updated even when quiet; loading is skipped while quiet or closing.
    if (m_quiet || m_closing)
        return;
    if (index == 0) {
        Tab_Sheet_0Show();
    } else if (index == 1) {
        Tab_Sheet_1Show();
    } else if (index == 2) {
        Tab_Sheet_2Show();
    } else if (index >= 3 && index <= 10) {
        const int op = firstReport + index - 3;
        showReportPage(op, *m_reports.value(op), *m_reportGrids.value(op));
    } else if (index == 11) {
        // Page 11 always loads its first inner report, 3780, whatever inner page is current.
        showReportPage(firstInnerReport, *m_reports.value(firstInnerReport),
                       *m_reportGrids.value(firstInnerReport));
    }
}

void Treception_0_f::innerPageChanged(int index) {
    // An inner change loads only while page 11 itself is current and visible.
    if (m_quiet || m_closing || !tabShowing(11))
        return;
    const int op = firstInnerReport + index;
    showReportPage(op, *m_reports.value(op), *m_reportGrids.value(op));
}

// Reloads the card, then restores the tool bar and person area exactly as FormShow does.
void Treception_0_f::Tab_Sheet_0Show() {
    Person_Card_Reload();
    m_p1->setVisible(true);
    const bool ticked = m_showList->isChecked();
    m_p0->setVisible(ticked || m_perGrid->isVisibleTo(m_p0));
    m_refreshPer->setVisible(ticked);
    m_timerBox->setVisible(ticked);
    if (ticked)
        restartListTimer(true);
}

// The picture page hides both person areas and stops the list timer, then ends any earlier wait
// before loading the pictures.
void Treception_0_f::Tab_Sheet_1Show() {
    m_timer->stop();
    m_p0->setVisible(false);
    m_p1->setVisible(false);
    m_imagePage->stopWaiting();
    m_imagePage->Load_Reception_Images();
}

void Treception_0_f::Tab_Sheet_2Show() {
    m_timer->stop();
    m_p0->setVisible(false);
    m_p1->setVisible(false);
    // desk_ref_row is taken from the current reception, or 0 when there is none, before the cash
    // box reads it.
    deskState().desk_ref_row = hasRows(*m_detail) ? deskInteger(m_detail->value(u"ref_row")) : 0;
    // The warning only informs; the cash box is still shown.
    if (!mainTables().settings.act_auto_cash)
        interaction().showMessage(
            QStringLiteral(" reception_setting   act_auto_cash  \n\r   تنظیمات   درست انجام نشده  "));
    m_cashBox->clearEntryAmount(false);
    m_cashBox->show_per_deposit();
}

void Treception_0_f::showReportPage(int operation, DataSet& table, DataGrid& grid) {
    m_timer->stop();
    m_p0->setVisible(false);
    m_p1->setVisible(false);
    deskState().desk_ref_row = 0;
    if (hasRows(*m_detail))
        deskState().desk_ref_row = deskInteger(m_detail->value(u"ref_row"));
    Write_Prog_Log(QStringLiteral("set_local_var_reception_0  for other tabsheet "));
    DeskState& desk = deskState();
    // The context is filled before reportParam, which reads m_context.
    fillDeskContext(m_context, desk.desk_id_reception, desk.desk_id_hdr, deskState().desk_ref_row, *m_detail);
    openTable(table, operation,
              reportParam(Login_Session(), m_context, desk.desk_id_reception, desk.desk_id_hdr,
                          deskState().desk_ref_row, desk.desk_cp));
    // Titles are laid out only when rows came back.
    if (hasRows(table))
        titleColumns(grid, 130);
}

void Treception_0_f::BB_Transfer_DataClick() {
    DeskState& desk = deskState();
    Write_Prog_Log(QStringLiteral("set_local_var_reception_0  for other tabsheet "));
    fillDeskContext(m_context, desk.desk_id_reception, desk.desk_id_hdr, desk.desk_ref_row, *m_detail);
    // desk_ref_row is used as last set by a page show; it is not reread from the detail here. The
    // count is reported only when positive.
    const int moved = execOperation(4235, reportParam(Login_Session(), m_context, desk.desk_id_reception,
                                                      desk.desk_id_hdr, desk.desk_ref_row, desk.desk_cp));
    if (moved > 0)
        interaction().showMessage(QStringLiteral("  تعداد موارد انتقالی \n\r\n\r") + QString::number(moved) +
                                  QStringLiteral("\n\r") + QStringLiteral("\n\r") +
                                  QStringLiteral("می باشد"));
    Write_Prog_Log(QStringLiteral(" فقط 4235 اجرا میشود "));
}

void Treception_0_f::DBG_3606DblClick() {
    DataSet& table = *m_reports.value(3606);
    // The 3606 table is reopened with operation 3676 for the desk's person and reception row.
    openTable(table, 3676, report3676Param(Login_Session(), deskState().desk_cp, deskState().desk_ref_row));
    if (hasRows(table))
        titleColumns(*m_reportGrids.value(3606), 130);
}

void Treception_0_f::closeEvent(QCloseEvent* event) {
    // m_closing is set before closeModuleWindow, so handlers fired while widgets close (insurer
    // close-up, timer edit, page change) do nothing. It is cleared again if the close is refused.
    // Settings are saved through the callback.
    m_closing = true;
    m_timer->stop();
    closeModuleWindow(this, event, [this] { Write_Local_Config_File(); });
    if (!event->isAccepted())
        m_closing = false;
}

// ---------------------------------------------------------------- grid titles

void Treception_0_f::Set_DBG_Per_Selected_Detail_Captions() {
    if (!hasRows(*m_card))
        return;
    // Every column gets width 100, the third gets 200, then all are widened to fit their titles.
    titleColumns(*m_cardGrid, 100);
    m_cardGrid->setColumnWidth(2, 200);
    widenToTitles(*m_cardGrid);
}

void Treception_0_f::Set_DBG_Detail_Columns() {
    if (!hasRows(*m_detail))
        return;
    const QString file = gridLayoutFilePath(QStringLiteral("reception_0_f"), QStringLiteral("DBG_Detail"));
    // A saved layout is used when its file exists and loads; otherwise every column falls back to
    // width 80.
    const bool saved = QFileInfo::exists(file) && loadGridLayout(*m_detailGrid, file);
    m_detailGrid->translateTitles();
    if (!saved)
        m_detailGrid->setColumnWidths(80);
    widenToTitles(*m_detailGrid);
    // Tooth texts are drawn in the tooth notation.
    for (int i = 0; i < m_detail->fieldCount(); ++i) {
        const QString& name = m_detail->fieldDef(i).name;
        const bool tooth = name.compare(QLatin1String("LNUM"), Qt::CaseInsensitive) == 0 ||
                           name.compare(QLatin1String("descr"), Qt::CaseInsensitive) == 0;
        QAbstractItemDelegate* current = m_detailGrid->itemDelegateForColumn(i);
        if (tooth && !current)
            m_detailGrid->setItemDelegateForColumn(i, new ToothTextDelegate(m_detailGrid));
        else if (!tooth && current)
            m_detailGrid->setItemDelegateForColumn(i, nullptr);
    }
}

void Treception_0_f::Set_DBG_Sum_Captions() {
    if (hasRows(*m_sum))
        titleColumns(*m_sumGrid, 100);
}

void Treception_0_f::Set_DBG_Per_Captions() {
    if (hasRows(*m_per))
        titleColumns(*m_perGrid, 100);
}

void Treception_0_f::Set_DBG_Default_Per_Columns() {
    if (!hasRows(*m_defaultPer))
        return;
    const QString file =
        gridLayoutFilePath(QStringLiteral("reception_0_f"), QStringLiteral("DBG_Default_Per"));
    // A saved layout wins; otherwise columns get width 100 with column 2 at 200.
    const bool saved = QFileInfo::exists(file) && loadGridLayout(*m_defaultGrid, file);
    m_defaultGrid->translateTitles();
    if (!saved)
        m_defaultGrid->setColumnWidths(100, {{2, 200}});
    widenToTitles(*m_defaultGrid);
}

// ---------------------------------------------------------------- persons

void Treception_0_f::setWait(bool on) {
    m_wait->setText(on ? QStringLiteral("Pleas wait ...") : QString());
}

// Copies the row's cp, np and num into both states; num becomes 0 when the grid has no such field.
// A code of 0 or less, or an empty name, closes the card and stops there.
void Treception_0_f::choosePerson(DataGrid* grid) {
    DataSet& table = *grid->table();
    if (!hasRows(table))
        return;
    ProgramState& state = programState();
    DeskState& desk = deskState();
    const QString cp = table.value(u"cp");
    const QString np = table.value(u"np");
    m_selectedCp->setText(cp);
    m_selectedNp->setText(np);
    state.selected_cp = deskInteger(cp);
    state.selected_np = np;
    desk.selected_num = table.hasField(u"num") ? deskInteger(table.value(u"num")) : 0;
    desk.desk_cp = state.selected_cp;
    desk.desk_np = state.selected_np;
    if (desk.desk_cp <= 0 || desk.desk_np.isEmpty()) {
        m_card->close();
        return;
    }
    // The card and receptions reload only while page 0 is enabled and showing; operation 3651 then
    // runs with the same parameter.
    if (deskSettings().tabs[0].enabled && tabShowing(0)) {
        const QString param = Login_Session().userLast({QString::number(desk.desk_cp)});
        openTable(*m_card, 2532, param);
        // The title gap is five spaces from the default list and six from the search grid.
        const QString blanks = grid == m_defaultGrid ? QStringLiteral("     ") : QStringLiteral("      ");
        setWindowTitle(QString::number(desk.selected_num) + blanks + desk.desk_np);
        loadReceptionsAndSums(param);
        execOperation(3651, param);
    }
    if (deskSettings().tabs[2].enabled && tabShowing(2)) {
        // Coming from the search grid, the cash box clears its entry amount before showing the
        // person's deposits.
        if (grid == m_perGrid)
            m_cashBox->clearEntryAmount(true);
        m_cashBox->show_per_deposit();
    }
    // The picture page reloads its own content when it shows.
}

void Treception_0_f::reloadCard(const QString& blanks, int listOperation, bool alarm) {
    const DeskState& desk = deskState();
    // Nothing reloads unless a person is chosen and page 0 is enabled and showing.
    if (desk.desk_cp <= 0 || desk.desk_np.isEmpty() || !deskSettings().tabs[0].enabled || !tabShowing(0))
        return;
    const QString param = Login_Session().userLast({QString::number(desk.desk_cp)});
    openTable(*m_card, 2532, param);
    setWindowTitle(QString::number(desk.selected_num) + blanks + desk.desk_np);
    loadReceptionsAndSums(param, listOperation);
    // The alarm operation 3651 runs only when the caller asks, as the filter switch does.
    if (alarm)
        execOperation(3651, param);
}

void Treception_0_f::refreshAfterSettlement(int cp) {
    const QString param = Login_Session().userLast({QString::number(cp)});
    // After a settlement the card comes from operation 2902, and it reloads whatever page is
    // showing.
    openTable(*m_card, 2902, param);
    Set_DBG_Per_Selected_Detail_Captions();
    loadReceptionsAndSums(param);
}

void Treception_0_f::loadReceptionsAndSums(const QString& param, int listOperation) {
    // listOperation selects the reception list; the callers pass 2533 for all and 2539 for
    // filtered.
    openTable(*m_detail, listOperation, param);
    Set_DBG_Detail_Columns();
    openTable(*m_sum, 2534, param);
    Set_DBG_Sum_Captions();
}

void Treception_0_f::Person_Card_Reload() {
    reloadCard(QStringLiteral("      "), 2533, false);
}

void Treception_0_f::BB_switch_filterClick() {
    // Tag 0 loads the filtered list 2539 and sets tag 1; tag 1 loads all with 2533 and sets tag 0.
    if (m_filterTag == 0) {
        reloadCard(QStringLiteral("     "), 2539, true);
        m_filterTag = 1;
        m_switchFilter->setText(QStringLiteral("All"));
    } else {
        reloadCard(QStringLiteral("     "), 2533, true);
        m_filterTag = 0;
        m_switchFilter->setText(QStringLiteral("Fil..."));
    }
}

void Treception_0_f::Load_Default_Person_List() {
    m_wait->setText(QStringLiteral("Pleas wait ...."));
    openTable(*m_defaultPer, 2531, spParam({userCode()}));
    Set_DBG_Default_Per_Columns();
    if (hasRows(*m_defaultPer)) {
        const int cp = programState().selected_cp;
        // The cursor returns to the last chosen person when that code is still in the list;
        // otherwise it goes to the first row.
        if (cp <= 0 || !m_defaultPer->locate(QStringLiteral("cp"), QString::number(cp)))
            m_defaultPer->first();
    }
    m_wait->clear();
}

void Treception_0_f::CB_Show_Default_Person_ListClick() {
    const bool ticked = m_showList->isChecked();
    if (ticked)
        Load_Default_Person_List();
    m_p0->setVisible(ticked || m_perGrid->isVisibleTo(m_p0));
    m_refreshPer->setVisible(ticked);
    m_timerBox->setVisible(ticked);
    // The choice holds at the next opening too.
    writeConfigKey(QStringLiteral("Show_Default_Person_List"), QStringLiteral("Checked"),
                   ticked ? QStringLiteral("-1") : QStringLiteral("0"));
}

void Treception_0_f::BB_Refresh_PerClick() {
    Load_Default_Person_List();
    // After a manual refresh the list is moved to its first row, the old receptions are closed,
    // and the title shows the row count.
    if (hasRows(*m_defaultPer)) {
        m_defaultPer->first();
        m_detail->close();
        setWindowTitle(QStringLiteral("   تعداد   ") + QString::number(m_defaultPer->recordCount()));
    }
}

void Treception_0_f::E_TimerExit() {
    // Nothing happens when closing or when the text is unchanged since it was last applied, so
    // focus simply leaving the box writes nothing.
    if (m_closing || m_timerBox->text() == m_timerApplied)
        return;
    restartListTimer(false);
    writeConfigKey(QStringLiteral("Form"), QStringLiteral("Timer"), m_timerBox->text().trimmed());
}

void Treception_0_f::MN_Search_PersonClick() {
    // The box sits hidden on the tool bar until the search is asked for.
    if (!m_searchPer->isVisible()) {
        m_p1->setVisible(true);
        m_searchPer->setVisible(true);
        m_searchPer->setFocus();
    }
    // The search runs even when the box was already visible.
    typedSearch();
}

void Treception_0_f::typedSearch() {
    // When quickPersonSearch returns false, nothing on screen changes.
    if (!quickPersonSearch(*m_per, m_searchPer->text()))
        return;
    Set_DBG_Per_Captions();
    if (hasRows(*m_per)) {
        // A hit switches to page 0 so the search grid is seen.
        m_pages->setCurrentIndex(0);
        showPersonGrid(true);
    } else {
        showPersonGrid(false);
    }
}

void Treception_0_f::searchEntered() {
    const QString text = m_searchPer->text().trimmed();
    // An empty Enter is ignored. With no hits, a quick add is offered using the typed text.
    if (text.isEmpty())
        return;
    typedSearch();
    if (hasRows(*m_per)) {
        showPersonGrid(true);
        m_perGrid->setFocus();
    } else {
        showPersonGrid(false);
        Quick_Add_Person_From_Search(text);
    }
}

void Treception_0_f::Quick_Add_Person_From_Search(const QString& text) {
    // The quick add yields the new person's code; 0 or less means nothing was added.
    const int cp = offerQuickPersonAdd(text);
    if (cp <= 0)
        return;
    openTable(*m_card, 2532, Login_Session().userLast({QString::number(cp)}));
    if (!hasRows(*m_card))
        return;
    ProgramState& state = programState();
    DeskState& desk = deskState();
    // The new person's code and name are taken from the reloaded card, not from the typed text.
    const QString cardCp = m_card->value(u"cp");
    const QString cardNp = m_card->value(u"np");
    m_selectedCp->setText(cardCp);
    m_selectedNp->setText(cardNp);
    state.selected_cp = deskInteger(cardCp);
    state.selected_np = cardNp;
    desk.desk_cp = state.selected_cp;
    desk.desk_np = cardNp;
    m_searchPer->clear();
    // The title here uses the person code, not selected_num.
    setWindowTitle(QString::number(desk.desk_cp) + QStringLiteral("  ") + desk.desk_np);
}

void Treception_0_f::showPersonGrid(bool on) {
    m_perGrid->setVisible(on);
    m_defaultGrid->setVisible(!on);
    m_p0->setVisible(on || m_showList->isChecked());
}

DeskFieldSearch Treception_0_f::fieldSearch() const {
    return {m_fields[0]->text(), m_fields[1]->text(), m_fields[2]->text(),
            m_fields[3]->text(), m_fields[4]->text(), m_fields[5]->text()};
}

QString Treception_0_f::filterInsurer() const {
    DataSet& filter = filterRecord();
    // The insurer is empty when the filter record has no c_insura field or no row.
    return filter.hasField(u"c_insura") && hasRows(filter) ? filter.value(u"c_insura").trimmed() : QString();
}

void Treception_0_f::fieldChanged(QLineEdit* box) {
    // Suppressed while BB_Cancel_2Click clears the boxes one by one; otherwise each clear would
    // start a search.
    if (m_clearingSearch)
        return;
    const QString text = box->text().trimmed();
    // The number box must parse as an int. Clearing it re-enters this handler with empty text,
    // which searches only if another criterion remains.
    if (box == m_fields[0] && !text.isEmpty()) {
        bool ok = false;
        text.toInt(&ok);
        if (!ok) {
            interaction().showMessage(QStringLiteral(" لطفا شماره و عدد وارد شود "));
            box->clear();
            return;
        }
    }
    if (!text.isEmpty())
        Search_Person_By_Fields();
    else
        Search_Person_If_Any_Field();
}

void Treception_0_f::Search_Person_By_Fields() {
    // The receptions are closed first, so an earlier person's rows do not sit beside the new
    // results.
    m_detail->close();
    openTable(*m_per, 3302, deskFieldSearchParam(fieldSearch(), filterInsurer(), userCode()));
    if (hasRows(*m_per)) {
        showPersonGrid(true);
        m_per->first();
        Set_DBG_Per_Captions();
    } else {
        showPersonGrid(false);
    }
}

void Treception_0_f::Search_Person_If_Any_Field() {
    if (deskSearchHasCriterion(fieldSearch(), filterInsurer())) {
        Search_Person_By_Fields();
    } else {
        m_per->close();
        showPersonGrid(false);
    }
}

void Treception_0_f::BB_Cancel_2Click() {
    // The boxes are cleared with searching suppressed, then the insurer is removed from the filter
    // record, put into edit only from browse.
    m_clearingSearch = true;
    for (QLineEdit* e : m_fields) {
        e->clear();
        setBaseColour(e, skyBlue);
    }
    m_clearingSearch = false;
    DataSet& filter = filterRecord();
    if (filter.hasField(u"c_insura") && hasRows(filter)) {
        if (filter.state() == DataSet::State::Browse)
            filter.edit();
        filter.fieldByName(u"c_insura").clear();
        filter.post();
    }
    // The box is refreshed because the record changed underneath it.
    m_insura->refresh();
    m_per->close();
    showPersonGrid(false);
}

void Treception_0_f::DBG_DetailDblClick() {
    if (!hasRows(*m_detail))
        return;
    // Sums for this reception's id_hdr come from operation 2536. The mark then flips: "0" becomes
    // "1", and any other value becomes "0".
    openTable(*m_sum, 2536, Login_Session().userLast({m_detail->value(u"id_hdr")}));
    Set_DBG_Sum_Captions();
    if (m_detail->hasField(u"selected"))
        setRowFlag("selected", m_detail->value(u"selected") == QLatin1String("0") ? QStringLiteral("1")
                                                                                  : QStringLiteral("0"));
}

void Treception_0_f::detailScrolled() {
    const int row = m_detail->currentRow();
    // Sums close only when the row really changes, so a repeated scroll event on the same row
    // keeps the sums loaded by a double click.
    if (row != m_lastDetailRow)
        m_sum->close();
    m_lastDetailRow = row;
}

void Treception_0_f::setRowFlag(const char* field, const QString& value) {
    m_detail->edit();
    m_detail->fieldByName(QString::fromLatin1(field)).setAsString(value);
    m_detail->post();
}

// ---------------------------------------------------------------- prints and grid layouts

void Treception_0_f::buildPrintMenus(QMenu* pm) {
    QMenu* print = pm->addMenu(QStringLiteral("چاپ"));
    print->setObjectName(QStringLiteral("M_Print"));
    // A valid row is one not returned (id_reception_return "0") and not canceled ("False"); a
    // marked row is also selected "1".
    const Filter valid = Filter::eq(QStringLiteral("id_reception_return"), QStringLiteral("0")) &&
                         Filter::eq(QStringLiteral("canceled"), QStringLiteral("False"));
    const Filter marked = Filter::eq(QStringLiteral("selected"), QStringLiteral("1")) && valid;
    auto filtered = [this](const Filter& filter, const QString& file) {
        // Print and preview filter the current receptions; other modes go straight to the
        // template.
        return [this, filter, file](int mode) {
            if (mode == ReportPrint || mode == ReportPreview)
                printFiltered(*m_detail, filter, file, mode);
            else
                printDeskTemplate(file, mode);
        };
    };
    addPrintPoint(print, "N11", QStringLiteral("یک مراجعه  1 "),
                  {"reception_print_01", "Show1", "Desgin1", "arget1"}, QStringLiteral("reception_0_f_1.fr3"),
                  [this](int mode) { reception_print_01Click(mode); });
    addPrintPoint(print, "MN_select_print_1", QStringLiteral("انتخابی  2"),
                  {"Print2", "Show2", "Desgin2", "arget2"}, QStringLiteral("reception_0_f_2.fr3"),
                  filtered(marked, QStringLiteral("reception_0_f_2.fr3")));
    addPrintPoint(print, "MN_select_print_2", QStringLiteral("3  انتخابی"),
                  {"Print9", "Show8", "Desgin8", "arget8"}, QStringLiteral("reception_0_f_2_3.fr3"),
                  filtered(marked, QStringLiteral("reception_0_f_2_3.fr3")));
    addPrintPoint(print, "N31", QStringLiteral("همه موارد    4 "), {"Print3", "Show3", "Desgin3", "arget3"},
                  QStringLiteral("reception_0_f_3.fr3"),
                  filtered(valid, QStringLiteral("reception_0_f_3.fr3")));
    // "Print" of this point prints, as its caption says.
    addPrintPoint(print, "N41", QStringLiteral("5"), {"Print4", "Show4", "Desgin4", "arget4"},
                  QStringLiteral("reception_0_f_4.fr3"),
                  filtered(valid, QStringLiteral("reception_0_f_4.fr3")));
    // BarCode and 3603 get no handler, so their modes use the point's default handling.
    addPrintPoint(print, "BarCode1", QStringLiteral("BarCode"), {"Print8", "Show7", "Desgin7", "arget7"},
                  QStringLiteral("reception_0_f_5.fr3"));
    addPrintPoint(print, "N36031", QStringLiteral("3603"), {"Print5", "Show5", "Desgin5", "arget5"},
                  QStringLiteral("reception_0_f_3603.fr3"));
    // The Alt keys are attached to the print actions by object name and added to the window, so
    // they work without opening the menu.
    const std::pair<const char*, QKeySequence> keys[] = {
        {"reception_print_01", QKeySequence(Qt::ALT | Qt::Key_1)},
        {"Print2", QKeySequence(Qt::ALT | Qt::Key_2)},
        {"Print9", QKeySequence(Qt::ALT | Qt::Key_3)},
        {"Print3", QKeySequence(Qt::ALT | Qt::Key_4)},
        {"Print4", QKeySequence(Qt::ALT | Qt::Key_5)},
        {"Print8", QKeySequence(Qt::ALT | Qt::Key_B)}};
    for (const auto& [name, key] : keys)
        if (auto* a = print->findChild<QAction*>(QLatin1String(name))) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
}

void Treception_0_f::reception_print_01Click(int mode) {
    const QString file = QStringLiteral("reception_0_f_1.fr3");
    // Modes other than print and preview go straight to the template.
    if (mode != ReportPrint && mode != ReportPreview)
        return printDeskTemplate(file, mode);
    // Printing needs the cash box to allow a receipt and a current reception.
    if (!m_cashBox->receiptAllowed() || !hasRows(*m_detail))
        return;
    const QString refRow = m_detail->value(u"ref_row");
    // Only rows of the same ref_row that are neither returned nor canceled are printed.
    printFiltered(*m_detail,
                  Filter::eq(QStringLiteral("ref_row"), refRow) &&
                      Filter::eq(QStringLiteral("id_reception_return"), QStringLiteral("0")) &&
                      Filter::eq(QStringLiteral("canceled"), QStringLiteral("False")),
                  file, mode);
}

void Treception_0_f::gridLayoutMenu(QMenu* parent, const char* name, const QString& caption, const char* save,
                                    const char* remove, DataGrid* grid, const QString& gridName) {
    QMenu* menu = parent->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    const QString file = gridLayoutFilePath(QStringLiteral("reception_0_f"), gridName);
    // The messages show a path built from the program folder, Temp/reception_0_f and the grid
    // name.
    const QString shown = clientConfig().programFolder + QStringLiteral("Temp/reception_0_f/") + gridName +
                          QStringLiteral(".txt");
    QAction* saveAction = menu->addAction(QStringLiteral("Save"));
    saveAction->setObjectName(QLatin1String(save));
    connect(saveAction, &QAction::triggered, this, [grid, file, shown] {
        if (saveGridLayout(*grid, file))
            interaction().showMessage(QStringLiteral("Saved To :  ") + shown);
    });
    QAction* removeAction = menu->addAction(QStringLiteral("Delete"));
    removeAction->setObjectName(QLatin1String(remove));
    connect(removeAction, &QAction::triggered, this, [file, shown] {
        // Delete reports only when the file existed and was removed; otherwise it stays silent.
        if (QFileInfo::exists(file) && QFile::remove(file))
            interaction().showMessage(QStringLiteral("Delete File :  ") + shown + QStringLiteral(" Done "));
    });
}

// ---------------------------------------------------------------- keys and menus

bool Treception_0_f::eventFilter(QObject* watched, QEvent* event) {
    // The search box turns white on focus and goes back on leaving. Enter runs searchEntered and
    // is consumed.
    if (watched == m_searchPer) {
        if (event->type() == QEvent::FocusIn)
            setBaseColour(m_searchPer, Qt::white);
        else if (event->type() == QEvent::FocusOut)
            setBaseColour(m_searchPer, infoBackground);
        else if (isEnterPress(event)) {
            searchEntered();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (watched != m_fields[i])
            continue;
        if (event->type() == QEvent::FocusIn)
            setBaseColour(m_fields[i], Qt::white);
        else if (event->type() == QEvent::FocusOut)
            setBaseColour(m_fields[i], m_fields[i]->text().trimmed().isEmpty() ? skyBlue : QColor(Qt::white));
        else if (isEnterPress(event)) {
            // Enter walks through the six boxes in order, and the last one hands focus to the
            // insurer box.
            if (i + 1 < m_fields.size())
                m_fields[i + 1]->setFocus();
            else
                m_insura->setFocus();
            return true;
        }
    }
    if (watched == m_insura && isEnterPress(event)) {
        // Enter on the insurer box goes to the search grid when it shows rows; otherwise focus
        // returns to the first box.
        if (hasRows(*m_per) && m_perGrid->isVisible())
            m_perGrid->setFocus();
        else
            m_fields[0]->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Treception_0_f::BB_MenuClick() {
    m_pm->popup(QCursor::pos());
}

void Treception_0_f::MN_Show_MenuClick() {
    // F1 opens the menu at a fixed point inside the window rather than at the cursor.
    m_pm->popup(mapToGlobal(QPoint(10, 50)));
}

void Treception_0_f::N_ConfigFileClick() {
    interaction().openPath(deskFolder());
    const QString config = deskConfigPath();
    if (QFileInfo::exists(config)) {
        // The window closes before the config file is opened; settings are read at construction,
        // so edits apply at the next opening.
        close();
        interaction().openPath(config);
    }
}

} // namespace kv
