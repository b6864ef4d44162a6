/*
 * The full registration dialog of a person: labelled line edits and lookup combos in a scrolling
 * grid, with each combo bound to one code field of the single-row table CDS_per. The first show
 * loads the lookup lists and the server date, and loads that person through 2474 when
 * programState().person_cp_to_edit is above 0. Choosing a country, province, group or insurer
 * reloads the list that depends on it. Save inserts through 2470 or updates through 2471, and
 * hands the person back in programState().selected_cp and selected_np. The ini options shape the
 * window and are written back in done().
 */
#include "persons/internal/personregister_f.h"

#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/net/gateway.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/lookuplists.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kv {

namespace {

// The colour of a box left blank or without a chosen code. skyBlue marks a filled box, and white
// marks the box being typed in.
const QColor silver{192, 192, 192};

// Runs one list load; a failed exchange is shown and the window goes on.
template <typename F> void guarded(F&& load) {
    try {
        load();
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
}

// Captions applied in setCaptions. Each name must be a box made in the constructor, because
// setCaptions uses the lookup's result without a check.
struct EditCaption {
    const char* name;
    const char* placeholder;
    const char* label; // nullptr: the placeholder
};

const EditCaption editCaptions[] = {
    {"E_fname", "نام", nullptr},
    {"E_lname", "نام خانوادگی", nullptr},
    {"E_father", "پدر", nullptr},
    {"E_np", "اسم", nullptr},
    {"E_mobil", "موبایل", nullptr},
    {"E_tel", "تلفن", nullptr},
    {"E_fax", "فاکس", nullptr},
    {"E_nid", "کد ملی", nullptr},
    {"E_sdate", "تاریخ شروع", "شروع"},
    {"E_edate", "تاریخ پایان", "پایان"},
    {"E_bdate", "تاریخ تولد", "تولد"},
    {"E_mdate", "تاریخ ازدواج", "ازدواج"},
    {"E_unid", "کد ملی سرپرست", "سرپرست"},
    {"E_rnid", "کد ملی معرف", "معرف"},
    {"E_fnid", "کد اتباع خارجی", "کد اتباع"},
    {"E_eid", "کد اقتصادی", "اقتصادی"},
    {"E_email", "ایمیل", nullptr},
    {"E_web", "وب سایت", nullptr},
    {"E_addr1", "آدرس 1", nullptr},
    {"E_pocd1", "کد پستی 1", "پستی1"},
    {"E_addr2", "ادرس 2", nullptr},
    {"E_pocd2", "کد پستی 2", "پستی2"},
    {"E_insura_num", "شماره بیمه", "ش بیمه"},
    {"E_bank_acc", "شماره شبا", "ش شبا"},
    {"E_descr", "توضیحات", nullptr},
    {"E_nu", "نام کاربری", nullptr},
    {"E_pw_1", "رمز", nullptr},
    {"E_pw_2", " رمز مجدد", nullptr},
};

// The same for the lookup combos. The tip becomes the tool tip, and also the label text when label
// is null.
struct LookupCaption {
    const char* name;
    const char* tip;
    const char* label; // nullptr: the tip
};

const LookupCaption lookupCaptions[] = {
    {"DBLCB_n_intro", "آشنایی", nullptr},
    {"DBLCB_n_sex", "جنسیت", nullptr},
    {"DBLCB_n_edu", "تحصیلات", nullptr},
    {"DBLCB_n_mar", "تاهل", nullptr},
    {"DBLCB_n_job", "شغل", nullptr},
    {"DBLCB_n_rel", "نسبت", nullptr},
    {"DBLCB_n_ser_loc", "محل خدمت", "م خدمت"},
    {"DBLCB_n_rff", "دلیل ثبت", nullptr},
    {"DBLCB_n_bnk", "بانک", nullptr},
    {"DBLCB_ng", "گروه", nullptr},
    {"DBLCB_ngs", "زیر گروه", nullptr},
    {"DBLCB_n_insura", "بیمه", nullptr},
    {"DBLCB_n_insura_sub", "زیر بیمه", nullptr},
    {"DBLCB_ncountry", "کشور", nullptr},
    {"DBLCB_nprovince", "استان", nullptr},
    {"DBLCB_ncity", "شهر", nullptr},
};

// "E_fname" gives "L_fname". Any other name loses its first six characters, so "DBLCB_n_sex" gives
// "L_n_sex".
QString labelName(const QString& control) {
    if (control.startsWith(QLatin1String("E_")))
        return QStringLiteral("L_") + control.mid(2);
    return QStringLiteral("L_") + control.mid(6); // DBLCB_
}

// Trims the password and doubles each single quote, so " a'b " gives "a''b". This is the text
// handed to ScopedLogSecret in insertPerson.
QString passwordAsLogged(const QString& password) {
    return password.trimmed().replace(QLatin1Char('\''), QStringLiteral("''"));
}

} // namespace

TPerson_Register_F::TPerson_Register_F(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Person_Register_F"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral(" ثبت مشخصات "));

    // Every table is kept in m_tables by name. The lookup lists made in the loop below are reached
    // only that way.
    CDS_per = addTable(QStringLiteral("CDS_per"));
    CDS_Per_One = addTable(QStringLiteral("CDS_Per_One"));
    CDS_Insert_Or_Update_Result = addTable(QStringLiteral("CDS_Insert_Or_Update_Result"));
    CDS_Per_nid = addTable(QStringLiteral("CDS_Per_nid"));
    for (const char* list : {"CDS_country", "CDS_province", "CDS_city", "CDS_sex", "CDS_edu", "CDS_mar",
                             "CDS_job", "CDS_rel", "CDS_ser_loc", "CDS_rff", "CDS_bnk", "CDS_cg", "CDS_cgs",
                             "CDS_insura", "CDS_insura_sub", "CDS_intro"})
        addTable(QString::fromLatin1(list));

    ScrollBox_Per = new QScrollArea(this);
    ScrollBox_Per->setObjectName(QStringLiteral("ScrollBox_Per"));
    ScrollBox_Per->setWidgetResizable(true);
    m_content = new QWidget;
    auto* grid = new QGridLayout(m_content);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    const auto t = [this](const char* name) { return m_tables.value(QString::fromLatin1(name)); };
    int row = 0;
    // Each row holds three label-and-box pairs, in columns 0-1, 2-3 and 4-5. The row++ on the
    // third pair moves to the next row.
    addEdit(QStringLiteral("E_fname"), row, 0);
    addEdit(QStringLiteral("E_lname"), row, 2);
    addEdit(QStringLiteral("E_father"), row++, 4);
    addEdit(QStringLiteral("E_np"), row, 0);
    addEdit(QStringLiteral("E_mobil"), row, 2);
    addEdit(QStringLiteral("E_tel"), row++, 4);
    addEdit(QStringLiteral("E_fax"), row, 0);
    addEdit(QStringLiteral("E_nid"), row, 2);
    addEdit(QStringLiteral("E_unid"), row++, 4);
    addEdit(QStringLiteral("E_rnid"), row, 0);
    addEdit(QStringLiteral("E_bdate"), row, 2);
    CB_legal = new QCheckBox(m_content);
    CB_legal->setObjectName(QStringLiteral("CB_legal"));
    CB_foreigners = new QCheckBox(m_content);
    CB_foreigners->setObjectName(QStringLiteral("CB_foreigners"));
    auto* ticks = new QHBoxLayout;
    ticks->addWidget(CB_legal);
    ticks->addWidget(CB_foreigners);
    ticks->addStretch();
    // The two check boxes take the third pair's place, spanning both its label and box columns.
    grid->addLayout(ticks, row++, 4, 1, 2);
    addEdit(QStringLiteral("E_fnid"), row, 0);
    addLookup(QStringLiteral("DBLCB_n_insura"), t("CDS_insura"), QStringLiteral("c_insura"),
              QStringLiteral("n_insura"), QStringLiteral("c_insura"), row, 2);
    addLookup(QStringLiteral("DBLCB_n_insura_sub"), t("CDS_insura_sub"), QStringLiteral("c_insura_sub"),
              QStringLiteral("n_insura_sub"), QStringLiteral("c_insura_sub"), row++, 4);
    // Most code lists share the list fields c_combo and n_combo. The last argument of each
    // addLookup is the CDS_per field the box writes.
    const QString combo = QStringLiteral("c_combo");
    const QString comboName = QStringLiteral("n_combo");
    addEdit(QStringLiteral("E_insura_num"), row, 0);
    addLookup(QStringLiteral("DBLCB_n_sex"), t("CDS_sex"), combo, comboName, QStringLiteral("c_sex"), row, 2);
    addLookup(QStringLiteral("DBLCB_n_rel"), t("CDS_rel"), combo, comboName, QStringLiteral("c_rel"), row++,
              4);
    addLookup(QStringLiteral("DBLCB_n_mar"), t("CDS_mar"), combo, comboName, QStringLiteral("c_mar"), row, 0);
    addLookup(QStringLiteral("DBLCB_n_edu"), t("CDS_edu"), combo, comboName, QStringLiteral("c_edu"), row, 2);
    addLookup(QStringLiteral("DBLCB_n_job"), t("CDS_job"), combo, comboName, QStringLiteral("c_job"), row++,
              4);
    addLookup(QStringLiteral("DBLCB_n_rff"), t("CDS_rff"), combo, comboName, QStringLiteral("c_rff"), row, 0);
    addLookup(QStringLiteral("DBLCB_n_intro"), t("CDS_intro"), combo, comboName, QStringLiteral("c_intro"),
              row, 2);
    addLookup(QStringLiteral("DBLCB_ncountry"), t("CDS_country"), QStringLiteral("ccountry"),
              QStringLiteral("ncountry"), QStringLiteral("ccountry"), row++, 4);
    addLookup(QStringLiteral("DBLCB_nprovince"), t("CDS_province"), QStringLiteral("cprovince"),
              QStringLiteral("nprovince"), QStringLiteral("cprovince"), row, 0);
    addLookup(QStringLiteral("DBLCB_ncity"), t("CDS_city"), QStringLiteral("ccity"), QStringLiteral("ncity"),
              QStringLiteral("ccity"), row, 2);
    addLookup(QStringLiteral("DBLCB_n_bnk"), t("CDS_bnk"), combo, comboName, QStringLiteral("c_bnk"), row++,
              4);
    // Span 2 lets the address edit cover columns 1 to 3, including label column 2. Span 3 on
    // E_descr covers columns 1 to 5.
    addEdit(QStringLiteral("E_addr1"), row, 0, 2);
    addEdit(QStringLiteral("E_pocd1"), row++, 4);
    addEdit(QStringLiteral("E_addr2"), row, 0, 2);
    addEdit(QStringLiteral("E_pocd2"), row++, 4);
    addEdit(QStringLiteral("E_eid"), row, 0);
    addEdit(QStringLiteral("E_email"), row, 2);
    addEdit(QStringLiteral("E_web"), row++, 4);
    addLookup(QStringLiteral("DBLCB_ng"), t("CDS_cg"), QStringLiteral("cg"), QStringLiteral("ng"),
              QStringLiteral("cg"), row, 0);
    addLookup(QStringLiteral("DBLCB_ngs"), t("CDS_cgs"), QStringLiteral("cgs"), QStringLiteral("ngs"),
              QStringLiteral("cgs"), row, 2);
    addLookup(QStringLiteral("DBLCB_n_ser_loc"), t("CDS_ser_loc"), combo, comboName,
              QStringLiteral("c_ser_loc"), row++, 4);
    addEdit(QStringLiteral("E_sdate"), row, 0);
    addEdit(QStringLiteral("E_edate"), row, 2);
    addEdit(QStringLiteral("E_mdate"), row++, 4);
    addEdit(QStringLiteral("E_bank_acc"), row, 0);
    addEdit(QStringLiteral("E_nu"), row, 2);
    addEdit(QStringLiteral("E_pw_1"), row++, 4);
    addEdit(QStringLiteral("E_pw_2"), row++, 4);
    addEdit(QStringLiteral("E_descr"), row++, 0, 3);
    L_alarm = new QLabel(QStringLiteral("----"), m_content);
    L_alarm->setObjectName(QStringLiteral("L_alarm"));
    L_alarm->setWordWrap(true);
    L_alarm->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(L_alarm, row++, 0, 1, 6);
    // The extra row takes the spare height, and only the edit columns widen.
    grid->setRowStretch(row, 1);
    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);
    for (const char* secret : {"E_pw_1", "E_pw_2"})
        m_edits.value(QString::fromLatin1(secret))->setEchoMode(QLineEdit::Password);
    ScrollBox_Per->setWidget(m_content);

