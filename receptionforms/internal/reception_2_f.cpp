/*
 * Runs a reception window in which a chosen person's visit headers and their priced service items
 * are listed, edited and stored through numbered server operations. Choosing a person, or
 * searching by key or date, fills m_hdrList. Each move in that list loads the header's items into
 * m_itmList and refreshes the sums grids. Insert or update copies a header into the one-row buffer
 * m_rHdr and its items into m_rItm, switches the grids to those buffers and enables the save
 * buttons. Save first asks the server to check every row, then writes the header and the items.
 * The event filter drives the Enter path, focus colours, lookup narrowing and the pricing done
 * when a count or amount box is left, while hdrItmState and programState carry the chosen person
 * and the save results between calls.
 */
#include "receptionforms/internal/reception_2_f.h"
#include "receptionforms/internal/receptionkit.h"
#include "receptionforms/internal/receptionparams.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/helpers.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"
#include "core/data/tableview.h"
#include "core/net/multirowsave.h"
#include "core/net/spparam.h"
#include "core/report/reportsources.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/datashow.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/gridlayout.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/moneyeditmask.h"
#include "core/ui/openers.h"
#include "core/ui/quickperson.h"
#include "core/ui/reportprint.h"
#include "core/ui/windowparts.h"
#include "core/ui/workingrecord.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

using namespace receptionkit;

// The object is built on the first call and shared by every call in the process. It holds the
// person chosen in this form (cp, np) and the header and item keys returned by the last save,
// which BB_SaveClick reads back after Save_Hdr_Itm.
HdrItmState& hdrItmState() {
    static HdrItmState state;
    return state;
}

namespace {

// Window name passed to dressWindow; the option keys and layout paths below spell the same text
// out on their own.
const QString formName = QStringLiteral("reception_2_f");
const QString LfCr = QStringLiteral("\n\r");
// Shown when the service combo or the service search box is entered before the item's category,
// sub-category and kind are all set.
const QString chooseCategoryMessage = QStringLiteral("  لطفا بخش - زیر بخش و نوع مشخص شود ");

// The login's user code as text, appended as the last parameter of the server calls built in this
// file.
QString user() {
    return Login_Session().userCodeText;
}

// Translates a caption into the login session's language through Translate_Text.
QString tr_(const QString& text) {
    return Translate_Text(text, Login_Session().languageCode);
}

// True when w is the panel itself or any widget inside it. A null w, such as a focus change to no
// widget, counts as outside.
bool inside(const QWidget* w, const QWidget* panel) {
    return w && panel && (w == panel || panel->isAncestorOf(w));
}

// Reads the current row's field as an integer key through keyOf. A missing field, a closed set or
// an empty set all give 0, which is why callers test with > 0 and treat 0 as "none". For example,
// intOf on an empty m_rItm for "cc" returns 0 and itemThreeCodes is false.
int intOf(const DataSet& ds, const char* field) {
    const int i = ds.fieldIndex(QString::fromLatin1(field));
    if (i < 0 || !ds.isActive() || ds.isEmpty())
        return 0;
    return int(keyOf(ds.value(i)));
}

// Saved column layout of the header list grid; Set_DBG_Hdr_Columns and loadGridConfig read it and
// saveGridConfig writes it.
QString hdrLayoutPath() {
    return clientConfig().programFolder + QStringLiteral("Temp/reception_2_f/reception_2_f_DBGrid_Hdr.txt");
}

// Saved column layout of the item list grid, read together with the item money fields.
QString itmLayoutPath() {
    return clientConfig().programFolder + QStringLiteral("Temp/reception_2_f/reception_2_f_DBGrid_Itm.txt");
}

// Folder of the option and layout files; it is created with mkpath before anything is written into
// it.
QString formFolder() {
    return clientConfig().programFolder + QStringLiteral("Temp/reception_2_f");
}

// Ini file holding the window bounds and the search-on-change switch, read in the constructor and
// rewritten on close.
QString optionPath() {
    return formFolder() + QStringLiteral("/reception_2_f_option.ini");
}

// A row the user never typed into: the buffer's blank new row, which a save leaves out.
bool blankItem(const DataSet& items) {
    // The row counts as blank only when all six fields are empty after trimming. Fields outside
    // this list, such as the five flags set to "0" by onNewRecord, do not make it an entry.
    for (const char* f : {"cs", "onum", "a_cost", "payment", "id_reception", "num_insura_ceiling"})
        if (!items.value(QString::fromLatin1(f)).trimmed().isEmpty())
            return false;
    return true;
}

// Amount boxes whose key presses set m_amountEdited, so leaving them runs leaveAmount. a_person,
// a_tax, a_expert, a_lab, a_help, cost and payment are not in the list and are not recalculated
// when left.
const char* const moneyEdits[] = {"DBE_a_cost",     "DBE_a_insura",    "DBE_a_insura1", "DBE_a_insura2",
                                  "DBE_a_discount", "DBE_a_discount1", "DBE_a_discount2", "DBE_a_differ"};

} // namespace

// ---------------------------------------------------------------- building

Treception_2_f::Treception_2_f(QWidget* parent) {
    // Window styling comes first, then the data sets: every panel built below binds to m_rHdr or
    // m_rItm or to the narrowed table views, so buildTables must run before any build* panel.
    dressWindow(*this, formName, QStringLiteral("reception_2_f"));

    buildTables();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    // The person strip sits above everything else and also creates m_wait, the two selected-person
    // boxes and the search boxes that later code refers to.
    layout->addWidget(buildPersonStrip());

    // Shows m_sumAll, which headerMoved opens with operation 1533 and searchIdOrDate with 1532 for
    // a searched date.
    m_sumAllGrid = new DataGrid(m_sumAll, this);
    m_sumAllGrid->setObjectName(QStringLiteral("DBG_sum_all"));
    m_sumAllGrid->setFixedHeight(46);
    layout->addWidget(m_sumAllGrid);

    // Tab 0 of PC1 holds the two edit panels, the buttons and the list grids; tab 1 holds the
    // person's all-items page.
    m_pc1 = new QTabWidget(this);
    m_pc1->setObjectName(QStringLiteral("PC1"));
    auto* ts1 = new QWidget;
    ts1->setObjectName(QStringLiteral("PC1_TS1"));
    auto* ts1Layout = new QVBoxLayout(ts1);
    ts1Layout->setContentsMargins(2, 2, 2, 2);
    ts1Layout->setSpacing(2);
    auto* panels = new QHBoxLayout;
    panels->addWidget(buildHeaderPanel());
    panels->addWidget(buildItemPanel(), 1);
    ts1Layout->addLayout(panels);
    ts1Layout->addWidget(buildButtons());

    auto* grids = new QSplitter(Qt::Horizontal, ts1);
    grids->setObjectName(QStringLiteral("Splitter_Grids"));
    // Each stack holds the list grid at index 0 and the matching buffer grid at index 1;
    // showBuffersInGrids switches both stacks together.
    m_hdrStack = new QStackedWidget(grids);
    m_hdrGrid = new DataGrid(m_hdrList, m_hdrStack);
    m_hdrGrid->setObjectName(QStringLiteral("DBG_Hdr"));
    m_rHdrGrid = new DataGrid(m_rHdr, m_hdrStack);
    m_rHdrGrid->setObjectName(QStringLiteral("DBG_R_hdr"));
    m_hdrStack->addWidget(m_hdrGrid);
    m_hdrStack->addWidget(m_rHdrGrid);
    m_itmStack = new QStackedWidget(grids);
    m_itmGrid = new DataGrid(m_itmList, m_itmStack);
    m_itmGrid->setObjectName(QStringLiteral("DBG_Itm"));
    m_rItmGrid = new DataGrid(m_rItm, m_itmStack);
    m_rItmGrid->setObjectName(QStringLiteral("DBG_R_itm"));
    m_itmStack->addWidget(m_itmGrid);
    m_itmStack->addWidget(m_rItmGrid);
    grids->addWidget(m_hdrStack);
    grids->addWidget(m_itmStack);
    // The header side gets two parts of the splitter's spare width and the item side three.
    grids->setStretchFactor(0, 2);
    grids->setStretchFactor(1, 3);
    ts1Layout->addWidget(grids, 1);
    // A double click loads the header for editing; Enter in these grids does nothing.
    for (DataGrid* g : {m_hdrGrid, m_itmGrid, m_rHdrGrid, m_rItmGrid}) {
        connect(g, &DataGrid::activated, this, [this] { Load_Hdr_Itm_For_Edit(); });
        // The filter lets eventFilter swallow Enter in these grids, so only a double click reaches
        // Load_Hdr_Itm_For_Edit.
        g->installEventFilter(this);
    }
    m_pc1->addTab(ts1, QStringLiteral("پذیرش"));

    auto* ts2 = new QWidget;
    ts2->setObjectName(QStringLiteral("PC1_TS2"));
    auto* ts2Layout = new QVBoxLayout(ts2);
    ts2Layout->setContentsMargins(2, 2, 2, 2);
    ts2Layout->addWidget(buildAllItemsPage());
    m_pc1->addTab(ts2, QStringLiteral("اقلام شخص"));
    layout->addWidget(m_pc1, 1);

    // The person search list and the expert and service lists open over the panels.
    m_perGrid = new DataGrid(m_per, ts1);
    m_perGrid->setObjectName(QStringLiteral("DBG_Per"));
    m_perGrid->hide();
    m_perGrid->installEventFilter(this);
    connect(m_perGrid, &DataGrid::activated, this, [this] { pickPerson(); });

    // The menu has to be built after both panels. It installs the event filter on every focusable
    // child of m_pHdr and m_pItm and maps Enter-path names through m_named, so widgets created
    // later would get neither.
    buildMenu();
    // Starts in browse mode: list grids visible, Save, Cancel and the item buttons disabled,
    // navigator off.
    setEditMode(false);

    mountWindow(this, parent);
    // Without an option file the window keeps its default placement and search-on-change stays
    // off.
    if (QFileInfo::exists(optionPath())) {
        IniFile ini(optionPath());
        placeWindow(this, readFormBounds(ini, normalBounds(this)));
        m_searchOnChange = optionBoolean(ini, QStringLiteral("Search_Per_On_Change_reception_2_f"),
                                         QStringLiteral("Enabled"), false);
    }
    // These indexes are set before the currentChanged handlers below are connected, so opening the
    // window never triggers refreshAllItems.
    m_pc1->setCurrentIndex(0);
    m_pc2->setCurrentIndex(1);
    // The all-items page loads when the user turns to it.
    connect(m_pc2, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 0 && !m_closing) {
            Write_Prog_Log(QStringLiteral("PC2_TS1Show"));
            refreshAllItems();
        }
    });
    // Turning PC1 to its second tab loads the items only when PC2 already shows the all-items
    // page; otherwise the load waits for PC2's own tab change.
    connect(m_pc1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1 && m_pc2->currentIndex() == 0 && !m_closing) {
            Write_Prog_Log(QStringLiteral("PC2_TS1Show"));
            refreshAllItems();
        }
    });
    // When focus leaves the item panel, the service list filter is dropped and m_inItemPanel is
    // cleared. The next user focus inside the panel then runs enterItemPanel again, which reloads
    // the service list for the current header.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (m_inItemPanel && !inside(now, m_pItm)) {
            m_inItemPanel = false;
            m_serList->setFiltered(false);
        }
    });
}

Treception_2_f::~Treception_2_f() {
    disconnectForDeletion(this);
}

// Starting size the window asks for before any saved bounds are applied.
QSize Treception_2_f::sizeHint() const {
    return QSize(1200, 600);
}

// Text of a field of the header buffer's current row.
QString Treception_2_f::hdrText(const char* field) const {
    return currentText(*m_rHdr, QString::fromLatin1(field));
}

// Text of a field of the item buffer's current row.
QString Treception_2_f::itmText(const char* field) const {
    return currentText(*m_rItm, QString::fromLatin1(field));
}

void Treception_2_f::buildTables() {
    MainTables& t = mainTables();
    // The window's own copies of the shared lists it narrows, so other windows keep theirs whole.
    m_experts = new TableView(t.CDS_expert, this);
    m_subCategories = new TableView(t.CDS_ser_cs, this);
    m_subInsurers = new TableView(t.CDS_insura_sub, this);
    // Local aliases so the lookup table below can refer to the narrowed views' tables.
    TableView* experts = m_experts;
    TableView* subCategories = m_subCategories;
    TableView* subInsurers = m_subInsurers;

    // Service list for the item lookup, opened with operation 1506 or 1501 in firstShow and
    // reloaded per header by enterItemPanel.
    m_serList = new DataSet(QStringLiteral("Lookup_CDS_Ser_Cost"), this);
    m_rHdr = new DataSet(QStringLiteral("CDS_R_hdr"), this);
    addHdrItmHeaderFields(*m_rHdr);
    m_rItm = new DataSet(QStringLiteral("CDS_R_itm"), this);
    addHdrItmItemFields(*m_rItm);
    // Each entry adds the display field name to buffer. It shows the list's shown column for the
    // list row whose listKey equals the buffer's key field, as n_insura showing the insurer name
    // for c_insura.
    struct Lookup {
        DataSet* buffer;
        const char* name;
        const char* key;
        DataSet* list;
        const char* listKey;
        const char* shown;
    };
    const Lookup lookups[] = {
        {m_rHdr, "n_expert", "cp_expert", &experts->table(), "cp", "name_expert"},
        {m_rHdr, "n_insura", "c_insura", &t.CDS_insura, "c_insura", "n_insura"},
        {m_rHdr, "n_insura_sub", "c_insura_sub", &subInsurers->table(), "c_insura_sub", "n_insura_sub"},
        {m_rHdr, "nc", "cc", &t.CDS_ser_c, "cc", "nc"},
        {m_rHdr, "ncs", "ccs", &subCategories->table(), "ccs", "ncs"},
        {m_rHdr, "n_shift", "c_shift", &t.CDS_lookup_shift, "c_shift", "n_shift"},
        {m_rHdr, "n_branch", "c_branch", &t.CDS_lookup_branch, "c_branch", "n_branch"},
        {m_rItm, "ns", "cs", m_serList, "cs", "ns"},
        {m_rItm, "n_pay", "c_pay", &t.CDS_combo_10_pay, "c_combo", "n_combo"},
        {m_rItm, "n_bnk", "c_bnk", &t.CDS_combo_6_bnk, "c_combo", "n_combo"},
        {m_rItm, "n_technician", "cp_technician", &t.CDS_technician, "cp", "n_technician"},
        {m_rItm, "nc", "cc", &t.CDS_ser_c, "cc", "nc"},
        {m_rItm, "ncs", "ccs", &subCategories->table(), "ccs", "ncs"},
        {m_rItm, "n_kind", "c_kind", &t.lookup_ser_cost_c_kind, "c_combo", "n_combo"}};
    // All fourteen lookups are added before the buffers are opened in firstShow.
    for (const Lookup& l : lookups)
        l.buffer->addLookupField(QLatin1String(l.name), QLatin1String(l.key), l.list, QLatin1String(l.listKey),
                                 QLatin1String(l.shown));
    // Marks the item buffer's amount fields as money fields, as is done for the item list in
    // Set_DBG_Item_Columns.
    attachMoneyFields(*m_rItm, hdrItmListMoneyFields());
    // A new item starts with its five flags off.
    m_rItm->onNewRecord = [](DataSet& items) {
        for (const QString& f : receptionItemFlagFields())
            items.fieldByName(f).setAsString(QStringLiteral("0"));
    };
    // Every stored item passes the insurer ceiling.
    m_rItm->beforePost = [this](DataSet&) { ceilingTest(true); };

    m_serCost = new DataSet(QStringLiteral("CDS_Ser_Cost"), this);
    m_hdrList = new DataSet(QStringLiteral("CDS_Hdr"), this);
    m_itmList = new DataSet(QStringLiteral("CDS_Itm"), this);
    m_sumAll = new DataSet(QStringLiteral("CDS_sum_all"), this);
    m_personSums = new DataSet(QStringLiteral("CDS_sum_money_all_itm_one_person"), this);
    m_allItems = new DataSet(QStringLiteral("CDS_all_itm_one_person"), this);
    m_per = new DataSet(QStringLiteral("CDS_per"), this);
    m_remain = new DataSet(QStringLiteral("CDS_Remain"), this);
    // Each move in the header list runs headerMoved, which reloads that header's items and the
    // sums.
    m_hdrList->afterScroll = [this](DataSet&) { headerMoved(); };

    // Registers five data sets under the names the report templates use; the registrations live in
    // m_reportSets as long as the window does.
    const std::pair<const char*, DataSet*> reports[] = {{"R_Hdr", m_hdrList},
                                                        {"R_Itm", m_itmList},
                                                        {"all_itm_one_person", m_allItems},
                                                        {"sum_money_all_itm_one_person", m_personSums},
                                                        {"Remain", m_remain}};
    for (const auto& [name, table] : reports)
        m_reportSets.push_back(std::make_unique<ReportDataSetRegistration>(QLatin1String(name), table));
}

