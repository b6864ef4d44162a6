/*
 * Runs the general reception window: one header record in m_hdr, the row being edited in the
 * one-record table m_ui, and the posted rows in m_itm, each tied to its boxes by a FieldBinder and
 * lookup combos. Lookup lists are created empty in the constructor and opened on the first show,
 * after which lookup fields are added and the three tables opened. A person is found through
 * operation 4312, and a row is priced by the ceiling query 2671 and then the tariff 4326; it joins
 * m_itm only after 4330 and 4331. Saving runs the header and row operations 4333/4334 and
 * 4337/4338 once as a check and once to write, then reloads through 4317 and 4318. The state from
 * receptionAllState() carries the person, the chosen header and the last save results across calls
 * and across openings of the window.
 */
#include "receptionforms/internal/reception_all_f.h"
#include "receptionforms/internal/receptionkit.h"
#include "receptionforms/internal/receptionparams.h"

#include "core/base/errors.h"
#include "core/base/helpers.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"
#include "core/data/tablehelpers.h"
#include "core/net/multirowsave.h"
#include "core/net/spparam.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/gridlayout.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "core/ui/quickperson.h"
#include "core/ui/windowparts.h"
#include "core/ui/workingrecord.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

using namespace receptionkit;

// A function-local static: one instance is made on the first call and lives until the program
// ends, so a reopened window finds the cp, np and id_hdr the last one left.
ReceptionAllState& receptionAllState() {
    static ReceptionAllState state;
    return state;
}

