/*
 * Checks the exact JSON bytes that makeTaminJson produces for each Tamin document kind from a
 * fixed request and rows, along with the count rounding and date trimming it relies on. The
 * expected output is compared byte for byte, so key order, number formatting and string escaping
 * are all part of the contract.
 */
#include "eprescription/internal/taminjsonrules.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// The dates pass through prescriptionDate, so both the slashed and the plain form end up as eight
// digits. The comment "ا/" exercises escaping.
PrescriptionRequest sampleRequest() {
    PrescriptionRequest r;
    r.patient = QStringLiteral("0012345678");
    r.mobile = QStringLiteral("09120000000");
    r.prescTypeId = 2;
    r.prescDate = prescriptionDate(QStringLiteral("1399/12/12"));
    r.expireDate = prescriptionDate(QStringLiteral("14000105"));
    r.docId = QStringLiteral("1234");
    r.docMobileNo = QStringLiteral("0935");
    r.docNationalCode = QStringLiteral("0011");
    r.comments = QStringLiteral("ا/");
    r.creatorType = QStringLiteral("4");
    return r;
}

const QByteArray head =
    R"({"patient":"0012345678","mobile":"09120000000","prescType":{"prescTypeId":2},"prescDate":"13991212",)"
    R"("expireDate":"14000105","docId":"1234","docMobileNo":"0935","docNationalCode":"0011","comments":"\u0627\/",)";

} // namespace

TEST(TaminJson, VisitEndsWithCreatorTypeAndAnEmptyList) {
    // A visit ignores its rows. It ends with creatorType and an empty noteDetailEprscs list even
    // though one row is passed.
    EXPECT_EQ(makeTaminJson(TaminDocument::Visit, sampleRequest(), {TaminRow{QStringLiteral("X")}}),
              head + R"("creatorType":"4","noteDetailEprscs":[]})");
}

TEST(TaminJson, DrugRowCarriesAmountRepeatAndInstruction) {
    TaminRow row;
    row.cs = QStringLiteral("A1");
    row.tedad = 2;
    row.cca = 3;
    row.dore_tekrar = 1;
    row.cct = 4;
    // A default row shows the empty values: an empty srvCode, srvQty 0, ids 0 and repeat "0".
    // Repeat is written as a string while the ids are numbers.
    TaminRow zero;
    EXPECT_EQ(makeTaminJson(TaminDocument::DrugList, sampleRequest(), {row, zero}),
              head + R"("noteDetailEprscs":[)"
                     R"({"srvId":{"srvType":{"srvType":"01"},"srvCode":"A1"},"srvQty":2,"timesAday":{"drugAmntId":3},)"
                     R"("repeat":"1","drugInstruction":{"drugInstId":4}},)"
                     R"({"srvId":{"srvType":{"srvType":"01"},"srvCode":""},"srvQty":0,"timesAday":{"drugAmntId":0},)"
                     R"("repeat":"0","drugInstruction":{"drugInstId":0}}]})");
}

TEST(TaminJson, EachListWritesItsServiceType) {
    struct Case {
        TaminDocument kind;
        QByteArray srvId;
    };
    const QList<Case> cases = {
        {TaminDocument::Laboratory,
         R"({"srvType":{"srvType":"02"},"srvCode":"L1","parTarefGrp":{"parGrpCode":"G7"}})"},
        {TaminDocument::Radiology, R"({"srvType":{"srvType":"03"},"srvCode":"L1"})"},
        {TaminDocument::Sonography, R"({"srvType":{"srvType":"04"},"srvCode":"L1"})"},
        {TaminDocument::CTScan, R"({"srvType":{"srvType":"05"},"srvCode":"L1"})"},
        {TaminDocument::Service, R"({"srvType":{"srvType":"05"},"srvCode":"L1"})"},
        {TaminDocument::Physiotherapy, R"({"srvType":{"srvType":"13"},"srvCode":"L1"})"},
        {TaminDocument::Referral, R"({"srvType":{"srvType":"17"},"srvCode":"L1"})"},
        {TaminDocument::VisitAndService, R"({"srvType":{"srvType":"09"},"srvCode":"L1"})"},
    };
    // Every field is set on one row so that each kind shows which fields it writes. Only
    // Laboratory adds parTarefGrp, and only VisitAndService takes the row's srvType. CTScan and
    // Service both write 05. The count 3.5 becomes srvQty 4.
    TaminRow row;
    row.cs = QStringLiteral("L1");
    row.tedad = 3.5;
    row.parGrpCode = QStringLiteral("G7");
    row.srvType = QStringLiteral("09");
    for (const Case& c : cases)
        EXPECT_EQ(makeTaminJson(c.kind, sampleRequest(), {row}),
                  head + R"("noteDetailEprscs":[{"srvId":)" + c.srvId + R"(,"srvQty":4}]})")
            << int(c.kind);
}

TEST(TaminJson, CountsRoundHalvesToEvenAndDatesDropSlashes) {
    // Rounding is half to even: 2.5 goes to 2 and 3.5 goes to 4. Other fractions round to the
    // nearest value, so 2.4 goes to 2.
    EXPECT_EQ(taminCount(2.5), 2);
    EXPECT_EQ(taminCount(3.5), 4);
    EXPECT_EQ(taminCount(2.4), 2);
    EXPECT_EQ(taminCount(0), 0);
    EXPECT_EQ(prescriptionDate(QStringLiteral("1399/12/12")), QByteArray("13991212"));
    // Only the first eight characters are kept after the slashes are removed, so a trailing time
    // is cut off. An empty date gives empty bytes.
    EXPECT_EQ(prescriptionDate(QStringLiteral("139912120000")), QByteArray("13991212"));
    EXPECT_EQ(prescriptionDate(QString()), QByteArray());
}
