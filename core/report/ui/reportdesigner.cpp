/*
 * Provides a small editor for report templates. ReportDesignDocument wraps a loaded
 * ReportTemplate: it converts between template units and millimetres and keeps data bindings and
 * fonts consistent when they are edited. ReportDesigner is the dialog that shows one page's bands
 * and objects in a graphics scene, lists them, and edits the selected one through a property
 * panel. The selection is the ReportNode pointer m_selected; the page choice, the scene and the
 * list change it, and showSelection copies its values into the panel. Panel edits go through the
 * document into the tree, then refresh the matching scene item and the title. m_updating is raised
 * while the code itself changes widgets, so their signals do not write back.
 */
#include "core/report/ui/reportdesigner.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/data/dataset.h"
#include "core/report/reportsources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSplitter>
#include <QStyleOptionGraphicsItem>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace kv {

// ---------------------------------------------------------------- the document

namespace {

// These are the kinds the designer shows and edits; bands and all other elements get no scene item
// or list row.
bool isDesignedObject(const ReportNode& node) {
    return ReportTemplate::isMemo(node) || ReportTemplate::isPicture(node) || ReportTemplate::isLine(node) ||
           ReportTemplate::isShape(node);
}

// 37.7953 template units make 10 mm.
double toMm(double units) {
    return units / reportUnitsPerMm;
}
double toUnits(double mm) {
    return mm * reportUnitsPerMm;
}

} // namespace

// Errors from loadFromFile propagate out of this constructor, so no document, and no designer, is
// built over an unreadable file.
ReportDesignDocument::ReportDesignDocument(const QString& path) : m_path(path) {
    m_template.loadFromFile(path);
}

QList<ReportNode*> ReportDesignDocument::bands(ReportNode* page) const {
    QList<ReportNode*> out;
    if (!page)
        return out;
    for (const auto& c : page->children())
        if (ReportTemplate::isBand(*c))
            out.append(c.get());
    // The sort by Top is stable, so bands at the same height keep their file order. This order
    // drives both the scene and the object list.
    std::stable_sort(out.begin(), out.end(), [](const ReportNode* a, const ReportNode* b) {
        return a->number(QStringLiteral("Top")) < b->number(QStringLiteral("Top"));
    });
    return out;
}

QList<ReportNode*> ReportDesignDocument::objects(ReportNode* band) const {
    QList<ReportNode*> out;
    if (!band)
        return out;
    for (const auto& c : band->children())
        if (isDesignedObject(*c))
            out.append(c.get());
    return out;
}

// The name is looked up over the whole template, first match depth first. A name that belongs to a
// band or any other non-designed element gives null.
ReportNode* ReportDesignDocument::object(const QString& name) const {
    ReportNode* node = m_template.findObject(name);
    return node && isDesignedObject(*node) ? node : nullptr;
}

// For example, Left 37.7953 and Width 94.48825 give 10 mm and 25 mm.
QRectF ReportDesignDocument::geometryMm(const ReportNode* o) const {
    return QRectF(toMm(o->number(QStringLiteral("Left"))), toMm(o->number(QStringLiteral("Top"))),
                  toMm(o->number(QStringLiteral("Width"))), toMm(o->number(QStringLiteral("Height"))));
}

void ReportDesignDocument::setGeometryMm(ReportNode* o, const QRectF& mm) {
    o->setNumber(QStringLiteral("Left"), toUnits(mm.left()));
    o->setNumber(QStringLiteral("Top"), toUnits(mm.top()));
    o->setNumber(QStringLiteral("Width"), toUnits(mm.width()));
    o->setNumber(QStringLiteral("Height"), toUnits(mm.height()));
    touch();
}

QString ReportDesignDocument::text(const ReportNode* o) const {
    // Text is preferred when present; otherwise Memo.Text is read.
    if (o->hasAttribute(QStringLiteral("Text")))
        return o->attribute(QStringLiteral("Text"));
    return o->attribute(QStringLiteral("Memo.Text"));
}

