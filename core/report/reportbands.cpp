#include "core/report/reportbands.h"

#include "core/data/dataset.h"
#include "core/report/reportexpressions.h"
#include "core/report/reportitems.h"
#include "core/report/reportpainter.h"

#include <algorithm>

namespace kv {

namespace {

bool isDataTag(const QString& tag) {
    return tag == QLatin1String("TfrxMasterData") || tag == QLatin1String("TfrxDetailData") ||
           tag == QLatin1String("TfrxSubdetailData");
}

int dataLevel(const QString& tag) {
    return tag == QLatin1String("TfrxMasterData") ? 0 : tag == QLatin1String("TfrxDetailData") ? 1 : 2;
}

// A group's condition as the designer writes it: an expression, sometimes in brackets.
QString conditionText(const ReportNode& node) {
    QString c = node.attribute(QStringLiteral("Condition")).trimmed();
    if (c.startsWith(QLatin1Char('[')) && c.endsWith(QLatin1Char(']')) && c.count(QLatin1Char('[')) == 1)
        c = c.mid(1, c.size() - 2).trimmed();
    return c;
}

// Splits a band's items where the page ends, `room` below the band's top: what
// fits stays, the rest moves up to begin the next page. Texts are split between
// their lines.
void splitItems(const QList<PreparedItem>& items, double room, QList<PreparedItem>& first,
                QList<PreparedItem>& rest) {
    struct Grown {
        double bottom; // where the split text ended, from the top of the next page
        double left;
        double right;
        double by; // how much more its lines need there
    };
    QList<Grown> grown;
    QList<PreparedItem> moved;
    for (const PreparedItem& item : items) {
        if (item.rect.bottom() <= room + 0.01) {
            first.append(item);
            continue;
        }
        if (item.rect.top() >= room - 0.01) {
            PreparedItem m = item;
            m.rect.translate(0, -room);
            moved.append(m);
            continue;
        }
        if (item.kind == PreparedItem::Kind::Text && item.rotation == 0) {
            QString head;
            QString tail;
            splitReportText(item, room - item.rect.top(), head, tail);
            PreparedItem above = item;
            above.text = head;
            above.rect.setBottom(room);
            PreparedItem below = item;
            below.text = tail;
            below.rect = QRectF(item.rect.left(), 0, item.rect.width(), item.rect.bottom() - room);
            if (!tail.isEmpty()) {
                const double needed = reportTextHeight(below);
                if (needed > below.rect.height())
                    grown.append({below.rect.bottom(), below.rect.left(), below.rect.right(),
                                  needed - below.rect.height()});
                below.rect.setHeight(std::max(below.rect.height(), needed));
            }
            first.append(above);
            rest.append(below);
            continue;
        }
        // A picture, line or shape that crosses the end of the page moves whole.
        PreparedItem m = item;
        m.rect.moveTop(0);
        rest.append(m);
    }
    // What stood under a split text moves down with the lines it carries over.
    for (PreparedItem& m : moved) {
        double by = 0;
        for (const Grown& g : grown)
            if (m.rect.top() >= g.bottom - 0.01 && m.rect.left() < g.right && m.rect.right() > g.left)
                by = std::max(by, g.by);
        m.rect.translate(0, by);
        rest.append(m);
    }
}

double bottomOf(const QList<PreparedItem>& items) {
    double bottom = 0;
    for (const PreparedItem& item : items)
        bottom = std::max(bottom, item.rect.bottom());
    return bottom;
}

} // namespace

ReportBandLayout::ReportBandLayout(ReportExpressions& expressions, ReportItems& items, ReportNotes& notes,
                                   QList<PreparedPage>& pages)
    : m_expressions(expressions), m_items(items), m_notes(notes), m_pages(pages) {}

ReportBandLayout::~ReportBandLayout() = default;

void ReportBandLayout::runPage(const ReportNode& pageNode) {
    clear();
    readPaper(pageNode);
    readBands(pageNode);
    const BandRoles roles = sortOutBands();
    attachDetails(roles.data);
    attachHeaders(roles.headers, roles.data);
    attachFooters(roles.footers, roles.data);
    attachGroups(roles.groupHeaders, roles.groupFooters, roles.data);
    bindData(roles.data);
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
    m_pageHeader = m_pageFooter = m_columnHeader = m_columnFooter = nullptr;
    m_pagesOfThisTemplatePage = 0;
    m_line = 0;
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
        m_bands.push_back(std::move(band));
    }
    std::stable_sort(m_bands.begin(), m_bands.end(),
                     [](const auto& a, const auto& b) { return a->top < b->top; });
}

