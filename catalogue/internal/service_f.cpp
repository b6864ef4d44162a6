/*
 * Runs the services-and-tariffs dialog: seven tabs over services, tariffs, insurers, categories,
 * groups, tariff operations and the tariffs of one service, built once in the constructor and
 * switched on or off from an option file. Shared lookup tables are wrapped in separate TableView
 * objects, so each combo can narrow its own list without disturbing the others. Local DataSet
 * objects hold the loaded lists, plus one-row editor and filter records that the search panel and
 * editor boxes are bound to. On the first show the editor and filter records are opened and the
 * services are loaded; after that, the current grid row is copied into the editor, which is saved
 * through server operations and followed by a reload. One event filter on the dialog handles focus
 * colours, the narrowing of sub-lists on focus-in, and Enter-key movement between boxes.
 */
#include "catalogue/internal/service_f.h"

#include "catalogue/internal/keycombo.h"
#include "catalogue/internal/servicerules.h"
#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"
#include "core/data/tableview.h"
#include "core/report/reportsources.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/gridlayout.h"
#include "core/ui/reportprint.h"
#include "core/ui/windowparts.h"

#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFocusEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// The focus came by the user's own act: a click, Tab, Shift+Tab or a shortcut.
bool isUsersFocus(Qt::FocusReason reason) {
    // Any other reason, such as a window activation, a popup closing or a tab page showing its
    // widgets, gives false; eventFilter relies on this so that it proposes a date only when the
    // user entered the box.
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

// Indexed by tab number. The constructor adds the pages in this same order, so entry n must
// caption page n; pageShown later replaces entry 6's text while that tab is open.
const QString tabCaptions[Tservice_f::tabCount] = {
    QStringLiteral("[ سرویس / کالا ]"),           QStringLiteral(" [  تعرفه    ]"),
    QStringLiteral("    [  بیمه      ]  "),       QStringLiteral(" [   بخش     ]"),
    QStringLiteral(" [    گروه      ]   "),       QStringLiteral("  [ عملیات تعرفه  ]  "),
    QStringLiteral("[   تعرفه های یک سرویس   ]"),
};

// Looks the text up again on every call, in the language of the current login session.
QString translated(const QString& text) {
    return Translate_Text(text, Login_Session().languageCode);
}

// For example, tab 3 gives "Show_TabSheet_3_service_f". Under that section, readOptions reads the
// "Enabled" key and done writes it back.
QString tabSection(int tab) {
    return QStringLiteral("Show_TabSheet_%1_service_f").arg(tab);
}

// The service editor's fields, in the order the row is copied.
const char* const serviceCopyFields[] = {"ns",
                                         "cost",
                                         "cost_a",
                                         "coef1",
                                         "coef2",
                                         "coef3",
                                         "coef4",
                                         "coef5",
                                         "coef1_value",
                                         "coef2_value",
                                         "coef3_value",
                                         "coef4_value",
                                         "coef5_value",
                                         "act",
                                         "iss",
                                         "lab",
                                         "no_calculation",
                                         "rc",
                                         "rc1",
                                         "bc",
                                         "cg",
                                         "cgs",
                                         "cc",
                                         "ccs",
                                         "nf",
                                         "ts",
                                         "c_kind",
                                         "order_point"};

// A box that turns white while it has the focus and sky blue without it.
constexpr const char* focusColourProperty = "kvFocusColour";
// The property is what eventFilter checks before recolouring, so the box must also have the
// dialog's event filter installed, as makeEdit does. The box starts in the unfocused colour.
void markFocusColour(QWidget* box) {
    box->setProperty(focusColourProperty, true);
    setBaseColour(box, skyBlue);
}

// Rows are counted from zero, so rows 0, 2, 4, … (the first, third, fifth shown) get the colour,
// and a table with a single record stays uncoloured.
void paintOddRows(DataGrid* grid, const QColor& colour) {
    grid->setCellColour([colour](const DataSet& table, int row, int) -> std::optional<QColor> {
        if (table.recordCount() >= 2 && row % 2 == 0)
            return colour;
        return std::nullopt;
    });
}

} // namespace

