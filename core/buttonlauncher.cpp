/*
 * Builds the launcher window and the tables behind it. The constructor reads its options from an
 * ini file under Temp/button_f and creates a scrollable strip of configurable buttons, whose Tag
 * is a permission code sent to Open_Form_By_Permission_Code, plus a fixed grid of buttons from
 * launcherButtons, each sent to openLauncherButton. On first show the grid buttons the user lacks
 * permission for are hidden. On close, closeModuleWindow gets a callback that writes the options
 * back with the window's current bounds. The form factories are registered once at static
 * initialisation.
 */
#include "core/buttonlauncher.h"

#include "core/application.h"
#include "core/clientconfig.h"
#include "core/dashboard.h"
#include "core/errors.h"
#include "core/formbuilder.h"
#include "core/helpers.h"
#include "core/inifile.h"
#include "core/interaction.h"
#include "core/openers.h"
#include "core/permissions.h"
#include "core/programstate.h"
#include "core/session.h"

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

// Section names in the launcher's ini file; the constructor gives the scroll area the same object
// name.
const QString stripSection = QStringLiteral("ScrollBox_Buttons");
const QString sizeSection = QStringLiteral("Change_Form_Size_button_f");

// Number 1 gives BitBtn_1, the same name the constructor gives that strip button.
QString buttonSection(int number) {
    return QStringLiteral("BitBtn_%1").arg(number);
}

// The design: client area 1152 x 282, the strip 63 high along the top.
constexpr int designWidth = 1152;
constexpr int designHeight = 282;
// resizeEvent gives the strip this height, and the grid's first row starts at 68, just below it.
constexpr int stripHeight = 63;

// Ties a permission code to the window it opens, for strip buttons whose Tag holds a code.
struct PermissionForm {
    int code;
    Opener open;
};

// Built once. A code not listed here has no opener, so a button carrying it opens nothing.
const QList<PermissionForm>& permissionForms() {
    static const QList<PermissionForm> forms = {
        {1003, &Show_Per_F},
        {1004, &Show_timeing_f},
        {1005, &Show_Reception_1_F},
        {1007, &Show_Report_1_F},
        {1010, &Show_exam_2_f},
        {1012, &Show_deposit_f},
        {1013, &Show_cheque_f},
        {1014, &Show_calls_f},
        {1015, &Show_attendance_f},
        {1017, &Show_reception_2_f},
        {1021, &Show_den_lab_f},
        {1024, &Show_dental_chart_f},
        {1026, &Show_wallet_f},
        {1027, &Show_installments_f},
        {1028, &Show_images_f},
        {1030, &Show_person_file_f},
        {1031, &Show_checkup_f},
        {1032, &Show_references_f},
        {1033, &Show_reception_0_f},
        {1034, &Show_financial_f},
        {1035, &Show_reception_0_ui_f},
        {1039, &Show_Person_Register_F},
        {1040, &Show_per_ui_fast_f},
        {1041, &Show_warehouses_f},
        {1042, &Show_insura_ceiling_f},
        {1043, &Show_do_operation_f},
        {1044, &Show_reception_all_f},
        {1046, &Show_self_select_payment_f},
        {1047, &Show_self_button_select_payment_f},
        {1060, &Show_1060_tamin_f},
        {1061, &Show_exam_a_f},
        {1062, &Show_tplan_f},
        {1063, &Show_1063_behdasht_f},
    };
    return forms;
}

} // namespace

