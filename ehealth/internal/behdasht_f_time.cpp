// The appointment tab of the exchange window: schedule blocks and national appointments.

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/windowparts.h"
#include "ehealth/internal/behdasht_f.h"
#include "ehealth/internal/behdashtrules.h"
#include "ehealth/internal/exchangehelpers.h"
#include "ehealth/internal/recorddump.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

namespace kv {

using namespace exchange;

namespace {

// Builds the appointment tab of the exchange window and runs its calls to the national service for
// schedule blocks and appointments. A one-record editor dataset holds the block being worked on,
// and line edits are bound to it. Two grids list the clinic's free slots and the blocks recorded
// as sent, and picking a row in either fills the editor or sets the shared tracking queue id.
// Handlers read the editor through timeValue, build the service's value objects, call
// nationalService and report through the program log, the memo or a message. Active_CDS_Time must
// open and seed the editor before its values mean anything, and exchangeValues carries the
// selected tracking queue id and slot id between handlers.
struct TimeColumn {
    const char* name;
    FieldType type;
    // Width for text fields; 0 means the field takes the default width of 255 when the editor
    // dataset is built.
    int size;
};

// Field list of the editor dataset in declaration order; the names here are the keys that
// timeValue, the bound boxes and the default table in Active_CDS_Time look up, so they must match
// exactly.
const TimeColumn timeColumns[] = {
    {"id_hdr", FieldType::Integer, 0}, {"TQ_ID", FieldType::Text, 50},        {"Provider_FN", FieldType::Text, 20},
    {"Provider_LN", FieldType::Text, 20}, {"Provider_ID", FieldType::Text, 20}, {"Provider_CS", FieldType::Text, 50},
    {"HF_Address", FieldType::Text, 50},  {"HF_ID", FieldType::Text, 50},       {"HF_Internal_ID", FieldType::Text, 20},
    {"HF_C_Type", FieldType::Text, 50},   {"SDate", FieldType::Text, 10},       {"STime", FieldType::Text, 8},
    {"DPP", FieldType::Float, 0},         {"QN", FieldType::Float, 0},          {"CS", FieldType::Text, 50},
    {"LID", FieldType::Text, 20},         {"BSDate", FieldType::Text, 10},      {"BSTime", FieldType::Text, 8},
    {"BEDate", FieldType::Text, 10},      {"BETime", FieldType::Text, 8},       {"Quota_C", FieldType::Text, 50},
    {"cp_exp_a", FieldType::Integer, 0},
};

} // namespace

QWidget* T_1063_behdasht_f::buildAppointmentTab() {
    // One-record editor for the block being scheduled; it is created closed and only
    // Active_CDS_Time opens it and appends its single row.
    m_time = new DataSet(QStringLiteral("CDS_Time"), this);
    // A zero size falls back to 255, so id_hdr (Integer, 0) gets 255 while TQ_ID keeps 50 and
    // STime keeps 8.
    for (const TimeColumn& c : timeColumns)
        m_time->addField(QLatin1String(c.name), c.type, c.size ? c.size : 255);
    // These three datasets are filled elsewhere: the slot list by operation 5502, the sent list by
    // operation 5518 and a single slot's detail by operation 5503.
    m_timeList = new DataSet(QStringLiteral("CDS_5502_Time_List"), this);
    m_sendTimeList = new DataSet(QStringLiteral("CDS_5518_gov_time_hdr_list"), this);
    m_oneTime = new DataSet(QStringLiteral("CDS_5503_One_Time"), this);

    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(2, 2, 2, 2);
    // Page order matters: index 0 is the editor, 1 the slot list and 2 the sent list, and
    // Add_Provider_Scheduling jumps to index 2 by number.
    m_timeTabs = new QTabWidget(tab);
    m_timeTabs->setObjectName(QStringLiteral("PageControl_Time"));

    // The schedule-block editor and the service's buttons.
    m_timeEditor = new QWidget;
    m_timeEditor->setObjectName(QStringLiteral("TS_P07_00"));
    auto* editor = new QHBoxLayout(m_timeEditor);
    // The binder writes box edits into m_time; after code sets values directly, refresh() is
    // needed for the boxes to show them.
    m_timeBinder = new FieldBinder(m_time, this);
    // Lays the named columns into a grid of label and box pairs, filling rowsPerColumn rows before
    // moving to the next pair of grid columns; with 7 columns and 4 rows, SDate to QN sit in grid
    // columns 0 and 1 and CS, LID and Quota_C in rows 0 to 2 of grid columns 2 and 3.
    auto group = [&](QBoxLayout* target, const QString& caption, std::initializer_list<const char*> columns,
                     int rowsPerColumn) {
        auto* box = new QGroupBox(caption, m_timeEditor);
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(4, 2, 4, 2);
        grid->setVerticalSpacing(1);
        int row = 0;
        int pair = 0;
        for (const char* c : columns) {
            auto* e = new QLineEdit(box);
            // The DBE_ prefix plus the column name is what DBG_5502DblClick searches for to focus
            // the BETime box.
            e->setObjectName(QStringLiteral("DBE_") + QLatin1String(c));
            e->setLayoutDirection(Qt::LeftToRight);
            m_timeBinder->bind(e, QLatin1String(c));
            if (QLatin1String(c) == QLatin1String("HF_ID"))
                e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 37);
            grid->addWidget(new QLabel(QLatin1String(c), box), row, pair * 2);
            grid->addWidget(e, row, pair * 2 + 1);
            if (++row == rowsPerColumn) {
                row = 0;
                ++pair;
            }
        }
        // A stretch row below the last used row keeps the boxes packed at the top of the group.
        grid->setRowStretch(rowsPerColumn, 1);
        target->addWidget(box);
    };
    // The editor keeps to the height and width of the tab: two columns of groups.
    auto* people = new QVBoxLayout;
    auto* times = new QVBoxLayout;
    people->setSpacing(2);
    times->setSpacing(2);
    editor->setContentsMargins(2, 2, 2, 2);
    editor->addLayout(people);
    editor->addLayout(times);
    // Four provider fields with two rows give a two by two grid; the facility group below uses
    // four rows, so its fields stay in one column.
    group(people, QStringLiteral("Provider"), {"Provider_FN", "Provider_LN", "Provider_ID", "Provider_CS"}, 2);
    group(people, QStringLiteral(" [ HealthcareFacility ]"), {"HF_Address", "HF_ID", "HF_Internal_ID", "HF_C_Type"}, 4);
    group(times, QStringLiteral(" [ Time ]"), {"SDate", "STime", "DPP", "QN", "CS", "LID", "Quota_C"}, 4);
    group(times, QStringLiteral(" [ Booking ]"), {"BSDate", "BSTime", "BEDate", "BETime"}, 2);