namespace {

const QString formName = QStringLiteral("reception_all_f");
// Used as the line break inside the tooltips and messages built in this file.
const QString LfCr = QStringLiteral("\n\r");
// Shown both when the editor row is not ready to add and when a save finds no header or incomplete
// rows.
const QString emptyRowsMessage =
    QStringLiteral(" قلمهای فاکتور خالی میباشد و یا تعداد و سرویس  انتخاب نشده  ");

QString user() {
    return Login_Session().userCodeText;
}

// A table that is only browsing is left alone, so callers may use this before reading values
// without checking the table's state first.
void postIfEditing(DataSet& ds) {
    if (editing(ds))
        ds.post();
}

// Shows only the named fields of a table (set before the table opens).
void shownFields(DataSet& t, const QStringList& fields) {
    // The match is exact and case-sensitive, so a field whose name differs only in case ends up
    // hidden.
    for (int i = 0; i < t.fieldCount(); ++i)
        t.fieldDef(i).visible = fields.contains(t.fieldDef(i).name);
}

// A width of 0 or less leaves the box free to size with its layout.
QLineEdit* box(const char* name, QWidget* parent, int width = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

} // namespace

// buildTables runs before any widget is made because grids, binders and combos take the tables by
// pointer; buildEditorPage also creates m_moneyPanel and m_paymentPanel, which are hidden further
// down.
Treception_all_f::Treception_all_f(QWidget* parent) {
    dressWindow(*this, formName, QStringLiteral("پذیرش کلی"));

    buildTables();

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel_Top"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(2, 2, 2, 2);
    m_insert = formButton(top, "BB_Insert", QStringLiteral("جدید"), QStringLiteral(" جدید    F5"));
    m_save = formButton(top, "BB_Save", QStringLiteral("ذخیره"), QStringLiteral("ذخيره   F8"));
    m_update = formButton(top, "BB_Update", QStringLiteral("ویرایش"), QStringLiteral("ویرایش    F7"));
    // Save stays off until a header is being edited; from then on setButtons switches all three
    // buttons together.
    m_save->setEnabled(false);
    connect(m_insert, &QPushButton::clicked, this, [this] { New_Insert_HDR(); });
    connect(m_save, &QPushButton::clicked, this, [this] { Check_And_Write_HDR_ITM(); });
    connect(m_update, &QPushButton::clicked, this, [this] { BB_UpdateClick(); });
    for (QPushButton* b : {m_insert, m_save, m_update})
        topLayout->addWidget(b);
    auto* showMoney = new QCheckBox(QStringLiteral("مبالغ"), top);
    showMoney->setObjectName(QStringLiteral("CB_Show_Panel_Money_Fields"));
    auto* showPayment = new QCheckBox(QStringLiteral("پرداخت"), top);
    showPayment->setObjectName(QStringLiteral("CB_Show_Panel_Payment_Fields"));
    topLayout->addWidget(showMoney);
    topLayout->addWidget(showPayment);
    topLayout->addStretch(1);

    m_page0 = new QTabWidget(this);
    m_page0->setObjectName(QStringLiteral("PageControl_0"));
    m_page0->setTabPosition(QTabWidget::South);
    auto* editorPage = buildEditorPage();
    m_page0->addTab(editorPage, QString());
    const char* listTitles[] = {"[ لیست شخص ]", "[ لیست کلی ]", "[  لیست با جزئیات ]"};
    // Tab i+1 holds list i, shown in grid DBG_4351+i over table CDS_4351+i, so tab 1 shows
    // CDS_4351 and tab 3 shows CDS_4353.
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("TabSheet_0_%1").arg(i + 1));
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        m_listGrids[i] = new DataGrid(m_listTables[i], page);
        m_listGrids[i]->setObjectName(QStringLiteral("DBG_%1").arg(4351 + i));
        m_listGrids[i]->setToolTip(QString::number(4351 + i));
        l->addWidget(m_listGrids[i]);
        m_page0->addTab(page, QString::fromUtf8(listTitles[i]));
        // Activating a list row reopens its header. A row whose id_hdr is below 1 is ignored;
        // otherwise the id is kept in the shared state, so the update button can reopen it later.
        connect(m_listGrids[i], &DataGrid::activated, this, [this, i] {
            const qint64 id = keyOf(currentText(*m_listTables[i], u"id_hdr"));
            if (id < 1)
                return;
            receptionAllState().id_hdr = id;
            Open_HDR_For_Update(id);
        });
    }
    m_listGrids[0]->setAlternateMoneyGreen(true);
    m_listGrids[1]->setAlternateMoneyGreen(true);
    // The detailed list colours its cells through shadedDetailRow instead of alternating rows like
    // the other two lists.
    m_listGrids[2]->setCellColour([](const DataSet& table, int row, int) -> std::optional<QColor> {
        if (shadedDetailRow(table, row))
            return moneyGreen;
        return std::nullopt;
    });
    // Each switch to a list tab fetches that list again from the server. Tab 0 is the editor and
    // loads nothing, and no list is fetched while the window closes.
    connect(m_page0, &QTabWidget::currentChanged, this, [this](int page) {
        if (page >= 1 && page <= 3 && !m_closing)
            showList(page - 1);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(top);
    layout->addWidget(m_page0, 1);

    // Both check boxes start unchecked and toggled fires only on a change, so the panels are
    // hidden here to match them.
    m_moneyPanel->setVisible(false);
    m_paymentPanel->setVisible(false);
    connect(showMoney, &QCheckBox::toggled, m_moneyPanel, &QWidget::setVisible);
    connect(showPayment, &QCheckBox::toggled, m_paymentPanel, &QWidget::setVisible);
    buildMenu();

    mountWindow(this, parent);
    // Saved bounds are read only when the option file exists; otherwise the window keeps the
    // placement mountWindow gave it.
    if (QFileInfo::exists(windowOptionFilePath(formName))) {
        IniFile ini(windowOptionFilePath(formName));
        placeWindow(this, readFormBounds(ini, normalBounds(this)));
    }
    m_page0->setCurrentIndex(0);
    m_page1->setCurrentIndex(0);
    m_page2->setCurrentIndex(0);
}

Treception_all_f::~Treception_all_f() {
    disconnectForDeletion(this);
}

QSize Treception_all_f::sizeHint() const {
    return QSize(1180, 660);
}

QString Treception_all_f::headerText(const char* field) const {
    return currentText(*m_hdr, QString::fromLatin1(field));
}

QString Treception_all_f::editorText(const char* field) const {
    return currentText(*m_ui, QString::fromLatin1(field));
}

// The lookup lists are only created here, empty, and are opened in Load_Reception_All_Lookups.
// Combos and lookup fields built later find them by table name in m_lists, where an unknown name
// yields a null pointer.
void Treception_all_f::buildTables() {
    m_hdr = new DataSet(QStringLiteral("CDS_HDR"), this);
    addReceptionAllHeaderFields(*m_hdr);
    m_ui = new DataSet(QStringLiteral("CDS_UI"), this);
    addReceptionAllRowFields(*m_ui);
    for (const ReceptionAllList& l : receptionAllLookups(QString()))
        m_lists.insert(l.table, new DataSet(l.table, this));
    // The rows' grid shows its columns in the order of the table: these come first.
    m_itm = new DataSet(QStringLiteral("CDS_ITM"), this);
    // These three lookup fields exist before the lists open; Load_Reception_All_Lookups later
    // finds them already present and does not add them to m_itm again.
    m_itm->addLookupField(QStringLiteral("ns"), QStringLiteral("cs"),
                          m_lists.value(QStringLiteral("CDS_4325_Ser")), QStringLiteral("cs"),
                          QStringLiteral("ns"));
    m_itm->addLookupField(QStringLiteral("n_insura"), QStringLiteral("c_insura"),
                          m_lists.value(QStringLiteral("CDS_insura")), QStringLiteral("c_insura"),
                          QStringLiteral("n_insura"));
    m_itm->addLookupField(QStringLiteral("n_insura_sub"), QStringLiteral("c_insura_sub"),
                          m_lists.value(QStringLiteral("CDS_insura_sub")), QStringLiteral("c_insura_sub"),
                          QStringLiteral("n_insura_sub"));
    m_itm->addField(QStringLiteral("onum"), FieldType::Float);
    m_itm->addField(QStringLiteral("LNUM"), FieldType::Text, 500);
    for (const char* f : {"a_cost", "a_insura", "a_person", "cost", "payment"})
        m_itm->addField(QLatin1String(f), FieldType::Money);
    m_itm->addField(QStringLiteral("descr"), FieldType::Text, 500);
    m_itm->addField(QStringLiteral("id_reception"), FieldType::Integer);
    m_itm->addField(QStringLiteral("id_hdr"), FieldType::Integer);
    addReceptionAllRowFields(*m_itm);
    m_per = new DataSet(QStringLiteral("CDS_per"), this);
    m_per4316 = new DataSet(QStringLiteral("CDS_4316_per"), this);
    m_remain = new DataSet(QStringLiteral("CDS_remain_insura_ceiling"), this);
    m_serCost = new DataSet(QStringLiteral("CDS_Ser_Cost"), this);
    m_loadedHdr = new DataSet(QStringLiteral("CDS_4317"), this);
    m_loadedItm = new DataSet(QStringLiteral("CDS_4318"), this);
    // Each list table is named after the operation that fills it in showList, 4351 to 4353.
    for (int i = 0; i < 3; ++i)
        m_listTables[i] = new DataSet(QStringLiteral("CDS_%1").arg(4351 + i), this);
    // Only the editor and the rows table get money fields; the header table does not.
    for (DataSet* t : {m_ui, m_itm}) {
        QStringList money = receptionAllAmountFields();
        attachMoneyFields(*t, money);
    }
}

QWidget* Treception_all_f::buildEditorPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_0_0"));
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);

    // On the right (first in a right-to-left row): the row editor and the header fields.
    m_page2 = new QTabWidget(page);
    m_page2->setObjectName(QStringLiteral("PageControl_2"));
    auto* editorTab = new QWidget;
    editorTab->setObjectName(QStringLiteral("TabSheet_2_0"));
    auto* editorLayout = new QVBoxLayout(editorTab);
    editorLayout->setContentsMargins(2, 2, 2, 2);
    editorLayout->addWidget(buildRowEditor());
    editorLayout->addWidget(buildHeaderFields());
    editorLayout->addStretch(1);
    // With both extra panels shown the editor is taller than a small screen: it scrolls.
    editorLayout->setSizeConstraint(QLayout::SetFixedSize);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("ScrollBox_Editor"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(editorTab);
    m_page2->addTab(scroll, QStringLiteral("[ اضافه/ ویرایش ]"));
    auto* empty2 = new QWidget;
    empty2->setObjectName(QStringLiteral("TabSheet_2_1"));
    m_page2->addTab(empty2, QString());
    // The editor column keeps a fixed width, and the grids column beside it takes the rest of the
    // row.
    m_page2->setFixedWidth(470);
    layout->addWidget(m_page2);

    m_page1 = new QTabWidget(page);
    m_page1->setObjectName(QStringLiteral("PageControl_1"));
    auto* gridsTab = new QWidget;
    gridsTab->setObjectName(QStringLiteral("TabSheet_1_0"));
    auto* grids = new QVBoxLayout(gridsTab);
    grids->setContentsMargins(2, 2, 2, 2);
    m_itmGrid = new DataGrid(m_itm, gridsTab);
    m_itmGrid->setObjectName(QStringLiteral("DBG_ITM"));
    m_detailsGrid = new DataGrid(m_per4316, gridsTab);
    m_detailsGrid->setObjectName(QStringLiteral("DBG_4316"));
    m_detailsGrid->setToolTip(QStringLiteral("4316"));
    m_detailsGrid->setMaximumHeight(90);
    m_hdrGrid = new DataGrid(m_hdr, gridsTab);
    m_hdrGrid->setObjectName(QStringLiteral("DBG_HDR"));
    m_hdrGrid->setMaximumHeight(70);
    // The rows grid takes all spare height, while the details and header grids are capped at 90
    // and 70 pixels.
    grids->addWidget(m_itmGrid, 1);
    grids->addWidget(m_detailsGrid);
    grids->addWidget(m_hdrGrid);
    m_page1->addTab(gridsTab, QStringLiteral("0"));
    auto* empty1 = new QWidget;
    empty1->setObjectName(QStringLiteral("TabSheet_1_1"));
    m_page1->addTab(empty1, QStringLiteral("1"));
    layout->addWidget(m_page1, 1);

    // The person search list opens over the row grids.
    m_perGrid = new DataGrid(m_per, page);
    m_perGrid->setObjectName(QStringLiteral("DBG_Per"));
    // The grid is a child of the page but belongs to no layout, so it floats: searchPersons sets
    // its geometry over m_page1 and raises it.
    m_perGrid->hide();
    // The filter hides it when it loses focus, unless the window is closing.
    m_perGrid->installEventFilter(this);
    connect(m_perGrid, &DataGrid::activated, this, [this] { pickPerson(); });

    // Each move in the rows table rebuilds the grid's tooltip from six fields of the current row,
    // one per line; an empty table keeps the last tooltip.
    connect(m_itm, &DataSet::currentChanged, this, [this] {
        if (!hasRows(*m_itm))
            return;
        QString hint;
        for (const char* f : {"ns", "onum", "n_insura", "n_insura_sub", "LNUM", "descr"})
            hint += currentText(*m_itm, QString::fromLatin1(f)) + LfCr;
        m_itmGrid->setToolTip(hint + LfCr + QStringLiteral("4325"));
    });
    return page;
}