    // The national-code searches float over the fields.
    DBG_Per_rnid = new DataGrid(CDS_Per_nid, m_content);
    DBG_Per_rnid->setObjectName(QStringLiteral("DBG_Per_rnid"));
    setBaseColour(DBG_Per_rnid, QColor(255, 251, 240));
    DBG_Per_unid = new DataGrid(CDS_Per_nid, m_content);
    DBG_Per_unid->setObjectName(QStringLiteral("DBG_Per_unid"));
    setBaseColour(DBG_Per_unid, skyBlue);
    for (DataGrid* g : {DBG_Per_rnid, DBG_Per_unid}) {
        g->hide();
        // The filter hides a grid when it loses the focus.
        g->installEventFilter(this);
    }
    QLineEdit* rnid = m_edits.value(QStringLiteral("E_rnid"));
    QLineEdit* unid = m_edits.value(QStringLiteral("E_unid"));
    // Activating a row copies its national code into the box it was searched from and moves on:
    // from E_rnid to E_bdate, and from E_unid to E_rnid.
    connect(DBG_Per_rnid, &DataGrid::activated, this,
            [this, rnid] { pickNid(rnid, DBG_Per_rnid, m_edits.value(QStringLiteral("E_bdate"))); });
    connect(DBG_Per_unid, &DataGrid::activated, this,
            [this, unid] { pickNid(unid, DBG_Per_unid, rnid_edit()); });
    // Only typing (textEdited, not setText) starts a search, and only when the option allows it.
    // The constructor turns both options off when permission 2421 is missing.
    connect(rnid, &QLineEdit::textEdited, this, [this, rnid] {
        if (m_options.searchRnid)
            searchNid(rnid, DBG_Per_rnid);
    });
    connect(unid, &QLineEdit::textEdited, this, [this, unid] {
        if (m_options.searchUnid)
            searchNid(unid, DBG_Per_unid);
    });
    // Leaving the last name proposes a display name from the first name, the last name and the
    // current E_np. A proposal replaces E_np and marks it as filled.
    connect(m_edits.value(QStringLiteral("E_lname")), &QLineEdit::editingFinished, this, [this] {
        QLineEdit* np = m_edits.value(QStringLiteral("E_np"));
        if (const auto proposed =
                proposedDisplayName(m_edits.value(QStringLiteral("E_fname"))->text(),
                                    m_edits.value(QStringLiteral("E_lname"))->text(), np->text())) {
            np->setText(*proposed);
            setBaseColour(np, skyBlue);
        }
    });

