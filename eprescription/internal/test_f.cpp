/*
 * Builds a tabbed developer window whose buttons each fire one request at an outside service or a
 * server operation and show the answer in the same tab. The constructor builds every tab through
 * the build methods, and every button is made by addButton, so an Error thrown by its work ends as
 * an error message. Handlers find their edits by object name through text and setText, so the
 * names given when the tabs are built are the keys the handlers read. The insurer steps write into
 * the shared bsiState, and the social-security sends first copy the edits into the shared
 * prescription request. The accounting token sits in a static shared by all windows, and the
 * accounting settings are read again from their option file each time that tab is chosen.
 */
#include "eprescription/internal/test_f.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/net/exchangefailure.h"
#include "core/net/gateway.h"
#include "core/net/httpclient.h"
#include "core/net/spparam.h"
#include "core/session/credentialstore.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"
#include "eprescription/internal/benchrules.h"
#include "eprescription/internal/insurerclients.h"
#include "eprescription/internal/taminthreads.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// The insurer's option file, under the program folder. The constructor shows it in the first tab's
// memo with passwords masked, or shows a message naming the path when the file cannot be opened.
QString insurerOptionPath() {
    return clientConfig().programFolder + QStringLiteral("Temp/mf/bimeh_salamat_iranian_option.ini");
}

// The accounting option file. Whether it exists decides if the accounting tab is enabled, and
// readAccountingSettings takes the user name, password and both links from it.
QString accountingOptionPath() {
    return clientConfig().programFolder + QStringLiteral("Temp/test_f/sepidar_api_config.ini");
}

// The option file as the memo shows it: every password's value masked.
QString maskedOptions(const QString& text) {
    // With the multiline option each line is tested on its own. The group runs from the line start
    // to the first '=', and a line matches only when "password", in any case, comes before that
    // '='. For example "  DbPassword = abc" becomes "  DbPassword =***". The line "user=password1"
    // is left as it is, because the word comes after the '='.
    static const QRegularExpression password(QStringLiteral("^(\\s*[^=\\n]*password[^=\\n]*=).*$"),
                                             QRegularExpression::MultilineOption |
                                                 QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(password, QStringLiteral("\\1***"));
    return out;
}

// An empty secret stays empty, so a blank edit still shows that nothing was received; any other
// value shows only "***".
QString masked(const QString& secret) {
    return secret.isEmpty() ? QString() : QStringLiteral("***");
}

// A failed exchange ends the button's work with the error shown in the user's words.
void guarded(const std::function<void()>& work) {
    // Only Error is caught here; an exception of any other type passes on out of the click
    // handler.
    try {
        work();
    } catch (const Error& e) {
        interaction().showError(exchangeFailureText(e));
    }
}

} // namespace

// A function-local static: one token is shared by every Ttest_f window and is kept after a window
// closes. A token taken in one window is therefore the one that sendVoucher reads in any other.
Ttest_f::AccountingToken& Ttest_f::accountingToken() {
    static AccountingToken token;
    return token;
}

