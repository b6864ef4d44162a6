/*
 * Builds the person hub: the user's event list on the right, a default person list above, and
 * pages for the person's detail and sums, the documents panel and two empty pages. A person is
 * chosen by search, by the default list or by registering one. Each way writes the program's
 * selected person and the static hubPerson(), then loads the person's detail row. Running the
 * current event reads the operation codes from its row and loads the detail and sum tables with
 * them. The documents panel shares hubPerson() and keeps its own settings file; both files are
 * written on close. Three tables are registered for reports.
 */
#include "personfile/internal/person_file_f.h"

#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"
#include "core/net/spparam.h"
#include "core/report/reportsources.h"
#include "core/session/optionfiles.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/quickperson.h"
#include "core/ui/reportprint.h"
#include "core/ui/windowparts.h"
#include "core/ui/wraplayout.h"
#include "personfile/internal/contactkit.h"
#include "personfile/internal/mydocpanel.h"
#include "personfile/internal/personfilerules.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QHeaderView>
#include <QFileInfo>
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

const QString formName = QStringLiteral("person_file_f");

// Every query parameter carries this user code, so each list is the logged-in user's.
QString userCode() {
    return Login_Session().userCodeText;
}

// The documents panel's settings file sits in the window's temp folder, apart from the form's own
// option file.
QString docOptionPath() {
    return windowTempFolder(formName) + QStringLiteral("/MyDoc_F_option.ini");
}

// Tabs 2 and 3 keep these captions unless the settings file gives others.
const QString tabCaptions[4] = {QStringLiteral("     لیست           "), QStringLiteral("     اسناد       "),
                                QStringLiteral("Tab 2"), QStringLiteral("Tab 3")};

} // namespace

// One person for the run, shared with the documents panel through its address, so the reference
// must outlive the panel.
DocumentPerson& Tperson_file_f::hubPerson() {
    static DocumentPerson person;
    return person;
}