// Links child bands and tells the bands apart by kind; the first page header and footer count.
ReportBandLayout::BandRoles ReportBandLayout::sortOutBands() {
    BandRoles roles;
    for (const auto& b : m_bands)
        if (const QString childName = b->node->attribute(QStringLiteral("Child")); !childName.isEmpty()) {
            b->child = bandNamed(childName);
            if (b->child == b.get() || (b->child && b->child->tag != QLatin1String("TfrxChild")))
                b->child = nullptr;
            if (b->child)
                b->child->isChild = true;
        }
    for (const auto& b : m_bands) {
        const QString& tag = b->tag;
        if (tag == QLatin1String("TfrxReportTitle"))
            m_titles.append(b.get());
        else if (tag == QLatin1String("TfrxPageHeader"))
            m_pageHeader = m_pageHeader ? m_pageHeader : b.get();
        else if (tag == QLatin1String("TfrxPageFooter"))
            m_pageFooter = m_pageFooter ? m_pageFooter : b.get();
        else if (tag == QLatin1String("TfrxColumnHeader"))
            m_columnHeader = m_columnHeader ? m_columnHeader : b.get();
        else if (tag == QLatin1String("TfrxColumnFooter"))
            m_columnFooter = m_columnFooter ? m_columnFooter : b.get();
        else if (isDataTag(tag)) {
            roles.data.append(b.get());
            if (tag == QLatin1String("TfrxMasterData"))
                roles.masters.append(b.get());
        } else if (tag == QLatin1String("TfrxReportSummary"))
            roles.summaries.append(b.get());
        else if (tag == QLatin1String("TfrxHeader"))
            roles.headers.append(b.get());
        else if (tag == QLatin1String("TfrxFooter"))
            roles.footers.append(b.get());
        else if (tag == QLatin1String("TfrxGroupHeader"))
            roles.groupHeaders.append(b.get());
        else if (tag == QLatin1String("TfrxGroupFooter"))
            roles.groupFooters.append(b.get());
        else if (tag != QLatin1String("TfrxChild"))
            m_notes.add(QStringLiteral("The band %1 (%2) is not read.").arg(b->name, tag));
        else if (!b->isChild)
            m_notes.add(QStringLiteral("The child band %1 belongs to no band and is not printed.").arg(b->name));
    }
    return roles;
}

// A detail band is printed for each record of the data band of the level above it.
void ReportBandLayout::attachDetails(const QList<Band*>& data) {
    for (qsizetype i = 0; i < data.size(); ++i) {
        Band* d = data[i];
        const int level = dataLevel(d->tag);
        if (level == 0)
            continue;
        for (qsizetype j = i - 1; j >= 0; --j)
            if (dataLevel(data[j]->tag) == level - 1) {
                data[j]->details.append(d);
                d->owner = data[j];
                break;
            }
        if (!d->owner)
            m_notes.add(QStringLiteral("The detail band %1 has no data band above it.").arg(d->name));
    }
}

// A header belongs to the nearest data band below it that has no header yet.
void ReportBandLayout::attachHeaders(const QList<Band*>& headers, const QList<Band*>& data) {
    for (auto h = headers.crbegin(); h != headers.crend(); ++h) {
        for (Band* d : data)
            if (d->top > (*h)->top && d->headers.isEmpty()) {
                d->headers.append(*h);
                (*h)->owner = d;
                break;
            }
        if (!(*h)->owner)
            m_notes.add(QStringLiteral("The header %1 has no data band below it.").arg((*h)->name));
    }
}

