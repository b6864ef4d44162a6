/*
 * Reads, queries and writes the report designer's XML templates as a generic tree of ReportNode
 * elements that keep every attribute in file order, so a saved template still holds what this
 * layer never interprets. loadFromData builds the tree with a stack of open elements and, if that
 * fails, retries once after re-decoding the bytes from windows-1256. It accepts only a TfrxReport
 * root and replaces the current tree only on success. loadFromFile puts the path in front of any
 * error and records the path after the load succeeds. Queries walk from the root, and the colour
 * helpers convert between the files' colour numbers and QColor.
 */
#include "core/report/reporttemplate.h"

#include "core/base/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <functional>

namespace kv {

// ---------------------------------------------------------------- nodes

bool ReportNode::hasAttribute(const QString& name) const {
    // This is a linear scan, because attributes are an ordered list rather than a map so that file
    // order survives a save.
    for (const auto& a : m_attributes)
        if (a.first == name)
            return true;
    return false;
}

QString ReportNode::attribute(const QString& name, const QString& fallback) const {
    for (const auto& a : m_attributes)
        if (a.first == name)
            return a.second;
    return fallback;
}

// Replacing a value keeps the attribute at its old position; a new name goes at the end, which is
// where toXml writes it.
void ReportNode::setAttribute(const QString& name, const QString& value) {
    for (auto& a : m_attributes)
        if (a.first == name) {
            a.second = value;
            return;
        }
    m_attributes.append({name, value});
}

void ReportNode::removeAttribute(const QString& name) {
    // Parsing and setAttribute both go through setAttribute, so a name occurs at most once and
    // removing the first match removes the attribute.
    for (qsizetype i = 0; i < m_attributes.size(); ++i)
        if (m_attributes[i].first == name) {
            m_attributes.removeAt(i);
            return;
        }
}

double ReportNode::number(const QString& name, double fallback) const {
    // For example "12,5" becomes "12.5" and yields 12.5, while an empty or unparsable text such as
    // "abc" returns the fallback.
    QString text = attribute(name).trimmed();
    if (text.isEmpty())
        return fallback;
    // The designer writes numbers with the decimal mark of the Windows locale.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    text.replace(QLatin1Char('/'), QLatin1Char('.'));
    text.replace(QChar(0x066B), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : fallback;
}

// "True"/"False" are checked first in any letter case, then any integer: "2" gives true, "0"
// false, and "yes" returns the fallback.
bool ReportNode::flag(const QString& name, bool fallback) const {
    const QString text = attribute(name).trimmed();
    if (text.isEmpty())
        return fallback;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value != 0 : fallback;
}

QString ReportNode::inherited(const QString& name, const QString& fallback) const {
    // The search starts at this node, so its own attribute wins over any ancestor's; reaching past
    // the root without a match returns the fallback.
    for (const ReportNode* n = this; n; n = n->m_parent)
        if (n->hasAttribute(name))
            return n->attribute(name);
    return fallback;
}

void ReportNode::setNumber(const QString& name, double value) {
    // The value is rounded to twelve significant digits, so 18.89765 is written back as typed and
    // a converted value such as 37.79530000000001 becomes 37.7953.
    setAttribute(name, QString::number(value, 'g', 12));
}

ReportNode* ReportNode::addChild(const QString& tag) {
    return insertChild(int(m_children.size()), std::make_unique<ReportNode>(tag));
}

ReportNode* ReportNode::insertChild(int index, std::unique_ptr<ReportNode> child) {
    // The parent link is set before insertion. The caller hands over ownership and gets back a raw
    // pointer that stays valid while the node is in the tree.
    child->m_parent = this;
    // An out-of-range index is clamped, not rejected: -5 inserts first, and 99 in a node with
    // three children appends.
    index = std::clamp(index, 0, int(m_children.size()));
    auto it = m_children.insert(m_children.begin() + index, std::move(child));
    return it->get();
}

std::unique_ptr<ReportNode> ReportNode::takeChild(ReportNode* child) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it)
        if (it->get() == child) {
            // Ownership moves to the caller and the parent link is cleared. A node that is not a
            // direct child returns null and leaves the tree untouched.
            std::unique_ptr<ReportNode> out = std::move(*it);
            m_children.erase(it);
            out->m_parent = nullptr;
            return out;
        }
    return nullptr;
}

ReportNode* ReportNode::firstChild(const QString& tag) const {
    for (const auto& c : m_children)
        if (c->m_tag == tag)
            return c.get();
    return nullptr;
}

