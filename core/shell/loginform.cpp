/*
 * Runs the login dialog: the constructor builds the widgets, layout, floating lists and popup
 * menu, connects the signals and restores size and place from the option file. The first show
 * checks the clock, fills in remembered credentials and prepares the session. Login accepts only
 * on a positive code from performLogin, and done writes the bounds back whatever the outcome. One
 * event filter handles right-clicks, double-clicks and keys in the boxes and lists. Popup commands
 * open folders, switch servers, remember credentials or end the program.
 */
#include "core/shell/loginform.h"

#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"
#include "core/net/wirecoding.h"
#include "core/session/login.h"
#include "core/session/optionfiles.h"
#include "core/session/remotesessions.h"
#include "core/session/session.h"
#include "core/shell/configform.h"
#include "core/ui/formoptions.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace kv {

namespace {
// This separator goes between the lines of the messages this form builds.
const QString LfCr = QStringLiteral("\n\r");
const QString boxStyle =
    QStringLiteral("QLineEdit { background: silver; } QLineEdit:focus { background: white; }");
} // namespace

Tlogin_f::Tlogin_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("login_f"));
    setWindowTitle(QStringLiteral("Login"));
    setModal(true);
    resize(560, 300);

    createWidgets();
    layOut();
    createFloatingLists();
    createPopupMenu();
    connectSignals();
    readOptionFile();
    for (const char* sub : {"WP", "WP/LP", "WP/BK"})
        QDir().mkpath(clientConfig().programFolder + QLatin1String(sub));
    // The picture is chosen by the current second, so it can change from one start to the next; an
    // empty path leaves the label blank.
    const QString picture = loginBackgroundPath(QTime::currentTime().second());
    if (!picture.isEmpty())
        m_background->setPixmap(QPixmap(picture));
    m_computerName->setText(Get_Computer_Name());
}

void Tlogin_f::createWidgets() {
    m_background = new QLabel(this);
    m_background->setObjectName(QStringLiteral("Image_Background"));
    m_background->setScaledContents(true);
    // The label is lowered so every other child draws on top of the picture; showEvent stretches
    // it over the form.
    m_background->lower();

    m_programName = new QLabel(this);
    m_programName->setObjectName(QStringLiteral("L_Program_Name"));
    QFont big = m_programName->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    m_programName->setFont(big);

    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("E_UserName"));
    m_user->setStyleSheet(boxStyle);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("E_Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(boxStyle);

    m_login = new QPushButton(QStringLiteral("Login"), this);
    m_login->setObjectName(QStringLiteral("BB_Login"));
    // No button is auto-default, so Enter reaches only the returnPressed connections of the two
    // boxes.
    m_login->setAutoDefault(false);
    m_config = new QPushButton(QStringLiteral("Config"), this);
    m_config->setObjectName(QStringLiteral("BB_Config"));
    m_config->setAutoDefault(false);
    // The button stays hidden until a double-click on the user box holding a text that
    // revealsSupportCommands accepts.
    m_config->setVisible(false);
    m_ticket = new QPushButton(QStringLiteral("Ticket"), this);
    m_ticket->setObjectName(QStringLiteral("BB_Ticket"));
    m_ticket->setAutoDefault(false);
    m_ticket->setVisible(clientConfig().actTicketingBeforLogin);
    m_userListButton = new QPushButton(QStringLiteral("..."), this);
    m_userListButton->setObjectName(QStringLiteral("BB_User_List"));
    m_userListButton->setAutoDefault(false);

    m_computerName = new QLabel(this);
    m_computerName->setObjectName(QStringLiteral("L_Computer_Name"));
    m_version = new QLabel(QStringLiteral("Version  : 1.0      "), this);
    m_version->setObjectName(QStringLiteral("L_Version"));
    m_version->setToolTip(QStringLiteral("Program Version"));
}

