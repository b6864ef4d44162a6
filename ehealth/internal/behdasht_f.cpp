/*
 * Runs the right-to-left window that exchanges patient data with the national health service. It
 * builds an outer tab control whose first page holds an inquiry column, a grid of patient and
 * diagnosis fields bound to a one-record header table, and sixteen inner tabs. The patient's code
 * and birth year, typed in or picked from a default list, go into the shared values returned by
 * exchangeValues(). The inquiry and HID buttons call nationalService() with the handle m_srv and
 * fill one-column result tables. The constructor builds the tables, then the pages and the menu,
 * and only then reads the settings, fills the header record and loads the service. Closing saves
 * the window bounds and unloads the service; each inner tab is set up when it is shown, and every
 * handler runs through guarded.
 */
#include "ehealth/internal/behdasht_f.h"

#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"
#include "ehealth/internal/behdashtrules.h"
#include "ehealth/internal/exchangehelpers.h"
#include "ehealth/internal/recorddump.h"
#include "ehealth/internal/referralsender.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>
#include <QValidator>

namespace kv {

using namespace exchange;

namespace {

// Sets the window's object name, and windowTempFolder uses it to give the folder that holds the
// size and settings files.
const QString formName = QStringLiteral("_1063_behdasht_f");
// The 18 tabs in the order of the settings file's keys: the outer two, then the inner sixteen.
QStringList tabKeys() {
    // The outer keys come first, so entry i of this list lines up with visible[i] and captions[i]
    // in applyTabSettings, and inner tab j sits at entry 2 + j.
    QStringList keys{QStringLiteral("TS_P0_0"), QStringLiteral("TS_P0_1")};
    // Gives TS_P1_0 to TS_P1_15, one key for each of the sixteen tabs that buildPersonPage adds to
    // m_page1.
    for (int i = 0; i <= 15; ++i)
        keys << QStringLiteral("TS_P1_%1").arg(i);
    return keys;
}

QString settingsFolder() {
    return windowTempFolder(formName);
}
QString sizeFilePath() {
    // closeEvent writes this file, so it exists only after the window has been closed once.
    return settingsFolder() + QStringLiteral("/_1063_behdasht_f_Size.ini");
}
QString settingsFilePath() {
    // This file is only read here. configFile opens it for editing, and the changes apply when the
    // window is next built.
    return settingsFolder() + QStringLiteral("/_1063_behdasht_f_Config.ini");
}

// The edit is parented at once, so Qt deletes it along with its parent widget.
QLineEdit* edit(const char* name, const QString& text, QWidget* parent) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// Used for the three inquiry result tables, each of which has a single field. The take-number
// table spells its field in lower case.
DataSet* oneColumnTable(const char* name, const char* column, QObject* parent) {
    auto* table = new DataSet(QLatin1String(name), parent);
    table->addField(QLatin1String(column));
    return table;
}

// The national-code box holds at most 10 characters, not counting the blanks around them, which it
// drops: a code pasted with blanks around it is taken whole instead of being cut first.
class NationalCodeBox : public QValidator {
public:
    using QValidator::QValidator;
    // Trace: input "  0012345678 " with pos 3 trims to ten characters, leading is 2, pos becomes 1
    // and the trimmed text replaces the input. An eleventh character returns Invalid, so the
    // keystroke is refused. Intermediate is never returned, so editingFinished fires at any length
    // and E_Search_perExit checks the length itself.
    State validate(QString& input, int& pos) const override {
        const QString code = input.trimmed();
        if (code.size() > 10)
            return Invalid;
        qsizetype leading = 0;
        while (leading < input.size() && input.at(leading).isSpace())
            ++leading;
        // The cursor moves left by the number of blanks removed in front of it, and it is clamped
        // to stay inside the trimmed code.
        pos = int(qBound(qsizetype(0), pos - leading, code.size()));
        input = code;
        return Acceptable;
    }
};

// Enter moves on to the next control instead of reaching the window.
class EnterMovesOn : public QObject {
public:
    // m_next is not owned. The filter is parented to the window, and both targets are widgets of
    // that same window.
    EnterMovesOn(QWidget* next, QObject* parent) : QObject(parent), m_next(next) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Returning true eats the key. The edit then emits editingFinished when it loses focus
            // to m_next, not for the Return itself.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_next->setFocus();
                return true;
            }
        }
        // Every other event passes on untouched.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_next;
};

} // namespace