    auto* buttons = new QGridLayout;
    // Kept as a member so BB_Take_QIDClick can move focus to it after a slot is taken.
    m_addScheduling =
        formButton(m_timeEditor, "BB_AddProviderScheduling", QStringLiteral("CIS_AddProviderScheduling"));
    auto* remove = formButton(m_timeEditor, "BB_RemoveProviderScheduling",
                              QStringLiteral("CIS_RemoveProviderScheduling"));
    auto* get =
        formButton(m_timeEditor, "BB_GetProviderScheduling", QStringLiteral("CIS_GetProviderScheduling"));
    auto* removed = formButton(m_timeEditor, "BB_GetRemovedProviderSchedulingList",
                               QStringLiteral("CIS_GetRemovedProviderSchedulingList"));
    auto* set = formButton(m_timeEditor, "BB_SetAppointment", QStringLiteral("CIS_SetAppointment"));
    auto* setStatus =
        formButton(m_timeEditor, "BB_SetAppointmentStatus", QStringLiteral("CIS_SetAppointmentStatus"));
    auto* getStatus =
        formButton(m_timeEditor, "BB_GetAppointmentStatus", QStringLiteral("CIS_GetAppointmentStatus"));
    auto* removeAppointment =
        formButton(m_timeEditor, "BB_RemoveAppointment", QStringLiteral("CIS_RemoveAppointment"));
    auto* removedAppointments = formButton(m_timeEditor, "BB_GetRemovedAppointmentList",
                                           QStringLiteral("CIS_GetRemovedAppointmentList"));
    auto* appointments =
        formButton(m_timeEditor, "BB_GetAppointments", QStringLiteral("CIS_GetAppointments"));
    m_selectedTq = new QLineEdit(m_timeEditor);
    m_selectedTq->setObjectName(QStringLiteral("E_Time_Selected_TrackingQueueID"));
    m_selectedTq->setToolTip(QStringLiteral("TrackingQueueID TO Remove"));
    m_selectedTq->setPlaceholderText(QStringLiteral("TrackingQueueID To Remove"));
    m_selectedTq->setLayoutDirection(Qt::LeftToRight);
    // The box starts from the shared selected id, so an id chosen before the tab was built shows
    // here.
    m_selectedTq->setText(exchangeValues().selected_TQ_ID);
    buttons->addWidget(m_selectedTq, 0, 0, 1, 2);
    int index = 0;
    for (QPushButton* b : {m_addScheduling, remove, get, removed, set, setStatus, getStatus, removeAppointment,
                           removedAppointments, appointments}) {
        // Row 0 holds the id box across two columns; the ten buttons fill rows 1 to 5 of column 0
        // and then of column 1, so index 7 (removeAppointment) lands at row 3, column 1.
        buttons->addWidget(b, 1 + index % 5, index / 5);
        ++index;
    }
    // Stretch below the fifth button row keeps the button block at the top.
    buttons->setRowStretch(6, 1);
    editor->addLayout(buttons);
    m_timeTabs->addTab(m_timeEditor, QStringLiteral("[ Time ]"));

    // The clinic's appointment slotPage.
    auto* slotPage = new QWidget;
    slotPage->setObjectName(QStringLiteral("TS_P07_01"));
    auto* sl = new QVBoxLayout(slotPage);
    auto* slotButtons = new QHBoxLayout;
    auto* refreshSlots = formButton(slotPage, "BB_Refresh_Time_List_2", QStringLiteral("Refresh"));
    auto* take = formButton(slotPage, "BB_Take_QID", QStringLiteral("Take TQ_ID"));
    slotButtons->addWidget(refreshSlots);
    slotButtons->addWidget(take);
    slotButtons->addStretch(1);
    sl->addLayout(slotButtons);
    m_timeGrid = new DataGrid(m_timeList, slotPage);
    m_timeGrid->setObjectName(QStringLiteral("DBG_5502"));
    sl->addWidget(m_timeGrid, 1);
    m_timeTabs->addTab(slotPage, QStringLiteral("[ Time List ]"));

    // The blocks recorded as sent.
    auto* sent = new QWidget;
    sent->setObjectName(QStringLiteral("TS_P07_02"));
    auto* tl = new QVBoxLayout(sent);
    auto* refreshSent = formButton(sent, "BB_Refresh_Time_List", QStringLiteral("Refresh"));
    tl->addWidget(refreshSent, 0, Qt::AlignRight);
    m_sendTimeGrid = new DataGrid(m_sendTimeList, sent);
    m_sendTimeGrid->setObjectName(QStringLiteral("DBG_5518"));
    tl->addWidget(m_sendTimeGrid, 1);
    m_timeTabs->addTab(sent, QStringLiteral("[ Send List ]"));

    column->addWidget(m_timeTabs, 1);
    // Sits below the inner tabs rather than on one page, and records the current editor values and
    // selected id with no confirmation step.
    auto* record = formButton(tab, "BB_visit_referential", QStringLiteral("ثبت نوبت"));
    column->addWidget(record, 0, Qt::AlignLeft);

