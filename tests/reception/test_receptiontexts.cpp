/*
 * Tests the text builders that turn the reception header, the row list and the row editor into two
 * forms. One is the comma-separated all-rows text; the other is the 59-value header and row check
 * lists. reception() fills one header, a stored list row, an unsaved list row and an editor row
 * holding a quote, tooth lists and flags. The expected record strings fix the exact output layout.
 * The check lists are compared with spParam's quoting, and receptionValueText is checked on its
 * own for each value form.
 */
#include "reception/internal/receptiontexts.h"

#include "core/net/spparam.h"
#include "tests/reception/receptiondatasets.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// The editor uses the row field list, so its record is written in the same layout as the list
// rows.
struct Reception {
    std::unique_ptr<DataSet> header = tableOf(receptionHeaderFields());
    std::unique_ptr<DataSet> rows = tableOf(receptionRowFields());
    std::unique_ptr<DataSet> editor = tableOf(receptionRowFields());
};

// A header, two rows in the list (one stored, one not) and the row editor.
Reception reception() {
    Reception r;
    addRow(*r.header, {{"id_hdr", "120"}, {"sdate", "1403/01/15"}, {"cp", "7"}, {"cp_expert", "31"},
                       {"cp_technician", "32"}, {"c_insura", "3"}, {"c_insura_sub", "4"}, {"cc", "5"},
                       {"ccs", "6"}, {"date_1", "1403/01/01"}, {"descr", "header note"}});
    // This row's LNUM holds a comma and its flags are given as T, F and 0, to check how each is
    // written.
    addRow(*r.rows, {{"vo", "1"}, {"id_reception", "901"}, {"id_hdr", "120"}, {"c_insura", "3"},
                     {"c_insura_sub", "4"}, {"cs", "1001"}, {"onum", "2"}, {"LNUM", "1ç,é1"}, {"UL", "1"},
                     {"UR", "1"}, {"a_cost", "200000"}, {"a_insura", "140000"}, {"a_person", "60000"},
                     {"cost", "60000"}, {"finished", "T"}, {"del", "F"}, {"canceled", "0"}});
    // Key 0 marks the row as not stored. Its a_cost "1/5" comes out as 1.5.
    addRow(*r.rows, {{"vo", "2"}, {"id_reception", "0"}, {"cs", "1002"}, {"onum", "1"}, {"a_cost", "1/5"},
                     {"expert_settle", "1"}});
    addRow(*r.editor, {{"id_reception", "0"}, {"id_hdr", "120"}, {"c_insura", "3"}, {"c_insura_sub", "4"},
                       {"cs", "1003"}, {"onum", "3"}, {"LNUM", "8ç,1ç,Aç"}, {"UL", "8,1,A"},
                       {"a_cost", "300000"}, {"cost", "90000"}, {"descr", "O'Brien"}, {"c_kind", "2"},
                       {"cp_den_lab", "40"}, {"insura_send", "Yes"}});
    return r;
}

// In the records, empty fields stay empty between commas, commas inside LNUM and UL become "-",
// and flags appear as -1 or 0.
const QString storedRowRecord = QStringLiteral(
    "1,901,120,3,4,1001,,2,1ç-é1,1,1,,,200000,140000,60000,,,,,,,,,,,60000,,,,,,-1,0,0,0,0,,,,,0,0,,&");
const QString unsavedRowRecord =
    QStringLiteral("2,0,,,,1002,,1,,,,,,1.5,,,,,,,,,,,,,,,,,,,0,0,0,0,-1,,,,,0,0,,&");
const QString editorRecord = QStringLiteral(
    "0,0,120,3,4,1003,,3,8ç-1ç-Aç,,8-1-A,,,300000,,,,,,,,,,,,,90000,,,,O'Brien,,0,0,-1,0,0,,,2,40,0,0,,&");

} // namespace

TEST(ReceptionTexts, AllRowsTextListsTheRowsThenTheEditor) {
    Reception r = reception();
    // The builder walks the list, so this checks that it puts the current row back afterwards.
    r.rows->setRecNo(2);
    EXPECT_EQ(buildAllRowsText(*r.rows, *r.editor, 0),
              storedRowRecord + u',' + unsavedRowRecord + u',' + editorRecord);
    EXPECT_EQ(r.rows->recNo(), 2); // the list's current row stays
    // Each record: vo and 43 values, each followed by ",", then "&".
    EXPECT_EQ(storedRowRecord.count(u','), 44);
}

