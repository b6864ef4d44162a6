/*
 * The warehouse browser: a tab control with a person page (the chosen person's documents, the
 * items of one document and their sums), a kardex page for one goods item, and five list tabs
 * loaded from operations 3242 to 3246 when they are chosen. The person is chosen through an
 * overlaid search grid or carried over from programState on the first show, and refresh then loads
 * that person's documents. Scrolling the documents grid loads the items of the current document.
 * The editor is opened through warehouseHandOff: wh_hdr_to_edit is set, Show_warehouses_ui_f is
 * called, the key is reset and the lists are reloaded. The menu commands (vouchers, issue notes,
 * deletes) post one operation each and reload when it answers above 0. The window's bounds and one
 * search option are kept in an ini file.
 */
#include "catalogue/internal/warehouses_f.h"

#include "catalogue/internal/warehouserules.h"
#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/net/spparam.h"
#include "core/report/reportsources.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/reportprint.h"
#include "core/ui/windowparts.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// Read from the session on each call, not kept.
QString user() {
    return QString::number(Login_Session().userCode);
}

QString serverDate() {
    return programState().serverDate;
}

const QString noPersonMessage = QStringLiteral(" شخص انتخاب نشده ");

} // namespace

Twarehouses_f::Twarehouses_f(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("warehouses_f"));
    setWindowTitle(QStringLiteral("انبار"));
    setLayoutDirection(Qt::RightToLeft);

    // The three person lists, the document sums and the goods list each have a DataSet of their
    // own, owned by the window.
    m_per = new DataSet(QStringLiteral("CDS_per"), this);
    m_perDetail = new DataSet(QStringLiteral("CDS_per_selected_detail"), this);
    m_detail = new DataSet(QStringLiteral("CDS_detail"), this);
    m_sum = new DataSet(QStringLiteral("CDS_sum"), this);
    m_subDetail = new DataSet(QStringLiteral("CDS_sub_detail"), this);
    m_ser = new DataSet(QStringLiteral("CDS_Ser"), this);
    // m_lists[i] holds operation 3241 + i: index 0 is the kardex, indexes 1 to 5 are the list
    // tabs.
    for (int i = 0; i < 6; ++i)
        m_lists[i] = new DataSet(QStringLiteral("CDS_%1").arg(3241 + i), this);

    // Each table is made available to the reports under the name beside it; m_lists[5] (3246) gets
    // no name. The registrations live as long as m_reportData.
    const std::pair<const char*, DataSet*> reportNames[] = {
        {"per_3212", m_perDetail},   {"detail_3213", m_detail}, {"sum_3214_3216", m_sum},
        {"sub_detail_3215", m_subDetail}, {"BD_3241", m_lists[0]}, {"DB_3242", m_lists[1]},
        {"DB_3243", m_lists[2]},     {"DB_3244", m_lists[3]},   {"DB_3245", m_lists[4]}};
    for (const auto& [name, table] : reportNames)
        m_reportData.push_back(std::make_unique<ReportDataSetRegistration>(QLatin1String(name), table));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // The tab order matters: 0 is the person page, 1 the kardex, and 2 to 6 show m_lists[1] to
    // m_lists[5], which loadTab relies on.
    m_personPage = buildPersonPage();
    m_pages->addTab(m_personPage, QStringLiteral(" [ لیست شخص ] "));
    m_kardexPage = buildKardexPage();
    m_pages->addTab(m_kardexPage, QStringLiteral(" [ کاردکس ] "));
    const QString captions[] = {QStringLiteral(" [  کالای تراکنش  روز  ]  "), QStringLiteral("  [  رکوردهای اپراتور  ]  "),
                                QStringLiteral("[  رکورد های روز ]"), QStringLiteral(" [ موجودی ]  "),
                                QStringLiteral("[ آخرین تراکنش ]")};
    // Grid 0 belongs to the kardex page and is made in buildKardexPage; this loop makes grids 1 to
    // 5.
    for (int i = 1; i < 6; ++i) {
        auto* page = new QWidget;
        // The tooltip names the operation; the last-transactions grid has none.
        m_listGrids[i] = makeGrid(qPrintable(QStringLiteral("DBG_%1").arg(3241 + i)), m_lists[i], page,
                                  i == 5 ? QString() : QString::number(3241 + i));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->addWidget(m_listGrids[i]);
        m_pages->addTab(page, captions[i - 1]);
    }
    for (int tab = 0; tab < m_pages->count(); ++tab)
        m_pages->widget(tab)->setObjectName(QStringLiteral("Tab_Sheet_%1").arg(tab));
    // Grids 2 and 3, the operator's records and the day's records, are coloured by document
    // instead and open a document on activation.
    for (int i : {0, 1, 4, 5})
        m_listGrids[i]->setAlternateMoneyGreen(true);
    for (int i : {2, 3}) {
        // The wh_hdr column is looked up on every paint, so a reloaded list with other columns
        // still works.
        m_listGrids[i]->setCellColour([](const DataSet& table, int row, int) -> std::optional<QColor> {
            const int key = table.fieldIndex(u"wh_hdr");
            if (key >= 0 && isOddDocument(table.valueAt(row, key)))
                return moneyGreen;
            return std::nullopt;
        });
        connect(m_listGrids[i], &DataGrid::activated, this, [this, i] {
            const QString id = currentText(*m_lists[i], u"wh_hdr");
            // Opens only a positive key in a list that has rows.
            if (hasRows(*m_lists[i]) && id.toInt() > 0)
                openDocument(id);
        });
    }

    // The menu is built after the grids and lists exist, because popUpMenuOn names the grids and
    // the print menu keeps the list pointers.
    buildMenu();
    popUpMenuOn(m_menu, {this, m_perDetailGrid, m_detailGrid, m_subDetailGrid, m_sumGrid, m_perGrid,
                         m_serGrid, m_listGrids[0], m_listGrids[1], m_listGrids[2], m_listGrids[3],
                         m_listGrids[4], m_listGrids[5]});
    auto* menuButton = formButton(this, "BB_Menu", QStringLiteral("..."), QStringLiteral("منو"));
    auto* newButton = formButton(this, "BB_Ser_UI", QStringLiteral("جدید"), QStringLiteral("New"));
    auto* updateButton =
        formButton(this, "BB_update", QStringLiteral("ویرایش"), QStringLiteral("Update Edit"));
    auto* deleteButton = formButton(this, "BB_Del", QStringLiteral("حذف"), QStringLiteral("Delete"));
    m_searchPer = new QLineEdit(this);
    m_searchPer->setObjectName(QStringLiteral("E_Search_Per"));
    m_searchPer->setToolTip(QStringLiteral("جستجو  و اضافه شخص"));
    m_searchPer->setPlaceholderText(QStringLiteral("جستجوی شخص"));
    // The event filter colours the box on focus and runs the search on Enter.
    m_searchPer->installEventFilter(this);
    setBaseColour(m_searchPer, skyBlue);
    m_selectedCp = new QLineEdit(this);
    m_selectedCp->setObjectName(QStringLiteral("E_selected_cp"));
    m_selectedNp = new QLineEdit(this);
    m_selectedNp->setObjectName(QStringLiteral("E_selected_np"));
    // These boxes hold the chosen person's code and name but are never shown.
    for (QLineEdit* box : {m_selectedCp, m_selectedNp}) {
        box->setReadOnly(true);
        box->hide();
    }
    auto* top = new QHBoxLayout;
    top->addWidget(menuButton);
    top->addWidget(m_searchPer, 2);
    top->addWidget(newButton);
    top->addWidget(updateButton);
    top->addWidget(deleteButton);
    top->addStretch(3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);

    connect(menuButton, &QPushButton::clicked, this, [this] { m_menu->popup(QCursor::pos()); });
    connect(newButton, &QPushButton::clicked, this, &Twarehouses_f::newDocument);
    connect(updateButton, &QPushButton::clicked, this, &Twarehouses_f::checkAndOpenDocument);
    connect(deleteButton, &QPushButton::clicked, this, &Twarehouses_f::deleteDocument);
    connect(m_searchPer, &QLineEdit::textChanged, this, &Twarehouses_f::searchPersons);
    connect(m_pages, &QTabWidget::currentChanged, this, &Twarehouses_f::loadTab);
    // Places the window and reads the search option before the first tab is shown.
    readOptions();
    m_pages->setCurrentIndex(0);
}