// Each entry holds its object name, caption, grid row and column (1 to 6), two permission codes
// and its opener. The exit entry has no opener, which openLauncherButton takes as a request to end
// the program.
const QList<LauncherButton>& launcherButtons() {
    static const QList<LauncherButton> buttons = {
        {QStringLiteral("BB_1002"), QStringLiteral("پروفایل"), 1, 1, 1002, 1002, &Show_Profile_F},
        {QStringLiteral("BB_1030"), QStringLiteral("پرونده شخص"), 1, 2, 1030, 1030, &Show_person_file_f},
        {QStringLiteral("BB_1003"), QStringLiteral("اشخاص"), 1, 3, 1003, 1003, &Show_Per_F},
        {QStringLiteral("BB_1004"), QStringLiteral("نوبت دهی"), 1, 4, 1004, 1004, &Show_timeing_f},
        {QStringLiteral("BB_1031"), QStringLiteral("معاینه"), 1, 5, 1031, 1031, &Show_checkup_f},
        {QStringLiteral("BB_1035"), QStringLiteral("پذیرش     -  1 "), 1, 6, 0, 1035, &Show_reception_0_ui_f},
        {QStringLiteral("BB_1032"), QStringLiteral("ارجاعات"), 2, 1, 1032, 1032, &Show_references_f},
        {QStringLiteral("BB_1033"), QStringLiteral("پذیرش           0"), 2, 2, 1033, 1033,
         &Show_reception_0_f},
        {QStringLiteral("BB_2021"), QStringLiteral("لابراتوار دندانی"), 2, 3, 0, 1021, &Show_den_lab_f},
        {QStringLiteral("BB_1005"), QStringLiteral("پذیرش       1"), 2, 4, 1005, 1005, &Show_Reception_1_F},
        {QStringLiteral("BB_1027"), QStringLiteral("اقساط"), 2, 5, 0, 1027, &Show_installments_f},
        {QStringLiteral("BB_1017"), QStringLiteral("پذیرش       2"), 2, 6, 1017, 1017, &Show_reception_2_f},
        {QStringLiteral("BB_1028"), QStringLiteral("تصاویر"), 3, 1, 1028, 1028, &Show_images_f},
        {QStringLiteral("BB_1034"), QStringLiteral("امور مالی"), 3, 2, 1034, 1034, &Show_financial_f},
        {QStringLiteral("BB_1029"), QStringLiteral("فرم ساز"), 3, 3, 1029, 1029, &Show_form_builder_f},
        {QStringLiteral("BB_1012"), QStringLiteral("واریز / پرداخت"), 3, 4, 1012, 1012, &Show_deposit_f},
        {QStringLiteral("BB_1024"), QStringLiteral("چارت دندانی"), 3, 5, 1024, 1024, &Show_dental_chart_f},
        {QStringLiteral("BB_1013"), QStringLiteral("چک ها"), 3, 6, 1013, 1013, &Show_cheque_f},
        {QStringLiteral("BB_1016"), QStringLiteral("تشخیص چهره"), 4, 1, 1016, 1016,
         &Show_finger_face_detect_f},
        {QStringLiteral("BB_1019"), QStringLiteral("سرویس ها / کالا"), 4, 2, 1019, 1019, &Show_service_f},
        {QStringLiteral("BB_1010"), QStringLiteral("معاینه 2"), 4, 3, 1010, 1010, &Show_exam_2_f},
        {QStringLiteral("BB_1018"), QStringLiteral("زیر مجموعه اشخاص"), 4, 4, 1018, 1018, &Show_per_sub_f},
        {QStringLiteral("BB_1006"), QStringLiteral("معاینه 1"), 4, 5, 1006, 1006, &Show_Examiniation_1_F},
        {QStringLiteral("BB_1020"), QStringLiteral("جداول پایه"), 4, 6, 1020, 1020, &Show_combobox_f},
        {QStringLiteral("BB_1026"), QStringLiteral("کیف پول"), 5, 1, 1026, 1026, &Show_wallet_f},
        {QStringLiteral("BB_1007"), QStringLiteral("گزارشات"), 5, 2, 1007, 1007, &Show_Report_1_F},
        {QStringLiteral("BB_1011"), QStringLiteral("پیام دهی"), 5, 3, 1011, 1011, &Show_mes_f},
        {QStringLiteral("BB_1036"), QStringLiteral("داشبورد مدیریتی"), 5, 4, 0, 1036, &Show_dashboard_f},
        {QStringLiteral("BB_1014"), QStringLiteral("کالر ای دی"), 5, 5, 1014, 1014, &Show_calls_f},
        {QStringLiteral("BB_1015"), QStringLiteral("حضور و غیاب"), 5, 6, 1015, 1015, &Show_attendance_f},
        {QStringLiteral("BB_1008"), QStringLiteral("کاربران"), 6, 1, 1008, 1008, &Show_users_f},
        {QStringLiteral("BB_Exit"), QStringLiteral("خروج"), 6, 2, 0, 0, nullptr},
    };
    return buttons;
}

