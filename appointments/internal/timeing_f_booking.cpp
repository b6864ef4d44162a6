// The booking and search tabs of the appointment book.
#include "appointments/internal/timeing_f.h"

#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/tableview.h"
#include "core/net/spparam.h"
#include "core/session/maintables.h"
#include "core/session/session.h"
#include "core/session/sessionrecords.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace kv {

namespace {

DataSet& filterRecord() {
    MainTables& t = mainTables();
    // `CDS_Filter` is created on first use, so every caller gets an active filter record; later
    // calls reuse it.
    if (!t.CDS_Filter.isActive())
        Create_CDS_Filter_Lookup_Fields(t);
    return t.CDS_Filter;
}

QString filterValue(const char* field) {
    DataSet& f = filterRecord();
    // Returns an empty string when the field is missing or the record has no row. Values are
    // trimmed, so " 10:00 " gives "10:00".
    return f.hasField(QString::fromLatin1(field)) && !f.isEmpty() ? f.value(QString::fromLatin1(field)).trimmed() : QString();
}

QLabel* label(QWidget* parent, const QString& text) {
    return new QLabel(text, parent);
}

// Names and captions pair by index. Both have nine entries, matching the nine `m_flags` boxes and
// the nine search flags filled in `BB_SearchClick`.
const char* const flagBoxNames[9] = {"CB_alarm", "CB_Done",  "CB_wait",   "CB_cansel", "CB_deelay",
                                     "CB_not_come", "CB_reserv", "CB_eempty", "CB_lock"};
const char* const flagCaptions[9] = {"الارم", "انجام شده", "انتظار", "کنسلی", "تاخیر",
                                     "نیامده", "رزرو", "خالی", "قفل"};

} // namespace

