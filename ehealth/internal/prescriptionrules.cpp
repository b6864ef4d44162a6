/*
 * Turns the exchange window's data set rows into national message structures: medication,
 * laboratory and imaging prescriptions, patient bills, bill summaries and death certificates. It
 * also builds the positional parameter strings used to store those rows through the session. Each
 * build function clears its message and checks row counts against MAXLEN. It then fills the shared
 * blocks (person, message identifier, admission, insurance, diagnosis) from MessageSources and
 * walks its row set by 1-based record number. Text is parsed strictly: dates and times must match
 * fixed forms and numbers must convert, or a ConversionError naming the field is thrown. The
 * optional log in MessageSources collects a readable trace of what was written.
 */
#include "ehealth/internal/prescriptionrules.h"

#include "core/base/errors.h"
#include "core/data/dataset.h"
#include "core/session/session.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace kv {

namespace {

void note(const MessageSources& from, const QString& line) {
    // The log is optional; with a null pointer the line is dropped.
    if (from.log)
        *from.log << line;
}

// A column of the current row; empty when the answer did not carry it.
QString text(const DataSet& table, const QString& column) {
    // A missing column yields an empty string instead of failing, so the same fill code works on
    // answers that lack optional columns.
    return table.hasField(column) ? table.value(column) : QString();
}
QString text(const DataSet& table, const char* column) {
    return text(table, QString::fromLatin1(column));
}

// A coded value of the header: its code column, the terminology, its name (lookup) column.
void headerCode(RDO_CODED_TEXT& target, const DataSet& header, const char* code, const QString& terminology,
                const char* name) {
    // Code and name come from the header's current row. If either column is absent it arrives as
    // an empty string, and the coded value is still set.
    setCodedText(target, text(header, code), terminology, text(header, name));
}

// A row's coded value with neither code nor name is left absent, terminology and all.
void setRowCode(RDO_CODED_TEXT& target, const QString& code, const QString& terminology, const QString& value) {
    // Whitespace-only text counts as empty on both sides. A row with code "  " and an empty name
    // leaves the target exactly as Clear left it.
    if (!code.trimmed().isEmpty() || !value.trimmed().isEmpty())
        setCodedText(target, code, terminology, value);
}

QString codedLine(const RDO_CODED_TEXT& value) {
    // Name, then code, separated by one space; used only for log lines.
    return kvQString(value.Value) + QLatin1Char(' ') + kvQString(value.Coded_string);
}

void setPersonCode(RDO_CODED_TEXT& target, const DataSet& row, const QString& prefix) {
    // The prefix selects a column family, so the terminology comes from the row rather than a
    // constant. For example, prefix Gender reads Gender_Coded_string, Gender_Terminology_id and
    // Gender_Value.
    auto column = [&](const char* part) { return text(row, prefix + QLatin1String(part)); };
    setCodedText(target, column("_Coded_string"), column("_Terminology_id"), column("_Value"));
}

int wholeNumber(const QString& text, const QString& field, int maximum) {
    bool ok = false;
    // After trimming, only an integer from 0 to maximum is accepted. Empty text, fractions,
    // negatives and values above maximum all throw with the field name. For example, " 7 " gives
    // 7, while "13" with maximum 12 throws.
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0 || value > maximum)
        throw ConversionError(QStringLiteral("%1: '%2' is not a valid number").arg(field, text));
    return value;
}

} // namespace

QString senderRefusal(const NationalIdentity& identity) {
    const std::pair<const char*, QString> keys[] = {{"FacilityID", identity.facilityId},
                                                    {"SystemID", identity.systemId},
                                                    {"CommitterNationalCode", identity.committerNationalCode},
                                                    {"InstituteName", identity.instituteName}};
    // The four sender keys are checked in this fixed order, and the first non-empty refusal from
    // identityRefusal is returned. An empty result means none of them refused.
    for (const auto& [key, value] : keys)
        if (const QString refusal = identityRefusal(QLatin1String(key), value); !refusal.isEmpty())
            return refusal;
    return {};
}

void setTextDate(RDO_DATE& target, const QString& value, const QString& field) {
    // The pattern is compiled once. It fixes only the digit counts (four, two, two); the values
    // are stored as captured. For example, "1402/05/10" gives year 1402, month 5, day 10, while
    // "1402/5/10" throws.
    static const QRegularExpression form(QStringLiteral("^([0-9]{4})/([0-9]{2})/([0-9]{2})$"));
    const auto match = form.match(value);
    if (!match.hasMatch())
        throw ConversionError(QStringLiteral("%1: '%2' is not a date of the form 1402/05/10").arg(field, value));
    target.Year = uint16_t(match.captured(1).toInt());
    target.Month = uint8_t(match.captured(2).toInt());
    target.Day = uint8_t(match.captured(3).toInt());
}

void setTextTime(RDO_TIME& target, const QString& value, const QString& field, bool withSeconds) {
    // Seconds are optional in the pattern. When withSeconds is false they are zeroed even if
    // given. When it is true but seconds are absent, the empty capture converts to 0, so "09:30"
    // gives 09:30:00.
    static const QRegularExpression form(QStringLiteral("^([0-9]{2}):([0-9]{2})(?::([0-9]{2}))?$"));
    const auto match = form.match(value);
    if (!match.hasMatch())
        throw ConversionError(QStringLiteral("%1: '%2' is not a time of the form 09:30:00").arg(field, value));
    target.Hour = uint8_t(match.captured(1).toInt());
    target.Minute = uint8_t(match.captured(2).toInt());
    target.Second = withSeconds ? uint8_t(match.captured(3).toInt()) : 0;
}

void setSlashDate(RDO_DATE& target, const QString& value, const QString& field) {
    // Looser than setTextDate: parts may have any number of digits, and wholeNumber checks the
    // ranges instead. "1402/5/9" is accepted here, and "1402/13/01" throws on the month. Exactly
    // three slash-separated parts are required.
    const QStringList parts = value.split(u'/');
    if (parts.size() != 3)
        throw ConversionError(QStringLiteral("%1: '%2' is not a date").arg(field, value));
    target.Year = uint16_t(wholeNumber(parts[0], field, 65535));
    target.Month = uint8_t(wholeNumber(parts[1], field, 12));
    target.Day = uint8_t(wholeNumber(parts[2], field, 31));
}

void setClock(RDO_TIME& target, const QTime& now) {
    // Copies the given clock. Callers pass from.now, so every block of one message carries the
    // same instant.
    target.Hour = uint8_t(now.hour());
    target.Minute = uint8_t(now.minute());
    target.Second = uint8_t(now.second());
}