// Linear search by object name. The pointer points into the static list and stays valid for the
// whole run; it is nullptr when no button has that name.
const LauncherButton* findLauncherButton(const QString& name) {
    for (const LauncherButton& button : launcherButtons())
        if (button.name == name)
            return &button;
    return nullptr;
}

// Row and column are 1-based and must lie from 1 to 6, or the arrays are indexed out of range. Row
// 2, column 3 gives QRect(341, 103, 163, 30).
QRect launcherButtonRect(int row, int column) {
    static const int lefts[] = {8, 174, 341, 507, 674, 841};
    static const int tops[] = {68, 103, 140, 174, 209, 244};
    return QRect(lefts[column - 1], tops[row - 1], 163, 30);
}

// Code 1004 gives " no permission    1004  for user  ".
QString noPermissionMessage(int code) {
    return QStringLiteral(" no permission    ") + QString::number(code) + QStringLiteral("  for user  ");
}

// Returns nullptr for codes missing from the table, such as a strip button tagged 0 or 1002.
Opener openerOfPermissionCode(int code) {
    for (const PermissionForm& form : permissionForms())
        if (form.code == code)
            return form.open;
    return nullptr;
}

QList<int> permissionFormCodes() {
    QList<int> codes;
    for (const PermissionForm& form : permissionForms())
        codes.append(form.code);
    return codes;
}

// The permission check comes before the lookup. A code the user lacks shows the message, while a
// held code with no window in the table does nothing.
void Open_Form_By_Permission_Code(int code) {
    if (!hasPermission(code)) {
        interaction().showMessage(noPermissionMessage(code));
        return;
    }
    if (const Opener open = openerOfPermissionCode(code))
        open();
}