// The person and service match grids are created hidden and float over the layout only while a
// search has matches.
QWidget* Ttimeing_f::buildBookingTab() {
    auto* tab = new QWidget(m_pages2);
    tab->setObjectName(QStringLiteral("Tab_Sheet_2_0"));
    MainTables& main = mainTables();
    auto* grid = new QGridLayout(tab);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);

    m_searchPerUi = lineEdit(tab, "E_Search_Per_UI");
    m_searchPerUi->setPlaceholderText(QStringLiteral("جستجو"));
    m_selectedCpUi = lineEdit(tab, "E_selected_cp_UI", QStringLiteral("شماره شخص انتخابی"), true);
    m_selectedNpUi = lineEdit(tab, "E_selected_np_UI", QStringLiteral("نام شخص انتخابی"), true);
    m_selectedCpUi->setMaximumWidth(70);
    QPushButton* insertPerson = formButton(tab, "BB_Insert_Person", QStringLiteral("شخص جدید"));
    m_kind = new LookupCombo(&main.CDS_Lookup_timeing_c_kind_22, QStringLiteral("c_combo"),
                             QStringLiteral("n_combo"), tab);
    m_kind->setObjectName(QStringLiteral("DBLCB_n_kind"));
    m_stime = lineEdit(tab, "DBE_stime_UI");
    m_etime = lineEdit(tab, "DBE_etime_UI");
    m_stime->setMaximumWidth(60);
    m_etime->setMaximumWidth(60);
    m_searchSer2 = lineEdit(tab, "E_Search_Ser_2");
    m_searchSer2->setPlaceholderText(QStringLiteral("جستجوی خدمت"));
    m_serUi = new LookupCombo(&main.CDS_ser, QStringLiteral("cs"), QStringLiteral("ns"), tab);
    m_serUi->setObjectName(QStringLiteral("DBLCB_ns_UI"));
    m_unit = lineEdit(tab, "DBE_c_unit");
    m_unit->setMaximumWidth(50);
    m_descr = lineEdit(tab, "DBE_descr_UI");
    QLineEdit* expertCode = lineEdit(tab, "DBE_cp_expert_UI");
    expertCode->setMaximumWidth(60);
    m_expertUi = new LookupCombo(&main.CDS_expert, QStringLiteral("cp"), QStringLiteral("name_expert"), tab);
    m_expertUi->setObjectName(QStringLiteral("DBLCB_np_expert_UI"));
    m_statusUi = new LookupCombo(m_status402, QStringLiteral("rc"), QStringLiteral("n_combo"), tab);
    m_statusUi->setObjectName(QStringLiteral("DBLCB_n_status"));

    // `r` counts grid rows. Columns run 0–12, which is why the two layouts below span 13 columns.
    int r = 0;
    grid->addWidget(label(tab, QStringLiteral("شخص")), r, 0);
    grid->addWidget(m_searchPerUi, r, 1, 1, 2);
    grid->addWidget(m_selectedCpUi, r, 3);
    grid->addWidget(m_selectedNpUi, r, 4, 1, 2);
    grid->addWidget(insertPerson, r, 6);
    grid->addWidget(label(tab, QStringLiteral("نوع")), r, 7);
    grid->addWidget(m_kind, r, 8);
    grid->addWidget(label(tab, QStringLiteral("از ساعت")), r, 9);
    grid->addWidget(m_stime, r, 10);
    grid->addWidget(label(tab, QStringLiteral("تا")), r, 11);
    grid->addWidget(m_etime, r, 12);
    ++r;
    grid->addWidget(label(tab, QStringLiteral("خدمت")), r, 0);
    grid->addWidget(m_searchSer2, r, 1);
    grid->addWidget(m_serUi, r, 2, 1, 2);
    grid->addWidget(label(tab, QStringLiteral("یونیت")), r, 4);
    grid->addWidget(m_unit, r, 5);
    grid->addWidget(label(tab, QStringLiteral("شرح")), r, 6);
    grid->addWidget(m_descr, r, 7, 1, 2);
    grid->addWidget(label(tab, QStringLiteral("متخصص")), r, 9);
    grid->addWidget(expertCode, r, 10);
    grid->addWidget(m_expertUi, r, 11, 1, 2);
    ++r;
    // Field order matters. Index 0 is checked as an integer, and `newPerson` reads indexes 1–5 by
    // position.
    const char* fieldNames[6] = {"E_number", "E_nid", "E_insura_num", "E_fname", "E_lname", "E_father"};
    const QString fieldHints[6] = {QStringLiteral("شماره"),        QStringLiteral("کد ملی"),
                                   QStringLiteral("شماره بیمه"),   QStringLiteral("نام"),
                                   QStringLiteral("نام خانوادگی"), QStringLiteral("پدر")};
    auto* fieldsRow = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        m_fields[i] = lineEdit(tab, fieldNames[i], fieldHints[i]);
        m_fields[i]->setPlaceholderText(fieldHints[i]);
        setBaseColour(m_fields[i], skyBlue);
        fieldsRow->addWidget(m_fields[i]);
        // Each edit reruns the person search. For field 0, blank text does nothing, and
        // non-integer text is rejected and cleared before any search.
        connect(m_fields[i], &QLineEdit::textEdited, this, [this, i] {
            if (i == 0) {
                const QString number = m_fields[0]->text().trimmed();
                if (number.isEmpty())
                    return;
                if (!IsInteger(number)) {
                    interaction().showMessage(QStringLiteral(" لطفا شماره و عدد وارد شود "));
                    m_fields[0]->clear();
                    return;
                }
            }
            Search_Person_By_Fields();
        });
        m_fields[i]->installEventFilter(this);
    }
    m_insura = new LookupCombo(&main.CDS_insura, QStringLiteral("c_insura"), QStringLiteral("n_insura"), tab);
    m_insura->setObjectName(QStringLiteral("DBLCB_n_insura"));
    // The insurance combo writes into the shared filter record. `Search_Person_By_Fields` reads it
    // back as `c_insura`.
    m_insura->bindTo(&filterRecord(), QStringLiteral("c_insura"));
    fieldsRow->addWidget(m_insura);
    QPushButton* cancel2 = formButton(tab, "BB_Cancel_2", QStringLiteral("X"), QStringLiteral("لغو پارامتر های جستجو"));
    cancel2->setFixedWidth(30);
    fieldsRow->addWidget(cancel2);
    grid->addLayout(fieldsRow, r, 0, 1, 13);
    ++r;
    m_newTime = formButton(tab, "BB_New_Time", QStringLiteral("جدید"), QStringLiteral("3721   ثبت نوبت خارج چارت"));
    m_save = formButton(tab, "BB_Save", QStringLiteral("ذخیره"), QStringLiteral("2336,3721"));
    // Save starts disabled. `BB_New_TimeClick` and `takeSlotFromGrid` enable it, and `toIdle`
    // disables it again.
    m_save->setEnabled(false);
    QPushButton* noFile = formButton(tab, "BB_Take_Time_Not_cp", QStringLiteral("بدون پرونده"));
    QPushButton* cancelUi = formButton(tab, "BB_Cancel_UI", QStringLiteral("لغو"), QStringLiteral("لغو تغييرات (F9)"));
    QPushButton* edit = formButton(tab, "BB_Edit", QStringLiteral("ویرایش"), QStringLiteral("Update Edit"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_newTime, m_save, noFile, cancelUi, edit})
        buttons->addWidget(b);
    buttons->addWidget(label(tab, QStringLiteral("وضعیت")));
    buttons->addWidget(m_statusUi, 1);
    grid->addLayout(buttons, r, 0, 1, 13);

    // `m_per` also feeds the search tab's `m_perGrid`, so whichever person search ran last fills
    // both grids.
    m_perUiGrid = new DataGrid(m_per, tab);
    m_perUiGrid->setObjectName(QStringLiteral("DBG_Per_UI"));
    m_perUiGrid->setAlternateMoneyGreen(true);
    m_perUiGrid->hide();
    m_perUiGrid->installEventFilter(this);
    m_ser2Grid = new DataGrid(&m_serBooking->table(), tab);
    m_ser2Grid->setObjectName(QStringLiteral("DBG_Ser_2"));
    m_ser2Grid->hide();
    m_ser2Grid->installEventFilter(this);

    // The working row behind the edits.
    m_uiBinder = new FieldBinder(m_ui, this);
    // The edits and the combos bind to fields of the same working row. `expertCode` and
    // `m_expertUi` both show `cp_expert`.
    m_uiBinder->bind(m_stime, QStringLiteral("stime"));
    m_uiBinder->bind(m_etime, QStringLiteral("etime"));
    m_uiBinder->bind(m_unit, QStringLiteral("c_unit"));
    m_uiBinder->bind(m_descr, QStringLiteral("descr"));
    m_uiBinder->bind(expertCode, QStringLiteral("cp_expert"));
    m_kind->bindTo(m_ui, QStringLiteral("c_kind"));
    m_serUi->bindTo(m_ui, QStringLiteral("cs"));
    m_expertUi->bindTo(m_ui, QStringLiteral("cp_expert"));
    m_statusUi->bindTo(m_ui, QStringLiteral("c_status"));

    m_save->installEventFilter(this);
    noFile->installEventFilter(this);
    connect(m_newTime, &QPushButton::clicked, this, &Ttimeing_f::BB_New_TimeClick);
    connect(m_save, &QPushButton::clicked, this, &Ttimeing_f::BB_SaveClick);
    connect(noFile, &QPushButton::clicked, this, &Ttimeing_f::BB_Take_Time_Not_cpClick);
    connect(cancelUi, &QPushButton::clicked, this, &Ttimeing_f::BB_Cancel_UIClick);
    connect(edit, &QPushButton::clicked, this, &Ttimeing_f::Take_Time);
    connect(insertPerson, &QPushButton::clicked, this, &Ttimeing_f::newPerson);
    connect(cancel2, &QPushButton::clicked, this, [this] {
        for (QLineEdit* f : m_fields)
            f->clear();
        DataSet& filter = filterRecord();
        // The filter row is put into edit mode only when it has a row. `c_insura` is then emptied
        // so the insurance combo shows no choice.
        if (filter.hasField(u"c_insura") && !filter.isEmpty()) {
            filter.edit();
            filter.fieldByName(u"c_insura").setAsString(QString());
        }
        m_insura->refresh();
        m_perUiGrid->hide();
    });
    // A combo that is being hidden (a tab switch, the window closing) closes its list
    // on its own: only a list the user closed counts.
    connect(m_insura, &LookupCombo::closedUp, this, [this] {
        if (m_insura->isVisible())
            Search_Person_By_Fields();
    });
    connect(m_kind, &LookupCombo::closedUp, this, [this] {
        if (m_kind->isVisible())
            kindFilter();
    });
    connect(m_searchPerUi, &QLineEdit::textEdited, this, [this] { Search_Person_By_Text(false); });
    connect(m_perUiGrid, &DataGrid::activated, this, &Ttimeing_f::choosePerson);
    connect(m_searchSer2, &QLineEdit::textEdited, this, [this] {
        // Service matches float at the expert combo's position and are at least 60 pixels tall.
        // For example, a panel 200 high gives 190.
        const QRect area(m_expertUi->x(), m_expertUi->y(), m_expertUi->width(),
                         qMax(60, m_panelSearchTime->height() - 10));
        serviceSearch(m_searchSer2, m_ser2Grid, m_serBooking, area);
    });
    connect(m_ser2Grid, &DataGrid::activated, this,
            [this] { chooseService(m_ser2Grid, m_serBooking, m_ui, m_searchSer2, m_serUi); });
    // The start and end boxes pass every typed change to `timeColon`.
    for (QLineEdit* box : {m_stime, m_etime}) {
        connect(box, &QLineEdit::textEdited, this, [this, box] { timeColon(box); });
        box->installEventFilter(this);
    }
    // These widgets send their events through this window's event filter.
    for (QWidget* w : {static_cast<QWidget*>(m_searchPerUi), static_cast<QWidget*>(m_descr),
                       static_cast<QWidget*>(m_unit), static_cast<QWidget*>(m_searchSer2),
                       static_cast<QWidget*>(m_kind), static_cast<QWidget*>(m_serUi)})
        w->installEventFilter(this);
    return tab;
}

