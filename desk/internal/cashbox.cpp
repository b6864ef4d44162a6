/*
 * DeskCashBox is the desk's cash-box page. It holds grids over server tables named by operation
 * number (3501 deposits, 3502 visits, 3503 rows of a visit, 3504 totals, 3505 settlement links,
 * plus five detail tables), an entry record for a new deposit, and menu items and buttons that run
 * server operations and then reload. show_per_deposit loads everything for deskState().desk_cp in
 * a fixed order, and a user's scroll in a grid reloads what depends on it: a deposit, visit or row
 * brings its links, and a visit also brings its rows. m_loading is raised around programmatic
 * loads so the afterScroll hooks stay quiet, and the ids kept in deskState let each reload return
 * its grid to the same deposit, visit or row. Before opening dialogs and forms, the box copies its
 * current ids into deskHandOff.
 */
#include "desk/internal/cashbox.h"

#include "core/base/helpers.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/data/dataset.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/base/programstate.h"
#include "core/session/maintables.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/lookupcombo.h"
#include "core/report/reportsources.h"
#include "core/data/tableview.h"
#include "core/ui/moneyeditmask.h"
#include "core/ui/openers.h"
#include "core/ui/reportprint.h"
#include "core/ui/formcalls.h"
#include "core/ui/windowparts.h"
#include "desk/desk.h"
#include "desk/internal/cashboxrules.h"
#include "desk/internal/depositrules.h"
#include "desk/internal/deskconfig.h"
#include "desk/internal/deskprints.h"
#include "desk/internal/deskrules.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// The logged-in user's code as text, sent with every links load but the detail ones.
QString userCode() {
    return Login_Session().userCodeText;
}

// A field the table lacks gives empty text, so the colour rules see "" for columns that a query
// didn't return.
QString cell(const DataSet& t, int row, const char* field) {
    const int i = t.fieldIndex(QString::fromLatin1(field));
    return i >= 0 ? t.valueAt(row, i) : QString();
}

// Width of every column, then the special one (position, width), and the key the grid returns to.
struct Titling {
    // The width that Set_Captions first gives to every column.
    int width;
    // Index of the column that gets specialWidth instead. -1 means none, and Set_Captions also
    // skips an index past the table's last column.
    int special = -1;
    int specialWidth = 0;
    // The field in which Set_Captions locates the kept key after a reload. Null means the grid is
    // not moved.
    const char* keyField = nullptr;
};

// For example, 3502 sets every column to 80 and column 1 to 40, and moves back to the kept id_hdr.
// 3561, 3562 and every other operation only set widths.
Titling titlingOf(int operation) {
    switch (operation) {
    case 3501: return {80, -1, 0, "id_deposit"};
    case 3502: return {80, 1, 40, "id_hdr"};
    case 3503: return {100, 2, 200, "id_reception"};
    case 3561:
    case 3562: return {150};
    default: return {100};
    }
}

// The deskState id that matches titlingOf's key field. Any other operation gets 0, which
// Set_Captions treats as nothing to find.
int keptKey(int operation) {
    const DeskState& d = deskState();
    return operation == 3501 ? d.desk_id_deposit : operation == 3502 ? d.desk_id_hdr
                                                   : operation == 3503 ? d.desk_id_reception : 0;
}

// The tab order of the five detail pages. Page index i (1 to 5) shows detailOperations[i - 1],
// both where the pages are built and in detailPageShown.
const int detailOperations[] = {3506, 3507, 3508, 3561, 3562};

} // namespace

// Widens each visible column that is narrower than its bold title: a title 60 pixels wide makes
// the column at least 80. Wider columns keep their width.
void widenToTitles(DataGrid& grid) {
    QFont font = grid.horizontalHeader()->font();
    font.setBold(true); // styles draw titles in bold
    const QFontMetrics metrics(font);
    for (int c = 0, n = grid.model()->columnCount(); c < n; ++c)
        if (!grid.isColumnHidden(c))
            grid.setColumnWidth(c, qMax(grid.columnWidth(c),
                                        metrics.horizontalAdvance(grid.model()->headerData(c, Qt::Horizontal).toString()) +
                                            20));
}

