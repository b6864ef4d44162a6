/*
 * Builds the referral case, referral feedback and dental care messages from the columns of a
 * referral or dental table and a table of ordered drugs. It also parses a labelled text answer
 * into RResultVO and builds the prefixed parameter strings and Persian texts that go around these
 * exchanges. Each build function clears its message and throws Error when the drug table has more
 * than kMaxOrderedDrugs rows. It then fills the person, message header and composition blocks
 * through small helpers that give empty text or false for any column the table lacks.
 * MessageSources carries the values, identity, person, header table and optional log shared by all
 * three builders. fillOrderedDrugs moves the drug table's current record, so the cursor is left on
 * its last row.
 */
#include "ehealth/internal/referralrules.h"

#include "core/base/errors.h"
#include "core/data/dataset.h"
#include "core/session/session.h"
#include "ehealth/internal/prescriptionrules.h"

#include <QStringList>

#include <algorithm>

namespace kv {

namespace {

// The first line from `from` on that begins with `label`, or `none`.
qsizetype findLabel(const QStringList& lines, qsizetype from, const QString& label, qsizetype none) {
    // A negative start counts as 0. Callers pass the position after an earlier label, which is 0
    // when that label was not found (-1 + 1).
    for (qsizetype i = qMax<qsizetype>(from, 0); i < lines.size(); ++i)
        if (lines[i].startsWith(label))
            return i;
    // `none` is returned when no line from `from` on begins with the label, including when `from`
    // is past the last line.
    return none;
}

// Joins lines [from, to) with CR LF, trims the whole text and strips the leading label. For
// example, "ErrorMessage: bad" followed by "more" gives "bad\r\nmore". A block can hold several
// lines, so a value that wraps stays in one field.
QString block(const QStringList& lines, qsizetype from, qsizetype to, const QString& label) {
    QString text;
    // The bound on lines.size() keeps a `to` past the end from reading out of range.
    for (qsizetype i = from; i < to && i < lines.size(); ++i)
        text += lines[i] + QStringLiteral("\r\n");
    // Trimming first removes the blank that follows the last CR LF, so the label test below sees
    // the block's first characters.
    text = text.trimmed();
    // The label without its blank, so that an empty block ("ErrorMessage: ") gives an empty field.
    const QString bare = label.trimmed();
    if (text.startsWith(bare))
        text = text.mid(bare.size()).trimmed();
    return text;
}

} // namespace

// Splits the answer into lines and finds the four labels in a fixed order: CompositionUID,
// ErrorMessage, MessageUID, patientUID. Each label is searched only after the last label already
// found. A label that appears earlier in the text than one found before it is therefore not seen,
// and its field stays empty. Each block runs up to the next label found after it, or to the end of
// the text.
void parseResultVO(const QString& answer, RResultVO& result) {
    QString normalised = answer;
    // CR LF is replaced before a lone CR, so a CR LF pair becomes one break and not two. Any
    // line-end style then splits the same way.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = normalised.split(u'\n');
    // Only one empty last entry is removed. Blank lines inside the text stay and become part of a
    // block.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the break that ends the last line
    const QString compositionLabel = QStringLiteral("CompositionUID: ");
    const QString errorLabel = QStringLiteral("ErrorMessage: ");
    const QString messageLabel = QStringLiteral("MessageUID: ");
    const QString patientLabel = QStringLiteral("patientUID: ");
    const qsizetype n = lines.size();
    const qsizetype c = findLabel(lines, 0, compositionLabel, -1);
    // A missing label gives its field nothing rather than another block's lines.
    const qsizetype e = findLabel(lines, c + 1, errorLabel, -1);
    const qsizetype m = findLabel(lines, qMax(c, e) + 1, messageLabel, -1);
    const qsizetype p = findLabel(lines, std::max({c, e, m}) + 1, patientLabel, -1);
    auto end = [&](qsizetype start, std::initializer_list<qsizetype> next) {
        if (start < 0)
            return start;
        for (qsizetype x : next)
            if (x > start)
                return x;
        return n;
    };
    // The ternary tests for a missing label before calling end or block, so a missing label sets
    // its field to empty text.
    setKvText(result.CompositionUID, c < 0 ? QString() : block(lines, c, end(c, {e, m, p}), compositionLabel));
    setKvText(result.ErrorMessage, e < 0 ? QString() : block(lines, e, end(e, {m, p}), errorLabel));
    setKvText(result.MessageUID, m < 0 ? QString() : block(lines, m, end(m, {p}), messageLabel));
    // patientUID is the last label searched, so its block always runs to the last line.
    setKvText(result.PatientUID, p < 0 ? QString() : block(lines, p, n, patientLabel));
}

// Fifteen positional entries go through session.withPrefix. This list differs from
// dentalRecordParam only in its sixth entry, which is "0" here and selected_cp there. The last
// seven entries are the stored default IDs and UIDs.
QString referralRecordParam(const LoginSession& session, const QString& serverDate, const ExchangeValues& v) {
    const QString zero = QStringLiteral("0");
    return session.withPrefix({QStringLiteral("big_str"), zero, serverDate, zero, zero, zero, zero, zero,
                               v.default_id_issuer, v.default_id_assigner, v.default_id_type, v.default_id_value,
                               v.default_composition_uid, v.default_message_uid, v.default_patient_uid});
}

// Same layout as referralRecordParam, except that the sixth entry carries the medical record
// number in selected_cp.
QString dentalRecordParam(const LoginSession& session, const QString& serverDate, const ExchangeValues& v) {
    const QString zero = QStringLiteral("0");
    return session.withPrefix({QStringLiteral("big_str"), zero, serverDate, zero, zero, QString::number(v.selected_cp),
                               zero, zero, v.default_id_issuer, v.default_id_assigner, v.default_id_type,
                               v.default_id_value, v.default_composition_uid, v.default_message_uid,
                               v.default_patient_uid});
}

// Gives empty text when the row count is at or below kMaxOrderedDrugs, so a count equal to the
// limit passes. Otherwise it gives a Persian message naming the limit and the actual count, which
// each builder throws as an Error before filling anything.
QString orderedDrugsRefusal(int rows) {
    if (rows <= kMaxOrderedDrugs)
        return {};
    return QStringLiteral("حداکثر %1 دارو در یک پیام فرستاده می شود؛ %2 ردیف دارو ثبت شده است")
        .arg(kMaxOrderedDrugs)
        .arg(rows);
}

} // namespace kv