Twarehouses_f::~Twarehouses_f() {
    disconnectForDeletion(this);
}

QSize Twarehouses_f::sizeHint() const {
    return {1000, 650};
}

DataGrid* Twarehouses_f::makeGrid(const char* name, DataSet* table, QWidget* parent, const QString& hint) {
    auto* grid = new DataGrid(table, parent);
    grid->setObjectName(QLatin1String(name));
    // The hint, usually the operation numbers behind the grid, is shown as a tooltip.
    grid->setToolTip(hint);
    grid->setLayoutDirection(Qt::RightToLeft);
    return grid;
}

QWidget* Twarehouses_f::buildPersonPage() {
    auto* page = new QWidget;
    m_perDetailGrid = makeGrid("DBG_per_selected_detail", m_perDetail, page, QStringLiteral("3212"));
    // The person header and the sums each show only a strip of 70 pixels.
    m_perDetailGrid->setMaximumHeight(70);
    m_detailGrid = makeGrid("DBG_Detail", m_detail, page, QStringLiteral("3213"));
    // Even rows of the documents grid are painted, row 0 included.
    m_detailGrid->setCellColour([](const DataSet& table, int row, int) -> std::optional<QColor> {
        if (table.recordCount() >= 1 && row % 2 == 0)
            return moneyGreen;
        return std::nullopt;
    });
    m_detailGrid->installEventFilter(this);
    connect(m_detailGrid, &DataGrid::activated, this, [this] {
        const QString id = currentText(*m_detail, u"wh_hdr");
        if (hasRows(*m_detail) && id.toInt() > 0)
            openDocument(id);
    });
    m_subDetailGrid = makeGrid("DBG_sub_detail", m_subDetail, page, QStringLiteral("3215"));
    m_sumGrid = makeGrid("DBG_Sum", m_sum, page, QStringLiteral("3214,3216"));
    m_sumGrid->setMaximumHeight(70);
    // Ignored while m_loading is set, so that opening the tables in the load methods does not
    // start nested item loads.
    m_detail->afterScroll = [this](DataSet& table) {
        if (m_loading || !table.isActive())
            return;
        // The items follow the cursor while the grid has the focus, or when there is a single
        // document, so its items load without the grid being focused.
        const bool follow = (table.recordCount() > 0 && m_detailGrid->hasFocus()) || table.recordCount() == 1;
        const QString id = currentText(table, u"wh_hdr");
        if (follow && !id.isEmpty())
            documentItemsLoad(id);
    };

    auto* split = new QSplitter(Qt::Vertical, page);
    split->addWidget(m_detailGrid);
    split->addWidget(m_subDetailGrid);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_perDetailGrid);
    layout->addWidget(split, 1);
    layout->addWidget(m_sumGrid);

    // The person search grid lies over the page, hidden until a search finds rows; searchPersons
    // sets its place.
    m_perGrid = makeGrid("DBG_Per", m_per, page);
    m_perGrid->setAlternateMoneyGreen(true);
    m_perGrid->installEventFilter(this);
    m_perGrid->hide();
    connect(m_perGrid, &DataGrid::activated, this, &Twarehouses_f::choosePerson);
    return page;
}

