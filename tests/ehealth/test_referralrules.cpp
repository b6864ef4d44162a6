#include "core/session/session.h"
#include "ehealth/ehealth.h"
#include "ehealth/internal/referralrules.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

struct Parsed {
    QString composition, error, message, patient;
};

Parsed parsed(const QString& answer) {
    Held<RResultVO> result;
    parseResultVO(answer, *result);
    return {kvQString(result->CompositionUID), kvQString(result->ErrorMessage), kvQString(result->MessageUID),
            kvQString(result->PatientUID)};
}

} // namespace

TEST(SenderAnswer, ReadsTheFourBlocks) {
    const struct {
        const char* name;
        QString answer;
        Parsed expected;
    } cases[] = {
        {"four one-line blocks",
         "CompositionUID: abc\r\nErrorMessage: \r\nMessageUID: def\r\npatientUID: ghi\r\n",
         {"abc", "", "def", "ghi"}},
        {"a two-line error keeps its break",
         "CompositionUID: abc\r\nErrorMessage: first line\r\nsecond line\r\nMessageUID: def\r\npatientUID: ghi\r\n",
         {"abc", "first line\r\nsecond line", "def", "ghi"}},
        {"lines before the first label are not read",
         "started\r\nCompositionUID: abc\r\nErrorMessage: x\r\nMessageUID: def\r\npatientUID: ghi",
         {"abc", "x", "def", "ghi"}},
        {"a missing label leaves only its own field empty",
         "CompositionUID: abc\r\nMessageUID: def\r\npatientUID: ghi\r\n",
         {"abc", "", "def", "ghi"}},
        {"an empty answer", "", {"", "", "", ""}},
        {"a patient label of another case is not taken",
         "CompositionUID: abc\r\nErrorMessage: \r\nMessageUID: def\r\nPatientUID: ghi\r\n",
         {"abc", "", "def\r\nPatientUID: ghi", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed p = parsed(c.answer);
        EXPECT_EQ(p.composition, c.expected.composition);
        EXPECT_EQ(p.error, c.expected.error);
        EXPECT_EQ(p.message, c.expected.message);
        EXPECT_EQ(p.patient, c.expected.patient);
    }
}

TEST(SenderAnswer, ReplacesWhatTheResultHeld) {
    Held<RResultVO> result;
    setKvText(result->ErrorMessage, "old");
    parseResultVO("CompositionUID: abc\r\nErrorMessage: \r\nMessageUID: def\r\npatientUID: ghi\r\n", *result);
    EXPECT_EQ(kvQString(result->ErrorMessage), "");
}

TEST(ReferralRecords, ParameterTexts) {
    LoginSession s;
    s.sessionPrefix = "'TOK','12','1','2','PC','Machine#IP','mid'";
    ExchangeValues v;
    v.selected_cp = 41;
    v.default_id_issuer = "ISS";
    v.default_id_assigner = "ASG";
    v.default_id_type = "HID";
    v.default_id_value = "H1";
    v.default_composition_uid = "C1";
    v.default_message_uid = "M1";
    v.default_patient_uid = "P1";

    const QString referral = referralRecordParam(s, "1402/05/10", v);
    EXPECT_EQ(referral, s.sessionPrefix + ",'big_str','0','1402/05/10','0','0','0','0','0','ISS','ASG','HID','H1',"
                                          "'C1','M1','P1'");
    EXPECT_EQ(referral.count(u',') + 1, 22);

    const QString dental = dentalRecordParam(s, "1402/05/10", v);
    EXPECT_EQ(dental, s.sessionPrefix + ",'big_str','0','1402/05/10','0','0','41','0','0','ISS','ASG','HID','H1',"
                                        "'C1','M1','P1'");
    EXPECT_EQ(dental.count(u',') + 1, 22);
}

TEST(ReferralRecords, SixteenOrderedDrugsAtMost) {
    EXPECT_TRUE(orderedDrugsRefusal(0).isEmpty());
    EXPECT_TRUE(orderedDrugsRefusal(16).isEmpty());
    EXPECT_FALSE(orderedDrugsRefusal(17).isEmpty());
    EXPECT_TRUE(orderedDrugsRefusal(17).contains("17"));
}