// Each combo is added to kept, so refreshEditor can re-read it after code writes fields directly;
// a list name missing from m_lists gives the combo a null list.
LookupCombo* Treception_all_f::lookup(QWidget* panel, const char* name, const QString& list, const char* key,
                                      const char* shown, DataSet* record, const char* field,
                                      QList<LookupCombo*>& kept) {
    auto* c = new LookupCombo(m_lists.value(list), QLatin1String(key), QLatin1String(shown), panel);
    c->setObjectName(QLatin1String(name));
    c->setMaxVisibleItems(30);
    c->bindTo(record, QLatin1String(field));
    kept << c;
    return c;
}

QWidget* Treception_all_f::buildRowEditor() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel_ITM_Fields"));
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    // The binder ties the editor's boxes to the current record of m_ui, the row being built, not
    // to m_itm.
    m_uiBinder = new FieldBinder(m_ui, this);

    auto* g = new QGridLayout;
    g->setSpacing(2);
    int row = 0;
    auto label = [panel](const QString& text) { return new QLabel(text, panel); };
    auto combo = [this, panel](const char* name, const QString& list, const char* key, const char* shown,
                               const char* field) {
        return lookup(panel, name, list, key, shown, m_ui, field, m_editorCombos);
    };
    // The code box and the service combo are both bound to cs, so typing a code and choosing a
    // name set the same field.
    m_cs = box("DBE_cs", panel, 70);
    m_uiBinder->bind(m_cs, QStringLiteral("cs"));
    // Enter moves from the code to the service combo, then to the count and then to the first
    // description; eventFilter carries out each step.
    m_cs->installEventFilter(this);
    m_nsBox = combo("DBLCB_ns", QStringLiteral("CDS_4325_Ser"), "cs", "ns", "cs");
    m_nsBox->installEventFilter(this);
    g->addWidget(label(QStringLiteral("سرویس")), row, 0);
    g->addWidget(m_cs, row, 1);
    g->addWidget(m_nsBox, row++, 2, 1, 3);

    m_serGrid = new DataGrid(m_lists.value(QStringLiteral("CDS_4325_Ser")), panel);
    m_serGrid->setObjectName(QStringLiteral("DBG_4325"));
    m_serGrid->setToolTip(QStringLiteral("4325"));
    m_serGrid->setFixedHeight(120);
    // Activating a service copies its cs into the editor row and prices the row at once; an empty
    // list does nothing.
    connect(m_serGrid, &DataGrid::activated, this, [this] {
        DataSet* services = m_serGrid->table();
        if (!hasRows(*services))
            return;
        startRecordEdit(*m_ui);
        m_ui->fieldByName(u"cs").setAsString(currentText(*services, u"cs"));
        refreshEditor();
        priceRow();
    });
    // The list's scroll hook puts the current service name on the grid's tooltip.
    m_lists.value(QStringLiteral("CDS_4325_Ser"))->afterScroll = [this](DataSet& services) {
        if (hasRows(services))
            m_serGrid->setToolTip(currentText(services, u"ns") + LfCr + LfCr + QStringLiteral("4325"));
    };
    g->addWidget(m_serGrid, row++, 0, 1, 5);

    g->addWidget(label(QStringLiteral("نوع")), row, 0);
    g->addWidget(
        combo("DBLCB_n_kind", QStringLiteral("CDS_combo_c_kind_14_4327"), "c_combo", "n_combo", "c_kind"),
        row, 1, 1, 2);
    g->addWidget(label(QStringLiteral("گروه")), row, 3);
    g->addWidget(combo("DBLCB_nc", QStringLiteral("CDS_ser_c"), "cc", "nc", "cc"), row++, 4);
    g->addWidget(label(QStringLiteral("زیرگروه")), row, 0);
    g->addWidget(combo("DBLCB_ncs", QStringLiteral("CDS_ser_cs"), "ccs", "ncs", "ccs"), row, 1, 1, 2);
    auto* insura = combo("DBLCB_n_insura", QStringLiteral("CDS_insura"), "c_insura", "n_insura", "c_insura");
    g->addWidget(label(QStringLiteral("بیمه")), row, 3);
    g->addWidget(insura, row++, 4);
    auto* insuraSub = combo("DBLCB_n_insura_sub", QStringLiteral("CDS_insura_sub"), "c_insura_sub",
                            "n_insura_sub", "c_insura_sub");
    g->addWidget(label(QStringLiteral("بیمه تکمیلی")), row, 0);
    g->addWidget(insuraSub, row, 1, 1, 2);
    // A ceiling kept for one insurer says nothing of another.
    connect(insura, &LookupCombo::chosen, this, [this] { forgetCeiling(); });
    connect(insuraSub, &LookupCombo::chosen, this, [this] { forgetCeiling(); });

    m_onum = box("DBE_onum", panel, 60);
    m_uiBinder->bind(m_onum, QStringLiteral("onum"));
    m_onum->installEventFilter(this);
    // textEdited fires only on typing, not when the binder sets the text, so the flag marks a
    // count the user changed; Enter and a user focus-out clear it.
    connect(m_onum, &QLineEdit::textEdited, this, [this] { m_countEdited = true; });
    g->addWidget(label(QStringLiteral("تعداد")), row, 3);
    g->addWidget(m_onum, row++, 4);
    m_lnum = box("DBE_LNUM", panel);
    m_lnum->setToolTip(QStringLiteral("شرح1"));
    m_uiBinder->bind(m_lnum, QStringLiteral("LNUM"));
    g->addWidget(label(QStringLiteral("شرح1")), row, 0);
    g->addWidget(m_lnum, row, 1, 1, 2);
    auto* descr = box("DBE_descr", panel);
    descr->setToolTip(QStringLiteral("شرح"));
    m_uiBinder->bind(descr, QStringLiteral("descr"));
    g->addWidget(label(QStringLiteral("شرح")), row, 3);
    g->addWidget(descr, row++, 4);

    m_ceilingLabel = new QLabel(QStringLiteral("--"), panel);
    m_ceilingLabel->setObjectName(QStringLiteral("L_Insura_Ceiling"));
    m_ceilingLabel->setToolTip(QStringLiteral("2672"));
    // Read-only; it shows the remaining ceiling written by the ceiling query or by the tariff
    // step.
    m_remainBox = box("E_Remain_Insura_Ceiling", panel, 120);
    m_remainBox->setReadOnly(true);
    m_remainBox->setToolTip(QStringLiteral("2671   مانده سقف بیمه"));
    g->addWidget(m_ceilingLabel, row, 0, 1, 3);
    g->addWidget(m_remainBox, row++, 3, 1, 2);
    v->addLayout(g);

    // Places boxes two pairs to a grid row: index at goes to row at/2, with its label in column
    // (at%2)*2 and its box one column further. For example, at 3 lands in row 1 with the label in
    // column 2 and the box in column 3.
    auto moneyBox = [this](QWidget* parent, QGridLayout* grid, int at, const char* name, const char* field,
                           const QString& caption, bool readOnly, const QString& hint = {}) {
        auto* e = box(name, parent, 95);
        e->setReadOnly(readOnly);
        if (!hint.isEmpty())
            e->setToolTip(hint);
        m_uiBinder->bind(e, QLatin1String(field));
        grid->addWidget(new QLabel(caption, parent), at / 2, (at % 2) * 2);
        grid->addWidget(e, at / 2, (at % 2) * 2 + 1);
        return e;
    };
    auto* mainMoney = new QWidget(panel);
    mainMoney->setObjectName(QStringLiteral("Panel_Money_Main_Fields"));
    auto* mg = new QGridLayout(mainMoney);
    mg->setContentsMargins(0, 0, 0, 0);
    mg->setSpacing(2);
    moneyBox(mainMoney, mg, 0, "DBE_a_cost", "a_cost", QStringLiteral("تعرفه"), false);
    moneyBox(mainMoney, mg, 1, "DBE_a_insura", "a_insura", QStringLiteral("بیمه"), false);
    moneyBox(mainMoney, mg, 2, "DBE_insura_p_person", "insura_p_person", QStringLiteral("درصد فرانشیز"),
             false, QStringLiteral("درصد فرانشیز شخص"));
    moneyBox(mainMoney, mg, 3, "DBE_a_person", "a_person", QStringLiteral("فرانشیز"), true);
    moneyBox(mainMoney, mg, 4, "DBE_a_differ", "a_differ", QStringLiteral("مابه التفاوت"), true);
    v->addWidget(mainMoney);

    m_moneyPanel = new QWidget(panel);
    m_moneyPanel->setObjectName(QStringLiteral("Panel_Money_Fields"));
    auto* xg = new QGridLayout(m_moneyPanel);
    xg->setContentsMargins(0, 0, 0, 0);
    xg->setSpacing(2);
    int at = 0;
    // Fourteen boxes take indexes 0 to 13 and fill grid rows 0 to 6.
    moneyBox(m_moneyPanel, xg, at++, "DBE_a_discount", "a_discount", QStringLiteral("تخفیف"), true,
             QStringLiteral("تخفیف پزشک"));
    moneyBox(m_moneyPanel, xg, at++, "DBE_a_discount1", "a_discount1", QStringLiteral("تخفیف 1"), true,
             QStringLiteral("تخفیف کلینیک"));
    moneyBox(m_moneyPanel, xg, at++, "DBE_a_discount2", "a_discount2", QStringLiteral("تخفیف 2"), true,
             QStringLiteral("تخفیف پزشک و کلینیک"));
    moneyBox(m_moneyPanel, xg, at++, "DBE_a_tax", "a_tax", QStringLiteral("مالیات"), false);
    moneyBox(m_moneyPanel, xg, at++, "DBE_a_insura1", "a_insura1", QStringLiteral("بیمه 1"), false);
    moneyBox(m_moneyPanel, xg, at++, "DBE_a_insura2", "a_insura2", QStringLiteral("بیمه 2"), false);
    moneyBox(m_moneyPanel, xg, at++, "DBE_a_lab", "a_lab", QStringLiteral("لابراتوار"), false);
    moneyBox(m_moneyPanel, xg, at++, "DBE_a_help", "a_help", QStringLiteral("کمکی"), false);
    moneyBox(m_moneyPanel, xg, at++, "DBE_a_expert", "a_expert", QStringLiteral("سهم پزشک"), false);
    moneyBox(m_moneyPanel, xg, at++, "DBE_a_round", "a_round", QStringLiteral("روند"), false);
    moneyBox(m_moneyPanel, xg, at++, "DBE_expert_perc", "expert_perc", QStringLiteral("درصد پزشک"), false);
    moneyBox(m_moneyPanel, xg, at++, "DBE_expert_ser_perc", "expert_ser_perc",
             QStringLiteral("درصد خدمت پزشک"), false);
    moneyBox(m_moneyPanel, xg, at++, "DBE_technician_perc", "technician_perc", QStringLiteral("درصد تکنسین"),
             false);
    moneyBox(m_moneyPanel, xg, at++, "DBE_technician_ser_perc", "technician_ser_perc",
             QStringLiteral("درصد خدمت تکنسین"), false);
    // These five boxes are bound to no field.
    auto* plain = new QHBoxLayout;
    for (const char* name :
         {"E_discount_perc", "E_discount1_perc", "E_discount2_perc", "E_a_tax_perc", "Edit1"})
        plain->addWidget(box(name, m_moneyPanel, 60));
    // With at at 14, the plain row goes to grid row (14+1)/2 = 7, the first free one; an odd at
    // would round up past the half-filled row.
    xg->addLayout(plain, (at + 1) / 2, 0, 1, 4);
    v->addWidget(m_moneyPanel);

    m_paymentPanel = new QWidget(panel);
    m_paymentPanel->setObjectName(QStringLiteral("Panel_Payment_Fields"));
    auto* pg = new QGridLayout(m_paymentPanel);
    pg->setContentsMargins(0, 0, 0, 0);
    pg->setSpacing(2);
    // Indexes 0 and 1 fill grid row 0, so the two combos are placed by hand on row 1.
    moneyBox(m_paymentPanel, pg, 0, "DBE_cost", "cost", QStringLiteral("قابل پرداخت"), true);
    moneyBox(m_paymentPanel, pg, 1, "DBE_payment", "payment", QStringLiteral("پرداختی"), false);
    pg->addWidget(new QLabel(QStringLiteral("نوع پرداخت"), m_paymentPanel), 1, 0);
    pg->addWidget(
        combo("DBLCB_n_pay", QStringLiteral("CDS_combo_c_kind_10_4327"), "c_combo", "n_combo", "c_pay"), 1,
        1);
    pg->addWidget(new QLabel(QStringLiteral("حساب"), m_paymentPanel), 1, 2);
    pg->addWidget(
        combo("DBLCB_n_bnk", QStringLiteral("CDS_combo_c_kind_6_4327"), "c_combo", "n_combo", "c_bnk"), 1, 3);
    v->addWidget(m_paymentPanel);

    auto* buttons = new QHBoxLayout;
    auto* add = formButton(panel, "BB_Insert_Update_ITM", QStringLiteral("اضافه"),
                           QStringLiteral("اضافه\n\rInsert Update ITM4330 alarm \n\r  4331 check"));
    auto* del = formButton(panel, "BB_Delete_ITM_Not_Save", QStringLiteral("حذف"), QStringLiteral("2617"));
    auto* cancel = formButton(panel, "BB_Cancel_ITM", QStringLiteral("انصراف"));
    for (QPushButton* b : {add, del, cancel})
        buttons->addWidget(b);
    buttons->addStretch(1);
    // Add sends the editor row through Insert_Update_ITM, delete removes only a row of m_itm not
    // yet stored, and cancel throws the editor row away.
    connect(add, &QPushButton::clicked, this, [this] { Insert_Update_ITM(); });
    connect(del, &QPushButton::clicked, this, [this] { deleteUnsavedRow(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cancelEditorRow(); });
    v->addLayout(buttons);
    return panel;
}