// Builds the tables, menu and widgets only. Nothing is loaded here; the tables fill when
// show_per_deposit or detailPageShown runs.
DeskCashBox::DeskCashBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Tab_Sheet_2"));
    // One data set per operation, each a child of the box. m_tables and m_grids are keyed by the
    // same operation numbers, and every other method reaches the tables through them.
    for (int op : {3501, 3502, 3503, 3504, 3505, 3506, 3507, 3508, 3561, 3562})
        m_tables.insert(op, new DataSet(QStringLiteral("CDS_%1").arg(op), this));

    // m_help only feeds receiptAllowed. m_receipt is what printReceipt prints.
    m_help = new DataSet(QStringLiteral("CDS_help"), this);
    m_receipt = new DataSet(QStringLiteral("CDS_3602"), this);
    // The templates read the cash box and the receipt by these names.
    for (int op : {3501, 3502, 3503, 3504, 3505})
        m_reportSets.push_back(
            std::make_unique<ReportDataSetRegistration>(QStringLiteral("DB_%1").arg(op), m_tables.value(op)));
    m_reportSets.push_back(std::make_unique<ReportDataSetRegistration>(QStringLiteral("DB_3602"), m_receipt));

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_Reception_Deposit"));
    QAction* refresh = m_menu->addAction(QStringLiteral("Refresh    بروز آوری"));
    refresh->setObjectName(QStringLiteral("Mn_Refresh_Deposit"));
    connect(refresh, &QAction::triggered, this, &DeskCashBox::show_per_deposit);
    // Adds a named action wired to a member slot. The two actions that need a lambda are added by
    // hand and named through actions().constLast().
    auto item = [this](const char* name, const QString& caption, void (DeskCashBox::*slot)()) {
        QAction* a = m_menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    item("MN_settlement_Auto_Cash", QStringLiteral("تسویه اتوماتیک"), &DeskCashBox::Automatic_Settlement);
    item("MN_settlement_hdr", QStringLiteral("تسویه  یک مراجعه"), &DeskCashBox::MN_settlement_hdrClick);
    item("MN_settlement_itm", QStringLiteral("تسویه  یک قلم"), &DeskCashBox::MN_settlement_itmClick);
    // This item does nothing but move focus to the entry's payment box.
    connect(m_menu->addAction(QStringLiteral("تسویه بخشی از یک قلم")), &QAction::triggered, this,
            [this] { m_entryPayment->setFocus(); });
    m_menu->actions().constLast()->setObjectName(QStringLiteral("MN_settlement_itm_with_payment"));
    item("MN_delet_all_deposit_reception_for_one_id", QStringLiteral("حذف کلیه تسویه های یک واریز"),
         &DeskCashBox::Delete_Deposit_Settlements);
    // These four actions share returnOrSettleAB and differ only in their operation number.
    const std::tuple<const char*, QString, int> ab[] = {{"MN_Return_A", QStringLiteral("برگشت      A"), 3531},
                                                        {"MN_Return_B", QStringLiteral("برگشت      B"), 3532},
                                                        {"MN_Tasvieh_A", QStringLiteral("تسویه        A"), 3535},
                                                        {"MN_Tasvieh_B", QStringLiteral("تسویه        B"), 3536}};
    for (const auto& [name, caption, op] : ab) {
        QAction* a = m_menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        // op = op copies the structured binding into the lambda, because a C++17 lambda cannot
        // capture a structured binding directly.
        connect(a, &QAction::triggered, this, [this, op = op] { returnOrSettleAB(op); });
    }
    item("MN_Cansel_All_selected", QStringLiteral("لغو  کلیه انتخاب و صفر کردن مبلغ صندوق"),
         &DeskCashBox::MN_Cansel_All_selectedClick);
    connect(m_menu->addAction(QStringLiteral(" فرم   صندوق  دریافت   /   واریز")), &QAction::triggered, this,
            [] { Show_deposit_f(); });
    m_menu->actions().constLast()->setObjectName(QStringLiteral("N8"));
    item("MN_discount", QStringLiteral("تخفیف   discount"), &DeskCashBox::MN_discountClick);
    // The first print point's submenu calls _3602_MN_PrintClick with the chosen mode, and its
    // first action is then relabelled.
    QMenu* receipt = addPrintPoint(m_menu, "N110", QStringLiteral("1    چاپ"), {"_3602_MN_Print", "Show9", "Desgin9", "arget9"},
                                   QStringLiteral("reception_0_3602.fr3"), [this](int mode) { _3602_MN_PrintClick(mode); });
    receipt->actions().value(0)->setText(QStringLiteral("Print  3602"));
    addPrintPoint(m_menu, "MN_Deposit_Print", QStringLiteral("2     چاپ"), {"MN_Print_Deposit", "MN_Show", "MN_Design", "MN_Target"},
                  QStringLiteral("reception_0_f_deposit_1.fr3"));

    // The top strip holds the deposits grid, the fixed-width entry panel and the links grid, with
    // the two grids sharing space 3 to 2.
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel_0_deposit_reception"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(addGrid(3501, QStringLiteral("3501   صندوق"), top), 3);
    topLayout->addWidget(buildEntryPanel());
    topLayout->addWidget(addGrid(3505, QStringLiteral("3505      پذیرش  /  صندوق"), top), 2);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel_1_deposit_reception_Bott"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    // Set_Captions fills this with the deposit count, and show_per_deposit fills m_interval with
    // the load time in whole seconds.
    m_count = new QLabel(bottom);
    m_count->setObjectName(QStringLiteral("L_Count_3501"));
    m_count->setToolTip(QStringLiteral("تعداد صندوق"));
    m_interval = new QLabel(bottom);
    m_interval->setObjectName(QStringLiteral("L_Interval_Time"));
    m_interval->setToolTip(QStringLiteral("تایمر صندوق به ثانیه"));
    bottomLayout->addWidget(m_count);
    bottomLayout->addWidget(m_interval);
    // Read-only until double-clicked (see eventFilter). This is the date that settlements and
    // returns are recorded with; it goes back to the server date in applyRightsAndSettings and
    // after a deposit, prepayment or return.
    m_settlementDate = new QLineEdit(bottom);
    m_settlementDate->setObjectName(QStringLiteral("E_settlement_Date"));
    m_settlementDate->setToolTip(QStringLiteral("تاریخ تسویه"));
    m_settlementDate->setReadOnly(true);
    m_settlementDate->setFixedWidth(90);
    // Starts as "0" and is also unlocked by a double click. Its trimmed text goes with inserts and
    // settlements as insCp().
    m_insCp = new QLineEdit(QStringLiteral("0"), bottom);
    m_insCp->setObjectName(QStringLiteral("E_ins_cp"));
    m_insCp->setToolTip(QStringLiteral("کد کاربر ثبت جهت اصلاح توسط مدیر"));
    m_insCp->setReadOnly(true);
    m_insCp->setFixedWidth(60);
    for (QLineEdit* e : {m_settlementDate, m_insCp})
        e->installEventFilter(this);
    auto* group = new QGroupBox(bottom);
    group->setObjectName(QStringLiteral("RadioGroup_Return"));
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->setContentsMargins(4, 0, 4, 0);
    // Id 0 is "Link" and id 1 is "No ". linkMode() reads the checked id, and the group stays
    // disabled until the settlement date is double-clicked.
    m_returnMode = new QButtonGroup(group);
    const QString items[] = {QStringLiteral("Link"), QStringLiteral("No ")};
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(items[i], group);
        m_returnMode->addButton(radio, i);
        groupLayout->addWidget(radio);
    }
    // Link is the default, so returns, prepayments and amount checks use link mode unless the user
    // changes it.
    m_returnMode->button(0)->setChecked(true);
    group->setEnabled(false);
    m_returnGroup = group;
    // The amount for settling part of the current row. Its focus and Enter handling live in
    // eventFilter.
    m_settleAmount = new QLineEdit(bottom);
    m_settleAmount->setObjectName(QStringLiteral("E_payment"));
    m_settleAmount->setFixedWidth(110);
    m_settleAmount->installEventFilter(this);
    // A second MoneyEditMask, attached to m_settleAmount; the entry's payment box has its own mask
    // in m_entryPreview.
    m_settlePreview = new MoneyEditMask(this);
    m_settlePreview->preview()->setObjectName(QStringLiteral("ME_Mablagh"));
    m_settlePreview->addAmountEdit(m_settleAmount);
    auto* settle = new QPushButton(QStringLiteral("تسویه مبلغ"), bottom);
    settle->setObjectName(QStringLiteral("BB_Insert_settlement_payment"));
    settle->setAutoDefault(false);
    connect(settle, &QPushButton::clicked, this, &DeskCashBox::Settle_Amount_Of_Row);
    m_sumSelected = new QCheckBox(bottom);
    m_sumSelected->setObjectName(QStringLiteral("CB_Sum_Selected_Filed_Value"));
    m_sumSelected->setToolTip(QStringLiteral("جمع فیلد های انتخابی"));
    // Clicking the sum box zeroes the entry payment, so a run of clicked row amounts starts from
    // nothing. While the box is checked, cellClicked adds to that amount.
    connect(m_sumSelected, &QCheckBox::clicked, this, [this] { setEntryPayment(Money()); });
    bottomLayout->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{m_sumSelected, m_settleAmount, settle, m_insCp, group,
                                                      m_settlementDate})
        bottomLayout->addWidget(w);

    // Page 0 holds visits, rows and totals. Pages 1 to 5 hold the detail tables, which load only
    // when their page is shown.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl_05_Deposit"));
    auto* visits = new QWidget;
    visits->setObjectName(QStringLiteral("TabSheet_P05_00"));
    auto* visitsLayout = new QVBoxLayout(visits);
    visitsLayout->setContentsMargins(0, 0, 0, 0);
    auto* visitSplit = new QSplitter(Qt::Horizontal, visits);
    visitSplit->addWidget(addGrid(3502, QStringLiteral("3502   مراجعات"), visitSplit));
    visitSplit->addWidget(addGrid(3503, QStringLiteral("3503   سرویس ها"), visitSplit));
    visitsLayout->addWidget(visitSplit, 1);
    DataGrid* totals = addGrid(3504, QStringLiteral("3504  سرجمع"), visits);
    // Keeps the totals grid to a short strip under the visits.
    totals->setMaximumHeight(70);
    visitsLayout->addWidget(totals);
    m_pages->addTab(visits, QStringLiteral("[ مراجعات ]"));
    const QString captions[] = {QStringLiteral("[  جزئیات 1  ]"), QStringLiteral("[  جزئیات 2  ]"),
                                QStringLiteral("[  جزئیات 3  ]"), QStringLiteral("[ به تفکیک متخصص ]  "),
                                QStringLiteral("[ به تفکیک بخش ]")};
    for (int i = 0; i < 5; ++i) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("TabSheet_P05_0%1").arg(i + 1));
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(addGrid(detailOperations[i], QString::number(detailOperations[i]), page));
        m_pages->addTab(page, captions[i]);
    }
    // Every switch to a detail tab reloads that tab's table through detailPageShown.
    connect(m_pages, &QTabWidget::currentChanged, this, &DeskCashBox::detailPageShown);

    // The top strip and the pages share the height 2 to 3. The bottom bar sits outside the
    // splitter at its own height.
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(top);
    split->addWidget(m_pages);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split, 1);
    layout->addWidget(bottom);

    // These hooks chain the loads. A deposit scroll loads its links, a visit scroll its rows and
    // links, and a scroll in the rows or the first three detail tables loads the row's links. Each
    // hook returns while m_loading is set, and the destructor clears them.
    m_tables[3501]->afterScroll = [this](DataSet&) { depositScrolled(); };
    m_tables[3502]->afterScroll = [this](DataSet&) { visitScrolled(); };
    m_tables[3503]->afterScroll = [this](DataSet&) { rowScrolled(); };
    for (int op : {3506, 3507, 3508})
        m_tables[op]->afterScroll = [this, op](DataSet&) { detailScrolled(op); };

    // Deposit cells are coloured from the field name, the cell value and the number of deposits.
    m_grids[3501]->setCellColour([](const DataSet& t, int row, int field) {
        return depositCellColour(t.fieldDef(field).name, t.valueAt(row, field), t.recordCount());
    });
    // Visits and rows pass their selected, cost and payment values (rows also pass canceled), so
    // the colour can follow marking and payment state.
    m_grids[3502]->setCellColour([](const DataSet& t, int row, int field) {
        return visitCellColour(t.fieldDef(field).name, cell(t, row, "selected"), cell(t, row, "cost"),
                               cell(t, row, "payment"));
    });
    m_grids[3503]->setCellColour([](const DataSet& t, int row, int field) {
        return rowCellColour(t.fieldDef(field).name, cell(t, row, "canceled"), cell(t, row, "selected"),
                             cell(t, row, "cost"), cell(t, row, "payment"));
    });
    m_grids[3504]->setCellColour([](const DataSet& t, int row, int field) {
        return totalCellColour(t.fieldDef(field).name, t.valueAt(row, field));
    });
    // Enter on the rows grid and the links grid is caught in eventFilter.
    m_grids[3503]->installEventFilter(this);
    m_grids[3505]->installEventFilter(this);
    // activated marks a visit or a row; on the totals grid it takes the creditor amount as the
    // payment.
    connect(m_grids[3502], &DataGrid::activated, this, &DeskCashBox::visitMarked);
    connect(m_grids[3503], &DataGrid::activated, this, &DeskCashBox::rowMarked);
    connect(m_grids[3504], &DataGrid::activated, this, &DeskCashBox::totalsDoubleClicked);
    // A single click copies the clicked cell's amount into the entry payment. This applies to the
    // rows and totals grids only.
    connect(m_grids[3503], &QTableView::clicked, this, [this](const QModelIndex& i) { cellClicked(3503, i.column()); });
    connect(m_grids[3504], &QTableView::clicked, this, [this](const QModelIndex& i) { cellClicked(3504, i.column()); });
    // All five detail grids are coloured by selection and payment, though only 3506 to 3508 react
    // to scrolling.
    for (int op : detailOperations)
        m_grids[op]->setCellColour([](const DataSet& t, int row, int field) {
            return detailCellColour(t.fieldDef(field).name, cell(t, row, "selected"), cell(t, row, "cost"),
                                    cell(t, row, "payment"));
        });
}

