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

// Lays out the bands of template pages onto prepared pages: titles, page and
// column headers and footers, data bands with their headers, footers, groups
// and detail bands, summaries, and a new page wherever a band no longer fits
// (a band taller than what is left of a page is split between the pages).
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
        bool isChild = false;
        // Data bands
        DataSet* data = nullptr;
        QString dataName;
        int rowCount = 0;
        QList<Band*> headers;
        QList<Band*> footers;
        QList<Band*> groups;  // group headers, the outermost first
        QList<Band*> details; // data bands printed for each record
        Band* owner = nullptr; // the data band of a header, footer or group
        // Group headers
        Band* groupFooter = nullptr;
        QString condition;
        int opened = 0; // groups opened so far: a group header's [Line#]
    };
    // The bands of a template page that are printed around its data.
    struct BandRoles {
        QList<Band*> data; // master, detail and sub-detail bands, top to bottom
        QList<Band*> masters;
        QList<Band*> summaries;
        QList<Band*> headers;
        QList<Band*> footers;
        QList<Band*> groupHeaders;
        QList<Band*> groupFooters;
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
    double m_limit = 0; // where the column and page footers begin
    double m_y = 0;
    double m_bodyTop = 0;
    int m_pageIndex = -1; // in the prepared report
    int m_pagesOfThisTemplatePage = 0;
    int m_line = 0;
    Band* m_pageHeader = nullptr;
    Band* m_pageFooter = nullptr;
    Band* m_columnHeader = nullptr;
    Band* m_columnFooter = nullptr;
    QList<Band*> m_titles;
    bool m_titleBeforeHeader = true;
    QList<Band*> m_reprint; // headers shown again on every new page while their data prints

    // ---- reading the template page
    void clear();
    void readPaper(const ReportNode& pageNode);
    void readBands(const ReportNode& pageNode);
    BandRoles sortOutBands();
    void attachDetails(const QList<Band*>& data);
    void attachHeaders(const QList<Band*>& headers, const QList<Band*>& data);
    void attachFooters(const QList<Band*>& footers, const QList<Band*>& data);
    void attachGroups(const QList<Band*>& groupHeaders, const QList<Band*>& groupFooters,
                      const QList<Band*>& data);
    void bindData(const QList<Band*>& data);
    void collectSums(const QList<Band*>& masters);
    Band* bandNamed(const QString& name) const;

    // ---- printing
    void printData(Band* dataBand);
    QList<int> rowsOf(Band* dataBand);
    QString groupValue(Band* group);
    void openGroup(Band* group, const QList<int>& rows, int index);
    void closeGroup(Band* group);
    double measureGroup(Band* group, Band* dataBand, const QList<int>& rows, int index);
    void printBand(Band* band, bool mayBreak = true);
    void printOne(Band* band, bool mayBreak);
    void place(const QList<PreparedItem>& items, const Band* band);
    PreparedPage& page() { return m_pages[m_pageIndex]; }
    void startPage(bool first);
    void printPageTop(bool first);
    void finishPage(bool last);
    void newPage();
};

} // namespace kv
