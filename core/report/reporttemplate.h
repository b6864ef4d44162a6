#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace kv {

// Template units: screen pixels at 96 per inch, as the template files keep
// positions and sizes; paper sizes and margins are kept in millimetres.
constexpr double reportUnitsPerMm = 3.77953;

// One element of a template file. The whole tree is kept, so that saving a
// template writes back everything this layer does not read.
class ReportNode {
public:
    explicit ReportNode(QString tag = {}) : m_tag(std::move(tag)) {}

    const QString& tag() const { return m_tag; }
    QString name() const { return attribute(QStringLiteral("Name")); }
    ReportNode* parent() const { return m_parent; }

    // ---- attributes, in file order
    const QList<QPair<QString, QString>>& attributes() const { return m_attributes; }
    bool hasAttribute(const QString& name) const;
    QString attribute(const QString& name, const QString& fallback = {}) const;
    void setAttribute(const QString& name, const QString& value);
    void removeAttribute(const QString& name);
    // A number as the files write it: "." or "," as the decimal mark.
    double number(const QString& name, double fallback = 0) const;
    // "True"/"False" in any letter case, or a number (0 false).
    bool flag(const QString& name, bool fallback) const;
    // The attribute of this element or of the nearest ancestor that has it
    // (fonts are written only where they differ from the parent's).
    QString inherited(const QString& name, const QString& fallback = {}) const;
    void setNumber(const QString& name, double value);

    // ---- children
    const std::vector<std::unique_ptr<ReportNode>>& children() const { return m_children; }
    ReportNode* addChild(const QString& tag);
    ReportNode* insertChild(int index, std::unique_ptr<ReportNode> child);
    std::unique_ptr<ReportNode> takeChild(ReportNode* child);
    ReportNode* firstChild(const QString& tag) const;
    int indexOf(const ReportNode* child) const;

    // The first element below this one (depth first) whose Name is `name`.
    ReportNode* find(const QString& name);

private:
    friend class ReportTemplate;
    QString m_tag;
    QList<QPair<QString, QString>> m_attributes;
    std::vector<std::unique_ptr<ReportNode>> m_children;
    ReportNode* m_parent = nullptr;
};

// A report template file (.fr3): the XML tree of the report designer's format.
class ReportTemplate {
public:
    ReportTemplate();
    ~ReportTemplate();
    ReportTemplate(ReportTemplate&&) noexcept;
    ReportTemplate& operator=(ReportTemplate&&) noexcept;

    // Raise kv::Error with a readable message when the file cannot be read
    // or is not a template.
    void loadFromFile(const QString& path);
    void loadFromData(const QByteArray& xml);
    // Writes the template to a temporary file and moves it into place; raises kv::Error.
    void saveToFile(const QString& path) const;
    QByteArray toXml() const;

    bool isLoaded() const { return m_root != nullptr; }
    const QString& fileName() const { return m_fileName; }
    ReportNode* root() const { return m_root.get(); }

    // The printable pages (TfrxReportPage), in file order.
    QList<ReportNode*> reportPages() const;
    ReportNode* findObject(const QString& name) const;
    // Whether the template carries a script with more than the empty main block.
    bool hasScript() const;
    // Report variables of the template: name → expression text (categories left out).
    QList<QPair<QString, QString>> variables() const;
    // The report data sets the template names (DataSetName of its list).
    QStringList dataSetNames() const;

    // A name no element of the template carries yet: the prefix and a number.
    QString uniqueName(const QString& prefix) const;

    // Whether an element is a band, a text, a picture, a line or a rectangle.
    static bool isBand(const ReportNode& node);
    static bool isMemo(const ReportNode& node);
    static bool isPicture(const ReportNode& node);
    static bool isLine(const ReportNode& node);
    static bool isShape(const ReportNode& node);

private:
    std::unique_ptr<ReportNode> m_root;
    QString m_fileName;
};

// A colour as the files write it (a Windows colour number, blue in the high
// byte; system colours and "none" mapped); invalid for "none".
QColor reportColor(const QString& text, const QColor& fallback);
// The file's text of a colour (the inverse of reportColor for plain colours).
QString reportColorText(const QColor& color);

} // namespace kv
