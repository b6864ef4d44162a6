/*
 * Checks the lookup-list loaders against a fixture server. Each loader must post one request
 * carrying its operation id, the parent code of a dependent list if it has one, and the session's
 * token and user code, then fill the given table from the answered rows. The fixture's SetUp
 * points Port_01 at the fixture server and fills the login session, so both must be in place
 * before any loader runs. The second test checks three things: the answer's columns replace the
 * table's, a status row is loaded as data and never shown, and a failed exchange surfaces as
 * HttpError.
 */
#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/data/dataset.h"
#include "core/session/session.h"
#include "core/ui/lookuplists.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/recordinginteraction.h"

#include <functional>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::FixtureServer;
using kv::test::NameValue;

namespace {

class LookupLists : public ::testing::Test {
protected:
    // The session values set here are the ones every expected request ends with: TOK as
    // Login_User_Token and 12 as Login_User_cp.
    void SetUp() override {
        clientConfig().setPort(QStringLiteral("Port_01"), server.url());
        LoginSession& s = Login_Session();
        s.userCode = 12;
        s.userCodeText = QStringLiteral("12");
        s.sessionToken = QStringLiteral("TOK");
    }
    FixtureServer server;
    test::RecordingInteraction ui;
};

} // namespace

TEST_F(LookupLists, EveryLoaderPostsItsOperationTheParentCodeAndTheSession) {
    struct Case {
        int id;
        std::function<void(DataSet&)> load;
        QList<NameValue> parent; // the extra line of a dependent list
    };
    // Id 2372 appears twice so that an empty parent code is also checked: it must still be sent as
    // an empty ccountry field, not dropped.
    const Case cases[] = {
        {2371, [](DataSet& t) { Load_country_list(t); }, {}},
        {2372, [](DataSet& t) { Load_province_list(t, "98"); }, {{"ccountry", "98"}}},
        {2372, [](DataSet& t) { Load_province_list(t, ""); }, {{"ccountry", ""}}},
        {2373, [](DataSet& t) { Load_city_list(t, "21"); }, {{"cprovince", "21"}}},
        {2374, [](DataSet& t) { Load_sex_list(t); }, {}},
        {2375, [](DataSet& t) { Load_edu_list(t); }, {}},
        {2376, [](DataSet& t) { Load_mar_list(t); }, {}},
        {2377, [](DataSet& t) { Load_job_list(t); }, {}},
        {2378, [](DataSet& t) { Load_rel_list(t); }, {}},
        {2379, [](DataSet& t) { Load_ser_loc_list(t); }, {}},
        {2380, [](DataSet& t) { Load_rff_list(t); }, {}},
        {2381, [](DataSet& t) { Load_bnk_list(t); }, {}},
        {2382, [](DataSet& t) { Load_cg_list(t); }, {}},
        {2383, [](DataSet& t) { Load_cgs_list(t, "4"); }, {{"cg", "4"}}},
        {2384, [](DataSet& t) { Load_insura_list(t); }, {}},
        {2385, [](DataSet& t) { Load_insura_sub_list(t, "3"); }, {{"c_insura", "3"}}},
        {2386, [](DataSet& t) { Load_intro_list(t); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Clearing per case lets the check of exactly one request apply to the loader under test
        // alone.
        server.clearRequests();
        // Every id is answered with two rows, so a record count of 2 shows the rows reached the
        // table, whatever column names the loader expects.
        server.answerRows(c.id, {{{"c_combo", "1"}, {"n_combo", "a"}}, {{"c_combo", "2"}, {"n_combo", "b"}}});
        DataSet table;
        c.load(table);
        ASSERT_EQ(server.requests().size(), 1);
        // Field order is part of the check: id first, then any parent line, then token and user
        // code. For 2373 that is id=2373, cprovince=21, Login_User_Token=TOK, Login_User_cp=12.
        QList<NameValue> expected{{"id", QString::number(c.id)}};
        expected += c.parent;
        expected += QList<NameValue>{{"Login_User_Token", "TOK"}, {"Login_User_cp", "12"}};
        EXPECT_EQ(server.requests()[0].fields, expected);
        EXPECT_EQ(table.recordCount(), 2);
    }
}

TEST_F(LookupLists, TheAnswerDefinesTheColumnsAndIsNeverReadAsAVerdict) {
    DataSet table;
    // The table starts with a column and a row of its own, so the checks below show that loading
    // replaces both rather than merging.
    table.addField("old");
    table.open();
    table.appendRecord({"x"});
    server.answerRows(2372, {{{"cprovince", "21"}, {"nprovince", QStringLiteral("فارس")}}});
    Load_province_list(table, "98");
    EXPECT_EQ(table.fieldNames(), (QStringList{"cprovince", "nprovince"}));
    EXPECT_EQ(table.value(u"nprovince"), QStringLiteral("فارس"));

    // A status row fills the list like any rows, and shows nothing.
    server.answerStatus(2373, "-1", "refused");
    Load_city_list(table, "21");
    // The same table is reused, and the status answer becomes its single record in place of the
    // province row.
    EXPECT_EQ(table.recordCount(), 1);
    // Nothing reaches the recording interaction, so a status of -1 raises no message.
    EXPECT_TRUE(ui.shown.isEmpty());

    // An empty answer leaves the list empty; a failed exchange reaches the caller.
    server.answerJson(2371, R"({"Data":[]})");
    Load_country_list(table);
    EXPECT_TRUE(table.isEmpty());
    // Pointing the port at loopback port 1 makes the exchange fail; the loader lets HttpError out
    // rather than returning an empty table.
    clientConfig().setPort(QStringLiteral("Port_01"), QStringLiteral("http://127.0.0.1:1/kv"));
    EXPECT_THROW(Load_country_list(table), HttpError);
}
