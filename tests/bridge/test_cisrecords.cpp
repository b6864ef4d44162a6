/*
 * Tests the shared value records. IsAbsent, Copy and Clear are checked on building blocks and on
 * large messages, and the field descriptions map each C++ field to a .NET property name, a kind
 * and flags. Texts inside records are reference counted, so Copy shares each text and Clear drops
 * one reference per field.
 */
#include "bridge/cisrecords.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <string_view>

using namespace kv;

// The shared value records of the building blocks: the absent value, copy and clear over each
// record's one description.

namespace {

KvText text(std::u16string_view units) {
    return kvTextCreate(units);
}

// A header with a committer who has two contact points, texts at every level.
RMessageIdentifierVO filledHeader() {
    // Sets texts at three levels of nesting, a bool and a list Count, with different fields in
    // list entries 0 and 1, so Copy and Clear have to walk nested records and each list entry.
    RMessageIdentifierVO header{};
    header.CompositionUID = text(u"CMP-1");
    header.IS_Queriable = true;
    header.Committer.FullName = text(u"\u062F\u06A9\u062A\u0631 \u0631\u0636\u0627\u06CC\u06CC");
    header.Committer.Identifier.Type_ = text(u"Med_ID");
    header.Committer.ContactPoint.Data[0].Detail = text(u"021-1234");
    header.Committer.ContactPoint.Data[1].MediumType.Coded_string = text(u"email");
    header.Committer.ContactPoint.Count = 2;
    return header;
}

} // namespace

// Absence means every byte is zero. Any true flag, nonzero number, text, list Count or list entry,
// even one beyond Count, makes the record present.
TEST(CisRecordsTest, OnlyAnAllZeroRecordIsAbsent) {
    RMessageIdentifierVO header{};
    EXPECT_TRUE(IsAbsent(header));
    header.IS_Queriable = true; // one true flag is a value
    EXPECT_FALSE(IsAbsent(header));

    RDO_QUANTITY quantity{};
    EXPECT_TRUE(IsAbsent(quantity));
    quantity.Magnitude = -0.0; // not every byte is 0
    EXPECT_FALSE(IsAbsent(quantity));

    RProviderInfoVO provider{};
    EXPECT_TRUE(IsAbsent(provider.ContactPoint)); // Count 0 and zero entries
    provider.ContactPoint.Data[15].Usage.Value = text(u"home"); // an entry past Count still counts
    EXPECT_FALSE(IsAbsent(provider));
    // Clear releases the entry's text and zeroes the record, so it is absent again.
    Clear(provider);
    EXPECT_TRUE(IsAbsent(provider));
    // Count alone, with every entry zero, still makes the record present.
    provider.ContactPoint.Count = 1;
    EXPECT_FALSE(IsAbsent(provider));

    RDO_DATE date{};
    date.Year = 1403;
    EXPECT_FALSE(IsAbsent(date));
}

TEST(CisRecordsTest, ACopySurvivesClearingItsSource) {
    RMessageIdentifierVO source = filledHeader();
    RMessageIdentifierVO copy{};
    copy.PatientUID = text(u"released by the copy"); // what the target held goes
    Copy(copy, source);
    // Copy shares the text, so the source's CompositionUID has two references. After Clear(source)
    // the copy holds the only one.
    EXPECT_EQ(source.CompositionUID->references.load(), 2);
    Clear(source);
    EXPECT_TRUE(IsAbsent(source));

    EXPECT_EQ(kvTextView(copy.CompositionUID), u"CMP-1");
    // The source had no PatientUID, so Copy released the target's old text and left null in its
    // place.
    EXPECT_EQ(copy.PatientUID, nullptr);
    EXPECT_TRUE(copy.IS_Queriable);
    EXPECT_EQ(kvTextView(copy.Committer.Identifier.Type_), u"Med_ID");
    EXPECT_EQ(kvTextView(copy.Committer.ContactPoint.Data[1].MediumType.Coded_string), u"email");
    EXPECT_EQ(copy.Committer.ContactPoint.Count, 2);
    EXPECT_EQ(copy.CompositionUID->references.load(), 1);
    Clear(copy);
    EXPECT_TRUE(IsAbsent(copy));
}

TEST(CisRecordsTest, AListHoldsSixteenEntries) {
    RDO_CODED_TEXTArray codes{};
    // Entries get the letters A to P, so the check on Data[15] reads P.
    for (int i = 0; i < MAXLEN; ++i)
        codes.Data[i].Coded_string = text(std::u16string(1, char16_t(u'A' + i)));
    codes.Count = MAXLEN;
    RDO_CODED_TEXTArray copy{};
    Copy(copy, codes);
    Clear(codes);
    EXPECT_EQ(copy.Count, 16);
    EXPECT_EQ(kvTextView(copy.Data[15].Coded_string), u"P");
    Clear(copy);
}