QWidget* Twarehouses_f::buildKardexPage() {
    auto* page = new QWidget;
    m_searchSer = new QLineEdit(page);
    m_searchSer->setObjectName(QStringLiteral("E_Search_Ser"));
    m_searchSer->setToolTip(QStringLiteral("جستجوی کالا"));
    m_searchSer->setPlaceholderText(QStringLiteral("جستجوی کالا"));
    m_searchSer->installEventFilter(this);
    setBaseColour(m_searchSer, skyBlue);
    m_selectedCs = new QLineEdit(page);
    m_selectedCs->setObjectName(QStringLiteral("E_selected_cs"));
    m_selectedCs->setPlaceholderText(QStringLiteral("کد کالا"));
    m_selectedNs = new QLineEdit(page);
    m_selectedNs->setObjectName(QStringLiteral("E_selected_ns"));
    m_selectedNs->setPlaceholderText(QStringLiteral("نام کالا"));
    for (QLineEdit* box : {m_selectedCs, m_selectedNs})
        box->setReadOnly(true);
    auto* ok = formButton(page, "BB_1_OK", QStringLiteral("کاردکس کالا"));
    connect(ok, &QPushButton::clicked, this, &Twarehouses_f::BB_1_OKClick);
    m_listGrids[0] = makeGrid("DBG_3241", m_lists[0], page, QStringLiteral("3241"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_searchSer, 2);
    bar->addWidget(m_selectedCs);
    bar->addWidget(m_selectedNs, 2);
    bar->addWidget(ok);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_listGrids[0], 1);

    // The goods search grid lies over the kardex page; goodsSearch shows and places it.
    m_serGrid = makeGrid("DBG_Ser", m_ser, page);
    m_serGrid->hide();
    connect(m_serGrid, &DataGrid::activated, this, &Twarehouses_f::chooseGoods);
    connect(m_searchSer, &QLineEdit::textChanged, this, &Twarehouses_f::goodsSearch);
    return page;
}

