/*
 * Runs the dental treatment-plan window for the person selected in programState. A person search
 * fills m_per, and choosing a row loads that person's plans into m_plans. The current plan is
 * copied into the one-row header m_hdr, and its items are read raw into m_raw and converted into
 * m_itm. Items are edited one at a time in the single-row m_ui through the editor panel, priced
 * from the tariff query and recomputed as money boxes lose focus, then written back into m_itm.
 * Save sends the header and every item with operation 5338 when m_key holds a plan id, or 5337
 * when it is 0. m_dirty marks unsaved item or expert changes that a mark operation would throw
 * away.
 */
#include "dental/internal/tplan_f.h"

#include "dental/internal/tooth_number_f.h"
#include "core/ui/windowparts.h"

#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"
#include "core/data/tablehelpers.h"
#include "core/data/tableview.h"
#include "core/report/reportsources.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/reportprint.h"
#include "core/ui/toothdelegate.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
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
#include <QVBoxLayout>

namespace kv {

namespace {

// Used as the window's object name, its temp-folder key and the form name given to Print_Report.
const QString formName = QStringLiteral("tplan_f");

// Read in the constructor only when it already exists, and written by closeEvent.
QString sizeFilePath() {
    return windowTempFolder(formName) + QStringLiteral("/tplan_f_size.ini");
}

QString withPrefix(const QStringList& values) {
    return Login_Session().withPrefix(values);
}

// The header's fields in the order buildTables creates them. copyPlanToHeader and clearPlan walk
// the same list.
const char* const headerFields[] = {"id_hdr", "cp",      "np",       "sdate",    "descr",    "cp_expert",
                                    "cp_exp_2", "cp_exp_3", "cp_tec", "cp_tec_2", "cp_tec_3", "cost"};
// Header fields passed through integerText when a plan row is copied in, so a blank stays blank.
const char* const integerHeaderFields[] = {"id_hdr", "cp", "cp_expert", "cp_exp_2", "cp_exp_3", "cp_tec", "cp_tec_2",
                                           "cp_tec_3"};
// Item fields normalised as integers when loaded and turned to "0" when empty on the way into and
// out of the editor. Posting skips "vo" so that an item keeps the order number it already has.
const char* const itemIntegerFields[] = {"id_itm", "id_hdr", "vo", "c_insura", "c_insura_sub", "c_kind", "cs",
                                         "dup_num"};
// Item text fields, copied unchanged in both directions.
const char* const itemTextFields[] = {"done_date", "LNUM", "UR", "UL", "LL", "LR", "descr"};

// The item list's columns as its grid shows them, then the hidden ones.
struct GridColumn {
    const char* field;
    const char* caption;
    int width;
};
// The order of this list is the visual column order that prepareLookups applies. "ns" has no plain
// field; it only exists once prepareLookups adds it as a lookup.
const GridColumn shownItemColumns[] = {
    {"vo", "ترتیب", 40},          {"cs", "کد", 50},          {"ns", "سرویس", 228},       {"descr", "شرح", 122},
    {"LNUM", "شرح1", 83},         {"onum", "تعداد", 45},     {"a_price", "فی", 80},      {"a_cost", "تعرفه", 80},
    {"cost", "قابل پرداخت", 86},  {"done", "انجام", 40},     {"done_date", "ت انجام", 75}, {"confir", "تایید", 40},
    {"confir_date", "ت تایید", 75}, {"sendr", "ارسال", 40}, {"sendr_date", "ت ارسال", 75}};

// An empty or blank value stays empty instead of becoming 0. Anything else is printed as the whole
// number of tplanNumber's reading.
QString integerText(const QString& text) {
    const QString t = trimmedText(text);
    return t.isEmpty() ? QString() : QString::number(qint64(tplanNumber(t)));
}

// The literal flag texts stored in the item tables.
QString flagText(bool on) {
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// The money display of the grids: thousands separators, no decimals.
QString moneyDisplay(const QString& value, bool) {
    if (trimmedText(value).isEmpty())
        return {};
    return QLocale(QLocale::English).toString(qint64(std::llround(tplanMoney(value).toDouble())));
}

// When withMarks is false, the confir* and sendr* fields are left out, which is how the editor row
// m_ui gets no confirm or send marks. Only missing fields are added, so fields already present
// keep their positions.
void addItemFields(DataSet& t, bool withMarks) {
    for (const QString& field : tplanItemFields()) {
        if (!withMarks && (field.startsWith(QLatin1String("confir")) || field.startsWith(QLatin1String("sendr"))))
            continue;
        if (!t.hasField(field))
            t.addField(field);
    }
    for (const QString& field : tplanMoneyFields())
        t.fieldDef(t.fieldIndex(field)).getText = moneyDisplay;
    // The hasField check is needed because m_ui has no confir or sendr field.
    for (const char* field : {"done", "confir", "sendr"})
        if (t.hasField(QString::fromLatin1(field)))
            t.fieldDef(t.fieldIndex(QString::fromLatin1(field))).getText = [](const QString& value, bool) {
                // A set flag shows as a check mark and a clear one as an empty cell.
                return tplanFlag(value) ? QStringLiteral("✓") : QString();
            };
}

} // namespace

Ttplan_f::Ttplan_f(QWidget* parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("طرح درمان دندانپزشکی"));
    setLayoutDirection(Qt::RightToLeft);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(13);
    setFont(f);

    // The tables must exist before the pages, because the grids, binders and combos built next are
    // attached to them.
    buildTables();
    m_outer = new QTabWidget(this);
    m_outer->setObjectName(QStringLiteral("PC_Main"));
    m_inner = new QTabWidget;
    m_inner->setObjectName(QStringLiteral("PC"));
    m_inner->addTab(buildPlanPage(), QStringLiteral("0"));
    // Inner tabs 1 to 3 show the side lists m_side[0..2]. Tabs 4 to 9 are empty pages.
    for (int side = 0; side < 3; ++side) {
        m_sideGrids[side] = new DataGrid(m_side[side]);
        // The suffixes 5351 to 5353 match the query numbers showSideList opens for each tab.
        m_sideGrids[side]->setObjectName(QStringLiteral("DBG_%1").arg(5351 + side));
        m_inner->addTab(m_sideGrids[side], QString::number(side + 1));
    }
    for (int tab = 4; tab <= 9; ++tab)
        m_inner->addTab(new QWidget, QString::number(tab));
    m_outer->addTab(m_inner, QStringLiteral("طرح درمان"));
    m_outer->addTab(new QWidget, QStringLiteral("  "));
    // The side list's query is rerun every time its tab is entered, so it reflects the header and
    // item current at that moment.
    connect(m_inner, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab >= 1 && tab <= 3)
            showSideList(tab);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_outer);
    buildMenu();
    // The popup menu serves the search box and both grids.
    popUpMenuOn(m_menu, {m_search, m_planGrid, m_itemGrid});

    mountWindow(this, parent);
    // Saved bounds are applied only when the size file exists, with normalBounds(this) handed to
    // readFormBounds as the fallback.
    if (QFileInfo::exists(sizeFilePath())) {
        IniFile ini(sizeFilePath());
        placeWindow(this, readFormBounds(ini, normalBounds(this)));
    }
    m_outer->setCurrentIndex(0);
    m_inner->setCurrentIndex(0);

    // Registers each data set for the report templates under the name the templates use. m_reports
    // keeps the registrations alive for as long as the window.
    const std::pair<const char*, DataSet*> reports[] = {{"DB_HDR_5312", m_hdr}, {"DB_ITM_5313", m_itm},
                                                        {"DB_5312", m_plans},   {"DB_5313", m_raw},
                                                        {"DS_5351", m_side[0]}, {"DB_5352", m_side[1]},
                                                        {"DB_5353", m_side[2]}};
    for (const auto& [name, table] : reports)
        m_reports << std::make_shared<ReportDataSetRegistration>(QLatin1String(name), table);
}