Ttest_f::Ttest_f(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("test_f"));
    setWindowTitle(QStringLiteral("test_f"));
    setLayoutDirection(Qt::RightToLeft);
    // Both data sets are children of the window. m_api is filled by apiPost and m_6210 by
    // viewVoucher, and each is shown in its own grid.
    m_api = new DataSet(QStringLiteral("CDS_Test_api"), this);
    m_6210 = new DataSet(QStringLiteral("CDS_6210"), this);
    auto* column = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_tabs->addTab(buildInsurerTab(), QStringLiteral("تست بیمه سلامت ایرانیان"));
    m_tabs->addTab(buildTaminTab(), QStringLiteral("[ تست بیمه تامین اجتماعی ]"));
    // The tabs "2" and "3" are empty pages that only hold their places in the tab order.
    m_tabs->addTab(new QWidget, QStringLiteral("2"));
    m_tabs->addTab(new QWidget, QStringLiteral("3"));
    m_tabs->addTab(buildApiTab(), QStringLiteral("[  API تست  ]"));
    m_tabs->addTab(buildGatewayTab(), QStringLiteral("  [ زرین پال ]  "));
    // Kept in a member so the tab's index can be looked up later, both to enable the tab and in
    // the tab-change handler.
    m_accountingTab = buildAccountingTab();
    m_tabs->addTab(m_accountingTab, QStringLiteral("[ حسابداری سپیدار API ]"));
    column->addWidget(m_tabs);

    // This must follow buildInsurerTab, which creates m_insurerOptions. The file is read as UTF-8,
    // and the masking runs before the text reaches the memo.
    QFile options(insurerOptionPath());
    if (options.open(QIODevice::ReadOnly))
        m_insurerOptions->setPlainText(maskedOptions(QString::fromUtf8(options.readAll())));
    else
        interaction().showMessage(QStringLiteral(" عدم وجود فایل تنظیمات بیمه سلامت ایرانیان   ") +
                                  QStringLiteral("\n\r") + QStringLiteral("Temp\\mf\\bimeh_salamat_iranian_option.ini"));
    // Without its settings the accounting tab has nothing to talk to.
    m_tabs->setTabEnabled(m_tabs->indexOf(m_accountingTab), readAccountingSettings());
    // On each switch to the accounting tab while the window is visible, the settings are read
    // again from disk. If the file exists, the document date is reset to the local time and both
    // range dates to the server date, which overwrites anything typed there.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == m_tabs->indexOf(m_accountingTab) && isVisible() && readAccountingSettings()) {
            setText("E_Date", QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
            setText("E_FDate", programState().serverDate);
            setText("E_TDate", programState().serverDate);
        }
    });
}

Ttest_f::~Ttest_f() {
    disconnectForDeletion(this);
}

QSize Ttest_f::sizeHint() const {
    return {1000, 620};
}

QLineEdit* Ttest_f::addEdit(QWidget* page, QGridLayout* grid, const char* name, const QString& label,
                            const QString& value) {
    auto* e = new QLineEdit(value, page);
    e->setObjectName(QLatin1String(name));
    // Each call adds a label and an edit, so count()/2 is the number of pairs already placed, and
    // pairs run three to a row. The fourth edit finds six items, so n = 3 and it goes to row 1,
    // columns 0 and 1; the fifth finds eight, so n = 4 and it goes to columns 2 and 3. This holds
    // only while the grid holds nothing but addEdit pairs.
    const int n = grid->count() / 2;
    grid->addWidget(new QLabel(label, page), n / 3, (n % 3) * 2);
    grid->addWidget(e, n / 3, (n % 3) * 2 + 1);
    return e;
}

QPushButton* Ttest_f::addButton(QWidget* page, const char* name, const QString& caption,
                                std::function<void()> action) {
    auto* b = formButton(page, name, caption);
    // The action is copied into the slot and run through guarded, so a thrown Error becomes an
    // error message instead of leaving the click handler.
    connect(b, &QPushButton::clicked, this, [action] { guarded(action); });
    return b;
}

QString Ttest_f::text(const char* edit) const {
    // The edit is looked up by object name among all descendants. A name that matches no QLineEdit
    // gives an empty string, so a misspelt name reads as an empty field rather than failing.
    auto* e = findChild<QLineEdit*>(QLatin1String(edit));
    return e ? e->text() : QString();
}

void Ttest_f::setText(const char* edit, const QString& value) {
    // In the same way, a name with no matching edit is ignored without notice.
    if (auto* e = findChild<QLineEdit*>(QLatin1String(edit)))
        e->setText(value);
}

