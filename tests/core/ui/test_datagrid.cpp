/*
 * Tests DataGrid, a table view bound to a DataSet. The grid's current row and the data set's
 * record number follow each other, and Enter on a non-empty table emits activated. backgroundAt
 * reports a cell's colour from the alternate money-green rule or from a per-cell callback, which
 * wins where it returns a value. The model shortens very long text for display and escapes it in
 * tooltips, while the edit role and the record keep the whole text. Its row-number header must be
 * as wide as a plain QTableView's header for the same model.
 */
#include "core/ui/datagrid.h"

#include "core/data/dataset.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Rebuilds the table with fields cp and act and rows numbered from 1, with act False only on row
// 2, and leaves the cursor on the first record.
void fill(DataSet& table, int rows) {
    table.clearFields();
    table.addField(QStringLiteral("cp"));
    table.addField(QStringLiteral("act"));
    table.open();
    for (int i = 1; i <= rows; ++i)
        table.appendRecord({QString::number(i), i == 2 ? QStringLiteral("False") : QStringLiteral("True")});
    table.first();
}

} // namespace

TEST(DataGrid, AlternateRowsAndCellColours) {
    DataSet table;
    DataGrid grid(&table);
    grid.setAlternateMoneyGreen(true);
    fill(table, 1);
    // With one row nothing alternates, so no background is given.
    EXPECT_FALSE(grid.backgroundAt(0, 0)) << "a single row is not painted";
    fill(table, 3);
    // With three rows, rows 0 and 2 (records 1 and 3) are green in every column, and row 1 is not.
    EXPECT_EQ(grid.backgroundAt(0, 0), moneyGreen);
    EXPECT_FALSE(grid.backgroundAt(1, 0));
    EXPECT_EQ(grid.backgroundAt(2, 1), moneyGreen);

    // The callback receives the data set, a row and a field index, and returns a colour or
    // nothing.
    grid.setCellColour([](const DataSet& t, int row, int field) -> std::optional<QColor> {
        if (t.fieldDef(field).name == QLatin1String("act") && t.valueAt(row, field) == QLatin1String("False"))
            return QColor(Qt::red);
        return std::nullopt;
    });
    // Row 1's act is False, so that cell is red. Where the callback returns nullopt the alternate
    // rule still applies, as row 0 column 1 shows.
    EXPECT_EQ(grid.backgroundAt(1, 1), QColor(Qt::red));
    EXPECT_FALSE(grid.backgroundAt(1, 0));
    EXPECT_EQ(grid.backgroundAt(0, 1), moneyGreen);
}

TEST(DataGrid, CurrentRowFollowsBothWaysAndEnterActivates) {
    DataSet table;
    DataGrid grid(&table);
    QSignalSpy activated(&grid, &DataGrid::activated);
    table.addField(QStringLiteral("cp"));
    table.open();
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(activated.count(), 0) << "an empty table activates nothing";

    fill(table, 3);
    // Record numbers count from 1 and view rows from 0: record 3 is row 2, and choosing row 1 sets
    // record 2.
    table.setRecNo(3);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    grid.setCurrentIndex(grid.model()->index(1, 0));
    EXPECT_EQ(table.recNo(), 2);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(activated.count(), 1);

    // 80 is the default width, and each pair sets one column's width. Column 5 lies beyond the
    // table's two fields.
    grid.setColumnWidths(80, {{1, 700}, {5, 10}});
    EXPECT_EQ(grid.columnWidth(0), 80);
    EXPECT_EQ(grid.columnWidth(1), 700);
}

TEST(DataGrid, CancellingANewRowTheGridShowsDoesNotStoreIt) {
    // The grid moves its current row while the new row goes; that move must not store the half-typed row.
    DataSet table;
    DataGrid grid(&table);
    grid.resize(300, 200);
    fill(table, 2);
    table.last();
    // Appending while positioned on the last record makes the grid show a third row, row 2.
    table.append();
    table.fieldByName(QStringLiteral("cp")).setAsString(QStringLiteral("99"));
    ASSERT_EQ(grid.currentIndex().row(), 2);
    table.cancel();
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.state(), DataSet::State::Browse);
    // Every remaining record is checked, since a stored half-typed row could have overwritten an
    // existing one instead of being added.
    for (int row = 1; row <= table.recordCount(); ++row) {
        table.setRecNo(row);
        EXPECT_NE(table.fieldByName(QStringLiteral("cp")).asString(), QStringLiteral("99"));
    }
}