QWidget* Ttimeing_f::buildSearchTab() {
    auto* tab = new QWidget(m_pages2);
    tab->setObjectName(QStringLiteral("Tab_Sheet_2_1"));
    MainTables& main = mainTables();
    DataSet& filter = filterRecord();
    auto* grid = new QGridLayout(tab);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    const char* timeNames[4] = {"DBE_fdate", "DBE_tdate", "DBE_stime", "DBE_etime"};
    const char* timeFields[4] = {"fdate", "tdate", "stime", "etime"};
    const QString timeCaptions[4] = {QStringLiteral("از تاریخ"), QStringLiteral("تا تاریخ"),
                                     QStringLiteral("از ساعت"), QStringLiteral("تا ساعت")};
    m_filterBinder = new FieldBinder(&filter, this);
    // Date boxes are 90 wide and time boxes 60. A box is bound only when the filter has its field,
    // so an unbound box edits nothing.
    for (int i = 0; i < 4; ++i) {
        m_filterTimes[i] = lineEdit(tab, timeNames[i]);
        m_filterTimes[i]->setMaximumWidth(i < 2 ? 90 : 60);
        if (filter.hasField(QString::fromLatin1(timeFields[i])))
            m_filterBinder->bind(m_filterTimes[i], QLatin1String(timeFields[i]));
        m_filterTimes[i]->installEventFilter(this);
        // Labels go in even columns and boxes in odd ones, so i = 2 puts its label in column 4 and
        // its box in column 5.
        grid->addWidget(label(tab, timeCaptions[i]), 0, 2 * i);
        grid->addWidget(m_filterTimes[i], 0, 2 * i + 1);
    }
    m_searchSer = lineEdit(tab, "E_Search_Ser");
    m_searchSer->setPlaceholderText(QStringLiteral("جستجوی خدمت"));
    m_serS = new LookupCombo(&main.CDS_ser, QStringLiteral("cs"), QStringLiteral("ns"), tab);
    m_serS->setObjectName(QStringLiteral("DBLCB_ns_S"));
    m_serS->bindTo(&filter, QStringLiteral("cs"));
    m_nr = new LookupCombo(&main.CDS_combo_13_timeing_cr, QStringLiteral("c_combo"), QStringLiteral("n_combo"), tab);
    m_nr->setObjectName(QStringLiteral("DBLCB_nr"));
    m_nr->bindTo(&filter, QStringLiteral("cr"));
    m_searchExpertS = lineEdit(tab, "E_Search_Expert_S");
    m_searchExpertS->setPlaceholderText(QStringLiteral("جستجوی متخصص"));
    m_expertS = new LookupCombo(&main.CDS_expert, QStringLiteral("cp"), QStringLiteral("name_expert"), tab);
    m_expertS->setObjectName(QStringLiteral("DBLCB_name_expert_S"));
    m_expertS->bindTo(&filter, QStringLiteral("cp_expert"));
    grid->addWidget(label(tab, QStringLiteral("خدمت")), 1, 0);
    grid->addWidget(m_searchSer, 1, 1);
    grid->addWidget(m_serS, 1, 2, 1, 2);
    grid->addWidget(label(tab, QStringLiteral("متخصص")), 1, 4);
    grid->addWidget(m_searchExpertS, 1, 5);
    grid->addWidget(m_expertS, 1, 6, 1, 2);
    grid->addWidget(label(tab, QStringLiteral("نتیجه")), 1, 8);
    grid->addWidget(m_nr, 1, 9);
    m_searchPer = lineEdit(tab, "E_Search_Per");
    m_searchPer->setPlaceholderText(QStringLiteral("جستجوی شخص"));
    m_selectedCp = lineEdit(tab, "E_selected_cp", QStringLiteral("شماره شخص انتخابی"), true);
    m_selectedNp = lineEdit(tab, "E_selected_np", QStringLiteral("نام شخص انتخابی"), true);
    grid->addWidget(label(tab, QStringLiteral("شخص")), 2, 0);
    grid->addWidget(m_searchPer, 2, 1);
    grid->addWidget(m_selectedCp, 2, 2);
    grid->addWidget(m_selectedNp, 2, 3, 1, 2);
    auto* flags = new QHBoxLayout;
    m_active = new QCheckBox(tab);
    m_active->setObjectName(QStringLiteral("CB_Active"));
    m_active->setToolTip(QStringLiteral("Search  with Check Box dazarar"));
    flags->addWidget(m_active);
    // The nine flag boxes start disabled. Clicking `m_active` enables or disables all of them
    // together.
    for (int i = 0; i < 9; ++i) {
        m_flags[i] = new QCheckBox(QString::fromUtf8(flagCaptions[i]), tab);
        m_flags[i]->setObjectName(QLatin1String(flagBoxNames[i]));
        m_flags[i]->setEnabled(false);
        flags->addWidget(m_flags[i]);
    }
    flags->addStretch(1);
    grid->addLayout(flags, 3, 0, 1, 10);
    QPushButton* search = formButton(tab, "BB_Search", QStringLiteral("جستجو"));
    QPushButton* cancel = formButton(tab, "BB_Cancel", QStringLiteral("لغو"), QStringLiteral("لغو تغييرات (F9)"));
    QPushButton* take = formButton(tab, "BB_Take_Time", QStringLiteral("انتخاب"));
    take->hide();
    m_rc = new QLabel(tab);
    m_rc->setObjectName(QStringLiteral("L_RC"));
    grid->addWidget(search, 2, 5);
    grid->addWidget(cancel, 2, 6);
    grid->addWidget(take, 2, 7);
    grid->addWidget(m_rc, 2, 8);

    m_serGrid = new DataGrid(&m_serSearch->table(), tab);
    m_serGrid->setObjectName(QStringLiteral("DBG_Ser"));
    m_expertSGrid = new DataGrid(&m_expertSearch->table(), tab);
    m_expertSGrid->setObjectName(QStringLiteral("DBG_Expert_S"));
    m_perGrid = new DataGrid(m_per, tab);
    m_perGrid->setObjectName(QStringLiteral("DBG_Per"));
    for (DataGrid* g : {m_serGrid, m_expertSGrid, m_perGrid}) {
        g->hide();
        g->installEventFilter(this);
    }

    connect(m_active, &QCheckBox::clicked, this, [this](bool on) {
        for (QCheckBox* box : m_flags)
            box->setEnabled(on);
    });
    connect(search, &QPushButton::clicked, this, &Ttimeing_f::BB_SearchClick);
    connect(cancel, &QPushButton::clicked, this, &Ttimeing_f::BB_CancelClick);
    connect(take, &QPushButton::clicked, this, &Ttimeing_f::Take_Time);
    connect(m_searchSer, &QLineEdit::textEdited, this, [this, search] {
        // Service matches sit at the search button's position and are 315 pixels wide.
        const QRect area(search->x(), search->y(), 315, qMax(60, m_panelSearchTime->height() - 10));
        serviceSearch(m_searchSer, m_serGrid, m_serSearch, area);
    });
    connect(m_serGrid, &DataGrid::activated, this,
            [this] { chooseService(m_serGrid, m_serSearch, &filterRecord(), m_searchSer, m_serS); });
    connect(m_searchExpertS, &QLineEdit::textEdited, this, [this, search](const QString& text) {
        const QRect area(search->x(), search->y(), 515, qMax(60, m_panelSearchTime->height() - 10));
        // The filter is applied before the empty check. Blank text hides the matches instead of
        // showing them.
        m_expertSearch->setFilter(expertSearchFilter(text));
        if (text.trimmed().isEmpty()) {
            endSearchMatches(*m_expertSearch, *m_expertSGrid);
            return;
        }
        m_expertSGrid->setGeometry(area);
        m_expertSGrid->setVisible(hasRows(m_expertSearch->table()));
        m_expertSGrid->raise();
    });
    connect(m_expertSGrid, &DataGrid::activated, this, &Ttimeing_f::chooseSearchExpert);
    connect(m_searchPer, &QLineEdit::textEdited, this, [this] {
        // When `m_searchPerOnChange` is false, typing does not search.
        if (m_searchPerOnChange)
            searchPersons(false);
    });
    connect(m_perGrid, &DataGrid::activated, this, &Ttimeing_f::chooseSearchPerson);
    for (QWidget* w : {static_cast<QWidget*>(m_searchSer), static_cast<QWidget*>(m_searchExpertS),
                       static_cast<QWidget*>(m_searchPer)})
        w->installEventFilter(this);
    return tab;
}