void ReportDesignDocument::setText(ReportNode* o, const QString& text) {
    if (!ReportTemplate::isMemo(*o))
        return;
    // Memo.Text is removed so the node carries its text under the single attribute that text()
    // prefers.
    o->removeAttribute(QStringLiteral("Memo.Text"));
    o->setAttribute(QStringLiteral("Text"), text);
    // A text of its own replaces a field binding that says something else.
    const QString bound = QStringLiteral("[%1.\"%2\"]").arg(dataSetName(o), dataField(o));
    if (!dataField(o).isEmpty() && text != bound) {
        o->removeAttribute(QStringLiteral("DataField"));
        o->removeAttribute(QStringLiteral("DataSet"));
        o->removeAttribute(QStringLiteral("DataSetName"));
    }
    touch();
}

QString ReportDesignDocument::dataSetName(const ReportNode* o) const {
    return o->attribute(QStringLiteral("DataSetName"));
}

QString ReportDesignDocument::dataField(const ReportNode* o) const {
    return o->attribute(QStringLiteral("DataField"));
}

void ReportDesignDocument::setDataField(ReportNode* o, const QString& dataSet, const QString& field) {
    if (!ReportTemplate::isMemo(*o))
        return;
    // DataSet is always dropped. An empty field clears the binding but leaves the current text in
    // place.
    o->removeAttribute(QStringLiteral("DataSet"));
    if (field.isEmpty()) {
        o->removeAttribute(QStringLiteral("DataField"));
        o->removeAttribute(QStringLiteral("DataSetName"));
    } else {
        o->setAttribute(QStringLiteral("DataSetName"), dataSet);
        o->setAttribute(QStringLiteral("DataField"), field);
        o->removeAttribute(QStringLiteral("Memo.Text"));
        // Binding writes the field expression as the visible text: set Filter and field Name give
        // [Filter."Name"].
        o->setAttribute(QStringLiteral("Text"), QStringLiteral("[%1.\"%2\"]").arg(dataSet, field));
    }
    touch();
}

QString ReportDesignDocument::fontFamily(const ReportNode* o) const {
    // The font name is looked up through the ancestors; Arial applies when no element in the chain
    // names one.
    return o->inherited(QStringLiteral("Font.Name"), QStringLiteral("Arial"));
}

int ReportDesignDocument::fontPointSize(const ReportNode* o) const {
    // Font.Height is a pixel height at 96 per inch; only its magnitude is used. A non-zero own
    // value wins, otherwise the inherited one, otherwise 13 pixels: 13 × 72 / 96 = 9.75, which
    // rounds to 10 points. The result is at least 1.
    const double height = std::fabs(o->number(QStringLiteral("Font.Height"), 0));
    const double inheritedHeight =
        height > 0 ? height
                   : std::fabs(o->inherited(QStringLiteral("Font.Height"), QStringLiteral("-13")).toDouble());
    return std::max(1, int(std::lround(inheritedHeight * 72.0 / 96.0)));
}

bool ReportDesignDocument::fontBold(const ReportNode* o) const {
    // Bit 1 of Font.Style is bold; the other style bits are not read here.
    return (o->inherited(QStringLiteral("Font.Style"), QStringLiteral("0")).toInt() & 1) != 0;
}

// Writes a complete font on the node: it copies the inherited charset and colour, keeps the other
// style bits, sets or clears only the bold bit, and marks ParentFont False.
void ReportDesignDocument::setFont(ReportNode* o, const QString& family, int pointSize, bool bold) {
    const int style = o->inherited(QStringLiteral("Font.Style"), QStringLiteral("0")).toInt();
    const QString color = o->inherited(QStringLiteral("Font.Color"), QStringLiteral("0"));
    const QString charset = o->inherited(QStringLiteral("Font.Charset"), QStringLiteral("1"));
    o->setAttribute(QStringLiteral("Font.Charset"), charset);
    o->setAttribute(QStringLiteral("Font.Color"), color);
    // Points are converted back to negative pixels: 10 points give -lround(13.33) = -13, which
    // fontPointSize reads back as 10.
    o->setAttribute(QStringLiteral("Font.Height"), QString::number(-std::lround(pointSize * 96.0 / 72.0)));
    o->setAttribute(QStringLiteral("Font.Name"), family);
    o->setAttribute(QStringLiteral("Font.Style"), QString::number(bold ? (style | 1) : (style & ~1)));
    o->setAttribute(QStringLiteral("ParentFont"), QStringLiteral("False"));
    touch();
}