Ttplan_f::~Ttplan_f() {
    disconnectForDeletion(this);
}

// The default window size, in pixels.
QSize Ttplan_f::sizeHint() const {
    return QSize(1010, 672);
}

// Finds a descendant by the object name given to it in the builders.
QWidget* Ttplan_f::control(const char* name) const {
    return findChild<QWidget*>(QLatin1String(name));
}

// Reads a field of the header's current row, which is the plan on show.
QString Ttplan_f::headerText(const char* field) const {
    return currentText(*m_hdr, QString::fromLatin1(field));
}

// Reads a field of the editor row m_ui.
QString Ttplan_f::editorText(const char* field) const {
    return currentText(*m_ui, QString::fromLatin1(field));
}

// Only m_hdr, m_ui and m_itm get fields here. The other data sets take their fields from the
// queries openTable runs on them later.
void Ttplan_f::buildTables() {
    m_hdr = new DataSet(QStringLiteral("CDS_hdr"), this);
    for (const char* field : headerFields)
        m_hdr->addField(QString::fromLatin1(field));
    m_plans = new DataSet(QStringLiteral("CDS_5312"), this);
    m_itm = new DataSet(QStringLiteral("CDS_ITM"), this);
    m_ui = new DataSet(QStringLiteral("CDS_ITM_UI"), this);
    m_raw = new DataSet(QStringLiteral("CDS_5313"), this);
    m_tariff = new DataSet(QStringLiteral("CDS_Ser_Cost"), this);
    m_per = new DataSet(QStringLiteral("CDS_per"), this);
    m_defaults = new DataSet(QStringLiteral("CDS_5314_default_insert_cs"), this);
    m_experts = new DataSet(QStringLiteral("CDS_5316_expert"), this);
    m_services = new DataSet(QStringLiteral("CDS_5317_Ser"), this);
    m_newDefaults = new DataSet(QStringLiteral("CDS_5318_default_insura_kind"), this);
    for (int side = 0; side < 3; ++side)
        m_side[side] = new DataSet(QStringLiteral("CDS_%1").arg(5351 + side), this);
    MainTables& t = mainTables();
    // Views over the session's main tables. setFilter is applied only to the sub-insurer view,
    // narrowing it to one insurer.
    m_insurers = new TableView(t.CDS_insura, this);
    m_subInsurers = new TableView(t.CDS_insura_sub, this);
    m_kinds = new TableView(t.lookup_ser_cost_c_kind, this);

    // The editor row gets the item fields without the confirm and send marks.
    addItemFields(*m_ui, false);
    // The list's own order puts the grid's columns first.
    for (const GridColumn& c : shownItemColumns)
        if (QString::fromLatin1(c.field) != QLatin1String("ns"))
            m_itm->addField(QString::fromLatin1(c.field));
    addItemFields(*m_itm, true);
}

// Top to bottom, the page holds the search and actions row, the read-only header strip, the plan
// list, the item editor, the money panel, and the item list with its buttons. A hidden person grid
// is laid over the item list while searching.
QWidget* Ttplan_f::buildPlanPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);

    // The person search and the expert, the only header value the user changes.
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("نام "), page));
    m_search = new QLineEdit(page);
    m_search->setObjectName(QStringLiteral("E_Search"));
    m_search->setPlaceholderText(QStringLiteral("جستجو شخص"));
    m_search->setMinimumWidth(200);
    // The filter lets Enter in the search box open the person grid.
    m_search->installEventFilter(this);
    // This fires on every change, but searchPersons does nothing unless the box has focus, so text
    // set by code runs no query.
    connect(m_search, &QLineEdit::textChanged, this, [this] { searchPersons(); });
    top->addWidget(m_search);
    m_hdrBinder = new FieldBinder(m_hdr, this);
    auto* cpExpert = new QLineEdit(page);
    cpExpert->setObjectName(QStringLiteral("DBE_cp_expert"));
    cpExpert->setReadOnly(true);
    cpExpert->setFixedWidth(60);
    setBaseColour(cpExpert, infoBackground);
    m_hdrBinder->bind(cpExpert, QStringLiteral("cp_expert"));
    top->addWidget(new QLabel(QStringLiteral("متخصص"), page));
    top->addWidget(cpExpert);
    m_expertBox = new LookupCombo(m_experts, QStringLiteral("cp_expert"), QStringLiteral("np_expert"), page);
    m_expertBox->setObjectName(QStringLiteral("DBLCB_np_expert"));
    m_expertBox->setMaxVisibleItems(40);
    m_expertBox->setMinimumWidth(180);
    m_expertBox->bindTo(m_hdr, QStringLiteral("cp_expert"));
    // Picking an expert changes m_hdr. Refreshing the binder updates the read-only code box next
    // to the combo, and m_dirty marks the change as unsaved.
    connect(m_expertBox, &LookupCombo::chosen, this, [this] {
        m_dirty = true;
        m_hdrBinder->refresh();
    });
    top->addWidget(m_expertBox);
    auto button = [page](const char* name, const QString& caption) { return formButton(page, name, caption); };
    m_insert = button("BB_Insert", QStringLiteral("جدید"));
    m_update = button("BB_Update", QStringLiteral("ویرایش"));
    m_delete = button("BB_Delete", QStringLiteral("حذف"));
    m_save = button("BB_Save", QStringLiteral("ذخیره"));
    auto* print = button("BB_Print", QStringLiteral("چاپ"));
    // Save is enabled only by setEditing(true), from new or edit.
    m_save->setEnabled(false);
    connect(m_insert, &QPushButton::clicked, this, [this] { BB_InsertClick(); });
    connect(m_update, &QPushButton::clicked, this, [this] { BB_UpdateClick(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deletePlan(); });
    connect(m_save, &QPushButton::clicked, this, [this] { Save_tplan(); });
    // The toolbar print uses group "1" in print mode. The menu offers every group and mode.
    connect(print, &QPushButton::clicked, this, [this] { printGroup(QStringLiteral("1"), ReportPrint); });
    for (QPushButton* b : {m_insert, m_update, m_delete, m_save, print})
        top->addWidget(b);
    top->addStretch(1);
    layout->addLayout(top);

    // The header, read-only.
    auto* strip = new QHBoxLayout;
    struct Shown {
        const char* name;
        const char* field;
        const char* caption;
        int width;
    };
    // A null caption gives no label. A width of 0 gives a stretching box, so the description takes
    // the remaining space.
    for (const Shown& s : {Shown{"DBE_id_hdr", "id_hdr", "شماره", 60}, Shown{"DBE_cp", "cp", "کد شخص", 60},
                           Shown{"DBE_np", "np", nullptr, 170}, Shown{"DBE_sdate", "sdate", nullptr, 85},
                           Shown{"DBE_descr", "descr", nullptr, 0}, Shown{"DBE_cost_hdr", "cost", "جمع", 110}}) {
        if (s.caption)
            strip->addWidget(new QLabel(QString::fromUtf8(s.caption), page));
        auto* box = new QLineEdit(page);
        box->setObjectName(QLatin1String(s.name));
        box->setReadOnly(true);
        setBaseColour(box, infoBackground);
        if (s.width > 0)
            box->setFixedWidth(s.width);
        m_hdrBinder->bind(box, QLatin1String(s.field));
        strip->addWidget(box, s.width > 0 ? 0 : 1);
    }
    layout->addLayout(strip);

    m_planGrid = new DataGrid(m_plans, page);
    m_planGrid->setObjectName(QStringLiteral("DBG_5312"));
    m_planGrid->setMaximumHeight(130);
    // planRowChanged ignores moves that do not come from the focused grid, so reopening m_plans
    // from code does not reload the items.
    connect(m_plans, &DataSet::currentChanged, this, [this] { planRowChanged(); });
    layout->addWidget(m_planGrid);

    layout->addWidget(buildEditor());
    layout->addWidget(buildMoneyPanel());

    m_itemArea = new QWidget(page);
    m_itemArea->setObjectName(QStringLiteral("Panel_ITM"));
    auto* itemLayout = new QVBoxLayout(m_itemArea);
    itemLayout->setContentsMargins(0, 0, 0, 0);
    m_itemGrid = new DataGrid(m_itm, m_itemArea);
    m_itemGrid->setObjectName(QStringLiteral("DBG_ITM"));
    // Every field is hidden first. Only those in shownItemColumns are shown again, with their
    // captions, so fields added later stay hidden unless made visible.
    for (int i = 0; i < m_itm->fieldCount(); ++i)
        m_itm->fieldDef(i).visible = false;
    for (const GridColumn& c : shownItemColumns) {
        const int field = m_itm->fieldIndex(QString::fromLatin1(c.field));
        if (field < 0)
            continue; // the service name joins with the lookups
        m_itm->fieldDef(field).visible = true;
        m_itm->fieldDef(field).displayLabel = QString::fromUtf8(c.caption);
    }
    // Cells of the done, confirm and send columns turn yellow when their flag is set.
    m_itemGrid->setCellColour([](const DataSet& table, int row, int field) -> std::optional<QColor> {
        const QString& name = table.fieldDef(field).name;
        if ((name == QLatin1String("done") || name == QLatin1String("confir") || name == QLatin1String("sendr")) &&
            tplanFlag(table.valueAt(row, field)))
            return QColor(255, 255, 0);
        return std::nullopt;
    });
    connect(m_itemGrid, &DataGrid::activated, this, [this] { Load_Item_To_Editor(); });
    itemLayout->addWidget(m_itemGrid, 1);
    itemLayout->addWidget(buildItemBar());
    layout->addWidget(m_itemArea, 1);

    // The person grid belongs to the page but has no place in its layout. searchPersons sizes it
    // over the item area each time.
    m_perGrid = new DataGrid(m_per, page);
    m_perGrid->setObjectName(QStringLiteral("DBG_Per"));
    m_perGrid->hide();
    connect(m_perGrid, &DataGrid::activated, this, [this] { choosePerson(); });
    return page;
}

