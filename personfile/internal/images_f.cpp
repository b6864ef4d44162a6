/*
 * Shows, uploads, edits and prints the pictures stored for one person. The person lives in the
 * function-local imagesPerson, taken from the program state on first show or from the quick-search
 * grid. loadPictures then opens the picture list with 2834 and the linked-services list with 2835.
 * Moving in the list shows the current picture, either from the web service on Port_04 or, in
 * folder mode, from a file in the person's folder under m_imagePath. The edit tab works on the
 * one-record m_record: insertRecord or updateRecord fills it, and saveRecord sends 2831 or 2832
 * and reloads. Rows marked in select_print are filtered and placed into a report template chosen
 * by their count.
 */
#include "personfile/internal/images_f.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/helpers.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"
#include "core/net/httpclient.h"
#include "core/net/spparam.h"
#include "core/report/reportengine.h"
#include "core/session/imageserver.h"
#include "core/session/optionfiles.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/imageview.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/quickperson.h"
#include "core/ui/reportprint.h"
#include "core/ui/windowparts.h"
#include "core/ui/workingrecord.h"
#include "core/ui/wraplayout.h"
#include "personfile/internal/contactkit.h"
#include "personfile/internal/mydocpanel.h"
#include "personfile/internal/personfilerules.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

const QString formName = QStringLiteral("images_f");

// Both helpers read the login session on each call, so every request carries the current user code
// and token.
QString userCode() {
    return Login_Session().userCodeText;
}

QString token() {
    return Login_Session().sessionToken;
}

// The message, a line break pair, then the path or file name that could not be found.
QString missingFileMessage(const QString& path) {
    return QStringLiteral("  عدم وجود فایل  \n\r") + path;
}

const QString selectPersonMessage = QStringLiteral(" لطفا شخص انتخاب شود ");

} // namespace

// Function-local static shared by every window of this class, so the chosen person outlives the
// window. cp 0 means no person, and every command that needs a person checks cp first.
Timages_f::Person& Timages_f::imagesPerson() {
    static Person person;
    return person;
}