void fillPersonBlock(RPersonInfoVO& person, const DataSet& row) {
    setKvText(person.FirstName, text(row, "Person_FirstName"));
    setKvText(person.LastName, text(row, "Person_LastName"));
    setKvText(person.Nationalcode, text(row, "Person_NationalCode"));
    setPersonCode(person.MaritalStatus, row, QStringLiteral("MaritalStatus"));
    setPersonCode(person.Nationality, row, QStringLiteral("Nationality"));
    // Year, month and day must each be whole numbers. A missing or blank part throws, while the
    // text fields above may be empty. Month and day are limited only to 0..255 here, not to
    // calendar ranges.
    person.BirthDate.Year = uint16_t(wholeNumber(text(row, "BirthDate_Year"), QStringLiteral("BirthDate_Year"), 65535));
    person.BirthDate.Month = uint8_t(wholeNumber(text(row, "BirthDate_Month"), QStringLiteral("BirthDate_Month"), 255));
    person.BirthDate.Day = uint8_t(wholeNumber(text(row, "BirthDate_Day"), QStringLiteral("BirthDate_Day"), 255));
    setKvText(person.Father_FirstName, text(row, "Father_FirstName"));
    setKvText(person.PostalCode, text(row, "PostalCode"));
    setPersonCode(person.Gender, row, QStringLiteral("Gender"));
    setPersonCode(person.Job, row, QStringLiteral("Job"));
    setKvText(person.FullAddress, text(row, "FullAddress"));
    setKvText(person.IDCardNumber, text(row, "IDCardNumber"));
    setKvText(person.HomeTel, text(row, "HomeTel"));
    setKvText(person.MobileNumber, text(row, "MobileNumber"));
    setPersonCode(person.EducationLevel, row, QStringLiteral("EducationLevel"));
}

void fillMessageHeader(RMessageIdentifierVO& id, const MessageSources& from, bool correctionAllowed) {
    // IS_Queriable is always true. The three identifiers come from the sender identity, each with
    // a fixed assigner, issuer and type.
    id.IS_Queriable = true;
    setIdentifier(id.SystemID, QStringLiteral("MOHME_IT"), from.identity.systemId, QStringLiteral("MOHME_IT"),
                  QStringLiteral("System_ID"));
    setIdentifier(id.HealthCareFacilityID, QStringLiteral("MOHME_IT"), from.identity.facilityId,
                  QStringLiteral("MOHME_IT"), QStringLiteral("Org_ID"));
    setIdentifier(id.Committer.Identifier, QStringLiteral("National_Org_Civil_Reg"),
                  from.identity.committerNationalCode, QStringLiteral("National_Org_Civil_Reg"),
                  QStringLiteral("National_Code"));
    note(from, QStringLiteral("MsgID"));
    note(from, QStringLiteral("MsgID   SystemID :  ") + from.identity.systemId);
    note(from, QStringLiteral("MsgID   HealthCareFacilityID :  ") + from.identity.facilityId);
    // Both conditions must hold. Only then are the patient and composition UIDs from the earlier
    // send copied in; otherwise they stay as Clear left them. Callers pass false for message kinds
    // that never reuse them.
    if (correctionAllowed && from.correction) {
        setKvText(id.PatientUID, from.values.default_patient_uid);
        setKvText(id.CompositionUID, from.values.default_composition_uid);
        note(from, QString());
        note(from, QStringLiteral(" اصلاح پکت    update paket  "));
        note(from, QStringLiteral("CompositionUID : ") + from.values.default_composition_uid);
        note(from, QStringLiteral("PatientUID : ") + from.values.default_patient_uid);
    } else {
        note(from, QStringLiteral(" پکت جدید    New paket  "));
    }
    note(from, QStringLiteral("Committer   Identifier ID :  ") + from.identity.committerNationalCode);
}

void fillAdmissionBlock(RAdmissionVO& admission, const MessageSources& from, bool arrivalMode, bool reasonForEncounter) {
    // Needs from.header. from.person may be null, in which case the medical record number is
    // empty. The admission date is the server date, which must be in YYYY/MM/DD form, and the time
    // is from.now. The two flags add the arrival-mode and reason-for-encounter codes only when
    // set.
    const DataSet& h = *from.header;
    setTextDate(admission.AdmissionDate, from.serverDate, QStringLiteral("AdmissionDate"));
    setClock(admission.AdmissionTime, from.now);
    headerCode(admission.AdmissionType, h, "C_AdmissionType", QStringLiteral("thritaEHR.admissionType"),
               "N_AdmissionType");
    if (arrivalMode)
        headerCode(admission.ArrivalMode.Coding, h, "C_ArrivalMode", QStringLiteral("thritaEHR"), "N_ArrivalMode");
    if (reasonForEncounter)
        headerCode(admission.ReasonForEncounter, h, "C_ReasonForEncounter", QStringLiteral("ICPC2P"),
                   "N_ReasonForEncounter");
    setKvText(admission.MedicalRecordNumber, from.person ? text(*from.person, "cp") : QString());
    setKvText(admission.Institute.Name, from.identity.instituteName);
    setIdentifier(admission.Institute.ID, QStringLiteral("MOHME_IT"), from.identity.facilityId,
                  QStringLiteral("MOHME_IT"), QStringLiteral("Org_ID"));
    RHealthcareProviderVO& doctor = admission.AttendingDoctor;
    setKvText(doctor.FirstName, text(h, "AttendingDoctor_FirstName"));
    setKvText(doctor.LastName, text(h, "AttendingDoctor_LastName"));
    setIdentifier(doctor.Identifier, QStringLiteral("Med_Council"), text(h, "AttendingDoctor_Identifier_ID"),
                  QStringLiteral("Med_Council"), QStringLiteral("Med_ID"));
    headerCode(doctor.Specialty, h, "AttendingDoctor_C_Specialty", QStringLiteral("thritaEHR.specialty"),
               "AttendingDoctor_N_Specialty");
    headerCode(doctor.Role, h, "AttendingDoctor_C_Role", QStringLiteral("thritaEHR.healthcareProvider.role"),
               "AttendingDoctor_N_Role");
    note(from, QStringLiteral("Composition"));
    note(from, QStringLiteral("AdmissionDate  :  ") + from.serverDate);
    note(from, QStringLiteral("AdmissionType  :  ") + codedLine(admission.AdmissionType));
    note(from, QStringLiteral("MedicalRecordNumber  :  ") + kvQString(admission.MedicalRecordNumber));
    note(from, QStringLiteral("Institute  Name  :  ") + from.identity.instituteName);
    note(from, QStringLiteral("AttendingDoctor"));
    note(from, QStringLiteral("Identifier.ID  :  ") + text(h, "AttendingDoctor_Identifier_ID"));
}

