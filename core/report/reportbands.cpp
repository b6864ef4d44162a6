#include "core/report/reportbands.h"

#include "core/data/dataset.h"
#include "core/report/reportexpressions.h"
#include "core/report/reportitems.h"

#include <algorithm>

namespace kv {

ReportBandLayout::ReportBandLayout(ReportExpressions& expressions, ReportItems& items, ReportNotes& notes,
                                   QList<PreparedPage>& pages)
    : m_expressions(expressions), m_items(items), m_notes(notes), m_pages(pages) {}

ReportBandLayout::~ReportBandLayout() = default;

void ReportBandLayout::runPage(const ReportNode& pageNode) {
    clear();
    readPaper(pageNode);
    readBands(pageNode);
    const BandRoles roles = sortOutBands();
    attachHeaders(roles.headers, roles.masters);
    attachFooters(roles.footers, roles.masters);
    bindData(roles.masters);
    collectSums(roles.masters);

    startPage(true);
    for (Band* m : roles.masters)
        printData(m);
    for (Band* s : roles.summaries)
        printBand(s);
    finishPage(true);
}

// ---------------------------------------------------------------- reading the template page

void ReportBandLayout::clear() {
    m_bands.clear();
    m_titles.clear();
    m_reprint.clear();
    m_expressions.clearRowsAndSums();
    m_pageHeader = m_pageFooter = nullptr;
    m_pagesOfThisTemplatePage = 0;
}

void ReportBandLayout::readPaper(const ReportNode& pageNode) {
    double width = pageNode.number(QStringLiteral("PaperWidth"), 210);
    double height = pageNode.number(QStringLiteral("PaperHeight"), 297);
    const bool landscape = pageNode.attribute(QStringLiteral("Orientation")) == QLatin1String("poLandscape");
    if (landscape != (width > height))
        std::swap(width, height);
    m_paperMm = QSizeF(width, height);
    m_left = pageNode.number(QStringLiteral("LeftMargin"), 10) * reportUnitsPerMm;
    m_top = pageNode.number(QStringLiteral("TopMargin"), 10) * reportUnitsPerMm;
    m_bottom = (height - pageNode.number(QStringLiteral("BottomMargin"), 10)) * reportUnitsPerMm;
    m_titleBeforeHeader = pageNode.flag(QStringLiteral("TitleBeforeHeader"), true);
    if (pageNode.number(QStringLiteral("Columns"), 0) > 1)
        m_notes.add(QStringLiteral("The page %1 is printed in one column; its column layout is not read.")
                        .arg(pageNode.name()));
}

// The page's bands from top to bottom.
void ReportBandLayout::readBands(const ReportNode& pageNode) {
    for (const auto& child : pageNode.children()) {
        if (!ReportTemplate::isBand(*child)) {
            m_notes.add(QStringLiteral("The object %1 (%2) lies outside any band and is not read.")
                            .arg(child->name(), child->tag()));
            continue;
        }
        auto band = std::make_unique<Band>();
        band->node = child.get();
        band->tag = child->tag();
        band->name = child->name();
        band->top = child->number(QStringLiteral("Top"));
        band->height = child->number(QStringLiteral("Height"));
        band->left = child->number(QStringLiteral("Left"));
        if (child->flag(QStringLiteral("StartNewPage"), false))
            m_notes.add(QStringLiteral("The band %1 does not start a new page; that setting is not read.")
                            .arg(band->name));
        m_bands.push_back(std::move(band));
    }
    std::stable_sort(m_bands.begin(), m_bands.end(),
                     [](const auto& a, const auto& b) { return a->top < b->top; });
}

// Links child bands and tells the bands apart by kind; the first page header and footer count.
ReportBandLayout::BandRoles ReportBandLayout::sortOutBands() {
    BandRoles roles;
    for (const auto& b : m_bands) {
        const QString& tag = b->tag;
        if (const QString childName = b->node->attribute(QStringLiteral("Child")); !childName.isEmpty())
            b->child = bandNamed(childName);
        if (tag == QLatin1String("TfrxReportTitle"))
            m_titles.append(b.get());
        else if (tag == QLatin1String("TfrxPageHeader"))
            m_pageHeader = m_pageHeader ? m_pageHeader : b.get();
        else if (tag == QLatin1String("TfrxPageFooter"))
            m_pageFooter = m_pageFooter ? m_pageFooter : b.get();
        else if (tag == QLatin1String("TfrxMasterData"))
            roles.masters.append(b.get());
        else if (tag == QLatin1String("TfrxReportSummary"))
            roles.summaries.append(b.get());
        else if (tag == QLatin1String("TfrxHeader"))
            roles.headers.append(b.get());
        else if (tag == QLatin1String("TfrxFooter"))
            roles.footers.append(b.get());
        else if (tag != QLatin1String("TfrxChild"))
            m_notes.add(QStringLiteral("The band %1 (%2) is not read.").arg(b->name, tag));
    }
    return roles;
}

// A header belongs to the data band below it.
void ReportBandLayout::attachHeaders(const QList<Band*>& headers, const QList<Band*>& masters) {
    for (Band* h : headers) {
        for (Band* m : masters)
            if (m->top > h->top) {
                m->headers.append(h);
                h->owner = m;
                break;
            }
        if (!h->owner)
            m_notes.add(QStringLiteral("The header %1 has no data band below it.").arg(h->name));
    }
}

// A footer belongs to the data band above it.
void ReportBandLayout::attachFooters(const QList<Band*>& footers, const QList<Band*>& masters) {
    for (Band* f : footers) {
        for (auto it = masters.crbegin(); it != masters.crend(); ++it)
            if ((*it)->top < f->top) {
                (*it)->footers.append(f);
                f->owner = *it;
                break;
            }
        if (!f->owner)
            m_notes.add(QStringLiteral("The footer %1 has no data band above it.").arg(f->name));
    }
}

void ReportBandLayout::bindData(const QList<Band*>& masters) {
    for (Band* m : masters) {
        m->dataName = m_expressions.dataSetUserName(*m->node);
        m->rowCount = int(m->node->number(QStringLiteral("RowCount"), 0));
        if (m->dataName.isEmpty())
            continue;
        m->data = m_expressions.findDataSet(m->dataName);
        if (!m->data)
            m_notes.add(QStringLiteral("The report data set \"%1\" is not available.").arg(m->dataName));
        else
            m_expressions.setRow(m->dataName, 0); // data bands read their sets from the first record
    }
}

// A sum that names no band adds the records of a footer's data band, elsewhere those of the first one.
void ReportBandLayout::collectSums(const QList<Band*>& masters) {
    const QString firstData = masters.isEmpty() ? QString() : masters.first()->name;
    for (const auto& b : m_bands)
        m_expressions.collectSums(*b->node, b->owner ? b->owner->name : firstData);
}

ReportBandLayout::Band* ReportBandLayout::bandNamed(const QString& name) const {
    for (const auto& b : m_bands)
        if (b->name == name)
            return b.get();
    return nullptr;
}

// ---------------------------------------------------------------- printing

// A data band once for each record, between its headers and footers.
void ReportBandLayout::printData(Band* master) {
    const int rows =
        master->data ? master->data->recordCount() : (master->dataName.isEmpty() ? master->rowCount : 0);
    if (rows <= 0 && !master->node->flag(QStringLiteral("PrintIfDetailEmpty"), false))
        return;
    m_reprint.clear();
    for (Band* h : master->headers) {
        printBand(h);
        if (h->node->flag(QStringLiteral("ReprintOnNewPage"), false))
            m_reprint.append(h);
    }
    for (int row = 0; row < rows; ++row) {
        if (master->data)
            m_expressions.setRow(master->dataName, row);
        m_expressions.setLine(row + 1);
        printBand(master);
        // Added once the record has its page, so a page footer sums its own page.
        m_expressions.addRecord(master->name);
    }
    m_reprint.clear();
    for (Band* f : master->footers)
        printBand(f);
}

// Prints a band (and its child bands) at the current position, starting
// a new page first when it no longer fits.
void ReportBandLayout::printBand(Band* band, bool mayBreak) {
    for (int guard = 0; band && guard < 32; ++guard, band = band->child) {
        if (!band->node->flag(QStringLiteral("Visible"), true))
            continue;
        double height = 0;
        QList<PreparedItem> items = m_items.bandItems(*band->node, height);
        if (mayBreak && m_y + height > m_limit + 0.01 && m_y > m_bodyTop + 0.01) {
            newPage();
            items = m_items.bandItems(*band->node, height); // page numbers change with the page
        }
        place(items, band);
        m_y += height;
        m_expressions.restartSums(*band->node);
    }
}

void ReportBandLayout::place(const QList<PreparedItem>& items, const Band* band) {
    const QPointF origin(m_left + band->left, m_y);
    for (PreparedItem item : items) {
        item.rect.translate(origin);
        page().items.append(item);
    }
}

void ReportBandLayout::startPage(bool first) {
    PreparedPage p;
    p.paperMm = m_paperMm;
    m_pages.append(p);
    m_pageIndex = int(m_pages.size()) - 1;
    m_expressions.setPageNumber(m_pageIndex + 1);
    ++m_pagesOfThisTemplatePage;
    m_y = m_top;
    m_limit = m_bottom - (m_pageFooter ? m_pageFooter->height : 0);
    printPageTop(first);
}

// Titles and the page header on the first page; the page header and the
// headers of the data being printed on the pages after it.
void ReportBandLayout::printPageTop(bool first) {
    const bool header =
        m_pageHeader && (!first || m_pageHeader->node->flag(QStringLiteral("PrintOnFirstPage"), true));
    if (first && m_titleBeforeHeader) {
        for (Band* title : m_titles)
            printBand(title, false);
    }
    if (header)
        printBand(m_pageHeader, false);
    if (first && !m_titleBeforeHeader)
        for (Band* title : m_titles)
            printBand(title, false);
    m_bodyTop = m_y;
    if (!first)
        for (Band* h : m_reprint)
            printBand(h, false);
    if (!first)
        m_bodyTop = m_y;
}

void ReportBandLayout::finishPage(bool last) {
    if (!m_pageFooter)
        return;
    const bool first = m_pagesOfThisTemplatePage == 1;
    if (first && !m_pageFooter->node->flag(QStringLiteral("PrintOnFirstPage"), true))
        return;
    if (last && !first && !m_pageFooter->node->flag(QStringLiteral("PrintOnLastPage"), true))
        return;
    m_y = m_bottom - m_pageFooter->height;
    printBand(m_pageFooter, false);
}

void ReportBandLayout::newPage() {
    finishPage(false);
    startPage(false);
}

} // namespace kv