Timages_f::Timages_f(QWidget* parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral(" تصاویر "));
    setLayoutDirection(Qt::RightToLeft);

    m_images = new DataSet(QStringLiteral("CDS_images"), this);
    m_services = new DataSet(QStringLiteral("CDS_images_reception_with_ext_id"), this);
    m_found = new DataSet(QStringLiteral("CDS_per"), this);
    m_record = new DataSet(QStringLiteral("CDS_UI"), this);
    // Field set of the one-record editor dataset. Some fields are bound to boxes below; the
    // others, such as id_images or pfile, are filled only from code through putValue.
    for (const QString& f : QStringList{"id_images", "sdate",  "cp",    "cp_expert", "c_insura", "cc",
                                        "ext_id",    "descr",  "pfile", "nfile",     "cfile",    "c_shift",
                                        "c_branch",  "UL",     "UR",    "LL",        "LR",       "ref_row"})
        m_record->addField(f);

    // Grid factory used for the found, picture and services grids: it names the grid, sets its
    // hint and gives it the info background.
    auto grid = [](DataSet* table, QWidget* parent, const char* name, const QString& hint) {
        auto* g = new DataGrid(table, parent);
        g->setObjectName(QLatin1String(name));
        g->setToolTip(hint);
        setBaseColour(g, infoBackground);
        return g;
    };

    // Top panel.
    m_top = new QWidget(this);
    m_top->setObjectName(QStringLiteral("Panel_Top"));
    m_search = new QLineEdit(m_top);
    m_search->setObjectName(QStringLiteral("E_Search_Per"));
    m_search->setToolTip(QStringLiteral("2467     جستجوی شخص"));
    m_search->setMinimumWidth(200);
    QPushButton* bbPrint =
        formButton(m_top, "BB_multi_print", QStringLiteral("Print"), QStringLiteral("Print"));
    QPushButton* bbMenu = formButton(m_top, "BB_Menu", QStringLiteral("..."));
    bbMenu->setFixedWidth(40);
    m_npBox = new QLineEdit(m_top);
    m_npBox->setObjectName(QStringLiteral("E_selected_np"));
    m_npBox->setReadOnly(true);
    m_npBox->setMinimumWidth(200);
    m_cpBox = new QLineEdit(m_top);
    m_cpBox->setObjectName(QStringLiteral("E_selected_cp"));
    m_cpBox->setReadOnly(true);
    m_cpBox->setMaximumWidth(100);
    auto* topLayout = new QHBoxLayout(m_top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{m_search, bbPrint, bbMenu, m_npBox, m_cpBox})
        topLayout->addWidget(w);
    topLayout->addStretch(1);

    // Middle: the picture and the record editor.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    auto* listPage = new QWidget(m_pages);
    listPage->setObjectName(QStringLiteral("TabSheet_List"));
    m_scroll = new QScrollArea(listPage);
    m_scroll->setObjectName(QStringLiteral("ScrollBox"));
    m_scroll->setAlignment(Qt::AlignCenter);
    // The label has no parent until setWidget hands it to the scroll area. With widgetResizable
    // off, it keeps the picture's size, so large pictures scroll instead of shrinking.
    m_img = new QLabel;
    m_img->setObjectName(QStringLiteral("Img"));
    m_img->setAlignment(Qt::AlignCenter);
    m_img->hide();
    // A double-click on the picture reaches eventFilter and toggles the full view.
    m_img->installEventFilter(this);
    m_scroll->setWidget(m_img);
    m_scroll->setWidgetResizable(false);
    m_wait = new QLabel(QStringLiteral("Please wait ... "), listPage);
    m_wait->setObjectName(QStringLiteral("Label_wait"));
    m_wait->hide();
    m_idLabel = new QLabel(listPage);
    m_idLabel->setObjectName(QStringLiteral("L_id_img"));
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(2, 2, 2, 2);
    auto* labels = new QHBoxLayout;
    labels->addWidget(m_idLabel);
    labels->addWidget(m_wait);
    labels->addStretch(1);
    listLayout->addLayout(labels);
    listLayout->addWidget(m_scroll, 1);
    // The person search grid lives on the list page, hidden until searchPerson finds rows and lays
    // it over the page.
    m_foundGrid = grid(m_found, listPage, "DBG_Per", QString());
    m_foundGrid->setAlternateMoneyGreen(true);
    m_foundGrid->hide();
    m_foundGrid->installEventFilter(this);
    m_pages->addTab(listPage, QStringLiteral("[ لیست ]"));

    auto* editPage = new QWidget(m_pages);
    editPage->setObjectName(QStringLiteral("TabSheet_Edit"));
    m_binder = new FieldBinder(m_record, this);
    auto* form = new QFormLayout;
    auto* teeth = new QHBoxLayout;
    // Creates a box on the edit page and binds it to the named m_record field; a width of 0 leaves
    // the width free.
    auto edit = [&](const char* name, const char* field, int width = 0) {
        auto* e = new QLineEdit(editPage);
        e->setObjectName(QLatin1String(name));
        if (width > 0)
            e->setMaximumWidth(width);
        m_binder->bind(e, QLatin1String(field));
        return e;
    };
    form->addRow(QStringLiteral("تاریخ"), edit("DBE_sdate", "sdate", 120));
    form->addRow(QStringLiteral("پزشک"), edit("DBE_cp_expert", "cp_expert", 120));
    form->addRow(QStringLiteral("بیمه"), edit("DBE_c_insura", "c_insura", 120));
    form->addRow(QStringLiteral("بخش"), edit("DBE_cc", "cc", 120));
    form->addRow(QStringLiteral("ext_id کد ارتباط "), edit("DBE_ext_id", "ext_id", 120));
    form->addRow(QStringLiteral("ref_row ردیف مراجعه"), edit("DBE_ref_row", "ref_row", 120));
    // Four boxes for the UR, UL, LR and LL fields; each shows its field name as a placeholder
    // while empty.
    for (const auto& [name, field] : {std::pair{"DBE_UR", "UR"}, std::pair{"DBE_UL", "UL"},
                                      std::pair{"DBE_LR", "LR"}, std::pair{"DBE_LL", "LL"}})
    {
        QLineEdit* box = edit(name, field, 100);
        box->setPlaceholderText(QLatin1String(field));
        teeth->addWidget(box);
    }
    teeth->addStretch(1);
    form->addRow(QStringLiteral("دندان"), teeth);
    form->addRow(QStringLiteral("شرح"), edit("DBE_descr", "descr"));
    // The insert, update, save and cancel buttons live in m_editState, which also remembers
    // whether the editor is updating an existing row.
    RecordEdit& recordButtons = m_editState;
    recordButtons.insert =
        formButton(editPage, "BB_Insert", QStringLiteral("Insert"), QStringLiteral("Insert Add"));
    QPushButton* bbDel = formButton(editPage, "BB_Del", QStringLiteral("Delete"), QStringLiteral("Delete"));
    recordButtons.update =
        formButton(editPage, "BB_update", QStringLiteral("Update"), QStringLiteral("Update Edit"));
    recordButtons.save = formButton(editPage, "BB_Save", QStringLiteral("ذخيره (F8)"));
    recordButtons.cancel = formButton(editPage, "BB_Cancel", QStringLiteral("لغو تغييرات (F9)"));
    auto* recordCount = new QLabel(QStringLiteral("-----"), editPage);
    recordCount->setObjectName(QStringLiteral("L_Record_Count"));
    auto* buttons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{recordButtons.insert, bbDel, recordButtons.update,
                                                      recordButtons.save, recordButtons.cancel, recordCount})
        buttons->addWidget(w);
    buttons->addStretch(1);
    auto* editLayout = new QVBoxLayout(editPage);
    editLayout->addLayout(form);
    editLayout->addLayout(buttons);
    editLayout->addStretch(1);
    m_pages->addTab(editPage, QStringLiteral(" [ اضافه / ویرایش] "));

    // Bottom: the picture list and the linked services.
    m_bottom = new QWidget(this);
    m_bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    m_imagesGrid = grid(m_images, m_bottom, "DBG_images", QStringLiteral("2834"));
    m_imagesGrid->setAlternateMoneyGreen(true);
    // Colours whole rows sky blue when their select_print value is marked. The field index is
    // looked up on each call, so a list without that column is left uncoloured.
    m_imagesGrid->setCellColour([](const DataSet& table, int row, int) -> std::optional<QColor> {
        const int field = table.fieldIndex(u"select_print");
        if (field >= 0 && isMarked(table.valueAt(row, field)))
            return skyBlue;
        return std::nullopt;
    });
    m_servicesGrid = grid(m_services, m_bottom, "DBG_images_reception_with_ext_id",
                          QStringLiteral(" 2835   لیست سرویس های داده شده مرتبط با تصاویر  "));
    m_servicesGrid->hide();
    auto* bottomLayout = new QVBoxLayout(m_bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(m_imagesGrid);
    bottomLayout->addWidget(m_servicesGrid);
    m_bottom->setFixedHeight(220);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_top);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_bottom);

    // The menu.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM"));
    // Adds a named menu action with optional shortcut keys and connects its trigger to the given
    // slot.
    auto item = [this](QMenu* menu, const char* name, const QString& text, const QKeySequence& keys, auto slot) {
        QAction* action = addMenuItem(this, menu, name, text, keys);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    item(m_menu, "MN_Insert_Image", QStringLiteral("اضافه تصویر"), QKeySequence(Qt::Key_F5),
         [this] { uploadPicture(); });
    item(m_menu, "N_Show_Image", QStringLiteral("نمایش تصویر"), QKeySequence(Qt::CTRL | Qt::Key_Return),
         [this] { Show_Current_Image(); });
    item(m_menu, "selectprint1", QStringLiteral("Select Print"), QKeySequence(Qt::ALT | Qt::Key_S),
         [this] { toggleMark(); });
    QMenu* print = m_menu->addMenu(QStringLiteral("Print"));
    print->setObjectName(QStringLiteral("P_Print"));
    QMenu* print1 = print->addMenu(QStringLiteral("1"));
    item(print1, "MN_Print_1_Show", QStringLiteral("Show"), QKeySequence(Qt::ALT | Qt::Key_P),
         [this] { printMarked(ReportPreview); });
    item(print1, "MN_Print_1_Desgin", QStringLiteral("Desgin"), {}, [this] { printMarked(ReportDesign); });
    // Prints directly to the target with a one-picture template. It uses the list's first row as
    // it stands, not the marked rows.
    item(print1, "MN_Print_1_Target", QStringLiteral("Target"), {},
         [this] { Print_Images(1, ReportOpenFolder); });
    QMenu* exportMenu = m_menu->addMenu(QStringLiteral("Export  Image"));
    exportMenu->setObjectName(QStringLiteral("ExportImage1"));
    item(exportMenu, "MN_Export_Image_1", QStringLiteral("1"), {}, [this] { exportPicture(); });
    item(m_menu, "ConfigFile1", QStringLiteral("Config File"), {},
         [this] { openOptionFile(formName, m_option->fileName(), [this] { close(); }); });
    QAction* showMenu = item(m_menu, "MN_Show_Menu", QStringLiteral("نمایش منو"), QKeySequence(Qt::Key_F1),
                             [this] { m_menu->popup(mapToGlobal(QPoint(10, 50))); });
    QAction* exitItem = item(m_menu, "MN_Exit", QStringLiteral("خروج"), QKeySequence(Qt::Key_Escape),
                             [this] { close(); });
    showMenu->setVisible(false);
    exitItem->setVisible(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this] { m_menu->popup(QCursor::pos()); });

    // Commands.
    connect(bbMenu, &QPushButton::clicked, this, [this] { m_menu->popup(QCursor::pos()); });
    connect(bbPrint, &QPushButton::clicked, this, [this] { printMarked(ReportPreview); });
    connect(recordButtons.insert, &QPushButton::clicked, this, [this] { insertRecord(); });
    connect(recordButtons.update, &QPushButton::clicked, this, [this] { updateRecord(); });
    connect(recordButtons.save, &QPushButton::clicked, this, [this] { saveRecord(); });
    connect(recordButtons.cancel, &QPushButton::clicked, this, [this] { cancelRecord(); });
    connect(m_foundGrid, &DataGrid::activated, this, [this] { choosePerson(); });
    // Activating a row shows its picture and, when the row has an id, copies it into the editor
    // ready for an update.
    connect(m_imagesGrid, &DataGrid::activated, this, [this] {
        Show_Current_Image();
        if (m_images->isActive() && !currentText(*m_images, u"id_images").isEmpty())
            copyRowToRecord();
    });
    connect(m_servicesGrid, &DataGrid::activated, this, [this] { filterByService(); });
    // Every change of the current picture row runs listMoved, which clears the old picture first.
    connect(m_images, &DataSet::currentChanged, this, [this] { listMoved(); });
    m_search->installEventFilter(this);
    // The editor starts with its record buttons in the idle state; insertRecord and updateRecord
    // switch them on.
    recordButtons.setButtons(false);

    mountWindow(this, parent);

    // The form option file.
    m_option = std::make_unique<IniFile>(windowOptionFilePath(formName));
    // Default picture folder under the user's home. It and the flags below are replaced only when
    // the stored placement was read. The option keys, including the spelling Enabeld, must match
    // the ones closeEvent writes.
    m_imagePath = QDir::homePath() + QStringLiteral("/MyKv/MyDoc/MyImage");
    if (placeFromOptionFile(this, *m_option)) {
        const QString folder = QStringLiteral("Load_Images_Direct_From_Folder");
        m_folderMode = optionBoolean(*m_option, folder, QStringLiteral("Enabeld"), false);
        m_imagePath = optionText(*m_option, folder, QStringLiteral("MyImage_Path"), m_imagePath);
        m_showOnScroll = optionBoolean(*m_option, QStringLiteral("Show_Images_AfterScroll_CDS_images"),
                                       QStringLiteral("Enabeld"), true);
        m_openWithDefault = optionBoolean(*m_option, QStringLiteral("Open_Images_with_default_Windows_program"),
                                          QStringLiteral("Enabeld"), false);
        m_servicesGrid->setVisible(optionBoolean(*m_option, QStringLiteral("DBG_images_reception_with_ext_id"),
                                                 QStringLiteral("Visible"), false));
    }
    m_pages->setCurrentIndex(0);
    if (m_folderMode)
        Write_Prog_Log(QStringLiteral("Load_Images_Direct_From_Folder  ") + m_imagePath);
    else
        Write_Prog_Log(QStringLiteral("Show_Image_From_Web_Service  ") + clientConfig().port(QStringLiteral("Port_04")) +
                       QStringLiteral("id=1"));
    Write_Prog_Log(m_showOnScroll ? QStringLiteral("Show_Images_AfterScroll_CDS_images")
                                  : QStringLiteral("Dblclick on DBGrid_Image To Show Image "));
}

