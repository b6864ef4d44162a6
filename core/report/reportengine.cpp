/*
 * Holds the report component that keeps a template and the values code sets by object name, and
 * prepares pages of positioned items from them. prepare() hands the work to ReportPreparer. Each
 * pass of the preparer clears the prepared report and notes, builds the expression, item and
 * band-layout helpers over one shared ReportInputs, and lays out every template page in order. A
 * second pass runs only when the first pass read the total page count. After that the page-count
 * mark in texts is replaced, and the notes are copied into the result and logged. scriptNote and
 * reportNotice turn what was left out into readable notices.
 */
#include "core/report/reportengine.h"

#include "core/base/errors.h"
#include "core/base/proglog.h"
#include "core/data/dataset.h"
#include "core/report/reportbands.h"
#include "core/report/reportexpressions.h"
#include "core/report/reportitems.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

namespace kv {

// ---------------------------------------------------------------- prepared pages

QList<const PreparedItem*> PreparedPage::itemsNamed(const QString& name) const {
    // The pointers point into `items` and are valid only while that list is unchanged.
    QList<const PreparedItem*> out;
    for (const PreparedItem& item : items)
        if (item.name == name)
            out.append(&item);
    return out;
}

QStringList PreparedPage::texts() const {
    QStringList out;
    for (const PreparedItem& item : items)
        if (item.kind == PreparedItem::Kind::Text)
            out.append(item.text);
    return out;
}

// ---------------------------------------------------------------- the report component

Report::Report() = default;
Report::~Report() = default;

// The template is loaded into a local first, so if loading raises an error, the current template
// and its values stay as they were.
void Report::loadFromFile(const QString& path) {
    ReportTemplate t;
    t.loadFromFile(path);
    loadTemplate(std::move(t));
}

// Values set by name belong to the old template's objects, so they are dropped along with the last
// preparation.
void Report::loadTemplate(ReportTemplate&& reportTemplate) {
    m_template = std::move(reportTemplate);
    m_memoTexts.clear();
    m_pictures.clear();
    m_variables.clear();
    m_dataSets.clear();
    m_prepared = PreparedReport();
    m_notes.clear();
}

bool Report::setMemoText(const QString& name, const QString& text) {
    const ReportNode* node = m_template.findObject(name);
    if (!node || !ReportTemplate::isMemo(*node))
        return false;
    m_memoTexts.insert(name, text);
    return true;
}

bool Report::setPicture(const QString& name, const QImage& image) {
    const ReportNode* node = m_template.findObject(name);
    if (!node || !ReportTemplate::isPicture(*node))
        return false;
    m_pictures.insert(name, image);
    return true;
}

// Keys are stored in lower case, so "Total" and "TOTAL" replace each other.
void Report::setVariable(const QString& name, const QString& value) {
    m_variables.insert(name.toLower(), value);
}

void Report::setDataSet(const QString& name, DataSet* dataSet) {
    // The QPointer becomes null if the data set is destroyed after it was registered.
    m_dataSets.insert(name.toLower(), QPointer<DataSet>(dataSet));
}

// Created on first call and shared by the whole program for its lifetime.
Report& FR_All() {
    static Report report;
    return report;
}

// ---------------------------------------------------------------- preparation

QStringList scriptAssignments(const QString& script) {
    // Name := …, Name.Property := …, Set('Name', …); comments and texts left out.
    QString code = script;
    // Brace comments, line comments and quoted texts are removed first, so "{ X := 1 } Memo1.Text
    // := 'a:=b'" yields only "Memo1.Text".
    code.remove(QRegularExpression(QStringLiteral("\\{[^}]*\\}")));
    code.remove(QRegularExpression(QStringLiteral("//[^\\r\\n]*")));
    code.remove(QRegularExpression(QStringLiteral("'[^']*'")));
    QStringList out;
    // A target may carry an index, such as "Values[2]".
    static const QRegularExpression assignment(QStringLiteral("([A-Za-z_][\\w.]*(?:\\[[^\\]]*\\])?)\\s*:="));
    for (auto it = assignment.globalMatch(code); it.hasNext();) {
        const QString target = it.next().captured(1);
        // Duplicates are compared case-insensitively, and the first spelling is kept.
        if (!out.contains(target, Qt::CaseInsensitive))
            out.append(target);
    }
    static const QRegularExpression setCall(QStringLiteral("\\bSet\\s*\\(\\s*'([^']*)'"),
                                            QRegularExpression::CaseInsensitiveOption);
    // This scans the unstripped script, because the name it captures is itself a quoted text.
    for (auto it = setCall.globalMatch(script); it.hasNext();) {
        const QString target = it.next().captured(1);
        if (!out.contains(target, Qt::CaseInsensitive))
            out.append(target);
    }
    return out;
}

QString scriptNote(const ReportTemplate& reportTemplate) {
    const QString script = reportTemplate.root()->attribute(QStringLiteral("ScriptText.Text"));
    QStringList events;
    // A std::function lets the lambda call itself on each child. Events are listed as node name
    // and attribute, e.g. "Memo1.OnBeforePrint".
    std::function<void(const ReportNode&)> walk = [&](const ReportNode& node) {
        for (const auto& a : node.attributes())
            // Events of the preview window (clicks, the mouse) change nothing printed.
            if (a.first.startsWith(QLatin1String("On")) && !a.second.trimmed().isEmpty() &&
                !a.first.contains(QLatin1String("Click")) && !a.first.contains(QLatin1String("Mouse")) &&
                !a.first.contains(QLatin1String("Preview")))
                events.append(QStringLiteral("%1.%2").arg(node.name(), a.first));
        for (const auto& c : node.children())
            walk(*c);
    };
    walk(*reportTemplate.root());
    if (!reportTemplate.hasScript() && events.isEmpty())
        return {};
    const QStringList assigned = scriptAssignments(script);
    QString note = QStringLiteral("The template's script is not run; the report is printed without it.");
    if (!assigned.isEmpty())
        note += QStringLiteral(" It would set: %1.").arg(assigned.join(QStringLiteral(", ")));
    if (!events.isEmpty())
        note += QStringLiteral(" Events not run: %1.").arg(events.join(QStringLiteral(", ")));
    return note;
}

// As Report's friend, it writes the prepared report and notes directly.
class ReportPreparer {
public:
    explicit ReportPreparer(Report& report) : m_report(report) {}