QWidget* DeskCashBox::buildEntryPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel_1_deposit_reception"));
    // An in-memory single-record data set holds the entry. The binder and the lookup combos edit
    // its fields, and readEntry and entryPayment read them back.
    m_entry = new DataSet(QStringLiteral("CDS_Deposit_UI"), this);
    m_entry->addField(QStringLiteral("id_deposit"), FieldType::Integer);
    m_entry->addField(QStringLiteral("cp"), FieldType::Integer);
    m_entry->addField(QStringLiteral("payment"), FieldType::Money);
    m_entry->addField(QStringLiteral("sdate"), FieldType::Text, 10);
    m_entry->addField(QStringLiteral("stime"), FieldType::Text, 5);
    m_entry->addField(QStringLiteral("c_pay"), FieldType::Integer);
    m_entry->addField(QStringLiteral("c_bnk"), FieldType::Integer);
    m_entry->addField(QStringLiteral("descr"), FieldType::Text, 500);
    m_entry->addField(QStringLiteral("c_payment_mode"), FieldType::Integer);
    MainTables& t = mainTables();
    // The lookup fields give the names (n_pay, n_bnk, n_payment_mode) for the codes, mapping
    // c_combo to n_combo in each source table. The confirmation questions show these names.
    m_entry->addLookupField(QStringLiteral("n_pay"), QStringLiteral("c_pay"), &t.CDS_combo_10_pay,
                            QStringLiteral("c_combo"), QStringLiteral("n_combo"));
    m_entry->addLookupField(QStringLiteral("n_bnk"), QStringLiteral("c_bnk"), &t.CDS_combo_6_bnk,
                            QStringLiteral("c_combo"), QStringLiteral("n_combo"));
    // applyRightsAndSettings fills this once, with operation 1538.
    m_paymentModes = new DataSet(QStringLiteral("CDS_1538_CK41_payment_mode"), this);
    m_entry->addLookupField(QStringLiteral("n_payment_mode"), QStringLiteral("c_payment_mode"), m_paymentModes,
                            QStringLiteral("c_combo"), QStringLiteral("n_combo"));
    // Opening and then appending leaves one new record ready for editing. resetEntry repeats the
    // same pattern to clear it.
    m_entry->open();
    m_entry->append();
    // The bank combo lists m_banks' table, so the bank search box can narrow the list by setting a
    // filter on m_banks.
    m_banks = new TableView(t.CDS_combo_6_bnk, this);

    m_binder = new FieldBinder(m_entry, this);
    m_entryPayment = new QLineEdit(panel);
    m_entryPayment->setObjectName(QStringLiteral("DBE_payment"));
    m_entryPayment->setPlaceholderText(QStringLiteral("مبلغ پرداختی"));
    m_entryPayment->setToolTip(QStringLiteral("مبلغ پرداختی"));
    m_binder->bind(m_entryPayment, QStringLiteral("payment"));
    groupMoneyEdit(m_entryPayment);
    // The pay-type and bank combos write their codes into the entry's c_pay and c_bnk.
    auto* pay = new LookupCombo(&t.CDS_combo_10_pay, QStringLiteral("c_combo"), QStringLiteral("n_combo"), panel);
    pay->setObjectName(QStringLiteral("DBLCB_n_pay"));
    pay->setToolTip(QStringLiteral("نوع پرداخت"));
    pay->bindTo(m_entry, QStringLiteral("c_pay"));
    m_payCombo = pay;
    m_bankSearch = new QLineEdit(panel);
    m_bankSearch->setObjectName(QStringLiteral("E_Search_n_bnk"));
    m_bankSearch->setPlaceholderText(QStringLiteral("جستجوی نام حساب"));
    m_bankSearch->setToolTip(QStringLiteral("جستجوی نام حساب"));
    auto* bank = new LookupCombo(&m_banks->table(), QStringLiteral("c_combo"), QStringLiteral("n_combo"), panel);
    m_bankCombo = bank;
    bank->setObjectName(QStringLiteral("DBLCB_n_bnk"));
    bank->setToolTip(QStringLiteral("حساب واریز"));
    bank->bindTo(m_entry, QStringLiteral("c_bnk"));
    auto* descr = new QLineEdit(panel);
    m_entryDescr = descr;
    descr->installEventFilter(this);
    descr->setObjectName(QStringLiteral("DBE_descr"));
    descr->setPlaceholderText(QStringLiteral("توضیحات"));
    m_binder->bind(descr, QStringLiteral("descr"));
    m_modeCombo = new LookupCombo(m_paymentModes, QStringLiteral("c_combo"), QStringLiteral("n_combo"), panel);
    m_modeCombo->setObjectName(QStringLiteral("DBLCB_n_payment_mode"));
    m_modeCombo->bindTo(m_entry, QStringLiteral("c_payment_mode"));
    // Stays hidden until applyRightsAndSettings shows it, under act_select_payment_mode.
    m_modeCombo->setVisible(false);
    auto* insert = new QPushButton(QStringLiteral("ثبت واریز"), panel);
    insert->setObjectName(QStringLiteral("BB_Insert_Deposit"));
    auto* remove = new QPushButton(QStringLiteral("حذف"), panel);
    remove->setObjectName(QStringLiteral("BB_Delete_Deposit"));
    remove->setToolTip(QStringLiteral("2622 حذف صندوق"));
    auto* pos = new QPushButton(QStringLiteral("pos"), panel);
    pos->setObjectName(QStringLiteral("BB_Show_Pc_Pos"));
    auto* prepayment = new QPushButton(QStringLiteral("بیعانه"), panel);
    prepayment->setObjectName(QStringLiteral("BB_prepayment"));
    auto* giveBack = new QPushButton(QStringLiteral("برگشت "), panel);
    giveBack->setObjectName(QStringLiteral("BB_return_to_person"));
    auto* unsettle = new QPushButton(QStringLiteral("3511   حذف تسویه"), panel);
    unsettle->setObjectName(QStringLiteral("BB_delete_settlement_payment"));
    // No button in the panel acts as a default button.
    for (QPushButton* b : {insert, remove, pos, prepayment, giveBack, unsettle})
        b->setAutoDefault(false);
    connect(prepayment, &QPushButton::clicked, this, &DeskCashBox::BB_prepaymentClick);
    connect(giveBack, &QPushButton::clicked, this, &DeskCashBox::BB_return_to_personClick);
    connect(unsettle, &QPushButton::clicked, this, &DeskCashBox::BB_delete_settlement_paymentClick);
    connect(insert, &QPushButton::clicked, this, &DeskCashBox::BB_Insert_DepositClick);
    connect(remove, &QPushButton::clicked, this, &DeskCashBox::BB_Delete_DepositClick);
    // The POS form receives the entry payment as it stands at the moment of the click.
    connect(pos, &QPushButton::clicked, this, [this] { Show_send_pos_f(entryPayment()); });

    m_minMax = new QPushButton(QStringLiteral("Max"), panel);
    m_minMax->setObjectName(QStringLiteral("BB_Min_Max"));
    auto* refreshButton = new QPushButton(QStringLiteral("Refresh"), panel);
    refreshButton->setObjectName(QStringLiteral("BB_Del_Bimar"));
    refreshButton->setToolTip(QStringLiteral("Refresh"));
    for (QPushButton* b : {m_minMax, refreshButton})
        b->setAutoDefault(false);
    connect(refreshButton, &QPushButton::clicked, this, &DeskCashBox::show_per_deposit);
    // "Max" hides the pages, giving the top strip the whole height, and relabels the button "Min";
    // "Min" shows the pages again.
    connect(m_minMax, &QPushButton::clicked, this, [this] {
        const bool max = m_minMax->text() == QLatin1String("Max");
        m_pages->setVisible(!max);
        m_minMax->setText(max ? QStringLiteral("Min") : QStringLiteral("Max"));
    });
    // These widgets are watched for focus colouring and for the Enter chain in eventFilter.
    for (QWidget* w : {static_cast<QWidget*>(m_entryPayment), static_cast<QWidget*>(pay), static_cast<QWidget*>(m_bankSearch),
                       static_cast<QWidget*>(bank), static_cast<QWidget*>(descr), static_cast<QWidget*>(m_modeCombo)})
        w->installEventFilter(this);
    // Typing "12" shows the banks whose name or code contains 12, and opens the bank list while
    // the box has focus and something matches. Blank text removes the filter.
    connect(m_bankSearch, &QLineEdit::textChanged, this, [this](const QString& typed) {
        const QString t = typed.trimmed();
        if (t.isEmpty()) {
            m_banks->setFilter({});
            return;
        }
        m_banks->setFilter(Filter::like(QStringLiteral("n_combo"), QLatin1Char('%') + t + QLatin1Char('%')) ||
                           Filter::like(QStringLiteral("c_combo"), QLatin1Char('%') + t + QLatin1Char('%')));
        if (m_bankSearch->hasFocus() && !m_banks->table().isEmpty())
            m_bankCombo->showPopup();
    });

    // Two columns, so that the page fits a small screen.
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setVerticalSpacing(2);
    layout->addWidget(m_entryPayment, 0, 0, 1, 2);
    layout->addWidget(pay, 1, 0);
    layout->addWidget(m_modeCombo, 1, 1);
    layout->addWidget(m_bankSearch, 2, 0);
    layout->addWidget(bank, 2, 1);
    layout->addWidget(descr, 3, 0, 1, 2);
    // The buttons fill two columns starting at cell 8, which is row 4, column 0. Cell 9 is row 4,
    // column 1, and cell 15 is row 7, column 1; the comma operator steps cell after each widget.
    int cell = 8;
    for (QWidget* w : std::initializer_list<QWidget*>{insert, remove, pos, prepayment, giveBack, unsettle, m_minMax,
                                                      refreshButton})
        layout->addWidget(w, cell / 2, cell % 2), ++cell;
    // After the loop cell is 16, so the spare stretch goes to row 9, below the buttons, and keeps
    // them packed at the top.
    layout->setRowStretch(cell / 2 + 1, 1);
    panel->setFixedWidth(300);
    m_entryPreview = new MoneyEditMask(this);
    m_entryPreview->preview()->setObjectName(QStringLiteral("ME_Mablagh_0"));
    m_entryPreview->addAmountEdit(m_entryPayment);
    return panel;
}

// Clears each table's afterScroll before the child data sets are destroyed, so no hook calls into
// this box once its members are gone.
DeskCashBox::~DeskCashBox() {
    disconnectForDeletion(this);
    for (DataSet* t : m_tables)
        t->afterScroll = nullptr;
}

// Each grid opens the shared menu at the cursor and records itself in m_popupSource. The settle
// and delete items check m_popupSource, so they also accept a menu opened over the right grid when
// that grid lacks focus.
DataGrid* DeskCashBox::addGrid(int operation, const QString& hint, QWidget* parent) {
    auto* g = new DataGrid(m_tables.value(operation), parent);
    g->setObjectName(QStringLiteral("DBG_%1").arg(operation));
    g->setToolTip(hint);
    setBaseColour(g, infoBackground);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this, [this, g] {
        m_popupSource = g;
        m_menu->popup(QCursor::pos());
    });
    m_grids.insert(operation, g);
    return g;
}