Timages_f::~Timages_f() {
    disconnectForDeletion(this);
}

QSize Timages_f::sizeHint() const {
    return QSize(1000, 640);
}

// Runs its work on the first show only. It resets the editor record, takes the person selected
// elsewhere into imagesPerson and the two read-only boxes, and loads the lists only for a person
// with a positive cp and a name.
void Timages_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    setWindowTitle(QStringLiteral(" تصاویر "));
    dropRecord(*m_record);
    startRecordEdit(*m_record);
    Person& person = imagesPerson();
    takeSelectedPerson(person, m_cpBox, m_npBox);
    if (person.cp > 0 && !person.np.isEmpty())
        loadPictures();
}

// Titles and widths are set only for lists that returned rows. Picture columns are 80 wide with
// column 3 at 300; service columns are 100 wide with column 2 at 300.
void Timages_f::titleLists() {
    if (hasRows(*m_images)) {
        m_imagesGrid->translateTitles();
        m_imagesGrid->setColumnWidths(80, {{3, 300}});
    }
    if (hasRows(*m_services)) {
        m_servicesGrid->translateTitles();
        m_servicesGrid->setColumnWidths(100, {{2, 300}});
    }
}

// Loads both lists for imagesPerson. The picture list also gets the server date.
void Timages_f::loadPictures() {
    const QString cp = QString::number(imagesPerson().cp);
    // A new list drops the linked-services filter.
    m_images->setFiltered(false);
    openTable(*m_images, 2834, pictureListParam(cp, programState().serverDate, userCode()));
    openTable(*m_services, 2835, personPicturesParam(cp, userCode()));
    titleLists();
}

