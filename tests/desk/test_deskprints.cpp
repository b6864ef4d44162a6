/*
 * Checks which report template each desk print action opens and which reception rows the
 * receptions table holds when the print happens. Printed takes over the report output for its
 * lifetime. Every preview or print then passes it the Report, and it records the template's file
 * name and, when given a table, the id_reception of each record in that table at that moment.
 * DeskPrints writes three minimal templates before each test. showRows loads four receptions that
 * differ in ref_row, canceled, return id and selected, so each expected row list shows which
 * receptions a print lets through.
 */
#include "core/data/dataset.h"
#include "core/report/reportengine.h"
#include "core/ui/reportprint.h"
#include "desk/internal/cashbox.h"
#include "desk/internal/reception_0_f.h"
#include "tests/desk/deskfixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>

using namespace kv;
using namespace kv::test;

namespace {

// Keeps what each print saw: the template and the receptions shown at that moment.
class Printed : public ReportOutput {
public:
    // Keeping the previous output lets the destructor put it back. The tests declare a Printed
    // after the form whose table it reads, so it is destroyed first, while that table still
    // exists.
    explicit Printed(DataSet* receptions = nullptr) : m_receptions(receptions), m_previous(setReportOutput(this)) {}
    ~Printed() override { setReportOutput(m_previous); }
    void preview(Report& report) override { keep(report); }
    void print(Report& report, bool) override { keep(report); }
    void design(const QString& path) override { files << QFileInfo(path).fileName(); }
    QStringList files;
    QList<QStringList> rows; // ref_row of each row shown, per print

private:
    // The table is read during the print, not afterwards, so any filter in force while printing
    // narrows what is recorded. Without a table each preview or print still adds an empty list, so
    // there is one row list per print.
    void keep(Report& report) {
        files << QFileInfo(report.fileName()).fileName();
        QStringList shown;
        if (m_receptions)
            for (int r = 0; r < m_receptions->recordCount(); ++r)
                shown << m_receptions->valueAt(r, m_receptions->fieldIndex(u"id_reception"));
        rows << shown;
    }
    DataSet* m_receptions;
    ReportOutput* m_previous;
};

class DeskPrints : public DeskTest {
protected:
    void SetUp() override {
        DeskTest::SetUp();
        programState().rights = RunRights{};
        // Rights are reset to a default RunRights before and after each test, so a grant in one
        // test never carries into the next.
        for (const char* name : {"reception_0_f_1.fr3", "reception_0_3602.fr3", "reception_0_f_4.fr3"})
            writeTemplate(QString::fromLatin1(name));
    }
    void TearDown() override {
        programState().rights = RunRights{};
        DeskTest::TearDown();
    }
    void writeTemplate(const QString& name) {
        const QString folder = dir.path() + QStringLiteral("/FR/reception_0_f");
        QDir().mkpath(folder);
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A bare report with one page is enough, because the tests look only at which file is
        // opened.
        file.write(R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="6.9">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9"/>
</TfrxReport>
)");
    }
    static QAction* act(QWidget& form, const char* name) {
        auto* a = form.findChild<QAction*>(QLatin1String(name));
        EXPECT_TRUE(a) << name;
        return a;
    }
    static void showRows(Treception_0_f& form) {
        deskState().desk_cp = 500;
        deskState().desk_np = QStringLiteral("Ali");
        // Only 9001 is on ref_row 5 without being canceled or returned: 9002 is canceled, 9003 has
        // return id 77 and 9004 is on ref_row 6. The selected column marks 9001 and 9004.
        fill(form.detailTable(), {"id_reception", "ref_row", "id_reception_return", "canceled", "selected"},
             {{"9001", "5", "0", "False", "1"},
              {"9002", "5", "0", "True", "0"},
              {"9003", "5", "77", "False", "0"},
              {"9004", "6", "0", "False", "1"}});
    }
};

TEST_F(DeskPrints, OneReceptionPrintsTheValidRowsOfTheCurrentReferenceOnly) {
    grant({"8399", "1091"});
    auto form = std::make_unique<Treception_0_f>();
    form->show();
    server.clearRequests(); // the cash box's payment modes, loaded as the desk shows
    showRows(*form);
    Printed printed(&form->detailTable());
    // The single-reception print yields just 9001. Afterwards the table is back to its four
    // unfiltered records, so whatever narrowed it was undone.
    act(*form, "reception_print_01")->trigger();
    EXPECT_EQ(printed.files, QStringList{"reception_0_f_1.fr3"});
    EXPECT_EQ(printed.rows.value(0), QStringList{"9001"});
    EXPECT_FALSE(form->detailTable().filtered());
    EXPECT_EQ(form->detailTable().recordCount(), 4);
    EXPECT_TRUE(server.requests().isEmpty()); // 8399: no debt asked

    act(*form, "Print4")->trigger(); // "Print" of "5" prints
    EXPECT_EQ(printed.files.last(), QStringLiteral("reception_0_f_4.fr3"));
    // The expected rows are exactly the two whose selected is 1, in table order.
    EXPECT_EQ(printed.rows.last(), (QStringList{"9001", "9004"}));
}

TEST_F(DeskPrints, TheReceiptGateRefusesADebtorAndAnEmptyAnswerSilently) {
    grant({"1091"});
    auto form = std::make_unique<Treception_0_f>();
    form->show();
    server.clearRequests(); // the cash box's payment modes, loaded as the desk shows
    showRows(*form);
    Printed printed(&form->detailTable());
    // A positive remain in the 2544 answer refuses the print, and the message names 2544 and 8399.
    // The request carries the desk's person 500 set by showRows.
    server.answerRows(2544, {{{"remain", "1"}}});
    act(*form, "reception_print_01")->trigger();
    EXPECT_TRUE(printed.files.isEmpty());
    EXPECT_EQ(sent(), (QList<QPair<QString, QString>>{{"2544", "'500','12'"}}));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("  عدم مجوز چاپ  قبض شخص بدهکار  \n\r2544,8399")});
    // An answer with no rows also stops the print, but shows no message.
    server.answerRows(2544, {});
    ui.clear();
    act(*form, "reception_print_01")->trigger();
    EXPECT_TRUE(printed.files.isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
    // A negative remain, written with a thousands comma, lets the print through.
    server.answerRows(2544, {{{"remain", "-5,000"}}});
    act(*form, "reception_print_01")->trigger();
    EXPECT_EQ(printed.files, QStringList{"reception_0_f_1.fr3"});
}

TEST_F(DeskPrints, TheReceiptLoads3602ThenPrintsItsTemplate) {
    grant({"8399", "1091"});
    deskState().desk_cp = 500;
    deskState().desk_ref_row = 5;
    DeskCashBox box;
    Printed printed;
    act(box, "_3602_MN_Print")->trigger();
    ASSERT_EQ(sent().size(), 1);
    // The cash box's request is the session prefix followed by the desk's person and ref_row set
    // above, 500 and 5, then two zeros.
    EXPECT_EQ(sent()[0], qMakePair(QStringLiteral("3602"),
                                   QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid','500','5','0','0'")));
    EXPECT_EQ(printed.files, QStringList{"reception_0_3602.fr3"});
}

} // namespace