QWidget* Treception_all_f::buildHeaderFields() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel_Main_HDR_Fields"));
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(0, 4, 0, 0);
    g->setSpacing(2);
    m_hdrBinder = new FieldBinder(m_hdr, this);

    // Read-only: only pickPerson and nameEnter fill it.
    m_cpBox = box("E_selected_cp", panel, 70);
    m_cpBox->setReadOnly(true);
    m_cpBox->setToolTip(QStringLiteral("کد شخص"));
    m_npBox = box("E_selected_np", panel);
    m_npBox->setToolTip(QStringLiteral("4312,4313          نام شخص"));
    m_npBox->setPlaceholderText(QStringLiteral("نام شخص"));
    // textChanged fires for text set by code too, so every change of the name box runs a person
    // search, whether the user typed it or pickPerson or nameEnter wrote it.
    connect(m_npBox, &QLineEdit::textChanged, this, [this] { searchPersons(); });
    m_sdate = box("DBE_sdate", panel, 90);
    m_hdrBinder->bind(m_sdate, QStringLiteral("sdate"));
    // These three boxes show the info colour at rest and white while focused; eventFilter swaps
    // the colours.
    for (QLineEdit* e : {m_cpBox, m_npBox, m_sdate}) {
        e->installEventFilter(this);
        setBaseColour(e, infoBackground);
    }
    g->addWidget(new QLabel(QStringLiteral("شخص"), panel), 0, 0);
    g->addWidget(m_cpBox, 0, 1);
    g->addWidget(m_npBox, 0, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("تاریخ"), panel), 1, 0);
    g->addWidget(m_sdate, 1, 1);

    auto combo = [this, panel](const char* name, const QString& list, const char* key, const char* shown,
                               const char* field) {
        return lookup(panel, name, list, key, shown, m_hdr, field, m_headerCombos);
    };
    // This box has no binding; it is where the focus goes after the date and after a person is
    // picked.
    m_npExpert = box("E_selected_np_expert", panel, 70);
    g->addWidget(new QLabel(QStringLiteral("پزشک"), panel), 1, 2);
    g->addWidget(combo("DBLCB_name_expert", QStringLiteral("CDS_expert"), "cp", "name_expert", "cp_expert"),
                 1, 3);
    g->addWidget(new QLabel(QStringLiteral("پزشک 2"), panel), 2, 0);
    g->addWidget(combo("DBLCB_np_exp_2", QStringLiteral("CDS_expert"), "cp", "name_expert", "cp_exp_2"), 2, 1,
                 1, 2);
    g->addWidget(m_npExpert, 2, 3);
    g->addWidget(new QLabel(QStringLiteral("پزشک 3"), panel), 3, 0);
    g->addWidget(combo("DBLCB_np_exp_3", QStringLiteral("CDS_expert"), "cp", "name_expert", "cp_exp_3"), 3, 1,
                 1, 2);
    g->addWidget(new QLabel(QStringLiteral("تکنسین"), panel), 4, 0);
    g->addWidget(
        combo("DBLCB_n_technician", QStringLiteral("CDS_technician"), "cp", "n_technician", "cp_technician"),
        4, 1, 1, 2);
    // Edit2 to Edit4 are bound to no field.
    auto* plain = new QHBoxLayout;
    for (const char* name : {"Edit2", "Edit3", "Edit4"})
        plain->addWidget(box(name, panel, 60));
    g->addLayout(plain, 3, 3, 2, 1);
    return panel;
}