    // The bottom panel.
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    BB_Save = new QPushButton(QStringLiteral("Save   ذخیره "), bottom);
    BB_Save->setObjectName(QStringLiteral("BB_Save"));
    // Not auto-default, so Enter is left to the event filter.
    BB_Save->setAutoDefault(false);
    CB_Accept = new QCheckBox(bottom);
    CB_Accept->setObjectName(QStringLiteral("CB_Accept"));
    CB_Exit_After_Save = new QCheckBox(bottom);
    CB_Exit_After_Save->setObjectName(QStringLiteral("CB_Exit_After_Save"));
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->addWidget(BB_Save);
    bottomRow->addWidget(CB_Exit_After_Save);
    bottomRow->addWidget(CB_Accept);
    bottomRow->addStretch();
    connect(BB_Save, &QPushButton::clicked, this, [this] { Save(); });
    // The check boxes and Save are filtered too, so Enter moves on from them just as from the
    // boxes.
    for (QWidget* w : {static_cast<QWidget*>(CB_legal), static_cast<QWidget*>(CB_foreigners),
                       static_cast<QWidget*>(BB_Save)})
        w->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(ScrollBox_Per, 1);
    layout->addWidget(bottom);

    // The popup menu; its shortcuts work anywhere in the window.
    PM_per = new QMenu(this);
    PM_per->setObjectName(QStringLiteral("PM_per"));
    // Each action goes both into PM_per and onto the dialog. The dialog's copy is what makes its
    // key work while the menu is closed.
    const auto item = [this](const char* name, const QString& text, const QKeySequence& keys, auto slot) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        PM_per->addAction(action);
        addAction(action);
    };
    item("Save1", QStringLiteral("Save"), QKeySequence(Qt::Key_F8), [this] { Save(); });
    item("Exit1", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape), [this] { close(); });
    item("MN_ConfigFile", QStringLiteral("Config File"), QKeySequence(), [this] { ConfigFile(); });
    // These two menu items search regardless of the search options.
    item("MN_Search_Person_rnid", QStringLiteral("جستجوی معرف"), QKeySequence(),
         [this, rnid] { searchNid(rnid, DBG_Per_rnid); });
    item("MN_Search_Person_unid", QStringLiteral("جستجوی سرپرست"), QKeySequence(),
         [this, unid] { searchNid(unid, DBG_Per_unid); });

    // Choosing in these four boxes reloads their dependent list and resets the dependent code.
    connect(m_lookups.value(QStringLiteral("DBLCB_ncountry")), &LookupCombo::chosen, this,
            [this] { countryChosen(); });
    connect(m_lookups.value(QStringLiteral("DBLCB_nprovince")), &LookupCombo::chosen, this,
            [this] { provinceChosen(); });
    connect(m_lookups.value(QStringLiteral("DBLCB_ng")), &LookupCombo::chosen, this,
            [this] { groupChosen(); });
    connect(m_lookups.value(QStringLiteral("DBLCB_n_insura")), &LookupCombo::chosen, this,
            [this] { insurerChosen(); });

    // The option file.
    resize(940, 640);
    PersonRegisterOptions design;
    design.bounds = currentBounds(this);
    m_option = std::make_unique<IniFile>(personRegisterOptionPath());
    m_options = readPersonRegisterOptions(*m_option, design);
    if (m_options.fileExists)
        placeWindow(this, m_options.bounds);
    // A window that may not be resized also loses its vertical scroll bar, and showEvent fixes its
    // size.
    if (!m_options.sizable)
        ScrollBox_Per->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // DBLCB_n_insura, DBLCB_n_insura_sub and E_insura_num are shown or hidden together with their
    // labels by showInsuraFields.
    for (const char* insurer : {"DBLCB_n_insura", "DBLCB_n_insura_sub", "E_insura_num"}) {
        const QString name = QString::fromLatin1(insurer);
        QWidget* box = m_lookups.contains(name) ? static_cast<QWidget*>(m_lookups.value(name))
                                                : static_cast<QWidget*>(m_edits.value(name));
        box->setVisible(m_options.showInsuraFields);
        m_labels.value(labelName(name))->setVisible(m_options.showInsuraFields);
    }
    Write_Prog_Log(QStringLiteral("check  c_permission=2421 _2421_per_select_top_n_row   for search "));
    // Both searches are switched off together when permission 2421 is missing. 2421 is the
    // operation that searchNid runs.
    if ((m_options.searchRnid || m_options.searchUnid) && !hasPermission(2421)) {
        m_options.searchRnid = false;
        m_options.searchUnid = false;
    }
}