void Twarehouses_f::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_warehouses"));
    // Makes a named action with its shortcut, connects it and answers it, so the caller can hide
    // it.
    auto add = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& key, auto slot) {
        QAction* action = addMenuItem(this, menu, name, caption, key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(m_menu, "MN_Search_Person", QStringLiteral("جستجوی شخص"), {}, [this] { searchPersons(); });
    // Ctrl+Enter loads the person's documents of every date, the empty date.
    add(m_menu, "MN_All_warehouse_Record", QStringLiteral("کلیه تراکنش های شخص"),
        QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { personDocumentsLoad(m_cp, QString()); });
    QMenu* print = m_menu->addMenu(QStringLiteral("Print       چاپ"));
    print->menuAction()->setObjectName(QStringLiteral("Print1"));
    buildPrintMenu(print);
    add(m_menu, "_3051_financial_insert_from_warehouses_MN", QStringLiteral("ثبت سند حسابداری"),
        QKeySequence(Qt::ALT | Qt::Key_F5), [this] {
            voucher(3051, QStringLiteral("  ثبت سند حسابداری   انجام شود ؟  "), QStringLiteral("  ثبت سند انجام شد "));
        });
    add(m_menu, "_3052_financial_delete_from_warehouses_MN", QStringLiteral("حذف سند حسابداری"),
        QKeySequence(Qt::ALT | Qt::Key_F6), [this] {
            voucher(3052, QStringLiteral("  حذف سند حسابداری انبار انجام شود ؟  "),
                    QStringLiteral("  حذف سند حسابداری انبار انجام شد "));
        });
    add(m_menu, "MN_Insert", QStringLiteral("اضافه"), QKeySequence(Qt::Key_F5), [this] { newDocument(); });
    add(m_menu, "MN_delete", QStringLiteral("حذف  کلی یک فاکتور"), QKeySequence(Qt::Key_F6),
        [this] { deleteDocument(); });
    add(m_menu, "_3235_warehouse_itm_delete_MN", QStringLiteral("حذف یک قلم فاکتور"), {}, [this] { deleteItem(); });
    add(m_menu, "MN_update", QStringLiteral("ویرایش"), QKeySequence(Qt::Key_F7), [this] { editDocument(); });
    add(m_menu, "MN_ConfigFile", QStringLiteral("Config File      تنظیمات    "), {}, [this] { configFile(); });
    add(m_menu, "MN_Exit", QStringLiteral("خروج"), QKeySequence(Qt::Key_Escape), [this] { close(); })
        ->setVisible(false);
    add(m_menu, "MN_Show_Menu", QStringLiteral("نمایش منو"), QKeySequence(Qt::Key_F1), [this] {
        m_menu->popup(mapToGlobal(QPoint(10, 50)));
    })->setVisible(false);
    m_menu->addSeparator();
    add(m_menu, "MN_Import_From_Reception_use", QStringLiteral("حواله خروج  دریافت اطلاعات از پذیرش موارد مصرفی "), {},
        [this] {
            issueNote(3266, QStringLiteral("   حواله خروج موارد مصرفی پذیرش انجام شود ؟  "),
                      QStringLiteral(" عملیات انجام شد "));
        });
    add(m_menu, "MN_Delete_auto_insert_reception_use", QStringLiteral("حذف حواله خروج موارد مصرفی"), {}, [this] {
        issueNote(3267, QStringLiteral("  حذف حواله خروج موارد مصرفی پذیرش انجام شود ؟  "),
                  QStringLiteral(" عملیات حذف انجام شد  "));
    });
    add(m_menu, "MN_Import_From_Reception_consumption_formula",
        QStringLiteral("حواله خروج  دریافت اطلاعات از پذیرش فرمول مصرف  "), {}, [this] {
            issueNote(3261, QStringLiteral("  حواله خروج بر اساس فرمول مصرف سرویس های پذیرش انجام شود ؟  "),
                      QStringLiteral(" عملیات انجام شد "));
        });
    add(m_menu, "MN_Delete_Auto_Insert_consumption_formula", QStringLiteral("حذف حواله خروج موارد فرمول مصرف"), {},
        [this] {
            issueNote(3262, QStringLiteral("  حذف حواله خروج بر اساس فرمول مصرف سرویس های پذیرش انجام شود ؟  "),
                      QStringLiteral("  عملیات حذف انجام شد "));
        });
}

void Twarehouses_f::buildPrintMenu(QMenu* parent) {
    // One print submenu for each report file; items[] names its four actions in the order of
    // modes.
    struct Group {
        const char* menu;
        const char* caption;
        const char* file;
        const char* items[4]; // Print, Show, Desgin, Target
        DataSet* needed;
        QKeySequence key;
    };
    const Group groups[] = {
        {"P11", "P1", "warehouses_f_1.fr3", {"Print2", "Show1", "Desgin1", "arget1"}, nullptr, Qt::CTRL | Qt::Key_1},
        {"P21", "P2", "warehouses_f_2.fr3", {"Print3", "Show2", "Desgin2", "arget2"}, nullptr, Qt::CTRL | Qt::Key_2},
        {"P31", "P3", "warehouses_f_3.fr3", {"Print4", "Show3", "Desgin3", "arget3"}, nullptr, Qt::CTRL | Qt::Key_3},
        {"P41", "P4", "warehouses_f_4.fr3", {"Print5", "Show4", "Desgin4", "arget4"}, nullptr, Qt::CTRL | Qt::Key_4},
        {"P32411", "P 3241", "warehouses_f_3241.fr3", {"Print6", "Show5", "Desgin5", "arget5"}, m_lists[0], {}},
        {"P32421", "P 3242", "warehouses_f_3242.fr3", {"Print7", "Show6", "Desgin6", "arget6"}, m_lists[1], {}},
        {"MN_P3243", "P 3243", "warehouses_f_3243.fr3", {"Print9", "Show8", "Desgin8", "arget8"}, m_lists[2], {}},
        {"MN_P3244", "P 3244", "warehouses_f_3244.fr3", {"Print10", "Show9", "Desgin9", "arget9"}, m_lists[3], {}},
        {"MN_P3245", "P 3245", "warehouses_f_3245.fr3", {"Print8", "Show7", "Desgin7", "arget7"}, m_lists[4], {}},
    };
    const std::pair<const char*, int> modes[] = {
        {"Print", ReportPrint}, {"Show", ReportPreview}, {"Desgin", ReportDesign}, {"Target", ReportOpenFolder}};
    for (const Group& g : groups) {
        QMenu* sub = parent->addMenu(QLatin1String(g.caption));
        sub->menuAction()->setObjectName(QLatin1String(g.menu));
        for (int i = 0; i < 4; ++i) {
            auto* action = new QAction(QLatin1String(modes[i].first), this);
            action->setObjectName(QLatin1String(g.items[i]));
            // Only a Print action with a key gets a shortcut; it is added to the window as well,
            // so the key works with the menu closed.
            if (i == 0 && !g.key.isEmpty()) {
                action->setShortcut(g.key);
                action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                addAction(action);
            }
            const QString file = QLatin1String(g.file);
            const int mode = modes[i].second;
            // Target never asks whether the list was loaded.
            DataSet* needed = mode == ReportOpenFolder ? nullptr : g.needed;
            // File, mode and list are captured by value for each action.
            connect(action, &QAction::triggered, this, [this, file, mode, needed] { print(file, mode, needed); });
            sub->addAction(action);
        }
    }
}

// ---- option file

QString Twarehouses_f::optionFolder() const {
    return windowTempFolder(QStringLiteral("warehouses_f"));
}

QString Twarehouses_f::optionPath() const {
    return windowOptionFilePath(QStringLiteral("warehouses_f"));
}

void Twarehouses_f::readOptions() {
    // The IniFile is made even when the file does not exist yet, so closeEvent can still write it.
    m_options = std::make_unique<IniFile>(optionPath());
    // Without a file the window keeps its default place and the option its initial value.
    if (!QFileInfo::exists(optionPath()))
        return;
    placeWindow(this, readFormBounds(*m_options, normalBounds(this)));
    m_searchOnChange = optionBoolean(*m_options, QStringLiteral("Search_Per_On_Change_warehouses_f"),
                                     QStringLiteral("Enabled"), false);
}

void Twarehouses_f::closeEvent(QCloseEvent* event) {
    closeModuleWindow(this, event, [this] {
        if (!m_options)
            return;
        // The folder is made first so the ini file can be written into it.
        QDir().mkpath(optionFolder());
        IniFile::Update update(*m_options);
        writeFormBounds(*m_options, normalBounds(this));
        m_options->writeBool(QStringLiteral("Search_Per_On_Change_warehouses_f"), QStringLiteral("Enabled"),
                             m_searchOnChange);
        // The bounds and the option are written together, in one update.
        update.commit();
    });
}

void Twarehouses_f::configFile() {
    // The folder always opens; the file only when it exists.
    interaction().openPath(optionFolder());
    if (!QFileInfo::exists(optionPath()))
        return;
    // close() runs closeEvent, which writes the current options before the file is opened.
    close();
    interaction().openPath(optionPath());
}

// ---- showing

void Twarehouses_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show loads; later shows keep the lists as they are.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    const ProgramState& state = programState();
    // A person chosen earlier in the program is taken over.
    if (state.selected_cp > 0) {
        m_cp = state.selected_cp;
        m_selectedCp->setText(QString::number(m_cp));
    }
    if (!state.selected_np.isEmpty()) {
        m_np = state.selected_np;
        m_selectedNp->setText(m_np);
    }
    // The goods list of operation 1557 is loaded once for the window; goodsSearch filters it
    // locally.
    openTable(*m_ser, 1557, Login_Session().userLast({}));
    m_serGrid->translateTitles();
    m_serGrid->setColumnWidths(100, {{2, 400}});
    m_serGrid->setColumnHidden(0, true);
    if (hasRows(*m_ser))
        m_ser->first();
    if (hasPerson())
        refresh();
    // 3205 is posted with the seven session values; its answer is not used.
    execOperation(3205, spParam(sessionValues(Login_Session())));
}

