/*
 * Runs a dialog that lists a chosen person's insurance ceilings and edits one of them in a
 * one-record data set bound to line edits, combos and check boxes. A person is picked from the
 * search box through a pop-up person grid or a quick insert. The pick is kept in the shared
 * insuraCeilingState() and mirrored into programState(), and loadCeilings then refreshes the
 * ceiling grid, plus the sums grid when that is shown. Insert or update turns on save and cancel
 * and locks the grid; save asks for confirmation, runs operation 2771 or 2772, reloads and resets.
 * Window bounds, tab switches and captions are kept in an option file that done() writes.
 */
#include "catalogue/internal/insura_ceiling_f.h"

#include "catalogue/internal/ceilingrules.h"
#include "catalogue/internal/keycombo.h"
#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"
#include "core/data/tableview.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/gridlayout.h"
#include "core/ui/menuitems.h"
#include "core/ui/moneyeditmask.h"
#include "core/ui/quickperson.h"
#include "core/ui/windowparts.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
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

// These are the fields the edit record is given in the constructor. The bound boxes, the check
// boxes and the setRecordValue calls all use these names.
const char* const recordFields[] = {"id_insura_ceiling",
                                    "cp",
                                    "c_insura",
                                    "c_insura_sub",
                                    "fday",
                                    "tday",
                                    "family",
                                    "amount",
                                    "num",
                                    "descr",
                                    "act",
                                    "insura_ceiling",
                                    "p_person",
                                    "p_insura",
                                    "p_insura1",
                                    "p_insura2",
                                    "c_ceiling"};

// What an update and a shown row take from the list.
const char* const copiedFields[] = {"id_insura_ceiling",
                                    "c_insura",
                                    "c_insura_sub",
                                    "fday",
                                    "tday",
                                    "family",
                                    "c_ceiling",
                                    "insura_ceiling",
                                    "p_person",
                                    "p_insura",
                                    "p_insura1",
                                    "p_insura2",
                                    "amount",
                                    "num",
                                    "descr",
                                    "act"};

// The session's language code is read again on each call, not cached.
QString translated(const QString& text) {
    return Translate_Text(text, Login_Session().languageCode);
}

// A dynamic property for boxes whose background eventFilter turns white on focus-in and back to
// sky blue on focus-out.
constexpr const char* focusColourProperty = "kvFocusColour";

} // namespace

// A function-local static, so every dialog instance shares one state and it lasts from one opening
// to the next; showEvent and the tab handler read the person kept there.
InsuraCeilingState& insuraCeilingState() {
    static InsuraCeilingState state;
    return state;
}

// The order matters: the edit record gets its fields before buildCeilingsPage binds boxes to them,
// and the pages and sums panel exist before readOptions sets their visibility.
Tinsura_ceiling_f::Tinsura_ceiling_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("insura_ceiling_f"));
    setWindowTitle(QStringLiteral("insura_ceiling_f"));
    setLayoutDirection(Qt::RightToLeft);

    // Own views: narrowing the sub-insurers here never reaches the main window's list.
    m_insurers = new TableView(mainTables().CDS_insura, this);
    m_subInsurers = new TableView(mainTables().CDS_insura_sub, this);
    // This data set holds only the record being edited; the list itself is m_ceilings.
    m_edit = new DataSet(QStringLiteral("CDS_insura_ceiling_UI"), this);
    for (const char* field : recordFields)
        m_edit->addField(QLatin1String(field));
    m_ceilings = new DataSet(QStringLiteral("CDS_insura_ceiling"), this);
    m_persons = new DataSet(QStringLiteral("CDS_per"), this);
    m_sums = new DataSet(QStringLiteral("CDS_Sum"), this);
    m_list2 = new DataSet(QStringLiteral("CDS_List_2"), this);
    m_list3 = new DataSet(QStringLiteral("CDS_List_3"), this);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildCeilingsPage(), QString());
    m_list2Grid = new DataGrid(m_list2);
    m_list2Grid->setObjectName(QStringLiteral("DBG_List_2"));
    m_list3Grid = new DataGrid(m_list3);
    m_list3Grid->setObjectName(QStringLiteral("DBG_List_3"));
    m_pages->addTab(m_list2Grid, QString());
    m_pages->addTab(m_list3Grid, QString());
    // The tabs are named Tab_Sheet_1 to Tab_Sheet_3 only after all three are added; readOptions
    // and done use the same numbering for their keys.
    for (int tab = 0; tab < 3; ++tab)
        m_pages->widget(tab)->setObjectName(QStringLiteral("Tab_Sheet_%1").arg(tab + 1));

    m_sumsPanel = new QWidget(this);
    m_sumsPanel->setObjectName(QStringLiteral("Panel_3"));
    // It stays hidden here; only readOptions can show it, and loadCeilings fills the sums only
    // while it is shown.
    m_sumsPanel->setFixedHeight(61);
    m_sumGrid = new DataGrid(m_sums, m_sumsPanel);
    m_sumGrid->setObjectName(QStringLiteral("DBG_Sum"));
    auto* sumsLayout = new QVBoxLayout(m_sumsPanel);
    sumsLayout->setContentsMargins(0, 0, 0, 0);
    sumsLayout->addWidget(m_sumGrid);
    m_sumsPanel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_sumsPanel);
    resize(903, 663);
    buildMenu();
    // The menu must already be built, and it pops up over both the edit panel and the ceiling
    // grid.
    popUpMenuOn(m_menu, {m_editPanel, m_grid});
    readOptions();
    m_pages->setCurrentIndex(0);

    // Tab 0 needs nothing. The other two tabs reload on each switch, and only once a person with a
    // positive code and a name is kept: index 1 runs 2777 and index 2 runs 2778.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        const InsuraCeilingState& s = insuraCeilingState();
        if (index == 0 || s.cp <= 0 || s.np.isEmpty())
            return;
        if (index == 1)
            loadList(*m_list2, m_list2Grid, 2777);
        else
            loadList(*m_list3, m_list3Grid, 2778);
    });
}