T_1063_behdasht_f::T_1063_behdasht_f(QWidget* parent) : QWidget(parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("سپاس وزارت بهداشت"));
    setLayoutDirection(Qt::RightToLeft);

    m_hdr = new DataSet(QStringLiteral("CDS_hdr_UI"), this);
    m_checkPerson = oneColumnTable("CDS_check_person", "Value", this);
    m_checkInsura = oneColumnTable("CDS_check_insura", "Value", this);
    m_takeNumber = oneColumnTable("CDS_take_number", "value", this);
    m_defaultPersons = new DataSet(QStringLiteral("CDS_1832_Default_Person"), this);
    // Each coded list gets its own table, keyed by its operation number. The header lookup fields
    // and the lookup combos both look their tables up in this map, and loadCodedList fills them
    // later.
    for (const CodedList& list : headerCodedLists())
        m_lists.insert(list.operation, new DataSet(list.table, this));
    // List 1841 is the one searchList filters from the diagnosis search box, so typed text matches
    // regardless of case.
    m_lists.value(1841)->setFilterCaseInsensitive(true);

    m_page0 = new QTabWidget(this);
    m_page0->setObjectName(QStringLiteral("PageControl_0"));
    // buildPersonPage creates m_page1, m_nid, m_hdrBinder and the lookup combos. It has to run
    // before the connect below and before readSettings and Active_CDS_And_Lookup_Behdasht use
    // them.
    auto* p00 = buildPersonPage();
    // The second outer page stays empty. Its caption and visibility come only from the settings
    // file.
    auto* p01 = new QWidget;
    p01->setObjectName(QStringLiteral("TabSheet_P0_1"));
    m_page0->addTab(p00, QStringLiteral("[  شخص و پزشک ]"));
    m_page0->addTab(p01, QString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_page0);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("_1063_PM"));
    QAction* exit = m_popup->addAction(QStringLiteral("خروج"));
    exit->setObjectName(QStringLiteral("EXit_PM"));
    QAction* config = m_popup->addAction(QStringLiteral(" تنظیمات       Config File"));
    config->setObjectName(QStringLiteral("ConfigFile1"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    connect(config, &QAction::triggered, this, [this] { guarded([this] { configFile(); }); });
    // With a custom policy, a right click emits customContextMenuRequested with a point relative
    // to the widget, and mapToGlobal turns that point into the screen position the menu needs.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_popup->popup(mapToGlobal(at)); });

    // This connect comes after the tabs were added, so the currentChanged emitted by the first
    // addTab is not seen. Index 0 has no setup step anyway.
    connect(m_page1, &QTabWidget::currentChanged, this, &T_1063_behdasht_f::tabShown);

    m_page0->setCurrentIndex(0);
    m_page1->setCurrentIndex(0);
    // Starts with no patient. refuseWithoutPatient then blocks the inquiries until a ten-character
    // code is taken, and a year of 0 stands for no year.
    exchangeValues().patient_nid.clear();
    exchangeValues().patient_birth_year = 0;
    // Needs both tab controls to exist, because applyTabSettings sets their tab visibility and
    // captions.
    readSettings();
    // Needs m_hdrBinder and m_headerLookups from buildHeaderPanel, because it ends by refreshing
    // them against the new header record.
    guarded([this] { Active_CDS_And_Lookup_Behdasht(); });
    // Loading runs last, so a service error is written to m_memo1 after every widget has been
    // built.
    loadService();
}

T_1063_behdasht_f::~T_1063_behdasht_f() {
    // Runs before QWidget's destructor deletes the child widgets, so it acts while they still
    // exist.
    disconnectForDeletion(this);
}

QSize T_1063_behdasht_f::sizeHint() const {
    // The size used when no saved bounds have placed the window.
    return {1320, 690};
}

// ---- creation

void T_1063_behdasht_f::readSettings() {
    // The file object is created even when the file is absent, so closeEvent can write to it on
    // the first close.
    m_sizeFile = std::make_unique<IniFile>(sizeFilePath());
    if (QFileInfo::exists(sizeFilePath())) {
        m_sizeFileFound = true;
        placeWindow(this, readFormBounds(*m_sizeFile, normalBounds(this)));
    } else {
        // The first close writes it; until then the window keeps its designed place.
        Write_Prog_Log(QStringLiteral("Not Found ") + br + sizeFilePath());
    }
    applyTabSettings();
}

void T_1063_behdasht_f::applyTabSettings() {
    const QStringList keys = tabKeys();
    // The defaults are all visible with a one-blank caption. These are applied even without a
    // settings file, so the captions set in buildPersonPage are always replaced.
    QList<bool> visible(keys.size(), true);
    QStringList captions(keys.size(), QStringLiteral(" "));
    if (QFileInfo::exists(settingsFilePath())) {
        const IniFile ini(settingsFilePath());
        const QString section = QStringLiteral("Form");
        for (int i = 0; i < keys.size(); ++i)
            visible[i] = optionBoolean(ini, section, keys[i] + QStringLiteral("_Visible"), true);
        for (int i = 0; i < keys.size(); ++i)
            captions[i] = optionText(ini, section, keys[i] + QStringLiteral("_Caption"), QStringLiteral(" "));
    } else {
        // An installation without its own settings shows every tab: nothing to ask of the user.
        Write_Prog_Log(QStringLiteral("Not Found ") + br + settingsFilePath());
    }
    // The first tab holds the whole working area: it always shows.
    m_page0->setTabVisible(1, visible[1]);
    // Inner tab i uses entry 2 + i. For example, TS_P1_0 is entry 2 and TS_P1_15 is entry 17.
    for (int i = 0; i <= 15; ++i)
        m_page1->setTabVisible(i, visible[2 + i]);
    m_page0->setTabText(0, captions[0]);
    m_page0->setTabText(1, captions[1]);
    for (int i = 0; i <= 15; ++i)
        m_page1->setTabText(i, captions[2 + i]);
}

void T_1063_behdasht_f::Active_CDS_And_Lookup_Behdasht() {
    Write_Prog_Log(QStringLiteral("Active_CDS_And_Lookup_Behdasht "));
    // Fills each table in m_lists from its operation before the header table's lookup fields point
    // at them.
    for (const CodedList& list : headerCodedLists())
        loadCodedList(list.operation);
    // Each inquiry table is opened with one blank row, so its grid shows an empty line until an
    // answer fills it.
    for (DataSet* table : {m_checkPerson, m_checkInsura, m_takeNumber}) {
        table->open();
        table->append();
    }
    const QStringList columns = headerColumns();
    // The fields are defined only while the table has none, so calling this again reopens the
    // table with the same fields instead of adding them twice.
    if (m_hdr->fieldCount() == 0) {
        for (const QString& column : columns)
            m_hdr->addField(column, column == QLatin1String("Repeats") ? FieldType::Integer : FieldType::Text);
        for (const QString& lookup : headerLookupOrder()) {
            for (const CodedList& list : headerCodedLists()) {
                // Walks the lookups in headerLookupOrder and matches coded lists by lookupField.
                // N_Priority also matches the list of operation 1835, whatever its lookupField is.
                // buildHeaderPanel uses the same test, so the lookup fields and the combos come
                // out in the same order.
                if (list.lookupField == lookup || (lookup == QLatin1String("N_Priority") && list.operation == 1835)) {
                    m_hdr->addLookupField(list.lookupField, list.keyField, m_lists.value(list.operation),
                                          list.keyColumn, list.nameColumn);
                    // Sets the size of the lookup field just added, the last one in the table.
                    m_hdr->fieldDef(m_hdr->fieldCount() - 1).size = 300;
                }
            }
        }
    }
    // A single appended record holds every header value that the bound edits and combos show.
    m_hdr->open();
    m_hdr->append();
    // Lists that have a key field start on their own default code.
    for (const CodedList& list : headerCodedLists())
        if (!list.keyField.isEmpty())
            m_hdr->setValue(m_hdr->fieldIndex(list.keyField), list.defaultCode);
    // The date comes from the program's server date, while the time comes from the local clock,
    // for example 09:05:07.
    const QString today = programState().serverDate;
    const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    for (const char* column : {"sdate", "ExpiryDate_Prescription", "DateofCollection"})
        m_hdr->setValue(m_hdr->fieldIndex(QString::fromLatin1(column)), today);
    for (const char* column : {"stime", "TimeofCollection"})
        m_hdr->setValue(m_hdr->fieldIndex(QString::fromLatin1(column)), now);
    // Repeats starts at 2, written as text into the integer field.
    m_hdr->setValue(m_hdr->fieldIndex(u"Repeats"), QStringLiteral("2"));
    // Shows the new record's values in the bound edits and the lookup combos.
    refreshEntry(*m_hdrBinder, m_headerLookups);
}

void T_1063_behdasht_f::loadService() {
    Write_Prog_Log(QStringLiteral(" CIS_Unload(Srv) CIS_Load(Srv) "));
    NationalService& service = nationalService();
    // Unloading first means m_srv is loaded fresh on each call, including a reload.
    service.unload(m_srv);
    const QString error = service.load(m_srv);
    // Without the service the window still serves its server lists, and each inquiry says the service
    // is not ready; the test tab shows why and its "Reload Service" tries again.
    if (!error.isEmpty()) {
        Write_Prog_Log(error);
        m_memo1->setPlainText(error);
    }
}

void T_1063_behdasht_f::reloadService() {
    NationalService& service = nationalService();
    service.unload(m_srv);
    service.load(m_srv);
    m_memo1->setPlainText(QStringLiteral("Service is ready"));
}

void T_1063_behdasht_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Focus goes to the national-code box on the first show only, so later shows keep whatever box
    // the user was in.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    m_nid->setFocus();
}

