/*
 * Adapts a DataSet to a Qt table model. Each visible field is a column, recorded in m_columns, and
 * each record is a row, counted in m_rows. setDataSet connects the set's signals so that views
 * hear of its changes. A structure change or a row reset rebuilds the column map inside a model
 * reset. The paired about-to and done signals for one row bracket beginInsertRows or
 * beginRemoveRows, and m_rows is adjusted between them. Cells are read through displayTextAt and
 * valueAt, edits go through setValueAt, and sorting hands a single key to the set's setSort.
 */
#include "core/data/datasetmodel.h"

#include "core/data/dataset.h"

namespace kv {

DataSetModel::DataSetModel(DataSet* dataSet, QObject* parent) : QAbstractTableModel(parent) {
    setDataSet(dataSet);
}

void DataSetModel::setDataSet(DataSet* dataSet) {
    // The reset brackets the swap, so views never read the old column map against the new set.
    beginResetModel();
    // Drops every connection from the previous set to this model, so its later signals no longer
    // reach it.
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = dataSet;
    rebuildColumns();
    endResetModel();
    if (!m_ds)
        return;
    connect(m_ds, &DataSet::structureChanged, this, &DataSetModel::resetAll);
    connect(m_ds, &DataSet::rowsReset, this, &DataSetModel::resetAll);
    // Refreshes every column of the changed row; a row outside m_rows, or a model with no columns,
    // emits nothing.
    connect(m_ds, &DataSet::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(m_ds, &DataSet::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(m_ds, &DataSet::rowInserted, this, [this] {
        // m_rows moves by one between begin and end rather than being reread from the set, so
        // rowCount agrees with what views were told at each step.
        ++m_rows;
        endInsertRows();
    });
    connect(m_ds, &DataSet::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(m_ds, &DataSet::rowRemoved, this, [this] {
        --m_rows;
        endRemoveRows();
    });
    // When the set is destroyed the model resets to no set, so views drop its rows and columns.
    connect(m_ds, &QObject::destroyed, this, [this] { setDataSet(nullptr); });
}

void DataSetModel::resetAll() {
    beginResetModel();
    rebuildColumns();
    endResetModel();
}

void DataSetModel::rebuildColumns() {
    m_columns.clear();
    // Rows are counted here with the columns, so both agree after each reset; with no set both are
    // zero.
    m_rows = m_ds ? m_ds->recordCount() : 0;
    if (!m_ds)
        return;
    // Only visible fields get a column: with fields 0 to 3 and field 1 hidden, m_columns is {0, 2,
    // 3}, so column 1 shows field 2.
    for (int i = 0; i < m_ds->fieldCount(); ++i)
        if (m_ds->fieldDef(i).visible)
            m_columns.append(i);
}

bool DataSetModel::isValidCell(const QModelIndex& index) const {
    // Checks against the model's own counts, not the set's, so an index from another model or
    // beyond the announced rows is refused.
    return index.isValid() && index.model() == this && index.row() < m_rows &&
           index.column() < m_columns.size();
}

int DataSetModel::fieldOfColumn(int column) const {
    return column >= 0 && column < m_columns.size() ? m_columns[column] : -1;
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_ds)
        return 0;
    return m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    // An inactive set shows no columns, even though rowCount still reports m_rows.
    if (parent.isValid() || !m_ds || !m_ds->isActive())
        return 0;
    return int(m_columns.size());
}

namespace {

// A cell shows one line of a few hundred characters at most; a long text handed
// to the view whole is walked by every paint and size hint (a 10 MB note kept a
// list painting for minutes). The record keeps the whole text.
constexpr qsizetype cellTextLimit = 1000;

QString cellText(const QString& text) {
    if (text.size() <= cellTextLimit)
        return text;
    // Keeps the first 1000 characters and appends an ellipsis: a 1500-character text shows 1000
    // characters and the ellipsis.
    return QStringView(text).left(cellTextLimit).toString() + QChar(0x2026);
}

// A cut cell's tooltip shows far more of its text, still bounded: a tooltip lays
// out all it is given. The text is shown as written, never as markup.
constexpr qsizetype toolTipTextLimit = 20000;

QString cutCellToolTip(const QString& text) {
    // Only a cut cell gets a tooltip; a text that fits returns empty, which data() turns into no
    // value.
    if (text.size() <= cellTextLimit)
        return {};
    // Escaping comes after the cut, so the limit counts characters of the text, not of its
    // entities.
    QString shown = QStringView(text).left(toolTipTextLimit).toString().toHtmlEscaped();
    if (text.size() > toolTipTextLimit)
        shown += QChar(0x2026);
    return QLatin1String("<p style='white-space:pre-wrap'>") + shown + QLatin1String("</p>");
}

} // namespace

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!isValidCell(index) || !m_ds)
        return {};
    const int field = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return cellText(m_ds->displayTextAt(index.row(), field));
    case Qt::EditRole:
        // The edit role gives the stored value, not the display text, so an editor starts from
        // what the record holds.
        return m_ds->valueAt(index.row(), field);
    case Qt::ToolTipRole: {
        const QString tip = cutCellToolTip(m_ds->displayTextAt(index.row(), field));
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::TextAlignmentRole:
        // Numeric fields align right; any other field returns no value, which leaves the view's
        // default.
        return m_ds->fieldDef(field).isNumeric() ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !m_ds)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_columns.size())
        return {};
    return m_ds->fieldDef(m_columns[section]).label();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    if (!isValidCell(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const FieldDef& def = m_ds->fieldDef(m_columns[index.column()]);
    // Editing needs the model's switch and a field that is neither a lookup nor read-only.
    if (m_editable && !def.isLookup && !def.readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !isValidCell(index) || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // The value goes to the set as text; no dataChanged is emitted here, and views refresh when
    // the set reports rowChanged.
    m_ds->setValueAt(index.row(), m_columns[index.column()], value.toString());
    return true;
}

void DataSetModel::sort(int column, Qt::SortOrder order) {
    if (!m_ds || column < 0 || column >= m_columns.size())
        return;
    // Replaces the set's whole sort with one key on the column's field name, descending when
    // asked.
    m_ds->setSort({SortKey{m_ds->fieldDef(m_columns[column]).name, order == Qt::DescendingOrder}});
}

} // namespace kv
