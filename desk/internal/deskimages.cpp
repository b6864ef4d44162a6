#include "desk/internal/deskimages.h"

#include "core/base/clientconfig.h"
#include "core/base/helpers.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/imageserver.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/openers.h"
#include "desk/desk.h"
#include "desk/internal/deskconfig.h"
#include "desk/internal/imagerules.h"

#include <QCheckBox>
#include <QEvent>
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

const QString br = QStringLiteral("\n\r");
constexpr int thumbSize = 140;

QString imageRoot() {
    return deskSettings().MyImage_Path.path.trimmed();
}

// The picture file of a list row, or "" when its name may not name a file.
QString pictureFile(const QString& root, const QString& cp, const QString& nfile) {
    const QString folder = Person_Folder_Path(root, cp.toInt());
    return folder.isEmpty() ? QString() : childFilePath(folder, nfile);
}

// An empty thumbnail keeps its place: positions are never closed up.
void retainPlace(QWidget* w) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

} // namespace

DeskImagePage::DeskImagePage(std::function<int()> refRow, QWidget* parent)
    : QWidget(parent), m_refRow(std::move(refRow)) {
    setObjectName(QStringLiteral("Panel_Images"));
    m_images = new DataSet(this);
    m_images->setObjectName(QStringLiteral("CDS_images"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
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
    m_waitButton->setProperty("tag", 0);
    connect(m_waitButton, &QPushButton::clicked, this, &DeskImagePage::BB_Wait_For_ImageClick);
    m_waitTimer = new QTimer(this);
    m_waitTimer->setObjectName(QStringLiteral("Timer_Wait_For_Image"));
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
    m_wait = new QLabel(QStringLiteral("Please wait "), this);
    m_wait->setObjectName(QStringLiteral("Label_wait"));
    m_wait->hide();
    bar->addWidget(add);
    bar->addWidget(refresh);
    bar->addWidget(m_waitButton);
    bar->addWidget(gather);
    bar->addWidget(download);
    bar->addWidget(openImage);
    bar->addWidget(openWith);
    bar->addWidget(m_showGrid);
    bar->addWidget(m_wait);
    bar->addStretch(1);
    layout->addLayout(bar);

    auto* body = new QHBoxLayout;
    // Thumbnails: three columns of five, each with its print mark below.
    auto* thumbScroll = new QScrollArea(this);
    thumbScroll->setObjectName(QStringLiteral("ScrollBox_Mini_Image"));
    m_thumbBox = thumbScroll;
    auto* thumbs = new QWidget;
    auto* thumbGrid = new QGridLayout(thumbs);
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
        connect(mark, &QCheckBox::clicked, this, [this, i] { thumbnailBoxClicked(i); });
        cell->addWidget(img);
        cell->addWidget(mark);
        thumbGrid->addLayout(cell, i / 3, i % 3);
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
    bigScroll->setObjectName(QStringLiteral("ScrollBox_Image"));
    bigScroll->setWidgetResizable(true);
    m_img = new QLabel;
    m_img->setObjectName(QStringLiteral("Img"));
    m_img->setAlignment(Qt::AlignCenter);
    bigScroll->setWidget(m_img);
    m_descr = new QLabel(QStringLiteral("Image Description"), this);
    m_descr->setObjectName(QStringLiteral("L_Img_descr"));
    m_grid = new DataGrid(m_images, this);
    m_grid->setObjectName(QStringLiteral("DBG_images"));
    m_grid->setToolTip(QStringLiteral("2537"));
    m_grid->setMaximumHeight(160);
    m_grid->hide();
    m_grid->setCellColour([](const DataSet& table, int row, int) -> std::optional<QColor> {
        const int f = table.fieldIndex(u"selected");
        if (f >= 0 && table.valueAt(row, f) == u"1")
            return moneyGreen;
        return std::nullopt;
    });
    connect(m_grid, &DataGrid::activated, this, &DeskImagePage::toggleMark);
    right->addWidget(bigScroll, 1);
    right->addWidget(m_descr);
    right->addWidget(m_grid);
    body->addLayout(right, 1);
    layout->addLayout(body, 1);

    connect(m_images, &DataSet::currentChanged, this, [this] {
        if (!m_loading)
            displayCurrent();
    });
}

DeskImagePage::~DeskImagePage() = default;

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

void DeskImagePage::Load_Reception_Images() {
    DeskState& desk = deskState();
    m_loading = true;
    desk.desk_ref_row = m_refRow();
    Free_thumbnail_Images();
    if (desk.desk_cp <= 0) {
        interaction().showMessage(QStringLiteral(" لطفا شخص انتخاب  شود  "));
    } else {
        const QString param = Login_Session().userLast({QString::number(desk.desk_cp), QString(), QStringLiteral("0")});
        m_images->setFiltered(false);
        openTable(*m_images, 2537, param);
        ensureMarkColumn();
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
            if (hasRows(*m_images) && deskSettings().loadImagesDirectFromFolder) {
                if (imageRoot().size() < 4)
                    interaction().showMessage(QStringLiteral("MyImage_Path     مسیر تصاویر معتبر نیست   "));
                else
                    Show_thumbnail_Images_Direct_From_Folder(imageRoot(), m_images->value(u"cp").trimmed());
            }
            m_images->first();
        }
    }
    m_loading = false;
    displayCurrent();
    m_grid->setVisible(m_showGrid->isChecked());
}

void DeskImagePage::ensureMarkColumn() {
    if (m_images->isActive() && m_images->fieldIndex(u"selected") < 0)
        m_images->addField(QStringLiteral("selected"));
}

void DeskImagePage::Set_DBG_Images_Captions() {
    if (!hasRows(*m_images))
        return;
    m_grid->translateTitles();
    m_grid->setColumnWidths(50);
}

void DeskImagePage::Show_thumbnail_Images_Direct_From_Folder(const QString& root, const QString& cp) {
    Free_thumbnail_Images();
    const int nfile = m_images->fieldIndex(u"nfile");
    QStringList names;
    for (int row = 0; row < m_images->recordCount(); ++row)
        names << (nfile >= 0 ? m_images->valueAt(row, nfile) : QString());
    const ThumbnailPlan plan = planThumbnails(names, [&](const QString& name) {
        const QString path = pictureFile(root, cp, name);
        if (!path.isEmpty() && QFile::exists(path))
            return true;
        Write_Prog_Log(QStringLiteral(" file not exist ") + path);
        return false;
    });
    for (int i = 0; i < thumbnailCount; ++i) {
        const QString& name = plan.names[size_t(i)];
        if (name.isEmpty())
            continue;
        QLabel* img = m_thumbs[size_t(i)];
        img->setPixmap(QPixmap(pictureFile(root, cp, name))
                           .scaled(thumbSize, thumbSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        img->setToolTip(name);
        img->show();
        QCheckBox* mark = m_thumbMarks[size_t(i)];
        mark->setChecked(m_images->valueAt(i, m_images->fieldIndex(u"selected")) == u"1");
        mark->show();
    }
    if (plan.moreThanShown)
        interaction().showMessage(
            QStringLiteral(" فقط 15 مورد عکس کوچک شده نمایش داده شد و بقیه موارد اسکرول نمایید "));
}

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

void DeskImagePage::Show_Images_Direct_From_Folder(const QString& root, const QString& cp, const QString& nfile) {
    const QString path = pictureFile(root, cp, nfile);
    if (path.isEmpty()) {
        interaction().showMessage(QStringLiteral(" نام فایل تصویر نامعتبر است  ") + br + nfile);
        return;
    }
    m_currentImageFile = path;
    if (!QFile::exists(path)) {
        Write_Prog_Log(QStringLiteral(" file not exist ") + path);
        return;
    }
    const QPixmap picture(path);
    const QSize room = m_img->parentWidget() ? m_img->parentWidget()->size() - QSize(15, 15) : QSize(400, 400);
    m_img->setPixmap(picture.isNull() ? picture
                                      : picture.scaled(room.expandedTo(QSize(16, 16)), Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation));
    m_img->show();
    const auto text = [this](const char* f) {
        const QString field = QLatin1String(f);
        return m_images->fieldIndex(field) >= 0 ? m_images->value(field) : QString();
    };
    m_descr->setText(QStringLiteral("Folder : ") + QLocale::system().toString(File_Date_Time(path), QLocale::ShortFormat) +
                     QStringLiteral("      Database : ") + text("sdate") + QStringLiteral("   ") + text("ins_t") +
                     QStringLiteral("   ") + nfile);
}

void DeskImagePage::setMark(const QString& value) {
    if (!hasRows(*m_images))
        return;
    ensureMarkColumn();
    m_images->edit();
    m_images->setValue(m_images->fieldIndex(u"selected"), value);
    m_images->post();
}

void DeskImagePage::toggleMark() {
    if (!hasRows(*m_images))
        return;
    setMark(toggledMark(m_images->value(u"selected")));
}

bool DeskImagePage::locateThumbnail(int index) {
    const QString name = m_thumbs[size_t(index)]->toolTip();
    return !name.isEmpty() && m_images->locate(QStringLiteral("nfile"), name, DataSet::CaseInsensitive);
}

void DeskImagePage::thumbnailBoxClicked(int index) {
    if (!locateThumbnail(index))
        return;
    setMark(m_thumbMarks[size_t(index)]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void DeskImagePage::thumbnailDoubleClicked(int index) {
    if (!locateThumbnail(index))
        return;
    toggleMark();
    m_thumbMarks[size_t(index)]->setChecked(m_images->value(u"selected") == u"1");
}

bool DeskImagePage::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < thumbnailCount; ++i) {
        if (watched != m_thumbs[size_t(i)])
            continue;
        if (event->type() == QEvent::MouseButtonPress)
            locateThumbnail(i);
        else if (event->type() == QEvent::MouseButtonDblClick)
            thumbnailDoubleClicked(i);
        break;
    }
    return QWidget::eventFilter(watched, event);
}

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
    const DeskState& desk = deskState();
    DeskSettings& settings = deskSettings();
    const QString cp = QString::number(desk.desk_cp);
    if (!interaction().askYesNo(QStringLiteral("  تصویر جدید از مسیر \n\r\n\r\n\r") + desk.desk_np + br + br + cp))
        return false;
    DataSet help;
    openTable(help, 4215, Login_Session().withPrefix({cp}));
    const QString name = hasRows(help) && help.fieldIndex(u"new_file_name") >= 0 ? help.value(u"new_file_name") : QString();
    if (!validNewPictureName(name)) {
        interaction().showMessage(QStringLiteral("No valid name scanner_filename_to_save"));
        return false;
    }
    // The name becomes a file in the person's folder: it may name nothing else.
    if (!isPlainFileName(name)) {
        interaction().showMessage(QStringLiteral(" نام فایل نامعتبر است  ") + br + name);
        return false;
    }
    Write_Prog_Log(QStringLiteral("image_local_need_dental_number=") +
                   (settings.image_local_need_dental_number ? QStringLiteral("True") : QStringLiteral("False")));
    ToothNumbers teeth;
    if (settings.image_local_need_dental_number) {
        if (Show_tooth_number_f())
            teeth = *openerResults().toothNumbers;
        if (teeth.LNUM.trimmed().isEmpty() && teeth.UR.trimmed().isEmpty() && teeth.UL.trimmed().isEmpty() &&
            teeth.LL.trimmed().isEmpty() && teeth.LR.trimmed().isEmpty()) {
            interaction().showMessage(QStringLiteral("No valid image_local_need_dental_number"));
            return false;
        }
    }
    const QString source =
        interaction().chooseOpenFile(QString(), QString(),
                                     QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp *.pdf *.dcm);;All files (*)"));
    Write_Prog_Log(QStringLiteral("selected local file  ") + source);
    const QString extension = pickedFileExtension(source);
    if (!source.isEmpty())
        settings.image_local_format_save = extension;
    const QString fileName = name + QLatin1Char('.') + extension;
    const QString folder = source.isEmpty() ? QString() : Person_Folder_Path(imageRoot(), desk.desk_cp);
    const QString target = folder.isEmpty() ? QString() : childFilePath(folder, fileName);
    Write_Prog_Log(QStringLiteral("LIM_path_to_save  ") + target);
    bool copied = false;
    if (!target.isEmpty() && QFile::exists(source)) {
        QFile::remove(target);
        copied = QFile::copy(source, target);
    }
    if (!copied) {
        interaction().showMessage(QStringLiteral("No File Copy"));
        return false;
    }
    if (!QFile::exists(target)) {
        interaction().showMessage(QStringLiteral("FILE NOT EXIT   \n\r") + name);
        return false;
    }
    const NewPictureRecord record{programState().serverDate, cp, QString::number(desk.desk_ref_row),
                                  teeth.LNUM, teeth.UR, teeth.UL, teeth.LL, teeth.LR, fileName};
    if (execOperation(4213, Login_Session().withPrefix(newPictureValues(record))) < 1)
        return false;
    Load_Reception_Images();
    return true;
}

int DeskImagePage::Copy_All_Not_Exists_ImageFile_For_Per(int cp) {
    Write_Prog_Log(QStringLiteral(" Copy_All_Not_Exists_ImageFile_For_Per  ") + QString::number(cp));
    const DeskSettings& settings = deskSettings();
    const QString refRow = QString::number(deskState().desk_ref_row);
    const bool haveRoot = usableRoot(settings.MyImage_Path.path);
    const QString destination = haveRoot ? Person_Folder_Path(imageRoot(), cp) : QString();
    for (const DeskImageRoot& outside : settings.quenzoscanora) {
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

void DeskImagePage::BB_Refresh_ImagesClick() {
    const int n = Copy_All_Not_Exists_ImageFile_For_Per(deskState().desk_cp);
    if (n > 0)
        interaction().showMessage(QStringLiteral(" Count  Record  \n\r") + QString::number(n) + br + br +
                                  QStringLiteral("2840"));
    Load_Reception_Images();
}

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

void DeskImagePage::BB_Open_ImageClick() {
    const DeskSettings& settings = deskSettings();
    if (!settings.openImagesWithDefaultProgram || !settings.loadImagesDirectFromFolder)
        return;
    if (!m_currentImageFile.isEmpty() && QFile::exists(m_currentImageFile))
        interaction().openPath(m_currentImageFile);
    else
        Write_Prog_Log(QStringLiteral(" file not exist ") + m_currentImageFile);
}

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

void DeskImagePage::stopWaiting() {
    m_waitTimer->stop();
    m_waitButton->setProperty("tag", 0);
    m_waitButton->setEnabled(true);
}

void DeskImagePage::hideEvent(QHideEvent* event) {
    stopWaiting();
    QWidget::hideEvent(event);
}

void DeskImagePage::BB_Wait_For_ImageClick() {
    if (m_waitButton->property("tag").toInt() == 0) {
        m_waitTimer->start();
        m_waitButton->setEnabled(false);
        m_waitButton->setProperty("tag", 1);
    } else {
        stopWaiting();
    }
}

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

} // namespace kv
