#pragma once

#include "core/report/reportengine.h"
#include "core/report/reportformula.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace kv {

class DataSet;

// What a preparation reads of a report: the template and the values code set by name.
struct ReportInputs {
    const ReportTemplate& reportTemplate;
    const QHash<QString, QString>& memoTexts;
    const QHash<QString, QImage>& pictures;
    const QHash<QString, QString>& variables;          // lower-case name → value
    const QHash<QString, QPointer<DataSet>>& dataSets; // lower-case name → data set
    QDateTime now;
    int totalPages = -1; // known on the second pass of a template that reads [TotalPages#]
};

// The notes of a preparation, each kept once however often it comes up.
class ReportNotes {
public:
    explicit ReportNotes(QStringList& notes) : m_notes(notes) {}
    void add(const QString& text) {
        if (!m_notes.contains(text))
            m_notes.append(text);
    }

private:
    QStringList& m_notes;
};

// Stands for the number of pages in texts until the last page is laid out.
const QString& totalPagesMark();

// The values of the expressions in a template's texts: data set fields,
// report variables, page variables and sums, formatted as their text objects ask.
class ReportExpressions : public ReportFormulaContext {
public:
    ReportExpressions(const ReportInputs& inputs, ReportNotes& notes) : m_inputs(inputs), m_notes(notes) {}

    // ---- data sets
    DataSet* findDataSet(const QString& name) const;
    // The user name of a data set that a band or object names by component.
    QString dataSetUserName(const ReportNode& node) const;

    // ---- where the printing is, as [Page#], [Line#] and fields read it
    void setPageNumber(int number) { m_pageNumber = number; }
    void setLine(int line) { m_line = line; }
    // Without a row set here, a data set's fields are read at its current record.
    void setRow(const QString& dataName, int row);
    // Whether [TotalPages#] was read while the number was not known yet.
    bool totalPagesRead() const { return m_totalPagesRead; }
    // Forgets the rows and sums of the template page laid out before.
    void clearRowsAndSums();

    // ---- values
    // A text object's text as printed: every bracketed expression replaced by its value.
    QString memoText(const ReportNode& memo);
    // A text with bracketed expressions, evaluated for the object that holds it.
    QString expandText(const QString& text, const ReportNode& object) { return expand(text, object); }
    // One expression's value as text, evaluated for the object that holds it.
    QString valueText(const QString& expression, const ReportNode& object);
    // One expression's value, evaluated for the object that holds it; empty (noted) when it fails.
    ReportValue value(const QString& expression, const ReportNode& object);
    // A condition (a band's, a highlight's): false, noted, when it cannot be evaluated.
    bool condition(const QString& expression, const ReportNode& object);

    // ---- aggregates (SUM, COUNT, AVG, MIN, MAX) over the records of data bands
    // Reads the aggregates of the texts on a band; one without a band adds the records of `defaultDataBand`.
    void collectSums(const ReportNode& band, const QString& defaultDataBand);
    // A record of a band that is not shown counts only where the aggregate's flags say so (1).
    void addRecord(const QString& dataBand, bool bandVisible = true);
    // An aggregate starts again once the band that shows it has been printed.
    void restartSums(const ReportNode& band);

    // ---- what expressions read (ReportFormulaContext)
    ReportValue field(const QString& dataName, const QString& field) override;
    ReportValue name(const QString& name) override;
    ReportValue aggregate(const ReportFormulaNode& node) override;
    QDateTime now() const override { return m_inputs.now; }

private:
    struct Aggregate {
        ReportFormulaPtr formula; // keeps `node` alive
        const ReportFormulaNode* node = nullptr;
        QString band; // the data band whose records it reads
        bool running = false;
        int count = 0;
        bool allFixed = true;
        Money fixedTotal;
        double total = 0;
        ReportValue least;
        ReportValue most;
        void restart();
    };

    const ReportInputs& m_inputs;
    ReportNotes& m_notes;
    int m_pageNumber = 0;
    int m_line = 0;
    QHash<QString, int> m_rows;                     // lower-case data set name → row being printed
    QHash<const DataSet*, int> m_rowsOfData;        // the same by data set, whatever name reaches it
    QHash<QString, Aggregate> m_sums;               // text name + aggregate → aggregate
    QHash<QString, ReportFormulaPtr> m_parsed;      // expression text → parsed form
    const ReportNode* m_object = nullptr;           // the object whose expression is evaluated
    ReportValue m_memoValue;                        // [Value]: the last value a text printed
    int m_depth = 0;
    mutable bool m_totalPagesRead = false;

    int rowOf(const QString& dataName, DataSet* data) const;
    ReportFormulaPtr parsed(const QString& expression);
    ReportValue evaluate(const QString& expression);
    bool pageVariable(const QString& expr, ReportValue& value) const;
    QString dateText() const;
    QString formatted(const ReportValue& value, const ReportNode& memo, int index) const;
    QString expand(const QString& text, const ReportNode& memo);
    QString memoSource(const ReportNode& memo) const;
    QString objectName() const;
};

} // namespace kv
