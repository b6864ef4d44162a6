/*
 * Drives the desk row dialogs (discount, difference, percentage and deposit list) the way a user
 * would, by typing into named line edits, pressing Return and clicking buttons, then checks the
 * fields, focus and server requests. Most write dialogs send a check request and then a write
 * request carrying the same quoted parameter list. The values 500, 120 and 9001 set in the fixture
 * reappear inside those lists. The deposit dialog test also checks that the dialog writes an
 * option file when rejected and that a later dialog keeps requesting the same person.
 */
#include "core/data/dataset.h"
#include "core/ui/datagrid.h"
#include "desk/internal/deposit_reception_f.h"
#include "desk/internal/rowdialogs.h"
#include "tests/desk/deskfixture.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace kv;
using namespace kv::test;

namespace {

class RowDialogs : public DeskTest {
protected:
    // Each test starts with person 500, header 120 and reception 9001 chosen, and these are the
    // eighth to tenth values of every parameter list checked below.
    void SetUp() override {
        DeskTest::SetUp();
        programState().selected_cp = 500;
        deskHandOff().selected_id_hdr = 120;
        deskHandOff().selected_id_reception = 9001;
    }
    // The box is cleared before the keys are sent so earlier text is not joined to the new text.
    // With enter set, a Return follows so the dialog's move-to-next-field and compute-on-Return
    // handling runs.
    static void type(QWidget& form, const char* name, const QString& text, bool enter = false) {
        auto* box = child<QLineEdit>(form, name);
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, text);
        if (enter)
            QTest::keyClick(box, Qt::Key_Return);
    }
    static QString text(QWidget& form, const char* name) { return child<QLineEdit>(form, name)->text(); }
};

TEST_F(RowDialogs, DiscountPercentagesComputeTheAmountsFromTheBase) {
    Tdiscount_f form;
    form.show();
    // Return on the base price moves focus to the first percentage. A 7 percent discount of 12345
    // is 864.15, which the next checks expect in the amount box.
    type(form, "E_base_price", QStringLiteral("12345"), true);
    EXPECT_EQ(form.focusWidget(), child<QLineEdit>(form, "E_discount_perc"));
    type(form, "E_discount_perc", QStringLiteral("7"), true);
    EXPECT_EQ(text(form, "E_a_discount"), QStringLiteral("864.15"));
    EXPECT_EQ(form.focusWidget(), child<QLineEdit>(form, "E_a_discount"));
    // The base is typed with thousands separators and is still read as 1250000, so 15 percent
    // gives 187500.
    type(form, "E_base_price", QStringLiteral("1,250,000"));
    type(form, "E_discount1_perc", QStringLiteral("15"), true);
    EXPECT_EQ(text(form, "E_a_discount1"), QStringLiteral("187500"));
    type(form, "E_a_discount2", QStringLiteral("9"));
    type(form, "E_discount2_perc", QStringLiteral("2.5"), true); // no whole number: the amount stays
    EXPECT_EQ(text(form, "E_a_discount2"), QStringLiteral("9"));
    // Computing amounts is local to the dialog and must not reach the server.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(RowDialogs, DiscountChecksThenWritesSixteenValues) {
    // Both the check and the write answer success, so the insert goes through to the success
    // message and an accepted result.
    server.answerStatus(3661, "1");
    server.answerStatus(3662, "1");
    Tdiscount_f form;
    form.show();
    // Separators are stripped ("1,000" goes as '1000') and the description is trimmed. The
    // untouched third amount goes as an empty value, and the clicked radio button gives the final
    // '1'.
    type(form, "E_a_discount", QStringLiteral("1,000"));
    type(form, "E_a_discount1", QStringLiteral("2,000"));
    type(form, "E_descr", QStringLiteral(" note "));
    child<QRadioButton>(form, "RadioGroup_new_insert_1")->click();
    child<QPushButton>(form, "BB_Insert_discount")->click();
    const QString param = QStringLiteral(
        "'TOK','12','1','2','PC','Machine#IP','mid','500','120','9001','1000','2000','','1402/05/10','note','1'");
    EXPECT_EQ(paramValues(param).size(), 16);
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"3661", param}, {"3662", param}}));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" ثبت انجام شد ")});
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(RowDialogs, ARefusedCheckAsksAndNoWritesNothing) {
    server.answerStatus(3661, "0", "not allowed");
    server.answerStatus(3662, "1");
    Tdiscount_f form;
    form.show();
    // Answering No to the continue question after a refused check stops before the write, and the
    // dialog stays open.
    ui.answers.enqueue(Interaction::Answer::No);
    child<QPushButton>(form, "BB_Insert_discount")->click();
    EXPECT_EQ(sentIds(), QStringList{"3661"});
    EXPECT_EQ(ui.of("ask"), QStringList{QStringLiteral("?  آیا ثبت تخفیف را ادامه میدهید  ")});
    EXPECT_TRUE(form.isVisible());

    // Answering Yes sends the check again and then the write, and the dialog closes.
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(form, "BB_Insert_discount")->click();
    EXPECT_EQ(sentIds(), (QStringList{"3661", "3661", "3662"}));
    EXPECT_FALSE(form.isVisible());
}

