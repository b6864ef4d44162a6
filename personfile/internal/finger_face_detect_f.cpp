/*
 * Lets a user find a person from a finger on the sensor, and link a newly scanned finger to a
 * person chosen in the window. Typing in the contact boxes runs person search 4601, whose grid
 * floats over the lower panel. Choosing a row stores the person in the program state and in the
 * shared Kept, then loads the detail grid with 4603. Both fingerprint commands go through
 * scanFinger: it reads a template from the agent's scan link by GET, then POSTs it to the match
 * URL built from the insert link. The finger id it returns goes to operation 4611, and enrolling
 * also runs 4616.
 */
#include "personfile/internal/finger_face_detect_f.h"

#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"
#include "core/net/httpclient.h"
#include "core/net/spparam.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"
#include "personfile/internal/contactkit.h"
#include "personfile/internal/contactrules.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

const QString formName = QStringLiteral("finger_face_detect_f");
const QString formSection = QStringLiteral("Form");
// The constructor reads these keys and closeEvent writes them back, so both agent links round-trip
// through the Form section of the option file.
const QString scanKey = QStringLiteral("Link_ZorevEdud_ScanFingerTemplate");
const QString insertKey = QStringLiteral("Link_ZorevEdud_InsertFingerTemplate");
const QString lfcr = QStringLiteral("\n\r");
const QString tooShort = QStringLiteral("  طول رشته اثر انگشت کوچکتر از حد مجاز است ");
const QString noPerson = QStringLiteral(" شخص انتخاب نشده است ");
const QString badFinger = QStringLiteral("  عدد  اثر انگشت معتبر نیست   ");
const QString putFinger = QStringLiteral(" لطفا اثر انگشت خود را در محل حس گر  قرار دهید ");