// ---- Booking

SlotValues Ttimeing_f::workingSlot() const {
    return slotOfCurrentRow(*m_ui);
}

// Idle means one fresh appended working row holding the current expert, New enabled and Save
// disabled. Save, Take-without-file and the kind filter all test that state.
void Ttimeing_f::toIdle() {
    // A pending edit or insert is cancelled so the row leaves those modes before it is emptied.
    if (m_ui->state() == DataSet::State::Edit || m_ui->state() == DataSet::State::Insert)
        m_ui->cancel();
    m_ui->emptyDataSet();
    m_ui->append();
    if (hasRows(*m_experts))
        m_ui->fieldByName(u"cp_expert").setAsString(currentExpert());
    m_uiBinder->refresh();
    m_newTime->setEnabled(true);
    m_save->setEnabled(false);
}

void Ttimeing_f::BB_New_TimeClick() {
    if (!m_newTime->isEnabled())
        return;
    // An edit key of 0 marks the next save as an insert.
    timeingState().edit_time_id_timeing = 0;
    m_newTime->setEnabled(false);
    m_save->setEnabled(true);
    m_searchPerUi->setFocus();
}

void Ttimeing_f::positionOn(const QString& day, const QString& expert, int key) {
    // `m_quiet` brackets the day and expert locates. The slots then load once for that pair and
    // the cursor moves to the key.
    m_quiet = true;
    if (m_days->isActive() && m_days->hasField(u"daysy"))
        m_days->locate(QStringLiteral("daysy"), day);
    if (m_experts->isActive() && m_experts->hasField(u"cp"))
        m_experts->locate(QStringLiteral("cp"), expert);
    m_quiet = false;
    Load_Slots();
    if (hasRows(*m_slots) && m_slots->hasField(u"id_timeing"))
        m_slots->locate(QStringLiteral("id_timeing"), QString::number(key));
}

