#pragma once

#include "core/report/reporttemplate.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace kv {

class DataSet;

// The font of a text as the template gives it: the height in template units
// (pixels at 96 per inch), so that it scales with the page.
struct ReportFontSpec {
    QString family = QStringLiteral("Arial");
    double pixelSize = 13;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

enum ReportFrameSide { FrameLeft = 1, FrameRight = 2, FrameTop = 4, FrameBottom = 8 };

// One thing drawn on a prepared page, placed in template units from the
// paper's top-left corner.
struct PreparedItem {
    enum class Kind { Text, Picture, Line, Rectangle, Bars, CheckBox };
    Kind kind = Kind::Text;
    QString name; // the object's name in the template
    QString band; // the band it was printed with
    QRectF rect;  // for a line: from the top-left to the bottom-right corner

    // Text
    QString text;
    ReportFontSpec font;
    QColor textColor = QColor(0, 0, 0);
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool rightToLeft = false;
    bool wordWrap = true;
    double gapX = 2;
    double gapY = 1;

    int rotation = 0; // text turned by 90, 180 or 270 degrees, counter-clockwise

    // Every kind
    QColor fill; // invalid: transparent
    int frameSides = 0;
    double frameWidth = 1;
    QColor frameColor = QColor(0, 0, 0);
    Qt::PenStyle frameStyle = Qt::SolidLine;
    bool frameDouble = false; // two thin lines

    // Rectangle: the shape drawn in the rectangle (skRectangle, skRoundRectangle,
    // skEllipse, skTriangle, skDiamond, skDiagonal1, skDiagonal2)
    QString shape = QStringLiteral("skRectangle");

    // Bars (barcodes): dark modules, relative to the item's top-left corner
    QList<QRectF> bars;
    QColor barColor = QColor(0, 0, 0);

    // CheckBox
    bool checked = false;
    QString checkStyle = QStringLiteral("csCheck"); // csCheck, csCross, csPlus, csLineCross

    // Picture
    QImage image;
    bool stretched = true;
    bool keepAspectRatio = true;
    bool center = false;
};

struct PreparedPage {
    QSizeF paperMm = QSizeF(210, 297); // width and height as the page is printed
    QList<PreparedItem> items;

    QSizeF sizeUnits() const { return paperMm * reportUnitsPerMm; }
    bool landscape() const { return paperMm.width() > paperMm.height(); }
    // The items printed from one template object, in page order.
    QList<const PreparedItem*> itemsNamed(const QString& name) const;
    QStringList texts() const;
};

struct PreparedReport {
    QList<PreparedPage> pages;
    QString templateName; // the template's file name, for the notice
    QStringList notes;    // what the preparation left out (see Report::notes)
};

// The one report component of the program: a template loaded from a file,
// the values that code sets through object names, and the preparation of
// pages of positioned items that the painter draws.
class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Loads a template, replacing the previous one and every value set by
    // name. Raises kv::Error when the file cannot be read.
    void loadFromFile(const QString& path);
    void loadTemplate(ReportTemplate&& reportTemplate);
    bool isLoaded() const { return m_template.isLoaded(); }
    const ReportTemplate& reportTemplate() const { return m_template; }
    QString fileName() const { return m_template.fileName(); }

    // Values set by code through an object's name (false when the template
    // has no such text or picture object).
    bool setMemoText(const QString& name, const QString& text);
    bool setPicture(const QString& name, const QImage& image);
    // A report variable's value, as plain text (not an expression).
    void setVariable(const QString& name, const QString& value);
    // A data set of this report alone, looked up before the program-wide ones.
    void setDataSet(const QString& name, DataSet* dataSet);

    // Fixes the clock that [Date] and [Time] read (tests); invalid: the system clock.
    void setClock(const QDateTime& now) { m_clock = now; }

    // A fresh preparation of the loaded template.
    const PreparedReport& prepare();
    const PreparedReport& prepared() const { return m_prepared; }
    // What the last preparation left out (script, expressions and objects
    // the layer does not read); also written to the program log.
    const QStringList& notes() const { return m_notes; }

private:
    friend class ReportPreparer;
    ReportTemplate m_template;
    QHash<QString, QString> m_memoTexts;
    QHash<QString, QImage> m_pictures;
    QHash<QString, QString> m_variables;          // lower-case name → value
    QHash<QString, QPointer<DataSet>> m_dataSets; // lower-case name → data set
    QDateTime m_clock;
    PreparedReport m_prepared;
    QStringList m_notes;
};

// The main window's report component, FR_All: each print loads its template into it.
Report& FR_All();

// ---- pieces the preparation uses, open to tests

// Formats a value the way a text object's display format asks: kind
// "fkNumeric" with "%2.2n", "%g", "%d", "%f", "%m" or a pattern such as
// "#,##0.00"; "fkDateTime" with a pattern such as "yyyy/mm/dd"; "fkBoolean"
// with "False,True". Values that do not convert are left as they are.
QString applyDisplayFormat(const QString& value, const QString& kind, const QString& format,
                           const QString& decimalSeparator = QStringLiteral("."),
                           const QString& thousandSeparator = QStringLiteral(","));

// What a template's script would change if it ran: the objects, properties
// and variables it assigns to ("Memo1.Text", "Total", …), in order.
QStringList scriptAssignments(const QString& script);
// The notice of a template whose script is not run: what it would set and the events it hooks;
// empty for a template without script or events.
QString scriptNote(const ReportTemplate& reportTemplate);

// The notice shown over the preview and before direct printing when the
// preparation left something out: the template's name and what was not read;
// empty when nothing was left out.
QString reportNotice(const PreparedReport& report);

// The picture a template carries inside it (Picture.PropData); null when
// there is none or its kind is not read.
QImage embeddedPicture(const QString& propData);

} // namespace kv