Tservice_f::Tservice_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("service_f"));
    setWindowTitle(QStringLiteral("سرویس / کالا"));
    setLayoutDirection(Qt::RightToLeft);

    // Some tables get more than one view; the sub-category table, for example, gets three. The
    // editor combos, the filter combos and the others can therefore each filter their own view of
    // the same data independently.
    MainTables& shared = mainTables();
    auto view = [this](DataSet& source) { return new TableView(source, this); };
    m_sharedSer = view(shared.CDS_ser);
    m_sharedSerC = view(shared.CDS_ser_c);
    m_sharedSerCs = view(shared.CDS_ser_cs);
    m_sharedSerG = view(shared.CDS_ser_g);
    m_sharedSerGs = view(shared.CDS_ser_gs);
    m_sharedInsura = view(shared.CDS_insura);
    m_sharedInsuraSub = view(shared.CDS_insura_sub);
    m_sharedKind27 = view(shared.CDS_Lookup_Ser_c_kind_27);
    m_sharedCostKind = view(shared.lookup_ser_cost_c_kind);
    m_sharedExpert = view(shared.CDS_expert);
    m_sharedDenLab = view(shared.CDS_den_lab);
    m_filterSerCs = view(shared.CDS_ser_cs);
    m_filterSerGs = view(shared.CDS_ser_gs);
    m_filterInsuraSub = view(shared.CDS_insura_sub);
    m_toInsuraSub = view(shared.CDS_insura_sub);
    m_toSerCs = view(shared.CDS_ser_cs);
    // Makes text filters on the shared service table ignore letter case, matching the local
    // service list below.
    m_sharedSer->table().setFilterCaseInsensitive(true);

    // Every set is parented to the dialog, so they are destroyed with it; the names given are the
    // ones the rest of the program knows them by.
    m_services = new DataSet(QStringLiteral("CDS_ser"), this);
    m_services->setFilterCaseInsensitive(true);
    m_serviceEditor = new DataSet(QStringLiteral("CDS_Ser_IE"), this);
    m_serviceFilter = new DataSet(QStringLiteral("CDS_ser_filter"), this);
    m_oneServiceTariffs = new DataSet(QStringLiteral("CDS_2745"), this);
    m_tariffs = new DataSet(QStringLiteral("CDS_ser_cost"), this);
    m_tariffs->setFilterCaseInsensitive(true);
    m_tariffEditor = new DataSet(QStringLiteral("CDS_ser_cost_IE"), this);
    m_tariffFilter = new DataSet(QStringLiteral("CDS_Ser_Cost_Filter"), this);
    m_insurers = new DataSet(QStringLiteral("CDS_insura"), this);
    m_subInsurers = new DataSet(QStringLiteral("CDS_insura_sub"), this);
    m_categories = new DataSet(QStringLiteral("CDS_ser_c"), this);
    m_subCategories = new DataSet(QStringLiteral("CDS_ser_cs"), this);
    m_groups = new DataSet(QStringLiteral("CDS_ser_g"), this);
    m_subGroups = new DataSet(QStringLiteral("CDS_ser_gs"), this);
    m_criteria = new DataSet(QStringLiteral("CDS_Ser_Operation"), this);
    m_operations = new DataSet(QStringLiteral("CDS_3801"), this);
    m_runResult = new DataSet(QStringLiteral("CDS_Ser_Opetarion_Result"), this);
    // Adds each named field and then opens the set, so the record can be put into edit and written
    // to before anything is loaded from the server.
    auto define = [](DataSet* record, const QStringList& fields) {
        for (const QString& field : fields)
            record->addField(field);
        record->open();
    };
    // Unlike serviceCopyFields, this list includes "cs". The code is still never copied from the
    // grid: m_csBox shows it straight from the current service instead.
    define(m_serviceEditor, {"cs",          "ns",          "cost",        "cost_a",        "coef1",
                             "coef2",       "coef3",       "coef4",       "coef5",         "coef1_value",
                             "coef2_value", "coef3_value", "coef4_value", "coef5_value",   "rc",
                             "rc1",         "bc",          "cc",          "ccs",           "cg",
                             "cgs",         "c_kind",      "ts",          "order_point",   "act",
                             "iss",         "lab",         "nf",          "no_calculation"});
    define(m_serviceFilter, {"cc", "ccs", "cg", "cgs"});
    define(m_tariffEditor,
           {"cs",       "ns",       "c_insura", "c_insura_sub", "c_kind",    "cp_expert",   "cp_den_lab",
            "a_cost",   "a_insura", "a_person", "a_insura1",    "a_insura2", "a_discount",  "a_differ",
            "a_expert", "a_lab",    "a_help",   "a_round",      "cost",      "person_perc", "act"});
    define(m_tariffFilter,
           {"c_insura", "c_insura_sub", "cs", "c_kind", "cc", "ccs", "cp_expert", "cp_den_lab", "act"});
    // Each of the nine base names gets a "_f" copy and then a "_t" copy; for example, c_insura
    // gives c_insura_f and, in the second pass, c_insura_t. With the two dates and three factors
    // this makes 23 fields.
    QStringList criteriaFields{"fdate", "tdate"};
    for (const char* side : {"_f", "_t"})
        for (const char* field :
             {"c_insura", "c_insura_sub", "cc", "ccs", "c_kind", "cp_expert", "cp_den_lab", "cs", "cs_str"})
            criteriaFields << QLatin1String(field) + QLatin1String(side);
    criteriaFields << "coefficient"
                   << "percentage"
                   << "increase_percent";
    define(m_criteria, criteriaFields);
    // The record is left closed once its fields exist; showEvent builds the criteria only when tab
    // 5 is switched on.
    m_criteria->close();
    // Publishes the service and tariff lists to reports under the names "Ser" and "ser_cost" for
    // as long as these registration objects live, which is the life of the dialog.
    m_reportServices = std::make_unique<ReportDataSetRegistration>(QStringLiteral("Ser"), m_services);
    m_reportTariffs = std::make_unique<ReportDataSetRegistration>(QStringLiteral("ser_cost"), m_tariffs);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // Page indexes 0 to 6 follow this order, and pageShown's switch, m_tabSwitch and tabCaptions
    // all use the same numbers.
    m_pages->addTab(buildServicesPage(), tabCaptions[0]);
    m_pages->addTab(buildTariffsPage(), tabCaptions[1]);
    m_pages->addTab(buildInsurersPage(), tabCaptions[2]);
    m_pages->addTab(buildCategoriesPage(), tabCaptions[3]);
    m_pages->addTab(buildGroupsPage(), tabCaptions[4]);
    m_pages->addTab(buildOperationsPage(), tabCaptions[5]);
    m_pages->addTab(buildOneServicePage(), tabCaptions[6]);
    for (int tab = 0; tab < tabCount; ++tab)
        m_pages->widget(tab)->setObjectName(QStringLiteral("TabSheet_%1").arg(tab));
    // Must come after the page builders, because the menus are attached to m_serviceGrid and
    // m_tariffGrid, which only exist once their pages are built.
    buildMenus();

    // Pops the service menu up at the mouse position, wherever the button sits.
    m_menuButton = formButton(this, "BB_Menu", QStringLiteral("..."), QStringLiteral("منو"));
    m_menuButton->setFixedWidth(40);
    connect(m_menuButton, &QPushButton::clicked, this, [this] { m_serviceMenu->popup(QCursor::pos()); });
    auto* top = new QHBoxLayout;
    top->addWidget(m_menuButton);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);
    resize(1100, 720);

    // Runs after the tabs exist, since it hides tabs by index. The currentChanged connection is
    // made only afterwards, so hiding tabs and selecting tab 0 here does not call pageShown.
    readOptions();
    m_pages->setCurrentIndex(0);
    connect(m_pages, &QTabWidget::currentChanged, this, &Tservice_f::pageShown);
}

Tservice_f::~Tservice_f() {
    disconnectForDeletion(this);
}

// Creates a grid over the given table and names it so it can be found by object name.
DataGrid* Tservice_f::makeGrid(const char* name, DataSet* table, QWidget* parent) {
    auto* grid = new DataGrid(table, parent);
    grid->setObjectName(QLatin1String(name));
    return grid;
}

// The hint serves as both the tooltip and the placeholder. Installing the dialog as event filter
// gives every box made here the focus colouring and Enter handling in eventFilter.
QLineEdit* Tservice_f::makeEdit(const char* name, const QString& hint, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(hint);
    box->setPlaceholderText(hint);
    box->installEventFilter(this);
    return box;
}

// The combo shows nameField and keeps key from the view's table. The event filter is installed so
// that focusing the combo can narrow its list in eventFilter.
KeyCombo* Tservice_f::makeCombo(const char* name, TableView* list, const char* key, const char* nameField,
                                QWidget* parent) {
    auto* combo = new KeyCombo(&list->table(), QLatin1String(key), QLatin1String(nameField), parent);
    combo->setObjectName(QLatin1String(name));
    combo->setMinimumWidth(120);
    combo->installEventFilter(this);
    return combo;
}