// After an upload only the picture list is reloaded, through operation 2838; the services list
// keeps its rows.
void Timages_f::loadAfterUpload() {
    m_images->setFiltered(false);
    openTable(*m_images, 2838, personPicturesParam(QString::number(imagesPerson().cp), userCode()));
    titleLists();
}

// Searches with the text of the search box. When quickPersonSearch returns false, nothing changes.
// The grid is laid over the list page, 20 pixels shorter than the page but at least 40 high: a
// 300-pixel page gives 280, and a 50-pixel page gives 40. It is shown and focused only when rows
// came back.
void Timages_f::searchPerson() {
    if (!quickPersonSearch(*m_found, m_search->text()))
        return;
    QWidget* page = m_foundGrid->parentWidget();
    m_foundGrid->setGeometry(0, 0, page->width(), qMax(40, page->height() - 20));
    if (hasRows(*m_found)) {
        m_foundGrid->translateTitles();
        m_foundGrid->setColumnWidths(100);
        m_pages->setCurrentIndex(0);
        m_foundGrid->show();
        m_foundGrid->raise();
        m_foundGrid->setFocus();
    }
}

// Replaces the current person with the chosen search row. The old list and picture are cleared
// first, so no picture of the previous person stays on screen. The choice goes into the program
// state too, so other windows see the same person.
void Timages_f::choosePerson() {
    if (!hasRows(*m_found))
        return;
    const QString cp = currentText(*m_found, u"cp");
    const QString np = currentText(*m_found, u"np");
    m_images->close();
    m_img->hide();
    m_idLabel->clear();
    m_cpBox->setText(cp);
    m_npBox->setText(np);
    programState().selected_cp = cp.trimmed().toInt();
    programState().selected_np = np;
    imagesPerson() = Person{programState().selected_cp, np};
    m_search->clear();
    m_search->setFocus();
    m_foundGrid->hide();
    if (imagesPerson().cp > 0)
        loadPictures();
}