void fillInsuranceBlock(RInsuranceVO& insurance, const MessageSources& from, bool withExpiry, bool correctionAllowed) {
    // Insurer and insurance box come from the stored values, not the header. With withExpiry,
    // insurance_expiry_text must parse as three slash-separated whole numbers, or a
    // ConversionError is thrown.
    const ExchangeValues& v = from.values;
    setCodedText(insurance.Insurer, v.insurer_code, QStringLiteral("thritaEHR.Insurer"), v.insurer_name);
    setCodedText(insurance.InsuranceBox, v.insurer_box_code, QStringLiteral("thritaEHR.InsuranceBox"),
                 v.insurer_box_name);
    setKvText(insurance.InsuredNumber, v.insured_number);
    if (withExpiry)
        setSlashDate(insurance.InsuranceExpirationDate, v.insurance_expiry_text, QStringLiteral("InsuranceExpirationDate"));
    note(from, QStringLiteral("Insurance"));
    note(from, QStringLiteral("Insurer  :  ") + v.insurer_name + QLatin1Char(' ') + v.insurer_code);
    note(from, QStringLiteral("InsuredNumber  :  ") + v.insured_number);
    // On a correction, SHEBAD carries the identifier stored from the earlier send. Otherwise it
    // carries the taken HID with fixed assigner, issuer and type.
    if (correctionAllowed && from.correction) {
        setIdentifier(insurance.SHEBAD, v.default_id_assigner, v.default_id_value, v.default_id_issuer,
                      v.default_id_type);
        note(from, QStringLiteral("update_paket  SHEBAD  :  ") + v.default_id_value);
    } else {
        setIdentifier(insurance.SHEBAD, QStringLiteral("TAMIN"), v.taken_hid, QStringLiteral("TAMIN"),
                      QStringLiteral("HID"));
        note(from, QStringLiteral("new_paket  SHEBAD  :  ") + v.taken_hid);
    }
}

void fillPrescriber(RProviderInfoVO& prescriber, const DataSet& h) {
    // Reads the same header columns as the admission block's attending doctor, so the prescriber
    // and the doctor always agree.
    setKvText(prescriber.FirstName, text(h, "AttendingDoctor_FirstName"));
    setKvText(prescriber.LastName, text(h, "AttendingDoctor_LastName"));
    setIdentifier(prescriber.Identifier, QStringLiteral("Med_Council"), text(h, "AttendingDoctor_Identifier_ID"),
                  QStringLiteral("Med_Council"), QStringLiteral("Med_ID"));
}

void fillDiagnosisBlock(RDiagnosisVOArray& diagnosis, const MessageSources& from, int severity,
                        const QString& fixedComment) {
    // Always writes exactly one diagnosis. A non-empty fixedComment replaces the header's
    // Diagnosis_comment. The header's sdate and stime must be YYYY/MM/DD and HH:MM; seconds are
    // dropped. severity is stored as given.
    const DataSet& h = *from.header;
    diagnosis.Count = 1;
    RDiagnosisVO& d = diagnosis.Data[0];
    setKvText(d.Comment, fixedComment.isEmpty() ? text(h, "Diagnosis_comment") : fixedComment);
    headerCode(d.Diagnosis, h, "C_Diagnosis", QStringLiteral("ICD10"), "N_Diagnosis");
    setTextDate(d.DiagnosisDate, text(h, "sdate"), QStringLiteral("تاریخ تشخیص"));
    setTextTime(d.DiagnosisTime, text(h, "stime"), QStringLiteral("ساعت تشخیض"), false);
    headerCode(d.Severity.Symbol, h, "C_Severity", QStringLiteral("thritaEHR.OrdinalTerm"), "N_Severity");
    d.Severity.Value = severity;
    headerCode(d.Status, h, "C_Status", QStringLiteral("thritaEHR.daignosis.status"), "N_Status");
    note(from, QStringLiteral("Diagnosis"));
    note(from, QStringLiteral("Diagnosis  :  ") + codedLine(d.Diagnosis));
}

void fillMedicationOrders(RMedicationPrescriptionRowVOArray& orders, DataSet& drugs, DataSet& items, QStringList* log) {
    // log may be null, in which case nothing is traced.
    auto logLine = [log](const QString& line) {
        if (log)
            *log << line;
    };
    // Throws before any order is written if there are more than MAXLEN drug rows, so the uint8_t
    // count below always holds the real number.
    if (drugs.recordCount() > MAXLEN)
        throw Error(QStringLiteral(" بیش از %1 قلم دارو در یک نسخه فرستاده نمی شود ").arg(MAXLEN));
    logLine(QStringLiteral("Begin  Drug"));
    orders.Count = uint8_t(drugs.recordCount());
    for (int n = 0; n < drugs.recordCount(); ++n) {
        // setRecNo is 1-based, hence n + 1. The drug set is left on its last record.
        drugs.setRecNo(n + 1);
        RMedicationPrescriptionRowVO& order = orders.Data[n];
        auto value = [&](const char* column) { return text(drugs, column); };
        logLine(QString());
        logLine(QStringLiteral("vo  :  ") + QString::number(n));
        // Each optional code is written only when its name column is non-empty. A code with no
        // name is left out entirely.
        if (!value("N_AsNeeded").isEmpty())
            setCodedText(order.AsNeeded.Coding, value("C_asNeeded"), QStringLiteral("ICD10"), value("N_AsNeeded"));
        if (!value("N_Priority").isEmpty())
            setCodedText(order.Priority, value("C_Priority"), QStringLiteral("SNOMEDCT"), value("N_Priority"));
        if (!value("N_ReasonCode").isEmpty())
            setCodedText(order.ReasonCode.Coding, value("C_ReasonCode"), QStringLiteral("ICD10"), value("N_ReasonCode"));
        setKvText(order.PatientInstruction, value("PatientInstruction"));

        // The compound items of this row; one item alone is no compound.
        items.setFilter(Filter::eq(QStringLiteral("id_hdr"), value("vo")));
        items.setFiltered(true);
        if (items.recordCount() > MAXLEN)
            throw Error(QStringLiteral(" بیش از %1 جزء برای داروی ردیف %2 فرستاده نمی شود ").arg(MAXLEN).arg(value("vo")));
        // With 0 or 1 items the order carries no ingredients, only its product code. With 3 items,
        // Ingredient.Count is 3, and each amount and maximum is sent in mg, whatever the row says.
        if (items.recordCount() >= 2) {
            logLine(QStringLiteral(" شروع داروی ترکیبی "));
            order.Ingredient.Count = uint8_t(items.recordCount());
            for (int k = 0; k < items.recordCount(); ++k) {
                items.setRecNo(k + 1);
                RIngredientVO& part = order.Ingredient.Data[k];
                auto item = [&](const char* column) { return text(items, column); };
                setCodedText(part.Item.Coding, item("cs"), QStringLiteral("eRx"), item("ns"));
                setCodedText(part.Role, item("C_Role"), QStringLiteral("SNOMEDCT"), item("N_Role"));
                // A blank tedad or AmountMax becomes 0 through entryNumber; non-numeric text
                // throws with the column name.
                part.Amount.Magnitude = entryNumber(item("tedad"), QStringLiteral("tedad"));
                setKvText(part.Amount.Unit_, QStringLiteral("mg"));
                part.AmountMax.Magnitude = entryNumber(item("AmountMax"), QStringLiteral("AmountMax"));
                setKvText(part.AmountMax.Unit_, QStringLiteral("mg"));
                logLine(QString::number(k));
                logLine(QStringLiteral("Ingredient.Item.Coding  :  ") + item("ns") + QLatin1Char(' ') + item("cs"));
            }
            logLine(QStringLiteral(" پایان داروی ترکیبی "));
        }
        const QString cs = value("cs");
        // Only this one product code switches the terminology; every other product code is sent
        // under eRx.
        setCodedText(order.ProductCode, cs,
                     cs == QLatin1String("1000000000") ? QStringLiteral("thritaEHR") : QStringLiteral("eRx"),
                     value("ns"));
        logLine(QStringLiteral("ProductCode  :  ") + value("ns") + QLatin1Char(' ') + cs);
        if (!value("N_Frequency").isEmpty())
            setCodedText(order.Frequency, value("C_Frequency"), QStringLiteral("SNOMEDCT"), value("N_Frequency"));
        if (!value("N_Route").isEmpty())
            setCodedText(order.Route, value("C_Route"), QStringLiteral("SNOMEDCT"), value("N_Route"));
        setKvText(order.Description, value("Description"));
        // The total amount takes the drug row's own unit_ column, unlike the ingredient amounts,
        // which are fixed to mg.
        order.TotalNumber.Magnitude = entryNumber(value("tedad"), QStringLiteral("tedad"));
        setKvText(order.TotalNumber.Unit_, value("unit_"));
        logLine(QStringLiteral("TotalNumber  Unit :  ") + value("unit_") + QStringLiteral("  Magnitude : ") +
                value("tedad"));
    }
    logLine(QStringLiteral("END  Drug"));
}

