/*
 * The main window. It hosts the other windows in an MDI area and shows eight status panels. A
 * timer drives the scheduled exit. The menu bar and popup are built from mainMenuSpecs(), and
 * every action runs a named entry of a command table, which can check a permission first.
 * FormCreate() reads the option files and logs in. The first show then posts FormShow(), which
 * loads the session tables, applies the menu permissions, translates the menus, fills the panels,
 * starts the exit timer and may drop the menu bar. Closing the window writes the option file
 * (unless the program is already ending) and ends the program.
 */
#include "core/shell/mainwindow.h"

#include "core/base/clientconfig.h"
#include "core/base/helpers.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"
#include "core/net/gateway.h"
#include "core/net/spparam.h"
#include "core/net/wirecoding.h"
#include "core/report/reportsources.h"
#include "core/session/credentialstore.h"
#include "core/session/login.h"
#include "core/session/mainstartup.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/permissions.h"
#include "core/session/remotesessions.h"
#include "core/session/session.h"
#include "core/shell/buttonlauncher.h"
#include "core/shell/mainmenu.h"
#include "core/shell/startup.h"
#include "core/ui/formoptions.h"
#include "core/ui/openers.h"
#include "core/ui/progresswindows.h"
#include "core/ui/windowparts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

namespace kv {

namespace {

// The section and key names shared by reading and writing the option file.
const QString formSection = QStringLiteral("Form");
const QString enabledKey = QStringLiteral("Enabled");

QString userText() {
    return QString::number(Login_Session().userCode);
}

void log(const QString& text) {
    Write_Prog_Log(text);
}

// The configured program name; before the configuration is read, the application's.
QString programTitle() {
    const QString name = clientConfig().programName.trimmed();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

// A popup caption of two languages ("Users      کاربران") in two columns: the Persian
// text where a right-to-left menu starts, the English one in the other column.
QString twoColumnCaption(const QString& caption) {
    // Compiled once and reused for every popup caption.
    static const QRegularExpression blanks(QStringLiteral("\\s{2,}"));
    const QStringList parts = caption.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return caption;
    return parts[1] + QLatin1Char('\t') + parts[0];
}

} // namespace

Tmf::Tmf(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("mf"));
    setWindowTitle(programTitle());
    resize(1080, 575);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    setFont(font);

    // Registered as the form host so other windows open inside this area; the destructor clears it
    // again.
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MDI_Area"));
    setCentralWidget(m_mdi);
    setFormHost(m_mdi);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("SB_A"));
    setStatusBar(bar);
    // The panel order is fixed: statusPanelTexts fills them by index, and index 5 ("Time") is
    // rewritten by FormShow and on each timer tick.
    const struct {
        const char* text;
        int width;
        Qt::Alignment align;
    } panels[] = {{"Date_Time", 110, Qt::AlignCenter},    {"user", 150, Qt::AlignCenter},
                  {"shift", 110, Qt::AlignCenter},        {"branch", 150, Qt::AlignCenter},
                  {"Center_ Name", 300, Qt::AlignCenter}, {"Time", 50, Qt::AlignLeft | Qt::AlignVCenter},
                  {"Log Count", 100, Qt::AlignCenter},    {"Alarm", 200, Qt::AlignLeft | Qt::AlignVCenter}};
    int i = 0;
    for (const auto& p : panels) {
        auto* label = new QLabel(QLatin1String(p.text), bar);
        label->setObjectName(QStringLiteral("SB_A_%1").arg(i++));
        label->setMinimumWidth(p.width);
        label->setAlignment(p.align);
        label->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(label);
        m_panels << label;
    }

    // Only configured here; the interval is replaced and the timer started in FormShow, and only
    // when an exit schedule applies.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer_1_M"));
    m_timer->setInterval(60000);
    connect(m_timer, &QTimer::timeout, this, &Tmf::Timer_1_MTimer);