// With m_showOnScroll off, a moved row shows nothing until the row is activated in the grid.
void Timages_f::listMoved() {
    m_img->hide();
    m_idLabel->clear();
    if (m_showOnScroll)
        Show_Current_Image();
}

// Shows the picture of the current list row. A row that rowHasPicture rejects clears the picture
// and its label. A web request error is shown but the window stays usable. In folder mode, a
// trimmed path shorter than 4 characters, such as C:/, is refused. The label with id, date and
// file name is set after each attempt.
void Timages_f::Show_Current_Image() {
    if (!hasRows(*m_images))
        return;
    const QString id = currentText(*m_images, u"id_images");
    const QString nfile = currentText(*m_images, u"nfile");
    const QString cp = currentText(*m_images, u"cp");
    if (!rowHasPicture(id, nfile)) {
        m_img->hide();
        m_idLabel->clear();
        return;
    }
    m_wait->show();
    if (!m_folderMode) {
        try {
            Show_Image_From_Web_Service(clientConfig().port(QStringLiteral("Port_04")), QStringLiteral("1"), cp, id,
                                        token(), userCode(), m_img);
        } catch (const Error& e) {
            // A failed request is reported; the window stays usable.
            interaction().showError(e.message());
        }
        m_img->adjustSize();
    } else if (m_imagePath.trimmed().size() < 4) {
        interaction().showMessage(QStringLiteral("MyImage_Path     مسیر تصاویر معتبر نیست   "));
    } else {
        showFolderPicture(cp, nfile);
    }
    m_wait->hide();
    m_idLabel->setText(pictureLabel(id, currentText(*m_images, u"sdate"), nfile));
}