// Registers the button by name in m_buttons, where setEditMode, the menu forwards and firstShow
// find it.
QPushButton* Treception_2_f::addButton(QWidget* parent, const char* name, const QString& caption,
                                       const QString& hint) {
    QPushButton* b = formButton(parent, name, caption, hint);
    m_buttons.insert(QLatin1String(name), b);
    return b;
}

// The binder is picked by table: m_rHdr goes to the header binder and any other non-null table to
// the item binder. A null table or field leaves the edit unbound. Every edit is registered in
// m_named for the Enter path, placement and translation. The chosen binder must already exist, so
// the panels create theirs before their first bound edit.
QLineEdit* Treception_2_f::dataEdit(QWidget* parent, const char* name, DataSet* table, const char* field,
                                    int width) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (width > 0)
        e->setFixedWidth(width);
    if (table && field) {
        FieldBinder* binder = table == m_rHdr ? m_hdrBinder : m_itmBinder;
        binder->bind(e, QLatin1String(field));
    }
    m_named.insert(QLatin1String(name), e);
    return e;
}

// The combo lists the list's shown column, writes the chosen key into the record's field, and is
// kept in m_combos so refreshBuffers redraws it.
LookupCombo* Treception_2_f::lookup(QWidget* parent, const char* name, DataSet* list, const char* key,
                                    const char* shown, DataSet* record, const char* field) {
    auto* c = new LookupCombo(list, QLatin1String(key), QLatin1String(shown), parent);
    c->setObjectName(QLatin1String(name));
    c->setMaxVisibleItems(25);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(6);
    c->bindTo(record, QLatin1String(field));
    m_combos << c;
    m_named.insert(QLatin1String(name), c);
    return c;
}

QWidget* Treception_2_f::buildPersonStrip() {
    auto* p1 = new QWidget(this);
    p1->setObjectName(QStringLiteral("P1"));
    auto* l = new QHBoxLayout(p1);
    l->setContentsMargins(0, 0, 0, 0);
    m_wait = new QLabel(QStringLiteral("Pleas wait ..."), p1);
    m_wait->setObjectName(QStringLiteral("L_Pleas_wait"));
    auto* insertPerson = addButton(p1, "BB_Insert_Person", QStringLiteral("+"), QStringLiteral("New"));
    // The two boxes are filled only by pickPerson and cannot be typed into.
    m_selectedCp = dataEdit(p1, "E_selected_cp", nullptr, nullptr, 70);
    m_selectedCp->setToolTip(QStringLiteral("Selected cp"));
    m_selectedCp->setReadOnly(true);
    m_selectedNp = dataEdit(p1, "E_selected_np", nullptr, nullptr, 150);
    m_selectedNp->setToolTip(QStringLiteral("Selected np"));
    m_selectedNp->setReadOnly(true);
    for (QLineEdit* e : {m_selectedCp, m_selectedNp})
        setBaseColour(e, infoBackground);
    m_searchPer = dataEdit(p1, "E_Search_Per", nullptr, nullptr, 170);
    m_searchPer->setToolTip(QStringLiteral("Search person"));
    m_searchPer->setPlaceholderText(QStringLiteral("Search person"));
    // The filter turns Enter in this box into searchEnter.
    m_searchPer->installEventFilter(this);
    setBaseColour(m_searchPer, skyBlue);
    // With the option off, searching waits for Enter or Ctrl+S.
    connect(m_searchPer, &QLineEdit::textEdited, this, [this] {
        if (m_searchOnChange)
            searchPerson();
    });
    auto* descr =
        addButton(p1, "BB_Show_Descr", QStringLiteral("توضیحات"), QStringLiteral("show person description"));
    auto* newPerson =
        addButton(p1, "BB_new_person", QStringLiteral("شخص جدید"), QStringLiteral("new person"));
    m_refreshPer = addButton(p1, "BB_Refresh_Per", QStringLiteral("بروزرسانی"), QStringLiteral("refresh"));
    addButton(p1, "BitBtn3", QStringLiteral("جستجو"), QStringLiteral("Search"));
    m_searchIdDate = dataEdit(p1, "E_Search_Id_or_Date", nullptr, nullptr, 100);
    m_searchIdDate->setToolTip(QStringLiteral("search id or date"));
    m_searchIdDate->setPlaceholderText(QStringLiteral("search id or date"));
    m_searchIdDate->installEventFilter(this);
    addButton(p1, "BB_Search", QStringLiteral("search"), QStringLiteral("search"));
    connect(insertPerson, &QPushButton::clicked, this, [] {
        // person_cp_to_edit set to 0 opens the register form for a new person instead of an
        // existing one.
        if (!interaction().askYesNo(QStringLiteral("  New Person ?  ")))
            return;
        programState().person_cp_to_edit = 0;
        Show_Person_Register_F();
    });
    connect(descr, &QPushButton::clicked, this, [this] {
        // Runs only for a header row whose person key is above 0; programState carries the person
        // to the description window.
        if (!m_hdrList->isActive() || intOf(*m_hdrList, "cp") == 0)
            return;
        programState().descr_cp = intOf(*m_hdrList, "cp");
        programState().descr_np = currentText(*m_hdrList, u"np");
        Show_per_descr_f();
    });
    connect(newPerson, &QPushButton::clicked, this, [this] { newPersonWithNumber(); });
    connect(m_refreshPer, &QPushButton::clicked, this, [this] { refreshPersonList(); });
    // Left part of the strip; the key-or-date box and its buttons are placed after the stretch so
    // they sit at the far end.
    for (QWidget* w : std::initializer_list<QWidget*>{m_wait, insertPerson, m_selectedCp, m_selectedNp,
                                                      m_searchPer, descr, newPerson, m_refreshPer})
        l->addWidget(w);
    l->addStretch(1);
    l->addWidget(new QLabel(QStringLiteral("شماره یا تاریخ"), p1));
    l->addWidget(m_searchIdDate);
    l->addWidget(m_buttons.value(QStringLiteral("BB_Search")));
    l->addWidget(m_buttons.value(QStringLiteral("BitBtn3")));
    return p1;
}

QWidget* Treception_2_f::buildHeaderPanel() {
    // Fixed width of 400 keeps the header panel narrow; expertSearchChanged and searchPerson size
    // their grids from this width.
    m_pHdr = new QWidget;
    m_pHdr->setObjectName(QStringLiteral("P_hdr"));
    m_pHdr->setFixedWidth(400);
    // Created before the first dataEdit on m_rHdr, since dataEdit binds through it.
    m_hdrBinder = new FieldBinder(m_rHdr, this);
    auto* g = new QGridLayout(m_pHdr);
    g->setContentsMargins(2, 2, 2, 2);
    g->setSpacing(2);
    TableView* experts = m_experts;
    TableView* subCategories = m_subCategories;
    TableView* subInsurers = m_subInsurers;
    MainTables& t = mainTables();
    auto label = [this](const QString& text) { return new QLabel(text, m_pHdr); };
    int row = 0;
    m_searchExpert = dataEdit(m_pHdr, "E_Search_Expert", nullptr, nullptr);
    m_searchExpert->setPlaceholderText(QStringLiteral("expert"));
    m_searchExpert->setToolTip(QStringLiteral("expert"));
    connect(m_searchExpert, &QLineEdit::textEdited, this, [this] { expertSearchChanged(); });
    g->addWidget(label(QStringLiteral("پزشک")), row, 0);
    g->addWidget(m_searchExpert, row, 1);
    g->addWidget(dataEdit(m_pHdr, "DBE_cp_expert", m_rHdr, "cp_expert", 60), row, 2);
    g->addWidget(lookup(m_pHdr, "DBLCB_n_expert", &experts->table(), "cp", "name_expert", m_rHdr, "cp_expert"),
                 row++, 3);
    g->addWidget(label(QStringLiteral("تاریخ")), row, 0);
    g->addWidget(dataEdit(m_pHdr, "DBE_sdate", m_rHdr, "sdate", 90), row, 1);
    g->addWidget(label(QStringLiteral("شیفت")), row, 2);
    g->addWidget(lookup(m_pHdr, "DBLCB_n_shift", &t.CDS_lookup_shift, "c_shift", "n_shift", m_rHdr, "c_shift"),
                 row++, 3);
    g->addWidget(label(QStringLiteral("بیمه")), row, 0);
    g->addWidget(dataEdit(m_pHdr, "DBE_c_insura", m_rHdr, "c_insura", 60), row, 1);
    auto* insura = lookup(m_pHdr, "DBLCB_n_insura", &t.CDS_insura, "c_insura", "n_insura", m_rHdr, "c_insura");
    g->addWidget(insura, row, 2, 1, 2);
    ++row;
    g->addWidget(label(QStringLiteral("بیمه تکمیلی")), row, 0);
    auto* insuraSub = lookup(m_pHdr, "DBLCB_n_insura_sub", &subInsurers->table(), "c_insura_sub",
                             "n_insura_sub", m_rHdr, "c_insura_sub");
    g->addWidget(insuraSub, row, 1, 1, 2);
    g->addWidget(lookup(m_pHdr, "DBLCB_n_branch", &t.CDS_lookup_branch, "c_branch", "n_branch", m_rHdr,
                        "c_branch"),
                 row++, 3);
    // Choosing an insurer resets the ceiling and fills the first matching sub-insurer. Choosing a
    // sub-insurer only resets the ceiling, since the ceiling depends on both.
    connect(insura, &LookupCombo::chosen, this, [this] { insurerChosen(); });
    connect(insuraSub, &LookupCombo::chosen, this, [this] { forgetCeiling(); });
    g->addWidget(label(QStringLiteral("بخش")), row, 0);
    g->addWidget(dataEdit(m_pHdr, "DBE_cc", m_rHdr, "cc", 60), row, 1);
    auto* nc = lookup(m_pHdr, "DBLCB_nc", &t.CDS_ser_c, "cc", "nc", m_rHdr, "cc");
    // The header's category choice resets its sub-category; see categoryChosen(true).
    connect(nc, &LookupCombo::chosen, this, [this] { categoryChosen(true); });
    g->addWidget(nc, row, 2);
    g->addWidget(lookup(m_pHdr, "DBLCB_ncs", &subCategories->table(), "ccs", "ncs", m_rHdr, "ccs"), row++, 3);
    const char* dateHints[] = {"تاریخ نسخه", "تاریخ اعتبار",    "تاریخ اول",
                               "تاریخ آخر",  "تاریخ آزمایش", "تاریخ ثبت جواب"};
    auto* dates = new QGridLayout;
    dates->setSpacing(2);
    // Six date boxes in a 2 x 3 grid: i = 4 lands at row (4-1)/3 = 1, column (4-1)%3 = 0.
    for (int i = 1; i <= 6; ++i) {
        const QByteArray name = "DBE_date_" + QByteArray::number(i);
        const QByteArray field = "date_" + QByteArray::number(i);
        auto* e = dataEdit(m_pHdr, name.constData(), m_rHdr, field.constData());
        e->setToolTip(QString::fromUtf8(dateHints[i - 1]));
        e->setPlaceholderText(QString::fromUtf8(dateHints[i - 1]));
        dates->addWidget(e, (i - 1) / 3, (i - 1) % 3);
    }
    g->addLayout(dates, row++, 0, 1, 4);
    g->addWidget(label(QStringLiteral("شرح")), row, 0);
    g->addWidget(dataEdit(m_pHdr, "DBE_hdr_descr", m_rHdr, "descr"), row++, 1, 1, 3);
    auto* who = new QHBoxLayout;
    // Four fields shown read-only with the info colour; they are filled from the list row in
    // Load_Hdr_Itm_For_Edit.
    for (const char* f : {"ins_np", "ins_t", "edi_np", "edi_t"}) {
        const QByteArray name = QByteArray("DBE_") + f;
        auto* e = dataEdit(m_pHdr, name.constData(), m_rHdr, f);
        e->setReadOnly(true);
        e->setToolTip(QLatin1String(f));
        setBaseColour(e, infoBackground);
        who->addWidget(e);
    }
    g->addLayout(who, row++, 0, 1, 4);
    g->setRowStretch(row, 1);

    // Hidden until expertSearchChanged finds experts; picking a row writes its cp into the header.
    m_expertGrid = new DataGrid(&experts->table(), m_pHdr);
    m_expertGrid->setObjectName(QStringLiteral("DBG_Expert"));
    m_expertGrid->hide();
    m_expertGrid->installEventFilter(this);
    connect(m_expertGrid, &DataGrid::activated, this, [this] { pickExpert(); });
    return m_pHdr;
}