void Ttimeing_f::BB_SaveClick() {
    TimeingState& st = timeingState();
    const int uiKey = slotCode(currentText(*m_ui, u"id_timeing"));
    Write_Prog_Log(QStringLiteral("BB_New_Time.Enabled=") + flagText(m_newTime->isEnabled()));
    Write_Prog_Log(QStringLiteral("edit_time_id_timeing=") + QString::number(st.edit_time_id_timeing));
    Write_Prog_Log(QStringLiteral("id_timeing_UI=") + QString::number(uiKey));
    // An enabled New button means idle, so there is nothing to save.
    if (m_newTime->isEnabled())
        return;
    const LoginSession& session = Login_Session();
    const SlotValues slot = workingSlot();
    const int person = st.timeing_selected_cp;
    // Both checks get the same parameter text. A failing 3758 asks whether to continue, and 3759
    // must then return positive or the save stops.
    auto checks = [&](const QString& checkText) {
        if (execOperation(3758, checkText) < 1) {
            Write_Prog_Log(QStringLiteral("show alarm new record "));
            if (!interaction().askYesNo(QStringLiteral("  ادامه  می دهید ؟  ")))
                return false;
        }
        return execOperation(3759, checkText) > 0;
    };
    // An edit key of 0 means insert. The slot goes on the day and expert now shown, and 3721's
    // positive return is the new key, located after the reload.
    if (st.edit_time_id_timeing == 0) {
        const QString day = currentDay();
        const QString expert = currentExpert();
        Write_Prog_Log(QStringLiteral("INSERT MODE"));
        if (!checks(slotUpdateParam(session.sessionPrefix, 0, slot, person, expert, day)))
            return;
        st.new_time_id_timeing = execOperation(3721, slotInsertParam(day, expert, person, slot, userCode()));
        if (st.new_time_id_timeing < 1) {
            m_stime->setFocus();
            return;
        }
        toIdle();
        positionOn(day, expert, st.new_time_id_timeing);
        return;
    }
    // An update needs both a positive edit key and a key in the working row. A negative edit key
    // or a zero row key saves nothing.
    if (st.edit_time_id_timeing > 0 && uiKey > 0) {
        // The slot as it was taken, wherever the grids have moved since.
        const int key = m_taken.id_timeing > 0 ? m_taken.id_timeing : uiKey;
        const QString day = m_taken.sdate;
        const QString expert = QString::number(m_taken.cp_expert);
        Write_Prog_Log(QStringLiteral("UPDATE MODE"));
        const QString text = slotUpdateParam(session.sessionPrefix, key, slot, person, expert, day);
        if (!checks(text))
            return;
        if (execOperation(2336, text) < 1) {
            m_stime->setFocus();
            return;
        }
        toIdle();
        positionOn(day, expert, key);
        // The edit key is cleared only after a successful update.
        st.edit_time_id_timeing = 0;
    }
}

