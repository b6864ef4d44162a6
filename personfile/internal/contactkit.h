#pragma once

// Pieces the contact windows (calls, messages, referrals, attendance, fingerprints, identity
// cards, SMS) share.

#include <QString>
#include <QStringList>

class QCloseEvent;
class QPushButton;
class QTimer;
class QWidget;

namespace kv {

// A button that Enter elsewhere in the window never presses.
QPushButton* contactButton(QWidget* parent, const char* name, const QString& caption, const QString& hint = {});

// Puts a module window in its host (the child-window frame, or a window of its own) at its
// size hint, then at the place its location-size file keeps, when the form has one.
void hostWindow(QWidget* window, QWidget* parent, const QString& locationSizeForm = {});
// The close of such a window: its place and the extra lines go back to the file.
void closeWithLocationSize(QWidget* window, QCloseEvent* event, const QString& form,
                           const QStringList& extraLines = {});

// Restarts a refresh timer with the period typed in seconds (see refreshIntervalMs); a period
// of 0 leaves it stopped.
void restartRefreshTimer(QTimer& timer, const QString& typedSeconds, int fallbackMs);

} // namespace kv
