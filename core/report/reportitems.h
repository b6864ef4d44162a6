#pragma once

#include "core/report/reportengine.h"
#include "core/report/reportformula.h"

#include <QList>
#include <optional>

namespace kv {

class ReportExpressions;
class ReportNotes;
struct ReportInputs;

// Turns the template objects of a band (texts, pictures, lines and
// rectangles) into page items placed at the band's origin.
class ReportItems {
public:
    ReportItems(const ReportInputs& inputs, ReportExpressions& expressions, ReportNotes& notes)
        : m_inputs(inputs), m_expressions(expressions), m_notes(notes) {}

    // The band's items, and the band's height after stretching.
    QList<PreparedItem> bandItems(const ReportNode& band, double& height);

private:
    const ReportInputs& m_inputs;
    ReportExpressions& m_expressions;
    ReportNotes& m_notes;

    PreparedItem stretchedMemoItem(const ReportNode& node, bool bandStretched, bool& fillsBand);
    // A picture, line or rectangle; nothing (noted) for an object that is not read.
    std::optional<PreparedItem> otherItem(const ReportNode& node);
    PreparedItem memoItem(const ReportNode& node);
    void applyHighlights(const ReportNode& node, PreparedItem& item);
    void shiftBelowStretched(const ReportNode& band, QList<PreparedItem>& items);
    ReportValue objectValue(const ReportNode& node, const QString& textAttribute);
    QList<PreparedItem> barcodeItems(const ReportNode& node);
    PreparedItem checkBoxItem(const ReportNode& node);
    PreparedItem pictureItem(const ReportNode& node);
    void loadLinkedPicture(PreparedItem& item, const ReportNode& node, QString link);
};

} // namespace kv