    // Every button handler here goes through guarded, the same wrapper the grid activations use.
    auto run = [this](QPushButton* b, std::function<void()> handler) {
        connect(b, &QPushButton::clicked, this, [this, handler] { guarded(handler); });
    };
    run(m_addScheduling, [this] { BB_AddProviderScheduling1Click(); });
    run(remove, [this] { BB_RemoveProviderSchedulingClick(); });
    // Unlike scheduling, removal and the appointment calls, the scheduling query does not take the
    // box text first; it uses only the editor values.
    run(get, [this] {
        if (interaction().askYesNo(QStringLiteral("GetProviderScheduling  ") + br))
            Get_Provider_Scheduling();
    });
    run(removed, [this] {
        if (interaction().askYesNo(QStringLiteral("  GetRemovedProviderSchedulingList  ") + br))
            Get_Removed_Provider_Scheduling_List();
    });
    // The box text is taken before the question so that the confirmation and the call both use
    // what the user typed or picked last.
    run(set, [this] {
        takeSelectedTqId();
        if (interaction().askYesNo(QStringLiteral("  SetAppointment  ") + br))
            Set_Appointment();
    });
    run(setStatus, [this] {
        takeSelectedTqId();
        if (interaction().askYesNo(QStringLiteral("  SetAppointmentStatus  ") + br))
            Set_Appointment_Status();
    });
    run(getStatus, [this] {
        takeSelectedTqId();
        if (interaction().askYesNo(QStringLiteral("  GetAppointmentStatus  ") + br))
            Get_Appointment_Status();
    });
    run(removeAppointment, [this] {
        takeSelectedTqId();
        const ExchangeValues& v = exchangeValues();
        // The confirmation shows the two values Remove_Appointment sends: the selected id and the
        // patient's national code.
        if (interaction().askYesNo(QStringLiteral("RemoveAppointment") + br + br + QStringLiteral("TQ_ID") + br +
                                   v.selected_TQ_ID + br + br + QStringLiteral("National Code") + br + v.patient_nid +
                                   br + br))
            Remove_Appointment();
    });
    run(removedAppointments, [this] {
        // The question shows the booking window; before the editor has been opened timeValue gives
        // empty strings, because Active_CDS_Time only runs inside Get_Removed_Appointment_List
        // after the user confirms.
        if (interaction().askYesNo(QStringLiteral("GetRemovedAppointmentList") + br + br + timeValue("BSDate") +
                                   QLatin1Char(' ') + timeValue("BSTime") + br + br + timeValue("BEDate") +
                                   QLatin1Char(' ') + timeValue("BETime") + br + br))
            Get_Removed_Appointment_List();
    });
    run(appointments, [this] {
        if (interaction().askYesNo(QStringLiteral("  GetAppointments  ") + br))
            Get_Appointments();
    });
    run(refreshSlots, [this] { refreshTimeList(); });
    run(take, [this] { BB_Take_QIDClick(); });
    run(refreshSent, [this] { refreshSendTimeList(); });
    run(record, [this] { Record_Time_Send(); });
    // Activating a row in either grid goes through the same guarded wrapper as the buttons.
    connect(m_timeGrid, &DataGrid::activated, this, [this] { guarded([this] { DBG_5502DblClick(); }); });
    connect(m_sendTimeGrid, &DataGrid::activated, this, [this] { guarded([this] { DBG_5518DblClick(); }); });
    connect(m_selectedTq, &QLineEdit::textEdited, this,
            [](const QString&) { /* taken when a button that acts on it is pressed */ });
    return tab;
}

// Returns an empty string while the editor is closed or has no record, so handlers that read
// before Active_CDS_Time get blanks instead of failing on a closed dataset.
QString T_1063_behdasht_f::timeValue(const char* column) const {
    return m_time->isActive() && m_time->recordCount() > 0 ? m_time->value(QString::fromLatin1(column)) : QString();
}

// Opens the editor and seeds its single record only on the first call; later calls return at once,
// so values typed or copied from a slot survive every handler that calls this first.
void T_1063_behdasht_f::Active_CDS_Time() {
    if (m_time->isActive())
        return;
    m_time->open();
    m_time->append();
    const QString today = programState().serverDate;
    // HH:mm:ss is eight characters, and left(8) keeps the value within the eight-character STime,
    // BSTime and BETime fields.
    const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).left(8);
    const QString facility = readNationalIdentity().facilityId;
    // Start, booking start and booking expiry all begin at the server date and the current clock
    // time; the facility id comes from the national identity read at this point.
    const std::pair<const char*, QString> defaults[] = {
        {"Provider_CS", QStringLiteral("171108")},
        {"HF_ID", facility},
        {"HF_Internal_ID", QStringLiteral("753")},
        {"HF_C_Type", QStringLiteral("32")},
        {"SDate", today},
        {"BSDate", today},
        {"BEDate", today},
        {"STime", now},
        {"BSTime", now},
        {"BETime", now},
        {"DPP", QStringLiteral("12")},
        {"QN", QStringLiteral("1254")},
        {"CS", QStringLiteral("970015")},
        {"LID", QStringLiteral("74")},
        {"Quota_C", QStringLiteral("101")},
        {"cp_exp_a", QStringLiteral("1010")},
    };
    // Each default is written by looking up its field index by name, so a name missing from the
    // column table would not match any field.
    for (const auto& [column, value] : defaults)
        m_time->setValue(m_time->fieldIndex(QString::fromLatin1(column)), value);
    // Values were set on the dataset directly, so the bound boxes are refreshed to show them.
    m_timeBinder->refresh();
}

void T_1063_behdasht_f::refreshTimeList() {
    // Reloads the slot grid from operation 5502 for the logged-in session and the server date.
    loadListGrid(*m_timeGrid, 5502, timeListParam(Login_Session(), programState().serverDate), 100);
}

void T_1063_behdasht_f::refreshSendTimeList() {
    // Reloads the sent grid from operation 5518 for the same session and server date.
    loadListGrid(*m_sendTimeGrid, 5518, sendTimeListParam(Login_Session(), programState().serverDate), 80);
}