void buildMedicationMessage(RMedicationPrescriptionsMessageVO& message, const MessageSources& from, DataSet& drugs,
                            DataSet& items) {
    // Clearing first means every field not set below stays empty. The call order matters only for
    // the log trace. Needs from.person and from.header.
    Clear(message);
    note(from, QStringLiteral("  "));
    note(from, QStringLiteral(" شروع ثبت نسخه  دارو "));
    note(from, QStringLiteral("Person"));
    fillPersonBlock(message.Person, *from.person);
    note(from, QStringLiteral("FirstName  :  ") + kvQString(message.Person.FirstName));
    note(from, QStringLiteral("LastName  :  ") + kvQString(message.Person.LastName));
    note(from, QStringLiteral("NationalCode  :  ") + kvQString(message.Person.Nationalcode));
    // Medication passes correctionAllowed = true to both the identifier and insurance blocks, so a
    // correction reuses the earlier UIDs and SHEBAD.
    fillMessageHeader(message.MsgID, from, true);
    RMedicationPrescriptionsCompositionVO& c = message.Composition;
    fillAdmissionBlock(c.Admission, from, true, true);
    fillInsuranceBlock(c.Insurance, from, true, true);
    RMedicationPrescriptionsVO& p = c.MedicationPrescriptions;
    fillPrescriber(p.Prescriber, *from.header);
    // The prescription ID is the taken HID, even when correcting.
    setKvText(p.ePrescriptionID, from.values.taken_hid);
    setTextDate(p.IssueDate, from.serverDate, QStringLiteral("IssueDate"));
    setClock(p.IssueTime, from.now);
    fillMedicationOrders(p.Orders, drugs, items, from.log);
    setTextDate(p.ExpiryDate, text(*from.header, "ExpiryDate_Prescription"), QStringLiteral("تاریخ انتقضای نسخه"));
    // Repeats must be a whole number from 0 to 255. A blank value throws rather than defaulting.
    p.Repeats = wholeNumber(text(*from.header, "Repeats"), QStringLiteral("تکرار"), 255);
    fillDiagnosisBlock(c.Diagnosis, from, 3);
}

namespace {

void setIssueDateTime(RDO_DATE_TIME& target, const MessageSources& from) {
    // The date comes from the server date, which must be YYYY/MM/DD, and the time from from.now.
    // Both are merged into one date-time value.
    RDO_DATE day{};
    setTextDate(day, from.serverDate, QStringLiteral("IssueDateTime"));
    target.Year = day.Year;
    target.Month = day.Month;
    target.Day = day.Day;
    target.Hour = from.now.hour();
    target.Minute = from.now.minute();
    target.Second = from.now.second();
}

void checkRowCount(const DataSet& rows, const QString& what) {
    // Only an upper bound is checked; zero rows pass and give an empty order list.
    if (rows.recordCount() > MAXLEN)
        throw Error(QStringLiteral(" بیش از %1 قلم %2 در یک نسخه فرستاده نمی شود ").arg(MAXLEN).arg(what));
}

} // namespace

void buildImagingMessage(RImagingPrescriptionsMessageVO& message, const MessageSources& from, DataSet& rows) {
    // Imaging never reuses earlier UIDs or SHEBAD: both correction flags are false here, and no
    // insurance expiry is sent.
    Clear(message);
    checkRowCount(rows, QStringLiteral("تصویر برداری"));
    note(from, QString());
    note(from, QStringLiteral("  شروع ثبت نسخه تصویر برداری  "));
    fillPersonBlock(message.Person, *from.person);
    fillMessageHeader(message.MsgID, from, false);
    RImagingPrescriptionCompositionVO& c = message.Composition;
    fillAdmissionBlock(c.Admission, from, false, false);
    fillInsuranceBlock(c.Insurance, from, false, false);
    RImagingPrescriptionsVO& p = c.ServicePrescriptions;
    note(from, QStringLiteral(" ServicePrescriptions "));
    setKvText(p.Note, QStringLiteral("نسخه تصویر برداری"));
    headerCode(p.Priority, *from.header, "C_Priority", QStringLiteral("SNOMEDCT"), "N_Priority");
    fillPrescriber(p.Prescriber, *from.header);
    setIssueDateTime(p.IssueDateTime, from);
    setIdentifier(p.ePrescriptionID, QStringLiteral("TAMIN"), from.values.taken_hid, QStringLiteral("TAMIN"),
                  QStringLiteral("HID"));
    note(from, QStringLiteral(" لیست تصویر برداری "));
    // The row count has already been checked against MAXLEN, so the uint8_t cast keeps the real
    // count.
    p.Orders.Count = uint8_t(rows.recordCount());
    for (int n = 0; n < rows.recordCount(); ++n) {
        rows.setRecNo(n + 1);
        RImagingPrescriptionRowVO& order = p.Orders.Data[n];
        auto value = [&](const char* column) { return text(rows, column); };
        note(from, QString::number(n));
        setCodedText(order.Service, value("cs"), QStringLiteral("ThritaEHR"), value("ns"));
        note(from, QStringLiteral("Service  :  ") + value("cs") + QStringLiteral(" : ") + value("ns"));
        // Each row gets exactly one service detail and one anatomical location. Their codes stay
        // absent when both code and name are blank, but the counts are still 1.
        order.ServiceDetail.Count = 1;
        setRowCode(order.ServiceDetail.Data[0].Coding, value("C_ServiceDetail"), QStringLiteral("SNOMEDCT"),
                     value("N_ServiceDetail"));
        order.AnatomicalLocation.Count = 1;
        setRowCode(order.AnatomicalLocation.Data[0].BodySite, value("C_BodySite"), QStringLiteral("SNOMEDCT"),
                     value("N_BodySite"));
        setRowCode(order.AnatomicalLocation.Data[0].Laterality, value("C_Laterality"), QStringLiteral("SNOMEDCT"),
                     value("N_Laterality"));
        setKvText(order.Note, value("Note"));
        setKvText(order.PatientInstruction, value("PatientInstruction"));
    }
    // The expiry date is read from the header after all rows are written, so a bad date throws
    // with the orders already filled.
    setTextDate(p.ExpiryDate, text(*from.header, "ExpiryDate_Prescription"), QStringLiteral("تاریخ انتقضای نسخه"));
    fillDiagnosisBlock(c.Diagnosis, from, 1);
}

