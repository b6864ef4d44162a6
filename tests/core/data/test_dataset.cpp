/*
 * Exercises DataSet, an in-memory table of named text cells with a cursor, filters, sorting,
 * lookup fields and edit states. It also covers DataSetModel, which exposes the table as a Qt item
 * model, and FieldBinder, which ties widgets to the current row. Most tests fill the same four-row
 * list through fillInsurers and read a column back by walking the cursor with first, eof and next.
 * A Filter applies only while setFiltered is on, and the narrows tests check when a new filter may
 * be applied over the rows the previous one passed. Bad or duplicate field names, missing required
 * values and writes to lookup fields raise DataSetError.
 */
#include "core/base/errors.h"
#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"
#include "core/data/jsonanswer.h"
#include "core/ui/fieldbinder.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// A small list of insurers, the shape most lookup lists have.
void fillInsurers(DataSet& ds) {
    // Only c_insura is typed Integer, so filters and sorts on it compare numbers while the other
    // two fields compare text. The codes 3, 12, 7 and 100 are stored out of order, and their text
    // order differs from their numeric order.
    ds.addField(QStringLiteral("c_insura"), FieldType::Integer);
    ds.addField(QStringLiteral("n_insura"));
    ds.addField(QStringLiteral("selected"));
    ds.open();
    ds.appendRecord({QStringLiteral("3"), QStringLiteral("تامین اجتماعی"), QStringLiteral("1")});
    ds.appendRecord({QStringLiteral("12"), QStringLiteral("O'Neil Care"), QStringLiteral("0")});
    ds.appendRecord({QStringLiteral("7"), QStringLiteral("Salamat"), QStringLiteral("1")});
    ds.appendRecord({QStringLiteral("100"), QStringLiteral("salamat plus"), QStringLiteral("0")});
}

// Walks the whole dataset and leaves the cursor at eof, so callers that need a position must set
// it again.
QStringList column(DataSet& ds, const QString& field) {
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.value(field);
    return out;
}

} // namespace

TEST(DataSet, FieldLookupIsCaseInsensitiveAndUnknownFieldsRaise) {
    DataSet ds(QStringLiteral("CDS_Test"));
    fillInsurers(ds);
    ds.first();
    // Field names match regardless of case, both when looking a field up and when checking for
    // duplicates, so adding C_Insura raises.
    EXPECT_EQ(ds.fieldByName(u"C_INSURA").asInteger(), 3);
    EXPECT_EQ(ds.fieldIndex(u"N_Insura"), 1);
    EXPECT_THROW(ds.fieldByName(u"missing"), DataSetError);
    EXPECT_THROW(ds.addField(QStringLiteral("C_Insura")), DataSetError);
}

TEST(DataSet, AFilterThatHidesTheCurrentRowsLeavesNoStaleCursorForListeners) {
    DataSet ds;
    fillInsurers(ds);
    ds.last();
    QStringList heard;
    // The handler reads the current value while rowsReset is being emitted, so at that moment the
    // cursor must already stand on a valid row, or on none.
    QObject::connect(&ds, &DataSet::rowsReset, [&] { heard << ds.value(u"c_insura"); });
    ds.setFilter(Filter::eq("c_insura", 3));
    ds.setFiltered(true); // the cursor stood on the fourth row; one row is left
    ds.setFilter(Filter::eq("c_insura", -1));
    // After the first filter, the only row left is code 3. After the second, no row remains, so
    // the value reads empty and recNo is 0.
    EXPECT_EQ(heard, (QStringList{"3", ""}));
    EXPECT_EQ(ds.recNo(), 0);
}

