/*
 * Builds and drives the desk's picture page. Its parts are a two-row toolbar, a thumbnail grid
 * with print marks, a large picture view and an optional grid, all over one DataSet, m_images.
 * Loading fills m_images with the person's picture list and draws thumbnails and the large picture
 * from files in the person's folder under MyImage_Path; each move of the current row redraws the
 * large view unless m_loading is set. New pictures from a scanner, a webcam or a file are recorded
 * on the server and the list is then reloaded. A local selected column holds the marks that drive
 * multi-picture printing and the two-picture view.
 */
#include "desk/internal/deskimages.h"

#include "core/base/clientconfig.h"
#include "core/base/helpers.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/net/gateway.h"
#include "core/net/spparam.h"
#include "core/report/reportengine.h"
#include "core/session/credentialstore.h"
#include "core/session/imageserver.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/openers.h"
#include "core/ui/reportprint.h"
#include "core/ui/application.h"
#include "core/ui/windowparts.h"
#include "desk/desk.h"
#include "desk/internal/deskconfig.h"
#include "desk/internal/imagerules.h"
#include "desk/internal/picturecapture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace kv {

namespace {

// The line break used in message texts, written as LF then CR. sendPicture strips it from the
// upload result before logging it.
const QString br = QStringLiteral("\n\r");
// The thumbnail edge in pixels. The thumbnail box width is derived from it: 3 * (140 + 12) + 80 =
// 536.
constexpr int thumbSize = 140;

// The trimmed MyImage_Path. Callers treat a root shorter than 4 characters as unusable.
QString imageRoot() {
    return deskSettings().MyImage_Path.path.trimmed();
}

// The picture file of a list row, or "" when its name may not name a file.
QString pictureFile(const QString& root, const QString& cp, const QString& nfile) {
    // The person code is converted with toInt, so text that is not a number becomes 0. When no
    // folder is found the result is also empty, and callers handle that like a bad name.
    const QString folder = Person_Folder_Path(root, cp.toInt());
    return folder.isEmpty() ? QString() : childFilePath(folder, nfile);
}

// An empty thumbnail keeps its place: positions are never closed up.
void retainPlace(QWidget* w) {
    // A hidden widget keeps its grid cell this way, so thumbnail i stays at row i/3, column i%3
    // whether or not its neighbours are shown.
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

} // namespace

// Starts quenzo.exe from the program folder with the person code and the flag as arguments. A code
// of zero or less starts nothing.
void startCameraProgram(int cp, const QString& flag) {
    if (cp <= 0)
        return;
    interaction().startProgram(clientConfig().programFolder + QStringLiteral("quenzo.exe"),
                               {QString::number(cp), flag});
}

// refRow is stored here and called on each Load_Reception_Images call to learn the current
// reception row; it is not called while the page is being built.
DeskImagePage::DeskImagePage(std::function<int()> refRow, QWidget* parent)
    : QWidget(parent), m_refRow(std::move(refRow)) {
    setObjectName(QStringLiteral("Panel_Images"));
    m_images = new DataSet(this);
    m_images->setObjectName(QStringLiteral("CDS_images"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* topPanel = new QWidget(this);
    topPanel->setObjectName(QStringLiteral("Panel_Image_Top"));
    // Two rows, so the page never widens the desk beyond the screen: the
    // picture sources and files above, the view and print controls below.
    auto* rows = new QVBoxLayout(topPanel);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    auto* bar = new QHBoxLayout;
    auto* viewBar = new QHBoxLayout;
    rows->addLayout(bar);
    rows->addLayout(viewBar);
    auto* scanner = new QPushButton(QStringLiteral("Scan"), this);
    scanner->setObjectName(QStringLiteral("BB_Scanner"));
    scanner->setToolTip(QStringLiteral(" اضافه تصویر جدید از اسکنر"));
    connect(scanner, &QPushButton::clicked, this, &DeskImagePage::BB_ScannerClick);
    auto* webcam = new QPushButton(QStringLiteral("Wcam"), this);
    webcam->setObjectName(QStringLiteral("BB_Web_Cam"));
    webcam->setToolTip(QStringLiteral(" اضافه تصویر جدید از وب کم"));
    connect(webcam, &QPushButton::clicked, this, &DeskImagePage::BB_Web_CamClick);
    auto* add = new QPushButton(QStringLiteral("File"), this);
    add->setObjectName(QStringLiteral("BB_add_Image"));
    add->setToolTip(QStringLiteral("اضافه تصویر جدید از مسیر"));
    connect(add, &QPushButton::clicked, this, &DeskImagePage::BB_add_ImageClick);
    auto* refresh = new QPushButton(QStringLiteral("Refresh"), this);
    refresh->setObjectName(QStringLiteral("BB_refresh_image"));
    refresh->setToolTip(QStringLiteral("بروز کردن "));
    connect(refresh, &QPushButton::clicked, this, &DeskImagePage::BB_refresh_imageClick);
    m_waitButton = new QPushButton(QStringLiteral("Wait ..."), this);
    m_waitButton->setObjectName(QStringLiteral("BB_Wait_For_Image"));
    m_waitButton->setToolTip(QStringLiteral("انتظار برای عکس بررسی 10 ثانیه یکبار"));
    // The tag property holds the wait state: 0 means idle and 1 means polling.
    // BB_Wait_For_ImageClick and stopWaiting switch it.
    m_waitButton->setProperty("tag", 0);
    connect(m_waitButton, &QPushButton::clicked, this, &DeskImagePage::BB_Wait_For_ImageClick);
    m_waitTimer = new QTimer(this);
    m_waitTimer->setObjectName(QStringLiteral("Timer_Wait_For_Image"));
    // Polls every 10 seconds. Each tick compares the server's picture count with the count taken
    // at the last load.
    m_waitTimer->setInterval(10000);
    connect(m_waitTimer, &QTimer::timeout, this, &DeskImagePage::Timer_Wait_For_ImageTimer);
    auto* gather = new QPushButton(QStringLiteral("Others"), this);
    gather->setObjectName(QStringLiteral("BB_Refresh_Images"));
    gather->setToolTip(QStringLiteral("بروز کردن تصاویر سایر Refresh   2840"));
    connect(gather, &QPushButton::clicked, this, &DeskImagePage::BB_Refresh_ImagesClick);
    auto* download = new QPushButton(QStringLiteral("Download"), this);
    download->setObjectName(QStringLiteral("BB_DownLoad"));
    download->setToolTip(QStringLiteral("دانلود موارد یک شخص از سرور"));
    connect(download, &QPushButton::clicked, this, &DeskImagePage::BB_DownLoadClick);
    auto* openImage = new QPushButton(QStringLiteral("Open"), this);
    openImage->setObjectName(QStringLiteral("BB_Open_Image"));
    openImage->setToolTip(QStringLiteral("باز کردن با برنامه پیش فرض ویندوز"));
    connect(openImage, &QPushButton::clicked, this, &DeskImagePage::BB_Open_ImageClick);
    auto* openWith = new QPushButton(QStringLiteral(" with"), this);
    openWith->setObjectName(QStringLiteral("BB_open_with"));
    openWith->setToolTip(QStringLiteral("باز کردن با برنامه خاص"));
    connect(openWith, &QPushButton::clicked, this, &DeskImagePage::BB_open_withClick);
    m_showGrid = new QCheckBox(QStringLiteral("Grid"), this);
    m_showGrid->setObjectName(QStringLiteral("CB_Show_DBG_images"));
    m_showGrid->setToolTip(QStringLiteral("Show DBGrid"));
    connect(m_showGrid, &QCheckBox::clicked, this, &DeskImagePage::CB_Show_DBG_imagesClick);
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("BB_Save_Image"));
    save->setToolTip(QStringLiteral("2538          ذخیره در محل پیش فرض با نام خاص"));
    connect(save, &QPushButton::clicked, this, &DeskImagePage::BB_Save_ImageClick);
    m_zoom = new QPushButton(QStringLiteral("+"), this);
    m_zoom->setObjectName(QStringLiteral("BB_zoom"));
    m_zoom->setToolTip(QStringLiteral("Zoom In/Out"));
    connect(m_zoom, &QPushButton::clicked, this, &DeskImagePage::BB_zoomClick);
    m_scrollImg = new QCheckBox(QStringLiteral("Scroll"), this);
    m_scrollImg->setObjectName(QStringLiteral("CB_Scroll_Img"));
    m_scrollImg->setToolTip(QStringLiteral("Scroll "));
    connect(m_scrollImg, &QCheckBox::clicked, this, &DeskImagePage::CB_Scroll_ImgClick);
    // The list's navigator: first, prior, next, last.
    auto* navigator = new QWidget(this);
    navigator->setObjectName(QStringLiteral("DBN_Images"));
    auto* navigatorLayout = new QHBoxLayout(navigator);
    navigatorLayout->setContentsMargins(0, 0, 0, 0);
    navigatorLayout->setSpacing(1);
    const std::pair<const char*, const char*> moves[] = {
        {"first", "|<"}, {"prior", "<"}, {"next", ">"}, {"last", ">|"}};
    for (const auto& [name, caption] : moves) {
        auto* b = new QPushButton(QString::fromLatin1(caption), navigator);
        b->setObjectName(QLatin1String(name));
        b->setFixedWidth(28);
        navigatorLayout->addWidget(b);
        const QString move = QLatin1String(name);
        // Moves are ignored on an empty list. Each move changes the current row, which raises
        // currentChanged and redraws the large picture.
        connect(b, &QPushButton::clicked, this, [this, move] {
            if (!hasRows(*m_images))
                return;
            if (move == u"first")
                m_images->first();
            else if (move == u"prior")
                m_images->prior();
            else if (move == u"next")
                m_images->next();
            else
                m_images->last();
        });
    }
    // Left to right like the grid it moves.
    navigator->setLayoutDirection(Qt::LeftToRight);
    auto* multiPrint = new QPushButton(QStringLiteral("Print"), this);
    multiPrint->setObjectName(QStringLiteral("BB_multi_print"));
    multiPrint->setToolTip(QStringLiteral("Alt+S Select multi image  to print "));
    // The toolbar Print button always previews. The menu's print entries choose print, design or
    // open-folder mode instead.
    connect(multiPrint, &QPushButton::clicked, this, [this] { Print_Selected_Images(ReportPreview); });
    m_selectAll = new QPushButton(QStringLiteral("All"), this);
    m_selectAll->setObjectName(QStringLiteral("BB_Select_Un_Select_All"));
    connect(m_selectAll, &QPushButton::clicked, this, &DeskImagePage::BB_Select_Un_Select_AllClick);
    m_wait = new QLabel(QStringLiteral("Please wait "), this);
    m_wait->setObjectName(QStringLiteral("Label_wait"));
    m_wait->hide();
    bar->addWidget(scanner);
    bar->addWidget(webcam);
    bar->addWidget(add);
    bar->addWidget(save);
    bar->addWidget(refresh);
    bar->addWidget(m_waitButton);
    bar->addWidget(gather);
    bar->addWidget(download);
    bar->addWidget(openImage);
    bar->addWidget(openWith);
    bar->addStretch(1);
    viewBar->addWidget(m_zoom);
    viewBar->addWidget(m_scrollImg);
    viewBar->addWidget(m_showGrid);
    viewBar->addWidget(navigator);
    viewBar->addWidget(multiPrint);
    viewBar->addWidget(m_selectAll);
    viewBar->addWidget(m_wait);
    viewBar->addStretch(1);
    layout->addWidget(topPanel);

    auto* body = new QHBoxLayout;
    // Thumbnails: three columns of five, each with its print mark below.
    auto* thumbScroll = new QScrollArea(this);
    thumbScroll->setObjectName(QStringLiteral("ScrollBox_Mini_Image"));
    m_thumbBox = thumbScroll;
    auto* thumbs = new QWidget;
    auto* thumbGrid = new QGridLayout(thumbs);
    // Cell i goes to row i/3, column i%3; for example, i = 7 lands at row 2, column 1. Each
    // thumbnail uses this page as its event filter, so its clicks reach eventFilter.
    for (int i = 0; i < thumbnailCount; ++i) {
        auto* cell = new QVBoxLayout;
        auto* img = new QLabel(thumbs);
        img->setObjectName(QStringLiteral("Img_%1").arg(i + 1));
        img->setFixedSize(thumbSize, thumbSize);
        img->setAlignment(Qt::AlignCenter);
        img->installEventFilter(this);
        retainPlace(img);
        img->hide();
        auto* mark = new QCheckBox(thumbs);
        mark->setObjectName(QStringLiteral("CB_Img_%1").arg(i + 1));
        retainPlace(mark);
        mark->hide();
        // i is captured by value, so each mark reports its own slot.
        connect(mark, &QCheckBox::clicked, this, [this, i] { thumbnailBoxClicked(i); });
        cell->addWidget(img);
        cell->addWidget(mark);
        thumbGrid->addLayout(cell, i / 3, i % 3);
        // The two arrays share indices: mark i belongs to thumbnail i.
        m_thumbs[size_t(i)] = img;
        m_thumbMarks[size_t(i)] = mark;
    }
    thumbGrid->setAlignment(Qt::AlignTop);
    thumbScroll->setWidgetResizable(true);
    thumbScroll->setWidget(thumbs);
    thumbScroll->setFixedWidth(3 * (thumbSize + 12) + 80);
    body->addWidget(thumbScroll);

    auto* right = new QVBoxLayout;
    auto* bigScroll = new QScrollArea(this);
    m_bigBox = bigScroll;
    bigScroll->setObjectName(QStringLiteral("ScrollBox_Image"));
    bigScroll->setWidgetResizable(true);
    bigScroll->setAlignment(Qt::AlignCenter);
    // Both the viewport and the label are filtered, so clicks and resizes are caught whether they
    // land on the picture or around it.
    bigScroll->viewport()->installEventFilter(this);
    m_img = new QLabel;
    m_img->setObjectName(QStringLiteral("Img"));
    m_img->setAlignment(Qt::AlignCenter);
    // The label's tag holds the zoom state: 0 means normal and 1 means zoomed. BB_zoomClick
    // switches it.
    m_img->setProperty("tag", 0);
    m_img->installEventFilter(this);
    bigScroll->setWidget(m_img);
    m_descr = new QLabel(QStringLiteral("Image Description"), this);
    m_descr->setObjectName(QStringLiteral("L_Img_descr"));
    m_grid = new DataGrid(m_images, this);
    m_grid->setObjectName(QStringLiteral("DBG_images"));
    m_grid->setToolTip(QStringLiteral("2537"));
    m_grid->setMaximumHeight(160);
    m_grid->hide();
    // Rows whose selected column holds "1" are painted green. Before ensureMarkColumn has added
    // the column, fieldIndex is negative and nothing is coloured.
    m_grid->setCellColour([](const DataSet& table, int row, int) -> std::optional<QColor> {
        const int f = table.fieldIndex(u"selected");
        if (f >= 0 && table.valueAt(row, f) == u"1")
            return moneyGreen;
        return std::nullopt;
    });
    // Activating a grid row toggles that row's print mark.
    connect(m_grid, &DataGrid::activated, this, &DeskImagePage::toggleMark);
    right->addWidget(bigScroll, 1);
    right->addWidget(m_descr);
    right->addWidget(m_grid);
    body->addLayout(right, 1);
    layout->addLayout(body, 1);

    // Row moves during a load are not drawn. The loaders set m_loading and call displayCurrent
    // once when they finish.
    connect(m_images, &DataSet::currentChanged, this, [this] {
        if (!m_loading)
            displayCurrent();
    });
    // Runs last because the menu is attached to widgets created above, including topPanel.
    buildMenu(topPanel);
}

DeskImagePage::~DeskImagePage() {
    disconnectForDeletion(this);
}

// Clears and hides the large picture, every thumbnail and every mark. The tooltips must be cleared
// too, because locateThumbnail and BB_zoomClick read a thumbnail's tooltip as its file name and as
// the sign that it holds a picture.
void DeskImagePage::Free_thumbnail_Images() {
    m_img->clear();
    m_img->hide();
    m_img->setToolTip({});
    for (int i = 0; i < thumbnailCount; ++i) {
        m_thumbs[size_t(i)]->clear();
        m_thumbs[size_t(i)]->setToolTip({});
        m_thumbs[size_t(i)]->hide();
        m_thumbMarks[size_t(i)]->setChecked(false);
        m_thumbMarks[size_t(i)]->hide();
    }
}

// Reloads the current person's list in this order: take the reception row, clear the display, open
// operation 2537 for the person, add the mark column, take the picture count, then filter to the
// reception row. m_loading stops row moves from drawing until the single displayCurrent at the
// end; with no person chosen, the user is told and the view stays empty.
void DeskImagePage::Load_Reception_Images() {
    DeskState& desk = deskState();
    m_loading = true;
    // Each bad name is reported once per load. Clearing the set here lets the warnings show again
    // on this load.
    m_toldBadNames.clear();
    desk.desk_ref_row = m_refRow();
    Free_thumbnail_Images();
    if (desk.desk_cp <= 0) {
        interaction().showMessage(QStringLiteral(" لطفا شخص انتخاب  شود  "));
    } else {
        // The list and the count from operation 2547 use the same parameter text, so the count
        // describes the same unfiltered list.
        const QString param = Login_Session().userLast({QString::number(desk.desk_cp), QString(), QStringLiteral("0")});
        m_images->setFiltered(false);
        openTable(*m_images, 2537, param);
        ensureMarkColumn();
        // m_imageCountMark is the baseline that Timer_Wait_For_ImageTimer compares against.
        m_imageCountMark = int(execOperation(2547, param));
        if (m_showGrid->isChecked())
            Set_DBG_Images_Captions();
        if (hasRows(*m_images)) {
            // The pictures of the current reception; all of them when it has none.
            if (m_images->fieldIndex(u"ref_row") >= 0) {
                m_images->setFilter(Filter::eq(QStringLiteral("ref_row"), QString::number(desk.desk_ref_row)));
                m_images->setFiltered(true);
                if (m_images->isEmpty())
                    m_images->setFiltered(false);
            }
            m_images->first();
            // Thumbnails are drawn only when files are read from the folder. The person code comes
            // from the first row.
            if (hasRows(*m_images) && deskSettings().loadImagesDirectFromFolder) {
                if (imageRoot().size() < 4)
                    interaction().showMessage(QStringLiteral("MyImage_Path     مسیر تصاویر معتبر نیست   "));
                else
                    Show_thumbnail_Images_Direct_From_Folder(imageRoot(), m_images->value(u"cp").trimmed());
            }
            // Puts the first row of the final, possibly filtered list back as current before the
            // closing displayCurrent.
            m_images->first();
        }
    }
    m_loading = false;
    displayCurrent();
    // The grid shows only while the Grid box is ticked.
    m_grid->setVisible(m_showGrid->isChecked());
}

// Adds a local selected column when the server's list has none, and only on an active set. All
// marking, colouring and printing of the selection depends on this column.
void DeskImagePage::ensureMarkColumn() {
    if (m_images->isActive() && m_images->fieldIndex(u"selected") < 0)
        m_images->addField(QStringLiteral("selected"));
}

// On an empty list the titles and column widths are left as they are.
void DeskImagePage::Set_DBG_Images_Captions() {
    if (!hasRows(*m_images))
        return;
    m_grid->translateTitles();
    m_grid->setColumnWidths(50);
}

// Collects nfile from every row, or empty strings when the column is missing, and lets
// planThumbnails choose a name for each slot using the test below. A name that leaves the folder
// is reported once and skipped; a missing file is logged and skipped. Slots left with an empty
// name stay hidden.
void DeskImagePage::Show_thumbnail_Images_Direct_From_Folder(const QString& root, const QString& cp) {
    Free_thumbnail_Images();
    const int nfile = m_images->fieldIndex(u"nfile");
    QStringList names;
    for (int row = 0; row < m_images->recordCount(); ++row)
        names << (nfile >= 0 ? m_images->valueAt(row, nfile) : QString());
    const ThumbnailPlan plan = planThumbnails(names, [&](const QString& name) {
        const QString path = pictureFile(root, cp, name);
        if (path.isEmpty()) {
            tellBadName(name);
            return false;
        }
        if (QFile::exists(path))
            return true;
        Write_Prog_Log(QStringLiteral(" file not exist ") + path);
        return false;
    });
    for (int i = 0; i < thumbnailCount; ++i) {
        const QString& name = plan.names[size_t(i)];
        if (name.isEmpty())
            continue;
        QLabel* img = m_thumbs[size_t(i)];
        // The file is read again here for display and scaled to fit 140x140, keeping its aspect
        // ratio.
        img->setPixmap(QPixmap(pictureFile(root, cp, name))
                           .scaled(thumbSize, thumbSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // The tooltip keeps the file name, and locateThumbnail finds the row by it.
        img->setToolTip(name);
        img->show();
        QCheckBox* mark = m_thumbMarks[size_t(i)];
        mark->setChecked(m_images->valueAt(i, m_images->fieldIndex(u"selected")) == u"1");
        mark->show();
    }
    // Shown when planThumbnails had more usable names than there are slots.
    if (plan.moreThanShown)
        interaction().showMessage(
            QStringLiteral(" فقط 15 مورد عکس کوچک شده نمایش داده شد و بقیه موارد اسکرول نمایید "));
}

// Draws the current row in the large view. The picture is hidden first, so the view stays empty
// when the list is empty, showImagesAfterScroll is off, the row has no id_images, or nfile has 4
// characters or fewer (for example "a.jp"). m_wait is visible while the file is read.
void DeskImagePage::displayCurrent() {
    m_img->hide();
    if (!hasRows(*m_images) || !deskSettings().showImagesAfterScroll)
        return;
    const QString nfile = m_images->fieldIndex(u"nfile") >= 0 ? m_images->value(u"nfile") : QString();
    const QString id = m_images->fieldIndex(u"id_images") >= 0 ? m_images->value(u"id_images") : QString();
    if (id.isEmpty() || nfile.size() <= 4)
        return;
    m_wait->show();
    if (deskSettings().loadImagesDirectFromFolder) {
        if (imageRoot().size() < 4)
            interaction().showMessage(QStringLiteral("MyImage_Path     مسیر تصاویر معتبر نیست   ") + br +
                                      deskSettings().MyImage_Path.path);
        else
            Show_Images_Direct_From_Folder(imageRoot(), m_images->value(u"cp").trimmed(), nfile);
    }
    m_wait->hide();
}

// m_currentImageFile is set before the existence check, so the Open buttons later find the
// intended path even when the file is missing; they check and log on their own. A missing file is
// downloaded from Port_04 into that path when auto-download is on, but it is not shown until the
// next display.
void DeskImagePage::Show_Images_Direct_From_Folder(const QString& root, const QString& cp, const QString& nfile) {
    const QString path = pictureFile(root, cp, nfile);
    if (path.isEmpty()) {
        tellBadName(nfile);
        return;
    }
    m_currentImageFile = path;
    if (!QFile::exists(path)) {
        Write_Prog_Log(QStringLiteral(" file not exist ") + path);
        if (deskSettings().Act_Auto_Download_Images_From_Wan_Server_To_Lan) {
            const LoginSession& session = Login_Session();
            const bool fetched = download_Image_From_Web_Service(
                clientConfig().port(QStringLiteral("Port_04")), QStringLiteral("1"),
                QString::number(deskState().desk_cp), currentText(*m_images, u"id_images"), session.sessionToken,
                session.userCodeText, path);
            Write_Prog_Log((fetched && QFile::exists(path) ? QStringLiteral("Ok download and save    ")
                                                            : QStringLiteral("NOk :( download and save    ")) +
                           nfile);
        }
        return;
    }
    // m_picture keeps the full-size image. showPicture scales from it, and printing and saving use
    // it as well.
    m_picture = QImage(path);
    showPicture();
    m_img->show();
    const auto text = [this](const char* f) {
        const QString field = QLatin1String(f);
        return m_images->fieldIndex(field) >= 0 ? m_images->value(field) : QString();
    };
    // Puts the file's date from the folder next to the date, time and name the database holds.
    m_descr->setText(QStringLiteral("Folder : ") + QLocale::system().toString(File_Date_Time(path), QLocale::ShortFormat) +
                     QStringLiteral("      Database : ") + text("sdate") + QStringLiteral("   ") + text("ins_t") +
                     QStringLiteral("   ") + nfile);
}

void DeskImagePage::tellBadName(const QString& nfile) {
    // A name that would leave the person's folder is read from nowhere; the
    // user hears of it once per list load.
    if (m_toldBadNames.contains(nfile))
        return;
    m_toldBadNames << nfile;
    interaction().showMessage(QStringLiteral(" نام فایل تصویر نامعتبر است  ") + br + nfile);
}

// Fit mode leaves a 15-pixel margin inside the viewport and never goes below 16x16. For example,
// an 800x600 viewport gives 785x585, and a 4000x3000 picture then scales by min(0.196, 0.195) to
// 780x585.
void DeskImagePage::showPicture() {
    if (m_scrollImg->isChecked() || m_picture.isNull()) {
        // Scrolling: the picture at its own size, the box scrolls.
        m_img->setPixmap(QPixmap::fromImage(m_picture));
        m_img->adjustSize();
    } else {
        const QSize room = (m_bigBox->viewport()->size() - QSize(15, 15)).expandedTo(QSize(16, 16));
        m_img->setPixmap(
            QPixmap::fromImage(m_picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    m_img->show();
}

// Writes value into the current row's selected column through edit and post, adding the column
// first when needed.
void DeskImagePage::setMark(const QString& value) {
    if (!hasRows(*m_images))
        return;
    ensureMarkColumn();
    m_images->edit();
    m_images->setValue(m_images->fieldIndex(u"selected"), value);
    m_images->post();
}

// toggledMark turns the row's current mark into the opposite one.
void DeskImagePage::toggleMark() {
    if (!hasRows(*m_images))
        return;
    setMark(toggledMark(m_images->value(u"selected")));
}

// Moves the list to the row whose nfile matches the thumbnail's tooltip, ignoring case. An empty
// slot has no tooltip and returns false without moving.
bool DeskImagePage::locateThumbnail(int index) {
    const QString name = m_thumbs[size_t(index)]->toolTip();
    return !name.isEmpty() && m_images->locate(QStringLiteral("nfile"), name, DataSet::CaseInsensitive);
}

// The checkbox has already changed state when clicked, so its new state is written as the row's
// mark.
void DeskImagePage::thumbnailBoxClicked(int index) {
    if (!locateThumbnail(index))
        return;
    setMark(m_thumbMarks[size_t(index)]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// Toggles the row's mark, then sets the checkbox from the stored value so the two stay in step.
void DeskImagePage::thumbnailDoubleClicked(int index) {
    if (!locateThumbnail(index))
        return;
    toggleMark();
    m_thumbMarks[size_t(index)]->setChecked(m_images->value(u"selected") == u"1");
}

// Watches two groups: the large picture (its label and viewport) and the thumbnails. Every other
// object goes straight to the base filter.
bool DeskImagePage::eventFilter(QObject* watched, QEvent* event) {
    if (m_bigBox && (watched == m_img || watched == m_bigBox->viewport())) {
        // The right button opens the popup menu and leaves the zoom as it is.
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Taken here: passed on, the press would reach the box under the picture and zoom back.
            BB_zoomClick();
            return true;
        }
        // Refits the picture only on resizes of the viewport, and only in fit mode with a picture
        // that is shown.
        if (event->type() == QEvent::Resize && watched != m_img && !m_scrollImg->isChecked() &&
                 !m_picture.isNull() && m_img->isVisible())
            showPicture();
        return QWidget::eventFilter(watched, event);
    }
    for (int i = 0; i < thumbnailCount; ++i) {
        if (watched != m_thumbs[size_t(i)])
            continue;
        // A press selects the thumbnail's row without consuming the event. A double click toggles
        // the row's mark.
        if (event->type() == QEvent::MouseButtonPress)
            locateThumbnail(i);
        else if (event->type() == QEvent::MouseButtonDblClick)
            thumbnailDoubleClicked(i);
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Ticking the box reloads the list, which also sets the grid's captions and shows the grid.
void DeskImagePage::CB_Show_DBG_imagesClick() {
    if (m_showGrid->isChecked())
        Load_Reception_Images();
    else
        m_grid->hide();
}

void DeskImagePage::BB_add_ImageClick() {
    Add_Image_From_File();
}

bool DeskImagePage::Add_Image_From_File() {
    if (!addImage(int(CaptureWay::File)))
        return false;
    // A picture from a file always goes on to the image service.
    sendNewPicture();
    return true;
}

bool DeskImagePage::Add_Image_From_Scanner() {
    return addImage(int(CaptureWay::Scanner));
}

bool DeskImagePage::Add_Image_From_WebCam() {
    return addImage(int(CaptureWay::WebCam));
}

// Asks to confirm with the person's name and code, then fetches a new base name from the server
// and checks it. It optionally asks for tooth numbers, then gets the file by copying a chosen file
// or by running a scanner or webcam capture into the person's folder. Operation 4213 records the
// picture only once the file exists. Any refusal or failure returns false and leaves
// m_lastNewPicture empty.
bool DeskImagePage::addImage(int wayNumber) {
    const auto way = CaptureWay(wayNumber);
    const CaptureWayTexts texts = captureWayTexts(way);
    const DeskState& desk = deskState();
    DeskSettings& settings = deskSettings();
    const QString cp = QString::number(desk.desk_cp);
    // Cleared first, so a failed attempt never leaves an earlier name behind for sendNewPicture.
    m_lastNewPicture.clear();
    if (!interaction().askYesNo(texts.question + desk.desk_np + br + br + cp))
        return false;
    DataSet help;
    // texts.nameOperation supplies the operation number for this way of capture.
    openTable(help, texts.nameOperation, Login_Session().withPrefix({cp}));
    const QString name = currentText(help, u"new_file_name");
    if (!validNewPictureName(name)) {
        interaction().showMessage(QStringLiteral("No valid name scanner_filename_to_save"));
        return false;
    }
    // The name becomes a file in the person's folder: it may name nothing else.
    if (!isPlainFileName(name)) {
        interaction().showMessage(QStringLiteral(" نام فایل نامعتبر است  ") + br + name);
        return false;
    }
    // Whether tooth numbers are needed comes from the setting that belongs to this way of capture.
    const bool needTeeth = way == CaptureWay::Scanner  ? settings.scanner_need_dental_number
                           : way == CaptureWay::WebCam ? settings.webcam_need_dental_number
                                                       : settings.image_local_need_dental_number;
    // Logs -1 when tooth numbers are needed and 0 when they are not.
    Write_Prog_Log(texts.toothLogKey + (needTeeth ? QStringLiteral("-1") : QStringLiteral("0")));
    Write_Prog_Log(name);
    ToothNumbers teeth;
    if (needTeeth) {
        // Reset before the tooth form opens, so a result left from an earlier use is not taken as
        // this one.
        openerResults().toothNumbers.reset();
        if (Show_tooth_number_f() && openerResults().toothNumbers)
            teeth = *openerResults().toothNumbers;
        // All five fields blank counts as no answer and cancels the capture.
        if (teeth.LNUM.trimmed().isEmpty() && teeth.UR.trimmed().isEmpty() && teeth.UL.trimmed().isEmpty() &&
            teeth.LL.trimmed().isEmpty() && teeth.LR.trimmed().isEmpty()) {
            interaction().showMessage(texts.toothMessage);
            return false;
        }
    }
    // An empty folder makes base empty. The capture then never runs and the code below ends with
    // the FILE NOT EXIT message.
    const QString folder = Person_Folder_Path(imageRoot(), desk.desk_cp);
    const QString base = folder.isEmpty() ? QString() : childFilePath(folder, name);
    QString extension;
    QString target;
    if (way == CaptureWay::File) {
        const QString source = interaction().chooseOpenFile(
            QString(), QString(), QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp *.pdf *.dcm);;All files (*)"));
        Write_Prog_Log(QStringLiteral("selected local file  ") + source);
        // The chosen file's extension becomes the saved extension, and it is kept as
        // image_local_format_save whenever a file was chosen.
        extension = pickedFileExtension(source);
        if (!source.isEmpty())
            settings.image_local_format_save = extension;
        const QString fileName = name + QLatin1Char('.') + extension;
        target = source.isEmpty() || folder.isEmpty() ? QString() : childFilePath(folder, fileName);
        Write_Prog_Log(QStringLiteral("LIM_path_to_save  ") + target);
        bool copied = false;
        if (!target.isEmpty() && QFile::exists(source)) {
            // Any file already at the target is removed first, because QFile::copy does not
            // overwrite an existing file.
            QFile::remove(target);
            copied = QFile::copy(source, target);
        }
        if (!copied) {
            interaction().showMessage(QStringLiteral("No File Copy"));
            return false;
        }
    } else {
        // Scanner and webcam pictures are saved with the configured format. capturedFilePath
        // builds the expected result path from base and that extension.
        extension = way == CaptureWay::Scanner ? settings.scanner_format_save : settings.webcam_format_save;
        Write_Prog_Log(base);
        if (!base.isEmpty()) {
            if (way == CaptureWay::Scanner)
                pictureCapture().OpenScanner(settings.scanner_default, base, extension,
                                             settings.scanner_exit_after_save);
            else
                pictureCapture().OpenWebCam(base, extension, settings.webcam_exit_after_save);
            target = capturedFilePath(base, extension);
        }
    }
    // The file must exist at this point, whichever way produced it.
    if (target.isEmpty() || !QFile::exists(target)) {
        interaction().showMessage(QStringLiteral("FILE NOT EXIT   \n\r") + name);
        return false;
    }
    const QString fileName = name + QLatin1Char('.') + extension;
    // The record holds the server date, the person, the reception row, the five tooth fields and
    // the file name with its extension. For example, name 123_4 with extension jpg gives
    // 123_4.jpg.
    const NewPictureRecord record{programState().serverDate, cp, QString::number(desk.desk_ref_row),
                                  teeth.LNUM, teeth.UR, teeth.UL, teeth.LL, teeth.LR, fileName};
    // A result below 1 counts as not recorded. The list is not reloaded, and a file already copied
    // or captured stays in the folder.
    if (execOperation(4213, Login_Session().withPrefix(newPictureValues(record))) < 1)
        return false;
    // Set only once the server has recorded the picture.
    m_lastNewPicture = fileName;
    Load_Reception_Images();
    return true;
}

void DeskImagePage::sendNewPicture() {
    // The picture just recorded, not whatever row the reload made current.
    if (!m_lastNewPicture.isEmpty())
        send_one_image_to_cloud_server(m_lastNewPicture, false);
}

// Scanner and webcam pictures are uploaded only when the second-server switch is on.
// Add_Image_From_File sends file pictures whatever the switch says.
void DeskImagePage::BB_ScannerClick() {
    if (Add_Image_From_Scanner() && deskSettings().Act_Other_Server_to_Recive_File_With_Port_06P)
        sendNewPicture();
}

void DeskImagePage::BB_Web_CamClick() {
    if (Add_Image_From_WebCam() && deskSettings().Act_Other_Server_to_Recive_File_With_Port_06P)
        sendNewPicture();
}

// Gathers one person's pictures in this order. First it copies files missing from the MyImage_Path
// folder from each usable outside root, limited to that root's file kinds. Next it registers files
// in that folder that the database lacks, and then it runs operation 2840. It returns 2840's
// result, or 0 when the desk has no person chosen.
int DeskImagePage::Copy_All_Not_Exists_ImageFile_For_Per(int cp) {
    Write_Prog_Log(QStringLiteral(" Copy_All_Not_Exists_ImageFile_For_Per  ") + QString::number(cp));
    const DeskSettings& settings = deskSettings();
    const QString refRow = QString::number(deskState().desk_ref_row);
    const bool haveRoot = usableRoot(settings.MyImage_Path.path);
    const QString destination = haveRoot ? Person_Folder_Path(imageRoot(), cp) : QString();
    for (const DeskImageRoot& outside : settings.quenzoscanora) {
        // Nothing is copied when MyImage_Path is unusable, because destination is then empty.
        if (!usableRoot(outside.path) || destination.isEmpty())
            continue;
        const QString source = Person_Folder_Path(outside.path.trimmed(), cp);
        if (!source.isEmpty())
            Copy_All_Not_Exists_File(source, destination, pictureKinds(outside));
    }
    if (!destination.isEmpty())
        Insert_File_Name_Of_MyImage_Path_To_DB_If_Not_Exists(destination, pictureKinds(settings.MyImage_Path),
                                                             QString::number(cp), refRow);
    Write_Prog_Log(QStringLiteral("  "));
    Write_Prog_Log(QStringLiteral(" روش قدیمی  بروز کردن "));
    int result = 0;
    if (deskState().desk_cp >= 1)
        result = int(execOperation(
            2840, Login_Session().userLast({QString::number(cp), refRow, QStringLiteral("0"), QStringLiteral("0")})));
    Write_Prog_Log(QStringLiteral("  "));
    return result;
}

// The count is shown only when it is above zero. The list is reloaded either way.
void DeskImagePage::BB_Refresh_ImagesClick() {
    const int n = Copy_All_Not_Exists_ImageFile_For_Per(deskState().desk_cp);
    if (n > 0)
        interaction().showMessage(QStringLiteral(" Count  Record  \n\r") + QString::number(n) + br + br +
                                  QStringLiteral("2840"));
    Load_Reception_Images();
}

// Goes through every picture of the person, without the reception filter, and downloads from
// Port_04 by id_images each file that is missing from the person's folder. Rows are skipped when
// the name has 4 characters or fewer, folder reading is off, or MyImage_Path is unusable. A file
// that already exists is never downloaded again.
void DeskImagePage::download_one_person_all_image_from_cloud_server() {
    Write_Prog_Log(QStringLiteral("Begin FUNCTION   download_one_person_all_image_from_cloud_server"));
    const int cp = deskState().desk_cp;
    const LoginSession& session = Login_Session();
    DataSet help;
    openTable(help, 2537, session.userLast({QString::number(cp), QString(), QStringLiteral("0")}));
    const int nfileField = help.fieldIndex(u"nfile");
    const int idField = help.fieldIndex(u"id_images");
    if (hasRows(help) && nfileField >= 0) {
        Write_Prog_Log(QStringLiteral("loop for 2537 count :  ") + QString::number(help.recordCount()));
        for (int row = 0; row < help.recordCount(); ++row) {
            const QString nfile = help.valueAt(row, nfileField);
            Write_Prog_Log(QStringLiteral("id_image : ") + nfile);
            if (nfile.size() <= 4 || !deskSettings().loadImagesDirectFromFolder ||
                !usableRoot(deskSettings().MyImage_Path.path))
                continue;
            const QString target = pictureFile(imageRoot(), QString::number(cp), nfile);
            if (target.isEmpty()) {
                // A name from the server that leaves the folder is never written.
                interaction().showMessage(QStringLiteral(" نام فایل تصویر نامعتبر است  ") + br + nfile);
                continue;
            }
            if (QFile::exists(target))
                continue;
            Write_Prog_Log(QStringLiteral("NOT FileExists :") + target);
            Write_Prog_Log(QStringLiteral("Download from server ..."));
            download_Image_From_Web_Service(clientConfig().port(QStringLiteral("Port_04")), QStringLiteral("1"),
                                            QString::number(cp), idField >= 0 ? help.valueAt(row, idField) : QString(),
                                            session.sessionToken, session.userCodeText, target);
            // Success is judged by whether the file exists afterwards, not by the value the call
            // returns.
            Write_Prog_Log(QFile::exists(target) ? QStringLiteral("Download OK") : QStringLiteral("Download NOK:("));
        }
    }
    Write_Prog_Log(QStringLiteral(" "));
    Write_Prog_Log(QStringLiteral("End FUNCTION   download_one_person_all_image_from_cloud_server"));
}

void DeskImagePage::BB_DownLoadClick() {
    const DeskState& desk = deskState();
    if (!interaction().askYesNo(QStringLiteral(" مستندات شخص دانلود شود   \n\r\n\r") + desk.desk_np + br + br +
                                QString::number(desk.desk_cp) + br + br + QStringLiteral("   ? ")))
        return;
    download_one_person_all_image_from_cloud_server();
    Load_Reception_Images();
}

// Needs both openImagesWithDefaultProgram and loadImagesDirectFromFolder; otherwise the button
// does nothing.
void DeskImagePage::BB_Open_ImageClick() {
    const DeskSettings& settings = deskSettings();
    if (!settings.openImagesWithDefaultProgram || !settings.loadImagesDirectFromFolder)
        return;
    if (!m_currentImageFile.isEmpty() && QFile::exists(m_currentImageFile))
        interaction().openPath(m_currentImageFile);
    else
        Write_Prog_Log(QStringLiteral(" file not exist ") + m_currentImageFile);
}

// The viewer path is the program folder plus special_program_to_open_Images. A blank name or a
// missing file shows that path in the message instead.
void DeskImagePage::BB_open_withClick() {
    const QString program = deskSettings().special_program_to_open_Images;
    const QString viewer = clientConfig().programFolder + program;
    if (program.trimmed().isEmpty() || !QFile::exists(viewer)) {
        interaction().showMessage(
            QStringLiteral(" عدم وجود فایل باز کردن عکس در مسیر  \n\rspecial_program_to_open_Images\n\r") +
            clientConfig().programFolder + program);
        return;
    }
    if (!m_currentImageFile.isEmpty() && QFile::exists(m_currentImageFile))
        interaction().startProgram(viewer, {m_currentImageFile});
    else
        Write_Prog_Log(QStringLiteral(" file not exist ") + m_currentImageFile);
}

// Stops polling and puts the button back to idle. It runs on hide, on a manual refresh and once a
// new picture appears, so the timer never keeps running while the page is hidden.
void DeskImagePage::stopWaiting() {
    m_waitTimer->stop();
    m_waitButton->setProperty("tag", 0);
    m_waitButton->setEnabled(true);
}

void DeskImagePage::hideEvent(QHideEvent* event) {
    stopWaiting();
    QWidget::hideEvent(event);
}

// A tag of 0 starts polling and disables the button, so polling ends through the timer, a refresh
// or hiding the page.
void DeskImagePage::BB_Wait_For_ImageClick() {
    if (m_waitButton->property("tag").toInt() == 0) {
        m_waitTimer->start();
        m_waitButton->setEnabled(false);
        m_waitButton->setProperty("tag", 1);
    } else {
        stopWaiting();
    }
}

// Asks operation 2547 for the current count with the same parameter text that
// Load_Reception_Images uses, and lets waitSeesNewPicture compare it with m_imageCountMark. When
// they differ the list reloads, which takes a new baseline, and polling stops.
void DeskImagePage::Timer_Wait_For_ImageTimer() {
    const QString param =
        Login_Session().userLast({QString::number(deskState().desk_cp), QString(), QStringLiteral("0")});
    if (!waitSeesNewPicture(m_imageCountMark, execOperation(2547, param)))
        return;
    Load_Reception_Images();
    stopWaiting();
}

void DeskImagePage::BB_refresh_imageClick() {
    stopWaiting();
    Load_Reception_Images();
}

// Works like Load_Reception_Images but never filters by reception. The grid captions are set
// whether or not the Grid box is ticked, and the grid's visibility is left as it was.
void DeskImagePage::Load_All_Person_Images() {
    const DeskState& desk = deskState();
    m_loading = true;
    m_toldBadNames.clear();
    Free_thumbnail_Images();
    if (desk.desk_cp <= 0) {
        m_loading = false;
        interaction().showMessage(QStringLiteral(" لطفا شخص انتخاب  شود  "));
        return;
    }
    m_images->setFiltered(false);
    openTable(*m_images, 2537,
              Login_Session().userLast({QString::number(desk.desk_cp), QString(), QStringLiteral("0")}));
    ensureMarkColumn();
    Set_DBG_Images_Captions();
    if (hasRows(*m_images) && deskSettings().loadImagesDirectFromFolder) {
        if (imageRoot().size() < 4)
            interaction().showMessage(QStringLiteral("MyImage_Path     مسیر تصاویر معتبر نیست   "));
        else
            Show_thumbnail_Images_Direct_From_Folder(imageRoot(), m_images->value(u"cp").trimmed());
    }
    m_loading = false;
    displayCurrent();
}

// Runs the per-person gathering for every person that operation 2828 returns for the day and adds
// up the results. A row whose cp does not convert gives 0 from toInt and is skipped.
int DeskImagePage::Copy_All_Not_Exists_ImageFile_For_Date(const QString& day) {
    Write_Prog_Log(QStringLiteral(" Copy_All_Not_Exists_ImageFile_For_Date ") + day);
    DataSet persons;
    persons.setObjectName(QStringLiteral("CDS_2828_all_cp_for_date"));
    openTable(persons, 2828, Login_Session().withPrefix({day}));
    if (!hasRows(persons))
        return 0;
    Write_Prog_Log(QStringLiteral(" تعداد اشخاص دارای تراکنش  روز \n\r") + QString::number(persons.recordCount()));
    const int field = persons.fieldIndex(u"cp");
    int total = 0;
    for (int row = 0; row < persons.recordCount() && field >= 0; ++row) {
        const int cp = persons.valueAt(row, field).trimmed().toInt();
        if (cp != 0)
            total += Copy_All_Not_Exists_ImageFile_For_Per(cp);
    }
    return total;
}

// The day is the server's date, not the local clock.
void DeskImagePage::MN_Refresh_All_imageClick() {
    if (!interaction().askYesNo(QStringLiteral("   بروز کردن عکس های کلیه اشخاص برای امروز انجام شود  ؟   ")))
        return;
    const int n = Copy_All_Not_Exists_ImageFile_For_Date(programState().serverDate);
    interaction().showMessage(QStringLiteral(" Count  Record   \n\r\n\r") + QString::number(n) + br + br +
                              QStringLiteral("2840"));
}

void DeskImagePage::MN_Send_one_image_to_the_cloudClick() {
    const QString nfile = currentText(*m_images, u"nfile");
    if (nfile.isEmpty())
        return;
    if (!interaction().askYesNo(QStringLiteral("  ارسال انجام شود ؟  ")))
        return;
    send_one_image_to_cloud_server(nfile, true);
}

// An empty name returns 0 without any request. Otherwise the result is sendPicture's id, which is
// 0 on any failure.
qint64 DeskImagePage::send_one_image_to_cloud_server(const QString& nfile, bool tellUser) {
    Write_Prog_Log(QStringLiteral("BEGIN  send_one_image_to_cloud_server "));
    const qint64 id = nfile.isEmpty() ? 0 : sendPicture(nfile, tellUser);
    Write_Prog_Log(QStringLiteral("END  send_one_image_to_cloud_server "));
    return id;
}

// Uploads one picture from the person's folder to the Port_06 service as operation 1412. With the
// second-server switch on, it first logs in to the server named by Port_06P through operation
// 1401. It then copies the person's record read by 1416 to that server with 1417, and uploads with
// that server's token and user instead of the session's. The id comes from the answer through
// uploadedPictureId.
qint64 DeskImagePage::sendPicture(const QString& nfile, bool tellUser) {
    const DeskSettings& settings = deskSettings();
    const LoginSession& session = Login_Session();
    const QString cp = QString::number(deskState().desk_cp);
    const QString file = pictureFile(imageRoot(), cp, nfile);
    if (file.isEmpty()) {
        // A name from the server that leaves the person's folder reads nothing.
        interaction().showMessage(QStringLiteral(" نام فایل تصویر نامعتبر است  ") + br + nfile);
        return 0;
    }
    QString token = session.sessionToken;
    QString userCode = session.userCodeText;
    // Declared outside the branch so the ScopedLogSecret for the second token lives until the
    // function returns, covering the upload and its logging.
    std::unique_ptr<ScopedLogSecret> tokenSecret;
    if (settings.Act_Other_Server_to_Recive_File_With_Port_06P) {
        Write_Prog_Log(QStringLiteral("check   Act_Other_Server_to_Recive_File_With_Port_06P "));
        Write_Prog_Log(QStringLiteral(" take person field to transfer to  Other_Server 1416  "));
        DataSet person;
        person.setObjectName(QStringLiteral("CDS_1416_Per"));
        openTable(person, 1416, session.withPrefix({cp}));
        const QString port06P = clientConfig().port(QStringLiteral("Port_06P"));
        Write_Prog_Log(QStringLiteral(" add 1401,1412,1413,1416,1417  permission to Other_Server user  "));
        Write_Prog_Log(QStringLiteral("Port_06P=") + port06P);
        // A Port_06P shorter than 9 characters is reported, but the attempt goes on.
        if (port06P.size() < 9)
            interaction().showMessage(QStringLiteral("Port_06P :") + port06P + QStringLiteral("  is invalid "));
        const QString userName = settings.Other_Server_UserName.trimmed();
        QString password;
        // A failure while reading the password is shown and ends the upload with 0.
        try {
            password = otherServerPassword();
        } catch (const Error&) {
            showEscapedException(std::current_exception());
            return 0;
        }
        const ScopedLogSecret passwordSecret(password);
        if (userName.isEmpty() || password.isEmpty()) {
            interaction().showMessage(QStringLiteral(" نام کاربر یا رمز سرور دوم تنظیم نشده است  ") + br +
                                      QStringLiteral("Other_Server_UserName  Other_Server_Password"));
            return 0;
        }
        // Only the second server's own requests go to Port_06P; Port_01 stays as it is.
        const ServerAddress second = ServerAddress::named(port06P);
        Write_Prog_Log(QStringLiteral("Take token from  Other_Server with user ") + userName);
        const SessionPlace place{session.shiftCodeText, session.branchCodeText, session.computerName,
                                 session.machineIpPlaceholder, session.machineId};
        DataSet login;
        login.setObjectName(QStringLiteral("CDS_1401_Login"));
        // A failed login is only shown here. The empty-token check below then ends the upload.
        try {
            Server_Open_DataSet(login, 1401, spParam(secondServerLoginValues(place, userName, password)),
                                QStringLiteral("0"), QStringLiteral("0"), second);
        } catch (const Error&) {
            showEscapedException(std::current_exception());
        }
        // The token and user are read only when the login answer has more than 3 fields.
        const QString secondToken = login.fieldCount() > 3 ? currentText(login, u"user_login_token") : QString();
        const QString secondUser = login.fieldCount() > 3 ? currentText(login, u"user_login_cp") : QString();
        if (secondToken.isEmpty() || secondUser.isEmpty()) {
            interaction().showMessage(QStringLiteral(" ورود به سرور دوم انجام نشد  ") + br +
                                      QStringLiteral("Other_Server 1401"));
            return 0;
        }
        tokenSecret = std::make_unique<ScopedLogSecret>(secondToken);
        // The person copy runs only when 1416 returned a row. A failure in it is shown, but the
        // upload still goes ahead.
        if (hasRows(person)) {
            Write_Prog_Log(QStringLiteral("  1417  to  insert per record  from 1416 "));
            QStringList values;
            for (const QString& field : personCopyFields())
                values << currentText(person, field);
            try {
                Server_Exec_Operation(1417, spParam(personCopyValues(place, secondToken, secondUser, values)),
                                      secondToken, secondUser, second);
            } catch (const Error&) {
                showEscapedException(std::current_exception());
            }
        }
        token = secondToken;
        userCode = secondUser;
    }
    const QString address = clientConfig().port(QStringLiteral("Port_06"));
    const QStringList own{cp, uploadCode, nfile};
    Write_Prog_Log(QStringLiteral("Send_File_To_Web_Service"));
    Write_Prog_Log(QStringLiteral("Use Port 06 "));
    Write_Prog_Log(address);
    Write_Prog_Log(file);
    Write_Prog_Log(QStringLiteral("1412"));
    // The parameter text without the session prefix: the prefix carries the session token.
    Write_Prog_Log(spParam(own));
    Write_Prog_Log(QStringLiteral("Login_User_cp=") + userCode);
    QString answerText;
    try {
        answerText = Upload_File_To_Cloud(address, file, QStringLiteral("1412"), session.withPrefix(own), token, userCode);
    } catch (const Error&) {
        showEscapedException(std::current_exception());
        return 0;
    }
    // The answer's parts are logged when elements is 1. The result message is shown when tellUser
    // is set and otherwise logged with its line breaks removed.
    const UploadAnswer answer = readUploadAnswer(answerText);
    if (answer.elements == 1)
        Write_Prog_Log(QStringLiteral("id_images = ") + answer.id_images + QStringLiteral("  cp = ") + answer.cp +
                       QStringLiteral("  guid_images = ") + answer.guid_images);
    const QString result = uploadResultMessage(answer);
    if (tellUser)
        interaction().showMessage(result);
    else
        Write_Prog_Log(QString(result).remove(br));
    return uploadedPictureId(answer);
}

QImage DeskImagePage::sheetPicture() {
    // What Img shows for the row just moved to (the last picture shown when
    // the display is off).
    return m_picture;
}

// Filters m_images to the marked rows, and Unfilter's destructor removes the filter on every
// return. It needs between 1 and maxSheetPictures marked rows, picks the template by that count,
// and the callback walks the marked rows filling picture objects 1 to n.
void DeskImagePage::Print_Selected_Images(int mode) {
    if (!m_images->isActive()) {
        interaction().showMessage(QStringLiteral("No record selected press Alt+S  to select  "));
        return;
    }
    ensureMarkColumn();
    m_images->setFilter(Filter::eq(QStringLiteral("selected"), QStringLiteral("1")));
    m_images->setFiltered(true);
    struct Unfilter {
        DataSet& t;
        ~Unfilter() { t.setFiltered(false); }
    } unfilter{*m_images};
    const int n = m_images->recordCount();
    if (n == 0) {
        interaction().showMessage(QStringLiteral("No record selected press Alt+S  to select  "));
        return;
    }
    if (n > maxSheetPictures) {
        interaction().showMessage(QStringLiteral(" Selected record up to 12 number  "));
        return;
    }
    Print_Report(clientConfig().programFolder, QStringLiteral("FR"), QStringLiteral("reception_0_f_Images"), mode,
                 selectionSheetTemplate(n), [this, n](Report& report) {
                     m_images->first();
                     // Each later next() raises currentChanged, which redraws m_picture before
                     // sheetPicture takes it for the next place.
                     report.setPicture(imageSheetPictureObject(1), sheetPicture());
                     for (int place = 2; place <= n; ++place) {
                         m_images->next();
                         report.setPicture(imageSheetPictureObject(place), sheetPicture());
                     }
                 });
}

// Replaces the person's list with the day's pictures from operation 2546 for the server date. It
// creates the report folder when it is missing; when the template file is absent it shows the path
// and opens the folder instead of printing. Design mode opens the template without data; print
// mode asks first and then prints dayPageCount(n) pages.
void DeskImagePage::Print_All_Images_Of_Day(int mode) {
    const QString fileName = QStringLiteral("_All_8_Images.fr3");
    // m_loading covers only the open. The first() call below draws rows again.
    m_loading = true;
    openTable(*m_images, 2546, Login_Session().withPrefix({programState().serverDate}));
    ensureMarkColumn();
    m_loading = false;
    if (!hasRows(*m_images))
        return;
    const QString root = clientConfig().programFolder;
    const ReportTemplatePaths paths =
        reportTemplatePaths(root, QStringLiteral("FR"), QStringLiteral("reception_0_f_Images"), fileName);
    if (!QFileInfo(paths.folder).isDir()) {
        QDir().mkdir(root + QStringLiteral("FR"));
        QDir().mkdir(paths.folder);
    }
    if (!QFileInfo::exists(paths.file)) {
        interaction().showMessage(QStringLiteral("فایل پرینت موجود نیست \n\r") + paths.file);
        interaction().openPath(paths.folder);
        interaction().showMessage(QStringLiteral(" Use Print File : \n\r\n\r") + fileName + br);
        return;
    }
    if (mode == ReportDesign) {
        Print_Report(root, QStringLiteral("FR"), QStringLiteral("reception_0_f_Images"), ReportDesign, fileName);
        return;
    }
    const int n = m_images->recordCount();
    if (!interaction().askYesNo(dayPrintQuestion(n)))
        return;
    const auto text = [this](const char* field) { return currentText(*m_images, QString::fromLatin1(field)); };
    m_images->first();
    for (int page = 0; page < dayPageCount(n); ++page) {
        Print_Report(root, QStringLiteral("FR"), QStringLiteral("reception_0_f_Images"), ReportPrint, fileName,
                     [&](Report& report) {
                         for (int slot = 1; slot <= dayPicturesPerPage; ++slot) {
                             // Slot 1 takes the current row. Each later slot advances first and
                             // stops once recNo reaches n.
                             if (slot > 1) {
                                 if (m_images->recNo() >= n)
                                     break;
                                 m_images->next();
                             }
                             report.setPicture(imageSheetPictureObject(slot), sheetPicture());
                             report.setMemoText(QStringLiteral("Memo%1").arg(slot),
                                                dayPictureCaption(text("id_images"), text("cp"), text("np"),
                                                                  text("LNUM")));
                         }
                     });
        // Steps past the last row used on this page, so the next page starts on a new row.
        m_images->next();
    }
}

// Saves m_picture as a JPG in Save_Images_Path, which falls back to the home folder when blank and
// keeps that fallback in the settings. The name is cp_np of the selected person unless operation
// 2538 returns SavePicture_File_Name for the current row; for example, cp 42 gives 42_ followed by
// the np and then .jpg.
void DeskImagePage::BB_Save_ImageClick() {
    DeskSettings& settings = deskSettings();
    settings.Save_Images_Path = settings.Save_Images_Path.trimmed();
    if (settings.Save_Images_Path.isEmpty())
        settings.Save_Images_Path = QDir::homePath();
    const ProgramState& state = programState();
    QString name = QString::number(state.selected_cp) + QLatin1Char('_') + state.selected_np;
    if (hasRows(*m_images)) {
        DataSet saveName;
        saveName.setObjectName(QStringLiteral("CDS_SavePicture_File_Name"));
        openTable(saveName, 2538,
                  Login_Session().userLast({currentText(*m_images, u"cp"), currentText(*m_images, u"sdate"),
                                            currentText(*m_images, u"id_images")}));
        if (hasRows(saveName)) {
            saveName.first();
            name = currentText(saveName, u"SavePicture_File_Name");
        }
    }
    const QString target = childFilePath(settings.Save_Images_Path, name + QStringLiteral(".jpg"));
    if (target.isEmpty()) {
        // The name comes from the server and must stay inside the save folder.
        interaction().showMessage(QStringLiteral(" نام فایل نامعتبر است  ") + br + name);
        return;
    }
    // A null picture or a failed save is only logged, and the folder is not opened.
    if (m_picture.isNull() || !m_picture.save(target, "JPG")) {
        Write_Prog_Log(QStringLiteral("picture not saved ") + target);
        return;
    }
    // Opens the folder only after a successful save.
    interaction().openPath(settings.Save_Images_Path);
}

// Toggles the zoom. It maximizes the desk's frame and hides the grid and thumbnails, or restores
// the frame and shows them again. On restore only thumbnails with a tooltip, meaning a loaded
// file, reappear, and the grid follows the Grid box.
void DeskImagePage::BB_zoomClick() {
    // The desk's own frame: its window inside the main window, or its own.
    QWidget* desk = window();
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(p)) {
            desk = p;
            break;
        }
    if (m_img->property("tag").toInt() == 0) {
        desk->showMaximized();
        m_grid->hide();
        m_thumbBox->hide();
        m_zoom->setText(QStringLiteral("-"));
        m_img->setProperty("tag", 1);
    } else {
        desk->showNormal();
        m_zoom->setText(QStringLiteral("+"));
        m_grid->setVisible(m_showGrid->isChecked());
        m_thumbBox->show();
        for (QLabel* thumb : m_thumbs)
            if (!thumb->toolTip().isEmpty())
                thumb->show();
        m_img->setProperty("tag", 0);
    }
    m_img->show();
}

// Scroll mode turns widgetResizable off so the label keeps the picture's own size and the box
// scrolls. displayCurrent then redraws in the new mode.
void DeskImagePage::CB_Scroll_ImgClick() {
    m_bigBox->setWidgetResizable(!m_scrollImg->isChecked());
    displayCurrent();
}

// The button's caption is its state: All marks every row and changes to Un, and Un clears every
// mark and changes back. The thumbnail boxes follow. m_loading stops the walk through rows from
// redrawing each one, and the list ends on its first row.
void DeskImagePage::BB_Select_Un_Select_AllClick() {
    if (!hasRows(*m_images))
        return;
    const bool mark = m_selectAll->text() == u"All";
    m_selectAll->setText(mark ? QStringLiteral("Un") : QStringLiteral("All"));
    for (QCheckBox* box : m_thumbMarks)
        box->setChecked(mark);
    ensureMarkColumn();
    const int field = m_images->fieldIndex(u"selected");
    m_loading = true;
    for (m_images->first(); !m_images->eof(); m_images->next()) {
        m_images->edit();
        m_images->setValue(field, mark ? QStringLiteral("1") : QStringLiteral("0"));
        m_images->post();
    }
    m_loading = false;
    m_images->first();
    displayCurrent();
}

// Needs exactly two marked rows. It displays each in turn so that m_currentImageFile and the
// description refer to it, copies both into ProgramState, removes the filter and opens the
// two-picture form. Any other count removes the filter and tells the user.
void DeskImagePage::MN_Show_2_ImageClick() {
    if (!m_images->isActive())
        return;
    ensureMarkColumn();
    m_images->setFilter(Filter::eq(QStringLiteral("selected"), QStringLiteral("1")));
    m_images->setFiltered(true);
    if (m_images->recordCount() == 2) {
        ProgramState& state = programState();
        m_images->first();
        displayCurrent();
        state.two_picture_file_1 = m_currentImageFile;
        state.two_picture_descr_1 = m_descr->text();
        m_images->next();
        state.two_picture_file_2 = m_currentImageFile;
        state.two_picture_descr_2 = m_descr->text();
        m_images->setFiltered(false);
        Show_images_show_two_picture_f();
    } else {
        m_images->setFiltered(false);
        interaction().showMessage(QStringLiteral(" دو عدد تصویر باید انتخاب شده باشند "));
    }
}

// Asks for new tooth numbers and, after confirmation, updates the current picture with operation
// 2829. It sends the id, the server date, the person, the reception row and the five tooth fields,
// leaving the other places blank. After the reload it moves back to the same id.
void DeskImagePage::MN_change_Tooth_NumberClick() {
    openerResults().toothNumbers.reset();
    Show_tooth_number_f();
    if (!openerResults().toothNumbers || !hasRows(*m_images))
        return;
    const ToothNumbers teeth = *openerResults().toothNumbers;
    if (teeth.LNUM.trimmed().isEmpty() && teeth.UR.trimmed().isEmpty() && teeth.UL.trimmed().isEmpty() &&
        teeth.LL.trimmed().isEmpty() && teeth.LR.trimmed().isEmpty())
        return;
    const DeskState& desk = deskState();
    const QString id = currentText(*m_images, u"id_images");
    const QString br2 = br + br;
    if (!interaction().askYesNo(QStringLiteral("  تغییر شماره دندان انجام شود  \n\r کد تصویر \n\r\n\r") + id + br2 +
                                QStringLiteral("UR : ") + teeth.UR + br2 + QStringLiteral("UL : ") + teeth.UL + br2 +
                                QStringLiteral("LL : ") + teeth.LL + br2 + QStringLiteral("LR : ") + teeth.LR + br2 +
                                teeth.LNUM + br2))
        return;
    const QString e;
    const QStringList values{id,        programState().serverDate, QString::number(desk.desk_cp), e, e, e,
                             QString::number(desk.desk_ref_row), teeth.LNUM, teeth.UR, teeth.UL, teeth.LL, teeth.LR,
                             e,         e,                         e,                             e, e};
    if (execOperation(2829, Login_Session().withPrefix(values)) < 1)
        return;
    Load_Reception_Images();
    m_images->locate(QStringLiteral("id_images"), id);
    interaction().showMessage(QStringLiteral(" تغییر انجام شد    "));
}

// An item with a shortcut is also added to this page as an action with WidgetWithChildrenShortcut
// context. Alt+P, Alt+S, F12 and Ctrl+1 to Ctrl+3 therefore work only while focus is inside the
// page.
void DeskImagePage::buildMenu(QWidget* topPanel) {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_Image"));
    const auto item = [this](QMenu* menu, const char* name, const QString& caption,
                             const std::function<void()>& run, const QKeySequence& key = {}) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    QMenu* cloud = m_menu->addMenu(QStringLiteral("ارسال به فضای ابری "));
    cloud->setObjectName(QStringLiteral("MN_send_image_to_cloud"));
    item(cloud, "MN_Send_one_image_to_the_cloud", QStringLiteral("موردی"),
         [this] { MN_Send_one_image_to_the_cloudClick(); });
    item(m_menu, "MN_Show_all_Image", QStringLiteral("مشاهده همه تصاویر بدون فیلتر مراجعه"),
         [this] { Load_All_Person_Images(); });
    QMenu* print = m_menu->addMenu(QStringLiteral("چاپ"));
    print->setObjectName(QStringLiteral("MN_Image_Multi_Print"));
    item(print, "MN_Multi_print_Print", QStringLiteral("Print"), [this] { Print_Selected_Images(ReportPrint); },
         QKeySequence(Qt::ALT | Qt::Key_P));
    item(print, "MN_Multi_show_Print", QStringLiteral("Show"), [this] { Print_Selected_Images(ReportPreview); });
    item(print, "MN_Multi_desgin_Print", QStringLiteral("Desgin"), [this] { Print_Selected_Images(ReportDesign); });
    item(print, "MN_Multi_Target_Print", QStringLiteral("Target"),
         [this] { Print_Selected_Images(ReportOpenFolder); });
    item(print, "MN_select_for_print", QStringLiteral("انتخاب جهت چاپ"), [this] { toggleMark(); },
         QKeySequence(Qt::ALT | Qt::Key_S));
    QMenu* day = print->addMenu(QStringLiteral("چاپ همه عکس های روز"));
    day->setObjectName(QStringLiteral("PM_Print_All_Image_For_One_Day"));
    item(day, "Print10", QStringLiteral("Print"), [this] { Print_All_Images_Of_Day(ReportPrint); });
    item(day, "Desgin10", QStringLiteral("Desgin"), [this] { Print_All_Images_Of_Day(ReportDesign); });
    item(day, "MN_Refresh_All_image_for_all_person_for_one_date",
         QStringLiteral("بروز کردن کلیه تصاویر روز برای کلیه اشخاص"), [this] { MN_Refresh_All_imageClick(); });
    item(m_menu, "MN_change_Tooth_Number", QStringLiteral("تغییر شماره دندان"),
         [this] { MN_change_Tooth_NumberClick(); });
    item(m_menu, "MN_Show_2_Image", QStringLiteral("نمایش دو تصویر کنار هم"), [this] { MN_Show_2_ImageClick(); });
    item(m_menu, "MN_Refresh_Image", QStringLiteral("Refresh  بروز اوری"), [this] { Load_Reception_Images(); },
         QKeySequence(Qt::Key_F12));
    QMenu* programs = m_menu->addMenu(QStringLiteral("ارتباط با برنامه ها"));
    programs->setObjectName(QStringLiteral("MN_Link_to_Program"));
    // Starts the camera program for the desk's current person with flag "1".
    item(programs, "MN_Linke_Quenzo", QStringLiteral("Quenzo"),
         [] { startCameraProgram(deskState().desk_cp, QStringLiteral("1")); }, QKeySequence(Qt::CTRL | Qt::Key_1));
    item(programs, "MN_Linke_EsayDent_4", QStringLiteral("EsayDent4"),
         [] { interaction().showMessage(QStringLiteral("EsayDent4 Not configed ")); },
         QKeySequence(Qt::CTRL | Qt::Key_2));
    item(programs, "Mn_Linke_DrSuni", QStringLiteral("DrSuni"),
         [] { interaction().showMessage(QStringLiteral("DrSuni Not configed ")); },
         QKeySequence(Qt::CTRL | Qt::Key_3));

    // The menu opens at the cursor, not at the reported point, for the picture, the grid, the
    // thumbnail box and the top panel.
    const auto popup = [this](const QPoint&) { m_menu->popup(QCursor::pos()); };
    for (QWidget* w : std::initializer_list<QWidget*>{m_img, m_grid, m_thumbBox, topPanel}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, popup);
    }
}

} // namespace kv