Tinsura_ceiling_f::~Tinsura_ceiling_f() {
    disconnectForDeletion(this);
}

QWidget* Tinsura_ceiling_f::buildCeilingsPage() {
    auto* page = new QWidget;
    m_editPanel = new QWidget(page);
    m_editPanel->setObjectName(QStringLiteral("Panel_edit"));
    // The fixed height leaves the ceiling grid whatever room is left. The hidden person grid later
    // appears over this panel.
    m_editPanel->setFixedHeight(243);

    auto button = [this](const char* name, const QString& caption, const QString& hint) {
        return formButton(m_editPanel, name, caption, hint);
    };
    m_save = button("BB_Save", QStringLiteral("ذخیره"), QStringLiteral("ذخيره (F8)"));
    m_insert = button("BB_Insert", QStringLiteral("جدید"), QStringLiteral("Insert Add"));
    m_update = button("BB_update", QStringLiteral("اصلاح"), QStringLiteral("Update Edit"));
    m_delete = button("BB_Del", QStringLiteral("حذف"), QStringLiteral("Delete"));
    m_cancel = button("BB_Cancel", QStringLiteral("لغو"), QStringLiteral("لغو تغييرات (F9)"));
    auto* print = button("BB_Print", QStringLiteral("چاپ"), QStringLiteral("Print"));
    // Save and cancel start off; setEditing turns them on for the length of an insert or an
    // update.
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    auto* menuButton = button("BB_Menu", QStringLiteral("..."), QStringLiteral("..."));
    connect(menuButton, &QPushButton::clicked, this, [this] { m_menu->popup(QCursor::pos()); });

    auto edit = [this](const char* name, const QString& hint) {
        auto* box = new QLineEdit(m_editPanel);
        box->setObjectName(QLatin1String(name));
        box->setToolTip(hint);
        // Each box made here gets this dialog as its event filter, which gives it the focus
        // colours and the Enter-key moves.
        box->installEventFilter(this);
        return box;
    };
    m_search = edit("E_Search_Per", QStringLiteral("جستجو  و اضافه شخص"));
    m_search->setPlaceholderText(QStringLiteral(" شخص  "));
    m_selectedCp = edit("E_selected_cp", QStringLiteral("شماره شخص انتخابی"));
    m_selectedNp = edit("E_selected_np", QStringLiteral("نام شخص انتخابی"));
    // These show the chosen person and are only written by code: in showEvent, in copyRowToEditor
    // and in choosePerson.
    for (QLineEdit* box : {m_selectedCp, m_selectedNp}) {
        box->setReadOnly(true);
        setBaseColour(box, infoBackground);
    }

    // The binder ties the widgets to m_edit fields by name, so the record must already have those
    // fields.
    m_binder = new FieldBinder(m_edit, this);
    auto bound = [&](const char* name, const char* field) {
        QLineEdit* box = edit(name, QLatin1String(field));
        m_binder->bind(box, QLatin1String(field));
        setBaseColour(box, skyBlue);
        return box;
    };
    m_insurerCode = bound("E_c_insura", "c_insura");
    // The combo lists insurers from the dialog's own view, stores c_insura and shows n_insura. It
    // is bound to the same field as m_insurerCode, so the code box and the name show the same
    // insurer.
    m_insurerBox = new KeyCombo(&m_insurers->table(), QStringLiteral("c_insura"), QStringLiteral("n_insura"),
                                m_editPanel);
    m_insurerBox->setObjectName(QStringLiteral("DBLCB_n_insura"));
    m_insurerBox->bindTo(m_edit, QStringLiteral("c_insura"));
    // Its list is narrowed to the chosen insurer by insurerLeft and when it gets focus.
    m_subInsurerBox = new KeyCombo(&m_subInsurers->table(), QStringLiteral("c_insura_sub"),
                                   QStringLiteral("n_insura_sub"), m_editPanel);
    m_subInsurerBox->setObjectName(QStringLiteral("DBLCB_n_insura_sub"));
    m_subInsurerBox->bindTo(m_edit, QStringLiteral("c_insura_sub"));
    for (KeyCombo* c : {m_insurerBox, m_subInsurerBox}) {
        c->setMinimumWidth(160);
        c->installEventFilter(this);
    }
    m_fday = bound("E_fday", "fday");
    QLineEdit* tday = bound("E_tday", "tday");
    m_personPercent = bound("E_p_person", "p_person");
    m_mainPercent = bound("E_p_insura", "p_insura");
    QLineEdit* p1 = bound("E_p_insura1", "p_insura1");
    QLineEdit* p2 = bound("E_p_insura2", "p_insura2");
    QLineEdit* amount = bound("E_amount", "amount");
    QLineEdit* num = bound("E_num", "num");
    QLineEdit* descr = bound("E_descr", "descr");
    QLineEdit* cCeiling = bound("E_c_ceiling", "c_ceiling");
    cCeiling->setToolTip(
        QStringLiteral("c_ceiling  محاسبه سقف  بیمه سرجمع   0بیمه اصلی -1- بیمه 1 -2-بیمه 2 "));
    // Only these boxes swap colours on focus; the person percent, the second and third percents
    // and c_ceiling keep their sky-blue base.
    for (QLineEdit* box : {m_insurerCode, m_fday, tday, amount, num, descr, m_mainPercent, m_search})
        box->setProperty(focusColourProperty, true);
    // The search box is not bound, so it gets the base colour that bound() gives to the others.
    setBaseColour(m_search, skyBlue);
    auto check = [&](const char* name, const char* field) {
        auto* box = new QCheckBox(QLatin1String(field), m_editPanel);
        box->setObjectName(QLatin1String(name));
        m_binder->bind(box, QLatin1String(field));
        box->installEventFilter(this);
        return box;
    };
    QCheckBox* family = check("CB_family", "family");
    QCheckBox* act = check("CB_act", "act");
    QCheckBox* ceiling = check("CB_insura_ceiling", "insura_ceiling");
    m_moneyMask = new MoneyEditMask(m_editPanel);
    // Only the amount box gets money formatting.
    m_moneyMask->addAmountEdit(amount);

    const MainSettings& settings = mainTables().settings;
    auto* useHdr = new QCheckBox(QStringLiteral("پذیرش HDR"), m_editPanel);
    useHdr->setObjectName(QStringLiteral("act_use_reception_hdr"));
    useHdr->setChecked(settings.act_use_reception_hdr);
    auto* alarm = new QCheckBox(QStringLiteral("نمایش الارم بیمه"), m_editPanel);
    alarm->setObjectName(QStringLiteral("act_alarm_insura_ceiling_befor_insert_edit_reception"));
    // The alarm box mirrors the current reception-settings row: it is ticked when isFlagSet
    // accepts the text, or when the trimmed text is "1" or "-1".
    const QString alarmValue = currentText(mainTables().CDS_reception_setting,
                                           u"act_alarm_insura_ceiling_befor_insert_edit_reception");
    alarm->setChecked(isFlagSet(alarmValue) || alarmValue.trimmed() == QLatin1String("1") ||
                      alarmValue.trimmed() == QLatin1String("-1"));
    // Both boxes only display settings: they ignore the mouse and never take focus.
    for (QCheckBox* c : {useHdr, alarm})
        c->setAttribute(Qt::WA_TransparentForMouseEvents), c->setFocusPolicy(Qt::NoFocus);

    auto* grid = new QGridLayout(m_editPanel);
    grid->setContentsMargins(4, 4, 4, 4);
    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {m_save, m_insert, m_update, m_delete, m_cancel, print})
        tools->addWidget(b);
    tools->addWidget(m_search, 2);
    tools->addWidget(menuButton);
    tools->addWidget(m_selectedCp, 1);
    tools->addWidget(m_selectedNp, 2);
    grid->addLayout(tools, 0, 0, 1, 8);
    int at = 0;
    // Four label/box pairs go on each row. The sixth item (at = 5) lands on row 1 + 5/4 = 2, with
    // its label in column (5 % 4) * 2 = 2 and its box in column 3.
    auto place = [&](const char* caption, QWidget* box) {
        auto* label = new QLabel(QLatin1String(caption), m_editPanel);
        label->setObjectName(QStringLiteral("L_") + QLatin1String(caption));
        grid->addWidget(label, 1 + at / 4, (at % 4) * 2);
        grid->addWidget(box, 1 + at / 4, (at % 4) * 2 + 1);
        ++at;
    };
    place("c_insura", m_insurerCode);
    place("n_insura", m_insurerBox);
    place("n_insura_sub", m_subInsurerBox);
    place("c_ceiling", cCeiling);
    place("fday", m_fday);
    place("tday", tday);
    place("amount", amount);
    place("num", num);
    place("p_person", m_personPercent);
    place("p_insura", m_mainPercent);
    place("p_insura1", p1);
    place("p_insura2", p2);
    place("descr", descr);
    auto* checks = new QHBoxLayout;
    for (QCheckBox* c : {family, act, ceiling, useHdr, alarm})
        checks->addWidget(c);
    // After 13 items at is 13, so the check boxes go on row 1 + 16/4 = 5, the row after the last
    // pair on row 4.
    grid->addLayout(checks, 1 + (at + 3) / 4, 0, 1, 8);

    m_grid = new DataGrid(m_ceilings, page);
    m_grid->setObjectName(QStringLiteral("DBG_insura_ceiling"));
    m_grid->setLayoutDirection(Qt::RightToLeft);
    setBaseColour(m_grid, infoBackground);
    // Even rows (0, 2, 4 and so on) are striped sky blue, but only once the list has at least two
    // rows.
    m_grid->setCellColour([](const DataSet& table, int row, int) -> std::optional<QColor> {
        if (table.recordCount() >= 2 && row % 2 == 0)
            return skyBlue;
        return std::nullopt;
    });

    // It is a child of the edit panel and hidden until a search finds rows. The event filter hides
    // it again when it loses focus.
    m_personGrid = new DataGrid(m_persons, m_editPanel);
    m_personGrid->setObjectName(QStringLiteral("DBG_Per"));
    m_personGrid->installEventFilter(this);
    m_personGrid->hide();

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editPanel);
    layout->addWidget(m_grid, 1);

    // Enter moves focus along this list. After descr it goes to save, if save is on.
    // m_personPercent is in the list even though its colour never changes.
    m_enterOrder = {m_insurerCode, m_insurerBox, m_subInsurerBox, m_fday, tday, m_personPercent,
                    m_mainPercent, family,       ceiling,         amount, num,  descr};
    connect(m_insert, &QPushButton::clicked, this, &Tinsura_ceiling_f::BB_InsertClick);
    connect(m_update, &QPushButton::clicked, this, &Tinsura_ceiling_f::BB_updateClick);
    connect(m_save, &QPushButton::clicked, this, &Tinsura_ceiling_f::BB_SaveClick);
    connect(m_cancel, &QPushButton::clicked, this, &Tinsura_ceiling_f::BB_CancelClick);
    connect(m_delete, &QPushButton::clicked, this, &Tinsura_ceiling_f::BB_DelClick);
    connect(m_grid, &DataGrid::activated, this, &Tinsura_ceiling_f::copyRowToEditor);
    connect(m_personGrid, &DataGrid::activated, this, &Tinsura_ceiling_f::choosePerson);
    // The live search runs only when the option file turned it on; Enter in the box searches in
    // any case.
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        if (m_searchOnChange)
            searchPersons();
    });
    // Closing the insurer combo narrows the sub-insurers the same way as leaving the code box
    // does.
    connect(m_insurerBox, &KeyCombo::closedUp, this, &Tinsura_ceiling_f::insurerLeft);
    return page;
}

