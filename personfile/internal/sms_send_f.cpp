/*
 * Builds a right-to-left dialog with two tabs: a compose page holding the mobile number and the
 * message, and a page of seven stored default texts. On first show it takes the person, number and
 * text from the program state the calling window filled. Double-clicking a default copies it into
 * the message. send queues the message with server operation 9005 and, unless "Send From List" is
 * checked, passes the returned key to operation 8901 to send it at once. done writes the window
 * options and the seven defaults to the option file before the dialog closes.
 */
#include "personfile/internal/sms_send_f.h"

#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/net/spparam.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/menuitems.h"
#include "core/ui/windowparts.h"
#include "personfile/internal/contactkit.h"
#include "personfile/internal/contactrules.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextOption>
#include <QTime>
#include <QVBoxLayout>

namespace kv {

namespace {

// Used as the object name, as the option-file name and as the name given to openOptionFile, so
// these three stay the same.
const QString formName = QStringLiteral("sms_send_f");
const QString formSection = QStringLiteral("Form");

// Key of the n-th default text in the option file's "Form" section, for n from 1 to 7; memoKey(3)
// gives "Default_sms_Memo_3". The constructor reads these keys and done writes the same keys.
QString memoKey(int n) {
    return QStringLiteral("Default_sms_Memo_%1").arg(n);
}

} // namespace

Tsms_send_f::Tsms_send_f(QWidget* parent) : QDialog(parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("Send SMS"));
    setLayoutDirection(Qt::RightToLeft);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    auto* compose = new QWidget(m_pages);
    m_mobile = new QLineEdit(compose);
    m_mobile->setObjectName(QStringLiteral("E_mob"));
    m_message = new QPlainTextEdit(compose);
    m_message->setObjectName(QStringLiteral("M_msg"));
    m_fromList = new QCheckBox(QStringLiteral("Send From List"), compose);
    m_fromList->setObjectName(QStringLiteral("CB_Send_From_List"));
    m_send = formButton(compose, "BB_Send", QStringLiteral("Send"));
    auto* toAll = formButton(compose, "BB_send_to_all", QStringLiteral("Send To All "));
    // Sending one text to every contact has no server operation: the button is not offered.
    toAll->hide();
    auto* composeLayout = new QGridLayout(compose);
    composeLayout->addWidget(new QLabel(QStringLiteral("موبایل"), compose), 0, 0);
    composeLayout->addWidget(m_mobile, 0, 1);
    composeLayout->addWidget(m_message, 1, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_fromList);
    buttons->addStretch(1);
    buttons->addWidget(toAll);
    buttons->addWidget(m_send);
    composeLayout->addLayout(buttons, 2, 0, 1, 2);
    m_pages->addTab(compose, QStringLiteral("پیام"));