QWidget* Treception_2_f::buildItemPanel() {
    m_pItm = new QWidget;
    m_pItm->setObjectName(QStringLiteral("P_itm"));
    // Created first because every bound edit of the item panel goes through it.
    m_itmBinder = new FieldBinder(m_rItm, this);
    TableView* subCategories = m_subCategories;
    MainTables& t = mainTables();
    auto* g = new QGridLayout(m_pItm);
    g->setContentsMargins(2, 2, 2, 2);
    g->setSpacing(2);
    auto label = [this](const QString& text) { return new QLabel(text, m_pItm); };
    int row = 0;
    auto* ncItm = lookup(m_pItm, "DBLCB_nc_itm", &t.CDS_ser_c, "cc", "nc", m_rItm, "cc");
    // The item's own category choice resets only the item's sub-category.
    connect(ncItm, &LookupCombo::chosen, this, [this] { categoryChosen(false); });
    auto* kind = lookup(m_pItm, "DBLCB_n_kind", &t.lookup_ser_cost_c_kind, "c_combo", "n_combo", m_rItm, "c_kind");
    // Choosing a kind narrows the service list to the item's three codes.
    connect(kind, &LookupCombo::chosen, this, [this] { kindChosen(); });
    g->addWidget(label(QStringLiteral("بخش")), row, 0);
    g->addWidget(ncItm, row, 1, 1, 2);
    g->addWidget(label(QStringLiteral("زیر بخش")), row, 3);
    g->addWidget(lookup(m_pItm, "DBLCB_ncs_itm", &subCategories->table(), "ccs", "ncs", m_rItm, "ccs"), row, 4,
                 1, 2);
    g->addWidget(label(QStringLiteral("نوع")), row, 6);
    g->addWidget(kind, row++, 7, 1, 2);

    m_searchSer = dataEdit(m_pItm, "E_Search_Ser", nullptr, nullptr);
    m_searchSer->setPlaceholderText(QStringLiteral("service"));
    m_searchSer->setToolTip(QStringLiteral("service"));
    // Each edit of the service search re-filters the service list and places its grid.
    connect(m_searchSer, &QLineEdit::textEdited, this, [this] { serviceSearchChanged(); });
    g->addWidget(label(QStringLiteral("خدمت")), row, 0);
    g->addWidget(m_searchSer, row, 1, 1, 2);
    g->addWidget(dataEdit(m_pItm, "DBE_cs", m_rItm, "cs", 60), row, 3);
    g->addWidget(lookup(m_pItm, "DBLCB_ns", m_serList, "cs", "ns", m_rItm, "cs"), row, 4, 1, 3);
    m_onum = dataEdit(m_pItm, "DBE_onum", m_rItm, "onum", 50);
    // Typing a count marks it so leaving the box asks the server for the tariff once.
    connect(m_onum, &QLineEdit::textEdited, this, [this] { m_countEdited = true; });
    g->addWidget(label(QStringLiteral("تعداد")), row, 7);
    g->addWidget(m_onum, row++, 8);

    g->addWidget(label(QStringLiteral("دندان")), row, 0);
    g->addWidget(dataEdit(m_pItm, "DBE_LNUM", m_rItm, "LNUM"), row, 1, 1, 2);
    int col = 3;
    // The four tooth boxes take columns 3 to 6 of the row.
    for (const char* q : {"UL", "UR", "LR", "LL"}) {
        const QByteArray name = QByteArray("DBE_") + q;
        auto* e = dataEdit(m_pItm, name.constData(), m_rItm, q, 50);
        e->setToolTip(QLatin1String(q));
        g->addWidget(e, row, col++);
    }
    g->addWidget(dataEdit(m_pItm, "DBE_cp_technician", m_rItm, "cp_technician", 50), row, 7);
    g->addWidget(lookup(m_pItm, "DBLCB_n_technician", &t.CDS_technician, "cp", "n_technician", m_rItm,
                        "cp_technician"),
                 row++, 8);

    struct Amount {
        const char* label;
        const char* name;
        const char* field;
    };
    // Fifteen amounts, five per row; entries with a null label get no object name and are not
    // translated.
    const Amount amounts[] = {{"L_a_cost", "DBE_a_cost", "a_cost"},
                              {"L_a_insura", "DBE_a_insura", "a_insura"},
                              {"L_a_person", "DBE_a_person", "a_person"},
                              {"L_a_insura1", "DBE_a_insura1", "a_insura1"},
                              {"L_a_insura2", "DBE_a_insura2", "a_insura2"},
                              {"L_a_discount", "DBE_a_discount", "a_discount"},
                              {"L_a_discount1", "DBE_a_discount1", "a_discount1"},
                              {nullptr, "DBE_a_discount2", "a_discount2"},
                              {"L_a_differ", "DBE_a_differ", "a_differ"},
                              {nullptr, "DBE_a_tax", "a_tax"},
                              {"L_a_expert", "DBE_a_expert", "a_expert"},
                              {"L_a_lab", "DBE_a_lab", "a_lab"},
                              {nullptr, "DBE_a_help", "a_help"},
                              {"L_Cost", "DBE_cost", "cost"},
                              {"L_payment", "DBE_payment", "payment"}};
    auto* money = new QGridLayout;
    money->setSpacing(2);
    int at = 0;
    // The three amounts no label names carry captions of their own.
    const QHash<QString, QString> plainCaptions{{QStringLiteral("a_discount2"), QStringLiteral("تخفیف 2")},
                                                {QStringLiteral("a_tax"), QStringLiteral("مالیات")},
                                                {QStringLiteral("a_help"), QStringLiteral("کمکی")}};
    for (const Amount& a : amounts) {
        const QString field = QLatin1String(a.field);
        // The caption defaults to the field name; the three fields in plainCaptions use their own
        // text instead, and named labels are translated in firstShow.
        auto* caption = new QLabel(plainCaptions.value(field, field), m_pItm);
        if (a.label) {
            caption->setObjectName(QLatin1String(a.label));
            m_named.insert(QLatin1String(a.label), caption);
        }
        auto* e = dataEdit(m_pItm, a.name, m_rItm, a.field, 85);
        // Each amount takes a caption and an edit column: at = 7 (a_discount2) goes to row 7/5 =
        // 1, columns (7%5)*2 = 4 and 5.
        money->addWidget(caption, at / 5, (at % 5) * 2);
        money->addWidget(e, at / 5, (at % 5) * 2 + 1);
        ++at;
    }
    // a_person and cost are never typed into here; firstShow may also lock the first five amounts.
    qobject_cast<QLineEdit*>(m_named.value(QStringLiteral("DBE_a_person")))->setReadOnly(true);
    qobject_cast<QLineEdit*>(m_named.value(QStringLiteral("DBE_cost")))->setReadOnly(true);
    g->addLayout(money, row++, 0, 1, 9);

    auto* extra = new QHBoxLayout;
    const std::pair<const char*, const char*> percents[] = {{"E_discount_perc", "درصد تخفیف"},
                                                            {"E_discount1_perc", "درصد تخفیف1"},
                                                            {"E_discount2_perc", "درصد تخفیف 2"}};
    // The percent boxes are unbound; Enter in them runs applyPercent, which writes the matching
    // discount.
    for (const auto& [name, hint] : percents) {
        auto* e = dataEdit(m_pItm, name, nullptr, nullptr, 55);
        e->setToolTip(QString::fromUtf8(hint));
        e->setPlaceholderText(QStringLiteral("%"));
        extra->addWidget(e);
    }
    const std::pair<const char*, const char*> shares[] = {{"expert_perc", "درصد پزشک"},
                                                          {"expert_ser_perc", "درصد سرویس پزشک"},
                                                          {"technician_perc", "درصد دستیار"},
                                                          {"technician_ser_perc", "درصد سرویس دستیار"}};
    // The four share percentages are bound to item fields and are copied from the item list when a
    // header is loaded.
    for (const auto& [field, hint] : shares) {
        const QByteArray name = QByteArray("DBE_") + field;
        auto* e = dataEdit(m_pItm, name.constData(), m_rItm, field, 55);
        e->setToolTip(QString::fromUtf8(hint));
        extra->addWidget(e);
    }
    auto* pay = new QLabel(QStringLiteral("n_pay"), m_pItm);
    pay->setObjectName(QStringLiteral("L_n_pay"));
    m_named.insert(QStringLiteral("L_n_pay"), pay);
    extra->addWidget(pay);
    extra->addWidget(lookup(m_pItm, "DBLCB_n_pay", &t.CDS_combo_10_pay, "c_combo", "n_combo", m_rItm, "c_pay"));
    auto* bnk = new QLabel(QStringLiteral("n_bnk"), m_pItm);
    bnk->setObjectName(QStringLiteral("L_n_bnk"));
    m_named.insert(QStringLiteral("L_n_bnk"), bnk);
    extra->addWidget(bnk);
    extra->addWidget(lookup(m_pItm, "DBLCB_n_bnk", &t.CDS_combo_6_bnk, "c_combo", "n_combo", m_rItm, "c_bnk"));
    g->addLayout(extra, row++, 0, 1, 9);

    auto* last = new QHBoxLayout;
    auto* descr = dataEdit(m_pItm, "DBE_descr", m_rItm, "descr");
    descr->setToolTip(QStringLiteral("شرح"));
    descr->setPlaceholderText(QStringLiteral("شرح"));
    last->addWidget(descr, 1);
    auto* letter = dataEdit(m_pItm, "DBE_num_insura_ceiling", m_rItm, "num_insura_ceiling", 90);
    letter->setToolTip(QStringLiteral("num_insura_ceiling شماره معرفی نامه"));
    last->addWidget(letter);
    g->addLayout(last, row++, 0, 1, 9);
    auto* flags = new QHBoxLayout;
    // One checkbox per item flag, bound to the item buffer; its caption is the field name until
    // firstShow translates it.
    for (const QString& f : receptionItemFlagFields()) {
        auto* c = new QCheckBox(f, m_pItm);
        c->setObjectName(QStringLiteral("DBCB_") + f);
        m_itmBinder->bind(c, f);
        m_named.insert(c->objectName(), c);
        flags->addWidget(c);
    }
    flags->addStretch(1);
    g->addLayout(flags, row++, 0, 1, 9);

    auto* buttons = new QHBoxLayout;
    m_navigator = new QWidget(m_pItm);
    m_navigator->setObjectName(QStringLiteral("DBN_DS_R_itm"));
    auto* nav = new QHBoxLayout(m_navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    // Member-function pointers let four buttons share one handler; each move acts only while the
    // item buffer is open, and the whole navigator is enabled only in edit mode.
    const std::pair<const char*, void (DataSet::*)()> moves[] = {
        {"|<", &DataSet::first}, {"<", &DataSet::prior}, {">", &DataSet::next}, {">|", &DataSet::last}};
    for (const auto& [text, move] : moves) {
        auto* b = new QPushButton(QLatin1String(text), m_navigator);
        b->setFixedWidth(28);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, move] {
            if (m_rItm->isActive())
                (m_rItm->*move)();
        });
        nav->addWidget(b);
    }
    buttons->addWidget(m_navigator);
    auto* insertItm =
        addButton(m_pItm, "BB_Insert_Itm", QStringLiteral("قلم جدید"), QStringLiteral("Insert Add"));
    auto* cancelItm =
        addButton(m_pItm, "BB_Cancel_Itm", QStringLiteral("لغو قلم"), QStringLiteral("لغو تغييرات (F9)"));
    auto* deleteItm = addButton(m_pItm, "BB_Delete_Itm", QStringLiteral("حذف قلم"), QStringLiteral("Delete"));
    // These three buttons are enabled only in edit mode, so their handlers assume a loaded or new
    // header.
    connect(insertItm, &QPushButton::clicked, this, [this] { BB_Insert_ItmClick(); });
    connect(cancelItm, &QPushButton::clicked, this, [this] { BB_Cancel_ItmClick(); });
    connect(deleteItm, &QPushButton::clicked, this, [this] { BB_Delete_ItmClick(); });
    for (QPushButton* b : {insertItm, cancelItm, deleteItm})
        buttons->addWidget(b);
    buttons->addStretch(1);
    g->addLayout(buttons, row++, 0, 1, 9);
    g->setRowStretch(row, 1);

    // Hidden until serviceSearchChanged finds services; picking a row writes its cs into the item.
    m_serGrid = new DataGrid(m_serList, m_pItm);
    m_serGrid->setObjectName(QStringLiteral("DBG_Ser"));
    m_serGrid->hide();
    m_serGrid->installEventFilter(this);
    connect(m_serGrid, &DataGrid::activated, this, [this] { pickService(); });

    // Only the cost and payment boxes get the money input mask.
    auto* mask = new MoneyEditMask(this);
    mask->addAmountEdit(qobject_cast<QLineEdit*>(m_named.value(QStringLiteral("DBE_a_cost"))));
    mask->addAmountEdit(qobject_cast<QLineEdit*>(m_named.value(QStringLiteral("DBE_payment"))));
    return m_pItm;
}

QWidget* Treception_2_f::buildButtons() {
    auto* p8 = new QWidget;
    p8->setObjectName(QStringLiteral("P8"));
    auto* l = new QHBoxLayout(p8);
    l->setContentsMargins(0, 0, 0, 0);
    struct B {
        const char* name;
        const char* caption;
        const char* hint;
    };
    // Six record buttons; setEditMode enables Insert, update, Delete and Print only in browse mode
    // and Save and Cancel only in edit mode.
    const B buttons[] = {{"BB_Insert", "جدید", "Insert Add"},
                         {"BB_update", "ویرایش", "Update Edit"},
                         {"BB_Delete", "حذف", "Delete"},
                         {"BB_Save", "ذخیره", "ذخيره (F8)"},
                         {"BB_Cancel", "لغو", "لغو تغييرات (F9)"},
                         {"BB_Print", "چاپ", "Print"}};
    for (const B& d : buttons)
        l->addWidget(addButton(p8, d.name, QString::fromUtf8(d.caption), QString::fromUtf8(d.hint)));
    connect(m_buttons.value(QStringLiteral("BB_Insert")), &QPushButton::clicked, this, [this] { BB_InsertClick(); });
    connect(m_buttons.value(QStringLiteral("BB_update")), &QPushButton::clicked, this, [this] { BB_updateClick(); });
    connect(m_buttons.value(QStringLiteral("BB_Delete")), &QPushButton::clicked, this, [this] { BB_DeleteClick(); });
    connect(m_buttons.value(QStringLiteral("BB_Save")), &QPushButton::clicked, this, [this] { BB_SaveClick(); });
    connect(m_buttons.value(QStringLiteral("BB_Cancel")), &QPushButton::clicked, this, [this] { BB_CancelClick(); });
    // The Print button previews the first report template; the menu offers the other groups and
    // modes.
    connect(m_buttons.value(QStringLiteral("BB_Print")), &QPushButton::clicked, this,
            [this] { print(QStringLiteral("Reception_2_1.fr3"), ReportPreview); });
    l->addStretch(1);
    // Row-count labels, filled by showBuffersInGrids and the Set_DBG_* methods.
    m_rcHdr = new QLabel(p8);
    m_rcHdr->setObjectName(QStringLiteral("L_RC_hdr"));
    m_rcHdr->setToolTip(QStringLiteral("Header Count"));
    m_rcItm = new QLabel(p8);
    m_rcItm->setObjectName(QStringLiteral("L_RC_Itm"));
    m_rcItm->setToolTip(QStringLiteral("Item Count"));
    l->addWidget(m_rcHdr);
    l->addWidget(m_rcItm);
    return p8;
}

