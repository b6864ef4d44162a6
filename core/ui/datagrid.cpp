/*
 * Implements DataGrid, a read-only table view over a DataSet through DataSetModel, kept in step
 * with the table's current record both ways. A selection change moves the table with setRecNo, and
 * the table's currentChanged and rowsReset signals move the selection back. Cell backgrounds come
 * from backgroundAt through GridDelegate: the caller's cell-colour function is asked first, then
 * the money-green stripe. Small helpers shared by windows sit alongside: title translation, Enter
 * detection, base colour, and the search pair that filters a TableView and shows its grid over an
 * area.
 */
#include "core/ui/datagrid.h"

#include "core/base/proglog.h"
#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"
#include "core/data/tablehelpers.h"
#include "core/data/tableview.h"
#include "core/session/session.h"
#include "core/ui/formcalls.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace kv {

namespace {

class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // A brush is replaced only when backgroundAt returns a colour; nullopt leaves the style's
        // painting as it is.
        if (const auto colour = m_grid->backgroundAt(index.row(), index.column()))
            option->backgroundBrush = *colour;
    }

private:
    DataGrid* m_grid;
};

// The row numbers down the side. Qt sizes a header from the contents of up to
// two hundred of its sections (a text layout each) whenever the row count
// changes; row numbers only grow wider with their digits, so the first and the
// last few give the same width at a fraction of the cost.
class RowNumberHeader : public QHeaderView {
public:
    explicit RowNumberHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
        // As the table view's own vertical header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    QSize sizeHint() const override {
        const int n = count();
        // The cached hint is reused while the row count and the font stay the same.
        if (m_hint.isValid() && n == m_hintCount && font() == m_hintFont)
            return m_hint;
        QSize hint(0, 0);
        const auto take = [&](int section) {
            if (!isSectionHidden(section))
                hint = hint.expandedTo(sectionSizeFromContents(section));
        };
        // With 1000 rows, sections 0 to 9 and 990 to 999 are measured. With 15 rows, sections 0 to
        // 9 are measured, then 10 to 14, because the second loop never starts below sampled. No
        // section is measured twice.
        for (int i = 0; i < std::min(n, sampled); ++i)
            take(i);
        for (int i = std::max(sampled, n - sampled); i < n; ++i)
            take(i);
        m_hint = hint;
        m_hintCount = n;
        m_hintFont = font();
        return hint;
    }

protected:
    bool event(QEvent* e) override {
        // A style or font change clears the cache; the font comparison in sizeHint alone would
        // miss a style change.
        if (e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange)
            m_hint = QSize();
        return QHeaderView::event(e);
    }

private:
    static constexpr int sampled = 10;
    // These are mutable because the cache is filled inside the const sizeHint.
    mutable QSize m_hint;
    mutable int m_hintCount = -1;
    mutable QFont m_hintFont;
};

} // namespace

DataGrid::DataGrid(DataSet* table, QWidget* parent) : QTableView(parent), m_table(table) {
    setVerticalHeader(new RowNumberHeader(this));
    setModel(new DataSetModel(table, this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new GridDelegate(this));
    // The row height follows the font: its height plus six pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The view's row is 0-based and setRecNo is 1-based. The comparison skips the move
                // when the table is already on that row, which is the case when the change came
                // from followTable.
                if (current.isValid() && current.row() != m_table->currentRow())
                    m_table->setRecNo(current.row() + 1);
            });
    connect(table, &DataSet::currentChanged, this, &DataGrid::followTable);
    connect(table, &DataSet::rowsReset, this, &DataGrid::followTable);
}

bool DataGrid::hasRows() const {
    return m_table->isActive() && !m_table->isEmpty();
}

void DataGrid::followTable() {
    if (!hasRows())
        return;
    // The selection moves only when the rows differ, which ends the round trip with the selection
    // handler in the constructor.
    if (currentIndex().row() != m_table->currentRow())
        setCurrentIndex(model()->index(m_table->currentRow(), followColumn()));
}