// Loads nfile from the person's folder under m_imagePath. m_currentImageFile keeps the full path,
// and toggleFullView uses it to open the file outside the program. An empty folder from
// Person_Folder_Path leaves the path empty, and the message then names only nfile. Each failure is
// shown and returns false, leaving the previous picture in place.
bool Timages_f::showFolderPicture(const QString& cp, const QString& nfile) {
    const QString root = m_imagePath.trimmed();
    // A file name from the server only names a file inside the person's folder.
    if (!isPlainFileName(nfile)) {
        interaction().showMessage(missingFileMessage(nfile));
        return false;
    }
    const QString folder = Person_Folder_Path(root, cp.trimmed().toInt());
    m_currentImageFile = folder.isEmpty() ? QString() : folder + QLatin1Char('/') + nfile;
    Write_Prog_Log(QStringLiteral("-"));
    Write_Prog_Log(QStringLiteral("Show_Images_Direct_From_Folder   ") + root + QStringLiteral("  ") + nfile +
                   QStringLiteral("  ") + m_currentImageFile);
    Write_Prog_Log(QStringLiteral("-"));
    if (m_currentImageFile.isEmpty() || !QFileInfo::exists(m_currentImageFile)) {
        interaction().showMessage(missingFileMessage(m_currentImageFile.isEmpty() ? nfile : m_currentImageFile));
        return false;
    }
    QPixmap picture;
    if (!picture.load(m_currentImageFile)) {
        interaction().showError(QStringLiteral("Not a picture: ") + m_currentImageFile);
        return false;
    }
    m_img->setPixmap(picture);
    m_img->adjustSize();
    m_img->show();
    return true;
}

// Gets the picture of list row row, counted from 0, for printing, without touching the screen. A
// field missing from the list reads as an empty string. Each failure is reported to the user and
// gives nullopt, and Print_Images then leaves that place empty.
std::optional<QImage> Timages_f::rowPicture(int row) {
    const auto value = [&](QStringView field) {
        const int index = m_images->fieldIndex(field);
        return index < 0 ? QString() : m_images->valueAt(row, index);
    };
    const QString id = value(u"id_images");
    const QString nfile = value(u"nfile");
    const QString cp = value(u"cp");
    if (!m_folderMode) {
        try {
            return fetchImageFromWebService(clientConfig().port(QStringLiteral("Port_04")), QStringLiteral("1"), cp,
                                            id, token(), userCode());
        } catch (const Error& e) {
            interaction().showError(e.message());
            return std::nullopt;
        }
    }
    if (!isPlainFileName(nfile)) {
        interaction().showMessage(missingFileMessage(nfile));
        return std::nullopt;
    }
    const QString folder = Person_Folder_Path(m_imagePath.trimmed(), cp.trimmed().toInt());
    const QString file = folder.isEmpty() ? QString() : folder + QLatin1Char('/') + nfile;
    QImage image;
    if (file.isEmpty() || !image.load(file)) {
        interaction().showMessage(missingFileMessage(file.isEmpty() ? nfile : file));
        return std::nullopt;
    }
    return image;
}

// Starts a new picture record. It needs a chosen person; without one it sends the user back to the
// search box. The record is prefilled with the server date, the person and, when one is selected,
// the expert. forget makes the next save an insert.
void Timages_f::insertRecord() {
    if (imagesPerson().cp < 1) {
        interaction().showMessage(selectPersonMessage);
        m_search->setFocus();
        return;
    }
    dropRecord(*m_record);
    startRecordEdit(*m_record);
    putValue(*m_record, QStringLiteral("sdate"), programState().serverDate);
    putValue(*m_record, QStringLiteral("cp"), QString::number(imagesPerson().cp));
    if (programState().selected_cp_expert > 0)
        putValue(*m_record, QStringLiteral("cp_expert"), QString::number(programState().selected_cp_expert));
    m_editState.forget();
    m_editState.setButtons(true);
}

// Copies the current list row into a fresh editor record, limited to the fields
// pictureRowCopyFields returns.
void Timages_f::copyRowToRecord() {
    dropRecord(*m_record);
    startRecordEdit(*m_record);
    for (const QString& field : pictureRowCopyFields())
        putValue(*m_record, field, currentText(*m_images, field));
    // The row's own file name goes back with an edit, so the picture keeps its file.
    putValue(*m_record, QStringLiteral("nfile"), currentText(*m_images, u"nfile"));
}

// Loads the current row into the editor and records its id_images through changing, so saveRecord
// takes the update branch. It then switches to the edit tab at index 1.
void Timages_f::updateRecord() {
    if (!hasRows(*m_images))
        return;
    copyRowToRecord();
    m_editState.changing(currentText(*m_images, u"id_images").toInt());
    m_pages->setCurrentIndex(1);
    if (auto* descr = findChild<QLineEdit*>(QStringLiteral("DBE_descr")))
        descr->setFocus();
    m_editState.setButtons(true);
}

