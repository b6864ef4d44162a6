#pragma once

#include "core/report/reporttemplate.h"

#include <QDialog>
#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QGraphicsScene;
class QGraphicsView;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace kv {

// The edits the designer makes to a template, without a window: objects are
// found by name, sizes are in millimetres, font sizes in points.
class ReportDesignDocument {
public:
    // Raises kv::Error when the template cannot be read.
    explicit ReportDesignDocument(const QString& path);

    const QString& path() const { return m_path; }
    ReportTemplate& reportTemplate() { return m_template; }
    bool isModified() const { return m_modified; }

    QList<ReportNode*> pages() const { return m_template.reportPages(); }
    // The bands of a page, in their order on the page (by Top).
    QList<ReportNode*> bands(ReportNode* page) const;
    // The objects the designer edits (texts, pictures, lines, rectangles) of a band.
    QList<ReportNode*> objects(ReportNode* band) const;
    ReportNode* object(const QString& name) const;

    QRectF geometryMm(const ReportNode* object) const;
    void setGeometryMm(ReportNode* object, const QRectF& mm);
    QString text(const ReportNode* object) const;
    void setText(ReportNode* object, const QString& text);
    // The data set and field the text shows ("" when it shows none).
    QString dataSetName(const ReportNode* object) const;
    QString dataField(const ReportNode* object) const;
    // Binds the text to a field: its text becomes [dataset."field"]; an empty field unbinds it.
    void setDataField(ReportNode* object, const QString& dataSet, const QString& field);
    QString fontFamily(const ReportNode* object) const;
    int fontPointSize(const ReportNode* object) const;
    bool fontBold(const ReportNode* object) const;
    void setFont(ReportNode* object, const QString& family, int pointSize, bool bold);

    // A new text object at the band's top-left corner; returns it.
    ReportNode* addText(ReportNode* band);
    void remove(ReportNode* object);

    // Writes the template back to its file (through a temporary file). Raises kv::Error.
    void save();

    // The fields a text can be bound to, as "dataset.field": those of the
    // registered report data sets the template names, then of the others registered.
    QStringList fieldChoices() const;

private:
    void touch() { m_modified = true; }
    QString m_path;
    ReportTemplate m_template;
    bool m_modified = false;
};

// The small designer of report templates: the page with its bands and
// objects; a selected object's text, data field, position, size and font
// can be changed, text objects added and deleted, and the template saved.
class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    // Raises kv::Error when the template cannot be read.
    explicit ReportDesigner(const QString& templatePath, QWidget* parent = nullptr);
    ~ReportDesigner() override;

    ReportDesignDocument& document() { return m_document; }
    // Selects an object by name (as a click on it does); false when there is none.
    bool selectObject(const QString& name);
    QString selectedObject() const;
    bool save();

protected:
    void done(int result) override;

private:
    void buildWindow();
    QWidget* buildPagePane(QWidget* parent);
    QWidget* buildObjectPane(QWidget* parent);
    QFormLayout* buildPropertyForm(QWidget* pane);
    QHBoxLayout* buildButtons(QWidget* pane);
    void connectSelection();
    void connectEditors();
    void rebuildScene();
    void rebuildObjectList();
    void showSelection();
    void applyText();
    void applyDataField();
    void applyGeometry();
    void applyFont();
    void addText();
    void deleteObject();
    void objectMoved(ReportNode* object, const QPointF& bandOrigin, const QPointF& position);
    void updateTitle();
    ReportNode* currentPage() const;

    ReportDesignDocument m_document;
    ReportNode* m_selected = nullptr;
    bool m_updating = false;
    QHash<ReportNode*, QPointF> m_bandOrigins;

    QComboBox* m_page = nullptr;
    QGraphicsView* m_view = nullptr;
    QGraphicsScene* m_scene = nullptr;
    QListWidget* m_objects = nullptr;
    QLabel* m_name = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QComboBox* m_dataField = nullptr;
    QDoubleSpinBox* m_left = nullptr;
    QDoubleSpinBox* m_top = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    QFontComboBox* m_font = nullptr;
    QSpinBox* m_fontSize = nullptr;
    QCheckBox* m_bold = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;

    friend class DesignerObjectItem;
};

} // namespace kv