// All boxes get the window as event filter, for the Enter chain and the focus-out recalculation.
// Bound boxes write into m_ui through m_uiBinder.
QWidget* Ttplan_f::buildEditor() {
    m_editorPanel = new QWidget;
    m_editorPanel->setObjectName(QStringLiteral("Panel_tplan_itm_fields"));
    auto* rows = new QVBoxLayout(m_editorPanel);
    rows->setContentsMargins(0, 0, 0, 0);
    m_uiBinder = new FieldBinder(m_ui, this);
    // A null field leaves the box unbound, as for the two search boxes. A width of 0 leaves it
    // free.
    auto edit = [this](const char* name, const char* field, int width) {
        auto* box = new QLineEdit(m_editorPanel);
        box->setObjectName(QLatin1String(name));
        if (width > 0)
            box->setFixedWidth(width);
        if (field)
            m_uiBinder->bind(box, QString::fromLatin1(field));
        box->installEventFilter(this);
        return box;
    };
    // A combo lists either a shared table view or one of the window's own data sets. It shows the
    // name column and writes the key into the given field of m_ui.
    auto combo = [this](TableView* list, DataSet* own, const char* key, const char* name, const char* field,
                        const char* objectName, int rows) {
        auto* box = new LookupCombo(list ? &list->table() : own, QLatin1String(key), QLatin1String(name),
                                    m_editorPanel);
        box->setObjectName(QLatin1String(objectName));
        box->bindTo(m_ui, QString::fromLatin1(field));
        box->setMaxVisibleItems(rows);
        box->setMinimumWidth(110);
        box->installEventFilter(this);
        return box;
    };
    auto* searchInsura = edit("E_Search_insura", nullptr, 70);
    searchInsura->setPlaceholderText(QStringLiteral("بیمه"));
    m_insuraBox = combo(m_insurers, nullptr, "c_insura", "n_insura", "c_insura", "DBLCB_n_insura", 40);
    m_insuraSubBox =
        combo(m_subInsurers, nullptr, "c_insura_sub", "n_insura_sub", "c_insura_sub", "DBLCB_n_insura_sub", 30);
    // The kind list's key is c_combo, but it is stored in the item's c_kind.
    m_kindBox = combo(m_kinds, nullptr, "c_combo", "n_combo", "c_kind", "DBLCB_n_kind", 20);
    connect(m_insuraBox, &LookupCombo::closedUp, this, [this] { insurerClosed(); });
    m_serviceSearch = edit("E_Search_Ser_2", nullptr, 90);
    m_serviceSearch->setPlaceholderText(QStringLiteral("سرویس"));
    // textEdited, unlike textChanged, fires only for user typing, so clearing the box from code
    // starts no search.
    connect(m_serviceSearch, &QLineEdit::textEdited, this, [this] { searchServices(); });
    auto* cs = edit("DBE_cs", "cs", 55);
    m_serviceBox = combo(nullptr, m_services, "cs", "ns", "cs", "DBLCB_ns", 40);
    m_serviceBox->setMinimumWidth(200);
    auto* teeth = formButton(m_editorPanel, "BB_Select_Tooth_Number", QStringLiteral("..."));
    teeth->setFixedWidth(30);
    connect(teeth, &QPushButton::clicked, this, [this] { pickTeeth(); });
    auto* ur = edit("DBE_UR", "UR", 55);
    auto* ul = edit("DBE_UL", "UL", 55);
    m_writeItem = formButton(m_editorPanel, "BB_Insert_Save_ITM", QStringLiteral("ثبت"));
    connect(m_writeItem, &QPushButton::clicked, this, [this] { Post_Item_From_Editor(); });

    auto* first = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{searchInsura, m_insuraBox, m_insuraSubBox, m_kindBox,
                                                      m_serviceSearch, cs, m_serviceBox, teeth, ur, ul, m_writeItem})
        first->addWidget(w);
    first->addStretch(1);

    // m_count is the onum box. Leaving it both prices the item from the tariff and recalculates
    // it.
    m_count = edit("DBE_onum", "onum", 50);
    auto* price = edit("DBE_a_price", "a_price", 95);
    m_showMoney = new QCheckBox(QStringLiteral("قابل پرداخت"), m_editorPanel);
    m_showMoney->setObjectName(QStringLiteral("CB_Show_Panel_Money_Field"));
    connect(m_showMoney, &QCheckBox::toggled, this, [this](bool on) { m_moneyPanel->setVisible(on); });
    // The payable amount is computed by recalcItem and is never typed.
    auto* cost = edit("DBE_cost", "cost", 95);
    cost->setReadOnly(true);
    setBaseColour(cost, infoBackground);
    auto* descr = edit("DBE_itm_descr", "descr", 0);
    descr->setMaxLength(200);
    // The notation is bound to LNUM like the other boxes but draws tooth text when the notation
    // font is missing.
    auto* lnum = new ToothNotationEdit(m_editorPanel);
    lnum->setObjectName(QStringLiteral("DBE_LNUM"));
    lnum->setFixedWidth(110);
    m_uiBinder->bind(lnum, QStringLiteral("LNUM"));
    auto* lr = edit("DBE_LR", "LR", 55);
    auto* ll = edit("DBE_LL", "LL", 55);
    auto* cancel = formButton(m_editorPanel, "BB_Cancel_ITM", QStringLiteral("لغو"));
    connect(cancel, &QPushButton::clicked, this, [this] { cancelItem(); });
    auto* second = new QHBoxLayout;
    second->addWidget(new QLabel(QStringLiteral("تعداد"), m_editorPanel));
    second->addWidget(m_count);
    second->addWidget(new QLabel(QStringLiteral("هزینه"), m_editorPanel));
    second->addWidget(price);
    second->addWidget(m_showMoney);
    second->addWidget(cost);
    second->addWidget(new QLabel(QStringLiteral("شرح"), m_editorPanel));
    second->addWidget(descr, 1);
    second->addWidget(lnum);
    second->addWidget(lr);
    second->addWidget(ll);
    second->addWidget(cancel);
    rows->addLayout(first);
    rows->addLayout(second);

    // Leaving any box in m_recalcBoxes recalculates the item. The money panel's boxes are added in
    // buildMoneyPanel.
    m_recalcBoxes << price;
    // Enter moves along the item as it is typed.
    const QList<QWidget*> chain = {m_insuraBox, m_insuraSubBox, m_kindBox, cs, m_serviceBox, m_count, price, cost,
                                   m_writeItem};
    // Each widget maps to the next one. For example, Enter in the price box goes to cost, and from
    // cost to the write button. The write button has no successor, so Enter there is handled
    // normally.
    for (int i = 0; i + 1 < chain.size(); ++i)
        m_enterChain.insert(chain[i], chain[i + 1]);
    // The editor stays hidden until addItem or Load_Item_To_Editor shows it.
    m_editorPanel->hide();
    return m_editorPanel;
}