// Copies the slot under the list's current row into the editor: fetches its detail by id_timeing
// through operation 5503, returns false when nothing comes back, and remembers the id for the tie
// made after a successful scheduling.
bool T_1063_behdasht_f::fillFromSlot() {
    Active_CDS_Time();
    // A non-numeric or empty id_timeing reads as 0 here; both callers check for a positive id
    // before relying on this.
    const int idTimeing = m_timeList->value(u"id_timeing").toInt();
    openTable(*m_oneTime, 5503, Login_Session().withPrefix({QString::number(idTimeing)}));
    if (!hasRows(*m_oneTime))
        return false;
    // Edit is only entered from Browse; a freshly appended record from Active_CDS_Time is already
    // being edited and takes the values as it is.
    if (m_time->state() == DataSet::State::Browse)
        m_time->edit();
    // Stored before the values are copied, so Add_Provider_Scheduling ties the new block to this
    // slot even if the list's current row moves afterwards.
    exchangeValues().selected_id_timeing = idTimeing;
    for (const char* column : {"Provider_FN", "Provider_LN", "Provider_ID", "Provider_CS"})
        m_time->setValue(m_time->fieldIndex(QString::fromLatin1(column)), m_oneTime->value(QString::fromLatin1(column)));
    const QString date = m_oneTime->value(u"sdate");
    // The slot's date and time are copied into all three start fields below, so start, booking
    // start and booking expiry are equal until the user edits them.
    const QString time = slotTime(m_oneTime->value(u"stime"));
    for (const char* column : {"SDate", "BSDate", "BEDate"})
        m_time->setValue(m_time->fieldIndex(QString::fromLatin1(column)), date);
    for (const char* column : {"STime", "BSTime", "BETime"})
        m_time->setValue(m_time->fieldIndex(QString::fromLatin1(column)), time);
    // Posting commits the copied values, and editing again keeps the record writable for the bound
    // boxes.
    m_time->post();
    m_time->edit(); // the editor stays in edit, as the boxes write into it
    m_timeBinder->refresh();
    // Brings the editor page forward so the copied values are in view.
    m_timeTabs->setCurrentWidget(m_timeEditor);
    return true;
}

void T_1063_behdasht_f::BB_Take_QIDClick() {
    // Only a slot with no tracking id yet and a positive id_timeing can be taken; an already
    // scheduled slot or an empty list returns without a message.
    if (!hasRows(*m_timeList) || !m_timeList->value(u"TQ_ID").isEmpty() || m_timeList->value(u"id_timeing").toInt() <= 0)
        return;
    if (!fillFromSlot())
        return;
    // The box is cleared because the taken slot has no tracking id yet and an old one must not be
    // sent with it.
    m_selectedTq->clear();
    m_addScheduling->setFocus();
}

// Unlike Take, this copies the row's TQ_ID into the shared id and the box even when it is empty,
// fills the editor only for a positive id_timeing, and shows the id in every case once a row
// exists.
void T_1063_behdasht_f::DBG_5502DblClick() {
    if (!hasRows(*m_timeList))
        return;
    ExchangeValues& v = exchangeValues();
    v.selected_TQ_ID = m_timeList->value(u"TQ_ID");
    m_selectedTq->setText(v.selected_TQ_ID);
    // Focus moves to the booking expiry time box only when the slot was copied into the editor.
    if (m_timeList->value(u"id_timeing").toInt() > 0 && fillFromSlot())
        if (auto* box = findChild<QLineEdit*>(QStringLiteral("DBE_BETime")))
            box->setFocus();
    interaction().showMessage(QStringLiteral("Defult TrackingQueueID ") + br + br + v.selected_TQ_ID);
}

// A sent row only supplies its tracking id; the editor keeps its values.
void T_1063_behdasht_f::DBG_5518DblClick() {
    if (!hasRows(*m_sendTimeList))
        return;
    ExchangeValues& v = exchangeValues();
    v.selected_TQ_ID = m_sendTimeList->value(u"TQ_ID");
    m_selectedTq->setText(v.selected_TQ_ID);
    interaction().showMessage(QStringLiteral("TrackingQueueID  TQ_ID  ") + br + br + v.selected_TQ_ID + br + br);
}

void T_1063_behdasht_f::BB_AddProviderScheduling1Click() {
    if (interaction().askYesNo(QStringLiteral("  ایجاد وقت انجام شود ؟  ") + br))
        Add_Provider_Scheduling();
}

// Scans list 1852 row by row and returns N_Specialty of the first row whose C_Specialty equals the
// code; a missing or closed list, or no matching row, gives the caller's fallback name.
QString T_1063_behdasht_f::specialtyName(const QString& code, const QString& fallback) {
    // The name of the provider's own specialty when the list knows it.
    DataSet* list = m_lists.value(1852);
    if (list && list->isActive()) {
        for (int row = 0; row < list->recordCount(); ++row)
            if (list->valueAt(row, list->fieldIndex(u"C_Specialty")) == code)
                return list->valueAt(row, list->fieldIndex(u"N_Specialty"));
    }
    return fallback;
}

// Fills the provider object from the editor's Provider_ fields; the specialty name comes from
// specialtyName, so the fixed name passed in is used only when the list has no match.
void T_1063_behdasht_f::fillEditorProvider(RHealthcareProviderVO& provider, const QString& fixedSpecialtyName) {
    setKvText(provider.FirstName, timeValue("Provider_FN"));
    setKvText(provider.LastName, timeValue("Provider_LN"));
    setIdentifier(provider.Identifier, QStringLiteral("Med_Council"), timeValue("Provider_ID"),
                  QStringLiteral("Med_Council"), QStringLiteral("Med_ID"));
    const QString code = timeValue("Provider_CS");
    setCodedText(provider.Specialty, code, QStringLiteral("thritaEHR.specialty"), specialtyName(code, fixedSpecialtyName));
}

// Fills the facility object from the editor's HF_ fields with a fixed type name; the identifier is
// set under MOHME_IT with the Org_ID type.
void T_1063_behdasht_f::fillEditorUnit(RHealthOrganizationUnitVO& unit) {
    setKvText(unit.Address, timeValue("HF_Address"));
    setIdentifier(unit.ID, QStringLiteral("MOHME_IT"), timeValue("HF_ID"), QStringLiteral("MOHME_IT"),
                  QStringLiteral("Org_ID"));
    setKvText(unit.InternalID, timeValue("HF_Internal_ID"));
    setCodedText(unit.Type_, timeValue("HF_C_Type"), QStringLiteral("thritaEHR.organizationType"),
                 QStringLiteral("درمانگاه"));
}