int ReportNode::indexOf(const ReportNode* child) const {
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == child)
            return int(i);
    return -1;
}

ReportNode* ReportNode::find(const QString& name) {
    // The search is pre-order: each child is compared, then its whole subtree, before the next
    // sibling. This node itself is never compared.
    for (const auto& c : m_children) {
        if (c->name() == name)
            return c.get();
        if (ReportNode* below = c->find(name))
            return below;
    }
    return nullptr;
}

// ---------------------------------------------------------------- template

ReportTemplate::ReportTemplate() = default;
ReportTemplate::~ReportTemplate() = default;
ReportTemplate::ReportTemplate(ReportTemplate&&) noexcept = default;
ReportTemplate& ReportTemplate::operator=(ReportTemplate&&) noexcept = default;

namespace {

// Each start tag becomes a child of the element on top of the stack, and each end tag pops it.
// Attributes are stored under their qualified names. On failure `error` is filled in and null is
// returned.
std::unique_ptr<ReportNode> parseTree(const QByteArray& xml, QString& error) {
    QXmlStreamReader reader(xml);
    std::unique_ptr<ReportNode> root;
    std::vector<ReportNode*> stack;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ReportNode* node = nullptr;
            if (stack.empty()) {
                // A second top-level element after the first one has closed.
                if (root) {
                    error = QStringLiteral("more than one root element");
                    return nullptr;
                }
                root = std::make_unique<ReportNode>(reader.name().toString());
                node = root.get();
            } else {
                node = stack.back()->addChild(reader.name().toString());
            }
            for (const QXmlStreamAttribute& a : reader.attributes())
                node->setAttribute(a.qualifiedName().toString(), a.value().toString());
            stack.push_back(node);
        } else if (token == QXmlStreamReader::EndElement) {
            if (!stack.empty())
                stack.pop_back();
        }
    }
    // Malformed XML ends the loop at the error; any partial tree is discarded and the message
    // carries the reader's line and column.
    if (reader.hasError()) {
        error = QStringLiteral("%1 (line %2, column %3)")
                    .arg(reader.errorString())
                    .arg(reader.lineNumber())
                    .arg(reader.columnNumber());
        return nullptr;
    }
    // No error was reported, but no element was read either.
    if (!root)
        error = QStringLiteral("the file holds no element");
    return root;
}

// Older designers wrote the Windows code page's bytes under a UTF-8 declaration.
QByteArray fromArabicCodePage(const QByteArray& xml) {
    // Returns empty when the codec is unavailable or the bytes hold undecodable sequences; the
    // caller takes empty to mean no second attempt.
    QStringDecoder decoder("windows-1256");
    if (!decoder.isValid())
        return {};
    QString text = decoder.decode(xml);
    if (decoder.hasError())
        return {};
    return text.toUtf8();
}

// Built once on first use; isBand compares the exact tag, with letter case.
const QSet<QString>& bandTags() {
    static const QSet<QString> tags = {
        QStringLiteral("TfrxReportTitle"),   QStringLiteral("TfrxReportSummary"),
        QStringLiteral("TfrxPageHeader"),    QStringLiteral("TfrxPageFooter"),
        QStringLiteral("TfrxHeader"),        QStringLiteral("TfrxFooter"),
        QStringLiteral("TfrxMasterData"),    QStringLiteral("TfrxDetailData"),
        QStringLiteral("TfrxSubdetailData"), QStringLiteral("TfrxDataBand4"),
        QStringLiteral("TfrxDataBand5"),     QStringLiteral("TfrxDataBand6"),
        QStringLiteral("TfrxGroupHeader"),   QStringLiteral("TfrxGroupFooter"),
        QStringLiteral("TfrxChild"),         QStringLiteral("TfrxColumnHeader"),
        QStringLiteral("TfrxColumnFooter"),  QStringLiteral("TfrxOverlay"),
        QStringLiteral("TfrxNullBand")};
    return tags;
}

// Every non-empty Name in the subtree is lower-cased, the starting node included, so uniqueName
// compares without letter case.
void collectNames(const ReportNode& node, QSet<QString>& names) {
    const QString n = node.name();
    if (!n.isEmpty())
        names.insert(n.toLower());
    for (const auto& c : node.children())
        collectNames(*c, names);
}

} // namespace