    auto* defaults = new QWidget(m_pages);
    auto* defaultsLayout = new QVBoxLayout(defaults);
    for (int n = 1; n <= 7; ++n) {
        auto* memo = new QPlainTextEdit(defaults);
        memo->setObjectName(memoKey(n));
        memo->setFixedHeight(44);
        // The filter goes on the viewport rather than on the memo, because the viewport is the
        // widget that receives the mouse double-click that eventFilter looks for.
        memo->viewport()->installEventFilter(this);
        defaultsLayout->addWidget(memo);
        m_defaults << memo;
    }
    m_pages->addTab(defaults, QStringLiteral("[   پیغام های پیش فرض ]"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PM_sms"));
    // Passes reject as the callback, so the option file's opener can close this dialog.
    connect(addMenuItem(this, menu, "MN_ConfigFile", QStringLiteral("Config File")), &QAction::triggered, this,
            [this] { openOptionFile(formName, m_option->fileName(), [this] { reject(); }); });
    connect(addMenuItem(this, menu, "MN_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape)),
            &QAction::triggered, this, [this] { reject(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [menu] { menu->popup(QCursor::pos()); });
    connect(m_send, &QPushButton::clicked, this, &Tsms_send_f::send);
    // Lets eventFilter turn Enter in the mobile box into a move to the message.
    m_mobile->installEventFilter(this);
    resize(520, 420);

    // The option file is opened only after the memos exist. The defaults are filled only when
    // placeFromOptionFile returns true, and markersToLineBreaks turns each one-line stored value
    // back into lines, the reverse of what done writes.
    m_option = std::make_unique<IniFile>(windowOptionFilePath(formName));
    if (placeFromOptionFile(this, *m_option)) {
        for (int n = 1; n <= 7; ++n)
            m_defaults[n - 1]->setPlainText(markersToLineBreaks(m_option->readString(formSection, memoKey(n))));
    }
    // Persian text starts at the right, as in the one-line boxes.
    QTextOption rightToLeft;
    rightToLeft.setTextDirection(Qt::RightToLeft);
    rightToLeft.setAlignment(Qt::AlignRight);
    m_message->document()->setDefaultTextOption(rightToLeft);
    for (QPlainTextEdit* memo : m_defaults)
        memo->document()->setDefaultTextOption(rightToLeft);
    m_pages->setCurrentIndex(0);
}

Tsms_send_f::~Tsms_send_f() {
    disconnectForDeletion(this);
}

void Tsms_send_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The fill runs on the first show only, so showing the dialog again keeps text typed since.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    const ProgramState& state = programState();
    setWindowTitle(QStringLiteral("   ارسال پیام به    ") + QString::number(state.selected_cp) +
                   QStringLiteral("   ") + state.selected_np);
    m_mobile->setText(state.sms_mobile);
    m_message->setPlainText(state.sms_text);
    m_message->setFocus();
}

void Tsms_send_f::send() {
    const QString text = smsMessageText(m_message->toPlainText());
    // 9005 returns the key of the queued message. Zero or less means nothing was queued: nothing
    // is logged and the dialog stays open.
    const qint64 key = execOperation(
        9005, smsQueueParam(programState().selected_cp, m_mobile->text(), text, Login_Session().userCodeText));
    if (key <= 0)
        return;
    Write_Prog_Log(QStringLiteral(" در سبد ارسال نشست "));
    // When checked, the server's timed job sends the queued message and this dialog only reports
    // and closes.
    if (m_fromList->isChecked()) {
        interaction().showMessage(QStringLiteral(":)  Your sms is in list to send  ...."));
        Write_Prog_Log(QStringLiteral(" ارسال از طریق جاب و تایمر "));
        accept();
        return;
    }
    // The button is disabled before 8901 runs. 8901 gets the key from 9005 together with the
    // server date and the local time, its result is not checked, and the dialog closes either way.
    m_send->setEnabled(false);
    interaction().showMessage(QStringLiteral(":)  Your sms is in list to send  ...."));
    Write_Prog_Log(QStringLiteral("  ارسال لطحظه ای از طریق 8901 "));
    execOperation(8901, smsSendNowParam(programState().serverDate, QTime::currentTime(), QString::number(key)));
    accept();
}

bool Tsms_send_f::eventFilter(QObject* watched, QEvent* event) {
    // Enter moves on only once the number has more than two characters ("09" stays put), and the
    // key press is consumed.
    if (watched == m_mobile && isEnterPress(event) && m_mobile->text().size() > 2) {
        m_message->setFocus();
        return true;
    }
    // A double-click on any default's viewport replaces the message with that default, returns to
    // the compose page and consumes the click.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QPlainTextEdit* memo : m_defaults) {
            if (watched == memo->viewport()) {
                m_message->setPlainText(memo->toPlainText());
                m_pages->setCurrentIndex(0);
                m_message->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs for accept, reject and Escape alike. An Error raised while writing is shown and caught, so
// the dialog still closes. lineBreaksToMarkers keeps each memo in a single option value.
void Tsms_send_f::done(int result) {
    try {
        writeWindowOptions(this, formName, *m_option, [this] {
            for (int n = 1; n <= 7; ++n)
                m_option->writeString(formSection, memoKey(n),
                                      lineBreaksToMarkers(m_defaults[n - 1]->toPlainText()));
        });
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
    QDialog::done(result);
}

} // namespace kv