QWidget* Treception_2_f::buildAllItemsPage() {
    m_pc2 = new QTabWidget;
    m_pc2->setObjectName(QStringLiteral("PC2"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PC2_TS1"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    auto* sums = new QWidget(page);
    sums->setObjectName(QStringLiteral("PC2_P1"));
    auto* g = new QGridLayout(sums);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(2);
    // Binds the sums labels to m_personSums, refreshed whenever that set is reopened.
    m_sumsBinder = new FieldBinder(m_personSums, this);
    const std::pair<const char*, const char*> labelled[] = {{"deposit_sum", "L_deposit_sum"},
                                                            {"settable", "L_settable"},
                                                            {"remain", "L_remain_2"},
                                                            {"cost_sum", "L_cost_sum"},
                                                            {"payment_sum", "L_payment_sum"}};
    // Fifteen sums, eight per row, caption above value: at = 9 goes to caption row (9/8)*2 = 2 and
    // value row 3, column 9%8 = 1.
    const char* fields[] = {"a_cost_sum",   "settable",        "a_insura_sum",  "a_person_sum", "a_insura1_sum",
                            "a_insura2_sum", "a_discount_sum", "a_discount1_sum", "a_differ_sum", "a_expert_sum",
                            "a_lab_sum",     "cost_sum",       "payment_sum",   "deposit_sum",  "remain"};
    int at = 0;
    for (const char* f : fields) {
        QString caption = QLatin1String(f);
        QString labelName;
        // A field found in labelled gets underscores turned to spaces and an object name, which
        // firstShow uses to translate it.
        for (const auto& [field, name] : labelled)
            if (qstrcmp(field, f) == 0) {
                caption = QString::fromLatin1(field).replace(u'_', u' ');
                labelName = QLatin1String(name);
            }
        // The five named labels are translated at start-up; the others show the column's title.
        auto* l = new QLabel(labelName.isEmpty() ? tr_(caption) : caption, sums);
        if (!labelName.isEmpty()) {
            l->setObjectName(labelName);
            m_named.insert(labelName, l);
        }
        auto* value = new QLabel(sums);
        value->setObjectName(QLatin1String(f));
        value->setToolTip(QLatin1String(f));
        value->setMinimumWidth(90);
        value->setFrameShape(QFrame::StyledPanel);
        // Each value label shows its field of the current m_personSums row.
        m_sumsBinder->bind(value, QLatin1String(f));
        m_named.insert(QLatin1String(f), value);
        g->addWidget(l, (at / 8) * 2, at % 8);
        g->addWidget(value, (at / 8) * 2 + 1, at % 8);
        ++at;
    }
    auto* refresh = formButton(sums, "BB_refresh_all_item_one_person", QStringLiteral("بروزرسانی"),
                               QStringLiteral("refresh"));
    auto* automatic = formButton(sums, "BB_Automatic_settlement", QStringLiteral("Automatic settlement"));
    g->addWidget(refresh, 3, 6);
    g->addWidget(automatic, 3, 7);
    // Refresh reloads the person's items and sums; the settlement button runs the automatic
    // settlement for the selected person.
    connect(refresh, &QPushButton::clicked, this, [this] { refreshAllItems(); });
    connect(automatic, &QPushButton::clicked, this, [this] { automaticSettlement(); });
    v->addWidget(sums);
    m_allItemsGrid = new DataGrid(m_allItems, page);
    m_allItemsGrid->setObjectName(QStringLiteral("DBG_all_itm_one_person"));
    // The filter turns Enter on a row into settleItem.
    m_allItemsGrid->installEventFilter(this);
    v->addWidget(m_allItemsGrid, 1);
    m_pc2->addTab(page, QStringLiteral("All Item"));

    auto* second = new QWidget;
    second->setObjectName(QStringLiteral("PC2_TS2"));
    auto* s = new QVBoxLayout(second);
    s->addWidget(new DataGrid(new DataSet(QStringLiteral("CDS_PC2_TS2"), second), second), 1);
    auto* idle = new QPushButton(QStringLiteral("refresh"), second);
    idle->setAutoDefault(false);
    s->addWidget(idle, 0, Qt::AlignLeft);
    m_pc2->addTab(second, QStringLiteral("..."));
    return m_pc2;
}

void Treception_2_f::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_R2"));
    // The keys work inside the panels, the grids and the key-or-date box, not in the person search box.
    const QList<QWidget*> holders{m_pc1, m_sumAllGrid, m_searchIdDate};
    // A key is attached only when given; the action is added to each holder with a children-wide
    // shortcut context, so the key fires while focus is anywhere inside one of them. holders is
    // captured by reference and is only used while buildMenu runs.
    auto action = [this, &holders](QMenu* menu, const char* name, const QString& text, const QKeySequence& key,
                                   std::function<void()> run) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            for (QWidget* h : holders)
                h->addAction(a);
        }
        menu->addAction(a);
        connect(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    // Menu items that stand for a button act only while it may be pressed.
    auto forward = [this](const char* button, void (Treception_2_f::*handler)()) {
        return [this, button, handler] {
            if (m_buttons.value(QString::fromLatin1(button))->isEnabled())
                (this->*handler)();
        };
    };
    // Ctrl+S runs the person search from anywhere inside the holders.
    action(m_menu, "N_Search_per", QStringLiteral("جستجوی شخص"), QKeySequence(Qt::CTRL | Qt::Key_S),
           [this] { searchPerson(); });
    action(m_menu, "MN_1030_Person_File", QStringLiteral("پرونده شخص"), {}, [] { Show_person_file_f(); });
    m_menu->addSeparator();
    action(m_menu, "N_Insert", QStringLiteral("Insert"), QKeySequence(Qt::Key_F5),
           forward("BB_Insert", &Treception_2_f::BB_InsertClick));
    action(m_menu, "N_Delete", QStringLiteral("Delete"), QKeySequence(Qt::Key_F6),
           forward("BB_Delete", &Treception_2_f::BB_DeleteClick));
    action(m_menu, "N_Upade", QStringLiteral("Upade"), QKeySequence(Qt::Key_F7),
           forward("BB_update", &Treception_2_f::BB_updateClick));
    action(m_menu, "N_Save", QStringLiteral("Save"), QKeySequence(Qt::Key_F8),
           forward("BB_Save", &Treception_2_f::BB_SaveClick));
    action(m_menu, "N_Cancel", QStringLiteral("Cancel"), QKeySequence(Qt::Key_F9),
           forward("BB_Cancel", &Treception_2_f::BB_CancelClick));
    action(m_menu, "N_Insert_Item", QStringLiteral("Insert  Item"), QKeySequence(Qt::ALT | Qt::Key_F5),
           forward("BB_Insert_Itm", &Treception_2_f::BB_Insert_ItmClick));
    action(m_menu, "N_Delete_Item", QStringLiteral("Delete  Item"), QKeySequence(Qt::ALT | Qt::Key_F6),
           forward("BB_Delete_Itm", &Treception_2_f::BB_Delete_ItmClick));
    action(m_menu, "N_Cancel_Item", QStringLiteral("Cancel  Item"), QKeySequence(Qt::ALT | Qt::Key_F9),
           forward("BB_Cancel_Itm", &Treception_2_f::BB_Cancel_ItmClick));
    m_menu->addSeparator();
    action(m_menu, "N_deposit", QStringLiteral("واریز / پرداخت"), {}, [this] { handOffPayment(true); });
    action(m_menu, "N_Cheque", QStringLiteral("چک"), {}, [this] { handOffPayment(false); });
    action(m_menu, "N_show_remain", QStringLiteral("show remain"), {}, [this] { showRemain(); });
    action(m_menu, "MN_sum_this_factor", QStringLiteral("sum this factor"), QKeySequence(Qt::ALT | Qt::Key_S),
           [this] { sumThisFactor(); });
    action(m_menu, "MN_insura_ceiling", QStringLiteral("insura_ceiling"), {}, [this] { insuraCeiling(); });
    m_menu->addSeparator();
    // Both entries run returnToPerson and differ only in the server operation number passed.
    action(m_menu, "MN_return_to_person", QStringLiteral("return to person "), {},
           [this] { returnToPerson(2619); });
    action(m_menu, "MN_return_to_person_with_new_date", QStringLiteral("برگشت به شخص در تاریخ روز"), {},
           [this] { returnToPerson(2630); });
    m_menu->addSeparator();
    QMenu* printMenu = m_menu->addMenu(QStringLiteral("Print"));
    // Four print groups, each with one template; Qt::Key_0 + group gives Alt+1 to Alt+4 for
    // printing directly.
    for (int group = 1; group <= 4; ++group) {
        QMenu* sub = printMenu->addMenu(QStringLiteral("P%1").arg(group));
        const QString file = QStringLiteral("Reception_2_%1.fr3").arg(group);
        const QByteArray prefix = "N_P" + QByteArray::number(group);
        action(sub, (prefix + "_Print").constData(), QStringLiteral("Print"),
               QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + group)), [this, file] { print(file, ReportPrint); });
        action(sub, (prefix + "_Show").constData(), QStringLiteral("Show"), {},
               [this, file] { print(file, ReportPreview); });
        action(sub, (prefix + "_Design").constData(), QStringLiteral("Desgin"), {},
               [this, file] { print(file, ReportDesign); });
        action(sub, (prefix + "_Target").constData(), QStringLiteral("Target"), {},
               [this, file] { print(file, ReportOpenFolder); });
    }
    m_menu->addSeparator();
    action(m_menu, "SaveDBGridConfig1", QStringLiteral("Save     DBGrid Config"), {}, [this] { saveGridConfig(); });
    action(m_menu, "DeleteDBGridConfig1", QStringLiteral("Delete  DBGrid Config"), {},
           [this] { deleteGridConfig(); });
    action(m_menu, "LoadDBGridConfig1", QStringLiteral("Load     DBGrid Config"), {}, [this] { loadGridConfig(); });
    action(m_menu, "ConfigFile1", QStringLiteral("Config File"), {}, [this] { openConfigFile(); });
    m_menu->addSeparator();
    // Escape closes the window, which passes through closeEvent and saves the options.
    action(m_menu, "N_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape), [this] { close(); });
    popUpMenuOn(m_menu, {m_pc1, m_sumAllGrid, m_searchIdDate});

    // The all-items grid has its own menu with five print groups and no shortcuts.
    m_allItemsMenu = new QMenu(this);
    m_allItemsMenu->setObjectName(QStringLiteral("PM_R2_all_item"));
    QMenu* allPrint = m_allItemsMenu->addMenu(QStringLiteral("Print"));
    const QList<QWidget*> none;
    for (int group = 1; group <= 5; ++group) {
        QMenu* sub = allPrint->addMenu(QStringLiteral("P%1").arg(group));
        const QString file = QStringLiteral("Reception_2_all_item_%1.fr3").arg(group);
        const QByteArray prefix = "N_all_P" + QByteArray::number(group);
        auto add = [this, sub](const QByteArray& name, const QString& text, std::function<void()> run) {
            auto* a = sub->addAction(text);
            a->setObjectName(QString::fromLatin1(name));
            connect(a, &QAction::triggered, this, std::move(run));
        };
        add(prefix + "_Show", QStringLiteral("Show"), [this, file] { print(file, ReportPreview); });
        add(prefix + "_Design", group == 4 ? QStringLiteral("Design") : QStringLiteral("Desgin"),
            [this, file] { print(file, ReportDesign); });
        add(prefix + "_Target", QStringLiteral("Target"), [this, file] { print(file, ReportOpenFolder); });
    }
    popUpMenuOn(m_allItemsMenu, {m_allItemsGrid});

    // Colours, the Enter path and the panel events need every edit of the two panels.
    for (QWidget* panel : {m_pHdr, m_pItm})
        for (QWidget* w : panel->findChildren<QWidget*>())
            if (w->focusPolicy() != Qt::NoFocus)
                w->installEventFilter(this);
    // Enter moves from the first named widget to the second, e.g. DBLCB_ns goes to DBE_onum and
    // DBE_LL back to DBE_LNUM. A box not listed here, such as DBE_a_tax, gets no Enter move.
    const std::pair<const char*, const char*> path[] = {
        {"DBE_sdate", "DBE_c_insura"},          {"DBE_c_insura", "DBLCB_n_insura"},
        {"DBE_cc", "DBLCB_nc"},                 {"DBE_cp_expert", "DBLCB_n_expert"},
        {"DBE_date_1", "E_Search_Ser"},         {"DBE_date_2", "DBE_date_3"},
        {"DBE_date_3", "DBE_date_4"},           {"DBE_date_4", "DBE_date_5"},
        {"DBE_date_5", "DBE_date_6"},           {"DBE_date_6", "E_Search_Ser"},
        {"DBE_cs", "DBLCB_ns"},                 {"DBE_onum", "DBE_LNUM"},
        {"DBE_LNUM", "DBE_cp_technician"},      {"DBE_UL", "DBE_UR"},
        {"DBE_UR", "DBE_LR"},                   {"DBE_LR", "DBE_LL"},
        {"DBE_LL", "DBE_LNUM"},                 {"DBE_cp_technician", "DBLCB_n_technician"},
        {"DBE_a_cost", "DBE_a_insura"},         {"DBE_a_insura", "DBE_a_discount"},
        {"DBE_a_person", "DBE_a_insura1"},      {"DBE_a_insura1", "DBE_a_insura2"},
        {"DBE_a_insura2", "DBE_a_discount"},    {"DBE_a_discount", "DBE_a_discount1"},
        {"DBE_a_discount1", "DBE_a_discount2"}, {"DBE_a_discount2", "DBE_a_differ"},
        {"DBE_a_differ", "DBE_payment"},        {"DBE_a_expert", "DBE_a_lab"},
        {"DBE_a_lab", "DBE_payment"},           {"DBE_cost", "DBE_descr"},
        {"DBE_descr", "DBE_payment"},           {"DBE_payment", "DBLCB_n_pay"},
        {"DBLCB_n_expert", "DBE_sdate"},        {"DBLCB_n_insura", "DBLCB_n_insura_sub"},
        {"DBLCB_n_insura_sub", "DBLCB_nc_itm"}, {"DBLCB_nc", "DBLCB_ncs"},
        {"DBLCB_ncs", "DBE_date_1"},            {"DBLCB_nc_itm", "DBLCB_ncs_itm"},
        {"DBLCB_ncs_itm", "DBLCB_n_kind"},      {"DBLCB_n_kind", "E_Search_Ser"},
        {"DBLCB_ns", "DBE_onum"},               {"DBLCB_n_technician", "DBE_descr"},
        {"DBLCB_n_pay", "DBLCB_n_bnk"},         {"DBLCB_n_bnk", "BB_Insert_Itm"}};
    // Keys are resolved to widgets now, targets stay names looked up at Enter time, and a name
    // missing from m_named is skipped.
    for (const auto& [from, to] : path)
        if (QWidget* w = m_named.value(QString::fromLatin1(from)))
            m_enterPath.insert(w, QLatin1String(to));
}