// ---- option file

QString Tservice_f::optionPath() const {
    return windowOptionFilePath(QStringLiteral("service_f"));
}

// The IniFile object is created even when no file exists, so done can still write a new one. When
// the file is missing, the bounds and switches are not read at all.
void Tservice_f::readOptions() {
    m_options = std::make_unique<IniFile>(optionPath());
    if (!QFileInfo::exists(optionPath()))
        return; // every tab shown, every switch on
    placeWindow(this, readFormBounds(*m_options, normalBounds(this)));
    for (int tab = 0; tab < tabCount; ++tab) {
        // A tab whose "Enabled" key is missing counts as switched on.
        m_tabSwitch[tab] = optionBoolean(*m_options, tabSection(tab), QStringLiteral("Enabled"), true);
        m_pages->setTabVisible(tab, m_tabSwitch[tab]);
    }
}

// Writes the bounds and tab switches in one update that is committed only at the end. An Error is
// shown but does not stop the window from closing, and resetting m_options makes any later done
// skip the writing.
void Tservice_f::done(int result) {
    if (m_options) {
        try {
            IniFile::Update update(*m_options);
            writeFormBounds(*m_options, normalBounds(this));
            for (int tab = 0; tab < tabCount; ++tab)
                m_options->writeBool(tabSection(tab), QStringLiteral("Enabled"), m_tabSwitch[tab]);
            update.commit();
        } catch (const Error&) {
            showEscapedException(std::current_exception());
        }
        m_options.reset();
    }
    QDialog::done(result);
}

// The temp folder is always opened. When an option file exists, the dialog closes first, so done
// writes the current bounds and switches before the file itself is opened.
void Tservice_f::configFile() {
    const QString folder = windowTempFolder(QStringLiteral("service_f"));
    interaction().openPath(folder);
    if (!QFileInfo::exists(optionPath()))
        return;
    done(QDialog::Rejected);
    interaction().openPath(optionPath());
}

// ---- showing

void Tservice_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    m_pages->setCurrentIndex(0);

    // The editor record must be in edit before loadServices, because copyServiceRow writes into
    // it.
    editRecord(*m_serviceEditor);
    loadServices();
    copyServiceRow(); // the editor shows the current service from the start, not only once the grid has the focus
    editRecord(*m_serviceFilter);
    editRecord(*m_tariffFilter);
    // Set after the tariff filter is put into edit, so the filter starts with the act flag set to
    // "1".
    setRecordValue(*m_tariffFilter, QStringLiteral("act"), QStringLiteral("1"));
    m_serviceDropDown->setColumnWidths(100, {{0, 500}});
    m_ceilingButton->setText(translated(QStringLiteral("insura_ceiling")));
    m_actBox->setText(translated(QStringLiteral("act")));
    m_issBox->setText(translated(QStringLiteral("iss")));
    m_tariffActBox->setText(translated(QStringLiteral("act")));
    // The criteria are built only when the operations tab is switched on.
    if (m_tabSwitch[5])
        buildCriteria();
    m_serviceGrid->setFocus();
}

// Tab 6's caption names the current service only while that tab is open; leaving it puts back a
// fixed caption. Each other tab runs its own show routine.
void Tservice_f::pageShown(int index) {
    if (m_previousPage == 6 && index != 6)
        m_pages->setTabText(6, QStringLiteral("  تعرفه های یک سرویس"));
    m_previousPage = index;
    switch (index) {
    case 0:
        m_serviceGrid->setFocus();
        break;
    case 1:
        showTariffTab();
        break;
    case 2:
        showInsurersTab();
        break;
    case 3:
        showCategoriesTab();
        break;
    case 4:
        showGroupsTab();
        break;
    case 5:
        showOperationsTab();
        break;
    case 6: {
        // Loads operation 2745 for the current service's cs and appends that service's ns to the
        // tab caption. When no service is current, both texts are empty.
        const QString cs = currentText(*m_services, u"cs");
        m_pages->setTabText(6, QStringLiteral(" تعرفه های ") + currentText(*m_services, u"ns"));
        openTable(*m_oneServiceTariffs, 2745, Login_Session().withPrefix({cs}));
        m_oneServiceGrid->translateTitles();
        m_oneServiceGrid->setColumnWidths(110);
        break;
    }
    default:
        break;
    }
}

// ---- the services tab