// The current cell scrolls into view: in a hidden column, or the first field moved to the
// far end, it would turn the grid sideways away from the columns the user reads first.
int DataGrid::followColumn() const {
    if (currentIndex().isValid() && !isColumnHidden(currentIndex().column()))
        return currentIndex().column();
    const QHeaderView* header = horizontalHeader();
    // Columns are walked in visual order, so a moved column is found where it is shown, and its
    // logical index is returned. The result is 0 when every column is hidden.
    for (int visual = 0; visual < header->count(); ++visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            return header->logicalIndex(visual);
    return 0;
}

void DataGrid::setColumnWidths(int every, std::initializer_list<std::pair<int, int>> widths) {
    const int columns = model()->columnCount();
    // Every model column is set, hidden ones too.
    for (int column = 0; column < columns; ++column)
        setColumnWidth(column, every);
    for (const auto& [column, width] : widths)
        if (column < columns)
            setColumnWidth(column, width);
}

void DataGrid::translateTitles() {
    translateFieldTitles(*m_table);
    // The whole header range is reported changed so the view reads the new labels again; qMax
    // keeps the range at 0 to 0 when there are no columns.
    model()->headerDataChanged(Qt::Horizontal, 0, qMax(0, model()->columnCount() - 1));
}

void DataGrid::setAlternateMoneyGreen(bool on) {
    m_moneyGreen = on;
    viewport()->update();
}

std::optional<QColor> DataGrid::backgroundAt(int row, int column) const {
    const auto* dataModel = static_cast<const DataSetModel*>(model());
    // The cell-colour rule comes before the stripe. It is asked only for rows within recordCount
    // and for columns that map to a field.
    if (m_cellColour && row >= 0 && row < m_table->recordCount()) {
        const int field = dataModel->fieldOfColumn(column);
        if (field >= 0)
            if (auto colour = m_cellColour(*m_table, row, field))
                return colour;
    }
    // Rows 0, 2, 4 as shown are striped, which are the first, third and fifth rows. A grid with a
    // single row gets no stripe.
    if (m_moneyGreen && m_table->recordCount() >= 2 && row % 2 == 0)
        return moneyGreen;
    return std::nullopt;
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
    // Enter is consumed even when the table is empty, so it never reaches the parent dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (hasRows())
            emit activated();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // The view handles the double-click first; activated follows only when the table has rows.
    QTableView::mouseDoubleClickEvent(event);
    if (hasRows())
        emit activated();
}

void translateFieldTitles(DataSet& table) {
    // Each field's display label becomes its name translated into the session language. A view
    // over the table must be told to read its headers again.
    const qint16 language = Login_Session().languageCode;
    for (int i = 0; i < table.fieldCount(); ++i)
        table.fieldDef(i).displayLabel = Translate_Text(table.fieldDef(i).name, language);
}

bool isEnterPress(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void setBaseColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

void showSearchMatches(TableView& list, DataGrid& grid, const QString& typed, const QString& codeField,
                       const QString& nameField, const QRect& area) {
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        endSearchMatches(list, grid);
        return;
    }
    // A whole number must equal the vo column or the code column. Any other text is wrapped in %
    // on both sides to match anywhere in the name.
    list.setFilter(IsInteger(text) ? Filter::eq(QStringLiteral("vo"), text) || Filter::eq(codeField, text)
                                   : Filter::like(nameField, QLatin1Char('%') + text + QLatin1Char('%')));
    grid.setGeometry(area);
    // The grid shows only while the filter leaves rows, and raise puts it above its sibling
    // widgets in the area.
    grid.setVisible(hasRows(list.table()));
    grid.raise();
}

void endSearchMatches(TableView& list, DataGrid& grid) {
    grid.hide();
    // An empty Filter clears the filter, so the list shows every row again.
    list.setFilter(Filter());
}

} // namespace kv