void T_1063_behdasht_f::closeEvent(QCloseEvent* event) {
    // Set before closing starts, so the editingFinished that fires as focus leaves the boxes is
    // ignored by the exit handlers.
    m_closing = true;
    closeModuleWindow(this, event, [this] {
        // The folder may not exist before the first close, and the size file needs it.
        QDir().mkpath(settingsFolder());
        // The bounds are written between opening the update and committing it.
        IniFile::Update update(*m_sizeFile);
        writeFormBounds(*m_sizeFile, normalBounds(this));
        update.commit();
    });
    // A refused close clears m_closing again, so the boxes react to leaving them once more.
    if (event->isAccepted()) {
        // A referral still with the outside sender is given up with the window: its sender is ended.
        m_handOff->cancel();
        nationalService().unload(m_srv);
    }
    else
        m_closing = false;
}

void T_1063_behdasht_f::configFile() {
    // The folder always opens. The window closes only when there is a settings file to open, and
    // the file's changes show when the window is opened again.
    interaction().openPath(settingsFolder());
    if (!QFileInfo::exists(settingsFilePath()))
        return;
    close();
    interaction().openPath(settingsFilePath());
}

// Runs on every switch to a tab, not only the first. Tabs 1, 3, 6, 8, 9, 10, 11 and 12 have a
// setup step, and the other indexes do nothing.
void T_1063_behdasht_f::tabShown(int index) {
    if (index == 1)
        guarded([this] { Setup_Drug_Tab(); });
    if (index == 3)
        guarded([this] { Setup_Laboratory_Tab(); });
    if (index == 6)
        guarded([this] { Setup_Imaging_Tab(); });
    if (index == 9)
        guarded([this] { Active_CDS_Time(); });
    if (index == 10)
        guarded([this] { Setup_Bill_Tab(); });
    if (index == 11)
        guarded([this] { Setup_Death_Tab(); });
    if (index == 8)
        guarded([this] { Active_CDS_And_Lookup_Dental(); });
    if (index == 12)
        guarded([this] { Active_CDS_And_Lookup_Referral(); });
}

// Only kv Error exceptions are caught and shown. Any other exception passes on to the caller.
void T_1063_behdasht_f::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
}

// ---- the working page

QWidget* T_1063_behdasht_f::buildPersonPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_P0_0"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(2, 2, 2, 2);

    // The default-person list sits above the working area at a fixed height of 76. It stays hidden
    // until the default-list box is checked.
    m_defaultListPanel = new QWidget(page);
    auto* top = new QVBoxLayout(m_defaultListPanel);
    top->setContentsMargins(0, 0, 0, 0);
    m_defaultGrid = new DataGrid(m_defaultPersons, m_defaultListPanel);
    m_defaultGrid->setObjectName(QStringLiteral("DBG_1832"));
    top->addWidget(m_defaultGrid);
    m_defaultListPanel->setFixedHeight(76);
    m_defaultListPanel->hide();
    column->addWidget(m_defaultListPanel);

    auto* middle = new QHBoxLayout;
    middle->addWidget(buildInquiryPanel());
    auto* centre = new QVBoxLayout;
    centre->addWidget(buildHeaderPanel());

    m_page1 = new QTabWidget(page);
    m_page1->setObjectName(QStringLiteral("PageControl_1"));
    // Sixteen tabs share one row: narrow tabs keep every caption in sight.
    m_page1->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 5px; }"));
    // The order of the addTab calls fixes the indexes that tabShown and applyTabSettings use.
    auto addTab = [this](QWidget* tab, const char* name, const QString& caption) {
        tab->setObjectName(QLatin1String(name));
        m_page1->addTab(tab, caption);
    };
    auto* visit = new QWidget;
    {
        auto* l = new QVBoxLayout(visit);
        auto* comments = new QPlainTextEdit(visit);
        comments->setObjectName(QStringLiteral("Memo_Comments"));
        l->addWidget(comments);
        l->addWidget(formButton(visit, "BB_Visit", QStringLiteral("ویزیت")), 0, Qt::AlignLeft);
    }
    addTab(visit, "TabSheet_P1_0", QStringLiteral("[  ]  "));
    addTab(buildDrugTab(), "TabSheet_P1_1", QStringLiteral("[  دارو ]"));
    addTab(new QWidget, "TabSheet_P1_2", QStringLiteral("[  ]"));
    addTab(buildLaboratoryTab(), "TabSheet_P1_3", QStringLiteral("[ آزمایشگاه ]"));
    addTab(new QWidget, "TabSheet_P1_4", QStringLiteral("[]"));
    addTab(new QWidget, "TabSheet_P1_5", QStringLiteral("[]"));
    addTab(buildImagingTab(), "TabSheet_P1_6", QStringLiteral("[CT Scan]"));
    addTab(new QWidget, "TabSheet_P1_7", QStringLiteral("[]"));
    addTab(buildDentalTab(), "TabSheet_P1_8", QStringLiteral("[دندانپزشکی]"));
    addTab(buildAppointmentTab(), "TabSheet_P1_9", QStringLiteral("[نوبت]"));
    addTab(buildBillTab(), "TabSheet_P1_10", QStringLiteral("[ صورت حساب ]"));
    addTab(buildDeathTab(), "TabSheet_P1_11", QStringLiteral("[فوت ]"));
    addTab(buildReferralTab(), "TabSheet_P1_12", QStringLiteral("ارجاع"));
    addTab(buildDeductionTab(), "TabSheet_P1_13", QStringLiteral("[ کسورات ]"));
    addTab(buildDefaultIdTab(), "TabSheet_P1_14", QStringLiteral("[ Default  ID ]"));
    addTab(buildTestTab(), "TabSheet_P1_15", QStringLiteral("15"));
    centre->addWidget(m_page1, 1);
    middle->addLayout(centre, 1);
    column->addLayout(middle, 1);
    return page;
}

QWidget* T_1063_behdasht_f::buildInquiryPanel() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel_Inquiry"));
    // Fixed at 210 wide, so the header grid and the inner tabs take the rest of the width.
    panel->setFixedWidth(210);
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    auto grid = [panel](DataSet* table, const char* name) {
        auto* g = new DataGrid(table, panel);
        g->setObjectName(QLatin1String(name));
        return g;
    };
    auto* person = formButton(panel, "BB_Check_Person", QStringLiteral("استعلام شخص"));
    auto* insura = formButton(panel, "BB_Check_Insura", QStringLiteral("استعلام بیمه"));
    auto* hid = formButton(panel, "BB_CIS_GetHID", QStringLiteral("HID  گرفتن شباد"));
    l->addWidget(person);
    // The stretch factors give the person and insurance grids three shares each and the HID grid
    // one.
    l->addWidget(grid(m_checkPerson, "DBG_check_person"), 3);
    l->addWidget(insura);
    l->addWidget(grid(m_checkInsura, "DBG_check_insura"), 3);
    l->addWidget(hid);
    l->addWidget(grid(m_takeNumber, "DBG_take_number"), 1);
    // These buttons ask the service at once, with none of the code and year checks or confirmation
    // of the check button.
    connect(person, &QPushButton::clicked, this, [this] { guarded([this] { checkPerson(); }); });
    connect(insura, &QPushButton::clicked, this, [this] { guarded([this] { checkInsurance(); }); });
    connect(hid, &QPushButton::clicked, this, [this] { guarded([this] { requestHid(); }); });
    return panel;
}