    // Created before buildMenus, which routes the "Main_PM" rows into it.
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("Main_PM"));
    m_background = nullptr;
    MainTables& t = mainTables();
    // The filter record gets its fields before it is offered to report templates.
    declareFilterFields(t.CDS_Filter);
    // The records every report template can print.
    reportDataSets().add(QStringLiteral("Filter"), &t.CDS_Filter);
    reportDataSets().add(QStringLiteral("msetting"), &t.CDS_msetting);
    reportDataSets().add(QStringLiteral("login_user"), &t.CDS_login_user);
    // The command table is filled so that each menu action's command name resolves when the action
    // is triggered.
    buildCommands();
    buildMenus();
}

// The form host is cleared only if it still points at this area, so a host set elsewhere stays in
// place.
Tmf::~Tmf() {
    disconnectForDeletion(this);
    if (formHost() == m_mdi)
        setFormHost(nullptr);
}

// value() yields nullptr for an index outside the eight panels.
QLabel* Tmf::statusPanel(int index) const {
    return m_panels.value(index);
}

// ---------------------------------------------------------------- creation

bool Tmf::FormCreate() {
    // A run killed during a save leaves its temporary file beside the file it was saving.
    removeStaleSaveFiles(clientConfig().programFolder + QStringLiteral("Config"));
    removeStaleSaveFiles(clientConfig().programFolder + QStringLiteral("Temp"));
    // readOptionFile sets the automatic-login options before Load_Client_Config_And_Login runs.
    readOptionFile();
    readInsurerLinks();
    // closeEvent writes the option file only when this is true, so a failed start never overwrites
    // it.
    m_created = Load_Client_Config_And_Login();
    setWindowTitle(programTitle());
    return m_created;
}

// Every field is reset to its default first, so nothing from an earlier read survives.
void Tmf::readOptionFile() {
    MainOptions& o = mainTables().options;
    o = MainOptions{};
    o.fileExisted = QFileInfo::exists(mainOptionFilePath());
    // With no file, the window opens maximised and the automatic-login options are cleared.
    if (!o.fileExisted) {
        setWindowState(windowState() | Qt::WindowMaximized);
        reportSettings().allowSelectPrinter = o.allow_select_printer;
        autoLoginOptions() = AutoLoginOptions{};
        return;
    }
    // A key that is missing or does not convert takes the missing-file default.
    const IniFile ini(mainOptionFilePath());
    // The current bounds serve as the fallback for missing keys. keepOnScreen runs after
    // setGeometry so it sees the restored rectangle.
    o.bounds = readFormBounds(ini, currentBounds(this));
    setGeometry(o.bounds.rect());
    keepOnScreen(this);
    o.allow_select_printer = optionBoolean(ini, formSection, QStringLiteral("allow_select_printer"), true);
    reportSettings().allowSelectPrinter = o.allow_select_printer;
    o.showMainMenu = optionBoolean(ini, QStringLiteral("Show_Main_Menu"), enabledKey, true);
    o.loadAllPerson = optionBoolean(ini, QStringLiteral("Load_All_Person"), enabledKey, false);
    autoLoginOptions() = readAutoLoginOptions();
    o.showBranchAndShiftOnStart =
        optionBoolean(ini, QStringLiteral("Show_Branch_And_Shift_Form_On_Start"), enabledKey, true);
    o.showButtonFormOnStart =
        optionBoolean(ini, QStringLiteral("Show_Button_Form_On_Start"), enabledKey, true);
    o.showDashboardOnStart =
        optionBoolean(ini, QStringLiteral("Show_Dashboard_Form_On_Start"), enabledKey, true);
}

// Creates the folder when the file is missing so the IniFile write below has somewhere to go.
void Tmf::readInsurerLinks() {
    const QString path = mainOptionFolder() + QStringLiteral("/bimeh_salamat_iranian_option.ini");
    const QString section = QStringLiteral("Bimeh_Salamat_Iranian");
    const bool existed = QFileInfo::exists(path);
    if (!existed)
        QDir().mkpath(mainOptionFolder());
    IniFile ini(path);
    InsurerLinks& links = mainTables().insurerLinks;
    for (const QString& key : InsurerLinks::keys()) {
        // A new file gets every key empty, for the site to fill in.
        if (!existed)
            ini.writeString(section, key, QString());
        // The password found in the file moves to the credential store; an empty key gives the stored one.
        links.values[key] = key == InsurerLinks::passwordKey() ? configPassword(ini, section, key)
                                                               : ini.readString(section, key);
    }
}