TPerson_Register_F::~TPerson_Register_F() {
    disconnectForDeletion(this);
}

QLineEdit* TPerson_Register_F::rnid_edit() const {
    return m_edits.value(QStringLiteral("E_rnid"));
}

DataSet* TPerson_Register_F::addTable(const QString& name) {
    auto* table = new DataSet(name, this);
    m_tables.insert(name, table);
    return table;
}

// The label goes in `column` and the edit in the next column. A span of s covers 2s-1 columns, so
// 2 covers 3. A new edit starts silver and is filtered for focus colours and Enter.
QLineEdit* TPerson_Register_F::addEdit(const QString& name, int row, int column, int span) {
    auto* grid = static_cast<QGridLayout*>(m_content->layout());
    auto* label = new QLabel(m_content);
    label->setObjectName(labelName(name));
    auto* edit = new QLineEdit(m_content);
    edit->setObjectName(name);
    edit->setMinimumWidth(150);
    setBaseColour(edit, silver);
    edit->installEventFilter(this);
    grid->addWidget(label, row, column);
    grid->addWidget(edit, row, column + 1, 1, span == 1 ? 1 : 2 * span - 1);
    m_edits.insert(name, edit);
    m_labels.insert(label->objectName(), label);
    return edit;
}

// keyField is kept as a property. showEvent reads it to bind the combo to CDS_per, and colourLeft
// reads it to find the combo's code.
LookupCombo* TPerson_Register_F::addLookup(const QString& name, DataSet* list, const QString& listKey,
                                           const QString& listName, const QString& keyField, int row,
                                           int column) {
    auto* grid = static_cast<QGridLayout*>(m_content->layout());
    auto* label = new QLabel(m_content);
    label->setObjectName(labelName(name));
    auto* box = new LookupCombo(list, listKey, listName, m_content);
    box->setObjectName(name);
    box->setProperty("keyField", keyField);
    box->setMinimumWidth(150);
    setBaseColour(box, silver);
    box->installEventFilter(this);
    grid->addWidget(label, row, column);
    grid->addWidget(box, row, column + 1);
    m_lookups.insert(name, box);
    m_labels.insert(label->objectName(), label);
    return box;
}

