/*
 * Builds a quick person-registration dialog whose line edits, lookup combos and check boxes are
 * made by small helpers. The helpers record each widget by object name in m_boxes, m_lookups and
 * m_labels, and later code reaches every widget through those maps. On its first show the dialog
 * loads the coded lists and builds a one-row in-memory record that the lookup combos read and
 * write. It then either fills defaults for a new person from the program state or reads the person
 * whose code is in programState().person_cp_to_edit. Saving gathers the boxes into
 * FastPersonValues and runs the save steps through execOperation; the button then decides whether
 * to exit, start another person, or open timing or reception. A single event filter drives focus
 * colours, date and age filling, insurer share resets, Enter navigation and picture enlarging,
 * while done() writes the window's bounds back to the option file once.
 */
#include "persons/internal/per_ui_fast_f.h"

#include "core/base/errors.h"
#include "core/base/helpers.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/moneyeditmask.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"
#include "persons/internal/personregisterrules.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace kv {

namespace {

// Runs one load; a failed exchange is shown and the window goes on.
template <typename F> void guarded(F&& load) {
    // Only exceptions of type Error are caught here; any other exception still leaves through the
    // caller.
    try {
        load();
    } catch (const Error&) {
        // This runs inside the handler, so std::current_exception still refers to the caught Error
        // when it is passed on.
        showEscapedException(std::current_exception());
    }
}

// The date boxes' mask: every digit optional, so a half-typed date never holds the focus.
const QString dateMask = QStringLiteral("0000/00/00;_");

// The picture panel's small place inside Panel_Main. Its right edge is 19 + 160 = 179, which is
// why the picture room below is made 179 + 8 = 187 pixels wide.
const QRect smallPicture{19, 17, 160, 210};

// The integer columns of the one-row lookup record. They match the keyField that each of the six
// lookup combos is given, and loadPerson reads the same names from the person row.
const QString lookupFields[] = {QStringLiteral("c_sex"),        QStringLiteral("c_rel"),
                                QStringLiteral("c_status"),     QStringLiteral("c_insura"),
                                QStringLiteral("c_insura_sub"), QStringLiteral("c_intro")};

// The boxes filled from the columns of a read person, by name.
const struct {
    // Object name of a line edit in m_boxes. Names that start with "ME_" are treated as date
    // boxes.
    const char* box;
    // Name of the column read from CDS_Per_One for that box.
    const char* column;
} loadedBoxes[] = {
    {"E_fname", "fname"},
    {"E_lname", "lname"},
    {"E_father", "father"},
    {"E_nid", "nid"},
    {"E_mobil", "mobil"},
    {"E_tel", "tel"},
    {"E_Num", "num"},
    {"E_num2", "num2"},
    {"ME_sdate", "sdate"},
    {"ME_bdate", "bdate"},
    {"E_unid", "unid"},
    {"E_rnid", "rnid"},
    {"E_addr1", "addr1"},
    {"E_descr", "descr"},
    {"E_alarm_text", "alarm_text"},
    {"ME_insura_fday", "insura_fday"},
    {"ME_insura_tday", "insura_tday"},
    {"E_insura_celing_amount", "insura_ceiling_amount"},
    {"E_insura_p_person", "insura_p_person"},
    {"E_insura_num", "insura_num"},
    {"ME_date_2", "date_2"},
    {"E_c_ceiling", "c_ceiling"},
    {"E_cp", "cp"},
};

// Dates are recognised only by the "ME_" prefix that the constructor gives to every addDate box.
// E_Age and the DBLCB_ combos never match.
bool isDateBox(const QString& name) {
    return name.startsWith(QLatin1String("ME_"));
}

} // namespace