QWidget* Tservice_f::buildServicesPage() {
    auto* page = new QWidget;

    // search panel
    m_serviceSearch = makeEdit("E_Search_ser", QStringLiteral("جستجو"), page);
    // The four filter combos write into m_serviceFilter. The sub-category and sub-group combos use
    // the filter views, so narrowing them leaves the editor's combos alone.
    m_filterCc = makeCombo("DBLCB_filter_nc", m_sharedSerC, "cc", "nc", page);
    m_filterCcs = makeCombo("DBLCB_filter_ncs", m_filterSerCs, "ccs", "ncs", page);
    m_filterCg = makeCombo("DBLCB_filter_ng", m_sharedSerG, "cg", "ng", page);
    m_filterCgs = makeCombo("DBLCB_filter_ngs", m_filterSerGs, "cgs", "ngs", page);
    m_filterCc->bindTo(m_serviceFilter, QStringLiteral("cc"));
    m_filterCcs->bindTo(m_serviceFilter, QStringLiteral("ccs"));
    m_filterCg->bindTo(m_serviceFilter, QStringLiteral("cg"));
    m_filterCgs->bindTo(m_serviceFilter, QStringLiteral("cgs"));
    // m_labSearch decides whether the lab flag takes part in the search, and m_labValue supplies
    // the flag's value. m_labValue stays disabled until m_labSearch is checked.
    m_labSearch = new QCheckBox(page);
    m_labSearch->setObjectName(QStringLiteral("CB_Search_lab"));
    m_labSearch->setToolTip(QStringLiteral("Search  with Check Box dazarar"));
    m_labValue = new QCheckBox(QStringLiteral("سرویس لابراتواری"), page);
    m_labValue->setObjectName(QStringLiteral("CB_lab_search"));
    m_labValue->setEnabled(false);
    auto* search = formButton(page, "BB_Search", QStringLiteral("جستجو"), QStringLiteral("Search"));
    auto* cancelSearch =
        formButton(page, "BB_Cancel_Search", QStringLiteral("X"), QStringLiteral("Cancel Search"));
    auto* refresh = formButton(page, "BB_Refresh_Ser_Main", QStringLiteral("Refresh"),
                               QStringLiteral("Refresh Ser Main"));
    m_serviceCount = new QLabel(QStringLiteral("0"), page);
    m_serviceCount->setObjectName(QStringLiteral("L_Record_Count"));
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(m_serviceSearch, 2);
    for (QWidget* w : {static_cast<QWidget*>(m_filterCc), static_cast<QWidget*>(m_filterCcs),
                       static_cast<QWidget*>(m_filterCg), static_cast<QWidget*>(m_filterCgs)})
        searchRow->addWidget(w, 1);
    searchRow->addWidget(m_labSearch);
    searchRow->addWidget(m_labValue);
    searchRow->addWidget(search);
    searchRow->addWidget(cancelSearch);
    searchRow->addWidget(refresh);
    searchRow->addWidget(m_serviceCount);

    m_serviceGrid = makeGrid("DBG_ser", m_services, page);
    paintOddRows(m_serviceGrid, skyBlue);

    // editor
    auto* editor = new QWidget(page);
    editor->setObjectName(QStringLiteral("Panel_ser_edit"));
    m_serviceBinder = new FieldBinder(m_serviceEditor, this);
    auto* grid = new QGridLayout(editor);
    grid->setContentsMargins(0, 0, 0, 0);
    // place puts caption and box pairs five to a row over ten grid columns. For example, the sixth
    // pair goes to row 1, columns 0 and 1.
    int row = 0, col = 0;
    auto place = [&](const QString& caption, QWidget* box) {
        auto* label = new QLabel(caption, editor);
        grid->addWidget(label, row, col * 2);
        grid->addWidget(box, row, col * 2 + 1);
        if (++col == 5) {
            col = 0;
            ++row;
        }
    };
    // Boxes made here start read-only and go into m_serviceBoxes, which setServiceEditing toggles.
    // Because ns is the first one bound, it is m_serviceBoxes.first(), the box that new, save and
    // failed saves move the focus to.
    auto bound = [&](const char* name, const char* field, const QString& caption) {
        QLineEdit* box = makeEdit(name, caption, editor);
        box->setReadOnly(true);
        m_serviceBinder->bind(box, QLatin1String(field));
        m_serviceBoxes << box;
        place(caption, box);
        return box;
    };
    // Not bound to the editor record and always read-only; its text comes from the current service
    // row, through the currentChanged and rowsReset connections below.
    m_csBox = new QLineEdit(editor);
    m_csBox->setObjectName(QStringLiteral("E_cs"));
    m_csBox->setReadOnly(true);
    setBaseColour(m_csBox, infoBackground);
    place(QStringLiteral("کد"), m_csBox);
    QLineEdit* ns = bound("E_ns", "ns", QStringLiteral("نام"));
    QLineEdit* cost = bound("E_cost", "cost", QStringLiteral("هزینه خصوصی"));
    QLineEdit* costA = bound("E_cost_a", "cost_a", QStringLiteral("هزینه دولتی"));
    m_editCc = makeCombo("DBLCB_nc", m_sharedSerC, "cc", "nc", editor);
    m_editCcs = makeCombo("DBLCB_ncs", m_sharedSerCs, "ccs", "ncs", editor);
    m_editCg = makeCombo("DBLCB_ng", m_sharedSerG, "cg", "ng", editor);
    m_editCgs = makeCombo("DBLCB_ngs", m_sharedSerGs, "cgs", "ngs", editor);
    m_editKind = makeCombo("DBLCB_n_kind", m_sharedKind27, "c_combo", "n_combo", editor);
    place(QStringLiteral("بخش"), m_editCc);
    place(QStringLiteral("زیر بخش"), m_editCcs);
    m_rcBox = bound("E_rc", "rc", QStringLiteral("کد ارتباط"));
    QLineEdit* rc1 = bound("E_rc1", "rc1", QStringLiteral("کد ارتباط1"));
    QLineEdit* bc = bound("E_bc", "bc", QStringLiteral("بارکد"));
    place(QStringLiteral("گروه"), m_editCg);
    place(QStringLiteral("زیر گروه"), m_editCgs);
    QLineEdit* ts = bound("E_ts", "ts", QStringLiteral("زمان سرویس"));
    place(QStringLiteral("نوع"), m_editKind);
    QList<QWidget*> coefs;
    // Ten boxes in all: coef1 to coef5, followed by coef1_value to coef5_value, in that order in
    // coefs.
    for (int i = 1; i <= 5; ++i)
        coefs << bound(QStringLiteral("E_coef%1").arg(i).toLatin1().constData(),
                       QStringLiteral("coef%1").arg(i).toLatin1().constData(),
                       QStringLiteral("کا %1").arg(i));
    for (int i = 1; i <= 5; ++i)
        coefs << bound(QStringLiteral("E_coef%1_value").arg(i).toLatin1().constData(),
                       QStringLiteral("coef%1_value").arg(i).toLatin1().constData(),
                       QStringLiteral("ارزش کا %1").arg(i));
    // Made with makeEdit rather than bound, so it is neither read-only nor in m_serviceBoxes, and
    // setServiceEditing never changes it.
    auto* orderPoint = makeEdit("E_order_point", QStringLiteral("نقطه سفارش"), editor);
    m_serviceBinder->bind(orderPoint, QStringLiteral("order_point"));
    place(QStringLiteral("نقطه سفارش"), orderPoint);
    m_editCc->bindTo(m_serviceEditor, QStringLiteral("cc"));
    m_editCcs->bindTo(m_serviceEditor, QStringLiteral("ccs"));
    m_editCg->bindTo(m_serviceEditor, QStringLiteral("cg"));
    m_editCgs->bindTo(m_serviceEditor, QStringLiteral("cgs"));
    m_editKind->bindTo(m_serviceEditor, QStringLiteral("c_kind"));

    // Check boxes are bound but not added to m_serviceBoxes, so edit mode never locks or unlocks
    // them.
    auto check = [&](const char* name, const char* field, const QString& caption) {
        auto* box = new QCheckBox(caption, editor);
        box->setObjectName(QLatin1String(name));
        m_serviceBinder->bind(box, QLatin1String(field));
        return box;
    };
    m_actBox = check("CB_act", "act", QStringLiteral("act"));
    m_issBox = check("CB_iss", "iss", QStringLiteral("iss"));
    QCheckBox* lab = check("CB_lab", "lab", QStringLiteral("lab"));
    QCheckBox* nf = check("CB_nf", "nf", QStringLiteral("ناتمام"));
    QCheckBox* noCalc = check("CB_no_calculation", "no_calculation", QStringLiteral("عدم محاسبه در کارکرد"));
    auto* checks = new QHBoxLayout;
    for (QCheckBox* c : {m_actBox, m_issBox, lab, nf, noCalc})
        checks->addWidget(c);

    // the quadrant code boxes: adult 1-4, children 5-8
    auto* quadrants = new QHBoxLayout;
    // Two crosses of four boxes each, the adult one first. quadrantDigit gives each box the digit
    // that quadrantTyped receives.
    for (const bool adult : {true, false}) {
        auto* cross = new QGridLayout;
        cross->addWidget(new QLabel(adult ? QStringLiteral("Adult") : QStringLiteral("Childern"), editor), 0,
                         0, 1, 2);
        const std::pair<Quadrant, QPoint> places[] = {{Quadrant::TopLeft, {1, 1}},
                                                      {Quadrant::TopRight, {1, 0}},
                                                      {Quadrant::BottomRight, {2, 0}},
                                                      {Quadrant::BottomLeft, {2, 1}}};
        for (const auto& [quadrant, at] : places) {
            const int digit = quadrantDigit(adult, quadrant);
            auto* box = new QLineEdit(editor);
            box->setObjectName(QStringLiteral("E_Q%1").arg(digit));
            box->setFixedWidth(28);
            box->setAlignment(Qt::AlignCenter);
            // the cross reads left to right whatever the window's direction
            cross->addWidget(box, at.x(), 1 - at.y());
            // quadrantTyped clears the box, which fires textChanged again with empty text; its
            // one-character check then ignores that second call.
            connect(box, &QLineEdit::textChanged, this, [this, box, digit] { quadrantTyped(box, digit); });
        }
        auto* holder = new QWidget(editor);
        holder->setLayoutDirection(Qt::LeftToRight);
        holder->setLayout(cross);
        quadrants->addWidget(holder);
    }

    m_serviceNew = formButton(editor, "BB_Insert", QStringLiteral("جدید"), QStringLiteral("2741"));
    m_serviceUpdate = formButton(editor, "BB_Update", QStringLiteral("اصلاح"), QStringLiteral("2742"));
    m_serviceSave = formButton(editor, "BB_Save", QStringLiteral("ذخیره"), QStringLiteral("2741,2742,2744"));
    m_serviceCancel =
        formButton(editor, "BB_Cancel", QStringLiteral("لغو"), QStringLiteral("لغو تغييرات (F9)"));
    m_serviceDelete = formButton(editor, "BB_Del", QStringLiteral("حذف"), QStringLiteral("2743"));
    // Save and cancel stay disabled until new or update switches on edit mode.
    m_serviceSave->setEnabled(false);
    m_serviceCancel->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_serviceNew, m_serviceUpdate, m_serviceSave, m_serviceCancel, m_serviceDelete})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addLayout(checks);
    buttons->addLayout(quadrants);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(searchRow);
    layout->addWidget(m_serviceGrid, 1);
    layout->addWidget(editor);
    layout->addLayout(buttons);

    // Enter in a widget of either list moves the focus to the next one; after the last, it moves
    // to save if save is enabled (see eventFilter).
    m_serviceEnterOrder = {ns, cost, costA, m_editCc, m_editCcs, m_rcBox, rc1, bc, m_editCg, m_editCgs};
    m_serviceEnterOrder2 = QList<QWidget*>{ts, m_editKind} + coefs;
    // These nine boxes switch between white and sky blue as they gain and lose the focus; ns, bc,
    // rc, rc1, cost, cost_a and coef1 to coef3 are the ones marked.
    for (QWidget* box : {static_cast<QWidget*>(ns), static_cast<QWidget*>(bc), static_cast<QWidget*>(m_rcBox),
                         static_cast<QWidget*>(rc1), static_cast<QWidget*>(cost),
                         static_cast<QWidget*>(costA), coefs[0], coefs[1], coefs[2]})
        markFocusColour(box);

    // The code box always follows the current row. The editor is refilled only when the grid has
    // the focus, so row moves caused by filtering or reloading leave the editor's contents as they
    // are.
    connect(m_services, &DataSet::currentChanged, this, [this] {
        m_csBox->setText(currentText(*m_services, u"cs"));
        if (m_serviceGrid->hasFocus())
            copyServiceRow();
    });
    // A reload resets the rows without moving focus, so the code box is refreshed here as well.
    connect(m_services, &DataSet::rowsReset, this,
            [this] { m_csBox->setText(currentText(*m_services, u"cs")); });
    connect(m_serviceGrid, &DataGrid::activated, this, &Tservice_f::copyServiceRow);
    connect(m_serviceNew, &QPushButton::clicked, this, &Tservice_f::newService);
    connect(m_serviceUpdate, &QPushButton::clicked, this, &Tservice_f::updateService);
    connect(m_serviceSave, &QPushButton::clicked, this, &Tservice_f::saveService);
    connect(m_serviceCancel, &QPushButton::clicked, this, &Tservice_f::cancelService);
    connect(m_serviceDelete, &QPushButton::clicked, this, &Tservice_f::deleteService);
    connect(m_serviceSearch, &QLineEdit::textChanged, this, &Tservice_f::searchServices);
    connect(search, &QPushButton::clicked, this, &Tservice_f::searchServices);
    connect(m_labValue, &QCheckBox::toggled, this, &Tservice_f::searchServices);
    connect(m_labSearch, &QCheckBox::toggled, this, [this](bool on) {
        m_labValue->setEnabled(on);
        searchServices();
    });
    connect(cancelSearch, &QPushButton::clicked, this, &Tservice_f::cancelServiceSearch);
    connect(refresh, &QPushButton::clicked, this, &Tservice_f::refreshSharedServices);
    // Closing a parent filter narrows its sub-list and starts over there.
    connect(m_filterCc, &KeyCombo::chosen, this, [this] {
        // The sub-category value is cleared as well, so a sub-category left over from another
        // category does not filter the search down to nothing.
        m_filterSerCs->setFilter(Filter::eq(QStringLiteral("cc"), QString::number(m_filterCc->key())));
        setRecordValue(*m_serviceFilter, QStringLiteral("ccs"), QString());
        m_filterCcs->setFocus();
        searchServices();
    });
    connect(m_filterCg, &KeyCombo::chosen, this, [this] {
        m_filterSerGs->setFilter(Filter::eq(QStringLiteral("cg"), QString::number(m_filterCg->key())));
        setRecordValue(*m_serviceFilter, QStringLiteral("cgs"), QString());
        m_filterCgs->setFocus();
        searchServices();
    });
    connect(m_filterCcs, &KeyCombo::closedUp, this, &Tservice_f::searchServices);
    connect(m_filterCgs, &KeyCombo::closedUp, this, &Tservice_f::searchServices);
    // The editor combos narrow the shared views; copyServiceRow lifts those filters again when it
    // copies a row.
    connect(m_editCc, &KeyCombo::chosen, this, [this] {
        m_sharedSerCs->setFilter(Filter::eq(QStringLiteral("cc"), QString::number(m_editCc->key())));
        setRecordValue(*m_serviceEditor, QStringLiteral("ccs"), QString());
        m_editCcs->setFocus();
    });
    connect(m_editCg, &KeyCombo::chosen, this, [this] {
        m_sharedSerGs->setFilter(Filter::eq(QStringLiteral("cg"), QString::number(m_editCg->key())));
        setRecordValue(*m_serviceEditor, QStringLiteral("cgs"), QString());
        m_editCgs->setFocus();
    });
    return page;
}