namespace kv {

// The service's value objects live in the .NET namespace SDK.DataModel; its schema names them so.
const char* const kMinistryNamespace = "http://schemas.datacontract.org/2004/07/SDK.DataModel";

namespace {

// A field the table lacks gives empty text instead of failing. Every helper below therefore
// tolerates tables that do not carry every column.
QString column(DataSet& table, const char* name) {
    const QString field = QString::fromLatin1(name);
    return table.hasField(field) ? table.value(field) : QString();
}

// Log lines are written only when the sources carry a log stream. With no log stream, every note
// call does nothing.
void note(const MessageSources& from, const QString& line) {
    if (from.log)
        *from.log << line;
}

// The magnitude goes through entryNumber with the column name passed along as its label. The unit
// is read as text from its own column.
void setQuantity(RDO_QUANTITY& target, DataSet& table, const char* magnitude, const char* unit) {
    target.Magnitude = entryNumber(column(table, magnitude), QLatin1String(magnitude));
    setKvText(target.Unit_, column(table, unit));
}

// {name column; terminology; code column}
void setCoded(RDO_CODED_TEXT& target, DataSet& table, const char* name, const char* terminology, const char* code) {
    // The arguments are reordered here: setCodedText takes the code first and the display name
    // last, while setCoded takes the name column first.
    setCodedText(target, column(table, code), QLatin1String(terminology), column(table, name));
}

// A missing column reads as false, the same as a stored false.
bool flag(DataSet& table, const char* name) {
    const QString field = QString::fromLatin1(name);
    return table.hasField(field) && table.fieldByName(field).asBoolean();
}

// The column name is passed as the label of the date conversion, as it is for the time below.
void date(RDO_DATE& target, DataSet& table, const char* name) {
    setTextDate(target, column(table, name), QLatin1String(name));
}

void time(RDO_TIME& target, DataSet& table, const char* name) {
    setTextTime(target, column(table, name), QLatin1String(name));
}

// Unlike setQuantity, the unit is a fixed text given by the caller and not a column name.
void fixedQuantity(RDO_QUANTITY& target, DataSet& table, const char* magnitude, const char* unit) {
    target.Magnitude = entryNumber(column(table, magnitude), QLatin1String(magnitude));
    setKvText(target.Unit_, QLatin1String(unit));
}

// Used by both the case and the feedback message, which read the same CareAction_ columns.
void fillCareAction(RGeneralActionReportVO& action, DataSet& referral) {
    date(action.StartDate, referral, "CareAction_Sdate");
    time(action.StartTime, referral, "CareAction_Stime");
    date(action.EndDate, referral, "CareAction_Edate");
    time(action.EndTime, referral, "CareAction_Etime");
    setCoded(action.ActionName, referral, "CareAction_N_ActionName", "RVU3", "CareAction_C_ActionName");
    setKvText(action.ActionDescription, column(referral, "CareAction_descr"));
    setQuantity(action.TimeTaken, referral, "CareAction_TT_M", "CareAction_TT_U");
}

// The referral names the finding by SNOMED CT, the feedback by ICD-10; their severities differ too.
void fillFinding(RClinicalFindingGeneralVO& finding, DataSet& referral, const char* terminology, int severity) {
    // Fills the fields that the referral and the feedback share. The case message then adds the
    // resolution date and time itself.
    setQuantity(finding.AgeOfOnset, referral, "ClinicalFinding_AOO_M", "ClinicalFinding_AOO_U");
    finding.NillSignificant = flag(referral, "ClinicalFinding_NSF");
    setQuantity(finding.OnsetDuration2Present, referral, "ClinicalFinding_AOP_M", "ClinicalFinding_AOP_U");
    setCoded(finding.Finding, referral, "ClinicalFinding_F_N", terminology, "ClinicalFinding_F_C");
    setKvText(finding.Description, column(referral, "ClinicalFinding_F_descr"));
    date(finding.DateofOnset, referral, "ClinicalFinding_Date_O");
    time(finding.TimeofOnset, referral, "ClinicalFinding_Time_O");
    setCoded(finding.Severity.Symbol, referral, "ClinicalFinding_N_Severity", "thritaEHR.OrdinalTerm",
             "ClinicalFinding_C_Severity");
    // The caller fixes the ordinal value: 1 for the referral case and 3 for the feedback. Only the
    // symbol comes from the table.
    finding.Severity.Value = severity;
}

// The dental message fills its own abuse block instead, without AbuseDuration.
void fillAbuse(RAbuseHistoryVO& abuse, DataSet& referral) {
    setQuantity(abuse.AbuseDuration, referral, "AbuseHistory_AD_M", "AbuseHistory_AD_U");
    setCoded(abuse.SubstanceType, referral, "AbuseHistory_ST_N", "snomedct", "AbuseHistory_ST_C");
    setQuantity(abuse.AmountOfAbuse, referral, "AbuseHistory_AOA_M", "AbuseHistory_AOA_U");
    date(abuse.StartDate, referral, "AbuseHistory_S_Date");
    date(abuse.QuitDate, referral, "AbuseHistory_Q_Date");
}

// The whole referral or dental table row is passed in, since these lists hold one entry taken from
// the same record.
void fillPastHistory(RPMHVO& past, DataSet& row) {
    setCoded(past.Condition, row, "PastMedicalHistory_C_N", "ICD10", "PastMedicalHistory_C_C");
    setKvText(past.Description, column(row, "PastMedicalHistory_descr"));
    date(past.DateofOnset, row, "PastMedicalHistory_DO");
    setQuantity(past.OnsetDurationToPresent, row, "PastMedicalHistory_ODT_M", "PastMedicalHistory_ODT_U");
}

void fillFamilyHistory(RFamilyHistoryVO& family, DataSet& row) {
    setCoded(family.Condition, row, "FamilyHistory_C_N", "ICD10", "FamilyHistory_C_C");
    setKvText(family.Description, column(row, "FamilyHistory_descr"));
    setCoded(family.RelatedPerson, row, "FamilyHistory_RP_N", "thritaEHR.RelatedPerson", "FamilyHistory_RP_C");
    // Missing FamilyHistory_ICD reads as false through flag.
    family.Is_CauseofDeath = flag(row, "FamilyHistory_ICD");
}

// The referral names the route's terminology in small letters, the dental case in capitals.
void fillDrugHistory(RDrugHistoryVO& history, DataSet& row, const char* routeTerminology) {
    // Only the medication and the route are set. Other fields keep the values that Clear gave
    // them.
    setCoded(history.Medication, row, "DrugHistory_NS", "eRx", "DrugHistory_CS");
    setCoded(history.Routeofadministration, row, "DrugHistory_N_Rote", routeTerminology, "DrugHistory_C_Rote");
}

void fillAdverseReaction(RAdverseReactionVO& reaction, DataSet& row) {
    setCoded(reaction.Reaction, row, "N_Reaction", "SNOMEDCT", "C_Reaction");
    setCoded(reaction.ReactionCategory, row, "N_ReactionCategory", "SNOMEDCT", "C_ReactionCategory");
    setKvText(reaction.Description, column(row, "Reaction_descr"));
    setCoded(reaction.Severity.Symbol, row, "N_Severity", "thritaEHR.ordinalTerm", "C_Severity");
    // The ordinal value is fixed at 1 whatever symbol the table carries.
    reaction.Severity.Value = 1;
    setCoded(reaction.CausativeAgent, row, "N_CausativeAgent", "eRx", "C_CausativeAgent");
    setCoded(reaction.CausativeAgentCategory, row, "N_CausativeAgentCategory", "SNOMEDCT", "C_CausativeAgentCategory");
}

// FullName is the two names joined by one space, so an empty first name leaves a leading blank.
// The identifier always uses the medical council type.
void setDoctor(RHealthcareProviderVO& doctor, const QString& first, const QString& last, const QString& id) {
    setKvText(doctor.FirstName, first);
    setKvText(doctor.LastName, last);
    setKvText(doctor.FullName, first + QLatin1Char(' ') + last);
    setIdentifier(doctor.Identifier, QStringLiteral("Med_Council"), id, QStringLiteral("Med_Council"),
                  QStringLiteral("Med_ID"));
}

// The case messages name their own system and no committer.
void fillCaseHeader(RMessageIdentifierVO& id, const MessageSources& from, const QString& systemId) {
    note(from, QStringLiteral("MsgID"));
    // Case and feedback messages are always marked queriable.
    id.IS_Queriable = true;
    setIdentifier(id.SystemID, QStringLiteral("MOHME_IT"), systemId, QStringLiteral("MOHME_IT"),
                  QStringLiteral("System_ID"));
    setIdentifier(id.HealthCareFacilityID, QStringLiteral("MOHME_IT"), from.identity.facilityId,
                  QStringLiteral("MOHME_IT"), QStringLiteral("Org_ID"));
    // When from.correction is set, the message carries the stored patient and composition UIDs and
    // is logged as an update packet. Otherwise neither UID is set and the message is logged as a
    // new packet.
    if (from.correction) {
        setKvText(id.PatientUID, from.values.default_patient_uid);
        setKvText(id.CompositionUID, from.values.default_composition_uid);
        note(from, QStringLiteral(" اصلاح پکت    update paket  "));
        note(from, QStringLiteral("CompositionUID : ") + from.values.default_composition_uid);
        note(from, QStringLiteral("PatientUID : ") + from.values.default_patient_uid);
    } else {
        note(from, QStringLiteral(" پکت جدید    New paket  "));
    }
}

// Column names are built from the prefix: "DT" reads DT_C_TN, DT_N_TN, DT_C_Part, and so on. The
// treatment and the diagnosis can thus describe different teeth from one row.
void setTooth(RToothVO& tooth, DataSet& row, const char* prefix) {
    const QString p = QLatin1String(prefix);
    auto col = [&](const char* part) { return column(row, (p + QLatin1String(part)).toLatin1().constData()); };
    setCodedText(tooth.ToothName, col("_C_TN"), QStringLiteral("FDI"), col("_N_TN"));
    setCodedText(tooth.Part, col("_C_Part"), QStringLiteral("SNOMEDCT"), col("_N_Part"));
    setCodedText(tooth.Segment, col("_C_Seg"), QStringLiteral("ADA"), col("_N_Seg"));
    // A missing <prefix>_IMT column reads as not missing a tooth.
    tooth.IsMissingTooth = flag(row, (p + QLatin1String("_IMT")).toLatin1().constData());
}

void setDivision(RDO_CODED_TEXT& target, const AreaDivision& division) {
    // Every area level uses the same terminology. Only the code and name from the identity differ.
    setCodedText(target, division.code, QStringLiteral("countryDivisions"), division.name);
}

// The ordered drugs of a case, in table order.
void fillOrderedDrugs(RMedicationOrderedReportVOArray& list, const MessageSources& from, DataSet& drugs) {
    note(from, QStringLiteral("DrugOrdered"));
    note(from, QStringLiteral("Count : ") + QString::number(drugs.recordCount()));
    // The count is stored as uint8_t. The builders refuse more than kMaxOrderedDrugs rows before
    // this point.
    list.Count = uint8_t(drugs.recordCount());
    for (int n = 0; n < drugs.recordCount(); ++n) {
        // Moves the table's current record. column() reads the current record, so this must come
        // before any field of the entry is read.
        drugs.setRecNo(n + 1);
        RMedicationOrderedReportVO& drug = list.Data[n];
        const QString row = QStringLiteral(" (%1)").arg(n + 1);
        drug.TotalNumber = serviceAmount(entryNumber(column(drugs, "TN"), QStringLiteral("TN") + row));
        setTextDate(drug.AdministrationDate, column(drugs, "A_Date"), QStringLiteral("A_Date") + row);
        setTextTime(drug.AdministrationTime, column(drugs, "A_Time"), QStringLiteral("A_Time") + row);
        setCoded(drug.DrugName, drugs, "ns", "eRx", "cs");
        setKvText(drug.DrugGenericName, column(drugs, "DrugGenericName"));
        setCoded(drug.Frequency, drugs, "N_Frequency", "snomedct", "C_Frequency");
        setCoded(drug.Route, drugs, "N_Route", "snomedct", "C_Route");
        drug.LongTerm.Magnitude = entryNumber(column(drugs, "LT_M"), QStringLiteral("LT_M") + row);
        setKvText(drug.LongTerm.Unit_, column(drugs, "LT_U"));
        setKvText(drug.Description, column(drugs, "descr"));
    }
    note(from, QStringLiteral("END DrugeOrdered "));
}

} // namespace

// Gives empty text for a record number of 1 or more. Zero or a negative number gets the Persian
// warning, which ends with the field name.
QString medicalRecordWarning(int selectedCp) {
    if (selectedCp >= 1)
        return {};
    return QStringLiteral(" شماره پرونده پزشکی معتبر نیست   \n\rselected_cp");
}

// Throws the drug-count refusal before any block is filled, so a refused message is left cleared.
// Fields the table lacks stay as Clear left them.
void buildReferralCaseMessage(RReferralCaseMessageVO& message, const MessageSources& from, DataSet& referral,
                              DataSet& drugs) {
    Clear(message);
    if (const QString refusal = orderedDrugsRefusal(drugs.recordCount()); !refusal.isEmpty())
        throw Error(refusal);
    const ExchangeValues& v = from.values;
    auto& c = message.Composition;

    note(from, QStringLiteral("Person"));
    fillPersonBlock(message.Person, *from.person);
    note(from, QStringLiteral("FirstName  :  ") + kvQString(message.Person.FirstName));
    note(from, QStringLiteral("LastName  :  ") + kvQString(message.Person.LastName));
    note(from, QStringLiteral("NationalCode  :  ") + kvQString(message.Person.Nationalcode));
    setKvText(message.xmlns, QLatin1String(kMinistryNamespace));

    // The prescriptions' header, naming the referral software instead.
    MessageSources header = from;
    header.identity.systemId = from.identity.referralSystemId;
    header.log = from.log;
    fillMessageHeader(message.MsgID, header, true);

    note(from, QStringLiteral("Composition"));
    note(from, QStringLiteral("PhysicalExams"));
    // Five exams fill slots 0 to 4, each tagged by its Type_. The count must match the slots
    // filled below.
    c.PhysicalExams.Count = 5;
    // All five exams take their observation date and time from the same two columns.
    auto observed = [&](RDO_DATE& day, RDO_TIME& at) {
        date(day, referral, "ObservationDate");
        time(at, referral, "ObservationTime");
    };
    note(from, QStringLiteral("Pulse"));
    RPhysicalExamVO& pulseExam = c.PhysicalExams.Data[0];
    pulseExam.Type_ = kPulseExam;
    RPulseVO& pulse = pulseExam.PulseVO;
    pulse.Is_Pulse_Present = flag(referral, "Pulse_Present");
    pulse.PulseRate.Magnitude = entryNumber(column(referral, "Pulse_Rate_Mag"), QStringLiteral("Pulse_Rate_Mag"));
    // The magnitude comes from a column but the unit is fixed, as in the fixed quantities below.
    setKvText(pulse.PulseRate.Unit_, QStringLiteral("/min"));
    setCoded(pulse.Regularity, referral, "Pulse_Reg_N", "SNOMEDCT", "Pulse_Reg_C");
    setCoded(pulse.Volume, referral, "Pulse_Vol_N", "SNOMEDCT", "Pulse_Vol_C");
    setCoded(pulse.Character, referral, "Pulse_Char_N", "SNOMEDCT", "Pulse_Char_C");
    setKvText(pulse.ClinicalDescription, column(referral, "Pulse_ClinicalDescription"));
    setCoded(pulse.LocationOfMeasurement, referral, "Pulse_LOM_N", "SNOMEDCT", "Pulse_LOM_C");
    setCoded(pulse.Method, referral, "Pulse_Met_N", "SNOMEDCT", "Pulse_Met_C");
    observed(pulse.ObservationDate, pulse.ObservationTime);

    note(from, QStringLiteral("WaistHip"));
    RPhysicalExamVO& waistExam = c.PhysicalExams.Data[1];
    waistExam.Type_ = kWaistHipExam;
    fixedQuantity(waistExam.WaistHipVO.WaistCircumference, referral, "WaistHip_WC_Mag", "cm");
    fixedQuantity(waistExam.WaistHipVO.HipCircumference, referral, "WaistHip_HC_Mag", "cm");
    observed(waistExam.WaistHipVO.ObservationDate, waistExam.WaistHipVO.ObservationTime);

    note(from, QStringLiteral("HeightWeight"));
    RPhysicalExamVO& heightExam = c.PhysicalExams.Data[2];
    heightExam.Type_ = kHeightWeightExam;
    fixedQuantity(heightExam.HeightWeightVO.Height, referral, "HeightWeight_H_M", "cm");
    fixedQuantity(heightExam.HeightWeightVO.Weight, referral, "HeightWeight_W_M", "kg");
    observed(heightExam.HeightWeightVO.ObservationDate, heightExam.HeightWeightVO.ObservationTime);

    note(from, QStringLiteral("VitalSignsVO"));
    RPhysicalExamVO& vitalExam = c.PhysicalExams.Data[3];
    vitalExam.Type_ = kVitalSignsExam;
    RVitalSignsVO& vital = vitalExam.VitalSignsVO;
    fixedQuantity(vital.PulseRate, referral, "VS_PulseRate_M", "/min");
    fixedQuantity(vital.RespiratoryRate, referral, "VS_RespiratoryRate_M", "/min");
    fixedQuantity(vital.Temperature, referral, "VS_Temp_M", "C");
    setCoded(vital.TemperatureLocation, referral, "VS_TL_N", "SNOMEDCT", "VS_TL_C");
    observed(vital.ObservationDate, vital.ObservationTime);

    note(from, QStringLiteral("BloodPressure"));
    RPhysicalExamVO& pressureExam = c.PhysicalExams.Data[4];
    pressureExam.Type_ = kBloodPressureExam;
    RBloodPressureVO& pressure = pressureExam.BloodPressureVO;
    fixedQuantity(pressure.SystolicBP, referral, "BP_SBP_M", "mm Hg");
    fixedQuantity(pressure.DiastolicBP, referral, "BP_DBP_M", "mm Hg");
    setCoded(pressure.Position, referral, "BP_Pos_N", "SNOMEDCT", "BP_Pos_C");
    observed(pressure.ObservationDate, pressure.ObservationTime);
    note(from, QStringLiteral("END PhysicalExams "));

    note(from, QStringLiteral("ReferralID"));
    // The referral ID is the HID taken earlier, stored in the exchange values.
    setIdentifier(c.ReferralID, QStringLiteral("TAMIN"), v.taken_hid, QStringLiteral("TAMIN"), QStringLiteral("HID"));
    note(from, QStringLiteral("ReferralID  :  ") + v.taken_hid);

    RReferralInfoVO& info = c.ReferralInfo;
    date(info.ReferredDate, referral, "ReferredDate");
    time(info.ReferredTime, referral, "ReferredTime");
    setCoded(info.ReferredReason, referral, "N_ReferredReason", "thritaEHR.ReferredReason", "C_ReferredReason");
    setCoded(info.ReferredType, referral, "N_ReferredType", "thritaEHR.ReferredType", "C_ReferredType");
    setKvText(info.ReferredFacility.Name, column(referral, "ReferredFacility_Name"));
    // The facility the user names on the tab, which starts as the clinic's own.
    setIdentifier(info.ReferredFacility.ID, QStringLiteral("MOHME_IT"), column(referral, "ReferredFacility_ID"),
                  QStringLiteral("MOHME_IT"), QStringLiteral("Org_ID"));
    setCoded(info.ReferredFacility.Type_, referral, "ReferredFacility_N_Type_", "thritaEHR.organizationType",
             "ReferredFacility_C_Type_");
    note(from, QStringLiteral("ReferredProvider "));
    RHealthcareProviderVO& provider = info.ReferredProvider;
    setKvText(provider.FirstName, column(referral, "ReferredProvider_FN"));
    setKvText(provider.LastName, column(referral, "ReferredProvider_LN"));
    setCoded(provider.Specialty, referral, "ReferredProvider_NS", "thritaEHR.specialty", "ReferredProvider_CS");
    setIdentifier(provider.Identifier, QStringLiteral("Med_Council"), column(referral, "ReferredProvider_ID"),
                  QStringLiteral("Med_Council"), QStringLiteral("Med_ID"));
    setCoded(provider.Role, referral, "ReferredProvider_NR", "thritaEHR.healthcareProvider.role",
             "ReferredProvider_CR");
    setKvText(info.Description, column(referral, "Referred_descr"));

    note(from, QStringLiteral("CareAction "));
    // Each history block below holds exactly one entry built from the current referral record.
    c.CareAction.Count = 1;
    fillCareAction(c.CareAction.Data[0], referral);

    note(from, QStringLiteral("ClinicalFinding "));
    c.ClinicalFinding.Count = 1;
    RClinicalFindingGeneralVO& finding = c.ClinicalFinding.Data[0];
    // The case names its finding by SNOMEDCT with severity 1. Only the case sets the resolution
    // date and time.
    fillFinding(finding, referral, "SNOMEDCT", 1);
    date(finding.ResolutionDate, referral, "ClinicalFinding_R_Date");
    time(finding.ResolutionTime, referral, "ClinicalFinding_R_Time");

    note(from, QStringLiteral("AbuseHistory "));
    c.AbuseHistory.Count = 1;
    fillAbuse(c.AbuseHistory.Data[0], referral);

    note(from, QStringLiteral("PastMedicalHistory "));
    c.PastMedicalHistory.Count = 1;
    fillPastHistory(c.PastMedicalHistory.Data[0], referral);

    note(from, QStringLiteral("FamilyHistory "));
    c.FamilyHistory.Count = 1;
    fillFamilyHistory(c.FamilyHistory.Data[0], referral);

    note(from, QStringLiteral("Begin DrugeOrdered"));
    fillOrderedDrugs(c.DrugOrdered, from, drugs);

    note(from, QStringLiteral("DrugHistory"));
    c.DrugHistory.Count = 1;
    fillDrugHistory(c.DrugHistory.Data[0], referral, "snomedct");

    note(from, QStringLiteral("* AdverseReaction *"));
    c.AdverseReaction.Count = 1;
    fillAdverseReaction(c.AdverseReaction.Data[0], referral);

    note(from, QStringLiteral("Admission"));
    // The shared admission block is filled first, then its record number is overwritten with
    // selected_cp.
    fillAdmissionBlock(c.Admission, from, false, false);
    setKvText(c.Admission.MedicalRecordNumber, QString::number(v.selected_cp));

    fillInsuranceBlock(c.Insurance, from, true, false);

    // The diagnosis block is filled with 2 and a Persian label. The feedback passes 3 with its own
    // label.
    fillDiagnosisBlock(c.Diagnosis, from, 2, QStringLiteral("تشخیص نهایی ارجاع"));
}

void buildReferralFeedbackMessage(RReferralFeedbackMessageVO& message, const MessageSources& from, DataSet& referral,
                                  DataSet& drugs) {
    Clear(message);
    if (const QString refusal = orderedDrugsRefusal(drugs.recordCount()); !refusal.isEmpty())
        throw Error(refusal);
    // The header table comes from from.header with const cast away, because the column helpers
    // take a non-const DataSet.
    DataSet& h = *const_cast<DataSet*>(from.header);
    const ExchangeValues& v = from.values;
    const NationalIdentity& identity = from.identity;
    auto& c = message.Composition;

    note(from, QStringLiteral(" شروع بازخورد "));
    setKvText(message.xmlns, QLatin1String(kMinistryNamespace));
    fillPersonBlock(message.Person, *from.person);

    // The feedback names its own system ID and, on correction, reuses the stored UIDs.
    fillCaseHeader(message.MsgID, from, identity.feedbackSystemId);

    note(from, QStringLiteral("FollowupPlan"));
    setCoded(c.FollowupPlan.Type_, referral, "FollowupPlan_Type_N", "thritaEHR.FollowupPlanType",
             "FollowupPlan_Type_C");
    date(c.FollowupPlan.NextEncounterDate, referral, "FollowupPlan_NE_Date");
    time(c.FollowupPlan.NextEncounterTime, referral, "FollowupPlan_NE_Time");
    setQuantity(c.FollowupPlan.NextEncounter, referral, "FollowupPlan_NE_M", "FollowupPlan_NE_U");
    setKvText(c.FollowupPlan.Description, column(referral, "FollowupPlan_descr"));

    // The referral answered, as the default IDs name it.
    setIdentifier(c.ReferralID, v.default_id_assigner, v.default_id_value, v.default_id_issuer, v.default_id_type);

    note(from, QStringLiteral("CareAction "));
    c.CareAction.Count = 1;
    fillCareAction(c.CareAction.Data[0], referral);

    note(from, QStringLiteral("ClinicalFinding "));
    c.ClinicalFinding.Count = 1;
    fillFinding(c.ClinicalFinding.Data[0], referral, "ICD10", 3);

    note(from, QStringLiteral("AbuseHistory "));
    c.AbuseHistory.Count = 1;
    fillAbuse(c.AbuseHistory.Data[0], referral);

    note(from, QStringLiteral("*Admission"));
    RAdmissionVO& admission = c.Admission;
    // The admission date is the server date and the time is from.now, not values from the table.
    setTextDate(admission.AdmissionDate, from.serverDate, QStringLiteral("AdmissionDate"));
    setClock(admission.AdmissionTime, from.now);
    // The admission type and reason come from the header table h. The referring doctor comes from
    // the referral table and the attending doctor from h.
    setCoded(admission.AdmissionType, h, "N_AdmissionType", "thritaEHR.admissionType", "C_AdmissionType");
    setKvText(admission.MedicalRecordNumber, QString::number(v.selected_cp));
    setKvText(admission.Institute.Name, identity.instituteName);
    setIdentifier(admission.Institute.ID, QStringLiteral("MOHME_IT"), identity.facilityId, QStringLiteral("MOHME_IT"),
                  QStringLiteral("Org_ID"));
    setCoded(admission.ReasonForEncounter, h, "N_ReasonForEncounter", "ICPC2P", "C_ReasonForEncounter");
    setDoctor(admission.ReferringDoctor, column(referral, "ReferringDoctor_FN"), column(referral, "ReferringDoctor_LN"),
              column(referral, "ReferringDoctor_ID"));
    setCoded(admission.ReferringDoctor.Specialty, referral, "ReferringDoctor_NS", "thritaEHR.specialty",
             "ReferringDoctor_CS");
    setDoctor(admission.AttendingDoctor, column(h, "AttendingDoctor_FirstName"), column(h, "AttendingDoctor_LastName"),
              column(h, "AttendingDoctor_Identifier_ID"));
    setCoded(admission.AttendingDoctor.Specialty, h, "AttendingDoctor_N_Specialty", "thritaEHR.specialty",
             "AttendingDoctor_C_Specialty");
    // The ward name and its ward-type code are fixed texts. The name serves as both the ward's
    // name and the coded text's display.
    const QString ward = QStringLiteral("کلينيک درد");
    setKvText(admission.AdmissionWard.Name, ward);
    setCodedText(admission.AdmissionWard.Type_, QStringLiteral("524"), QStringLiteral("ThritaEHR.WardType"), ward);

    note(from, QStringLiteral("PastMedicalHistory "));
    c.PastMedicalHistory.Count = 1;
    fillPastHistory(c.PastMedicalHistory.Data[0], referral);

    note(from, QStringLiteral("FamilyHistory "));
    c.FamilyHistory.Count = 1;
    fillFamilyHistory(c.FamilyHistory.Data[0], referral);

    fillDiagnosisBlock(c.Diagnosis, from, 3, QStringLiteral("تشخيص بازخوراند"));

    // The drug-count check at the top keeps this within the limit.
    fillOrderedDrugs(c.DrugOrdered, from, drugs);

    fillInsuranceBlock(c.Insurance, from, true, false);

    note(from, QStringLiteral("DrugHistory"));
    c.DrugHistory.Count = 1;
    fillDrugHistory(c.DrugHistory.Data[0], referral, "snomedct");
}

// Follows the same sequence as the other builders: clear, refuse extra drugs, then person and case
// header. The dental table supplies the treatment, tooth diagnosis and history blocks.
void buildDentalMessage(RDentalCareMessageVO& message, const MessageSources& from, DataSet& dental, DataSet& drugs) {
    Clear(message);
    if (const QString refusal = orderedDrugsRefusal(drugs.recordCount()); !refusal.isEmpty())
        throw Error(refusal);
    const NationalIdentity& identity = from.identity;
    auto& c = message.Composition;

    note(from, QStringLiteral("Begin  SaveDentalCase    شروع ثبت دندانپزشکی "));
    setKvText(message.xmlns, QLatin1String(kMinistryNamespace));
    fillPersonBlock(message.Person, *from.person);
    fillCaseHeader(message.MsgID, from, identity.dentalSystemId);

    note(from, QStringLiteral("DentalTreatment"));
    c.DentalTreatment.Count = 1;
    RDentalTreatmentVO& treatment = c.DentalTreatment.Data[0];
    setKvText(treatment.Comment, column(dental, "DT_T_Comment"));
    // The treatment tooth reads the DT_ columns and the diagnosis tooth below reads DD_.
    setTooth(treatment.Tooth, dental, "DT");
    treatment.Treatment.Count = 1;
    RServiceDetailsVO& service = treatment.Treatment.Data[0];
    setQuantity(service.ServiceCount, dental, "DT_T_SC_M", "DT_T_SC_U");
    // Each contribution and charge takes its magnitude from the named column with the unit fixed
    // to Rial.
    auto rial = [&](RDO_QUANTITY& target, const char* name) {
        target.Magnitude = entryNumber(column(dental, name), QLatin1String(name));
        setKvText(target.Unit_, QStringLiteral("Rial"));
    };
    rial(service.BasicInsuranceContribution, "BasicInsuranceContribution");
    rial(service.PatientContribution, "PatientContribution");
    rial(service.TotalCharge, "TotalCharge");
    setCoded(service.Service, dental, "DT_T_NS", "CDT-FA", "DT_T_CS");
    date(service.StartDate, dental, "DT_T_SDate");
    time(service.StartTime, dental, "DT_T_STime");
    date(service.EndDate, dental, "DT_T_EDate");
    time(service.EndTime, dental, "DT_T_ETime");
    setCoded(service.ServiceType, dental, "DT_T_N_ST", "thritaEHR.serviceType", "DT_T_C_ST");
    setDoctor(service.ServiceProvider, column(dental, "DT_T_SP_FN"), column(dental, "DT_T_SP_LN"),
              column(dental, "DT_T_SP_ID"));
    setCoded(service.ServiceProvider.Specialty, dental, "DT_T_SP_NS", "thritaEHR.specialty", "DT_T_SP_CS");
    setCoded(service.ServiceProvider.Role, dental, "DT_T_SP_NR", "thritaEHR.healthcareProvider.role", "DT_T_SP_CR");

    note(from, QStringLiteral("DentalDiagnosis"));
    c.DentalDiagnosis.Count = 1;
    RDentalDiagnosisVO& dentalDiagnosis = c.DentalDiagnosis.Data[0];
    setTooth(dentalDiagnosis.Tooth, dental, "DD");
    setKvText(dentalDiagnosis.Comment, column(dental, "DD_Coment"));
    dentalDiagnosis.Diagnosis.Count = 1;
    RDiagnosisVO& toothDiagnosis = dentalDiagnosis.Diagnosis.Data[0];
    setCoded(toothDiagnosis.Diagnosis, dental, "DD_D_ND", "ICD10", "DD_D_CD");
    setKvText(toothDiagnosis.Comment, column(dental, "DD_D_Comment"));
    setCoded(toothDiagnosis.Status, dental, "DD_D_NS", "thritaEHR.daignosis.status", "DD_D_CS");
    date(toothDiagnosis.DiagnosisDate, dental, "DD_D_DDate");
    time(toothDiagnosis.DiagnosisTime, dental, "DD_D_DTime");
    setCoded(toothDiagnosis.Severity.Symbol, dental, "DD_D_S_N_Sym", "thritaEHR.ordinalTerm", "DD_D_S_C_Sym");
    // The diagnosis severity value is fixed at 4. Only the symbol comes from the table.
    toothDiagnosis.Severity.Value = 4;

    note(from, QStringLiteral("AbuseHistory"));
    c.AbuseHistory.Count = 1;
    // This block sets no AbuseDuration, unlike fillAbuse.
    RAbuseHistoryVO& abuse = c.AbuseHistory.Data[0];
    setCoded(abuse.SubstanceType, dental, "AbuseHistory_ST_N", "snomedct", "AbuseHistory_ST_C");
    setQuantity(abuse.AmountOfAbuse, dental, "AbuseHistory_AOA_M", "AbuseHistory_AOA_U");
    date(abuse.StartDate, dental, "AbuseHistory_S_Date");
    date(abuse.QuitDate, dental, "AbuseHistory_Q_Date");

    RAdmissionVO& admission = c.Admission;
    // FullName is rebuilt from the first and last names that fillAdmissionBlock set just before,
    // so this must run after it.
    fillAdmissionBlock(admission, from, false, true);
    setKvText(admission.MedicalRecordNumber, QString::number(from.values.selected_cp));
    setKvText(admission.AttendingDoctor.FullName, kvQString(admission.AttendingDoctor.FirstName) + QLatin1Char(' ') +
                                                      kvQString(admission.AttendingDoctor.LastName));
    // The institute type and the country are fixed codes and texts. The area divisions below come
    // from the identity.
    setCodedText(admission.Institute.Type_, QStringLiteral("32"), QStringLiteral("thritaEHR.organizationType"),
                 QStringLiteral("درمانگاه"));
    RHighLevelAreaVO& area = admission.Institute.Location;
    setCodedText(area.Country, QStringLiteral("IR"), QStringLiteral("ISO_3166-1"),
                 QStringLiteral("Iran, Islamic Republic of"));
    setDivision(area.Province, identity.province);
    setDivision(area.City, identity.city);
    setDivision(area.Town, identity.town);
    setDivision(area.District, identity.district);

    note(from, QStringLiteral("PastMedicalHistory"));
    c.PastMedicalHistory.Count = 1;
    fillPastHistory(c.PastMedicalHistory.Data[0], dental);

    note(from, QStringLiteral("FamilyHistory"));
    c.FamilyHistory.Count = 1;
    fillFamilyHistory(c.FamilyHistory.Data[0], dental);

    fillDiagnosisBlock(c.Diagnosis, from, 2, QStringLiteral("تشخيص نهايي دندان 1"));
    fillOrderedDrugs(c.DrugOrdered, from, drugs);
    // Here the insurance list is given one entry filled directly. The case and feedback pass the
    // whole list to fillInsuranceBlock.
    c.Insurance.Count = 1;
    fillInsuranceBlock(c.Insurance.Data[0], from, true, true);

    note(from, QStringLiteral("DrugHistory"));
    c.DrugHistory.Count = 1;
    fillDrugHistory(c.DrugHistory.Data[0], dental, "SNOMEDCT");

    note(from, QStringLiteral("AdverseReaction"));
    c.AdverseReaction.Count = 1;
    fillAdverseReaction(c.AdverseReaction.Data[0], dental);
}

// Gives nullopt unless the national code has exactly 10 characters after trimming. The untrimmed
// code is what gets sent. The birth date joins year, month and day with slashes as arg prints
// them: 1370, 5 and 3 give "1370/5/3".
std::optional<QString> referredPersonParam(const LoginSession& session, const RPersonInfoVO& person,
                                           const QString& referralId) {
    const QString nationalCode = kvQString(person.Nationalcode);
    if (nationalCode.trimmed().size() != 10)
        return std::nullopt;
    const QString birth = QStringLiteral("%1/%2/%3")
                              .arg(person.BirthDate.Year)
                              .arg(person.BirthDate.Month)
                              .arg(person.BirthDate.Day);
    return session.withPrefix({kvQString(person.FirstName), kvQString(person.LastName),
                               kvQString(person.Father_FirstName), nationalCode, kvQString(person.MobileNumber),
                               kvQString(person.HomeTel), birth, QStringLiteral("unid"), kvQString(person.FullAddress),
                               QStringLiteral("insert from sepas GetReferralPatientRecord hid ") + referralId});
}

// A fixed Persian notice for when the referred person's details do not come back.
QString referredPersonRefusal() {
    return QStringLiteral(" اگر شماره  یکبار بازخورد خورده باشد دیگر مشخصات ظاهر نمی شود ");
}

// Builds a header line and then six person fields, each ended by "\n\r" (LF before CR). Empty
// fields still produce their own line.
QString referredPersonMessage(const RPersonInfoVO& person) {
    const QString br = QStringLiteral("\n\r");
    QString text = QStringLiteral("GetReferralPatientRecord ") + br;
    for (const KvText* part : {&person.FirstName, &person.LastName, &person.Father_FirstName, &person.Nationalcode,
                               &person.MobileNumber, &person.HomeTel})
        text += kvQString(*part) + br;
    return text;
}

// Gives "<referralId> HH:mm:ss", a "\n\r" break, and then the national code, first name, last name
// and birth year joined by " - ". For example: "<referralId> 14:05:09\n\r<code> - <first> - <last>
// - 1370".
QString referredPersonSummary(const RPersonInfoVO& person, const QString& referralId, const QTime& now) {
    return referralId + QLatin1Char(' ') + now.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("\n\r") +
           QStringList{kvQString(person.Nationalcode), kvQString(person.FirstName), kvQString(person.LastName),
                       QString::number(person.BirthDate.Year)}
               .join(QStringLiteral(" - "));
}

} // namespace kv