// The order of construction matters. The tables exist before addLookup takes list pointers from
// m_tables, and m_grid exists before addEdit asks it for its parent widget. Every box exists
// before setCaptions and MoneyEditMask look boxes up by name, because edit() returns null for a
// name not yet registered.
Tper_ui_fast_f::Tper_ui_fast_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("per_ui_fast_f"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("ثبت شخص"));

    // The option file stays open for the dialog's life and is released in done() after the last
    // write.
    m_option = std::make_unique<IniFile>(fastPersonOptionPath());
    Write_Prog_Log(QStringLiteral("Begin FormCreate ..."));
    Write_Prog_Log(QStringLiteral("per_ui_fast_f"));
    Write_Prog_Log(QStringLiteral("ini_File_name"));
    Write_Prog_Log(fastPersonOptionPath());

    // Only these two tables are kept in members. The six coded lists are reached later by name
    // through m_tables.
    CDS_Per_Lookup = addTable(QStringLiteral("CDS_Per_Lookup"));
    CDS_Per_One = addTable(QStringLiteral("CDS_Per_One"));
    for (const char* list : {"CDS_sex", "CDS_rel", "CDS_status", "CDS_intro", "CDS_insura", "CDS_insura_sub"})
        addTable(QString::fromLatin1(list));

    Panel_Main = new QWidget(this);
    Panel_Main->setObjectName(QStringLiteral("Panel_Main"));
    auto* fields = new QWidget(Panel_Main);
    m_grid = new QGridLayout(fields);
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(4);
    m_grid->setContentsMargins(4, 4, 4, 4);

    const auto t = [this](const char* name) { return m_tables.value(QString::fromLatin1(name)); };
    // The coded lists share the c_combo and n_combo key and name columns. The insurer lists use
    // their own c_insura and c_insura_sub columns instead.
    const QString combo = QStringLiteral("c_combo");
    const QString comboName = QStringLiteral("n_combo");
    int row = 0;

    // The person's code, the active flag and the per-branch numbers.
    E_cp = addEdit(QStringLiteral("E_cp"), QStringLiteral("کد"), row, 0);
    // The code is only filled from a read person and is never typed.
    E_cp->setReadOnly(true);
    CB_Active = new QCheckBox(QStringLiteral("فعال"), fields);
    CB_Active->setObjectName(QStringLiteral("CB_Active"));
    CB_Active->setAttribute(Qt::WA_TransparentForMouseEvents); // only the activation command changes it
    CB_Active->setFocusPolicy(Qt::NoFocus);
    BB_Change_Active = new QPushButton(QStringLiteral("فعال"), fields);
    BB_Change_Active->setObjectName(QStringLiteral("BB_Change_Active"));
    BB_Menu = new QPushButton(QStringLiteral("..."), fields);
    BB_Menu->setObjectName(QStringLiteral("BB_Menu"));
    BB_Menu->setToolTip(QStringLiteral("منو"));
    auto* active = new QHBoxLayout;
    active->addWidget(CB_Active);
    active->addWidget(BB_Change_Active);
    active->addStretch();
    active->addWidget(BB_Menu);
    // Columns 0 and 1 hold the code caption and box, so the active row takes the remaining columns
    // 2 to 5.
    m_grid->addLayout(active, row++, 2, 1, 4);

    // Each field takes a caption column c and a box column c + 1, so three fields at columns 0, 2
    // and 4 fill one grid row. The row++ on the third field moves on to the next row.
    addEdit(QStringLiteral("E_fname"), QStringLiteral("نام"), row, 0);
    addEdit(QStringLiteral("E_lname"), QStringLiteral("نام خانوادگی"), row, 2);
    addEdit(QStringLiteral("E_father"), QStringLiteral("پدر"), row++, 4);
    addEdit(QStringLiteral("E_nid"), QStringLiteral("کد ملی"), row, 0);
    addEdit(QStringLiteral("E_mobil"), QStringLiteral("موبایل"), row, 2);
    addEdit(QStringLiteral("E_tel"), QStringLiteral("تلفن"), row++, 4);
    addEdit(QStringLiteral("E_Num"), QStringLiteral("شماره "), row, 0);
    QLineEdit* num2 = addEdit(QStringLiteral("E_num2"), QStringLiteral("کاردکس"), row, 2);
    BB_New_Num2 = new QPushButton(QStringLiteral("+"), fields);
    BB_New_Num2->setObjectName(QStringLiteral("BB_New_Num2"));
    BB_New_Num2->setFixedWidth(28);
    // The kardex box leaves the cell addEdit gave it and comes back at column 3 (2 + 1) together
    // with its "+" button. Its caption stays at column 2.
    m_grid->removeWidget(num2);
    auto* kardex = new QHBoxLayout;
    kardex->addWidget(num2, 1);
    kardex->addWidget(BB_New_Num2);
    m_grid->addLayout(kardex, row, 3);
    addDate(QStringLiteral("ME_sdate"), QStringLiteral("تاریخ  پرونده"), row++, 4);
    addLookup(QStringLiteral("DBLCB_n_sex"), QStringLiteral("جنسیت"), t("CDS_sex"), combo, comboName,
              QStringLiteral("c_sex"), row, 0);
    addLookup(QStringLiteral("DBLCB_n_rel"), QStringLiteral("نسبت"), t("CDS_rel"), combo, comboName,
              QStringLiteral("c_rel"), row, 2);
    addEdit(QStringLiteral("E_Age"), QStringLiteral("سن"), row++, 4);
    addDate(QStringLiteral("ME_bdate"), QStringLiteral("تولد"), row, 0);
    addEdit(QStringLiteral("E_unid"), QStringLiteral("سرپرست"), row, 2);
    addEdit(QStringLiteral("E_rnid"), QStringLiteral("معرف"), row++, 4);
    addLookup(QStringLiteral("DBLCB_n_status"), QStringLiteral("وضعیت"), t("CDS_status"), combo, comboName,
              QStringLiteral("c_status"), row, 0);
    addLookup(QStringLiteral("DBLCB_n_intro"), QStringLiteral("نحوه اشنایی"), t("CDS_intro"), combo,
              comboName, QStringLiteral("c_intro"), row, 2);
    addEdit(QStringLiteral("E_alarm_text"), QStringLiteral("الارم"), row++, 4);
    // A span of 3 gives the box 2 * 3 - 1 = 5 columns, so the address spans columns 1 to 5, the
    // full width.
    addEdit(QStringLiteral("E_addr1"), QStringLiteral("آدرس"), row++, 0, 3);
    addEdit(QStringLiteral("E_descr"), QStringLiteral("توضیحات"), row++, 0, 3);

    // The insurer and its shares.
    addLookup(QStringLiteral("DBLCB_n_insura"), QStringLiteral("بیمه"), t("CDS_insura"),
              QStringLiteral("c_insura"), QStringLiteral("n_insura"), QStringLiteral("c_insura"), row, 0);
    addLookup(QStringLiteral("DBLCB_n_insura_sub"), QStringLiteral("زیر بیمه"), t("CDS_insura_sub"),
              QStringLiteral("c_insura_sub"), QStringLiteral("n_insura_sub"), QStringLiteral("c_insura_sub"),
              row, 2);
    addEdit(QStringLiteral("E_insura_num"), QStringLiteral("شماره بیمه"), row++, 4);
    addDate(QStringLiteral("ME_insura_fday"), QStringLiteral("تاریخ شروع بیمه"), row, 0);
    addDate(QStringLiteral("ME_insura_tday"), QStringLiteral("تاریخ پایان بیمه"), row, 2);
    addDate(QStringLiteral("ME_date_2"), QStringLiteral("تاریخ اعتبار دفترچه"), row++, 4);
    addEdit(QStringLiteral("E_insura_celing_amount"), QStringLiteral("سقف بیمه"), row, 0);
    addEdit(QStringLiteral("E_insura_p_person"), QStringLiteral("درصد فرانشیز بیمار"), row, 2);
    addEdit(QStringLiteral("E_c_ceiling"), QStringLiteral("محاسبه سقف"), row++, 4);
    CB_use_percentage = addCheck(QStringLiteral("CB_use_percentage"), QStringLiteral("درصدی"), row, 1);
    CB_insura_ceiling = addCheck(QStringLiteral("CB_insura_ceiling"), QStringLiteral("سقف دارد"), row, 3);
    CB_insura_family = addCheck(QStringLiteral("CB_insura_family"), QStringLiteral("خانواده"), row++, 5);
    // The empty row after the last one takes the spare height, which keeps the fields at the top.
    // Only the box columns 1, 3 and 5 widen.
    m_grid->setRowStretch(row, 1);
    for (int column : {1, 3, 5})
        m_grid->setColumnStretch(column, 1);

    // The profile picture sits at the far side of the fields; enlarged it covers the whole panel.
    auto* pictureRoom = new QWidget(Panel_Main);
    // With 187 pixels the room is wide enough for smallPicture's right edge plus a margin. Under
    // the dialog's right-to-left layout the room sits at the far end from the fields.
    pictureRoom->setFixedWidth(smallPicture.left() + smallPicture.width() + 8);
    auto* main = new QHBoxLayout(Panel_Main);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(fields, 1);
    main->addWidget(pictureRoom);
    // The picture panel is a child of Panel_Main but is not in any layout. Its geometry is set by
    // hand, so togglePictureSize can stretch it over the whole panel.
    Panel_Picture = new QFrame(Panel_Main);
    Panel_Picture->setObjectName(QStringLiteral("Panel_Picture"));
    Panel_Picture->setFrameShape(QFrame::StyledPanel);
    Panel_Picture->setGeometry(smallPicture);
    Img_Per = new QLabel(Panel_Picture);
    Img_Per->setObjectName(QStringLiteral("Img_Per"));
    Img_Per->setAlignment(Qt::AlignCenter);
    // The "Tag" property is 0 while the picture is small and 1 while it is enlarged;
    // togglePictureSize flips it.
    Img_Per->setProperty("Tag", 0);
    // The label stays hidden until a picture has actually been loaded.
    Img_Per->hide();
    // The filter on the label is what catches the double click that enlarges the picture.
    Img_Per->installEventFilter(this);
    auto* pictureLayout = new QVBoxLayout(Panel_Picture);
    pictureLayout->setContentsMargins(1, 1, 1, 1);
    pictureLayout->addWidget(Img_Per);

    // The save bar.
    auto* saveBar = new QWidget(this);
    saveBar->setObjectName(QStringLiteral("Panel_Save"));
    BB_Save_and_Exit = new QPushButton(QStringLiteral("    ذخیره و خروج  "), saveBar);
    BB_Save_and_Exit->setObjectName(QStringLiteral("BB_Save_and_Exit"));
    BB_Save_New_Insert = new QPushButton(QStringLiteral("  ذخیره و پرونده جدید  "), saveBar);
    BB_Save_New_Insert->setObjectName(QStringLiteral("BB_Save_New_Insert"));
    BB_Save_And_Show_Timeing = new QPushButton(QStringLiteral("ذخیره و نوبت دهی"), saveBar);
    BB_Save_And_Show_Timeing->setObjectName(QStringLiteral("BB_Save_And_Show_Timeing"));
    BB_Save_And_Show_Reception = new QPushButton(QStringLiteral("ذخیره و ورود"), saveBar);
    BB_Save_And_Show_Reception->setObjectName(QStringLiteral("BB_Save_And_Show_Reception"));
    auto* saveRow = new QHBoxLayout(saveBar);
    for (QPushButton* b :
         {BB_Save_and_Exit, BB_Save_New_Insert, BB_Save_And_Show_Timeing, BB_Save_And_Show_Reception}) {
        // With auto-default off, Enter pressed in a box does not click a save button. Enter is
        // left to the event filter's navigation instead.
        b->setAutoDefault(false);
        saveRow->addWidget(b);
    }
    saveRow->addStretch();
    // This button goes through the same key handling in eventFilter as the boxes.
    BB_Save_and_Exit->installEventFilter(this);
    connect(BB_Save_and_Exit, &QPushButton::clicked, this, [this] { Save(FastSaveButton::SaveAndExit); });
    connect(BB_Save_New_Insert, &QPushButton::clicked, this, [this] { Save(FastSaveButton::SaveAndNew); });
    connect(BB_Save_And_Show_Timeing, &QPushButton::clicked, this,
            [this] { Save(FastSaveButton::SaveAndTimeing); });
    connect(BB_Save_And_Show_Reception, &QPushButton::clicked, this,
            [this] { Save(FastSaveButton::SaveAndReception); });
    for (QPushButton* b : {BB_New_Num2, BB_Change_Active, BB_Menu})
        b->setAutoDefault(false);
    // The "+" button and the MN_Max_Num2 menu item run the same handler.
    connect(BB_New_Num2, &QPushButton::clicked, this, [this] { MN_Max_Num2Click(); });
    connect(BB_Change_Active, &QPushButton::clicked, this, [this] { BB_Change_ActiveClick(); });
    connect(BB_Menu, &QPushButton::clicked, this, [this] { BB_MenuClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Panel_Main, 1);
    layout->addWidget(saveBar);

    // The amount preview over the ceiling amount.
    m_money = new MoneyEditMask(this);
    m_money->addAmountEdit(edit("E_insura_celing_amount"));

    // The insurer boxes.
    connect(m_lookups.value(QStringLiteral("DBLCB_n_insura")), &LookupCombo::closedUp, this,
            [this] { insurerClosedUp(); });

    // The pop-up menu; its shortcuts work anywhere in the window.
    PM_Main = new QMenu(this);
    PM_Main->setObjectName(QStringLiteral("PM_Main"));
    // Each action is added both to the menu and to the dialog with a window-wide shortcut context.
    // That lets F8, F1 and Escape fire while the menu is closed.
    const auto item = [this](const char* name, const QString& caption, const QKeySequence& keys, auto slot) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        PM_Main->addAction(action);
        addAction(action);
    };
    item("MN_Save", QStringLiteral("Save"), QKeySequence(Qt::Key_F8),
         [this] { Save(FastSaveButton::SaveAndExit); });
    item("MN_Select_Profile_Picture", QStringLiteral("عکس پروفایل"), QKeySequence(),
         [this] { MN_Select_Profile_PictureClick(); });
    item("MN_Min_Num", QStringLiteral("شماره منفی"), QKeySequence(), [this] { MN_Min_NumClick(); });
    item("Mn_Max_Num", QStringLiteral("شماره مثبت"), QKeySequence(), [this] { Mn_Max_NumClick(); });
    item("MN_Max_Num2", QStringLiteral("شماره کاردکس"), QKeySequence(), [this] { MN_Max_Num2Click(); });
    item("MN_insura_ceiling", QStringLiteral("محدودیت بیمه"), QKeySequence(),
         [this] { MN_insura_ceilingClick(); });
    item("MN_ser_restriction", QStringLiteral("محدودیت سرویس"), QKeySequence(),
         [this] { MN_ser_restrictionClick(); });
    item("MN_Config_File", QStringLiteral("Config File"), QKeySequence(), [this] { ConfigFile(); });
    item("MN_Show_Menu", QStringLiteral("نمایش منو"), QKeySequence(Qt::Key_F1), [this] { ShowMenu(); });
    item("MN_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape), [this] { close(); });

    // Captions and hints can only be set now, after every named box has been registered.
    setCaptions();

    // The option file.
    resize(900, 440);
    FastPersonOptions design;
    design.bounds = currentBounds(this);
    design.timeingButtonVisible = true;
    m_options = readFastPersonOptions(*m_option, design);
    // The window is moved and resized only when the option file exists.
    if (m_options.fileExists)
        placeWindow(this, m_options.bounds);
    // The timing button's visibility comes from the options, which done() writes back from the
    // button's state.
    BB_Save_And_Show_Timeing->setVisible(m_options.timeingButtonVisible);
    Write_Prog_Log(QStringLiteral("Show_Profile_Picture_Automatic=") +
                   (m_options.showPictureAutomatic ? QStringLiteral("True") : QStringLiteral("False")));
    Write_Prog_Log(QStringLiteral("Show_Profile_Picture_Direct_From_Folder=") +
                   (m_options.showPictureFromFolder ? QStringLiteral("True") : QStringLiteral("False")));
    Write_Prog_Log(QStringLiteral("Load_Profile_Picture_Direct_From_Folder=") + m_options.pictureRoot);
    Write_Prog_Log(QStringLiteral("End FormCreate"));
    Write_Prog_Log(QString());
}

