// The imaging and laboratory tabs of the exchange window: service rows copied from an entry row and
// sent as one imaging or laboratory prescription.

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/windowparts.h"
#include "ehealth/internal/behdasht_f.h"
#include "ehealth/internal/behdashtrules.h"
#include "ehealth/internal/exchangehelpers.h"
#include "ehealth/internal/prescriptionrules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

namespace kv {

using namespace exchange;

namespace {

// Built once on first call and shared by the imaging tab's build and setup, so the combos and the
// lookup fields come from the same entries in the same order. Each entry holds, in order: the
// coded-list operation, the list table, the list's key and name columns, the entry field that
// stores the key, the lookup field that shows the name, and the combo's object name.
const QList<RowLookup>& imagingLookups() {
    static const QList<RowLookup> lookups{
        {1845, "CDS_1845_Img", "cs", "ns", "cs", "ns", "DBLCB_ns_CTScan"},
        {1860, "CDS_1860_ServiceDetail", "C_ServiceDetail", "N_ServiceDetail", "C_ServiceDetail", "N_ServiceDetail",
         "DBLCB_N_ServiceDetail"},
        {1861, "CDS_1861_Laterality", "C_Laterality", "N_Laterality", "C_Laterality", "N_Laterality",
         "DBLCB_N_Laterality"},
        {1839, "CDS_1839_BodySite", "C_BodySite", "N_BodySite", "C_BodySite", "N_BodySite", "DBLCB_N_BodySite_Img"},
    };
    return lookups;
}

// Same layout as the imaging lookups. In the as-needed entry the list column is C_AsNeeded while
// the entry key field is C_asNeeded; the setup columns and the insert copy use the C_asNeeded
// spelling.
const QList<RowLookup>& laboratoryLookups() {
    static const QList<RowLookup> lookups{
        {1844, "CDS_1844_Lab", "cs", "ns", "cs", "ns", "DBLCB_ns_Lab"},
        {1834, "CDS_1834_AsNeeded", "C_AsNeeded", "N_AsNeeded", "C_asNeeded", "N_AsNeeded", "DBLCB_N_asNeeded_Lab"},
        {1836, "CDS_1836_ReasonCode", "C_ReasonCode", "N_ReasonCode", "C_ReasonCode", "N_ReasonCode",
         "DBLCB_N_ReasonCode_Lab"},
    };
    return lookups;
}

} // namespace

// Builds one row tab: a grid of captioned inputs, then a row of buttons with the correction box,
// then the grid of entered rows. The line edits in boxes are created but not bound here; each
// caller binds tab.boxes by index afterwards, so its list of bound columns must follow the order
// of boxes. connectSend uses buttons[2], so every caller passes at least three buttons. The bill
// tab also uses buttons[3].
QWidget* T_1063_behdasht_f::buildRowTab(RowTab& tab, const QList<RowLookup>& lookups,
                                        const QList<std::pair<const char*, QString>>& boxes, const char* search,
                                        const char* grid, const QList<std::pair<const char*, QString>>& buttons,
                                        const char* correction, const QString& correctionCaption) {
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    auto* form = new QGridLayout;
    form->setVerticalSpacing(1);
    // The binder wraps the one-row entry table, so widgets bound through it edit the row that
    // insertRow later copies into tab.rows.
    tab.binder = new FieldBinder(tab.entry, this);
    tab.search = new QLineEdit(page);
    tab.search->setObjectName(QLatin1String(search));
    int row = 0;
    int col = 0;
    auto put = [&](const QString& label, QWidget* w) {
        form->addWidget(new QLabel(label, page), row, col * 2);
        form->addWidget(w, row, col * 2 + 1);
        if (++col == 4) {
            col = 0;
            ++row;
        }
    };
    // The search box always takes the first cell, ahead of the lookups and the boxes.
    put(QStringLiteral("جستجو"), tab.search);
    for (const RowLookup& d : lookups) {
        // The combo lists the coded list's name column, keyed by its key column. Binding it to the
        // entry's key field means a choice writes the key, and the lookup field then shows the
        // matching name.
        auto* combo = new LookupCombo(codedList(d.operation, QLatin1String(d.table)), QLatin1String(d.keyColumn),
                                      QLatin1String(d.nameColumn), page);
        combo->setObjectName(QLatin1String(d.box));
        // The tooltip is the lookup field's name, which is also the caption when no Persian
        // caption below applies.
        combo->setToolTip(QLatin1String(d.lookupField));
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(10);
        combo->bindTo(tab.entry, QLatin1String(d.keyField));
        tab.lookups << combo;
        const QString field = QLatin1String(d.lookupField);
        // Only the ns and N_ServiceType lookups get Persian captions; every other lookup is
        // captioned with its raw lookup field name.
        put(field == QLatin1String("ns")              ? QStringLiteral("نام")
            : field == QLatin1String("N_ServiceType") ? QStringLiteral("نوع خدمت")
                                                      : field,
            combo);
    }
    for (const auto& [name, label] : boxes) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
        put(label, e);
        tab.boxes << e;
    }
    l->addLayout(form);
    auto* row2 = new QHBoxLayout;
    QList<QPushButton*> made;
    for (const auto& [name, caption] : buttons) {
        auto* b = formButton(page, name, caption);
        row2->addWidget(b);
        made << b;
    }
    // A correction box is made for every row tab. The imaging and death sends never read it, and
    // the death tab hides it.
    tab.correction = new QCheckBox(correctionCaption, page);
    tab.correction->setObjectName(QLatin1String(correction));
    row2->addWidget(tab.correction);
    row2->addStretch(1);
    l->addLayout(row2);
    // The grid shows tab.rows, the posted rows that a send reads, not the entry row.
    tab.grid = new DataGrid(tab.rows, page);
    tab.grid->setObjectName(QLatin1String(grid));
    l->addWidget(tab.grid, 1);
    tab.buttons = made;
    return page;
}

// Run before every insert and send, so it must be safe to repeat. Each call reloads the coded
// lists and refreshes the entry widgets. Fields are defined and the tables opened only while a
// table is still inactive. The lists are loaded first because the lookup fields below take
// m_lists.value(operation) for each lookup.
void T_1063_behdasht_f::setupRowTab(RowTab& tab, const QList<RowLookup>& lookups,
                                    const QList<std::pair<const char*, int>>& columns,
                                    const QList<std::pair<const char*, QString>>& shown) {
    for (const RowLookup& d : lookups)
        loadCodedList(d.operation);
    for (DataSet* table : {tab.entry, tab.rows}) {
        // An open table keeps its fields and rows, so a second call leaves entered rows untouched.
        if (table->isActive())
            continue;
        if (table == tab.rows)
            table->addField(QStringLiteral("vo"), FieldType::Integer);
        for (const auto& [name, size] : columns)
            table->addField(QLatin1String(name), size == 0 ? FieldType::Float : FieldType::Text, size ? size : 255);
        for (const RowLookup& d : lookups)
            table->addLookupField(QLatin1String(d.lookupField), QLatin1String(d.keyField), m_lists.value(d.operation),
                                  QLatin1String(d.keyColumn), QLatin1String(d.nameColumn));
        table->open();
        // The entry table holds exactly one appended row, which is filled with defaults at once.
        // The rows table stays empty and only gets its visible grid columns.
        if (table == tab.entry) {
            table->append();
            resetRowEntry(tab, true);
        } else {
            showColumns(*tab.grid, *table, shown);
            tab.grid->resizeColumnsToContents();
        }
    }
    refreshEntry(*tab.binder, tab.lookups);
}

