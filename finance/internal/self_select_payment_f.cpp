/*
 * Runs a kiosk dialog where a person is found either by typing a code on a keypad or by picking
 * from a list, then pays the listed remaining amount on a card terminal. The terminal's URL is
 * read from the database when the dialog is first shown. The keypad lookup stores what it finds in
 * the shared exchangeValues(), and the identity check and the appointment cancel read it from
 * there later. A cancel goes through the national service when that is switched on and a tracking
 * id is known; otherwise it goes straight to the database. Settings are read from an ini file at
 * construction and written back in closing(), and a timer changes the advertising picture.
 */
#include "finance/internal/self_select_payment_f.h"

#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/data/dataset.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/reportprint.h"
#include "core/ui/windowparts.h"
#include "ehealth/ehealth.h"
#include "finance/internal/financekit.h"
#include "finance/internal/pcposclients.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace kv {

namespace {

const QString formName = QStringLiteral("self_select_payment_f");
const QString section = QStringLiteral("Form");
// Line-break pair placed between the parts of the question and answer messages.
const QString LfCr = QStringLiteral("\n\r");

QString folder() {
    return programFolder() + QStringLiteral("Temp/") + formName;
}

QString flag(bool on) {
    return on ? QStringLiteral("-1") : QStringLiteral("0");
}

// A status answer has its own columns; a data row starts with the person.
bool isDataRow(const DataSet& table) {
    // Needs an open table with exactly one record whose first column is cp, in any case; a one-row
    // answer with another first column, or an answer with two rows, counts as no match.
    return table.isActive() && table.recordCount() == 1 && table.fieldCount() > 0 &&
           table.fieldDef(0).name.compare(QLatin1String("cp"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The ten-digit test comes first, so "0012345678" is a national code. Otherwise a four-character
// number above 1300 is a birth year: "1365" matches, but "1299" and "13650" are Other.
KioskCode kioskCodeKind(const QString& code) {
    static const QRegularExpression tenDigits(QStringLiteral("^[0-9]{10}$"));
    if (tenDigits.match(code).hasMatch())
        return KioskCode::NationalCode;
    bool ok = false;
    const int year = code.toInt(&ok);
    if (code.size() == 4 && ok && year > 1300)
        return KioskCode::BirthYear;
    return KioskCode::Other;
}

// Builds the list query's prefix from a copy of the session whose computer name and IP are
// replaced by the literal tokens Machine_NUM and Machine_IP; the caller's session is left
// unchanged.
QString kioskListPrefix(const LoginSession& s) {
    LoginSession kiosk = s;
    kiosk.computerName = QStringLiteral("Machine_NUM");
    kiosk.machineIpPlaceholder = QStringLiteral("Machine_IP");
    return kiosk.buildSessionPrefix();
}

QString Tself_select_payment_f::settingsPath() {
    return folder() + QLatin1Char('/') + formName + QStringLiteral(".ini");
}

Tself_select_payment_f::Tself_select_payment_f(QWidget* parent) : KioskDialog(parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("self_select_payment_f"));
    setLayoutDirection(Qt::RightToLeft);

    // Without a settings file every option keeps its default, and both tab controls show all their
    // tabs.
    const bool exists = QFileInfo::exists(settingsPath());
    if (exists) {
        const IniFile ini(settingsPath());
        m_showAdvertising = optionBoolean(ini, section, QStringLiteral("Show_Panel_Advertising"), false);
        m_tab00 = optionBoolean(ini, section, QStringLiteral("Show_PageControl_0_TabSheet_P0_0"), true);
        m_tab01 = optionBoolean(ini, section, QStringLiteral("Show_PageControl_0_TabSheet_P0_1"), false);
        m_tab10 = optionBoolean(ini, section, QStringLiteral("Show_PageControl_1_TabSheet_P1_0"), true);
        m_tab11 = optionBoolean(ini, section, QStringLiteral("Show_PageControl_1_TabSheet_P1_1"), false);
        m_print = optionBoolean(ini, section, QStringLiteral("Print_after_ok_payment"), false);
        m_pictureSeconds = optionInteger(ini, section, QStringLiteral("Timer_Show_Advertising_Image"), 0);
        m_cPos = optionInteger(ini, section, QStringLiteral("c_pos"), 11);
        m_national = optionBoolean(ini, section, QStringLiteral("Act_Sepas_Timeing_Cansel"), false);
    }
    // A c_pos of 0 or less from the ini falls back to 11; showEvent may later replace it with the
    // database's value.
    if (m_cPos <= 0)
        m_cPos = 11;
    // With the national service on, it is unloaded and then loaded again into m_srv; a load error
    // is only logged, and the dialog still opens.
    if (m_national) {
        nationalService().unload(m_srv);
        const QString error = nationalService().load(m_srv);
        if (!error.isEmpty())
            Write_Prog_Log(error);
    }
    Write_Prog_Log(QStringLiteral("Act_Sepas_Timeing_Cansel=") + flag(m_national));

    m_1720 = new DataSet(QStringLiteral("CDS_1720"), this);
    m_1724 = new DataSet(QStringLiteral("CDS_1724"), this);
    m_1726 = new DataSet(QStringLiteral("CDS_1726"), this);
    m_1727 = new DataSet(QStringLiteral("CDS_1727"), this);
    QFont big = font();
    big.setPointSize(big.pointSize() + 6);

    // The selection panel: the keypad page and the list page.
    m_selectPanel = new QWidget(this);
    m_selectPanel->setObjectName(QStringLiteral("Panel_Select_Person_Right"));
    auto* pages0 = new QTabWidget(m_selectPanel);
    pages0->setObjectName(QStringLiteral("PageControl_0"));
    auto* keypad = new QWidget;
    keypad->setObjectName(QStringLiteral("TabSheet_P0_0"));
    auto* prompt = new QLabel(QStringLiteral("لطفا شماره خود را وارد نمایید"), keypad);
    prompt->setFont(big);
    m_code = makeBox(keypad, "E_Search_Code");
    m_code->setFont(big);
    auto* keys = new QGridLayout;
    // Every keypad key shares the enlarged font and a minimum height of 56.
    auto key = [&](const char* name, const QString& caption) {
        QPushButton* b = formButton(keypad, name, caption);
        b->setFont(big);
        b->setMinimumHeight(56);
        return b;
    };
    for (int d = 1; d <= 9; ++d) {
        QPushButton* b = key(QStringLiteral("BB_%1").arg(d).toLatin1().constData(), QString::number(d));
        // Digits are appended to the trimmed text, so pressing 1, 3, 6, 5 gives "1365".
        connect(b, &QPushButton::clicked, this, [this, d] { m_code->setText(m_code->text().trimmed() + QString::number(d)); });
        keys->addWidget(b, (d - 1) / 3, (d - 1) % 3);
    }
    QPushButton* zero = key("BB_0", QStringLiteral("0"));
    connect(zero, &QPushButton::clicked, this, [this] { m_code->setText(m_code->text().trimmed() + QLatin1Char('0')); });
    QPushButton* del = key("BB_BackSpace", QStringLiteral("Del"));
    // Del clears the whole code, not one character.
    connect(del, &QPushButton::clicked, m_code, &QLineEdit::clear);
    QPushButton* ok = key("BB_OK", QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &Tself_select_payment_f::BB_OKClick);
    keys->addWidget(del, 3, 0);
    keys->addWidget(zero, 3, 1);
    keys->addWidget(ok, 3, 2);
    // The grid under the keypad shows the one-row answer that BB_OKClick found.
    m_grid1724 = new DataGrid(m_1724, keypad);
    m_grid1724->setObjectName(QStringLiteral("DBG_1724"));
    m_grid1724->setMaximumHeight(110);
    QPushButton* cancel = formButton(keypad, "BB_Cansel_Time", QStringLiteral("لغو نوبت"));
    QPushButton* identity = formButton(keypad, "BB_GetPersonByBirth", QStringLiteral("اهراز هویت سپاس"));
    connect(cancel, &QPushButton::clicked, this, &Tself_select_payment_f::BB_Cansel_TimeClick);
    connect(identity, &QPushButton::clicked, this, &Tself_select_payment_f::BB_GetPersonByBirthClick);
    auto* actions = new QHBoxLayout;
    actions->addWidget(cancel);
    actions->addWidget(identity);
    auto* keypadLayout = new QVBoxLayout(keypad);
    keypadLayout->addWidget(prompt);
    keypadLayout->addWidget(m_code);
    keypadLayout->addLayout(keys);
    keypadLayout->addWidget(m_grid1724);
    keypadLayout->addLayout(actions);

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("TabSheet_P0_1"));
    m_grid1720 = new DataGrid(m_1720, list);
    m_grid1720->setObjectName(QStringLiteral("DBG_1720"));
    QPushButton* refresh = formButton(list, "BB_Refresh", QStringLiteral("بروز"));
    QPushButton* next = formButton(list, "BB_Ok_0", QStringLiteral("OK  ادامه"));
    connect(refresh, &QPushButton::clicked, this, &Tself_select_payment_f::refreshList);
    connect(next, &QPushButton::clicked, this, &Tself_select_payment_f::BB_Ok_0Click);
    m_np = makeBox(list, "DBE_np");
    m_remain = makeBox(list, "DBE_remain");
    m_np->setReadOnly(true);
    m_remain->setReadOnly(true);
    // Activating a row in the list does the same as the continue button.
    connect(m_grid1720, &DataGrid::activated, this, &Tself_select_payment_f::BB_Ok_0Click);
    auto* listBar = new QHBoxLayout;
    listBar->addWidget(m_np, 2);
    listBar->addWidget(m_remain, 1);
    listBar->addWidget(refresh);
    listBar->addWidget(next);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->addWidget(m_grid1720, 1);
    listLayout->addLayout(listBar);
    pages0->addTab(keypad, QStringLiteral("[  انتخاب شخص با کد  ]"));
    pages0->addTab(list, QStringLiteral("[   انتخاب از لیست  ]"));
    // Tab visibility is applied only when a settings file exists.
    if (exists) {
        pages0->setTabVisible(0, m_tab00);
        pages0->setTabVisible(1, m_tab01);
    }
    (new QVBoxLayout(m_selectPanel))->addWidget(pages0);

    // The payment panel.
    m_payPanel = new QWidget(this);
    m_payPanel->setObjectName(QStringLiteral("Panel_Show_Person_Payment_Right"));
    auto* pages1 = new QTabWidget(m_payPanel);
    pages1->setObjectName(QStringLiteral("PageControl_1"));
    auto* chosen = new QWidget;
    chosen->setObjectName(QStringLiteral("TabSheet_P1_0"));
    m_grid1726 = new DataGrid(m_1726, chosen);
    m_grid1726->setObjectName(QStringLiteral("DBG_1726"));
    m_link = new QLabel(chosen);
    m_link->setObjectName(QStringLiteral("Label_linke_web_service_pos"));
    m_amount = new QLabel(chosen);
    m_amount->setObjectName(QStringLiteral("Label_transact_payment"));
    m_amount->setFont(big);
    m_amount->setAlignment(Qt::AlignCenter);
    m_status = new QLabel(chosen);
    m_status->setObjectName(QStringLiteral("Label_PC_POS_Status"));
    m_status->setFont(big);
    m_status->setAlignment(Qt::AlignCenter);
    QPushButton* back = formButton(chosen, "BB_Return", QStringLiteral("بازگشت"));
    QPushButton* pay = formButton(chosen, "BB_Payment", QStringLiteral("پرداخت"));
    back->setMinimumHeight(56);
    pay->setMinimumHeight(56);
    connect(back, &QPushButton::clicked, this, &Tself_select_payment_f::BB_ReturnClick);
    connect(pay, &QPushButton::clicked, this, &Tself_select_payment_f::BB_PaymentClick);
    auto* payBar = new QHBoxLayout;
    payBar->addWidget(pay, 2);
    payBar->addWidget(back, 1);
    auto* chosenLayout = new QVBoxLayout(chosen);
    chosenLayout->addWidget(m_grid1726, 1);
    chosenLayout->addWidget(m_amount);
    chosenLayout->addWidget(m_status);
    chosenLayout->addLayout(payBar);
    chosenLayout->addWidget(m_link);
    auto* answers = new QWidget;
    answers->setObjectName(QStringLiteral("TabSheet_P1_1"));
    m_response = new QPlainTextEdit(answers);
    m_response->setObjectName(QStringLiteral("Memo_Response"));
    (new QVBoxLayout(answers))->addWidget(m_response);
    pages1->addTab(chosen, QStringLiteral("[  شخص انتخاب شده ]"));
    pages1->addTab(answers, QStringLiteral("[ Respons ]"));
    if (exists) {
        pages1->setTabVisible(0, m_tab10);
        pages1->setTabVisible(1, m_tab11);
    }
    (new QVBoxLayout(m_payPanel))->addWidget(pages1);

    auto* advertising = new QWidget(this);
    advertising->setObjectName(QStringLiteral("Panel_Advertising"));
    m_picture = new QLabel(advertising);
    m_picture->setObjectName(QStringLiteral("Advertising_Image"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setMinimumWidth(200);
    (new QVBoxLayout(advertising))->addWidget(m_picture);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_selectPanel, 2);
    layout->addWidget(m_payPanel, 2);
    layout->addWidget(advertising, 1);
    // Only one of the selection and payment panels is visible at a time (see showPaymentPanel);
    // the advertising panel always stays.
    m_payPanel->hide();

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PM_self_select_payment"));
    QMenu* print = menu->addMenu(QStringLiteral("Print"));
    for (const auto& [name, caption, mode] : {std::tuple{"MN_Print", "Print", 3}, std::tuple{"MN_Show", "Show", 1},
                                              std::tuple{"MN_Design", "Design", 2}, std::tuple{"MN_Target", "Target", 4}}) {
        QAction* a = print->addAction(QLatin1String(caption));
        a->setObjectName(QLatin1String(name));
        const int m = mode;
        // The lambda captures only the mode; mode 2 first needs the kiosk password.
        connect(a, &QAction::triggered, this, [m] {
            if (m == 2 && !kioskPasswordGiven())
                return;
            Print_Report(programFolder(), QStringLiteral("FR"), formName, m, formName + QStringLiteral("_1.fr3"));
        });
    }
    QAction* exit = menu->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("MN_Exit"));
    connect(exit, &QAction::triggered, this, [this] { leave(); });
    QAction* config = menu->addAction(QStringLiteral("ConFig File"));
    config->setObjectName(QStringLiteral("ConFigFile1"));
    connect(config, &QAction::triggered, this, [this] { openConfig(folder(), settingsPath()); });
    popUpMenuOn(menu, {this});

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer_self_select_payment"));
    // Each tick loads a new picture; showEvent sets the interval or stops the timer.
    connect(m_timer, &QTimer::timeout, this, &Tself_select_payment_f::showAdvertising);
}

// The national service is unloaded only when a handle was loaded into m_srv.
Tself_select_payment_f::~Tself_select_payment_f() {
    disconnectForDeletion(this);
    if (m_srv)
        nationalService().unload(m_srv);
}

// The setup below runs on the first show only; later shows get just KioskDialog's handling.
void Tself_select_payment_f::showEvent(QShowEvent* event) {
    KioskDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    openTable(*m_1727, 1727, Login_Session().withPrefix({}));
    // The terminal URL and c_pos are taken only from a one-row answer; otherwise the URL stays
    // empty and c_pos keeps the ini value. An empty URL is reported, but the dialog carries on.
    if (m_1727->isActive() && m_1727->recordCount() == 1) {
        m_terminalUrl = m_1727->value(u"l_pos");
        m_cPos = m_1727->value(u"c_pos").trimmed().toInt();
    }
    if (m_terminalUrl.trimmed().isEmpty())
        interaction().showMessage(QStringLiteral("Link_Web_Service_Pos is empty \n\r1727"));
    m_link->setText(m_terminalUrl + QStringLiteral("   ") + Login_Session().computerName);
    refreshList();
    showAdvertising();
    // A Timer_Show_Advertising_Image below 3 keeps one picture; a value of 10 changes it every
    // 10000 ms.
    if (m_pictureSeconds < 3)
        m_timer->stop();
    else
        m_timer->start(m_pictureSeconds * 1000);
}

// Picks the picture by the current second: at 12:00:37 it tries "BK (37).jpg", then falls back to
// "BK (0).jpg". With neither file present the current picture stays; otherwise the picture is
// scaled to the label, keeping its aspect.
void Tself_select_payment_f::showAdvertising() {
    const QString base = folder() + QStringLiteral("/BK/BK (");
    QString path = base + QString::number(QTime::currentTime().second()) + QStringLiteral(").jpg");
    if (!QFileInfo::exists(path))
        path = base + QStringLiteral("0).jpg");
    if (!QFileInfo::exists(path))
        return;
    const QPixmap picture(path);
    if (!picture.isNull())
        m_picture->setPixmap(picture.scaled(m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void Tself_select_payment_f::BB_OKClick() {
    // The previous answer is closed first, so a failed lookup shows no stale rows and isDataRow
    // finds no match.
    m_1724->close();
    const QString code = m_code->text().trimmed();
    ExchangeValues& v = exchangeValues();
    const KioskCode kind = kioskCodeKind(code);
    // A national code is kept even when nothing is found, and is replaced by the table's nid on a
    // match; this path stops here without reading any appointment.
    if (kind == KioskCode::NationalCode) {
        v.patient_nid = code;
        openTable(*m_1724, 1724, Login_Session().withPrefix({code}));
        if (isDataRow(*m_1724)) {
            v.patient_nid = m_1724->value(u"nid");
            decorateList(m_grid1724, 100);
            m_code->clear();
        }
        return;
    }
    // A birth year is kept for the identity check, then also used as the lookup key below, as any
    // other code is.
    if (kind == KioskCode::BirthYear)
        v.patient_birth_year = quint16(code.toInt());
    openTable(*m_1724, 1724, Login_Session().withPrefix({code}));
    // A match sets the appointment id, tracking id and national code that the cancel uses; with no
    // nid column the stored national code is empty, and no typed national code can match it.
    if (isDataRow(*m_1724)) {
        v.selected_id_timeing = m_1724->value(u"id_timeing").trimmed().toInt();
        v.selected_TQ_ID = m_1724->value(u"TQ_ID");
        const int nid = m_1724->fieldIndex(u"nid");
        m_appointmentNid = nid >= 0 ? m_1724->value(nid).trimmed() : QString();
        decorateList(m_grid1724, 100);
        m_code->clear();
    }
}

// Needs a national code and a birth year, entered by two separate OK presses in either order, plus
// a Yes, before the service is called.
void Tself_select_payment_f::BB_GetPersonByBirthClick() {
    ExchangeValues& v = exchangeValues();
    if (v.patient_nid.isEmpty() || v.patient_birth_year == 0) {
        interaction().showMessage(QStringLiteral(" کد ملی و تاریخ تولد اوکی نشده است  "));
        m_code->setFocus();
        return;
    }
    const QString year = QString::number(v.patient_birth_year);
    if (!interaction().askYesNo(QStringLiteral(" اهراز هویت \n\r\n\r کد ملی \n\r\n\r") + v.patient_nid + LfCr + LfCr +
                                QStringLiteral(" متولد  ") + LfCr + LfCr + year + LfCr + LfCr +
                                QStringLiteral(" انجام شود ؟ ")))
        return;
    Write_Prog_Log(QStringLiteral("BEGIN  CIS_GetPersonByBirth"));
    Write_Prog_Log(QStringLiteral("Send Server GetPersonByBirth ...."));
    Held<RPersonVO> person;
    const QString error = nationalService().getPersonByBirth(m_srv, v.patient_nid, v.patient_birth_year, *person);
    if (!error.isEmpty()) {
        interaction().showMessage(error);
    } else {
        // The date is built without padding: year 1365, month 4 and day 9 give "1365/4/9".
        v.patient_birth_date_text = QStringLiteral("%1/%2/%3")
                                        .arg(person->BirthDate.Year)
                                        .arg(person->BirthDate.Month)
                                        .arg(person->BirthDate.Day);
        interaction().showMessage(kvQString(person->FirstName) + LfCr + LfCr + kvQString(person->LastName) + LfCr + LfCr +
                                  kvQString(person->Father_FirstName) + LfCr + LfCr + v.patient_birth_date_text +
                                  kvQString(person->Gender.Value) + LfCr + LfCr + kvQString(person->Nationalcode));
    }
    Write_Prog_Log(QStringLiteral("END  CIS_GetPersonByBirth"));
    Write_Prog_Log(QStringLiteral(" "));
}

// Cancels the appointment found by the last lookup; both a national code and an appointment code
// must have been entered first.
void Tself_select_payment_f::BB_Cansel_TimeClick() {
    ExchangeValues& v = exchangeValues();
    if (v.patient_nid.isEmpty() || v.selected_id_timeing <= 0) {
        interaction().showMessage(QStringLiteral(" کد ملی و کد رهگیری باید در ابتدا اوکی شود "));
        m_code->setFocus();
        return;
    }
    // Only the appointment's own patient may cancel it: its national code must be the one typed.
    if (m_appointmentNid != v.patient_nid) {
        interaction().showMessage(QStringLiteral(" کد ملی وارد شده با کد ملی نوبت مطابقت ندارد "));
        m_code->setFocus();
        return;
    }
    if (!interaction().askYesNo(
            QStringLiteral(" لغو نوبت  \n\r\n\r کد ملی \n\r\n\r") + v.patient_nid + LfCr + LfCr +
            QStringLiteral(" کد رهگیری ") + LfCr + LfCr + QString::number(v.selected_id_timeing) + LfCr + LfCr +
            QStringLiteral(" انجام شود ؟ ") + LfCr + LfCr +
            QStringLiteral("  کد ملی ارسال شده با تی کیو ای دی سپاس باید مطابقت داشته باشد   ")))
        return;
    // With the national service on and a tracking id known, the appointment is removed only when
    // its remote status is "3". Any other status, or a failed status query, cancels nothing and
    // also skips the database-only path below.
    if (m_national && !v.selected_TQ_ID.isEmpty()) {
        Write_Prog_Log(QStringLiteral(" Act_Sepas_Timeing_Cansel and  Time_Selected_TrackingQueueID <> null  "));
        Write_Prog_Log(QStringLiteral("check Status ... "));
        // Cleared first, so a failed query cannot leave an earlier "3" behind.
        m_statusCode.clear();
        statusQuery();
        if (m_statusCode == QLatin1String("3")) {
            m_reasonCode = QStringLiteral("301");
            m_reasonName = QStringLiteral("عدم امکان حضور بیمار");
            removal();
        } else {
            Write_Prog_Log(QStringLiteral("NOk  Status  for  RemoveAppointment"));
        }
        return;
    }
    // Database-only cancel: m_reasonCode is set only by the remote branch, so here it carries
    // whatever an earlier remote cancel left.
    Write_Prog_Log(QStringLiteral(" No Sepas  Act_Sepas_Timeing_Cansel OR  Time_Selected_TrackingQueueID=null  "));
    if (execOperation(1725, Login_Session().withPrefix({v.patient_nid, QString::number(v.selected_id_timeing),
                                                        m_reasonCode})) > 0)
        cancelledLocally(false);
}

// Forgets the cancelled appointment, so a new cancel needs a new lookup; the tracking id is
// cleared only after a remote removal.
void Tself_select_payment_f::cancelledLocally(bool clearTrackingId) {
    ExchangeValues& v = exchangeValues();
    v.patient_nid.clear();
    v.selected_id_timeing = 0;
    if (clearTrackingId)
        v.selected_TQ_ID.clear();
    m_appointmentNid.clear();
    interaction().showMessage(QStringLiteral(" وقت کنسل شد "));
}

// Asks the national service for the tracking id's status. On success it stores the Value in
// m_statusCode and sends the coded string to the database with operation 5511; on failure it only
// logs.
void Tself_select_payment_f::statusQuery() {
    ExchangeValues& v = exchangeValues();
    Write_Prog_Log(QStringLiteral("  "));
    Write_Prog_Log(QStringLiteral("TrackingQueueID : ") + v.selected_TQ_ID);
    Write_Prog_Log(QStringLiteral(" Send Server  GetAppointmentStatus ...."));
    Held<RDO_CODED_TEXT> status;
    const QString error = nationalService().getAppointmentStatus(m_srv, v.selected_TQ_ID, *status);
    if (!error.isEmpty()) {
        Write_Prog_Log(error);
    } else {
        const QString coded = kvQString(status->Coded_string);
        Write_Prog_Log(QStringLiteral("GetAppointmentStatus Result"));
        Write_Prog_Log(QStringLiteral("Coded_string : ") + coded);
        Write_Prog_Log(QStringLiteral("Terminology_id : ") + kvQString(status->Terminology_id));
        Write_Prog_Log(QStringLiteral("Value : ") + kvQString(status->Value));
        m_statusCode = kvQString(status->Value);
        const QString id = QString::number(v.selected_id_timeing);
        if (execOperation(5511, Login_Session().withPrefix({id, v.selected_TQ_ID, coded})) > 0)
            Write_Prog_Log(QStringLiteral("update id_timeing=") + id);
        else
            Write_Prog_Log(QStringLiteral("not update id_timeing=") + id);
        Write_Prog_Log(v.selected_TQ_ID);
    }
    Write_Prog_Log(QStringLiteral("  "));
}

// Removes the appointment through the national service, giving a coded reason and the patient's
// national code as identifier; the reason falls back to 301 when either reason field is empty.
void Tself_select_payment_f::removal() {
    ExchangeValues& v = exchangeValues();
    Held<RDO_CODED_TEXT> reason;
    if (!m_reasonCode.isEmpty() && !m_reasonName.isEmpty())
        setCodedText(*reason, m_reasonCode, QStringLiteral("HQS"), m_reasonName);
    else
        setCodedText(*reason, QStringLiteral("301"), QStringLiteral("HQS"), QStringLiteral("عدم امکان حضور بیمار"));
    Write_Prog_Log(QStringLiteral("  "));
    Write_Prog_Log(QStringLiteral("TrackingQueueID : ") + v.selected_TQ_ID);
    Write_Prog_Log(QStringLiteral("Reason"));
    Write_Prog_Log(QStringLiteral("Coded_string : ") + kvQString(reason->Coded_string));
    Write_Prog_Log(QStringLiteral("Terminology_id : ") + kvQString(reason->Terminology_id));
    Write_Prog_Log(QStringLiteral("Value : ") + kvQString(reason->Value));
    Held<RDO_IDENTIFIER> person;
    setIdentifier(*person, QStringLiteral("National_Org_Civil_Reg"), v.patient_nid,
                  QStringLiteral("National_Org_Civil_Reg"), QStringLiteral("National_Code"));
    Write_Prog_Log(QStringLiteral(" PersonID.ID  National_Code  selected_nid : ") + v.patient_nid);
    Write_Prog_Log(QStringLiteral("Send Server CIS_RemoveAppointment ..."));
    bool removed = false;
    const QString error = nationalService().removeAppointment(m_srv, v.selected_TQ_ID, *person, *reason, removed);
    if (!error.isEmpty()) {
        Write_Prog_Log(error);
        interaction().showMessage(error);
    } else {
        Write_Prog_Log(QStringLiteral("RemoveAppointment Result"));
        Write_Prog_Log(removed ? QStringLiteral("True") : QStringLiteral("False"));
        Write_Prog_Log(QStringLiteral("update db 1725 "));
        // The database cancel runs whenever the call returns no error; the removed flag is only
        // logged.
        if (execOperation(1725, Login_Session().withPrefix({v.patient_nid, QString::number(v.selected_id_timeing),
                                                            m_reasonCode})) > 0) {
            Write_Prog_Log(QStringLiteral("update db 1725 OK "));
            cancelledLocally(true);
        }
    }
    Write_Prog_Log(QStringLiteral("END RemoveAppointment "));
    Write_Prog_Log(QString());
}

// Reloads the list with the kiosk prefix and fills the name and amount boxes from the current row;
// column 0 is 90 wide and column 1 is 250 wide.
void Tself_select_payment_f::refreshList() {
    openTable(*m_1720, 1720, kioskListPrefix(Login_Session()));
    if (hasRows(*m_1720))
        m_1720->first(); // a patient's choice starts at the top of the list
    decorateList(m_grid1720, 135, nullptr, {}, {{0, 90}, {1, 250}});
    m_np->setText(currentText(*m_1720, u"np"));
    m_remain->setText(currentText(*m_1720, u"remain"));
}

// Exactly one of the two panels is visible after each call.
void Tself_select_payment_f::showPaymentPanel(bool on) {
    m_selectPanel->setVisible(!on);
    m_payPanel->setVisible(on);
}

// Reads the current list row. The payment panel opens only for a person code above 0 and an amount
// pcPosAmountIsValid accepts, e.g. "1,250,000" is sent as "1250000".
void Tself_select_payment_f::BB_Ok_0Click() {
    m_selectedCp = 0;
    m_amountText.clear();
    m_amount->clear();
    m_status->clear();
    if (hasRows(*m_1720)) {
        m_selectedCp = currentText(*m_1720, u"cp").trimmed().toInt();
        const QString remain = currentText(*m_1720, u"remain");
        m_amount->setText(remain);
        m_amountText = QString(remain).remove(QLatin1Char(',')).trimmed();
    }
    if (m_selectedCp > 0 && pcPosAmountIsValid(m_amountText)) {
        openTable(*m_1726, 1726, Login_Session().withPrefix({QString::number(m_selectedCp)}));
        decorateList(m_grid1726, 400);
        showPaymentPanel(true);
    }
}

// Always goes back to a fresh list: the chosen person and amount are cleared, the item table is
// closed and the list is read again.
void Tself_select_payment_f::BB_ReturnClick() {
    m_selectedCp = 0;
    m_amountText.clear();
    m_amount->clear();
    m_status->clear();
    showPaymentPanel(false);
    m_1726->close();
    refreshList();
}

void Tself_select_payment_f::BB_PaymentClick() {
    // Nothing is paid when c_pos is above 20 or no person is chosen.
    if (m_cPos > 20 || m_selectedCp <= 0)
        return;
    const QString pc = Login_Session().computerName;
    const TerminalServiceAnswer a =
        PcPosClients(programFolder(), pc).FN_Send_Amount_To_Pc_Pos_Fields(m_terminalUrl, m_amountText, pc);
    m_response->setPlainText(a.RequestAndAnswer);
    // Only status "100" counts as paid; the message box appears only when a request was actually
    // sent.
    if (a.Status != QLatin1String("100")) {
        m_status->setStyleSheet(QStringLiteral("color: red"));
        m_status->setText(QStringLiteral("  خطا در پرداخت "));
        if (a.requested)
            interaction().showMessage(a.unanswered ? pcPosUnknownOutcome : QStringLiteral("خطا در پرداخت"));
    } else {
        m_status->setStyleSheet(QStringLiteral("color: green"));
        m_status->setText(QStringLiteral(" پرداخت موفق "));
        // A receipt prints only when the recorded result is above 0 and Print_after_ok_payment is
        // on.
        const qint64 result = recordPaidResult([&] {
            return execOperation(1728, Login_Session().withPrefix({QStringLiteral("big_str"), QString::number(m_selectedCp),
                                                                   m_amountText,
                                                                   QStringLiteral("transact_payment_ok_details")}));
        });
        if (result > 0 && m_print)
            Print_Report(programFolder(), QStringLiteral("FR"), formName, 3, formName + QStringLiteral("_1.fr3"));
    }
    // Paid or not, the dialog returns to a refreshed list.
    BB_ReturnClick();
}

// Enter in the code box runs the lookup and is not passed on to KioskDialog.
void Tself_select_payment_f::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_code->hasFocus()) {
        BB_OKClick();
        return;
    }
    KioskDialog::keyPressEvent(event);
}

// Picture changes are stopped before the settings are saved.
void Tself_select_payment_f::closing() {
    m_timer->stop();
    writeSettings();
}

void Tself_select_payment_f::writeSettings() {
    // The folder is created first so the first save can write the file; the writes go out only on
    // commit.
    QDir().mkpath(folder());
    IniFile ini(settingsPath());
    IniFile::Update update(ini);
    writeFormBounds(ini, normalBounds(this));
    ini.writeString(section, QStringLiteral("Show_Panel_Advertising"), flag(m_showAdvertising));
    ini.writeString(section, QStringLiteral("Show_PageControl_0_TabSheet_P0_0"), flag(m_tab00));
    ini.writeString(section, QStringLiteral("Show_PageControl_0_TabSheet_P0_1"), flag(m_tab01));
    ini.writeString(section, QStringLiteral("Show_PageControl_1_TabSheet_P1_0"), flag(m_tab10));
    ini.writeString(section, QStringLiteral("Show_PageControl_1_TabSheet_P1_1"), flag(m_tab11));
    ini.writeString(section, QStringLiteral("Print_after_ok_payment"), flag(m_print));
    ini.writeInteger(section, QStringLiteral("Timer_Show_Advertising_Image"), m_pictureSeconds);
    // The saved c_pos may be the one read from the database in showEvent rather than the ini's.
    ini.writeInteger(section, QStringLiteral("c_pos"), m_cPos);
    ini.writeString(section, QStringLiteral("Act_Sepas_Timeing_Cansel"), flag(m_national));
    update.commit();
}

} // namespace kv