void Treception_all_f::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_reception_all"));
    // Each action is added to the window as well as to the menu, and with
    // WidgetWithChildrenShortcut its key works while the focus is anywhere inside the window.
    auto action = [this](const char* name, const QString& text, const QKeySequence& key) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        m_menu->addAction(a);
        return a;
    };
    connect(action("MN_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape)), &QAction::triggered,
            this, [this] { close(); });
    // F5 starts a new header from anywhere in the window, a reopened header's place included.
    connect(action("MN_New_Insert_HDR", QStringLiteral("ثبت جدید"), QKeySequence(Qt::Key_F5)),
            &QAction::triggered, this, [this] { New_Insert_HDR(); });
    // F8 stands for the button and saves only while it may be pressed.
    connect(action("MN_Save_HDR_ITM", QStringLiteral("ذخیره"), QKeySequence(Qt::Key_F8)), &QAction::triggered,
            this, [this] {
                if (m_save->isEnabled())
                    Check_And_Write_HDR_ITM();
            });
    m_menu->addSeparator();
    // This action goes only into the menu, so it has no shortcut; it explains how to type a new
    // expert into the name box and then focuses that box.
    auto* expert = new QAction(QStringLiteral("ثبت متخصص جدید"), this);
    expert->setObjectName(QStringLiteral("MN_New_Insert_Expert_Per_Sub"));
    m_menu->addAction(expert);
    connect(expert, &QAction::triggered, this, [this] {
        interaction().showMessage(QStringLiteral(
            " جهت ثبت متخصص جدید \n\r در قسمت نام شخص \n\r موارد ذیل بترتیب و \n\r با یک فاصله از هم وارد "
            "نمایید "
            "\n\r\n\r1 :  نام \n\r\n\rfname\n\r\n\r2 :  نام خانوادگی \n\r\n\rlname\n\r\n\r3 :  نام پدر "
            "\n\r\n\rfather\n\r\n\r4 :  موبایل \n\r\n\rmobil\n\r\n\r5 :  کد ملی \n\r\n\rnid\n\r\n\r6 :  کد "
            "نظام "
            "\n\r\n\rcode_per_sub\n\r\n\r"));
        m_npBox->setFocus();
    });
    popUpMenuOn(m_menu, {this});
}

void Treception_all_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The lookup lists are opened from the show event, through m_firstShow, rather than from the
    // constructor.
    m_firstShow([this] { Load_Reception_All_Lookups(); });
}

void Treception_all_f::closeEvent(QCloseEvent* event) {
    // Set before anything else, so the focus-out and tab-change handlers that fire during closing
    // neither hide the person grid, fetch a list nor price a row.
    m_closing = true;
    closeModuleWindow(this, event, [this] { writeWindowBounds(this, windowOptionFilePath(formName)); });
}