// Wall-clock stamp, such as 14:05:09, put before the scan request and after the scan response in
// the exchange memos.
QString clock() {
    return QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

// Function-local static, so every window of this class shares one Kept and it outlives any single
// window. A person chosen before the window closed is still the one enrol uses after it is
// reopened. cp stays 0 until choosePerson stores a row.
Tfinger_face_detect_f::Kept& Tfinger_face_detect_f::kept() {
    static Kept k;
    return k;
}

// Builds the fingerprint tab, an empty face tab and the context menu, then mounts the window. Only
// after that does it read the two agent links.
Tfinger_face_detect_f::Tfinger_face_detect_f(QWidget* parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("تشخیص چهره و اثر انگشت"));
    setLayoutDirection(Qt::RightToLeft);
    m_per = new DataSet(QStringLiteral("CDS_per"), this);
    m_detail = new DataSet(QStringLiteral("CDS_per_selected_detail"), this);

    auto* outer = new QTabWidget(this);
    outer->setObjectName(QStringLiteral("PageControl1"));
    auto* first = new QWidget(outer);
    // Every command button is parented to the fingerprint page through formButton; the hint is
    // optional.
    auto button = [first](const char* name, const QString& caption, const QString& hint = {}) {
        return formButton(first, name, caption, hint);
    };
    auto* search = button("BB_search_finger_template", QStringLiteral("جستجوی اثر انگشت"));
    auto* assign = button("BB_assign_code_person_finger_template", QStringLiteral("اثر انگشت جدید برای شخص"));
    auto* newPerson = button("BB_New_Person", QStringLiteral("+"), QStringLiteral("ثبت شخص جدید  F11"));
    auto* updatePerson = button("BB_Update_Person", QStringLiteral("..."), QStringLiteral("ویرایش شخص"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(search);
    buttons->addWidget(assign);
    buttons->addStretch(1);
    buttons->addWidget(newPerson);
    buttons->addWidget(updatePerson);

    const std::pair<const char*, const char*> edits[] = {{"E_nid", "کد ملی"},    {"E_fname", "نام"},
                                                         {"E_lname", "نام خانوادگی"}, {"E_father", "پدر"},
                                                         {"E_mobil", "موبایل"},   {"E_number", "شماره"}};
    auto* editRow = new QHBoxLayout;
    // Boxes enter m_edits in the order of edits, so index 0 is the national code box that
    // searchPersons treats as texts.first(). textEdited fires on user typing, not on setText.
    for (const auto& [name, hint] : edits) {
        QLineEdit* box = contactBox(first, name, QString::fromUtf8(hint));
        editRow->addWidget(box);
        m_edits << box;
        connect(box, &QLineEdit::textEdited, this, [this, box] { searchPersons(box); });
    }

    m_detailGrid = new DataGrid(m_detail, first);
    m_detailGrid->setObjectName(QStringLiteral("DBG_per_selected_detail"));
    m_detailGrid->setToolTip(QStringLiteral("2600       مشخصات شخص"));
    m_detailGrid->setMaximumHeight(120);

    auto* lowerPanel = new QWidget(first);
    m_lowerPanel = lowerPanel;
    lowerPanel->setObjectName(QStringLiteral("Panel_lower"));
    m_lower = new QTabWidget(lowerPanel);
    m_lower->setObjectName(QStringLiteral("PageControl2"));
    auto* picture = new QLabel(m_lower);
    picture->setObjectName(QStringLiteral("Image_finger_face_detect_f"));
    m_lower->addTab(picture, QStringLiteral("تصویر"));
    auto* exchange = new QWidget(m_lower);
    m_request = new QPlainTextEdit(exchange);
    m_request->setObjectName(QStringLiteral("Memo_request"));
    m_response = new QPlainTextEdit(exchange);
    m_response->setObjectName(QStringLiteral("Memo_Response"));
    auto* exchangeLayout = new QHBoxLayout(exchange);
    exchangeLayout->addWidget(m_request);
    exchangeLayout->addWidget(m_response);
    m_lower->addTab(exchange, QStringLiteral("Request / Response"));
    auto* lowerLayout = new QVBoxLayout(lowerPanel);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(m_lower);
    // The person search result covers the lower panel while it has rows.
    m_perGrid = new DataGrid(m_per, lowerPanel);
    m_perGrid->setObjectName(QStringLiteral("DBG_Per"));
    m_perGrid->setAlternateMoneyGreen(true);
    setBaseColour(m_perGrid, moneyGreen);
    m_perGrid->hide();
    // These filters let eventFilter hide the result grid when it loses focus, and keep it sized to
    // the lower panel.
    m_perGrid->installEventFilter(this);
    lowerPanel->installEventFilter(this);

    auto* firstLayout = new QVBoxLayout(first);
    firstLayout->addLayout(buttons);
    firstLayout->addLayout(editRow);
    firstLayout->addWidget(m_detailGrid);
    firstLayout->addWidget(lowerPanel, 1);
    outer->addTab(first, QStringLiteral("اثر انگشت"));
    outer->addTab(new QWidget(outer), QStringLiteral("چهره"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(outer);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_finger_face_detect_f"));
    connect(addMenuItem(this, m_menu, "MN_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape)),
            &QAction::triggered, this, [this] { close(); });
    connect(addMenuItem(this, m_menu, "MN_ConfigFile", QStringLiteral("Config File")), &QAction::triggered, this,
            [this] { openOptionFile(formName, m_option->fileName(), [this] { close(); }); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this] { m_menu->popup(QCursor::pos()); });
    // Activating a result row picks that person; the two buttons start the finger search and the
    // enrolment.
    connect(m_perGrid, &DataGrid::activated, this, &Tfinger_face_detect_f::choosePerson);
    connect(search, &QPushButton::clicked, this, &Tfinger_face_detect_f::searchByFinger);
    connect(assign, &QPushButton::clicked, this, &Tfinger_face_detect_f::enrol);

    mountWindow(this, parent);

    m_option = std::make_unique<IniFile>(windowOptionFilePath(formName));
    Write_Prog_Log(QStringLiteral("Read config file from root folder ") + m_option->fileName());
    // Saved links replace the defaults only when the stored window placement was read. A key
    // missing from the file then gives an empty link, the fallback passed to optionText, not the
    // default link.
    if (placeFromOptionFile(this, *m_option)) {
        m_scanLink = optionText(*m_option, formSection, scanKey, QString());
        m_insertLink = optionText(*m_option, formSection, insertKey, QString());
    } else {
        // Reached when no placement was read from the option file; the built-in agent links are
        // used instead.
        const FingerAgentLinks links = defaultFingerAgentLinks();
        m_scanLink = links.scan;
        m_insertLink = links.insert;
    }
    Write_Prog_Log(QStringLiteral("Link_ZorevEdud_ScanFingerTemplate =  ") + m_scanLink);
    Write_Prog_Log(QStringLiteral("Link_ZorevEdud_InsertFingerTemplate =  ") + m_insertLink);
}

Tfinger_face_detect_f::~Tfinger_face_detect_f() {
    disconnectForDeletion(this);
}

QSize Tfinger_face_detect_f::sizeHint() const {
    return QSize(900, 500);
}

// Searches on every edit, as long as some box still has text. Only the edited box and the first
// four boxes decide this. For example, typing in the mobile box with the others empty still
// searches, because that box is the changed one. Erasing the last character of any box while the
// first four are empty closes the result and hides the grid, even if the sixth box still holds
// text.
void Tfinger_face_detect_f::searchPersons(QLineEdit* changed) {
    bool search = !changed->text().trimmed().isEmpty();
    for (int i = 0; i < 4 && !search; ++i)
        search = !m_edits[i]->text().trimmed().isEmpty();
    if (!search) {
        m_per->close();
        m_perGrid->hide();
        return;
    }
    QStringList texts;
    for (QLineEdit* box : m_edits)
        texts << box->text();
    // The national code names the person: it never reaches the log.
    ScopedLogSecret secret(texts.first().trimmed());
    // All six box texts go to fingerPersonSearchParam in edits order, together with the user code.
    openTable(*m_per, 4601, fingerPersonSearchParam(texts, Login_Session().userCodeText));
    if (hasRows(*m_per)) {
        m_perGrid->translateTitles();
        m_perGrid->setColumnWidths(100, {{0, 200}});
        // The grid is sized to the whole lower panel and raised over the tabs; eventFilter keeps
        // this size when the panel is resized.
        m_perGrid->setGeometry(m_lowerPanel->rect());
        m_perGrid->show();
        m_perGrid->raise();
        // Moves to the first row, so activation without moving picks that row.
        m_per->first();
    } else {
        m_perGrid->hide();
    }
}

// Copies cp and np of the current search row into both the program state and Kept, so other
// windows and a later enrol see the same person.
void Tfinger_face_detect_f::choosePerson() {
    if (!hasRows(*m_per))
        return;
    const int cp = currentText(*m_per, u"cp").trimmed().toInt();
    const QString np = currentText(*m_per, u"np");
    programState().selected_cp = cp;
    programState().selected_np = np;
    kept().cp = cp;
    kept().np = np;
    // A row whose cp is not a positive number is still stored. Its details stay unloaded and the
    // result grid stays open.
    if (cp > 0) {
        loadDetails(cp);
        m_perGrid->hide();
    }
}

// Fills the detail grid with operation 4603 for cp. Titles and widths are set only when rows came
// back: every column gets 100, and column 2 gets 200.
void Tfinger_face_detect_f::loadDetails(int cp) {
    openTable(*m_detail, 4603, spParam({QString::number(cp), Login_Session().userCodeText}));
    if (hasRows(*m_detail)) {
        m_detailGrid->translateTitles();
        m_detailGrid->setColumnWidths(100, {{2, 200}});
    }
}

// Asks the agent for the finger now on the sensor with a plain GET on the scan link. Both memos
// are cleared first, so the exchange tab shows only this call. The body is shown as Latin-1 text,
// and templateOfScanAnswer extracts the template from it. An Error from send is not caught here.
QString Tfinger_face_detect_f::takeTemplate() {
    Write_Prog_Log(QStringLiteral("Take_ZorevEdud_ScanFingerTemplate(") + m_scanLink + u')');
    m_request->clear();
    m_response->clear();
    m_request->appendPlainText(clock());
    m_request->appendPlainText(m_scanLink);
    HttpClient::Call call;
    call.method = "GET";
    call.url = m_scanLink;
    const HttpClient::Reply reply = HttpClient::send(call);
    m_response->appendPlainText(QString::fromLatin1(reply.body));
    m_response->appendPlainText(clock());
    return templateOfScanAnswer(reply.body);
}

// Sends the template as JSON to the match URL and turns the answer into a finger id. An Error
// thrown by send is logged with status 0 and returns 0, so callers treat a failed call like an
// unmatched finger.
qint64 Tfinger_face_detect_f::matchOrInsert(const QString& fingerTemplate) {
    HttpClient::Call call;
    call.method = "POST";
    call.url = fingerMatchUrl(m_insertLink);
    call.body = fingerMatchBody(fingerTemplate);
    call.contentType = "application/json";
    call.headerLines = {"Accept: application/json", "Accept-Charset: UTF-8"};
    call.raiseHttpStatus = false;
    HttpClient::Reply reply;
    try {
        reply = HttpClient::send(call);
    } catch (const Error& e) {
        Write_Prog_Log(QStringLiteral("RESTResponse.StatusCode=0 ") + e.message());
        return 0;
    }
    Write_Prog_Log(QStringLiteral("RESTResponse.StatusCode=") + QString::number(reply.status));
    const qint64 fingerId = fingerIdOfAnswer(reply.status, reply.body);
    // The raw answer and the id are logged only for status 200 or 302. Any other status still
    // returns whatever fingerIdOfAnswer derives from it.
    if (reply.status == 200 || reply.status == 302) {
        Write_Prog_Log(QStringLiteral("RESTResponse.Content=") + QString::fromUtf8(reply.body));
        Write_Prog_Log(QStringLiteral(" JSONResponse.GetValue(valor).ToString or token= ") +
                       QString::number(fingerId));
    }
    return fingerId;
}

// The template goes into Kept before the length check, so even a rejected scan replaces
// lastTemplate. The POST's failures become 0 inside matchOrInsert. An Error from the scan GET
// passes through to the caller's catch.
qint64 Tfinger_face_detect_f::scanFinger(const QString& idLogText) {
    interaction().showMessage(putFinger);
    const QString fingerTemplate = takeTemplate();
    // The template identifies a body part: it never reaches the log.
    ScopedLogSecret secret(fingerTemplate.trimmed());
    kept().lastTemplate = fingerTemplate;
    Write_Prog_Log(QStringLiteral("Taken Template  -- ") + fingerTemplate.trimmed() + QStringLiteral(" -- "));
    if (!isTemplateLongEnough(fingerTemplate)) {
        interaction().showMessage(tooShort);
        return 0;
    }
    const qint64 fingerId = matchOrInsert(fingerTemplate);
    Write_Prog_Log(idLogText + QString::number(fingerId));
    if (fingerId <= 0)
        interaction().showMessage(badFinger);
    return fingerId;
}

// Asks for confirmation, scans, then looks up the finger's owner with operation 4611 and shows
// that person's details.
void Tfinger_face_detect_f::searchByFinger() {
    if (!interaction().askYesNo(QStringLiteral("  جستجوی اثر انگشت انجام شود ؟   ")))
        return;
    try {
        const qint64 fingerId = scanFinger(QStringLiteral("Taken finger_id = "));
        if (fingerId <= 0)
            return;
        const qint64 cp = execOperation(4611, fingerOwnerParam(fingerId, Login_Session().userCodeText));
        Write_Prog_Log(QStringLiteral("Taken person  cp_find = ") + QString::number(cp));
        if (cp > 0)
            loadDetails(int(cp));
        // The not-found message also shows when an owner exists but 4603 returns no detail rows.
        if (cp <= 0 || !hasRows(*m_detail))
            interaction().showMessage(QStringLiteral(" شخصی پیدا نشد "));
    } catch (const Error&) {
        // Any Error from the scan or the operations is shown, and the window stays open.
        showEscapedException(std::current_exception());
    }
}

// Links a freshly scanned finger to the person held in Kept. It refuses when no person with a
// positive cp has been chosen. The confirmation shows the person's name and cp on separate lines.
void Tfinger_face_detect_f::enrol() {
    const Kept& person = kept();
    if (person.cp <= 0) {
        interaction().showMessage(noPerson);
        return;
    }
    const QString question = QStringLiteral("  اثر انگشت جدید برای   ") + lfcr + lfcr + person.np + lfcr + lfcr +
                             QString::number(person.cp) + lfcr + lfcr + QStringLiteral(" انجام شود  ? ");
    if (!interaction().askYesNo(question))
        return;
    try {
        const qint64 fingerId = scanFinger(QStringLiteral(" Taken finger_id = "));
        if (fingerId <= 0)
            return;
        // A finger the agent matched may already belong to someone: it is never moved to another person.
        const qint64 owner = execOperation(4611, fingerOwnerParam(fingerId, Login_Session().userCodeText));
        // An owner of 0 or below means no one holds this finger. An owner equal to the chosen
        // person still lets 4616 link it again.
        if (owner > 0 && owner != person.cp) {
            interaction().showMessage(QStringLiteral(" این اثر انگشت قبلا برای شخص دیگری ثبت شده است ") + lfcr +
                                      lfcr + QString::number(owner));
            return;
        }
        // Only a positive result from 4616 is reported, with the new finger id; 0 or less ends
        // without a message.
        if (execOperation(4616, fingerLinkParam(person.cp, fingerId, Login_Session().userCodeText)) > 0)
            interaction().showMessage(QStringLiteral("  ثبت موفق ای دی  در دیتا بیس  ") + lfcr + lfcr +
                                      QString::number(fingerId));
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
}

// Never consumes an event: it only hides the result grid when it loses focus, and refits a visible
// grid to the lower panel after a resize.
bool Tfinger_face_detect_f::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_perGrid && event->type() == QEvent::FocusOut)
        m_perGrid->hide();
    if (watched == m_lowerPanel && event->type() == QEvent::Resize && m_perGrid->isVisible())
        m_perGrid->setGeometry(m_lowerPanel->rect());
    return QWidget::eventFilter(watched, event);
}

// On close, the standard window options are saved, then the current scan and insert links, so the
// next constructor reads them back.
void Tfinger_face_detect_f::closeEvent(QCloseEvent* event) {
    closeModuleWindow(this, event, [this] {
        writeWindowOptions(this, formName, *m_option, [this] {
            m_option->writeString(formSection, scanKey, m_scanLink);
            m_option->writeString(formSection, insertKey, m_insertLink);
        });
    });
}

} // namespace kv