void buildLaboratoryMessage(RLaboratoryPrescriptionsMessageVO& message, const MessageSources& from, DataSet& rows) {
    // Unlike imaging, the identifier and insurance follow the correction flag. The diagnosis is
    // filled before the admission, so its log lines come first.
    Clear(message);
    checkRowCount(rows, QStringLiteral("آزمایش"));
    const DataSet& h = *from.header;
    note(from, QStringLiteral("  "));
    note(from, QStringLiteral(" شروع ثبت نسخه آزمایشگاه "));
    fillPersonBlock(message.Person, *from.person);
    fillMessageHeader(message.MsgID, from, true);
    RServicePrescriptionsCompositionVO& c = message.Composition;
    fillDiagnosisBlock(c.Diagnosis, from, 1);
    fillAdmissionBlock(c.Admission, from, false, false);
    fillInsuranceBlock(c.Insurance, from, false, true);
    RServicePrescriptionsVO& p = c.ServicePrescriptions;
    note(from, QStringLiteral(" ServicePrescriptions "));
    setKvText(p.Note, QStringLiteral("نسخه آزمایشگاه"));
    headerCode(p.Intent, h, "C_Intent", QStringLiteral("SNOMEDCT"), "N_Intent");
    headerCode(p.Category.Coding, h, "C_Category", QStringLiteral("SNOMEDCT"), "N_Category");
    headerCode(p.Priority, h, "C_Priority", QStringLiteral("SNOMEDCT"), "N_Priority");
    headerCode(p.Specimen.SpecimenTissueType, h, "C_Specimen_TissueType", QStringLiteral("SNOMEDCT"),
               "N_Specimen_TissueType");
    headerCode(p.Specimen.AdequacyForTesting, h, "C_SpecimenAdequacy", QStringLiteral("thritaEHR.specimenAdequacy"),
               "N_SpecimenAdequacy");
    headerCode(p.Specimen.CollectionProcedure, h, "C_CollectionProcedure", QStringLiteral("SNOMEDCT"),
               "N_CollectionProcedure");
    setTextDate(p.Specimen.DateofCollection, text(h, "DateofCollection"), QStringLiteral("تاریخ نمونه"));
    // The collection time must be HH:MM, optionally followed by :SS.
    setTextTime(p.Specimen.TimeofCollection, text(h, "TimeofCollection"), QStringLiteral("ساعت نمونه"));
    // The header's specimen identifier as the user left it.
    setKvText(p.Specimen.SpecimenIdentifier, text(h, "SpecimenIdentifier"));
    fillPrescriber(p.Prescriber, h);
    setIssueDateTime(p.IssueDateTime, from);
    const ExchangeValues& v = from.values;
    // Only from.correction is checked here. A correction resends the stored identifier; a new
    // message uses the taken HID.
    if (from.correction) {
        setIdentifier(p.ePrescriptionID, v.default_id_assigner, v.default_id_value, v.default_id_issuer,
                      v.default_id_type);
        note(from, QStringLiteral("update_paket  ePrescriptionID  :  ") + v.default_id_value);
    } else {
        setIdentifier(p.ePrescriptionID, QStringLiteral("TAMIN"), v.taken_hid, QStringLiteral("TAMIN"),
                      QStringLiteral("HID"));
        note(from, QStringLiteral("new_paket  ePrescriptionID  :  ") + v.taken_hid);
    }
    note(from, QStringLiteral("Begin Orders "));
    p.Orders.Count = uint8_t(rows.recordCount());
    for (int n = 0; n < rows.recordCount(); ++n) {
        rows.setRecNo(n + 1);
        RServicePrescriptionRowVO& order = p.Orders.Data[n];
        auto value = [&](const char* column) { return text(rows, column); };
        order.DoNotPerform = false;
        setCodedText(order.Service, value("cs"), QStringLiteral("LNC"), value("ns"));
        note(from, QString::number(n) + QStringLiteral("  ") + value("cs") + QStringLiteral("  ") + value("ns"));
        // The quantity is rounded to a whole number with halves going to even. "2.5" gives 2,
        // "3.5" gives 4, and a blank value gives 0.
        order.ServiceAmount = serviceAmount(entryNumber(value("tedad"), QStringLiteral("تعداد")));
        // AsNeeded and ReasonCode always get one entry each, left absent when their code and name
        // are blank.
        order.AsNeeded.Count = 1;
        setRowCode(order.AsNeeded.Data[0].Coding, value("C_asNeeded"), QStringLiteral("SNOMEDCT"),
                     value("N_AsNeeded"));
        order.ReasonCode.Count = 1;
        setRowCode(order.ReasonCode.Data[0].Coding, value("C_ReasonCode"), QStringLiteral("ICD10"),
                     value("N_ReasonCode"));
        setKvText(order.Note, value("Note"));
        setKvText(order.PatientInstruction, value("PatientInstruction"));
    }
    note(from, QStringLiteral("End Orders "));
    setTextDate(p.ExpiryDate, text(h, "ExpiryDate_Prescription"), QStringLiteral("تاریخ انتقضای نسخه"));
    p.Repeats = wholeNumber(text(h, "Repeats"), QStringLiteral("تکرار"), 255);
}