QWidget* Ttplan_f::buildMoneyPanel() {
    m_moneyPanel = new QWidget;
    m_moneyPanel->setObjectName(QStringLiteral("Panel_Money_Field"));
    auto* grid = new QGridLayout(m_moneyPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    int at = 0;
    const std::pair<const char*, const char*> fields[] = {
        {"a_cost", "تعرفه"},          {"a_insura", "بیمه"},           {"a_person", "شخص"},
        {"a_insura1", "بیمه 1"},      {"a_insura2", "بیمه 2"},        {"a_discount", "تخفیف پزشک"},
        {"a_discount1", "تخفیف کلینیک"}, {"a_discount2", "پزشک/ کلینیک"}, {"a_differ", "مابه التفاوت"}};
    for (const auto& [field, caption] : fields) {
        // Five amounts a row, each after its caption.
        grid->addWidget(new QLabel(QString::fromUtf8(caption), m_moneyPanel), at / 5, 2 * (at % 5));
        auto* box = new QLineEdit(m_moneyPanel);
        grid->addWidget(box, at / 5, 2 * (at % 5) + 1);
        ++at;
        box->setObjectName(QStringLiteral("DBE_") + QString::fromLatin1(field));
        box->setFixedWidth(95);
        m_uiBinder->bind(box, QString::fromLatin1(field));
        box->installEventFilter(this);
        // The person's share is computed, not typed, but stays in m_recalcBoxes like the others.
        if (QString::fromLatin1(field) == QLatin1String("a_person")) {
            box->setReadOnly(true);
            setBaseColour(box, infoBackground);
        }
        m_recalcBoxes << box;
    }
    // Column 10 is past the last box and takes the spare width, keeping the amounts packed
    // together.
    grid->setColumnStretch(10, 1);
    m_moneyPanel->hide();
    return m_moneyPanel;
}

QWidget* Ttplan_f::buildItemBar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto button = [bar, row](const char* name, const QString& caption) {
        auto* b = formButton(bar, name, caption);
        row->addWidget(b);
        return b;
    };
    // changeMark receives the server operation for each mark. Undo done (5342) and undo confirm
    // (5345) are in the popup menu.
    connect(button("BB_Confir", QStringLiteral("تایید")), &QPushButton::clicked, this, [this] { changeMark(5344); });
    connect(button("BB_Send", QStringLiteral("ارسال")), &QPushButton::clicked, this, [this] { changeMark(5347); });
    connect(button("BB_Update_ITM", QStringLiteral("ویرایش مورد")), &QPushButton::clicked, this,
            [this] { Load_Item_To_Editor(); });
    connect(button("BB_Done", QStringLiteral("انجام")), &QPushButton::clicked, this, [this] { changeMark(5341); });
    connect(button("BB_Prior", QStringLiteral("<")), &QPushButton::clicked, this, [this] {
        // The isActive check lets the arrows do nothing before the list has been opened.
        if (m_itm->isActive())
            m_itm->prior();
    });
    connect(button("BB_Next", QStringLiteral(">")), &QPushButton::clicked, this, [this] {
        if (m_itm->isActive())
            m_itm->next();
    });
    connect(button("BB_Delete_ITM_Not_Save", QStringLiteral("حذف مورد")), &QPushButton::clicked, this,
            [this] { deleteItem(); });
    connect(button("BB_Insert_Itm", QStringLiteral("مورد جدید")), &QPushButton::clicked, this, [this] { addItem(); });
    row->addStretch(1);
    return bar;
}

void Ttplan_f::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_tplan"));
    QMenu* others = m_menu->addMenu(QStringLiteral("سایر فرمها"));
    others->setObjectName(QStringLiteral("MN_Other_Forms"));
    QAction* exam = others->addAction(QStringLiteral("معاینه"));
    exam->setObjectName(QStringLiteral("MN_Exam"));
    connect(exam, &QAction::triggered, this, [] { Show_exam_a_f(); });
    m_menu->addSeparator();
    // Escape closes the window through the menu's shortcut.
    connect(addMenuItem(this, m_menu, "MN_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape)),
            &QAction::triggered, this, [this] { close(); });
    m_menu->addSeparator();
    QMenu* print = m_menu->addMenu(QStringLiteral("Print"));
    print->setObjectName(QStringLiteral("MN_Print"));
    for (const char* group : {"1", "2", "3", "4", "5", "5351", "5352", "5353"}) {
        // Groups 1 to 5 get their digit as a key. The side-list groups 5351 to 5353 get 0.
        const QString g = QLatin1String(group);
        // Only the one-digit groups have a key.
        addPrintGroup(this, print, g, QStringLiteral("MN_Print_") + g, "Desgin", g.size() == 1 ? g.toInt() : 0,
                      [this, g](int mode) { printGroup(g, mode); });
    }
    m_menu->addSeparator();
    connect(m_menu->addAction(QStringLiteral("برگشت از انجام")), &QAction::triggered, this,
            [this] { changeMark(5342); });
    // actions().last() is the action just added, which is how it gets its object name.
    m_menu->actions().last()->setObjectName(QStringLiteral("MN_5342_not_done"));
    connect(m_menu->addAction(QStringLiteral("برگشت از تایید")), &QAction::triggered, this,
            [this] { changeMark(5345); });
    m_menu->actions().last()->setObjectName(QStringLiteral("Mn_5345_not_confir"));
    m_menu->addSeparator();
    m_menu->addMenu(QStringLiteral("عملیات"))->setObjectName(QStringLiteral("MN_Operations"));
}

// ---------------------------------------------------------------- showing and closing

void Ttplan_f::showEvent(QShowEvent* event) {
    // The lookups are prepared here rather than in the constructor. If programState already holds
    // a person, that person's name is shown and their plans are loaded without a search.
    QWidget::showEvent(event);
    m_firstShow([this] {
        prepareLookups();
        ProgramState& state = programState();
        if (state.selected_cp != 0 && !state.selected_np.isEmpty()) {
            const QSignalBlocker quiet(m_search); // the name alone starts no search
            m_search->setText(state.selected_np);
            Load_Person_tplans();
        }
    });
}