// The flag set here makes eventFilter fall back to QDialog and makes insurerClosedUp return at
// once.
Tper_ui_fast_f::~Tper_ui_fast_f() {
    // Hiding the children on the way out closes the drop-downs and moves the
    // focus: nothing of this window may answer once its members are gone.
    m_closed = true;
    disconnectForDeletion(this);
}

// Each table is owned by the dialog and registered under its name. Registering the same name again
// would replace the earlier map entry.
DataSet* Tper_ui_fast_f::addTable(const QString& name) {
    auto* table = new DataSet(name, this);
    m_tables.insert(name, table);
    return table;
}

// The caption is named "L_" plus the text after the first underscore, so "E_fname" gives "L_fname"
// and "ME_sdate" gives "L_sdate". A span of 1 gives one box column and a span of n gives 2n - 1
// columns.
QLineEdit* Tper_ui_fast_f::addEdit(const QString& name, const QString& label, int row, int column, int span) {
    auto* parent = m_grid->parentWidget();
    auto* caption = new QLabel(label, parent);
    // setCaptions rebuilds this same caption name from an "E_" box name to reach the label.
    caption->setObjectName(QStringLiteral("L_") + name.mid(name.indexOf(QLatin1Char('_')) + 1));
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMinimumWidth(110);
    // Every box gets the dialog's filter for focus colours, date filling and Enter navigation.
    box->installEventFilter(this);
    m_grid->addWidget(caption, row, column);
    m_grid->addWidget(box, row, column + 1, 1, span == 1 ? 1 : 2 * span - 1);
    m_boxes.insert(name, box);
    m_labels.insert(caption->objectName(), caption);
    return box;
}

