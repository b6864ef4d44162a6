/*
 * Tests the insurer picker Tinsura_f and the category picker Tser_c_f against a fake server and
 * the shared program state. Each window reads its starting codes from programState and marks the
 * matching rows in its grid's table. On OK it writes the marked codes and names back, and
 * rejecting leaves them as they were. The fixture answers request 1564 with four unmarked
 * insurers, and marked() reads back which rows carry a selected flag of "1".
 */
#include "catalogue/internal/insura_f.h"
#include "catalogue/internal/ser_c_f.h"
#include "core/ui/datagrid.h"
#include "core/ui/formoptions.h"
#include "tests/catalogue/cataloguefixture.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QTest>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

namespace {

class InsurerPickers : public test::CatalogueFormTest {
protected:
    void SetUp() override {
        CatalogueFormTest::SetUp();
        server.answerRows(1564, {insurer("3", "Salamat"), insurer("5", "Azad"), insurer("7", "Tamin"),
                                 insurer("8", "Tamin Plus")});
    }
    static Row insurer(const QString& code, const QString& name) {
        return {{"selected", "0"}, {"c_insura", code}, {"n_insura", name}};
    }
    // Returns the given column of every row whose selected field is "1", in table order; an empty
    // table gives an empty list.
    static QStringList marked(const DataSet& list, const char* key) {
        QStringList out;
        for (int row = 0; row < list.recordCount(); ++row)
            if (list.valueAt(row, list.fieldIndex(u"selected")) == "1")
                out << list.valueAt(row, list.fieldIndex(QString::fromLatin1(key)));
        return out;
    }
};

} // namespace

TEST_F(InsurerPickers, TheStartingChoiceIsMarkedAndEachMissingCodeReported) {
    // The same two codes written with and without spaces must mark the same rows. Codes 9 and 11
    // have no row, so each yields one message, in the order the codes were given.
    for (const char* codes : {"3,7", "3, 7", "3, 9, 7, 11"}) {
        SCOPED_TRACE(codes);
        // Requests and messages are cleared per case, so each iteration checks only its own
        // window.
        server.clearRequests();
        ui.clear();
        programState().insura_select_codes = codes;
        Tinsura_f window;
        window.show();
        EXPECT_EQ(sent(), (QList<P>{P{"1564", "'12'"}}));
        auto* grid = child<DataGrid>(window, "DBG_insura");
        EXPECT_EQ(marked(*grid->table(), "c_insura"), (QStringList{"3", "7"}));
        if (QString(codes).contains("9"))
            EXPECT_EQ(ui.messages(), (QStringList{" کد سرویس انتخاب شده قبلی پیدا نشد 9",
                                                  " کد سرویس انتخاب شده قبلی پیدا نشد 11"}));
        else
            EXPECT_TRUE(ui.messages().isEmpty());
        EXPECT_EQ(grid->backgroundAt(0, 0), moneyGreen);
        EXPECT_EQ(grid->columnWidth(2), 300);
        window.done(0);
    }
}

TEST_F(InsurerPickers, SelectAllObeysTheSearchAndOkGathersTheWholeList) {
    programState().insura_select_codes = "3";
    Tinsura_f window;
    window.show();
    // Select all below marks only the rows the search leaves, Tamin and Tamin Plus; the spaces
    // around the typed text do not stop the match.
    QTest::keyClicks(child(window, "E_Search"), " Tamin ");
    child<QPushButton>(window, "BB_select_all")->click();
    EXPECT_EQ(child<QPushButton>(window, "BB_Select")->text(), "Ok");
    child<QPushButton>(window, "BB_Select")->click();
    // Code 3 was marked by the starting choice and stays marked although the search hides it. OK
    // therefore joins every marked row, 3,7,8, not just the visible two, and joins the names with
    // \n\r between them.
    EXPECT_EQ(programState().insura_select_codes, "3,7,8");
    EXPECT_EQ(programState().insura_select_names, "Salamat\n\rTamin\n\rTamin Plus");
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(dir.path() + "/Temp/insura_f/insura_f_Location_Size.txt"));
}

TEST_F(InsurerPickers, ClosingWithoutOkLeavesTheResultsAndNothingMarkedGivesEmptyResults) {
    programState().insura_select_codes = "5";
    programState().insura_select_names = "Azad";
    {
        Tinsura_f window;
        window.show();
        window.reject();
    }
    EXPECT_EQ(programState().insura_select_codes, "5");
    EXPECT_EQ(programState().insura_select_names, "Azad");
    // With no starting codes nothing is marked, so OK writes empty codes and empty names.
    programState().insura_select_codes.clear();
    Tinsura_f window;
    window.show();
    child<QPushButton>(window, "BB_Select")->click();
    EXPECT_EQ(programState().insura_select_codes, "");
    EXPECT_EQ(programState().insura_select_names, "");
}

TEST_F(InsurerPickers, CategoryMarksStayInTheSharedListAndOkNeedsAPickedRow) {
    programState().ser_c_select_codes = "old";
    DataSet& categories = mainTables().CDS_ser_c;
    {
        Tser_c_f window;
        EXPECT_EQ(programState().ser_c_select_codes, ""); // cleared when made
        window.show();
        auto* grid = child<DataGrid>(window, "DBG_ser_c");
        const QPoint at = grid->visualRect(grid->model()->index(1, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        // The double click marks the second row's category, code 2, in mainTables().CDS_ser_c
        // itself, so the mark outlives this window.
        EXPECT_EQ(marked(categories, "cc"), QStringList{"2"});
        window.done(0);
    }
    EXPECT_TRUE(QFile::exists(dir.path() + "/Temp/ser_c_f/ser_c_f_Location_Size.txt"));

    // Marked at an earlier showing, but no row picked in this one: OK waits.
    Tser_c_f window;
    window.show();
    auto* grid = child<DataGrid>(window, "DBG_ser_c");
    child<QPushButton>(window, "BB_ser_c_select")->click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(programState().ser_c_select_codes, "");
    // Row 0 is selected, yet the result below is category 2: the selection only lets OK go ahead,
    // and the marks decide what is written.
    grid->selectionModel()->select(grid->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    child<QPushButton>(window, "BB_ser_c_select")->click();
    EXPECT_EQ(programState().ser_c_select_codes, "2");
    EXPECT_EQ(programState().ser_c_select_names, "Dental");
    EXPECT_EQ(window.result(), QDialog::Accepted);
}