// All writes go through one IniFile::Update and take effect together at commit().
void Tmf::writeOptionFile() {
    QDir().mkpath(mainOptionFolder());
    const MainOptions& o = mainTables().options;
    IniFile ini(mainOptionFilePath());
    IniFile::Update update(ini);
    // normalGeometry is the un-maximised rectangle, so a maximised window saves the size it
    // returns to; geometry is the fallback when that is invalid.
    writeFormBounds(ini, FormBounds::of(normalGeometry().isValid() ? normalGeometry() : geometry()));
    ini.writeBool(formSection, QStringLiteral("allow_select_printer"), o.allow_select_printer);
    ini.writeBool(QStringLiteral("Show_Main_Menu"), enabledKey, o.showMainMenu);
    ini.writeBool(QStringLiteral("Show_Branch_And_Shift_Form_On_Start"), enabledKey,
                  o.showBranchAndShiftOnStart);
    ini.writeBool(QStringLiteral("Show_Button_Form_On_Start"), enabledKey, o.showButtonFormOnStart);
    ini.writeBool(QStringLiteral("Show_Dashboard_Form_On_Start"), enabledKey, o.showDashboardOnStart);
    ini.writeBool(QStringLiteral("Load_All_Person"), enabledKey, o.loadAllPerson);
    // The automatic-login keys go in the same replacement, so a kill never leaves the file mixed;
    // the password itself goes to the credential store.
    writeAutoLoginOptions(ini, autoLoginOptions());
    update.commit();
}

// ---------------------------------------------------------------- showing

void Tmf::showEvent(QShowEvent* event) {
    // A zero-delay single shot runs FormShow after the window has appeared, so the long load
    // happens with the window already on screen. Later shows, such as restoring from minimised, do
    // not queue it again.
    QMainWindow::showEvent(event);
    if (!m_shown)
        QTimer::singleShot(0, this, &Tmf::FormShow);
}

// The picture is picked by the current second. At 12:00:37, for example, it tries "WP/BK/BK
// (37).jpg", then "BK (0).jpg". If neither exists the pixmap is null and resizeEvent draws
// nothing.
void Tmf::setBackground() {
    const QString base = clientConfig().programFolder + QStringLiteral("WP/BK/BK (%1).jpg");
    const QString second = QString::number(QTime::currentTime().second());
    QString path = base.arg(second);
    if (!QFileInfo::exists(path))
        path = base.arg(0);
    m_backgroundPicture = QFileInfo::exists(path) ? QPixmap(path) : QPixmap();
    // Called with nullptr to paint the new picture at once, without a real resize.
    resizeEvent(nullptr);
}