TEST(DataSet, StructuredFiltersTreatLiteralsAsValues) {
    DataSet ds;
    fillInsurers(ds);
    struct Case {
        const char* what;
        Filter filter;
        QStringList codes;
    };
    // gt on the integer field compares numbers, so 12 and 100 pass, whereas text order would rank
    // "100" below "7". Literals are matched as values and never parsed as expressions, so quotes
    // in them are plain characters. like is case-sensitive by default, and contains takes % and _
    // literally.
    const QList<Case> cases = {
        {"numeric eq", Filter::eq("c_insura", 3), {"3"}},
        {"text literal on an integer field compares as a number", Filter::gt("c_insura", "7"), {"12", "100"}},
        {"quote inside a literal", Filter::eq("n_insura", "O'Neil Care"), {"12"}},
        {"expression text stays a literal", Filter::eq("n_insura", "x' or '1'='1"), {}},
        {"and", Filter::eq("selected", "1") && Filter::le("c_insura", 5), {"3"}},
        {"or", Filter::eq("c_insura", 3) || Filter::eq("c_insura", 100), {"3", "100"}},
        {"not", !Filter::eq("selected", "1"), {"12", "100"}},
        {"like with %", Filter::like("n_insura", "Sal%"), {"7"}},
        {"like with _ and %", Filter::like("n_insura", "_alamat%"), {"7", "100"}},
        {"ne", Filter::ne("selected", "1"), {"12", "100"}},
        {"contains", Filter::contains("n_insura", "lamat"), {"7", "100"}},
        {"contains takes % as itself", Filter::contains("n_insura", "%"), {}},
        {"contains takes _ as itself", Filter::contains("n_insura", "_"), {}},
        {"contains with a quote", Filter::contains("n_insura", "'N"), {"12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ds.setFilter(c.filter);
        ds.setFiltered(true);
        EXPECT_EQ(column(ds, "c_insura"), c.codes) << c.filter.toString().toStdString();
        // recordCount counts only the rows that pass the filter.
        EXPECT_EQ(ds.recordCount(), c.codes.size());
    }
    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 4);
    // Once filtering is case-insensitive, "sal%" matches both rows whose name starts with those
    // letters in either case.
    ds.setFilterCaseInsensitive(true);
    ds.setFilter(Filter::like("n_insura", "sal%"));
    ds.setFiltered(true);
    EXPECT_EQ(column(ds, "c_insura"), (QStringList{"7", "100"}));
    // toString doubles a single quote inside a text literal.
    EXPECT_EQ(Filter::eq("n", "a'b").toString(), QStringLiteral("n = 'a''b'"));
}

TEST(DataSet, LocateWholeOrPartialKeyWithCaseOption) {
    DataSet ds;
    fillInsurers(ds);
    struct Case {
        const char* value;
        int options;
        bool found;
        const char* code;
    };
    // PartialKey matches a prefix and CaseInsensitive ignores case. Without PartialKey, "O'Neil"
    // must equal the whole cell, so it fails.
    for (const Case& c : {Case{"Salamat", DataSet::NoLocateOptions, true, "7"},
                          Case{"salamat", DataSet::NoLocateOptions, false, ""},
                          Case{"SALAMAT", DataSet::CaseInsensitive, true, "7"},
                          Case{"salamat p", DataSet::PartialKey, true, "100"},
                          Case{"SALAMAT P", DataSet::PartialKey | DataSet::CaseInsensitive, true, "100"},
                          Case{"O'Neil", DataSet::NoLocateOptions, false, ""},
                          Case{"O'Neil", DataSet::PartialKey, true, "12"}}) {
        SCOPED_TRACE(c.value);
        ds.first();
        EXPECT_EQ(ds.locate("n_insura", c.value, c.options), c.found);
        if (c.found)
            EXPECT_EQ(ds.value(u"c_insura"), QString::fromLatin1(c.code));
    }
    // A multi-field locate needs every field to match. recNo counts from 1, so the fourth row,
    // code 100, gives 4.
    EXPECT_TRUE(ds.locate({"selected", "c_insura"}, {"0", "100"}));
    EXPECT_EQ(ds.recNo(), 4);
}

TEST(DataSet, SortByFieldListNumericAndDescending) {
    DataSet ds;
    fillInsurers(ds);
    // Fields listed here compare by their type, so c_insura sorts numerically.
    ds.setIndexFieldNames("c_insura");
    EXPECT_EQ(column(ds, "c_insura"), (QStringList{"3", "7", "12", "100"}));
    // Rows with selected 0 (codes 12 and 100) come before rows with selected 1 (codes 3 and 7),
    // and each group is ordered by code.
    ds.setIndexFieldNames("selected;c_insura");
    EXPECT_EQ(column(ds, "c_insura"), (QStringList{"12", "100", "3", "7"}));
    ds.setSort({{"n_insura", true}});
    // valueAt reads by position in the current sort order, not by insertion order.
    EXPECT_EQ(ds.valueAt(0, 1), QStringLiteral("تامین اجتماعی"));
    // A posted row takes its place in the order.
    ds.setIndexFieldNames("c_insura");
    // appendRecord places the row according to the active index, so code 5 lands between 3 and 7.
    ds.appendRecord({"5", "Five", "0"});
    EXPECT_EQ(column(ds, "c_insura"), (QStringList{"3", "5", "7", "12", "100"}));
}

TEST(DataSet, LookupFieldsFollowTheOtherDataSet) {
    DataSet insurers;
    fillInsurers(insurers);
    DataSet receptions;
    receptions.addField("id_hdr");
    receptions.addField("c_insura");
    // The lookup field shows n_insura from the insurer whose c_insura equals this row's c_insura,
    // read at access time. Code 99 therefore reads empty until such an insurer is appended. The
    // field cannot be written, so setValue on it raises.
    receptions.addLookupField("n_insura", "c_insura", &insurers, "c_insura", "n_insura");
    receptions.open();
    receptions.appendRecord({"1", "7"});
    receptions.appendRecord({"2", "99"});
    EXPECT_EQ(receptions.valueAt(0, 2), QStringLiteral("Salamat"));
    EXPECT_EQ(receptions.valueAt(1, 2), QString());
    insurers.appendRecord({"99", "New insurer", "0"});
    EXPECT_EQ(receptions.valueAt(1, 2), QStringLiteral("New insurer"));
    receptions.first();
    receptions.edit();
    EXPECT_THROW(receptions.setValue(2, "x"), DataSetError);
}

TEST(DataSet, RequiredFieldsEventsAndCancel) {
    DataSet ds;
    ds.addField("cp");
    ds.addField("name");
    ds.fieldDef(1).required = true;
    ds.open();
    QStringList events;
    ds.onNewRecord = [&](DataSet& d) {
        events << "new";
        d.fieldByName(u"cp").setAsString("0");
    };
    ds.beforePost = [&](DataSet&) { events << "before"; };
    ds.afterPost = [&](DataSet&) { events << "after"; };
    ds.onFieldChange = [&](DataSet& d, int c) { events << "change " + d.fieldDef(c).name; };
    ds.afterScroll = [&](DataSet&) { events << "scroll"; };

    ds.append();
    EXPECT_EQ(ds.state(), DataSet::State::Insert);
    // The post fails because name is required and still empty. beforePost has already run by then,
    // and the dataset stays in Insert so the row can still be completed.
    EXPECT_THROW(ds.post(), DataSetError);
    EXPECT_EQ(ds.state(), DataSet::State::Insert);
    ds.fieldByName(u"name").setAsString("Ali");
    ds.post();
    // onNewRecord's own write to cp fires onFieldChange, and the failed post still logged
    // "before", which is why "before" appears twice.
    EXPECT_EQ(events, (QStringList{"new", "change cp", "before", "change name", "before", "after"}));
    events.clear();

    ds.edit();
    ds.fieldByName(u"name").setAsString("Reza");
    ds.cancel();
    // cancel restores the values the row held before edit.
    EXPECT_EQ(ds.value(u"name"), QStringLiteral("Ali"));
    ds.append();
    ds.cancel();
    // Cancelling an appended row leaves no trace of it.
    EXPECT_EQ(ds.recordCount(), 1);
    ds.first();
    // Moving the cursor fires afterScroll.
    EXPECT_TRUE(events.contains("scroll"));
    ds.deleteRecord();
    EXPECT_TRUE(ds.isEmpty());
    // Deleting the only row leaves the dataset empty, with the cursor at eof.
    EXPECT_TRUE(ds.eof());
}

TEST(DataSet, BulkLoadAddsColumnsMidLoadAndKeepsTheFirstOfRepeatedKeys) {
    DataSet ds;
    {
        // Loader fills the dataset in bulk and leaves it active once destroyed. column() creates a
        // column on first use and finds an existing one regardless of case, so "A" reuses "a".
        DataSet::Loader load(ds);
        load.beginRow();
        load.setCell(load.column("a"), "1");
        load.endRow();
        load.beginRow();
        load.setCell(load.column("A"), "2");
        load.setCell(load.column("b"), "3");
        // A key repeated within one row keeps its first value, so "ignored" is dropped.
        load.setCell(load.column("a"), "ignored");
        load.endRow();
    }
    ASSERT_TRUE(ds.isActive());
    EXPECT_EQ(ds.fieldNames(), (QStringList{"a", "b"}));
    EXPECT_EQ(ds.valueAt(0, 0), "1");
    // Column b did not exist yet when the first row was loaded, so that row reads empty there.
    EXPECT_EQ(ds.valueAt(0, 1), "");
    EXPECT_EQ(ds.valueAt(1, 0), "2");
    EXPECT_EQ(ds.valueAt(1, 1), "3");
    // A column added afterwards reads empty in every old row and can be written.
    ds.addField("c");
    ds.first();
    EXPECT_EQ(ds.value(u"c"), "");
    ds.edit();
    // Writing into the new column must not disturb the old cells, which is checked on column 0
    // below.
    ds.fieldByName(u"c").setAsString("سلام");
    ds.post();
    EXPECT_EQ(ds.valueAt(0, 2), QStringLiteral("سلام"));
    EXPECT_EQ(ds.valueAt(0, 0), "1");
}

TEST(DataSet, RowsOfMoreThan32767CellsKeepEveryCell) {
    // One answer row with 40,000 columns; values of two characters make the row
    // longer than 64K characters, which widens its offsets too.
    for (const char* value : {"x", "xy"}) {
        SCOPED_TRACE(value);
        const int columns = 40000;
        QByteArray json = "{\"Data\":[{";
        for (int c = 0; c < columns; ++c)
            json += (c ? ",\"c" : "\"c") + QByteArray::number(c) + "\":\"" + value +
                    QByteArray::number(c % 10) + "\"";
        json += "}]}";
        // Reserving adds capacity beyond the text's length, and loadJsonAnswer is given both the
        // length and the capacity.
        json.reserve(json.size() + 64);
        DataSet ds;
        loadJsonAnswer(json.constData(), size_t(json.size()), size_t(json.capacity()), &ds);
        ASSERT_EQ(ds.fieldCount(), columns);
        // The columns on either side of 32767 and 32768 show that indexes past the signed 16-bit
        // limit keep their cells.
        for (int c : {0, 1, 32766, 32767, 32768, 39999})
            EXPECT_EQ(ds.valueAt(0, c), QString::fromLatin1(value) + QString::number(c % 10)) << c;
    }
}

TEST(DataSet, SumsOverVisibleRows) {
    DataSet ds;
    ds.addField("a_cost", FieldType::Money);
    ds.addField("kind");
    ds.open();
    ds.appendRecord({"1000.5", "x"});
    ds.appendRecord({"250", "y"});
    // An empty Money cell counts as zero. sumMoneyUnits returns ten-thousandths, so 1250.5 gives
    // 12505000.
    ds.appendRecord({"", "x"});
    EXPECT_DOUBLE_EQ(ds.sum(u"a_cost"), 1250.5);
    EXPECT_EQ(ds.sumMoneyUnits(u"a_cost"), 12505000);
    ds.setFilter(Filter::eq("kind", "x"));
    ds.setFiltered(true);
    // Only visible rows are summed: with the filter on, the 250 row drops out.
    EXPECT_DOUBLE_EQ(ds.sum(u"a_cost"), 1000.5);
}

TEST(DataSetModel, PassesQtModelTesterThroughLoadsEditsFiltersAndClose) {
    DataSet ds;
    DataSetModel model(&ds);
    // The tester checks every change the model signals and aborts at the first inconsistency, so
    // each load, edit, filter and close below must notify the model correctly.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    fillInsurers(ds);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "n_insura");
    // Hiding a field removes it from the model's columns.
    ds.fieldDef(2).visible = false;
    ds.setIndexFieldNames("c_insura");
    EXPECT_EQ(model.columnCount(), 2);
    // After the numeric sort, row 3 is code 100.
    EXPECT_EQ(model.data(model.index(3, 0)).toString(), "100");
    ds.setFilter(Filter::eq("selected", "1"));
    ds.setFiltered(true);
    EXPECT_EQ(model.rowCount(), 2);
    model.setEditable(true);
    // setData writes to the dataset row at the same position in the sorted, filtered view.
    EXPECT_TRUE(model.setData(model.index(0, 1), "Renamed"));
    EXPECT_EQ(ds.valueAt(0, 1), "Renamed");
    ds.append();
    ds.cancel();
    {
        // ControlsDisabled holds back model notifications until it is destroyed. Both added rows
        // pass the selected=1 filter, so the model then shows 2 + 2 = 4 rows.
        ControlsDisabled off(ds);
        ds.appendRecord({"8", "Hidden", "1"});
        ds.appendRecord({"9", "Also", "1"});
    }
    EXPECT_EQ(model.rowCount(), 4);
    ds.first();
    ds.deleteRecord();
    ds.close();
    // Closing drops the rows but keeps the columns; clearFields removes the columns too.
    EXPECT_EQ(model.rowCount(), 0);
    ds.clearFields();
    EXPECT_EQ(model.columnCount(), 0);
}

TEST(DataSetModel, RowsAddedWhileControlsAreDetachedReachTheGridAfterwards) {
    DataSet ds;
    ds.addField("nu");
    ds.open();
    DataSetModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    {
        ControlsDisabled off(ds);
        ds.appendRecord({"reza"});
        ds.appendRecord({"maryam"});
        // While the controls are detached, the model still reports the old count of 0.
        EXPECT_EQ(model.rowCount(), 0);
    }
    // Once the guard ends, the model catches up with both rows.
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "maryam");
}