void Treception_all_f::Load_Reception_All_Lookups() {
    // Opens each lookup list with its own operation and a parameter built this time with the user
    // code.
    for (const ReceptionAllList& l : receptionAllLookups(user()))
        openTable(*m_lists.value(l.table), l.operation, l.param);
    DataSet* services = m_lists.value(QStringLiteral("CDS_4325_Ser"));
    if (hasRows(*services)) {
        // The service grid gets its titles and first-row placement only when the list has rows.
        titleGrid(*m_serGrid, 120, 0, 400);
        services->first();
    }
    struct Lookup {
        const char* name;
        const char* key;
        const char* list;
        const char* listKey;
        const char* shown;
    };
    const Lookup rowLookups[] = {
        {"n_insura", "c_insura", "CDS_insura", "c_insura", "n_insura"},
        {"n_insura_sub", "c_insura_sub", "CDS_insura_sub", "c_insura_sub", "n_insura_sub"},
        {"nc", "cc", "CDS_ser_c", "cc", "nc"},
        {"ncs", "ccs", "CDS_ser_cs", "ccs", "ncs"},
        {"n_kind", "c_kind", "CDS_combo_c_kind_14_4327", "c_combo", "n_combo"},
        {"ns", "cs", "CDS_4325_Ser", "cs", "ns"},
        {"n_pay", "c_pay", "CDS_combo_c_kind_10_4327", "c_combo", "n_combo"},
        {"n_bnk", "c_bnk", "CDS_combo_c_kind_6_4327", "c_combo", "n_combo"}};
    const Lookup headerLookups[] = {
        {"n_expert", "cp_expert", "CDS_expert", "cp", "name_expert"},
        {"np_exp_2", "cp_exp_2", "CDS_expert", "cp", "name_expert"},
        {"np_exp_3", "cp_exp_3", "CDS_expert", "cp", "name_expert"},
        {"n_technician", "cp_technician", "CDS_technician", "cp", "n_technician"}};
    // A lookup field is added only when the table lacks it, so the fields made in buildTables are
    // not doubled.
    auto add = [this](DataSet& t, const Lookup& l) {
        if (!t.hasField(QString::fromLatin1(l.name)))
            t.addLookupField(QLatin1String(l.name), QLatin1String(l.key),
                             m_lists.value(QLatin1String(l.list)), QLatin1String(l.listKey),
                             QLatin1String(l.shown));
    };
    for (const Lookup& l : rowLookups)
        add(*m_ui, l);
    for (const Lookup& l : headerLookups)
        add(*m_hdr, l);
    for (const Lookup& l : rowLookups)
        add(*m_itm, l);
    // Only these columns show in the rows grid; every other field of m_itm stays hidden.
    const QStringList rowColumns{"ns",     "n_insura",     "n_insura_sub", "onum", "LNUM",
                                 "a_cost", "a_insura",     "a_person",     "cost", "payment",
                                 "descr",  "id_reception", "id_hdr"};
    shownFields(*m_itm, rowColumns);
    shownFields(*m_hdr, {"sdate"});
    // Each table is opened and given a blank record: m_ui for the first row and m_hdr for the
    // first header.
    for (DataSet* t : {m_ui, m_hdr, m_itm}) {
        t->open();
        t->append();
    }
    // The rows table holds only posted rows: its new record waits for the editor's first row.
    m_itm->cancel();
    m_itmGrid->translateTitles();
    m_itmGrid->setColumnWidths(75, {{0, 160}});
    m_hdrGrid->translateTitles();
    refreshEditor();
}

// Called after code writes fields directly, so the binders and every combo re-read the current
// records of m_ui and m_hdr.
void Treception_all_f::refreshEditor() {
    m_uiBinder->refresh();
    m_hdrBinder->refresh();
    for (LookupCombo* c : m_editorCombos)
        c->refresh();
    for (LookupCombo* c : m_headerCombos)
        c->refresh();
}

bool Treception_all_f::eventFilter(QObject* watched, QEvent* event) {
    if (isEnterPress(event)) {
        // Enter in the name box is handled by nameEnter and goes no further.
        if (watched == m_npBox) {
            nameEnter();
            return true;
        }
        // Enter on the date skips straight to the expert box.
        if (watched == m_sdate) {
            m_npExpert->setFocus();
            return true;
        }
        if (watched == m_cs) {
            m_nsBox->setFocus();
            return true;
        }
        if (watched == m_nsBox) {
            m_onum->setFocus();
            return true;
        }
        if (watched == m_onum) {
            // Enter leaves the count: the row is priced as it is left.
            m_countEdited = false;
            // A service code below 1 leaves nothing to price, so only the focus moves. Clearing
            // the flag first keeps the focus-out that follows from pricing the row a second time.
            if (keyOf(editorText("cs")) >= 1)
                priceRow();
            m_lnum->setFocus();
            return true;
        }
    }
    // The three header boxes turn white while focused and go back to the info colour when they
    // lose focus.
    if (event->type() == QEvent::FocusIn && (watched == m_cpBox || watched == m_npBox || watched == m_sdate))
        setBaseColour(static_cast<QWidget*>(watched), Qt::white);
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_cpBox || watched == m_npBox || watched == m_sdate)
            setBaseColour(static_cast<QWidget*>(watched), infoBackground);
        if (watched == m_perGrid && !m_closing)
            m_perGrid->hide();
        // Only the user's own leaving of a count he typed asks the server: a
        // closing window or another program taking the focus asks nothing.
        if (watched == m_onum && m_countEdited && !m_closing && isVisible()) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                m_countEdited = false;
                if (keyOf(editorText("cs")) >= 1)
                    priceRow();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the person

void Treception_all_f::searchPersons() {
    // An empty name hides the list and asks the server nothing.
    const QString text = m_npBox->text().trimmed();
    if (text.isEmpty()) {
        m_perGrid->hide();
        return;
    }
    openTable(*m_per, 4312, personSearchParam(text, user()));
    titleGrid(*m_perGrid, 100, 0, 200);
    const QRect area = m_page1->geometry();
    // The list covers the grids tab, 10 pixels short of its width and 40 short of its height.
    m_perGrid->setGeometry(area.x(), area.y(), area.width() - 10, area.height() - 40);
    // The grid is shown only when the search found someone, and is then raised above the row grids
    // it overlaps.
    m_perGrid->setVisible(hasRows(*m_per));
    if (m_perGrid->isVisible())
        m_perGrid->raise();
}

void Treception_all_f::nameEnter() {
    // Once a search has opened m_per, Enter only moves into the list when it shows rows; the
    // quick-add offer below is reached only while m_per is not active.
    if (m_per->isActive()) {
        if (hasRows(*m_per) && m_perGrid->isVisible())
            m_perGrid->setFocus();
        return;
    }
    const QString text = m_npBox->text().trimmed();
    // Quick registration of a minimal person, for holders of 4313 only.
    const int cp = offerQuickPersonAdd(text, QuickPersonForm::Short);
    // A positive cp means a person was added: it becomes the form's person and any kept ceiling is
    // dropped.
    if (cp > 0) {
        receptionAllState().cp = cp;
        forgetCeiling();
        m_cpBox->setText(QString::number(cp));
        m_npBox->setText(QString::number(cp)); // its search offers the new person
    }
    // Any text left in the box runs a search, and the focus passes to the list when it shows.
    if (!m_npBox->text().trimmed().isEmpty()) {
        searchPersons();
        if (m_perGrid->isVisible())
            m_perGrid->setFocus();
    }
}

void Treception_all_f::pickPerson() {
    // Nothing happens without a row in the search list.
    if (!hasRows(*m_per))
        return;
    // The choice goes both to the program-wide state and to this form's own state.
    ProgramState& state = programState();
    state.selected_cp = int(keyOf(currentText(*m_per, u"cp")));
    state.selected_np = currentText(*m_per, u"np");
    m_cpBox->setText(QString::number(state.selected_cp));
    // Setting the text runs the search again through textChanged, which is why the grid is hidden
    // only after this.
    if (m_npBox->text() != state.selected_np)
        m_npBox->setText(state.selected_np);
    ReceptionAllState& mine = receptionAllState();
    // A kept ceiling belongs to one person, so it is dropped only when the person changes.
    if (mine.cp != state.selected_cp)
        forgetCeiling();
    mine.cp = state.selected_cp;
    mine.np = state.selected_np;
    m_perGrid->hide();
    m_sdate->setFocus();
    // Without a code above 0 and a name, the focus stays on the date, and the details and header
    // are left unchanged.
    if (mine.cp <= 0 || mine.np.isEmpty())
        return;
    // Loads the person's details into the small grid, then writes the code into the header record
    // being edited.
    openTable(*m_per4316, 4316, personDetailsParam(mine.cp, user()));
    if (hasRows(*m_per4316)) {
        titleGrid(*m_detailsGrid, 120);
        m_per4316->first();
    }
    startRecordEdit(*m_hdr);
    m_hdr->fieldByName(u"cp").setAsInteger(mine.cp);
    m_hdrBinder->refresh();
    m_npExpert->setFocus();
}

