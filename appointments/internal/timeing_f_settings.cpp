// The settings tab of the appointment book: chart generation, the settings list, locks and the
// clean-up of empty slots.
#include "appointments/internal/timeing_f.h"

#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"
#include "core/net/spparam.h"
#include "core/session/maintables.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

namespace kv {

namespace {

// Line separator placed between every heading, label and value of the confirmation texts that
// chartConfirmation builds.
const QString br = QStringLiteral("\n\r");

// Caption for the filter grid, right-aligned and vertically centred so its text sits against the
// field in the next column; the parent owns it.
QLabel* caption(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// Builds the settings tab: the criteria group whose edits and combos all write into the single row
// of m_create, the action buttons, the hidden percentage check and grid, and the 3711 and 3754
// grids that share the bottom area. m_createBinder is made first because the edit lambda binds
// through it; the page is kept in m_settingsTab.
void Ttimeing_f::buildSettingsTab(QWidget* page) {
    m_settingsTab = page;
    MainTables& main = mainTables();
    m_createBinder = new FieldBinder(m_create, this);

    auto* filter = new QGroupBox(QStringLiteral(" [ فیلتر نوبت دهی ]"), page);
    filter->setObjectName(QStringLiteral("GroupBox_Filter"));
    auto* grid = new QGridLayout(filter);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    // Makes a named line edit bound to one field of m_create; a width of zero or below keeps the
    // default width, and the edit is returned for placing in the grid.
    auto edit = [&](const char* name, const char* field, int width) {
        QLineEdit* e = lineEdit(filter, name);
        if (width > 0)
            e->setMaximumWidth(width);
        m_createBinder->bind(e, QLatin1String(field));
        // Leaving an edit the user changed reloads the settings list; focus moving on its own does not.
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            // isModified is set only by the user's typing. Clearing it at once means a later
            // editingFinished with no new typing, such as focus loss after Return, does not reload
            // the list a second time.
            if (!e->isModified())
                return;
            e->setModified(false);
            Load_3711_List();
        });
        return e;
    };
    // Makes a lookup combo that shows the shown column of list and writes the key column into the
    // given field of m_create. It is kept in m_createCombos so Init_Create_Timeing can refresh it
    // after writing defaults, and a choice refreshes the binder so the code edit bound to the same
    // field shows the new code.
    auto combo = [&](const char* name, DataSet* list, const char* key, const char* shown, const char* field) {
        auto* c = new LookupCombo(list, QLatin1String(key), QLatin1String(shown), filter);
        c->setObjectName(QLatin1String(name));
        c->bindTo(m_create, QLatin1String(field));
        c->setMinimumWidth(150);
        m_createCombos << c;
        connect(c, &LookupCombo::chosen, m_createBinder, &FieldBinder::refresh);
        return c;
    };
    QLineEdit* fromDate = edit("DBE_from_date", "from_date", 90);
    QLineEdit* toDate = edit("DBE_to_date", "to_date", 90);
    QLineEdit* fromTime = edit("DBE_from_time", "from_time", 60);
    QLineEdit* toTime = edit("DBE_to_time", "to_time", 60);
    QLineEdit* amount = edit("DBE_amount", "amount", 60);
    m_createExpertEdit = edit("DBE_cp_expert", "cp_expert", 60);
    // Most combos pair with the code edit just before them on the same field, e.g. DBE_cp_expert
    // and DBLCB_name_Expert both write cp_expert; the weekday combo has no code edit.
    LookupCombo* expert = combo("DBLCB_name_Expert", m_experts, "cp", "name_expert", "cp_expert");
    LookupCombo* week = combo("DBLCB_n_week", &main.CDS_weekly, "c_week", "n_week", "c_week");
    m_createServiceEdit = edit("DBE_cs", "cs", 60);
    LookupCombo* service = combo("DBLCB_ns", &main.CDS_ser, "cs", "ns", "cs");
    QLineEdit* count = edit("DBE_time_count", "time_count", 60);
    QLineEdit* specialtyCode = edit("DBE_C_Specialty", "C_Specialty", 60);
    LookupCombo* specialty = combo("DBLCB_N_Specialty", m_specialty255, "rc", "n_combo", "C_Specialty");
    QLineEdit* kindCode = edit("DBE_c_kind", "c_kind", 60);
    LookupCombo* kind = combo("DBLC_n_kind_create", &main.CDS_Lookup_timeing_c_kind_22, "c_combo", "n_combo", "c_kind");
    m_createReasonEdit = edit("DBE_C_Reason_Remove", "C_Reason_Remove", 60);
    LookupCombo* reason = combo("DBLCB_N_Reason_Remove", m_reasonRemove401, "c_combo", "n_combo", "C_Reason_Remove");