bool Twarehouses_f::hasPerson() const {
    // A person needs both a code above 0 and a name.
    return m_cp > 0 && !m_np.isEmpty();
}

// ---- persons and their documents

void Twarehouses_f::searchPersons() {
    const QString text = trimmedText(m_searchPer->text());
    if (text.isEmpty())
        return;
    // Operation 3201 is sent with the typed text and "20".
    openTable(*m_per, 3201, Login_Session().userLast({text, QStringLiteral("20")}));
    if (hasRows(*m_per)) {
        m_perGrid->translateTitles();
        m_perGrid->setColumnWidths(100, {{0, 200}});
    }
    // The search grid covers the whole person page.
    m_perGrid->setGeometry(m_personPage->rect());
    if (hasRows(*m_per)) {
        m_pages->setCurrentIndex(0);
        m_perGrid->show();
        m_perGrid->raise();
        // The document grids are hidden while the search grid shows, so only one set of lists is
        // visible.
        showPersonLists(false);
    } else {
        m_perGrid->hide();
        showPersonLists(true);
    }
}

void Twarehouses_f::showPersonLists(bool on) {
    for (QWidget* grid : std::initializer_list<QWidget*>{m_detailGrid, m_subDetailGrid, m_sumGrid})
        grid->setVisible(on);
}

