#include "receptionforms/internal/reception_1_f.h"
#include "receptionforms/internal/receptionkit.h"

#include "core/base/clientconfig.h"
#include "core/base/helpers.h"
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
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/gridlayout.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/moneyeditmask.h"
#include "core/ui/openers.h"
#include "core/ui/reportprint.h"
#include "core/ui/toothdelegate.h"
#include "core/ui/windowparts.h"
#include "receptionforms/internal/singlelinedeskrules.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kv {

using namespace receptionkit;

// A function-local static: built on its first call, then one state shared by every caller in the
// program, so the chosen person and the last codes carry over from one opening of the window to
// the next.
SingleLineState& singleLineState() {
    static SingleLineState state;
    return state;
}

namespace {

// The window's object name and the key of its temp folder, so its config, size and list-layout
// files sit together under one folder.
const QString formName = QStringLiteral("Reception_1_F");
// Focus colours: white while a data box has focus, sky blue after leaving it, silver after leaving
// the count or the unit price.
const QColor whiteColour(255, 255, 255);
const QColor skyBlueColour(166, 202, 240);
const QColor silverColour(192, 192, 192);

// The user code, sent as the last parameter of most operations here.
QString user() {
    return Login_Session().userCodeText;
}

// The session prefix, passed first to the parameter builders of the lists, writes and deletes.
QString prefix() {
    return Login_Session().sessionPrefix;
}

QString folder() {
    return windowTempFolder(formName);
}

QString configPath() {
    return folder() + QStringLiteral("/_1005_config.ini");
}

QString sizePath() {
    return folder() + QStringLiteral("/_1005_size.ini");
}

QString listLayoutPath() {
    return folder() + QStringLiteral("/DBG_Reception_List.txt");
}

// Blank, non-numeric or out-of-range text gives 0, and callers read 0 as "no code": " 12 " gives
// 12, "abc" gives 0.
int toInt(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Leaving any of these editors recomputes the line's money in leaveField; the percent boxes are
// checked there on their own.
const QStringList moneyEdits{"DBE_a_price",   "DBE_a_cost",     "DBE_a_insura",    "DBE_a_insura1",
                             "DBE_a_insura2", "DBE_a_discount", "DBE_a_discount1", "DBE_a_discount2",
                             "DBE_a_differ",  "DBE_a_tax"};

} // namespace

// buildTables must run first: the grids made in buildWorkPage and buildEditor take the datasets
// and table views it creates.
TReception_1_F::TReception_1_F(QWidget* parent) {
    dressWindow(*this, formName, QStringLiteral("Reception"));
    Write_Prog_Log(QStringLiteral("Begin  FormCreate ... "));
    Write_Prog_Log(QString());

    buildTables();
    // The timer exists before Load_config_and_size_file, which sets its interval and starts or
    // stops it.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer_Reception"));
    // Each tick reloads the default person list, but only while the config turns that list on.
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_config.defaultPersonList)
            Load_Default_Person_List();
    });

    m_page0 = new QTabWidget(this);
    m_page0->setObjectName(QStringLiteral("PageControl_0"));
    m_page0->addTab(buildWorkPage(), QString());
    m_page0->addTab(buildCashPage(), QString());
    // Eight list pages at tabs 2 to 9; slot 0 runs operation 2570, slot i runs 2572 + i, so slot 1
    // runs 2573 and slot 7 runs 2579.
    for (int i = 0; i < 8; ++i) {
        const int op = i == 0 ? 2570 : 2572 + i;
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("Tab_Sheet_P0_%1").arg(i + 2));
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        m_pageGrids[i] = new DataGrid(m_pageTables[i], page);
        m_pageGrids[i]->setObjectName(QStringLiteral("DBG_%1").arg(op));
        l->addWidget(m_pageGrids[i]);
        m_page0->addTab(page, QString());
    }
    auto* settings = new QWidget;
    settings->setObjectName(QStringLiteral("Tab_Sheet_P0_10"));
    m_page0->addTab(settings, QString());
    // Tab 0 is the work page, 1 the cash page, 2 to 9 the list pages, 10 the settings. The guard
    // drops the tab changes made while the window is built (setCurrentIndex(0) below) or closed.
    connect(m_page0, &QTabWidget::currentChanged, this, [this](int page) {
        if (m_closing || !isVisible())
            return;
        // The cash page warns when the server's automatic cash setting is off, but still
        // refreshes.
        if (page == 1) {
            if (!mainTables().settings.act_auto_cash)
                interaction().showMessage(
                    QStringLiteral(" reception_setting   act_auto_cash \n\r  تنظیمات   درست انجام نشده  "));
            Refresh_Cash_Tab();
        } else if (page >= 2 && page <= 9) {
            // Tab index minus two gives the slot: tab 4 is slot 2, operation 2574.
            showListPage(page - 2);
        }
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_page0);
    buildMenu();

    mountWindow(this, parent);

    // Read only after every named widget is registered in m_named: the config hides controls by
    // name, and several of the lookups there are used without a null check.
    Load_config_and_size_file();
    // Both tab widgets start on their first page, whatever page the config left visible.
    m_page0->setCurrentIndex(0);
    m_page1->setCurrentIndex(0);
    Write_Prog_Log(QStringLiteral("End  FormCreate  "));
    Write_Prog_Log(QStringLiteral(" "));
}

TReception_1_F::~TReception_1_F() {
    disconnectForDeletion(this);
}

// Only the default size; a saved size file replaces it in Load_config_and_size_file.
QSize TReception_1_F::sizeHint() const {
    return QSize(1240, 680);
}

// Reads the row's current record as text; field names are given as Latin-1 literals.
QString TReception_1_F::rowText(const char* field) const {
    return currentText(*m_row, QString::fromLatin1(field));
}

// Writes the dataset only; the bound widgets show the new value after refreshRow.
void TReception_1_F::setRow(const char* field, const QString& value) {
    m_row->fieldByName(QString::fromLatin1(field)).setAsString(value);
}

// Creates the edit row with its lookup columns, the list, detail, sum, tariff and default-person
// datasets, the eight page datasets, the three shortcut lists and the filtered views the searches
// use.
void TReception_1_F::buildTables() {
    MainTables& main = mainTables();
    m_row = new DataSet(QStringLiteral("CDS_Reception"), this);
    addSingleLineFields(*m_row);
    // A lookup column: name is the column added to the row, list the dataset it reads, key the
    // column matched there, shown the column displayed, rowKey the row's code column; n_pay, for
    // one, shows n_combo of the CDS_combo_10_pay row whose c_combo equals the row's c_pay.
    struct Lookup {
        const char* name;
        DataSet* list;
        const char* key;
        const char* shown;
        const char* rowKey;
    };
    const Lookup lookups[] = {
        {"ns", &main.CDS_ser, "cs", "ns", "cs"},
        {"name_expert", &main.CDS_expert, "cp", "name_expert", "cp_expert"},
        {"n_technician", &main.CDS_technician, "cp", "n_technician", "cp_technician"},
        {"n_pay", &main.CDS_combo_10_pay, "c_combo", "n_combo", "c_pay"},
        {"n_bnk", &main.CDS_combo_6_bnk, "c_combo", "n_combo", "c_bnk"},
        {"n_insura", &main.CDS_insura, "c_insura", "n_insura", "c_insura"},
        {"n_insura_sub", &main.CDS_insura_sub, "c_insura_sub", "n_insura_sub", "c_insura_sub"},
        {"nc", &main.CDS_ser_c, "cc", "nc", "cc"},
        {"ncs", &main.CDS_ser_cs, "ccs", "ncs", "ccs"},
        {"n_shift", &main.CDS_lookup_shift, "c_shift", "n_shift", "c_shift"},
        {"n_branch", &main.CDS_lookup_branch, "c_branch", "n_branch", "c_branch"},
        {"n_kind", &main.lookup_ser_cost_c_kind, "c_combo", "n_combo", "c_kind"},
    };
    for (const Lookup& l : lookups)
        m_row->addLookupField(QLatin1String(l.name), QLatin1String(l.rowKey), l.list, QLatin1String(l.key),
                              QLatin1String(l.shown));
    // The lookups are added before the row is opened, so the opened row carries them.
    m_row->open();
    m_detail = new DataSet(QStringLiteral("CDS_per_selected_detail"), this);
    m_list = new DataSet(QStringLiteral("CDS_Reception_List"), this);
    m_sum = new DataSet(QStringLiteral("CDS_sum_all_item"), this);
    m_serCost = new DataSet(QStringLiteral("CDS_Ser_Cost"), this);
    m_defaultPer = new DataSet(QStringLiteral("CDS_Default_Per"), this);
    // Named with the same numbering as the list tabs: CDS_2570, then CDS_2573 to CDS_2579.
    for (int i = 0; i < 8; ++i)
        m_pageTables[i] = new DataSet(QStringLiteral("CDS_%1").arg(i == 0 ? 2570 : 2572 + i), this);
    // Slot 0 holds the service shortcuts, slot 1 the packages, slot 2 the selectable services; the
    // grids built on them are numbered the same way.
    const char* shortcuts[] = {"CDS_2593", "CDS_2592", "CDS_2585"};
    for (int i = 0; i < 3; ++i)
        m_shortcuts[i] = new DataSet(QLatin1String(shortcuts[i]), this);
    // The service search, the sub-insurer and sub-category narrowing and the expert search set
    // their filters on these views.
    m_ser = new TableView(main.CDS_ser, this);
    m_insuraSub = new TableView(main.CDS_insura_sub, this);
    m_serCs = new TableView(main.CDS_ser_cs, this);
    m_expert = new TableView(main.CDS_expert, this);
}