void Treception_all_f::forgetCeiling() {
    // Resets the kept ceiling to its default and returns the label, its colour and the remain box
    // to their empty look.
    m_ceiling = KeptCeiling();
    m_ceilingLabel->setText(QStringLiteral("--"));
    m_ceilingLabel->setStyleSheet(QString());
    m_remainBox->clear();
}

// ---------------------------------------------------------------- header and rows

void Treception_all_f::setButtons(bool editingHeader) {
    // Save is on exactly while a header is being edited; new and update are on exactly when it is
    // not.
    m_save->setEnabled(editingHeader);
    m_insert->setEnabled(!editingHeader);
    m_update->setEnabled(!editingHeader);
}

void Treception_all_f::New_Insert_HDR() {
    // A pending header edit is dropped and the current header record deleted, so m_hdr holds only
    // the record appended below, which gets the form's person and the server date.
    if (editing(*m_hdr))
        m_hdr->cancel();
    if (m_hdr->isActive() && !m_hdr->isEmpty())
        m_hdr->deleteRecord();
    if (!m_hdr->isActive())
        m_hdr->open();
    m_hdr->append();
    m_hdr->fieldByName(u"cp").setAsInteger(receptionAllState().cp);
    m_hdr->fieldByName(u"sdate").setAsString(programState().serverDate);
    // The rows of a saved header belong to it: a new header starts without them.
    if (editing(*m_itm))
        m_itm->cancel();
    // The loop runs from the last row backwards, so a deletion never shifts a row still to be
    // visited, and setRecNo counts from 1. Rows [stored, new, stored] end as [new]: unsaved rows
    // stay for the new header.
    for (int row = m_itm->recordCount() - 1; row >= 0; --row) {
        if (keyOf(m_itm->valueAt(row, m_itm->fieldIndex(u"id_reception"))) > 0) {
            m_itm->setRecNo(row + 1);
            m_itm->deleteRecord();
        }
    }
    forgetCeiling();
    refreshEditor();
    m_npBox->setFocus();
    setButtons(true);
}

void Treception_all_f::priceRow() {
    startRecordEdit(*m_ui);
    // An empty or non-positive kind is written as 0 before any query uses it.
    if (keyOf(editorText("c_kind")) < 1)
        m_ui->fieldByName(u"c_kind").setAsInteger(0);
    // The ceiling is fetched first because the tariff step caps the row by m_ceiling.
    Get_Remain_Insura_Ceiling();
    Get_ITM_Ser_Cost();
    refreshEditor();
}

void Treception_all_f::Get_Remain_Insura_Ceiling() {
    const int cp = int(keyOf(headerText("cp")));
    const int insura = int(keyOf(editorText("c_insura")));
    const int insuraSub = int(keyOf(editorText("c_insura_sub")));
    const QString sdate = headerText("sdate");
    if (!mayAskCeiling(cp, insura, insuraSub, sdate)) {
        // Without an answer for this row there is no ceiling to cap it by.
        m_ceiling = KeptCeiling();
        return;
    }
    Write_Prog_Log(QStringLiteral(
        " CDS_R_itmc_insura_subValidate  c_insura_ceiling 2672 , remain_insura_ceiling 2671   "));
    Write_Prog_Log(QStringLiteral(" a_isura exit  if has_insura_ceiling and (c_insura_ceiling=0) and "
                                  "(CDS_R_itm.FieldByName(a_insura).AsCurrency>remain_insura_ceiling) then "
                                  "CDS_R_itm.FieldByName(a_insur).AsCurrency:=remain_insura_ceiling"));
    // The old ceiling is cleared before the query, so readCeiling's result alone decides the new
    // one.
    m_ceiling = KeptCeiling();
    openTable(*m_remain, 2671, ceilingParam(cp, insura, insuraSub, sdate, user()));
    m_ceiling = readCeiling(*m_remain);
    const CeilingDisplay shown = ceilingDisplay(m_ceiling);
    m_ceilingLabel->setText(shown.label);
    // The label turns red when ceilingDisplay says so; only forgetCeiling takes the red away
    // again.
    if (shown.red)
        m_ceilingLabel->setStyleSheet(QStringLiteral("color: red"));
    m_remainBox->setText(shown.box);
}

void Treception_all_f::Get_ITM_Ser_Cost() {
    // Without both a count and a service code in their boxes, the server is not asked and the row
    // keeps its amounts.
    if (m_onum->text().trimmed().isEmpty() || m_cs->text().trimmed().isEmpty())
        return;
    // The count and the service code are read from the boxes' text, not from the fields of m_ui.
    const double q = quantityOf(m_onum->text());
    TariffRequest r;
    r.sdate = headerText("sdate");
    r.cp = headerText("cp");
    r.cs = serviceCodeOf(m_cs->text());
    r.c_insura = editorText("c_insura");
    r.c_insura_sub = editorText("c_insura_sub");
    r.cp_expert = headerText("cp_expert");
    r.cp_technician = headerText("cp_technician");
    r.cp_den_lab = editorText("cp_den_lab");
    r.c_kind = editorText("c_kind");
    const QString param = tariffParam(r, user());
    Write_Prog_Log(QStringLiteral(" گرفتن تعرفه  "));
    Write_Prog_Log(QStringLiteral(" 4326 sdate, cp, cs, c_insura, c_insura_sub, cp_expert, cp_technician, "
                                  "cp_den_lab, c_kind, user : ") +
                   param);
    openTable(*m_serCost, 4326, param);
    // An unusable tariff answer leaves the row untouched.
    if (!tariffUsable(*m_serCost))
        return;
    startRecordEdit(*m_ui);
    priceFromTariff(*m_ui, *m_serCost, q);
    // After pricing, the row is capped by the kept ceiling; only a non-empty result replaces the
    // text in the remain box.
    const QString remain = capToCeiling(*m_ui, m_ceiling);
    if (!remain.isEmpty())
        m_remainBox->setText(remain);
}

void Treception_all_f::Insert_Update_ITM() {
    // A row that is not ready for adding is refused with the empty-rows message before any server
    // call.
    if (!editorRowReady(*m_ui)) {
        interaction().showMessage(emptyRowsMessage);
        return;
    }
    const QString param = insertItemParam(*m_hdr, *m_ui, user());
    // The result of 4330 is not looked at; only a 4331 result below 1 keeps the row from being
    // added.
    execOperation(4330, param);
    if (execOperation(4331, param) < 1)
        return;
    // The header is posted before the row joins m_itm.
    postIfEditing(*m_hdr);
    appendEditorRow(*m_ui, *m_itm);
    // The editor starts the next row afresh, so a second click adds nothing.
    clearEditorRow(*m_ui);
    refreshEditor();
}

void Treception_all_f::deleteUnsavedRow() {
    if (editing(*m_itm))
        m_itm->cancel();
    if (!hasRows(*m_itm) || keyOf(currentText(*m_itm, u"id_reception")) > 0)
        return; // a stored row is not taken out here
    m_itm->deleteRecord();
}

void Treception_all_f::cancelEditorRow() {
    // The editor's record is dropped and a fresh one started, and the count flag is cleared, so
    // leaving the count box does not price the empty row.
    if (editing(*m_ui))
        m_ui->cancel();
    if (m_ui->isActive() && !m_ui->isEmpty())
        m_ui->deleteRecord();
    startRecordEdit(*m_ui);
    m_countEdited = false;
    refreshEditor();
}