// A footer belongs to the nearest data band above it that has no footer yet.
void ReportBandLayout::attachFooters(const QList<Band*>& footers, const QList<Band*>& data) {
    for (Band* f : footers) {
        for (auto it = data.crbegin(); it != data.crend(); ++it)
            if ((*it)->top < f->top && (*it)->footers.isEmpty()) {
                (*it)->footers.append(f);
                f->owner = *it;
                break;
            }
        if (!f->owner)
            m_notes.add(QStringLiteral("The footer %1 has no data band above it.").arg(f->name));
    }
}

// Group headers nest from the outermost (the highest) down to the data band
// below them; group footers close them from the innermost (the nearest) on.
void ReportBandLayout::attachGroups(const QList<Band*>& groupHeaders, const QList<Band*>& groupFooters,
                                    const QList<Band*>& data) {
    for (Band* g : groupHeaders) {
        for (Band* d : data)
            if (d->top > g->top) {
                d->groups.append(g);
                g->owner = d;
                break;
            }
        g->condition = conditionText(*g->node);
        if (!g->owner)
            m_notes.add(QStringLiteral("The group header %1 has no data band below it.").arg(g->name));
        else if (g->condition.isEmpty())
            m_notes.add(QStringLiteral("The group header %1 has no condition; its rows print as one group.")
                            .arg(g->name));
    }
    for (Band* f : groupFooters) {
        Band* d = nullptr;
        for (auto it = data.crbegin(); it != data.crend(); ++it)
            if ((*it)->top < f->top) {
                d = *it;
                break;
            }
        // The innermost group of that data band without a footer yet.
        if (d)
            for (auto g = d->groups.crbegin(); g != d->groups.crend(); ++g)
                if (!(*g)->groupFooter) {
                    (*g)->groupFooter = f;
                    f->owner = d;
                    break;
                }
        if (!f->owner)
            m_notes.add(QStringLiteral("The group footer %1 has no group header.").arg(f->name));
    }
}