// Sends the editor's block to the national service; on a tracking-id answer it records the block
// locally, ties it to the taken slot and shows the sent list.
void T_1063_behdasht_f::Add_Provider_Scheduling() {
    Active_CDS_Time();
    // A pending edit is posted and the record reopened, so the values just typed are committed
    // before they are read and the boxes can keep writing.
    if (m_time->state() != DataSet::State::Browse)
        m_time->post();
    m_time->edit();
    // A non-empty refusal for the facility id stops here with a message, before any value object
    // is built or anything is logged.
    if (const QString refusal = identityRefusal(QStringLiteral("HF_ID"), timeValue("HF_ID")); !refusal.isEmpty())
        return interaction().showMessage(refusal);
    Held<RHealthcareProviderVO> provider;
    Held<RHealthOrganizationUnitVO> unit;
    Held<RDO_DATE_TIME> start, bookingStart, bookingExpiry;
    Held<RDO_CODED_TEXT> service, quota;
    // Every value converts before anything is sent.
    setEditorDateTime(*start, timeValue("SDate"), timeValue("STime"));
    setEditorDateTime(*bookingStart, timeValue("BSDate"), timeValue("BSTime"));
    setEditorDateTime(*bookingExpiry, timeValue("BEDate"), timeValue("BETime"));
    // DPP and QN are float fields in the editor but go to the service as whole numbers through
    // editorWholeNumber.
    const int perPatient = editorWholeNumber(QStringLiteral("DPP"), timeValue("DPP"));
    const int queueNumber = editorWholeNumber(QStringLiteral("QN"), timeValue("QN"));
    // Specialty, service and quota names are fixed text, while their codes come from the editor's
    // Provider_CS, CS and Quota_C fields.
    fillEditorProvider(*provider, QStringLiteral("متخصص ارتوپدی"));
    fillEditorUnit(*unit);
    setCodedText(*service, timeValue("CS"), QStringLiteral("RVU3"),
                 QStringLiteral("ویزیت پزشک متخصص در مراکز سرپایی غیر تمام وقت با نسخه الکترونیک"));
    setCodedText(*quota, timeValue("Quota_C"), QStringLiteral("HQS"), QStringLiteral("نظام ارجاع"));
    Write_Prog_Log(QStringLiteral("StartDate  :  ") + timeValue("SDate"));
    Write_Prog_Log(QStringLiteral("StartTime  :  ") + timeValue("STime"));
    Write_Prog_Log(QStringLiteral("BookingStartDate  :  ") + timeValue("BSDate"));
    Write_Prog_Log(QStringLiteral("BookingStartTime  :  ") + timeValue("BSTime"));
    Write_Prog_Log(QStringLiteral("BookingExpiryDate  :  ") + timeValue("BEDate"));
    Write_Prog_Log(QStringLiteral("BookingExpiryDate  :  ") + timeValue("BETime"));
    Write_Prog_Log(QStringLiteral("send server CIS_AddProviderScheduling ..."));
    QString answer;
    // An empty error string means the call went through and answer holds the service's reply.
    const QString error = nationalService().addProviderScheduling(m_srv, *provider, *unit, *start, perPatient,
                                                                  queueNumber, *service, *quota, timeValue("LID"),
                                                                  *bookingStart, *bookingExpiry, answer);
    // On error the log gets the error and two fixed notes, the same notes and error are shown, and
    // nothing is recorded or tied.
    if (!error.isEmpty()) {
        Write_Prog_Log(error);
        Write_Prog_Log(QStringLiteral(" کلیه تاریخ ها از روز اینده باشد "));
        Write_Prog_Log(QStringLiteral("  بیش از یک هفته نباشد "));
        interaction().showMessage(QStringLiteral(" کلیه تاریخ ها از روز اینده باشد ") + br +
                                  QStringLiteral(" بیش از یک هفته نباشد ") + br + error);
        return;
    }
    Write_Prog_Log(answer);
    ExchangeValues& v = exchangeValues();
    // The reply becomes the shared selected id whatever it is, but the box is updated and the
    // block recorded only when the reply passes isTrackingQueueId.
    v.selected_TQ_ID = answer;
    if (isTrackingQueueId(answer)) {
        m_selectedTq->setText(answer);
        // The tie (operation 5504) and the jump to the sent list happen only when recording
        // through operation 5515 reports more than zero.
        if (Record_Time_Send() > 0) {
            // The slot chosen for this block, whichever row the list shows now.
            if (v.selected_id_timeing > 0)
                execOperation(5504, tieSlotParam(Login_Session(), v.selected_id_timeing, v.selected_TQ_ID));
            // Index 2 is the sent list page added third in buildAppointmentTab.
            m_timeTabs->setCurrentIndex(2);
            refreshSendTimeList();
        }
    }
    // Every path that got past the error return shows the raw reply, whether or not it was a
    // tracking id.
    interaction().showMessage(QStringLiteral("AddProviderScheduling Result ") + br + answer);
}

// Records the editor's three date and time pairs with the shared selected id through operation
// 5515 and returns its result; the record button calls it directly, so an empty or stale id is
// sent as it stands.
int T_1063_behdasht_f::Record_Time_Send() {
    Active_CDS_Time();
    const BlockTimes times{timeValue("SDate"),  timeValue("STime"),  timeValue("BSDate"),
                           timeValue("BSTime"), timeValue("BEDate"), timeValue("BETime")};
    return execOperation(5515, recordTimeSendParam(Login_Session(), times, exchangeValues().selected_TQ_ID));
}

// The only place the box's text is copied into the shared selected id; handlers that act on an id
// call this before asking.
void T_1063_behdasht_f::takeSelectedTqId() {
    exchangeValues().selected_TQ_ID = m_selectedTq->text();
}

// The question shows the id just taken from the box, so the user sees what will be removed.
void T_1063_behdasht_f::BB_RemoveProviderSchedulingClick() {
    takeSelectedTqId();
    if (interaction().askYesNo(QStringLiteral(" Remove Time  ") + br + QStringLiteral("TrackingQueueID") + br +
                               exchangeValues().selected_TQ_ID))
        Remove_Provider_Scheduling();
}