// This has the same insert/update split as `BB_SaveClick` but without the two checks: 3741 inserts
// and 3742 updates.
void Ttimeing_f::BB_Take_Time_Not_cpClick() {
    TimeingState& st = timeingState();
    if (m_newTime->isEnabled())
        return;
    const SlotValues slot = workingSlot();
    const int uiKey = slot.id_timeing;
    const int person = st.timeing_selected_cp;
    if (st.edit_time_id_timeing == 0) {
        const QString day = currentDay();
        const QString expert = currentExpert();
        st.new_time_id_timeing = execOperation(3741, slotInsertParam(day, expert, person, slot, userCode()));
        if (st.new_time_id_timeing < 1) {
            m_stime->setFocus();
            return;
        }
        toIdle();
        positionOn(day, expert, st.new_time_id_timeing);
        return;
    }
    if (st.edit_time_id_timeing > 0 && uiKey > 0) {
        const int key = m_taken.id_timeing > 0 ? m_taken.id_timeing : uiKey;
        if (execOperation(3742, slotUpdateNoFileParam(key, slot, person, userCode())) < 1) {
            m_stime->setFocus();
            return;
        }
        toIdle();
        // The grids return to the taken slot's day and expert, not the ones now selected.
        positionOn(m_taken.sdate, QString::number(m_taken.cp_expert), key);
    }
}

// Full reset: the working row goes idle, and the chosen person and taken slot are forgotten. The
// search tab's person boxes keep their text.
void Ttimeing_f::BB_Cancel_UIClick() {
    TimeingState& st = timeingState();
    toIdle();
    st.timeing_selected_cp = 0;
    st.timeing_selected_np.clear();
    st.edit_time_id_timeing = 0;
    m_taken = {};
    m_selectedCpUi->clear();
    m_selectedNpUi->clear();
}

void Ttimeing_f::takeSlotFromGrid() {
    // The slot is copied into the working row only when the booking tab is on screen. Otherwise it
    // goes to the insert/edit window through `Take_Time`.
    const bool bookingShows = m_panelSearchTime->isVisibleTo(this) && m_pages2->currentIndex() == 0;
    if (!bookingShows) {
        Take_Time();
        return;
    }
    const int key = currentSlotKey(*m_slots);
    if (!hasRows(*m_slots) || key == 0)
        return;
    const SlotValues slot = slotOfCurrentRow(*m_slots);
    ProgramState& state = programState();
    TimeingState& st = timeingState();
    state.selected_cp = slot.cp;
    state.selected_np = slot.np;
    for (QLineEdit* e : {m_selectedCpUi, m_selectedCp})
        e->setText(QString::number(slot.cp));
    for (QLineEdit* e : {m_selectedNpUi, m_selectedNp})
        e->setText(slot.np);
    st.timeing_selected_cp = slot.cp;
    st.timeing_selected_np = slot.np;
    st.edit_time_id_timeing = key;
    // `m_taken` keeps the slot as taken, so later saves target this key, day and expert even after
    // the grids move.
    m_taken = slot;
    // `edit()` is called only from Browse; an insert or edit already in progress keeps its mode.
    if (m_ui->state() == DataSet::State::Browse)
        m_ui->edit();
    // Fourteen fields are copied as text. The flag fields follow as booleans through `slotFlag`.
    const char* copied[] = {"id_timeing", "cp", "sdate", "stime", "etime", "c_kind", "cs", "cp_expert",
                            "c_unit", "time_c", "time_o", "descr", "cr", "c_cansel"};
    for (const char* f : copied)
        m_ui->fieldByName(QString::fromLatin1(f)).setAsString(currentText(*m_slots, QString::fromLatin1(f)));
    for (const char* f : slotFlagNames)
        m_ui->fieldByName(QString::fromLatin1(f)).setAsBoolean(slotFlag(currentText(*m_slots, QString::fromLatin1(f))));
    m_uiBinder->refresh();
    // The result of 3756 is ignored. It runs with the slot's own expert and date, not the grid
    // selection.
    execOperation(3756, personCheckParam(Login_Session().sessionPrefix, slot.cp,
                                         currentText(*m_ui, u"cp_expert"), currentText(*m_ui, u"sdate")));
    m_newTime->setEnabled(false);
    m_save->setEnabled(true);
    m_kind->setFocus();
    Write_Prog_Log(QStringLiteral("edit_time_id_timeing=") + QString::number(key));
}

void Ttimeing_f::Take_Time() {
    if (!m_slots->isActive())
        return;
    const int key = currentSlotKey(*m_slots);
    if (key == 0) {
        interaction().showMessage(QStringLiteral(" No record to take time "));
        return;
    }
    TimeingState& st = timeingState();
    // The slot is stored in shared state before the window opens. Afterwards the grids return to
    // that slot's day and expert and relocate its key.
    st.taken_slot = slotOfCurrentRow(*m_slots);
    st.edit_time_id_timeing = key;
    const SlotValues taken = st.taken_slot;
    Show_timeing_insert_edit_f(key, false);
    positionOn(taken.sdate, QString::number(taken.cp_expert), key);
}