QWidget* T_1063_behdasht_f::buildHeaderPanel() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel_Header"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);

    m_nid = edit("E_Search_per", {}, panel);
    // The validator is parented to the box, so it is deleted with the box.
    m_nid->setValidator(new NationalCodeBox(m_nid));
    auto* docId = edit("E_docId", {}, panel);
    m_year = edit("E_year_of_birth", {}, panel);
    m_year->setMaxLength(4);
    m_checkServer = formButton(panel, "BB_Check_Sever", QStringLiteral("استعلام"));
    m_selectedPerson = edit("E_Selected_Person", {}, panel);
    m_selectedPerson->setReadOnly(true);
    m_defaultList = new QCheckBox(QStringLiteral("لیست پیش فرض"), panel);
    m_defaultList->setObjectName(QStringLiteral("CB_Default_List"));
    int row = 0;
    int col = 0;
    // Places label and widget pairs in adjacent columns, five pairs to a row, then wraps. The four
    // calls below fill columns 0 to 7 of row 0, which leaves column 8 for the check button.
    auto put = [&](const QString& label, QWidget* w) {
        auto* caption = new QLabel(label, panel);
        // The label becomes the widget's buddy, so its shortcut moves focus to the widget.
        caption->setBuddy(w);
        grid->addWidget(caption, row, col * 2);
        grid->addWidget(w, row, col * 2 + 1);
        if (++col == 5) {
            col = 0;
            ++row;
        }
    };
    put(QStringLiteral("کد ملی"), m_nid);
    put(QStringLiteral("سال تولد"), m_year);
    put(QStringLiteral("docId"), docId);
    put(QStringLiteral("بیمار"), m_selectedPerson);
    grid->addWidget(m_checkServer, row, 8);
    grid->addWidget(m_defaultList, row, 9, 1, 3);
    // The bound header edits start on their own row, below the patient row.
    row = 1;
    col = 0;

    // The binder ties each edit to a field of m_hdr, and refreshEntry later reloads the edits from
    // it.
    m_hdrBinder = new FieldBinder(m_hdr, this);
    const std::pair<const char*, const char*> edits[] = {
        {"DBE_sdate_Diagnosis", "sdate"},
        {"DBE_stime_Diagnosis", "stime"},
        {"DBE_ExpiryDate_Prescription", "ExpiryDate_Prescription"},
        {"DBE_Repeats", "Repeats"},
        {"DBEdit10", "AttendingDoctor_FirstName"},
        {"DBEdit15", "AttendingDoctor_LastName"},
        {"DBEdit16", "AttendingDoctor_Identifier_ID"},
        {"DBE_Diagnosis_comment", "Diagnosis_comment"},
        {"DBE_DateofCollection", "DateofCollection"},
        {"DBE_TimeofCollection", "TimeofCollection"},
        {"DBE_SpecimenIdentifier", "SpecimenIdentifier"},
    };
    // Entry i labels edits[i], so the two arrays must keep the same length and order.
    const QStringList labels{"تاریخ تشخیص :", "ساعت تشخیض :", "تاریخ انتقضای نسخه", "تکرار",
                             "نام پزشک معالج", "فامیل", "کد", "توضیح تشخیص",
                             "تاریخ نمونه", "ساعت نمونه", "شناسه نمونه"};
    // Eleven edits fill rows 1 and 2 with five pairs each and put the eleventh at the start of row
    // 3. The search box follows it.
    for (size_t i = 0; i < std::size(edits); ++i) {
        auto* e = edit(edits[i].first, {}, panel);
        m_hdrBinder->bind(e, QLatin1String(edits[i].second));
        put(labels[int(i)], e);
    }
    m_searchDiagnosis = edit("E_Search_Diagnosis", {}, panel);
    m_searchDiagnosis->setPlaceholderText(QStringLiteral("جستجوی تشخیص"));
    put(QStringLiteral("جستجو"), m_searchDiagnosis);
    const QStringList lookupLabels{"تشخیص",      "شدت",         "وضعیت",        "نحوه ورود",   "نوع پذیرش",
                                   "علت مراجعه", "بخش",         "تخصص",         "نقش",          "روش نمونه گیری",
                                   "کفایت نمونه", "قصد",         "دسته",         "نوع بافت",    "اولویت",
                                   "وضعیت ترخیص", "نوع پرونده"};
    int index = 0;
    // index counts lookups, not combos. A second list matched for N_Priority therefore gets the
    // same label, and an index past the seventeen labels gives an empty label.
    for (const QString& lookup : headerLookupOrder()) {
        for (const CodedList& list : headerCodedLists()) {
            if (list.lookupField != lookup && !(lookup == QLatin1String("N_Priority") && list.operation == 1835))
                continue;
            auto* combo = new LookupCombo(m_lists.value(list.operation), list.keyColumn, list.nameColumn, panel);
            combo->setObjectName(list.lookupBox);
            combo->setToolTip(list.lookupField);
            // Choosing an entry writes its code into the key field of the header record.
            combo->bindTo(m_hdr, list.keyField);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            combo->setMinimumContentsLength(8);
            // Collected so that refreshEntry can update every combo after the header record
            // changes.
            m_headerLookups << combo;
            put(lookupLabels.value(index), combo);
        }
        ++index;
    }

    // Enter moves from the code box to the year box, and from there to the check button.
    m_nid->installEventFilter(new EnterMovesOn(m_year, this));
    m_year->installEventFilter(new EnterMovesOn(m_checkServer, this));
    // editingFinished also fires on focus loss, so these handlers run whenever the user leaves a
    // box.
    connect(m_nid, &QLineEdit::editingFinished, this, [this] { guarded([this] { E_Search_perExit(); }); });
    connect(m_year, &QLineEdit::editingFinished, this, [this] { guarded([this] { E_year_of_birthExit(); }); });
    connect(m_checkServer, &QPushButton::clicked, this, [this] { guarded([this] { BB_Check_SeverClick(); }); });
    connect(m_defaultList, &QCheckBox::clicked, this, [this] { guarded([this] { CB_Default_ListClick(); }); });
    connect(m_defaultGrid, &DataGrid::activated, this, [this] { guarded([this] { DBG_1832DblClick(); }); });
    // textEdited fires only for the user's typing. Text set from code does not start a search.
    connect(m_searchDiagnosis, &QLineEdit::textEdited, this,
            [this](const QString& text) { guarded([this, text] { E_Search_DiagnosisChange(text); }); });
    return panel;
}