// Builds the work page: the fixed-width right panel with the person boxes, the editor and shortcut
// tabs and the buttons, then the list area, then the search grids that float over it.
QWidget* TReception_1_F::buildWorkPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Tab_Sheet_P0_0"));
    auto* h = new QHBoxLayout(page);
    h->setContentsMargins(2, 2, 2, 2);

    // The right-hand side (first in a right-to-left row): person panels, the editor pages, the buttons.
    auto* right = new QWidget;
    right->setObjectName(QStringLiteral("Panel_Right_Insert_Edit_Scroll"));
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->setSpacing(2);
    auto* personEntry = new QWidget;
    personEntry->setObjectName(QStringLiteral("Panel_Field_nid_fname_lname_father"));
    auto* pe = new QHBoxLayout(personEntry);
    pe->setContentsMargins(0, 0, 0, 0);
    // Each person box is registered by name so the config can hide it and focusPerson can find it.
    for (auto [name, hint] : {std::pair{"E_nid", "کد ملی"}, std::pair{"E_fname", "نام"},
                              std::pair{"E_lname", "نام خانوادگی"}, std::pair{"E_father", "پدر / موبایل"}}) {
        auto* e = new QLineEdit(personEntry);
        e->setObjectName(QLatin1String(name));
        e->setPlaceholderText(QString::fromUtf8(hint));
        m_named.insert(e->objectName(), e);
        pe->addWidget(e);
    }
    m_named.insert(personEntry->objectName(), personEntry);
    rv->addWidget(personEntry);
    auto* personSearch = new QWidget;
    personSearch->setObjectName(QStringLiteral("Panel_Field_cp_np"));
    auto* ps = new QHBoxLayout(personSearch);
    ps->setContentsMargins(0, 0, 0, 0);
    m_searchPer = new QLineEdit(personSearch);
    m_searchPer->setObjectName(QStringLiteral("E_Search_Per"));
    m_named.insert(m_searchPer->objectName(), m_searchPer);
    ps->addWidget(m_searchPer, 1);
    for (auto [name, caption] :
         {std::pair{"BB_Update_Person", "ویرایش شخص"}, std::pair{"BB_New_Person", "شخص جدید"}}) {
        ps->addWidget(formButton(personSearch, name, QString::fromUtf8(caption)));
    }
    m_named.insert(personSearch->objectName(), personSearch);
    rv->addWidget(personSearch);

    m_page1 = new QTabWidget;
    m_page1->setObjectName(QStringLiteral("PageControl_1_Right_Insert_Edit"));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("TabSheet_1_0"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(buildEditor());
    m_page1->addTab(scroll, QStringLiteral(" [ اضافه و ویرایش ]  "));
    const char* rightPages[] = {"  [  ثبت سرویس  ]  ", " [ ثبت پکیج ]  ", "[ ثبت انتخابی ]"};
    for (int i = 0; i < 3; ++i) {
        auto* p = new QWidget;
        p->setObjectName(QStringLiteral("TabSheet_1_%1").arg(i + 1));
        auto* l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        // Only the selectable-services page gets the search bar and the filter-by-category box.
        if (i == 2) {
            auto* bar = new QHBoxLayout;
            auto* typed = new QLineEdit(p);
            typed->setObjectName(QStringLiteral("E_Ser_Search"));
            m_filterByCategory = new QCheckBox(QStringLiteral("فیلتر بخش"), p);
            m_filterByCategory->setObjectName(QStringLiteral("CB_Filter_Service_For_Select_Category"));
            bar->addWidget(typed, 1);
            bar->addWidget(m_filterByCategory);
            l->addLayout(bar);
            // selectableServicesFilter decides from the text, the category box and the chosen
            // category and sub-category; with keep set the current filter stays and is just
            // switched on, otherwise the new filter is set and filtering is on only when that
            // filter is not empty.
            connect(typed, &QLineEdit::textChanged, this, [this](const QString& t) {
                const SingleLineState& s = singleLineState();
                const SelectableFilter f = selectableServicesFilter(t, m_filterByCategory->isChecked(),
                                                                    s.selected_cc, s.selected_ccs);
                if (!f.keep)
                    m_shortcuts[2]->setFilter(f.filter);
                m_shortcuts[2]->setFiltered(f.keep || !f.filter.isEmpty());
            });
        }
        // The count used by the service shortcuts; it starts at 1, and leaveField passes it
        // through shortcutCount when the box is left.
        if (i == 0) {
            m_shortcutCount = new QLineEdit(QStringLiteral("1"), p);
            m_shortcutCount->setObjectName(QStringLiteral("E_onum_short_cut"));
            m_shortcutCount->setToolTip(QStringLiteral("تعداد متفاوت از تعریف اولیه"));
            m_shortcutCount->setMaximumWidth(80);
            m_shortcutCount->installEventFilter(this);
            l->addWidget(m_shortcutCount);
        }
        auto* g = new DataGrid(m_shortcuts[i], p);
        // The grid numbers follow the dataset slots: 2593, 2592 and 2585.
        const int op = i == 0 ? 2593 : i == 1 ? 2592 : 2585;
        g->setObjectName(QStringLiteral("DBG_%1").arg(op));
        g->setToolTip(i == 2 ? QStringLiteral("2585 , 2586 , 2587") : QString::number(op));
        l->addWidget(g);
        // The two upper lists show money columns in alternating green and keep a hint tied to
        // their current row.
        if (i < 2) {
            g->setAlternateMoneyGreen(true);
            // The hint names the row under the cursor and the operations behind the list.
            connect(m_shortcuts[i], &DataSet::currentChanged, g, [this, g, i] {
                const QString d = currentText(*m_shortcuts[i], u"descr");
                g->setToolTip(i == 0 ? d + QStringLiteral("\n\rlist\n\r2593\n\rInsert\n\r2596")
                                     : d + QStringLiteral("\n\rList\n\r2592Insert\n\r2598"));
            });
        }
        // Activating a shortcut row inserts that service and a package row inserts the package;
        // the selectable list does nothing here, as it inserts on double-click below.
        connect(g, &DataGrid::activated, this, [this, i] {
            if (i == 0)
                Insert_Shortcut_Service();
            else if (i == 1)
                Insert_Package();
        });
        // The selectable list is read-only, and the rapid-payment controls are built on the same
        // page.
        if (i == 2) {
            g->setEditTriggers(QAbstractItemView::NoEditTriggers);
            connect(g, &QAbstractItemView::doubleClicked, this, [this] { selectableInsert(); });
            buildRapidPayment(p);
        }
        m_page1->addTab(p, QString::fromUtf8(rightPages[i]));
    }
    rv->addWidget(m_page1, 1);
    // Tab 3 is the selectable-services page: it is narrowed by section each time it is entered.
    connect(m_page1, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_closing && isVisible() && index == 3)
            filterSelectableBySection();
    });

    auto* buttons = new QWidget;
    buttons->setObjectName(QStringLiteral("Panel_Buttons"));
    auto* bg = new QGridLayout(buttons);
    bg->setContentsMargins(0, 0, 0, 0);
    bg->setSpacing(2);
    // The tooltips name the operations behind each button and its function key.
    m_save = formButton(buttons, "BB_Save", QStringLiteral("ذخیره"), QStringLiteral("2670 , 2601 , 2603"));
    m_insert = formButton(buttons, "BB_Insert", QStringLiteral("اضافه"), QStringLiteral("2601 F5   اضافه"));
    m_update = formButton(buttons, "BB_update", QStringLiteral("ویرایش"), QStringLiteral("2603 F7   ویرایش"));
    m_delete = formButton(buttons, "BB_Delete", QStringLiteral("حذف"), QStringLiteral("2602 F6  حذف"));
    m_cancel = formButton(buttons, "BB_Cancel", QStringLiteral("لغو"), QStringLiteral("لغو تغييرات (F9)"));
    m_print = formButton(buttons, "BB_Print", QStringLiteral("چاپ"), QStringLiteral("چاپ"));
    auto* pos = formButton(buttons, "BB_Show_Pc_Pos", QStringLiteral("POS"),
                           QStringLiteral("ارسال به پوز  send to pc pos"));
    connect(pos, &QPushButton::clicked, this, [this] { sendToPos(); });
    // Save and cancel stay off until a line is opened; setIdle and the line actions switch them
    // from then on.
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    int col = 0;
    // The seven buttons share the first row in this order, and the second row holds the print box
    // and the range search.
    for (QPushButton* b : {m_save, m_insert, m_update, m_delete, m_cancel, m_print, pos})
        bg->addWidget(b, 0, col++);
    m_printAfterSave = new QCheckBox(QStringLiteral("چاپ بعد از ذخیره"), buttons);
    m_printAfterSave->setObjectName(QStringLiteral("CB_Print_After_Save"));
    bg->addWidget(m_printAfterSave, 1, 0, 1, 2);
    m_from = new QLineEdit(buttons);
    m_from->setObjectName(QStringLiteral("E_From"));
    m_from->setToolTip(QStringLiteral("تاریخ یا شماره از"));
    m_to = new QLineEdit(buttons);
    m_to->setObjectName(QStringLiteral("E_To"));
    m_to->setToolTip(QStringLiteral("تا  تاریخ یا شماره "));
    auto* search = formButton(buttons, "BB_Search", QStringLiteral("جستجو"), QStringLiteral("2588 , 2589"));
    bg->addWidget(m_from, 1, 2, 1, 2);
    bg->addWidget(m_to, 1, 4, 1, 2);
    bg->addWidget(search, 1, 6);
    // The filter fills an empty "from" box with the server date on entry and copies it into an
    // empty "to" box on leaving.
    m_from->installEventFilter(this);
    connect(m_insert, &QPushButton::clicked, this, [this] { BB_InsertClick(); });
    connect(m_update, &QPushButton::clicked, this, [this] { BB_updateClick(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { BB_DeleteClick(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { BB_CancelClick(); });
    connect(m_save, &QPushButton::clicked, this, [this] { BB_SaveClick(); });
    connect(search, &QPushButton::clicked, this, [this] { searchRange(); });
    rv->addWidget(buttons);
    // A fixed width keeps the editor's six-column grid from stretching; the list area takes the
    // rest.
    right->setFixedWidth(560);
    h->addWidget(right);

    // The left-hand side: the list area.
    m_mainGrids = new QWidget;
    m_mainGrids->setObjectName(QStringLiteral("Panel_Main_Grids"));
    auto* lv = new QVBoxLayout(m_mainGrids);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->setSpacing(2);
    m_defaultGrid = new DataGrid(m_defaultPer, m_mainGrids);
    m_defaultGrid->setObjectName(QStringLiteral("DBG_Default_Per"));
    m_defaultGrid->setToolTip(QStringLiteral("2590    لیست اشخاص پیش فرض"));
    m_defaultGrid->setMaximumHeight(120);
    m_detailGrid = new DataGrid(m_detail, m_mainGrids);
    m_detailGrid->setObjectName(QStringLiteral("DBG_per_selected_detail"));
    m_detailGrid->setMaximumHeight(60);
    m_listGrid = new DataGrid(m_list, m_mainGrids);
    m_listGrid->setObjectName(QStringLiteral("DBG_Reception_List"));
    m_sumGrid = new DataGrid(m_sum, m_mainGrids);
    m_sumGrid->setObjectName(QStringLiteral("DBG_sum_all_item"));
    m_sumGrid->setMaximumHeight(60);
    lv->addWidget(m_defaultGrid);
    lv->addWidget(m_detailGrid);
    lv->addWidget(m_listGrid, 1);
    lv->addWidget(m_sumGrid);
    // The four list grids are registered by their object names, so hidden panels in the config can
    // name them.
    for (const char* name :
         {"DBG_Default_Per", "DBG_per_selected_detail", "DBG_Reception_List", "DBG_sum_all_item"})
        m_named.insert(QLatin1String(name), m_mainGrids->findChild<QWidget*>(QLatin1String(name)));
    h->addWidget(m_mainGrids, 1);
    // Attached in titleList to the columns that hold tooth numbers.
    m_toothDelegate = new ToothTextDelegate(m_listGrid);
    // Only the "selected" column is painted, matched without case, and only in rows whose value is
    // "1"; every other cell keeps the grid's colour.
    m_listGrid->setCellColour([](const DataSet& t, int row, int column) -> std::optional<QColor> {
        if (t.recordCount() < 1 || column < 0 || column >= t.fieldCount() ||
            t.fieldDef(column).name.compare(QStringLiteral("selected"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        if (t.valueAt(row, column) == QStringLiteral("1"))
            return QColor(Qt::yellow);
        return std::nullopt;
    });
    // With two or more rows the even rows (0, 2, 4, ...) turn sky blue; a single row stays plain.
    m_defaultGrid->setCellColour([](const DataSet& t, int row, int) -> std::optional<QColor> {
        if (t.recordCount() >= 2 && row % 2 == 0)
            return QColor(166, 202, 240);
        return std::nullopt;
    });
    connect(m_defaultGrid, &DataGrid::activated, this, [this] { pickDefaultPerson(); });
    connect(m_listGrid, &DataGrid::activated, this, [this] { listDoubleClick(); });

    // Search results open over the list area.
    m_expertGrid = new DataGrid(&m_expert->table(), page);
    m_expertGrid->setObjectName(QStringLiteral("DBG_Expert"));
    m_expertGrid->hide();
    m_serGrid = new DataGrid(&m_ser->table(), page);
    m_serGrid->setObjectName(QStringLiteral("DBG_Ser"));
    m_serGrid->hide();
    connect(m_expertGrid, &DataGrid::activated, this, [this] { chooseExpert(); });
    connect(m_serGrid, &DataGrid::activated, this, [this] { chooseService(); });
    // The filter sees these grids leave focus, and leaveField then closes the search.
    for (QWidget* g : {static_cast<QWidget*>(m_expertGrid), static_cast<QWidget*>(m_serGrid)})
        g->installEventFilter(this);
    buildPersonSearch(page);
    return page;
}

// Builds the editor: a column of named panels, each a six-column grid, with every editor and combo
// bound to a field of the row.
QWidget* TReception_1_F::buildEditor() {
    auto* editor = new QWidget;
    editor->setObjectName(QStringLiteral("ScrollBox_Fields"));
    auto* v = new QVBoxLayout(editor);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    m_binder = new FieldBinder(m_row, this);
    MainTables& main = mainTables();

    QWidget* panel = nullptr;
    QGridLayout* g = nullptr;
    int r = 0, c = 0;
    // Starts a new panel at row 0, column 0; panels are registered by name so the config can hide
    // a whole group.
    auto newPanel = [&](const char* name) {
        panel = new QWidget(editor);
        panel->setObjectName(QLatin1String(name));
        m_named.insert(panel->objectName(), panel);
        g = new QGridLayout(panel);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(2);
        r = 0;
        c = 0;
        v->addWidget(panel);
    };
    // Wraps to the next row when the widget would pass six columns: at c = 5 a span of 2 moves to
    // row r + 1 at column 0 and leaves c at 2.
    auto place = [&](QWidget* w, int span = 1) {
        if (c + span > 6) {
            ++r;
            c = 0;
        }
        g->addWidget(w, r, c, 1, span);
        c += span;
    };
    auto label = [&](const QString& text) { place(new QLabel(text, panel)); };
    // A box given no field is not bound: the search and percent boxes keep their text outside the
    // row.
    auto edit = [&](const char* name, const char* field, const QString& hint = {}, int span = 1) {
        // The teeth read as the list's tooth column draws them.
        auto* e = qstrcmp(name, "DBE_LNUM") == 0 ? new ToothTextEdit(panel) : new QLineEdit(panel);
        e->setObjectName(QLatin1String(name));
        if (!hint.isEmpty())
            e->setToolTip(hint);
        if (field)
            m_binder->bind(e, QLatin1String(field));
        e->installEventFilter(this);
        m_named.insert(e->objectName(), e);
        place(e, span);
        return e;
    };
    // Combos span two columns by default and are kept in m_combos so refreshRow can update them
    // after the row changes.
    auto combo = [&](const char* name, DataSet* list, const char* key, const char* shown, const char* field,
                     int span = 2) {
        auto* cb = new LookupCombo(list, QLatin1String(key), QLatin1String(shown), panel);
        cb->setObjectName(QLatin1String(name));
        cb->bindTo(m_row, QLatin1String(field));
        cb->installEventFilter(this);
        m_combos << cb;
        m_named.insert(cb->objectName(), cb);
        place(cb, span);
        return cb;
    };
    // A button opening the list of persons of one kind (experts, technicians).
    auto perSubList = [&](const char* name, const QString& caption, int kind) {
        auto* b = formButton(panel, name, caption);
        place(b);
        connect(b, &QPushButton::clicked, this, [kind] {
            programState().per_sub_c_kind = kind;
            Show_per_sub_f();
        });
    };

    newPanel("Panel_Field_Insura");
    edit("DBE_c_insura", "c_insura", QStringLiteral("کد بیمه"));
    auto* insura = combo("DBLCB_n_insura", &main.CDS_insura, "c_insura", "n_insura", "c_insura");
    insura->setToolTip(QStringLiteral("بیمه"));
    combo("DBLCB_n_insura_sub", &m_insuraSub->table(), "c_insura_sub", "n_insura_sub", "c_insura_sub")
        ->setToolTip(QStringLiteral("زیر بیمه"));

    connect(insura, &LookupCombo::chosen, this, [this] { insurerChosen(); });

    newPanel("Panel_Field_category");
    edit("DBE_cc", "cc", QStringLiteral("کد بخش"));
    auto* category = combo("DBLCB_nc", &main.CDS_ser_c, "cc", "nc", "cc");
    category->setToolTip(QStringLiteral("بخش"));
    // Only a real category (code above 0) loads its sub-categories and then moves focus as the
    // Enter key on this combo would.
    connect(category, &LookupCombo::chosen, this, [this] {
        if (toInt(rowText("cc")) > 0) {
            categoryChosen();
            enterKey(m_named.value(QStringLiteral("DBLCB_nc")));
        }
    });
    combo("DBLCB_ncs", &m_serCs->table(), "ccs", "ncs", "ccs")->setToolTip(QStringLiteral("زیر بخش"));

    newPanel("Panel_Field_Expert");
    auto* searchExpert = edit("E_Search_Expert", nullptr, QString(), 2);
    searchExpert->setPlaceholderText(QStringLiteral("جستجوی پزشک"));
    edit("DBE_cp_expert", "cp_expert");
    combo("DBLCB_name_expert", &main.CDS_expert, "cp", "name_expert", "cp_expert");
    perSubList("BB_Select_per_sub_Expert", QStringLiteral("لیست پزشکان"), 2);
    // Each keystroke filters the experts and lays the match grid over the list area.
    connect(searchExpert, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!m_closing)
            showSearchMatches(*m_expert, *m_expertGrid, t, QStringLiteral("cp"),
                              QStringLiteral("name_expert"), m_mainGrids->geometry());
    });

    newPanel("Panel_Field_technician");
    edit("DBE_cp_technician", "cp_technician");
    combo("DBLCB_n_technician", &main.CDS_technician, "cp", "n_technician", "cp_technician");
    edit("E_Search_technician", nullptr, QString(), 2);
    perSubList("BB_Select_per_sub_tech", QStringLiteral("لیست"), 3);

    newPanel("Panel_Field_Service");
    auto* searchSer = edit("E_Search_Ser", nullptr, QString(), 2);
    searchSer->setPlaceholderText(QStringLiteral("جستجوی سرویس"));
    edit("DBE_cs", "cs");
    edit("DBE_sdate", "sdate", QStringLiteral("تاریخ"));
    combo("DBLCB_n_kind", &main.lookup_ser_cost_c_kind, "c_combo", "n_combo", "c_kind")
        ->setToolTip(QStringLiteral("نوع"));
    // The service name takes a full row of six columns.
    combo("DBLCB_ns", &m_ser->table(), "cs", "ns", "cs", 6);
    label(QStringLiteral("تعداد سرویس"));
    edit("DBE_onum", "onum", QStringLiteral("تعداد سرویس"));
    label(QStringLiteral("هزینه / قیمت واحد a_price"));
    edit("DBE_a_price", "a_price");
    label(QStringLiteral("شماره صفحه"));
    edit("DBE_pnum", "pnum", QStringLiteral("شماره صفحه"));
    label(QStringLiteral("شرح "));
    edit("DBE_LNUM", "LNUM", QStringLiteral("شرح "), 2);
    for (auto [name, field] : {std::pair{"DBE_UL", "UL"}, std::pair{"DBE_UR", "UR"},
                               std::pair{"DBE_LR", "LR"}, std::pair{"DBE_LL", "LL"}})
        edit(name, field);
    auto* tooth = formButton(panel, "BB_Select_Tooth_Number", QStringLiteral("انتخاب چارت دندانی"));
    place(tooth, 2);
    auto* serList = formButton(panel, "BB_Select_ser_list", QStringLiteral("لیست سرویس"));
    place(serList);
    connect(serList, &QPushButton::clicked, this, [] { Show_service_f(); });
    connect(searchSer, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!m_closing)
            searchServices(t);
    });
    // The chart's values are written into the row; a browse row with no record is left alone, a
    // browse row with data is put into edit first, and the tariff is fetched again because the
    // count may have changed.
    connect(tooth, &QPushButton::clicked, this, [this] {
        const bool ok = Show_tooth_number_f();
        ToothNumbers teeth;
        if (ok && openerResults().toothNumbers)
            teeth = *openerResults().toothNumbers;
        if (m_row->state() == DataSet::State::Browse) {
            if (m_row->isEmpty())
                return;
            m_row->edit();
        }
        setRow("LNUM", teeth.LNUM);
        setRow("onum", QString::number(teeth.onum));
        setRow("UL", teeth.UL);
        setRow("UR", teeth.UR);
        setRow("LR", teeth.LR);
        setRow("LL", teeth.LL);
        Get_Line_Tariff();
        refreshRow();
        m_named.value(QStringLiteral("DBE_onum"))->setFocus();
    });

    newPanel("Panel_Field_descr");
    edit("DBE_descr", "descr", QStringLiteral("شرح"), 6);

    // The four captions take one row, then the editors start on the next row at column 0.
    newPanel("Panel_Field_Main_Money");
    for (const char* t : {"هزینه", "بیمه", "شخص", "مابه التفاوت"})
        label(QString::fromUtf8(t));
    ++r;
    c = 0;
    edit("DBE_a_cost", "a_cost");
    edit("DBE_a_insura", "a_insura");
    edit("E_person_perc", nullptr, QStringLiteral("درصد فرانشیز بیمار"));
    edit("DBE_a_person", "a_person");
    edit("DBE_a_differ", "a_differ");

    newPanel("Panel_Field_payment");
    label(QStringLiteral("قابل پرداخت"));
    // The payment caption is clickable: a click reaches offerPayableWithDebt through the event
    // filter.
    m_paymentLabel = new QLabel(QStringLiteral("پرداختی"), panel);
    m_paymentLabel->setObjectName(QStringLiteral("L_Payment"));
    m_paymentLabel->setCursor(Qt::PointingHandCursor);
    m_paymentLabel->installEventFilter(this);
    place(m_paymentLabel);
    label(QStringLiteral("نوع پرداخت"));
    label(QStringLiteral("بانک"));
    ++r;
    c = 0;
    edit("DBE_cost", "cost");
    edit("DBE_payment", "payment");
    combo("DBLCB_n_pay", &main.CDS_combo_10_pay, "c_combo", "n_combo", "c_pay");
    combo("DBLCB_n_bnk", &main.CDS_combo_6_bnk, "c_combo", "n_combo", "c_bnk");

    newPanel("Panel_Field_discount");
    label(QStringLiteral("تخفیف 1 - 2 - 3"));
    edit("E_a_discount_perc", nullptr, QStringLiteral("درصد تخفیف"));
    edit("DBE_a_discount", "a_discount");
    edit("DBE_a_discount1", "a_discount1");
    edit("DBE_a_discount2", "a_discount2");

    newPanel("Panel_Field_Insura_Money_1_2");
    label(QStringLiteral("بیمه 1 - 2- متخصص"));
    edit("DBE_a_insura1", "a_insura1");
    edit("DBE_a_insura2", "a_insura2");
    edit("DBE_a_expert", "a_expert");

    newPanel("Panel_Field_Other_Money");
    label(QStringLiteral("مالیات - لابراتوار"));
    edit("E_a_tax_perc", nullptr, QStringLiteral("درصد مالیات"));
    edit("DBE_a_tax", "a_tax");
    edit("DBE_a_lab", "a_lab");
    edit("DBE_a_help", "a_help");

    newPanel("Panel_Field_Dental_Chart");
    v->addStretch(1);

    // The grouped previews of the unit price and of the payment.
    auto* priceMask = new MoneyEditMask(editor);
    priceMask->preview()->setObjectName(QStringLiteral("ME_Mablagh"));
    priceMask->addAmountEdit(qobject_cast<QLineEdit*>(m_named.value(QStringLiteral("DBE_a_price"))));
    auto* paymentMask = new MoneyEditMask(editor);
    paymentMask->preview()->setObjectName(QStringLiteral("ME_Mablagh_1"));
    paymentMask->addAmountEdit(qobject_cast<QLineEdit*>(m_named.value(QStringLiteral("DBE_payment"))));

    // The payable amount and the person's share are computed by the line's money rule, so they
    // cannot be typed.
    for (const char* ro : {"DBE_cost", "DBE_a_person"})
        qobject_cast<QLineEdit*>(m_named.value(QLatin1String(ro)))->setReadOnly(true);
    // Codes are short: their names take the room.
    for (const char* code :
         {"DBE_c_insura", "DBE_cc", "DBE_cp_expert", "DBE_cp_technician", "DBE_cs", "DBE_onum", "DBE_pnum"})
        m_named.value(QLatin1String(code))->setMaximumWidth(80);
    return editor;
}

// Builds the right-click menu of the list area: the line operations with their function keys,
// marking and filtering of the list, one person's records and the save or delete of the list
// layout, then the print and row menus.
void TReception_1_F::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_Reception"));
    QMenu* ops = m_menu->addMenu(QStringLiteral("عملیات"));
    ops->setObjectName(QStringLiteral("MN_Operation"));
    m_operations = ops;
    // Each operation is added to the window itself with a widget-with-children context, so its key
    // works from any control in the window.
    auto item = [this, ops](const char* name, const QString& caption, Qt::Key key,
                            std::function<void()> act) {
        auto* a = ops->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, std::move(act));
    };
    // Each key acts only while its button may: F8 never saves an idle row as a new line.
    item("N_Insert", QStringLiteral("اضافه"), Qt::Key_F5, [this] {
        if (m_insert->isEnabled())
            BB_InsertClick();
    });
    item("N_Delete", QStringLiteral("حذف"), Qt::Key_F6, [this] {
        if (m_delete->isEnabled())
            BB_DeleteClick();
    });
    item("N_Update", QStringLiteral("ویرایش"), Qt::Key_F7, [this] {
        if (m_update->isEnabled())
            BB_updateClick();
    });
    item("N_Save", QStringLiteral("ذخیره"), Qt::Key_F8, [this] {
        if (m_save->isEnabled())
            BB_SaveClick();
    });
    item("N_Cancel", QStringLiteral("لغو"), Qt::Key_F9, [this] {
        if (m_cancel->isEnabled())
            BB_CancelClick();
    });
    // Only entries with a key are added to the list area, so those keys work only while focus is
    // inside the lists; the rest are reached from the menu.
    auto listItem = [this](const char* name, const QString& caption, QKeySequence key,
                           std::function<void()> act) {
        auto* a = m_menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            m_mainGrids->addAction(a);
        }
        connect(a, &QAction::triggered, this, std::move(act));
    };
    // Marks or unmarks the current row and steps to the next; a list with fewer than two rows is
    // left as it is.
    listItem("N_select", QStringLiteral("انتخاب"), QKeySequence(Qt::ALT | Qt::Key_S), [this] {
        if (!m_list->isActive() || m_list->recordCount() < 2)
            return;
        flipMark();
        m_list->next();
    });
    // The filter is dropped first, so a list with no rows or no "selected" column ends up
    // unfiltered.
    listItem("N_selected_record", QStringLiteral("موارد انتخابی"), {}, [this] {
        m_list->setFiltered(false);
        if (!hasRows(*m_list) || !m_list->hasField(u"selected"))
            return;
        m_list->setFilter(Filter::eq(QStringLiteral("selected"), QStringLiteral("1")));
        m_list->setFiltered(true);
        m_list->first();
    });
    listItem("N_all_record", QStringLiteral("همه موارد"), {}, [this] { m_list->setFiltered(false); });
    // Makes the current row's person the chosen person in both states and loads all of their
    // lines; rows with no id_reception are skipped.
    listItem("N_all_record_one_person", QStringLiteral("رکورد های یک شخص"),
             QKeySequence(Qt::CTRL | Qt::Key_Return), [this] {
                 if (!hasRows(*m_list) || currentText(*m_list, u"id_reception").isEmpty())
                     return;
                 SingleLineState& s = singleLineState();
                 s.form_cp = toInt(currentText(*m_list, u"cp"));
                 s.form_np = currentText(*m_list, u"np");
                 programState().selected_cp = s.form_cp;
                 programState().selected_np = s.form_np;
                 personReload();
                 m_listGrid->setFocus();
             });
    QMenu* grid = m_menu->addMenu(QStringLiteral("DBGrid"));
    QMenu* list = grid->addMenu(QStringLiteral("List"));
    auto* save = list->addAction(QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("N_List_Save"));
    connect(save, &QAction::triggered, this, [this] {
        // The folder may not exist yet: it is created before the layout is written.
        QDir().mkpath(folder());
        if (saveGridLayout(*m_listGrid, listLayoutPath()))
            interaction().showMessage(QStringLiteral("Saved To :  ") + listLayoutPath());
    });
    auto* remove = list->addAction(QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("N_List_Delete"));
    connect(remove, &QAction::triggered, this, [] {
        if (QFileInfo::exists(listLayoutPath()) && QFile::remove(listLayoutPath()))
            interaction().showMessage(QStringLiteral("Delete File :  ") + listLayoutPath() +
                                      QStringLiteral(" Done "));
    });
    popUpMenuOn(m_menu, {m_mainGrids});
    buildPrintMenus();
    buildRowMenus();
}