    // The list follows the criteria as the user closes a combo; the reason does not select.
    for (LookupCombo* c : {expert, week, service, specialty, kind})
        connect(c, &PopupComboBox::closedUp, this, [this, c, expert] {
            // Choosing an expert also records it in the program state, as slotCode reads the
            // cp_expert text of the criteria row, before the list reloads.
            if (c == expert)
                programState().selected_cp_expert = slotCode(currentText(*m_create, u"cp_expert"));
            Load_3711_List();
        });

    // The filter grid has eight columns, 0 to 7: row 0 holds date range, time range and amount,
    // and each later row holds a caption, code edit and combo pair.
    int r = 0;
    grid->addWidget(caption(filter, QStringLiteral("محدوده تاریخ")), r, 0);
    grid->addWidget(fromDate, r, 1);
    grid->addWidget(toDate, r, 2);
    grid->addWidget(caption(filter, QStringLiteral("محدوده زمان")), r, 3);
    grid->addWidget(fromTime, r, 4);
    grid->addWidget(toTime, r, 5);
    grid->addWidget(caption(filter, QStringLiteral("مقدار")), r, 6);
    grid->addWidget(amount, r, 7);
    ++r;
    grid->addWidget(caption(filter, QStringLiteral("متخصص")), r, 0);
    grid->addWidget(m_createExpertEdit, r, 1);
    grid->addWidget(expert, r, 2, 1, 2);
    grid->addWidget(caption(filter, QStringLiteral("روز های")), r, 4);
    grid->addWidget(week, r, 5, 1, 3);
    ++r;
    grid->addWidget(caption(filter, QStringLiteral("سرویس")), r, 0);
    grid->addWidget(m_createServiceEdit, r, 1);
    grid->addWidget(service, r, 2, 1, 2);
    // This caption spans columns 4 to 6 so the count edit lands in column 7, under the amount edit
    // of row 0.
    grid->addWidget(caption(filter, QStringLiteral("تعداد نوبت در هر زمان")), r, 4, 1, 3);
    grid->addWidget(count, r, 7);
    ++r;
    grid->addWidget(caption(filter, QStringLiteral("تخصص")), r, 0);
    grid->addWidget(specialtyCode, r, 1);
    grid->addWidget(specialty, r, 2, 1, 2);
    grid->addWidget(caption(filter, QStringLiteral("نوع نوبت دهی")), r, 4);
    grid->addWidget(kindCode, r, 5);
    grid->addWidget(kind, r, 6, 1, 2);
    ++r;
    grid->addWidget(caption(filter, QStringLiteral("علت حذف")), r, 0);
    grid->addWidget(m_createReasonEdit, r, 1);
    grid->addWidget(reason, r, 2, 1, 2);
    grid->setRowStretch(r + 1, 1); // the rows keep together at the top when the side column is taller