QWidget* Ttest_f::buildInsurerTab() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    // s refers to the insurer state that the BSI_ calls fill. The lambdas capture this reference
    // and read it after their call returns.
    BsiState& s = bsiState();
    struct Step {
        const char* button;
        QString caption;
        const char* edit;
        std::function<void()> run;
    };
    // Each step pairs a button with the read-only edit that shows its result. The token is shown
    // masked, and the ids and info are shown in full. The userinfo and citizen info steps also pop
    // up the name each one carries.
    const QList<Step> steps{
        {"BB_BSI_token", QStringLiteral("token"), "E_BSI_token",
         [this, &s] { BSI_Take_token(); setText("E_BSI_token", masked(s.token)); }},
        {"BB_BSI_sessionId", QStringLiteral("sessionId"), "E_BSI_sessionId",
         [this, &s] { BSI_Take_sessionId(); setText("E_BSI_sessionId", s.sessionId); }},
        {"BB_BSI_citizenSessionId", QStringLiteral("citizenSessionId"), "E_BSI_citizenSessionId",
         [this, &s] { BSI_Take_citizenSessionId(); setText("E_BSI_citizenSessionId", s.citizenSessionId); }},
        {"BB_BSI_userinfo", QStringLiteral("userinfo"), "E_BSI_userinfo",
         [this, &s] {
             BSI_Take_userinfo();
             setText("E_BSI_userinfo", s.userInfo);
             interaction().showMessage(s.fullName);
         }},
        {"BB_BSI_citizen_info", QStringLiteral("citizen info"), "E_BSI_citizen_info",
         [this, &s] {
             BSI_Take_citizen_info();
             setText("E_BSI_citizen_info", s.citizenInfo);
             interaction().showMessage(s.responsibleFullName);
         }},
        {"BB_BSI_SamadCode", QStringLiteral("SamadCode"), "E_BSI_samadCode", [this] { samadCode(); }},
        {"BB_BSI_SavePrescription", QStringLiteral("SavePrescription"), "E_BSI_SavePrescription_Result",
         [this, &s] { BSI_Do_SavePrescription(); setText("E_BSI_SavePrescription_Result", s.saveResult); }},
    };
    int row = 0;
    // Buttons go in column 0 and result edits in column 1, one step per row in list order.
    for (const Step& step : steps) {
        grid->addWidget(addButton(page, step.button, step.caption, step.run), row, 0);
        auto* e = new QLineEdit(page);
        e->setObjectName(QLatin1String(step.edit));
        e->setReadOnly(true);
        grid->addWidget(e, row++, 1);
    }
    column->addLayout(grid);
    // Created here but filled by the constructor once all the tabs exist.
    m_insurerOptions = new QPlainTextEdit(page);
    m_insurerOptions->setObjectName(QStringLiteral("Memo_BSI_Optin"));
    m_insurerOptions->setReadOnly(true);
    column->addWidget(m_insurerOptions, 1);
    return page;
}

void Ttest_f::samadCode() {
    BsiState& s = bsiState();
    // The citizen id comes from the insurer links under a fixed key, and the stored-code lookup is
    // keyed by that id and the user code.
    const QString citizen = mainTables().insurerLinks.value(QStringLiteral("BSI_citizen_id_1"));
    const QString user = Login_Session().userCodeText;
    DataSet found;
    openTable(found, 3403, spParam({citizen, user}));
    // A found row whose gcode is empty counts as no code, so the insurer is asked.
    if (hasRows(found) && !currentText(found, u"gcode").isEmpty()) {
        // Already given for this citizen: the insurer is not asked again.
        s.samadCode = currentText(found, u"gcode");
        setText("E_BSI_samadCode", s.samadCode);
        return;
    }
    // A new code is fetched and shown, then stored through operation 3401 under the same citizen
    // and user. The next click then finds it through the 3403 lookup.
    BSI_Take_SamadCode();
    setText("E_BSI_samadCode", s.samadCode);
    execOperation(3401, spParam({citizen, s.samadCode, user}));
}