QWidget* T_1063_behdasht_f::buildSentListPage(int operation, const QString& table, const char* grid,
                                              const char* refresh, int width) {
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    auto* list = new DataSet(table, this);
    m_sentLists.insert(operation, list);
    auto* g = new DataGrid(list, page);
    g->setObjectName(QLatin1String(grid));
    // The width is kept as a dynamic property because refreshSentList reads it back from the grid.
    g->setProperty("columnWidth", width);
    m_sentGrids.insert(operation, g);
    auto* b = formButton(page, refresh, QStringLiteral("Refresh"));
    l->addWidget(b, 0, Qt::AlignRight);
    l->addWidget(g, 1);
    // operation is captured by value, so each page refreshes and reads its own list.
    connect(b, &QPushButton::clicked, this, [this, operation] { guarded([this, operation] { refreshSentList(operation); }); });
    connect(g, &DataGrid::activated, this,
            [this, operation] { guarded([this, operation] { sentListDblClick(operation); }); });
    return page;
}

QWidget* T_1063_behdasht_f::buildDeductionTab() {
    auto* tab = new QWidget;
    auto* l = new QGridLayout(tab);
    const char* names[] = {"E_GetInsurerReimbursement_Issuer", "E_GetInsurerReimbursement_Assigner",
                           "E_GetInsurerReimbursement_ID", "E_GetInsurerReimbursement_Type_"};
    // The boxes start with these texts, and the ID box starts empty.
    const QStringList texts{"TAMIN", "TAMIN", "", "HID"};
    const QStringList labels{"Issuer", "Assigner", "ID", "Type_"};
    for (int i = 0; i < 4; ++i) {
        // The order is issuer, assigner, ID, type, which is the order
        // BB_GetInsurerReimbursementClick passes them on.
        m_kosoratBoxes[i] = edit(names[i], texts[i], tab);
        l->addWidget(new QLabel(labels[i], tab), i, 0);
        l->addWidget(m_kosoratBoxes[i], i, 1);
    }
    auto* fetch = formButton(tab, "BB_GetInsurerReimbursement", QStringLiteral("دریافت لیست کسورات"));
    l->addWidget(fetch, 4, 1);
    m_kosorat = new QPlainTextEdit(QStringLiteral("کسورات"), tab);
    m_kosorat->setObjectName(QStringLiteral("Memo_Kosorat"));
    // The service's answer is shown left to right inside the right-to-left window.
    m_kosorat->setLayoutDirection(Qt::LeftToRight);
    l->addWidget(m_kosorat, 0, 2, 6, 1);
    l->setColumnStretch(2, 1);
    connect(fetch, &QPushButton::clicked, this, [this] { guarded([this] { BB_GetInsurerReimbursementClick(); }); });
    return tab;
}

QWidget* T_1063_behdasht_f::buildDefaultIdTab() {
    auto* tab = new QWidget;
    auto* l = new QGridLayout(tab);
    const char* names[] = {"E_D_Isser",          "E_D_Assigner",   "E_D_ID",        "E_D_Type",
                           "E_D_CompositionUID", "E_D_MessageUID", "E_D_PatientUID"};
    const QStringList texts{"TAMIN", "TAMIN", "", "HID", "", "", ""};
    const QStringList labels{"Issuer", "Assigner", "ID", "Type", "CompositionUID", "MessageUID", "PatientUID"};
    for (int i = 0; i < 7; ++i) {
        // This order must match targets in BB_select_Defualt_IDClick and values in showDefaultIds.
        m_defaultBoxes[i] = edit(names[i], texts[i], tab);
        m_defaultBoxes[i]->setMinimumWidth(300);
        l->addWidget(new QLabel(labels[i], tab), i, 0);
        l->addWidget(m_defaultBoxes[i], i, 1);
    }
    auto* select = formButton(tab, "BB_select_Defualt_ID", QStringLiteral("Select"));
    l->addWidget(select, 7, 1, Qt::AlignLeft);
    l->setColumnStretch(2, 1);
    l->setRowStretch(8, 1);
    connect(select, &QPushButton::clicked, this, [this] { guarded([this] { BB_select_Defualt_IDClick(); }); });
    return tab;
}

// ---- taking the patient

void T_1063_behdasht_f::takeNationalCode(const QString& code) {
    ExchangeValues& v = exchangeValues();
    // The same code again keeps the service's earlier answers for that patient.
    if (v.patient_nid == code)
        return;
    // What the service said of the previous patient must not be sent for this one.
    v.patient_nid = code;
    v.patient_birth_date_text.clear();
    v.insurer_name.clear();
    v.insurer_code.clear();
    v.insurer_box_name.clear();
    v.insurer_box_code.clear();
    v.insured_number.clear();
    v.insurance_expiry_text.clear();
    v.taken_hid.clear();
    // The checked person belongs to the previous code, so it is dropped together with the values
    // above.
    m_checkedPerson.reset();
}

void T_1063_behdasht_f::E_Search_perExit() {
    // Leaving the box as the window closes or hides is no choice of the user's.
    if (m_closing || !isVisible())
        return;
    // An invalid code shows the length message and leaves the stored patient unchanged.
    const QString code = validNationalCode(m_nid->text());
    if (code.isEmpty()) {
        interaction().showMessage(QStringLiteral(" طول کد ملی 10 کاراکتر می باشد "));
        return;
    }
    takeNationalCode(code);
}

void T_1063_behdasht_f::E_year_of_birthExit() {
    if (m_closing || !isVisible())
        return;
    // Only a valid year is stored. An invalid one leaves the earlier year in place.
    const auto year = validBirthYear(m_year->text());
    if (!year) {
        interaction().showMessage(QStringLiteral("  طول سال تاریخ تولد باید 4 کاراکتر باید باشد "));
        return;
    }
    exchangeValues().patient_birth_year = *year;
}

void T_1063_behdasht_f::CB_Default_ListClick() {
    // Unchecking only hides the panel and keeps the loaded rows. Each check reloads list 1832 for
    // the server date.
    if (!m_defaultList->isChecked()) {
        m_defaultListPanel->hide();
        return;
    }
    m_defaultListPanel->show();
    // Columns are 110 wide, and false leaves the current row where it is.
    loadListGrid(*m_defaultGrid, 1832, defaultPersonParam(Login_Session(), programState().serverDate), 110, false);
}

void T_1063_behdasht_f::DBG_1832DblClick() {
    // An empty list gives nothing to take.
    if (!hasRows(*m_defaultPersons))
        return;
    const DataSet& row = *m_defaultPersons;
    const QString nid = validNationalCode(row.value(u"nid"));
    if (!nid.isEmpty()) {
        // selected_cp is set only along with a valid code.
        exchangeValues().selected_cp = row.value(u"cp").toInt();
        m_nid->setText(nid);
        takeNationalCode(nid);
    } else {
        m_nid->clear();
        // An empty code differs from any code held, so every earlier answer is cleared as well.
        takeNationalCode(QString());
        interaction().showMessage(QStringLiteral(" طول کد ملی باید 10 کاراکتر باشد "));
    }
    // Only the first four characters after trimming are used: "1360/05/12" gives "1360".
    const auto year = validBirthYear(row.value(u"bdate").trimmed().left(4));
    if (year) {
        m_year->setText(QString::number(*year));
        exchangeValues().patient_birth_year = *year;
    } else {
        // An invalid year becomes 0 both in the box and in the stored values.
        m_year->setText(QStringLiteral("0"));
        exchangeValues().patient_birth_year = 0;
        interaction().showMessage(QStringLiteral("  تاریخ تولد باید 4 کاراکتر باشد "));
    }
    m_selectedPerson->setText(row.value(u"fname") + QLatin1Char(' ') + row.value(u"lname") + QStringLiteral("  ") +
                              QStringLiteral(" نام پدر ") + row.value(u"father"));
}