ReportNode* ReportDesignDocument::addText(ReportNode* band) {
    if (!band)
        return nullptr;
    ReportNode* memo = band->addChild(QStringLiteral("TfrxMemoView"));
    // The name is chosen while the new memo is still unnamed, and collectNames skips empty names,
    // so the memo itself does not affect the choice.
    memo->setAttribute(QStringLiteral("Name"), m_template.uniqueName(QStringLiteral("Memo")));
    memo->setAttribute(QStringLiteral("Left"), QStringLiteral("0"));
    memo->setAttribute(QStringLiteral("Top"), QStringLiteral("0"));
    // The memo is 25 mm wide (94.48825 units) and at most 5 mm high. A band 10 units high gives
    // 10, a band of height 0 gives 1, and a 30-unit band gives 18.89765.
    memo->setAttribute(QStringLiteral("Width"), QStringLiteral("94.48825"));
    memo->setAttribute(
        QStringLiteral("Height"),
        QString::number(std::min(18.89765, std::max(1.0, band->number(QStringLiteral("Height"))))));
    memo->setAttribute(QStringLiteral("Text"), QStringLiteral("Memo"));
    // The band's effective font is written out as the memo's own.
    setFont(memo, fontFamily(band), fontPointSize(band), fontBold(band));
    touch();
    return memo;
}

void ReportDesignDocument::remove(ReportNode* object) {
    // The root, which has no parent, is ignored. The unique_ptr returned by takeChild is dropped
    // here, so the node and its subtree are destroyed and callers must not keep pointers to them.
    if (object && object->parent()) {
        object->parent()->takeChild(object);
        touch();
    }
}

void ReportDesignDocument::save() {
    m_template.saveToFile(m_path);
    // Reached only when saveToFile did not throw, so a failed save leaves the document marked as
    // modified.
    m_modified = false;
}

QStringList ReportDesignDocument::fieldChoices() const {
    QStringList out;
    // The template's own data set names come first, then registered names it lacks, compared
    // without letter case. Names with no registered data set are skipped, and each field becomes
    // "set.field".
    QStringList names = m_template.dataSetNames();
    for (const QString& registered : reportDataSets().names())
        if (!names.contains(registered, Qt::CaseInsensitive))
            names.append(registered);
    for (const QString& name : names) {
        DataSet* data = reportDataSets().find(name);
        if (!data)
            continue;
        for (const QString& field : data->fieldNames())
            out.append(name + QLatin1Char('.') + field);
    }
    return out;
}

// ---------------------------------------------------------------- the window

class DesignerObjectItem : public QGraphicsRectItem {
public:
    // The band's scene origin is stored so the item's scene position can be turned back into Left
    // and Top relative to the band. ItemSendsGeometryChanges is needed for itemChange to receive
    // position changes.
    DesignerObjectItem(ReportDesigner* designer, ReportNode* node, const QPointF& bandOrigin)
        : m_designer(designer), m_node(node), m_bandOrigin(bandOrigin) {
        setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
        refresh();
    }

    ReportNode* node() const { return m_node; }