// Reads the money permission, the window config and the saved size; without the config file it
// falls back to defaults and says so.
void TReception_1_F::Load_config_and_size_file() {
    Write_Prog_Log(QStringLiteral("Begin Load_config_and_size_file "));
    // Right 8211 decides whether the money panels and the unit price can be seen.
    m_canSeeMoney = hasPermission(8211);
    Write_Prog_Log(QStringLiteral(" _8211_permission_to_see_money_field_in_reception_no_hdr") +
                   (m_canSeeMoney ? QStringLiteral("True") : QStringLiteral("False")));
    if (QFileInfo::exists(configPath())) {
        Write_Prog_Log(QStringLiteral("load from ") + configPath());
        IniFile ini(configPath());
        m_config = readSingleLineConfig(&ini);
        setWindowTitle(m_config.caption);
        // Tabs 1 to 10 follow pageShown; tab 1 is then set again below, because the cash page also
        // needs the server setting.
        for (int i = 1; i < 11; ++i)
            m_page0->setTabVisible(i, m_config.pageShown[i]);
        // The cash page also needs the server's automatic cash switch.
        m_page0->setTabVisible(1, m_config.pageShown[1] && mainTables().settings.act_auto_cash);
        // Only tabs 1 to 3 of the right side can be hidden; the editor tab always stays.
        for (int i = 1; i < 4; ++i)
            m_page1->setTabVisible(i, m_config.rightPageShown[i]);
        // Names not registered in m_named are skipped.
        for (const QString& p : m_config.hiddenPanels)
            if (QWidget* w = m_named.value(p))
                w->setVisible(false);
        for (const char* q : {"DBE_UL", "DBE_UR", "DBE_LR", "DBE_LL"})
            m_named.value(QLatin1String(q))->setVisible(m_config.quadrantsShown);
        m_named.value(QStringLiteral("DBE_sdate"))->setVisible(m_config.sdateShown);
        m_named.value(QStringLiteral("DBE_LNUM"))->setVisible(m_config.lnumShown);
        m_named.value(QStringLiteral("DBLCB_n_kind"))->setVisible(m_config.kindShown);
        m_named.value(QStringLiteral("DBLCB_ncs"))->setVisible(m_config.ncsShown);
        m_printAfterSave->setChecked(m_config.printAfterSave);
        m_filterByCategory->setChecked(m_config.filterServiceForCategory);
    } else {
        // The default config still sets the tab captions, the timer and the default list below;
        // the tab and panel visibility stay as built.
        m_config = readSingleLineConfig(nullptr);
        m_filterByCategory->setChecked(false);
        interaction().showMessage(QStringLiteral(" File Not Found \n\r") + configPath());
    }
    // Without the right the money panels and the unit price are hidden whatever the config says;
    // enterKey then goes from the service straight to the count.
    if (!m_canSeeMoney) {
        for (const QString& p : singleLineMoneyPanels())
            m_named.value(p)->setVisible(false);
        m_named.value(QStringLiteral("DBE_a_price"))->setVisible(false);
    }
    if (QFileInfo::exists(sizePath())) {
        Write_Prog_Log(QStringLiteral("load from ") + sizePath());
        IniFile ini(sizePath());
        placeWindow(this, readFormBounds(ini, normalBounds(this)));
    }
    // Tab captions come from the config for all eleven tabs, the defaults included.
    for (int i = 0; i < 11; ++i)
        m_page0->setTabText(i, m_config.pageCaption[i]);
    m_defaultGrid->setVisible(m_config.defaultPersonList);
    // A positive interval starts the refresh timer; 0 or less stops it.
    if (m_config.timerMs > 0) {
        m_timer->setInterval(m_config.timerMs);
        m_timer->start();
    } else {
        m_timer->stop();
    }
    Write_Prog_Log(QStringLiteral("End Load_config_and_size_file "));
}