Tperson_file_f::Tperson_file_f(QWidget* parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("person file"));
    setLayoutDirection(Qt::RightToLeft);

    m_events = new DataSet(QStringLiteral("CDS_person_file"), this);
    m_personDetail = new DataSet(QStringLiteral("CDS_per_selected_detail"), this);
    m_detail = new DataSet(QStringLiteral("CDS_detail"), this);
    m_sum = new DataSet(QStringLiteral("CDS_sum"), this);
    m_defaultPersons = new DataSet(QStringLiteral("CDS_Default_Per"), this);
    m_found = new DataSet(QStringLiteral("CDS_per"), this);

    auto readOnlyBox = [this](const char* name, const QString& hint, int width) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setToolTip(hint);
        e->setReadOnly(true);
        e->setMinimumWidth(width);
        return e;
    };
    // Every grid gets the same info background and an object name.
    auto grid = [](DataSet* table, QWidget* parent, const char* name) {
        auto* g = new DataGrid(table, parent);
        g->setObjectName(QLatin1String(name));
        setBaseColour(g, infoBackground);
        return g;
    };

    // Top bar.
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("E_Search_Per"));
    m_search->setToolTip(QStringLiteral("Search person"));
    m_search->setPlaceholderText(QStringLiteral("شخص"));
    m_search->setMinimumWidth(200);
    m_cpBox = readOnlyBox("E_selected_cp", QStringLiteral("Selected cp"), 80);
    m_npBox = readOnlyBox("E_selected_np", QStringLiteral("Selected np"), 200);
    m_eventBox = readOnlyBox("E_selected_event", QStringLiteral("Selected Event"), 160);
    m_showDefault = new QCheckBox(this);
    m_showDefault->setObjectName(QStringLiteral("CB_Show_Default_Person_List"));
    m_showDefault->setToolTip(QStringLiteral("نمایش لیست پیش فرض اشخاص"));
    QPushButton* bbMenu = formButton(this, "BB_Menu", QStringLiteral("..."));
    bbMenu->setFixedWidth(40);
    QPushButton* bbRefresh = formButton(this, "BB_Refresh", QStringLiteral("Refresh"));
    auto* top = new WrapLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{m_search, m_cpBox, m_npBox, m_eventBox, m_showDefault,
                                                       bbMenu, bbRefresh})
        top->addWidget(w);

    // The default person list above the pages.
    m_defaultPanel = new QWidget(this);
    m_defaultPanel->setObjectName(QStringLiteral("p0"));
    m_defaultGrid = grid(m_defaultPersons, m_defaultPanel, "DBG_Default_Per");
    m_defaultGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* p0Layout = new QVBoxLayout(m_defaultPanel);
    p0Layout->setContentsMargins(0, 0, 0, 0);
    p0Layout->addWidget(m_defaultGrid);
    m_defaultPanel->setFixedHeight(140);

    // Pages: the list, the documents and two empty ones.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    auto* listPage = new QWidget(m_pages);
    listPage->setObjectName(QStringLiteral("TabSheet0"));
    m_personDetailGrid = grid(m_personDetail, listPage, "DBG_per_selected_detail");
    m_personDetailGrid->setFixedHeight(70);
    m_detailGrid = grid(m_detail, listPage, "DBG_Detail");
    m_detailGrid->setAlternateMoneyGreen(true);
    m_sumGrid = grid(m_sum, listPage, "DBG_Sum");
    m_sumGrid->setFixedHeight(90);
    m_wait = new QLabel(listPage);
    m_wait->setObjectName(QStringLiteral("L_Please_Wait"));
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(2, 2, 2, 2);
    listLayout->addWidget(m_personDetailGrid);
    listLayout->addWidget(m_wait);
    listLayout->addWidget(m_detailGrid, 1);
    listLayout->addWidget(m_sumGrid);
    // The search result lies over the list page while it has rows.
    m_foundGrid = grid(m_found, listPage, "DBG_Per");
    m_foundGrid->setAlternateMoneyGreen(true);
    m_foundGrid->hide();
    // The filter hides it when it loses focus, so clicking elsewhere dismisses the result.
    m_foundGrid->installEventFilter(this);
    m_pages->addTab(listPage, tabCaptions[0]);

    auto* docPage = new QWidget(m_pages);
    docPage->setObjectName(QStringLiteral("TabSheet1"));
    // The panel reads hubPerson() at click time, so choosePerson needs no call into it.
    m_docs = new MyDocPanel(&hubPerson(), [this] { m_search->setFocus(); }, docPage);
    auto* docLayout = new QVBoxLayout(docPage);
    docLayout->setContentsMargins(0, 0, 0, 0);
    docLayout->addWidget(m_docs);
    m_pages->addTab(docPage, tabCaptions[1]);
    for (int t = 2; t < 4; ++t) {
        auto* page = new QWidget(m_pages);
        page->setObjectName(QStringLiteral("TabSheet%1").arg(t));
        m_pages->addTab(page, tabCaptions[t]);
    }

    // The event list on the right.
    m_rightPanel = new QWidget(this);
    m_rightPanel->setObjectName(QStringLiteral("Panel_4"));
    m_eventGrid = grid(m_events, m_rightPanel, "DBG_person_file");
    m_eventGrid->horizontalHeader()->hide();
    QPushButton* bbOk = formButton(m_rightPanel, "BB_OK", QStringLiteral("OK"));
    QPushButton* bbNew =
        formButton(m_rightPanel, "BB_New_Event", QStringLiteral("New"), QStringLiteral("New"));
    auto* rightLayout = new QVBoxLayout(m_rightPanel);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_eventGrid, 1);
    rightLayout->addWidget(bbOk);
    rightLayout->addWidget(bbNew);
    m_rightPanel->setFixedWidth(220);

    auto* middle = new QHBoxLayout;
    middle->addWidget(m_rightPanel); // right to left: the first item stands at the right
    middle->addWidget(m_pages, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(top);
    layout->addWidget(m_defaultPanel);
    layout->addLayout(middle, 1);

    // The menu.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM"));
    // Makes a named action in the given menu, connects it and returns it.
    auto item = [this](QMenu* menu, const char* name, const QString& text, const QKeySequence& keys, auto slot) {
        QAction* action = addMenuItem(this, menu, name, text, keys);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    item(m_menu, "MN_Search_Per", QStringLiteral("جستجو شخص"), QKeySequence(Qt::CTRL | Qt::Key_S),
         [this] { searchPerson(); });
    item(m_menu, "MN_Register_Fast", QStringLiteral("ثبت سریع شخص"), QKeySequence(Qt::ALT | Qt::Key_S),
         [this] { registerPerson(true); });
    item(m_menu, "MN_Register_Full", QStringLiteral("ثبت کامل شخص"), QKeySequence(Qt::ALT | Qt::Key_F),
         [this] { registerPerson(false); });
    QMenu* print = m_menu->addMenu(QStringLiteral("Print"));
    print->setObjectName(QStringLiteral("P_Print"));
    // Four submenus, one per report file _person_file_n_.fr3, each with Show, Desgin and Target
    // actions calling Print_Report in a different mode; only report 1 Show has a shortcut.
    for (int n = 1; n <= 4; ++n) {
        QMenu* sub = print->addMenu(QString::number(n));
        const QString file = QStringLiteral("_person_file_%1_.fr3").arg(n);
        // The file name is captured by value, so each submenu keeps its own n after the loop.
        const auto report = [file](int mode) {
            Print_Report(clientConfig().programFolder, QStringLiteral("FR"), QStringLiteral("person_file"), mode,
                         file);
        };
        const QByteArray base = "MN_Print_" + QByteArray::number(n);
        // The joined name is a temporary that lives to the end of the full expression, so
        // constData stays valid during the call.
        item(sub, (base + "_Show").constData(), QStringLiteral("Show"),
             n == 1 ? QKeySequence(Qt::ALT | Qt::Key_P) : QKeySequence(), [report] { report(ReportPreview); });
        item(sub, (base + "_Desgin").constData(), QStringLiteral("Desgin"), {}, [report] { report(ReportDesign); });
        item(sub, (base + "_Target").constData(), QStringLiteral("Target"), {},
             [report] { report(ReportOpenFolder); });
    }
    item(m_menu, "MN_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape), [this] { close(); });
    item(m_menu, "MN_Show_Menu", QStringLiteral("نمایش منو"), QKeySequence(Qt::Key_F1),
         [this] { m_menu->popup(mapToGlobal(QPoint(10, 50))); });
    item(m_menu, "MN_Config_File", QStringLiteral("Config File  Person File"), {},
         [this] { openOptionFile(formName, m_option->fileName(), [this] { close(); }); });
    item(m_menu, "MN_Config_File_MyDoc", QStringLiteral("Config File MyDoc"), {},
         [this] { openOptionFile(formName, docOptionPath(), [this] { close(); }); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this] { m_menu->popup(QCursor::pos()); });

    // Commands.
    connect(bbMenu, &QPushButton::clicked, this, [this] { m_menu->popup(QCursor::pos()); });
    // Refresh always turns the switch and panel on and reloads the list.
    connect(bbRefresh, &QPushButton::clicked, this, [this] {
        m_showDefault->setChecked(true);
        m_defaultPanel->show();
        Load_Default_Person_List();
    });
    // The clicked state is the new state; turning it on reloads the list each time.
    connect(m_showDefault, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked) {
            Load_Default_Person_List();
            m_defaultPanel->show();
        } else {
            m_defaultPanel->hide();
        }
    });
    connect(bbOk, &QPushButton::clicked, this, [this] { runCurrentEvent(); });
    connect(m_eventGrid, &DataGrid::activated, this, [this] { runCurrentEvent(); });
    connect(bbNew, &QPushButton::clicked, this, [this] { newEvent(); });
    connect(m_foundGrid, &DataGrid::activated, this, [this] { chooseFromSearch(); });
    connect(m_defaultGrid, &DataGrid::activated, this, [this] { chooseFromDefaultList(); });
    connect(m_detailGrid, &DataGrid::activated, this, [this] { toggleDetailMaximized(); });
    // The event list is hidden while the documents page (index 1) is current.
    connect(m_pages, &QTabWidget::currentChanged, this,
            [this](int index) { m_rightPanel->setVisible(index != 1); });
    m_search->installEventFilter(this);

    mountWindow(this, parent);

    // The form option file: place, the default-list switch and the tabs.
    m_option = std::make_unique<IniFile>(windowOptionFilePath(formName));
    const bool optionExists = placeFromOptionFile(this, *m_option);
    if (optionExists) {
        m_defaultListSwitch = optionBoolean(*m_option, QStringLiteral("Enabled_Default_Person_List"),
                                            QStringLiteral("Enabled"), false);
        for (int t = 0; t < 4; ++t) {
            const QString section = tabSheetSection(t, formName);
            // When a key is missing, Enabled defaults to true only for tab 0.
            m_tabSwitch[t] = optionBoolean(*m_option, section, QStringLiteral("Enabled"), t == 0);
            m_pages->setTabText(t, optionText(*m_option, section, QStringLiteral("Caption"), m_pages->tabText(t)));
        }
    }
    for (int t = 0; t < 4; ++t)
        m_pages->setTabVisible(t, optionExists ? m_tabSwitch[t] : t == 0);
    m_defaultPanel->setVisible(m_defaultListSwitch);
    // The box starts unchecked whatever the setting, so firstShow does not load the default list;
    // the panel may show but stays empty until Refresh or a check.
    m_showDefault->setChecked(false);

    m_docOption = std::make_unique<IniFile>(docOptionPath());
    // Without its file the panel takes its defaults.
    m_docs->readSettings(*m_docOption, QFileInfo::exists(docOptionPath()));

    // Each table is registered under the name the reports use, for as long as the window lives.
    m_reportSets[0] = std::make_unique<ReportDataSetRegistration>(QStringLiteral("per_selected_detail"), m_personDetail);
    m_reportSets[1] = std::make_unique<ReportDataSetRegistration>(QStringLiteral("detail"), m_detail);
    m_reportSets[2] = std::make_unique<ReportDataSetRegistration>(QStringLiteral("sum"), m_sum);
}