// ---- inquiries

bool T_1063_behdasht_f::refuseWithoutPatient() {
    // Only the length is tested here. Codes reach patient_nid through validNationalCode or the
    // clearing in DBG_1832DblClick.
    if (exchangeValues().patient_nid.size() == 10)
        return false;
    interaction().showMessage(QStringLiteral(" طول کد ملی 10 کاراکتر می باشد "));
    return true;
}

// The inquiries about the patient need the patient's code and the clinic's
// facility identifier; without either the user is told and nothing is asked.
std::optional<NationalIdentity> T_1063_behdasht_f::facilityIdentity() {
    if (refuseWithoutPatient())
        return std::nullopt;
    NationalIdentity identity = readNationalIdentity();
    // A non-empty refusal text means the facility ID cannot be used. It is shown and no request is
    // made.
    if (const QString refusal = identityRefusal(QStringLiteral("FacilityID"), identity.facilityId); !refusal.isEmpty()) {
        interaction().showMessage(refusal);
        return std::nullopt;
    }
    return identity;
}

bool T_1063_behdasht_f::checkPerson() {
    if (refuseWithoutPatient())
        return false;
    ExchangeValues& v = exchangeValues();
    Write_Prog_Log(QStringLiteral("BEGIN  CIS_GetPersonByBirth"));
    Held<RPersonVO> person;
    // person is filled by the call only when no error text comes back.
    const QString error = nationalService().getPersonByBirth(m_srv, v.patient_nid, v.patient_birth_year, *person);
    if (!error.isEmpty()) {
        interaction().showMessage(error);
    } else {
        // The birth date text is kept with the exchange values for later use.
        v.patient_birth_date_text = dateText(person->BirthDate);
        fillLines(*m_checkPerson, personRows(*person));
        // Keeps the names, code, gender and birth date the service reported for this patient,
        // until a different code resets it.
        m_checkedPerson = CheckedPerson{kvQString(person->FirstName), kvQString(person->LastName),
                                        kvQString(person->Nationalcode), kvQString(person->Gender.Coded_string),
                                        kvQString(person->Gender.Value), person->BirthDate.Year,
                                        person->BirthDate.Month, person->BirthDate.Day};
        Write_Prog_Log(QStringLiteral("Birth_Date : ") + v.patient_birth_date_text);
        Write_Prog_Log(QStringLiteral(" "));
    }
    Write_Prog_Log(QStringLiteral("END  CIS_GetPersonByBirth"));
    Write_Prog_Log(QStringLiteral(" "));
    // True only when the service returned no error. BB_Check_SeverClick does not use the result.
    return error.isEmpty();
}

bool T_1063_behdasht_f::checkInsurance() {
    const std::optional<NationalIdentity> identity = facilityIdentity();
    if (!identity)
        return false;
    ExchangeValues& v = exchangeValues();
    Write_Prog_Log(QStringLiteral("BEGIN  CIS_CallupInsurance2"));
    Held<RDO_IDENTIFIER> provider;
    // The provider identifier is built from the clinic's facility ID.
    setInquiryProvider(*provider, identity->facilityId);
    Held<RInsuranceInquiryVOArray> answer;
    const QString error = nationalService().callupInsurance2(m_srv, v.patient_nid, *provider, *answer);
    if (!error.isEmpty()) {
        interaction().showMessage(error);
    } else {
        // Only the first row of the answer fills the exchange values, while the grid gets
        // insuranceRows of the whole answer.
        const RInsuranceInquiryVO& row = answer->Data[0];
        v.insurer_name = kvQString(row.Insurer.Value);
        v.insurer_code = kvQString(row.Insurer.Coded_string);
        v.insurer_box_name = kvQString(row.InsurerBox.Value);
        v.insurer_box_code = kvQString(row.InsurerBox.Coded_string);
        v.insured_number = kvQString(row.InsuranceNumber.ID);
        v.insurance_expiry_text = dateText(row.ExpirationDate);
        fillLines(*m_checkInsura, insuranceRows(*answer));
        for (const QString& line : {v.insurer_name, v.insured_number, v.insurer_box_name, v.insurance_expiry_text})
            Write_Prog_Log(line);
    }
    Write_Prog_Log(QStringLiteral("END  CIS_CallupInsurance2"));
    Write_Prog_Log(QStringLiteral(" "));
    return error.isEmpty();
}

bool T_1063_behdasht_f::requestHid() {
    const std::optional<NationalIdentity> identity = facilityIdentity();
    if (!identity)
        return false;
    ExchangeValues& v = exchangeValues();
    Write_Prog_Log(QStringLiteral("BEGIN CIS_GetHID"));
    Held<RDO_IDENTIFIER> provider, referral, answer;
    Held<RDO_CODED_TEXT> insurer;
    setInquiryProvider(*provider, identity->facilityId);
    setSocialSecurityInsurer(*insurer);
    // The service asks for an inquiry identifier of its own form; the clinic's inquiries go under one.
    const QString error = nationalService().getHID(m_srv, v.patient_nid, *provider, *insurer, QStringLiteral("1234567"),
                                                   *referral, *answer);
    if (!error.isEmpty()) {
        interaction().showMessage(error);
    } else {
        // The new HID is kept with the exchange values and also shown in the take-number grid.
        v.taken_hid = kvQString(answer->ID);
        fillLines(*m_takeNumber, {v.taken_hid});
        Write_Prog_Log(QStringLiteral("HID : ") + v.taken_hid);
    }
    Write_Prog_Log(QStringLiteral("END CIS_GetHID"));
    Write_Prog_Log(QStringLiteral(" "));
    return error.isEmpty();
}

void T_1063_behdasht_f::BB_Check_SeverClick() {
    // Both boxes are checked before anything else, and focus goes back to the code box when either
    // is invalid.
    if (validNationalCode(m_nid->text()).isEmpty() || !validBirthYear(m_year->text())) {
        interaction().showMessage(QStringLiteral(" کد ملی یا  سال تایرخ تولد معتبر نیست  "));
        m_nid->setFocus();
        return;
    }
    // The boxes were left by the click, but take them here too: a value typed is the one asked about.
    takeNationalCode(validNationalCode(m_nid->text()));
    exchangeValues().patient_birth_year = *validBirthYear(m_year->text());
    if (!interaction().askYesNo(QStringLiteral("  استعلام از سرور زمان بر است  ") + br + br +
                                QStringLiteral(" استعلام از سرور انجام شود ؟ ")))
        return;
    // The insurance inquiry goes first, and the person inquiry runs even if it fails, since
    // neither result is checked.
    checkInsurance();
    checkPerson();
    // The HID question is asked whatever the two inquiries returned.
    if (interaction().askYesNo(QStringLiteral("  شناسه شباد گرفته شود ؟   ") + br + br + QStringLiteral("HID") + br))
        requestHid();
    m_nid->setFocus();
}