// ---------------------------------------------------------------- start and close

void Treception_2_f::showEvent(QShowEvent* event) {
    // Every show is passed on to the base class first; firstShow is handed to m_firstShow.
    QWidget::showEvent(event);
    m_firstShow([this] { firstShow(); });
}

void Treception_2_f::firstShow() {
    MainTables& t = mainTables();
    // A missing setting only warns; the window still loads.
    if (!t.settings.act_use_reception_hdr)
        interaction().showMessage(
            QStringLiteral(" reception_setting   act_use_reception_hdr     تنظیمات   درست انجام نشده  "));
    m_wait->clear();
    m_rcHdr->clear();
    m_rcItm->clear();
    bool showAll = false;
    // show_all_ser_for_insura is read only when the settings table has rows and that column.
    if (hasRows(t.CDS_msetting) && t.CDS_msetting.hasField(u"show_all_ser_for_insura"))
        showAll = t.CDS_msetting.field(t.CDS_msetting.fieldIndex(u"show_all_ser_for_insura")).asBoolean();
    m_showAll = showAll;
    const LoginSession& s = Login_Session();
    if (showAll) {
        // The whole service list is loaded once for the machine, shift and branch; m_showAll then
        // makes enterItemPanel keep it instead of reloading per header.
        openTable(*m_serList, 1506, spParam({s.machineId, s.shiftCodeText, s.branchCodeText, user()}));
    } else {
        // Otherwise a list for zero codes is opened; an empty answer means the lookup has nothing
        // to show, hence the message.
        openTable(*m_serList, 1501, zeroServiceListParam(user()));
        if (m_serList->isActive() && m_serList->isEmpty())
            interaction().showMessage(
                QStringLiteral("please insert 0,0,0,0  in ser_cost table  one record  need to look up ser cost"));
    }
    // The person sums start with no person and the server date.
    openTable(*m_personSums, 2652, personSumsParam(QString(), programState().serverDate, user()));
    Write_Prog_Log(QStringLiteral("Active_CDS_Reception_2_Lookup_Combo_Box"));
    // Each buffer is opened with one appended row so the bound editors have a record to show
    // before any insert.
    for (DataSet* b : {m_rHdr, m_rItm}) {
        b->open();
        b->append();
    }
    refreshBuffers();
    Write_Prog_Log(QStringLiteral("sp_param=id_hdr,date"));
    // The header list starts with the server date's headers.
    loadDayList();
    Write_Prog_Log(QStringLiteral("Make Grid"));
    titleGrid(*m_serGrid, 80, 0, 500);
    titleGrid(*m_expertGrid, 100, 0, 200);
    Write_Prog_Log(QStringLiteral("Translate"));
    // Captions are translated here, after construction, using the login's language.
    setWindowTitle(tr_(windowTitle()));
    for (QLineEdit* e : {m_searchPer, m_searchExpert, m_searchSer, m_searchIdDate}) {
        e->setPlaceholderText(tr_(e->placeholderText()));
        e->setToolTip(tr_(e->toolTip()));
    }
    for (const char* l : {"L_a_cost", "L_a_insura", "L_a_person", "L_a_insura1", "L_a_insura2", "L_a_discount",
                          "L_a_discount1", "L_a_differ", "L_a_expert", "L_a_lab", "L_payment", "L_Cost", "L_n_pay",
                          "L_n_bnk", "L_deposit_sum", "L_settable", "L_remain_2", "L_cost_sum", "L_payment_sum"})
        if (auto* label = qobject_cast<QLabel*>(m_named.value(QString::fromLatin1(l))))
            label->setText(tr_(label->text()));
    for (const QString& f : receptionItemFlagFields())
        if (auto* c = qobject_cast<QCheckBox*>(m_named.value(QStringLiteral("DBCB_") + f)))
            c->setText(tr_(c->text()));
    for (const char* b : {"BB_Show_Descr", "BB_Search", "BB_new_person", "BB_Refresh_Per"})
        m_buttons.value(QString::fromLatin1(b))->setToolTip(tr_(m_buttons.value(QString::fromLatin1(b))->toolTip()));
    for (const char* a : {"MN_insura_ceiling", "MN_return_to_person", "MN_sum_this_factor",
                          "MN_return_to_person_with_new_date"})
        if (auto* action = findChild<QAction*>(QLatin1String(a)))
            action->setText(tr_(action->text()));
    m_pc2->setTabText(0, tr_(m_pc2->tabText(0)));
    // Users holding 8203 see the five amounts without changing them.
    const bool readOnly = hasPermission(8203);
    for (const char* e : {"DBE_a_cost", "DBE_a_insura", "DBE_a_person", "DBE_a_insura1", "DBE_a_insura2"})
        qobject_cast<QLineEdit*>(m_named.value(QString::fromLatin1(e)))->setReadOnly(readOnly);
}

// m_closing is set first so the focus-out and tab-change handlers fired while the window closes do
// nothing.
void Treception_2_f::closeEvent(QCloseEvent* event) {
    m_closing = true;
    closeModuleWindow(this, event, [this] {
        QDir().mkpath(formFolder());
        IniFile ini(optionPath());
        IniFile::Update update(ini); // one replacement of the file holds everything of this close
        writeFormBounds(ini, normalBounds(this));
        // The switch is stored as -1 or 0 under the same key the constructor reads.
        ini.writeString(QStringLiteral("Search_Per_On_Change_reception_2_f"), QStringLiteral("Enabled"),
                        m_searchOnChange ? QStringLiteral("-1") : QStringLiteral("0"));
        update.commit();
    });
}

void Treception_2_f::refreshBuffers() {
    // Redraws every bound edit and combo from the buffers' current rows; the code calls it after
    // each programmatic change to a buffer field.
    m_hdrBinder->refresh();
    m_itmBinder->refresh();
    for (LookupCombo* c : m_combos)
        c->refresh();
}

// ---------------------------------------------------------------- modes and lists

void Treception_2_f::showBuffersInGrids(bool buffers) {
    // Index 1 shows the buffers. When shown, their counts go into the count labels and their grids
    // get translated titles and 100-pixel columns.
    m_hdrStack->setCurrentIndex(buffers ? 1 : 0);
    m_itmStack->setCurrentIndex(buffers ? 1 : 0);
    if (buffers) {
        m_rcHdr->setText(QStringLiteral(" Hdr=") + QString::number(m_rHdr->recordCount()));
        m_rcItm->setText(QStringLiteral(" Itm=") + QString::number(m_rItm->recordCount()));
        m_rHdrGrid->translateTitles();
        m_rHdrGrid->setColumnWidths(100);
        m_rItmGrid->translateTitles();
        m_rItmGrid->setColumnWidths(100);
    }
}

void Treception_2_f::setEditMode(bool edit) {
    // Browse-only and edit-only buttons are enabled oppositely, so only one set can be pressed at
    // a time.
    m_editMode = edit;
    showBuffersInGrids(edit);
    for (const char* b : {"BB_Insert", "BB_update", "BB_Delete", "BB_Print"})
        m_buttons.value(QString::fromLatin1(b))->setEnabled(!edit);
    for (const char* b : {"BB_Save", "BB_Cancel", "BB_Insert_Itm", "BB_Cancel_Itm", "BB_Delete_Itm"})
        m_buttons.value(QString::fromLatin1(b))->setEnabled(edit);
    m_navigator->setEnabled(edit);
}

void Treception_2_f::emptyBuffers() {
    // Pending edits are cancelled before removing: the header loses its current row, and the item
    // buffer is reopened if closed and then emptied whole.
    if (editing(*m_rHdr))
        m_rHdr->cancel();
    if (m_rHdr->isActive() && !m_rHdr->isEmpty())
        m_rHdr->deleteRecord();
    if (editing(*m_rItm))
        m_rItm->cancel();
    if (!m_rItm->isActive())
        m_rItm->open();
    m_rItm->emptyDataSet();
    m_navigator->setEnabled(false);
    refreshBuffers();
}

bool Treception_2_f::mayDiscardEdit() {
    // In browse mode nothing is pending, so no question is asked.
    if (!m_editMode)
        return true;
    return interaction().askYesNo(QStringLiteral("  اطلاعات در حال ویرایش ذخیره نشده است ، کنار گذاشته شود ؟  "));
}

void Treception_2_f::headerMoved() {
    // Runs on every scroll of the header list; a row with a blank id loads nothing.
    if (!m_hdrList->isActive() || m_hdrList->isEmpty())
        return;
    const QString id = currentText(*m_hdrList, u"id_hdr").trimmed();
    if (id.isEmpty())
        return;
    // Loads the items of the header under the cursor, then lays out their grid.
    openTable(*m_itmList, 2618, spParam({id, user()}));
    Set_DBG_Itm_Columns();
    const int cp = intOf(*m_hdrList, "cp");
    // A header with a person makes that person the selected one and reloads their sums.
    if (cp > 0) {
        programState().selected_cp = cp;
        programState().selected_np = currentText(*m_hdrList, u"np");
        openTable(*m_personSums, 2652, personSumsParam(QString::number(cp), QString(), user()));
        m_sumsBinder->refresh();
    }
    // The header sums are opened with operation 1533, and the parameter is logged first.
    const QString param = headerSumsParam(*m_hdrList, user());
    Write_Prog_Log(QStringLiteral("1533 ") + param);
    openTable(*m_sumAll, 1533, param);
    Set_DBG_sum_all_Captions();
}

void Treception_2_f::loadDayList() {
    // Headers of the server date.
    openTable(*m_hdrList, 2613, headerListByDateParam(programState().serverDate, user()));
    Set_DBG_Hdr_Columns();
}

void Treception_2_f::Set_DBG_Hdr_Columns() {
    // An empty list leaves the count label and the grid layout as they were.
    if (!hasRows(*m_hdrList))
        return;
    m_rcHdr->setText(QString::number(m_hdrList->recordCount()));
    // A saved layout keeps its widths; titles follow the fields by position either way.
    const bool saved = QFileInfo::exists(hdrLayoutPath()) && loadGridLayout(*m_hdrGrid, hdrLayoutPath());
    m_hdrGrid->translateTitles();
    if (!saved)
        m_hdrGrid->setColumnWidths(100);
}

void Treception_2_f::Set_DBG_Itm_Columns() {
    // An empty item list leaves the label and layout unchanged.
    if (!hasRows(*m_itmList))
        return;
    // Money fields are marked before the layout is loaded, since the layout file is read with the
    // same money field list.
    attachMoneyFields(*m_itmList, hdrItmListMoneyFields());
    m_rcItm->setText(QString::number(m_itmList->recordCount()));
    const bool saved = QFileInfo::exists(itmLayoutPath()) &&
                       loadGridLayout(*m_itmGrid, itmLayoutPath(), hdrItmListMoneyFields());
    m_itmGrid->translateTitles();
    if (!saved)
        m_itmGrid->setColumnWidths(100);
}

void Treception_2_f::Set_DBG_sum_all_Captions() {
    // Titles the sums grid with 110-pixel columns.
    titleGrid(*m_sumAllGrid, 110);
}

void Treception_2_f::searchIdOrDate() {
    // Empty text or a refused discard stops here. Otherwise edit mode ends, the buffers are
    // emptied and the item list is closed before the search.
    const QString text = m_searchIdDate->text().trimmed();
    if (text.isEmpty() || !mayDiscardEdit())
        return;
    setEditMode(false);
    emptyBuffers();
    m_itmList->close();
    // A date fills the headers of that date and the day sums (1532); a key fills the headers
    // matching it. Nothing leaves the header list as it was, with the items closed.
    switch (classifyHdrSearch(text)) {
    case HdrSearchKind::Date:
        openTable(*m_hdrList, 2613, headerListByDateParam(text, user()));
        Set_DBG_Hdr_Columns();
        openTable(*m_sumAll, 1532, spParam({text, user()}));
        Set_DBG_sum_all_Captions();
        break;
    case HdrSearchKind::Key:
        openTable(*m_hdrList, 2613, headerListByKeyParam(text, user()));
        Set_DBG_Hdr_Columns();
        break;
    case HdrSearchKind::Nothing:
        break;
    }
}

void Treception_2_f::saveGridConfig() {
    // Saves whichever grid each stack is showing, list or buffer, into the same two files; the
    // message appears only when both saves succeed.
    QDir().mkpath(formFolder());
    const bool hdr = saveGridLayout(m_hdrStack->currentIndex() == 0 ? *m_hdrGrid : *m_rHdrGrid, hdrLayoutPath());
    const bool itm = saveGridLayout(m_itmStack->currentIndex() == 0 ? *m_itmGrid : *m_rItmGrid, itmLayoutPath());
    if (hdr && itm)
        interaction().showMessage(QStringLiteral("Saved    "));
}

void Treception_2_f::loadGridConfig() {
    // Layouts are loaded into the list grids only, and only from files that exist.
    if (QFileInfo::exists(hdrLayoutPath()))
        loadGridLayout(*m_hdrGrid, hdrLayoutPath());
    if (QFileInfo::exists(itmLayoutPath()))
        loadGridLayout(*m_itmGrid, itmLayoutPath(), hdrItmListMoneyFields());
}

void Treception_2_f::deleteGridConfig() {
    // Each layout file that is removed is reported on its own.
    for (const QString& path : {hdrLayoutPath(), itmLayoutPath()})
        if (QFileInfo::exists(path) && QFile::remove(path))
            interaction().showMessage(QStringLiteral("Delete File :  ") + path + QStringLiteral(" Done "));
}

void Treception_2_f::openConfigFile() {
    // A refused discard stops everything, including opening the folder.
    if (!mayDiscardEdit())
        return;
    QDir().mkpath(formFolder());
    interaction().openPath(formFolder());
    if (!QFileInfo::exists(optionPath()))
        return;
    // The path is taken before close; closing rewrites the option file, so the file opened
    // afterwards holds the values just saved.
    const QString path = optionPath();
    close();
    interaction().openPath(path);
}

// ---------------------------------------------------------------- person

void Treception_2_f::searchPerson() {
    // Searches m_per for the typed text, then lays its grid over the header panel.
    const QString text = m_searchPer->text().trimmed();
    if (text.isEmpty())
        return;
    quickPersonSearch(*m_per, text);
    titleGrid(*m_perGrid, 100, 0, 200);
    // Laid over the header panel from the date's row down, inside the page.
    QWidget* page = m_perGrid->parentWidget();
    // Placement, e.g. panel height 500, page height 600, date row top 40: the height is
    // min(500-10, 600-40-5) = 490.
    const QPoint panel = m_pHdr->mapTo(page, QPoint(0, 0));
    const int top = m_named.value(QStringLiteral("DBE_sdate"))->mapTo(page, QPoint(0, 0)).y();
    m_perGrid->setGeometry(panel.x() + 5, top, m_pHdr->width() - 10,
                           qMin(m_pHdr->height() - 10, page->height() - top - 5));
    // Only a search with results turns PC1 to its first tab and shows the grid.
    if (hasRows(*m_per)) {
        m_pc1->setCurrentIndex(0);
        m_perGrid->show();
        m_perGrid->raise();
    } else {
        m_perGrid->hide();
    }
}