// Operation 2744 is called with only the session prefix as its parameters; the grid is titled
// afterwards.
void Tservice_f::loadServices() {
    openTable(*m_services, 2744, Login_Session().withPrefix({}));
    titleServiceGrid();
}

// With no rows, this returns before the count, the money field and the column setup are touched.
void Tservice_f::titleServiceGrid() {
    if (!hasRows(*m_services))
        return;
    m_serviceCount->setText(QString::number(m_services->recordCount()));
    attachMoneyFields(*m_services, {QStringLiteral("cost")});
    m_serviceGrid->translateTitles();
    // Columns default to 100 wide; column 1 is 80 and column 2 is 300.
    m_serviceGrid->setColumnWidths(100, {{1, 80}, {2, 300}});
    // Prices and codes typed in the list go to the server with the bulk updates.
    QSet<int> editable;
    // Columns 3 to 17, fifteen in all, are editable in the grid.
    for (int column = 3; column <= 17; ++column)
        editable.insert(column);
    editableColumns(m_serviceGrid, editable);
}

// Returns without touching the editor when there is no current service. Otherwise each listed
// field is copied as text, and the binder and combos are refreshed to show the new values.
void Tservice_f::copyServiceRow() {
    if (currentText(*m_services, u"cs").isEmpty())
        return;
    editRecord(*m_serviceEditor);
    for (const char* field : serviceCopyFields)
        setRecordValue(*m_serviceEditor, QLatin1String(field),
                       currentText(*m_services, QString::fromLatin1(field)));
    m_serviceBinder->refresh();
    for (KeyCombo* c : {m_editCc, m_editCcs, m_editCg, m_editCgs, m_editKind})
        c->refresh();
    // Clearing the narrowing left by an earlier category or group choice lets the sub-lists hold
    // every row again, including the copied row's sub-category and sub-group.
    m_sharedSerCs->setFilter({});
    m_sharedSerGs->setFilter({});
}

