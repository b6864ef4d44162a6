/*
 * Small helpers that windows share. They build named buttons, hook pop-up menus onto widgets, and
 * cut a window's incoming connections before it is destroyed. They also place a new window in the
 * work area or on its own, build one report group of a Print menu, delete the current row through
 * a server operation after asking, and move the focus along an Enter chain. The helpers keep no
 * state of their own; each one works only on the objects it is given.
 */
#include "core/ui/windowparts.h"

#include "core/base/interaction.h"
#include "core/base/text.h"
#include "core/session/session.h"
#include "core/ui/formcalls.h"
#include "core/ui/reportprint.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

namespace kv {

QPushButton* formButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

void popUpMenuOn(QMenu* menu, std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets) {
        // With a custom policy, a right click emits customContextMenuRequested instead of opening
        // the widget's built-in menu.
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        // A grid or other scroll area reports the click in its viewport's coordinates.
        QWidget* origin = w;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
            origin = area->viewport();
        // The menu is the connection's context, so the connection ends when the menu is destroyed.
        // The click point is mapped from origin, the viewport for a scroll area.
        QObject::connect(w, &QWidget::customContextMenuRequested, menu,
                         [menu, origin](const QPoint& at) { menu->popup(origin->mapToGlobal(at)); });
    }
}

void disconnectForDeletion(QObject* window) {
    // The instance can be null, for example while the application itself is shutting down, so the
    // application-side disconnect is skipped then.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QObject::disconnect(app, nullptr, window, nullptr);
        app->removeEventFilter(window);
    }
    // The window's own signals to its own slots are cut as well.
    QObject::disconnect(window, nullptr, window, nullptr);
    // findChildren searches recursively by default. The list is taken once, so only the objects
    // present now are disconnected.
    const QList<QObject*> inside = window->findChildren<QObject*>();
    for (QObject* child : inside) {
        QObject::disconnect(child, nullptr, window, nullptr);
        child->removeEventFilter(window);
    }
}

void mountWindow(QWidget* window, QWidget* parent, QSize size) {
    // A default QSize is invalid (-1 by -1), so calling without a size falls back to the window's
    // size hint.
    window->resize(size.isValid() ? size : window->sizeHint());
    // Inside a QMdiArea the window is wrapped in a sub-window. Under any other non-null parent it
    // becomes a top-level window that keeps that parent. A null parent leaves the window's parent
    // as it is.
    if (auto* area = qobject_cast<QMdiArea*>(parent))
        area->addSubWindow(window);
    else if (parent)
        window->setParent(parent, Qt::Window);
}

void addPrintGroup(QWidget* window, QMenu* print, const QString& caption, const QString& objectName,
                   const char* designCaption, int altDigit, const std::function<void(int mode)>& run) {
    QMenu* sub = print->addMenu(caption);
    sub->setObjectName(objectName);
    const std::pair<const char*, int> modes[] = {
        {"Print", ReportPrint}, {"Show", ReportPreview}, {designCaption, ReportDesign}, {"Target", ReportOpenFolder}};
    for (const auto& [name, mode] : modes) {
        QAction* action = sub->addAction(QLatin1String(name));
        action->setObjectName(objectName + QLatin1Char('_') + QLatin1String(name));
        // Only the Print entry gets a shortcut. Key_0 + digit gives the digit's key because Qt
        // numbers the digit keys in sequence; for example, 3 gives Alt+3. A digit outside 1 to 9
        // gives no shortcut.
        if (mode == ReportPrint && altDigit >= 1 && altDigit <= 9) {
            action->setShortcut(QKeySequence(Qt::ALT | (Qt::Key_0 + altDigit)));
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // A menu action's shortcut fires only while the action sits on a visible widget.
            // Adding the action to the window, with the window-and-children context, makes
            // Alt+digit work whenever the focus is inside the window.
            window->addAction(action);
        }
        // The mode is copied into the lambda, since a structured binding cannot be captured
        // directly. The window is the context, so the connection ends with the window.
        QObject::connect(action, &QAction::triggered, window, [run, mode = mode] { run(mode); });
    }
}

bool deleteCurrentRow(const DataSet& rows, QStringView keyField, int operation) {
    if (!hasRows(rows))
        return false;
    const QString key = trimmedText(currentText(rows, keyField));
    // A missing or non-numeric key reads as 0, so a row that has no saved key yet is refused
    // without asking.
    if (key.toLongLong() <= 0)
        return false;
    if (!interaction().askYesNo(QStringLiteral("  Delete Record :  ") + key + QStringLiteral("  ?   ")))
        return false;
    // The server call counts as a success only when execOperation returns a positive result.
    return execOperation(operation, Login_Session().userLast({key, QStringLiteral("1")})) > 0;
}

void focusNextInChain(const QHash<QWidget*, QWidget*>& chain, QWidget* from, const QWidget* save) {
    QWidget* next = chain.value(from);
    // When the next field is the save button and the button is disabled, the focus stays where it
    // is.
    if (next != save || save->isEnabled())
        next->setFocus();
}

} // namespace kv
