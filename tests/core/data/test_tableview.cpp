/*
 * Tests TableView, a filtered view that each window holds over a DataSet shared between windows.
 * Filtering a view or moving its cursor must not touch the shared table's records, current record,
 * filter or reset signal. Each view must follow rows added, changed or reloaded in the shared
 * table while keeping its own filter. fillSubInsurers builds five rows: two with c_insura 3 and
 * three with c_insura 7.
 */
#include "core/data/datasetmodel.h"
#include "core/data/tableview.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// Sub-insurers of two insurers, the way the main window holds them for every window.
void fillSubInsurers(DataSet& ds) {
    ds.addField(QStringLiteral("c_insura"), FieldType::Integer);
    ds.addField(QStringLiteral("c_insura_sub"), FieldType::Integer);
    ds.addField(QStringLiteral("n_insura_sub"));
    ds.open();
    ds.appendRecord({"3", "31", "Tamin A"});
    ds.appendRecord({"3", "32", "Tamin B"});
    ds.appendRecord({"7", "71", "Salamat A"});
    ds.appendRecord({"7", "72", "Salamat B"});
    ds.appendRecord({"7", "73", "Salamat C"});
}

// Collects one field's text, found by name, from every record of a table.
QStringList column(DataSet& ds, const QString& field) {
    QStringList out;
    for (int row = 0; row < ds.recordCount(); ++row)
        out << ds.valueAt(row, ds.fieldIndex(field));
    return out;
}

} // namespace

// Two views with different filters each see only their own rows. Moving to the last record of the
// first view must leave the shared table with five records, current record 4, no filter and no
// rowsReset. Setting an empty filter brings back all five rows.
TEST(TableView, FilteringAWindowsViewLeavesTheSharedTableAlone) {
    DataSet shared(QStringLiteral("CDS_insura_sub"));
    fillSubInsurers(shared);
    shared.setRecNo(4);
    int resets = 0;
    QObject::connect(&shared, &DataSet::rowsReset, [&] { ++resets; });

    TableView first(shared);
    TableView second(shared);
    first.setFilter(Filter::eq("c_insura", 7));
    second.setFilter(Filter::eq("c_insura", 3));
    first.table().last();

    EXPECT_EQ(column(first.table(), "c_insura_sub"), QStringList({"71", "72", "73"}));
    EXPECT_EQ(column(second.table(), "c_insura_sub"), QStringList({"31", "32"}));
    EXPECT_EQ(shared.recordCount(), 5);
    EXPECT_EQ(shared.recNo(), 4);
    EXPECT_TRUE(shared.filter().isEmpty());
    EXPECT_FALSE(shared.filtered());
    EXPECT_EQ(resets, 0);

    first.setFilter({});
    EXPECT_EQ(first.table().recordCount(), 5);
}

// QAbstractItemModelTester in fatal mode checks the model over the view, so any inconsistent model
// signal while the view follows the shared table fails the test.
TEST(TableView, FollowsTheSharedTableWithItsOwnFilterKept) {
    DataSet shared(QStringLiteral("CDS_insura_sub"));
    fillSubInsurers(shared);
    TableView view(shared);
    view.setFilter(Filter::eq("c_insura", 3));
    DataSetModel model(&view.table());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    shared.appendRecord({"3", "33", "Tamin C"}); // a row added
    EXPECT_EQ(column(view.table(), "c_insura_sub"), QStringList({"31", "32", "33"}));

    shared.first(); // a row changed
    shared.edit();
    shared.setValue(2, "Tamin (main)");
    shared.post();
    EXPECT_EQ(view.table().valueAt(0, 2), "Tamin (main)");

    // After close and open the shared table holds two new rows. The view must reapply c_insura = 3
    // to them, leaving only 39.
    shared.close(); // reloaded with other rows
    shared.open();
    shared.appendRecord({"3", "39", "Tamin Z"});
    shared.appendRecord({"7", "79", "Salamat Z"});
    EXPECT_EQ(column(view.table(), "c_insura_sub"), QStringList({"39"}));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(shared.recordCount(), 2);
}