// Opens the expert, service and default-item lists, adds the name lookups, then opens the header
// with one appended row. That single row is the only header row, edited in place from then on. It
// also puts the item grid's columns into their order and widths.
void Ttplan_f::prepareLookups() {
    openTable(*m_experts, 5316, withPrefix({}));
    openTable(*m_services, 5317, withPrefix({}));
    openTable(*m_defaults, 5314, withPrefix({}));
    m_hdr->addLookupField(QStringLiteral("np_expert"), QStringLiteral("cp_expert"), m_experts,
                          QStringLiteral("cp_expert"), QStringLiteral("np_expert"));
    for (DataSet* t : {m_ui, m_itm}) {
        const int first = t->fieldCount();
        t->addLookupField(QStringLiteral("n_insura"), QStringLiteral("c_insura"), &mainTables().CDS_insura,
                          QStringLiteral("c_insura"), QStringLiteral("n_insura"));
        t->addLookupField(QStringLiteral("n_insura_sub"), QStringLiteral("c_insura_sub"),
                          &mainTables().CDS_insura_sub, QStringLiteral("c_insura_sub"),
                          QStringLiteral("n_insura_sub"));
        t->addLookupField(QStringLiteral("n_kind"), QStringLiteral("c_kind"), &mainTables().lookup_ser_cost_c_kind,
                          QStringLiteral("c_combo"), QStringLiteral("n_combo"));
        // In the list, the insurer, sub-insurer and kind names added just above stay hidden. The
        // service name added next remains visible.
        if (t == m_itm)
            for (int i = first; i < t->fieldCount(); ++i)
                t->fieldDef(i).visible = false;
        const int ns = t->addLookupField(QStringLiteral("ns"), QStringLiteral("cs"), m_services,
                                         QStringLiteral("cs"), QStringLiteral("ns"));
        t->fieldDef(ns).displayLabel = QStringLiteral("سرویس");
    }
    m_hdr->open();
    m_hdr->append();
    m_itm->open();
    m_ui->open();
    m_hdrBinder->refresh();
    m_expertBox->refresh();
    // Grid columns in their order and widths.
    QHeaderView* header = m_itemGrid->horizontalHeader();
    const auto* model = static_cast<const DataSetModel*>(m_itemGrid->model());
    int visual = 0;
    // Now that "ns" exists, it is moved to the third visual position, after order and code. Each
    // field's model column is moved to the next free visual index in turn, so the grid follows
    // shownItemColumns.
    for (const GridColumn& c : shownItemColumns) {
        const int field = m_itm->fieldIndex(QString::fromLatin1(c.field));
        for (int column = 0, n = model->columnCount(); column < n; ++column) {
            if (model->fieldOfColumn(column) != field)
                continue;
            header->moveSection(header->visualIndex(column), visual++);
            m_itemGrid->setColumnWidth(column, c.width);
            // Only the notation column gets the delegate that draws tooth text.
            if (QString::fromLatin1(c.field) == QLatin1String("LNUM"))
                m_itemGrid->setItemDelegateForColumn(column, new ToothTextDelegate(m_itemGrid));
        }
    }
}

void Ttplan_f::closeEvent(QCloseEvent* event) {
    // The window bounds are written by the callback that closeModuleWindow is given.
    closeModuleWindow(this, event, [this] { writeWindowBounds(this, sizeFilePath()); });
}

// ---------------------------------------------------------------- persons and plans

void Ttplan_f::searchPersons() {
    // The focus check keeps text set by code from running the person query.
    const QString text = trimmedText(m_search->text());
    if (text.isEmpty() || !m_search->hasFocus())
        return;
    openTable(*m_per, 5311, withPrefix({text}));
    if (hasRows(*m_per)) {
        m_perGrid->translateTitles();
        m_perGrid->setColumnWidths(100, {{0, 200}});
    }
    // The person grid is laid exactly over the item area, converted into the grid's parent's
    // coordinates, and is shown only when the query found someone.
    const QPoint at = m_itemArea->mapTo(m_perGrid->parentWidget(), QPoint(0, 0));
    m_perGrid->setGeometry(QRect(at, m_itemArea->size()));
    m_perGrid->setVisible(hasRows(*m_per));
    m_perGrid->raise();
}

// The chosen person becomes programState's selected person, which the other loads and new plans
// read.
void Ttplan_f::choosePerson() {
    if (hasRows(*m_per)) {
        programState().selected_cp = currentText(*m_per, u"cp").toInt();
        programState().selected_np = currentText(*m_per, u"np");
        Load_Person_tplans();
    }
    m_perGrid->hide();
}

void Ttplan_f::Load_Person_tplans() {
    const ProgramState& state = programState();
    // With no selected person, nothing is loaded and the window keeps what it shows.
    if (state.selected_cp == 0 || state.selected_np.isEmpty())
        return;
    // The plan query takes the person's code, the server date and "0".
    openTable(*m_plans, 5312,
              withPrefix({QString::number(state.selected_cp), state.serverDate, QStringLiteral("0")}));
    if (hasRows(*m_plans)) {
        m_planGrid->translateTitles();
        m_planGrid->setColumnWidths(80);
        copyPlanToHeader();
        Load_tplan_Items();
    } else {
        // Another person's plan must not stay on the window to be saved under its key.
        clearPlan();
    }
    // Both a freshly loaded plan and a cleared one start with nothing unsaved.
    m_dirty = false;
}

// Copies the plan list's current row into the header, with integer fields normalised. m_key is
// taken from its id, which makes a later Save an update.
void Ttplan_f::copyPlanToHeader() {
    m_hdr->edit();
    for (const char* field : headerFields) {
        const QString value = currentText(*m_plans, QString::fromLatin1(field));
        const bool integer = std::find_if(std::begin(integerHeaderFields), std::end(integerHeaderFields),
                                          [field](const char* f) { return qstrcmp(f, field) == 0; }) !=
                             std::end(integerHeaderFields);
        m_hdr->fieldByName(QString::fromLatin1(field)).setAsString(integer ? integerText(value) : value);
    }
    m_key = trimmedText(currentText(*m_plans, u"id_hdr")).toInt();
    m_hdrBinder->refresh();
    m_expertBox->refresh();
}

// Empties the header fields and the item list, and sets m_key to 0, so a later Save inserts.
void Ttplan_f::clearPlan() {
    m_hdr->edit();
    for (const char* field : headerFields)
        m_hdr->fieldByName(QString::fromLatin1(field)).setAsString(QString());
    m_itm->emptyDataSet();
    m_key = 0;
    m_hdrBinder->refresh();
    m_expertBox->refresh();
}

void Ttplan_f::Load_tplan_Items() {
    // With no plan key, the item list is left as it stands.
    if (m_key == 0)
        return;
    openTable(*m_raw, 5313, withPrefix({QString::number(m_key)}));
    // The list is emptied before the row check, so a plan without items shows an empty list.
    m_itm->emptyDataSet();
    if (!hasRows(*m_raw))
        return;
    ControlsDisabled quiet(*m_itm);
    for (int row = 0; row < m_raw->recordCount(); ++row) {
        // A field missing from the query's columns reads as empty instead of failing.
        auto raw = [&](const QString& field) {
            const int column = m_raw->fieldIndex(field);
            return column < 0 ? QString() : m_raw->valueAt(row, column);
        };
        m_itm->append();
        for (const char* field : itemIntegerFields)
            m_itm->fieldByName(QString::fromLatin1(field)).setAsString(integerText(raw(QString::fromLatin1(field))));
        const QString onum = raw(QStringLiteral("onum"));
        // An empty count stays empty. Otherwise it is the number tplanNumber reads.
        m_itm->fieldByName(u"onum").setAsString(trimmedText(onum).isEmpty() ? QString()
                                                                             : QString::number(tplanNumber(onum)));
        for (const QString& field : tplanMoneyFields()) {
            const QString value = raw(field);
            m_itm->fieldByName(field).setAsString(trimmedText(value).isEmpty() ? QString()
                                                                               : tplanMoney(value).toText());
        }
        // Every flag, including confirm and send, is rewritten as "True" or "False".
        for (const QString& field : tplanFlagFields() + QStringList{"confir", "sendr"})
            m_itm->fieldByName(field).setAsString(flagText(tplanFlag(raw(field))));
        for (const char* field : itemTextFields)
            m_itm->fieldByName(QString::fromLatin1(field)).setAsString(raw(QString::fromLatin1(field)));
        for (const char* field : {"confir_date", "sendr_date"})
            m_itm->fieldByName(QString::fromLatin1(field)).setAsString(raw(QString::fromLatin1(field)));
        m_itm->post();
    }
    m_itm->first();
}