// Uses isHidden, which reads a widget's own hidden flag, so the answer holds before the window is
// on screen.
bool TReception_1_F::shown(const QString& name) const {
    QWidget* w = m_named.value(name);
    if (!w)
        return false;
    // A control counts as shown when neither it nor its panel is hidden.
    for (QWidget* p = w; p && p != this; p = p->parentWidget()) {
        if (p->isHidden())
            return false;
        if (p->objectName().startsWith(QStringLiteral("Panel_Field_")))
            break;
    }
    return true;
}

// Focuses the first name that is shown and enabled; if none is, focus does not move.
void TReception_1_F::focusFirstShown(const QStringList& names) {
    for (const QString& n : names) {
        if (shown(n) && m_named.value(n)->isEnabled()) {
            m_named.value(n)->setFocus();
            return;
        }
    }
}

// The line's actions need a chosen person: without one the window says so and returns to the search.
bool TReception_1_F::personChosen() {
    // form_cp is the chosen person's code; 0 or less means no person.
    if (singleLineState().form_cp > 0)
        return true;
    interaction().showMessage(QStringLiteral(" لطفا شخص انتخاب شود "));
    focusPerson();
    return false;
}

void TReception_1_F::focusPerson() {
    focusFirstShown({QStringLiteral("E_nid"), QStringLiteral("E_Search_Per")});
}

