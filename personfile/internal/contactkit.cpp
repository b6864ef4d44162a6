#include "personfile/internal/contactkit.h"

#include "core/session/optionfiles.h"
#include "core/ui/formoptions.h"
#include "core/ui/openers.h"
#include "personfile/internal/contactrules.h"

#include <QMdiArea>
#include <QPushButton>
#include <QTimer>

namespace kv {

QPushButton* contactButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

void hostWindow(QWidget* window, QWidget* parent, const QString& locationSizeForm) {
    window->resize(window->sizeHint());
    if (auto* area = qobject_cast<QMdiArea*>(parent))
        area->addSubWindow(window);
    else if (parent)
        window->setParent(parent, Qt::Window);
    if (locationSizeForm.isEmpty())
        return;
    if (const auto bounds = readLocationSizeFile(windowLocationSizePath(locationSizeForm)))
        placeWindow(window, *bounds);
}

void closeWithLocationSize(QWidget* window, QCloseEvent* event, const QString& form, const QStringList& extraLines) {
    closeModuleWindow(window, event, [window, form, extraLines] {
        writeLocationSizeFile(windowLocationSizePath(form), normalBounds(window), extraLines);
    });
}

void restartRefreshTimer(QTimer& timer, const QString& typedSeconds, int fallbackMs) {
    timer.stop();
    const int interval = refreshIntervalMs(typedSeconds, fallbackMs);
    timer.setInterval(interval);
    if (interval > 0)
        timer.start();
}

} // namespace kv
