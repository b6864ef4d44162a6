/*
 * Checks the text dumps that the Print_ functions make of records. A record is wrapped in brace
 * lines, each field is a "Label: value" line, and every line ends with CR LF, the last one
 * included. A nested record opens on its label's line and is followed by an empty line. A list
 * prints each entry in turn, or prints element fields flattened under a "Type.Field" label.
 * Numbers keep a dot decimal mark under any default locale.
 */
#include "ehealth/ehealth.h"
#include "ehealth/internal/recorddump.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// Builds the expected dump by joining the parts with CR LF and adding one more CR LF at the end,
// so {"{", "}"} gives "{\r\n}\r\n".
QString lines(std::initializer_list<const char*> parts) {
    QStringList out;
    for (const char* p : parts)
        out << QString::fromUtf8(p);
    return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace

// ErrorMessage is never set, yet it still gets its own line with nothing after the colon, placed
// in label order between the set fields.
TEST(RecordDump, ResultIsSixLinesEndedByCrLf) {
    Held<RResultVO> result;
    setKvText(result->CompositionUID, "a");
    setKvText(result->MessageUID, "c");
    setKvText(result->PatientUID, "d");
    EXPECT_EQ(Print_ResultVO(*result),
              lines({"{", "CompositionUID: a", "ErrorMessage: ", "MessageUID: c", "PatientUID: d", "}"}));
}

TEST(RecordDump, NestedRecordFollowsItsLabelAndLeavesAnEmptyLine) {
    RDO_ORDINAL ordinal{};
    ordinal.Value = 3;
    EXPECT_EQ(Print_DO_ORDINAL(ordinal),
              lines({"{", "Symbol: {", "Coded_string: ", "Terminology_id: ", "Value: ", "}", "", "Value: 3", "}"}));
}

TEST(RecordDump, ListsPrintEachEntryOrFlattenedFields) {
    // Count is 2 but only Data[0] is filled, so the second entry prints its labels with empty
    // values.
    Held<RDO_IDENTIFIERArray> ids;
    ids->Count = 2;
    setIdentifier(ids->Data[0], "A", "1", "I", "T");
    EXPECT_EQ(Print_DO_IDENTIFIERArray(*ids),
              lines({"{", "{", "Assigner: A", "ID: 1", "Issuer: I", "Type_: T", "}", "", "{", "Assigner: ",
                     "ID: ", "Issuer: ", "Type_: ", "}", "", "}"}));
    // Contact entries get no brace lines of their own: each field label is prefixed with the
    // element type name instead.
    Held<RElectronicContactVOArray> contacts;
    contacts->Count = 1;
    setKvText(contacts->Data[0].Detail, "0912");
    EXPECT_EQ(Print_ElectronicContactVOArray(*contacts),
              lines({"{", "ElectronicContactVO.Detail: 0912", "ElectronicContactVO.MediumType: {", "Coded_string: ",
                     "Terminology_id: ", "Value: ", "}", "", "}"}));
    RDO_IDENTIFIERArray empty{};
    EXPECT_EQ(Print_DO_IDENTIFIERArray(empty), lines({"{", "}"}));
}

TEST(RecordDump, AbsentDateBooleanAndNumbers) {
    RDO_DATE date{};
    EXPECT_EQ(Print_DO_DATE(date), lines({"{", "Day: 0", "Month: 0", "Year: 0", "ISOString: ", "}"}));
    Held<RPersonVO> person;
    person->DeathStatus = true;
    EXPECT_TRUE(Print_PersonVO(*person).contains(QStringLiteral("\r\nDeathStatus: -1\r\n")));
    // The dumps keep "." as the decimal mark whatever the desktop's language.
    const QLocale before;
    // The default locale is saved first and restored below, so the comma-decimal setting does not
    // leak into later tests.
    QLocale::setDefault(QLocale(QLocale::German));
    RDO_QUANTITY quantity{};
    quantity.Magnitude = 2.5;
    EXPECT_TRUE(Print_DO_QUANTITY(quantity).contains(QStringLiteral("Magnitude: 2.5\r\n")));
    QLocale::setDefault(before);
}

TEST(RecordDump, InlineAndRenamedLabels) {
    Held<RAdmissionVO> admission;
    setKvText(admission->AdmissionWard.Bed, "12");
    const QString text = Print_AdmissionVO(*admission);
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nAdmissionWard.Bed: 12\r\nAdmissionWard.Name: \r\n")));
    Held<RPersonInfoVO> person;
    setKvText(person->Nationalcode, "0012345678");
    EXPECT_TRUE(Print_PersonInfoVO(*person).contains(QStringLiteral("\r\nNationalCode: 0012345678\r\nPostalCode: ")));
}