// A button without an opener ends the program with no permission check; every other button needs
// its formCode.
void openLauncherButton(const LauncherButton& button) {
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

// Holds the option file and the glyph pictures the strip buttons load.
QString launcherFolder() {
    return clientConfig().programFolder + QStringLiteral("Temp/button_f");
}

QString launcherOptionFilePath() {
    return launcherFolder() + QStringLiteral("/button_f_option.ini");
}

// Number 3 gives B3, used as the button's tooltip and its Hint value.
QString configurableButtonHint(int number) {
    return QStringLiteral("B%1").arg(number);
}

// 51 dashes, written in each button section under a key named after the button's number.
QString separatorLine() {
    return QString(51, QLatin1Char('-'));
}

// With no file it returns the default options, with fileExists false, so the constructor skips
// placeWindow and keeps the design size.
LauncherOptions readLauncherOptions(const IniFile& ini) {
    LauncherOptions options;
    if (!QFileInfo::exists(ini.fileName()))
        return options;
    options.fileExists = true;
    options.bounds = readFormBounds(ini);
    options.changeFormSize = optionBoolean(ini, sizeSection, QStringLiteral("Enabled"));
    options.stripVisible = optionBoolean(ini, stripSection, QStringLiteral("Visible"));
    // The buttons array is 0-based while section numbers start at 1.
    for (int n = 1; n <= LauncherOptions::buttonCount; ++n) {
        LauncherOptions::Button& button = options.buttons[size_t(n - 1)];
        const QString section = buttonSection(n);
        button.visible = optionBoolean(ini, section, QStringLiteral("Visible"));
        button.tag = optionInteger(ini, section, QStringLiteral("Tag"));
        button.caption = optionText(ini, section, QStringLiteral("Caption"));
        button.glyphFileName = optionText(ini, section, QStringLiteral("Glyph_File_Name"));
    }
    return options;
}

// The bounds come from the parameter, not from options.bounds. closeEvent passes the current
// normal bounds, so the saved geometry follows the window while every other value is written as it
// was read.
void writeLauncherOptions(IniFile& ini, const LauncherOptions& options, const FormBounds& bounds) {
    writeFormBounds(ini, bounds);
    ini.writeBool(sizeSection, QStringLiteral("Enabled"), options.changeFormSize);
    ini.writeBool(stripSection, QStringLiteral("Visible"), options.stripVisible);
    for (int n = 1; n <= LauncherOptions::buttonCount; ++n) {
        const LauncherOptions::Button& button = options.buttons[size_t(n - 1)];
        const QString section = buttonSection(n);
        ini.writeBool(section, QStringLiteral("Visible"), button.visible);
        ini.writeInteger(section, QStringLiteral("Tag"), button.tag);
        ini.writeString(section, QStringLiteral("Caption"), button.caption);
        // Hint and the separator key are written but never read back by readLauncherOptions.
        ini.writeString(section, QStringLiteral("Hint"), configurableButtonHint(n));
        ini.writeString(section, QStringLiteral("Glyph_File_Name"), button.glyphFileName);
        ini.writeString(section, QString::number(n), separatorLine());
    }
}

// The launcher and dashboard factories cast the parent to QMdiArea. A parent of another type gives
// a null area, and Tbutton_f then becomes a top-level window.
void registerLauncherForms() {
    registerForm(QStringLiteral("Tbutton_f"),
                 [](QWidget* parent) -> QWidget* { return new Tbutton_f(qobject_cast<QMdiArea*>(parent)); });
    registerForm(QStringLiteral("Tdashboard_f"), [](QWidget* parent) -> QWidget* {
        return new Tdashboard_f(qobject_cast<QMdiArea*>(parent));
    });
    registerForm(QStringLiteral("Tform_builder_f"),
                 [](QWidget* parent) -> QWidget* { return new Tform_builder_f(parent); });
}

namespace {
// Whenever this file is part of the program the windows are registered; the main
// window's call makes sure of it (a static library leaves unreferenced files out).
const struct LauncherRegistrar {
    // Runs during static initialisation, before main, whenever this object file is linked in.
    LauncherRegistrar() { registerLauncherForms(); }
} launcherRegistrar;
} // namespace

// ---------------------------------------------------------------- the window

Tbutton_f::Tbutton_f(QMdiArea* area) {
    setObjectName(QStringLiteral("button_f"));
    // A closed launcher is deleted, and its ini object and options go with it.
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

    // Kept for the window's life so that closeEvent writes back to the same file.
    m_option = std::make_unique<IniFile>(launcherOptionFilePath());
    m_options = readLauncherOptions(*m_option);

    m_strip = new QScrollArea(this);
    m_strip->setObjectName(QStringLiteral("ScrollBox_Buttons"));
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_strip->setWidgetResizable(false);
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("ScrollBox_Buttons_Content"));
    const QString glyphFolder = launcherFolder() + QLatin1Char('/');
    for (int n = 1; n <= LauncherOptions::buttonCount; ++n) {
        const LauncherOptions::Button& options = m_options.buttons[size_t(n - 1)];
        auto* button = new QPushButton(options.caption, strip);
        button->setObjectName(QStringLiteral("BitBtn_%1").arg(n));
        // Button n sits at x = 2 + 149(n - 1) and is 150 wide, so neighbours overlap by one pixel;
        // button 3 starts at x 300.
        button->setGeometry(2 + 149 * (n - 1), 2, 150, 40);
        button->setToolTip(configurableButtonHint(n));
        button->setProperty("Tag", options.tag);
        button->setVisible(options.visible);
        const QString glyph = glyphFolder + options.glyphFileName;
        // A glyph is used only when it is named and the file exists; otherwise the button just
        // shows its caption. The icon keeps the picture's own size.
        if (!options.glyphFileName.isEmpty() && QFileInfo(glyph).isFile()) {
            const QPixmap picture(glyph);
            button->setIcon(picture);
            button->setIconSize(picture.size());
        }
        // The tag is copied at construction, so editing the file takes effect only in a newly
        // built launcher.
        const int tag = options.tag;
        connect(button, &QPushButton::clicked, this, [tag] { Open_Form_By_Permission_Code(tag); });
        m_configurable[size_t(n - 1)] = button;
    }
    // Content width is the last button's right edge plus a 2-pixel margin; a narrower window gets
    // the horizontal scroll bar.
    strip->resize(2 + 149 * (LauncherOptions::buttonCount - 1) + 150 + 2, 44);
    m_strip->setWidget(strip);
    m_strip->setVisible(m_options.stripVisible);

    for (const LauncherButton& fixed : launcherButtons()) {
        auto* button = new QPushButton(fixed.caption, this);
        button->setObjectName(fixed.name);
        button->setGeometry(launcherButtonRect(fixed.row, fixed.column));
        // The entry lives in the static list, so the lambda may hold a pointer to it for the whole
        // run.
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

    // The design size applies first; when the file exists, placeWindow replaces it with the saved
    // bounds.
    resize(designWidth, designHeight);
    if (area) {
        // No border icons: the launcher is closed through its popup menu.
        QMdiSubWindow* frame =
            area->addSubWindow(this, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        frame->setSystemMenu(nullptr);
        frame->move(0, 0);
    } else {
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        move(0, 0);
    }
    if (m_options.fileExists)
        placeWindow(this, m_options.bounds);
    // Called after placement so that a fixed border locks the size the window was placed with.
    applyBorder();
}

Tbutton_f::~Tbutton_f() = default;

QSize Tbutton_f::sizeHint() const {
    return QSize(designWidth, designHeight);
}

// Inside an MDI area windowFrame returns the subwindow frame, which gets the border flag; a
// top-level launcher fixes its own size instead.
void Tbutton_f::applyBorder() {
    QWidget* frame = windowFrame(this);
    if (frame != this) {
        // A fixed single border: the frame cannot be resized.
        frame->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, !m_options.changeFormSize);
        return;
    }
    if (m_options.changeFormSize) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        // Locks the current size; when changeFormSize is set, the limits are lifted again instead.
        setFixedSize(size());
    }
}