// Runs on the first show. It fills each label, placeholder and tool tip from the two caption
// tables, plus the check box texts.
void TPerson_Register_F::setCaptions() {
    setWindowTitle(QStringLiteral(" ثبت مشخصات "));
    for (const EditCaption& c : editCaptions) {
        const QString name = QString::fromLatin1(c.name);
        QLineEdit* edit = m_edits.value(name);
        const QString placeholder = QString::fromUtf8(c.placeholder);
        edit->setPlaceholderText(placeholder);
        edit->setToolTip(placeholder);
        m_labels.value(labelName(name))->setText(c.label ? QString::fromUtf8(c.label) : placeholder);
    }
    for (const LookupCaption& c : lookupCaptions) {
        const QString name = QString::fromLatin1(c.name);
        const QString tip = QString::fromUtf8(c.tip);
        m_lookups.value(name)->setToolTip(tip);
        m_labels.value(labelName(name))->setText(c.label ? QString::fromUtf8(c.label) : tip);
    }
    CB_foreigners->setText(QStringLiteral("اتباع خارجی"));
    CB_legal->setText(QStringLiteral("حقوقی"));
    CB_Accept->setText(
        QStringLiteral(" اینجانب قوانین و مقررات را مطالعه و موظف به ثبت صحیح اطلاعات میباشم "));
    CB_Exit_After_Save->setText(QStringLiteral("ذخیره و ثبت جدید"));
}

void TPerson_Register_F::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show runs the setup. A later show keeps the form as it is.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // A window that may not be resized keeps the size it was shown with, including any placed
    // bounds.
    if (!m_options.sizable)
        setFixedSize(size());
    // No person goes back to the caller until one is saved here.
    programState().selected_cp = 0;
    programState().selected_np.clear();
    // Ticked and hidden, so the agreement check in insertPerson passes without the user seeing the
    // box.
    CB_Accept->setChecked(true);
    CB_Accept->hide();
    setCaptions();
    loadLists();
    QString date;
    // A failed date request is shown and leaves the date empty, so both start dates and
    // programState().serverDate stay empty. left(10) keeps the first ten characters of the answer.
    guarded([&] { date = Server_Date().left(10); });
    programState().serverDate = date;
    for (const char* name : {"E_sdate", "E_edate"}) {
        QLineEdit* edit = m_edits.value(QString::fromLatin1(name));
        edit->setText(date);
        setBaseColour(edit, skyBlue);
    }
    // CDS_per is rebuilt as one row of integer code fields. The combos are bound only once that
    // row exists, and loadPerson runs after binding so that refresh shows the names of the loaded
    // codes.
    CDS_per->clearFields();
    for (const QString& field : personRecordCodeFields())
        CDS_per->addField(field, FieldType::Integer);
    CDS_per->open();
    CDS_per->append();
    for (LookupCombo* box : std::as_const(m_lookups))
        box->bindTo(CDS_per, box->property("keyField").toString());
    loadPerson();
    m_edits.value(QStringLiteral("E_fname"))->setFocus();
}

// Each group loads under its own guard. A dependent list is filled for the first row of its
// parent, so an empty country list leaves provinces and cities unloaded.
void TPerson_Register_F::loadLists() {
    const auto t = [this](const char* name) -> DataSet& {
        return *m_tables.value(QString::fromLatin1(name));
    };
    // Moves the list to its first row and reads the given code there.
    const auto firstCode = [](DataSet& list, const char* field) {
        list.first();
        return currentText(list, QString::fromLatin1(field));
    };
    guarded([&] {
        Load_country_list(t("CDS_country"));
        if (hasRows(t("CDS_country"))) {
            Load_province_list(t("CDS_province"), firstCode(t("CDS_country"), "ccountry"));
            if (hasRows(t("CDS_province")))
                Load_city_list(t("CDS_city"), firstCode(t("CDS_province"), "cprovince"));
        }
    });
    guarded([&] {
        Load_cg_list(t("CDS_cg"));
        if (hasRows(t("CDS_cg")))
            Load_cgs_list(t("CDS_cgs"), firstCode(t("CDS_cg"), "cg"));
    });
    guarded([&] {
        Load_insura_list(t("CDS_insura"));
        if (hasRows(t("CDS_insura")))
            Load_insura_sub_list(t("CDS_insura_sub"), firstCode(t("CDS_insura"), "c_insura"));
    });
    guarded([&] { Load_intro_list(t("CDS_intro")); });
    guarded([&] { Load_bnk_list(t("CDS_bnk")); });
    guarded([&] { Load_rff_list(t("CDS_rff")); });
    guarded([&] { Load_ser_loc_list(t("CDS_ser_loc")); });
    guarded([&] { Load_rel_list(t("CDS_rel")); });
    guarded([&] { Load_job_list(t("CDS_job")); });
    guarded([&] { Load_mar_list(t("CDS_mar")); });
    guarded([&] { Load_edu_list(t("CDS_edu")); });
    guarded([&] { Load_sex_list(t("CDS_sex")); });
}