void Treception_2_f::searchEnter() {
    // Enter with results moves focus into the person grid. Without results the grid is hidden and
    // a quick add is offered; a returned cp above 0 becomes programState's selected person, while
    // hdrItmState is not touched.
    const QString text = m_searchPer->text().trimmed();
    if (text.isEmpty())
        return;
    searchPerson();
    if (hasRows(*m_per)) {
        m_perGrid->show();
        m_perGrid->setFocus();
        return;
    }
    m_perGrid->hide();
    Write_Prog_Log(QStringLiteral("check  c_permission=2465 _2465_per_insert_fast_one  "));
    const int cp = offerQuickPersonAdd(text);
    if (cp > 0)
        programState().selected_cp = cp;
}

void Treception_2_f::pickPerson() {
    // An empty list only hides the grid; a refused discard keeps the grid open.
    if (!hasRows(*m_per)) {
        m_perGrid->hide();
        return;
    }
    if (!mayDiscardEdit())
        return;
    ProgramState& ps = programState();
    const QString cp = currentText(*m_per, u"cp");
    const QString np = currentText(*m_per, u"np");
    // The person is written to the two boxes, programState and hdrItmState; changing to another
    // person resets the ceiling.
    m_selectedCp->setText(cp);
    m_selectedNp->setText(np);
    ps.selected_cp = int(keyOf(cp));
    ps.selected_np = np;
    HdrItmState& mine = hdrItmState();
    if (mine.cp != ps.selected_cp)
        forgetCeiling();
    mine.cp = ps.selected_cp;
    mine.np = ps.selected_np;
    m_searchPer->clear();
    m_perGrid->hide();
    // Lists load only for a person with cp above 0 and a name. Both the wait label and the
    // override cursor are cleared even when a load throws, so the cursor stack stays balanced.
    if (mine.cp > 0 && !mine.np.isEmpty()) {
        m_wait->setText(QStringLiteral("Pleas wait ..."));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        setEditMode(false);
        emptyBuffers();
        m_itmList->close();
        try {
            openTable(*m_personSums, 2652, personSumsParam(QString::number(mine.cp), QString(), user()));
            m_sumsBinder->refresh();
            // The header list shows this person's headers (2614), replacing the day list.
            openTable(*m_hdrList, 2614, spParam({QString::number(mine.cp), user()}));
            Set_DBG_Hdr_Columns();
        } catch (...) {
            m_wait->clear();
            QApplication::restoreOverrideCursor();
            throw;
        }
        m_wait->clear();
        QApplication::restoreOverrideCursor();
    }
    m_perGrid->hide();
}

void Treception_2_f::refreshPersonList() {
    // The button stays disabled while the shared person table is reloaded with its filter removed.
    m_refreshPer->setEnabled(false);
    m_searchPer->clear();
    DataSet& persons = mainTables().CDS_per;
    persons.setFiltered(false);
    const LoginSession& s = Login_Session();
    openTable(persons, 1511, spParam({s.machineId, s.shiftCodeText, s.branchCodeText, user()}));
    // The person grid is re-titled only when m_per is open.
    if (m_per->isActive())
        titleGrid(*m_perGrid, 100, 0, 200);
    m_refreshPer->setEnabled(true);
}

void Treception_2_f::newPersonWithNumber() {
    ProgramState& ps = programState();
    ps.person_cp_to_edit = 0;
    // A registration closed without a save leaves no person behind.
    ps.selected_cp = 0;
    Show_Person_Register_F();
    // Only a person actually registered goes on to numbering.
    if (ps.selected_cp <= 0)
        return;
    Write_Prog_Log(QStringLiteral("Check users_permission 2490  "));
    // With right 2490 the server assigns a file number, and an answer above 0 is shown. Without
    // it, the person form opens after the list is reloaded.
    if (hasPermission(2490)) {
        const qint64 number = execOperation(2490, spParam({QString::number(ps.selected_cp), user()}));
        if (number > 0)
            interaction().showMessage(newFileNumberMessage(number));
        refreshPersonList();
    } else {
        refreshPersonList();
        Show_Per_F();
    }
}

void Treception_2_f::forgetCeiling() {
    // Resets to a default ItemCeiling; called whenever the person, insurer, sub-insurer, loaded
    // header or tariff answer changes, so no ceiling carries over.
    m_ceiling = ItemCeiling();
}

// ---------------------------------------------------------------- editing

void Treception_2_f::BB_InsertClick() {
    // A new header needs a person chosen in this form; otherwise focus goes to the person search.
    const HdrItmState& mine = hdrItmState();
    if (mine.cp <= 0) {
        interaction().showMessage(QStringLiteral(" لطفا شخص انتخاب شود "));
        m_searchPer->setFocus();
        return;
    }
    // The buffers are emptied and the ceiling reset before the new header row is appended; id_hdr
    // is left unset, and the save path keys new headers on it.
    emptyBuffers();
    forgetCeiling();
    m_rHdr->append();
    auto set = [this](const char* f, const QString& v) { m_rHdr->fieldByName(QString::fromLatin1(f)).setAsString(v); };
    const LoginSession& s = Login_Session();
    set("cp", QString::number(mine.cp));
    set("sdate", programState().serverDate);
    set("c_shift", s.shiftCodeText);
    set("c_branch", s.branchCodeText);
    set("cp_technician", QStringLiteral("0"));
    if (programState().selected_cp_expert > 0)
        set("cp_expert", QString::number(programState().selected_cp_expert));
    // The default insurer is the first row of CDS_insura, or 0 when that list is empty.
    const int insurer =
        hasRows(mainTables().CDS_insura)
            ? int(keyOf(mainTables().CDS_insura.valueAt(0, mainTables().CDS_insura.fieldIndex(u"c_insura"))))
            : 0;
    set("c_insura", QString::number(insurer));
    // With an insurer, the sub-insurer view is narrowed to it and its first row becomes the
    // default.
    if (insurer > 0) {
        TableView* subInsurers = m_subInsurers;
        subInsurers->setFilter(Filter::eq(QStringLiteral("c_insura"), insurer));
        DataSet& subs = subInsurers->table();
        if (hasRows(subs))
            set("c_insura_sub", subs.valueAt(0, subs.fieldIndex(u"c_insura_sub")));
    }
    set("cc", QStringLiteral("0"));
    set("ccs", QStringLiteral("0"));
    // The expert search gets focus first, and edit mode switches the grids to the buffers.
    refreshBuffers();
    m_searchExpert->setFocus();
    setEditMode(true);
}

void Treception_2_f::BB_updateClick() {
    // Loads the header under the list cursor, then enters edit mode; with no header row the
    // buffers stay as they were but edit mode still starts.
    Load_Hdr_Itm_For_Edit();
    m_searchPer->setFocus();
    setEditMode(true);
}

void Treception_2_f::Load_Hdr_Itm_For_Edit() {
    // Runs only for a list row with an id; the ceiling is reset because a different header may be
    // loaded.
    if (!m_hdrList->isActive() || currentText(*m_hdrList, u"id_hdr").trimmed().isEmpty())
        return;
    forgetCeiling();
    startRecordEdit(*m_rHdr);
    // Twenty-three header fields are copied as text from the list row into the one buffer row,
    // then posted.
    for (const char* f : {"id_hdr", "cp", "cp_expert", "cp_exp_2", "cp_technician", "sdate", "c_insura",
                          "c_insura_sub", "cc", "ccs", "date_1", "date_2", "date_3", "date_4", "date_5", "date_6",
                          "descr", "c_shift", "c_branch", "ins_np", "ins_t", "edi_np", "edi_t"})
        m_rHdr->fieldByName(QString::fromLatin1(f)).setAsString(currentText(*m_hdrList, QString::fromLatin1(f)));
    m_rHdr->post();
    // Reloads the service list for this header's insurer before its items are shown.
    enterItemPanel();
    // Items are copied only when the item list's current row has an id; each list row becomes one
    // buffer row. A field missing from the list is written as empty, and each post runs the
    // ceiling test.
    if (m_itmList->isActive() && !currentText(*m_itmList, u"id_reception").trimmed().isEmpty()) {
        if (editing(*m_rItm))
            m_rItm->cancel();
        m_rItm->emptyDataSet();
        const QStringList fields{
            "id_reception", "id_hdr",      "cc",           "ccs",           "c_kind",     "cp_technician",
            "cs",           "onum",        "a_cost",       "a_insura",      "a_person",   "a_insura1",
            "a_insura2",    "a_discount",  "a_discount1",  "a_discount2",   "a_differ",   "a_tax",
            "a_expert",     "a_lab",       "a_help",       "cost",          "payment",    "c_pay",
            "c_bnk",        "expert_perc", "expert_ser_perc", "technician_perc", "technician_ser_perc",
            "descr",        "LNUM",        "UR",           "UL",            "LL",         "LR",
            "num_insura_ceiling", "finished", "insura_settle", "insura_send", "insura_deductions",
            "expert_settle"};
        for (int row = 0; row < m_itmList->recordCount(); ++row) {
            m_rItm->append();
            for (const QString& f : fields) {
                const int i = m_itmList->fieldIndex(f);
                m_rItm->fieldByName(f).setAsString(i >= 0 ? m_itmList->valueAt(row, i) : QString());
            }
            m_rItm->post();
        }
    }
    refreshBuffers();
    showBuffersInGrids(true);
}

void Treception_2_f::BB_Insert_ItmClick() {
    // A pending item is posted first, so its ceiling test runs before the new row is appended.
    if (editing(*m_rItm))
        m_rItm->post();
    if (!m_rItm->isActive())
        m_rItm->open();
    m_rItm->append();
    refreshBuffers();
    // pathFocus makes the move count as the user's own, so entering the category combo runs its
    // focus-in rules.
    pathFocus(m_named.value(QStringLiteral("DBLCB_nc_itm")));
    m_buttons.value(QStringLiteral("BB_Cancel_Itm"))->setEnabled(true);
}

void Treception_2_f::enterItemPanel() {
    // Skipped when the whole service list was loaded at start or no header row exists.
    if (m_showAll || !m_rHdr->isActive() || m_rHdr->isEmpty())
        return;
    const int insurer = intOf(*m_rHdr, "c_insura");
    const int subInsurer = intOf(*m_rHdr, "c_insura_sub");
    // With both insurer and sub-insurer above 0, the list is loaded for the header's codes with
    // two empty slots; otherwise the zero list is loaded and the user is asked to choose both.
    if (insurer > 0 && subInsurer > 0) {
        openTable(*m_serList, 1501,
                  spParam({hdrText("c_insura"), hdrText("c_insura_sub"), hdrText("cc"), hdrText("ccs"),
                           hdrText("cp_expert"), QString(), QString(), user()}));
        titleGrid(*m_serGrid, 80, 0, 500);
    } else {
        openTable(*m_serList, 1501, zeroServiceListParam(user()));
        titleGrid(*m_serGrid, 80, 0, 500);
        interaction().showMessage(tr_(QStringLiteral("Please choose insurance and insurance sub")));
    }
    refreshBuffers();
}

void Treception_2_f::leaveHeaderPanel() {
    // Runs only for a header row with a person and when the login's rights show person notes
    // automatically.
    if (!m_rHdr->isActive() || m_rHdr->isEmpty() || intOf(*m_rHdr, "cp") <= 0 || !runRights().showPersonNotesAuto)
        return;
    ProgramState& ps = programState();
    // The notes shown are those of the person chosen in this form; the window opens when operation
    // 2480 answers more than 1.
    ps.descr_cp = hdrItmState().cp;
    ps.descr_np = hdrItmState().np;
    if (execOperation(2480, spParam({QString::number(ps.descr_cp), user()})) > 1)
        Show_per_descr_f();
}

void Treception_2_f::insurerChosen() {
    // The ceiling is reset even when no insurer is chosen.
    forgetCeiling();
    const int insurer = intOf(*m_rHdr, "c_insura");
    if (insurer <= 0)
        return;
    TableView* subInsurers = m_subInsurers;
    // The sub-insurer view is narrowed to the chosen insurer, and its first row becomes the
    // header's sub-insurer.
    subInsurers->setFilter(Filter::eq(QStringLiteral("c_insura"), insurer));
    DataSet& subs = subInsurers->table();
    if (hasRows(subs)) {
        startRecordEdit(*m_rHdr);
        m_rHdr->fieldByName(u"c_insura_sub").setAsString(subs.valueAt(0, subs.fieldIndex(u"c_insura_sub")));
    }
    refreshBuffers();
    pathFocus(m_named.value(QStringLiteral("DBLCB_n_insura_sub")));
}

void Treception_2_f::categoryChosen(bool header) {
    // The header and the item share one sub-category view, so narrowing it for one narrows it for
    // the other.
    DataSet* record = header ? m_rHdr : m_rItm;
    const int cc = intOf(*record, "cc");
    if (cc <= 0)
        return;
    TableView* subCategories = m_subCategories;
    subCategories->setFilter(Filter::eq(QStringLiteral("cc"), cc));
    startRecordEdit(*record);
    // The sub-category is reset to 0 so one from another category is not kept.
    record->fieldByName(u"ccs").setAsString(QStringLiteral("0"));
    refreshBuffers();
    pathFocus(m_named.value(header ? QStringLiteral("DBLCB_ncs") : QStringLiteral("DBLCB_ncs_itm")));
}

bool Treception_2_f::itemThreeCodes() const {
    // True only when category, sub-category and kind are all above 0, the codes the service filter
    // needs.
    return intOf(*m_rItm, "cc") > 0 && intOf(*m_rItm, "ccs") > 0 && intOf(*m_rItm, "c_kind") > 0;
}

bool Treception_2_f::serviceListFilterable() const {
    // A service list without these columns cannot be narrowed: it is shown whole.
    for (const char* f : {"cc", "ccs", "c_kind", "ns"})
        if (!m_serList->hasField(QString::fromLatin1(f)))
            return false;
    return true;
}

void Treception_2_f::kindChosen() {
    // The filter is dropped first, so without rows, codes or the needed columns the whole list
    // stays visible.
    m_serList->setFiltered(false);
    if (hasRows(*m_serList) && itemThreeCodes() && serviceListFilterable()) {
        m_serList->setFilter(serviceFilter(intOf(*m_rItm, "cc"), intOf(*m_rItm, "ccs"), intOf(*m_rItm, "c_kind")));
        m_serList->setFiltered(true);
    }
}