    // A template that reads [TotalPages#] is prepared twice: the second time
    // with the number known, so that expressions can compute with it.
    void run() {
        // -1 stands for an unknown total. The second pass receives the page count of the first.
        if (pass(-1))
            pass(int(m_report.m_prepared.pages.size()));
        // Runs after either one or two passes and writes the final count into every text item that
        // still holds the mark.
        fillTotalPages();
        const QString file = QFileInfo(m_report.fileName()).fileName();
        m_report.m_prepared.templateName = file;
        m_report.m_prepared.notes = m_report.m_notes;
        for (const QString& n : m_report.m_notes)
            Write_Prog_Log(QStringLiteral("Report ") + file + QStringLiteral(": ") + n);
    }

private:
    Report& m_report;

    // One preparation; true when it read [TotalPages#] before the number was known.
    bool pass(int totalPages) {
        // Each pass starts empty so that a second pass does not add its pages and notes to the
        // first pass's.
        m_report.m_prepared = PreparedReport();
        m_report.m_notes.clear();
        // The clock is read separately in each pass when no fixed clock is set.
        const ReportInputs inputs{
            m_report.m_template,
            m_report.m_memoTexts,
            m_report.m_pictures,
            m_report.m_variables,
            m_report.m_dataSets,
            m_report.m_clock.isValid() ? m_report.m_clock : QDateTime::currentDateTime(),
            totalPages};
        ReportNotes notes(m_report.m_notes);
        const QString script = scriptNote(m_report.m_template);
        if (!script.isEmpty())
            notes.add(script);
        ReportExpressions expressions(inputs, notes);
        ReportItems items(inputs, expressions, notes);
        // The layout appends to m_prepared.pages, one run per template page, in template order.
        ReportBandLayout bands(expressions, items, notes, m_report.m_prepared.pages);
        for (const ReportNode* page : m_report.m_template.reportPages())
            bands.runPage(*page);
        return expressions.totalPagesRead();
    }

    void fillTotalPages() {
        const QString total = QString::number(m_report.m_prepared.pages.size());
        for (PreparedPage& page : m_report.m_prepared.pages)
            for (PreparedItem& item : page.items)
                if (item.kind == PreparedItem::Kind::Text)
                    item.text.replace(totalPagesMark(), total);
    }
};

// The returned reference stays valid only until the next preparation or template load replaces
// m_prepared.
const PreparedReport& Report::prepare() {
    if (!m_template.isLoaded())
        throw Error(QStringLiteral("No report template is loaded."));
    ReportPreparer(*this).run();
    return m_prepared;
}

} // namespace kv

namespace kv {

QString reportNotice(const PreparedReport& report) {
    if (report.notes.isEmpty())
        return {};
    // An empty name means the template came from no file.
    const QString name = report.templateName.isEmpty() ? QStringLiteral("(not saved)") : report.templateName;
    QString text = QStringLiteral("The report template %1 uses what this program does not read; "
                                  "the pages lack it:")
                       .arg(name);
    for (const QString& note : report.notes)
        text += QStringLiteral("\n- ") + note;
    return text;
}

} // namespace kv