// Clears the entry row after an insert, or sets it up from scratch when all is true. Fields are
// written only in edit mode, so a browsing row is switched to edit first. The tab is told apart by
// its address, and each of m_causes, m_bill, m_imaging and m_laboratory gets its own set of
// fields.
void T_1063_behdasht_f::resetRowEntry(RowTab& tab, bool all) {
    DataSet& entry = *tab.entry;
    if (entry.state() == DataSet::State::Browse)
        entry.edit();
    // The cause tab has no cs, quantity or sdate columns. It clears its own three columns, sets
    // Magnitude to 1 and returns before the shared steps.
    if (&tab == &m_causes) {
        for (const char* c : {"Unit_", "C_Cause", "C_Status"})
            setValue(entry, c, QString());
        setValue(entry, "Magnitude", QStringLiteral("1"));
        refreshEntry(*tab.binder, tab.lookups);
        return;
    }
    setValue(entry, "cs", QString());
    // Writes 1 into whichever column the tab names as its quantity; for the bill tab this is
    // ServiceCount.
    entry.setValue(entry.fieldIndex(tab.quantityColumn), QStringLiteral("1"));
    setValue(entry, "sdate", programState().serverDate);
    if (&tab == &m_bill) {
        // Start and end both default to the server date and the current clock time. The time is
        // read once so both times match.
        const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        setValue(entry, "C_ServiceType", QString());
        for (const char* c : {"StartDate", "EndDate"})
            setValue(entry, c, programState().serverDate);
        for (const char* c : {"StartTime", "EndTime"})
            setValue(entry, c, now);
        // The amounts are the user's to give; the provider stays for the next row.
        for (const char* c : {"BasicInsuranceContribution", "PatientContribution", "TotalCharge"})
            setValue(entry, c, QString());
    }
    // The three coded defaults are written only on a full reset during setup. After an insert, all
    // is false, so the previous row's choices stay for the next row.
    if (&tab == &m_imaging && all) {
        setValue(entry, "C_ServiceDetail", QStringLiteral("116152004"));
        setValue(entry, "C_BodySite", QStringLiteral("3865001"));
        setValue(entry, "C_Laterality", QStringLiteral("81654009"));
    }
    // The laboratory tab clears its optional fields after every insert, unlike the imaging tab,
    // whose coded choices carry over.
    if (&tab == &m_laboratory) {
        setValue(entry, "C_asNeeded", QString());
        setValue(entry, "C_ReasonCode", QString());
        setValue(entry, "Note", QString());
        setValue(entry, "PatientInstruction", QString());
    }
    refreshEntry(*tab.binder, tab.lookups);
}

// Copies the entry row into the rows table as a new numbered row, after the user confirms and the
// required value is present. The question text ends with the selected name, which is ns or, on the
// cause tab, N_Cause. Declining or failing the check leaves both tables unchanged.
void T_1063_behdasht_f::insertRow(RowTab& tab, const QString& question, const RequiredValue& required,
                                  int listOperation, const QStringList& copied) {
    DataSet& entry = *tab.entry;
    const QString name = entry.hasField(u"ns") ? entry.value(u"ns") : entry.value(u"N_Cause");
    if (!interaction().askYesNo(question + name))
        return;
    // The search box narrows the coded list. After a confirmed insert the full list is shown
    // again, even when the required value is missing.
    m_lists.value(listOperation)->setFiltered(false);
    const QStringList missing = missingValues(entry, {required});
    // Each missing value gets its own message box. Focus returns to the search box so the user can
    // pick an item.
    if (!missing.isEmpty()) {
        for (const QString& message : missing)
            interaction().showMessage(message);
        tab.search->setFocus();
        return;
    }
    // Tabs without a quantity column skip insertedQuantity. Otherwise the entry's quantity is
    // passed through insertedQuantity before it is copied.
    const QString quantity =
        tab.quantityColumn.isEmpty() ? QString() : insertedQuantity(entry.value(tab.quantityColumn));
    // A blank date is filled with the server date before copying. The fill happens only when the
    // entry has an sdate field, and the cause tab's entry has none.
    if (entry.hasField(u"sdate") && entry.value(u"sdate").trimmed().isEmpty())
        setValue(entry, "sdate", programState().serverDate);
    DataSet& rows = *tab.rows;
    // The row number is taken before append, while the table still holds only the earlier rows.
    const int vo = nextRowNumber(rows);
    rows.append();
    setValue(rows, "vo", QString::number(vo));
    // Only the listed columns are copied. The quantity column takes the value from
    // insertedQuantity, and every other column takes the entry value as it is.
    for (const QString& column : copied)
        rows.setValue(rows.fieldIndex(column),
                      !tab.quantityColumn.isEmpty() && column == tab.quantityColumn ? quantity : entry.value(column));
    rows.post();
    // The reset uses all = false, so the imaging coded choices and the bill provider fields stay
    // for the next row.
    resetRowEntry(tab, false);
    tab.search->setFocus();
}

// Wires the third button to: run setup, refuse when no row was entered, ask, then send. tab is
// captured by reference; every caller passes one of this window's own row-tab members, and the
// connection's context is this.
void T_1063_behdasht_f::connectSend(RowTab& tab, std::function<void()> setup, const QString& empty,
                                    const QString& question, std::function<void()> send) {
    connect(tab.buttons[2], &QPushButton::clicked, this, [this, &tab, setup, empty, question, send] {
        guarded([&] {
            // Setup runs first so the rows table is open before hasRows looks at it, even when the
            // button is the first thing pressed.
            setup();
            if (!hasRows(*tab.rows))
                return interaction().showMessage(empty);
            if (interaction().askYesNo(question))
                send();
        });
    });
}

// Deletes the grid's current row of tab.rows after a yes/no question that names it. An empty table
// returns with no question.
void T_1063_behdasht_f::deleteRow(RowTab& tab, const QString& question, int listOperation) {
    if (!hasRows(*tab.rows))
        return;
    const QString name = tab.rows->hasField(u"ns") ? tab.rows->value(u"ns") : tab.rows->value(u"N_Cause");
    if (!interaction().askYesNo(question + name))
        return;
    // As in insertRow, the coded list is unfiltered only after the user confirms.
    m_lists.value(listOperation)->setFiltered(false);
    tab.rows->deleteRecord();
    tab.grid->setFocus();
}

// ---- imaging