void Treception_all_f::Check_And_Write_HDR_ITM() {
    Write_Prog_Log(QStringLiteral(" - "));
    Write_Prog_Log(
        QStringLiteral(" Check_And_Write_HDR_ITM   check 4333,4334,4337,4338 with 1   write 4333,4334,"
                       "4337,4338 with 0   select again 4317 , 4318 "));
    Write_Prog_Log(QStringLiteral(" - "));
    // Both tables are posted first, so the check sees values that are typed but not yet posted.
    postIfEditing(*m_hdr);
    postIfEditing(*m_itm);
    if (!hasRows(*m_hdr) || !rowsComplete(*m_itm)) {
        interaction().showMessage(emptyRowsMessage);
        return;
    }
    // The check pass must accept the header and every row before anything is written.
    if (!Check_HDR_ITM())
        return;
    Write_HDR_ITM();
    ReceptionAllState& state = receptionAllState();
    // A header the server refused leaves the window as it is, with the editing buttons still on.
    if (state.hdr_result <= 0)
        return;
    if (state.itm_result <= 0) {
        // The next save updates what the server now holds, and adds the rest.
        Load_HDR_ITM(state.hdr_result, true);
        return;
    }
    // On full success, header and rows are replaced by the server's copy, the header id is kept
    // for the update button, and the buttons return to browsing.
    Load_HDR_ITM(state.hdr_result);
    state.id_hdr = state.hdr_result;
    setButtons(false);
}

bool Treception_all_f::Check_HDR_ITM() {
    // An id_hdr of 0 means a new header, checked with 4333 and its rows with 4337; otherwise 4334
    // and 4338 are used, each taking the id first.
    const qint64 id = keyOf(headerText("id_hdr"));
    const QStringList header = headerValues(*m_hdr, true, user());
    const bool fresh = id == 0;
    if (fresh ? execOperation(4333, spParam(header)) < 1
              : execOperation(4334, spParam(QStringList{QString::number(id)} + header)) < 1)
        return false;
    const QString key = QString::number(id);
    // In this pass every row follows the header's choice of operation. The first result below 1
    // stops the check, and the loop leaves m_itm on the last row it visited.
    for (int row = 0; row < m_itm->recordCount(); ++row) {
        m_itm->setRecNo(row + 1);
        const QStringList values = rowValues(*m_itm, key, true, user());
        const qint64 result =
            fresh ? execOperation(4337, spParam(values))
                  : execOperation(
                        4338,
                        spParam(QStringList{QString::number(keyOf(currentText(*m_itm, u"id_reception")))} +
                                values));
        if (result < 1)
            return false;
    }
    return true;
}

void Treception_all_f::Write_HDR_ITM() {
    ReceptionAllState& state = receptionAllState();
    // Both results start at 0, so any early return reports failure to Check_And_Write_HDR_ITM.
    state.hdr_result = 0;
    state.itm_result = 0;
    const qint64 id = keyOf(headerText("id_hdr"));
    const QStringList header = headerValues(*m_hdr, false, user());
    // A negative id matches neither branch and leaves hdr_result at 0.
    if (id == 0) {
        state.hdr_result = execOperation(4333, spParam(header));
        if (state.hdr_result > 0) {
            // The header is stored: a second save updates it rather than adding another.
            startRecordEdit(*m_hdr);
            m_hdr->fieldByName(u"id_hdr").setAsInteger(state.hdr_result);
            m_hdr->post();
        }
    } else if (id > 0) {
        state.hdr_result = execOperation(4334, spParam(QStringList{QString::number(id)} + header));
    }
    if (state.hdr_result <= 0)
        return;
    const QString key = QString::number(state.hdr_result);
    const int count = m_itm->recordCount();
    auto stored = [this](int row) {
        return keyOf(m_itm->valueAt(row, m_itm->fieldIndex(u"id_reception"))) > 0;
    };
    // Whether each row was stored is fixed before the save, so both lambdas and the loop after it
    // agree on which rows were new, even once their ids are written back.
    QList<bool> wasStored;
    for (int row = 0; row < count; ++row)
        wasStored << stored(row);
    // A stored row goes to 4338 with its id_reception first and a new row to 4337; each row's key
    // is read from s_result. Both lambdas hold wasStored and key by reference, so save must not
    // outlive them.
    MultiRowSave save([&wasStored](int row) { return OpNumber(wasStored.at(row) ? 4338 : 4337); },
                      [&](int row) {
                          m_itm->setRecNo(row + 1);
                          const QStringList values = rowValues(*m_itm, key, false, user());
                          return wasStored.at(row)
                                     ? spParam(QStringList{currentText(*m_itm, u"id_reception")} + values)
                                     : spParam(values);
                      },
                      QStringLiteral("s_result"));
    const int refused = postRowsShowingFailure(save, count);
    // itm_result ends up as the key of the last row written.
    for (int row = 0; row < count; ++row) {
        if (!save.isWritten(row))
            continue;
        state.itm_result = save.key(row).toLongLong();
        if (!wasStored.at(row)) {
            // A row stored now is updated, not added again, by the next save.
            m_itm->setRecNo(row + 1);
            m_itm->edit();
            m_itm->fieldByName(u"id_reception").setAsString(save.key(row));
            m_itm->fieldByName(u"id_hdr").setAsString(key);
            m_itm->post();
        }
    }
    // A refused value from 0 to count-1 clears itm_result. For example, with count 3 and refused
    // 1, the caller reloads while keeping the unsaved rows.
    if (refused >= 0 && refused < count)
        state.itm_result = 0;
}

void Treception_all_f::Load_HDR_ITM(qint64 key, bool keepUnstored) {
    const QString k = QString::number(key);
    // The header comes from 4317, with an empty second parameter, and its rows from 4318.
    openTable(*m_loadedHdr, 4317, spParam({k, QString(), user()}));
    openTable(*m_loadedItm, 4318, spParam({k, user()}));
    // Rows are loaded only when a header was found and copied. With keepUnstored the stored rows
    // are refreshed and the unsaved ones kept; otherwise all rows are replaced.
    if (hasRows(*m_loadedHdr) && copyLoadedHeader(*m_loadedHdr, *m_hdr)) {
        if (keepUnstored)
            reloadStoredRows(*m_loadedItm, *m_itm);
        else
            copyLoadedRows(*m_loadedItm, *m_itm);
    }
    refreshEditor();
}

void Treception_all_f::Open_HDR_For_Update(qint64 idHdr) {
    // A ceiling kept for the previous header is dropped before another header is loaded.
    forgetCeiling();
    Load_HDR_ITM(idHdr);
    setButtons(true);
    m_page0->setCurrentIndex(0);
    m_page1->setCurrentIndex(0);
}

void Treception_all_f::BB_UpdateClick() {
    // This is the header chosen from a list or the one saved last; 0 or less means none, and the
    // user must confirm before it is loaded.
    const qint64 id = receptionAllState().id_hdr;
    if (id <= 0) {
        interaction().showMessage(QStringLiteral(" هیچ فاکتوری انتخاب نشده "));
        return;
    }
    if (interaction().askYesNo(reopenQuestion(id)))
        Open_HDR_For_Update(id);
}

void Treception_all_f::showList(int page) {
    DataSet& list = *m_listTables[page];
    // Pages 0 to 2 run operations 4351 to 4353 for the form's person; page 2, for example, fills
    // CDS_4353.
    openTable(list, 4351 + page, receptionListParam(receptionAllState().cp, user()));
    titleGrid(*m_listGrids[page], 120);
}

} // namespace kv
