/*
 * Scans an identity card through the web service named in this window's setting file, fills the
 * card's text boxes and its two pictures (face and card), then finds the person by national code
 * or registers them, and files the pictures under the image root. Lookups go through table 4241
 * into m_found, whose single row supplies the cp, file names and folders that filePicture and
 * showFiledPicture read. Registration runs operation 4242, and each picture newly written to the
 * main folder is recorded with operation 4243. The program state's selected cp, person_cp_to_edit
 * and patient_nid are shared with the rest of the program and set along the way. create returns no
 * window when the setting file is missing.
 */
#include "personfile/internal/scan_identity_doc_f.h"

#include "core/base/errors.h"
#include "core/base/helpers.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/net/httpclient.h"
#include "core/session/imageserver.h"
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

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// Names the window object and its temp folder, where both ini files live.
const QString formName = QStringLiteral("_1066_scan_identity_doc_f");
const QString formSection = QStringLiteral("Form");
// Line-break pair placed between the parts of shown messages.
const QString lfcr = QStringLiteral("\n\r");

QString sizeFilePath() {
    return windowTempFolder(formName) + QStringLiteral("/_1066_scan_identity_doc_f_size.ini");
}

// QSaveFile writes to a temporary file and replaces path only on commit, so a failed write leaves
// any earlier file as it was. Any failure throws Error carrying the path and the device's error
// text, so true is the only value returned.
bool writeJpeg(const QString& path, const QByteArray& jpeg) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit())
        throw Error(QStringLiteral("Cannot write ") + path + lfcr + file.errorString());
    return true;
}

} // namespace

// Holds the web-service link, the picture root and the four check-box states, all read once in the
// constructor.
QString T_1066_scan_identity_doc_f::settingFilePath() {
    return windowTempFolder(formName) + QStringLiteral("/_1066_scan_identity_doc_f_setting.ini");
}

// When the setting file is absent, it shows the missing path and returns nullptr instead of a
// window, because the constructor reads the link and root from that file.
QWidget* T_1066_scan_identity_doc_f::create(QWidget* parent) {
    if (!QFileInfo::exists(settingFilePath())) {
        interaction().showMessage(QStringLiteral("No File ") + lfcr + settingFilePath());
        return nullptr;
    }
    return new T_1066_scan_identity_doc_f(parent);
}