// Each case finds a field by its C++ name in the record description and checks its .NET property
// name and kind. A trailing underscore, as in Type_ and Unit_, is not part of the property, and
// case can differ, as patientUID shows.
TEST(CisRecordsTest, TheDescriptionNamesTheDotNetProperties) {
    struct Case {
        const KvRecordInfo& record;
        std::string_view field, property;
        KvFieldKind kind;
    };
    const Case cases[] = {
        {KvRecordTraits<RDO_IDENTIFIER>::info, "Type_", "Type", KvFieldKind::Text},
        {KvRecordTraits<RDO_QUANTITY>::info, "Unit_", "Unit", KvFieldKind::Text},
        {KvRecordTraits<RResultVO>::info, "PatientUID", "patientUID", KvFieldKind::Text},
        {KvRecordTraits<RDO_DATE>::info, "Year", "Year", KvFieldKind::UInt16},
        {KvRecordTraits<RDO_TIME>::info, "Second", "Second", KvFieldKind::UInt8},
        {KvRecordTraits<RProviderInfoVO>::info, "ContactPoint", "ContactPoint", KvFieldKind::List},
        {KvRecordTraits<RMessageIdentifierVO>::info, "IS_Queriable", "IS_Queriable", KvFieldKind::Boolean},
    };
    for (const Case& c : cases) {
        bool found = false;
        // A linear search over the description. found stays false if the field is missing, which
        // the EXPECT after the loop reports.
        for (size_t i = 0; i < c.record.fieldCount; ++i) {
            const KvFieldInfo& field = c.record.fields[i];
            if (field.name != c.field)
                continue;
            found = true;
            EXPECT_EQ(field.dotNetName, c.property) << c.record.name;
            EXPECT_EQ(field.kind, c.kind) << c.record.name << "." << c.field;
        }
        EXPECT_TRUE(found) << c.record.name << "." << c.field;
    }
}

// The families of records beyond the building blocks: messages, compositions and their lists.

TEST(CisRecordsTest, OneTrueFlagMakesAClinicalRecordPresent) {
    RClinicalFindingGeneralVO finding{};
    EXPECT_TRUE(IsAbsent(finding));
    finding.NillSignificant = true;
    EXPECT_FALSE(IsAbsent(finding));

    RReferralCompositionVO composition{};
    EXPECT_TRUE(IsAbsent(composition.PhysicalExams));
    composition.PhysicalExams.Data[0].Type_ = 6; // a blood pressure examination, nothing measured yet
    // A nonzero Type_ in one exam entry makes the list, and so the whole composition, present.
    EXPECT_FALSE(IsAbsent(composition));
}

TEST(CisRecordsTest, AMessageCopySurvivesClearingItsSource) {
    // Messages are large (every list inline at full capacity): kept on the heap.
    auto source = std::make_unique<RDentalCareMessageVO>();
    auto copy = std::make_unique<RDentalCareMessageVO>();
    source->Person.Nationalcode = text(u"0012345678");
    // Only the last of sixteen entries carries a text, so the copy must walk the full list to keep
    // it.
    source->Composition.DentalTreatment.Data[15].Tooth.ToothName.Value = text(u"tooth 48");
    source->Composition.DentalTreatment.Count = 16;
    Copy(*copy, *source);
    Clear(*source);
    EXPECT_TRUE(IsAbsent(*source));
    EXPECT_EQ(kvTextView(copy->Person.Nationalcode), u"0012345678");
    EXPECT_EQ(copy->Composition.DentalTreatment.Count, 16);
    EXPECT_EQ(kvTextView(copy->Composition.DentalTreatment.Data[15].Tooth.ToothName.Value), u"tooth 48");
    Clear(*copy);
    EXPECT_TRUE(IsAbsent(*copy));
}

// Checks the flag set stored for each field, 0 where none applies, together with its .NET property
// name. An empty property name marks a field with no .NET property of its own.
TEST(CisRecordsTest, TheFamiliesCarryTheirConversionNotes) {
    struct Case {
        const KvRecordInfo& record;
        std::string_view field, property;
        uint8_t flags;
    };
    const Case cases[] = {
        {KvRecordTraits<RPersonInfoVO>::info, "Nationalcode", "NationalCode", 0},
        {KvRecordTraits<RMedicationOrderedReportVO>::info, "TotalNumber", "totalNumber", 0},
        {KvRecordTraits<RAdmissionVO>::info, "AdmissionWard", "AdmissionWard", KvFieldAlways},
        {KvRecordTraits<RReferralCaseMessageVO>::info, "xmlns", "xmlns", KvFieldUnsent | KvFieldUnread},
        {KvRecordTraits<RReferralCompositionVO>::info, "AdverseReaction", "AdverseReaction", KvFieldInline},
        {KvRecordTraits<RReferralCompositionVO>::info, "Diagnosis", "Diagnosis", 0},
        {KvRecordTraits<RInquiryResultVO>::info, "Time", "Time", KvFieldDateTime},
        {KvRecordTraits<RPhysicalExamVO>::info, "BloodPressureVO", "", 0},
    };
    for (const Case& c : cases) {
        bool found = false;
        for (size_t i = 0; i < c.record.fieldCount; ++i) {
            const KvFieldInfo& field = c.record.fields[i];
            if (field.name != c.field)
                continue;
            found = true;
            EXPECT_EQ(field.dotNetName, c.property) << c.record.name;
            EXPECT_EQ(field.flags, c.flags) << c.record.name << "." << c.field;
        }
        EXPECT_TRUE(found) << c.record.name << "." << c.field;
    }
    EXPECT_STREQ(KvRecordTraits<RPhysicalExamVO>::info.dotNetName, ""); // a record of our own
}