void Ttimeing_f::insertChartSlot() {
    if (!m_days->isActive() || !m_experts->isActive())
        return;
    const QString day = currentDay();
    const QString expert = currentExpert();
    if (!isBookableDay(day) || expert.isEmpty())
        return;
    if (!interaction().askYesNo(QStringLiteral("New Record ? ")))
        return;
    // Operation 2335 gets the session, day, the day's `c_week` and expert, and returns the new
    // key.
    const int key = execOperation(2335, chartSlotParam(Login_Session(), day, currentText(*m_days, u"c_week"), expert));
    if (key <= 0)
        return;
    Load_Slots();
    // The new slot opens for editing only if its key is found after the reload.
    if (hasRows(*m_slots) && m_slots->hasField(u"id_timeing") &&
        m_slots->locate(QStringLiteral("id_timeing"), QString::number(key)))
        Take_Time();
}

void Ttimeing_f::Search_Person_By_Text(bool enter) {
    const QString text = m_searchPerUi->text().trimmed();
    if (text.isEmpty())
        return;
    openTable(*m_per, 3716, spParam({text, QStringLiteral("20"), userCode()}));
    if (m_per->isActive()) {
        m_perUiGrid->translateTitles();
        m_perUiGrid->setColumnWidths(100);
    }
    // The width is the smaller of 800 and the page width less 10.
    m_perUiGrid->setGeometry(m_serUi->x(), m_serUi->y(), qMin(800, m_pages2->width() - 10), 130);
    if (hasRows(*m_per)) {
        m_pages2->setCurrentIndex(0);
        m_perUiGrid->show();
        m_perUiGrid->raise();
        // With `enter`, focus moves into the match grid, but only when there are matches.
        if (enter)
            m_perUiGrid->setFocus();
    } else {
        m_perUiGrid->hide();
    }
}

void Ttimeing_f::Search_Person_By_Fields() {
    // All six fields are sent even when blank, together with `c_insura` from the filter record.
    QStringList six;
    for (QLineEdit* f : m_fields)
        six << f->text();
    DataSet& filter = filterRecord();
    const QString cInsura = filter.hasField(u"c_insura") && !filter.isEmpty() ? filter.value(u"c_insura") : QString();
    openTable(*m_per, 3717, personFieldSearchParam(six, cInsura, userCode()));
    if (m_per->isActive()) {
        m_perUiGrid->translateTitles();
        m_perUiGrid->setColumnWidths(100);
    }
    if (hasRows(*m_per)) {
        m_perUiGrid->setGeometry(m_expertUi->x() > 0 ? 5 : 5, m_expertUi->y(), m_pages2->width() - 10, 130);
        m_perUiGrid->show();
        m_perUiGrid->raise();
        m_per->first();
    } else {
        m_perUiGrid->hide();
    }
}

void Ttimeing_f::choosePerson() {
    if (!hasRows(*m_per))
        return;
    const int cp = slotCode(currentText(*m_per, u"cp"));
    const QString np = currentText(*m_per, u"np");
    setChosenPerson(cp, np);
    m_searchPerUi->clear();
    m_perUiGrid->hide();
    m_kind->setFocus();
    // Tab 5's caption follows the chosen person, and its list reloads at once only when that tab
    // is showing.
    if (cp > 0 && !np.isEmpty()) {
        m_pages3->setTabText(5, personSlotsCaption(np));
        if (m_pages3->currentIndex() == 5)
            loadList(3705);
    }
}

// The person chosen in either tab: shown in both, handed on, and checked against the day.
void Ttimeing_f::setChosenPerson(int cp, const QString& np) {
    for (QLineEdit* e : {m_selectedCpUi, m_selectedCp})
        e->setText(QString::number(cp));
    for (QLineEdit* e : {m_selectedNpUi, m_selectedNp})
        e->setText(np);
    ProgramState& state = programState();
    state.selected_cp = cp;
    state.selected_np = np;
    timeingState().timeing_selected_cp = cp;
    timeingState().timeing_selected_np = np;
    // The result of 3756 is ignored. It checks the person against the expert and day now selected.
    execOperation(3756, personCheckParam(Login_Session().sessionPrefix, cp, currentExpert(), currentDay()));
}

void Ttimeing_f::newPerson() {
    ProgramState& state = programState();
    // The field values reach the quick person window through program state and are cleared once
    // `Show_per_ui_fast_f` returns.
    state.fast_per_nid = m_fields[1]->text();
    state.fast_per_insura_num = m_fields[2]->text();
    state.fast_per_fname = m_fields[3]->text();
    state.fast_per_lname = m_fields[4]->text();
    state.fast_per_father = m_fields[5]->text();
    // Zeroing both codes keeps an earlier person from carrying into the window.
    state.person_cp_to_edit = 0;
    state.selected_cp = 0;
    Show_per_ui_fast_f();
    state.fast_per_nid.clear();
    state.fast_per_insura_num.clear();
    state.fast_per_fname.clear();
    state.fast_per_lname.clear();
    state.fast_per_father.clear();
    // The search reruns so a person just made can appear in the matches.
    Search_Person_By_Fields();
}

void Ttimeing_f::editSlotPerson() {
    const QString cp = currentText(*m_slots, u"cp").trimmed();
    if (cp.isEmpty())
        return;
    // `toInt` gives 0 for text that is not a number.
    programState().person_cp_to_edit = cp.toInt();
    Show_per_ui_fast_f();
}

void Ttimeing_f::serviceSearch(QLineEdit* box, DataGrid* grid, TableView* view, const QRect& area) {
    const Filter filter = serviceSearchFilter(box->text());
    // An empty filter from the text hides the matches. Otherwise the grid shows at `area` only
    // when the filtered view has rows.
    if (filter.isEmpty()) {
        endSearchMatches(*view, *grid);
        return;
    }
    view->setFilter(filter);
    grid->setGeometry(area);
    grid->setVisible(hasRows(view->table()));
    grid->raise();
}

