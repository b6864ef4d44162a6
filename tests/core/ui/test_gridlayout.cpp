/*
 * Tests saving and loading a table view's column layout, kept per form and grid as a tab-separated
 * text file under the program folder's Temp folder. Grid builds a fresh two-row dataset with
 * fields cp, np and amount, shows it through a DataSetModel in a view named DBG_Per, and reads the
 * result back by field name. The fixture points the program folder at a temporary directory so
 * gridLayoutFilePath lands there, and it resets logging afterwards. Each check reads a new Grid,
 * so what it sees comes from the file alone.
 */
#include "core/ui/gridlayout.h"

#include "core/base/clientconfig.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"
#include "tests/support/testfiles.h"

#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// A freshly loaded answer: the columns in field order with their own names as titles.
struct Grid {
    // Declared in build order: the model points at the table and the view at the model, and
    // members are destroyed in reverse.
    DataSet table{QStringLiteral("CDS_per")};
    DataSetModel model{&table};
    QTableView view;

    Grid() {
        for (const char* name : {"cp", "np", "amount"})
            table.addField(QString::fromLatin1(name));
        table.open();
        table.appendRecord({"7", QStringLiteral("رضا"), "1234567"});
        table.appendRecord({"8", QStringLiteral("مینا"), "250"});
        view.setObjectName("DBG_Per");
        view.setModel(&model);
    }
    // The field names in display order, hidden columns left out.
    QStringList shownFields() const {
        QStringList out;
        const QHeaderView* header = view.horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int section = header->logicalIndex(visual);
            if (!header->isSectionHidden(section))
                out << table.fieldDef(model.fieldOfColumn(section)).name;
        }
        return out;
    }
    int width(const char* field) const {
        return view.columnWidth(table.fieldIndex(QString::fromLatin1(field)));
    }
    QString title(const char* field) const {
        return model.headerData(table.fieldIndex(QString::fromLatin1(field)), Qt::Horizontal).toString();
    }
};

class GridLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { clientConfig().programFolder = dir.path() + QLatin1Char('/'); }
    void TearDown() override {
        programState().logOn = false;
        programState().logWindowSink = nullptr;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(GridLayoutTest, OrderWidthsAndTitlesSurviveARoundTrip) {
    const QString path = gridLayoutFilePath("per_f", "DBG_Per");
    EXPECT_EQ(path, dir.path() + "/Temp/per_f/DBG_Per.txt");
    {
        Grid saved;
        saved.table.fieldDef(1).displayLabel = QStringLiteral("نام");
        saved.table.fieldDef(2).displayLabel = QStringLiteral("مبلغ");
        // Moving amount to the front and hiding cp gives the visual order amount, cp, np. After
        // loading, cp is hidden at visual place 1 and the shown order is amount, np.
        saved.view.horizontalHeader()->moveSection(2, 0);
        saved.view.setColumnWidth(1, 160);
        saved.view.setColumnWidth(2, 90);
        saved.view.setColumnHidden(0, true);
        ASSERT_TRUE(saveGridLayout(saved.view, path));
    }
    Grid loaded;
    ASSERT_TRUE(loadGridLayout(loaded.view, path));
    EXPECT_EQ(loaded.shownFields(), (QStringList{"amount", "np"}));
    EXPECT_TRUE(loaded.view.isColumnHidden(0));
    EXPECT_EQ(loaded.view.horizontalHeader()->visualIndex(0), 1);
    EXPECT_EQ(loaded.width("amount"), 90);
    EXPECT_EQ(loaded.width("np"), 160);
    // Titles saved from display labels come back, while cp, never relabelled, keeps its field
    // name.
    EXPECT_EQ(loaded.title("np"), QStringLiteral("نام"));
    EXPECT_EQ(loaded.title("amount"), QStringLiteral("مبلغ"));
    EXPECT_EQ(loaded.title("cp"), "cp");
}

TEST_F(GridLayoutTest, WithoutTheFileTheDesignLayoutStays) {
    Grid grid;
    grid.view.setColumnWidth(1, 123);
    // Without a file, loading answers false and changes nothing, not even a width set beforehand.
    EXPECT_FALSE(loadGridLayout(grid.view, gridLayoutFilePath("per_f", "DBG_Per")));
    EXPECT_EQ(grid.shownFields(), (QStringList{"cp", "np", "amount"}));
    EXPECT_EQ(grid.width("np"), 123);
}

TEST_F(GridLayoutTest, UnknownColumnsAreIgnoredAndMalformedLinesSkippedAndLogged) {
    programState().logOn = true;
    QStringList logged;
    programState().logWindowSink = [&logged](const QString& line) { logged << line; };
    const QString path = gridLayoutFilePath("per_f", "DBG_Per");
    // Each line holds a field, a width, a third value and a title. zz_gone is not a field and is
    // passed over without a log line. np's width is not a number and amount's first line is short,
    // so the second and third lines are skipped and logged. Amount's later line gives its title.
    test::writeFile(path, QStringLiteral("zz_gone\t80\t1\tGone\r\n"
                                         "np\twide\t1\tName\r\n"
                                         "amount\t90\r\n"
                                         "cp\t70\t1\tCode\r\n"
                                         "amount\t95\t1\tAmount\r\n")
                              .toUtf8());
    Grid grid;
    ASSERT_TRUE(loadGridLayout(grid.view, path));
    // np's only line is malformed, so np has no stored column and is not shown.
    EXPECT_EQ(grid.shownFields(), (QStringList{"cp", "amount"}));
    EXPECT_EQ(grid.width("cp"), 70);
    EXPECT_EQ(grid.title("amount"), "Amount");
    ASSERT_EQ(logged.size(), 2);
    EXPECT_TRUE(logged[0].contains("line 2 skipped"));
    EXPECT_TRUE(logged[1].contains("line 3 skipped"));
}

TEST_F(GridLayoutTest, MoneyColumnsShowGroupedAmountsWithOrWithoutTheFile) {
    for (bool withFile : {false, true}) {
        SCOPED_TRACE(withFile);
        const QString path = gridLayoutFilePath("per_f", withFile ? "DBG_Per" : "DBG_None");
        if (withFile)
            test::writeFile(path, "amount\t90\t1\tAmount\ncp\t70\t1\tCode\n");
        Grid grid;
        // The third argument names the money columns; a_missing, which is not in the table, is
        // passed over.
        loadGridLayout(grid.view, path, {"amount", "a_missing"});
        const int amount = grid.table.fieldIndex(u"amount");
        // 1234567 is grouped as 1,234,567, 250 needs no separator, and cp, not a money column,
        // stays plain. The same holds when no file exists at DBG_None.
        EXPECT_EQ(grid.model.index(0, amount).data().toString(), "1,234,567");
        EXPECT_EQ(grid.model.index(1, amount).data().toString(), "250");
        EXPECT_EQ(grid.model.index(0, grid.table.fieldIndex(u"cp")).data().toString(), "7");
    }
}