QWidget* Ttest_f::buildTaminTab() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    // The defaults are sample values, so a send can be tried without typing. prescDate and
    // expireDate are eight-digit text that fillRequest passes through prescriptionDate.
    addEdit(page, grid, "E_patient", QStringLiteral("patient"), QStringLiteral("0012345678"));
    addEdit(page, grid, "E_mobile", QStringLiteral("mobile"), QStringLiteral("09120000000"));
    addEdit(page, grid, "E_prescTypeId", QStringLiteral("prescTypeId"), QStringLiteral("3"));
    addEdit(page, grid, "E_prescDate", QStringLiteral("prescDate"), QStringLiteral("14020510"));
    addEdit(page, grid, "E_expireDate", QStringLiteral("expireDate"), QStringLiteral("14020610"));
    addEdit(page, grid, "E_docId", QStringLiteral("docId"), QStringLiteral("12345"));
    addEdit(page, grid, "E_docMobileNo", QStringLiteral("docMobileNo"), QStringLiteral("09350000000"));
    addEdit(page, grid, "E_docNationalCode", QStringLiteral("docNationalCode"), QStringLiteral("0098765432"));
    addEdit(page, grid, "E_comments", QStringLiteral("comments"), QStringLiteral("test"));
    addEdit(page, grid, "E_creatorType", QStringLiteral("creatorType"), QStringLiteral("4"));
    addEdit(page, grid, "E_srvCode", QStringLiteral("srvCode"), QStringLiteral("A1"));
    addEdit(page, grid, "E_parGrpCode", QStringLiteral("parGrpCode"));
    addEdit(page, grid, "E_srvQty", QStringLiteral("srvQty"), QStringLiteral("1"));
    addEdit(page, grid, "E_drugAmntId", QStringLiteral("drugAmntId"), QStringLiteral("1"));
    addEdit(page, grid, "E_repeat", QStringLiteral("repeat"), QStringLiteral("0"));
    addEdit(page, grid, "E_drugInstId", QStringLiteral("drugInstId"), QStringLiteral("1"));
    addEdit(page, grid, "E_BTAMIN_link", QStringLiteral("test link"));
    column->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton(page, "BB_BTAMIN_Send_Visit", QStringLiteral("BTAMIN_Send_Visit"),
                                 [this] { BTAMIN_Send_Visit(text("E_BTAMIN_link").trimmed()); }));
    buttons->addWidget(addButton(page, "BB_Visit", QStringLiteral("Visit"), [this] {
        // Each send first copies the edits into the shared request. A ConversionError from a bad
        // prescTypeId therefore stops the click before anything is sent.
        fillRequest();
        runTaminSend(TaminDocument::Visit);
    }));
    // The list sends carry one row, made of the service edits.
    auto row = [this] {
        // Quantity and repeat are read as doubles, and the amount and instruction ids as ints.
        // Text that does not parse becomes 0 without any error.
        TaminRow r;
        r.cs = text("E_srvCode").trimmed();
        r.tedad = text("E_srvQty").toDouble();
        r.cca = text("E_drugAmntId").toInt();
        r.dore_tekrar = text("E_repeat").toDouble();
        r.cct = text("E_drugInstId").toInt();
        r.parGrpCode = text("E_parGrpCode").trimmed();
        return QList<TaminRow>{r};
    };
    // row is copied into each lambda and reads the edits only when it is called. The sent row
    // therefore holds the values present at the moment of the click.
    buttons->addWidget(addButton(page, "BB_DrugList", QStringLiteral("DrugList"), [this, row] {
        fillRequest();
        runTaminSend(TaminDocument::DrugList, row());
    }));
    buttons->addWidget(addButton(page, "BB_Paraclinic", QStringLiteral("Paraclinic"), [this, row] {
        fillRequest();
        runTaminSend(TaminDocument::Laboratory, row());
    }));
    // Laid out for sends still to come: they do nothing yet.
    for (const char* name : {"Service", "VisitAndService", "DentistService"}) {
        auto* idle = new QPushButton(QLatin1String(name), page);
        idle->setObjectName(QStringLiteral("BB_") + QLatin1String(name));
        idle->setAutoDefault(false);
        buttons->addWidget(idle);
    }
    auto* saveLog = new QCheckBox(QStringLiteral("Save Log File"), page);
    saveLog->setObjectName(QStringLiteral("CB_Save_Log_File"));
    buttons->addWidget(saveLog);
    buttons->addStretch(1);
    column->addLayout(buttons);
    auto* taminLog = new QPlainTextEdit(page);
    taminLog->setObjectName(QStringLiteral("Memo_Tamin_Log"));
    taminLog->setMaximumHeight(60);
    column->addWidget(taminLog);
    // Filled in showEvent with the main settings' URL and query values, and refreshed on every
    // show.
    m_taminConfig = new QPlainTextEdit(page);
    m_taminConfig->setObjectName(QStringLiteral("Memo_Tamin_Config"));
    m_taminConfig->setReadOnly(true);
    column->addWidget(m_taminConfig, 1);
    return page;
}