void ReportBandLayout::bindData(const QList<Band*>& data) {
    for (Band* m : data) {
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

// An aggregate that names no band reads the records of the data band its band
// belongs to (a footer's, a group footer's), elsewhere those of the first one.
void ReportBandLayout::collectSums(const QList<Band*>& masters) {
    const QString firstData = masters.isEmpty() ? QString() : masters.first()->name;
    for (const auto& b : m_bands) {
        const Band* owner = b->owner;
        if (isDataTag(b->tag))
            owner = b.get();
        m_expressions.collectSums(*b->node, owner ? owner->name : firstData);
    }
    // A child band's aggregates read the records of its parent's data band.
    for (const auto& b : m_bands)
        if (b->child) {
            const Band* owner = isDataTag(b->tag) ? b.get() : b->owner;
            if (owner)
                m_expressions.collectSums(*b->child->node, owner->name);
        }
}

ReportBandLayout::Band* ReportBandLayout::bandNamed(const QString& name) const {
    for (const auto& b : m_bands)
        if (b->name == name)
            return b.get();
    return nullptr;
}

// ---------------------------------------------------------------- printing

// The records a data band prints: every row of its data set that passes the
// band's filter and, unless the band says otherwise, has rows in its detail bands.
QList<int> ReportBandLayout::rowsOf(Band* band) {
    QList<int> rows;
    const int count = band->data ? band->data->recordCount() : (band->dataName.isEmpty() ? band->rowCount : 0);
    const QString filter = band->node->attribute(QStringLiteral("Filter")).trimmed();
    const bool needDetails =
        !band->details.isEmpty() && !band->node->flag(QStringLiteral("PrintIfDetailEmpty"), false);
    for (int row = 0; row < count; ++row) {
        if (band->data)
            m_expressions.setRow(band->dataName, row);
        if (!filter.isEmpty() && !m_expressions.condition(filter, *band->node))
            continue;
        if (needDetails) {
            bool any = false;
            for (Band* detail : band->details)
                if (!rowsOf(detail).isEmpty()) {
                    any = true;
                    break;
                }
            if (band->data)
                m_expressions.setRow(band->dataName, row);
            if (!any)
                continue;
        }
        rows.append(row);
    }
    return rows;
}

QString ReportBandLayout::groupValue(Band* group) {
    if (group->condition.isEmpty())
        return {};
    const ReportValue v = m_expressions.value(group->condition, *group->node);
    return v.text;
}

// The height a group takes from its header to its footer, for keeping it on one page.
double ReportBandLayout::measureGroup(Band* group, Band* dataBand, const QList<int>& rows, int index) {
    auto heightOf = [&](Band* b) {
        double total = 0;
        for (int guard = 0; b && guard < 32; ++guard, b = b->child) {
            double h = 0;
            m_items.bandItems(*b->node, h);
            total += h;
        }
        return total;
    };
    double total = heightOf(group);
    const QString value = groupValue(group);
    for (int i = index; i < rows.size(); ++i) {
        if (dataBand->data)
            m_expressions.setRow(dataBand->dataName, rows[i]);
        if (i > index && groupValue(group) != value)
            break;
        total += heightOf(dataBand);
    }
    if (dataBand->data && index < rows.size())
        m_expressions.setRow(dataBand->dataName, rows[index]);
    if (group->groupFooter)
        total += heightOf(group->groupFooter);
    return total;
}

void ReportBandLayout::openGroup(Band* group, const QList<int>& rows, int index) {
    if (group->node->flag(QStringLiteral("KeepTogether"), false)) {
        const double needed = measureGroup(group, group->owner, rows, index);
        if (m_y + needed > m_limit + 0.01 && m_y > m_bodyTop + 0.01 && needed <= m_limit - m_bodyTop)
            newPage();
    }
    m_expressions.setLine(++group->opened);
    printBand(group);
    if (group->node->flag(QStringLiteral("ReprintOnNewPage"), false))
        m_reprint.append(group);
}

void ReportBandLayout::closeGroup(Band* group) {
    m_reprint.removeAll(group);
    if (group->groupFooter)
        printBand(group->groupFooter);
}

// A data band once for each record, between its headers and footers, its
// groups opened and closed where their condition changes, and the detail
// bands of each record under it.
void ReportBandLayout::printData(Band* band) {
    const QList<int> rows = rowsOf(band);
    m_line = 0;
    for (Band* g : band->groups)
        g->opened = 0;
    if (rows.isEmpty() && !band->node->flag(QStringLiteral("PrintIfDetailEmpty"), false))
        return;
    if (!rows.isEmpty() && band->data)
        m_expressions.setRow(band->dataName, rows.first());
    for (Band* h : band->headers) {
        printBand(h);
        if (h->node->flag(QStringLiteral("ReprintOnNewPage"), false))
            m_reprint.append(h);
    }
    const qsizetype groupCount = band->groups.size();
    QStringList groupValues(groupCount);
    for (int i = 0; i < rows.size(); ++i) {
        if (band->data)
            m_expressions.setRow(band->dataName, rows[i]);
        // The outermost group whose condition changed with this record.
        qsizetype changed = i == 0 ? 0 : groupCount;
        QStringList values;
        for (qsizetype g = 0; g < groupCount; ++g) {
            values.append(groupValue(band->groups[g]));
            if (i > 0 && changed == groupCount && values[g] != groupValues[g])
                changed = g;
        }
        if (i > 0 && changed < groupCount) {
            // Footers are printed while the last record of the group is current.
            if (band->data)
                m_expressions.setRow(band->dataName, rows[i - 1]);
            for (qsizetype g = groupCount - 1; g >= changed; --g)
                closeGroup(band->groups[g]);
            if (band->data)
                m_expressions.setRow(band->dataName, rows[i]);
        }
        // Lines are counted again in each group, as the designer counts them.
        if (changed < groupCount)
            m_line = 0;
        for (qsizetype g = changed; g < groupCount; ++g)
            openGroup(band->groups[g], rows, i);
        groupValues = values;
        m_expressions.setLine(++m_line);
        printBand(band);
        // Added once the record has its page, so a page footer sums its own page.
        m_expressions.addRecord(band->name, band->node->flag(QStringLiteral("Visible"), true));
        for (Band* detail : band->details) {
            const QList<Band*> reprintBefore = m_reprint;
            const int line = m_line;
            printData(detail);
            m_line = line;
            m_expressions.setLine(m_line);
            m_reprint = reprintBefore;
        }
    }
    if (!rows.isEmpty())
        for (qsizetype g = groupCount - 1; g >= 0; --g)
            closeGroup(band->groups[g]);
    for (Band* h : band->headers)
        m_reprint.removeAll(h);
    for (Band* f : band->footers)
        printBand(f);
}

// Prints a band and its child bands at the current position.
void ReportBandLayout::printBand(Band* band, bool mayBreak) {
    for (int guard = 0; band && guard < 32; ++guard, band = band->child) {
        if (!band->node->flag(QStringLiteral("Visible"), true))
            continue;
        printOne(band, mayBreak);
    }
}

// Starts a new page first where the band asks for one or no longer fits; a
// band taller than what is left of a fresh page (a long stretched text) is split.
void ReportBandLayout::printOne(Band* band, bool mayBreak) {
    const bool bodyStarted = m_y > m_bodyTop + 0.01;
    if (mayBreak && bodyStarted && band->node->flag(QStringLiteral("StartNewPage"), false))
        newPage();
    double height = 0;
    QList<PreparedItem> items = m_items.bandItems(*band->node, height);
    const bool split = band->node->flag(QStringLiteral("AllowSplit"), false);
    if (mayBreak && m_y + height > m_limit + 0.01 && m_y > m_bodyTop + 0.01 &&
        (!split || m_limit - m_y < 1)) {
        newPage();
        items = m_items.bandItems(*band->node, height); // page numbers change with the page
    }
    if (mayBreak && band->node->flag(QStringLiteral("PrintAtBottom"), false)) {
        if (m_y + height > m_limit + 0.01 && m_y > m_bodyTop + 0.01) {
            newPage();
            items = m_items.bandItems(*band->node, height);
        }
        m_y = std::max(m_y, m_limit - height);
    }
    while (mayBreak && m_y + height > m_limit + 0.01) {
        const double room = m_limit - m_y;
        const bool freshPage = m_y <= m_bodyTop + 0.01;
        QList<PreparedItem> first;
        QList<PreparedItem> rest;
        splitItems(items, room, first, rest);
        const double restHeight = std::max(height - room, bottomOf(rest));
        // On a fresh page something must stay, else the band prints whole and runs off the page.
        if (freshPage && (first.isEmpty() || restHeight >= height - 0.01))
            break;
        place(first, band);
        m_y = m_limit;
        newPage();
        items = rest;
        height = restHeight;
    }
    place(items, band);
    m_y += height;
    m_expressions.restartSums(*band->node);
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
    m_limit = m_bottom - (m_pageFooter ? m_pageFooter->height : 0) - (m_columnFooter ? m_columnFooter->height : 0);
    printPageTop(first);
}

// Titles and the page header on the first page; the page header, the column
// header and the headers of the data being printed on the pages after it.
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
    if (m_columnHeader)
        printBand(m_columnHeader, false);
    m_bodyTop = m_y;
    if (!first)
        for (Band* h : m_reprint)
            printBand(h, false);
    if (!first)
        m_bodyTop = m_y;
}

void ReportBandLayout::finishPage(bool last) {
    if (m_columnFooter) {
        m_y = m_limit;
        printBand(m_columnFooter, false);
    }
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