Tperson_file_f::~Tperson_file_f() {
    disconnectForDeletion(this);
}

QSize Tperson_file_f::sizeHint() const {
    return QSize(1100, 620);
}

// A table with no rows keeps its titles and widths; otherwise every column takes `every` and, when
// `third` is above 0, column 2 takes it, e.g. 100 and 200 for the person detail.
void Tperson_file_f::titleGrid(DataGrid* grid, int every, int third) {
    if (!hasRows(*grid->table()))
        return;
    grid->translateTitles();
    if (third > 0)
        grid->setColumnWidths(every, {{2, third}});
    else
        grid->setColumnWidths(every);
}

void Tperson_file_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Loading happens on the first show only, not again after the window is hidden and shown.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    firstShow();
}

void Tperson_file_f::firstShow() {
    // Events load first and the cursor goes to row one, so runCurrentEvent below has a current
    // event.
    openTable(*m_events, 2901, spParam({userCode()}));
    titleGrid(m_eventGrid, 150);
    if (hasRows(*m_events))
        m_events->first();

    DocumentPerson& person = hubPerson();
    takeSelectedPerson(person, m_cpBox, m_npBox);
    // A person needs both a code and a name; otherwise the detail table is closed.
    if (person.cp > 0 && !person.np.isEmpty()) {
        loadPersonDetail(2902, person.cp);
        m_eventGrid->setFocus();
        runCurrentEvent();
    } else {
        m_personDetail->close();
    }
    setWindowTitle(Translate_Text(windowTitle(), Login_Session().languageCode));
    if (m_showDefault->isChecked()) {
        Load_Default_Person_List();
        m_defaultPanel->show();
    }
    m_search->setFocus();
    // Ends on the list page with focus in the search box.
    m_pages->setCurrentIndex(0);
}