// Each permission code makes its text boxes read-only for users without it; controls that are not
// line edits are skipped.
void TReception_1_F::applyFieldRights() {
    for (const auto& [code, controls] : singleLineFieldRights())
        for (const QString& name : controls)
            if (auto* e = qobject_cast<QLineEdit*>(m_named.value(name)))
                e->setReadOnly(!hasPermission(code));
    // Set again after the rights loop, which could otherwise leave the two computed amounts
    // editable.
    for (const char* ro : {"DBE_cost", "DBE_a_person"})
        qobject_cast<QLineEdit*>(m_named.value(QLatin1String(ro)))->setReadOnly(true);
}

void TReception_1_F::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_firstShow([this] { firstShow(); });
}

// Loads the first data: the default persons, then the chosen person's lines when the program state
// names one, or else the day's lines.
void TReception_1_F::firstShow() {
    Write_Prog_Log(QStringLiteral("Begin  FormShow ... "));
    Write_Prog_Log(QString());
    if (m_config.defaultPersonList)
        Load_Default_Person_List();
    titleGrid(*m_serGrid, 100, 0, 500);
    titleGrid(*m_expertGrid, 100, 0, 200);
    SingleLineState& s = singleLineState();
    ProgramState& ps = programState();
    // No line starts in edit mode, and the chosen category is cleared so the service search starts
    // unnarrowed.
    s.id_reception_to_edit = 0;
    s.edit_mode = false;
    // An expert chosen elsewhere in the program becomes the default for new lines.
    if (ps.selected_cp_expert > 0)
        s.last_cp_expert = ps.selected_cp_expert;
    s.selected_cc = 0;
    s.selected_ccs = 0;
    if (ps.selected_cp > 0)
        s.form_cp = ps.selected_cp;
    if (!ps.selected_np.isEmpty())
        s.form_np = ps.selected_np;
    // A person needs both a code and a name to be loaded; otherwise the list shows the server
    // date's lines.
    if (s.form_cp > 0 && !s.form_np.isEmpty())
        personReload();
    else
        dayLoad();
    focusPerson();
    // All three shortcut lists load at first show, whatever tabs the config shows.
    for (int i = 0; i < 3; ++i)
        loadShortcuts(i);
    m_page1->setCurrentIndex(0);
    m_settlementDate->setText(programState().serverDate);
    restartDepositEntry();
    Write_Prog_Log(QStringLiteral("8309, 8310 .. 8400   reception_field readonly   "));
    // Applied after the data loads, so the editors bound to the row take the read-only state for
    // the session.
    applyFieldRights();
    Write_Prog_Log(QStringLiteral("End  FormShow  "));
    Write_Prog_Log(QString());
}

void TReception_1_F::closeEvent(QCloseEvent* event) {
    // Set first, so tab, focus and search signals fired during teardown are ignored.
    m_closing = true;
    m_timer->stop();
    // Only the window's size and place are saved on close; the config file is not written here.
    if (!QDir().mkpath(folder())) {
        interaction().showMessage(QStringLiteral("Error write cofig file \n\r\n\r") + sizePath());
    } else {
        IniFile ini(sizePath());
        writeFormBounds(ini, currentBounds(this));
    }
    QWidget::closeEvent(event);
}

// ---- lists

void TReception_1_F::titleList() {
    if (!hasRows(*m_list))
        return;
    if (QFileInfo::exists(listLayoutPath()))
        loadGridLayout(*m_listGrid, listLayoutPath(), singleLineListMoneyFields());
    else
        attachMoneyFields(*m_list, singleLineListMoneyFields());
    m_listGrid->translateTitles();
    if (!QFileInfo::exists(listLayoutPath()))
        m_listGrid->setColumnWidths(100);
    // Tooth numbers and descriptions are drawn in the tooth-notation font.
    for (int i = 0; i < m_list->fieldCount(); ++i) {
        const QString& name = m_list->fieldDef(i).name;
        const bool tooth = name == QStringLiteral("LNUM") || name == QStringLiteral("descr");
        // Other columns get nullptr so a delegate left from a list with different columns is
        // removed.
        m_listGrid->setItemDelegateForColumn(i, tooth ? m_toothDelegate : nullptr);
    }
}

void TReception_1_F::reloadPersonDetail() {
    // Operation 2600 gives the chosen person's detail row, which the insert and the rapid payment
    // read.
    openTable(*m_detail, OpNumber(2600), personParam(prefix(), singleLineState().form_cp));
    titleGrid(*m_detailGrid, 100, 2, 200);
}

// The person's lines come from 2605 and their sums from 2591, both with the person's code.
void TReception_1_F::personReload() {
    const int cp = singleLineState().form_cp;
    reloadPersonDetail();
    openTable(*m_list, OpNumber(2605), personParam(prefix(), cp));
    titleList();
    openTable(*m_sum, OpNumber(2591), personSumParam(prefix(), cp));
    titleGrid(*m_sumGrid, 100, -1, 0, true);
}

// The day's lines come from 2604 for the server date; the sums use 2591 again with the date.
void TReception_1_F::dayLoad() {
    const QString date = programState().serverDate;
    openTable(*m_list, OpNumber(2604), dayParam(prefix(), date));
    titleList();
    openTable(*m_sum, OpNumber(2591), dayParam(prefix(), date));
    titleGrid(*m_sumGrid, 100, -1, 0, true);
}

// The two boxes are sent as typed, trimmed; their tooltips ask for a date or a number, and the
// server reads them.
void TReception_1_F::searchRange() {
    const QString from = m_from->text().trimmed();
    const QString to = m_to->text().trimmed();
    openTable(*m_list, OpNumber(2588), rangeParam(prefix(), from, to));
    titleList();
    openTable(*m_sum, OpNumber(2589), rangeParam(prefix(), from, to));
    titleGrid(*m_sumGrid, 100, -1, 0, true);
}

// A list page is opened each time its tab is chosen, with the chosen person and the same from and
// to boxes.
void TReception_1_F::showListPage(int page) {
    const int op = page == 0 ? 2570 : 2572 + page;
    openTable(
        *m_pageTables[page], OpNumber(op),
        listPageParam(prefix(), singleLineState().form_cp, m_from->text().trimmed(), m_to->text().trimmed()));
    titleGrid(*m_pageGrids[page], 130);
}

void TReception_1_F::Load_Default_Person_List() {
    // The default persons depend only on the user.
    openTable(*m_defaultPer, OpNumber(2590), spParam({user()}));
    titleGrid(*m_defaultGrid, 100, 2, 200);
    if (hasRows(*m_defaultPer))
        m_defaultPer->first();
}

// Takes the current default person as the chosen one, shows "name  code" in the search box and,
// for a code above 0, reloads their lines and runs 2431 with confirmSwitch set.
void TReception_1_F::pickDefaultPerson() {
    if (!hasRows(*m_defaultPer))
        return;
    SingleLineState& s = singleLineState();
    const int cp = toInt(currentText(*m_defaultPer, u"cp"));
    const QString np = currentText(*m_defaultPer, u"np");
    programState().selected_cp = cp;
    programState().selected_np = np;
    s.form_cp = cp;
    s.form_np = np;
    m_searchPer->setText(np + QStringLiteral("  ") + QString::number(cp));
    if (cp <= 0)
        return;
    personReloadUserLast();
    programState().confirmSwitch = true;
    execOperation(OpNumber(2431), personParam(prefix(), cp));
}