// The mask is applied first and the box then cleared, so a new date box starts empty, showing only
// the mask's blank characters.
QLineEdit* Tper_ui_fast_f::addDate(const QString& name, const QString& label, int row, int column) {
    QLineEdit* box = addEdit(name, label, row, column);
    box->setInputMask(dateMask);
    // Digits are entered left to right even though the dialog itself runs right to left.
    box->setLayoutDirection(Qt::LeftToRight);
    box->clear();
    return box;
}

// Lookup combos are registered in m_boxes as well as m_lookups, so they can be found by name with
// findChild in the Enter navigation.
LookupCombo* Tper_ui_fast_f::addLookup(const QString& name, const QString& label, DataSet* list,
                                       const QString& listKey, const QString& listName,
                                       const QString& keyField, int row, int column) {
    auto* parent = m_grid->parentWidget();
    auto* caption = new QLabel(label, parent);
    // mid(6) drops the six-character "DBLCB_" prefix, so "DBLCB_n_sex" gets the caption "L_n_sex".
    caption->setObjectName(QStringLiteral("L_") + name.mid(6)); // DBLCB_
    auto* box = new LookupCombo(list, listKey, listName, parent);
    box->setObjectName(name);
    // The key field is kept as a dynamic property until buildLookupRecord binds the combo to that
    // column.
    box->setProperty("keyField", keyField);
    box->setMinimumWidth(110);
    box->installEventFilter(this);
    m_grid->addWidget(caption, row, column);
    m_grid->addWidget(box, row, column + 1);
    m_lookups.insert(name, box);
    m_boxes.insert(name, box);
    m_labels.insert(caption->objectName(), caption);
    return box;
}

// Check boxes carry their own caption, so no label is created or registered in m_labels.
QCheckBox* Tper_ui_fast_f::addCheck(const QString& name, const QString& caption, int row, int column) {
    auto* box = new QCheckBox(caption, m_grid->parentWidget());
    box->setObjectName(name);
    m_grid->addWidget(box, row, column);
    m_boxes.insert(name, box);
    return box;
}

// The result is null for an unknown name and for widgets that are not line edits, such as combos
// and check boxes. text() and dateText() dereference it, so only line-edit names may be passed.
QLineEdit* Tper_ui_fast_f::edit(const char* name) const {
    return qobject_cast<QLineEdit*>(m_boxes.value(QString::fromLatin1(name)));
}

QString Tper_ui_fast_f::text(const char* name) const {
    return edit(name)->text();
}

QString Tper_ui_fast_f::dateText(const char* name) const {
    // displayText keeps the mask's blank characters, so dateBoxValue sees the box exactly as
    // shown, half-typed dates included.
    return dateBoxValue(edit(name)->displayText());
}

// Some hints are translated into the login language and others are fixed text. When labelToo is
// set, the caption is found by turning "E_x" into "L_x", so only "E_" names may be given with
// labelToo.
void Tper_ui_fast_f::setCaptions() {
    const qint16 language = Login_Session().languageCode;
    const auto hint = [this](const char* name, const QString& textHint, bool labelToo) {
        QLineEdit* box = edit(name);
        box->setPlaceholderText(textHint);
        box->setToolTip(textHint);
        if (labelToo)
            m_labels.value(QStringLiteral("L_") + QString::fromLatin1(name).mid(2))->setText(textHint);
    };
    hint("E_fname", Translate_Text(QStringLiteral("نام"), language), true);
    hint("E_lname", Translate_Text(QStringLiteral("نام خانوادگی"), language), false);
    hint("E_father", Translate_Text(QStringLiteral("پدر"), language), true);
    hint("E_descr", Translate_Text(QStringLiteral("توضیحات"), language), true);
    hint("E_mobil", QStringLiteral("موبایل"), true);
    hint("E_tel", QStringLiteral("تلفن"), true);
    hint("E_nid", QStringLiteral("کد ملی"), true);
    hint("E_rnid", QStringLiteral("کد ملی معرف"), false);
    hint("E_addr1", QStringLiteral("آدرس 1"), true);
    // The referrer's box got a hint without changing its caption, so its caption is set here on
    // its own.
    m_labels.value(QStringLiteral("L_rnid"))->setText(QStringLiteral("معرف"));
    edit("E_unid")->setPlaceholderText(QStringLiteral("ملی سرپرست"));
    edit("E_alarm_text")->setPlaceholderText(QStringLiteral("متن هشدار  یا الارم"));
    edit("E_cp")->setToolTip(QStringLiteral("شماره سیستمی"));
    edit("E_Age")->setToolTip(QStringLiteral("سن Age "));
    edit("ME_sdate")->setToolTip(QStringLiteral(" تشکیل پرونده"));
    edit("ME_bdate")->setToolTip(QStringLiteral("تاریخ تولد"));
    edit("E_c_ceiling")
        ->setToolTip(QStringLiteral("c_ceiling  محاسبه سقف  بیمه سرجمع   0بیمه اصلی -1- بیمه 1 -2-بیمه 2 "));
    CB_use_percentage->setToolTip(QStringLiteral("محاسبه درصدی تعرفه"));
    m_lookups.value(QStringLiteral("DBLCB_n_sex"))->setToolTip(QStringLiteral("جنسیت c_sex 1"));
    m_lookups.value(QStringLiteral("DBLCB_n_rel"))->setToolTip(QStringLiteral("نسبت  c_rel 5"));
    m_lookups.value(QStringLiteral("DBLCB_n_status"))->setToolTip(QStringLiteral("وضعیت  c_status 26"));
    m_lookups.value(QStringLiteral("DBLCB_n_intro"))->setToolTip(QStringLiteral("نحوه اشنایی  c_intro  9"));
    m_lookups.value(QStringLiteral("DBLCB_n_rel"))->setMaxVisibleItems(20);
    m_lookups.value(QStringLiteral("DBLCB_n_status"))->setMaxVisibleItems(20);
    m_lookups.value(QStringLiteral("DBLCB_n_insura"))->setMaxVisibleItems(50);
}