void ReportTemplate::loadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open the report template %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // Parse errors are raised again with the path in front, so the message names the file.
    try {
        loadFromData(bytes);
    } catch (const Error& e) {
        throw Error(QStringLiteral("%1: %2").arg(path, e.message()));
    }
    // Set only after loadFromData succeeds, because that call clears the name. A failed load keeps
    // both the previous tree and the previous name.
    m_fileName = path;
}

void ReportTemplate::loadFromData(const QByteArray& xml) {
    QString error;
    std::unique_ptr<ReportNode> root = parseTree(xml, error);
    // The first parse failed, so the bytes are re-decoded once from the Arabic Windows code page
    // and parsed again.
    if (!root) {
        const QByteArray converted = fromArabicCodePage(xml);
        QString secondError;
        if (!converted.isEmpty())
            root = parseTree(converted, secondError);
    }
    // Only the first parse's error is reported; the retry's message is not used.
    if (!root)
        throw Error(QStringLiteral("The report template cannot be read: %1").arg(error));
    // Well-formed XML with any other root is rejected before the current tree is replaced.
    if (root->tag() != QLatin1String("TfrxReport"))
        throw Error(QStringLiteral("The file is not a report template (its root is <%1>).").arg(root->tag()));
    m_root = std::move(root);
    // Cleared because the tree no longer comes from a file; loadFromFile sets the name again
    // afterwards.
    m_fileName.clear();
}

QByteArray ReportTemplate::toXml() const {
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    // The declaration is written with standalone="no".
    writer.writeStartDocument(QStringLiteral("1.0"), false);
    // The lambda sits in a std::function so it can call itself. It writes the attributes in stored
    // order, then the children, then closes the element.
    std::function<void(const ReportNode&)> write = [&](const ReportNode& node) {
        writer.writeStartElement(node.tag());
        for (const auto& a : node.attributes())
            writer.writeAttribute(a.first, a.second);
        for (const auto& c : node.children())
            write(*c);
        writer.writeEndElement();
    };
    // With no tree loaded, the output holds only the XML declaration.
    if (m_root)
        write(*m_root);
    writer.writeEndDocument();
    return out;
}

void ReportTemplate::saveToFile(const QString& path) const {
    if (!m_root)
        throw Error(QStringLiteral("No report template is loaded."));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot write the report template %1: %2").arg(path, file.errorString()));
    file.write(toXml());
    if (!file.commit())
        throw Error(QStringLiteral("Cannot write the report template %1: %2").arg(path, file.errorString()));
}

QList<ReportNode*> ReportTemplate::reportPages() const {
    QList<ReportNode*> pages;
    if (!m_root)
        return pages;
    // Only direct children of the root with this exact tag count.
    for (const auto& c : m_root->children())
        if (c->tag() == QLatin1String("TfrxReportPage"))
            pages.append(c.get());
    return pages;
}

ReportNode* ReportTemplate::findObject(const QString& name) const {
    return m_root ? m_root->find(name) : nullptr;
}

bool ReportTemplate::hasScript() const {
    if (!m_root)
        return false;
    // All CR, LF, blanks and tabs are removed before comparing, so "begin\r\n  end." counts as no
    // script, while any other statement counts as one.
    QString script = m_root->attribute(QStringLiteral("ScriptText.Text"));
    script.remove(QLatin1Char('\r'))
        .remove(QLatin1Char('\n'))
        .remove(QLatin1Char(' '))
        .remove(QLatin1Char('\t'));
    return !script.isEmpty() && script.compare(QLatin1String("beginend."), Qt::CaseInsensitive) != 0;
}

QList<QPair<QString, QString>> ReportTemplate::variables() const {
    QList<QPair<QString, QString>> out;
    if (!m_root)
        return out;
    // Each child of the first Variables element is one entry; without that element the result is
    // empty.
    if (const ReportNode* list = m_root->firstChild(QStringLiteral("Variables")))
        for (const auto& item : list->children()) {
            const QString name = item->attribute(QStringLiteral("Name"));
            // Names that begin with a blank are the designer's categories.
            if (name.isEmpty() || name.startsWith(QLatin1Char(' ')))
                continue;
            out.append({name, item->attribute(QStringLiteral("Value"))});
        }
    return out;
}

QStringList ReportTemplate::dataSetNames() const {
    QStringList out;
    if (!m_root)
        return out;
    if (const ReportNode* list = m_root->firstChild(QStringLiteral("Datasets")))
        for (const auto& item : list->children()) {
            const QString name = item->attribute(QStringLiteral("DataSetName"));
            if (!name.isEmpty())
                out.append(name);
        }
    return out;
}

