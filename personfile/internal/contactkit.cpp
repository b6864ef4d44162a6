/*
 * Implements the helpers that the contact and person-file windows share. These include taking the
 * program's selected person into a window's boxes, placing a window from its option file and
 * saving its place on close, and opening or writing that file. The file also implements the timer
 * whose period comes from its own box, and the Insert/Update/Save/Cancel state of one-record
 * editors. Small pieces cover key reading, delete confirmation and Enter-key focus chains.
 */
#include "personfile/internal/contactkit.h"

#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/optionfiles.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/openers.h"
#include "personfile/internal/contactrules.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace kv {

// The code and the name are checked separately, so a selection with only a name keeps the window's
// code.
void takeSelectedPerson(DocumentPerson& person, QLineEdit* cpBox, QLineEdit* npBox) {
    const ProgramState& state = programState();
    if (state.selected_cp > 0) {
        person.cp = state.selected_cp;
        cpBox->setText(QString::number(person.cp));
    }
    if (!state.selected_np.isEmpty()) {
        person.np = state.selected_np;
        npBox->setText(person.np);
    }
}

QLineEdit* contactBox(QWidget* parent, const char* name, const QString& hint) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setPlaceholderText(hint);
    return box;
}

// Returns false without touching the window when the file is missing, so the caller knows whether
// to read its own keys.
bool placeFromOptionFile(QWidget* window, const IniFile& option) {
    if (!QFileInfo::exists(option.fileName()))
        return false;
    placeWindow(window, readFormBounds(option, normalBounds(window)));
    return true;
}

// The write is handed to closeModuleWindow as a callback, so the place is saved when that close
// path runs it.
void closeWithLocationSize(QWidget* window, QCloseEvent* event, const QString& form, const QStringList& extraLines) {
    closeModuleWindow(window, event, [window, form, extraLines] {
        writeLocationSizeFile(windowLocationSizePath(form), normalBounds(window), extraLines);
    });
}

// The folder is always opened; leave() runs and the file opens only when the file exists.
void openOptionFile(const QString& form, QString file, const std::function<void()>& leave) {
    // `file` is a copy: leaving may delete the window that held the name.
    interaction().openPath(windowTempFolder(form));
    if (!QFileInfo::exists(file))
        return;
    leave();
    interaction().openPath(file);
}

// The temporary folder is made first so the file can be written. The bounds and the extra keys go
// into one Update, and they are committed only after writeMore has run.
void writeWindowOptions(QWidget* window, const QString& form, IniFile& option,
                        const std::function<void()>& writeMore) {
    QDir().mkpath(windowTempFolder(form));
    IniFile::Update update(option);
    writeFormBounds(option, normalBounds(window));
    if (writeMore)
        writeMore();
    update.commit();
}

// The period box is parented to the window, and the timer filters its events to watch for focus
// loss.
RefreshTimer::RefreshTimer(QWidget* window, const char* name, const QString& typedSeconds, int fallbackMs)
    : QTimer(window), m_periodBox(new QLineEdit(typedSeconds, window)), m_fallbackMs(fallbackMs) {
    setObjectName(QLatin1String(name));
    m_periodBox->setObjectName(QStringLiteral("E_Timer"));
    m_periodBox->setFixedWidth(60);
    m_periodBox->installEventFilter(this);
}

// Stopping first means a period of 0 leaves the timer stopped, not running on an old interval. For
// example, a box with "0" sets an interval of 0 and never starts.
void RefreshTimer::restart() {
    stop();
    const int interval = refreshIntervalMs(m_periodBox->text(), m_fallbackMs);
    setInterval(interval);
    if (interval > 0)
        start();
}

// The box's period takes effect as soon as the focus leaves it. The event is still passed on, so
// the box handles it too.
bool RefreshTimer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_periodBox && event->type() == QEvent::FocusOut)
        restart();
    return QTimer::eventFilter(watched, event);
}

// open = true enables only Save and Cancel. open = false enables only Insert and Update.
void RecordEdit::setButtons(bool open) const {
    insert->setEnabled(!open);
    update->setEnabled(!open);
    save->setEnabled(open);
    cancel->setEnabled(open);
}

void RecordEdit::changing(int key) {
    editedKey = key;
    editing = true;
}

// Clearing both fields makes updating() false, so the next save adds a record.
void RecordEdit::forget() {
    editedKey = 0;
    editing = false;
}

// Gives an empty text for a closed table instead of reading a row.
QString currentKey(const DataSet& table, QStringView field) {
    return table.isActive() ? currentText(table, field).trimmed() : QString();
}

bool confirmDelete(const QString& key) {
    return interaction().askYesNo(QStringLiteral("  Delete Record :  ") + key + QStringLiteral("   ? "));
}

// Only the first pair whose source is `watched` counts. It returns true even when its target is
// null, so the Enter key is consumed without moving the focus.
bool enterMovesFocus(QObject* watched, std::initializer_list<std::pair<const QObject*, QWidget*>> chain) {
    for (const auto& [from, next] : chain) {
        if (from != watched)
            continue;
        if (next)
            next->setFocus();
        return true;
    }
    return false;
}

} // namespace kv