// Unlike requestHid, the urgent HID is only shown and logged. Nothing is stored in the exchange
// values.
void T_1063_behdasht_f::GetHIDurgent() {
    const std::optional<NationalIdentity> identity = facilityIdentity();
    if (!identity)
        return;
    const ExchangeValues& v = exchangeValues();
    Held<RDO_IDENTIFIER> provider, referral, answer;
    Held<RDO_CODED_TEXT> insurer;
    setInquiryProvider(*provider, identity->facilityId);
    setSocialSecurityInsurer(*insurer);
    Write_Prog_Log(QStringLiteral("GetHIDurgent "));
    Write_Prog_Log(QStringLiteral("NationalCode : ") + v.patient_nid);
    Write_Prog_Log(QStringLiteral("HealthCareProvider.ID :  ") + identity->facilityId);
    Write_Prog_Log(QStringLiteral("Insurer.Value : ") + kvQString(insurer->Value));
    const QString error = nationalService().getHIDurgent(m_srv, v.patient_nid, *provider, *insurer, *referral, *answer);
    if (!error.isEmpty())
        return interaction().showMessage(error);
    const QString values = kvQString(answer->Issuer) + br + kvQString(answer->Assigner) + br + kvQString(answer->ID) +
                           br + kvQString(answer->Type_) + br;
    interaction().showMessage(QStringLiteral("GetHIDurgent") + br + QStringLiteral("HealthCareProvider.ID") + br +
                              identity->facilityId + br + values);
    Write_Prog_Log(QStringLiteral("Result GetHIDurgent   :") + values);
}

// Overwrites the default ID values with the four HID boxes, trimmed, and any values chosen earlier
// are lost.
void T_1063_behdasht_f::takeHidBoxes() {
    ExchangeValues& v = exchangeValues();
    v.default_id_issuer = m_eIssuer->text().trimmed();
    v.default_id_assigner = m_eAssigner->text().trimmed();
    v.default_id_value = m_eHid->text().trimmed();
    v.default_id_type = m_eType->text().trimmed();
}

void T_1063_behdasht_f::BB_CIS_EliminateHIDClick() {
    takeHidBoxes();
    const ExchangeValues& v = exchangeValues();
    // The confirmation shows the HID and the patient code that will be sent.
    if (!interaction().askYesNo(QStringLiteral(" ؟  حذف  اچ ای دی   ") + br + QStringLiteral("HID  : ") +
                                v.default_id_value + br + QStringLiteral("NID : ") + v.patient_nid + br))
        return;
    EliminateHID(v.default_id_issuer, v.default_id_assigner, v.default_id_value, v.default_id_type);
}

void T_1063_behdasht_f::BB_CIS_UpdateHIDClick() {
    takeHidBoxes();
    const ExchangeValues& v = exchangeValues();
    if (!interaction().askYesNo(QStringLiteral("  بروز کردا اچ ای دی   ") + br + QStringLiteral("HID  : ") +
                                v.default_id_value + br + QStringLiteral("NID : ") + v.patient_nid + br))
        return;
    UpdateHID(v.default_id_issuer, v.default_id_assigner, v.default_id_value, v.default_id_type);
}

namespace {
// A null title is skipped, so only the four identifier lines are logged.
void logIdentifier(const QString& title, const QString& issuer, const QString& assigner, const QString& id,
                   const QString& type) {
    if (!title.isNull())
        Write_Prog_Log(title);
    Write_Prog_Log(QStringLiteral("Issuer : ") + issuer);
    Write_Prog_Log(QStringLiteral("Assigner : ") + assigner);
    Write_Prog_Log(QStringLiteral("ID : ") + id);
    Write_Prog_Log(QStringLiteral("Type_ : ") + type);
}
} // namespace

