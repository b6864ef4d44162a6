/*
 * Tests the combo-box administration window and the helpers behind it: the parameter texts sent
 * with each request, the kind search clause, saving a new item, and closing. The window tests
 * first script the fake server from the AdminFormTest fixture, answering request ids with rows or
 * a status. They then drive the real widgets and read back the recorded requests. A kind must be
 * chosen before saving, because the save parameter is expected to start with that kind's code.
 */
#include "admin/internal/combobox_f.h"
#include "admin/internal/comboboxrules.h"
#include "core/ui/lookupcombo.h"
#include "tests/admin/adminfixture.h"
#include "tests/support/combochoice.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

using namespace kv;

// Sets the session user code, which every parameter text is expected to end with. Values appear
// quoted and trimmed, in order. An active flag of true becomes '-1' and false becomes '0', as the
// first two cases show.
TEST(ComboboxRules, ParameterTextsInTheUserLastLayout) {
    Login_Session().userCode = 12;
    Login_Session().userCodeText = QStringLiteral("12");
    struct Case {
        const char* what;
        QString param;
        QString expected;
    };
    const Case cases[] = {
        {"insert, active", comboInsertParam("7", " شیراز ", true, " 3 "), "'7','شیراز','-1','3','12'"},
        {"insert, not active", comboInsertParam("7", "x", false, ""), "'7','x','0','','12'"},
        {"update", comboUpdateParam("40", "y", true, "1"), "'40','y','-1','1','12'"},
        {"delete", comboDeleteParam("40"), "'40','12'"},
        {"items of a kind", comboItemsParam("7"), "'7','12'"},
        {"country", placeInsertParam(PlaceLevel::Country, " 98 ", "ایران", "ignored"), "'98','ایران','12'"},
        {"province under its country", placeInsertParam(PlaceLevel::Province, "21", "فارس", "98"),
         "'21','فارس','98','12'"},
        {"city under its province", placeInsertParam(PlaceLevel::City, "711", "شیراز", "21"),
         "'711','شیراز','21','12'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.param, c.expected);
    }
    // Each place level maps to its own insert or delete request id; only these three are pinned
    // here.
    EXPECT_EQ(placeInsertOperation(PlaceLevel::Country), 2884);
    EXPECT_EQ(placeInsertOperation(PlaceLevel::City), 2886);
    EXPECT_EQ(placeDeleteOperation(PlaceLevel::Province), 2888);
}

// Blank text gives an empty clause, and digits search the code column. Any other text is split on
// blanks into one like term per word, joined with AND.
TEST(ComboboxRules, KindSearchTakesTextAsLiteralValues) {
    EXPECT_TRUE(kindSearch("  ").text.isEmpty());
    EXPECT_EQ(kindSearch("12").text, QStringLiteral(" c_kind like '%12%'"));
    EXPECT_EQ(kindSearch("نوع بیمه").text, QStringLiteral(" n_kind like '%نوع%' AND n_kind like '%بیمه%'"));
    EXPECT_EQ(kindSearch("a' or 1=1").text, QStringLiteral(" n_kind like '%a'%' AND n_kind like '%or 1=1%'"));
}

class Combobox : public test::AdminFormTest {};

// The kinds request answers with one kind so that list row 0 exists. Choosing it must trigger the
// items read, which is confirmed before any save.
TEST_F(Combobox, ANewItemOfTheChosenKindIsSavedWithItsActiveFlag) {
    server.answerRows(1519, {{{"c_kind", "7"}, {"n_kind", QStringLiteral("شهرها")}}});
    server.answerRows(2874, {{{"c_combo", "1"}, {"n_combo", "a"}, {"act", "1"}, {"vo", "1"}}});
    server.answerStatus(2871, "55", "ok");
    Tcombobox_f window;
    window.show();
    auto* kinds = window.findChild<PopupComboBox*>("DBLCB_n_kind");
    ASSERT_NE(kinds, nullptr);
    ASSERT_TRUE(kv::test::clickListRow(kinds, 0));
    EXPECT_EQ(server.requests().constLast().id(), "2874");

    // Each pass clears the request log so that index 0 is the save itself. The queued Yes answers
    // the confirmation the save asks for. The name's surrounding blanks must be trimmed in the
    // parameter.
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active);
        server.clearRequests();
        QTest::mouseClick(window.findChild<QPushButton*>("BB_Insert"), Qt::LeftButton);
        box(window, "E_n_combo")->setText(QStringLiteral(" تهران "));
        box(window, "E_vo")->setText("2");
        window.findChild<QCheckBox*>("CB_act")->setChecked(active);
        ui.answers.enqueue(Interaction::Answer::Yes);
        QTest::mouseClick(window.findChild<QPushButton*>("BB_Save"), Qt::LeftButton);
        ASSERT_GE(server.requests().size(), 1);
        EXPECT_EQ(server.requests()[0].id(), "2871");
        EXPECT_EQ(server.requests()[0].spParam(),
                  QStringLiteral("'7','تهران','%1','2','12'").arg(active ? "-1" : "0"));
        EXPECT_EQ(server.requests().constLast().id(), "2874"); // the items are read again
    }
}

// Qt closes the list of a box a close hides: that is no choice of the user's.
TEST_F(Combobox, ClosingPostsNothingAndKeepsTheKind) {
    // Same setup as the save test: a kind is chosen first, so there is state that closing could
    // disturb.
    server.answerRows(1519, {{{"c_kind", "7"}, {"n_kind", QStringLiteral("شهرها")}}});
    server.answerRows(2874, {{{"c_combo", "1"}, {"n_combo", "a"}, {"act", "1"}, {"vo", "1"}}});
    Tcombobox_f window;
    window.show();
    auto* kinds = window.findChild<PopupComboBox*>("DBLCB_n_kind");
    ASSERT_NE(kinds, nullptr);
    ASSERT_TRUE(kv::test::clickListRow(kinds, 0));
    ASSERT_EQ(server.requests().constLast().id(), "2874");
    server.clearRequests();
    // reject closes the dialog, which also hides the popup list; nothing may be posted or shown,
    // and the chosen kind must remain.
    window.reject();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(kinds->currentText(), QStringLiteral("شهرها"));
}