QString ReportTemplate::uniqueName(const QString& prefix) const {
    QSet<QString> names;
    if (m_root)
        collectNames(*m_root, names);
    // Counts up from 1 until prefix plus number is free, comparing in lower case. With Memo1 and
    // memo2 present, "Memo" gives "Memo3". The loop ends because the set of names is finite.
    for (int i = 1;; ++i) {
        const QString candidate = prefix + QString::number(i);
        if (!names.contains(candidate.toLower()))
            return candidate;
    }
}

bool ReportTemplate::isBand(const ReportNode& node) {
    return bandTags().contains(node.tag());
}

bool ReportTemplate::isMemo(const ReportNode& node) {
    return node.tag() == QLatin1String("TfrxMemoView") || node.tag() == QLatin1String("TfrxSysMemoView");
}

bool ReportTemplate::isPicture(const ReportNode& node) {
    return node.tag() == QLatin1String("TfrxPictureView");
}
bool ReportTemplate::isLine(const ReportNode& node) {
    return node.tag() == QLatin1String("TfrxLineView");
}
bool ReportTemplate::isShape(const ReportNode& node) {
    return node.tag() == QLatin1String("TfrxShapeView");
}

// ---------------------------------------------------------------- colours

QColor reportColor(const QString& text, const QColor& fallback) {
    // Checks run in order: empty text, "cl" names, decimal numbers, the two special values,
    // negative system colours, then plain colour numbers.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return fallback;
    static const QHash<QString, QColor> named = {{QStringLiteral("clblack"), QColor(0, 0, 0)},
                                                 {QStringLiteral("clwhite"), QColor(255, 255, 255)},
                                                 {QStringLiteral("clred"), QColor(255, 0, 0)},
                                                 {QStringLiteral("clgreen"), QColor(0, 128, 0)},
                                                 {QStringLiteral("clblue"), QColor(0, 0, 255)},
                                                 {QStringLiteral("clgray"), QColor(128, 128, 128)},
                                                 {QStringLiteral("clsilver"), QColor(192, 192, 192)},
                                                 {QStringLiteral("clmaroon"), QColor(128, 0, 0)},
                                                 {QStringLiteral("clnavy"), QColor(0, 0, 128)},
                                                 {QStringLiteral("clyellow"), QColor(255, 255, 0)},
                                                 {QStringLiteral("clwindowtext"), QColor(0, 0, 0)},
                                                 {QStringLiteral("clwindow"), QColor(255, 255, 255)},
                                                 {QStringLiteral("clbtnface"), QColor(240, 240, 240)}};
    // Any text that starts with "cl" is treated as a name: clNone gives an invalid colour, known
    // names map to their colour, and an unknown name returns the fallback without being tried as a
    // number.
    if (t.startsWith(QLatin1String("cl"), Qt::CaseInsensitive)) {
        if (t.compare(QLatin1String("clNone"), Qt::CaseInsensitive) == 0)
            return QColor();
        return named.value(t.toLower(), fallback);
    }
    bool ok = false;
    // Only decimal text parses; anything else returns the fallback.
    const qint64 value = t.toLongLong(&ok);
    if (!ok)
        return fallback;
    if (value == 0x1FFFFFFF || value == 0x20000000) // none, default
        return value == 0x1FFFFFFF ? QColor() : fallback;
    if (value < 0) {
        // System colours: the low byte is the Windows colour index.
        switch (int(value & 0xFF)) {
        case 5: // window
            return QColor(255, 255, 255);
        case 8:  // window text
        case 18: // button text
            return QColor(0, 0, 0);
        case 15: // button face
            return QColor(240, 240, 240);
        case 13: // highlight
            return QColor(0, 120, 215);
        case 17: // grey text
            return QColor(109, 109, 109);
        case 24: // info background
            return QColor(255, 255, 225);
        default:
            return fallback;
        }
    }
    // Red is in the low byte: 255 gives pure red and 16711680 gives pure blue. Bits above the
    // third byte are dropped.
    const quint32 v = quint32(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QString reportColorText(const QColor& color) {
    // An invalid colour is written as 536870911, the decimal form of 0x1FFFFFFF, which reportColor
    // maps back to an invalid colour.
    if (!color.isValid())
        return QStringLiteral("536870911");
    // Alpha is not stored, so a translucent colour reads back opaque.
    return QString::number(quint32(color.red()) | (quint32(color.green()) << 8) |
                           (quint32(color.blue()) << 16));
}

} // namespace kv