// Editing and browsing are exclusive: new and update are enabled only while browsing, and save and
// cancel only while editing.
void Tservice_f::setServiceEditing(bool on) {
    for (QLineEdit* box : m_serviceBoxes)
        box->setReadOnly(!on);
    m_serviceNew->setEnabled(!on);
    m_serviceUpdate->setEnabled(!on);
    m_serviceSave->setEnabled(on);
    m_serviceCancel->setEnabled(on);
}

// Any pending edit is cancelled and the record emptied before append, so the editor holds exactly
// one new row. act and iss start at 1, and lab and nf at 0.
void Tservice_f::newService() {
    m_serviceEditor->cancel();
    m_serviceEditor->emptyDataSet();
    m_serviceEditor->append();
    for (const char* flag : {"act", "iss"})
        setRecordValue(*m_serviceEditor, QLatin1String(flag), QStringLiteral("1"));
    for (const char* flag : {"lab", "nf"})
        setRecordValue(*m_serviceEditor, QLatin1String(flag), QStringLiteral("0"));
    m_serviceBinder->refresh();
    setServiceEditing(true);
    m_serviceBoxes.first()->setFocus();
}

// Copies the current row again so the edit starts from the listed values. The code is remembered
// as an int, so saveService updates this service even if the grid row moves during editing.
void Tservice_f::updateService() {
    copyServiceRow();
    const QString cs = currentText(*m_services, u"cs");
    if (cs.isEmpty())
        return;
    setServiceEditing(true);
    findChild<QLineEdit*>(QStringLiteral("E_cost"))->setFocus();
    m_updatingCs = cs.toInt();
    m_serviceUpdateFlag = true;
}

void Tservice_f::saveService() {
    // A save counts as an update only when update mode is on and the remembered code is positive;
    // anything else takes the insert path.
    const bool updating = m_serviceUpdateFlag && m_updatingCs > 0;
    ServiceValues v;
    auto value = [this](const char* field) { return recordValue(*m_serviceEditor, QLatin1String(field)); };
    // In update mode the code comes from m_updatingCs, because serviceCopyFields never copies cs
    // into the editor.
    v.cs = updating ? QString::number(m_updatingCs) : value("cs");
    v.ns = value("ns");
    v.cost = value("cost");
    v.cost_a = value("cost_a");
    for (int i = 0; i < 5; ++i) {
        v.coef[i] = value(QStringLiteral("coef%1").arg(i + 1).toLatin1().constData());
        v.coefValue[i] = value(QStringLiteral("coef%1_value").arg(i + 1).toLatin1().constData());
    }
    v.act = value("act");
    v.iss = value("iss");
    v.lab = value("lab");
    v.no_calculation = value("no_calculation");
    v.rc = value("rc");
    v.rc1 = value("rc1");
    v.bc = value("bc");
    v.cg = value("cg");
    v.cgs = value("cgs");
    v.cc = value("cc");
    v.ccs = value("ccs");
    v.nf = value("nf");
    v.ts = value("ts");
    v.c_kind = value("c_kind");
    v.order_point = value("order_point");

    int result = 0;
    // Answering no returns straight away, leaving edit mode and the typed values in place.
    if (updating) {
        if (!interaction().askYesNo(QStringLiteral("  update Record   Service ?  ")))
            return;
        result = execOperation(2742, serviceWriteParam(v, Login_Session()));
    } else {
        if (!interaction().askYesNo(QStringLiteral("  Insert Record  Service ? ")))
            return;
        result = execOperation(2741, serviceWriteParam(v, Login_Session()));
    }
    // A result below 1 counts as failure: the dialog stays in edit mode with the focus on the
    // first box, so the values can be corrected and saved again.
    if (result < 1) {
        m_serviceBoxes.first()->setFocus();
        return;
    }
    // Only after success are the list reloaded, edit mode left, the update state reset and the
    // editor emptied.
    loadServices();
    setServiceEditing(false);
    m_serviceGrid->setFocus();
    m_updatingCs = 0;
    m_serviceUpdateFlag = false;
    m_serviceEditor->cancel();
    m_serviceEditor->emptyDataSet();
}