QWidget* T_1063_behdasht_f::buildImagingTab() {
    // The entry table holds the single row being typed; the rows table collects the posted rows
    // that the send builds from.
    m_imaging.entry = new DataSet(QStringLiteral("CDS_Img_UI"), this);
    m_imaging.rows = new DataSet(QStringLiteral("CDS_Img"), this);
    QWidget* page = buildRowTab(m_imaging, imagingLookups(),
                                {{"DBE_tedad_Img", QStringLiteral("تعداد")},
                                 {"DBE_sdate_Img", QStringLiteral("تاریخ")},
                                 {"DBE_Note_Img", QStringLiteral("Note")},
                                 {"DBE_PatientInstruction_Img", QStringLiteral("PatientInstruction")}},
                                "E_Search_Img", "DBG_Img",
                                {{"BB_Insert_Image", QStringLiteral("Insert Add")},
                                 {"BB_Del_CTScan", QStringLiteral("Delete")},
                                 {"BB_Insert_Imageing_List", QStringLiteral("ثبت نسخه تصویر ")}},
                                "CB_SaveMedicalImagingPrescriptions_Update_Paket", QStringLiteral("اصلاحی تصویر برداری"));
    // Same order as the four boxes passed to buildRowTab: count, date, note, patient instruction.
    const char* bound[] = {"tedad", "sdate", "Note", "PatientInstruction"};
    for (int i = 0; i < 4; ++i)
        m_imaging.binder->bind(m_imaging.boxes[i], QLatin1String(bound[i]));
    // Each edit of the search text narrows list 1845 by its cs and ns columns for the combo named
    // DBLCB_ns_CTScan.
    connect(m_imaging.search, &QLineEdit::textEdited, this, [this](const QString& text) {
        guarded([&] { searchList(1845, text, QStringLiteral("cs"), QStringLiteral("ns"), "DBLCB_ns_CTScan"); });
    });
    connect(m_imaging.buttons[0], &QPushButton::clicked, this, [this] {
        guarded([this] {
            // Setup runs on every press so the tables exist and the lists are loaded before the
            // entry is read.
            Setup_Imaging_Tab();
            // cs must be filled, that is, an imaging item must be chosen. The copied columns keep
            // the coded choices but not the name, which the rows table shows through its own
            // lookup fields.
            insertRow(m_imaging, QStringLiteral("    اضافه قلم تصویر برداری انجام شود  ؟  ") + br + br,
                      {QStringLiteral("cs"), QStringLiteral("  موردی انتخاب نشده   ")}, 1845,
                      {"cs", "tedad", "C_BodySite", "C_ServiceDetail", "C_Laterality", "Note", "PatientInstruction"});
        });
    });
    connect(m_imaging.buttons[1], &QPushButton::clicked, this, [this] {
        guarded([this] { deleteRow(m_imaging, QStringLiteral("?   حذف قلم تصویر برداری انجام شود    ") + br + br, 1845); });
    });
    // The send button runs setup, refuses an empty list, asks, and then sends the imaging
    // prescription.
    connectSend(m_imaging, [this] { Setup_Imaging_Tab(); }, QStringLiteral("   هیچ ثبتی انجام نشده است  "), QStringLiteral(" ثبت نسخه تصویر برداری در سرور انجام شود ؟  ") + br, [this] { Send_Imaging_Prescription(); });
    return page;
}

// Column sizes feed setupRowTab. tedad has size 0, so it is a Float field. The names shown in the
// grid are lookup fields, so they appear once the coded lists are loaded.
void T_1063_behdasht_f::Setup_Imaging_Tab() {
    setupRowTab(m_imaging, imagingLookups(),
                {{"cs", 20},
                 {"tedad", 0},
                 {"sdate", 10},
                 {"C_ServiceDetail", 50},
                 {"C_BodySite", 20},
                 {"C_Laterality", 50},
                 {"Note", 100},
                 {"PatientInstruction", 100}},
                {{"vo", QStringLiteral("ردیف")},
                 {"ns", QStringLiteral("نام")},
                 {"tedad", QStringLiteral("تعداد")},
                 {"cs", QStringLiteral("کد")},
                 {"N_ServiceDetail", QStringLiteral("N_ServiceDetail")},
                 {"N_Laterality", QStringLiteral("N_Laterality")},
                 {"N_BodySite", QStringLiteral("N_BodySite")},
                 {"Note", QStringLiteral("Note")},
                 {"PatientInstruction", QStringLiteral("PatientInstruction")}});
}

// Builds the imaging message from the header, person, exchange values, national identity and
// posted rows, then sends it. The result is only logged and shown. Unlike the laboratory and bill
// sends, no result or identifier is stored in the exchange values.
void T_1063_behdasht_f::Send_Imaging_Prescription() {
    if (!prepareSend())
        return;
    QStringList log;
    // Every imaging send is a new message: the tab's correction box plays no part.
    MessageSources from{m_hdr, m_person, exchangeValues(), readNationalIdentity(), programState().serverDate,
                        QTime::currentTime(), false, &log};
    Held<RImagingPrescriptionsMessageVO> message;
    // The build writes its lines into log, and they are written out together afterwards.
    buildLogged(log, [&] { buildImagingMessage(*message, from, *m_imaging.rows); });
    logLines(log);
    Write_Prog_Log(QStringLiteral("Send to server  CIS_SaveMedicalImagingPrescriptions "));
    Held<RResultVO> result;
    // An empty error string means the call went through. The result fields are logged either way.
    const QString error =
        nationalService().saveMedicalImagingPrescriptions(m_srv, *message, m_sepas->isChecked(), *result);
    logLines({error, QStringLiteral("CompositionUID = ") + kvQString(result->CompositionUID),
              QStringLiteral("ErrorMessage = ") + kvQString(result->ErrorMessage),
              QStringLiteral("MessageUID = ") + kvQString(result->MessageUID),
              QStringLiteral("PatientUID = ") + kvQString(result->PatientUID)});
    // The user sees the acceptance text built from the result on success, or the error text
    // otherwise.
    interaction().showMessage(error.isEmpty() ? acceptedMessage(*result) : error);
    logLines({QStringLiteral(" پایاین ثبت نسخه تصویر برداری "), QStringLiteral(" ")});
}

// ---- laboratory