void Twarehouses_f::choosePerson() {
    if (!hasRows(*m_per))
        return;
    // The person is kept in the hidden boxes, in programState (which newDocument checks) and in
    // the members.
    const QString cp = currentText(*m_per, u"cp");
    const QString np = currentText(*m_per, u"np");
    m_selectedCp->setText(cp);
    m_selectedNp->setText(np);
    programState().selected_cp = cp.toInt();
    programState().selected_np = np;
    m_cp = cp.toInt();
    m_np = np;
    m_searchPer->clear();
    m_perGrid->hide();
    m_searchPer->setFocus();
    // A person without a code or name only closes the person header.
    if (hasPerson()) {
        closePersonLists();
        refresh();
    } else {
        m_perDetail->close();
    }
    m_perGrid->hide();
    showPersonLists(true);
}

void Twarehouses_f::personDocumentsLoad(int cp, const QString& date) {
    // A code of 0 or less shows the no-person message and loads nothing.
    if (cp <= 0) {
        interaction().showMessage(noPersonMessage);
        return;
    }
    // One parameter serves all three operations; an empty date asks for every date.
    const QString param = Login_Session().userLast({QString::number(cp), date});
    // Suppresses afterScroll while the tables open, so the item load happens once, in refresh.
    m_loading = true;
    openTable(*m_perDetail, 3212, param);
    if (hasRows(*m_perDetail)) {
        m_perDetailGrid->translateTitles();
        m_perDetailGrid->setColumnWidths(100, {{2, 200}});
    }
    openTable(*m_detail, 3213, param);
    if (hasRows(*m_detail)) {
        m_detailGrid->translateTitles();
        m_detailGrid->setColumnWidths(100);
    }
    // The sums of the whole list go into m_sum; documentItemsLoad later fills the same table with
    // 3216 for one document.
    openTable(*m_sum, 3214, param);
    if (hasRows(*m_sum)) {
        m_sumGrid->translateTitles();
        m_sumGrid->setColumnWidths(100);
    }
    m_loading = false;
}

void Twarehouses_f::documentItemsLoad(const QString& wh_hdr) {
    const QString param = Login_Session().userLast({wh_hdr});
    m_loading = true;
    openTable(*m_subDetail, 3215, param);
    if (hasRows(*m_subDetail)) {
        m_subDetailGrid->translateTitles();
        m_subDetailGrid->setColumnWidths(100, {{1, 400}});
    }
    // Replaces the sums shown by 3214 with those of this document.
    openTable(*m_sum, 3216, param);
    if (hasRows(*m_sum)) {
        m_sumGrid->translateTitles();
        m_sumGrid->setColumnWidths(100);
    }
    m_loading = false;
}