// The loading runs only on the first show; later shows only call the base class. The lists are
// loaded before the lookup record is built, so the combos bind to filled lists. The mode then
// follows person_cp_to_edit.
void Tper_ui_fast_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    ProgramState& state = programState();
    Write_Prog_Log(QStringLiteral("Begin FormShow"));
    Write_Prog_Log(QString());
    Write_Prog_Log(QStringLiteral("Active_CDS_Per_Lookup"));
    loadLists();
    buildLookupRecord();

    const int cp = state.person_cp_to_edit;
    // Insert mode covers zero and any negative code.
    if (cp <= 0) {
        Write_Prog_Log(QStringLiteral("Insert mode  "));
        // The server date is written only when the file date is not already a whole date.
        if (!isWholeDate(dateText("ME_sdate")))
            setDate(edit("ME_sdate"), state.serverDate);
        // A file number is proposed only when none has been typed yet.
        if (text("E_Num").isEmpty())
            proposeFileNumber(fileNumberParam(cp, text("E_Num")));
        // These fields are prefilled from values left in the program state for a quick
        // registration.
        edit("E_insura_num")->setText(state.fast_per_insura_num);
        edit("E_fname")->setText(state.fast_per_fname);
        edit("E_lname")->setText(state.fast_per_lname);
        edit("E_father")->setText(state.fast_per_father);
        edit("E_nid")->setText(state.fast_per_nid);
    } else {
        Write_Prog_Log(QStringLiteral("Update mode for : ") + QString::number(cp));
        loadPerson();
    }

    Write_Prog_Log(QStringLiteral("check  Show_Profile_Picture_Automatic  selected_cp_for_per_update  "));
    // A picture is shown automatically only in update mode and only when both picture options are
    // set.
    if (m_options.showPictureAutomatic && cp > 0) {
        Write_Prog_Log(QStringLiteral("check  Show_Profile_Picture_Direct_From_Folder  "));
        if (m_options.showPictureFromFolder)
            FN_Show_Profile_Picture_Direct_From_Folder(m_options.pictureRoot, cp);
    }
    Write_Prog_Log(QStringLiteral("End FormShow"));
    Write_Prog_Log(QString());
}

// Each list is loaded on its own, so a failed list shows its error and the remaining lists still
// load.
void Tper_ui_fast_f::loadLists() {
    const auto t = [this](const char* name) -> DataSet& {
        return *m_tables.value(QString::fromLatin1(name));
    };
    guarded([&] { openTable(t("CDS_sex"), 1539, codedListParam(1)); });
    guarded([&] { openTable(t("CDS_rel"), 1539, codedListParam(5)); });
    guarded([&] { openTable(t("CDS_intro"), 1539, codedListParam(9)); });
    guarded([&] { openTable(t("CDS_status"), 1539, codedListParam(26)); });
    guarded([&] { openTable(t("CDS_insura"), 1507, Login_Session().lookupList()); });
    guarded([&] { openTable(t("CDS_insura_sub"), 1508, Login_Session().lookupList()); });
}

// The record is closed and its fields cleared first, so a repeated call starts with exactly six
// integer fields. One row is appended so the combos have a current row to read and write.
void Tper_ui_fast_f::buildLookupRecord() {
    CDS_Per_Lookup->close();
    CDS_Per_Lookup->clearFields();
    for (const QString& field : lookupFields)
        CDS_Per_Lookup->addField(field, FieldType::Integer);
    CDS_Per_Lookup->open();
    CDS_Per_Lookup->append();
    for (LookupCombo* box : std::as_const(m_lookups))
        box->bindTo(CDS_Per_Lookup, box->property("keyField").toString());
}

void Tper_ui_fast_f::loadPerson() {
    const int cp = programState().person_cp_to_edit;
    openTable(*CDS_Per_One, 3303, fastPersonReadParam(cp));
    // Nothing is filled unless exactly one active row with more than three columns came back.
    // Otherwise the boxes keep whatever they held.
    if (!CDS_Per_One->isActive() || CDS_Per_One->recordCount() != 1 || CDS_Per_One->fieldCount() <= 3)
        return;
    for (const auto& loaded : loadedBoxes) {
        QLineEdit* box = edit(loaded.box);
        const QString value = currentText(*CDS_Per_One, QString::fromLatin1(loaded.column));
        // Date columns go through setDate, the one path used to write date boxes.
        if (isDateBox(box->objectName()))
            setDate(box, value);
        else
            box->setText(value);
    }
    for (const QString& field : lookupFields)
        setCode(field, QString::number(trimmedText(currentText(*CDS_Per_One, field)).toInt()));
    CB_use_percentage->setChecked(personFlag(currentText(*CDS_Per_One, u"use_percentage")));
    CB_insura_family->setChecked(personFlag(currentText(*CDS_Per_One, u"insura_family")));
    CB_insura_ceiling->setChecked(personFlag(currentText(*CDS_Per_One, u"insura_ceiling")));
    CB_Active->setChecked(personFlag(currentText(*CDS_Per_One, u"act")));
    m_lookups.value(QStringLiteral("DBLCB_n_insura"))->setFocus();
    // The focus may not arrive while the window is still being shown: remember the insurer now.
    m_rememberedInsurer = code(QStringLiteral("c_insura")).toInt();
}

// Only a positive highest number is used. For example, 1234 proposes 1235, while zero or a
// negative result leaves the box untouched.
void Tper_ui_fast_f::proposeFileNumber(const QString& param) {
    const int highest = execOperation(2475, param);
    if (highest > 0)
        edit("E_Num")->setText(QString::number(highest + 1));
}

// Nothing is written before buildLookupRecord has opened the record. In Browse state an empty
// record gets a row appended and a non-empty one is put into edit. A record already in insert or
// edit state is written directly.
void Tper_ui_fast_f::setCode(const QString& field, const QString& value) {
    if (!CDS_Per_Lookup->isActive())
        return;
    if (CDS_Per_Lookup->state() == DataSet::State::Browse) {
        if (CDS_Per_Lookup->isEmpty())
            CDS_Per_Lookup->append();
        else
            CDS_Per_Lookup->edit();
    }
    CDS_Per_Lookup->setValue(CDS_Per_Lookup->fieldIndex(field), value);
}

// The combos write their chosen keys into this record, so codes are read from here rather than
// from the combos' text.
QString Tper_ui_fast_f::code(const QString& field) const {
    return currentText(*CDS_Per_Lookup, field);
}

void Tper_ui_fast_f::setDate(QLineEdit* box, const QString& date) {
    box->setText(date);
}