TEST_F(RowDialogs, DifferenceSendsTheAmountWithoutSeparators) {
    server.answerStatus(3667, "1");
    server.answerStatus(3668, "0", "refused");
    Tdiffer_f form;
    form.show();
    // The difference box starts at zero.
    EXPECT_EQ(text(form, "E_a_differ"), QStringLiteral("0"));
    // Return moves on to the description, and the typed "1,500,000" goes to the server as
    // '1500000'.
    type(form, "E_a_differ", QStringLiteral("1,500,000"), true);
    EXPECT_EQ(form.focusWidget(), child<QLineEdit>(form, "E_descr"));
    child<QPushButton>(form, "BB_OK")->click();
    const QString param =
        QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid','500','120','9001','1500000','1402/05/10','','0'");
    EXPECT_EQ(paramValues(param).size(), 14);
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"3667", param}, {"3668", param}}));
    EXPECT_TRUE(form.isVisible()); // a refused write leaves the dialog open
    EXPECT_FALSE(ui.messages().contains(QStringLiteral(" ثبت انجام شد ")));
}

TEST_F(RowDialogs, PercentagesShowTheRowsSharesAndSendThemWithAPoint) {
    // These hand-off shares fill the expert and technician boxes when the dialog opens.
    deskHandOff().selected_expert_perc = 35;
    deskHandOff().selected_technician_ser_perc = 2.5;
    server.answerStatus(3669, "1");
    server.answerStatus(3670, "1");
    Tupdate_percentage_reception_f form;
    form.show();
    EXPECT_EQ(text(form, "E_expert_perc"), QStringLiteral("35"));
    EXPECT_EQ(text(form, "E_technician_ser_perc"), QStringLiteral("2.5"));
    // A slash typed as the decimal mark is sent as a point: "12/5" becomes '12.5'.
    type(form, "E_expert_ser_perc", QStringLiteral("12/5"));
    child<QPushButton>(form, "BB_OK")->click();
    const QString param =
        QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid','500','120','9001','35','12.5','0','2.5',''");
    EXPECT_EQ(paramValues(param).size(), 15);
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"3669", param}, {"3670", param}}));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" ویرایش انجام شد ")});
}

} // namespace

namespace {

TEST_F(RowDialogs, DepositsDialogListsThePersonsDepositsAndKeepsItsPlace) {
    // With no person chosen the dialog sends nothing and shows "---" as its count, yet rejecting
    // it still writes its option file under Temp.
    programState().selected_cp = 0;
    {
        Tdeposit_reception_f form;
        form.show();
        EXPECT_TRUE(server.requests().isEmpty()); // nobody was ever chosen
        EXPECT_EQ(child<QLabel>(form, "L_Count_3501")->text(), QStringLiteral("---"));
        form.reject();
    }
    EXPECT_TRUE(QFile::exists(dir.path() + "/Temp/deposit_reception_f/deposit_reception_f_option.ini"));

    programState().selected_cp = 500;
    programState().selected_np = QStringLiteral("Ali");
    server.answerRows(3501, {{{"id_deposit", "71"}}});
    {
        Tdeposit_reception_f form;
        form.show();
        // The person's code is the first value of the list request, and the session code ends it.
        EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"3501", "'500','','','','12'"}}));
        auto* grid = child<DataGrid>(form, "DBG_3501");
        EXPECT_EQ(grid->backgroundAt(0, 0), std::nullopt); // one deposit: no bands
        form.reject();
    }
    server.answerRows(3501, {{{"id_deposit", "71"}}, {{"id_deposit", "72"}}});
    // The person is cleared before the third dialog opens, yet the request still carries 500.
    programState().selected_cp = 0; // the dialog keeps its own person
    Tdeposit_reception_f form;
    form.show();
    EXPECT_EQ(sent().last().second, QStringLiteral("'500','','','','12'"));
    // With two deposits the count label shows 2 and the first row gets the money-green background.
    // With the single deposit earlier the cell had no background.
    EXPECT_EQ(child<QLabel>(form, "L_Count_3501")->text(), QStringLiteral("2"));
    EXPECT_EQ(child<DataGrid>(form, "DBG_3501")->backgroundAt(0, 0), moneyGreen);
}

} // namespace