void Tmf::resizeEvent(QResizeEvent* event) {
    // A null event comes from setBackground, so the base handler is skipped.
    if (event)
        QMainWindow::resizeEvent(event);
    if (m_backgroundPicture.isNull())
        return;
    // Centred and proportional inside the frame.
    const QSize area = m_mdi->viewport()->size();
    QPixmap canvas(area);
    canvas.fill(palette().color(QPalette::Dark));
    QPainter painter(&canvas);
    const QPixmap scaled = m_backgroundPicture.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // For example, an area of 1000×600 and a picture of 800×400 scale to 1000×500, drawn at (0,
    // 50).
    painter.drawPixmap((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2, scaled);
    painter.end();
    m_mdi->setBackground(QBrush(canvas));
}

void Tmf::FormShow() {
    // A user code of 0 or less means no login took place. m_shown is set right after this check,
    // so a second queued call returns here.
    if (m_shown || Login_Session().userCode <= 0)
        return;
    m_shown = true;
    MainTables& t = mainTables();
    const LoginSession& s = Login_Session();

    // A local window, hidden again before the branch choice. advance() repaints it by hand because
    // no event loop runs during the load.
    TprogressBar_f progress(this);
    progress.show();
    auto advance = [&progress] {
        progress.progressBar()->setValue(progress.progressBar()->value() + 1);
        progress.repaint();
    };
    advance();

    // Only with logging on and in support mode does the log window open and receive the login
    // details.
    if (programState().logOn && s.supportMode) {
        Show_prog_log_f();
        log(QStringLiteral("login_user_get_token     لاگین و گرفتن توکن  "));
        log(QStringLiteral("  جهت تست با پست من برنامه در حالت مد 0 باشد  "));
        log(QStringLiteral("link_postman_login"));
        log(s.loginRequestText);
        log(QStringLiteral("Begin MainForm Show  شروع فرم اصلی   "));
        if (clientConfig().codingMode > 0)
            log(QStringLiteral("برنامه در حالت کدینگ است و ارسال ها بعد از ای پی باید کد شد ارسال  و بعد از "
                               "دریافت دی کد شوند  "));
    }
    setBackground();

    // The loader calls advance at each step and applies the menu permissions once the permission
    // set is loaded.
    loadSessionTables(t, StartupHooks{advance, [this] { applyMenuPermissions(); }});

    log(QStringLiteral("Active_CDS_Filter_Lookup_Combo_Box فعال کردن کمبو باکس های فیلتر "));
    Create_CDS_Filter_Lookup_Fields(t);
    log(QStringLiteral(" ترجمه منوها "));
    translateMenus();

    progress.hide();
    // The first ten characters of the server's date text.
    programState().serverDate = Server_Date().left(10);

    log(QStringLiteral("  check _permission    1025 show select branch and shift   "));
    // Shown only when the option and permission 1025 both allow it.
    if (t.options.showBranchAndShiftOnStart && hasPermission(1025)) {
        Show_branch_shift_select_f();
        // Leaving the choice without a valid shift ends the program.
        if (programState().terminating)
            return;
    }

    log(QStringLiteral("  set cds_login_user    "));
    const QString serverTime = Server_Time();
    // The same server time feeds the login record and the status panels.
    buildLoginUserRecord(t, serverTime);

    setWindowTitle(clientConfig().programName);
    const QStringList texts = statusPanelTexts(t, serverTime);
    for (int i = 0; i < m_panels.size(); ++i) {
        // value() gives an empty text when the list is shorter than the panels.
        m_panels[i]->setText(texts.value(i));
        // A panel keeps its designed width and grows when its text needs more.
        m_panels[i]->setMinimumWidth(std::max(m_panels[i]->minimumWidth(), m_panels[i]->sizeHint().width()));
    }

    log(QStringLiteral("  set timer exit    "));
    const MainSettings& settings = t.settings;
    // The timer is started only for one minute or more. For example, 5 minutes gives an interval
    // of 300000 ms. The schedule holds three exit times and three alarm texts, starts from the
    // current server time, and panel 5 shows that time.
    if (settings.act_timer_exit_minutes >= 1) {
        m_timer->setInterval(settings.act_timer_exit_minutes * 60000);
        m_schedule = ExitSchedule(
            {settings.exit_time_1, settings.exit_time_2, settings.exit_time_3},
            {settings.alram_exit_time_1, settings.alram_exit_time_2, settings.alram_exit_time_3});
        const QString now = Server_Time();
        m_schedule.start(now);
        m_panels[5]->setText(now);
        m_timer->start();
    }

    if (t.options.showButtonFormOnStart && hasPermission(1022))
        Show_button_f();
    if (t.options.showDashboardOnStart && hasPermission(1036))
        Show_dashboard_f();

    // Runs after the start windows have opened; without 1050 the menu bar is removed.
    removeMainMenuWithoutPermission();
    LoginSession& session = Login_Session();
    session.sessionPrefix = session.buildSessionPrefix();

    // The alarm can end the program; nothing after it may run then.
    afterLoginAlarm();
    if (programState().terminating)
        return;
    programState().Iran_Kish_Initiate_OK = false;

    log(QStringLiteral(" "));
    log(QStringLiteral(" توجه "));
    log(QStringLiteral(" برای یک  سرور و یک نام کاربری  دو بار توکن گرفته نشود توکن اولی از بین میرود  "));
    // The remote-server settings are copied into the session before the two token requests that
    // follow.
    session.actTicketingRemoteServer = settings.act_ticketing_remot_server;
    session.actInsuranceTamin = settings.act_insurance_tamin;
    session.relayServer = settings.tamin_remot_server_ip_port;
    session.relayUserName = settings.tamin_remot_server_username;
    session.relayPassword = settings.tamin_remot_server_password;
    take_token_ticketing_remot_server();
    take_token_tamin_remot_server();
    log(QStringLiteral("End MainForm show       پایان فرم اصلی       "));
}

// Loads dataset 1589 and reads its first row only. A non-blank s_alarm is shown. When
// exit_program_after_alarm reads as true, either as boolean text or as a set flag, the program
// ends. If the alarm text was blank, "1589" is shown first so the user sees a message before the
// program closes.
void Tmf::afterLoginAlarm() {
    MainTables& t = mainTables();
    log(QStringLiteral("check  act_alarm_after_login "));
    if (!t.settings.act_alarm_after_login) {
        log(QStringLiteral("No act_alarm_after_login "));
        return;
    }
    log(QStringLiteral("CDS_alarm_after_login  1589"));
    const LoginSession& s = Login_Session();
    DataSet& alarm = t.CDS_alarm_after_login;
    Server_Open_DataSet(alarm, 1589, s.sessionPrefix, s.sessionToken, s.userCodeText);
    if (!alarm.isActive() || alarm.isEmpty())
        return;
    alarm.first();
    const QString text = alarm.hasField(u"s_alarm") ? alarm.value(u"s_alarm") : QString();
    if (!trimmedText(text).isEmpty())
        interaction().showMessage(text);
    const QString exitFlag =
        alarm.hasField(u"exit_program_after_alarm") ? alarm.value(u"exit_program_after_alarm") : QString();
    bool ok = false;
    const bool exitAfter = parseBoolText(exitFlag.trimmed(), ok) || isFlagSet(exitFlag.trimmed());
    if (exitAfter) {
        if (trimmedText(text).isEmpty())
            interaction().showMessage(QStringLiteral("1589"));
        // A restart would log in again and show the same alarm for ever: the program ends.
        endProgram();
    }
}

// ---------------------------------------------------------------- timer

void Tmf::Timer_1_MTimer() {
    // Panel 5 shows the time of each tick. The schedule returns the alarms due and whether the
    // exit time has passed. The timer is stopped before ending, so no further tick arrives while
    // the program shuts down.
    const QString now = Server_Time();
    m_panels[5]->setText(now);
    const ExitSchedule::Tick tick = m_schedule.tick(now);
    for (const QString& message : tick.messages)
        interaction().showMessage(message);
    if (tick.exitProgram) {
        m_timer->stop();
        endProgram();
    }
}

// ---------------------------------------------------------------- closing

void Tmf::closeEvent(QCloseEvent* event) {
    // Ending the program (Exit, the exit timer, an alarm) closes the windows on its way
    // out; only a close of the window itself keeps the option file.
    if (m_created && !programState().terminating)
        writeOptionFile();
    // Whatever the cause, closing this window ends the program.
    QMainWindow::closeEvent(event);
    endProgram();
}

void Tmf::contextMenuEvent(QContextMenuEvent* event) {
    m_popup->popup(event->globalPos());
}

// ---------------------------------------------------------------- menus

void Tmf::buildMenus() {
    // A child whose parent has not yet been seen, or does not exist, is skipped. Top-item
    // visibility comes only from the design flag here; permissions are applied later.
    QHash<QString, QMenu*> tops;
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("Main_Menu"));
    for (const MenuItemSpec& spec : mainMenuSpecs()) {
        if (spec.parent.isEmpty()) {
            QMenu* menu = bar->addMenu(spec.caption);
            menu->setObjectName(spec.name);
            menu->menuAction()->setObjectName(spec.name);
            menu->menuAction()->setVisible(spec.designVisible);
            tops.insert(spec.name, menu);
            continue;
        }
        QMenu* menu = spec.parent == QLatin1String("Main_PM") ? m_popup : tops.value(spec.parent);
        if (!menu)
            continue;
        if (spec.separatorBefore)
            menu->addSeparator();
        // Popup captions are split into two columns; menu-bar captions are used as designed.
        QAction* action = menu->addAction(menu == m_popup ? twoColumnCaption(spec.caption) : spec.caption);
        action->setObjectName(spec.name);
        action->setVisible(spec.designVisible);
        if (!spec.shortcut.isEmpty())
            action->setShortcut(QKeySequence(spec.shortcut));
        const QString command = spec.command;
        // The command name is captured by value and looked up only when the action fires.
        connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
    }
}