void Tperson_file_f::loadPersonDetail(int op, int cp) {
    // Operation 2902 loads the chosen person, 2541 one just added or registered; both take the
    // code and the user.
    openTable(*m_personDetail, op, personUserParam(QString::number(cp), userCode()));
    titleGrid(m_personDetailGrid, 100, 200);
}

void Tperson_file_f::Load_Default_Person_List() {
    openTable(*m_defaultPersons, 2900, spParam({userCode()}));
    titleGrid(m_defaultGrid, 120);
}

void Tperson_file_f::Run_Person_File_Event(const QString& cp, const QString& detailOp, const QString& sumOp) {
    // An empty code loads nothing.
    if (cp.isEmpty())
        return;
    const QString param = personUserParam(cp, userCode());
    // An empty operation leaves its table as it was.
    if (!detailOp.trimmed().isEmpty()) {
        // Operation codes come from the event row as text and are trimmed, so " 3100 " is sent as
        // "3100".
        openTable(*m_detail, detailOp.trimmed(), param);
        titleGrid(m_detailGrid, 150);
    }
    if (!sumOp.trimmed().isEmpty()) {
        openTable(*m_sum, sumOp.trimmed(), param);
        titleGrid(m_sumGrid, 150);
    }
}

void Tperson_file_f::runCurrentEvent() {
    // Without an open event table nothing is said; without rows or a person the user is told to
    // pick one.
    if (!m_events->isActive())
        return;
    if (!hasRows(*m_events) || hubPerson().cp <= 0) {
        interaction().showMessage(QString::fromUtf8(selectPersonAndReportMessage()));
        return;
    }
    // The label is set before and cleared after the loads, which run inside this call.
    m_wait->setText(QStringLiteral("Please wait ..."));
    Run_Person_File_Event(QString::number(hubPerson().cp), currentText(*m_events, u"c_permission_detail"),
                          currentText(*m_events, u"c_permission_sum"));
    m_eventBox->setText(currentText(*m_events, u"n_person_file"));
    m_wait->clear();
}