namespace {

void setAmount(RDO_QUANTITY& target, const QString& value, const QString& field, const char* unit) {
    // A blank amount becomes 0 and non-numeric text throws. The unit is the fixed string passed
    // in, such as Rial or Each.
    target.Magnitude = entryNumber(value, field);
    setKvText(target.Unit_, QLatin1String(unit));
}

} // namespace

void buildPatientBillMessage(RPatientBillMessageVO& message, const MessageSources& from, DataSet& rows) {
    // Zero service rows pass the check and give an empty service list.
    Clear(message);
    checkRowCount(rows, QStringLiteral("صورتحساب"));
    const DataSet& h = *from.header;
    note(from, QStringLiteral("  "));
    note(from, QStringLiteral("  PatientBillMessage شروع صورت حساب "));
    fillPersonBlock(message.Person, *from.person);
    fillMessageHeader(message.MsgID, from, true);
    RBillPatientCompositionVO& c = message.Composition;
    fillAdmissionBlock(c.Admission, from, false, true);
    // Discharge uses the same server date and clock as the admission, so both carry the same
    // instant.
    setClock(c.Discharge.DischargeTime, from.now);
    setTextDate(c.Discharge.DischargeDate, from.serverDate, QStringLiteral("DischargeDate"));
    headerCode(c.Discharge.ConditionOnDischarge, h, "C_ConditionOnDischarge",
               QStringLiteral("thritaEHR.ConditionOnDischarge"), "N_ConditionOnDischarge");
    note(from, QStringLiteral("Begin loop BillServices"));
    c.BillServices.Count = uint8_t(rows.recordCount());
    for (int n = 0; n < rows.recordCount(); ++n) {
        rows.setRecNo(n + 1);
        RServiceDetailsVO& service = c.BillServices.Data[n];
        auto value = [&](const char* column) { return text(rows, column); };
        // Error field names carry the 1-based row, for example "StartDate (2)", so the user can
        // find the failing service.
        const QString row = QStringLiteral(" (%1)").arg(n + 1);
        setAmount(service.BasicInsuranceContribution, value("BasicInsuranceContribution"),
                  QStringLiteral("BasicInsuranceContribution") + row, "Rial");
        setAmount(service.ServiceCount, value("ServiceCount"), QStringLiteral("ServiceCount") + row, "Each");
        setAmount(service.PatientContribution, value("PatientContribution"), QStringLiteral("PatientContribution") + row,
                  "Rial");
        setCodedText(service.Service, value("cs"), QStringLiteral("RVU3"), value("ns"));
        // Each service's start and end must match the strict YYYY/MM/DD and HH:MM forms; blank
        // values throw.
        setTextDate(service.StartDate, value("StartDate"), QStringLiteral("StartDate") + row);
        setTextTime(service.StartTime, value("StartTime"), QStringLiteral("StartTime") + row);
        setTextDate(service.EndDate, value("EndDate"), QStringLiteral("EndDate") + row);
        setTextTime(service.EndTime, value("EndTime"), QStringLiteral("EndTime") + row);
        setCodedText(service.ServiceType, value("C_ServiceType"), QStringLiteral("thritaEHR.ServiceType"),
                     value("N_ServiceType"));
        setAmount(service.TotalCharge, value("TotalCharge"), QStringLiteral("TotalCharge") + row, "Rial");
        setKvText(service.ServiceProvider.FirstName, value("ServiceProvider_FirstName"));
        setKvText(service.ServiceProvider.LastName, value("ServiceProvider_LastName"));
        setIdentifier(service.ServiceProvider.Identifier, QStringLiteral("Med_Council"),
                      value("ServiceProvider_Identifier_ID"), QStringLiteral("Med_Council"), QStringLiteral("Med_ID"));
        note(from, QString::number(n) + QStringLiteral("  ") + value("cs") + QStringLiteral("  ") + value("TotalCharge"));
    }
    note(from, QStringLiteral("End loop BillServices "));
    c.Insurance.Count = 1;
    // Exactly one insurance entry, filled after the services, with expiry and correction both
    // allowed.
    fillInsuranceBlock(c.Insurance.Data[0], from, true, true);
    // The diagnosis comment is always this fixed text, whatever the header's comment column holds.
    fillDiagnosisBlock(c.Diagnosis, from, 3, QStringLiteral("تشخیص اولیه"));
}

void fillBillSummary(RBillSummaryVO& summary, const MessageSources& from, DataSet& groups, const DataSet& total) {
    // Totals come from the single current row of total; the per-group lines come from groups.
    const ExchangeValues& v = from.values;
    note(from, QStringLiteral("Begin  BillSummary"));
    setCodedText(summary.Insurer, v.insurer_code, QStringLiteral("thritaEHR.Insurer"), v.insurer_name);
    setCodedText(summary.InsurerBox, v.insurer_box_code, QStringLiteral("thritaEHR.InsuranceBox"), v.insurer_box_name);
    setAmount(summary.TotalBasicInsuranceContribution, text(total, "a_insura"), QStringLiteral("a_insura"), "Rial");
    // Hospital accreditation is always sent as 0.
    summary.HospitalAccreditation = 0;
    headerCode(summary.MedicalRecordType, *from.header, "C_MedicalRecordType",
               QStringLiteral("thritaEHR.MedicalRecordType"), "N_MedicalRecordType");
    setAmount(summary.TotalPatientContribution, text(total, "a_person"), QStringLiteral("a_person"), "Rial");
    setAmount(summary.TotalCharge, text(total, "a_cost"), QStringLiteral("a_cost"), "Rial");
    note(from, QStringLiteral(" Count :") + text(total, "a_count"));
    // The group count is checked only after the totals are written, so too many groups throws with
    // the totals already filled.
    checkRowCount(groups, QStringLiteral("گروه خدمت"));
    note(from, QStringLiteral("Begin loop ServiceGroupRow"));
    note(from, QStringLiteral("ServiceGroupRow.Count ") + QString::number(groups.recordCount()));
    summary.ServiceGroupRow.Count = uint8_t(groups.recordCount());
    for (int n = 0; n < groups.recordCount(); ++n) {
        // groups is walked by 1-based record number and left on its last record.
        groups.setRecNo(n + 1);
        RServiceGroupRowVO& row = summary.ServiceGroupRow.Data[n];
        setAmount(row.PatientContribution, text(groups, "a_person"), QStringLiteral("a_person"), "Rial");
        setAmount(row.BasicInsuranceContribution, text(groups, "a_insura"), QStringLiteral("a_insura"), "Rial");
        setAmount(row.ServiceCount, text(groups, "a_count"), QStringLiteral("a_count"), "Each");
        setCodedText(row.ServiceType, text(groups, "cc"), QStringLiteral("thritaEHR.ServiceType"), text(groups, "nc"));
        setAmount(row.TotalCharge, text(groups, "a_cost"), QStringLiteral("a_cost"), "Rial");
        note(from, QString::number(n) + QStringLiteral("  ") + text(groups, "a_cost"));
    }
    note(from, QStringLiteral("End loop ServiceGroupRow"));
    note(from, QStringLiteral(" END BillSummary  "));
}

