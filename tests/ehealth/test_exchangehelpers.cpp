/*
 * Checks that exchange::showColumns shows only the named fields, first and in the given order,
 * under the given titles, and hides the rest even after the header was rearranged.
 */
#include "core/data/dataset.h"
#include "core/ui/datagrid.h"
#include "ehealth/internal/exchangehelpers.h"

#include <QHeaderView>

#include <gtest/gtest.h>

using namespace kv;

TEST(ExchangeHelpers, ShowColumnsShowsOnlyTheNamedColumnsFirstInTheirOrderUnderTheirTitles) {
    DataSet rows(QStringLiteral("rows"));
    for (const char* name : {"id_hdr", "vo", "cs", "ns", "descr"})
        rows.addField(QLatin1String(name));
    rows.open();
    DataGrid grid(&rows);
    // This moves descr to the front so the test proves the earlier visual order is reset.
    grid.horizontalHeader()->moveSection(4, 0); // an earlier arrangement that must not survive

    // The pairs give display order and title; vo is listed after ns although its field index is
    // lower.
    exchange::showColumns(grid, rows, {{"ns", QStringLiteral("نام")}, {"vo", QStringLiteral("ردیف")}});

    const int ns = rows.fieldIndex(QStringLiteral("ns"));
    const int vo = rows.fieldIndex(QStringLiteral("vo"));
    EXPECT_EQ(grid.horizontalHeader()->visualIndex(ns), 0);
    EXPECT_EQ(grid.horizontalHeader()->visualIndex(vo), 1);
    EXPECT_EQ(rows.fieldDef(ns).displayLabel, QStringLiteral("نام"));
    EXPECT_EQ(rows.fieldDef(vo).displayLabel, QStringLiteral("ردیف"));
    for (const char* hidden : {"id_hdr", "cs", "descr"})
        EXPECT_TRUE(grid.isColumnHidden(rows.fieldIndex(QString::fromLatin1(hidden)))) << hidden;
    EXPECT_FALSE(grid.isColumnHidden(ns));
    EXPECT_FALSE(grid.isColumnHidden(vo));
}