QWidget* T_1063_behdasht_f::buildLaboratoryTab() {
    // Same two-table layout as the imaging tab, over CDS_Lab_UI and CDS_Lab.
    m_laboratory.entry = new DataSet(QStringLiteral("CDS_Lab_UI"), this);
    m_laboratory.rows = new DataSet(QStringLiteral("CDS_Lab"), this);
    QWidget* page = buildRowTab(m_laboratory, laboratoryLookups(),
                                {{"DBEdit_tedad_experiment", QStringLiteral("تعداد")},
                                 {"DBE_sdate", QStringLiteral("تاریخ")},
                                 {"DBE_Note_Lab", QStringLiteral("Note")},
                                 {"DBE_PatientInstruction_Lab", QStringLiteral("PatientInstruction")}},
                                "E_Search_lab", "DBG_Lab",
                                {{"BB_Insert_lab", QStringLiteral("Insert Add")},
                                 {"BB_Del_experiment", QStringLiteral("Delete")},
                                 {"BB_Insert_Labratory_List", QStringLiteral("ثبت نسخه ازمایش")}},
                                "CB_SaveLaboratoryPrescriptions_Update_Paket", QStringLiteral("اصلاحی ازمایش"));
    // Matches the order of the four laboratory boxes passed above.
    const char* bound[] = {"tedad", "sdate", "Note", "PatientInstruction"};
    for (int i = 0; i < 4; ++i)
        m_laboratory.binder->bind(m_laboratory.boxes[i], QLatin1String(bound[i]));
    connect(m_laboratory.search, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Narrows list 1844 by its cs and ns columns for the combo named DBLCB_ns_Lab.
        guarded([&] { searchList(1844, text, QStringLiteral("cs"), QStringLiteral("ns"), "DBLCB_ns_Lab"); });
    });
    connect(m_laboratory.buttons[0], &QPushButton::clicked, this, [this] {
        guarded([this] {
            Setup_Laboratory_Tab();
            // Requires an experiment code. Copies the reason and as-needed codes with the notes;
            // setup and reset use the same C_asNeeded spelling.
            insertRow(m_laboratory, QStringLiteral("   اضافه قلم ازمایشگاه انجام  شود  ؟ ") + br,
                      {QStringLiteral("cs"), QStringLiteral("  آزمایش انتخاب نشده است ")}, 1844,
                      {"cs", "tedad", "C_asNeeded", "C_ReasonCode", "Note", "PatientInstruction"});
        });
    });
    connect(m_laboratory.buttons[1], &QPushButton::clicked, this, [this] {
        guarded([this] { deleteRow(m_laboratory, QStringLiteral("? حذف قلم ازمایش انجام شود   ") + br, 1844); });
    });
    connectSend(m_laboratory, [this] { Setup_Laboratory_Tab(); }, QStringLiteral("  هیچ ازمایشی ثبت نشده است   "), QStringLiteral(" ثبت نسخه آزمایش در سرور انجام شود  ؟  ") + br, [this] { Send_Laboratory_Prescription(); });
    return page;
}

void T_1063_behdasht_f::Setup_Laboratory_Tab() {
    // Here the notes are Text(50), half the imaging size. tedad again becomes a Float field.
    setupRowTab(m_laboratory, laboratoryLookups(),
                {{"cs", 20},
                 {"tedad", 0},
                 {"sdate", 10},
                 {"C_ReasonCode", 20},
                 {"C_asNeeded", 20},
                 {"Note", 50},
                 {"PatientInstruction", 50}},
                {{"vo", QStringLiteral("ردیف")},
                 {"ns", QStringLiteral("نام")},
                 {"tedad", QStringLiteral("تعداد")},
                 {"N_AsNeeded", QStringLiteral("N_asNeeded")},
                 {"N_ReasonCode", QStringLiteral("N_ReasonCode")},
                 {"Note", QStringLiteral("Note")},
                 {"PatientInstruction", QStringLiteral("PatientInstruction")},
                 {"sdate", QStringLiteral("تاریخ")},
                 {"cs", QStringLiteral("کد")}});
}

// Same flow as the imaging send, except that the correction box sets the message's correction
// flag. The sent prescription identifier and the result are also kept in the exchange values.
void T_1063_behdasht_f::Send_Laboratory_Prescription() {
    if (!prepareSend())
        return;
    ExchangeValues& v = exchangeValues();
    QStringList log;
    MessageSources from{m_hdr, m_person, v, readNationalIdentity(), programState().serverDate, QTime::currentTime(),
                        m_laboratory.correction->isChecked(), &log};
    Held<RLaboratoryPrescriptionsMessageVO> message;
    buildLogged(log, [&] { buildLaboratoryMessage(*message, from, *m_laboratory.rows); });
    logLines(log);
    // The identifier sent is the one a correction of this message names.
    const RDO_IDENTIFIER& sent = message->Composition.ServicePrescriptions.ePrescriptionID;
    // The four identifier parts are copied before the call, so they are kept even when the send
    // fails.
    v.default_id_issuer = kvQString(sent.Issuer);
    v.default_id_assigner = kvQString(sent.Assigner);
    v.default_id_value = kvQString(sent.ID);
    v.default_id_type = kvQString(sent.Type_);
    Write_Prog_Log(QStringLiteral("Send to server  CIS_SaveLaboratoryPrescriptions "));
    Held<RResultVO> result;
    const QString error = nationalService().saveLaboratoryPrescriptions(m_srv, *message, m_sepas->isChecked(), *result);
    // The log lines below read the exchange values, so they show what takeResult stored from this
    // result.
    takeResult(*result);
    logLines({error, QStringLiteral("CompositionUID = ") + v.default_composition_uid,
              QStringLiteral("MessageUID = ") + v.default_message_uid,
              QStringLiteral("PatientUID = ") + v.default_patient_uid,
              QStringLiteral("ErrorMessage = ") + v.last_result_error});
    interaction().showMessage(error.isEmpty() ? acceptedMessage(*result) : error);
    logLines({QStringLiteral("  پایان ثبت نسخه ازمایشگاه "), QStringLiteral("  ")});
}

} // namespace kv

