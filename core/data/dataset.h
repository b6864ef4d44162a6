#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class DataSetError;

class DataSet;

enum class FieldType { Text, Integer, Float, Money, Boolean, Date, DateTime };

// One column of a data set. Every value is held as text; the type decides how
// the typed accessors, filters and sorting read it.
struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 255;        // nominal width, as the forms declare it; values are never cut
    bool required = false; // checked when a record is posted
    bool visible = true;   // shown by grids
    bool readOnly = false; // an editable grid does not let the user change it
    QString displayLabel;  // grid title; the name when empty
    // Display text of a value (money grouping, for example); the value itself when unset.
    std::function<QString(const QString& value, bool tableEmpty)> getText;
    // Lookup field: the value is `lookupResultField` of the row of `lookupDataSet`
    // whose `lookupKeyField` equals this record's `keyField`.
    bool isLookup = false;
    QString keyField;
    DataSet* lookupDataSet = nullptr;
    QString lookupKeyField;
    QString lookupResultField;

    QString label() const { return displayLabel.isEmpty() ? name : displayLabel; }
    bool isNumeric() const {
        return type == FieldType::Integer || type == FieldType::Float || type == FieldType::Money;
    }
};

// A structured filter: field names, operators and literal values. A literal is
// only ever compared, never parsed as an expression, so typed text is safe in it.
class Filter {
public:
    enum class Op { All, Eq, Ne, Lt, Le, Gt, Ge, Like, And, Or, Not, Contains };

    Filter() = default;
    static Filter eq(const QString& field, const QVariant& value) { return leaf(Op::Eq, field, value); }
    static Filter ne(const QString& field, const QVariant& value) { return leaf(Op::Ne, field, value); }
    static Filter lt(const QString& field, const QVariant& value) { return leaf(Op::Lt, field, value); }
    static Filter le(const QString& field, const QVariant& value) { return leaf(Op::Le, field, value); }
    static Filter gt(const QString& field, const QVariant& value) { return leaf(Op::Gt, field, value); }
    static Filter ge(const QString& field, const QVariant& value) { return leaf(Op::Ge, field, value); }
    // `%` stands for any run of characters, `_` for one character.
    static Filter like(const QString& field, const QString& pattern) {
        return leaf(Op::Like, field, pattern);
    }
    // The text appears anywhere in the value; every character stands for itself
    // (a typed `%` or `_` matches only itself).
    static Filter contains(const QString& field, const QString& text) {
        return leaf(Op::Contains, field, text);
    }

    friend Filter operator&&(const Filter& a, const Filter& b) { return node(Op::And, a, b); }
    friend Filter operator||(const Filter& a, const Filter& b) { return node(Op::Or, a, b); }
    friend Filter operator!(const Filter& a) { return node(Op::Not, a, Filter()); }

    bool isEmpty() const { return m_op == Op::All; }
    Op op() const { return m_op; }
    // A readable form, for the log and for test messages: c_insura = '3' and selected = '1'.
    QString toString() const;
    // True when every row this filter passes is sure to pass `previous` too: the
    // same tree, each "like %text%" holding the earlier text (the user typed on),
    // every other leaf unchanged. A search box's next keystroke then only looks at
    // the rows shown already.
    bool narrows(const Filter& previous) const;

private:
    friend class DataSet;
    static Filter leaf(Op op, const QString& field, const QVariant& value);
    static Filter node(Op op, const Filter& a, const Filter& b);

    Op m_op = Op::All;
    QString m_field;
    QVariant m_value;
    std::shared_ptr<const Filter> m_left;
    std::shared_ptr<const Filter> m_right;
};

struct SortKey {
    QString field;
    bool descending = false;
};

// A handle on one column of a data set's current record.
class Field {
public:
    Field(DataSet* dataSet, int index) : m_ds(dataSet), m_index(index) {}

    int index() const { return m_index; }
    const FieldDef& def() const;
    const QString& name() const { return def().name; }
    DataSet* dataSet() const { return m_ds; }

    QString asString() const;
    qint64 asInteger() const;    // raises ConversionError unless empty (0) or an integer text
    double asFloat() const;      // raises ConversionError unless empty (0) or a number text
    qint64 asMoneyUnits() const; // fixed point, four decimals
    bool asBoolean() const;      // "1", "-1", "true", "T…", "Y…" are true
    QDate asDate() const;        // ISO text; invalid when empty
    bool isNull() const { return asString().isEmpty(); }
    QString displayText() const;

    void setAsString(const QString& value);
    void setAsInteger(qint64 value) { setAsString(QString::number(value)); }
    void setAsFloat(double value);
    void setAsBoolean(bool value) { setAsString(value ? QStringLiteral("1") : QStringLiteral("0")); }
    void setAsDate(const QDate& value) {
        setAsString(value.isValid() ? value.toString(Qt::ISODate) : QString());
    }
    void clear() { setAsString(QString()); }

private:
    DataSet* m_ds;
    int m_index;
};