void Tinsura_ceiling_f::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_Insura"));
    // Each action is added to the menu with its shortcut and connected to its handler here, so the
    // menu button, the F1 pop-up and the right-click menu share the same actions.
    auto add = [this](const char* name, const QString& caption, const QKeySequence& key, auto slot) {
        QAction* action = addMenuItem(this, m_menu, name, caption, key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add("MN_Search_Person", QStringLiteral("جستجوی شخص"), QKeySequence(Qt::CTRL | Qt::Key_S),
        [this] { searchPersons(); });
    // Escape goes through done, so the options are still written.
    add("MN_Exit", QStringLiteral("خروج"), QKeySequence(Qt::Key_Escape), [this] { done(QDialog::Rejected); });
    add("MN_Show_Menu", QStringLiteral("نمایش منو"), QKeySequence(Qt::Key_F1),
        [this] { m_menu->popup(mapToGlobal(QPoint(10, 10))); });
    add("MN_ConfigFile", QStringLiteral("Config File"), QKeySequence(), [this] { configFile(); });
    add("MN_select_insura_celing_num", QStringLiteral("انتخاب شماره معرفی نامه برای پذیرش"), QKeySequence(),
        [this] { selectLetterNumber(); });
}

// ---- option file

QString Tinsura_ceiling_f::optionFolder() const {
    // configFile opens this folder even when the option file is not there yet.
    return windowTempFolder(QStringLiteral("insura_ceiling_f"));
}

QString Tinsura_ceiling_f::optionPath() const {
    return windowOptionFilePath(QStringLiteral("insura_ceiling_f"));
}

void Tinsura_ceiling_f::readOptions() {
    // The IniFile object is made even when the file is missing, so done still writes it on close.
    m_options = std::make_unique<IniFile>(optionPath());
    if (!QFileInfo::exists(optionPath()))
        return; // the tabs stay shown and their switches on
    placeWindow(this, readFormBounds(*m_options, normalBounds(this)));
    // When the file exists, missing keys fall back to: search-on-change off, each tab shown, an
    // empty caption, and the sums panel hidden.
    m_searchOnChange = optionBoolean(*m_options, QStringLiteral("Search_Per_On_Change_insura_ceiling_f"),
                                     QStringLiteral("Enabled"), false);
    for (int tab = 0; tab < 3; ++tab) {
        m_tabSwitch[tab] =
            optionBoolean(*m_options, QStringLiteral("Show_Tab_Sheet_%1_insura_ceiling").arg(tab + 1),
                          QStringLiteral("Enabled"), true);
        // The switch is kept in m_tabSwitch, so done writes back the value read, not one taken
        // from the widget.
        m_pages->setTabVisible(tab, m_tabSwitch[tab]);
        m_pages->setTabText(tab, optionText(*m_options, QStringLiteral("Tab_Sheet_%1").arg(tab + 1),
                                            QStringLiteral("Caption"), QString()));
    }
    m_sumsPanel->setVisible(
        optionBoolean(*m_options, QStringLiteral("Panel_3"), QStringLiteral("Visible"), false));
}

void Tinsura_ceiling_f::done(int result) {
    // m_options is reset after writing, so a second call to done (configFile makes one) skips this
    // block.
    if (m_options) {
        try {
            // All writes go in one update and take effect only on commit. An Error is shown and
            // swallowed, so the dialog still closes.
            IniFile::Update update(*m_options);
            writeFormBounds(*m_options, normalBounds(this));
            m_options->writeBool(QStringLiteral("Search_Per_On_Change_insura_ceiling_f"),
                                 QStringLiteral("Enabled"), m_searchOnChange);
            m_options->writeBool(QStringLiteral("Panel_3"), QStringLiteral("Visible"),
                                 !m_sumsPanel->isHidden());
            for (int tab = 0; tab < 3; ++tab) {
                m_options->writeBool(QStringLiteral("Show_Tab_Sheet_%1_insura_ceiling").arg(tab + 1),
                                     QStringLiteral("Enabled"), m_tabSwitch[tab]);
                m_options->writeString(QStringLiteral("Tab_Sheet_%1").arg(tab + 1), QStringLiteral("Caption"),
                                       m_pages->tabText(tab));
            }
            update.commit();
        } catch (const Error&) {
            showEscapedException(std::current_exception());
        }
        m_options.reset();
    }
    QDialog::done(result);
}

void Tinsura_ceiling_f::configFile() {
    // The folder opens first. The file opens only if it exists, and only after done has written
    // the current settings, so the file shown is current and nothing rewrites it later.
    interaction().openPath(optionFolder());
    if (!QFileInfo::exists(optionPath()))
        return;
    done(QDialog::Rejected);
    interaction().openPath(optionPath());
}

// ---- showing

void Tinsura_ceiling_f::showEvent(QShowEvent* event) {
    // The base show runs each time, but the setup below runs only on the first show.
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    Write_Prog_Log(QStringLiteral("Active_CDS_insura_ceiling_UI_Lookup_Combo_Box "));
    // The edit record is opened and put into edit mode before any field is bound or set.
    m_edit->open();
    editRecord(*m_edit);
    Write_Prog_Log(QStringLiteral("translate "));
    // The title text set in the constructor is translated as a key.
    setWindowTitle(translated(windowTitle()));
    for (const char* label : {"fday", "tday", "amount", "n_insura_sub", "n_insura", "num", "descr",
                              "p_insura", "p_insura1", "p_insura2", "p_person"})
        if (auto* l = findChild<QLabel*>(QStringLiteral("L_") + QLatin1String(label)))
            l->setText(translated(QLatin1String(label)));
    for (const char* box : {"CB_family", "CB_act", "CB_insura_ceiling"})
        if (auto* c = findChild<QCheckBox*>(QLatin1String(box)))
            c->setText(translated(c->text()));

    ProgramState& state = programState();
    InsuraCeilingState& s = insuraCeilingState();
    // It is cleared on opening, so a letter number picked in an earlier opening is not handed on
    // again.
    state.selected_insura_ceiling_num.clear();
    // A person chosen elsewhere in the program replaces the one kept in the shared state; with
    // none, the kept person stays.
    if (state.selected_cp > 0) {
        s.cp = state.selected_cp;
        m_selectedCp->setText(QString::number(s.cp));
    }
    if (!state.selected_np.isEmpty()) {
        s.np = state.selected_np;
        m_selectedNp->setText(s.np);
    }
    // The list loads only when both a positive code and a name are known.
    if (s.cp > 0 && !s.np.isEmpty()) {
        loadCeilings(s.cp);
        copyRowToEditor(); // the editor shows the current ceiling from the start
    }
    m_pages->setCurrentIndex(0);
    m_grid->setFocus();
}

void Tinsura_ceiling_f::loadCeilings(int cp) {
    // The person's code is appended to the session's user values. The money fields, titles and
    // widths are set only when rows came back.
    openTable(*m_ceilings, 2774, Login_Session().userLast({QString::number(cp)}));
    if (hasRows(*m_ceilings)) {
        attachMoneyFields(*m_ceilings, {QStringLiteral("amount"), QStringLiteral("amount_use"),
                                        QStringLiteral("amount_remain")});
        m_grid->translateTitles();
        m_grid->setColumnWidths(100);
    }
    // The sums are fetched only while their panel is shown, so a hidden panel costs no query.
    if (!m_sumsPanel->isHidden()) {
        openTable(*m_sums, 2776, Login_Session().userLast({QString::number(cp)}));
        m_sumGrid->translateTitles();
        m_sumGrid->setColumnWidths(120);
    }
}

void Tinsura_ceiling_f::loadList(DataSet& table, DataGrid* grid, int operation) {
    // The list uses the code kept in the shared state, not a value passed in.
    openTable(table, operation, Login_Session().userLast({QString::number(insuraCeilingState().cp)}));
    grid->translateTitles();
    grid->setColumnWidths(120);
}

// ---- the record

bool Tinsura_ceiling_f::updating() const {
    // Both are needed: a key without the flag, or the flag with key 0, counts as an insert.
    const InsuraCeilingState& s = insuraCeilingState();
    return s.updateKey > 0 && s.updateFlag;
}

void Tinsura_ceiling_f::setEditing(bool on) {
    m_insert->setEnabled(!on);
    m_update->setEnabled(!on);
    m_save->setEnabled(on);
    m_cancel->setEnabled(on);
    // The grid is locked while editing, so the current row cannot change during an update.
    m_grid->setEnabled(!on);
}

void Tinsura_ceiling_f::BB_InsertClick() {
    InsuraCeilingState& s = insuraCeilingState();
    // With no person chosen (code below 1), the user is sent to the search box instead.
    if (s.cp < 1) {
        interaction().showMessage(choosePersonMessage);
        m_search->setFocus();
        return;
    }
    // Pending edits are dropped and the record emptied before the defaults go in.
    m_edit->cancel();
    m_edit->emptyDataSet();
    editRecord(*m_edit);
    const ProgramState& state = programState();
    setRecordValue(*m_edit, QStringLiteral("fday"), state.serverDate);
    setRecordValue(*m_edit, QStringLiteral("tday"), state.serverDate);
    setRecordValue(*m_edit, QStringLiteral("amount"), QStringLiteral("0"));
    // Insurer codes come from the program state only when they are positive; otherwise the fields
    // stay empty.
    if (state.ceiling_c_insura > 0)
        setRecordValue(*m_edit, QStringLiteral("c_insura"), QString::number(state.ceiling_c_insura));
    if (state.ceiling_c_insura_sub > 0)
        setRecordValue(*m_edit, QStringLiteral("c_insura_sub"), QString::number(state.ceiling_c_insura_sub));
    // The flags are stored as the texts "False" and "True"; p_person is given no default.
    for (const char* flag : {"family", "insura_ceiling"})
        setRecordValue(*m_edit, QLatin1String(flag), QStringLiteral("False"));
    setRecordValue(*m_edit, QStringLiteral("act"), QStringLiteral("True"));
    for (const char* percent : {"p_insura", "p_insura1", "p_insura2"})
        setRecordValue(*m_edit, QLatin1String(percent), QStringLiteral("0"));
    m_insurerCode->setFocus();
    setEditing(true);
    // Search is off during editing, so the person cannot change under an open record.
    m_search->setEnabled(false);
}

void Tinsura_ceiling_f::copyRowToEditor() {
    // With an empty list, or a row without an id, the editor and the chosen person stay as they
    // are.
    if (currentText(*m_ceilings, u"id_insura_ceiling").isEmpty())
        return;
    editRecord(*m_edit);
    // cp is not in the copied list; it is set below from the row's person, which also becomes the
    // chosen person in both the shared state and the program state.
    for (const char* field : copiedFields)
        setRecordValue(*m_edit, QLatin1String(field), currentText(*m_ceilings, QString::fromLatin1(field)));
    InsuraCeilingState& s = insuraCeilingState();
    s.cp = currentText(*m_ceilings, u"cp").toInt();
    s.np = currentText(*m_ceilings, u"np");
    setRecordValue(*m_edit, QStringLiteral("cp"), QString::number(s.cp));
    m_selectedCp->setText(QString::number(s.cp));
    m_selectedNp->setText(s.np);
    programState().selected_cp = s.cp;
    programState().selected_np = s.np;
}

void Tinsura_ceiling_f::BB_updateClick() {
    // Nothing happens without a current row. Otherwise the row is copied in and its id kept as the
    // key that save sends.
    const QString id = currentText(*m_ceilings, u"id_insura_ceiling");
    if (id.isEmpty())
        return;
    copyRowToEditor();
    m_fday->setFocus();
    setEditing(true);
    InsuraCeilingState& s = insuraCeilingState();
    s.updateKey = id.toInt();
    s.updateFlag = true;
}

void Tinsura_ceiling_f::BB_SaveClick() {
    // Every value is taken as text from the edit record, except cp, which comes from the shared
    // state.
    InsuraCeilingState& s = insuraCeilingState();
    CeilingValues v;
    auto e = [this](const char* field) { return recordValue(*m_edit, QLatin1String(field)); };
    v.cp = QString::number(s.cp);
    v.c_insura = e("c_insura");
    v.c_insura_sub = e("c_insura_sub");
    v.fday = e("fday");
    v.tday = e("tday");
    v.family = e("family");
    v.c_ceiling = e("c_ceiling");
    v.insura_ceiling = e("insura_ceiling");
    v.p_person = e("p_person");
    v.p_insura = e("p_insura");
    v.p_insura1 = e("p_insura1");
    v.p_insura2 = e("p_insura2");
    v.amount = e("amount");
    v.num = e("num");
    v.descr = e("descr");
    v.act = e("act");
    int result = 0;
    if (updating()) {
        if (!interaction().askYesNo(QStringLiteral("  update Record ? : ")))
            return;
        // The kept update key is sent along with the values.
        result = execOperation(2772, ceilingUpdateParam(v, QString::number(s.updateKey), Login_Session()));
    } else {
        // The confirmation shows the person's name, the insurer name from the combo, both dates
        // and the amount.
        const QString question = ceilingInsertQuestion(translated(QStringLiteral("Insert Record")), s.np,
                                                       m_insurerBox->currentText(), v.fday, v.tday, v.amount);
        if (!interaction().askYesNo(question))
            return;
        result = execOperation(2771, ceilingInsertParam(v, Login_Session()));
    }
    // A result of zero or less leaves the record open with focus on fday, so the user can correct
    // it and save again.
    if (result <= 0) {
        m_fday->setFocus();
        return;
    }
    // Only a successful save reloads the list, ends editing, clears the update key and empties the
    // record.
    loadCeilings(s.cp);
    m_search->setEnabled(true);
    setEditing(false);
    m_grid->setFocus();
    s.updateKey = 0;
    s.updateFlag = false;
    m_edit->cancel();
    m_edit->emptyDataSet();
}

void Tinsura_ceiling_f::BB_CancelClick() {
    // Pending changes and the update key are dropped, so the next save is an insert again.
    m_edit->cancel();
    m_edit->emptyDataSet();
    InsuraCeilingState& s = insuraCeilingState();
    s.updateKey = 0;
    s.updateFlag = false;
    setEditing(false);
    m_search->setEnabled(true);
}

void Tinsura_ceiling_f::BB_DelClick() {
    // Deleting needs only a current row, not edit mode. The row's person is kept in the program
    // state before the delete.
    const QString id = currentText(*m_ceilings, u"id_insura_ceiling");
    if (id.isEmpty())
        return;
    if (!interaction().askYesNo(QStringLiteral("  Delete Record :  ") + id + QStringLiteral("   ? ")))
        return;
    programState().selected_cp = currentText(*m_ceilings, u"cp").toInt();
    if (execOperation(2773, Login_Session().userLast({id})) <= 0)
        return;
    // The list is refetched for that person with the same steps as loadCeilings, but without the
    // sums.
    openTable(*m_ceilings, 2774, Login_Session().userLast({QString::number(programState().selected_cp)}));
    if (hasRows(*m_ceilings)) {
        attachMoneyFields(*m_ceilings, {QStringLiteral("amount"), QStringLiteral("amount_use"),
                                        QStringLiteral("amount_remain")});
        m_grid->translateTitles();
        m_grid->setColumnWidths(100);
    }
}

// ---- persons

void Tinsura_ceiling_f::searchPersons() {
    const QString text = trimmedText(m_search->text());
    // When quickPersonSearch returns false, the grid and its visibility stay untouched.
    if (!quickPersonSearch(*m_persons, text))
        return;
    m_personGrid->translateTitles();
    m_personGrid->setColumnWidths(100, {{0, 200}});
    // The grid opens at the sub-insurer combo's corner, 130 high. Its width is the pages' width
    // less 100 but never under 200: 900 gives 800, 250 gives 200.
    m_personGrid->setGeometry(m_subInsurerBox->x(), m_subInsurerBox->y(), qMax(200, m_pages->width() - 100),
                              130);
    if (hasRows(*m_persons)) {
        m_pages->setCurrentIndex(0);
        m_personGrid->show();
        m_personGrid->raise();
    } else {
        m_personGrid->hide();
    }
}

void Tinsura_ceiling_f::searchEnter() {
    const QString text = trimmedText(m_search->text());
    // Empty text and text that reads as a date are ignored.
    if (text.isEmpty() || searchTextIsDate(text))
        return;
    searchPersons();
    if (hasRows(*m_persons)) {
        m_personGrid->show();
        m_personGrid->setFocus();
        return;
    }
    m_personGrid->hide();
    // Only when no person matches is a quick insert offered.
    quickInsert(text);
}

void Tinsura_ceiling_f::quickInsert(const QString& text) {
    Write_Prog_Log(QStringLiteral("check  c_permission=2465 _2465_per_insert_fast_one  "));
    // Without permission 2465, nothing happens and no message is shown.
    if (!hasPermission(2465))
        return;
    if (!interaction().askYesNo(quickInsertQuestion(text)))
        return;
    // The new person is shown, not chosen.
    const int cp = Insert_Person_Fast_From_Text(text);
    if (cp > 0)
        interaction().showMessage(QString::number(cp));
}

void Tinsura_ceiling_f::choosePerson() {
    // Activating an empty grid does nothing.
    if (!hasRows(*m_persons))
        return;
    InsuraCeilingState& s = insuraCeilingState();
    const QString cp = currentText(*m_persons, u"cp");
    const QString np = currentText(*m_persons, u"np");
    m_selectedCp->setText(cp);
    m_selectedNp->setText(np);
    programState().selected_cp = cp.toInt();
    programState().selected_np = np;
    s.cp = cp.toInt();
    s.np = np;
    m_search->clear();
    m_search->setFocus();
    m_personGrid->hide();
    // The list reloads only when the pick has both a code and a name.
    if (s.cp > 0 && !s.np.isEmpty())
        loadCeilings(s.cp);
    // Outside an update, pending edits are dropped, and a record left in browse state is emptied
    // so it does not show the previous person's ceiling.
    if (!s.updateFlag) {
        m_edit->cancel();
        if (m_edit->state() == DataSet::State::Browse && !m_edit->isEmpty())
            m_edit->emptyDataSet();
    }
}

void Tinsura_ceiling_f::insurerLeft() {
    // A missing or non-positive insurer code leaves the sub-insurer filter as it is.
    const int insurer = recordValue(*m_edit, QStringLiteral("c_insura")).toInt();
    if (insurer <= 0)
        return;
    m_subInsurers->setFilter(Filter::eq(QStringLiteral("c_insura"), QString::number(insurer)));
    // The sub-insurer is reset to 0, because the old one may not belong to the new insurer.
    setRecordValue(*m_edit, QStringLiteral("c_insura_sub"), QStringLiteral("0"));
    m_subInsurerBox->setFocus();
}

void Tinsura_ceiling_f::selectLetterNumber() {
    const QString num = currentText(*m_ceilings, u"num");
    // The current row's num is handed to the program state. A blank num clears it again and keeps
    // the dialog open; any other num closes it as Accepted.
    programState().selected_insura_ceiling_num = num;
    if (trimmedText(num).isEmpty()) {
        programState().selected_insura_ceiling_num.clear();
        interaction().showMessage(emptyLetterNumberMessage);
        return;
    }
    done(QDialog::Accepted);
}

bool Tinsura_ceiling_f::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only widgets that carry the focus-colour property change background.
    const bool coloured = widget && widget->property(focusColourProperty).toBool();
    switch (event->type()) {
    case QEvent::FocusIn:
        if (coloured)
            setBaseColour(widget, Qt::white);
        if (watched == m_subInsurerBox) {
            const int insurer = recordValue(*m_edit, QStringLiteral("c_insura")).toInt();
            // qMax turns a negative code into 0, which gives the filter a value even when no
            // insurer is set.
            m_subInsurers->setFilter(
                Filter::eq(QStringLiteral("c_insura"), QString::number(qMax(0, insurer))));
        } else if (watched == m_mainPercent) {
            // The main percent is filled in from the person percent only when mainInsurerPercent
            // gives a value; otherwise the field keeps what it had.
            if (const auto main = mainInsurerPercent(m_personPercent->text()))
                setRecordValue(*m_edit, QStringLiteral("p_insura"), QString::number(*main));
        }
        break;
    case QEvent::FocusOut:
        if (coloured)
            setBaseColour(widget, skyBlue);
        if (watched == m_insurerCode)
            insurerLeft();
        else if (watched == m_personGrid)
            m_personGrid->hide();
        break;
    default:
        // Every other event type reaches this point; only an Enter press on a widget is handled.
        if (!isEnterPress(event) || !widget)
            break;
        if (watched == m_search) {
            searchEnter();
            // Enter in the search box is consumed, so it does not reach the dialog's default
            // button.
            return true;
        }
        if (const int at = m_enterOrder.indexOf(widget); at >= 0) {
            if (at + 1 < m_enterOrder.size())
                m_enterOrder.at(at + 1)->setFocus();
            else if (m_save->isEnabled())
                m_save->setFocus();
            // Enter on a widget in the list is consumed even when it is the last one and save is
            // off.
            return true;
        }
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kv
