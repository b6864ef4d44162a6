#include "core/ui/lookupcombo.h"

#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <utility>

namespace kv {

namespace {

// Whether Qt takes this row of an open list as the user's choice.
bool choosable(const QModelIndex& row, bool byClick) {
    return row.isValid() && row.flags().testFlag(Qt::ItemIsEnabled) &&
           (!byClick || row.flags().testFlag(Qt::ItemIsSelectable));
}

bool isEnter(const QEvent* event) {
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Keeps Escape in the open popup. The shortcut check comes first: its override
// is accepted here, so no window shortcut runs and the key press follows to the
// popup (Qt's own combo list hides itself on the check and leaves the key to
// the shortcuts). A combo box's list is then closed by its box, which so knows
// of the close; other popups (a completer's list, a calendar) close themselves.
class OpenPopupEscape : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel))
            return QObject::eventFilter(watched, event);
        if (type == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (auto* box = qobject_cast<QComboBox*>(popup->parentWidget())) {
            box->hidePopup();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepEscapeInOpenPopups(QApplication& app) {
    static QPointer<OpenPopupEscape> installed;
    if (installed && installed->parent() == &app)
        return;
    installed = new OpenPopupEscape(&app);
    app.installEventFilter(installed);
}

// Sees the list's clicks and keys after Qt's own handling of them: one that
// reaches it was not taken as a choice, so no row is being taken any more.
class PopupListWatch : public QObject {
public:
    explicit PopupListWatch(PopupComboBox* box) : QObject(box), m_box(box) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::ShortcutOverride)
            m_box->m_taking = -1;
        return QObject::eventFilter(watched, event);
    }

private:
    PopupComboBox* m_box;
};

PopupComboBox::PopupComboBox(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::activated, this, &PopupComboBox::takeActivated);
}

// Qt's list frame takes a click or Enter on a row by closing the list and then
// reporting the row. This box looks at the same click or key just before the
// frame does (to know the row being taken when the list closes) and just after
// it (when the frame did not take it).
void PopupComboBox::watchList() {
    QAbstractItemView* list = view();
    if (!list || !list->parent() || m_watchedList == list)
        return;
    m_watchedList = list;
    if (!m_listWatch)
        m_listWatch = new PopupListWatch(this);
    QObject* frame = list->parent();
    for (QObject* target : {static_cast<QObject*>(list->viewport()), static_cast<QObject*>(list)}) {
        target->removeEventFilter(frame);
        target->installEventFilter(m_listWatch); // runs after the frame
        target->installEventFilter(frame);
        target->installEventFilter(this); // runs before the frame
    }
}

void PopupComboBox::showPopup() {
    watchList();
    m_taking = -1;
    m_reported = -1;
    QComboBox::showPopup();
    // An empty box opens no list.
    m_listOpen = view() && view()->window()->isVisible();
}

void PopupComboBox::hidePopup() {
    const int taken = std::exchange(m_taking, -1);
    const bool closedByUser = std::exchange(m_listOpen, false) && isVisible();
    QComboBox::hidePopup();
    if (!closedByUser)
        return;
    if (taken >= 0 && taken < count()) {
        // The user's choice comes first; Qt's activated() that follows is the same choice.
        m_reported = taken;
        setCurrentIndex(taken);
        emit picked(taken);
    }
    emit closedUp();
}

bool PopupComboBox::eventFilter(QObject* watched, QEvent* event) {
    QAbstractItemView* list = view();
    if (m_listOpen && list) {
        if (watched == list->viewport() && event->type() == QEvent::MouseButtonRelease) {
            const auto* click = static_cast<QMouseEvent*>(event);
            const QModelIndex row = list->currentIndex();
            m_taking =
                list->rect().contains(click->position().toPoint()) && choosable(row, true) ? row.row() : -1;
        } else if (watched == list && event->type() == QEvent::ShortcutOverride) {
            const QModelIndex row = list->currentIndex();
            m_taking = isEnter(event) && choosable(row, false) ? row.row() : -1;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void PopupComboBox::takeActivated(int row) {
    if (std::exchange(m_reported, -1) >= 0)
        return; // reported when the list closed
    emit picked(row);
}

void PopupComboBox::hideEvent(QHideEvent* event) {
    m_listOpen = false; // the list closes with the box; nobody chose to close it
    m_taking = -1;
    QComboBox::hideEvent(event);
}

void PopupComboBox::keyPressEvent(QKeyEvent* event) {
    m_reported = -1;
    QComboBox::keyPressEvent(event);
}

void PopupComboBox::wheelEvent(QWheelEvent* event) {
    m_reported = -1;
    QComboBox::wheelEvent(event);
}

LookupCombo::LookupCombo(DataSet* list, const QString& listKey, const QString& listName, QWidget* parent)
    : PopupComboBox(parent), m_list(list), m_listKey(listKey), m_listName(listName) {
    auto* model = new DataSetModel(list, this);
    setModel(model);
    setMaxVisibleItems(30);
    const auto showNames = [this] {
        setModelColumn(std::max(0, m_list ? m_list->fieldIndex(m_listName) : 0));
        refresh();
    };
    showNames();
    connect(list, &DataSet::structureChanged, this, showNames);
    connect(list, &DataSet::rowsReset, this, &LookupCombo::refresh);
    connect(this, &PopupComboBox::picked, this, &LookupCombo::choose);
}

void LookupCombo::bindTo(DataSet* record, const QString& keyField) {
    m_record = record;
    m_keyField = keyField;
    connect(record, &DataSet::rowsReset, this, &LookupCombo::refresh);
    connect(record, &DataSet::currentChanged, this, &LookupCombo::refresh);
    connect(record, &DataSet::structureChanged, this, &LookupCombo::refresh);
    connect(record, &DataSet::rowChanged, this, &LookupCombo::refresh);
    connect(record, &DataSet::rowInserted, this, &LookupCombo::refresh);
    connect(record, &DataSet::rowRemoved, this, &LookupCombo::refresh);
    refresh();
}

DataSet* LookupCombo::list() const {
    return m_list;
}

int LookupCombo::key() const {
    if (!m_record || !m_record->isActive() || m_record->isEmpty() || !m_record->hasField(m_keyField))
        return 0;
    return trimmedText(m_record->value(m_keyField)).toInt();
}

void LookupCombo::refresh() {
    if (m_refreshing)
        return;
    const QScopedValueRollback guard(m_refreshing, true);
    int shown = -1;
    if (m_list && m_record && m_record->isActive() && !m_record->isEmpty() &&
        m_record->hasField(m_keyField)) {
        const QString key = trimmedText(m_record->value(m_keyField));
        const int column = m_list->fieldIndex(m_listKey);
        for (int row = 0; !key.isEmpty() && column >= 0 && row < m_list->recordCount(); ++row)
            if (trimmedText(m_list->valueAt(row, column)) == key) {
                shown = row;
                break;
            }
    }
    if (currentIndex() != shown)
        setCurrentIndex(shown);
}

void LookupCombo::choose(int row) {
    if (!m_list || !m_record || row < 0 || row >= m_list->recordCount())
        return;
    const int column = m_list->fieldIndex(m_listKey);
    const int target = m_record->fieldIndex(m_keyField);
    if (column < 0 || target < 0)
        return;
    if (!m_record->isActive())
        m_record->open();
    if (m_record->state() == DataSet::State::Browse) {
        if (m_record->isEmpty())
            m_record->append();
        else
            m_record->edit();
    }
    m_record->setValue(target, m_list->valueAt(row, column));
    refresh();
    emit chosen();
}

} // namespace kv