void Ttimeing_f::chooseService(DataGrid* grid, TableView* view, DataSet* record, QLineEdit* box, QWidget* next) {
    if (!hasRows(view->table()))
        return;
    const QString cs = currentText(view->table(), u"cs");
    // An empty record gets a row appended, and a browsing one goes into edit, before `cs` is
    // written. This serves both the working row and the filter.
    if (record->isEmpty())
        record->append();
    else if (record->state() == DataSet::State::Browse)
        record->edit();
    record->fieldByName(u"cs").setAsString(cs);
    box->clear();
    endSearchMatches(*view, *grid);
    next->setFocus();
}

void Ttimeing_f::chooseSearchExpert() {
    if (!hasRows(m_expertSearch->table()))
        return;
    DataSet& filter = filterRecord();
    // This is the same append-or-edit step as `chooseService`, applied to the filter's
    // `cp_expert`.
    if (filter.isEmpty())
        filter.append();
    else if (filter.state() == DataSet::State::Browse)
        filter.edit();
    filter.fieldByName(u"cp_expert").setAsString(currentText(m_expertSearch->table(), u"cp"));
    m_searchExpertS->clear();
    endSearchMatches(*m_expertSearch, *m_expertSGrid);
    m_expertS->setFocus();
}

void Ttimeing_f::kindFilter() {
    // Filtering by kind runs only when idle, meaning Save is disabled.
    if (m_save->isEnabled())
        return;
    Write_Prog_Log(QStringLiteral("Seach  c_kind"));
    const QString day = currentDay();
    const QString expert = currentExpert();
    if (!isBookableDay(day) || expert.isEmpty())
        return;
    // The list reopens for the current day and expert with key "0" and the chosen kind, and the
    // title shows the row count.
    openTable(*m_slots, 2331,
              slotListParam(Login_Session(), day, expert, QStringLiteral("0"), slotCode(currentText(*m_ui, u"c_kind"))));
    if (hasRows(*m_slots)) {
        Set_DBG_timeing_Columns();
        m_slots->first();
        setWindowTitle(countCaption(m_slots->recordCount()));
    }
}

void Ttimeing_f::timeColon(QLineEdit* box) {
    // This acts only while the working row is editable, and only when `withTimeColon` returns new
    // text.
    if (m_ui->state() != DataSet::State::Edit && m_ui->state() != DataSet::State::Insert)
        return;
    if (const auto text = withTimeColon(box->text())) {
        box->setText(*text);
        box->setCursorPosition(3);
        // `setText` does not emit `textEdited`, so the field is written directly as well.
        m_ui->fieldByName(box == m_stime ? u"stime" : u"etime").setAsString(*text);
    }
}

// ---- Search tab

void Ttimeing_f::BB_SearchClick() {
    SlotSearch search;
    // The person chosen in either tab always narrows the search. The flags count only when
    // `m_active` is checked.
    search.person = timeingState().timeing_selected_cp;
    search.fdate = filterValue("fdate");
    search.tdate = filterValue("tdate");
    search.stime = filterValue("stime");
    search.etime = filterValue("etime");
    search.cs = filterValue("cs");
    search.cp_expert = filterValue("cp_expert");
    search.descr = filterValue("descr");
    search.cr = filterValue("cr");
    search.useFlags = m_active->isChecked();
    for (int i = 0; i < 9; ++i)
        search.flags[i] = m_flags[i]->isChecked();
    openTable(*m_slots, 2330, slotSearchParam(search, userCode()));
    Set_DBG_timeing_Columns();
}

void Ttimeing_f::BB_CancelClick() {
    DataSet& filter = filterRecord();
    // This leaves the filter with one fresh row and forgets the chosen person. The booking tab's
    // person boxes keep their text.
    if (filter.state() == DataSet::State::Edit || filter.state() == DataSet::State::Insert)
        filter.cancel();
    filter.emptyDataSet();
    filter.append();
    m_filterBinder->refresh();
    timeingState().timeing_selected_cp = 0;
    timeingState().timeing_selected_np.clear();
    m_selectedCp->clear();
    m_selectedNp->clear();
}

void Ttimeing_f::searchPersons(bool enter) {
    const QString text = m_searchPer->text().trimmed();
    if (text.isEmpty())
        return;
    // This is the same 3716 lookup as the booking tab, into the shared `m_per`. Column 0 is
    // widened to 300.
    openTable(*m_per, 3716, spParam({text, QStringLiteral("20"), userCode()}));
    if (hasRows(*m_per)) {
        m_perGrid->translateTitles();
        m_perGrid->setColumnWidths(100, {{0, 300}});
    }
    m_perGrid->setGeometry(5, 5, qMin(700, m_pages2->width() - 10), 150);
    if (hasRows(*m_per)) {
        m_pages1->setCurrentIndex(0);
        m_perGrid->show();
        m_perGrid->raise();
        if (enter)
            m_perGrid->setFocus();
    } else {
        m_perGrid->hide();
    }
}

void Ttimeing_f::chooseSearchPerson() {
    if (!hasRows(*m_per))
        return;
    // Goes through `setChosenPerson`, so the booking tab also shows this person.
    setChosenPerson(slotCode(currentText(*m_per, u"cp")), currentText(*m_per, u"np"));
    m_searchPer->clear();
    m_perGrid->hide();
}

} // namespace kv