// Any value other than "1" becomes "1", and "1" becomes "0"; the change is posted to the local
// list only.
void TReception_1_F::flipMark() {
    if (!m_list->hasField(u"selected"))
        return;
    const bool marked = currentText(*m_list, u"selected") == QStringLiteral("1");
    m_list->edit();
    m_list->fieldByName(u"selected").setAsString(marked ? QStringLiteral("0") : QStringLiteral("1"));
    m_list->post();
}

// Copies the current list line into the editor row and makes its person the chosen one; an empty
// row is appended first, a browse row with data is put into edit.
void TReception_1_F::listDoubleClick() {
    // The service filter is cleared even when the list has nothing to copy.
    m_ser->setFilter(Filter());
    if (!hasRows(*m_list) || currentText(*m_list, u"id_reception").isEmpty())
        return;
    // Double-clicking also flips the line's mark, so two double-clicks leave it as it was.
    flipMark();
    if (m_row->state() == DataSet::State::Browse) {
        if (m_row->isEmpty())
            m_row->append();
        else
            m_row->edit();
    }
    for (const QString& f : singleLineCopiedFields())
        m_row->fieldByName(f).setAsString(currentText(*m_list, f));
    refreshRow();
    SingleLineState& s = singleLineState();
    s.form_cp = toInt(currentText(*m_list, u"cp"));
    s.form_np = currentText(*m_list, u"np");
    programState().selected_cp = s.form_cp;
    programState().selected_np = s.form_np;
    reloadPersonDetail();
}

// ---- the line

void TReception_1_F::refreshRow() {
    // setRow writes only the dataset, so this is how editors and combos show the new values.
    m_binder->refresh();
    for (LookupCombo* c : m_combos)
        c->refresh();
}

bool TReception_1_F::lineActive() const {
    return m_row->state() == DataSet::State::Insert || m_row->state() == DataSet::State::Edit;
}

// Idle means no line open: insert, update, delete, print and the lists are on and save is off; an
// open line turns all of these over so the list row cannot change under it.
void TReception_1_F::setIdle(bool idle, bool lockPersonSearch) {
    for (QPushButton* b : {m_insert, m_update, m_delete, m_print})
        b->setEnabled(idle);
    m_save->setEnabled(!idle);
    for (QWidget* w : {static_cast<QWidget*>(m_defaultGrid), static_cast<QWidget*>(m_detailGrid),
                       static_cast<QWidget*>(m_listGrid), static_cast<QWidget*>(m_sumGrid)})
        w->setEnabled(idle);
    // The person search stays usable during an open line only when lockPersonSearch is false, as
    // in update.
    m_searchPer->setEnabled(idle || !lockPersonSearch);
}

// Opens a fresh line for the chosen person: the row is closed and reopened so it holds a single
// record, then filled with defaults and the codes of the last saved line.
void TReception_1_F::BB_InsertClick() {
    if (!personChosen())
        return;
    SingleLineState& s = singleLineState();
    // With this option the insurer, sub-insurer and the person's share percent come from the
    // person's detail row and replace the remembered ones.
    if (m_config.insuraFromPerson) {
        s.last_c_insura = toInt(currentText(*m_detail, u"c_insura"));
        s.last_c_insura_sub = toInt(currentText(*m_detail, u"c_insura_sub"));
        s.card_insura_p_person = lineAmount(currentText(*m_detail, u"insura_p_person")).toDouble();
    }
    // The editor tab is shown, and any open line is cancelled before the row is reopened.
    m_page1->setCurrentIndex(0);
    if (lineActive())
        m_row->cancel();
    m_row->close();
    m_row->open();
    m_row->append();
    setRow("cp", QString::number(s.form_cp));
    setRow("c_shift", QString::number(Login_Session().shiftCode));
    setRow("c_branch", QString::number(Login_Session().branchCode));
    // The insurer and sub-insurer are repeated whether or not repeatLastInsert is set; a code
    // below 1 becomes 0.
    setRow("c_insura", QString::number(s.last_c_insura >= 1 ? s.last_c_insura : 0));
    setRow("c_insura_sub", QString::number(s.last_c_insura_sub >= 1 ? s.last_c_insura_sub : 0));
    const bool repeat = m_config.repeatLastInsert;
    // Repeats a remembered code only when the option is on and the code is positive: last_cc 7
    // gives "7" with the option and "0" without it.
    auto last = [repeat](int v) { return QString::number(repeat && v > 0 ? v : 0); };
    setRow("cp_expert", last(s.last_cp_expert));
    setRow("cp_technician", last(s.last_cp_technician));
    setRow("cc", last(s.last_cc));
    setRow("ccs", last(s.last_ccs));
    setRow("cs", last(s.last_cs));
    setRow("c_kind", last(s.last_c_kind));
    // A positive share percent from the card is put in the person-percent box, which E_person_perc
    // applies when Enter is pressed there.
    if (s.card_insura_p_person > 0)
        qobject_cast<QLineEdit*>(m_named.value(QStringLiteral("E_person_perc")))
            ->setText(QString::number(s.card_insura_p_person));
    setRow("sdate", programState().serverDate);
    setRow("inum", QStringLiteral("0"));
    setRow("onum", QStringLiteral("1"));
    // The amounts start at 0 so the money rule has numbers to work on before any tariff arrives.
    for (const char* f : {"cost", "payment", "a_price", "a_cost", "a_insura", "a_person", "a_insura1",
                          "a_insura2", "a_discount", "a_differ", "a_expert"})
        setRow(f, QStringLiteral("0"));
    setRow("c_pay", QString::number(m_config.defaultCPay));
    setRow("c_bnk", QString::number(m_config.defaultCBnk));
    refreshRow();
    setIdle(false);
    m_cancel->setEnabled(true);
    focusFirstShown({QStringLiteral("DBE_c_insura"), QStringLiteral("DBE_cc"),
                     QStringLiteral("E_Search_Expert"), QStringLiteral("DBE_cp_technician"),
                     QStringLiteral("E_Search_Ser")});
}

// Asks before editing the current list line, showing its person, expert, service, date, id and
// amounts; the line is then copied into the editor and marked as an update of that id.
void TReception_1_F::BB_updateClick() {
    if (!m_list->isActive())
        return;
    if (!hasRows(*m_list)) {
        interaction().showMessage(QStringLiteral(" رکوردی برای ویرایش  وجود ندارد "));
        return;
    }
    const QString LfCr2 = QStringLiteral("\n\r\n\r");
    auto col = [this](const char* f) { return currentText(*m_list, QString::fromLatin1(f)); };
    const QString question = QStringLiteral("    رکورد مورد نظر ویرایش شود    ") + LfCr2 + col("np") + LfCr2 +
                             col("name_expert") + LfCr2 + col("ns") + LfCr2 + col("sdate") +
                             QStringLiteral("    ID= ") + col("id_reception") + LfCr2 +
                             QStringLiteral("قابل پرداخت ") + LfCr2 + Add_Thousands_Separators(col("cost")) +
                             LfCr2 + QStringLiteral("پرداختی ") + LfCr2 +
                             Add_Thousands_Separators(col("payment")) + LfCr2 + QStringLiteral(" ?");
    if (!interaction().askYesNo(question) || col("id_reception").isEmpty())
        return;
    // The id is read before listDoubleClick, which edits the list to flip the mark.
    const qint64 id = col("id_reception").toLongLong();
    listDoubleClick();
    focusFirstShown({QStringLiteral("DBE_descr"), QStringLiteral("DBE_LNUM")});
    // The person search stays enabled while a stored line is edited.
    setIdle(false, false);
    m_cancel->setEnabled(true);
    SingleLineState& s = singleLineState();
    s.id_reception_to_edit = id;
    s.edit_mode = true;
    reloadPersonDetail();
}

// Leaves edit mode and drops the open line; setIdle(true) turns save off and the lists on again.
void TReception_1_F::BB_CancelClick() {
    SingleLineState& s = singleLineState();
    s.id_reception_to_edit = 0;
    s.edit_mode = false;
    setIdle(true);
    m_cancel->setEnabled(false);
    if (lineActive())
        m_row->cancel();
    refreshRow();
}

// Runs the check 2670, asks, then writes with 2603 for an edited stored line or 2601 for a new
// one; a result below 1 leaves the line open with focus on the count.
void TReception_1_F::BB_SaveClick() {
    SingleLineState& s = singleLineState();
    // confirmSwitch is on only around the check operation.
    programState().confirmSwitch = true;
    execOperation(OpNumber(2670), checkParam(*m_row, s.id_reception_to_edit, user()));
    programState().confirmSwitch = false;
    // Both an id and the edit flag are needed for an update; otherwise the row is written as a new
    // line.
    const bool update = s.id_reception_to_edit > 0 && s.edit_mode;
    qint64 result = 0;
    if (update) {
        // A "no" keeps the line open and only clears the service filter.
        if (!interaction().askYesNo(QStringLiteral("  ویرایش رکورد ؟ "))) {
            m_ser->setFilter(Filter());
            return;
        }
        result = execOperation(OpNumber(2603), updateParam(prefix(), s.id_reception_to_edit, *m_row));
    } else {
        if (!interaction().askYesNo(QStringLiteral("  ثبت جدید ?  "))) {
            m_ser->setFilter(Filter());
            return;
        }
        result = execOperation(OpNumber(2601), insertParam(prefix(), *m_row));
    }
    if (result < 1) {
        focusFirstShown({QStringLiteral("DBE_onum")});
        m_ser->setFilter(Filter());
        return;
    }
    // Only a new line sets the codes that the next insert repeats.
    if (!update) {
        s.last_c_insura = toInt(rowText("c_insura"));
        s.last_c_insura_sub = toInt(rowText("c_insura_sub"));
        s.last_cp_expert = toInt(rowText("cp_expert"));
        s.last_cp_technician = toInt(rowText("cp_technician"));
        s.last_cc = toInt(rowText("cc"));
        s.last_ccs = toInt(rowText("ccs"));
        s.last_c_kind = toInt(rowText("c_kind"));
        s.last_cs = toInt(rowText("cs"));
    }
    personReload();
    if (m_config.defaultPersonList)
        Load_Default_Person_List();
    // setIdle leaves cancel alone, so its state is kept across the reset.
    const bool cancelWas = m_cancel->isEnabled();
    setIdle(true);
    m_cancel->setEnabled(cancelWas);
    m_listGrid->setFocus();
    s.id_reception_to_edit = 0;
    s.edit_mode = false;
    if (lineActive())
        m_row->cancel();
    refreshRow();
    // Print-after-save and the return to the person boxes happen only after a new line.
    if (!update) {
        printAfterSave();
        focusPerson();
    }
    m_ser->setFilter(Filter());
}