T_1066_scan_identity_doc_f::T_1066_scan_identity_doc_f(QWidget* parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("اسکن مدارک هویتی"));
    setLayoutDirection(Qt::RightToLeft);
    Write_Prog_Log(QString());
    Write_Prog_Log(QStringLiteral("FormCreate ... "));
    Write_Prog_Log(QString());
    // Holds the table 4241 rows for the last looked-up code. The grid, personFound, filePicture
    // and showFiledPicture all read its current row.
    m_found = new DataSet(QStringLiteral("CDS_4241_Per"), this);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PC_00"));
    auto* page = new QWidget(pages);
    auto button = [page](const char* name, const QString& caption) {
        return formButton(page, name, caption);
    };
    auto* scanButton = button("BB_Scan", QStringLiteral("اسکن"));
    auto* searchButton = button("BitBtn1", QStringLiteral("جستجو"));
    auto* registerButton = button("BitBtn2", QStringLiteral("ثبت"));
    auto* avatarButton = button("BB_save_avatar", QStringLiteral("ذخیره عکس "));
    auto* docButton = button("BB_Save_Image", QStringLiteral("ذخیره سند"));
    auto* editButton = button("BB_Test", QStringLiteral("ویرایش شخص"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {scanButton, searchButton, registerButton, avatarButton, docButton, editButton})
        buttons->addWidget(b);
    buttons->addStretch(1);

    m_fullName = contactBox(page, "E_FullName", QStringLiteral("Full Name"));
    m_fname = contactBox(page, "E_Fname", QStringLiteral("First Name"));
    m_lname = contactBox(page, "E_Lname", QStringLiteral("Last Name"));
    m_father = contactBox(page, "E_Father", QStringLiteral("Father"));
    m_nid = contactBox(page, "E_nid", QStringLiteral("National Code"));
    m_birthday = contactBox(page, "E_Birthday", QStringLiteral("Birthday"));
    m_validity = contactBox(page, "E_Validity_date", QStringLiteral("Validity date"));
    auto* fields = new QGridLayout;
    int row = 0;
    // Each box gets a label taken from its placeholder and has this window as its event filter, so
    // Enter presses reach eventFilter.
    for (QLineEdit* e : {m_fullName, m_fname, m_lname, m_father, m_nid, m_birthday, m_validity}) {
        fields->addWidget(new QLabel(e->placeholderText(), page), row, 0);
        fields->addWidget(e, row++, 1);
        e->installEventFilter(this);
    }
    auto check = [page](const char* name, const QString& caption) {
        auto* c = new QCheckBox(caption, page);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    m_newCopyProfile = check("CB_New_Copy_Profile", QStringLiteral("کپی  جدید در صورت وجود"));
    m_newCopyDoc = check("CB_New_Copy_Doc", QStringLiteral("کپی جدید در صورت وجود"));
    m_mainRootProfile = check("CB_Copy_Profile_To_main_root", QStringLiteral("کپی به  مسیر کلی"));
    m_mainRootDoc = check("CB_Copy_Doc_To_main_root", QStringLiteral("کپی  به مسیر اصلی"));
    // Main-root copies default to on and new copies to off. The setting file read below overrides
    // these only where it has a key.
    m_mainRootProfile->setChecked(true);
    m_mainRootDoc->setChecked(true);
    fields->addWidget(m_newCopyProfile, row, 0);
    fields->addWidget(m_mainRootProfile, row++, 1);
    fields->addWidget(m_newCopyDoc, row, 0);
    fields->addWidget(m_mainRootDoc, row++, 1);

    // Slot 0 holds the face (profile) picture and slot 1 the card (document) picture, matching
    // m_pictureData.
    for (int i = 0; i < 2; ++i) {
        m_pictures[i] = new QLabel(page);
        m_pictures[i]->setObjectName(i == 0 ? QStringLiteral("Image1") : QStringLiteral("Image2"));
        m_pictures[i]->setAlignment(Qt::AlignCenter);
        m_pictures[i]->setFrameShape(QFrame::Box);
        m_pictures[i]->setMinimumSize(i == 0 ? QSize(160, 200) : QSize(320, 200));
    }
    auto* middle = new QHBoxLayout;
    middle->addLayout(fields, 2);
    middle->addWidget(m_pictures[0], 1);
    middle->addWidget(m_pictures[1], 2);

    m_grid = new DataGrid(m_found, page);
    m_grid->setObjectName(QStringLiteral("DBG_4241"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(buttons);
    pageLayout->addLayout(middle);
    pageLayout->addWidget(m_grid, 1);
    pages->addTab(page, QStringLiteral("اسکن"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    pages->setCurrentIndex(0);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_1066_scan"));
    connect(addMenuItem(this, m_menu, "MN_ConfigFile", QStringLiteral("Config File")), &QAction::triggered, this,
            [this] { openOptionFile(formName, settingFilePath(), [this] { close(); }); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this] { m_menu->popup(QCursor::pos()); });
    connect(scanButton, &QPushButton::clicked, this, &T_1066_scan_identity_doc_f::scan);
    // Searches by the typed code and sets person_cp_to_edit, which is 0 unless exactly one row
    // comes back. It then shows both filed pictures of that person.
    connect(searchButton, &QPushButton::clicked, this, [this] {
        programState().person_cp_to_edit = findByCode(m_nid->text().trimmed());
        showFiledPicture(false);
        showFiledPicture(true);
    });
    connect(registerButton, &QPushButton::clicked, this, [this] { registerPerson(); });
    connect(avatarButton, &QPushButton::clicked, this, [this] { filePicture(true); });
    connect(docButton, &QPushButton::clicked, this, [this] { filePicture(false); });
    // The person editor opens only after a lookup or scan has left a nonzero person to edit.
    connect(editButton, &QPushButton::clicked, this, [] {
        if (programState().person_cp_to_edit != 0)
            Show_per_ui_fast_f();
    });

    mountWindow(this, parent);

    // Window placement comes from the size file that closeEvent writes.
    placeFromOptionFile(this, IniFile(sizeFilePath()));
    m_setting = std::make_unique<IniFile>(settingFilePath());
    Write_Prog_Log(settingFilePath());
    Write_Prog_Log(sizeFilePath());
    m_link = optionText(*m_setting, formSection, QStringLiteral("scan_web_service_link"), QString());
    m_imageRoot = optionText(*m_setting, formSection, QStringLiteral("MyImage_Path"), QString());
    const std::pair<QCheckBox*, const char*> checks[] = {{m_newCopyProfile, "CB_New_Copy_Profile"},
                                                         {m_newCopyDoc, "CB_New_Copy_Doc"},
                                                         {m_mainRootProfile, "CB_Copy_Profile_To_main_root"},
                                                         {m_mainRootDoc, "CB_Copy_Doc_To_main_root"}};
    // Each check box passes its current state as the default, so a missing key keeps the value set
    // above.
    for (const auto& [c, key] : checks)
        c->setChecked(optionBoolean(*m_setting, formSection, QLatin1String(key), c->isChecked()));
    Write_Prog_Log(QStringLiteral("scan_web_service_link"));
    Write_Prog_Log(m_link);
    Write_Prog_Log(QStringLiteral("test with postman"));
    Write_Prog_Log(QStringLiteral("MyImage_Path"));
    Write_Prog_Log(m_imageRoot);
    // An empty link or root is only reported. The window still opens, and filePicture and
    // showFiledPicture do nothing while the root is blank.
    if (m_link.isEmpty())
        interaction().showMessage(QStringLiteral("Not Found ") + lfcr + QStringLiteral("scan_web_service_link"));
    if (m_imageRoot.isEmpty())
        interaction().showMessage(QStringLiteral("Not Found ") + lfcr + QStringLiteral("MyImage_Path"));
    Write_Prog_Log(QString());
    Write_Prog_Log(QStringLiteral("End  FormCreate "));
    Write_Prog_Log(QString());
}

T_1066_scan_identity_doc_f::~T_1066_scan_identity_doc_f() {
    disconnectForDeletion(this);
}

QSize T_1066_scan_identity_doc_f::sizeHint() const {
    return QSize(980, 500);
}

// Any which other than 0 reads slot 1.
QByteArray T_1066_scan_identity_doc_f::pictureData(int which) const {
    return m_pictureData[which == 0 ? 0 : 1];
}

// which must be 0 or 1, because it indexes both arrays without a check. The bytes are kept even
// when they don't decode, so filePicture may still write them; only the label is cleared.
void T_1066_scan_identity_doc_f::setPicture(int which, const QByteArray& jpeg) {
    m_pictureData[which] = jpeg;
    QLabel* label = m_pictures[which];
    const QImage image = QImage::fromData(jpeg);
    if (image.isNull()) {
        label->clear();
        return;
    }
    // Scales to the label's present size and keeps the aspect ratio, so a 640x400 image in a
    // 320x200 label shows at 320x200.
    label->setPixmap(QPixmap::fromImage(image).scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Gathers the boxes as typed and trimmed, so hand edits made after a scan are what registerPerson
// sends.
CardScan T_1066_scan_identity_doc_f::typedCard() const {
    CardScan card;
    card.fullName = m_fullName->text().trimmed();
    card.fname = m_fname->text().trimmed();
    card.lname = m_lname->text().trimmed();
    card.father = m_father->text().trimmed();
    card.nid = m_nid->text().trimmed();
    card.birthday = m_birthday->text().trimmed();
    card.validity = m_validity->text().trimmed();
    return card;
}

// True only for exactly one row whose first column is cp. Zero rows, several rows, or a
// differently shaped answer all count as not found.
bool T_1066_scan_identity_doc_f::personFound() const {
    return m_found->isActive() && m_found->recordCount() == 1 && m_found->fieldCount() > 0 &&
           m_found->fieldDef(0).name == QLatin1String("cp");
}

int T_1066_scan_identity_doc_f::findByCode(const QString& nid) {
    // The national code names the person: it never reaches the log.
    ScopedLogSecret secret(nid);
    // Queries table 4241 with the session's prefix followed by the code and "1".
    openTable(*m_found, 4241, Login_Session().withPrefix({nid, QStringLiteral("1")}));
    if (hasRows(*m_found)) {
        m_grid->translateTitles();
        m_grid->setColumnWidths(100);
        // Whenever rows come back, columns 13 to 18 (six columns) are hidden.
        for (int c = 13; c < 19; ++c)
            m_grid->setColumnHidden(c, true);
    }
    if (!personFound())
        return 0;
    const int cp = currentText(*m_found, u"cp").trimmed().toInt();
    // The program's selected person is set only when found; otherwise selected cp keeps its
    // earlier value.
    programState().selected_cp = cp;
    programState().selected_np = currentText(*m_found, u"np");
    return cp;
}

// Asks for confirmation with the card's data. A no answer, or an operation 4242 result of zero or
// less, returns 0 and leaves selected cp alone. Otherwise the returned number is the new cp.
int T_1066_scan_identity_doc_f::registerPerson() {
    const CardScan card = typedCard();
    ScopedLogSecret secret(card.nid);
    if (!interaction().askYesNo(cardRegisterQuestion(card)))
        return 0;
    const qint64 cp = execOperation(4242, Login_Session().withPrefix(cardRegisterValues(card)));
    if (cp <= 0)
        return 0;
    programState().selected_cp = int(cp);
    return int(cp);
}

void T_1066_scan_identity_doc_f::scan() {
    Write_Prog_Log(m_link + QStringLiteral(" ..."));
    // The previous person and code are cleared first, so a failed scan can't leave them pointing
    // at someone else.
    programState().selected_cp = 0;
    programState().patient_nid.clear();
    for (QLineEdit* e : {m_fullName, m_fname, m_lname, m_father, m_nid, m_birthday, m_validity})
        e->clear();
    try {
        HttpClient::Call call;
        call.method = "GET";
        call.url = m_link;
        // Sends a GET to the configured link, and cardScanOfAnswer builds the card from the body.
        // Any Error from sending, parsing or writing jumps to the catch below.
        const CardScan card = cardScanOfAnswer(HttpClient::send(call).body);
        // The national code names the person: it never reaches the log.
        ScopedLogSecret secret(card.nid);
        setPicture(0, cardPictureAsJpeg(card.faceImage));
        setPicture(1, cardPictureAsJpeg(card.cardImage));
        m_fullName->setText(card.fullName);
        m_fname->setText(card.fname);
        m_lname->setText(card.lname);
        m_father->setText(card.father);
        m_nid->setText(card.nid);
        m_birthday->setText(card.birthday);
        m_validity->setText(card.validity);
        programState().patient_nid = card.nid;
        m_fullName->setFocus();
        Write_Prog_Log(QStringLiteral(" check to to find or insert ..."));
        Write_Prog_Log(card.nid);
        // With an unusable code, the boxes and pictures stay filled for hand correction, but no
        // lookup, registration or filing happens.
        if (!isScannedCodeUsable(card.nid)) {
            interaction().showMessage(
                QStringLiteral(" خطا در دریافت  10 کاراکتر  عددی کد ملی از  وب سرویس اسکنر  ") + lfcr + lfcr +
                QStringLiteral(" لطفا در صورت امکان کد ملی بصورت دستی ویرایش شود ") + lfcr + lfcr +
                QStringLiteral("NationalNumber"));
            m_nid->setFocus();
            return;
        }
        int registered = 0;
        // A person who is already found skips registration, and registered stays 0, so the editor
        // isn't opened below.
        if (findByCode(card.nid) == 0) {
            registered = registerPerson();
            if (registered > 0) {
                // Looking up again reloads m_found with the new person's row, which filePicture
                // needs for the cp, folders and file names.
                programState().person_cp_to_edit = findByCode(card.nid);
                m_fullName->setFocus();
            }
        }
        // Both pictures are filed only when the lookup or the registration above has selected a
        // person, the profile first and then the document.
        if (programState().selected_cp > 0) {
            filePicture(true);
            filePicture(false);
        }
        // Only a newly registered person opens the editor, using the cp that registration
        // returned.
        if (registered > 0) {
            programState().person_cp_to_edit = registered;
            Show_per_ui_fast_f();
        }
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
}

void T_1066_scan_identity_doc_f::filePicture(bool profile) {
    Write_Prog_Log(profile ? QStringLiteral("save_profile_picture with 4241 params ...  ")
                           : QStringLiteral("save_doc_picture with 4241 params ...  "));
    const QString nameField = profile ? QStringLiteral("pp_filename") : QStringLiteral("pd_filename");
    // Inactive data, or a single row without a file name, is reported as not found. Zero or
    // several rows pass this test and are dropped silently just below.
    if (!m_found->isActive() || (m_found->recordCount() == 1 && currentText(*m_found, nameField).trimmed().isEmpty())) {
        interaction().showMessage(QStringLiteral(" شخص پیدا نشده است "));
        return;
    }
    if (m_found->recordCount() != 1)
        return;
    const QByteArray jpeg = m_pictureData[profile ? 0 : 1];
    // Nothing is written for an empty picture slot, such as after a scan that returned no image,
    // or when there is no root.
    if (jpeg.isEmpty() || m_imageRoot.trimmed().isEmpty())
        return;
    const QString cp = currentText(*m_found, u"cp").trimmed();
    const QString fileName = currentText(*m_found, nameField).trimmed();
    // This name is used for an extra copy when the file already exists; for example, a profile
    // picture with next_filename 7 gives PP7.
    const QString nextName = (profile ? QStringLiteral("PP") : QStringLiteral("PD")) +
                             currentText(*m_found, u"next_filename").trimmed();
    // Folders and names come from the server: a folder outside the picture root, or a name
    // with folder parts, gets nothing written.
    const QString folder = pictureFolderUnder(
        m_imageRoot, currentText(*m_found, profile ? QStringLiteral("pp_path") : QStringLiteral("pd_path")));
    const QString mainFolder = pictureFolderUnder(m_imageRoot, currentText(*m_found, u"sub_path"));
    if (folder.isEmpty() || mainFolder.isEmpty() || !isPlainFileName(fileName)) {
        Write_Prog_Log(QStringLiteral("Refused picture folder or file name of 4241"));
        return;
    }
    Person_Folder_Path(m_imageRoot, cp.toInt());
    Write_Prog_Log(folder);
    // mkdir makes only the last folder level, so a missing parent leaves no folder and the check
    // below stops.
    QDir().mkdir(folder);
    if (!QFileInfo(folder).isDir()) {
        interaction().showMessage(QStringLiteral("No Folder  ") + lfcr + folder);
        return;
    }
    const QString file = childFilePath(folder, fileName);
    Write_Prog_Log(file);
    QCheckBox* newCopy = profile ? m_newCopyProfile : m_newCopyDoc;
    // An existing file is never overwritten. It gets a second copy under nextName only when New
    // Copy is checked; otherwise nothing is written to this folder.
    if (QFileInfo::exists(file)) {
        if (newCopy->isChecked() && isPlainFileName(nextName))
            writeJpeg(childFilePath(folder, nextName), jpeg);
    } else {
        writeJpeg(file, jpeg);
    }
    if ((profile ? m_mainRootProfile : m_mainRootDoc)->isChecked()) {
        const QString mainFile = childFilePath(mainFolder, fileName);
        Write_Prog_Log(profile ? QStringLiteral("copy profile picture to main to main root")
                               : QStringLiteral("copy doc picture to main to main root"));
        Write_Prog_Log(mainFile);
        // Only a copy not yet in the main folder is written and recorded with 4243, so repeated
        // filings add no database rows. The record comes after the write, and a failed write
        // throws before reaching it.
        if (!QFileInfo::exists(mainFile)) {
            QDir().mkpath(mainFolder);
            writeJpeg(mainFile, jpeg);
            Write_Prog_Log(QStringLiteral("Insert DB"));
            execOperation(4243, Login_Session().withPrefix(cardPictureRecordValues(cp, fileName)));
        }
    }
}

// Loads the filed picture of the current row into the matching slot, which also makes it the bytes
// that a later filePicture would write.
void T_1066_scan_identity_doc_f::showFiledPicture(bool profile) {
    Write_Prog_Log((profile ? QStringLiteral("show_profile_picture") : QStringLiteral("show_doc_picture")) +
                   QStringLiteral(" with 4241 params ...  "));
    const QString nameField = profile ? QStringLiteral("pp_filename") : QStringLiteral("pd_filename");
    const QString fileName = currentText(*m_found, nameField).trimmed();
    if (!personFound() || fileName.isEmpty() || m_imageRoot.trimmed().isEmpty())
        return;
    Person_Folder_Path(m_imageRoot, currentText(*m_found, u"cp").trimmed().toInt());
    const QString folder = pictureFolderUnder(
        m_imageRoot, currentText(*m_found, profile ? QStringLiteral("pp_path") : QStringLiteral("pd_path")));
    if (folder.isEmpty() || !isPlainFileName(fileName))
        return;
    // The folder is created even when only reading, but failing to open a missing file is only
    // logged.
    QDir().mkdir(folder);
    const QString file = childFilePath(folder, fileName);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        Write_Prog_Log((profile ? QStringLiteral("No File : ") : QStringLiteral("No File  :")) + file);
        return;
    }
    setPicture(profile ? 0 : 1, in.readAll());
}

void T_1066_scan_identity_doc_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show is logged; later shows return here.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    Write_Prog_Log(QString());
    Write_Prog_Log(QStringLiteral("FormShow ... "));
    Write_Prog_Log(QString());
    Write_Prog_Log(QString());
    Write_Prog_Log(QStringLiteral("End FormShow ... "));
    Write_Prog_Log(QString());
}

bool T_1066_scan_identity_doc_f::eventFilter(QObject* watched, QEvent* event) {
    // Only Enter presses are handled; every other event goes to QWidget.
    if (!isEnterPress(event))
        return QWidget::eventFilter(watched, event);
    // Enter in the code box records it as the patient code, looks it up if it passes
    // isTypedCodeSearchable, and moves focus to the birthday box.
    if (watched == m_nid) {
        programState().patient_nid = m_nid->text().trimmed();
        if (isTypedCodeSearchable(m_nid->text())) {
            programState().person_cp_to_edit = findByCode(m_nid->text().trimmed());
            showFiledPicture(false);
            showFiledPicture(true);
        }
        m_birthday->setFocus();
        return true;
    }
    // Enter in the last box asks to register the typed card.
    if (watched == m_validity) {
        registerPerson();
        return true;
    }
    const QList<QLineEdit*> chain{m_fullName, m_fname, m_lname, m_father, m_nid, m_birthday, m_validity};
    const int at = chain.indexOf(static_cast<QLineEdit*>(watched));
    if (at < 0)
        return QWidget::eventFilter(watched, event);
    // The nid and validity boxes are handled above, so at + 1 always stays inside the list; for
    // example, Enter in Father (index 3) focuses the code box.
    chain[at + 1]->setFocus();
    return true;
}

void T_1066_scan_identity_doc_f::closeEvent(QCloseEvent* event) {
    // closeModuleWindow gets the save step as a callback, which writes the window's placement to
    // the size file that the constructor reads.
    closeModuleWindow(this, event, [this] {
        Write_Prog_Log(QString());
        Write_Prog_Log(QStringLiteral("FormClose ... "));
        Write_Prog_Log(QString());
        IniFile size(sizeFilePath());
        writeWindowOptions(this, formName, size);
        Write_Prog_Log(QString());
        Write_Prog_Log(QStringLiteral("End FormClose  "));
        Write_Prog_Log(QString());
    });
}

} // namespace kv
