/*
 * Tests Tden_lab_update_f, a dialog that edits one row's laboratory and amount. open() builds the
 * row (person 77, id_hdr 4101, id_reception 5102, laboratory 12, amount 1,250,000) and shows the
 * dialog. OK sends check 3664 and then write 3665, both with the same 13 values: the prefix, the
 * row's ids, the laboratory, the plain amount and the trimmed description. A refused check asks
 * before writing, and a refused write keeps the dialog open.
 */
#include "core/session/maintables.h"
#include "core/ui/lookupcombo.h"
#include "dental/internal/den_lab_update_f.h"
#include "dental/internal/denlabrules.h"
#include "tests/dental/dentalfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kv;
using P = QPair<QString, QString>;

namespace {

const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");

class LabEdit : public test::DentalTest {
protected:
    void SetUp() override {
        DentalTest::SetUp();
        Login_Session().sessionPrefix = prefix;
        Login_Session().computerName = QStringLiteral("PC");
        Login_Session().machineIpPlaceholder = QStringLiteral("Machine#IP");
        fill(mainTables().CDS_den_lab, {"cp", "n_den_lab"}, {{"12", "Lab Pars"}, {"31", "Lab Sina"}});
    }
    // The amount is built as a whole Money value and appears in E_a_lab as plain "1250000", with
    // no separators.
    std::unique_ptr<Tden_lab_update_f> open() {
        LabEditRow row;
        row.cp = 77;
        row.id_hdr = 4101;
        row.id_reception = 5102;
        row.cp_den_lab = 12;
        row.a_lab = Money::fromWhole(1250000);
        auto w = std::make_unique<Tden_lab_update_f>(row);
        w->show();
        return w;
    }
    static void ok(QWidget& w) { QTest::mouseClick(w.findChild<QPushButton*>("BB_ok"), Qt::LeftButton); }
    static QString id(const P& p) { return p.first; }
};

} // namespace

// The combo shows the name of laboratory 12. Closing without OK sends nothing, and the main
// window's CDS_Filter is never opened.
TEST_F(LabEdit, ShowsTheRowsLaboratoryAndPlainAmount) {
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "ویرایش لابراتوار");
    EXPECT_EQ(w->findChild<LookupCombo*>("DBLCB_n_den_lab")->currentText(), "Lab Pars");
    EXPECT_EQ(w->findChild<QLineEdit*>("DBE_cp_den_lab")->text(), "12");
    EXPECT_EQ(w->findChild<QLineEdit*>("E_a_lab")->text(), "1250000");
    w->close();
    EXPECT_TRUE(sent().isEmpty());
    // Its record is its own: the main window's filter record is left alone.
    EXPECT_EQ(mainTables().CDS_Filter.state(), DataSet::State::Inactive);
}

// A typed " 1,250,000 " goes out as "1250000" and the description is trimmed. No question is asked
// when the check passes. Success shows a message and hides the dialog with Accepted.
TEST_F(LabEdit, ACheckAboveZeroWritesAtOnceAndClosesTheDialog) {
    auto w = open();
    auto* amount = w->findChild<QLineEdit*>("E_a_lab");
    amount->selectAll();
    QTest::keyClicks(amount, " 1,250,000 ");
    QTest::keyClicks(w->findChild<QLineEdit*>("E_descr"), "  shade A2 ");
    server.answerStatus(3664, "1");
    server.answerStatus(3665, "1");
    ok(*w);
    const QString values = prefix + ",'77','4101','5102','12','1250000','shade A2'";
    EXPECT_EQ(sent(), (QList<P>{P{"3664", values}, P{"3665", values}}));
    EXPECT_EQ(paramValues(values).size(), 13);
    EXPECT_TRUE(ui.of("ask").isEmpty());
    EXPECT_EQ(ui.messages().last(), " ثبت انجام شد ");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Accepted);
}

// A check answered with status 0 asks first, and No stops after the check alone. Yes sends the
// write; when it is refused, the dialog stays visible with no success message.
TEST_F(LabEdit, ARefusedCheckAsksAndARefusedWriteKeepsTheDialogOpen) {
    auto w = open();
    server.answerStatus(3664, "0", "over the limit");
    server.answerStatus(3665, "0", "refused");
    ui.answers.enqueue(Interaction::Answer::No);
    ok(*w);
    EXPECT_EQ(ui.of("ask"), QStringList{"? آیا ویرایش لابراتوار انجام شود    "});
    ASSERT_EQ(sent().size(), 1);
    EXPECT_EQ(sent()[0].first, "3664");

    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    ok(*w);
    ASSERT_EQ(sent().size(), 2);
    EXPECT_EQ(sent()[1].first, "3665");
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(ui.messages().contains(" ثبت انجام شد "));
}

// Typing code 31 moves the combo to that laboratory. Index 10, after the 7-value prefix and the
// three ids, carries the new code.
TEST_F(LabEdit, AnotherLaboratoryChosenInTheComboIsSent) {
    auto w = open();
    auto* code = w->findChild<QLineEdit*>("DBE_cp_den_lab");
    code->selectAll();
    QTest::keyClicks(code, "31");
    EXPECT_EQ(w->findChild<LookupCombo*>("DBLCB_n_den_lab")->currentText(), "Lab Sina");
    server.answerStatus(3664, "1");
    server.answerStatus(3665, "1");
    ok(*w);
    EXPECT_EQ(paramValues(sent()[0].second)[10], "31");
}