// Does nothing on an empty or closed table, so titles, widths and the count label keep their last
// values.
void DeskCashBox::Set_Captions(int operation) {
    DataSet& t = *m_tables.value(operation);
    if (!hasRows(t))
        return;
    if (operation == 3501)
        m_count->setText(QString::number(t.recordCount()));
    // For 3503 with a kept id_reception of 57: every column becomes 100 wide and column 2 becomes
    // 200, columns are widened to their titles, and the current record moves to the row whose
    // id_reception is 57, if there is one.
    const Titling titling = titlingOf(operation);
    DataGrid& g = *m_grids.value(operation);
    g.translateTitles();
    g.setColumnWidths(titling.width);
    if (titling.special >= 0 && titling.special < t.fieldCount())
        g.setColumnWidth(titling.special, titling.specialWidth);
    widenToTitles(g);
    const int key = keptKey(operation);
    // Every call that can reach this locate runs with m_loading set, so the move does not start a
    // reload.
    if (titling.keyField && key > 0)
        t.locate(QString::fromLatin1(titling.keyField), QString::number(key), DataSet::CaseInsensitive);
}

// Needs a person. A desk_cp below 1 shows a message and loads nothing.
void DeskCashBox::show_per_deposit() {
    Write_Prog_Log(QStringLiteral(" show_per_deposit رفرش صندوق "));
    const int cp = deskState().desk_cp;
    if (cp < 1) {
        interaction().showMessage(QStringLiteral(" لطفا شخص انتخاب  شود  "));
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const QString person = QString::number(cp);
    {
        // QScopedValueRollback restores m_loading's earlier value at the end of the block, so
        // hooks fired by these loads return at once.
        const QScopedValueRollback quiet(m_loading, true);
        reloadDeposits();
        // The links of the current deposit (slot 0) load only when there are deposits; otherwise
        // 3505 keeps whatever it held.
        if (hasRows(*m_tables[3501])) {
            openTable(*m_tables[3505], 3505, linksParam(0, m_tables[3501]->value(u"id_deposit"), userCode()));
            Set_Captions(3505);
        }
        openTable(*m_tables[3502], 3502, Login_Session().userLast({person, QString()}));
        Set_Captions(3502);
    }
    // The rows of the visit the grid returned to, once.
    visitScrolled();
    {
        // The visits block above closed before visitScrolled ran, because visitScrolled returns
        // while m_loading is set. This second quiet block covers only the totals.
        const QScopedValueRollback quiet(m_loading, true);
        openTable(*m_tables[3504], 3504, Login_Session().userLast({person, QString()}));
        Set_Captions(3504);
    }
    // Whole seconds by integer division, so a load of 2500 ms shows 2.
    m_interval->setText(QString::number(clock.elapsed() / 1000));
}

// Loads the desk person's deposits and returns to desk_id_deposit. A caller that has just recorded
// a deposit sets that id first, so the new deposit becomes current.
void DeskCashBox::reloadDeposits() {
    const QScopedValueRollback quiet(m_loading, true);
    openTable(
        *m_tables[3501], 3501,
        Login_Session().userLast({QString::number(deskState().desk_cp), QString(), QString(), QString()}));
    Set_Captions(3501);
}

QString DeskCashBox::Marked_Visit_Ids() {
    return markedVisitIds(*m_tables[3502]);
}

// slot tells what key is, going by the callers: 0 means a deposit id, 1 a visit's id_hdr, and 2 a
// reception id.
void DeskCashBox::loadLinks(int slot, const QString& key, const QString& user) {
    openTable(*m_tables[3505], 3505, linksParam(slot, key, user));
    Set_Captions(3505);
}

void DeskCashBox::depositScrolled() {
    DataSet& t = *m_tables[3501];
    // Programmatic moves during loads are silenced by m_loading. The focus test also skips moves
    // made while the deposits grid is not the focused widget.
    if (m_loading || !hasRows(t) || !m_grids[3501]->hasFocus())
        return;
    loadLinks(0, t.value(u"id_deposit"), userCode());
}

void DeskCashBox::visitScrolled() {
    DataSet& t = *m_tables[3502];
    if (m_loading || !hasRows(t))
        return;
    // Every right is a whole code.
    if (!hasPermission(3503)) {
        interaction().showMessage(QStringLiteral(" no permission 3501...3505 "));
        return;
    }
    // An empty id_hdr leaves the rows table as it is.
    const QString idHdr = currentText(t, u"id_hdr");
    if (idHdr.isEmpty())
        return;
    {
        const QScopedValueRollback quiet(m_loading, true);
        openTable(*m_tables[3503], 3503, Login_Session().userLast({idHdr}));
        Set_Captions(3503);
    }
    // The rows always follow the visit, but the links switch to the visit only while the user is
    // on the visits grid.
    if (m_grids[3502]->hasFocus())
        loadLinks(1, idHdr, userCode());
}

void DeskCashBox::rowScrolled() {
    DataSet& t = *m_tables[3503];
    if (m_loading || !hasRows(t))
        return;
    if (!hasPermission(3503)) {
        interaction().showMessage(QStringLiteral(" no permission 3501...3505 "));
        return;
    }
    const QString id = currentText(t, u"id_reception");
    // The links switch to the row only when the rows grid has focus and the row has an id.
    if (!id.isEmpty() && m_grids[3503]->hasFocus())
        loadLinks(2, id, userCode());
}

void DeskCashBox::detailScrolled(int operation) {
    DataSet& t = *m_tables[operation];
    if (m_loading || !hasRows(t) || !m_grids[operation]->hasFocus())
        return;
    const QString id = currentText(t, u"id_reception");
    // Detail rows carry id_reception, so their links are the row's links (slot 2).
    if (!id.isEmpty())
        loadLinks(2, id, Login_Session().userCodeText);
}

void DeskCashBox::detailPageShown(int index) {
    // Tab 0 is the visits page, which show_per_deposit loads. A box that is not visible skips the
    // load, for instance when currentChanged fires before the box is shown.
    if (index < 1 || index > 5 || !isVisible())
        return;
    // Tab 3, for example, loads 3508.
    const int op = detailOperations[index - 1];
    const int cp = deskState().desk_cp;
    if (cp <= 0) {
        interaction().showMessage(QStringLiteral(" شخص  انتخاب نشده "));
        return;
    }
    const QScopedValueRollback quiet(m_loading, true);
    // Reloads on every switch to the tab, so a detail page shows the server's figures as of that
    // moment.
    openTable(*m_tables[op], op, Login_Session().withPrefix({QString::number(cp), QString()}));
    Set_Captions(op);
}

// ---------------------------------------------------------------- the deposit entry

bool DeskCashBox::eventFilter(QObject* watched, QEvent* event) {
    // Enter settles the row, a double click marks it; Enter on a settlement deletes it.
    if (isEnterPress(event) && watched == m_grids[3503]) {
        // Returning true keeps the grid from handling the key as well.
        Settle_Row_From_Deposit();
        return true;
    }
    if (isEnterPress(event) && watched == m_grids[3505]) {
        // BB_delete_settlement_paymentClick asks for confirmation before it deletes anything.
        BB_delete_settlement_paymentClick();
        return true;
    }
    if (watched == m_settleAmount) {
        if (event->type() == QEvent::FocusIn) {
            // The box proposes the current row's price.
            const QString cost = currentText(*m_tables[3503], u"cost");
            if (hasRows(*m_tables[3503]) && cost != QLatin1String("0"))
                m_settleAmount->setText(QString(cost).remove(QLatin1Char(',')));
        } else if (isEnterPress(event)) {
            // Enter moves focus to the settle button only when an amount is typed, and never
            // settles by itself.
            if (!m_settleAmount->text().trimmed().isEmpty())
                findChild<QWidget*>(QStringLiteral("BB_Insert_settlement_payment"))->setFocus();
            return true;
        }
    }
    if (watched == m_entryPayment || watched == m_bankSearch || watched == m_entryDescr) {
        auto* box = static_cast<QLineEdit*>(watched);
        // The three text boxes show white while focused and sky blue otherwise.
        if (event->type() == QEvent::FocusIn)
            setBaseColour(box, Qt::white);
        else if (event->type() == QEvent::FocusOut) {
            setBaseColour(box, skyBlue);
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Only the user's own move out of the amount checks it (not a tab switch or a closing window).
            if (box == m_entryPayment &&
                (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason))
                amountCheck();
        }
    }
    // Enter walks through payment, pay type, bank search, bank and description. From the
    // description it goes to the payment-mode box when that is offered; otherwise to the insert
    // button for a positive amount, to the return button for a negative one, and nowhere for zero.
    if (isEnterPress(event)) {
        QWidget* next = nullptr;
        if (watched == m_entryPayment) {
            // Leaving the amount or the pay type by Enter runs the server's amount check. The
            // setFocus that follows uses Qt::OtherFocusReason, so the focus-out branch above does
            // not run the check a second time.
            amountCheck();
            next = m_payCombo;
        } else if (watched == m_payCombo) {
            amountCheck();
            next = m_bankSearch;
        } else if (watched == m_bankSearch) {
            next = m_bankCombo;
        } else if (watched == m_bankCombo) {
            next = m_entryDescr;
        } else if (watched == m_entryDescr) {
            const Money amount = entryPayment();
            if (deskSettings().act_select_payment_mode)
                next = m_modeCombo;
            else if (amount > Money())
                next = findChild<QWidget*>(QStringLiteral("BB_Insert_Deposit"));
            else if (amount < Money())
                next = findChild<QWidget*>(QStringLiteral("BB_return_to_person"));
        } else if (watched == m_modeCombo && deskSettings().act_select_payment_mode) {
            next = findChild<QWidget*>(QStringLiteral("BB_Insert_Deposit"));
        }
        if (watched == m_entryPayment || watched == m_payCombo || watched == m_bankSearch || watched == m_bankCombo ||
            watched == m_entryDescr || watched == m_modeCombo) {
            // A hidden target, such as a button hidden for a missing right, leaves focus where it
            // is. Either way, Enter is consumed for these six widgets.
            if (next && !next->isHidden())
                next->setFocus();
            return true;
        }
    }
    // A double click on the description sets amount, payment mode, pay type and bank to "0" and
    // empties the bank search, then refreshes the bound boxes and every combo to show it.
    if (watched == m_entryDescr && event->type() == QEvent::MouseButtonDblClick) {
        if (m_entry->state() == DataSet::State::Browse)
            m_entry->edit();
        for (const char16_t* field : {u"payment", u"c_payment_mode", u"c_pay", u"c_bnk"})
            m_entry->fieldByName(field).setAsString(QStringLiteral("0"));
        m_bankSearch->clear();
        m_binder->refresh();
        for (LookupCombo* combo : findChildren<LookupCombo*>())
            combo->refresh();
    }
    // Double clicks unlock the settlement date, and with it the return-mode choice, and also the
    // registering user's code, so both can be edited.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_settlementDate) {
            m_settlementDate->setReadOnly(false);
            m_returnGroup->setEnabled(true);
        } else if (watched == m_insCp) {
            m_insCp->setReadOnly(false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The settings switches set visibility first. The rights loop after them can only hide, so a
// button shows only when both its switch and its right allow it.
void DeskCashBox::applyRightsAndSettings() {
    const DeskSettings& s = deskSettings();
    m_settlementDate->setText(programState().serverDate);
    m_returnGroup->setVisible(s.Show_RadioGroup_Return);
    m_minMax->setVisible(s.Show_BB_Min_Max);
    m_modeCombo->setVisible(s.act_select_payment_mode);
    // The payment modes load as the desk shows, whether their box is offered or not, and then stay.
    if (!m_paymentModes->isActive())
        openTable(*m_paymentModes, 1538, Login_Session().withPrefix({QStringLiteral("41"), QStringLiteral("0"), QStringLiteral("0")}));
    findChild<QWidget*>(QStringLiteral("BB_prepayment"))->setVisible(s.Show_BB_prepayment);
    findChild<QWidget*>(QStringLiteral("BB_return_to_person"))->setVisible(s.Show_BB_return_to_person);
    const std::pair<const char*, int> rights[] = {{"BB_Insert_Deposit", 2621},
                                                  {"BB_Delete_Deposit", 2622},
                                                  {"BB_return_to_person", 3521},
                                                  {"BB_Insert_settlement_payment", 2656},
                                                  {"BB_delete_settlement_payment", 3511}};
    // A missing right hides; a right held leaves the switch's choice.
    for (const auto& [name, code] : rights)
        if (auto* w = findChild<QWidget*>(QLatin1String(name)); w && !hasPermission(code))
            w->setVisible(false);
}

// The date as the box shows it, which may have been edited after a double click.
QString DeskCashBox::settlementDate() const {
    return m_settlementDate->text();
}

QString DeskCashBox::insCp() const {
    return m_insCp->text().trimmed();
}

Money DeskCashBox::entryPayment() const {
    return deskMoney(m_entry->value(u"payment"));
}

// The entry must be editable before the write. The binder refresh then shows the new amount in the
// payment box.
void DeskCashBox::setEntryPayment(const Money& amount) {
    if (m_entry->state() == DataSet::State::Browse)
        m_entry->edit();
    m_entry->fieldByName(u"payment").setAsString(amount.toText());
    m_binder->refresh();
}

// Cancel, empty, append: any unsaved entry values are dropped, and a new blank record takes their
// place, which the boxes and every combo then show.
void DeskCashBox::resetEntry() {
    m_entry->cancel();
    m_entry->emptyDataSet();
    m_entry->append();
    m_binder->refresh();
    for (LookupCombo* combo : findChildren<LookupCombo*>())
        combo->refresh();
}

// The ids of the current visit and row, 0 for an empty table, for the dialogs and for the deposit
// parameters.
void DeskCashBox::setSelectedRow() {
    DeskHandOff& h = deskHandOff();
    h.selected_id_hdr = hasRows(*m_tables[3502]) ? deskInteger(m_tables[3502]->value(u"id_hdr")) : 0;
    h.selected_id_reception = hasRows(*m_tables[3503]) ? deskInteger(m_tables[3503]->value(u"id_reception")) : 0;
}

// Stores the current ids so the reload after an operation returns each grid to the same deposit,
// visit and row. A table without rows keeps its earlier id.
void DeskCashBox::keepCurrentKeys() {
    DeskState& d = deskState();
    if (hasRows(*m_tables[3501]))
        d.desk_id_deposit = deskInteger(m_tables[3501]->value(u"id_deposit"));
    if (hasRows(*m_tables[3502]))
        d.desk_id_hdr = deskInteger(m_tables[3502]->value(u"id_hdr"));
    if (hasRows(*m_tables[3503]))
        d.desk_id_reception = deskInteger(m_tables[3503]->value(u"id_reception"));
}

namespace {

// The marked rows of a table (selected = "1"), in table order.
QList<int> markedRows(const DataSet& t) {
    // Only the exact text "1" counts. An inactive table, or one without a selected column, has no
    // marked rows.
    QList<int> rows;
    const int selected = t.fieldIndex(u"selected");
    if (!t.isActive() || selected < 0)
        return rows;
    for (int row = 0, n = t.recordCount(); row < n; ++row)
        if (t.valueAt(row, selected) == QLatin1String("1"))
            rows << row;
    return rows;
}

} // namespace

void DeskCashBox::BB_Insert_DepositClick() {
    // With payment modes switched on and a mode chosen, the whole insert goes through operations
    // 5201 and 5202 instead.
    if (deskSettings().act_select_payment_mode && deskInteger(m_entry->value(u"c_payment_mode")) > 0)
        return Insert_Deposit_With_Payment_Mode();
    DeskState& desk = deskState();
    const LoginSession& s = Login_Session();
    // The hand-off ids are refreshed first, because both the warning and the insert parameters
    // read them.
    setSelectedRow();
    const DepositEntry e = readEntry();
    const QString warning = depositWarningParam(s, desk.desk_cp, e, deskHandOff().selected_id_hdr,
                                                deskHandOff().selected_id_reception);
    // The 2662 warning runs before any check, and its result is not used here.
    execOperation(2662, warning);

    // Marked rows settle rows; otherwise marked visits settle visits.
    const QList<int> rows = markedRows(*m_tables[3503]);
    const QList<int> visits = markedRows(*m_tables[3502]);
    const bool rowMode = !rows.isEmpty();
    // With nothing marked, no deposit is recorded, and focus goes to the visits grid so the user
    // can mark.
    if (rows.isEmpty() && visits.isEmpty()) {
        interaction().showMessage(QStringLiteral("  رکورد مراجعه یا قلم مراجعه جهت تسویه انتخاب نشده  "));
        m_grids[3502]->setFocus();
        return;
    }
    const QString br = QStringLiteral("\n\r\n\r");
    if (!interaction().askYesNo(QStringLiteral(" واریز جدید ثبت شود  ") + br + desk.desk_np + br +
                                Add_Thousands_Separators(e.payment) + br + m_entry->value(u"n_pay") + br +
                                m_entry->value(u"n_bnk") + br + e.descr + br + QStringLiteral(" ? ")))
        return;
    DataSet& visitTable = *m_tables[3502];
    DataSet& rowTable = *m_tables[3503];
    // The visit the settlement is measured against: the first marked visit, or the visit whose rows are marked.
    const int visitRow = rowMode ? visitTable.currentRow() : visits.first();
    // When there is no visit or no remain column, the debt is a default Money.
    const int remainColumn = visitTable.fieldIndex(u"remain");
    const Money visitRemain = visitRow >= 0 && remainColumn >= 0 ? deskMoney(visitTable.valueAt(visitRow, remainColumn))
                                                                  : Money();
    // The marked row and visit indices and this id_hdr are taken now and stay valid below, because
    // until show_per_deposit only the deposits table is reloaded.
    const QString currentHdr = hasRows(visitTable) ? visitTable.value(u"id_hdr") : QString();
    const int id = execOperation(2621, insertDepositParam(s, desk.desk_cp, e, deskHandOff().selected_id_hdr,
                                                          deskHandOff().selected_id_reception, insCp()));
    // A failed insert (an id of 0 or less) stops before any settlement, and the entry keeps its
    // values.
    if (id <= 0)
        return;
    // Setting desk_id_deposit before reloadDeposits makes the new deposit current, so the
    // remain_settlement read below belongs to the new deposit.
    desk.desk_id_deposit = id;
    // The pay type and amount are read before resetEntry clears them, because the cheque and
    // installment steps need them.
    const int cPay = deskInteger(e.c_pay);
    const Money amount = entryPayment();
    resetEntry();
    reloadDeposits();
    const QString idDeposit = QString::number(id);
    // The new deposit's remainder, or a default Money when the table came back empty.
    const Money remainder = hasRows(*m_tables[3501]) ? deskMoney(m_tables[3501]->value(u"remain_settlement")) : Money();
    const QString date = settlementDate();
    auto text = [](const DataSet& t, int row, const char* field) {
        const int i = t.fieldIndex(QString::fromLatin1(field));
        return i >= 0 ? t.valueAt(row, i) : QString();
    };
    QString settledHdr = currentHdr;
    QStringList refused;
    if (!rowMode) {
        // A single marked visit whose debt is at least the deposit's remainder is settled partly,
        // with 2657. A remainder of 500 against a remain of 800 takes this path; a remainder of
        // 1000 against 800 walks instead.
        if (visits.size() == 1 && !(remainder > visitRemain)) {
            settledHdr = text(visitTable, visits.first(), "id_hdr");
            desk.desk_id_hdr = deskInteger(settledHdr);
            execOperation(2657, settleVisitParam(s, desk.desk_cp, settledHdr, idDeposit, date.trimmed(), insCp()));
        } else {
            // Visits whose remain reads "0" go in with the skip flag set.
            QList<SettleItem> items;
            for (int row : visits)
                items << SettleItem{text(visitTable, row, "id_hdr"), deskMoney(text(visitTable, row, "remain")),
                                    text(visitTable, row, "remain") == QLatin1String("0")};
            // settleWalk calls the lambda for each visit it settles, and the list it returns is
            // shown in one message. desk_id_hdr and settledHdr follow the last visit that the
            // lambda handled.
            refused = settleWalk(remainder, items, [&](const SettleItem& item) {
                desk.desk_id_hdr = deskInteger(item.key);
                settledHdr = item.key;
                return execOperation(2650, settleVisitParam(s, desk.desk_cp, item.key, idDeposit, date, insCp()));
            });
            if (!refused.isEmpty())
                interaction().showMessage(QStringLiteral("  مانده قابل تسویه کوچکتر  بدهی بابت یک مراجعه است ") +
                                          QStringLiteral("\n\r") + refused.join(QStringLiteral("\n\r")));
        }
    } else if (rows.size() == 1 && !(remainder > visitRemain)) {
        // A single marked row is settled partly, with 2658, when the visit's debt is at least the
        // remainder. The test uses the visit's remain, not the row's cost.
        desk.desk_id_hdr = deskInteger(currentHdr);
        desk.desk_id_reception = deskInteger(text(rowTable, rows.first(), "id_reception"));
        execOperation(2658, settleRowPartlyParam(s, desk.desk_cp, currentHdr, text(rowTable, rows.first(), "id_reception"),
                                                 idDeposit, date.trimmed(), insCp()));
    } else {
        QList<SettleItem> items;
        for (int row : rows) {
            const QString cost = text(rowTable, row, "cost");
            // A row is flagged to skip when its cost is "0" or its payment is not "0", that is,
            // when nothing is owed or a payment is already on it.
            items << SettleItem{text(rowTable, row, "id_reception"), deskMoney(cost),
                                cost == QLatin1String("0") || text(rowTable, row, "payment") != QLatin1String("0")};
        }
        refused = settleWalk(remainder, items, [&](const SettleItem& item) {
            desk.desk_id_hdr = deskInteger(currentHdr);
            desk.desk_id_reception = deskInteger(item.key);
            return execOperation(2655, settleRowParam(s, desk.desk_cp, currentHdr, item.key, idDeposit, date));
        });
        if (!refused.isEmpty())
            interaction().showMessage(
                QStringLiteral("مبلغ تسویه بزرگتر از  مبلغ مانده قابل تسویه است در رکورد انتخابی صندوق  ") +
                QStringLiteral("\n\r") + refused.join(QStringLiteral("\n\r")));
    }

    // Reloads everything, so the remaining balance read next reflects the settlements just made.
    show_per_deposit();
    const Money left = hasRows(*m_tables[3501]) ? deskMoney(m_tables[3501]->value(u"remain_settlement")) : Money();
    // When the setting is on and money is left on the deposit, 3528 books the rest as a prepayment
    // on settledHdr (the last settled visit, or else the current one). A second reload follows
    // only when that booking succeeds.
    if (mainTables().settings.deposit_insert_for_prepayment_when_settlement_finished && left > Money() &&
        execOperation(3528, prepaymentParam(s, desk.desk_cp, idDeposit, settledHdr, left, date, insCp())) > 0)
        show_per_deposit();
    // The settlement date goes back to the server date after each deposit, dropping any manual
    // edit.
    m_settlementDate->setText(programState().serverDate);

    const int chequeKind = mainTables().settings.code_cheque_c_pay;
    // When the pay type equals the configured cheque code, and that code is positive, the cheque
    // form opens with the person, amount, pay type and bank.
    if (chequeKind > 0 && chequeKind == cPay)
        Show_cheque_f(PaymentHandOff{desk.desk_cp, amount, cPay, deskInteger(e.c_bnk)});
    // 2663 runs only for a positive amount with a pay type. Installments are offered only when
    // 2663 does not return a positive result, and the installments form also needs right 1027.
    if (cPay > 0 && amount > Money() && execOperation(2663, warning) <= 0 &&
        interaction().askYesNo(QStringLiteral("  ثبت اقساط انجام شود ؟ "))) {
        execOperation(2664, warning);
        if (hasPermission(1027))
            Show_installments_f();
    }
    afterMoneyRecord();
}

void DeskCashBox::BB_Delete_DepositClick() {
    DataSet& deposits = *m_tables[3501];
    const QString id = currentText(deposits, u"id_deposit");
    if (!deposits.isActive() || id.isEmpty())
        return;
    if (!interaction().askYesNo(QStringLiteral("  حذف صندوق و تسویه های مربوطه ؟    ") + id + QStringLiteral("   ? ")))
        return;
    // The keys are kept so that the visit and row stay where they were after the reload.
    keepCurrentKeys();
    if (execOperation(2622, Login_Session().withPrefix({id})) > 0) {
        // The links table is closed first, so show_per_deposit leaves it closed when no deposit
        // remains, instead of showing the deleted deposit's links.
        m_tables[3505]->close();
        show_per_deposit();
    }
}

void DeskCashBox::Settle_Amount_Of_Row() {
    Money amount;
    // Any parse failure counts as no amount.
    try {
        amount = Money::fromText(m_settleAmount->text().trimmed());
    } catch (...) {
        amount = Money();
    }
    if (amount <= Money()) {
        interaction().showMessage(QStringLiteral(" مبلغ مشخص نشده است  "));
        m_settleAmount->setFocus();
        return;
    }
    DataSet& rows = *m_tables[3503];
    // A row whose cost text equals its payment text is treated as settled, and nothing happens.
    if (!hasRows(rows) || rows.value(u"cost") == rows.value(u"payment"))
        return;
    const Money remainder = deskMoney(currentText(*m_tables[3501], u"remain_settlement"));
    // An amount larger than the current deposit's remainder is refused: with 300 left and 500
    // typed, the 500 moves to the entry payment and focus goes there, so a new deposit can be
    // entered.
    if (remainder < amount) {
        interaction().showMessage(
            QStringLiteral("مبلغ تسویه بزرگتر از  مبلغ مانده قابل تسویه است در رکورد انتخابی صندوق  \n\r لطفا صندوق "
                           "شارژ گردد \n\r یا رکوردی دیگر از صندوق انتخاب نمایید  "));
        setEntryPayment(amount);
        m_entryPayment->setFocus();
        return;
    }
    keepCurrentKeys();
    const DeskState& d = deskState();
    // The typed text goes to 2656 as it stands, not the parsed Money.
    if (execOperation(2656, settleAmountParam(Login_Session(), d.desk_cp, currentText(*m_tables[3502], u"id_hdr"),
                                              rows.value(u"id_reception"), currentText(*m_tables[3501], u"id_deposit"),
                                              m_settleAmount->text(), settlementDate(), insCp())) > 0)
        show_per_deposit();
}

void DeskCashBox::Automatic_Settlement() {
    const DeskState& d = deskState();
    // Needs both a person code and a name.
    if (d.desk_cp < 1 || d.desk_np.isEmpty()) {
        interaction().showMessage(QStringLiteral(" لطفا شخص انتخاب شود  "));
        return;
    }
    if (!interaction().askYesNo(QStringLiteral("  تسویه اتوماتیک انجام شود  ؟  \n\r\n\r2653")))
        return;
    keepCurrentKeys();
    // 2653 runs for the person with the settlement date, and the box reloads only on success.
    if (execOperation(2653, Login_Session().withPrefix({QString::number(d.desk_cp), settlementDate()})) > 0)
        show_per_deposit();
}

// ---------------------------------------------------------------- marks and amounts

void DeskCashBox::visitMarked() {
    DataSet& visits = *m_tables[3502];
    if (!hasRows(visits) || !visits.hasField(u"selected"))
        return;
    // Both remains are read before the mark changes. markedAmount receives them with the old
    // payment and the direction of the change.
    const Money remain = deskMoney(currentText(visits, u"remain"));
    const Money total = deskMoney(currentText(*m_tables[3504], u"remain"));
    // marking is true when the visit was not marked, so the double click toggles the mark.
    const bool marking = visits.value(u"selected") != QLatin1String("1");
    // Kept quiet while the mark is posted, so the edit does not set off a reload.
    const QScopedValueRollback quiet(m_loading, true);
    visits.edit();
    visits.fieldByName(u"selected").setAsString(marking ? QStringLiteral("1") : QStringLiteral("0"));
    visits.post();
    setEntryPayment(markedAmount(entryPayment(), remain, total, marking));
}

void DeskCashBox::rowMarked() {
    DataSet& rows = *m_tables[3503];
    if (!hasRows(rows) || !rows.hasField(u"selected"))
        return;
    // Rows toggle their mark without touching the payment; only visit marks change the amount.
    const QScopedValueRollback quiet(m_loading, true);
    rows.edit();
    rows.fieldByName(u"selected").setAsString(rows.value(u"selected") == QLatin1String("1") ? QStringLiteral("0")
                                                                                         : QStringLiteral("1"));
    rows.post();
}

void DeskCashBox::cellClicked(int operation, int column) {
    DataSet& t = *m_tables[operation];
    // Empty tables and out-of-range columns are ignored, as is any cell that cellAmount cannot
    // read as money.
    if (!hasRows(t) || column < 0 || column >= t.fieldCount())
        return;
    Money amount;
    if (!cellAmount(t.value(column), amount))
        return;
    // With the sum box checked, row cells add up: an entry of 200 and a clicked 150 give 350.
    // Totals cells always replace the amount.
    if (operation == 3503 && m_sumSelected->isChecked())
        amount += entryPayment();
    setEntryPayment(amount);
}

void DeskCashBox::totalsDoubleClicked() {
    DataSet& totals = *m_tables[3504];
    // Takes the totals' creditor value as the entry payment.
    if (hasRows(totals) && totals.hasField(u"creditor"))
        setEntryPayment(deskMoney(totals.value(u"creditor")));
}


// ---------------------------------------------------------------- prints

bool DeskCashBox::receiptAllowed() {
    return Receipt_Print_Allowed(*m_help);
}

void DeskCashBox::_3602_MN_PrintClick(int mode) {
    // Opening the template folder needs no receipt check, and printing does. Other modes go
    // straight to printReceipt.
    if (mode == ReportOpenFolder)
        return printDeskTemplate(QStringLiteral("reception_0_3602.fr3"), mode);
    if (mode == ReportPrint && !receiptAllowed())
        return;
    printReceipt(*m_receipt, mode);
}

// ---------------------------------------------------------------- settlements, prepayments and returns

DepositEntry DeskCashBox::readEntry() {
    // Writes the settlement date into sdate and the current time as HH:mm into stime, leaving the
    // entry in edit state. The pay and bank codes come back normalised through deskInteger.
    if (m_entry->state() == DataSet::State::Browse)
        m_entry->edit();
    m_entry->fieldByName(u"sdate").setAsString(settlementDate());
    m_entry->fieldByName(u"stime").setAsString(QTime::currentTime().toString(QStringLiteral("HH:mm")));
    return {entryPayment().toText(),
            m_entry->value(u"sdate"),
            m_entry->value(u"stime"),
            QString::number(deskInteger(m_entry->value(u"c_pay"))),
            QString::number(deskInteger(m_entry->value(u"c_bnk"))),
            m_entry->value(u"descr")};
}

int DeskCashBox::linkMode() const {
    // A hidden group counts as Link (0), and qMax turns the -1 that checkedId gives with no
    // checked button into 0 as well.
    return m_returnGroup->isHidden() ? 0 : qMax(0, m_returnMode->checkedId());
}

void DeskCashBox::afterMoneyRecord() {
    // The receipt follows as after a deposit.
    const DeskSettings& settings = deskSettings();
    // Nothing prints unless auto-print is on. printReception is used only when both its setting
    // and the callback are set.
    if (!settings.Auto_Print_3602_After_Insert_Deposit)
        return;
    if (settings.use_print_01_reception_on_deposit && printReception)
        printReception();
    else
        _3602_MN_PrintClick(ReportPrint);
}

void DeskCashBox::Settle_Visit_From_Deposit() {
    DataSet& deposits = *m_tables[3501];
    DataSet& visits = *m_tables[3502];
    if (!deposits.isActive())
        return;
    // An inactive deposits table returns silently. An empty one means there is no deposit to
    // settle from, and the user is told.
    if (deposits.isEmpty()) {
        interaction().showMessage(QStringLiteral(" لطفا صندوق  شارژ گردد "));
        return;
    }
    // A visit whose remain is "0" owes nothing.
    if (!hasRows(visits) || visits.value(u"remain") == QLatin1String("0"))
        return;
    // The whole visit debt must fit in the deposit's remainder, so this path never settles part of
    // a visit.
    if (deskMoney(deposits.value(u"remain_settlement")) < deskMoney(visits.value(u"remain"))) {
        interaction().showMessage(QStringLiteral("  مانده قابل تسویه کوچکتر  بدهی بابت یک مراجعه است "));
        return;
    }
    // This method does not reload; MN_settlement_hdrClick reloads after it.
    keepCurrentKeys();
    execOperation(2650, settleVisitParam(Login_Session(), deskState().desk_cp, visits.value(u"id_hdr"),
                                         deposits.value(u"id_deposit"), settlementDate(), insCp()));
}

void DeskCashBox::Settle_Row_From_Deposit() {
    DataSet& deposits = *m_tables[3501];
    DataSet& rows = *m_tables[3503];
    if (!deposits.isActive())
        return;
    if (deposits.isEmpty()) {
        interaction().showMessage(QStringLiteral(" لطفا صندوق  شارژ گردد "));
        return;
    }
    // Only an unpaid row with a cost is settled. A cost of "0", or any payment text other than
    // "0", returns silently.
    if (!hasRows(rows) || rows.value(u"cost") == QLatin1String("0") || rows.value(u"payment") != QLatin1String("0"))
        return;
    // As with visits, the whole cost must fit in the deposit's remainder.
    if (deskMoney(deposits.value(u"remain_settlement")) < deskMoney(rows.value(u"cost"))) {
        interaction().showMessage(
            QStringLiteral("مبلغ تسویه بزرگتر از  مبلغ مانده قابل تسویه است در رکورد انتخابی صندوق  "));
        return;
    }
    keepCurrentKeys();
    execOperation(2655, settleRowParam(Login_Session(), deskState().desk_cp, currentText(*m_tables[3502], u"id_hdr"),
                                       rows.value(u"id_reception"), deposits.value(u"id_deposit"), settlementDate()));
}

void DeskCashBox::MN_settlement_hdrClick() {
    // Accepts either a focused visits grid or a menu opened over that grid, as recorded in
    // m_popupSource.
    if (!m_grids[3502]->hasFocus() && m_popupSource != m_grids[3502]) {
        interaction().showMessage(QStringLiteral(" لطفا روی عنوان یا کل مراجعه قرار داشته باشید "));
        return;
    }
    Settle_Visit_From_Deposit();
    // Reloads even when the settlement was refused.
    show_per_deposit();
}

void DeskCashBox::MN_settlement_itmClick() {
    if (!m_grids[3503]->hasFocus() && m_popupSource != m_grids[3503]) {
        interaction().showMessage(QStringLiteral(" لطفا روی   قلم مورد نظر  قرار داشته باشید "));
        return;
    }
    Settle_Row_From_Deposit();
    show_per_deposit();
}

void DeskCashBox::BB_delete_settlement_paymentClick() {
    DataSet& links = *m_tables[3505];
    if (!hasRows(links))
        return;
    // The question shows the link's payment.
    if (!interaction().askYesNo(QStringLiteral("  تسویه حذف گردد   \n\r") + currentText(links, u"payment") +
                                QStringLiteral("\n\r") + QStringLiteral("    ? ")))
        return;
    keepCurrentKeys();
    // 3511 removes the settlement by its deposit, visit and row ids, and is dated with the server
    // date rather than the box's settlement date.
    if (execOperation(3511, deleteSettlementParam(Login_Session(), currentText(links, u"id_deposit"),
                                                  currentText(links, u"id_hdr"), currentText(links, u"id_reception"),
                                                  programState().serverDate)) > 0)
        show_per_deposit();
}

void DeskCashBox::Delete_Deposit_Settlements() {
    // Unless the deposits grid has focus or the menu came from it, focus moves to that grid and
    // the user is asked to stand on a deposit.
    if (!m_grids[3501]->hasFocus() && m_popupSource != m_grids[3501]) {
        m_grids[3501]->setFocus();
        interaction().showMessage(QStringLiteral(" لطفا روی رکورد پردخت قرار بگیرید "));
        return;
    }
    DataSet& deposits = *m_tables[3501];
    const QString id = currentText(deposits, u"id_deposit");
    // A missing or non-positive deposit id does nothing.
    if (deskInteger(id) <= 0)
        return;
    const QString br = QStringLiteral("\n\r");
    const QString payment = deposits.value(u"payment");
    const QString sdate = currentText(deposits, u"sdate");
    if (!interaction().askYesNo(QStringLiteral("  حذف کلیه تسویه های   \n\r\n\r") + payment + br + sdate + br + id + br +
                                br + QStringLiteral(" انجام شود ؟ ")))
        return;
    // The deposit is handed off before 3510 runs, whatever its outcome.
    deskHandOff().selected_id_deposit = deskInteger(id);
    if (execOperation(3510, deleteDepositSettlementsParam(Login_Session(), id, payment, sdate)) <= 0)
        return;
    {
        // Only the deposits reload, quietly, and the same deposit is made current again. Visits
        // and rows are not refreshed here.
        const QScopedValueRollback quiet(m_loading, true);
        reloadDeposits();
        deposits.locate(QStringLiteral("id_deposit"), id);
    }
    interaction().showMessage(QStringLiteral(" حذف کلیه تسویه ها این واریز انجام شد  "));
}

void DeskCashBox::BB_prepaymentClick() {
    DataSet& visits = *m_tables[3502];
    const int mode = linkMode();
    // In Link mode the prepayment goes on the current visit, which must be marked. In No mode (1)
    // it goes on no visit (id 0), and no mark is needed.
    if (currentText(visits, u"selected") != QLatin1String("1") && mode != 1) {
        interaction().showMessage(QStringLiteral(" رکوردی جهت  ثبت پیش پرداخت یا بیعانه انتخاب نشده "));
        return;
    }
    const int visit = mode == 1 ? 0 : deskInteger(currentText(visits, u"id_hdr"));
    const QString br = QStringLiteral("\n\r\n\r");
    DeskState& desk = deskState();
    if (!interaction().askYesNo(QStringLiteral(" پیش پرداخت یا بیعانه انجام شود  ؟  ") + br + desk.desk_np + br +
                                Add_Thousands_Separators(entryPayment().toText()) + br + m_entry->value(u"n_pay") + br +
                                m_entry->value(u"n_bnk") + br + m_entry->value(u"descr") + br + QStringLiteral(" ? ")))
        return;
    const DepositEntry e = readEntry();
    // 3526 returns the new deposit id, which becomes current for the reloads below.
    const int id = execOperation(3526, bookPrepaymentParam(Login_Session(), desk.desk_cp, e, visit, insCp()));
    if (id <= 0)
        return;
    desk.desk_id_deposit = id;
    resetEntry();
    // Both reloads run, and show_per_deposit loads the deposits again along with the rest.
    reloadDeposits();
    show_per_deposit();
    m_settlementDate->setText(programState().serverDate);
    afterMoneyRecord();
}

void DeskCashBox::BB_return_to_personClick() {
    DataSet& visits = *m_tables[3502];
    DataSet& rows = *m_tables[3503];
    // Link mode means radio id 0, or a hidden group.
    const bool link = linkMode() == 0;
    // Without a link, the ids sent are those of the current visit and row.
    QString idHdr = currentText(visits, u"id_hdr");
    QString idReception = currentText(rows, u"id_reception");
    if (link) {
        // The first marked row (with the visit shown), else the first marked visit (with the current row).
        const auto firstMarked = [](const DataSet& t) {
            const int selected = t.fieldIndex(u"selected");
            for (int row = 0; t.isActive() && selected >= 0 && row < t.recordCount(); ++row)
                if (t.valueAt(row, selected) == QLatin1String("1"))
                    return row;
            return -1;
        };
        if (const int row = firstMarked(rows); row >= 0) {
            idReception = rows.valueAt(row, rows.fieldIndex(u"id_reception"));
        } else if (const int visit = firstMarked(visits); visit >= 0) {
            idHdr = visits.valueAt(visit, visits.fieldIndex(u"id_hdr"));
        } else {
            // A return in link mode with nothing marked is refused, and focus goes to the visits
            // grid.
            interaction().showMessage(QStringLiteral("  رکورد مراجعه یا قلم مراجعه جهت برگشت انتخاب نشده  "));
            m_grids[3502]->setFocus();
            return;
        }
    }
    const QString br = QStringLiteral("\n\r\n\r");
    DeskState& desk = deskState();
    if (!interaction().askYesNo(QStringLiteral(" برگشت به شخص انجام شود ؟  ") + br + desk.desk_np + br +
                                Add_Thousands_Separators(entryPayment().toText()) + br + m_entry->value(u"n_pay") + br +
                                m_entry->value(u"n_bnk") + br + m_entry->value(u"descr") + br + QStringLiteral(" ? ")))
        return;
    const DepositEntry e = readEntry();
    const LoginSession& s = Login_Session();
    // 3521 records the return and gives its id. In link mode, 3522 then ties that id to the chosen
    // visit and row.
    const int id = execOperation(3521, returnToPersonParam(s, desk.desk_cp, e, insCp()));
    if (id > 0) {
        // These ids become current, so the reload lands on the return and on the linked visit and
        // row.
        desk.desk_id_deposit = id;
        desk.desk_id_hdr = deskInteger(idHdr);
        desk.desk_id_reception = deskInteger(idReception);
        if (link)
            execOperation(3522, linkReturnParam(s, desk.desk_cp, idHdr, idReception, id, settlementDate(), insCp()));
        resetEntry();
        reloadDeposits();
        afterMoneyRecord();
    }
    // A failed return reloads too: the server may have written part of it.
    show_per_deposit();
    m_settlementDate->setText(programState().serverDate);
}

void DeskCashBox::returnOrSettleAB(int operation) {
    const QString br = QStringLiteral("\n\r\n\r");
    QString question;
    switch (operation) {
    case 3531: question = QStringLiteral("  برگشت A   ?  "); break;
    case 3532: question = QStringLiteral("  برگشت B   ?  "); break;
    case 3535: question = QStringLiteral("  تسویه  A  ?  "); break;
    // Any operation other than the three named ones gets the settle-B question.
    default: question = QStringLiteral("  تسویه  B  ?  "); break;
    }
    // The two returns also show the entry amount with group marks, and end with "P" and the
    // operation number, for example "P3531".
    if (operation == 3531 || operation == 3532)
        question += br + QStringLiteral("مبلغ") + br + moneyGroupedText(m_entry->value(u"payment")) +
                    QStringLiteral("\n\r\n\r\n\r") + QStringLiteral("\n\r\n\r\n\r") +
                    QStringLiteral("P%1").arg(operation);
    if (!interaction().askYesNo(question))
        return;
    DeskHandOff& h = deskHandOff();
    DataSet& deposits = *m_tables[3501];
    // Deposit, visit and row ids go through the hand-off, 0 for an empty table. After success they
    // become the desk's kept keys, so the reload returns to them.
    h.selected_id_deposit = hasRows(deposits) ? deskInteger(deposits.value(u"id_deposit")) : 0;
    setSelectedRow();
    ReturnAB r;
    r.entry = readEntry();
    // Carries the settle box's raw text alongside the entry record's values.
    r.typedAmount = m_settleAmount->text();
    r.insCp = insCp();
    r.linkMode = linkMode();
    r.idDeposit = QString::number(h.selected_id_deposit);
    r.remainSettlement = currentText(deposits, u"remain_settlement");
    r.idHdr = QString::number(h.selected_id_hdr);
    r.idReception = QString::number(h.selected_id_reception);
    // The marked visits go as the single text that Marked_Visit_Ids builds.
    r.markedVisits = Marked_Visit_Ids();
    if (execOperation(operation, returnABParam(Login_Session(), deskState().desk_cp, r)) <= 0)
        return;
    DeskState& desk = deskState();
    desk.desk_id_deposit = h.selected_id_deposit;
    desk.desk_id_hdr = h.selected_id_hdr;
    desk.desk_id_reception = h.selected_id_reception;
    show_per_deposit();
}

void DeskCashBox::MN_Cansel_All_selectedClick() {
    DataSet& visits = *m_tables[3502];
    const int selected = visits.fieldIndex(u"selected");
    // Clears every visit mark in place with setValueAt, without edit or post, and restores the
    // current record afterwards so the grid does not jump. Row marks are left alone.
    if (visits.isActive() && selected >= 0) {
        const QScopedValueRollback quiet(m_loading, true);
        const int current = visits.recNo();
        for (int row = 0; row < visits.recordCount(); ++row)
            visits.setValueAt(row, selected, QStringLiteral("0"));
        visits.setRecNo(current);
    }
    // The payment goes to zero even when the visits table is closed.
    setEntryPayment(Money());
}

void DeskCashBox::MN_discountClick() {
    // The discount is for the visit and row the cash box shows.
    if (!hasRows(*m_tables[3502]) || !hasRows(*m_tables[3503])) {
        // The discount form reads the visit and row ids from the hand-off that setSelectedRow
        // fills below.
        interaction().showMessage(QStringLiteral(" لطفا مراجعه و قلم مورد نظر انتخاب شود "));
        return;
    }
    setSelectedRow();
    // The desk person goes into programState only when one is set; otherwise the discount form
    // sees the earlier selection.
    if (deskState().desk_cp > 0) {
        programState().selected_cp = deskState().desk_cp;
        programState().selected_np = deskState().desk_np;
    }
    Show_discount_f();
}

void DeskCashBox::clearEntryAmount(bool withMode) {
    // setEntryPayment has already put the entry into edit state, so the mode field can be written.
    setEntryPayment(Money());
    if (withMode)
        m_entry->fieldByName(u"c_payment_mode").setAsString(QStringLiteral("0"));
}

void DeskCashBox::Insert_Deposit_With_Payment_Mode() {
    DeskState& desk = deskState();
    const QString br = QStringLiteral("\n\r\n\r");
    if (!interaction().askYesNo(QStringLiteral(" ثبت انجام شود   ") + br + desk.desk_np + br +
                                Add_Thousands_Separators(entryPayment().toText()) + br + m_entry->value(u"n_pay") + br +
                                m_entry->value(u"n_bnk") + br + m_entry->value(u"n_payment_mode") + br +
                                m_entry->value(u"descr") + br + QStringLiteral(" ? ")))
        return;
    setSelectedRow();
    const DepositEntry e = readEntry();
    const QString text = paymentModeDepositParam(
        Login_Session(), desk.desk_cp, e, deskHandOff().selected_id_hdr, deskHandOff().selected_id_reception,
        Marked_Visit_Ids(), QString::number(deskInteger(m_entry->value(u"c_payment_mode"))), m_insCp->text());
    // 5201 and 5202 get the same text. A non-positive 5201 result continues only if the user
    // agrees, and a failed 5202 stops with the entry unchanged.
    if (execOperation(5201, text) <= 0 && !interaction().askYesNo(QStringLiteral("   ادامه  می دهید ؟  ")))
        return;
    if (execOperation(5202, text) <= 0)
        return;
    // On success the bank search and its filter are cleared along with amount and mode; then the
    // box reloads and the receipt follows.
    m_bankSearch->clear();
    m_banks->setFilter({});
    clearEntryAmount(true);
    show_per_deposit();
    afterMoneyRecord();
}

void DeskCashBox::amountCheck() {
    // The amount as the record keeps it: the box shows it grouped (and whole) while it is left.
    const QString amount = m_entry->value(u"payment").remove(QLatin1Char(','));
    // A result below 1 rejects the amount: the box reloads, the amount is cleared and focus
    // returns to the payment box.
    if (execOperation(2666, amountCheckParam(Login_Session(), Marked_Visit_Ids(), deskState().desk_cp, amount,
                                             linkMode())) < 1) {
        show_per_deposit();
        if (m_entry->state() == DataSet::State::Browse)
            m_entry->edit();
        m_entry->fieldByName(u"payment").clear();
        m_binder->refresh();
        m_entryPayment->setFocus();
        return;
    }
    // An accepted amount shows sky blue, and its preview is hidden.
    setBaseColour(m_entryPayment, skyBlue);
    m_entryPreview->preview()->hide();
}

} // namespace kv