    auto* actions = new QGroupBox(QStringLiteral("[ عملیات ]"), page);
    actions->setObjectName(QStringLiteral("GroupBox_Actions"));
    auto* buttons = new QGridLayout(actions);
    buttons->setSpacing(3);
    QPushButton* chartA = formButton(actions, "BB_Create_Timeing", QStringLiteral("چارت A"),
                                     QStringLiteral(" ایجاد چارت A \n\r2301"));
    m_chartB = formButton(actions, "BB_Create_Timeing_3726", QStringLiteral("چارت B"),
                          QStringLiteral(" ایجاد چارت B \n\r3726\n\r5506\n\rLoop take TQ_ID"));
    // Chart B starts disabled here; its handler also refuses to run unless the percentage check is
    // ticked.
    m_chartB->setEnabled(false);
    QPushButton* calendar = formButton(actions, "BB_timeing_expert_restriction", QStringLiteral("تقویم کاری"));
    QPushButton* insertLock = formButton(actions, "BB_Insert_Lock", QStringLiteral("ایجاد  لاک "));
    QPushButton* selectLock = formButton(actions, "BB_Select_Lock", QStringLiteral("مشاهده لاک"));
    QPushButton* deleteLock = formButton(actions, "BB_Delete_Lock", QStringLiteral("حذف لاک "));
    QPushButton* deleteLocks = formButton(actions, "BitBtn2", QStringLiteral("حذف لاک ها"));
    QPushButton* deletePast = formButton(actions, "BB_Delete_All_Null_Timeing_Perior",
                                         QStringLiteral("حذف   همه نویت های خالی قبل کلیه متخصصین"));
    QPushButton* deleteExpert = formButton(actions, "BB_Delete_Null_Timeing_For_Expert",
                                           QStringLiteral("  حذف کلیه نوبت های خالی قبل و بعد متخصص "));
    QPushButton* deleteWeekday =
        formButton(actions, "BitBtn1", QStringLiteral("حذف کلیه نوبت های خالی یک متخصص یک روز هفته خاص"));
    // Chart and calendar buttons fill row 0 and the four lock buttons row 1; each clean-up button
    // spans all four columns of its own row.
    buttons->addWidget(chartA, 0, 0);
    buttons->addWidget(m_chartB, 0, 1);
    buttons->addWidget(calendar, 0, 2);
    buttons->addWidget(insertLock, 1, 0);
    buttons->addWidget(selectLock, 1, 1);
    buttons->addWidget(deleteLock, 1, 2);
    buttons->addWidget(deleteLocks, 1, 3);
    buttons->addWidget(deletePast, 2, 0, 1, 4);
    buttons->addWidget(deleteExpert, 3, 0, 1, 4);
    buttons->addWidget(deleteWeekday, 4, 0, 1, 4);
    connect(chartA, &QPushButton::clicked, this, &Ttimeing_f::BB_Create_TimeingClick);
    connect(m_chartB, &QPushButton::clicked, this, &Ttimeing_f::BB_Create_Timeing_3726Click);
    connect(calendar, &QPushButton::clicked, this, &Ttimeing_f::BB_timeing_expert_restrictionClick);
    connect(insertLock, &QPushButton::clicked, this, &Ttimeing_f::BB_Insert_LockClick);
    connect(selectLock, &QPushButton::clicked, this, &Ttimeing_f::BB_Select_LockClick);
    connect(deleteLock, &QPushButton::clicked, this, &Ttimeing_f::BB_Delete_LockClick);
    connect(deleteLocks, &QPushButton::clicked, this, &Ttimeing_f::BitBtn2Click);
    connect(deletePast, &QPushButton::clicked, this, &Ttimeing_f::BB_Delete_All_Null_Timeing_PeriorClick);
    connect(deleteExpert, &QPushButton::clicked, this, &Ttimeing_f::BB_Delete_Null_Timeing_For_ExpertClick);
    connect(deleteWeekday, &QPushButton::clicked, this, &Ttimeing_f::BitBtn1Click);

    // Hidden at start; ticking it shows and loads the 5505 share grid, and chart B depends on it
    // being ticked.
    m_percentCheck = new QCheckBox(QStringLiteral("درصد بندی نوع نوبت دهی سپاس"), page);
    m_percentCheck->setObjectName(QStringLiteral("CB_Time_c_kind_percentage"));
    m_percentCheck->hide();
    connect(m_percentCheck, &QCheckBox::clicked, this, &Ttimeing_f::CB_Time_c_kind_percentageClick);
    m_grid5505 = new DataGrid(m_percent, page);
    m_grid5505->setObjectName(QStringLiteral("DBG_5505"));
    // The shares are typed into the grid and stay local until a chart B sends them.
    if (auto* model = qobject_cast<DataSetModel*>(m_grid5505->model()))
        model->setEditable(true);
    // AnyKeyPressed lets typing on a share cell start editing it directly, without a double click
    // first.
    m_grid5505->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    m_grid5505->setMaximumHeight(110);
    m_grid5505->hide();