void Ttest_f::fillRequest() {
    bool whole = false;
    // The text is trimmed first, so " 3 " is accepted, while "3a" or an empty edit fails the
    // parse.
    const int type = text("E_prescTypeId").trimmed().toInt(&whole);
    if (!whole)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text("E_prescTypeId")));
    // Only these fields are set here; any other field of the request keeps whatever it held
    // before.
    PrescriptionRequest& r = current_prescription_request();
    r.patient = text("E_patient");
    r.mobile = text("E_mobile");
    r.prescTypeId = type;
    r.prescDate = prescriptionDate(text("E_prescDate"));
    r.expireDate = prescriptionDate(text("E_expireDate"));
    r.docId = text("E_docId");
    r.docMobileNo = text("E_docMobileNo");
    r.docNationalCode = text("E_docNationalCode");
    r.comments = text("E_comments");
    r.creatorType = text("E_creatorType");
}

QWidget* Ttest_f::buildApiTab() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    addEdit(page, grid, "E_API_Number", QStringLiteral("operation"));
    addEdit(page, grid, "E_Call_Num", QStringLiteral("call"));
    column->addLayout(grid);
    m_apiParams = new QPlainTextEdit(page);
    m_apiParams->setObjectName(QStringLiteral("Memo_API_Params"));
    m_apiParams->setMaximumHeight(80);
    column->addWidget(m_apiParams);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton(page, "BB_API_Post", QStringLiteral("Post"), [this] { apiPost(); }));
    buttons->addWidget(addButton(page, "BB_send_to_calls", QStringLiteral("send to calls"), [this] { sendToCalls(); }));
    buttons->addStretch(1);
    column->addLayout(buttons);
    m_apiGrid = new DataGrid(m_api, page);
    m_apiGrid->setObjectName(QStringLiteral("DBG_Test_Api"));
    column->addWidget(m_apiGrid, 1);
    return page;
}

void Ttest_f::apiPost() {
    // The operation is taken as typed, and the memo's text is passed as the whole parameter
    // string; both are only trimmed.
    openTable(*m_api, text("E_API_Number").trimmed(), m_apiParams->toPlainText().trimmed());
    // With no rows, the grid keeps its earlier titles and widths.
    if (!hasRows(*m_api))
        return;
    m_apiGrid->translateTitles();
    m_apiGrid->setColumnWidths(200);
}

void Ttest_f::sendToCalls() {
    const LoginSession& session = Login_Session();
    // The parameter list is "1" followed by the call number as typed, trimmed.
    const QString call = spParam({QStringLiteral("1"), text("E_Call_Num").trimmed()});
    const QByteArray answer = HttpClient::postForm(
        clientConfig().port(QStringLiteral("Port_02")),
        {QStringLiteral("id=2481"), QStringLiteral("sp_param=") + call,
         QStringLiteral("username=") + session.loginUserName, QStringLiteral("password=") + session.loginPassword});
    const QString reply = QString::fromUtf8(answer).trimmed();
    int result = 0;
    // The reply "error" counts as 0 and so ends in "fail". Any other reply must be a whole number,
    // and only a value above zero shows "ok". For example "7" shows ok, "0" or "-2" show fail, and
    // "abc" throws.
    if (reply != QLatin1String("error")) {
        bool whole = false;
        result = reply.toInt(&whole);
        if (!whole)
            throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(reply));
    }
    interaction().showMessage(result <= 0 ? QStringLiteral("fail") : QStringLiteral("ok"));
}