// Reads the editor values in pictureRecordFields order and, after confirmation, updates the
// remembered row with 2832 or inserts with 2831. A result below 1 leaves the editor and its
// buttons as they are, with focus on the description, so the user can correct the record. Success
// reloads the lists and resets the editor.
void Timages_f::saveRecord() {
    const QStringList values = valuesOf(*m_record, pictureRecordFields());
    qint64 result = 0;
    if (m_editState.updating()) {
        if (!interaction().askYesNo(QStringLiteral("  update Record ? : ")))
            return;
        result = execOperation(
            2832, pictureUpdateParam(QString::number(m_editState.editedKey), values, userCode()));
    } else {
        const QString question = Translate_Text(QStringLiteral("Insert Record"), Login_Session().languageCode) +
                                 QStringLiteral("\n\r\n\r") + imagesPerson().np + QStringLiteral("\n\r\n\r?");
        if (!interaction().askYesNo(question))
            return;
        result = execOperation(2831, pictureInsertParam(values, userCode()));
    }
    if (result < 1) {
        if (auto* descr = findChild<QLineEdit*>(QStringLiteral("DBE_descr")))
            descr->setFocus();
        return;
    }
    if (imagesPerson().cp > 0)
        loadPictures();
    m_editState.setButtons(false);
    m_imagesGrid->setFocus();
    m_editState.forget();
    dropRecord(*m_record);
}

// Throws away the editor record and returns to insert mode with the record buttons off.
void Timages_f::cancelRecord() {
    dropRecord(*m_record);
    m_editState.forget();
    m_editState.setButtons(false);
}