// Removes the block with the shared selected id, which callers set first, giving the fixed reason
// code 305 in HQS.
void T_1063_behdasht_f::Remove_Provider_Scheduling() {
    const QString tq = exchangeValues().selected_TQ_ID;
    Write_Prog_Log(QStringLiteral("TrackingQueueID = ") + tq);
    Write_Prog_Log(QStringLiteral("send server  CIS_RemoveProviderScheduling  "));
    Held<RDO_CODED_TEXT> reason;
    setCodedText(*reason, QStringLiteral("305"), QStringLiteral("HQS"), QStringLiteral("عدم امکان ارائه خدمت توسط مرکز"));
    bool result = false;
    // The boolean result is reported only when the error string is empty.
    const QString error = nationalService().removeProviderScheduling(m_srv, tq, *reason, result);
    if (!error.isEmpty()) {
        Write_Prog_Log(QStringLiteral("Error Result = ") + error);
        return interaction().showMessage(error);
    }
    interaction().showMessage(QStringLiteral("Remove Result :") + trueFalse(result));
    Write_Prog_Log(QStringLiteral("Remove Result = ") + trueFalse(result));
}

// Queries the blocks of the editor's provider and facility for the window from booking start to
// booking expiry, not from the start fields.
void T_1063_behdasht_f::Get_Provider_Scheduling() {
    Active_CDS_Time();
    Write_Prog_Log(QString());
    Write_Prog_Log(QStringLiteral("Begin GetProviderScheduling"));
    Write_Prog_Log(QString());
    Held<RHealthcareProviderVO> provider;
    Held<RHealthOrganizationUnitVO> unit;
    Held<RDO_DATE_TIME> start, end;
    Held<RDO_CODED_TEXT> service;
    setEditorDateTime(*start, timeValue("BSDate"), timeValue("BSTime"));
    setEditorDateTime(*end, timeValue("BEDate"), timeValue("BETime"));
    fillEditorProvider(*provider, QStringLiteral("متخصص ارتوپدي"));
    fillEditorUnit(*unit);
    // The service code is fixed at 970015 here, not taken from the editor's CS field.
    setCodedText(*service, QStringLiteral("970015"), QStringLiteral("RVU3"),
                 QStringLiteral("ويزيت پزشک متخصص در مراکز سرپايي"));
    // The request is logged field by field before sending, so a failed call still leaves what was
    // asked in the log.
    const QStringList lines{QStringLiteral("Provider"),
                            QStringLiteral("FirstName : ") + kvQString(provider->FirstName),
                            QStringLiteral("LastName : ") + kvQString(provider->LastName),
                            QStringLiteral("ID : ") + kvQString(provider->Identifier.ID),
                            QStringLiteral("Specialty :") + kvQString(provider->Specialty.Coded_string),
                            QStringLiteral("HealthcareFacilityUnit "),
                            QStringLiteral("Address : ") + kvQString(unit->Address),
                            QStringLiteral("ID : ") + kvQString(unit->ID.ID),
                            QStringLiteral("InternalID : ") + kvQString(unit->InternalID),
                            QStringLiteral("Type_Code : ") + kvQString(unit->Type_.Coded_string),
                            QStringLiteral("Type_Value : ") + kvQString(unit->Type_.Value),
                            QStringLiteral("StartDateTime  :  ") + timeValue("BSDate"),
                            QStringLiteral("StartDateTime  :  ") + timeValue("BSTime"),
                            QStringLiteral("EndDateTime  :  ") + timeValue("BEDate"),
                            QStringLiteral("EndDateTime  :  ") + timeValue("BETime"),
                            QStringLiteral("Service "),
                            QStringLiteral("Coded : ") + kvQString(service->Coded_string),
                            QStringLiteral("Term  : ") + kvQString(service->Terminology_id),
                            QStringLiteral("Value : ") + kvQString(service->Value),
                            QString(),
                            QStringLiteral("Send Sever GetProviderScheduling ... ")};
    for (const QString& line : lines)
        Write_Prog_Log(line);
    Held<RScheduleBlockVOArray> answer;
    const QString error = nationalService().getProviderScheduling(m_srv, *provider, *unit, *start, *end, *service, *answer);
    if (!error.isEmpty()) {
        m_memo1->setPlainText(error);
        Write_Prog_Log(error);
        interaction().showMessage(error);
    } else {
        // The memo gets the printed array, while the log lists at most MAXLEN blocks of 13 lines
        // each; an answer with Count 3 logs 39 lines.
        m_memo1->setPlainText(Print_ScheduleBlockVOArray(*answer));
        Write_Prog_Log(QStringLiteral("GetProviderScheduling Result "));
        for (int i = 0; i < qMin(int(answer->Count), MAXLEN); ++i) {
            const RScheduleBlockVO& b = answer->Data[i];
            for (const QString& line :
                 {QString::number(i), QString(), QStringLiteral("BookingExpiryDate: ") + kvQString(b.BookingExpiryDate.ISOString),
                  QStringLiteral("BookingStartDate: ") + kvQString(b.BookingStartDate.ISOString),
                  QStringLiteral("DateTime: ") + kvQString(b.DateTime.ISOString),
                  QStringLiteral("Duration: ") + QString::number(b.Duration),
                  QStringLiteral("HealthcareFacillity: ") + kvQString(b.HealthcareFacillity.InternalID),
                  QStringLiteral("LocalID: ") + kvQString(b.LocalID),
                  QStringLiteral("Provider: ") + kvQString(b.Provider.FirstName) + QLatin1Char(' ') +
                      kvQString(b.Provider.LastName),
                  QStringLiteral("QueueNumber: ") + kvQString(b.QueueNumber),
                  QStringLiteral("Quota: ") + kvQString(b.Quota.Value),
                  QStringLiteral("Service: ") + kvQString(b.Service.Value),
                  QStringLiteral("TrackingQueueID: ") + kvQString(b.TrackingQueueID), QString()})
                Write_Prog_Log(line);
        }
    }
    Write_Prog_Log(QString());
    Write_Prog_Log(QStringLiteral("End GetProviderScheduling"));
    Write_Prog_Log(QString());
}