QWidget* Ttest_f::buildGatewayTab() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(new QLabel(QStringLiteral("قسمت  وری فای فقط با اطلاعات  سمپل درست جواب میده"), page));
    auto* grid = new QGridLayout;
    addEdit(page, grid, "E_Link_Zarinpal_take_token", QStringLiteral("request link"),
            QStringLiteral("https://sandbox.zarinpal.com/pg/v4/payment/request.json"));
    addEdit(page, grid, "E_Link_Zarinpal_verify", QStringLiteral("verify link"),
            QStringLiteral("https://sandbox.zarinpal.com/pg/v4/payment/verify.json"));
    addEdit(page, grid, "E_merchant_id", QStringLiteral("merchant_id"),
            QStringLiteral("00000000-0000-0000-0000-000000000000"));
    addEdit(page, grid, "E_amount", QStringLiteral("amount"), QStringLiteral("10000"));
    addEdit(page, grid, "E_authority", QStringLiteral("authority"));
    addEdit(page, grid, "E_transact_id", QStringLiteral("transact_id"));
    column->addLayout(grid);
    m_gatewayRequest = new QPlainTextEdit(page);
    m_gatewayRequest->setObjectName(QStringLiteral("Memo_Zarinpal_request"));
    // The request is sent exactly as this memo reads, so the merchant and amount edits do not
    // change it. The amount stored with the transaction comes from E_amount instead.
    m_gatewayRequest->setPlainText(QStringLiteral(
        "{\n  \"merchant_id\": \"00000000-0000-0000-0000-000000000000\",\n  \"amount\": \"10000\",\n"
        "  \"callback_url\": \"http://127.0.0.1/verify\",\n  \"description\": \"test\",\n"
        "  \"metadata\": {\"mobile\": \"09120000000\", \"email\": \"test@example.com\"}\n}"));
    column->addWidget(m_gatewayRequest, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton(page, "BB_Take_authority", QStringLiteral("Take_authority and insert it to server"),
                                 [this] { takeAuthority(); }));
    buttons->addWidget(addButton(page, "BB_verify", QStringLiteral("verify"), [this] { verify(); }));
    buttons->addStretch(1);
    column->addLayout(buttons);
    m_gatewayResult = new QPlainTextEdit(page);
    m_gatewayResult->setObjectName(QStringLiteral("Memo_Zarinpal_result"));
    column->addWidget(m_gatewayResult, 1);
    return page;
}

void Ttest_f::takeAuthority() {
    const QString url = text("E_Link_Zarinpal_take_token");
    const QByteArray body = m_gatewayRequest->toPlainText().toUtf8();
    Write_Prog_Log(url);
    Write_Prog_Log(QString::fromUtf8(body));
    // The raw reply is shown before it is parsed, so it can be seen even when parsing finds no
    // authority.
    const QByteArray answer = HttpClient::post(url, body, "application/json; charset=utf-8").body;
    m_gatewayResult->setPlainText(QString::fromUtf8(answer));
    const GatewayAnswer read = readGatewayAnswer(answer);
    // The authority is put into its edit whether or not the gateway accepted it, so verify can
    // still be tried with it.
    setText("E_authority", read.authority);
    // On rejection nothing is stored on the server and no transaction id is set.
    if (!gatewayAccepted(read))
        return interaction().showMessage(QStringLiteral("NOK not valid code and  authority "));
    const LoginSession& s = Login_Session();
    // The record takes the session's token, user, shift and branch, the literal texts machine_nm
    // and machine_ip, the machine id, the amount from E_amount and the authority. The id it
    // returns is shown and kept in E_transact_id.
    const qint64 id = execOperation(
        1752, spParam({s.sessionToken, s.userCodeText, s.shiftCodeText, s.branchCodeText, QStringLiteral("machine_nm"),
                       QStringLiteral("machine_ip"), s.machineId, text("E_amount").trimmed(), read.authority}));
    setText("E_transact_id", QString::number(id));
    interaction().showMessage(QStringLiteral("transact_id : ") + QString::number(id));
}

void Ttest_f::verify() {
    const QString url = text("E_Link_Zarinpal_verify").trimmed();
    // Unlike the request, the verify body is built from the merchant, amount and authority edits,
    // each trimmed.
    const QByteArray body = gatewayVerifyBody(text("E_merchant_id").trimmed(), text("E_amount").trimmed(),
                                              text("E_authority").trimmed());
    Write_Prog_Log(url);
    Write_Prog_Log(QString::fromUtf8(body));
    const QByteArray answer = HttpClient::post(url, body, "application/json; charset=utf-8").body;
    m_gatewayResult->setPlainText(QString::fromUtf8(answer));
    // Only the answer's code is shown; the full reply stays in the result memo.
    interaction().showMessage(QString::number(readGatewayAnswer(answer).code));
}

