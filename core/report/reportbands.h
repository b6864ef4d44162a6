#pragma once

#include "core/report/reportengine.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

namespace kv {

class DataSet;
class ReportExpressions;
class ReportItems;
class ReportNotes;

// Lays out the bands of template pages onto prepared pages: titles, page
// headers and footers, data bands with their headers and footers, summaries,
// and a new page wherever a band no longer fits.
class ReportBandLayout {
public:
    ReportBandLayout(ReportExpressions& expressions, ReportItems& items, ReportNotes& notes,
                     QList<PreparedPage>& pages);
    ~ReportBandLayout();

    // Appends the pages that one template page fills.
    void runPage(const ReportNode& pageNode);

private:
    struct Band {
        ReportNode* node = nullptr;
        QString tag;
        QString name;
        double top = 0;
        double height = 0;
        double left = 0;
        Band* child = nullptr;
        // Data bands
        DataSet* data = nullptr;
        QString dataName;
        int rowCount = 0;
        QList<Band*> headers;
        QList<Band*> footers;
        Band* owner = nullptr; // the data band of a header or footer
    };
    // The bands of a template page that are printed around its data.
    struct BandRoles {
        QList<Band*> masters;
        QList<Band*> summaries;
        QList<Band*> headers;
        QList<Band*> footers;
    };

    ReportExpressions& m_expressions;
    ReportItems& m_items;
    ReportNotes& m_notes;
    QList<PreparedPage>& m_pages;

    // The template page being laid out
    std::vector<std::unique_ptr<Band>> m_bands;
    QSizeF m_paperMm;
    double m_left = 0;
    double m_top = 0;
    double m_bottom = 0;
    double m_limit = 0; // where the page footer begins
    double m_y = 0;
    double m_bodyTop = 0;
    int m_pageIndex = -1; // in the prepared report
    int m_pagesOfThisTemplatePage = 0;
    Band* m_pageHeader = nullptr;
    Band* m_pageFooter = nullptr;
    QList<Band*> m_titles;
    bool m_titleBeforeHeader = true;
    QList<Band*> m_reprint; // headers shown again on every new page while their data prints

    // ---- reading the template page
    void clear();
    void readPaper(const ReportNode& pageNode);
    void readBands(const ReportNode& pageNode);
    BandRoles sortOutBands();
    void attachHeaders(const QList<Band*>& headers, const QList<Band*>& masters);
    void attachFooters(const QList<Band*>& footers, const QList<Band*>& masters);
    void bindData(const QList<Band*>& masters);
    void collectSums(const QList<Band*>& masters);
    Band* bandNamed(const QString& name) const;

    // ---- printing
    void printData(Band* master);
    void printBand(Band* band, bool mayBreak = true);
    void place(const QList<PreparedItem>& items, const Band* band);
    PreparedPage& page() { return m_pages[m_pageIndex]; }
    void startPage(bool first);
    void printPageTop(bool first);
    void finishPage(bool last);
    void newPage();
};

} // namespace kv
