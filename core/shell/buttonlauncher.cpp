/*
 * Runs the launcher window: a fixed six-by-six grid of buttons that open catalogue windows after a
 * permission check, and a strip along the top of configurable buttons whose caption, tag,
 * visibility and glyph come from an INI option file in the launcher's folder. launcherButtons
 * builds the fixed list once from the design table and the opener catalogue and throws when a
 * named opener is missing. The window reads its options at construction, applies them, places
 * itself only when the file existed, and writes them back when it closes. Permission-based
 * visibility of the fixed buttons is set on the first show.
 */
#include "core/base/clientconfig.h"
#include "core/shell/buttonlauncher.h"

#include "core/base/errors.h"
#include "core/base/helpers.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/tablehelpers.h"
#include "core/session/optionfiles.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/shell/dashboard.h"
#include "core/shell/formbuilder.h"
#include "core/ui/application.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>

namespace kv {

namespace {

// Section names in the option file; buttonSection gives one per strip button.
const QString stripSection = QStringLiteral("ScrollBox_Buttons");
const QString sizeSection = QStringLiteral("Change_Form_Size_button_f");

// Example: 3 gives BitBtn_3, the same text the constructor uses as that strip button's object
// name.
QString buttonSection(int number) {
    return QStringLiteral("BitBtn_%1").arg(number);
}

// The design: client area 1152 x 282, the strip 63 high along the top.
constexpr int designWidth = 1152;
constexpr int designHeight = 282;
// resizeEvent keeps the strip at this height across the full window width.
constexpr int stripHeight = 63;

// A fixed button as the design lays it out; its codes and opener come from the
// catalogue row of the window it opens.
struct ButtonDesign {
    const char* name;
    QString caption;
    // Row and column run from 1 to 6 and index launcherButtonRect's tables.
    int row;
    int column;
    // A button shown always gets shownFor 0; its click still checks the form code.
    bool alwaysShown;
    const char* opener; // nullptr: BB_Exit
};

} // namespace

// Both tables are function-local statics built on the first call. If the catalogue check throws,
// the list is not initialised and the next call tries again.
const QList<LauncherButton>& launcherButtons() {
    static const ButtonDesign design[] = {
        {"BB_1002", QStringLiteral("پروفایل"), 1, 1, false, "Show_Profile_F"},
        {"BB_1030", QStringLiteral("پرونده شخص"), 1, 2, false, "Show_person_file_f"},
        {"BB_1003", QStringLiteral("اشخاص"), 1, 3, false, "Show_Per_F"},
        {"BB_1004", QStringLiteral("نوبت دهی"), 1, 4, false, "Show_timeing_f"},
        {"BB_1031", QStringLiteral("معاینه"), 1, 5, false, "Show_checkup_f"},
        {"BB_1035", QStringLiteral("پذیرش     -  1 "), 1, 6, true, "Show_reception_0_ui_f"},
        {"BB_1032", QStringLiteral("ارجاعات"), 2, 1, false, "Show_references_f"},
        {"BB_1033", QStringLiteral("پذیرش           0"), 2, 2, false, "Show_reception_0_f"},
        {"BB_2021", QStringLiteral("لابراتوار دندانی"), 2, 3, true, "Show_den_lab_f"},
        {"BB_1005", QStringLiteral("پذیرش       1"), 2, 4, false, "Show_Reception_1_F"},
        {"BB_1027", QStringLiteral("اقساط"), 2, 5, true, "Show_installments_f"},
        {"BB_1017", QStringLiteral("پذیرش       2"), 2, 6, false, "Show_reception_2_f"},
        {"BB_1028", QStringLiteral("تصاویر"), 3, 1, false, "Show_images_f"},
        {"BB_1034", QStringLiteral("امور مالی"), 3, 2, false, "Show_financial_f"},
        {"BB_1029", QStringLiteral("فرم ساز"), 3, 3, false, "Show_form_builder_f"},
        {"BB_1012", QStringLiteral("واریز / پرداخت"), 3, 4, false, "Show_deposit_f"},
        {"BB_1024", QStringLiteral("چارت دندانی"), 3, 5, false, "Show_dental_chart_f"},
        {"BB_1013", QStringLiteral("چک ها"), 3, 6, false, "Show_cheque_f"},
        {"BB_1016", QStringLiteral("تشخیص چهره"), 4, 1, false, "Show_finger_face_detect_f"},
        {"BB_1019", QStringLiteral("سرویس ها / کالا"), 4, 2, false, "Show_service_f"},
        {"BB_1010", QStringLiteral("معاینه 2"), 4, 3, false, "Show_exam_2_f"},
        {"BB_1018", QStringLiteral("زیر مجموعه اشخاص"), 4, 4, false, "Show_per_sub_f"},
        {"BB_1006", QStringLiteral("معاینه 1"), 4, 5, false, "Show_Examiniation_1_F"},
        {"BB_1020", QStringLiteral("جداول پایه"), 4, 6, false, "Show_combobox_f"},
        {"BB_1026", QStringLiteral("کیف پول"), 5, 1, false, "Show_wallet_f"},
        {"BB_1007", QStringLiteral("گزارشات"), 5, 2, false, "Show_Report_1_F"},
        {"BB_1011", QStringLiteral("پیام دهی"), 5, 3, false, "Show_mes_f"},
        {"BB_1036", QStringLiteral("داشبورد مدیریتی"), 5, 4, true, "Show_dashboard_f"},
        {"BB_1014", QStringLiteral("کالر ای دی"), 5, 5, false, "Show_calls_f"},
        {"BB_1015", QStringLiteral("حضور و غیاب"), 5, 6, false, "Show_attendance_f"},
        {"BB_1008", QStringLiteral("کاربران"), 6, 1, false, "Show_users_f"},
        {"BB_Exit", QStringLiteral("خروج"), 6, 2, true, nullptr},
    };
    static const QList<LauncherButton> buttons = [] {
        QList<LauncherButton> made;
        for (const ButtonDesign& d : design) {
            LauncherButton button{QLatin1String(d.name), d.caption, d.row, d.column};
            // BB_Exit has no opener and gets nothing from the catalogue; openLauncherButton ends
            // the program for a button whose open is empty.
            if (d.opener) {
                const OpenerEntry* row = findOpener(QLatin1String(d.opener));
                if (!row)
                    throw Error(
                        QStringLiteral("The launcher names %1, which the catalogue lacks").arg(d.opener));
                button.formCode = row->code;
                // Visibility and the click check use the same catalogue code unless the design
                // marks the button as always shown.
                button.shownFor = d.alwaysShown ? 0 : row->code;
                button.open = row->open;
            }
            made.append(button);
        }
        return made;
    }();
    return buttons;
}

// Linear search by object name; the pointer returned points into the static list and stays valid
// for the program's life, and nullptr means no such button.
const LauncherButton* findLauncherButton(const QString& name) {
    for (const LauncherButton& button : launcherButtons())
        if (button.name == name)
            return &button;
    return nullptr;
}

// Row and column must be 1 to 6. Example: row 2, column 3 gives a 163 by 30 rectangle at x 341, y
// 103.
QRect launcherButtonRect(int row, int column) {
    static const int lefts[] = {8, 174, 341, 507, 674, 841};
    static const int tops[] = {68, 103, 140, 174, 209, 244};
    return QRect(lefts[column - 1], tops[row - 1], 163, 30);
}

void openLauncherButton(const LauncherButton& button) {
    // Exit is handled before the permission check, so it needs no permission.
    if (!button.open) {
        endProgram();
        return;
    }
    if (!hasPermission(button.formCode)) {
        interaction().showMessage(noPermissionMessage(button.formCode));
        return;
    }
    button.open();
}

QString launcherFolder() {
    return windowTempFolder(QStringLiteral("button_f"));
}

QString launcherOptionFilePath() {
    return windowOptionFilePath(QStringLiteral("button_f"));
}

QString configurableButtonHint(int number) {
    return QStringLiteral("B%1").arg(number);
}

// 51 dashes, written into each button section under that button's number as key.
QString separatorLine() {
    return QString(51, QLatin1Char('-'));
}

LauncherOptions readLauncherOptions(const IniFile& ini, const FormBounds& design) {
    LauncherOptions options;
    options.bounds = design;
    // With no file the design bounds and the default options stand and fileExists stays false,
    // which keeps the constructor from moving the window.
    if (!QFileInfo::exists(ini.fileName()))
        return options;
    options.fileExists = true;
    // Sites edit the file by hand: a key that cannot be used keeps its design value.
    const LauncherOptions::Button designButton;
    options.bounds = readFormBounds(ini, design);
    options.changeFormSize =
        optionBoolean(ini, sizeSection, QStringLiteral("Enabled"), options.changeFormSize);
    options.stripVisible = optionBoolean(ini, stripSection, QStringLiteral("Visible"), options.stripVisible);
    for (int n = 1; n <= LauncherOptions::buttonCount; ++n) {
        LauncherOptions::Button& button = options.buttons[size_t(n - 1)];
        const QString section = buttonSection(n);
        button.visible = optionBoolean(ini, section, QStringLiteral("Visible"), designButton.visible);
        button.tag = optionInteger(ini, section, QStringLiteral("Tag"), designButton.tag);
        button.caption = optionText(ini, section, QStringLiteral("Caption"), designButton.caption);
        button.glyphFileName =
            optionText(ini, section, QStringLiteral("Glyph_File_Name"), designButton.glyphFileName);
    }
    return options;
}

void writeLauncherOptions(IniFile& ini, const LauncherOptions& options, const FormBounds& bounds) {
    // All writes happen inside one IniFile::Update, committed after the last button.
    IniFile::Update update(ini);
    writeFormBounds(ini, bounds);
    ini.writeBool(sizeSection, QStringLiteral("Enabled"), options.changeFormSize);
    ini.writeBool(stripSection, QStringLiteral("Visible"), options.stripVisible);
    for (int n = 1; n <= LauncherOptions::buttonCount; ++n) {
        const LauncherOptions::Button& button = options.buttons[size_t(n - 1)];
        const QString section = buttonSection(n);
        ini.writeBool(section, QStringLiteral("Visible"), button.visible);
        ini.writeInteger(section, QStringLiteral("Tag"), button.tag);
        ini.writeString(section, QStringLiteral("Caption"), button.caption);
        // The hint is written for each button but readLauncherOptions never reads it back; the
        // tooltip comes from configurableButtonHint.
        ini.writeString(section, QStringLiteral("Hint"), configurableButtonHint(n));
        ini.writeString(section, QStringLiteral("Glyph_File_Name"), button.glyphFileName);
        ini.writeString(section, QString::number(n), separatorLine());
    }
    update.commit();
}

// ---------------------------------------------------------------- the window

Tbutton_f::Tbutton_f(QMdiArea* area) {
    setObjectName(QStringLiteral("button_f"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Buttons"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    setFont(font);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    // The buttons stand where the design puts them, counted from the left edge,
    // and the strip starts with its first button in a right-to-left program too.
    setLayoutDirection(Qt::LeftToRight);

    m_strip = new QScrollArea(this);
    m_strip->setObjectName(QStringLiteral("ScrollBox_Buttons"));
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_strip->setWidgetResizable(false);
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("ScrollBox_Buttons_Content"));
    for (int n = 1; n <= LauncherOptions::buttonCount; ++n) {
        auto* button = new QPushButton(strip);
        button->setObjectName(QStringLiteral("BitBtn_%1").arg(n));
        // Button n starts at x 2 + 149 * (n - 1) and is 150 wide, so neighbours share one pixel;
        // button 3 starts at x 300.
        button->setGeometry(2 + 149 * (n - 1), 2, 150, 40);
        button->setToolTip(configurableButtonHint(n));
        connect(button, &QPushButton::clicked, this,
                [button] { Open_Form_By_Permission_Code(button->property("Tag").toInt()); });
        m_configurable[size_t(n - 1)] = button;
    }
    // The content is as wide as the last button's right edge plus a 2-pixel margin, which lets the
    // horizontal scroll bar appear when the strip is narrower.
    strip->resize(2 + 149 * (LauncherOptions::buttonCount - 1) + 150 + 2, 44);
    m_strip->setWidget(strip);

    for (const LauncherButton& fixed : launcherButtons()) {
        auto* button = new QPushButton(fixed.caption, this);
        button->setObjectName(fixed.name);
        button->setGeometry(launcherButtonRect(fixed.row, fixed.column));
        // The pointer into the static list outlives the window, so the lambda may keep it.
        const LauncherButton* entry = &fixed;
        connect(button, &QPushButton::clicked, this, [entry] { openLauncherButton(*entry); });
        m_fixed.append({button, entry});
    }

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PM_Buttons"));
    QAction* config = m_popup->addAction(QStringLiteral("Config File"));
    config->setObjectName(QStringLiteral("MN_ConfigFile"));
    connect(config, &QAction::triggered, this, &Tbutton_f::ConfigFile);
    QAction* exit = m_popup->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("MN_Exit"));
    connect(exit, &QAction::triggered, this, &Tbutton_f::Exit);

    resize(designWidth, designHeight);
    if (area) {
        // No border icons: the launcher is closed through its popup menu.
        QMdiSubWindow* frame =
            area->addSubWindow(this, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        // Removing the system menu leaves the popup menu as the way to close the launcher.
        frame->setSystemMenu(nullptr);
        frame->move(0, 0);
    } else {
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        move(0, 0);
    }

    m_option = std::make_unique<IniFile>(launcherOptionFilePath());
    // The design bounds are read after resize, so a missing file falls back to the 1152 by 282
    // layout.
    m_options = readLauncherOptions(*m_option, normalBounds(this));
    applyOptions();
    if (m_options.fileExists)
        placeWindow(this, m_options.bounds);
    applyBorder();
}

void Tbutton_f::applyOptions() {
    const QString glyphFolder = launcherFolder() + QLatin1Char('/');
    for (int n = 1; n <= LauncherOptions::buttonCount; ++n) {
        const LauncherOptions::Button& options = m_options.buttons[size_t(n - 1)];
        QPushButton* button = m_configurable[size_t(n - 1)];
        button->setText(options.caption);
        button->setProperty("Tag", options.tag);
        button->setVisible(options.visible);
        const QString glyph = glyphFolder + options.glyphFileName;
        // A glyph is set only when a name is given and the file exists in the launcher folder;
        // otherwise the icon is left as it was.
        if (!options.glyphFileName.isEmpty() && QFileInfo(glyph).isFile()) {
            const QPixmap picture(glyph);
            button->setIcon(picture);
            button->setIconSize(picture.size());
        }
    }
    m_strip->setVisible(m_options.stripVisible);
}

Tbutton_f::~Tbutton_f() {
    disconnectForDeletion(this);
}

QSize Tbutton_f::sizeHint() const {
    return QSize(designWidth, designHeight);
}

void Tbutton_f::applyBorder() {
    QWidget* frame = windowFrame(this);
    // Inside an MDI frame the border hint goes on the frame; a top-level window fixes its current
    // size or lifts every size limit.
    if (frame != this) {
        // A fixed single border: the frame cannot be resized.
        frame->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, !m_options.changeFormSize);
        return;
    }
    if (m_options.changeFormSize) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(size());
    }
}