namespace kv {

// ---- patient bill

namespace {

// Coded lists for the bill: 1846 gives the billed service, and 1847 gives the service type.
const QList<RowLookup>& billLookups() {
    static const QList<RowLookup> lookups{
        {1846, "CDS_1846_BillServices", "cs", "ns", "cs", "ns", "DBLCB_ns_Bill"},
        {1847, "CDS_1847_Bill_ServiceType", "C_ServiceType", "N_ServiceType", "C_ServiceType", "N_ServiceType",
         "DBLCB_N_ServiceType"},
    };
    return lookups;
}

// The twelve columns bound to the bill boxes, in the same order as the twelve line edits passed to
// buildRowTab in buildBillTab. The binding loop runs over this array's size.
const char* const billBound[] = {"ServiceCount",
                                 "sdate",
                                 "StartDate",
                                 "StartTime",
                                 "EndDate",
                                 "EndTime",
                                 "ServiceProvider_FirstName",
                                 "ServiceProvider_LastName",
                                 "ServiceProvider_Identifier_ID",
                                 "BasicInsuranceContribution",
                                 "PatientContribution",
                                 "TotalCharge"};

} // namespace

// Builds the bill entry page and a page listing sent bills, joined in a tab widget; the tab widget
// is returned in place of the page. ServiceCount becomes the quantity column, so resetRowEntry
// sets it to 1 and insertRow passes it through insertedQuantity. The group and total tables are
// filled only during a send.
QWidget* T_1063_behdasht_f::buildBillTab() {
    m_bill.entry = new DataSet(QStringLiteral("CDS_Bill_UI"), this);
    m_bill.rows = new DataSet(QStringLiteral("CDS_Bill"), this);
    m_bill.quantityColumn = QStringLiteral("ServiceCount");
    m_billGroups = new DataSet(QStringLiteral("CDS_5430_SG"), this);
    m_billTotal = new DataSet(QStringLiteral("CDS_5431_SUM"), this);
    QWidget* entry = buildRowTab(m_bill, billLookups(),
                                 {{"DBEdit2", QStringLiteral("تعداد")},
                                  {"DBEdit9", QStringLiteral("تاریخ")},
                                  {"DBEdit19", QStringLiteral("StartDate")},
                                  {"DBEdit20", QStringLiteral("StartTime")},
                                  {"DBEdit21", QStringLiteral("EndDate")},
                                  {"DBEdit22", QStringLiteral("EndTime")},
                                  {"DBEdit23", QStringLiteral("نام ارائه دهنده")},
                                  {"DBEdit24", QStringLiteral("فامیل")},
                                  {"DBEdit25", QStringLiteral("نظام پزشکی")},
                                  {"DBE_BasicInsuranceContribution", QStringLiteral("سهم بیمه")},
                                  {"DBE_PatientContribution", QStringLiteral("سهم بیمار")},
                                  {"DBE_TotalCharge", QStringLiteral("مبلغ کل")}},
                                 "E_Search_Bill", "DBG_Bill",
                                 {{"BB_Insert_Bill", QStringLiteral("Insert Add")},
                                  {"BB_Del_Bill", QStringLiteral("Delete")},
                                  {"BB_Insert_Bill_List", QStringLiteral("ثبت صورت حساب")},
                                  {"BB_Save_PatientBill", QStringLiteral("ذخيره")}},
                                 "CB_SavePatientBill_Update_Paket", QStringLiteral("اصلاحی صورت حساب"));
    for (int i = 0; i < int(std::size(billBound)); ++i)
        m_bill.binder->bind(m_bill.boxes[i], QLatin1String(billBound[i]));
    // The fourth button only stores the bill on the server without sending it. F8 triggers it.
    m_bill.buttons[3]->setToolTip(QStringLiteral("ذخيره (F8)"));
    m_bill.buttons[3]->setShortcut(QKeySequence(Qt::Key_F8));
    m_bill.pages = new QTabWidget;
    entry->setObjectName(QStringLiteral("TabSheet_P04_00"));
    m_bill.pages->addTab(entry, QStringLiteral("[ صورت حساب ]"));
    // The sent list is page index 1. The save and send handlers switch to it after a successful
    // store or mark.
    QWidget* sent = buildSentListPage(5418, QStringLiteral("CDS_5418_bill_hdr_list"), "DBG_5418",
                                      "BB_Refresh_CDS_5418_bill_hdr_list", 80);
    sent->setObjectName(QStringLiteral("TabSheet_P04_01"));
    m_bill.pages->addTab(sent, QStringLiteral("[  Bill Send List  ]"));

    connect(m_bill.search, &QLineEdit::textEdited, this, [this](const QString& text) {
        guarded([&] { searchList(1846, text, QStringLiteral("cs"), QStringLiteral("ns"), "DBLCB_ns_Bill"); });
    });
    connect(m_bill.buttons[0], &QPushButton::clicked, this, [this] {
        guarded([this] {
            Setup_Bill_Tab();
            // The service-type list 1847 is unfiltered here, while insertRow only resets list
            // 1846.
            m_lists.value(1847)->setFiltered(false);
            insertRow(m_bill, QStringLiteral("  اضافه قلم صورتحساب انجام شود ؟  ") + br + br,
                      {QStringLiteral("cs"), QStringLiteral("  موردی انتخاب نشده   ")}, 1846,
                      {"cs", "ServiceCount", "C_ServiceType", "StartDate", "StartTime", "EndDate", "EndTime",
                       "BasicInsuranceContribution", "PatientContribution", "TotalCharge", "ServiceProvider_FirstName",
                       "ServiceProvider_LastName", "ServiceProvider_Identifier_ID"});
        });
    });
    connect(m_bill.buttons[1], &QPushButton::clicked, this, [this] {
        guarded([this] {
            // List 1847 is unfiltered on each delete press, before deleteRow asks.
            m_lists.value(1847)->setFiltered(false);
            deleteRow(m_bill, QStringLiteral("?   حذف قلم صورتحساب انجام شود     ") + br + br, 1846);
        });
    });
    connectSend(m_bill, [this] { Setup_Bill_Tab(); }, QStringLiteral("   هیچ ثبتی انجام نشده است  "), QStringLiteral("   ثبت  صورتحساب در سرور انجام شود  ؟  ") + br, [this] { Send_Patient_Bill(); });
    connect(m_bill.buttons[3], &QPushButton::clicked, this, [this] {
        guarded([this] {
            Setup_Bill_Tab();
            // The key is stored in the exchange values even when it is 0, which replaces any
            // earlier selected header.
            const int key = Record_Patient_Bill();
            exchangeValues().selected_gov_bill_hdr_id_hdr = key;
            // A positive key means the header was stored. Some items may still have been refused;
            // Record_Patient_Bill has already reported those.
            if (key > 0) {
                m_bill.pages->setCurrentIndex(1);
                refreshSentList(5418);
            }
        });
    });
    return m_bill.pages;
}

// The three amount columns and ServiceCount have size 0, so they become Float fields. Times are
// Text(8), which fits HH:mm:ss.
void T_1063_behdasht_f::Setup_Bill_Tab() {
    setupRowTab(m_bill, billLookups(),
                {{"cs", 20},
                 {"C_ServiceType", 50},
                 {"ServiceCount", 0},
                 {"sdate", 10},
                 {"StartDate", 10},
                 {"StartTime", 8},
                 {"EndDate", 10},
                 {"EndTime", 8},
                 {"ServiceProvider_FirstName", 50},
                 {"ServiceProvider_LastName", 50},
                 {"ServiceProvider_Identifier_ID", 50},
                 {"BasicInsuranceContribution", 0},
                 {"PatientContribution", 0},
                 {"TotalCharge", 0}},
                {{"vo", QStringLiteral("ردیف")},
                 {"ns", QStringLiteral("نام")},
                 {"ServiceCount", QStringLiteral("تعداد")},
                 {"N_ServiceType", QStringLiteral("نوع خدمت")},
                 {"StartDate", QStringLiteral("StartDate")},
                 {"StartTime", QStringLiteral("StartTime")},
                 {"EndDate", QStringLiteral("EndDate")},
                 {"EndTime", QStringLiteral("EndTime")},
                 {"BasicInsuranceContribution", QStringLiteral("سهم بیمه")},
                 {"PatientContribution", QStringLiteral("سهم بیمار")},
                 {"TotalCharge", QStringLiteral("مبلغ کل")},
                 {"cs", QStringLiteral("کد")}});
}

// Stores one header through operation 5415 and then one item per row through operation 5426 under
// the header's key. Returns the key, or 0 when there were no rows or the header call gave a key
// below 1. Items that fail do not undo the header: they are gathered into one message, and the key
// is still returned.
int T_1063_behdasht_f::Record_Patient_Bill() {
    if (!hasRows(*m_bill.rows)) {
        interaction().showMessage(QStringLiteral(" هیچ قلمی ثبت  نشده است "));
        return 0;
    }
    const LoginSession& session = Login_Session();
    const int key = execOperation(5415, billHeaderParam(session, programState().serverDate, exchangeValues()));
    if (key < 1)
        return 0;
    QStringList refused;
    for (int row = 0; row < m_bill.rows->recordCount(); ++row) {
        // setRecNo is 1-based here, so row 0 is record 1. The loop leaves the rows table on its
        // last record.
        m_bill.rows->setRecNo(row + 1);
        if (execOperation(5426, billItemParam(session, key, *m_bill.rows)) < 1)
            refused << m_bill.rows->value(u"ns") + QStringLiteral(" (") + m_bill.rows->value(u"cs") + QLatin1Char(')');
    }
    if (!refused.isEmpty())
        interaction().showMessage(QStringLiteral(" این اقلام در سرور ثبت نشد : ") + br + refused.join(br));
    return key;
}

// Marks the stored header as sent through operation 5419. It returns that operation's result, or 0
// when the rows table is empty.
int T_1063_behdasht_f::Mark_Patient_Bill_Sent(int headerKey) {
    if (!hasRows(*m_bill.rows)) {
        interaction().showMessage(QStringLiteral(" هیچ قلمی ثبت  نشده است "));
        return 0;
    }
    return execOperation(5419, billSentParam(Login_Session(), headerKey, programState().serverDate, exchangeValues()));
}

// Builds the message, stores the bill locally, adds the summary from the stored rows, sends it,
// and finally marks the stored header as sent. The order matters. The summary tables are keyed by
// the new header key, so they can be read only after storing. Only a successful send is marked,
// and the sent list is shown only after the mark.
void T_1063_behdasht_f::Send_Patient_Bill() {
    if (!prepareSend())
        return;
    ExchangeValues& v = exchangeValues();
    QStringList log;
    MessageSources from{m_hdr, m_person, v, readNationalIdentity(), programState().serverDate, QTime::currentTime(),
                        m_bill.correction->isChecked(), &log};
    Held<RPatientBillMessageVO> message;
    // Every row and date is checked before the bill is stored: a bill that cannot go out is not kept.
    buildLogged(log, [&] { buildPatientBillMessage(*message, from, *m_bill.rows); });
    logLines(log);
    // Cleared so that the second logged build writes only the summary lines.
    log.clear();
    Write_Prog_Log(QStringLiteral("  insert  to gov_hdr and gov_itm"));
    const int key = Record_Patient_Bill();
    v.selected_gov_bill_hdr_id_hdr = key;
    Write_Prog_Log(QStringLiteral("  selected_gov_bill_hdr_id_hdr : ") + QString::number(key));
    // Storage failure stops the send. Nothing reaches the national service for a bill that was not
    // stored.
    if (key <= 0)
        return interaction().showMessage(QStringLiteral(" خطای ذخیر  در دیتا بیس    "));
    Write_Prog_Log(QStringLiteral(" محاسبه دو سطح سر جمع "));
    // Both summary tables are opened with the same parameter: the session prefix followed by the
    // new header key.
    const QString keyParam = Login_Session().withPrefix({QString::number(key)});
    openTable(*m_billGroups, 5430, keyParam);
    openTable(*m_billTotal, 5431, keyParam);
    buildLogged(log, [&] { fillBillSummary(message->Composition.BillSummary, from, *m_billGroups, *m_billTotal); });
    logLines(log);
    // Takes the sent identifier from the first insurance entry of the built message.
    takeSentIdentifier(message->Composition.Insurance.Data[0].SHEBAD);
    Write_Prog_Log(QStringLiteral(" Send to server  CIS_SavePatientBill ... "));
    Held<RResultVO> result;
    const QString error = nationalService().savePatientBill(m_srv, *message, m_sepas->isChecked(), *result);
    takeResult(*result);
    logLines({error, QStringLiteral("CompositionUID = ") + v.default_composition_uid,
              QStringLiteral("MessageUID = ") + v.default_message_uid,
              QStringLiteral("PatientUID = ") + v.default_patient_uid,
              QStringLiteral("ErrorMessage = ") + v.last_result_error});
    // On a failed send the stored header stays unmarked, and the sent-list page is not shown.
    if (!error.isEmpty())
        return interaction().showMessage(error);
    if (Mark_Patient_Bill_Sent(key) > 0) {
        m_bill.pages->setCurrentIndex(1);
        refreshSentList(5418);
        interaction().showMessage(acceptedMessage(*result));
    } else {
        // Not reported as done: the bill is sent but the server does not know it.
        interaction().showMessage(QStringLiteral(" صورتحساب به سرویس ملی فرستاده شد اما ارسال آن در سرور ثبت نشد "));
    }
    Write_Prog_Log(QStringLiteral("  پایان ثبت صورتحساب "));
}

} // namespace kv