QWidget* Ttest_f::buildAccountingTab() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    // The three date edits start empty and are filled when the tab is selected.
    addEdit(page, grid, "E_Date", QStringLiteral("تاریخ سند"));
    addEdit(page, grid, "E_FDate", QStringLiteral("از تاریخ"));
    addEdit(page, grid, "E_TDate", QStringLiteral("تا تاریخ"));
    addEdit(page, grid, "E_lucp", QStringLiteral("کاربر"));
    addEdit(page, grid, "E_C_shift", QStringLiteral("شیفت"));
    addEdit(page, grid, "E_C_Branch", QStringLiteral("شعبه"));
    addEdit(page, grid, "E_C_type", QStringLiteral("نوع سند"), QStringLiteral("1"));
    addEdit(page, grid, "E_descr", QStringLiteral("شرح"));
    column->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton(page, "BB_Sepidar_token", QStringLiteral("گرفتن توکن"), [this] { accountingTokenClick(); }));
    buttons->addWidget(addButton(page, "BB_View_Voucher", QStringLiteral("مشاهده سند حسابداری"), [this] { viewVoucher(); }));
    buttons->addWidget(addButton(page, "BB_Send_Sepidar", QStringLiteral("ارسال به سپیدار"), [this] { sendVoucher(); }));
    buttons->addStretch(1);
    column->addLayout(buttons);
    auto* row = new QHBoxLayout;
    m_tokenMemo = new QPlainTextEdit(page);
    m_tokenMemo->setObjectName(QStringLiteral("Memo_Token"));
    m_tokenMemo->setReadOnly(true);
    m_json = new QPlainTextEdit(page);
    m_json->setObjectName(QStringLiteral("Memo_JSON"));
    row->addWidget(m_tokenMemo, 1);
    row->addWidget(m_json, 2);
    column->addLayout(row, 1);
    m_6210Grid = new DataGrid(m_6210, page);
    m_6210Grid->setObjectName(QStringLiteral("DBG_6210"));
    column->addWidget(m_6210Grid, 1);
    return page;
}

bool Ttest_f::readAccountingSettings() {
    const QString path = accountingOptionPath();
    // Only a missing file returns false. A file that exists but lacks some keys still returns
    // true, with those values empty.
    if (!QFileInfo::exists(path))
        return false;
    IniFile ini(path);
    const QString section = QStringLiteral("sepidar_api_config");
    m_userName = ini.readString(section, QStringLiteral("userName"), QString());
    // The password is read through configPassword rather than a plain string read, and it is
    // handed to addLogSecret as the tokens are later.
    m_password = configPassword(ini, section, QStringLiteral("password"));
    addLogSecret(m_password);
    m_tokenLink = ini.readString(section, QStringLiteral("GetToken_link"), QString());
    m_voucherLink = ini.readString(section, QStringLiteral("PostVoucher_link"), QString());
    return true;
}

void Ttest_f::accountingTokenClick() {
    const QByteArray answer =
        HttpClient::post(m_tokenLink, accountingTokenBody(m_userName, m_password), "application/json; charset=utf-8")
            .body;
    // An empty reply returns early and leaves the earlier token in place.
    if (answer.isEmpty())
        return;
    const QJsonObject read = QJsonDocument::fromJson(answer).object();
    AccountingToken& t = accountingToken();
    // The token is cleared first, so a key absent from the reply ends up empty instead of keeping
    // the last token's value.
    t = {};
    // toVariant().toString() also turns numbers and booleans into text; a missing key gives an
    // empty string.
    auto take = [&](const char* name) { return read.value(QLatin1String(name)).toVariant().toString(); };
    t.name = take("name");
    t.token = take("token");
    t.refreshToken = take("refreshToken");
    t.tokenExpDate = take("tokenExpDate");
    t.refreshTokenExpDate = take("refreshTokenExpDate");
    addLogSecret(t.token);
    addLogSecret(t.refreshToken);
    // The memo shows the time taken, then name and value on alternate lines, with both tokens
    // masked.
    m_tokenMemo->setPlainText(QStringList{QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")),
                                          QStringLiteral("name"), t.name, QStringLiteral("token"), masked(t.token),
                                          QStringLiteral("refreshToken"), masked(t.refreshToken),
                                          QStringLiteral("tokenExpDate"), t.tokenExpDate,
                                          QStringLiteral("refreshTokenExpDate"), t.refreshTokenExpDate}
                                  .join(QLatin1Char('\n')));
}