// Deletes the current list line through 2602 after a yes, and reloads the person's lines when the
// result is above 0.
void TReception_1_F::BB_DeleteClick() {
    if (!hasRows(*m_list))
        return;
    const QString id = currentText(*m_list, u"id_reception");
    if (id.isEmpty())
        return;
    if (!interaction().askYesNo(QStringLiteral("  Delete Record :  ") + id + QStringLiteral("   ? ")))
        return;
    if (execOperation(OpNumber(2602), spParam({id, user()})) > 0) {
        personReload();
        focusPerson();
    }
}

// ---- pricing

void TReception_1_F::Get_Line_Tariff() {
    if (lineAmount(rowText("onum")) <= Money())
        return;
    // The log lists the order of the tariff parameters.
    Write_Prog_Log(QStringLiteral(" گرفتن تعرفه  "));
    Write_Prog_Log(QStringLiteral(" sp_param =@sdat ,@cp , @cs , @c_insura , @c_insura_sub , @cp_expert , "
                                  "@cp_den_lab , @lucp  "));
    openTable(*m_serCost, OpNumber(2674), tariffParam(*m_row, user()));
    applyTariff(*m_row, *m_serCost);
}

// Works only on an open line; computeLineMoney derives the computed amounts, cost and a_person
// among them, from the row's other amounts.
void TReception_1_F::Compute_Line_Money() {
    if (!lineActive())
        return;
    computeLineMoney(*m_row);
}

// Prices the row for its service; an edited line asks first whether its price may change.
void TReception_1_F::priceService(bool ask) {
    if (!lineActive())
        return;
    const SingleLineState& s = singleLineState();
    // The question is asked only for a stored line under edit; a "no" keeps the old price, but the
    // money is still recomputed.
    const bool editingExisting = s.id_reception_to_edit > 0 && s.edit_mode;
    if (!ask || !editingExisting ||
        interaction().askYesNo(QStringLiteral(" رکورد ویرایشی  ⡉  تغییرات قیمت انجام شود ؟ ")))
        Get_Line_Tariff();
    Compute_Line_Money();
}

// Puts the chosen match into the row and prices it; clearing the search box clears the filter
// through searchServices. The grid is hidden whether or not a line is open.
void TReception_1_F::chooseService() {
    if (hasRows(m_ser->table()) && lineActive()) {
        setRow("cs", currentText(m_ser->table(), u"cs"));
        qobject_cast<QLineEdit*>(m_named.value(QStringLiteral("E_Search_Ser")))->clear();
        m_serGrid->hide();
        // A blank count becomes 1 so the tariff, which needs a count above 0, is fetched.
        if (rowText("onum").trimmed().isEmpty())
            setRow("onum", QStringLiteral("1"));
        priceService(true);
        refreshRow();
        m_named.value(QStringLiteral("DBE_onum"))->setFocus();
    }
    m_serGrid->hide();
}

// Puts the chosen expert into the row, ends the search and moves on to the service search.
void TReception_1_F::chooseExpert() {
    if (hasRows(m_expert->table()) && lineActive()) {
        setRow("cp_expert", currentText(m_expert->table(), u"cp"));
        qobject_cast<QLineEdit*>(m_named.value(QStringLiteral("E_Search_Expert")))->clear();
        endSearchMatches(*m_expert, *m_expertGrid);
        refreshRow();
        m_named.value(QStringLiteral("E_Search_Ser"))->setFocus();
    }
    m_serGrid->hide();
}

// Filters the services by the typed text within the chosen category and sub-category; an empty
// text drops the filter and hides the grid.
void TReception_1_F::searchServices(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) {
        m_ser->setFilter(Filter());
        m_serGrid->hide();
        return;
    }
    const SingleLineState& s = singleLineState();
    m_ser->setFilter(serviceSearchFilter(t, s.selected_cc, s.selected_ccs));
    // The grid is shown over the list area only when something matches.
    if (hasRows(m_ser->table())) {
        m_serGrid->setGeometry(m_mainGrids->geometry());
        m_serGrid->show();
        m_serGrid->raise();
    }
}

// Applies a whole percentage typed in a percent box to the row; it needs an open line and a
// non-zero a_cost.
void TReception_1_F::percentEnter(QLineEdit* edit, PercentEdit kind) {
    double p = 0;
    if (wholePercent(edit->text(), &p) && lineActive() && lineAmount(rowText("a_cost")) != Money()) {
        applyPercent(*m_row, kind, p);
        // The person's share also recomputes the money and proposes the new cost as the payment.
        if (kind == PercentEdit::Person) {
            Compute_Line_Money();
            setRow("payment", rowText("cost"));
        }
        refreshRow();
    }
}

// The sub-insurers of the chosen insurer; the first is taken, and with only
// one the category is next.
void TReception_1_F::insurerChosen() {
    // An insurer code of 0 or less, or no open line, changes nothing.
    const int c = toInt(rowText("c_insura"));
    if (c <= 0 || !lineActive())
        return;
    m_insuraSub->setFilter(Filter::eq(QStringLiteral("c_insura"), c));
    DataSet& subs = m_insuraSub->table();
    // With no sub-insurers the row's c_insura_sub is left as it was.
    if (hasRows(subs)) {
        subs.first();
        setRow("c_insura_sub", currentText(subs, u"c_insura_sub"));
        refreshRow();
    }
    // Exactly one sub-insurer sends focus to the category; none or several open the sub-insurer
    // combo.
    const QString next =
        subs.recordCount() == 1 ? QStringLiteral("DBLCB_nc") : QStringLiteral("DBLCB_n_insura_sub");
    if (shown(next)) {
        auto* combo = qobject_cast<LookupCombo*>(m_named.value(next));
        combo->setFocus();
        combo->showPopup();
    }
}

// The sub-categories of the row's category; the first becomes the row's.
void TReception_1_F::categoryChosen() {
    const int cc = toInt(rowText("cc"));
    // No sub-category found sets ccs to "0".
    m_serCs->setFilter(Filter::eq(QStringLiteral("cc"), cc));
    DataSet& subs = m_serCs->table();
    if (hasRows(subs))
        subs.first();
    setRow("ccs", hasRows(subs) ? currentText(subs, u"ccs") : QStringLiteral("0"));
    refreshRow();
    // The chosen category and sub-category narrow the service search and the service combo.
    singleLineState().selected_cc = cc;
    singleLineState().selected_ccs = toInt(rowText("ccs"));
}

// ---- keyboard and focus

bool TReception_1_F::enterKey(QWidget* w) {
    const QString n = w->objectName();
    auto first = [this](std::initializer_list<const char*> names) {
        QStringList l;
        for (const char* x : names)
            l << QLatin1String(x);
        focusFirstShown(l);
    };
    auto paymentOrSave = [this] {
        if (shown(QStringLiteral("DBE_payment")))
            m_named.value(QStringLiteral("DBE_payment"))->setFocus();
        else if (m_save->isEnabled())
            m_save->setFocus();
    };
    // With DBLCB_n_insura_sub, Enter goes to DBE_cc when shown, else the expert search, the
    // technician, the service search in that order.
    static const QHash<QString, QStringList> simple{
        {"DBE_c_insura", {"DBLCB_n_insura"}},
        {"DBLCB_n_insura", {"DBLCB_n_insura_sub"}},
        {"DBLCB_n_insura_sub", {"DBE_cc", "E_Search_Expert", "DBE_cp_technician", "E_Search_Ser"}},
        {"DBE_cc", {"DBLCB_nc"}},
        {"DBLCB_ncs", {"E_Search_Expert", "DBE_cp_technician", "E_Search_Ser"}},
        {"DBE_cp_expert", {"DBLCB_name_expert"}},
        {"DBLCB_name_expert", {"E_Search_technician", "E_Search_Ser"}},
        {"E_Search_technician", {"DBE_cp_technician"}},
        {"DBE_cp_technician", {"DBLCB_n_technician"}},
        {"DBLCB_n_technician", {"E_Search_Ser"}},
        {"DBE_cs", {"DBLCB_ns"}},
        {"DBE_a_price", {"DBE_onum"}},
        {"DBE_pnum", {"DBE_LNUM", "DBE_descr", "DBE_a_cost", "DBE_cost"}},
        {"DBE_UL", {"DBE_UR"}},
        {"DBE_UR", {"DBE_LR"}},
        {"DBE_LR", {"DBE_LL"}},
        {"DBE_LL", {"DBE_descr", "DBE_a_cost", "DBE_payment"}},
        {"DBE_sdate", {"DBE_descr"}},
        {"DBLCB_n_kind", {"DBE_descr"}},
        {"DBE_a_cost", {"DBE_a_insura"}},
        {"DBE_a_insura", {"E_person_perc"}},
        {"DBE_a_person", {"E_a_discount_perc"}},
        {"DBE_a_discount1", {"DBE_a_discount2"}},
        {"DBE_a_discount2", {"DBE_a_differ"}},
        {"DBE_a_insura1", {"DBE_a_insura2"}},
        {"DBE_a_insura2", {"DBE_a_discount1"}},
        {"DBE_a_expert", {"DBE_a_lab"}},
        {"DBE_a_lab", {"DBE_a_discount"}},
        {"DBE_payment", {"DBLCB_n_pay"}},
        {"DBLCB_n_pay", {"DBLCB_n_bnk"}},
    };
    if (simple.contains(n)) {
        focusFirstShown(simple.value(n));
        return true;
    }
    if (n == QStringLiteral("DBLCB_nc")) {
        // A fresh view over the main sub-category list, so the filter on m_serCs is not disturbed;
        // more than one sub-category sends Enter to its combo.
        TableView subs(mainTables().CDS_ser_cs);
        subs.setFilter(Filter::eq(QStringLiteral("cc"), toInt(rowText("cc"))));
        if (subs.table().recordCount() > 1 && shown(QStringLiteral("DBLCB_ncs")))
            first({"DBLCB_ncs"});
        else
            first({"E_Search_Expert", "DBE_cp_technician", "E_Search_Ser"});
    } else if (n == QStringLiteral("E_Search_Expert")) {
        // With typed text and matches, Enter goes into the result grid; otherwise it goes to the
        // code box.
        if (!qobject_cast<QLineEdit*>(w)->text().trimmed().isEmpty() && hasRows(m_expert->table()))
            m_expertGrid->setFocus();
        else
            first({"DBE_cp_expert"});
    } else if (n == QStringLiteral("E_Search_Ser")) {
        if (!qobject_cast<QLineEdit*>(w)->text().trimmed().isEmpty() && hasRows(m_ser->table()))
            m_serGrid->setFocus();
        else
            first({"DBE_cs"});
    } else if (n == QStringLiteral("DBLCB_ns")) {
        // Users who cannot see money skip the unit price.
        first({m_canSeeMoney ? "DBE_a_price" : "DBE_onum"});
    } else if (n == QStringLiteral("DBE_onum")) {
        // Rapid entry goes from the count straight to the payment.
        if (m_config.rapidEnter)
            first({"DBE_payment"});
        else
            first({"DBE_pnum", "DBE_LNUM", "DBE_descr", "DBE_a_cost", "DBE_cost"});
    } else if (n == QStringLiteral("DBE_LNUM")) {
        if (shown(QStringLiteral("DBE_UL")))
            first({"DBE_UL"});
        else
            first({"DBE_descr", "DBE_a_cost", "DBE_payment"});
    } else if (n == QStringLiteral("DBE_descr")) {
        if (!m_canSeeMoney) {
            if (m_save->isEnabled())
                m_save->setFocus();
        } else {
            first({"DBE_a_cost", "DBE_payment"});
        }
    } else if (n == QStringLiteral("E_person_perc")) {
        percentEnter(qobject_cast<QLineEdit*>(w), PercentEdit::Person);
        first({"DBE_a_differ"});
    } else if (n == QStringLiteral("E_a_discount_perc")) {
        percentEnter(qobject_cast<QLineEdit*>(w), PercentEdit::Discount);
        first({"DBE_a_discount"});
    } else if (n == QStringLiteral("E_a_tax_perc")) {
        percentEnter(qobject_cast<QLineEdit*>(w), PercentEdit::Tax);
        first({"DBE_a_tax"});
    } else if (n == QStringLiteral("DBE_a_discount") || n == QStringLiteral("DBE_a_tax") ||
               n == QStringLiteral("DBE_cost")) {
        paymentOrSave();
    } else if (n == QStringLiteral("DBE_a_differ")) {
        paymentOrSave();
        if (lineActive()) {
            Compute_Line_Money();
            setRow("payment", rowText("cost"));
            refreshRow();
        }
    } else {
        return false;
    }
    return true;
}