void Treception_2_f::serviceSearchChanged() {
    // Text with all three codes narrows by text and codes; empty text narrows by the codes alone
    // (each 0 when unset); text without the codes leaves the list whole.
    const QString text = m_searchSer->text().trimmed();
    m_serList->setFiltered(false);
    if (hasRows(*m_serList) && serviceListFilterable()) {
        if (!text.isEmpty() && itemThreeCodes()) {
            m_serList->setFilter(
                serviceFilter(intOf(*m_rItm, "cc"), intOf(*m_rItm, "ccs"), intOf(*m_rItm, "c_kind"), text));
            m_serList->setFiltered(true);
        } else if (text.isEmpty()) {
            m_serList->setFilter(serviceFilter(intOf(*m_rItm, "cc"), intOf(*m_rItm, "ccs"), intOf(*m_rItm, "c_kind")));
            m_serList->setFiltered(true);
        }
    }
    QWidget* ul = m_named.value(QStringLiteral("DBE_UL"));
    // The grid starts at the tooth boxes' row, at most 1000 wide and kept inside the panel: panel
    // 800 wide with UL at x 300 gives width 800 and left qBound(0, 300, 0) = 0.
    const int width = qMin(1000, m_pItm->width());
    m_serGrid->setGeometry(qBound(0, ul->x(), m_pItm->width() - width), ul->y(), width,
                           m_pItm->height() - ul->y() - 5);
    // The grid is shown only when the list, filtered or not, has rows.
    m_serGrid->setVisible(hasRows(*m_serList));
    if (m_serGrid->isVisible())
        m_serGrid->raise();
}

void Treception_2_f::pickService() {
    // A picked service fills cs, the search text is cleared and focus moves to the count; the grid
    // hides either way.
    if (hasRows(*m_serList)) {
        startRecordEdit(*m_rItm);
        m_rItm->fieldByName(u"cs").setAsString(currentText(*m_serList, u"cs"));
        m_searchSer->clear();
        refreshBuffers();
        pathFocus(m_onum);
    }
    m_serGrid->hide();
}

void Treception_2_f::expertSearchChanged() {
    TableView* experts = m_experts;
    const QString text = m_searchExpert->text().trimmed();
    // The expert list can be searched only when it has vo and name_expert. A text for which
    // expertSearchFilter gives no filter clears the filter and hides the grid.
    const bool filterable = experts->table().hasField(u"vo") && experts->table().hasField(u"name_expert");
    const std::optional<Filter> filter = expertSearchFilter(text, experts->table().hasField(u"code_expert"));
    if (!filter || !filterable) {
        experts->setFilter(Filter());
        m_expertGrid->hide();
        return;
    }
    experts->setFilter(*filter);
    // Over the expert and date boxes, as wide as the three together, kept inside the panel.
    QWidget* sdate = m_named.value(QStringLiteral("DBE_sdate"));
    QWidget* combo = m_named.value(QStringLiteral("DBLCB_n_expert"));
    QWidget* code = m_named.value(QStringLiteral("DBE_cp_expert"));
    // Width example: combo 150, code 60, date 90 gives 305, capped at the panel's width; left is
    // the leftmost of the three, clamped to 0..panel width-305.
    const int width = qMin(combo->width() + code->width() + sdate->width() + 5, m_pHdr->width());
    const int left = qBound(0, qMin(combo->x(), qMin(code->x(), sdate->x())), m_pHdr->width() - width);
    m_expertGrid->setGeometry(left, sdate->y(), width, m_pHdr->height() - sdate->y() - 5);
    m_expertGrid->setVisible(hasRows(experts->table()));
    if (m_expertGrid->isVisible())
        m_expertGrid->raise();
}

void Treception_2_f::pickExpert() {
    // A picked expert's cp goes into the header, the search and grid are cleared and focus moves
    // to the date.
    TableView* experts = m_experts;
    DataSet& list = experts->table();
    if (hasRows(list)) {
        startRecordEdit(*m_rHdr);
        m_rHdr->fieldByName(u"cp_expert").setAsString(currentText(list, u"cp"));
        m_searchExpert->clear();
        m_expertGrid->hide();
        refreshBuffers();
        pathFocus(m_named.value(QStringLiteral("DBE_sdate")));
    }
    m_expertGrid->hide();
}

// ---------------------------------------------------------------- pricing

void Treception_2_f::Get_Itm_Tariff() {
    // Pricing needs an item row whose count is above 0.
    if (!m_rItm->isActive() || m_rItm->isEmpty() || itemCount(*m_rItm) <= 0)
        return;
    Write_Prog_Log(QStringLiteral(" گرفتن تعرفه  "));
    Write_Prog_Log(QStringLiteral(
        " sp_param =@sdat ,@cp , @cs , @c_insura , @c_insura_sub , @cp_expert , @cp_den_lab , @lucp  "));
    // Asks for the tariff with the header and item values (1530), after logging the parameter
    // order.
    openTable(*m_serCost, 1530, itemTariffParam(*m_rHdr, *m_rItm, user()));
    if (!itemTariffUsable(*m_serCost)) {
        // An answer that prices nothing says nothing of the ceiling either.
        forgetCeiling();
        return;
    }
    // The item is priced from the answer, and the ceiling returned with the price replaces the old
    // one for later tests.
    startRecordEdit(*m_rItm);
    m_ceiling = priceItemFromTariff(*m_rItm, *m_serCost, itemCount(*m_rItm));
    refreshBuffers();
}

void Treception_2_f::ceilingTest(bool whileStoring) {
    // Nothing happens unless the ceiling says the item's insured amount is too high.
    if (!ceilingExceeded(m_ceiling, *m_rItm))
        return;
    interaction().showMessage(ceilingMessage(tr_(QStringLiteral("Insurance restrictions")), m_ceiling.remain));
    startRecordEdit(*m_rItm);
    // a_insura is lowered to the remaining ceiling. Only while storing is the money recalculated
    // here, since leaveAmount recalculates after its own call.
    m_rItm->fieldByName(u"a_insura").setAsString(m_ceiling.remain.toText());
    if (whileStoring)
        Calc_Itm_Money(*m_rItm);
}

void Treception_2_f::leaveAmount(QLineEdit* edit) {
    // Only leaving a_insura tests the ceiling; every marked amount is recalculated.
    if (!m_rItm->isActive() || m_rItm->isEmpty())
        return;
    if (edit->objectName() == u"DBE_a_insura")
        ceilingTest(false);
    startRecordEdit(*m_rItm);
    Calc_Itm_Money(*m_rItm);
    refreshBuffers();
}

void Treception_2_f::applyPercent(QLineEdit* box) {
    // Works only while an item is being edited; an unreadable percent or cost gives no discount
    // and changes nothing.
    if (!editing(*m_rItm))
        return;
    const std::optional<Money> discount = discountFromPercent(box->text(), hdrItmAmount(itmText("a_cost")));
    if (!discount)
        return;
    const QString name = box->objectName();
    // The box name picks the field: E_discount_perc gives a_discount, E_discount1_perc gives
    // a_discount1, any other gives a_discount2.
    const char* field = name == u"E_discount_perc" ? "a_discount" : name == u"E_discount1_perc" ? "a_discount1" : "a_discount2";
    m_rItm->fieldByName(QString::fromLatin1(field)).setAsString(discount->toText());
    refreshBuffers();
    QWidget* target = m_named.value(QStringLiteral("DBE_") + QLatin1String(field));
    // The discount box is marked as edited and gets focus, so leaving it later runs the money
    // rule.
    m_amountEdited = target;
    pathFocus(target);
}

// ---------------------------------------------------------------- save

void Treception_2_f::BB_SaveClick() {
    // Checks run before anything is written; any refusal leaves the buffers and edit mode
    // untouched.
    if (!Check_Hdr_Itm_Before_Save())
        return;
    Save_Hdr_Itm();
    HdrItmState& s = hdrItmState();
    Write_Prog_Log(QStringLiteral("reception_hdr_save_result=") + QString::number(s.hdr_result) +
                   QStringLiteral("reception_itm_save_result=") + QString::number(s.itm_result));
    // A failed header save or a refused item keeps edit mode so the user can correct and save
    // again.
    if (s.hdr_result <= 0 || m_itemsRefused)
        return;
    showBuffersInGrids(false);
    loadDayList();
    // The saved header is located in the reloaded day list, which also reloads its items through
    // headerMoved.
    if (hasRows(*m_hdrList))
        m_hdrList->locate({QStringLiteral("id_hdr")}, {QString::number(s.hdr_result)});
    Set_DBG_Hdr_Columns();
    Set_DBG_Itm_Columns();
    setEditMode(false);
    if (editing(*m_rItm))
        m_rItm->cancel();
    m_rItm->emptyDataSet();
    refreshBuffers();
}

void Treception_2_f::postItemBuffer() {
    // Posts a pending item, dropping a new row that blankItem finds untouched.
    if (!editing(*m_rItm))
        return;
    // The blank row a new item leaves behind is no item.
    if (m_rItm->state() == DataSet::State::Insert && blankItem(*m_rItm))
        m_rItm->cancel();
    else
        m_rItm->post();
}

bool Treception_2_f::Check_Hdr_Itm_Before_Save() {
    // Both buffers are posted first so the checks see what was typed.
    if (editing(*m_rHdr))
        m_rHdr->post();
    postItemBuffer();
    if (!m_rHdr->isActive() || m_rHdr->isEmpty())
        return false;
    // An id of 0 marks a new header: it is checked with 2607, and a stored one with 2608 with the
    // id first.
    const qint64 id = keyOf(hdrText("id_hdr"));
    const QStringList header = headerCheckValues(*m_rHdr, user());
    const bool fresh = id == 0;
    if ((fresh ? execOperation(2607, spParam(header))
               : execOperation(2608, spParam(QStringList{hdrText("id_hdr")} + header))) < 1)
        return false;
    // Each item row is visited by 1-based record number and checked with 2558 for a new header or
    // 2559 otherwise; the first answer below 1 stops the save.
    for (int row = 0; row < m_rItm->recordCount(); ++row) {
        m_rItm->setRecNo(row + 1);
        if (execOperation(fresh ? 2558 : 2559, spParam(itemCheckValues(*m_rHdr, *m_rItm, fresh, user()))) < 1)
            return false;
    }
    return true;
}

void Treception_2_f::Save_Hdr_Itm() {
    HdrItmState& s = hdrItmState();
    // Results and the refusal flag are reset so a failed save never reports an earlier one.
    s.hdr_result = 0;
    s.itm_result = 0;
    m_itemsRefused = false;
    const qint64 id = keyOf(hdrText("id_hdr"));
    const QStringList header = headerWriteValues(*m_rHdr, user());
    // A new header is inserted (2610) and a stored one updated (2611); a negative id leaves
    // hdr_result at 0 and the save ends.
    if (id == 0)
        s.hdr_result = execOperation(2610, spParam(header));
    else if (id > 0)
        s.hdr_result = execOperation(2611, spParam(QStringList{hdrText("id_hdr")} + header));
    if (s.hdr_result <= 0)
        return;
    if (id == 0) {
        // The header is stored: a second save updates it instead of adding another.
        startRecordEdit(*m_rHdr);
        m_rHdr->fieldByName(u"id_hdr").setAsString(QString::number(s.hdr_result));
        m_rHdr->post();
    }
    const QString key = QString::number(s.hdr_result);
    const int count = m_rItm->recordCount();
    QList<bool> stored;
    // Whether each row is already stored is fixed before saving, choosing update (2616) or insert
    // (2615) per row.
    for (int row = 0; row < count; ++row)
        stored << (keyOf(m_rItm->valueAt(row, m_rItm->fieldIndex(u"id_reception"))) > 0);
    // The row lambda moves the buffer to that row, then builds its values with the saved header
    // key; the server's answer is read from s_result.
    MultiRowSave save([&stored](int row) { return OpNumber(stored.at(row) ? 2616 : 2615); },
                      [&](int row) {
                          m_rItm->setRecNo(row + 1);
                          return spParam(itemWriteValues(*m_rItm, key, user()));
                      },
                      QStringLiteral("s_result"));
    const int refused = postRowsShowingFailure(save, count);
    // Each written row gets its new id, if it was new, and the header key, then is posted;
    // itm_result ends as the key of the last written row.
    for (int row = 0; row < count; ++row) {
        if (!save.isWritten(row))
            continue;
        s.itm_result = save.key(row).toLongLong();
        m_rItm->setRecNo(row + 1);
        m_rItm->edit();
        if (!stored.at(row))
            m_rItm->fieldByName(u"id_reception").setAsString(save.key(row));
        m_rItm->fieldByName(u"id_hdr").setAsString(key);
        m_rItm->post();
    }
    // A value from 0 to count-1 marks a refused row: itm_result is zeroed and m_itemsRefused keeps
    // BB_SaveClick in edit mode.
    if (refused >= 0 && refused < count) {
        s.itm_result = 0;
        m_itemsRefused = true;
        // What the server holds of the header now shows in its item list.
        openTable(*m_itmList, 2618, spParam({key, user()}));
        showBuffersInGrids(true);
    }
    refreshBuffers();
}

// ---------------------------------------------------------------- delete, cancel, return

void Treception_2_f::BB_DeleteClick() {
    // Deletes the header under the list cursor after confirmation; a server answer of 0 or less
    // changes nothing.
    if (!m_hdrList->isActive())
        return;
    const QString id = currentText(*m_hdrList, u"id_hdr").trimmed();
    if (id.isEmpty())
        return;
    if (!interaction().askYesNo(QStringLiteral("  Delete Hdr Record :  ") + id + QStringLiteral("   ? ")))
        return;
    if (execOperation(2612, spParam({id, user()})) <= 0)
        return;
    // The day list is reloaded; if it did not open, the item list is closed too.
    loadDayList();
    if (!m_hdrList->isActive())
        m_itmList->close();
    showBuffersInGrids(false);
    Set_DBG_Hdr_Columns();
    Set_DBG_Itm_Columns();
}

void Treception_2_f::BB_Delete_ItmClick() {
    // A row stored under a stored header is deleted on the server first; declining or a refusal
    // leaves the buffer row.
    if (!m_rItm->isActive() || m_rItm->isEmpty())
        return;
    const qint64 item = keyOf(itmText("id_reception"));
    const qint64 header = keyOf(hdrText("id_hdr"));
    if (item > 0 && header > 0) {
        if (!interaction().askYesNo(QStringLiteral("  Delete Itm Record :  ") + QString::number(item) +
                                    QStringLiteral("   ? ")))
            return;
        if (execOperation(2617, spParam({QString::number(header), QString::number(item), user()})) <= 0)
            return;
    }
    // A new row is just dropped; a stored row has its edit cancelled and is removed from the
    // buffer.
    if (editing(*m_rItm) && m_rItm->state() == DataSet::State::Insert) {
        m_rItm->cancel();
    } else {
        if (editing(*m_rItm))
            m_rItm->cancel();
        m_rItm->deleteRecord();
    }
    refreshBuffers();
}

void Treception_2_f::BB_CancelClick() {
    // Discards both buffers and returns to the day list in browse mode.
    showBuffersInGrids(false);
    loadDayList();
    setEditMode(false);
    emptyBuffers();
}

void Treception_2_f::BB_Cancel_ItmClick() {
    // Cancels only the current item's pending changes; posted rows stay.
    if (editing(*m_rItm))
        m_rItm->cancel();
    refreshBuffers();
}