// The in-memory table every form reads, writes and shows: named columns,
// rows of text, a cursor, the browse/edit/insert states, a filter, a sort
// order and events. Rows are stored compactly: one block of text per row.
class DataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum LocateOption { NoLocateOptions = 0, CaseInsensitive = 1, PartialKey = 2 };

    explicit DataSet(QObject* parent = nullptr);
    explicit DataSet(const QString& name, QObject* parent = nullptr);
    ~DataSet() override;

    // The list's name in the user's words, for messages about it; by default
    // the title of the window that owns the data set.
    void setCaption(const QString& caption) { m_caption = caption; }
    QString listName() const;

    // ---- columns
    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef& fieldDef(int index) const { return m_fields.at(size_t(index)); }
    FieldDef& fieldDef(int index) { return m_fields.at(size_t(index)); }
    int fieldIndex(QStringView name) const; // case-insensitive; -1 when missing
    bool hasField(QStringView name) const { return fieldIndex(name) >= 0; }
    Field fieldByName(QStringView name); // raises DataSetError when missing
    Field field(int index);
    QStringList fieldNames() const;
    // Adds a column, open or closed; rows already held get an empty value in it.
    int addField(const QString& name, FieldType type = FieldType::Text, int size = 255);
    int addLookupField(const QString& name, const QString& keyField, DataSet* lookup,
                       const QString& lookupKeyField, const QString& lookupResultField);
    // Removes every column definition (and with them the rows).
    void clearFields();

    // ---- activity
    void open();  // active with the defined columns and no rows (CreateDataSet)
    void close(); // drops the rows, keeps the columns
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // ---- cursor (positions count the rows that pass the filter, in sort order)
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const { return m_cursor + 1; } // 1-based; 0 when empty
    void setRecNo(int recNo);
    int currentRow() const { return m_cursor; } // 0-based visible row; -1 when empty
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool locate(const QStringList& fields, const QStringList& values, int options = NoLocateOptions);
    bool locate(const QString& field, const QString& value, int options = NoLocateOptions) {
        return locate(QStringList{field}, QStringList{value}, options);
    }

    // ---- editing
    void append();
    void insert() { append(); }
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    void emptyDataSet();
    // Appends one posted row from values in column order (missing values are empty).
    void appendRecord(const QStringList& values);

    // ---- values
    QString value(int column) const;            // current record
    QString value(QStringView fieldName) const; // current record; raises when the field is missing
    QString valueAt(int row, int column) const; // visible row
    QString displayTextAt(int row, int column) const;
    void setValue(int column, const QString& value); // current record, must be in edit or insert state
    // Sets one value of a visible row: moves there, edits and posts.
    void setValueAt(int row, int column, const QString& value);

    // ---- sort and filter
    void setIndexFieldNames(const QString& fieldNames); // "a;b", ascending
    QString indexFieldNames() const;
    void setSort(const QList<SortKey>& keys);
    const QList<SortKey>& sort() const { return m_sort; }
    void setFilter(const Filter& filter);
    const Filter& filter() const { return m_filter; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    void setFilterCaseInsensitive(bool on);

    // ---- visual controls
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // ---- sums over the rows that pass the filter
    double sum(QStringView fieldName) const;
    qint64 sumMoneyUnits(QStringView fieldName) const;

    // ---- events a form can hook. Raising from a before-event stops the action.
    std::function<void(DataSet&)> afterScroll;
    std::function<void(DataSet&)> beforePost;
    std::function<void(DataSet&)> afterPost;
    std::function<void(DataSet&)> onNewRecord;
    std::function<void(DataSet&)> beforeDelete;
    std::function<void(DataSet&)> afterDelete;
    std::function<void(DataSet&, int column)> onFieldChange;

    // Bulk loading of answers: no events, controls detached, columns found or
    // added by name, the first value of a repeated key kept.
    class Loader {
    public:
        explicit Loader(DataSet& target);
        ~Loader();
        Loader(const Loader&) = delete;
        Loader& operator=(const Loader&) = delete;

        int column(std::string_view utf8Name) {
            // Rows of one answer nearly always repeat their keys in the same order.
            if (m_position < m_lastKeys.size() && sameKey(m_lastKeys[m_position].first, utf8Name))
                return m_lastKeys[m_position++].second;
            return newColumn(utf8Name);
        }
        void beginRow();
        // The bytes must be valid UTF-8; they are stored as given (the caller trims).
        void setCell(int column, std::string_view utf8Value) {
            Cell& c = m_cells[size_t(column)];
            if (c.set)
                return; // the first of two equal keys wins
            c.data = utf8Value.data();
            c.size = utf8Value.size();
            c.set = true;
        }
        void endRow();
        int rowsLoaded() const { return m_rows; }
        // Puts the data set back as it was before this load (a broken answer).
        void abandon();

    private:
        // Column names are short: compared eight bytes a step, without a library call.
        static bool sameKey(const std::string& known, std::string_view name) {
            size_t n = known.size();
            if (n != name.size())
                return false;
            const char* a = known.data();
            const char* b = name.data();
            for (; n >= 8; n -= 8, a += 8, b += 8) {
                quint64 x, y;
                std::memcpy(&x, a, 8);
                std::memcpy(&y, b, 8);
                if (x != y)
                    return false;
            }
            for (; n > 0; --n)
                if (*a++ != *b++)
                    return false;
            return true;
        }
        int newColumn(std::string_view utf8Name);

        DataSet& m_ds;
        struct Cell {
            const char* data = nullptr;
            size_t size = 0;
            bool set = false;
        };
        std::vector<Cell> m_cells;
        std::vector<char16_t> m_scratch;
        std::vector<quint32> m_ends;
        // The key met at each position of the previous row, to skip the name lookup.
        std::vector<std::pair<std::string, int>> m_lastKeys;
        size_t m_position = 0;
        QHash<QByteArray, int> m_nameCache;
        int m_rows = 0;
        size_t m_startRecords = 0;
        int m_startFields = 0;
        bool m_wasActive = false;
    };

    // Makes this data set (closed, without columns, shown by no window) ready to
    // load an answer meant for `target`: it takes the target's columns and sort
    // order, so the rows are found their columns and sorted where they are
    // loaded. A sort on a lookup column is left to the hand-over: it reads
    // another table, which only the main thread may.
    void takeShapeOf(const DataSet& target);
    // Takes over the columns and rows `loaded` holds, as loading the same answer
    // into this data set would have made them; `loaded` is left closed, without
    // columns. This data set must be closed, and its columns (if any) those
    // `loaded` took with takeShapeOf. An answer is loaded off the main thread
    // into a data set no window shows, then handed over at once; rows sorted
    // there in this data set's order are not sorted again.
    void takeLoaded(DataSet& loaded);

    // A counter that changes whenever rows or columns change (lookups cache on it).
    quint64 version() const { return m_version; }
    // Bytes held by the rows (for the memory benchmark).
    size_t rowBytes() const;

signals:
    void structureChanged();  // columns or activity changed: views reset
    void rowsReset();         // rows changed wholesale: views reset
    void rowChanged(int row); // one visible row's values changed
    void rowAboutToBeInserted(int row);
    void rowInserted(int row); // a visible row was added
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);     // a visible row was removed
    void currentChanged(int row); // the cursor moved