void Tperson_file_f::newEvent() {
    const QString insertCode = currentText(*m_events, u"c_permission_insert");
    // newEventAction chooses from the rows, the person and the row's insert code; Open parses the
    // trimmed code.
    switch (newEventAction(hasRows(*m_events), hubPerson().cp, insertCode)) {
    case NewEventAction::Nothing:
        return;
    case NewEventAction::NoInsertCode:
        interaction().showMessage(QString::fromUtf8(noInsertCodeMessage()));
        return;
    case NewEventAction::Open:
        Open_Person_File_Form_By_Code(insertCode.trimmed().toInt());
        return;
    }
}

void Tperson_file_f::Open_Person_File_Form_By_Code(int code) {
    // The user must hold the code itself: a longer code that begins with it does not count.
    if (isPersonFileFormCode(code))
        Open_Form_By_Permission_Code(code);
    else if (!hasPermission(code))
        interaction().showMessage(noPermissionMessage(code));
}

void Tperson_file_f::searchPerson() {
    const QString text = m_search->text().trimmed();
    // Empty text does nothing.
    if (text.isEmpty())
        return;
    quickPersonSearch(*m_found, text);
    titleGrid(m_foundGrid, 100);
    if (hasRows(*m_found)) {
        m_foundGrid->setColumnWidth(0, 200);
        QWidget* page = m_foundGrid->parentWidget();
        // The page's rect is in its own coordinates, the ones a child's geometry uses, so the grid
        // covers the page.
        m_foundGrid->setGeometry(page->rect());
        m_pages->setCurrentIndex(0);
        m_foundGrid->show();
        m_foundGrid->raise();
        m_foundGrid->setFocus();
        return;
    }
    // Nobody found: a user who may add persons is offered the typed one.
    const int cp = offerQuickPersonAdd(text);
    if (cp <= 0)
        return;
    loadPersonDetail(2541, cp);
    if (hasRows(*m_personDetail)) {
        choosePerson(currentText(*m_personDetail, u"cp"), currentText(*m_personDetail, u"np"));
        m_search->clear();
    }
}