// Colours the box being entered and prepares it: the person search is cleared, the rapid payment
// takes today's remainder, the payment may be proposed, the sub-insurers and services are narrowed
// and an empty "from" box gets the server date.
void TReception_1_F::enterField(QWidget* w) {
    const QString n = w->objectName();
    if ((n.startsWith(QStringLiteral("DBE_")) && n != QStringLiteral("DBE_a_help")) ||
        std::find(std::begin(m_personBoxes), std::end(m_personBoxes), w) != std::end(m_personBoxes) ||
        w == m_searchPer || w == m_cashPayment)
        setBaseColour(w, whiteColour);
    if (w == m_searchPer) {
        m_searchPer->clear();
        return;
    }
    // Without a chosen person the rapid payment box is left as it is.
    if (n == QStringLiteral("DBE_payment_rapid")) {
        if (singleLineState().form_cp > 0) {
            const QString remain = currentText(*m_detail, u"today_remain");
            // During an open line the remainder goes into the row's payment; otherwise it is only
            // shown in the box.
            if (lineActive()) {
                setRow("payment", lineAmount(remain).toText());
                refreshRow();
            } else {
                qobject_cast<QLineEdit*>(w)->setText(remain);
            }
        }
        return;
    }
    if (n == QStringLiteral("DBE_payment") && lineActive()) {
        const SingleLineState& s = singleLineState();
        // proposesPayment decides from the row, whether a stored line is under edit and the server
        // date; when it agrees, the payment becomes the cost.
        if (proposesPayment(*m_row, s.id_reception_to_edit > 0 && s.edit_mode, programState().serverDate)) {
            setRow("payment", rowText("cost"));
            refreshRow();
        }
    } else if (n == QStringLiteral("DBLCB_n_insura_sub") && lineActive()) {
        const int c = toInt(rowText("c_insura"));
        // An insurer of 0 or less filters on 0, and the row's sub-insurer is then left unchanged.
        m_insuraSub->setFilter(Filter::eq(QStringLiteral("c_insura"), c > 0 ? c : 0));
        if (c > 0 && hasRows(m_insuraSub->table())) {
            m_insuraSub->table().first();
            setRow("c_insura_sub", currentText(m_insuraSub->table(), u"c_insura_sub"));
            refreshRow();
        }
    } else if (n == QStringLiteral("DBLCB_ns")) {
        // The service combo lists only the services of the row's category and sub-category.
        m_ser->setFilter(serviceComboFilter(toInt(rowText("cc")), toInt(rowText("ccs"))));
    } else if (w == m_from && m_from->text().isEmpty()) {
        m_from->setText(programState().serverDate);
    }
}

// Restores the box's colour and acts on what was left: the search grids close, the category
// settles its sub-categories and, with a line open, the count, the service and the money boxes
// re-price the row.
void TReception_1_F::leaveField(QWidget* w) {
    const QString n = w->objectName();
    if (std::find(std::begin(m_personBoxes), std::end(m_personBoxes), w) != std::end(m_personBoxes) ||
        w == m_cashPayment) {
        setBaseColour(w, skyBlueColour);
        return;
    }
    if (w == m_searchPer) {
        setBaseColour(w, skyBlueColour);
        m_searchPer->clear();
        return;
    }
    if (w == m_perGrid) {
        m_perGrid->hide();
        return;
    }
    if (w == m_shortcutCount) {
        m_shortcutCount->setText(shortcutCount(m_shortcutCount->text()));
        return;
    }
    // The count and the unit price turn silver, the other data boxes sky blue, so a user can tell
    // the two inputs of the tariff apart.
    if (n == QStringLiteral("DBE_onum") || n == QStringLiteral("DBE_a_price"))
        setBaseColour(w, silverColour);
    else if (n.startsWith(QStringLiteral("DBE_")) && n != QStringLiteral("DBE_a_help"))
        setBaseColour(w, skyBlueColour);
    // Leaving "from" copies it into an empty "to", so one date searches a single day.
    if (w == m_from) {
        if (m_to->text().isEmpty())
            m_to->setText(m_from->text());
        return;
    }
    if (w == m_serGrid) {
        m_ser->setFilter(Filter());
        m_serGrid->hide();
        return;
    }
    if (w == m_expertGrid) {
        endSearchMatches(*m_expert, *m_expertGrid);
        return;
    }
    if (n == QStringLiteral("DBLCB_nc") && lineActive()) {
        // A category of 0 or less clears the sub-category list and the chosen category and
        // sub-category.
        if (toInt(rowText("cc")) <= 0) {
            m_serCs->setFilter(Filter::eq(QStringLiteral("cc"), 0));
            singleLineState().selected_cc = 0;
            singleLineState().selected_ccs = 0;
        } else {
            categoryChosen();
        }
        return;
    }
    if (n == QStringLiteral("DBLCB_ncs")) {
        singleLineState().selected_cc = toInt(rowText("cc"));
        singleLineState().selected_ccs = toInt(rowText("ccs"));
        return;
    }
    // The chosen expert is kept in the program state for the next first show.
    if (n == QStringLiteral("DBLCB_name_expert")) {
        if (toInt(rowText("cp_expert")) > 0)
            programState().selected_cp_expert = toInt(rowText("cp_expert"));
        return;
    }
    // Everything below changes the row, so it needs an open line.
    if (!lineActive())
        return;
    if (n == QStringLiteral("DBE_onum")) {
        // Focus is given back from the event loop, once the current focus change has finished; set
        // here, the move away would win.
        if (rowText("onum").trimmed().isEmpty()) {
            interaction().showMessage(QStringLiteral(" لطفا تعداد مشخص شود "));
            QTimer::singleShot(0, w, [w] { w->setFocus(); });
            return;
        }
        if (rowText("cs").trimmed().isEmpty()) {
            interaction().showMessage(QStringLiteral(" لطفا سرویس انتخاب شود  "));
            QWidget* cs = m_named.value(QStringLiteral("DBE_cs"));
            QTimer::singleShot(0, cs, [cs] { cs->setFocus(); });
            return;
        }
        // Count and service present: fetch the tariff, compute the money and propose the cost as
        // the payment.
        Get_Line_Tariff();
        Compute_Line_Money();
        setRow("payment", rowText("cost"));
        refreshRow();
    } else if (n == QStringLiteral("DBLCB_ns")) {
        // The service filter is dropped first, then the line is priced, asking first when a stored
        // line is under edit.
        m_ser->setFilter(Filter());
        priceService(true);
        setRow("payment", rowText("cost"));
        refreshRow();
    } else if (moneyEdits.contains(n) || n == QStringLiteral("E_a_discount_perc") ||
               n == QStringLiteral("E_person_perc")) {
        Compute_Line_Money();
        refreshRow();
    } else if (n == QStringLiteral("DBE_payment")) {
        // The amount sent to the card terminal follows the payment just typed.
        setRow("amount_sent_pos", rowText("payment"));
    }
}

// Routes the watched controls' events: hover hints on the service combo, a click on the payment
// caption, Enter keys and focus changes.
bool TReception_1_F::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || m_closing)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Enter && w->objectName() == QLatin1String("DBLCB_ns")) {
        // The service's whole name as the hint: the box may be too narrow for it.
        if (auto* services = qobject_cast<QComboBox*>(w))
            w->setToolTip(services->currentText());
    } else if (event->type() == QEvent::MouseButtonRelease && w == m_paymentLabel) {
        offerPayableWithDebt();
        return true;
    } else if (event->type() == QEvent::KeyPress && isEnterPress(event)) {
        // Enter in the search and person grids goes on unchanged, so the grids' own activation
        // picks the row.
        if (w == m_serGrid || w == m_expertGrid || w == m_perGrid)
            return QWidget::eventFilter(watched, event);
        // personKey, then cashKey, then enterKey are tried in order; the first that handles the
        // key ends it.
        if (personKey(w) || cashKey(w) || enterKey(w))
            return true;
    } else if (event->type() == QEvent::FocusIn) {
        // A focus that comes back with the window's activation or after a popup is no entry, so
        // the search box is not cleared and the payment is not proposed again.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            enterField(w);
    } else if (event->type() == QEvent::FocusOut) {
        // Only the user's move away counts: a window losing activation, a popup
        // opening or a hidden control is no choice of the user's.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && w->isVisible())
            leaveField(w);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kv