// Keepin on screen, translating the title and hiding buttons by permission happen only on the
// first show, so permission changes while the window lives are not reflected. Entries with
// shownFor 0 always stay visible.
void Tbutton_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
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
    // Spans the full width along the top, whatever the window size.
    m_strip->setGeometry(0, 0, width(), stripHeight);
}

void Tbutton_f::contextMenuEvent(QContextMenuEvent* event) {
    m_popup->popup(event->globalPos());
}

// The folder is created first so that opening it works on a first run. Closing before opening the
// file runs closeEvent, which saves the current bounds into it; a launcher built later reads the
// edited file. Without the file the launcher stays open.
void Tbutton_f::ConfigFile() {
    QDir().mkpath(launcherFolder());
    interaction().openPath(launcherFolder());
    if (QFileInfo::exists(launcherOptionFilePath())) {
        close();
        interaction().openPath(launcherOptionFilePath());
    }
}

// Goes through close, so closeEvent saves the options as it does for any other close.
void Tbutton_f::Exit() {
    close();
}

void Tbutton_f::closeEvent(QCloseEvent* event) {
    // When the program ends the launcher goes without writing its file.
    closeModuleWindow(this, event, [this] {
        if (m_option)
            writeLauncherOptions(*m_option, m_options, normalBounds(this));
    });
    // Dropping the ini object makes the save callback's null check skip writing on any later close
    // event.
    m_option.reset();
}

} // namespace kv