void Tservice_f::cancelService() {
    for (QLineEdit* box : m_serviceBoxes)
        box->setReadOnly(true);
    m_serviceEditor->cancel();
    m_serviceEditor->emptyDataSet();
    m_updatingCs = 0;
    m_serviceUpdateFlag = false;
    setServiceEditing(false);
}

// The question names the code to be deleted. The result of operation 2743 is not checked, and the
// list is reloaded either way.
void Tservice_f::deleteService() {
    const QString cs = currentText(*m_services, u"cs");
    if (cs.isEmpty())
        return;
    if (!interaction().askYesNo(QStringLiteral("  Delete Record Service ?  ") + cs + QStringLiteral("   ? ")))
        return;
    execOperation(2743, Login_Session().withPrefix({cs}));
    loadServices();
}

// Returns until the services are loaded, since text changes and check box toggles can arrive
// earlier. A code that is empty or non-numeric becomes 0 through toInt.
void Tservice_f::searchServices() {
    if (!m_services->isActive())
        return;
    auto code = [this](const char* field) {
        return recordValue(*m_serviceFilter, QLatin1String(field)).toInt();
    };
    const Filter filter = serviceSearchFilter(m_serviceSearch->text(), code("cc"), code("ccs"), code("cg"),
                                              code("cgs"), m_labSearch->isChecked(), m_labValue->isChecked());
    m_services->setFilter(filter);
    // Filtering is switched on only when the combined filter has a condition, and the count then
    // shows the rows that pass it.
    m_services->setFiltered(!filter.isEmpty());
    m_serviceCount->setText(QString::number(m_services->recordCount()));
}

void Tservice_f::cancelServiceSearch() {
    {
        // Blocking the box's signals keeps clear() from running searchServices while the old codes
        // are still set.
        const QSignalBlocker blocker(m_serviceSearch);
        m_serviceSearch->clear();
    }
    for (const char* field : {"cc", "ccs", "cg", "cgs"})
        setRecordValue(*m_serviceFilter, QLatin1String(field), QString());
    if (m_services->isActive())
        m_services->setFiltered(false);
    // The count shows 0 while the services are not loaded.
    m_serviceCount->setText(QString::number(m_services->isActive() ? m_services->recordCount() : 0));
}

// Reloads the shared service table that the lookups and combos use, through operation 1506 with
// the session's lookup list.
void Tservice_f::refreshSharedServices() {
    openTable(mainTables().CDS_ser, 1506, Login_Session().lookupList());
}

// Acts only on exactly one character after trimming; a longer paste is left in the box. The code
// is built from the rc box's text, the box's digit and the typed character, and the box is cleared
// so the next character can be typed.
void Tservice_f::quadrantTyped(QLineEdit* box, int digit) {
    const QString typed = trimmedText(box->text());
    if (typed.size() != 1)
        return;
    if (const auto code = quadrantCode(m_rcBox->text(), digit, typed))
        interaction().showMessage(*code);
    box->clear();
}

// The slot chooses the report file; for example, slot 2 opens "_ser_2_.fr3". The mode comes from
// the print menu.
void Tservice_f::printServices(int slot, int mode) {
    Print_Report(clientConfig().programFolder, QStringLiteral("FR"), QStringLiteral("Service"), mode,
                 QStringLiteral("_ser_%1_.fr3").arg(slot));
}

// ---- the tariffs of one service (tab 6)

QWidget* Tservice_f::buildOneServicePage() {
    // Grid for operation 2745's rows, which pageShown loads each time tab 6 opens.
    auto* page = new QWidget;
    m_oneServiceGrid = makeGrid("DBG_2745", m_oneServiceTariffs, page);
    m_oneServiceGrid->setAlternateMoneyGreen(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_oneServiceGrid);
    return page;
}

// ---- menus and keys

void Tservice_f::buildMenus() {
    // Builds Print → 1 to 4 → three modes. The capture mode = mode copies the structured binding,
    // because a lambda cannot capture one by name before C++20.
    auto printMenu = [this](QMenu* parent, bool tariffs) {
        QMenu* print = parent->addMenu(QStringLiteral("Print"));
        for (int slot = 1; slot <= 4; ++slot) {
            QMenu* sub = print->addMenu(QString::number(slot));
            const std::pair<const char*, int> modes[] = {
                {"Show", ReportPreview}, {"Desgin", ReportDesign}, {"Target", ReportOpenFolder}};
            for (const auto& [caption, mode] : modes)
                sub->addAction(QLatin1String(caption), this, [this, slot, mode = mode, tariffs] {
                    tariffs ? printTariffs(slot, mode) : printServices(slot, mode);
                });
        }
    };
    m_serviceMenu = new QMenu(this);
    m_serviceMenu->setObjectName(QStringLiteral("PM_ser"));
    m_serviceMenu->addSection(QStringLiteral("سرویس"));
    m_serviceMenu->addAction(QStringLiteral("Insert"), this, &Tservice_f::newService);
    m_serviceMenu->addAction(QStringLiteral("Delete"), this, &Tservice_f::deleteService);
    m_serviceMenu->addAction(QStringLiteral("Update"), this, &Tservice_f::updateService);
    m_serviceMenu->addAction(QStringLiteral("Save"), this, &Tservice_f::saveService);
    m_serviceMenu->addAction(QStringLiteral("Cancel"), this, &Tservice_f::cancelService);
    printMenu(m_serviceMenu, false);
    QAction* config = m_serviceMenu->addAction(QStringLiteral("Config File"), this, &Tservice_f::configFile);
    config->setObjectName(QStringLiteral("MN_ConfigFile"));
    // Each bulk command only passes its operation number to bulkUpdate.
    QAction* prices = m_serviceMenu->addAction(QStringLiteral("بروز رسانی کلی تعرفه مبنا و کا"), this,
                                               [this] { bulkUpdate(3901); });
    prices->setObjectName(QStringLiteral("MN_3901"));
    QAction* codes = m_serviceMenu->addAction(QStringLiteral("بروز رسانی کلی کد ارتباط و بارکد"), this,
                                              [this] { bulkUpdate(3902); });
    codes->setObjectName(QStringLiteral("MN_3902"));
    // Shows the service menu on the service grid; the grid has to exist already, which the
    // constructor's order ensures.
    popUpMenuOn(m_serviceMenu, {m_serviceGrid});

    m_tariffMenu = new QMenu(this);
    m_tariffMenu->setObjectName(QStringLiteral("PM_ser_cost"));
    m_tariffMenu->addSection(QStringLiteral("تعرفه"));
    m_tariffMenu->addAction(QStringLiteral("Insert"), this, &Tservice_f::newTariff);
    m_tariffMenu->addAction(QStringLiteral("Delete"), this, &Tservice_f::deleteTariff);
    m_tariffMenu->addAction(QStringLiteral("Update"), this, &Tservice_f::updateTariff);
    m_tariffMenu->addAction(QStringLiteral("Save"), this, &Tservice_f::saveTariff);
    m_tariffMenu->addAction(QStringLiteral("Cancel"), this, &Tservice_f::cancelTariff);
    printMenu(m_tariffMenu, true);
    QAction* rows =
        m_tariffMenu->addAction(QStringLiteral("بروز رسانی  تعرفه"), this, [this] { bulkUpdate(3911); });
    rows->setObjectName(QStringLiteral("MN_3911"));
    QAction* rc =
        m_tariffMenu->addAction(QStringLiteral("بروز رسانی کد ارتباط"), this, [this] { bulkUpdate(3903); });
    rc->setObjectName(QStringLiteral("MN_3903"));
    popUpMenuOn(m_tariffMenu, {m_tariffGrid});
}