    // Copies the node's geometry into the item. m_refreshing stops the resulting position change
    // from being reported as a user move. Width and height are at least 1 unit, so zero-sized
    // objects stay visible.
    void refresh() {
        m_refreshing = true;
        setPos(m_bandOrigin +
               QPointF(m_node->number(QStringLiteral("Left")), m_node->number(QStringLiteral("Top"))));
        setRect(0, 0, std::max(1.0, m_node->number(QStringLiteral("Width"))),
                std::max(1.0, m_node->number(QStringLiteral("Height"))));
        m_refreshing = false;
        update();
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override {
        const QRectF r = rect();
        const QString& tag = m_node->tag();
        painter->save();
        // A line runs from the top-left corner by the raw Width and Height. The clamp applied to
        // the rect does not apply here, so a negative height draws upward.
        if (ReportTemplate::isLine(*m_node)) {
            painter->setPen(QPen(Qt::black, 1));
            painter->drawLine(r.topLeft(), QPointF(r.left() + m_node->number(QStringLiteral("Width")),
                                                   r.top() + m_node->number(QStringLiteral("Height"))));
        } else {
            painter->setPen(QPen(QColor(120, 120, 120), 0, Qt::DotLine));
            painter->setBrush(tag == QLatin1String("TfrxPictureView") ? QColor(235, 240, 250)
                                                                      : QColor(255, 255, 255, 200));
            painter->drawRect(r);
            // Memos show their text; other objects show their name in angle brackets.
            QString caption = ReportTemplate::isMemo(*m_node)
                                  ? m_designer->m_document.text(m_node)
                                  : QLatin1Char('<') + m_node->name() + QLatin1Char('>');
            caption.replace(QLatin1String("\r\n"), QStringLiteral("\n"));
            QFont font(m_designer->m_document.fontFamily(m_node));
            // Points become pixels at 96 per inch with integer division: 10 points give 13 pixels.
            font.setPixelSize(std::max(1, m_designer->m_document.fontPointSize(m_node) * 96 / 72));
            font.setBold(m_designer->m_document.fontBold(m_node));
            painter->setFont(font);
            painter->setPen(Qt::black);
            painter->drawText(r.adjusted(2, 1, -2, -1), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                              caption);
        }
        // The selection outline is drawn over the content, on the same rect.
        if (option->state & QStyle::State_Selected) {
            painter->setPen(QPen(QColor(0, 120, 215), 0, Qt::SolidLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(r);
        }
        painter->restore();
    }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override {
        // Only moves made by dragging reach the designer; the value is the new scene position.
        if (change == ItemPositionHasChanged && !m_refreshing)
            m_designer->objectMoved(m_node, m_bandOrigin, value.toPointF());
        return QGraphicsRectItem::itemChange(change, value);
    }

private:
    ReportDesigner* m_designer;
    ReportNode* m_node;
    QPointF m_bandOrigin;
    bool m_refreshing = false;
};

// The document is loaded before the window is built, because the page combo and the field choices
// read it.
ReportDesigner::ReportDesigner(const QString& templatePath, QWidget* parent)
    : QDialog(parent), m_document(templatePath) {
    setObjectName(QStringLiteral("ReportDesigner"));
    buildWindow();
    rebuildScene();
    rebuildObjectList();
    showSelection();
    updateTitle();
}

ReportDesigner::~ReportDesigner() {
    // The scene's items go before the panel's widgets; their selection must not reach the panel.
    m_updating = true;
    m_scene->disconnect(this);
    m_scene->clear();
}

void ReportDesigner::buildWindow() {
    resize(1100, 750);
    auto* splitter = new QSplitter(this);
    QWidget* left = buildPagePane(splitter);
    QWidget* right = buildObjectPane(splitter);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    // Filled before its signal is connected: the first choice becoming current is no edit.
    QStringList choices{QString()};
    choices += m_document.fieldChoices();
    // The empty first entry stands for no binding; showSelection falls back to it as index 0.
    m_dataField->addItems(choices);

    connectSelection();
    connectEditors();
}

QWidget* ReportDesigner::buildPagePane(QWidget* parent) {
    auto* left = new QWidget(parent);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_page = new QComboBox(left);
    m_page->setObjectName(QStringLiteral("CB_Page"));
    const QList<ReportNode*> pages = m_document.pages();
    for (ReportNode* p : pages)
        m_page->addItem(p->name());
    // The page choice is shown only when the template has more than one page.
    m_page->setVisible(pages.size() > 1);
    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene, left);
    m_view->setObjectName(QStringLiteral("GV_Page"));
    m_view->setBackgroundBrush(QColor(160, 160, 160));
    m_view->setRenderHint(QPainter::Antialiasing);
    leftLayout->addWidget(m_page);
    leftLayout->addWidget(m_view, 1);
    return left;
}

QWidget* ReportDesigner::buildObjectPane(QWidget* parent) {
    auto* right = new QWidget(parent);
    auto* rightLayout = new QVBoxLayout(right);
    m_objects = new QListWidget(right);
    m_objects->setObjectName(QStringLiteral("LB_Objects"));
    rightLayout->addWidget(new QLabel(QStringLiteral("Objects"), right));
    rightLayout->addWidget(m_objects, 1);
    rightLayout->addLayout(buildPropertyForm(right));
    rightLayout->addLayout(buildButtons(right));
    return right;
}

QFormLayout* ReportDesigner::buildPropertyForm(QWidget* pane) {
    auto* form = new QFormLayout;
    m_name = new QLabel(pane);
    m_name->setObjectName(QStringLiteral("L_Name"));
    m_text = new QPlainTextEdit(pane);
    m_text->setObjectName(QStringLiteral("E_Text"));
    m_text->setMaximumHeight(90);
    m_dataField = new QComboBox(pane);
    m_dataField->setObjectName(QStringLiteral("CB_Data_Field"));
    auto spin = [pane](const char* name) {
        auto* s = new QDoubleSpinBox(pane);
        s->setObjectName(QString::fromLatin1(name));
        s->setDecimals(2);
        // The range is in millimetres; setValue clamps values outside it.
        s->setRange(-1000, 5000);
        s->setSuffix(QStringLiteral(" mm"));
        return s;
    };
    m_left = spin("SE_Left");
    m_top = spin("SE_Top");
    m_width = spin("SE_Width");
    m_height = spin("SE_Height");
    m_font = new QFontComboBox(pane);
    m_font->setObjectName(QStringLiteral("FCB_Font"));
    m_fontSize = new QSpinBox(pane);
    m_fontSize->setObjectName(QStringLiteral("SE_Font_Size"));
    m_fontSize->setRange(1, 200);
    m_bold = new QCheckBox(QStringLiteral("Bold"), pane);
    m_bold->setObjectName(QStringLiteral("CB_Bold"));
    form->addRow(QStringLiteral("Name"), m_name);
    form->addRow(QStringLiteral("Text"), m_text);
    form->addRow(QStringLiteral("Data field"), m_dataField);
    form->addRow(QStringLiteral("Left"), m_left);
    form->addRow(QStringLiteral("Top"), m_top);
    form->addRow(QStringLiteral("Width"), m_width);
    form->addRow(QStringLiteral("Height"), m_height);
    form->addRow(QStringLiteral("Font"), m_font);
    form->addRow(QStringLiteral("Size"), m_fontSize);
    form->addRow(QString(), m_bold);
    return form;
}

QHBoxLayout* ReportDesigner::buildButtons(QWidget* pane) {
    auto* buttons = new QHBoxLayout;
    auto button = [pane, buttons](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, pane);
        b->setObjectName(QString::fromLatin1(name));
        // With autoDefault off, none of these buttons becomes the dialog's default button that
        // Enter presses.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    m_add = button("BB_Add_Text", QStringLiteral("Add text"));
    m_delete = button("BB_Delete", QStringLiteral("Delete"));
    m_save = button("BB_Save", QStringLiteral("Save"));
    m_close = button("BB_Close", QStringLiteral("Close"));
    return buttons;
}

// The page choice, the scene and the object list select the object the panel shows.
void ReportDesigner::connectSelection() {
    // The selected node may lie on another page, so changing the page drops the selection and
    // rebuilds both views.
    connect(m_page, &QComboBox::currentIndexChanged, this, [this] {
        m_selected = nullptr;
        rebuildScene();
        rebuildObjectList();
        showSelection();
    });
    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] {
        if (m_updating)
            return;
        const QList<QGraphicsItem*> items = m_scene->selectedItems();
        // Bands and labels are added without the selectable flag, so a selected item is normally
        // an object item; anything else clears the selection.
        auto* item = items.isEmpty() ? nullptr : dynamic_cast<DesignerObjectItem*>(items.first());
        m_selected = item ? item->node() : nullptr;
        showSelection();
    });
    connect(m_objects, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 comes from clearing the list and is ignored.
        if (m_updating || row < 0)
            return;
        // Each row carries its object's name, and the node is found again by that name.
        selectObject(m_objects->item(row)->data(Qt::UserRole).toString());
    });
}