// Only Code and SupportMode items change. Always and Never items keep their design visibility,
// which is also what menuItemVisible gives them when rows exist. Top items are found through their
// QMenu; all others by their action's object name.
void Tmf::applyMenuPermissions() {
    const bool support = Login_Session().supportMode;
    for (const MenuItemSpec& spec : mainMenuSpecs()) {
        QAction* action = nullptr;
        if (spec.parent.isEmpty()) {
            if (auto* menu = menuBar()->findChild<QMenu*>(spec.name))
                action = menu->menuAction();
        } else {
            action = findChild<QAction*>(spec.name);
        }
        if (action && (spec.shown == MenuShown::Code || spec.shown == MenuShown::SupportMode))
            action->setVisible(menuItemVisible(spec, true, support));
    }
}

void Tmf::translateMenus() {
    // Language 1 turns the bar, each drop-down and the popup right to left.
    if (Login_Session().languageCode == 1) {
        // The bar, its drop-downs and the popup read from the right, items aligned right.
        menuBar()->setLayoutDirection(Qt::RightToLeft);
        for (QMenu* menu : menuBar()->findChildren<QMenu*>())
            menu->setLayoutDirection(Qt::RightToLeft);
        m_popup->setLayoutDirection(Qt::RightToLeft);
    }
    const qint16 language = Login_Session().languageCode;
    // Only items marked translated are changed. A top item gets its title set, and the loop moves
    // on.
    for (const MenuItemSpec& spec : mainMenuSpecs()) {
        if (!spec.translated)
            continue;
        QAction* action = nullptr;
        if (spec.parent.isEmpty()) {
            if (auto* menu = menuBar()->findChild<QMenu*>(spec.name)) {
                menu->setTitle(Translate_Text(spec.caption, language));
                continue;
            }
        } else {
            action = findChild<QAction*>(spec.name);
        }
        if (action)
            action->setText(Translate_Text(spec.caption, language));
    }
}