// A snapshot of the whole form. The coded fields come from the lookup record, and the dates come
// through dateText with the mask's blanks.
FastPersonValues Tper_ui_fast_f::values() const {
    const auto c = [this](const char* field) { return code(QString::fromLatin1(field)); };
    FastPersonValues v;
    v.fname = text("E_fname");
    v.lname = text("E_lname");
    v.father = text("E_father");
    v.nid = text("E_nid");
    v.mobil = text("E_mobil");
    v.tel = text("E_tel");
    v.num = text("E_Num");
    v.num2 = text("E_num2");
    v.sdate = dateText("ME_sdate");
    v.bdate = dateText("ME_bdate");
    v.unid = text("E_unid");
    v.rnid = text("E_rnid");
    v.addr1 = text("E_addr1");
    v.descr = text("E_descr");
    v.alarm_text = text("E_alarm_text");
    v.c_sex = c("c_sex");
    v.c_rel = c("c_rel");
    v.c_status = c("c_status");
    v.c_intro = c("c_intro");
    v.c_insura = c("c_insura");
    v.c_insura_sub = c("c_insura_sub");
    v.insura_fday = dateText("ME_insura_fday");
    v.insura_tday = dateText("ME_insura_tday");
    v.insura_ceiling_amount = text("E_insura_celing_amount");
    v.use_percentage = CB_use_percentage->isChecked();
    v.insura_p_person = text("E_insura_p_person");
    v.insura_num = text("E_insura_num");
    v.date_2 = dateText("ME_date_2");
    v.insura_ceiling = CB_insura_ceiling->isChecked();
    v.c_ceiling = text("E_c_ceiling");
    v.insura_family = CB_insura_family->isChecked();
    return v;
}

void Tper_ui_fast_f::Save(FastSaveButton button) {
    const FastPersonValues v = values();
    // runFastSave is given the steps for the current mode, a callback that runs each step's
    // operation, and a callback that asks whether to continue. An empty result leaves the program
    // state as it was.
    const auto result = runFastSave(
        fastSaveSteps(programState().person_cp_to_edit, v),
        [](int operation, const QString& param) { return execOperation(operation, param); },
        [] { return interaction().ask(continueQuestion) == Interaction::Answer::Yes; });
    if (!result)
        return;
    ProgramState& state = programState();
    // The result is stored even when it is not positive, so selected_cp can end up zero or
    // negative.
    state.selected_cp = *result;
    if (*result <= 0)
        return; // the gateway has shown the server's message
    state.selected_np = handOffName(v.fname, v.lname);
    afterSave(button);
}

// The timing and reception buttons close this window before opening the next one.
void Tper_ui_fast_f::afterSave(FastSaveButton button) {
    switch (button) {
    case FastSaveButton::SaveAndExit:
        close();
        break;
    case FastSaveButton::SaveAndNew:
        // A Yes keeps the window open for another person, and a No closes it.
        if (interaction().ask(saveNewQuestion(programState().selected_np)) == Interaction::Answer::Yes)
            resetForNext();
        else
            close();
        break;
    case FastSaveButton::SaveAndTimeing:
        close();
        Show_timeing_f();
        break;
    case FastSaveButton::SaveAndReception:
        close();
        registerEntry();
        break;
    }
}

// The entry is registered only when an expert was picked and the operation returns a positive
// result. The answer to the first question only decides whether the expert picker runs at all.
void Tper_ui_fast_f::registerEntry() {
    ProgramState& state = programState();
    if (interaction().ask(entryQuestion(state.selected_np)) == Interaction::Answer::Yes) {
        state.expert_select_codes.clear();
        state.expert_select_names.clear();
        // A picker that never opens must not hand back an earlier expert.
        state.selected_cp_expert = 0;
        Show_expert_f();
        if (state.selected_cp_expert < 1) {
            interaction().showMessage(QStringLiteral(" هیچ پزشکی انتخاب نشد "));
        } else if (execOperation(2348, personEntryParam(state.selected_cp, state.selected_cp_expert)) > 0) {
            interaction().showMessage(QStringLiteral("   ورود انجام شد "));
        }
    }
    // The reception window opens whatever the answer was.
    Show_reception_0_f();
}

void Tper_ui_fast_f::resetForNext() {
    // Clearing the code makes the next save an insert.
    programState().person_cp_to_edit = 0;
    // Only these line edits are cleared. E_cp, E_Age and the lookup record's codes are not in the
    // list and keep their values.
    for (const char* name : {"E_fname",
                             "E_lname",
                             "E_father",
                             "E_nid",
                             "E_mobil",
                             "E_tel",
                             "E_Num",
                             "E_num2",
                             "ME_sdate",
                             "ME_bdate",
                             "E_unid",
                             "E_rnid",
                             "E_addr1",
                             "E_descr",
                             "E_alarm_text",
                             "ME_insura_fday",
                             "ME_insura_tday",
                             "E_insura_celing_amount",
                             "E_insura_p_person",
                             "E_insura_num",
                             "ME_date_2",
                             "E_c_ceiling"})
        edit(name)->clear();
    for (QCheckBox* box : {CB_Active, CB_use_percentage, CB_insura_ceiling, CB_insura_family})
        box->setChecked(false);
    edit("E_fname")->setFocus();
    // E_Num was cleared above, so a new proposal is always requested here.
    setDate(edit("ME_sdate"), programState().serverDate);
    if (text("E_Num").isEmpty())
        proposeFileNumber(QString());
}

// ---- the insurer boxes

void Tper_ui_fast_f::insurerFocusIn() {
    if (programState().person_cp_to_edit > 0)
        m_rememberedInsurer = code(QStringLiteral("c_insura")).toInt();
}

// insurerChangeResetsShares decides from the mode, the remembered insurer and the current one
// whether the shares are reset. The shares come from a default-constructed InsurerShares, and the
// remembered code is moved to the current one only after a reset.
void Tper_ui_fast_f::insurerFocusOut() {
    const int current = code(QStringLiteral("c_insura")).toInt();
    if (!insurerChangeResetsShares(programState().person_cp_to_edit > 0, m_rememberedInsurer, current))
        return;
    const InsurerShares shares;
    edit("E_insura_celing_amount")->setText(shares.ceilingAmount);
    edit("E_insura_p_person")->setText(shares.franchisePercent);
    edit("E_c_ceiling")->setText(shares.ceilingBasis);
    CB_use_percentage->setChecked(shares.usePercentage);
    CB_insura_ceiling->setChecked(shares.hasCeiling);
    CB_insura_family->setChecked(shares.family);
    m_rememberedInsurer = current;
}

// After a positive insurer is picked from the list, the first sub-insurer is chosen for it and the
// focus moves to the sub-insurer box.
void Tper_ui_fast_f::insurerClosedUp() {
    if (m_closed) // the window hides its drop-downs as it closes
        return;
    if (code(QStringLiteral("c_insura")).toInt() <= 0)
        return;
    chooseFirstSubInsurer();
    m_lookups.value(QStringLiteral("DBLCB_n_insura_sub"))->setFocus();
}

