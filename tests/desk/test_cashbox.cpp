#include "core/data/dataset.h"
#include "core/ui/datagrid.h"
#include "desk/internal/cashbox.h"
#include "desk/internal/cashboxrules.h"
#include "desk/internal/reception_0_f.h"
#include "tests/desk/deskfixture.h"

#include <QLabel>
#include <QTabWidget>

using namespace kv;
using namespace kv::test;

namespace {

using Sent = QList<QPair<QString, QString>>;

class CashBox : public DeskTest {
protected:
    void SetUp() override {
        DeskTest::SetUp();
        grant({"3503"});
        deskState().desk_cp = 500;
        deskState().desk_np = QStringLiteral("Ali");
        server.answerRows(3501, {deposit("71", "100,000"), deposit("72", "0")});
        server.answerRows(3502, {visit("12"), visit("15"), visit("31")});
        server.answerRows(3503, {{{"id_reception", "901"}, {"cost", "10"}}, {{"id_reception", "902"}, {"cost", "20"}}});
        server.answerRows(3504, {{{"remain", "80,000"}}});
    }
    static Row deposit(const char* id, const char* remain) {
        return {{"id_deposit", id}, {"payment", "100,000"}, {"sdate", "1402/05/10"}, {"remain_settlement", remain}};
    }
    static Row visit(const char* id) { return {{"id_hdr", id}, {"remain", "0"}, {"selected", "0"}}; }
};

TEST_F(CashBox, RefreshLoadsInOrderAndReturnsToTheKeptKeys) {
    deskState().desk_id_deposit = 71;
    deskState().desk_id_hdr = 15;
    deskState().desk_id_reception = 901;
    DeskCashBox box;
    box.show_per_deposit();
    EXPECT_EQ(sent(), (Sent{{"3501", "'500','','','','12'"},
                            {"3505", "'71','','','','12'"},
                            {"3502", "'500','','12'"},
                            {"3503", "'15','12'"},
                            {"3504", "'500','','12'"}}));
    EXPECT_EQ(box.table(3501).value(u"id_deposit"), QStringLiteral("71"));
    EXPECT_EQ(box.table(3502).value(u"id_hdr"), QStringLiteral("15"));
    EXPECT_EQ(box.table(3503).value(u"id_reception"), QStringLiteral("901"));
    EXPECT_EQ(box.findChild<QLabel*>("L_Count_3501")->text(), QStringLiteral("2"));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(CashBox, APersonWithoutDepositsGetsNoLinksAndNobodyGetsNothing) {
    server.answerRows(3501, {});
    DeskCashBox box;
    box.show_per_deposit();
    EXPECT_EQ(sentIds(), (QStringList{"3501", "3502", "3503", "3504"}));
    EXPECT_EQ(sent()[1].second, QStringLiteral("'500','','12'"));
    EXPECT_EQ(sent()[2].second, QStringLiteral("'31','12'")); // the last visit: no key kept

    server.clearRequests();
    deskState().desk_cp = 0;
    box.show_per_deposit();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" لطفا شخص انتخاب  شود  ")});
}

TEST_F(CashBox, MarkedVisitsAreGatheredWithoutMovingOrLoading) {
    DeskCashBox box;
    box.show_per_deposit();
    DataSet& visits = box.table(3502);
    for (int row : {0, 1, 2})
        visits.setValueAt(row, visits.fieldIndex(u"selected"), QStringLiteral("1"));
    visits.setRecNo(2);
    server.clearRequests();
    EXPECT_EQ(box.Marked_Visit_Ids(), QStringLiteral("12,15,31"));
    EXPECT_EQ(visits.value(u"id_hdr"), QStringLiteral("15"));
    visits.setValueAt(1, visits.fieldIndex(u"selected"), QStringLiteral("0"));
    EXPECT_EQ(box.Marked_Visit_Ids(), QStringLiteral("12,31"));
    for (int row : {0, 2})
        visits.setValueAt(row, visits.fieldIndex(u"selected"), QStringLiteral("0"));
    server.clearRequests();
    EXPECT_EQ(box.Marked_Visit_Ids(), QString());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(CashBox, WithoutRight3503TheVisitsRowsAreNotLoaded) {
    grant({"35030"});
    DeskCashBox box;
    box.show_per_deposit();
    EXPECT_FALSE(sentIds().contains("3503"));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" no permission 3501...3505 ")});
}

TEST_F(CashBox, DetailPagesLoadForThePersonWhenShown) {
    const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid',");
    DeskCashBox box;
    box.show();
    auto* pages = box.findChild<QTabWidget*>("PageControl_05_Deposit");
    pages->setCurrentIndex(4);
    EXPECT_EQ(sent(), (Sent{{"3561", prefix + "'500',''"}}));
    deskState().desk_cp = 0;
    server.clearRequests();
    pages->setCurrentIndex(1);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" شخص  انتخاب نشده ")});
}

TEST_F(CashBox, TheDesksCashPageWarnsWithoutAutoCashAndLoads) {
    grant({"2533", "3502", "3503"});
    mainTables().settings.act_auto_cash = false;
    Treception_0_f form;
    form.show();
    form.findChild<QTabWidget*>("PageControl")->setCurrentIndex(2);
    EXPECT_EQ(ui.messages(),
              QStringList{QStringLiteral(" reception_setting   act_auto_cash  \n\r   تنظیمات   درست انجام نشده  ")});
    EXPECT_EQ(sentIds(), (QStringList{"3501", "3505", "3502", "3503", "3504"}));
    EXPECT_FALSE(form.findChild<QWidget*>("p1")->isVisibleTo(&form));
    server.clearRequests();
    form.close();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(CashBoxRules, CellColoursCompareAmountsAsMoney) {
    const QColor yellow(Qt::yellow), red(Qt::red), fuchsia(Qt::magenta);
    EXPECT_EQ(depositCellColour("remain_settlement", "100,000", 1), std::nullopt);
    EXPECT_EQ(depositCellColour("remain_settlement", "100,000", 2), moneyGreen);
    EXPECT_EQ(depositCellColour("remain_settlement", "0", 2), std::nullopt);
    EXPECT_EQ(visitCellColour("cost", "0", "50,000", "0"), yellow);
    EXPECT_EQ(visitCellColour("cost", "0", "50,000", "10"), std::nullopt);
    EXPECT_EQ(visitCellColour("selected", "1", "0", "0"), yellow);
    EXPECT_EQ(rowCellColour("cost", "False", "0", "90,000", "100,000"), std::nullopt);
    EXPECT_EQ(rowCellColour("cost", "False", "0", "100,000", "90,000"), yellow);
    EXPECT_EQ(rowCellColour("ns", "True", "0", "0", "0"), red);
    EXPECT_EQ(totalCellColour("remain", "0"), std::nullopt);
    EXPECT_EQ(totalCellColour("remain", "-5"), yellow);
    EXPECT_EQ(detailCellColour("cost", "0", "0", "0"), std::nullopt);
    EXPECT_EQ(detailCellColour("payment", "0", "5,000", "5000"), moneyGreen);
    EXPECT_EQ(detailCellColour("cost", "0", "5,000", "2,000"), yellow);
    EXPECT_EQ(detailCellColour("cost", "0", "5,000", "0"), fuchsia);
    EXPECT_EQ(detailCellColour("ns", "0", "5,000", "0"), std::nullopt);
    EXPECT_EQ(linksParam(1, "15", "12"), QStringLiteral("'','15','','','12'"));
}

} // namespace