namespace {

void fillDeathProvider(RHealthcareProviderVO& provider, const DataSet& death, const QString& prefix) {
    // The prefix picks the provider's column family. For example, IndividualRegistrer reads
    // IndividualRegistrer_FN, _LN and _ID, the specialty from _CS/_NS and the role from _CR/_NR.
    auto column = [&](const char* part) { return text(death, prefix + QLatin1String(part)); };
    setKvText(provider.FirstName, column("_FN"));
    setKvText(provider.LastName, column("_LN"));
    setIdentifier(provider.Identifier, QStringLiteral("Med_Council"), column("_ID"), QStringLiteral("Med_Council"),
                  QStringLiteral("Med_ID"));
    setCodedText(provider.Specialty, column("_CS"), QStringLiteral("thritaEHR.specialty"), column("_NS"));
    setCodedText(provider.Role, column("_CR"), QStringLiteral("thritaEHR.healthcareProvider.role"), column("_NR"));
}

} // namespace

void buildDeathMessage(RDeathCertificateMessageVO& message, const MessageSources& from, const DataSet& death,
                       DataSet& causes) {
    Clear(message);
    checkRowCount(causes, QStringLiteral("علت فوت"));
    note(from, QStringLiteral("  SaveDeathCertificate  شروع ثبت فوت  "));
    fillPersonBlock(message.Person, *from.person);
    // A death certificate is always a new message.
    MessageSources fresh = from;
    fresh.correction = false;
    fillMessageHeader(message.MsgID, fresh, false);
    RDeathCertificateCompositionVO& c = message.Composition;
    // Source of notification, registering organization type, and the mother's nationality and
    // gender are fixed values rather than read from the row.
    setCodedText(c.SourceOfNotification, QStringLiteral("1"), QStringLiteral("thritaEHR.sourceofDeathNotification"),
                 QStringLiteral("بیمارستان"));
    setKvText(c.OrganizationRegistrer.Name, from.identity.instituteName);
    // The registering organization uses the facility id, but with System_ID as its identifier
    // type.
    setIdentifier(c.OrganizationRegistrer.ID, QStringLiteral("MOHME_IT"), from.identity.facilityId,
                  QStringLiteral("MOHME_IT"), QStringLiteral("System_ID"));
    setCodedText(c.OrganizationRegistrer.Type_, QStringLiteral("4"), QStringLiteral("thritaEHR.organizationType"),
                 QStringLiteral("مطب"));
    setTextDate(c.CertificateIssueDate, text(death, "CertificateIssueDate"), QStringLiteral("CertificateIssueDate"));
    setCodedText(c.DeathArea.NationalAreaCode, text(death, "C_Country"), QStringLiteral("ISO_3166-1"),
                 text(death, "N_Country"));
    // Each division reads a C_/N_ column pair. For example, Province reads C_Province and
    // N_Province.
    const std::pair<RDO_CODED_TEXT*, const char*> divisions[] = {{&c.DeathArea.Province, "Province"},
                                                                 {&c.DeathArea.City, "City"},
                                                                 {&c.DeathArea.Town, "Town"},
                                                                 {&c.DeathArea.District, "District"}};
    for (const auto& [target, name] : divisions) {
        const QString code = text(death, QStringLiteral("C_") + QLatin1String(name));
        const QString value = text(death, QStringLiteral("N_") + QLatin1String(name));
        setCodedText(*target, code, QStringLiteral("CountryDivisions"), value);
        note(from, QStringLiteral("DeathArea  ") + QLatin1String(name) + QStringLiteral(" :  ") + value +
                       QLatin1Char(' ') + code);
    }
    fillDeathProvider(c.IndividualRegistrer, death, QStringLiteral("IndividualRegistrer"));
    fillDeathProvider(c.BurialAttesterDetails, death, QStringLiteral("BurialAttesterDetails"));
    setKvText(c.CertificateSerialNumber, text(death, "CertificateSerialNumber"));
    setTextDate(c.DeathDate, text(death, "DeathDate"), QStringLiteral("DeathDate"));
    setTextTime(c.DeathTime, text(death, "DeathTime"), QStringLiteral("DeathTime"));
    setCodedText(c.DeathLocation, text(death, "C_DeathLocation"), QStringLiteral("thritaEHR.DeathLocation"),
                 text(death, "N_DeathLocation"));
    note(from, QStringLiteral("Begin CauseOfDeath  "));
    note(from, QStringLiteral("Count : ") + QString::number(causes.recordCount()));
    // The cause count has already been checked against MAXLEN. Each cause's duration takes its
    // magnitude, parsed as a number, and its unit as typed.
    c.CauseOfDeath.Count = uint8_t(causes.recordCount());
    for (int n = 0; n < causes.recordCount(); ++n) {
        causes.setRecNo(n + 1);
        RDeathCauseVO& cause = c.CauseOfDeath.Data[n];
        cause.Duration2Death.Magnitude = entryNumber(text(causes, "Magnitude"), QStringLiteral("Magnitude"));
        setKvText(cause.Duration2Death.Unit_, text(causes, "Unit_"));
        setCodedText(cause.Cause, text(causes, "C_Cause"), QStringLiteral("ICD10"), text(causes, "N_Cause"));
        setCodedText(cause.Status, text(causes, "C_Status"), QStringLiteral("thritaEHR.deathCauseStatus"),
                     text(causes, "N_Status"));
        note(from, QStringLiteral("Cause  :") + text(causes, "N_Cause") + QLatin1Char(' ') + text(causes, "C_Cause"));
        note(from, QStringLiteral("Duration2Death  :") + text(causes, "Magnitude") + QLatin1Char(' ') +
                       text(causes, "Unit_"));
    }
    note(from, QStringLiteral("End CauseOfDeath  "));
    setKvText(c.Mother.FirstName, text(death, "Mother_FirstName"));
    setKvText(c.Mother.LastName, text(death, "Mother_LastName"));
    setCodedText(c.Mother.Nationality, QStringLiteral("IR"), QStringLiteral("ISO_3166-1"),
                 QStringLiteral("Iran, Islamic Republic of"));
    // Whitespace-only counts as missing and leaves the mother's birth date as Clear left it. A
    // present value must be YYYY/MM/DD.
    if (!text(death, "Mother_BirthDate").trimmed().isEmpty())
        setTextDate(c.Mother.BirthDate, text(death, "Mother_BirthDate"), QStringLiteral("Mother_BirthDate"));
    // The mother is a woman.
    setCodedText(c.Mother.Gender, QStringLiteral("2"), QStringLiteral("thritaEHR.Gender"), QStringLiteral("زن"));
}