void Tlogin_f::layOut() {
    auto* grid = new QGridLayout(this);
    // The boxes sit in the middle of the form, the computer and version at its foot.
    grid->setRowStretch(0, 1);
    grid->addWidget(m_programName, 1, 0, 1, 3, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Username"), this), 2, 0);
    grid->addWidget(m_user, 2, 1);
    grid->addWidget(m_userListButton, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Password"), this), 3, 0);
    grid->addWidget(m_password, 3, 1);
    grid->addWidget(m_login, 4, 1);
    auto* side = new QHBoxLayout;
    side->addWidget(m_ticket);
    side->addWidget(m_config);
    side->addStretch();
    grid->addLayout(side, 5, 0, 1, 3);
    // The stretch rows above and below push rows 1 to 5 to the middle and row 7 to the foot.
    grid->setRowStretch(6, 1);
    grid->addWidget(m_computerName, 7, 0, 1, 2);
    grid->addWidget(m_version, 7, 2);
    grid->setColumnStretch(1, 1);
}

// The remembered-user list and the server choice float over the form.
void Tlogin_f::createFloatingLists() {
    // The data set has a single field, which holds one line of the user list file per record.
    m_userList = new DataSet(QStringLiteral("CDS_User_List"), this);
    m_userList->addField(QStringLiteral("nu"));
    m_userList->open();
    m_userGrid = new QTableView(this);
    m_userGrid->setObjectName(QStringLiteral("DBG_User_List"));
    m_userGrid->setModel(new DataSetModel(m_userList, m_userGrid));
    m_userGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_userGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_userGrid->horizontalHeader()->setStretchLastSection(true);
    // The grid is not in the layout: it has a fixed geometry, stays hidden until asked for and is
    // raised over the form when shown.
    m_userGrid->setGeometry(192, 31, 370, 332);
    m_userGrid->hide();
    m_serverList = new QListWidget(this);
    m_serverList->setObjectName(QStringLiteral("LB_Server_List"));
    m_serverList->setGeometry(4, 4, 725, 400);
    m_serverList->hide();
}

void Tlogin_f::createPopupMenu() {
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PM_Login"));
    auto addItem = [this](const char* name, const QString& text, void (Tlogin_f::*slot)()) {
        QAction* a = m_popup->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
    };
    addItem("MN_Find_Target", QStringLiteral("Find Target"), &Tlogin_f::FindTarget);
    m_popup->addSeparator();
    addItem("MN_Save_User_Pass", QStringLiteral("Save User and Pass"), &Tlogin_f::SaveUserAndPass);
    addItem("MN_Delete_User_Pass", QStringLiteral("Delete User and Pass"), &Tlogin_f::DeleteUserAndPass);
    m_popup->addSeparator();
    addItem("MN_Enable_Auto_Login", QStringLiteral("Enable Auto Login"), &Tlogin_f::EnableAutoLogin);
    m_popup->addSeparator();
    addItem("MN_Active_Log", QStringLiteral("Active  Log"), &Tlogin_f::ActiveLog);
    m_popup->addSeparator();
    addItem("MN_Config_File", QStringLiteral("Config File"), &Tlogin_f::ConfigFile);
    m_popup->addSeparator();
    addItem("MN_Select_Server", QStringLiteral("Select Server"), &Tlogin_f::SelectServer);
}

void Tlogin_f::connectSignals() {
    connect(m_login, &QPushButton::clicked, this, &Tlogin_f::Login);
    connect(m_config, &QPushButton::clicked, this, [this] {
        Show_config_f(this);
        // The editor ends the program when the configuration file is missing.
        if (programState().terminating)
            reject();
    });
    connect(m_ticket, &QPushButton::clicked, this, &Tlogin_f::TicketClick);
    connect(m_userListButton, &QPushButton::clicked, this, &Tlogin_f::ShowUserList);
    // Enter in the user box moves to the password box; Enter in the password box logs in.
    connect(m_user, &QLineEdit::returnPressed, m_password, qOverload<>(&QWidget::setFocus));
    connect(m_password, &QLineEdit::returnPressed, this, &Tlogin_f::Login);
    connect(m_userGrid, &QTableView::doubleClicked, this, &Tlogin_f::pickUser);
    connect(m_serverList, &QListWidget::itemActivated, this, &Tlogin_f::pickServer);
    for (QWidget* w : {static_cast<QWidget*>(m_user), static_cast<QWidget*>(m_password),
                       static_cast<QWidget*>(m_computerName), static_cast<QWidget*>(m_userGrid),
                       static_cast<QWidget*>(m_serverList)})
        w->installEventFilter(this);
    // With no context menu of their own, a right-click on these boxes is left to the form and its
    // popup.
    for (QWidget* w : {static_cast<QWidget*>(m_user), static_cast<QWidget*>(m_password)})
        w->setContextMenuPolicy(Qt::NoContextMenu);
}

// Size and place from the option file, when there is one.
void Tlogin_f::readOptionFile() {
    // Without a file, the size and place set by the constructor stay.
    if (!QFileInfo::exists(optionFilePath()))
        return;
    const IniFile ini(optionFilePath());
    // The same bounds it saves: the outer corner with the window frame, the size without.
    placeWindow(this, readFormBounds(ini, currentBounds(this)));
}

Tlogin_f::~Tlogin_f() {
    disconnectForDeletion(this);
}

QString Tlogin_f::optionFilePath() const {
    return windowOptionFilePath(QStringLiteral("login_f"));
}

void Tlogin_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The background is resized on every show, since the form may have changed size; everything
    // after this runs only once.
    m_background->setGeometry(rect());
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    const QString early = clockTooEarlyMessage(QDateTime::currentDateTime());
    if (!early.isEmpty()) {
        interaction().showMessage(early);
        endProgram();
        // The dialog is rejected on the next turn of the event loop, after the show has finished,
        // rather than from inside showEvent.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    const RememberedCredentials remembered = readRememberedCredentials();
    if (remembered.exists) {
        m_user->setText(remembered.userName);
        m_password->setText(remembered.password);
        // With remembered credentials, the cursor waits in the password box, ready for Enter.
        m_password->setFocus();
    } else {
        m_user->setFocus();
    }
    m_programName->setText(clientConfig().programName);
    prepareLoginSession();
}

void Tlogin_f::done(int result) {
    // However the form goes away, it keeps its size and place.
    writeOptionFile();
    QDialog::done(result);
}

void Tlogin_f::writeOptionFile() {
    IniFile ini(optionFilePath());
    writeFormBounds(ini, currentBounds(this));
}

bool Tlogin_f::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu && (watched == m_user || watched == m_password)) {
        // The event is consumed so the box's own handling of it never runs.
        m_popup->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_user && revealsSupportCommands(m_user->text()))
            m_config->setVisible(true);
        // A double-click on the computer name opens that computer's shares through an smb path.
        if (watched == m_computerName)
            interaction().openPath(QStringLiteral("smb://") + Get_Computer_Name());
    }
    if (watched == m_userGrid) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                pickUser();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            m_userGrid->hide();
        }
    }
    if (watched == m_serverList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_serverList->hide();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tlogin_f::contextMenuEvent(QContextMenuEvent* event) {
    m_popup->popup(event->globalPos());
}

void Tlogin_f::Login() {
    // A code of 0 or less means the login was refused: the session's login message is shown and
    // the form stays open.
    const int code = performLogin(m_user->text(), m_password->text());
    if (code <= 0) {
        interaction().showMessage(refusedLoginMessage(Login_Session().loginMessage, 3));
        return;
    }
    accept();
}

void Tlogin_f::SaveUserAndPass() {
    interaction().showMessage(saveRememberedCredentials(m_user->text(), m_password->text()));
}

void Tlogin_f::DeleteUserAndPass() {
    const QString message = deleteRememberedCredentials();
    if (!message.isEmpty())
        interaction().showMessage(message);
}

void Tlogin_f::EnableAutoLogin() {
    AutoLoginOptions& options = autoLoginOptions();
    // The options are set before the attempt and stay set whatever its outcome.
    options.enabled = true;
    options.userName = trimmedText(m_user->text());
    options.password = trimmedText(m_password->text());
    Login();
}

void Tlogin_f::ActiveLog() {
    // This is the same check that reveals the Config button.
    if (!revealsSupportCommands(m_user->text())) {
        interaction().showMessage(QStringLiteral("no permission ... "));
        return;
    }
    programState().logOn = true;
    // The version label signals that logging is on.
    m_version->setText(QStringLiteral("  Active  Log  "));
}

void Tlogin_f::ConfigFile() {
    const QString temp = clientConfig().programFolder + QStringLiteral("Temp/");
    QDir().mkpath(temp + QStringLiteral("login_f"));
    interaction().openPath(temp + QStringLiteral("login_f"));
    // The flag records whether the form is already closed, so close runs at most once even when
    // both files are opened.
    bool closed = false;
    if (QFileInfo::exists(optionFilePath())) {
        close();
        closed = true;
        interaction().openPath(optionFilePath());
    }
    QDir().mkpath(mainOptionFolder());
    interaction().openPath(mainOptionFolder());
    if (QFileInfo::exists(mainOptionFilePath())) {
        if (!closed)
            close();
        interaction().openPath(mainOptionFilePath());
    }
}

void Tlogin_f::SelectServer() {
    const QStringList files = serverListFiles();
    if (files.isEmpty()) {
        interaction().showMessage(
            QStringLiteral("please copy server config file to ..\\Config\\server_list"));
        interaction().openPath(clientConfig().programFolder + QStringLiteral("Config/server_list"));
        return;
    }
    // The list is rebuilt from the files found on each call, with the first one selected.
    m_serverList->clear();
    m_serverList->addItems(files);
    m_serverList->setCurrentRow(0);
    m_serverList->show();
    m_serverList->raise();
    m_serverList->setFocus();
}

void Tlogin_f::pickServer() {
    QListWidgetItem* item = m_serverList->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    if (!interaction().askYesNo(QStringLiteral("Selected server") + LfCr + LfCr + name + LfCr + LfCr +
                                QStringLiteral("OK?")))
        return;
    // When applyServerFile fails, the form stays open with the old server.
    if (!applyServerFile(name))
        return;
    interaction().showMessage(QStringLiteral("Please login again "));
    // A successful switch restarts the program and then closes this form.
    restartProgram();
    reject();
}

void Tlogin_f::FindTarget() {
    interaction().openPath(clientConfig().programFolder);
    endProgram();
    reject();
}

void Tlogin_f::ShowUserList() {
    // The list is emptied first so names from an earlier opening do not stay when the file is gone
    // or empty.
    m_userList->emptyDataSet();
    const QString path = userListPath();
    if (!QFileInfo::exists(path)) {
        interaction().showMessage(path + LfCr + QStringLiteral(" Not Found "));
        return;
    }
    QFile file(path);
    QStringList lines;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QString text = QString::fromUtf8(file.readAll());
        // Windows line ends are normalised, and a final line break adds no empty record, so
        // "a\r\nb\r\n" yields a and b. Blank lines inside the file stay as empty records.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        lines = text.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }
    // An empty file is reported, but the empty grid is still shown.
    if (lines.isEmpty())
        interaction().showMessage(path + LfCr + QStringLiteral(" is empty "));
    {
        ControlsDisabled quiet(*m_userList);
        for (const QString& line : lines)
            m_userList->appendRecord({line});
    }
    m_userGrid->setToolTip(path);
    m_userGrid->show();
    m_userGrid->raise();
    m_userGrid->setFocus();
    if (!m_userList->isEmpty())
        m_userGrid->selectRow(0);
}

void Tlogin_f::pickUser() {
    const QModelIndex current = m_userGrid->currentIndex();
    if (!m_userList->isEmpty()) {
        // With no current cell, the first record is taken; the grid is hidden either way.
        const int row = current.isValid() ? current.row() : 0;
        m_user->setText(trimmedText(m_userList->valueAt(row, 0)));
        m_password->setFocus();
    }
    m_userGrid->hide();
}

void Tlogin_f::TicketClick() {
    interaction().showMessage(QStringLiteral(". جهت ثبت تیکت باید  سیستم  به اینترنت متصل باشد "));
    // The method stops on a No, or when ticketing before login is turned off in the configuration.
    if (!interaction().askYesNo(QStringLiteral("  آیا مایل به ثبت تیکت جدید هستید ؟  ")) ||
        !clientConfig().actTicketingBeforLogin)
        return;
    const ClientConfig& c = clientConfig();
    // Each of the three values must be longer than five characters: 12345 is refused, 123456
    // passes.
    if (c.ticketingServer.size() <= 5 || c.ticketingUsername.size() <= 5 || c.ticketingPassword.size() <= 5) {
        interaction().showMessage(QStringLiteral("ip_port,username,password  Length should be > 5 char "));
        return;
    }
    take_token_ticketing_remot_server_befor_login();
    const LoginSession& s = Login_Session();
    // The ticket window opens only when the token request left a token and a user code other than
    // "0".
    if (!s.ticketingToken.isEmpty() && s.ticketingUserCode != QLatin1String("0"))
        Show_ticketing_f(this);
}

} // namespace kv