// The sub list is filtered to the chosen insurer, and a negative code is clamped so that -3
// filters on 0. Since the sub box's focus-in also calls this, each entry into that box sets the
// code again to the first matching row.
void Tper_ui_fast_f::chooseFirstSubInsurer() {
    DataSet& subs = *m_tables.value(QStringLiteral("CDS_insura_sub"));
    if (!subs.isActive() || !subs.hasField(u"c_insura"))
        return;
    const int insurer = std::max(0, code(QStringLiteral("c_insura")).toInt());
    subs.setFilter(Filter::eq(QStringLiteral("c_insura"), QString::number(insurer)));
    subs.setFiltered(true);
    subs.first();
    setCode(QStringLiteral("c_insura_sub"), currentText(subs, u"c_insura_sub"));
    m_lookups.value(QStringLiteral("DBLCB_n_insura_sub"))->refresh();
}

// ---- dates and age

void Tper_ui_fast_f::dateFocusIn(QLineEdit* box) {
    if (const auto date = dateOnEnter(dateBoxValue(box->displayText()), programState().serverDate))
        setDate(box, *date);
}

// The birth date can be filled from the age box when the date is entered.
void Tper_ui_fast_f::birthDateFocusIn() {
    if (const auto date = birthDateOnEnter(dateText("ME_bdate"), text("E_Age"), programState().serverDate))
        setDate(edit("ME_bdate"), *date);
}

// The age is written back on leaving the birth date, only when ageOnLeave returns a value.
void Tper_ui_fast_f::birthDateFocusOut() {
    if (const auto age = ageOnLeave(dateText("ME_bdate"), text("E_Age"), programState().serverDate))
        edit("E_Age")->setText(*age);
}