void Ttplan_f::planRowChanged() {
    // Only a move made by the user in the focused grid to a row with an id reloads. Cursor moves
    // during openTable pass through here without effect.
    if (!m_planGrid->hasFocus() || !hasRows(*m_plans) || trimmedText(currentText(*m_plans, u"id_hdr")).isEmpty())
        return;
    copyPlanToHeader();
    Load_tplan_Items();
    m_dirty = false;
}

// Either new, edit and delete are available, or save is, but never both sets at once.
void Ttplan_f::setEditing(bool editing) {
    m_insert->setEnabled(!editing);
    m_update->setEnabled(!editing);
    m_delete->setEnabled(!editing);
    m_save->setEnabled(editing);
}

void Ttplan_f::BB_InsertClick() {
    const ProgramState& state = programState();
    // A plan always belongs to a selected person; without one, focus goes to the search box.
    if (state.selected_cp <= 0 || state.selected_np.isEmpty()) {
        interaction().showMessage(QStringLiteral("  لطفا یک شخص انتخاب شود  "));
        m_search->setFocus();
        return;
    }
    const QString lines3 = QStringLiteral("\n\r\n\r\n\r");
    if (!interaction().askYesNo(QStringLiteral(" ثبت جدید طرح درمان  \n\r\n\r\n\r کد شخص \n\r") +
                                QString::number(state.selected_cp) + QStringLiteral("\n\r") + state.selected_np +
                                lines3 + QStringLiteral(" ? انجام شود ")))
        return;
    // m_key 0 makes Save insert (5337). id_hdr and id_itm are 0 on every new row.
    m_key = 0;
    Write_Prog_Log(QStringLiteral("Insert ... "));
    Write_Prog_Log(QStringLiteral("selected_tplan_id_hdr=") + QString::number(m_key));
    m_hdr->edit();
    const std::pair<const char*, QString> values[] = {
        {"id_hdr", QStringLiteral("0")},
        {"cp", QString::number(state.selected_cp)},
        {"np", state.selected_np},
        {"sdate", state.serverDate},
        {"cp_expert", QString::number(Login_Session().userCode)},
        {"cp_exp_2", QStringLiteral("0")},
        {"cp_exp_3", QStringLiteral("0")},
        {"cp_tec", QStringLiteral("0")},
        {"cp_tec_2", QStringLiteral("0")},
        {"cp_tec_3", QStringLiteral("0")},
        // A new plan starts with its own description and total, not the last shown plan's.
        {"descr", QString()},
        {"cost", QString()}};
    for (const auto& [field, value] : values)
        m_hdr->fieldByName(QString::fromLatin1(field)).setAsString(value);
    m_hdrBinder->refresh();
    m_expertBox->refresh();
    m_itm->emptyDataSet();

    // The person's default insurer, sub-insurer and kind for new items are read here. Each stays
    // "0" when the query is not active.
    openTable(*m_newDefaults, 5318, withPrefix({QString::number(state.selected_cp), "0", "0"}));
    QString insurer = QStringLiteral("0"), subInsurer = QStringLiteral("0"), kind = QStringLiteral("0");
    if (m_newDefaults->isActive()) {
        insurer = integerText(currentText(*m_newDefaults, u"default_c_insura"));
        subInsurer = integerText(currentText(*m_newDefaults, u"default_c_insura_sub"));
        kind = integerText(currentText(*m_newDefaults, u"default_c_kind"));
    }
    // Each row of the default-service list, opened in prepareLookups, becomes an unsaved item.
    // Every such item gets the person's defaults, a count of 0 and the default list's order and
    // service code.
    if (hasRows(*m_defaults)) {
        for (int row = 0; row < m_defaults->recordCount(); ++row) {
            m_itm->append();
            const std::pair<const char*, QString> item[] = {
                {"id_itm", QStringLiteral("0")},
                {"id_hdr", QStringLiteral("0")},
                {"c_insura", insurer},
                {"c_insura_sub", subInsurer},
                {"c_kind", kind},
                {"vo", integerText(m_defaults->valueAt(row, m_defaults->fieldIndex(u"vo")))},
                {"cs", integerText(m_defaults->valueAt(row, m_defaults->fieldIndex(u"cs")))},
                {"onum", QStringLiteral("0")}};
            for (const auto& [field, value] : item)
                m_itm->fieldByName(QString::fromLatin1(field)).setAsString(value);
            m_itm->post();
        }
        m_itm->first();
    }
    setEditing(true);
    m_dirty = true;
}

// Editing needs no preparation: it only enables Save for the plan already in the header.
void Ttplan_f::BB_UpdateClick() {
    Write_Prog_Log(QStringLiteral("Update ... "));
    Write_Prog_Log(QStringLiteral("selected_tplan_id_hdr=") + QString::number(m_key));
    setEditing(true);
}

TplanHeader Ttplan_f::headerValues() const {
    // The values must stay in the order of TplanHeader's members, since they are assigned by
    // position.
    return {headerText("id_hdr"),   headerText("cp"),       headerText("np"),       headerText("sdate"),
            headerText("descr"),    headerText("cp_expert"), headerText("cp_exp_2"), headerText("cp_exp_3"),
            headerText("cp_tec"),   headerText("cp_tec_2"), headerText("cp_tec_3"), headerText("cost")};
}

void Ttplan_f::Save_tplan() {
    // The whole plan, header and every item in m_itm, goes in one request.
    const QString param = withPrefix(Build_tplan_Save_Param(headerValues(), Build_tplan_Items_Text(*m_itm)));
    int result = 0;
    if (m_key != 0) {
        Write_Prog_Log(QStringLiteral("Update mode 5338 "));
        result = execOperation(5338, param);
    } else {
        Write_Prog_Log(QStringLiteral("Insert mode 5337 "));
        result = execOperation(5337, param);
    }
    // After a successful save, the plans are reloaded from the server, which refreshes m_key and
    // clears m_dirty. Save is disabled again whether or not the request succeeded.
    if (result > 0)
        Load_Person_tplans();
    setEditing(false);
}

void Ttplan_f::deletePlan() {
    if (!interaction().askYesNo(QStringLiteral("  حذف مورد ؟  ")))
        return;
    // The key comes from the header, which is the plan on show.
    if (execOperation(5339, withPrefix({headerText("id_hdr")})) > 0)
        Load_Person_tplans();
}

void Ttplan_f::deleteItem() {
    if (!hasRows(*m_itm))
        return;
    if (!interaction().askYesNo(QStringLiteral("  حذف مورد ؟  ")))
        return;
    const QString key = trimmedText(currentText(*m_itm, u"id_itm"));
    // An item the server does not hold yet leaves the list without a request.
    if (key.toInt() <= 0 || execOperation(5340, withPrefix({key})) > 0) {
        // A saved item is removed from the list only after the server deleted it. Removing an
        // unsaved one makes the plan dirty.
        m_itm->deleteRecord();
        if (key.toInt() <= 0)
            m_dirty = true;
    }
}