// Asks for blocks removed at the editor's facility in the booking window; the same facility id
// check as scheduling stops it early.
void T_1063_behdasht_f::Get_Removed_Provider_Scheduling_List() {
    Active_CDS_Time();
    Write_Prog_Log(QStringLiteral("Begin CIS_GetRemovedProviderSchedulingList"));
    if (const QString refusal = identityRefusal(QStringLiteral("HF_ID"), timeValue("HF_ID")); !refusal.isEmpty())
        return interaction().showMessage(refusal);
    Held<RDO_IDENTIFIER> facility;
    Held<RDO_DATE_TIME> start, end;
    setIdentifier(*facility, QStringLiteral("MOHME_IT"), timeValue("HF_ID"), QStringLiteral("MOHME_IT"),
                  QStringLiteral("Org_ID"));
    setEditorDateTime(*start, timeValue("BSDate"), timeValue("BSTime"));
    setEditorDateTime(*end, timeValue("BEDate"), timeValue("BETime"));
    Write_Prog_Log(QStringLiteral("Send Server CIS_GetRemovedProviderSchedulingList ..."));
    QString answer;
    const QString error = nationalService().getRemovedProviderSchedulingList(m_srv, *facility, *start, *end, answer);
    // The memo shows the reply or the error; this call shows no message box.
    m_memo1->setPlainText(error.isEmpty() ? answer : error);
    Write_Prog_Log(QStringLiteral("End CIS_GetRemovedProviderSchedulingList"));
}

// Books the slot with the shared selected id for the checked patient, with a fixed appointment
// type and a deposit given only its unit.
void T_1063_behdasht_f::Set_Appointment() {
    const ExchangeValues& v = exchangeValues();
    // A booking is for the patient the service has just confirmed, under the HID taken for them.
    if (!m_checkedPerson || v.taken_hid.isEmpty())
        return interaction().showMessage(QStringLiteral(" ابتدا استعلام شخص و گرفتن شناسه شباد انجام شود "));
    Held<RPersonInfoVO> person;
    setKvText(person->FirstName, m_checkedPerson->firstName);
    setKvText(person->LastName, m_checkedPerson->lastName);
    // The checked person's national code is used when present; an empty one falls back to the
    // shared patient_nid.
    setKvText(person->Nationalcode, m_checkedPerson->nationalCode.isEmpty() ? v.patient_nid : m_checkedPerson->nationalCode);
    person->BirthDate.Year = m_checkedPerson->year;
    person->BirthDate.Month = m_checkedPerson->month;
    person->BirthDate.Day = m_checkedPerson->day;
    setCodedText(person->Gender, m_checkedPerson->genderCode, QStringLiteral("thritaEHR.gender"), m_checkedPerson->genderValue);
    setCodedText(person->Nationality, QStringLiteral("IR"), QStringLiteral("ISO_3166-1"),
                 QStringLiteral("Iran, Islamic Republic of"));
    Held<RDO_IDENTIFIER> hid;
    // The HID taken for the patient is sent as a TAMIN identifier of type HID.
    setIdentifier(*hid, QStringLiteral("TAMIN"), v.taken_hid, QStringLiteral("TAMIN"), QStringLiteral("HID"));
    Held<RDO_CODED_TEXT> type;
    setCodedText(*type, QStringLiteral("206"), QStringLiteral("HQS"), QStringLiteral("?عطق"));
    Held<RDO_QUANTITY> deposit;
    // Only the unit of the deposit is set before sending.
    setKvText(deposit->Unit_, QStringLiteral("Rial"));
    for (const QString& line : {QStringLiteral("  "), QStringLiteral("Begin CIS_SetAppointment  "), QStringLiteral("  "),
                                QStringLiteral("  "), QStringLiteral("Person  "), QStringLiteral("  "), QString(),
                                QStringLiteral("send server CIS_SetAppointment ...  "), QString()})
        Write_Prog_Log(line);
    bool result = false;
    // On success only the log gets the result; no message box is shown.
    const QString error = nationalService().setAppointment(m_srv, *person, v.selected_TQ_ID, *hid, *type, *deposit, result);
    if (!error.isEmpty()) {
        Write_Prog_Log(QStringLiteral("Error = ") + error);
        interaction().showMessage(error);
    } else {
        Write_Prog_Log(QStringLiteral("Set Result  = ") + trueFalse(result));
    }
    Write_Prog_Log(QString());
    Write_Prog_Log(QStringLiteral("End CIS_SetAppointment  "));
    Write_Prog_Log(QString());
}

// Sets the appointment with the shared selected id to the fixed status code 5 in HQS and reports
// the boolean result.
void T_1063_behdasht_f::Set_Appointment_Status() {
    const QString tq = exchangeValues().selected_TQ_ID;
    Held<RDO_CODED_TEXT> status;
    setCodedText(*status, QStringLiteral("5"), QStringLiteral("HQS"), QStringLiteral("لغو شده توسط پزشک"));
    for (const QString& line : {QStringLiteral("TrackingQueueID : ") + tq, QStringLiteral("Status"),
                                kvQString(status->Coded_string), kvQString(status->Terminology_id),
                                kvQString(status->Value), QStringLiteral(" Send Server  SetAppointmentStatus ....")})
        Write_Prog_Log(line);
    bool result = false;
    const QString error = nationalService().setAppointmentStatus(m_srv, tq, *status, result);
    if (!error.isEmpty()) {
        Write_Prog_Log(error);
        return interaction().showMessage(error);
    }
    Write_Prog_Log(QStringLiteral(" SetAppointmentStatus Result : ") + trueFalse(result));
    interaction().showMessage(QStringLiteral(" SetAppointmentStatus Result ") + br + trueFalse(result));
}