// Permission 1050 keeps the bar. Without it the bar is detached and deleted along with its menus
// and shortcuts. The popup menu is a child of the window, so it remains.
void Tmf::removeMainMenuWithoutPermission() {
    if (hasPermission(1050))
        return;
    // The menus and their shortcuts go with the bar; the popup menu stays.
    QMenuBar* bar = menuBar();
    setMenuBar(nullptr);
    delete bar;
}

// A guard of 0 means the command runs without a check. Catalogue rows without an open function get
// no entry, so their menu items do nothing.
void Tmf::buildCommands() {
    // Every window of the catalogue that opens without arguments.
    for (const OpenerEntry& row : openerTable())
        if (row.open)
            m_commands.insert(row.opener, {0, row.open});
    // The ticket window centres on the main window.
    m_commands.insert(QStringLiteral("Show_ticketing_f"), {0, [this] { Show_ticketing_f(this); }});
    // Offered by the menu to every user, these check the window's code when chosen.
    for (const char* opener :
         {"Show_users_f", "Show_1053_consumption_formula_f", "Show_application_settings_f"})
        m_commands[QLatin1String(opener)].guard = findOpener(QLatin1String(opener))->code;
    m_commands.insert(QStringLiteral("change_password"), {0, [this] { changePassword(); }});
    m_commands.insert(QStringLiteral("backup"), {0, [this] { backup(); }});
    m_commands.insert(QStringLiteral("main_refresh"), {0, [this] { mainRefresh(); }});
    m_commands.insert(QStringLiteral("log_window"), {0, [this] { logWindow(); }});
    m_commands.insert(QStringLiteral("option_file"), {0, [this] { optionFile(); }});
    m_commands.insert(QStringLiteral("disable_auto_login"), {0, [this] { disableAutoLogin(); }});
    // endProgram marks the program as ending, so the closeEvent that follows skips writing the
    // option file.
    m_commands.insert(QStringLiteral("exit"),
                      {0, [] { endProgram(); }}); // at once: the option file is not written
}