TEST(DataGrid, AHugeTextInOneCellIsShownShortAndKeptWhole) {
    DataSet table;
    table.addField(QStringLiteral("cp"));
    table.addField(QStringLiteral("descr"));
    table.open();
    // 10 × 1024 × 1024 x's plus END make 10,485,763 characters, and END marks the tail so a cut
    // text can be told from the whole one.
    const QString huge = QString(10 * 1024 * 1024, QLatin1Char('x')) + QStringLiteral("END");
    table.appendRecord({QStringLiteral("1"), huge});
    table.appendRecord({QStringLiteral("2"), QStringLiteral("short")});
    table.first();
    DataGrid grid(&table);
    grid.resize(600, 200);
    grid.resizeColumnsToContents();
    (void)grid.grab(); // paints every visible cell once

    const QAbstractItemModel* model = grid.model();
    const QString shown = model->data(model->index(0, 1), Qt::DisplayRole).toString();
    // The display text is at most 1001 characters and ends with the ellipsis character U+2026.
    EXPECT_LE(shown.size(), 1001);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_EQ(model->data(model->index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("short"));
    // The record, and what an editor of the cell reads, hold the whole text.
    EXPECT_EQ(model->data(model->index(0, 1), Qt::EditRole).toString().size(), huge.size());
    EXPECT_EQ(table.value(u"descr"), huge);
}

TEST(DataGrid, ACutCellsTooltipShowsItsTextAsWrittenNeverAsMarkup) {
    DataSet table;
    table.addField(QStringLiteral("descr"));
    table.open();
    // Markup followed by 2000 characters, so the cell is long enough to be cut.
    const QString marked = QStringLiteral("<b>bold</b><img src='x'>") + QString(2000, QLatin1Char('y'));
    table.appendRecord({marked});
    DataGrid grid(&table);
    const QString tip = grid.model()->data(grid.model()->index(0, 0), Qt::ToolTipRole).toString();
    // The tooltip turns < and > into entities, so the tags show as text instead of being rendered.
    EXPECT_TRUE(tip.contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt;&lt;img src='x'&gt;")))
        << tip.left(120).toStdString();
    EXPECT_FALSE(tip.contains(QStringLiteral("<b>")));
}

// The row numbers are sized from a few of them, not from two hundred: the
// width must still be the one Qt's own header gives, for short and long lists,
// and every row is still shown with its number.
TEST(DataGrid, RowNumbersTakeTheWidthQtsOwnHeaderGivesThem) {
    // Row counts from 0 to 12345 cover empty lists and one-, two-, three- and five-digit row
    // numbers.
    for (const int rows : {0, 1, 9, 10, 150, 12345}) {
        SCOPED_TRACE(rows);
        DataSet table;
        fill(table, rows);
        DataGrid grid(&table);
        QTableView plain;
        plain.setModel(grid.model());
        // Compared against a plain QTableView on the same model, whose header width the grid must
        // match.
        EXPECT_EQ(grid.verticalHeader()->sizeHint().width(), plain.verticalHeader()->sizeHint().width());
        EXPECT_EQ(grid.model()->rowCount(), rows);
        EXPECT_EQ(grid.model()->columnCount(), 2);
        // Header labels count from 1, so the last row shows the row count.
        if (rows > 0)
            EXPECT_EQ(grid.model()->headerData(rows - 1, Qt::Vertical).toInt(), rows);
    }
}

TEST(DataGrid, RowNumbersWidenWhenTheListGrowsPastADigit) {
    DataSet table;
    fill(table, 9);
    DataGrid grid(&table);
    QTableView plain;
    plain.setModel(grid.model());
    const int narrow = grid.verticalHeader()->sizeHint().width();
    // Refilling to 100000 rows must widen the header to six-digit numbers, as the plain view's
    // header does.
    fill(table, 100000);
    EXPECT_EQ(grid.verticalHeader()->sizeHint().width(), plain.verticalHeader()->sizeHint().width());
    EXPECT_GT(grid.verticalHeader()->sizeHint().width(), narrow);
}