namespace kv {

// ---- death certificate

namespace {

// List 1841 is searched by its diagnosis columns, and the chosen key is stored as C_Cause. The
// status list uses rc and n_combo as its key and name columns.
const QList<RowLookup>& causeLookups() {
    static const QList<RowLookup> lookups{
        {1841, "CDS_1841_Diagnosis", "C_Diagnosis", "N_Diagnosis", "C_Cause", "N_Cause", "DBLCB_N_Cause"},
        {1538232, "CDS_1538_CK232_Status", "rc", "n_combo", "C_Status", "N_Status", "DBLCB_N_Status_CauseOfDeath"},
    };
    return lookups;
}

// The death record's coded columns and the lists that name them.
const RowLookup deathLookups[] = {
    {1538223, "CDS_1538_CK223_Country", "rc", "n_combo", "C_Country", "N_Country", "DBLCB_N_Country"},
    {1538224, "CDS_1538_CK224_Province", "rc", "n_combo", "C_Province", "N_Province", "DBLCB_N_Province"},
    {1538225, "CDS_1538_CK225_City", "rc", "n_combo", "C_City", "N_City", "DBLCB_N_City"},
    {1538226, "CDS_1538_CK226_Town", "rc", "n_combo", "C_Town", "N_Town", "DBLCB_N_Town"},
    {1538227, "CDS_1538_CK227_District", "rc", "n_combo", "C_District", "N_District", "DBLCB_N_District"},
    {1538231, "CDS_1538_CK231_DeathLocation", "rc", "n_combo", "C_DeathLocation", "N_DeathLocation",
     "DBLCB_DeathLocation"},
    {1852, "CDS_1852_Specialty", "C_Specialty", "N_Specialty", "IndividualRegistrer_CS", "IndividualRegistrer_NS",
     "DBLCB_IndividualRegistrer_NS"},
    {1853, "CDS_1853_Role", "C_Role", "N_Role", "IndividualRegistrer_CR", "IndividualRegistrer_NR",
     "DBLCB_IndividualRegistrer_NR"},
    {1852, "CDS_1852_Specialty", "C_Specialty", "N_Specialty", "BurialAttesterDetails_CS", "BurialAttesterDetails_NS",
     "DBLCB_BurialAttesterDetails_NS"},
    {1853, "CDS_1853_Role", "C_Role", "N_Role", "BurialAttesterDetails_CR", "BurialAttesterDetails_NR",
     "DBLCB_BurialAttesterDetails_NR"},
};

// Each pair is a line edit's object name and the death column it edits. The same array drives the
// widgets in buildDeathTab and the fields in Setup_Death_Tab.
const std::pair<const char*, const char*> deathBoxes[] = {
    {"DBE_26", "DeathDate"},
    {"DBE_27", "DeathTime"},
    {"DBEdit28", "CertificateSerialNumber"},
    {"DBE_CertificateIssueDate", "CertificateIssueDate"},
    {"DBEdit26", "Mother_FirstName"},
    {"DBEdit27", "Mother_LastName"},
    {"DBEdit29", "Mother_BirthDate"},
    {"DBEdit46", "IndividualRegistrer_FN"},
    {"DBEdit47", "IndividualRegistrer_LN"},
    {"DBEdit48", "IndividualRegistrer_ID"},
    {"DBEdit49", "BurialAttesterDetails_FN"},
    {"DBEdit50", "BurialAttesterDetails_LN"},
    {"DBEdit51", "BurialAttesterDetails_ID"},
};

// What the death record's boxes are called on the tab.
QString deathLabel(const QString& column) {
    static const QHash<QString, QString> labels{
        {"DeathDate", "تاریخ فوت"},
        {"DeathTime", "ساعت فوت"},
        {"CertificateSerialNumber", "سریال گواهی"},
        {"CertificateIssueDate", "تاریخ صدور"},
        {"Mother_FirstName", "نام مادر"},
        {"Mother_LastName", "فامیل مادر"},
        {"Mother_BirthDate", "تولد مادر"},
        {"IndividualRegistrer_FN", "نام ثبت کننده"},
        {"IndividualRegistrer_LN", "فامیل ثبت کننده"},
        {"IndividualRegistrer_ID", "نظام پزشکی"},
        {"BurialAttesterDetails_FN", "نام گواهی دفن"},
        {"BurialAttesterDetails_LN", "فامیل گواهی دفن"},
        {"BurialAttesterDetails_ID", "نظام پزشکی"},
        {"N_Country", "کشور"},
        {"N_Province", "استان"},
        {"N_City", "شهرستان"},
        {"N_Town", "شهر"},
        {"N_District", "بخش"},
        {"N_DeathLocation", "محل فوت"},
        {"IndividualRegistrer_NS", "تخصص ثبت کننده"},
        {"IndividualRegistrer_NR", "نقش ثبت کننده"},
        {"BurialAttesterDetails_NS", "تخصص گواهی دفن"},
        {"BurialAttesterDetails_NR", "نقش گواهی دفن"},
    };
    // A column without a caption is shown under its own name.
    return labels.value(column, column);
}

} // namespace

// Builds a two-page tab: the single death record, and a row tab of causes. The record uses its own
// binder and combos, outside the RowTab helpers. The cause tab has no quantity column, so
// insertRow copies its columns unchanged.
QWidget* T_1063_behdasht_f::buildDeathTab() {
    m_death = new DataSet(QStringLiteral("CDS_Death"), this);
    m_causes.entry = new DataSet(QStringLiteral("CDS_CauseOfDeath_UI"), this);
    m_causes.rows = new DataSet(QStringLiteral("CDS_CauseOfDeath"), this);
    m_causes.quantityColumn.clear();
    // The record and its causes on two pages: together they would not fit the window.
    auto* tabs = new QTabWidget;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_Death_Record"));
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    auto* form = new QGridLayout;
    form->setVerticalSpacing(1);
    // m_death is bound directly. Its boxes are bound as they are created, unlike the row tabs,
    // whose boxes are bound after buildRowTab.
    m_deathBinder = new FieldBinder(m_death, this);
    int row = 0;
    int col = 0;
    // Same four-pairs-per-line placement as in buildRowTab.
    auto put = [&](const QString& label, QWidget* w) {
        form->addWidget(new QLabel(label, page), row, col * 2);
        form->addWidget(w, row, col * 2 + 1);
        if (++col == 4) {
            col = 0;
            ++row;
        }
    };
    for (const auto& [name, column] : deathBoxes) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
        m_deathBinder->bind(e, QLatin1String(column));
        put(deathLabel(QLatin1String(column)), e);
    }
    // Each combo writes its list key into the record's key field. Both combos of one operation use
    // the same loaded list.
    for (const RowLookup& d : deathLookups) {
        auto* combo = new LookupCombo(codedList(d.operation, QLatin1String(d.table)), QLatin1String(d.keyColumn),
                                      QLatin1String(d.nameColumn), page);
        combo->setObjectName(QLatin1String(d.box));
        combo->setToolTip(QLatin1String(d.lookupField));
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(8);
        combo->bindTo(m_death, QLatin1String(d.keyField));
        m_deathLookups << combo;
        put(deathLabel(QLatin1String(d.lookupField)), combo);
    }
    l->addLayout(form);
    l->addStretch(1);
    tabs->addTab(page, QStringLiteral("[ فوت ]"));
    // The cause row tab has a single box, Magnitude, and its send button sends the whole
    // certificate.
    QWidget* causes = buildRowTab(m_causes, causeLookups(), {{"DBE_Magnitude_CauseOfDeath", QStringLiteral("Magnitude")}},
                                  "E_Search_CauseOfDeath", "DBG_CauseOfDeath",
                                  {{"BB_Insert_CauseOfDeath", QStringLiteral("Insert Add")},
                                   {"BB_del_CauseOfDeath", QStringLiteral("Delete")},
                                   {"BB_Insert_SaveDeathCertificate", QStringLiteral("ثبت فوت")}},
                                  "CB_SaveDeathCertificate_Update_Paket", QStringLiteral("اصلاحی فوت"));
    // The correction box is not offered: a death certificate always goes out as a new message.
    m_causes.correction->hide();
    m_causes.binder->bind(m_causes.boxes[0], QStringLiteral("Magnitude"));
    // The unit is an editable combo offering "mo" and bound to Unit_. It goes at index 0 of the
    // page's vertical layout, above the form; buildRowTab gives each page a QVBoxLayout, which the
    // cast relies on.
    auto* unit = new QComboBox(causes);
    unit->setObjectName(QStringLiteral("DBCB_Uinte_"));
    unit->setEditable(true);
    unit->addItem(QStringLiteral("mo"));
    m_causes.binder->bind(unit, QStringLiteral("Unit_"));
    static_cast<QVBoxLayout*>(causes->layout())->insertWidget(0, unit, 0, Qt::AlignLeading);
    causes->setObjectName(QStringLiteral("TabSheet_Death_Causes"));
    tabs->addTab(causes, QStringLiteral("[ علت فوت ]"));