// An unknown command is ignored. A guarded one, such as Show_users_f, shows the no-permission
// message for its catalogue code instead of opening.
void Tmf::runCommand(const QString& command) {
    const auto it = m_commands.constFind(command);
    if (it == m_commands.constEnd())
        return;
    if (it->guard && !hasPermission(it->guard)) {
        interaction().showMessage(menuNoPermissionMessage(it->guard));
        return;
    }
    it->run();
}

void Tmf::changePassword() {
    if (!hasPermission(1049)) {
        interaction().showMessage(menuNoPermissionMessage(1049));
        return;
    }
    // The password window is preset with the logged-in user's name and code.
    programState().selected_nu = Login_Session().loginUserName;
    programState().selected_cp = Login_Session().userCode;
    Show_users_change_password_f();
}

void Tmf::backup() {
    if (!hasPermission(1099)) {
        interaction().showMessage(QStringLiteral(" no permission 1099 OR 2400 "));
        return;
    }
    if (!interaction().askYesNo(QStringLiteral("  پشتیبانی انجام شود  ")))
        return;
    const LoginSession& s = Login_Session();
    // Operation 2400 asks the server for the backup; a result of 0 or less stops here.
    if (Server_Exec_Operation(2400, s.userLast({}), s.sessionToken, s.userCodeText) <= 0)
        return;
    interaction().showMessage(QStringLiteral("(: OK Backup "));
    const QString path = mainTables().settings.lan_backup_path;
    // The path comes from the server: it is opened only as an existing folder, never run.
    if (!trimmedText(path).isEmpty() && QFileInfo(path).isDir())
        interaction().openPath(path);
    else
        interaction().showMessage(
            QStringLiteral(" مسیر بک اپ در شبکه خالی است  \n\rlan_backup_path msetting"));
}

void Tmf::mainRefresh() {
    if (!hasPermission(1098)) {
        interaction().showMessage(QStringLiteral(" no permission 1098 OR 2402 "));
        return;
    }
    if (!interaction().askYesNo(QStringLiteral("  بروز رسانی اصلی انجام شود   ")))
        return;
    const LoginSession& s = Login_Session();
    // Sends the machine id, shift, branch and user code as one parameter. The server's result is
    // not checked.
    Server_Exec_Operation(2402,
                          spParam({trimmedText(s.machineId), s.shiftCodeText, s.branchCodeText, userText()}),
                          s.sessionToken, s.userCodeText);
}

// Works only in support mode. The permission catalogue (dataset 1000) is loaded only if it is not
// already active.
void Tmf::logWindow() {
    if (!Login_Session().supportMode)
        return;
    programState().logOn = true;
    DataSet& catalogue = mainTables().CDS_users_permission_itm;
    if (!catalogue.isActive()) {
        const LoginSession& s = Login_Session();
        Server_Open_DataSet(catalogue, 1000, userText(), s.sessionToken, s.userCodeText);
    }
    Show_prog_log_f();
}

// The folder is always opened. When the file exists, the window is closed first, which writes the
// option file if the window was created, and only then is the file opened, so later edits are not
// overwritten by that save.
void Tmf::optionFile() {
    interaction().openPath(mainOptionFolder());
    if (QFileInfo::exists(mainOptionFilePath())) {
        close();
        interaction().openPath(mainOptionFilePath());
    }
}

// The cleared options reach the file through closeEvent, which writes it when the window was
// created and the program is not already ending.
void Tmf::disableAutoLogin() {
    autoLoginOptions() = AutoLoginOptions{};
    close();
}

} // namespace kv