QString numberText(const QString& typed, const QString& field) {
    // A blank value gives 0 and non-numeric text throws. The output is in C-locale form, with a
    // dot, no group separators and up to 15 significant digits; " 12.50 " becomes "12.5".
    return QLocale::c().toString(entryNumber(typed, field), 'g', 15);
}

int serviceAmount(double quantity) {
    // For example, 2.5 gives 2, 2.6 gives 3 and -0.4 gives 0.
    return int(std::nearbyint(quantity)); // the default rounding takes halves to the even number
}

QString insertedQuantity(const QString& typed) {
    const double quantity = entryNumber(typed, QStringLiteral("تعداد"));
    // A quantity that rounds below 1 becomes "1"; otherwise the typed text is kept, trimmed and
    // unrounded. "0.4" gives "1", "2.7" gives "2.7" and a blank value gives "1". Non-numeric text
    // throws.
    return serviceAmount(quantity) < 1 ? QStringLiteral("1") : typed.trimmed();
}

QStringList missingValues(const DataSet& entry, const QList<RequiredValue>& required) {
    // Collects the message of every required column that is missing or blank, in list order. An
    // empty result means all are filled.
    QStringList messages;
    for (const RequiredValue& r : required)
        if (text(entry, r.column).trimmed().isEmpty())
            messages << r.message;
    return messages;
}

int nextRowNumber(const DataSet& list) {
    // Returns one more than the largest vo, or 1 for an empty list. A non-numeric vo counts as 0.
    // Rows with vo 3, 7 and 5 give 8.
    int largest = 0;
    const int column = list.fieldIndex(u"vo");
    for (int row = 0; row < list.recordCount(); ++row)
        largest = qMax(largest, list.valueAt(row, column).toInt());
    return largest + 1;
}

double entryNumber(const QString& value, const QString& field) {
    // Blank or whitespace text gives 0. Otherwise the trimmed text must parse as a double, or a
    // ConversionError naming the field is thrown.
    if (value.trimmed().isEmpty())
        return 0;
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("%1: '%2' is not a number").arg(field, value));
    return number;
}

QString personReadParam(const LoginSession& session, const QString& nationalCode) {
    // The trimmed national code is followed by two empty parameters, all behind the session
    // prefix.
    return session.withPrefix({nationalCode.trimmed(), QString(), QString()});
}

QString medicationHeaderParam(const LoginSession& session, const QString& serverDate, const ExchangeValues& v) {
    // Parameters are positional, so adding or reordering an entry shifts every later one. The
    // identifiers stored from the earlier send come last.
    const QString zero = QStringLiteral("0");
    return session.withPrefix({QStringLiteral("big_str"), zero, serverDate, zero, zero, QString::number(v.selected_cp),
                               zero, zero, v.default_id_issuer, v.default_id_assigner, v.default_id_type,
                               v.default_id_value, v.default_composition_uid, v.default_message_uid,
                               v.default_patient_uid});
}

QString medicationItemParam(const LoginSession& session, int headerKey, const QString& cs, const QString& unit,
                            const QString& quantity) {
    // quantity is passed through as given, for example the result of insertedQuantity.
    const QString zero = QStringLiteral("0");
    return session.withPrefix({QStringLiteral("big_str"), zero, QString::number(headerKey), zero, zero, cs, unit,
                               quantity, zero, zero, zero, zero, zero, zero});
}

QString billHeaderParam(const LoginSession& session, const QString& serverDate, const ExchangeValues& v) {
    const QString zero = QStringLiteral("0");
    return session.withPrefix({QStringLiteral("big_str"), zero, serverDate, zero, zero, v.taken_hid,
                               QString::number(v.selected_cp), zero, zero});
}

QString billItemParam(const LoginSession& session, int headerKey, const DataSet& row) {
    // Amounts are re-rendered through numberText so the stored text is in C-locale form. A
    // non-numeric amount throws while the parameter is being built.
    const QString zero = QStringLiteral("0");
    auto amount = [&](const char* column) { return numberText(text(row, column), QLatin1String(column)); };
    return session.withPrefix({QStringLiteral("big_str"), zero, QString::number(headerKey), zero, zero,
                               text(row, "cs"), text(row, "C_ServiceType"), amount("ServiceCount"), zero,
                               amount("TotalCharge"), amount("BasicInsuranceContribution"),
                               amount("PatientContribution"), zero, zero});
}

QString billSentParam(const LoginSession& session, int headerKey, const QString& serverDate, const ExchangeValues& v) {
    // Unlike the other lists, the header key comes right after the leading marker, and the server
    // date follows it.
    const QString zero = QStringLiteral("0");
    return session.withPrefix({QStringLiteral("big_str"), QString::number(headerKey), serverDate, zero, zero,
                               QString::number(v.selected_cp), zero, zero, v.default_id_issuer, v.default_id_assigner,
                               v.default_id_type, v.default_id_value, v.default_composition_uid,
                               v.default_message_uid, v.default_patient_uid});
}

QString deathHeaderParam(const LoginSession& session, const QString& serverDate, const ExchangeValues& v) {
    // Unlike the medication and bill lists, this one starts with two zeros instead of the marker.
    const QString zero = QStringLiteral("0");
    return session.withPrefix({zero, zero, serverDate, zero, zero, v.taken_hid, v.default_composition_uid,
                               v.default_message_uid, v.default_patient_uid, QString::number(v.selected_cp),
                               QStringLiteral("11"), QStringLiteral("12")});
}

QString deathCauseParam(const LoginSession& session, int headerKey, const DataSet& cause) {
    // The magnitude is normalised through numberText. The row's vo, unit, cause code and status
    // code are sent as they stand.
    const QString zero = QStringLiteral("0");
    return session.withPrefix({zero, zero, QString::number(headerKey), zero, zero, text(cause, "vo"),
                               text(cause, "Unit_"), numberText(text(cause, "Magnitude"), QStringLiteral("Magnitude")),
                               text(cause, "C_Cause"), text(cause, "C_Status")});
}

QString acceptedMessage(const RResultVO& r) {
    // Lists the four result fields under their names, one per line, using a local copy of the same
    // break string.
    const QString br = QStringLiteral("\n\r");
    return QStringLiteral(" OK:)") + br + QStringLiteral("CompositionUID") + br + kvQString(r.CompositionUID) + br +
           QStringLiteral("ErrorMessage") + br + kvQString(r.ErrorMessage) + br + QStringLiteral("MessageUID") + br +
           kvQString(r.MessageUID) + br + QStringLiteral("PatientUID") + br + kvQString(r.PatientUID);
}

} // namespace kv