void TPerson_Register_F::loadPerson() {
    const int cp = programState().person_cp_to_edit;
    // A code of 0 or less means a new person, and the form keeps its empty row.
    if (cp <= 0)
        return;
    openTable(*CDS_Per_One, 2474, personReadParam(cp));
    // Anything other than one active row with more than three fields leaves the form as it is.
    if (!CDS_Per_One->isActive() || CDS_Per_One->recordCount() != 1 || CDS_Per_One->fieldCount() <= 3)
        return;
    for (const QString& column : personLoadedEditColumns()) {
        // Each loaded column must have an edit named E_ followed by the column name.
        QLineEdit* edit = m_edits.value(QStringLiteral("E_") + column);
        edit->setText(currentText(*CDS_Per_One, column));
        colourLeft(edit);
    }
    for (const QString& field : personRecordCodeFields())
        setCode(field, QString::number(trimmedText(currentText(*CDS_Per_One, field)).toInt()));
    CB_foreigners->setChecked(personFlag(currentText(*CDS_Per_One, u"foreigners")));
    CB_legal->setChecked(personFlag(currentText(*CDS_Per_One, u"legal")));
    // The dependent lists of the person's own country, province, group and insurer, so that their names show.
    const auto t = [this](const char* name) -> DataSet& {
        return *m_tables.value(QString::fromLatin1(name));
    };
    // Each dependent list is loaded only for a positive parent code. All run under one guard, so a
    // failure skips the ones after it.
    guarded([&] {
        if (code(QStringLiteral("ccountry")).toInt() > 0)
            Load_province_list(t("CDS_province"), code(QStringLiteral("ccountry")));
        if (code(QStringLiteral("cprovince")).toInt() > 0)
            Load_city_list(t("CDS_city"), code(QStringLiteral("cprovince")));
        if (code(QStringLiteral("cg")).toInt() > 0)
            Load_cgs_list(t("CDS_cgs"), code(QStringLiteral("cg")));
        if (code(QStringLiteral("c_insura")).toInt() > 0)
            Load_insura_sub_list(t("CDS_insura_sub"), code(QStringLiteral("c_insura")));
    });
    // Refreshing after the dependent lists are loaded lets each combo find its code's name.
    for (LookupCombo* box : std::as_const(m_lookups)) {
        box->refresh();
        colourLeft(box);
    }
}

// Does nothing on an inactive CDS_per. From Browse it appends on an empty table or edits the
// current row. In any other state it writes directly.
void TPerson_Register_F::setCode(const QString& field, const QString& value) {
    if (!CDS_per->isActive())
        return;
    if (CDS_per->state() == DataSet::State::Browse) {
        if (CDS_per->isEmpty())
            CDS_per->append();
        else
            CDS_per->edit();
    }
    CDS_per->setValue(CDS_per->fieldIndex(field), value);
}

QString TPerson_Register_F::code(const QString& field) const {
    return currentText(*CDS_per, field);
}

void TPerson_Register_F::countryChosen() {
    // Provinces, and the cities of the first province, are reloaded only for a positive country
    // code. Province and city are reset to 0 in any case.
    const QString country = code(QStringLiteral("ccountry"));
    DataSet& provinces = *m_tables.value(QStringLiteral("CDS_province"));
    guarded([&] {
        if (country.toInt() > 0) {
            Load_province_list(provinces, country);
            provinces.first();
            const QString province = currentText(provinces, u"cprovince");
            if (province.toInt() > 0)
                Load_city_list(*m_tables.value(QStringLiteral("CDS_city")), province);
        }
    });
    setCode(QStringLiteral("cprovince"), QStringLiteral("0"));
    setCode(QStringLiteral("ccity"), QStringLiteral("0"));
}

void TPerson_Register_F::provinceChosen() {
    const QString province = code(QStringLiteral("cprovince"));
    // A code of 0 or less returns before reloading and keeps the chosen city.
    if (province.toInt() <= 0)
        return;
    guarded([&] { Load_city_list(*m_tables.value(QStringLiteral("CDS_city")), province); });
    setCode(QStringLiteral("ccity"), QStringLiteral("0"));
}

void TPerson_Register_F::groupChosen() {
    const QString group = code(QStringLiteral("cg"));
    // As in provinceChosen, a non-positive group keeps the subgroup list and code.
    if (group.toInt() <= 0)
        return;
    guarded([&] { Load_cgs_list(*m_tables.value(QStringLiteral("CDS_cgs")), group); });
    setCode(QStringLiteral("cgs"), QStringLiteral("0"));
}

void TPerson_Register_F::insurerChosen() {
    const QString insurer = code(QStringLiteral("c_insura"));
    // A non-positive insurer keeps the sub-insurer list and code.
    if (insurer.toInt() <= 0)
        return;
    guarded([&] { Load_insura_sub_list(*m_tables.value(QStringLiteral("CDS_insura_sub")), insurer); });
    setCode(QStringLiteral("c_insura_sub"), QStringLiteral("0"));
}

void TPerson_Register_F::searchNid(QLineEdit* edit, DataGrid* grid) {
    const QString typed = trimmedText(edit->text());
    // A blank box searches nothing and leaves the grid as it was.
    if (typed.isEmpty())
        return;
    openTable(*CDS_Per_nid, 2421, personNidSearchParam(typed));
    // After each search, titles are translated and columns sized to 100, with the first column at
    // 200.
    grid->translateTitles();
    grid->setColumnWidths(100, {{0, 200}});
    // The E_rnid grid opens at E_father's position and the E_unid grid at L_father's, at 600 by
    // 150. It is raised and shown only when the search returns rows.
    QWidget* anchor = grid == DBG_Per_rnid
                          ? static_cast<QWidget*>(m_edits.value(QStringLiteral("E_father")))
                          : static_cast<QWidget*>(m_labels.value(QStringLiteral("L_father")));
    grid->setGeometry(anchor->x(), anchor->y(), 600, 150);
    if (hasRows(*CDS_Per_nid)) {
        grid->raise();
        grid->show();
    } else {
        grid->hide();
    }
}