void Twarehouses_f::refresh() {
    // The server date's documents are tried first.
    personDocumentsLoad(m_cp, serverDate());
    // One document today or none: the person's documents of every date.
    if (!m_detail->isActive() || m_detail->recordCount() <= 1)
        personDocumentsLoad(m_cp, QString());
    // The items are loaded here because afterScroll was suppressed while the documents loaded.
    if (hasRows(*m_detail)) {
        const QString id = currentText(*m_detail, u"wh_hdr");
        if (!id.isEmpty())
            documentItemsLoad(id);
    }
}

void Twarehouses_f::closePersonLists() {
    for (DataSet* list : {m_perDetail, m_detail, m_subDetail, m_sum})
        list->close();
}

void Twarehouses_f::reloadAfterCommand() {
    if (hasPerson()) {
        closePersonLists();
        refresh();
    } else {
        m_perDetail->close();
    }
}

// ---- the editor

void Twarehouses_f::newDocument() {
    ProgramState& state = programState();
    // Reads programState, where choosePerson stores the person as well.
    if (state.selected_cp <= 0 || state.selected_np.isEmpty()) {
        interaction().showMessage(QStringLiteral(" شخص انتخاب نشده است "));
        return;
    }
    // 0 makes the editor start a new document.
    warehouseHandOff().wh_hdr_to_edit = 0;
    Show_warehouses_ui_f();
    refresh();
}

void Twarehouses_f::editDocument() {
    if (!hasRows(*m_detail))
        return;
    const QString id = currentText(*m_detail, u"wh_hdr");
    if (id.toInt() <= 0)
        return;
    warehouseHandOff().wh_hdr_to_edit = id.toInt();
    Show_warehouses_ui_f();
    // Reset after the editor call, so the hand-off no longer names this document.
    warehouseHandOff().wh_hdr_to_edit = 0;
    refresh();
}

void Twarehouses_f::openDocument(const QString& wh_hdr) {
    warehouseHandOff().wh_hdr_to_edit = wh_hdr.toInt();
    Show_warehouses_ui_f();
    warehouseHandOff().wh_hdr_to_edit = 0;
    // Opened from the list tabs too, where no person may be chosen; then nothing is reloaded.
    if (m_cp > 0)
        refresh();
}

void Twarehouses_f::checkAndOpenDocument() {
    if (!hasRows(*m_detail))
        return;
    const QString id = currentText(*m_detail, u"wh_hdr");
    if (id.toInt() <= 0)
        return;
    const QString param = sessionDocumentParam(Login_Session(), id);
    // A 3227 answer of 0 or less asks whether to go on; the document opens only when 3228 then
    // answers above 0.
    if (execOperation(3227, param) <= 0 && !interaction().askYesNo(QStringLiteral(" آیا ادامه می دهید  ؟ ")))
        return;
    if (execOperation(3228, param) > 0)
        openDocument(id);
}

void Twarehouses_f::deleteDocument() {
    if (!m_detail->isActive())
        return;
    const QString id = currentText(*m_detail, u"wh_hdr");
    if (id.isEmpty())
        return;
    // The question names the key of the document to delete.
    if (!interaction().askYesNo(QStringLiteral("  Delete Record :  ") + id + QStringLiteral("   ? ")))
        return;
    // 3225 gets the document key followed by the user; the lists reload only after a positive
    // answer.
    if (execOperation(3225, Login_Session().userLast({id})) > 0 && hasPerson())
        refresh();
}

void Twarehouses_f::deleteItem() {
    if (!m_subDetail->isActive())
        return;
    const QString id = currentText(*m_subDetail, u"wh_itm");
    if (id.isEmpty())
        return;
    if (!interaction().askYesNo(QStringLiteral("  Delete Record :  ") + id + QStringLiteral("   ? ")))
        return;
    // 3235 removes the current item of the items grid, by its wh_itm key.
    if (execOperation(3235, Login_Session().userLast({id})) > 0 && hasPerson())
        refresh();
}

void Twarehouses_f::issueNote(int operation, const QString& question, const QString& done) {
    if (!interaction().askYesNo(question))
        return;
    // The issue notes send the server date as both the first and the last date.
    if (execOperation(operation, issueNoteParam(Login_Session(), serverDate())) <= 0)
        return;
    reloadAfterCommand();
    interaction().showMessage(done);
}

void Twarehouses_f::voucher(int operation, const QString& question, const QString& done) {
    // Without a document list there is no document to book.
    if (!hasRows(*m_detail))
        return;
    // The voucher is booked or removed for the current document of the documents grid.
    const QString id = currentText(*m_detail, u"wh_hdr");
    if (!interaction().askYesNo(question))
        return;
    if (execOperation(operation, sessionDocumentParam(Login_Session(), id)) <= 0)
        return;
    reloadAfterCommand();
    interaction().showMessage(done);
}