// Non-widgets, and every event after the window began closing, go straight to QDialog. A double
// click on the picture is consumed.
bool Tper_ui_fast_f::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || m_closed)
        return QDialog::eventFilter(watched, event);
    const QString name = widget->objectName();
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (widget == Img_Per) {
            togglePictureSize();
            return true;
        }
        break;
    case QEvent::FocusIn: {
        // A drop-down opening or closing moves no focus of the window's own.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            break;
        // Entered line edits turn white and left ones turn sky blue, except the ceiling-basis box,
        // which keeps its own colour.
        if (auto* box = qobject_cast<QLineEdit*>(widget); box && name != QLatin1String("E_c_ceiling"))
            setBaseColour(box, Qt::white);
        if (name == QLatin1String("DBLCB_n_insura"))
            insurerFocusIn();
        else if (name == QLatin1String("DBLCB_n_insura_sub"))
            chooseFirstSubInsurer();
        else if (name == QLatin1String("ME_bdate"))
            birthDateFocusIn();
        else if (isDateBox(name))
            dateFocusIn(static_cast<QLineEdit*>(widget));
        break;
    }
    case QEvent::FocusOut: {
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            break;
        if (auto* box = qobject_cast<QLineEdit*>(widget); box && name != QLatin1String("E_c_ceiling"))
            setBaseColour(box, skyBlue);
        if (name == QLatin1String("DBLCB_n_insura"))
            insurerFocusOut();
        else if (name == QLatin1String("ME_bdate"))
            birthDateFocusOut();
        else if (name == QLatin1String("E_insura_celing_amount"))
            m_money->preview()->hide();
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Space counts as a jump only in boxes where blankPutsServerDate is true, and there it
        // first writes the server date.
        const bool blank = key->key() == Qt::Key_Space && blankPutsServerDate(name);
        if (blank)
            setDate(static_cast<QLineEdit*>(widget), programState().serverDate);
        if (blank || isEnterPress(event)) {
            const QString target = fastEnterTarget(name);
            // With no target the key continues to the widget as normal input.
            if (target.isEmpty())
                break;
            // When a target is named but no child has that name, the key is still consumed and the
            // focus stays where it is.
            if (auto* next = findChild<QWidget*>(target))
                next->setFocus();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// A right-click anywhere not handled by a child opens the menu at the cursor.
void Tper_ui_fast_f::contextMenuEvent(QContextMenuEvent* event) {
    PM_Main->popup(event->globalPos());
}

void Tper_ui_fast_f::ShowMenu() {
    // The menu opens near the window's top-left corner, since (10, 10) is mapped to screen
    // coordinates.
    PM_Main->popup(mapToGlobal(QPoint(10, 10)));
}

void Tper_ui_fast_f::ConfigFile() {
    // Closing first runs done(), which writes the option file, before its folder is created and
    // opened.
    close();
    QDir().mkpath(fastPersonFolder());
    interaction().openPath(fastPersonFolder());
}

// ---- the side commands

void Tper_ui_fast_f::Mn_Max_NumClick() {
    const QString param = fileNumberParam(programState().person_cp_to_edit, text("E_Num"));
    execOperation(2433, param);
    const int proposal = positiveFileNumberProposal(execOperation(2475, param));
    if (interaction().ask(positiveNumberQuestion(proposal)) == Interaction::Answer::Yes)
        edit("E_Num")->setText(QString::number(proposal));
}

// Unlike the positive command, the second operation's result is proposed as it comes.
void Tper_ui_fast_f::MN_Min_NumClick() {
    const QString param = fileNumberParam(programState().person_cp_to_edit, text("E_Num"));
    execOperation(2434, param);
    const int proposal = execOperation(1551, param);
    if (interaction().ask(negativeNumberQuestion(proposal)) == Interaction::Answer::Yes)
        edit("E_Num")->setText(QString::number(proposal));
}

// The kardex number depends on the current insurer and sub-insurer codes in the lookup record.
void Tper_ui_fast_f::MN_Max_Num2Click() {
    const int number = execOperation(
        3305, kardexNumberParam(code(QStringLiteral("c_insura")), code(QStringLiteral("c_insura_sub"))));
    if (number <= 0)
        return; // the gateway has shown the server's message
    if (interaction().ask(kardexNumberQuestion(number)) == Interaction::Answer::Yes)
        edit("E_num2")->setText(QString::number(number));
}

// Activation works only in update mode. Both the question and the operation depend on the box's
// current state, and the box flips only when the server returns a positive result.
void Tper_ui_fast_f::BB_Change_ActiveClick() {
    const int cp = programState().person_cp_to_edit;
    if (cp <= 0) {
        interaction().showMessage(QStringLiteral(" شخص باید در حالت ویرایش باشد "));
        return;
    }
    const bool active = CB_Active->isChecked();
    if (interaction().ask(active ? QStringLiteral("  غیر فعال شود      ? ")
                                 : QStringLiteral("  فعال شود      ? ")) != Interaction::Answer::Yes)
        return;
    if (execOperation(active ? 3306 : 3307, activeFlagParam(cp)) > 0)
        CB_Active->setChecked(!active);
}

// A saved person is required, and selected_cp is set before the window opens so the opened window
// finds the person there.
void Tper_ui_fast_f::MN_insura_ceilingClick() {
    const int cp = programState().person_cp_to_edit;
    if (cp <= 0) {
        interaction().showMessage(QStringLiteral(" شخص ذخیره نشده است "));
        return;
    }
    programState().selected_cp = cp;
    Show_insura_ceiling_f();
}

// As with the insurer ceiling, the person's code is handed over in selected_cp before the
// restriction window opens.
void Tper_ui_fast_f::MN_ser_restrictionClick() {
    const int cp = programState().person_cp_to_edit;
    if (cp <= 0) {
        interaction().showMessage(QStringLiteral(" شخص ذخیره نشده است "));
        return;
    }
    programState().selected_cp = cp;
    Show_ser_restriction_f();
}

void Tper_ui_fast_f::BB_MenuClick() {
    const int cp = programState().person_cp_to_edit;
    // selected_cp is overwritten before the check, so in insert mode it becomes the zero or
    // negative code.
    programState().selected_cp = cp;
    if (cp <= 0) {
        interaction().showMessage(QStringLiteral(" اول شخص باید ذخیره شود "));
        return;
    }
    Show_per_num_branch_f();
}

// The current picture is shown before the question, so the user sees what would be replaced. In
// insert mode the question is still asked, but a Yes does nothing.
void Tper_ui_fast_f::MN_Select_Profile_PictureClick() {
    const int cp = programState().person_cp_to_edit;
    if (cp > 0)
        FN_Show_Profile_Picture_Direct_From_Folder(m_options.pictureRoot, cp);
    if (interaction().ask(QStringLiteral("?   عکس جدید جهت پروفایل انتخاب شود  ")) !=
        Interaction::Answer::Yes)
        return;
    if (cp > 0)
        FN_Assign_New_Profile_Picture_InTo_Direct_Folder(m_options.pictureRoot, cp);
}

// Nothing is shown when Person_Folder_Path returns an empty path. A missing or undecodable file
// only logs the name from profilePictureShowName and leaves the earlier picture on screen.
void Tper_ui_fast_f::FN_Show_Profile_Picture_Direct_From_Folder(const QString& root, int cp) {
    Write_Prog_Log(QStringLiteral("FN_Show_Profile_Picture_Direct_From_Folder"));
    const QString personFolder = Person_Folder_Path(root, cp);
    if (personFolder.isEmpty())
        return;
    const QString folder = profilePictureFolder(personFolder, cp);
    const QString name = profilePictureShowName(folder, cp);
    Write_Prog_Log(name);
    const QString found = existingProfilePicture(folder, cp);
    QPixmap picture;
    if (found.isEmpty() || !picture.load(found)) {
        Write_Prog_Log(QStringLiteral("Not FileExists ") + name);
        return;
    }
    m_picture = picture;
    Img_Per->show();
    showPixmap();
}

// The chosen file must decode as a picture before anything is stored. It is shown first; then any
// existing picture is copied to a time-stamped backup, and the new bytes are written under the
// assign name.
void Tper_ui_fast_f::FN_Assign_New_Profile_Picture_InTo_Direct_Folder(const QString& root, int cp) {
    Write_Prog_Log(QStringLiteral("FN_Assign_New_Profile_Picture_InTo_Direct_Folder"));
    const QString personFolder = Person_Folder_Path(root, cp);
    if (personFolder.isEmpty())
        return;
    const QString folder = profilePictureFolder(personFolder, cp);
    QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir())
        return;
    const QString chosen = interaction().chooseOpenFile(QStringLiteral("عکس پروفایل"), folder,
                                                        QStringLiteral("JPEG Image File (*.jpg)"));
    if (chosen.isEmpty())
        return;
    QFile source(chosen);
    QPixmap picture;
    if (!source.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = source.readAll();
    if (!picture.loadFromData(bytes))
        return; // not a picture: the stored one stays
    m_picture = picture;
    Img_Per->show();
    showPixmap();
    const QString target = profilePictureAssignName(folder, cp);
    Write_Prog_Log(target);
    const QString existing = existingProfilePicture(folder, cp);
    if (!existing.isEmpty()) {
        const QString backup = profilePictureBackupName(folder, cp, QDateTime::currentDateTime());
        // An old file with the same backup name is removed first, since QFile::copy does not
        // overwrite.
        QFile::remove(backup);
        if (!QFile::copy(existing, backup)) {
            // When the backup fails, the stored picture is left untouched even though the new one
            // is already on screen.
            interaction().showMessage(QStringLiteral(" عدم اجرا بدلیل وجود فایل  قدیم و کپی برداری از ان "));
            return;
        }
        // An existing picture under another name is removed. One with the target's name is
        // replaced by the QSaveFile commit.
        if (existing != target)
            QFile::remove(existing);
    }
    // Written whole or not at all, so a failed write never leaves half a picture.
    QSaveFile out(target);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(bytes);
        out.commit();
    }
}

// Tag 0 stretches the panel over all of Panel_Main and raises it above the fields; Tag 1 puts it
// back in smallPicture. The picture is rescaled for the new size either way.
void Tper_ui_fast_f::togglePictureSize() {
    if (Img_Per->property("Tag").toInt() == 0) {
        Img_Per->setProperty("Tag", 1);
        Panel_Picture->setGeometry(Panel_Main->rect());
        Panel_Picture->raise();
    } else {
        Img_Per->setProperty("Tag", 0);
        Panel_Picture->setGeometry(smallPicture);
    }
    showPixmap();
}

// Each call scales the original m_picture, so enlarging and shrinking never loses detail. For
// example, with contents of 158 × 208 the room is 156 × 206, and a 600 × 800 picture becomes about
// 154 × 206.
void Tper_ui_fast_f::showPixmap() {
    if (m_picture.isNull())
        return;
    const QSize room = Panel_Picture->contentsRect().size() - QSize(2, 2);
    Img_Per->setPixmap(m_picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The block runs once even if done() is called again. Clearing person_cp_to_edit makes the next
// opening an insert unless a caller sets it again. Setting m_closed first stops the event filter
// and insurerClosedUp from reacting while the window hides.
void Tper_ui_fast_f::done(int result) {
    if (!m_closed) {
        m_closed = true;
        programState().person_cp_to_edit = 0;
        QDir().mkpath(fastPersonFolder());
        m_options.bounds = normalBounds(this);
        m_options.timeingButtonVisible = !BB_Save_And_Show_Timeing->isHidden();
        // A failed option write shows its error and the closing continues.
        guarded([&] {
            if (m_option)
                writeFastPersonOptions(*m_option, m_options);
        });
        // Releasing the option file ensures that no later call writes it again.
        m_option.reset();
    }
    QDialog::done(result);
}

} // namespace kv