void Treception_2_f::returnToPerson(int operation) {
    // Needs an item and header both already stored; the operation number comes from the menu
    // entry.
    const qint64 item = keyOf(itmText("id_reception"));
    if (item <= 0 || keyOf(hdrText("id_hdr")) <= 0) {
        interaction().showMessage(tr_(QStringLiteral("The record must be in edit mode")));
        return;
    }
    if (!interaction().askYesNo(tr_(QStringLiteral("return to person")) + QStringLiteral("  ") +
                                QString::number(item) + QStringLiteral("   ? ")))
        return;
    // The item id, a fixed marker text and the user go to the chosen operation.
    if (execOperation(operation, spParam({QString::number(item), QStringLiteral("--RETERUN--"), user()})) > 0)
        interaction().showMessage(QStringLiteral(" RETERUN Done "));
}

// ---------------------------------------------------------------- money

void Treception_2_f::loadPersonItems(int cp) {
    // Loads the person's items (2620) and sums (2652) into the all-items page.
    openTable(*m_allItems, 2620, spParam({QString::number(cp), user()}));
    openTable(*m_personSums, 2652, personSumsParam(QString::number(cp), QString(), user()));
    m_sumsBinder->refresh();
    titleGrid(*m_allItemsGrid, 100);
}

void Treception_2_f::refreshAllItems() {
    // A selected person of 0 shows a message; any other value is loaded.
    const int cp = programState().selected_cp;
    if (cp == 0) {
        interaction().showMessage(tr_(QStringLiteral("Please select a person")));
        return;
    }
    loadPersonItems(cp);
}

void Treception_2_f::settleItem() {
    // Enter on an all-items row settles that item after confirmation (2651), then reloads the list
    // for that row's person.
    if (!hasRows(*m_allItems))
        return;
    const QString id = currentText(*m_allItems, u"id_reception");
    const QString cp = currentText(*m_allItems, u"cp");
    if (!interaction().askYesNo(QStringLiteral("  تسویه انجام شود ؟  ") + id + QStringLiteral("   ? ")))
        return;
    if (execOperation(2651, spParam({cp, id, user()})) <= 0)
        return;
    programState().selected_cp = int(keyOf(cp));
    refreshAllItems();
}

void Treception_2_f::automaticSettlement() {
    // Runs the settlement for the selected person; only a result above 0 reloads the page.
    const int cp = programState().selected_cp;
    if (cp == 0) {
        interaction().showMessage(tr_(QStringLiteral("Please select a person")));
        return;
    }
    if (!interaction().askYesNo(QStringLiteral("  تسویه اتوماتیک انجام شود  ؟  ")))
        return;
    if (Run_Automatic_Settlement(QString::number(cp)) <= 0)
        return;
    loadPersonItems(cp);
}

void Treception_2_f::handOffPayment(bool deposit) {
    // The header's person, when above 0, becomes the selected one before the payment window opens.
    ProgramState& ps = programState();
    if (m_rHdr->isActive() && intOf(*m_rHdr, "cp") > 0)
        ps.selected_cp = intOf(*m_rHdr, "cp");
    PaymentHandOff handOff;
    handOff.cp = ps.selected_cp;
    // Pay and bank codes and the payment amount come from the current item row.
    handOff.c_pay = intOf(*m_rItm, "c_pay");
    handOff.c_bnk = intOf(*m_rItm, "c_bnk");
    handOff.amount = hdrItmAmount(itmText("payment"));
    deposit ? Show_deposit_f(handOff) : Show_cheque_f(handOff);
}

void Treception_2_f::showRemain() {
    // Shows the person's remaining amounts (2661) in a modal data window.
    const int cp = programState().selected_cp;
    if (cp == 0) {
        interaction().showMessage(tr_(QStringLiteral("Please select a person")));
        return;
    }
    TData_Show_F window(this);
    openTable(*window.CDS_Data(), 2661, spParam({QString::number(cp), user()}));
    window.exec();
}

void Treception_2_f::sumThisFactor() {
    // A pending item is posted first, so the sum includes what was just typed; a blank new row is
    // dropped.
    postItemBuffer();
    interaction().showMessage(sumThisFactorMessage(Sum_Itm_Cost_Payment(*m_rItm)));
    refreshBuffers();
}

void Treception_2_f::insuraCeiling() {
    // The header's person, insurer and sub-insurer, each when above 0, are passed to the ceiling
    // window through programState.
    ProgramState& ps = programState();
    if (m_rHdr->isActive() && !m_rHdr->isEmpty()) {
        if (intOf(*m_rHdr, "cp") > 0)
            ps.selected_cp = intOf(*m_rHdr, "cp");
        if (intOf(*m_rHdr, "c_insura") > 0)
            ps.ceiling_c_insura = intOf(*m_rHdr, "c_insura");
        if (intOf(*m_rHdr, "c_insura_sub") > 0)
            ps.ceiling_c_insura_sub = intOf(*m_rHdr, "c_insura_sub");
    }
    // A number chosen for an earlier item is never offered again.
    ps.selected_insura_ceiling_num.clear();
    Show_insura_ceiling_f();
    const QString number = ps.selected_insura_ceiling_num;
    if (number.isEmpty())
        return;
    // A chosen number is written into the current item only after the user confirms it.
    if (!interaction().askYesNo(letterNumberQuestion(number)))
        return;
    startRecordEdit(*m_rItm);
    m_rItm->fieldByName(u"num_insura_ceiling").setAsString(number);
    refreshBuffers();
}

void Treception_2_f::print(const QString& templateName, int mode) {
    // Every template is looked up under the program folder's FR area for Reception_2; mode chooses
    // print, preview, design or folder.
    Print_Report(clientConfig().programFolder, QStringLiteral("FR"), QStringLiteral("Reception_2"), mode,
                 templateName);
}

// ---------------------------------------------------------------- keys and focus

// A count or amount the user changed is priced or checked once, when the box is left.
void Treception_2_f::leaveEditedBox(QWidget* widget) {
    // A count edit is priced once and its mark cleared; an amount edit runs the money rule once.
    if (widget == m_onum && m_countEdited) {
        m_countEdited = false;
        Get_Itm_Tariff();
    }
    if (widget == m_amountEdited) {
        m_amountEdited = nullptr;
        leaveAmount(static_cast<QLineEdit*>(widget));
    }
}

void Treception_2_f::pathFocus(QWidget* widget) {
    // m_pathMove is true only while setFocus runs, so the focus events it delivers count as the
    // user's own move.
    if (!widget)
        return;
    m_pathMove = true;
    widget->setFocus(Qt::TabFocusReason);
    m_pathMove = false;
}

// A focus change the user made: a click, a shortcut, the Tab key or the Enter
// path. Qt's own moves (a page hidden by a tab switch, a window closing) are not.
bool Treception_2_f::userFocus(Qt::FocusReason reason) const {
    // Nothing counts while the window closes.
    if (m_closing)
        return false;
    if (m_pathMove || reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason)
        return true;
    // Tab reasons count only when eventFilter saw a Tab or Backtab key press just before; other
    // reasons, such as a page hidden by a tab switch, do not.
    return m_tabPressed && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason);
}

bool Treception_2_f::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only widgets are handled; other objects go to the base filter.
    if (!widget)
        return QWidget::eventFilter(watched, event);
    // Enter is checked in this order: person search, key-or-date box, all-items grid, list grids,
    // service and expert search, percent boxes, then the Enter path. Returning true consumes the
    // key.
    if (isEnterPress(event)) {
        if (widget == m_searchPer) {
            // Enter in an empty person search box passes through unhandled.
            if (m_searchPer->text().trimmed().isEmpty())
                return false;
            searchEnter();
            return true;
        }
        if (widget == m_searchIdDate) {
            searchIdOrDate();
            return true;
        }
        if (widget == m_allItemsGrid) {
            settleItem();
            return true;
        }
        // Enter in these grids is swallowed; loading for edit needs a double click.
        if (widget == m_hdrGrid || widget == m_itmGrid || widget == m_rHdrGrid || widget == m_rItmGrid)
            return true;
        // With text and matching services, Enter moves into the service grid; otherwise it moves
        // to the service code box.
        if (widget == m_searchSer) {
            if (!m_searchSer->text().trimmed().isEmpty() && hasRows(*m_serList))
                pathFocus(m_serGrid);
            else
                pathFocus(m_named.value(QStringLiteral("DBE_cs")));
            return true;
        }
        if (widget == m_searchExpert) {
            TableView* experts = m_experts;
            if (!m_searchExpert->text().trimmed().isEmpty() && hasRows(experts->table()))
                pathFocus(m_expertGrid);
            else
                pathFocus(m_named.value(QStringLiteral("DBE_cp_expert")));
            return true;
        }
        // Matches names starting with E and ending in _perc, the three discount boxes;
        // DBE_expert_perc starts with D and follows the Enter path instead.
        if (widget->objectName().endsWith(QStringLiteral("_perc")) && widget->objectName().startsWith(u'E')) {
            applyPercent(static_cast<QLineEdit*>(widget));
            return true;
        }
        if (m_enterPath.contains(widget)) {
            // Leaving by Enter does what leaving does, then follows the path.
            leaveEditedBox(widget);
            QWidget* next = m_named.value(m_enterPath.value(widget));
            // A disabled target leaves focus where it is, but Enter is still consumed.
            if (next && next->isEnabled())
                pathFocus(next);
            return true;
        }
    }
    // A double click in the key-or-date box searches like Enter.
    if (widget == m_searchIdDate && event->type() == QEvent::MouseButtonDblClick) {
        searchIdOrDate();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Every key press records whether it was Tab, for userFocus; m_tabPressed is cleared at
        // the next focus-in.
        m_tabPressed = key == Qt::Key_Tab || key == Qt::Key_Backtab;
        // Typing into an amount marks it for the money rule when it is left.
        for (const char* name : moneyEdits)
            if (widget == m_named.value(QString::fromLatin1(name)))
                m_amountEdited = widget;
    }
    // Editable line edits turn white on focus and back to sky blue on leaving; the key-or-date box
    // keeps its own colour.
    if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const QString name = widget->objectName();
        if (qobject_cast<QLineEdit*>(widget) && widget != m_searchIdDate &&
            !static_cast<QLineEdit*>(widget)->isReadOnly())
            setBaseColour(widget, Qt::white);
        const bool byUser = userFocus(reason);
        m_tabPressed = false;
        // Rules that fill or narrow lookups run only on the user's own focus moves.
        if (byUser) {
            // Entering a percent box clears it for a new value.
            if (name.endsWith(QStringLiteral("_perc")) && name.startsWith(u'E'))
                static_cast<QLineEdit*>(widget)->clear();
            // The first user focus inside the item panel reloads the service list for the current
            // header.
            if (inside(widget, m_pItm) && !m_inItemPanel) {
                m_inItemPanel = true;
                enterItemPanel();
            }
            TableView* subInsurers = m_subInsurers;
            TableView* subCategories = m_subCategories;
            if (name == u"DBLCB_n_insura_sub") {
                const int insurer = intOf(*m_rHdr, "c_insura");
                // The sub-insurer view follows the header's insurer; an insurer at 0 or below
                // filters on 0. The first sub-insurer is written only while the header is being
                // edited.
                subInsurers->setFilter(Filter::eq(QStringLiteral("c_insura"), qMax(insurer, 0)));
                if (insurer > 0 && editing(*m_rHdr) && hasRows(subInsurers->table()))
                    m_rHdr->fieldByName(u"c_insura_sub")
                        .setAsString(subInsurers->table().valueAt(
                            0, subInsurers->table().fieldIndex(u"c_insura_sub")));
                refreshBuffers();
            } else if (name == u"DBLCB_ncs") {
                subCategories->setFilter(Filter::eq(QStringLiteral("cc"), qMax(intOf(*m_rHdr, "cc"), 0)));
            } else if (name == u"DBLCB_ncs_itm") {
                const int cc = intOf(*m_rItm, "cc");
                subCategories->setFilter(Filter::eq(QStringLiteral("cc"), qMax(cc, 0)));
                DataSet& subs = subCategories->table();
                // The item's first sub-category is filled in only when a category is set, none is
                // chosen yet, and the item is being edited.
                if (cc > 0 && editing(*m_rItm) && intOf(*m_rItm, "ccs") <= 0 && hasRows(subs))
                    m_rItm->fieldByName(u"ccs").setAsString(subs.valueAt(0, subs.fieldIndex(u"ccs")));
                refreshBuffers();
            } else if (name == u"DBLCB_n_kind") {
                DataSet& kinds = mainTables().lookup_ser_cost_c_kind;
                // The first kind is filled in only when the edited item has no kind yet.
                if (editing(*m_rItm) && intOf(*m_rItm, "c_kind") <= 0 && hasRows(kinds))
                    m_rItm->fieldByName(u"c_kind").setAsString(kinds.valueAt(0, kinds.fieldIndex(u"c_combo")));
                refreshBuffers();
            } else if (name == u"DBLCB_ns") {
                // Entering the service combo shows the whole list, then narrows it if the three
                // codes are set; otherwise the user is sent back to the category combo.
                m_serList->setFiltered(false);
                if (hasRows(*m_serList)) {
                    if (itemThreeCodes()) {
                        kindChosen();
                    } else {
                        interaction().showMessage(chooseCategoryMessage);
                        pathFocus(m_named.value(QStringLiteral("DBLCB_nc_itm")));
                    }
                }
            } else if (widget == m_searchSer) {
                if (!itemThreeCodes()) {
                    interaction().showMessage(chooseCategoryMessage);
                    pathFocus(m_named.value(QStringLiteral("DBLCB_nc_itm")));
                }
            } else if (widget == m_onum && m_onum->text().isEmpty() && editing(*m_rItm)) {
                m_rItm->fieldByName(u"onum").setAsString(QStringLiteral("1"));
                refreshBuffers();
                m_countEdited = true;
            }
        }
    }
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (qobject_cast<QLineEdit*>(widget) && widget != m_searchIdDate &&
            !static_cast<QLineEdit*>(widget)->isReadOnly())
            setBaseColour(widget, skyBlue);
        // Leaving the person grid hides it and drops the shared person table's filter.
        if (widget == m_perGrid && !m_closing) {
            mainTables().CDS_per.setFiltered(false);
            m_perGrid->hide();
        }
        // Leaving the service or expert grid drops its filter and hides it.
        if ((widget == m_serGrid || widget == m_expertGrid) && !m_closing) {
            if (widget == m_serGrid)
                m_serList->setFiltered(false);
            else
                m_experts->setFilter(Filter());
            widget->hide();
        }
        // Only the user's own leaving acts: a closing window or another program taking the focus does not.
        if (userFocus(reason) && isVisible()) {
            leaveEditedBox(widget);
            // The header panel is left only when the widget now holding focus is outside it.
            if (inside(widget, m_pHdr) && !inside(QApplication::focusWidget(), m_pHdr))
                leaveHeaderPanel();
        }
    }
    // Every event, handled or not, also reaches the base filter unless returned above.
    return QWidget::eventFilter(watched, event);
}

} // namespace kv