void TPerson_Register_F::pickNid(QLineEdit* edit, DataGrid* grid, QWidget* next) {
    // The row is read before hideSearch closes CDS_Per_nid.
    const bool rows = hasRows(*CDS_Per_nid);
    const QString np = currentText(*CDS_Per_nid, u"np");
    const QString nid = currentText(*CDS_Per_nid, u"nid");
    hideSearch(grid);
    // An empty result, or a row without a national code, just hides the grid. Only a Yes answer
    // writes the code and moves the focus to `next`.
    if (!rows || trimmedText(nid).isEmpty())
        return;
    if (interaction().ask(nidReplaceQuestion(np, nid)) != Interaction::Answer::Yes)
        return;
    edit->setText(nid);
    next->setFocus();
}

void TPerson_Register_F::hideSearch(DataGrid* grid) {
    // Closing CDS_Per_nid empties both grids, since they share it.
    grid->hide();
    CDS_Per_nid->close();
}

// Texts come from the edits as typed, untrimmed. Codes come from the current row of CDS_per.
PersonRegisterValues TPerson_Register_F::values() const {
    const auto e = [this](const char* name) { return m_edits.value(QString::fromLatin1(name))->text(); };
    const auto c = [this](const char* field) { return code(QString::fromLatin1(field)); };
    PersonRegisterValues v;
    v.np = e("E_np");
    v.nid = e("E_nid");
    v.unid = e("E_unid");
    v.rnid = e("E_rnid");
    v.fnid = e("E_fnid");
    v.eid = e("E_eid");
    v.fname = e("E_fname");
    v.lname = e("E_lname");
    v.father = e("E_father");
    v.mobil = e("E_mobil");
    v.tel = e("E_tel");
    v.fax = e("E_fax");
    v.email = e("E_email");
    v.web = e("E_web");
    v.addr1 = e("E_addr1");
    v.pocd1 = e("E_pocd1");
    v.addr2 = e("E_addr2");
    v.pocd2 = e("E_pocd2");
    v.nu = e("E_nu");
    v.pw1 = e("E_pw_1");
    v.pw2 = e("E_pw_2");
    v.ccountry = c("ccountry");
    v.cprovince = c("cprovince");
    v.ccity = c("ccity");
    v.sdate = e("E_sdate");
    v.edate = e("E_edate");
    v.bdate = e("E_bdate");
    v.mdate = e("E_mdate");
    v.c_sex = c("c_sex");
    v.c_edu = c("c_edu");
    v.c_mar = c("c_mar");
    v.c_job = c("c_job");
    v.c_rel = c("c_rel");
    v.c_ser_loc = c("c_ser_loc");
    v.c_rff = c("c_rff");
    v.c_bnk = c("c_bnk");
    v.c_intro = c("c_intro");
    v.foreigners = CB_foreigners->isChecked();
    v.legal = CB_legal->isChecked();
    v.cg = c("cg");
    v.cgs = c("cgs");
    v.c_insura = c("c_insura");
    v.c_insura_sub = c("c_insura_sub");
    v.insura_num = e("E_insura_num");
    v.bank_acc = e("E_bank_acc");
    v.descr = e("E_descr");
    return v;
}

void TPerson_Register_F::Save() {
    // A person code below 1 in programState inserts. Any other code updates that person.
    if (programState().person_cp_to_edit < 1)
        insertPerson();
    else
        updatePerson();
}

void TPerson_Register_F::insertPerson() {
    if (!CB_Accept->isChecked()) {
        interaction().showMessage(QStringLiteral("  لطفا تیک توافق را انتخاب نمایید "));
        CB_Accept->setFocus();
        return;
    }
    const PersonRegisterValues v = values();
    {
        // The typed passwords never reach the program log.
        const ScopedLogSecret first(passwordAsLogged(v.pw1));
        const ScopedLogSecret second(passwordAsLogged(v.pw2));
        // Both ScopedLogSecret objects live only until the end of this block, around the insert
        // request.
        openTable(*CDS_Insert_Or_Update_Result, 2470, personInsertParam(v));
    }
    const auto answer = readPersonInsertAnswer(*CDS_Insert_Or_Update_Result);
    // Without a readable answer, nothing is shown. A readable one fills L_alarm and shows its
    // message before the code check.
    if (!answer)
        return;
    L_alarm->setText(insertAlarmText(*answer));
    interaction().showMessage(answer->s_message_insert);
    // A code of 0 or less stops after the message, with the form untouched.
    if (answer->cp <= 0)
        return;
    // The saved code, and a name built from the first and last names, go back to the caller.
    programState().selected_cp = answer->cp;
    programState().selected_np = handOffName(v.fname, v.lname);
    // When the box is unticked, the window closes. With showCeilingAfterSave, the ceiling window
    // then opens for the saved insurer and sub-insurer, passed through programState. resetForNext
    // runs in both cases.
    if (!CB_Exit_After_Save->isChecked()) {
        const int insurer = v.c_insura.toInt();
        const int subInsurer = v.c_insura_sub.toInt();
        close();
        if (m_options.showCeilingAfterSave) {
            programState().ceiling_c_insura = insurer;
            programState().ceiling_c_insura_sub = subInsurer;
            Show_insura_ceiling_f();
        }
    }
    resetForNext();
}

// Updates through 2471. The person code comes from programState, not from the form.
void TPerson_Register_F::updatePerson() {
    const int cp = programState().person_cp_to_edit;
    const PersonRegisterValues v = values();
    if (execOperation(2471, personUpdateParam(cp, v)) <= 0)
        return; // the gateway has shown the server's message
    interaction().showMessage(QStringLiteral("(: Upadate successfully"));
    // The edited code and the new name go back to the caller, as after an insert.
    programState().selected_cp = cp;
    programState().selected_np = handOffName(v.fname, v.lname);
    close();
}