void Ttest_f::viewVoucher() {
    // Thirty-five empty parameters are made. The date range goes at positions 0 and 1, the user at
    // 11, the shift at 19 and the branch at 20. The dates are sent untrimmed.
    QStringList values(35);
    values[0] = text("E_FDate");
    values[1] = text("E_TDate");
    values[11] = text("E_lucp").trimmed();
    values[19] = text("E_C_shift").trimmed();
    values[20] = text("E_C_Branch").trimmed();
    openTable(*m_6210, 6210, Login_Session().withPrefix(values));
    // An inactive data set ends here. An active but empty one still goes on to build the JSON.
    if (!m_6210->isActive())
        return;
    m_6210Grid->translateTitles();
    m_6210Grid->setColumnWidths(150);
    // The voucher is built from the opened rows, the document date, the type and the description.
    // It lands in an editable memo, which sendVoucher posts as it stands, so any hand edits made
    // there are sent.
    m_json->setPlainText(QString::fromLatin1(accountingVoucher(*m_6210, voucherDate(text("E_Date")),
                                                               text("E_C_type").trimmed(), text("E_descr").trimmed())));
}

void Ttest_f::sendVoucher() {
    const QString token = accountingToken().token;
    if (!accountingTokenValid(token))
        return interaction().showMessage(QStringLiteral(" توکن معتبر نیست  "));
    const QString body = m_json->toPlainText();
    // A body of 50 characters or fewer is refused.
    if (body.size() <= 50)
        return interaction().showMessage(QStringLiteral("   دیتای جیسون ارسالی معنبر نیست  "));
    HttpClient::Call post;
    post.url = m_voucherLink;
    post.body = body.toUtf8();
    post.contentType = "application/json; charset=utf-8";
    post.headerLines = {"Accept: */*", "Authorization:Bearer " + token.toUtf8()};
    // With status raising off, the status is checked here. A status of 400 or above shows the
    // status and body and leaves the memo holding the sent JSON; otherwise the memo is replaced by
    // the reply.
    post.raiseHttpStatus = false;
    const HttpClient::Reply reply = HttpClient::send(post);
    if (reply.status >= 400)
        return interaction().showMessage(QStringLiteral("HTTP Error\rResponse: %1 %2\rContent: %3")
                                             .arg(reply.status)
                                             .arg(QStringLiteral("HTTP error"), QString::fromUtf8(reply.body)));
    m_json->setPlainText(QString::fromUtf8(reply.body));
}

void Ttest_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Rebuilt each time the window is shown, so changes to the main settings appear on the next
    // show.
    const MainSettings& s = mainTables().settings;
    m_taminConfig->setPlainText(QStringList{QStringLiteral("URLMain : ") + s.URLMain,
                                            QStringLiteral("PostQuery : ") + s.PostQuery,
                                            QStringLiteral("PrescriptionTypeQuery : ") + s.PrescriptionTypeQuery,
                                            QStringLiteral("srvTypeQuery : ") + s.srvTypeQuery,
                                            QStringLiteral("srvCodeQuery : ") + s.srvCodeQuery,
                                            QStringLiteral("parGrpCodeQuery : ") + s.parGrpCodeQuery,
                                            QStringLiteral("drugAmntIdQuery : ") + s.drugAmntIdQuery,
                                            QStringLiteral("drugInstIdQuery : ") + s.drugInstIdQuery}
                                    .join(QLatin1Char('\n')));
}

void Ttest_f::closeEvent(QCloseEvent* event) {
    closeModuleWindow(this, event);
}

} // namespace kv