TEST(FieldBinder, EditorsFollowTheCursorAndWriteBack) {
    DataSet ds;
    fillInsurers(ds);
    QLineEdit name;
    QCheckBox selected;
    FieldBinder binder(&ds);
    binder.bind(&name, "n_insura");
    binder.bind(&selected, "selected");
    ds.first();
    EXPECT_EQ(name.text(), QStringLiteral("تامین اجتماعی"));
    EXPECT_TRUE(selected.isChecked());
    ds.next();
    EXPECT_EQ(name.text(), QStringLiteral("O'Neil Care"));
    EXPECT_FALSE(selected.isChecked());
    // setText does not emit textEdited, so only the emitted signal reaches the binder. Its
    // argument, not the widget's text, is what puts the dataset in Edit and gets written.
    name.setText("");
    emit name.textEdited("Typed");
    EXPECT_EQ(ds.state(), DataSet::State::Edit);
    // Checking the box writes "1" into selected.
    selected.setChecked(true);
    ds.post();
    EXPECT_EQ(ds.value(u"n_insura"), "Typed");
    EXPECT_EQ(ds.value(u"selected"), "1");
}

TEST(DataSetFilter, AFilterNarrowsAnotherOnlyWhenEveryRowItPassesPassedBefore) {
    // Builds the same %text% search over np and mobil, so the cases can vary only the typed text.
    const auto named = [](const QString& typed) {
        const QString p = QLatin1Char('%') + typed + QLatin1Char('%');
        return Filter::like(QStringLiteral("np"), p) || Filter::like(QStringLiteral("mobil"), p);
    };
    struct Case {
        const char* name;
        Filter now;
        Filter before;
        bool narrows;
    };
    // Typing more plain text, or text that contains the old text, can only shrink the matches, so
    // it narrows. Shorter text, another field, a typed _ wildcard, another equality value or a
    // negation does not count as narrowing.
    const Case cases[] = {
        {"typed on", named("ali r"), named("ali"), true},
        {"typed inside", named("xaliy"), named("ali"), true},
        {"same text", named("ali"), named("ali"), true},
        {"from nothing", named("a"), Filter(), true},
        {"backspace", named("al"), named("ali"), false},
        {"other text", named("reza"), named("ali"), false},
        {"other field", Filter::like("nid", "%ali r%"), Filter::like("np", "%ali%"), false},
        {"wildcard typed", named("a_i"), named("a"), false},
        {"other value", Filter::eq("c_insura", "3"), Filter::eq("c_insura", "2"), false},
        {"same value and typed on", Filter::eq("c_insura", "3") && named("ali r"),
         Filter::eq("c_insura", "3") && named("ali"), true},
        {"not", !named("ali r"), !named("ali"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.now.narrows(c.before), c.narrows);
    }
}

TEST(DataSetFilter, TypingOnAndBackAgainShowsWhatAWholeNewFilterShows) {
    DataSet narrowed;
    DataSet whole;
    for (DataSet* t : {&narrowed, &whole}) {
        t->addField(QStringLiteral("np"));
        t->open();
        for (const char* np : {"ali reza", "ali", "reza ali", "maryam", "Ali Rezaei", "alireza"})
            t->appendRecord({QString::fromUtf8(np)});
        t->setFilterCaseInsensitive(true);
        t->setFiltered(true);
    }
    for (const char* typed : {"a", "al", "ali", "ali ", "ali r", "ali", "rez", "reza", ""}) {
        SCOPED_TRACE(typed);
        const Filter f = Filter::like(QStringLiteral("np"), QStringLiteral("%%1%").arg(QString::fromUtf8(typed)));
        // narrowed keeps its filter on and takes each keystroke in turn, while whole starts from
        // all rows each time. Both must show the same rows, including after the step back to "ali"
        // and the final empty text.
        narrowed.setFilter(f); // each keystroke after the last
        whole.setFiltered(false);
        whole.setFilter(f);
        whole.setFiltered(true); // from scratch
        QStringList a, b;
        for (narrowed.first(); !narrowed.eof(); narrowed.next())
            a << narrowed.value(u"np");
        for (whole.first(); !whole.eof(); whole.next())
            b << whole.value(u"np");
        EXPECT_EQ(a, b);
    }
}

TEST(DataSetFilter, ASearchFindsTheTextAnywhereInTheCellAndNowhereElse) {
    DataSet t;
    t.addField(QStringLiteral("np"));
    t.open();
    const QStringList cells = {QStringLiteral("محمد رضایی"), QStringLiteral("رضا"), QString(),
                               QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("c"),
                               QStringLiteral("aab")};
    for (const QString& cell : cells)
        t.appendRecord({cell});
    struct Case {
        QString typed;
        QStringList shown;
    };
    // The last two cases check a match that begins with a surrogate pair, and a match found after
    // a partial one. In "aab", matching "ab" fails at the second "a" and must restart from there.
    const QList<Case> cases = {
        {QStringLiteral("رضا"), {QStringLiteral("محمد رضایی"), QStringLiteral("رضا")}}, // inside and whole
        {QStringLiteral("محمد"), {QStringLiteral("محمد رضایی")}},                      // at the start
        {QStringLiteral("ایی"), {QStringLiteral("محمد رضایی")}},                       // at the end
        {QStringLiteral("رضاییی"), {}},                                                 // longer than a match
        {QString::fromUcs4(U"\U0001F600") + QStringLiteral("c"), {cells[3]}},           // a pair of units
        {QStringLiteral("ab"), {cells[3], QStringLiteral("aab")}},                      // after a false start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        t.setFiltered(false);
        t.setFilter(Filter::like(QStringLiteral("np"), QLatin1Char('%') + c.typed + QLatin1Char('%')));
        t.setFiltered(true);
        QStringList shown;
        // The empty cell never appears in the expected lists, so a %text% pattern must not match
        // it.
        for (int r = 0; r < t.recordCount(); ++r)
            shown << t.valueAt(r, 0);
        EXPECT_EQ(shown, c.shown);
    }
}