void Tperson_file_f::choosePerson(const QString& cp, const QString& np) {
    m_cpBox->setText(cp);
    m_npBox->setText(np);
    ProgramState& state = programState();
    // Text that is not a number gives code 0, which later checks treat as no person.
    state.selected_cp = cp.trimmed().toInt();
    state.selected_np = np;
    hubPerson().cp = state.selected_cp;
    hubPerson().np = np;
}

void Tperson_file_f::chooseFromSearch() {
    if (hasRows(*m_found)) {
        const QString cp = currentText(*m_found, u"cp");
        const QString np = currentText(*m_found, u"np");
        choosePerson(cp, np);
        m_search->clear();
        // The grid is hidden before the search box takes focus, and again below in case there were
        // no rows.
        hideSearchGrid();
        m_search->setFocus();
        loadChosenPerson();
    }
    hideSearchGrid();
}

void Tperson_file_f::chooseFromDefaultList() {
    if (!hasRows(*m_defaultPersons))
        return;
    choosePerson(currentText(*m_defaultPersons, u"cp"), currentText(*m_defaultPersons, u"np"));
    loadChosenPerson();
}

void Tperson_file_f::loadChosenPerson() {
    // Without a code the detail table is closed and no event runs.
    if (hubPerson().cp <= 0) {
        m_personDetail->close();
        return;
    }
    loadPersonDetail(2902, hubPerson().cp);
    m_pages->setCurrentIndex(0);
    m_eventGrid->setFocus();
    runCurrentEvent();
}

void Tperson_file_f::registerPerson(bool quick) {
    ProgramState& state = programState();
    if (quick) {
        // The code is reset before the form opens, so a value above 0 afterwards means a person
        // was set.
        state.selected_cp = 0;
        Show_per_ui_fast_f();
    } else {
        state.person_cp_to_edit = 0;
        Show_Person_Register_F();
    }
    if (state.selected_cp <= 0)
        return;
    loadPersonDetail(2541, state.selected_cp);
    if (!hasRows(*m_personDetail))
        return;
    choosePerson(currentText(*m_personDetail, u"cp"), currentText(*m_personDetail, u"np"));
    runCurrentEvent();
}

void Tperson_file_f::toggleDetailMaximized() {
    // 0 means normal and 1 maximized; maximizing hides the default list, restoring reloads it only
    // when its box is checked.
    if (m_detailMaximized == 0) {
        showMaximized();
        m_defaultPanel->hide();
        m_detailMaximized = 1;
    } else {
        showNormal();
        if (m_showDefault->isChecked()) {
            Load_Default_Person_List();
            m_defaultPanel->show();
        }
        m_detailMaximized = 0;
    }
}

void Tperson_file_f::hideSearchGrid() {
    m_foundGrid->hide();
}

bool Tperson_file_f::eventFilter(QObject* watched, QEvent* event) {
    // Enter with empty text is not consumed and goes on to the box.
    if (watched == m_search && isEnterPress(event) && !m_search->text().trimmed().isEmpty()) {
        searchPerson();
        return true;
    }
    if (watched == m_foundGrid && event->type() == QEvent::FocusOut)
        hideSearchGrid();
    return QWidget::eventFilter(watched, event);
}

void Tperson_file_f::keepOptions() {
    // The form's keys are written through the window options; the panel's keys go to their own
    // file inside one update, committed after writing.
    writeWindowOptions(this, formName, *m_option, [this] {
        m_option->writeInteger(QStringLiteral("Enabled_Default_Person_List"), QStringLiteral("Enabled"),
                               m_defaultListSwitch ? -1 : 0);
        for (int t = 0; t < 4; ++t) {
            const QString section = tabSheetSection(t, formName);
            m_option->writeInteger(section, QStringLiteral("Enabled"), m_tabSwitch[t] ? -1 : 0);
            m_option->writeString(section, QStringLiteral("Caption"), m_pages->tabText(t));
        }
    });
    IniFile::Update update(*m_docOption);
    m_docs->writeSettings(*m_docOption);
    update.commit();
}

void Tperson_file_f::closeEvent(QCloseEvent* event) {
    closeModuleWindow(this, event, [this] { keepOptions(); });
}

} // namespace kv
