/*
 * Saves and restores a QTableView's column order, widths, visibility and titles for a grid whose
 * model is a DataSetModel, keyed by field name. saveGridLayout walks the header in visual order
 * and writes one tab-separated line per column. loadGridLayout parses those lines, maps each field
 * name to the grid's section, then moves, sizes, hides and retitles sections in file order. Titles
 * are stored in the data set's field definitions for the model's header to read, and
 * headerDataChanged makes the view repaint them. Money fields are attached before the file is
 * opened, so they apply even when loading fails.
 */
#include "core/ui/gridlayout.h"

#include "core/base/clientconfig.h"
#include "core/base/helpers.h"
#include "core/base/proglog.h"
#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QSaveFile>
#include <QSet>
#include <QTableView>

namespace kv {

namespace {

QChar separator() {
    return QLatin1Char('\t');
}

// A title keeps to its line and field.
QString flatTitle(QString title) {
    // A tab, CR or LF would break the tab split or the line split on load, so each becomes a
    // space: "Total\tSum" is saved as "Total Sum".
    for (QChar& c : title) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return title;
}

struct StoredColumn {
    int section = -1;
    int width = 0;
    bool visible = true;
    QString title;
};

} // namespace

QString gridLayoutFilePath(const QString& form, const QString& grid) {
    return clientConfig().programFolder + QLatin1String("Temp/") + form + QLatin1Char('/') + grid +
           QLatin1String(".txt");
}

void attachMoneyFields(DataSet& table, const QStringList& moneyFields) {
    for (const QString& name : moneyFields) {
        const int index = table.fieldIndex(name);
        if (index < 0)
            continue;
        // The rule of Money_Field_GetText, applied to each row's own value.
        table.fieldDef(index).getText = moneyGridText;
    }
}

bool saveGridLayout(const QTableView& grid, const QString& filePath) {
    const auto* model = qobject_cast<const DataSetModel*>(grid.model());
    if (!model || !model->dataSet())
        return false;
    const DataSet& table = *model->dataSet();
    const QHeaderView* header = grid.horizontalHeader();
    QString text;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        const int field = model->fieldOfColumn(section);
        // Sections that map to no field have no name to store them under and are left out.
        if (field < 0)
            continue;
        const QString title = model->headerData(section, Qt::Horizontal).toString();
        text += table.fieldDef(field).name + separator() + QString::number(header->sectionSize(section)) +
                separator() + (header->isSectionHidden(section) ? QLatin1Char('0') : QLatin1Char('1')) +
                separator() + flatTitle(title) + QLatin1Char('\n');
    }
    if (!QDir().mkpath(QFileInfo(filePath).absolutePath()))
        return false;
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    // commit replaces the file only when everything was written, and its result is the function's
    // result.
    return file.commit();
}

bool loadGridLayout(QTableView& grid, const QString& filePath, const QStringList& moneyFields) {
    auto* model = qobject_cast<DataSetModel*>(grid.model());
    if (!model || !model->dataSet())
        return false;
    DataSet& table = *model->dataSet();
    attachMoneyFields(table, moneyFields);

    QFile file(filePath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));

    // Field index → grid section, for the fields the grid shows.
    QHash<int, int> sectionOfField;
    for (int section = 0; section < model->columnCount(); ++section)
        sectionOfField.insert(model->fieldOfColumn(section), section);

    QList<StoredColumn> stored;
    QSet<int> seen;
    // Lines are numbered from one in the log, and a trailing CR from CRLF files is dropped before
    // splitting.
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList parts = line.split(separator());
        bool widthOk = false;
        // A line needs exactly four parts: a name, a width of zero or more, and "0" or "1"; the
        // title may be empty. "Amount\t120\t1\tSum" is accepted, while "Amount\t-5\t1\tSum" or
        // "Amount\t120\tyes\tSum" is logged and skipped.
        const int width = parts.size() == 4 ? parts[1].toInt(&widthOk) : 0;
        if (parts.size() != 4 || parts[0].isEmpty() || !widthOk || width < 0 ||
            (parts[2] != QLatin1String("0") && parts[2] != QLatin1String("1"))) {
            Write_Prog_Log(
                QStringLiteral("Grid layout %1 line %2 skipped: %3").arg(filePath).arg(n + 1).arg(line));
            continue;
        }
        const int field = table.fieldIndex(parts[0]);
        const int section = sectionOfField.value(field, -1);
        // Fields the grid does not show are ignored, and for a repeated field only its first line
        // counts.
        if (section < 0 || seen.contains(section))
            continue;
        seen.insert(section);
        stored.append({section, width, parts[2] == QLatin1String("1"), parts[3]});
    }
    if (stored.isEmpty())
        return false;

    QHeaderView* header = grid.horizontalHeader();
    for (int i = 0; i < stored.size(); ++i) {
        const StoredColumn& column = stored[i];
        // Moving each stored section to visual position i in file order leaves the earlier ones at
        // 0..i-1 undisturbed. After the loop the stored columns lead in file order, and the rest
        // follow.
        header->moveSection(header->visualIndex(column.section), i);
        // A hidden column was saved without a width of its own (the header gives 0).
        if (column.visible || column.width > 0)
            header->resizeSection(column.section, column.width);
        grid.setColumnHidden(column.section, !column.visible);
        table.fieldDef(model->fieldOfColumn(column.section)).displayLabel = column.title;
    }
    for (int section = 0; section < model->columnCount(); ++section) {
        // Fields absent from the file, such as columns added after the layout was saved, are
        // hidden.
        if (!seen.contains(section))
            grid.setColumnHidden(section, true);
    }
    // Titles were changed in the field definitions rather than through the model, so the view is
    // told to reread every header.
    emit model->headerDataChanged(Qt::Horizontal, 0, model->columnCount() - 1);
    return true;
}

} // namespace kv