    connect(m_causes.search, &QLineEdit::textEdited, this, [this](const QString& text) {
        guarded([&] {
            // Unlike the other tabs, the cause search uses the diagnosis list's C_Diagnosis and
            // N_Diagnosis columns and passes an extra true.
            searchList(1841, text, QStringLiteral("C_Diagnosis"), QStringLiteral("N_Diagnosis"), "DBLCB_N_Cause", true);
        });
    });
    connect(m_causes.buttons[0], &QPushButton::clicked, this, [this] {
        guarded([this] {
            Setup_Death_Tab();
            // C_Cause is required. The copied columns exclude the N_ names, which the rows table
            // shows through its own lookup fields.
            insertRow(m_causes, QStringLiteral("  اضافه قلم علت فوت انجام شود ؟   ") + br,
                      {QStringLiteral("C_Cause"), QStringLiteral("  علت فوت انتخاب نشده ")}, 1841,
                      {"Unit_", "Magnitude", "C_Cause", "C_Status"});
        });
    });
    connect(m_causes.buttons[1], &QPushButton::clicked, this, [this] {
        guarded([this] { deleteRow(m_causes, QStringLiteral("?  حذف قلم علت فوت انجام شود ؟   ") + br, 1841); });
    });
    connectSend(m_causes, [this] { Setup_Death_Tab(); }, QStringLiteral("   هیچ علت فوتی ثبت نشده است   "), QStringLiteral("   ثبت فوت انجام شود ؟  ") + br, [this] { Send_Death_Certificate(); });
    return tabs;
}