bool Tservice_f::eventFilter(QObject* watched, QEvent* event) {
    // Marked boxes turn white on focus-in and return to sky blue on focus-out, whatever other
    // handling follows.
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool coloured = widget && widget->property(focusColourProperty).toBool();
    if (event->type() == QEvent::FocusIn && coloured)
        setBaseColour(widget, Qt::white);
    if (event->type() == QEvent::FocusOut) {
        if (coloured)
            setBaseColour(widget, skyBlue);
        // Leaving any payable trigger box recalculates the payable amount; leaving the rounding
        // base box checks its value.
        if (auto* box = qobject_cast<QLineEdit*>(watched); box && m_payableTriggers.contains(box))
            calculatePayable();
        else if (watched == m_roundingBase)
            checkRoundingBaseBox();
    } else if (event->type() == QEvent::FocusIn) {
        // Focusing a child combo narrows its list to the parent's current key. For example, with
        // m_editCc on key 12, m_sharedSerCs shows only rows where cc is 12.
        if (watched == m_editCcs)
            m_sharedSerCs->setFilter(Filter::eq(QStringLiteral("cc"), QString::number(m_editCc->key())));
        else if (watched == m_editCgs)
            m_sharedSerGs->setFilter(Filter::eq(QStringLiteral("cg"), QString::number(m_editCg->key())));
        else if (watched == m_filterCcs)
            m_filterSerCs->setFilter(Filter::eq(QStringLiteral("cc"), QString::number(m_filterCc->key())));
        else if (watched == m_filterCgs)
            m_filterSerGs->setFilter(Filter::eq(QStringLiteral("cg"), QString::number(m_filterCg->key())));
        else if (watched == m_tariffInsuraSub)
            m_sharedInsuraSub->setFilter(
                Filter::eq(QStringLiteral("c_insura"), QString::number(m_tariffInsura->key())));
        else if (watched == m_tfInsuraSub)
            m_filterInsuraSub->setFilter(
                Filter::eq(QStringLiteral("c_insura"), QString::number(m_tfInsura->key())));
        else if (watched == m_tfCc) {
            // Entering the tariff filter's category combo clears its sub-category and filters the
            // sub-category view to cc 0.
            setRecordValue(*m_tariffFilter, QStringLiteral("ccs"), QString());
            m_filterSerCs->setFilter(Filter::eq(QStringLiteral("cc"), QStringLiteral("0")));
        } else if (watched == m_tfCcs)
            m_filterSerCs->setFilter(Filter::eq(QStringLiteral("cc"), QString::number(m_tfCc->key())));
        // The operations tab's child boxes are narrowed the same way, from the parent combo and
        // key field recorded for each box.
        for (const SubFilter& f : m_criteriaSubFilters)
            if (watched == f.box)
                f.list->setFilter(Filter::eq(f.parentKey, QString::number(f.parent->key())));
        // Only the user's own entry proposes a date: Qt also moves the focus into
        // the box when its tab shows, and a run for all dates must stay one.
        if (auto* box = qobject_cast<QLineEdit*>(watched);
            box && m_dateBoxes.contains(box) && box->text().isEmpty() &&
            isUsersFocus(static_cast<QFocusEvent*>(event)->reason()))
            setRecordValue(*m_criteria,
                           box == m_dateBoxes.first() ? QStringLiteral("fdate") : QStringLiteral("tdate"),
                           programState().serverDate);
    } else if (isEnterPress(event) && widget) {
        // Enter in the person percentage box splits the franchise. Returning true here and below
        // consumes the key, so it never reaches the box or the dialog.
        if (watched == m_personPercBox) {
            splitFranchise();
            return true;
        }
        // With search text typed and the drop-down showing, Enter moves into the drop-down;
        // otherwise it moves on to the tariff code box.
        if (watched == m_serviceDropSearch) {
            if (!trimmedText(m_serviceDropSearch->text()).isEmpty() && m_serviceDropDown->isVisible())
                m_serviceDropDown->setFocus();
            else
                m_tariffCsBox->setFocus();
            return true;
        }
        for (const QList<QWidget*>* order :
             {&m_serviceEnterOrder, &m_serviceEnterOrder2, &m_tariffEnterOrder}) {
            const int at = order->indexOf(widget);
            if (at < 0)
                continue;
            // The tariff order ends at the tariff save button, and both service orders end at the
            // service save button. When save is disabled, the last box keeps the focus.
            QPushButton* save = order == &m_tariffEnterOrder ? m_tariffSave : m_serviceSave;
            if (at + 1 < order->size())
                order->at(at + 1)->setFocus();
            else if (save->isEnabled())
                save->setFocus();
            return true;
        }
        // Enter in the cost box moves straight to tariff save, but only while save is enabled.
        if (watched == m_costBox) {
            if (m_tariffSave->isEnabled())
                m_tariffSave->setFocus();
            return true;
        }
    }
    // Events left unhandled above still go to QDialog's own filter.
    return QDialog::eventFilter(watched, event);
}

} // namespace kv