// ---------------------------------------------------------------- the item editor

void Ttplan_f::ensureEditorRow() {
    // m_ui holds at most one row. Appending only when it is empty keeps field writes on that
    // single row.
    if (m_ui->isEmpty())
        m_ui->append();
    else
        m_ui->edit();
}

void Ttplan_f::addItem() {
    // The item joins the list when it is written.
    if (m_ui->state() != DataSet::State::Browse || !m_ui->isEmpty())
        m_ui->emptyDataSet();
    m_ui->append();
    // -1 makes Post_Item_From_Editor append a new item instead of overwriting one.
    m_editedRow = -1;
    m_uiBinder->refresh();
    for (LookupCombo* box : m_editorPanel->findChildren<LookupCombo*>())
        box->refresh();
    m_editorPanel->show();
    // A new item is typed starting from the insurer search.
    control("E_Search_insura")->setFocus();
}

void Ttplan_f::Load_Item_To_Editor() {
    if (!hasRows(*m_itm))
        return;
    m_ui->emptyDataSet();
    m_ui->append();
    // The list position is remembered so that writing the item overwrites the same row.
    m_editedRow = m_itm->currentRow();
    auto zeroIfEmpty = [](const QString& v) { return trimmedText(v).isEmpty() ? QStringLiteral("0") : v; };
    for (const char* field : itemIntegerFields)
        m_ui->fieldByName(QString::fromLatin1(field)).setAsString(zeroIfEmpty(currentText(*m_itm, QString::fromLatin1(field))));
    m_ui->fieldByName(u"onum").setAsString(zeroIfEmpty(currentText(*m_itm, u"onum")));
    for (const QString& field : tplanMoneyFields())
        m_ui->fieldByName(field).setAsString(zeroIfEmpty(currentText(*m_itm, field)));
    // Only tplanFlagFields are copied, because the editor row has no confirm or send fields.
    for (const QString& field : tplanFlagFields())
        m_ui->fieldByName(field).setAsString(flagText(tplanFlag(currentText(*m_itm, field))));
    for (const char* field : itemTextFields)
        m_ui->fieldByName(QString::fromLatin1(field)).setAsString(currentText(*m_itm, QString::fromLatin1(field)));
    // The sub-insurer list is narrowed to the item's insurer before the combos refresh.
    m_subInsurers->setFilter(Filter::eq(QStringLiteral("c_insura"), editorText("c_insura").toInt()));
    m_uiBinder->refresh();
    for (LookupCombo* box : m_editorPanel->findChildren<LookupCombo*>())
        box->refresh();
    m_editorPanel->show();
    m_count->setFocus();
    // Recalculation fills in the computed amounts from the loaded count and price.
    recalcItem();
}

void Ttplan_f::Post_Item_From_Editor() {
    if (m_ui->isEmpty())
        return;
    // A description that tplanDescriptionAllowed rejects keeps the item in the editor, with focus
    // on the description.
    if (!tplanDescriptionAllowed(editorText("descr"))) {
        interaction().showMessage(tplanDescriptionRefusal);
        control("DBE_itm_descr")->setFocus();
        return;
    }
    // The remembered row is checked against the current list size, so a row removed since loading
    // leads to an append.
    if (m_editedRow >= 0 && m_editedRow < m_itm->recordCount()) {
        m_itm->setRecNo(m_editedRow + 1);
        m_itm->edit();
    } else {
        const int rows = m_itm->isActive() ? m_itm->recordCount() : 0;
        m_itm->append();
        // A new item's order is one past the current count. For example, with 3 items it gets vo
        // 4.
        m_itm->fieldByName(u"vo").setAsString(QString::number(rows + 1));
    }
    auto zeroIfEmpty = [](const QString& v) { return trimmedText(v).isEmpty() ? QStringLiteral("0") : v; };
    for (const char* field : itemIntegerFields)
        if (qstrcmp(field, "vo") != 0)
            m_itm->fieldByName(QString::fromLatin1(field)).setAsString(zeroIfEmpty(editorText(field)));
    m_itm->fieldByName(u"onum").setAsString(zeroIfEmpty(editorText("onum")));
    for (const QString& field : tplanMoneyFields())
        m_itm->fieldByName(field).setAsString(zeroIfEmpty(currentText(*m_ui, field)));
    for (const QString& field : tplanFlagFields())
        m_itm->fieldByName(field).setAsString(flagText(tplanFlag(currentText(*m_ui, field))));
    for (const char* field : itemTextFields)
        m_itm->fieldByName(QString::fromLatin1(field)).setAsString(editorText(field));
    m_itm->post();
    // The written item makes the plan dirty. The editor is emptied and hidden, and focus returns
    // to the list.
    m_dirty = true;
    m_ui->emptyDataSet();
    m_editedRow = -1;
    m_uiBinder->refresh();
    m_itemGrid->setFocus();
    m_editorPanel->hide();
}

void Ttplan_f::cancelItem() {
    // The question names the service of the list's current row, not the editor's.
    if (!interaction().askYesNo(QStringLiteral(" لغو رکورد  \n\r\n\r") + currentText(*m_itm, u"ns")))
        return;
    // The editor is emptied but stays visible.
    m_ui->emptyDataSet();
    m_editedRow = -1;
    m_uiBinder->refresh();
    for (LookupCombo* box : m_editorPanel->findChildren<LookupCombo*>())
        box->refresh();
}

void Ttplan_f::priceItem() {
    // Pricing needs both a count and a service code; without either, the amounts stay as they are.
    const QString countText = trimmedText(editorText("onum"));
    const QString code = trimmedText(editorText("cs"));
    if (countText.isEmpty() || code.isEmpty())
        return;
    const double count = tplanNumber(countText);
    Write_Prog_Log(QStringLiteral(" 5315 گرفتن تعرفه  "));
    // The tariff query takes the plan's date, person and expert, and the item's service code (as
    // an integer), insurer, sub-insurer and kind.
    openTable(*m_tariff, 5315,
              withPrefix(tplanTariffParam(headerText("sdate"), headerText("cp"), QString::number(code.toInt()),
                                          editorText("c_insura"), editorText("c_insura_sub"), headerText("cp_expert"),
                                          editorText("c_kind"))));
    const auto amounts = Price_Item_From_Tariff(*m_tariff, count);
    // With no amounts returned, the item keeps its earlier prices.
    if (!amounts)
        return;
    ensureEditorRow();
    // Each returned amount is written to the editor field of the same name.
    for (auto it = amounts->cbegin(); it != amounts->cend(); ++it)
        m_ui->fieldByName(it.key()).setAsString(it.value().toText());
    Write_Prog_Log(QStringLiteral("a_cost=") + editorText("a_cost") + QStringLiteral("  cost=") + editorText("cost") +
                   QStringLiteral("  a_differ=") + editorText("a_differ"));
    m_uiBinder->refresh();
}

void Ttplan_f::recalcItem() {
    // Recalculation needs an item in the editor; it does not create one.
    if (m_ui->isEmpty())
        return;
    ensureEditorRow();
    // A blank count or price becomes 0 before calculating, and stays 0 in the editor.
    if (trimmedText(editorText("onum")).isEmpty())
        m_ui->fieldByName(u"onum").setAsString(QStringLiteral("0"));
    if (trimmedText(editorText("a_price")).isEmpty())
        m_ui->fieldByName(u"a_price").setAsString(QStringLiteral("0"));
    ItemAmounts amounts;
    for (const QString& field : tplanMoneyFields())
        amounts.insert(field, tplanMoney(currentText(*m_ui, field)));
    Recalc_Item_Amounts(amounts, tplanNumber(editorText("onum")));
    // Only the tariff, person and payable amounts are written back. Any other change
    // Recalc_Item_Amounts makes to the map is not stored.
    for (const char* field : {"a_cost", "a_person", "cost"})
        m_ui->fieldByName(QString::fromLatin1(field)).setAsString(amounts.value(QString::fromLatin1(field)).toText());
    m_uiBinder->refresh();
}