// Reads the status of the appointment with the shared selected id and shows it as the id followed
// by the code, terminology and value.
void T_1063_behdasht_f::Get_Appointment_Status() {
    const QString tq = exchangeValues().selected_TQ_ID;
    for (const QString& line : {QStringLiteral("  "), QStringLiteral("TrackingQueueID : ") + tq,
                                QStringLiteral(" Send Server  GetAppointmentStatus ....")})
        Write_Prog_Log(line);
    Held<RDO_CODED_TEXT> answer;
    const QString error = nationalService().getAppointmentStatus(m_srv, tq, *answer);
    if (!error.isEmpty()) {
        Write_Prog_Log(error);
        interaction().showMessage(error);
    } else {
        for (const QString& line : {QStringLiteral("GetAppointmentStatus Result"),
                                    QStringLiteral("Coded_string : ") + kvQString(answer->Coded_string),
                                    QStringLiteral("Terminology_id : ") + kvQString(answer->Terminology_id),
                                    QStringLiteral("Value : ") + kvQString(answer->Value)})
            Write_Prog_Log(line);
        interaction().showMessage(tq + br + kvQString(answer->Coded_string) + br + kvQString(answer->Terminology_id) +
                                  br + kvQString(answer->Value));
    }
    Write_Prog_Log(QStringLiteral("  "));
}

// Removes the appointment with the shared selected id, naming the patient by the shared
// patient_nid under National_Org_Civil_Reg and giving the fixed reason 305.
void T_1063_behdasht_f::Remove_Appointment() {
    const ExchangeValues& v = exchangeValues();
    Held<RDO_IDENTIFIER> personId;
    setIdentifier(*personId, QStringLiteral("National_Org_Civil_Reg"), v.patient_nid,
                  QStringLiteral("National_Org_Civil_Reg"), QStringLiteral("National_Code"));
    Held<RDO_CODED_TEXT> reason;
    setCodedText(*reason, QStringLiteral("305"), QStringLiteral("HQS"), QStringLiteral("عدم امکان ارائه خدمت توسط مرکز"));
    for (const QString& line :
         {QStringLiteral("  "), QStringLiteral("TrackingQueueID : ") + v.selected_TQ_ID, QStringLiteral("Reason"),
          QStringLiteral("Coded_string : ") + kvQString(reason->Coded_string),
          QStringLiteral("Terminology_id : ") + kvQString(reason->Terminology_id),
          QStringLiteral("Value : ") + kvQString(reason->Value),
          QStringLiteral(" PersonID.ID  National_Code  selected_nid : ") + v.patient_nid,
          QStringLiteral("Send Server CIS_RemoveAppointment ...")})
        Write_Prog_Log(line);
    bool result = false;
    // The result is logged and shown only when the error string is empty; either way the end
    // marker is logged after.
    const QString error = nationalService().removeAppointment(m_srv, v.selected_TQ_ID, *personId, *reason, result);
    if (!error.isEmpty()) {
        Write_Prog_Log(error);
        interaction().showMessage(error);
    } else {
        Write_Prog_Log(QStringLiteral("RemoveAppointment Result"));
        Write_Prog_Log(trueFalse(result));
        interaction().showMessage(QStringLiteral("RemoveAppointment Result  ") + br + trueFalse(result));
    }
    Write_Prog_Log(QStringLiteral("END RemoveAppointment "));
    Write_Prog_Log(QString());
}

// Asks for appointments removed in the editor's booking window; unlike the other queries it sends
// no facility, provider or service.
void T_1063_behdasht_f::Get_Removed_Appointment_List() {
    Active_CDS_Time();
    Held<RDO_DATE_TIME> start, end;
    setEditorDateTime(*start, timeValue("BSDate"), timeValue("BSTime"));
    setEditorDateTime(*end, timeValue("BEDate"), timeValue("BETime"));
    for (const QString& line : {QStringLiteral("StartDateTime  :  ") + timeValue("BSDate"),
                                QStringLiteral("StartDateTime  :  ") + timeValue("BSTime"),
                                QStringLiteral("EndDateTime  :  ") + timeValue("BEDate"),
                                QStringLiteral("EndDateTime  :  ") + timeValue("BETime"),
                                QStringLiteral("Send To Server  CIS_GetRemovedAppointmentList ....")})
        Write_Prog_Log(line);
    QString answer;
    // An error is logged and shown; otherwise the raw reply string is logged and shown in full.
    const QString error = nationalService().getRemovedAppointmentList(m_srv, *start, *end, answer);
    if (!error.isEmpty()) {
        Write_Prog_Log(error);
        interaction().showMessage(error);
    } else {
        Write_Prog_Log(QStringLiteral("GetRemovedAppointmentList Result : ") + answer);
        interaction().showMessage(QStringLiteral("GetRemovedAppointmentList Result ") + br + answer);
    }
    Write_Prog_Log(QStringLiteral("End GetRemovedAppointmentList "));
    Write_Prog_Log(QString());
}

// Lists booked appointments for the editor's facility and provider in the booking window, with the
// same fixed service code as Get_Provider_Scheduling.
void T_1063_behdasht_f::Get_Appointments() {
    Active_CDS_Time();
    Held<RHealthOrganizationUnitVO> unit;
    Held<RHealthcareProviderVO> provider;
    Held<RDO_DATE_TIME> start, end;
    Held<RDO_CODED_TEXT> service;
    setEditorDateTime(*start, timeValue("BSDate"), timeValue("BSTime"));
    setEditorDateTime(*end, timeValue("BEDate"), timeValue("BETime"));
    fillEditorProvider(*provider, QStringLiteral("متخصص ارتوپدي"));
    fillEditorUnit(*unit);
    setCodedText(*service, QStringLiteral("970015"), QStringLiteral("RVU3"),
                 QStringLiteral("ويزيت پزشک متخصص در مراکز سرپايي"));
    for (const QString& line : {QString(), QStringLiteral("Begin CIS_GetAppointments "), QString(),
                                QStringLiteral("Send server  CIS_GetAppointments ...")})
        Write_Prog_Log(line);
    Held<RPersonAppointmentVOArray> answer;
    const QString error = nationalService().getAppointments(m_srv, *unit, *provider, *start, *end, *service, *answer);
    // The memo shows the printed array on success or the error text; no message box is shown
    // either way.
    m_memo1->setPlainText(error.isEmpty() ? Print_PersonAppointmentVOArray(*answer) : error);
    Write_Prog_Log(QString());
    Write_Prog_Log(QStringLiteral("End CIS_GetAppointments "));
    Write_Prog_Log(QString());
}

} // namespace kv