// Loads every record list, defines and opens the death record once with its defaults, then
// prepares the cause tables. The defaults are written only while m_death is still inactive, so
// later calls keep what the user typed.
void T_1063_behdasht_f::Setup_Death_Tab() {
    for (const RowLookup& d : deathLookups)
        loadCodedList(d.operation);
    if (!m_death->isActive()) {
        m_death->addField(QStringLiteral("id_hdr"), FieldType::Integer);
        for (const auto& [name, column] : deathBoxes)
            m_death->addField(QLatin1String(column));
        for (const RowLookup& d : deathLookups) {
            // Guards against adding a key field twice in case it is already a box column.
            if (!m_death->hasField(QString::fromLatin1(d.keyField)))
                m_death->addField(QLatin1String(d.keyField));
            m_death->addLookupField(QLatin1String(d.lookupField), QLatin1String(d.keyField), m_lists.value(d.operation),
                                    QLatin1String(d.keyColumn), QLatin1String(d.nameColumn));
        }
        m_death->open();
        m_death->append();
        const QString today = programState().serverDate;
        // The dates default to the server date and the time to the current clock. The coded values
        // are fixed defaults for the record's lookups.
        const std::pair<const char*, QString> defaults[] = {
            {"DeathDate", today},
            {"CertificateIssueDate", today},
            {"DeathTime", QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))},
            {"C_Country", QStringLiteral("IR")},
            {"C_Province", QStringLiteral("019")},
            {"C_City", QStringLiteral("019")},
            {"C_Town", QStringLiteral("10098")},
            {"C_District", QStringLiteral("019")},
            {"C_DeathLocation", QStringLiteral("1")},
            {"IndividualRegistrer_CS", QStringLiteral("15105")},
            {"BurialAttesterDetails_CS", QStringLiteral("15105")},
            {"IndividualRegistrer_CR", QStringLiteral("1.1")},
            {"BurialAttesterDetails_CR", QStringLiteral("1.1")},
        };
        for (const auto& [column, value] : defaults)
            setValue(*m_death, column, value);
    }
    refreshEntry(*m_deathBinder, m_deathLookups);
    // id_itm and id_hdr must be added before setupRowTab opens these tables. The isActive check
    // keeps them from being added on later calls.
    for (DataSet* table : {m_causes.entry, m_causes.rows}) {
        if (table->isActive())
            continue;
        table->addField(QStringLiteral("id_itm"), FieldType::Integer);
        table->addField(QStringLiteral("id_hdr"), FieldType::Integer);
    }
    setupRowTab(m_causes, causeLookups(), {{"Unit_", 20}, {"Magnitude", 0}, {"C_Cause", 50}, {"C_Status", 50}},
                {{"vo", QStringLiteral("ردیف")},
                 {"N_Cause", QStringLiteral("علت فوت")},
                 {"N_Status", QStringLiteral("وضعیت")},
                 {"Magnitude", QStringLiteral("مدت")},
                 {"Unit_", QStringLiteral("واحد")}});
}

// Sends the certificate from the death record and the posted cause rows, always as a new message.
// It stores it locally only after a successful send, and reports success only if that local store
// goes through.
void T_1063_behdasht_f::Send_Death_Certificate() {
    if (!prepareSend())
        return;
    ExchangeValues& v = exchangeValues();
    QStringList log;
    MessageSources from{m_hdr, m_person, v, readNationalIdentity(), programState().serverDate, QTime::currentTime(),
                        false, &log};
    Held<RDeathCertificateMessageVO> message;
    buildLogged(log, [&] { buildDeathMessage(*message, from, *m_death, *m_causes.rows); });
    logLines(log);
    Write_Prog_Log(QStringLiteral("Send to server  CIS_SaveDeathCertificate "));
    Held<RResultVO> result;
    const QString error = nationalService().saveDeathCertificate(m_srv, *message, m_sepas->isChecked(), *result);
    // The result fields are copied into the exchange values whether or not the call failed.
    v.default_composition_uid = kvQString(result->CompositionUID);
    v.default_message_uid = kvQString(result->MessageUID);
    v.default_patient_uid = kvQString(result->PatientUID);
    v.last_result_error = kvQString(result->ErrorMessage);
    logLines({QStringLiteral("CompositionUID = ") + v.default_composition_uid,
              QStringLiteral("ErrorMessage = ") + v.last_result_error,
              QStringLiteral("MessageUID = ") + v.default_message_uid,
              QStringLiteral("PatientUID = ") + v.default_patient_uid});
    if (!error.isEmpty())
        return interaction().showMessage(error);
    // A certificate the server did not record is not reported as done.
    if (behdasht_CIS_SaveDeathCertificate_Insert_DB())
        interaction().showMessage(acceptedMessage(*result));
}

// Stores the certificate header through operation 5465 and each cause under its key through
// operation 5475. Returns false only when the header fails. Refused causes are listed by name and
// code, but the result stays true because the header was stored.
bool T_1063_behdasht_f::behdasht_CIS_SaveDeathCertificate_Insert_DB() {
    Write_Prog_Log(QStringLiteral("behdasht_CIS_SaveDeathCertificate_Insert_DB"));
    const LoginSession& session = Login_Session();
    const int key = execOperation(5465, deathHeaderParam(session, programState().serverDate, exchangeValues()));
    if (key <= 0) {
        interaction().showMessage(QStringLiteral(" گواهی فوت به سرویس ملی فرستاده شد اما در سرور ثبت نشد "));
        return false;
    }
    QStringList refused;
    for (int row = 0; row < m_causes.rows->recordCount(); ++row) {
        // Record numbers are 1-based, as in Record_Patient_Bill.
        m_causes.rows->setRecNo(row + 1);
        if (execOperation(5475, deathCauseParam(session, key, *m_causes.rows)) < 1)
            refused << m_causes.rows->value(u"N_Cause") + QStringLiteral(" (") + m_causes.rows->value(u"C_Cause") +
                           QLatin1Char(')');
    }
    if (!refused.isEmpty())
        interaction().showMessage(QStringLiteral(" این علت ها در سرور ثبت نشد : ") + br + refused.join(br));
    return true;
}

} // namespace kv