void Ttplan_f::pickTeeth() {
    // Closed without OK the item keeps its teeth and its price.
    if (!Show_tooth_number_f())
        return;
    // The picker stored this value just before it accepted.
    const ToothNumbers& teeth = *openerResults().toothNumbers;
    ensureEditorRow();
    const std::pair<const char*, QString> values[] = {{"LNUM", teeth.LNUM}, {"onum", QString::number(teeth.onum)},
                                                      {"UL", teeth.UL},     {"UR", teeth.UR},
                                                      {"LR", teeth.LR},     {"LL", teeth.LL}};
    for (const auto& [field, value] : values)
        m_ui->fieldByName(QString::fromLatin1(field)).setAsString(value);
    m_uiBinder->refresh();
    // The item is priced again with the count taken from the picker.
    priceItem();
    m_count->setFocus();
}

void Ttplan_f::insurerClosed() {
    // A closed drop-down of the hidden editor is ignored.
    if (!m_insuraBox->isVisible())
        return;
    const int insurer = editorText("c_insura").toInt();
    if (insurer > 0) {
        // The sub-insurer becomes the chosen insurer's first, whatever it was before.
        m_subInsurers->setFilter(Filter::eq(QStringLiteral("c_insura"), insurer));
        DataSet& subs = m_subInsurers->table();
        if (hasRows(subs)) {
            ensureEditorRow();
            m_ui->fieldByName(u"c_insura_sub").setAsString(subs.valueAt(0, subs.fieldIndex(u"c_insura_sub")));
        }
        m_insuraSubBox->refresh();
        // setFocus here gives a focus reason that the event filter's FocusIn check does not act
        // on, so subInsurerEntered does not run again.
        m_insuraSubBox->setFocus();
    }
    // A changed insurer reprices the item once both a count and a service are set.
    if (!trimmedText(editorText("onum")).isEmpty() && !trimmedText(editorText("cs")).isEmpty())
        priceItem();
}

void Ttplan_f::subInsurerEntered() {
    const int insurer = editorText("c_insura").toInt();
    // With no insurer chosen, the list is filtered by 0.
    m_subInsurers->setFilter(Filter::eq(QStringLiteral("c_insura"), insurer > 0 ? insurer : 0));
    m_insuraSubBox->refresh();
    DataSet& subs = m_subInsurers->table();
    if (insurer <= 0 || !hasRows(subs))
        return;
    // A sub-insurer of the chosen insurer stays; another gives way to the insurer's first.
    const QString current = trimmedText(editorText("c_insura_sub"));
    const int column = subs.fieldIndex(u"c_insura_sub");
    for (int row = 0; row < subs.recordCount(); ++row)
        if (trimmedText(subs.valueAt(row, column)) == current)
            return;
    ensureEditorRow();
    m_ui->fieldByName(u"c_insura_sub").setAsString(subs.valueAt(0, column));
    m_insuraSubBox->refresh();
}

void Ttplan_f::searchServices() {
    // An empty filter removes the filtering and ends the search. The filter is also removed when
    // the service combo loses focus.
    const Filter filter = tplanServiceFilter(m_serviceSearch->text());
    m_services->setFilter(filter);
    m_services->setFiltered(!filter.isEmpty());
    if (filter.isEmpty())
        return;
    Write_Prog_Log(filter.toString());
    Write_Prog_Log(QStringLiteral(" Record Count :") + QString::number(m_services->recordCount()));
    m_serviceBox->refresh();
    m_serviceBox->showPopup();
}

// Moving by Enter sets focus with a reason the event filter ignores, so entering the sub-insurer
// box this way runs its check directly.
void Ttplan_f::focusInto(QWidget* target) {
    target->setFocus();
    if (target == m_insuraSubBox)
        subInsurerEntered();
}

// ---------------------------------------------------------------- marks, side lists, prints

void Ttplan_f::changeMark(int operation) {
    if (!hasRows(*m_itm))
        return;
    // Only an item the server holds can be marked; unsaved items have an id of 0.
    const QString key = trimmedText(currentText(*m_itm, u"id_itm"));
    if (key.toInt() <= 0) {
        interaction().showMessage(QStringLiteral(" این مورد هنوز ذخیره نشده است "));
        return;
    }
    const TplanMark mark = tplanMark(operation);
    if (!interaction().askYesNo(mark.question + currentText(*m_itm, u"ns")))
        return;
    // Marking reloads the items from the server, so unsaved changes to the plan would be lost.
    // This second question guards that.
    if (m_dirty && !interaction().askYesNo(QStringLiteral(" تغییرات ذخیره نشده طرح از بین می رود  \n\r ادامه ؟ ")))
        return;
    // The operation takes the item id and "0".
    if (execOperation(operation, withPrefix({key, QStringLiteral("0")})) <= 0)
        return;
    // The items are reloaded for the plan list's current plan.
    m_key = trimmedText(currentText(*m_plans, u"id_hdr")).toInt();
    Load_tplan_Items();
    m_dirty = false;
}

void Ttplan_f::showSideList(int tab) {
    // Tabs 1 to 3 map to m_side[0..2] and queries 5351 to 5353. The query takes the person,
    // expert, date, plan and current item.
    DataSet& table = *m_side[tab - 1];
    openTable(table, 5350 + tab,
              withPrefix({QString::number(programState().selected_cp), headerText("cp_expert"), headerText("sdate"),
                          headerText("id_hdr"), currentText(*m_itm, u"id_itm")}));
    if (hasRows(table)) {
        m_sideGrids[tab - 1]->translateTitles();
        m_sideGrids[tab - 1]->setColumnWidths(120);
    }
}

void Ttplan_f::printGroup(const QString& group, int mode) {
    // tplanTemplate gives the report template for the group. mode chooses between printing and
    // designing.
    Print_Report(clientConfig().programFolder, QStringLiteral("FR"), formName, mode, tplanTemplate(group));
}

// ---------------------------------------------------------------- keys and focus

bool Ttplan_f::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return QWidget::eventFilter(watched, event);
    const bool enter = isEnterPress(event);
    // Enter in the search box is always consumed. It moves into the person grid only when the last
    // search found rows.
    if (widget == m_search && enter) {
        if (hasRows(*m_per)) {
            m_perGrid->show();
            m_perGrid->setFocus();
        }
        return true;
    }
    // A drop-down or menu that opens over a box does not take the user out of it.
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        if (widget == m_count) {
            // Leaving the count prices the item first, then recalculates it, so the new tariff is
            // included.
            priceItem();
            recalcItem();
        } else if (m_recalcBoxes.contains(widget)) {
            recalcItem();
        } else if (widget == m_serviceBox && m_services->filtered()) {
            m_services->setFilter(Filter());
            m_services->setFiltered(false);
            m_serviceBox->refresh();
        }
        // Focus-out is never consumed, so the box loses focus as usual.
        return false;
    }
    if (event->type() == QEvent::FocusIn && widget == m_insuraSubBox) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only mouse and Tab entries run the sub-insurer check here. Code-driven focus reaches it
        // through focusInto or not at all.
        if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            subInsurerEntered();
        return false;
    }
    // Enter moves to the chain's next widget and is consumed.
    if (enter && m_enterChain.contains(widget)) {
        focusInto(m_enterChain.value(widget));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kv