void T_1063_behdasht_f::EliminateHID(const QString& issuer, const QString& assigner, const QString& id,
                                     const QString& type) {
    if (refuseWithoutPatient())
        return;
    Held<RDO_IDENTIFIER> hid;
    // setIdentifier takes the assigner, ID, issuer and type in that order, which is not the order
    // of this method's parameters.
    setIdentifier(*hid, assigner, id, issuer, type);
    logIdentifier(QStringLiteral("EliminateHID "), issuer, assigner, id, type);
    Held<RDO_CODED_TEXT> reason;
    // The reason goes out with fixed codes and the description is empty, and the log lines below
    // record exactly that.
    setCodedText(*reason, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
    Write_Prog_Log(QStringLiteral("Reason  : 1 1"));
    Write_Prog_Log(QStringLiteral("Description  : "));
    bool result = false;
    const QString error =
        nationalService().eliminateHID(m_srv, exchangeValues().patient_nid, *hid, *reason, QString(), result);
    if (!error.isEmpty())
        return interaction().showMessage(error);
    interaction().showMessage(QStringLiteral("Result : ") + trueFalse(result));
}

void T_1063_behdasht_f::UpdateHID(const QString& issuer, const QString& assigner, const QString& id,
                                  const QString& type) {
    // Updating needs the facility identity. Eliminating, above, only needs the patient code.
    const std::optional<NationalIdentity> identity = facilityIdentity();
    if (!identity)
        return;
    Held<RDO_IDENTIFIER> hid, provider, referral;
    Held<RDO_CODED_TEXT> insurer;
    setIdentifier(*hid, assigner, id, issuer, type);
    setInquiryProvider(*provider, identity->facilityId);
    setSocialSecurityInsurer(*insurer);
    logIdentifier(QStringLiteral("UpdateHID "), issuer, assigner, id, type);
    bool result = false;
    const QString error =
        nationalService().updateHID(m_srv, *hid, exchangeValues().patient_nid, *provider, *insurer, *referral, result);
    if (!error.isEmpty())
        return interaction().showMessage(error);
    interaction().showMessage(QStringLiteral("Update Result : ") + trueFalse(result));
}

void T_1063_behdasht_f::BB_CIS_VerifyHIDStatusClick() {
    // The boxes are taken before the patient check, so the values are stored even when the request
    // is refused.
    takeHidBoxes();
    if (refuseWithoutPatient())
        return;
    const ExchangeValues& v = exchangeValues();
    Write_Prog_Log(QStringLiteral("CIS_VerifyHIDStatus NationalCode : ") + v.patient_nid);
    Write_Prog_Log(QString());
    logIdentifier(QString(), v.default_id_issuer, v.default_id_assigner, v.default_id_value, v.default_id_type);
    Held<RDO_IDENTIFIER> hid;
    setIdentifier(*hid, v.default_id_assigner, v.default_id_value, v.default_id_issuer, v.default_id_type);
    Held<RDO_CODED_TEXT> answer;
    const QString error = nationalService().verifyHIDStatus(m_srv, *hid, v.patient_nid, *answer);
    if (!error.isEmpty())
        return interaction().showMessage(error);
    const QString text = kvQString(answer->Coded_string) + br + kvQString(answer->Terminology_id) + br +
                         kvQString(answer->Value);
    interaction().showMessage(text);
    Write_Prog_Log(text);
}

void T_1063_behdasht_f::BB_select_Defualt_IDClick() {
    if (!interaction().askYesNo(QStringLiteral(" ?  ای دی های پیش فرض جهت اصلاح انتخاب شود  ") + br + br))
        return;
    ExchangeValues& v = exchangeValues();
    // The seven targets follow the order of m_defaultBoxes in buildDefaultIdTab.
    QString* targets[] = {&v.default_id_issuer,       &v.default_id_assigner, &v.default_id_value,
                          &v.default_id_type,         &v.default_composition_uid, &v.default_message_uid,
                          &v.default_patient_uid};
    for (int i = 0; i < 7; ++i)
        *targets[i] = m_defaultBoxes[i]->text().trimmed();
    interaction().showMessage(QStringLiteral("Select  OK"));
}

void T_1063_behdasht_f::BB_GetInsurerReimbursementClick() {
    if (!interaction().askYesNo(QStringLiteral("  دریافت کسورات انجام  شود ؟  ") + br))
        return;
    // The boxes are passed as issuer, assigner, ID and type, trimmed.
    Fetch_Insurer_Reimbursement(m_kosoratBoxes[0]->text().trimmed(), m_kosoratBoxes[1]->text().trimmed(),
                                m_kosoratBoxes[2]->text().trimmed(), m_kosoratBoxes[3]->text().trimmed());
}

void T_1063_behdasht_f::Fetch_Insurer_Reimbursement(const QString& issuer, const QString& assigner,
                                                    const QString& id, const QString& type) {
    // No patient code is needed: the request names only the identifier built here.
    Held<RDO_IDENTIFIER> hid;
    setIdentifier(*hid, assigner, id, issuer, type);
    logIdentifier(QStringLiteral(" شروع دریافت کسورات "), issuer, assigner, id, type);
    Held<RInsurerReimbursementMessageVO> answer;
    const QString error = nationalService().getInsurerReimbursement(m_srv, *hid, *answer);
    // The memo shows either the printed answer or the error text, never both.
    m_kosorat->setPlainText(error.isEmpty() ? Print_InsurerReimbursementMessageVO(*answer) : error);
}

void T_1063_behdasht_f::BB_CIS_GenerateBatchHIDClick() {
    if (interaction().askYesNo(QStringLiteral("   گرفتن ای دی برای روز مبادا  ") + br + QStringLiteral(" ؟ ")))
        Reserve_Batch_HID();
}

void T_1063_behdasht_f::Reserve_Batch_HID() {
    Held<RDO_CODED_TEXT> insurer;
    setSocialSecurityInsurer(*insurer);
    Held<RReserveHIDlistVO> answer;
    // Asks for 3 HIDs for the social security insurer built above.
    const QString error = nationalService().generateBatchHID(m_srv, *insurer, 3, *answer);
    if (!error.isEmpty())
        return interaction().showMessage(error);
    // reservedHidParams turns the answer into one parameter per reserved HID, and each one is
    // saved through operation 5451.
    for (const QString& param : reservedHidParams(*answer, Login_Session()))
        execOperation(5451, param);
    interaction().showMessage(QStringLiteral(" اخرین ای دی ") + br + br + kvQString(answer->HID.Data[2].ID) + br + br +
                              QStringLiteral("5451"));
}

// ---- searches and sent lists

void T_1063_behdasht_f::E_Search_DiagnosisChange(const QString& text) {
    // Filters list 1841 by name or code as the user types in the diagnosis search box.
    searchList(1841, text, QStringLiteral("C_Diagnosis"), QStringLiteral("N_Diagnosis"), "DBLCB_N_Diagnosis", true);
}

void T_1063_behdasht_f::searchList(int operation, const QString& typed, const QString& codeColumn,
                                   const QString& nameColumn, const char* lookupBox, bool nameOrCode) {
    DataSet* list = m_lists.value(operation);
    // A list that is absent or closed is left alone.
    if (!list || !list->isActive())
        return;
    const ListSearch search = listSearch(typed, codeColumn, nameColumn, nameOrCode);
    // When listSearch finds that the text selects everything, the filter is removed instead of
    // being set.
    if (search.all) {
        list->setFiltered(false);
        return;
    }
    Write_Prog_Log(search.logText);
    list->setFilter(search.filter);
    list->setFiltered(true);
    Write_Prog_Log(QStringLiteral(" Record Count :") + QString::number(list->recordCount()));
    // Opens the diagnosis combo's popup, so the filtered entries show while the user is still
    // typing.
    if (auto* combo = findChild<LookupCombo*>(QLatin1String(lookupBox)))
        combo->showPopup();
}

void T_1063_behdasht_f::refreshSentList(int operation) {
    DataGrid* grid = m_sentGrids.value(operation);
    // The column width comes from the property that buildSentListPage stored on the grid.
    loadListGrid(*grid, operation, sentListParam(Login_Session(), programState().serverDate),
                 grid->property("columnWidth").toInt());
}

void T_1063_behdasht_f::loadListGrid(DataGrid& grid, int operation, const QString& param, int columnWidth,
                                     bool toFirstRow) {
    DataSet& list = *grid.table();
    openTable(list, operation, param);
    // An empty result keeps the grid's earlier titles and widths.
    if (!hasRows(list))
        return;
    // Titles go by position: the grid shows the list's own columns in order.
    grid.translateTitles();
    grid.setColumnWidths(columnWidth);
    // The default-person list passes false, so loading it keeps its current row.
    if (toFirstRow)
        list.first();
}

void T_1063_behdasht_f::sentListDblClick(int operation) {
    const DataSet& list = *m_sentLists.value(operation);
    if (!hasRows(list))
        return;
    // The seven IDs are read from the list's current row.
    const DefaultIds ids = defaultIdsOfSentRow(list);
    ExchangeValues& v = exchangeValues();
    v.default_id_issuer = ids.issuer;
    v.default_id_assigner = ids.assigner;
    v.default_id_value = ids.value;
    v.default_id_type = ids.type;
    v.default_composition_uid = ids.compositionUid;
    v.default_message_uid = ids.messageUid;
    v.default_patient_uid = ids.patientUid;
    // Copies the values back into the seven boxes, the reverse of BB_select_Defualt_IDClick.
    showDefaultIds();
    interaction().showMessage(defaultIdsMessage(ids));
}

void T_1063_behdasht_f::showDefaultIds() {
    const ExchangeValues& v = exchangeValues();
    const QString values[] = {v.default_id_issuer,       v.default_id_assigner, v.default_id_value,
                              v.default_id_type,         v.default_composition_uid, v.default_message_uid,
                              v.default_patient_uid};
    for (int i = 0; i < 7; ++i)
        m_defaultBoxes[i]->setText(values[i]);
}

} // namespace kv