void ReportDesigner::connectEditors() {
    connect(m_text, &QPlainTextEdit::textChanged, this, &ReportDesigner::applyText);
    connect(m_dataField, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyDataField);
    for (QDoubleSpinBox* s : {m_left, m_top, m_width, m_height})
        connect(s, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyGeometry);
    connect(m_font, &QFontComboBox::currentFontChanged, this, &ReportDesigner::applyFont);
    connect(m_fontSize, &QSpinBox::valueChanged, this, &ReportDesigner::applyFont);
    connect(m_bold, &QCheckBox::toggled, this, &ReportDesigner::applyFont);
    connect(m_add, &QPushButton::clicked, this, &ReportDesigner::addText);
    connect(m_delete, &QPushButton::clicked, this, &ReportDesigner::deleteObject);
    connect(m_save, &QPushButton::clicked, this, &ReportDesigner::save);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

ReportNode* ReportDesigner::currentPage() const {
    const QList<ReportNode*> pages = m_document.pages();
    const int index = m_page->currentIndex();
    // An index out of range, such as -1 from an empty combo, falls back to the first page, or to
    // null for a template without pages.
    return index >= 0 && index < pages.size() ? pages[index] : (pages.isEmpty() ? nullptr : pages.first());
}

void ReportDesigner::rebuildScene() {
    // Raised while clearing, because removing selected items emits selectionChanged, whose handler
    // would otherwise clear m_selected.
    m_updating = true;
    m_scene->clear();
    m_bandOrigins.clear();
    ReportNode* page = currentPage();
    if (!page) {
        m_updating = false;
        return;
    }
    // Paper size and margins are millimetres in the file and are converted to units: A4 with 10 mm
    // margins gives 793.7 units of paper and a default band width of 718.1.
    const double paperWidth = page->number(QStringLiteral("PaperWidth"), 210) * reportUnitsPerMm;
    const double marginLeft = page->number(QStringLiteral("LeftMargin"), 10) * reportUnitsPerMm;
    const double marginRight = page->number(QStringLiteral("RightMargin"), 10) * reportUnitsPerMm;
    double bottom = 0;
    const QList<ReportNode*> bands = m_document.bands(page);
    // The white sheet extends 40 units below the lowest band end.
    for (ReportNode* band : bands)
        bottom =
            std::max(bottom, band->number(QStringLiteral("Top")) + band->number(QStringLiteral("Height")));
    m_scene->addRect(0, 0, paperWidth, bottom + 40, QPen(Qt::NoPen), QBrush(Qt::white));
    for (ReportNode* band : bands) {
        // A band's Left is measured from the left margin; its Top is used as is.
        const QPointF origin(marginLeft + band->number(QStringLiteral("Left")),
                             band->number(QStringLiteral("Top")));
        m_bandOrigins.insert(band, origin);
        // A band without Width spans the paper between the margins.
        const double width = band->number(QStringLiteral("Width"), paperWidth - marginLeft - marginRight);
        auto* rect = m_scene->addRect(QRectF(origin, QSizeF(width, band->number(QStringLiteral("Height")))),
                                      QPen(QColor(150, 150, 150), 0), QBrush(QColor(245, 245, 245)));
        rect->setZValue(-1);
        // mid(4) drops the tag's first four characters, so TfrxMasterData shows as MasterData.
        auto* label = m_scene->addSimpleText(band->name() + QStringLiteral("  (") + band->tag().mid(4) +
                                             QLatin1Char(')'));
        label->setBrush(QColor(130, 130, 130));
        label->setPos(origin + QPointF(0, -14));
        label->setZValue(-1);
        for (ReportNode* object : m_document.objects(band)) {
            auto* item = new DesignerObjectItem(this, object, origin);
            m_scene->addItem(item);
            // The selection is marked again in the new scene; m_updating keeps this from running
            // the selection handler.
            if (object == m_selected)
                item->setSelected(true);
        }
    }
    // The scene rect fits the content with a 20-unit border.
    m_scene->setSceneRect(m_scene->itemsBoundingRect().adjusted(-20, -20, 20, 20));
    m_updating = false;
}

void ReportDesigner::rebuildObjectList() {
    m_updating = true;
    m_objects->clear();
    for (ReportNode* band : m_document.bands(currentPage()))
        for (ReportNode* object : m_document.objects(band)) {
            // Rows read "band / object"; the object name is stored under UserRole for selection by
            // name.
            auto* row = new QListWidgetItem(band->name() + QStringLiteral(" / ") + object->name(), m_objects);
            row->setData(Qt::UserRole, object->name());
            if (object == m_selected)
                m_objects->setCurrentItem(row);
        }
    m_updating = false;
}

// Returns false for an unknown name, or a name that is not a designed object, and leaves the
// selection as it was. Scene selection is set under m_updating so the scene handler does not run
// again; showSelection then updates the panel and the list row.
bool ReportDesigner::selectObject(const QString& name) {
    ReportNode* node = m_document.object(name);
    if (!node)
        return false;
    m_selected = node;
    m_updating = true;
    for (QGraphicsItem* item : m_scene->items())
        if (auto* o = dynamic_cast<DesignerObjectItem*>(item))
            o->setSelected(o->node() == node);
    m_updating = false;
    showSelection();
    return true;
}

QString ReportDesigner::selectedObject() const {
    return m_selected ? m_selected->name() : QString();
}

void ReportDesigner::showSelection() {
    m_updating = true;
    ReportNode* o = m_selected;
    const bool memo = o && ReportTemplate::isMemo(*o);
    // Geometry and Delete need any selected object; the text, binding and font editors need a
    // memo.
    for (QWidget* w : std::initializer_list<QWidget*>{m_left, m_top, m_width, m_height, m_delete})
        w->setEnabled(o != nullptr);
    for (QWidget* w : std::initializer_list<QWidget*>{m_text, m_dataField, m_font, m_fontSize, m_bold})
        w->setEnabled(memo);
    m_name->setText(o ? o->name() + QStringLiteral("  (") + o->tag().mid(4) + QLatin1Char(')') : QString());
    m_text->setPlainText(memo ? m_document.text(o) : QString());
    QString bound;
    if (memo && !m_document.dataField(o).isEmpty())
        bound = m_document.dataSetName(o) + QLatin1Char('.') + m_document.dataField(o);
    // A binding that is not among the choices, for example to a data set that is not registered
    // now, is appended so it can still be shown. An unbound or non-memo object selects index 0,
    // the empty choice.
    int index = m_dataField->findText(bound);
    if (index < 0 && !bound.isEmpty()) {
        m_dataField->addItem(bound);
        index = m_dataField->count() - 1;
    }
    m_dataField->setCurrentIndex(std::max(0, index));
    // With no selection, the spin boxes show zeros from the empty rect.
    const QRectF g = o ? m_document.geometryMm(o) : QRectF();
    m_left->setValue(g.left());
    m_top->setValue(g.top());
    m_width->setValue(g.width());
    m_height->setValue(g.height());
    // For non-memo objects the font widgets keep their last values, but they are disabled.
    if (memo) {
        m_font->setCurrentFont(QFont(m_document.fontFamily(o)));
        m_fontSize->setValue(m_document.fontPointSize(o));
        m_bold->setChecked(m_document.fontBold(o));
    }
    // Moves the list row to the selection by name; with no selection the row is left as it is.
    for (int i = 0; i < m_objects->count(); ++i)
        if (o && m_objects->item(i)->data(Qt::UserRole).toString() == o->name())
            m_objects->setCurrentRow(i);
    m_updating = false;
}

namespace {
// Scans every scene item; returns null when the node is not on the current page.
DesignerObjectItem* itemOf(QGraphicsScene* scene, ReportNode* node) {
    for (QGraphicsItem* item : scene->items())
        if (auto* o = dynamic_cast<DesignerObjectItem*>(item); o && o->node() == node)
            return o;
    return nullptr;
}
} // namespace

void ReportDesigner::applyText() {
    if (m_updating || !m_selected)
        return;
    QString text = m_text->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n")); // line breaks as the template files keep them
    // setText may drop a data binding when the new text no longer matches it.
    m_document.setText(m_selected, text);
    if (auto* item = itemOf(m_scene, m_selected))
        item->update();
    updateTitle();
}

void ReportDesigner::applyDataField() {
    if (m_updating || !m_selected)
        return;
    const QString choice = m_dataField->currentText();
    // The choice is split at the first dot: "Filter.Name" binds field Name of Filter, and the
    // empty choice has no dot, which clears the binding.
    const qsizetype dot = choice.indexOf(QLatin1Char('.'));
    if (dot < 0)
        m_document.setDataField(m_selected, QString(), QString());
    else
        m_document.setDataField(m_selected, choice.left(dot), choice.mid(dot + 1));
    // The editor is refilled with the binding's text under m_updating, so applyText does not write
    // that text back.
    m_updating = true;
    m_text->setPlainText(m_document.text(m_selected));
    m_updating = false;
    if (auto* item = itemOf(m_scene, m_selected))
        item->update();
    updateTitle();
}

void ReportDesigner::applyGeometry() {
    if (m_updating || !m_selected)
        return;
    // The spin boxes hold millimetres; setGeometryMm converts them to units before refresh moves
    // the item.
    m_document.setGeometryMm(m_selected,
                             QRectF(m_left->value(), m_top->value(), m_width->value(), m_height->value()));
    if (auto* item = itemOf(m_scene, m_selected))
        item->refresh();
    updateTitle();
}

void ReportDesigner::applyFont() {
    // Font edits apply only to memos, matching when the font widgets are enabled.
    if (m_updating || !m_selected || !ReportTemplate::isMemo(*m_selected))
        return;
    m_document.setFont(m_selected, m_font->currentFont().family(), m_fontSize->value(), m_bold->isChecked());
    if (auto* item = itemOf(m_scene, m_selected))
        item->update();
    updateTitle();
}

void ReportDesigner::objectMoved(ReportNode* object, const QPointF& bandOrigin, const QPointF& position) {
    // Scene position minus band origin gives Left and Top in units: origin (37.8, 100) and
    // position (75.6, 120) give Left 37.8 and Top 20.
    const QPointF local = position - bandOrigin;
    object->setNumber(QStringLiteral("Left"), local.x());
    object->setNumber(QStringLiteral("Top"), local.y());
    // Reads the new geometry back in millimetres. Writing it again through setGeometryMm stores
    // the same values and calls touch.
    QRectF g = m_document.geometryMm(object);
    m_document.setGeometryMm(object, g); // marks the template changed
    if (object == m_selected) {
        // Only the position spin boxes change, under m_updating, so applyGeometry does not run.
        m_updating = true;
        m_left->setValue(g.left());
        m_top->setValue(g.top());
        m_updating = false;
    }
    updateTitle();
}

void ReportDesigner::addText() {
    // The new text goes into the band of the selected object, or else into the page's topmost
    // band.
    ReportNode* band = m_selected ? m_selected->parent() : nullptr;
    if (!band || !ReportTemplate::isBand(*band)) {
        const QList<ReportNode*> bands = m_document.bands(currentPage());
        band = bands.isEmpty() ? nullptr : bands.first();
    }
    if (!band) {
        interaction().showMessage(QStringLiteral("The page has no band to put a text in."));
        return;
    }
    // The new memo becomes the selection before the rebuild, so the scene and the list mark it.
    m_selected = m_document.addText(band);
    rebuildScene();
    rebuildObjectList();
    showSelection();
    updateTitle();
}

void ReportDesigner::deleteObject() {
    if (!m_selected)
        return;
    ReportNode* gone = m_selected;
    // Cleared before removal, because remove destroys the node and the rebuild must not reach it.
    m_selected = nullptr;
    m_document.remove(gone);
    rebuildScene();
    rebuildObjectList();
    showSelection();
    updateTitle();
}

bool ReportDesigner::save() {
    try {
        // Errors are shown rather than propagated, and false tells done to keep the dialog open.
        m_document.save();
    } catch (const Error& e) {
        interaction().showError(e.message());
        return false;
    }
    updateTitle();
    return true;
}

// Closing through reject or accept reaches done. Cancel keeps the dialog open, Yes saves and stays
// open if saving fails, and No closes without saving.
void ReportDesigner::done(int result) {
    if (m_document.isModified()) {
        const Interaction::Answer answer = interaction().ask(
            QStringLiteral("Save the changes to %1?").arg(QFileInfo(m_document.path()).fileName()),
            windowTitle(), true);
        if (answer == Interaction::Answer::Cancel)
            return;
        if (answer == Interaction::Answer::Yes && !save())
            return;
    }
    QDialog::done(result);
}

void ReportDesigner::updateTitle() {
    // A trailing asterisk marks unsaved changes.
    setWindowTitle(QStringLiteral("Report Designer - ") + QFileInfo(m_document.path()).fileName() +
                   (m_document.isModified() ? QStringLiteral(" *") : QString()));
}

} // namespace kv