    // The 3711 settings list and the 3754 lock list fill the same place: Load_3711_List shows the
    // first and hides the second, showLocks does the reverse, and the lock grid starts hidden.
    m_grid3711 = new DataGrid(m_3711, page);
    m_grid3711->setObjectName(QStringLiteral("DBG_3711"));
    m_grid3754 = new DataGrid(m_locks, page);
    m_grid3754->setObjectName(QStringLiteral("DBG_3754"));
    m_grid3754->hide();

    // The filter takes three parts of the width and the side column of buttons, check and share
    // grid two; the two bottom grids take stretch 1 each, though one is hidden.
    auto* top = new QHBoxLayout;
    top->addWidget(filter, 3);
    auto* side = new QVBoxLayout;
    side->addWidget(actions);
    side->addWidget(m_percentCheck);
    side->addWidget(m_grid5505);
    side->addStretch(1);
    top->addLayout(side, 2);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(m_grid3711, 1);
    layout->addWidget(m_grid3754, 1);
}

// The criteria row at showing: today, 08:00-21:00, 15 minutes, weekday 0, one person a slot, and
// the national settings' default expert, service and specialty.
void Ttimeing_f::Init_Create_Timeing() {
    // Logged before the criteria dataset is built or reset.
    Write_Prog_Log(QStringLiteral(" LookupDataSet  CDS_Create_Timeing"));
    // The fields and lookups are defined only on the first call, when the dataset has none; later
    // calls reuse them and only rewrite the values.
    if (m_create->fieldCount() == 0) {
        // Fields given no size get 255, which is what the Integer fields here receive.
        auto add = [this](const char* name, FieldType type, int size = 255) {
            m_create->addField(QLatin1String(name), type, size);
        };
        add("from_date", FieldType::Text, 10);
        add("to_date", FieldType::Text, 10);
        add("from_time", FieldType::Text, 5);
        add("to_time", FieldType::Text, 5);
        add("amount", FieldType::Integer);
        add("cp_expert", FieldType::Integer);
        add("c_week", FieldType::Integer);
        add("cs", FieldType::Integer);
        add("time_count", FieldType::Integer);
        add("C_Specialty", FieldType::Text, 50);
        add("c_kind", FieldType::Integer);
        add("BSDate", FieldType::Text, 10);
        add("BEDate", FieldType::Text, 10);
        add("BSTime", FieldType::Text, 8);
        add("BETime", FieldType::Text, 8);
        add("QN", FieldType::Float);
        add("LID", FieldType::Text, 20);
        add("Quota_C", FieldType::Text, 50);
        add("C_Reason_Remove", FieldType::Integer);
        MainTables& main = mainTables();
        // These lookup fields give the names, name_expert, n_week, ns, N_Specialty, n_kind and
        // N_Reason_Remove, that chartConfirmation reads for its question text.
        m_create->addLookupField(QStringLiteral("name_expert"), QStringLiteral("cp_expert"), m_experts,
                                 QStringLiteral("cp"), QStringLiteral("name_expert"));
        m_create->addLookupField(QStringLiteral("n_week"), QStringLiteral("c_week"), &main.CDS_weekly,
                                 QStringLiteral("c_week"), QStringLiteral("n_week"));
        m_create->addLookupField(QStringLiteral("ns"), QStringLiteral("cs"), &main.CDS_ser, QStringLiteral("cs"),
                                 QStringLiteral("ns"));
        m_create->addLookupField(QStringLiteral("N_Specialty"), QStringLiteral("C_Specialty"), m_specialty255,
                                 QStringLiteral("rc"), QStringLiteral("n_combo"));
        m_create->addLookupField(QStringLiteral("n_kind"), QStringLiteral("c_kind"),
                                 &main.CDS_Lookup_timeing_c_kind_22, QStringLiteral("c_combo"),
                                 QStringLiteral("n_combo"));
        m_create->addLookupField(QStringLiteral("N_Reason_Remove"), QStringLiteral("C_Reason_Remove"),
                                 m_reasonRemove401, QStringLiteral("c_combo"), QStringLiteral("n_combo"));
    }
    // The dataset is kept to one row: it is appended only when empty, otherwise the existing row
    // is put into edit.
    if (!m_create->isActive())
        m_create->open();
    if (m_create->isEmpty())
        m_create->append();
    else
        m_create->edit();
    // Dates come from the server's date, while BSTime and BETime come from the local clock as
    // HH:mm:ss, eight characters, matching their field size.
    const QString today = programState().serverDate;
    const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    const SepasSettings& s = sepasSettings();
    // c_kind and C_Reason_Remove are not in this list, so they keep whatever the row already held,
    // or stay unset after the first append.
    const QPair<const char*, QString> defaults[] = {
        {"from_date", today},
        {"to_date", today},
        {"from_time", QStringLiteral("08:00")},
        {"to_time", QStringLiteral("21:00")},
        {"amount", QStringLiteral("15")},
        {"cp_expert", QString::number(s.default_cp_expert_to_create_time)},
        {"c_week", QStringLiteral("0")},
        {"cs", QString::number(s.default_cs_to_create_time)},
        {"time_count", QStringLiteral("1")},
        {"C_Specialty", s.default_C_Specialty_to_create_time},
        {"BSDate", today},
        {"BEDate", today},
        {"BSTime", now},
        {"BETime", now},
        {"QN", QStringLiteral("1254")},
        {"LID", QStringLiteral("74")},
        {"Quota_C", QStringLiteral("101")},
    };
    // Every value is written as text; the Integer and Float fields convert it, e.g. "15" becomes
    // 15 in amount and "1254" becomes 1254.0 in QN.
    for (const auto& [field, value] : defaults)
        m_create->fieldByName(QString::fromLatin1(field)).setAsString(value);
    // The widgets are refreshed after the values change; without it the edits and combos would
    // still show the previous row contents.
    m_createBinder->refresh();
    for (LookupCombo* c : m_createCombos)
        c->refresh();
}

// Turns the rows of m_percent, as typed into the 5505 grid, into the share text that chart B
// appends to its parameter.
QString Ttimeing_f::Build_Time_c_kind_Percentage() const {
    return kindShareText(*m_percent);
}

// Reloads list 3711 from the current criteria and the user code. Titles and widths are applied
// only when the table opened, but the list is shown and the lock grid hidden either way.
void Ttimeing_f::Load_3711_List() {
    openTable(*m_3711, 3711, settingsListParam(chartCriteriaOf(*m_create), userCode()));
    if (m_3711->isActive()) {
        m_grid3711->translateTitles();
        m_grid3711->setColumnWidths(70);
    }
    m_grid3711->show();
    m_grid3754->hide();
}

// Builds the yes/no question for both charts: a heading, then for each block two separators, the
// label, a separator and the value, and a closing separator. Range blocks put both ends on
// separate lines. For amount "15" the block adds br br "مقدار" br "15". Names come from the lookup
// fields, and countLabel lets chart A and chart B label time_count differently.
QString Ttimeing_f::chartConfirmation(const QString& countLabel) const {
    auto v = [this](const char* field) { return currentText(*m_create, QString::fromLatin1(field)); };
    const QPair<QString, QString> blocks[] = {
        {QStringLiteral("محدوده تاریخ"), v("from_date") + br + v("to_date")},
        {QStringLiteral("محدوده زمان"), v("from_time") + br + v("to_time")},
        {QStringLiteral("مقدار"), v("amount")},
        {QStringLiteral("روز های"), v("n_week")},
        {QStringLiteral("متخصص"), v("name_expert")},
        {QStringLiteral("سرویس"), v("ns")},
        {countLabel, v("time_count")},
        {QStringLiteral("تخصص"), v("N_Specialty")},
        {QStringLiteral("نوع نوبت دهی"), v("n_kind")},
    };
    QString text = QStringLiteral(" ایجاد چارت نوبت دهی ");
    for (const auto& [label, value] : blocks)
        text += br + br + label + br + value;
    return text + br;
}

// After a chart: the book goes to its first day and expert and shows the new slots.
void Ttimeing_f::chartDone() {
    // The criteria are read once so the same from_date and cp_expert drive both locates.
    const ChartCriteria c = chartCriteriaOf(*m_create);
    // m_quiet is set only while the day and expert lists are moved and is cleared before
    // Load_Slots runs.
    m_quiet = true;
    // Each list is moved only when it is open and has its key field; otherwise its current row
    // stays where it was.
    if (m_days->isActive() && m_days->hasField(u"daysy"))
        m_days->locate(QStringLiteral("daysy"), c.from_date);
    if (m_experts->isActive() && m_experts->hasField(u"cp"))
        m_experts->locate(QStringLiteral("cp"), c.cp_expert);
    m_quiet = false;
    Load_Slots();
    // The view then switches to the first page with focus on the day grid, so the user lands on
    // the new slots.
    m_pages1->setCurrentIndex(0);
    m_dayGrid->setFocus();
    interaction().showMessage(QStringLiteral(". ایجاد انجام شد  "));
}

void Ttimeing_f::BB_Create_TimeingClick() {
    // Chart A writes through operation 2301 with the session prefix and the criteria; the book
    // moves to the new slots only when confirmedWrite reports success.
    if (confirmedWrite(chartConfirmation(QStringLiteral("تعداد نوبت در هر زمان")), 2301,
                       chartAParam(Login_Session().sessionPrefix, chartCriteriaOf(*m_create))))
        chartDone();
}

void Ttimeing_f::BB_Create_Timeing_3726Click() {
    // Chart B needs the percentage shares, so it stops with a message before asking anything when
    // the check is off.
    if (!m_percentCheck->isChecked()) {
        interaction().showMessage(QStringLiteral(" لطفا تیک درصد بندی و تنظیمات مربوطه انجام شود "));
        return;
    }
    if (!interaction().askYesNo(chartConfirmation(QStringLiteral(" تعداد کل نوبتها برای این محدوده تاریخ  "))))
        return;
    // The same parameter text feeds both operation 3726 and the later 5506 list, so the listed
    // slots follow exactly the criteria just charted.
    const QString text = chartSelectParam(Login_Session().sessionPrefix, QStringLiteral("0"),
                                          chartCriteriaOf(*m_create), Build_Time_c_kind_Percentage());
    // The return value is taken as the number of slots made; zero or less skips both publishing
    // and chartDone.
    const qint64 created = execOperation(3726, text);
    // Only slots the server made are published: a refused chart leaves nothing new to publish.
    if (created > 0 && sepasSettings().Act_Take_TQ_ID_After_Charting) {
        Write_Prog_Log(QStringLiteral("Act_Take_TQ_ID_After_Charting"));
        // Publishing runs only when the settings ask for it, row by row over 5506, with each row
        // current while behdasht_timeing_CIS_AddProviderScheduling is called.
        openTable(*m_5506, 5506, text);
        if (hasRows(*m_5506)) {
            Write_Prog_Log(QString::number(m_5506->recordCount()) + QStringLiteral("  Record Found"));
            // The refused list is emptied before the loop so the report after it covers only this
            // run.
            m_refusedBlocks.clear();
            for (m_5506->first(); !m_5506->eof(); m_5506->next()) {
                Write_Prog_Log(QStringLiteral("Take_TQ_ID for id_timeing=") + currentText(*m_5506, u"id_timeing"));
                behdasht_timeing_CIS_AddProviderScheduling();
            }
            reportRefusedBlocks();
        }
    }
    // chartDone is reached whenever slots were made, whether or not publishing ran.
    if (created > 0)
        chartDone();
}

// Unticking only hides the share grid; each tick shows it and reopens 5505 for this session and
// moves to its first row.
void Ttimeing_f::CB_Time_c_kind_percentageClick() {
    if (!m_percentCheck->isChecked()) {
        m_grid5505->hide();
        return;
    }
    m_grid5505->show();
    openTable(*m_percent, 5505, Login_Session().sessionPrefix);
    if (m_percent->isActive()) {
        m_grid5505->translateTitles();
        m_grid5505->setColumnWidths(80);
        m_percent->first();
    }
}

void Ttimeing_f::BB_timeing_expert_restrictionClick() {
    Show_timeing_expert_restriction_f();
}

// ---- Locks

bool Ttimeing_f::lockAction(const QString& question, int op, const QString& param) {
    if (!confirmedWrite(question, op, param))
        return false;
    showLocks();
    return true;
}

// Opens lock list 3754 for the session prefix and current criteria, then shows it in place of the
// settings list.
void Ttimeing_f::showLocks() {
    openTable(*m_locks, 3754, lockParam(Login_Session().sessionPrefix, chartCriteriaOf(*m_create)));
    if (m_locks->isActive()) {
        m_grid3754->translateTitles();
        m_grid3754->setColumnWidths(80);
        m_locks->first();
    }
    m_grid3754->show();
    m_grid3711->hide();
}

void Ttimeing_f::BB_Insert_LockClick() {
    // The insert uses the same lockParam as showLocks, so after success the list reloads with the
    // criteria the lock was made from.
    lockAction(QStringLiteral("  ایجاد لاک  \n\r3751\n\r  "), 3751,
               lockParam(Login_Session().sessionPrefix, chartCriteriaOf(*m_create)));
}

void Ttimeing_f::BB_Select_LockClick() {
    showLocks();
}

void Ttimeing_f::BB_Delete_LockClick() {
    // The question comes before the row check, so the user may be asked even when nothing will be
    // deleted.
    if (!interaction().askYesNo(QStringLiteral("  حذف لاک  \n\r3753\n\r  ")))
        return;
    // Only a lock the user can see in the open list is deleted.
    if (!hasRows(*m_locks) || !m_grid3754->isVisibleTo(this))
        return;
    // The current lock row's id_hdr is sent with the session prefix; the list reloads only when
    // the operation reports more than zero.
    if (execOperation(3753, withSessionPrefix(Login_Session().sessionPrefix, {currentText(*m_locks, u"id_hdr")})) > 0)
        showLocks();
}

void Ttimeing_f::BitBtn2Click() {
    // Operation 3755 receives only the session prefix, no criteria, and reloads the lock list on
    // success like the other lock actions.
    lockAction(QStringLiteral("   حذف کلیه لا ک های گذشته  \n\r3755\n\r  "), 3755, Login_Session().sessionPrefix);
}

// ---- Clean-up of empty slots

void Ttimeing_f::cleanup(const QString& question, int op, const QString& param) {
    if (!interaction().askYesNo(question))
        return;
    interaction().showMessage(QStringLiteral("Delete Record :") + QString::number(execOperation(op, param)));
}

void Ttimeing_f::BB_Delete_All_Null_Timeing_PeriorClick() {
    // Operation 2344 gets only the user code, so no expert or date from the criteria limits it.
    cleanup(QStringLiteral("  Delete All Null Timeing Perior ? \n\r  حذف کلیه وقت های استفاده نشده قدیمی ؟    "), 2344,
            spParam({userCode()}));
}

void Ttimeing_f::BB_Delete_Null_Timeing_For_ExpertClick() {
    const ChartCriteria c = chartCriteriaOf(*m_create);
    // An expert code that slotCode reads as zero or below stops the clean-up before any question
    // is asked.
    if (slotCode(c.cp_expert) <= 0) {
        interaction().showMessage(QStringLiteral(" Please select Expert "));
        return;
    }
    cleanup(QStringLiteral("  Delete All Null Timeing For Expert ? \n\r ؟  حذف  چارت بندی کلیه وقت های استفاده نشده  متخصص   "),
            2343, spParam({c.cp_expert, userCode()}));
}

void Ttimeing_f::BitBtn1Click() {
    const ChartCriteria c = chartCriteriaOf(*m_create);
    // weekdayCleanupAllowed decides from the expert and weekday codes; when it refuses, a message
    // is shown and no question is asked.
    if (!weekdayCleanupAllowed(c.cp_expert, c.c_week)) {
        interaction().showMessage(QStringLiteral(" روز هفته خاص یا پزشک انتخاب نشده "));
        return;
    }
    // Operation 3731 gets the expert, the weekday code and the user code, in that order.
    cleanup(QStringLiteral(" حذف کلیه نوبت های یک روز خاص یک متخصص   "), 3731, spParam({c.cp_expert, c.c_week, userCode()}));
}

} // namespace kv