private:
    friend class Field;
    struct Record {
        QString data; // [count][end offsets as pairs][text]
    };

    int baseRow(int visibleRow) const;
    QString cell(const Record& r, int column) const;
    QStringView cellView(const Record& r, int column) const;
    static Record makeRecord(const std::vector<QString>& values);
    void setCell(Record& r, int column, const QString& value);
    QString lookupValue(int baseRowIndex, const FieldDef& def) const;
    bool matches(const Filter& f, int baseRowIndex) const;
    // The filter's test of one record, with its columns and literals looked up once.
    std::function<bool(int baseRowIndex)> filterMatcher() const;
    int compareRows(int a, int b) const;
    void rebuildView();
    // Keeps of the rows shown those the (narrower) filter passes.
    void narrowView();
    bool viewIsIdentity() const { return !m_filterActive && m_sort.isEmpty(); }
    void setCursor(int row, bool fireScroll = true);
    void checkBrowse(const char* action) const;
    void autoPost(); // a pending edit is posted before the cursor moves
    void checkActive(const char* action) const;
    DataSetError missingField(const QString& field) const;
    void changed();
    void notifyReset();
    void notifyStructure();
    int visibleIndexOfBase(int base) const;
    QString recordValue(int baseRowIndex, int column) const;

    std::vector<FieldDef> m_fields;
    QHash<QString, int> m_fieldIndex; // lower-case name → index
    std::vector<Record> m_records;
    std::vector<int> m_view; // visible rows → record index, unless identity
    State m_state = State::Inactive;
    int m_cursor = -1;
    bool m_eof = true;
    bool m_bof = true;
    Record m_backup;     // the record before Edit, for Cancel
    int m_editBase = -1; // record being edited or inserted
    QList<SortKey> m_sort;
    Filter m_filter;
    bool m_filtered = false;
    bool m_filterActive = false;
    bool m_filterCaseInsensitive = false;
    int m_disableCount = 0;
    bool m_pendingReset = false;
    bool m_pendingStructure = false;
    quint64 m_version = 0;
    quint64 m_serial = 0; // tells data sets apart for the once-only messages
    QString m_caption;
    struct LookupCache {
        quint64 version = ~0ull;
        QHash<QString, QString> map;
    };
    mutable QHash<int, LookupCache> m_lookupCache;
};

// Keeps a data set's controls detached for a scope.
class ControlsDisabled {
public:
    explicit ControlsDisabled(DataSet& ds) : m_ds(ds) { m_ds.disableControls(); }
    ~ControlsDisabled() { m_ds.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    DataSet& m_ds;
};

} // namespace kv