void Tbutton_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The work below happens on the first show only, since it needs the frame and the session
    // language and permissions.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    keepOnScreen(this);
    setWindowTitle(Translate_Text(windowTitle(), Login_Session().languageCode));
    for (const auto& [button, entry] : m_fixed)
        if (entry->shownFor != 0)
            button->setVisible(hasPermission(entry->shownFor));
}

void Tbutton_f::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_strip->setGeometry(0, 0, width(), stripHeight);
}

void Tbutton_f::contextMenuEvent(QContextMenuEvent* event) {
    m_popup->popup(event->globalPos());
}

void Tbutton_f::ConfigFile() {
    // The folder is created first so it can be opened even before any option file exists.
    QDir().mkpath(launcherFolder());
    interaction().openPath(launcherFolder());
    if (QFileInfo::exists(launcherOptionFilePath())) {
        // Closing first runs closeEvent, which may write the current options, before the file
        // itself is opened.
        close();
        interaction().openPath(launcherOptionFilePath());
    }
}

void Tbutton_f::Exit() {
    close();
}

void Tbutton_f::closeEvent(QCloseEvent* event) {
    // When the program ends the launcher goes without writing its file.
    closeModuleWindow(this, event, [this] {
        // m_option is reset after the first close, so a later close event writes nothing.
        if (m_option)
            writeLauncherOptions(*m_option, m_options, normalBounds(this));
    });
    m_option.reset();
}

} // namespace kv