TEST(ReceptionTexts, AllRowsTextInEditModeAndWithoutRows) {
    struct Case {
        const char* name;
        int editedId;
        QString expected;
    };
    const Case cases[] = {
        {"the edited stored row is left to the editor's record", 901,
         unsavedRowRecord + u',' + editorRecord},
        // A row not yet on the server cannot be told apart: both copies are listed.
        {"an unsaved edited row is listed twice", 0,
         storedRowRecord + u',' + unsavedRowRecord + u',' + editorRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reception r = reception();
        EXPECT_EQ(buildAllRowsText(*r.rows, *r.editor, c.editedId), c.expected);
    }
    Reception empty = reception();
    // With no list rows, the text is just the editor's record.
    empty.rows->emptyDataSet();
    EXPECT_EQ(buildAllRowsText(*empty.rows, *empty.editor, 0), editorRecord);
}

TEST(ReceptionTexts, CheckTextsCarryTheSame59Values) {
    Reception r = reception();
    const QString all = buildAllRowsText(*r.rows, *r.editor, 0);
    const QStringList header = headerCheckValues(*r.header, all, *r.editor, QStringLiteral("12"));
    const QStringList row = rowCheckValues(*r.header, all, *r.editor, QStringLiteral("12"));
    ASSERT_EQ(header.size(), 59);
    ASSERT_EQ(row.size(), 59);

    // 16 header values plus the all-rows text, 41 editor values and "12" make 59. The row check
    // moves "12" to just after the all-rows text.
    const QStringList headerPart{"120",        "1403/01/15", "7",  "31", "32", "3", "4", "5",
                                 "6",          "1403/01/01", "",   "",   "",   "",  "",  "header note"};
    // Unlike the all-rows record, the check values keep the commas inside tooth fields.
    const QStringList rowPart{"0", "120", "3", "4", "1003", "", "3", "8ç,1ç,Aç", "", "8,1,A", "", "",
                              "300000", "", "", "", "", "", "", "", "", "", "", "", "", "90000", "", "", "",
                              "O'Brien", "", "0", "0", "-1", "0", "0", "", "", "2", "", "40"};
    ASSERT_EQ(rowPart.size(), 41);
    EXPECT_EQ(header, (headerPart + QStringList{all} + rowPart + QStringList{"12"}));
    EXPECT_EQ(row, (headerPart + QStringList{all, "12"} + rowPart));

    // Sent through the quoting routine: the typed quote stays inside its value.
    const QString text = buildHeaderCheckText(*r.header, all, *r.editor, QStringLiteral("12"));
    EXPECT_EQ(text, spParam(header));
    EXPECT_TRUE(text.contains(QStringLiteral("'O''Brien'")));
    EXPECT_EQ(buildRowCheckText(*r.header, all, *r.editor, QStringLiteral("12")), spParam(row));
}

TEST(ReceptionTexts, ValueForms) {
    // Amounts turn "/" into "."; True, y and -1 all become -1; F and an empty value become 0; onum
    // is left as typed.
    EXPECT_EQ(receptionValueText(QStringLiteral("a_cost"), QStringLiteral("1/5")), "1.5");
    EXPECT_EQ(receptionValueText(QStringLiteral("finished"), QStringLiteral("True")), "-1");
    EXPECT_EQ(receptionValueText(QStringLiteral("finished"), QStringLiteral("y")), "-1");
    EXPECT_EQ(receptionValueText(QStringLiteral("del"), QStringLiteral("F")), "0");
    EXPECT_EQ(receptionValueText(QStringLiteral("del"), QString()), "0");
    EXPECT_EQ(receptionValueText(QStringLiteral("canceled"), QStringLiteral("-1")), "-1");
    EXPECT_EQ(receptionValueText(QStringLiteral("onum"), QStringLiteral("1/5")), "1/5");
    // Commas inside tooth fields are changed only in the all-rows records.
    EXPECT_EQ(receptionValueText(QStringLiteral("LNUM"), QStringLiteral("1ç,é1")), "1ç,é1");
}
