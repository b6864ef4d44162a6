#pragma once

#include "core/base/formbounds.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace kv {

class IniFile;

// Values of a window's option file, which sites edit by hand. A key that is
// missing or does not convert takes `fallback`, and the program log names the
// file, the key and the value (one line per such key and read), so no read
// raises. A missing file gives every fallback without a log line: the window
// opens with its defaults, and its first close writes the file.
QString optionText(const IniFile& ini, const QString& section, const QString& key, const QString& fallback);
// Decimal, or 0x/$ hexadecimal.
int optionInteger(const IniFile& ini, const QString& section, const QString& key, int fallback);
// "True"/"False" in any letter case, or a number (0 false, any other true; "-1" as written).
bool optionBoolean(const IniFile& ini, const QString& section, const QString& key, bool fallback);

// The area of `areas` nearest to `bounds` (the first when it is far from all).
QRect nearestArea(const QRect& bounds, const QList<QRect>& areas);
// `bounds` moved wholly into the nearest of `areas`, and made no larger than
// it: bounds that lie inside already come back as they are. No areas: unchanged.
QRect fittedInto(const QRect& bounds, const QList<QRect>& areas);
// The bounds fitted into the available area of the screens (the desktop
// without its panels): unchanged while no screen is known.
FormBounds fittedToScreens(const FormBounds& bounds);

// Section `Form`: Top, Left, Height and Width, read and written in that order.
// Each key that is missing or does not convert is taken from `defaults` (and
// logged): a window keeps its design place for it. The place comes back
// inside the available screen area: bounds saved on a larger or a lost screen
// are moved in and, where larger than the screen, made to fit.
FormBounds readFormBounds(const IniFile& ini, const FormBounds& defaults);
void writeFormBounds(IniFile& ini, const FormBounds& bounds);

// A location-size file: four lines, Top, Left, Height and Width. Nothing when the
// file is missing or does not hold four integers (the window keeps its design place).
// Like readFormBounds, the place comes back inside the available screen area.
std::optional<FormBounds> readLocationSizeFile(const QString& path);
// The lines some windows keep after the four (their own switches), without line ends;
// empty when the file is missing or holds no more.
QStringList readLocationSizeExtraLines(const QString& path);
// Written at once (folders made when missing), the extra lines after the four;
// raises kv::Error when it cannot be.
void writeLocationSizeFile(const QString& path, const FormBounds& bounds, const QStringList& extraLines = {});

// The widget that carries a window's place and size: its child-window frame in the
// main window, or the window itself.
QWidget* windowFrame(QWidget* window);
// Puts a window's frame at the saved bounds: Top and Left are the outer corner,
// Height and Width the frame's size (a window of its own: its own size). The
// openers' keepOnScreen brings a place off the screen back once it is shown.
void placeWindow(QWidget* window, const FormBounds& bounds);
// A window's own place and size as it stands: its position with the window frame, its size without.
FormBounds currentBounds(const QWidget* window);
// The frame's bounds in its normal state (a maximised or minimised window is restored first).
FormBounds normalBounds(QWidget* window);

// Writes the window's place and size to the option file at `path` (its folder made when missing).
void writeWindowBounds(QWidget* window, const QString& path);
// A window takes the place and size kept in its location-size file, when the file holds them.
void restoreLocationSize(QWidget* window, const QString& path);
// Keeps the window's place and size in its location-size file as it goes; a file that cannot be
// written is shown (the window goes all the same).
void keepLocationSize(QWidget* window, const QString& path);

} // namespace kv