// Prepares the window for another person. All edits are emptied except the two start dates, which
// get the remembered server date, and E_fname gets a prompt text.
void TPerson_Register_F::resetForNext() {
    for (const char* name :
         {"E_fname", "E_lname", "E_father",     "E_np",       "E_mobil", "E_tel",   "E_fax",
          "E_nid",   "E_unid",  "E_rnid",       "E_fnid",     "E_eid",   "E_email", "E_web",
          "E_addr1", "E_pocd1", "E_addr2",      "E_pocd2",    "E_nu",    "E_pw_1",  "E_pw_2",
          "E_bdate", "E_mdate", "E_insura_num", "E_bank_acc", "E_descr"}) {
        QLineEdit* edit = m_edits.value(QString::fromLatin1(name));
        edit->clear();
        setBaseColour(edit, silver);
    }
    CB_foreigners->setChecked(false);
    CB_legal->setChecked(false);
    for (const char* name : {"E_sdate", "E_edate"}) {
        QLineEdit* edit = m_edits.value(QString::fromLatin1(name));
        edit->setText(programState().serverDate);
        setBaseColour(edit, skyBlue);
    }
    for (LookupCombo* box : std::as_const(m_lookups))
        setBaseColour(box, silver);
    L_alarm->clear();
    m_edits.value(QStringLiteral("E_fname"))->setText(QStringLiteral(" نام جدید ؟ "));
    // A fresh empty row replaces CDS_per's data, so each bound combo shows no choice after
    // refresh.
    if (CDS_per->isActive()) {
        CDS_per->cancel();
        CDS_per->emptyDataSet();
        CDS_per->append();
    }
    for (LookupCombo* box : std::as_const(m_lookups))
        box->refresh();
    m_edits.value(QStringLiteral("E_fname"))->setFocus();
}

// A combo turns silver when its code is below 1, and an edit when it is blank after trimming.
// Other widgets keep their colour.
void TPerson_Register_F::colourLeft(QWidget* widget) {
    if (auto* box = qobject_cast<LookupCombo*>(widget)) {
        const int key = trimmedText(code(box->property("keyField").toString())).toInt();
        setBaseColour(box, key < 1 ? silver : skyBlue);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        setBaseColour(edit, trimmedText(edit->text()).isEmpty() ? silver : skyBlue);
    }
}

bool TPerson_Register_F::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return QDialog::eventFilter(watched, event);
    const QString name = widget->objectName();
    if (event->type() == QEvent::FocusIn) {
        // Only edits and combos turn white on focus. The check boxes and Save also pass through
        // this filter.
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<LookupCombo*>(widget))
            setBaseColour(widget, Qt::white);
        // Entering E_nu proposes a user name from E_nid and the current E_nu. A proposal replaces
        // E_nu and adds a remark to L_alarm.
        if (name == QLatin1String("E_nu")) {
            QLineEdit* nu = m_edits.value(QStringLiteral("E_nu"));
            if (const auto proposed =
                    proposedUserName(m_edits.value(QStringLiteral("E_nid"))->text(), nu->text())) {
                L_alarm->setText(L_alarm->text() + QStringLiteral("\n\r") + userNameProposedRemark);
                nu->setText(*proposed);
            }
        }
    } else if (event->type() == QEvent::FocusOut) {
        // A search grid that loses the focus is hidden and its table closed. Any other widget is
        // coloured by what it holds.
        if (widget == DBG_Per_rnid || widget == DBG_Per_unid) {
            if (widget->isVisible())
                hideSearch(static_cast<DataGrid*>(widget));
        } else {
            colourLeft(widget);
        }
    } else if (event->type() == QEvent::KeyPress && isEnterPress(event) && hasEnterTarget(name)) {
        // Tells enterTarget whether a candidate name exists as a visible widget.
        const QString target = enterTarget(name, [this](const QString& candidate) {
            auto* w = findChild<QWidget*>(candidate);
            return w && w->isVisible();
        });
        // An empty target leaves the focus where it is.
        if (auto* next = target.isEmpty() ? nullptr : findChild<QWidget*>(target))
            next->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TPerson_Register_F::contextMenuEvent(QContextMenuEvent* event) {
    // The same menu whose actions also sit on the dialog for their keys.
    PM_per->popup(event->globalPos());
}

// Creates and opens the option folder. When the option file exists, the window closes first, so
// done() writes the current options before the file is opened.
void TPerson_Register_F::ConfigFile() {
    QDir().mkpath(personRegisterFolder());
    interaction().openPath(personRegisterFolder());
    if (QFileInfo::exists(personRegisterOptionPath())) {
        close();
        interaction().openPath(personRegisterOptionPath());
    }
}

void TPerson_Register_F::done(int result) {
    // m_closed makes the write happen once, however often done() runs. m_option is released
    // afterwards.
    if (!m_closed) {
        m_closed = true;
        // The edit request is dropped on every close, so the next opening starts a new person
        // unless a caller sets it again.
        programState().person_cp_to_edit = 0;
        QDir().mkpath(personRegisterFolder());
        // The normal bounds are saved. A failed write is shown, and the window still closes.
        m_options.bounds = normalBounds(this);
        guarded([&] {
            if (m_option)
                writePersonRegisterOptions(*m_option, m_options);
        });
        m_option.reset();
    }
    QDialog::done(result);
}

} // namespace kv