// Uploads one JPEG for the chosen person through the service on Port_03. The file is shown in the
// picture label before sending, if it loads. A send error is shown and stops; an empty answer
// stops without a message. Otherwise the list is reloaded, and an empty list after that is
// reported as a send failure.
void Timages_f::uploadPicture() {
    if (imagesPerson().cp <= 0) {
        interaction().showMessage(selectPersonMessage);
        m_search->setFocus();
        return;
    }
    const QString file = interaction().chooseOpenFile(
        QString(), QString(), QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
    if (file.isEmpty())
        return;
    QPixmap picture;
    if (picture.load(file)) {
        m_img->setPixmap(picture);
        m_img->adjustSize();
    }
    QString answer;
    try {
        answer = Send_Image_To_Web_Service(clientConfig().port(QStringLiteral("Port_03")), file,
                                           QString::number(imagesPerson().cp), token(), userCode());
    } catch (const Error& e) {
        interaction().showError(e.message());
        return;
    }
    if (answer.isEmpty())
        return;
    loadAfterUpload();
    if (!hasRows(*m_images))
        interaction().showMessage(QStringLiteral(" خطای ارسال فایل "));
}

// Saves the displayed picture as JPG into a per-person folder under the program folder, created if
// missing. The file name comes from cp and the current time. The folder is opened even when there
// was no picture to save.
void Timages_f::exportPicture() {
    if (!m_images->isActive()) {
        interaction().showMessage(QStringLiteral(" Table not active "));
        return;
    }
    const QString cp = currentText(*m_images, u"cp");
    if (cp.isEmpty()) {
        interaction().showMessage(QStringLiteral(" no record "));
        return;
    }
    const QString folder = pictureExportFolder(clientConfig().programFolder, cp);
    QDir().mkpath(folder);
    if (m_img->isVisible() || !m_img->pixmap().isNull()) {
        if (!m_img->pixmap().isNull())
            m_img->pixmap().save(folder + QLatin1Char('/') + pictureExportFileName(cp, QDateTime::currentDateTime()),
                                 "JPG");
    }
    interaction().openPath(folder);
}

// Flips select_print on the current row and posts it at once, so the row colour and printMarked
// see the change.
void Timages_f::toggleMark() {
    if (!hasRows(*m_images) || !m_images->hasField(u"select_print"))
        return;
    const int field = m_images->fieldIndex(u"select_print");
    m_images->edit();
    m_images->setValue(field, toggledMark(m_images->value(field)));
    m_images->post();
}

// Prints only the marked rows. It filters the list on select_print equal to 1, then recordCount
// gives the number marked. sheetCount decides between no marks, too many marks and printing that
// many.
void Timages_f::printMarked(int mode) {
    if (!m_images->isActive() || !m_images->hasField(u"select_print")) {
        interaction().showMessage(QString::fromUtf8(noneMarkedMessage()));
        return;
    }
    m_images->setFilter(Filter::eq(QStringLiteral("select_print"), QStringLiteral("1")));
    m_images->setFiltered(true);
    const int marked = m_images->recordCount();
    switch (sheetCount(marked)) {
    case SheetCount::NoneMarked:
        interaction().showMessage(QString::fromUtf8(noneMarkedMessage()));
        break;
    case SheetCount::TooMany:
        interaction().showMessage(QString::fromUtf8(tooManyMarkedMessage()));
        break;
    case SheetCount::Print:
        Print_Images(marked, mode);
        break;
    }
    // After design the list stays on the marked rows until it is loaded again.
    if (mode != ReportDesign || sheetCount(marked) != SheetCount::Print)
        m_images->setFiltered(false);
}

// The template file is chosen by the picture count. The callback fills picture places 1 to rows
// from list rows 0 to rows-1. rows never exceeds the list, so a count of 4 over a 3-row list fills
// three places. Only places the template could not take are listed; pictures that failed to load
// were already reported by rowPicture.
void Timages_f::Print_Images(int pictures, int mode) {
    const QString fileName = sheetTemplateName(pictures);
    Print_Report(clientConfig().programFolder, QStringLiteral("FR"), QStringLiteral("Images"), mode, fileName,
                 [this, pictures, &fileName](Report& report) {
                     QStringList missing;
                     const int rows = qMin(pictures, m_images->recordCount());
                     for (int i = 1; i <= rows; ++i) {
                         const std::optional<QImage> picture = rowPicture(i - 1);
                         if (picture && !report.setPicture(sheetPictureObject(i), *picture))
                             missing << sheetPictureObject(i);
                     }
                     // The pictures with no place in the template are named, not lost silently.
                     if (!missing.isEmpty())
                         interaction().showMessage(sheetMissingObjectsText(fileName, missing));
                 });
}

// Narrows the picture list to pictures whose ext_id equals the chosen service's id_reception. The
// next loadPictures or upload drops this filter.
void Timages_f::filterByService() {
    if (!hasRows(*m_images) || !hasRows(*m_services))
        return;
    m_images->setFilter(Filter::eq(QStringLiteral("ext_id"), currentText(*m_services, u"id_reception")));
    m_images->setFiltered(true);
}

// In folder mode with m_openWithDefault, the last file shown is opened outside the program, and
// the window stays as it is. Otherwise each call flips between a maximized window with only the
// picture tabs and the normal window with its top and bottom panels.
void Timages_f::toggleFullView() {
    if (m_folderMode && m_openWithDefault) {
        if (QFileInfo::exists(m_currentImageFile))
            interaction().openPath(m_currentImageFile);
        else
            interaction().showMessage(missingFileMessage(m_currentImageFile));
        return;
    }
    m_fullView = !m_fullView;
    if (m_fullView)
        showMaximized();
    else
        showNormal();
    m_top->setVisible(!m_fullView);
    m_bottom->setVisible(!m_fullView);
}

// Enter in a non-empty search box runs the search and is consumed; with an empty box the key
// passes on. The found grid hides when it loses focus, and a picture double-click is consumed
// after toggling the full view.
bool Timages_f::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_search && isEnterPress(event) && !m_search->text().trimmed().isEmpty()) {
        searchPerson();
        return true;
    }
    if (watched == m_foundGrid && event->type() == QEvent::FocusOut)
        m_foundGrid->hide();
    if (watched == m_img && event->type() == QEvent::MouseButtonDblClick) {
        toggleFullView();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Writes each flag as -1 or 0 under the same keys the constructor reads. isVisibleTo keeps the
// services grid setting correct even while the window is being hidden on close.
void Timages_f::closeEvent(QCloseEvent* event) {
    closeModuleWindow(this, event, [this] {
        writeWindowOptions(this, formName, *m_option, [this] {
            const QString folder = QStringLiteral("Load_Images_Direct_From_Folder");
            m_option->writeInteger(folder, QStringLiteral("Enabeld"), m_folderMode ? -1 : 0);
            m_option->writeString(folder, QStringLiteral("MyImage_Path"), m_imagePath);
            m_option->writeInteger(QStringLiteral("Show_Images_AfterScroll_CDS_images"),
                                   QStringLiteral("Enabeld"), m_showOnScroll ? -1 : 0);
            m_option->writeInteger(QStringLiteral("Open_Images_with_default_Windows_program"),
                                   QStringLiteral("Enabeld"), m_openWithDefault ? -1 : 0);
            m_option->writeInteger(QStringLiteral("DBG_images_reception_with_ext_id"),
                                   QStringLiteral("Visible"), m_servicesGrid->isVisibleTo(this) ? -1 : 0);
        });
    });
}

} // namespace kv
