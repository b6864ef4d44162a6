/*
 * Checks the single-row helpers on a DataSet with two fields: reads before any row give empty
 * text, writes fill one row, and dropRecord empties the set.
 */
#include "core/data/dataset.h"
#include "core/ui/workingrecord.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(WorkingRecord, HoldsOneRowThatStartsBlankAgainOnceDropped) {
    DataSet record;
    record.addField(QStringLiteral("cp"));
    record.addField(QStringLiteral("payment"));
    EXPECT_EQ(valueOf(record, "cp"), ""); // closed: nothing to read
    putValue(record, "cp", "5");
    putValue(record, "payment", "80000");
    putValue(record, "missing", "x"); // a field the record lacks is left alone
    EXPECT_EQ(record.recordCount(), 1);
    EXPECT_EQ(valuesOf(record, {"payment", "cp", "missing"}), (QStringList{"80000", "5", ""}));
    dropRecord(record);
    EXPECT_TRUE(record.isEmpty());
    // Starting an edit after the drop brings back exactly one row, with its fields blank again.
    startRecordEdit(record);
    EXPECT_EQ(record.recordCount(), 1);
    EXPECT_EQ(valueOf(record, "cp"), "");
}