// ---- kardex and the list tabs

void Twarehouses_f::goodsSearch() {
    if (!m_ser->isActive())
        return;
    // An empty search text, or one that matches nothing, hides the goods grid.
    if (!filterGoods(*m_ser, m_searchSer->text()) || m_ser->isEmpty()) {
        m_serGrid->hide();
        return;
    }
    // The grid sits just below the search box and fills the rest of the page.
    const int top = m_searchSer->geometry().bottom() + 2;
    m_serGrid->setGeometry(0, top, m_kardexPage->width(), m_kardexPage->height() - top);
    m_serGrid->show();
    m_serGrid->raise();
}

void Twarehouses_f::chooseGoods() {
    if (!hasRows(*m_ser))
        return;
    WarehouseHandOff& state = warehouseHandOff();
    // The choice goes into the hand-off, which the editor reads as well.
    state.selected_cs = currentText(*m_ser, u"cs").toInt();
    state.selected_ns = currentText(*m_ser, u"ns");
    m_selectedCs->setText(QString::number(state.selected_cs));
    m_selectedNs->setText(state.selected_ns);
    m_searchSer->clear();
    m_serGrid->hide();
    // The kardex of the chosen goods loads at once.
    BB_1_OKClick();
}

void Twarehouses_f::BB_1_OKClick() {
    const int cs = warehouseHandOff().selected_cs;
    // Reads the hand-off, so goods chosen in another warehouse window drive this too.
    if (cs <= 0) {
        interaction().showMessage(QStringLiteral(" کالایی انتخاب نشده است "));
        return;
    }
    openTable(*m_lists[0], 3241, kardexParam(QString::number(cs), serverDate(), user()));
    m_listGrids[0]->translateTitles();
    m_listGrids[0]->setColumnWidths(100);
    if (hasRows(*m_lists[0]))
        m_lists[0]->first();
}

void Twarehouses_f::loadTab(int index) {
    // Tabs 0 and 1 load by their own actions; only the list tabs load here.
    if (index < 2 || index > 6)
        return;
    // Tab 6 gives list 5 and operation 3246, the only one that is sent with the session prefix.
    const int list = index - 1; // tab 2 shows 3242
    const int operation = 3241 + list;
    const QString param = operation == 3246 ? lastTransactionsParam(Login_Session().sessionPrefix, serverDate())
                                            : listTabParam(serverDate(), user());
    openTable(*m_lists[list], operation, param);
    m_listGrids[list]->translateTitles();
    m_listGrids[list]->setColumnWidths(100);
    if (hasRows(*m_lists[list]))
        m_lists[list]->first();
}

void Twarehouses_f::print(const QString& file, int mode, DataSet* needed) {
    // The message only warns; the report is printed from whatever the list holds.
    if (needed && !needed->isActive())
        interaction().showMessage(QStringLiteral(" در ابتدا دیتا باید در تب شیت مربوطه ظاهر شود "));
    // The report file is looked for under the FR folder of the program folder, and mode chooses
    // print, preview, design or opening the folder.
    Print_Report(clientConfig().programFolder, QStringLiteral("FR"), QStringLiteral("warehouses_f"), mode, file);
}

bool Twarehouses_f::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_searchPer || watched == m_searchSer) {
        // A search box is white while it has the focus and sky blue otherwise.
        if (event->type() == QEvent::FocusIn)
            setBaseColour(static_cast<QWidget*>(watched), Qt::white);
        else if (event->type() == QEvent::FocusOut)
            setBaseColour(static_cast<QWidget*>(watched), skyBlue);
    }
    // Leaving the person search grid hides it and shows the document lists again.
    if (watched == m_perGrid && event->type() == QEvent::FocusOut) {
        m_perGrid->hide();
        showPersonLists(true);
        m_perDetailGrid->show();
    }
    if (!isEnterPress(event))
        return QWidget::eventFilter(watched, event);
    if (watched == m_searchPer) {
        // With an empty box Enter is passed on.
        if (trimmedText(m_searchPer->text()).isEmpty())
            return QWidget::eventFilter(watched, event);
        searchPersons();
        // When persons are found Enter moves the focus into the results; either way it is used up
        // here.
        if (hasRows(*m_per))
            m_perGrid->setFocus();
        else
            m_perGrid->hide();
        return true;
    }
    if (watched == m_searchSer) {
        // Enter moves into the goods grid only while it is shown, and is always used up.
        if (hasRows(*m_ser) && m_serGrid->isVisible())
            m_serGrid->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kv
