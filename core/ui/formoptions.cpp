/*
 * Saves and restores a window's place and size, either as the Form section of an INI option file
 * or as a plain four-line location-size file. Saved bounds are fitted onto the screens attached
 * now. The option readers convert key text, log anything that does not convert, and fall back to a
 * default. Both bounds readers pass their result through fittedToScreens, which picks the screen
 * area nearest the rectangle's centre and clamps position and size into it. An MDI child frame is
 * given its geometry directly. A top-level window is fitted again once its frame size is known,
 * through a one-shot event filter installed before it is first shown.
 */
#include "core/ui/formoptions.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/proglog.h"
#include "core/base/text.h"
#include "core/ui/application.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QSaveFile>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace kv {

namespace {

const QString formSection = QStringLiteral("Form");

int toInteger(const QString& text, bool* ok) {
    // The same integer texts the INI reader accepts (decimal, 0x or $ hexadecimal).
    const QString t = trimmedText(text);
    // For example "0x1F" and "$1F" both give 31, and "42" gives 42. A bare "0x" leaves an empty
    // text, which fails to convert and sets ok to false.
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return t.mid(2).toInt(ok, 16);
    if (t.startsWith(QLatin1Char('$')))
        return t.mid(1).toInt(ok, 16);
    return t.toInt(ok, 10);
}

void logFallback(const IniFile& ini, const QString& section, const QString& key, const QString& problem,
                 const QString& fallback) {
    Write_Prog_Log(
        QStringLiteral("%1 [%2] %3: %4; %5 is used").arg(ini.fileName(), section, key, problem, fallback));
}

// Reads the key's text once and converts it; a missing key or a text that does not
// convert is logged and gives the fallback.
template <typename T, typename Convert>
T readOption(const IniFile& ini, const QString& section, const QString& key, T fallback, const char* typeName,
             Convert convert) {
    // Only a missing file skips the log. A present file without the key reads as an empty text,
    // which fails to convert, so the log says "'' is not a valid integer value".
    if (!QFileInfo::exists(ini.fileName()))
        return fallback; // the window has not been closed yet: its defaults, nothing to report
    const QString text = ini.readString(section, key, QString());
    bool ok = false;
    const T value = convert(text, &ok);
    if (ok)
        return value;
    logFallback(ini, section, key,
                QStringLiteral("'%1' is not a valid %2 value").arg(text, QLatin1String(typeName)),
                QVariant(fallback).toString());
    return fallback;
}

} // namespace

QString optionText(const IniFile& ini, const QString& section, const QString& key, const QString& fallback) {
    // Checking that the key exists first lets a key present with an empty value return that empty
    // text instead of the fallback.
    if (ini.valueExists(section, key))
        return ini.readString(section, key, fallback);
    // A missing file is the normal first run, so only a missing key in an existing file is logged.
    if (QFileInfo::exists(ini.fileName()))
        logFallback(ini, section, key, QStringLiteral("the key is missing"),
                    QStringLiteral("'%1'").arg(fallback));
    return fallback;
}

int optionInteger(const IniFile& ini, const QString& section, const QString& key, int fallback) {
    return readOption<int>(ini, section, key, fallback, "integer", toInteger);
}

bool optionBoolean(const IniFile& ini, const QString& section, const QString& key, bool fallback) {
    return readOption<bool>(ini, section, key, fallback, "boolean", [](const QString& text, bool* ok) {
        return parseBoolText(trimmedText(text), *ok);
    });
}

QRect nearestArea(const QRect& bounds, const QList<QRect>& areas) {
    if (areas.isEmpty())
        return {};
    // The squared distance from the centre of bounds to the nearest point of an area, zero when
    // the centre lies inside it. qint64 keeps the squares from overflowing int. For example,
    // centre (100,50) against an area spanning x 200..400 and y 0..300 gives dx=100, dy=0,
    // distance 10000.
    const auto distance = [&](const QRect& area) {
        const QPoint c = bounds.center();
        const int dx = std::max({area.left() - c.x(), 0, c.x() - area.right()});
        const int dy = std::max({area.top() - c.y(), 0, c.y() - area.bottom()});
        return qint64(dx) * dx + qint64(dy) * dy;
    };
    // min_element keeps the first of equal distances, so a centre inside two overlapping areas
    // picks the earlier one.
    return *std::min_element(areas.cbegin(), areas.cend(),
                             [&](const QRect& a, const QRect& b) { return distance(a) < distance(b); });
}

QRect fittedInto(const QRect& bounds, const QList<QRect>& areas) {
    // Bounds wholly inside any area come back unchanged, even when another area is nearer.
    for (const QRect& area : areas)
        if (area.contains(bounds))
            return bounds;
    const QRect area = nearestArea(bounds, areas);
    if (area.isEmpty())
        return bounds;
    // The size is clamped first so that the position range below is never inverted. Example: area
    // 0,0 1920x1080 and bounds at left 1800, top 100, 400x300 keep their size. left is clamped
    // into [0, 1919+1-400] = 1520, and top stays 100.
    const int width = std::clamp(bounds.width(), 0, area.width());
    const int height = std::clamp(bounds.height(), 0, area.height());
    const int left = std::clamp(bounds.left(), area.left(), area.right() + 1 - width);
    const int top = std::clamp(bounds.top(), area.top(), area.bottom() + 1 - height);
    return QRect(left, top, width, height);
}

FormBounds fittedToScreens(const FormBounds& bounds) {
    // Screens can only be queried under a QGuiApplication; a console core application leaves the
    // bounds as they are.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return bounds;
    QList<QRect> areas;
    // Screens reporting an empty available area are skipped, so they can never be chosen as
    // nearest.
    for (const QScreen* screen : QGuiApplication::screens())
        if (!screen->availableGeometry().isEmpty())
            areas.append(screen->availableGeometry());
    return FormBounds::of(fittedInto(bounds.rect(), areas));
}

FormBounds readFormBounds(const IniFile& ini, const FormBounds& defaults) {
    FormBounds b;
    b.top = optionInteger(ini, formSection, QStringLiteral("Top"), defaults.top);
    b.left = optionInteger(ini, formSection, QStringLiteral("Left"), defaults.left);
    b.height = optionInteger(ini, formSection, QStringLiteral("Height"), defaults.height);
    b.width = optionInteger(ini, formSection, QStringLiteral("Width"), defaults.width);
    return fittedToScreens(b);
}

void writeFormBounds(IniFile& ini, const FormBounds& bounds) {
    IniFile::Update update(ini); // the four keys land together
    ini.writeInteger(formSection, QStringLiteral("Top"), bounds.top);
    ini.writeInteger(formSection, QStringLiteral("Left"), bounds.left);
    ini.writeInteger(formSection, QStringLiteral("Height"), bounds.height);
    ini.writeInteger(formSection, QStringLiteral("Width"), bounds.width);
    update.commit();
}

std::optional<FormBounds> readLocationSizeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Only the first four lines are read as numbers, in the order Top, Left, Height, Width; any
    // further lines are left to readLocationSizeExtraLines.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (lines.size() < 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = toInteger(lines.at(i), &ok);
        if (!ok)
            return std::nullopt;
    }
    return fittedToScreens(FormBounds{values[0], values[1], values[2], values[3]});
}

QStringList readLocationSizeExtraLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A file ending in a newline splits into a final empty element. Dropping it means
    // "1\r\n2\r\n3\r\n4\r\nA\r\n" gives the single extra line "A" rather than "A" and "".
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the end of the last line
    QStringList extra;
    for (qsizetype i = 4; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        extra << line;
    }
    return extra;
}

void writeLocationSizeFile(const QString& path, const FormBounds& bounds, const QStringList& extraLines) {
    const QString folder = QFileInfo(path).absolutePath();
    // The folder must exist before QSaveFile can open its temporary file beside the target.
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Unable to create the folder %1").arg(folder));
    QSaveFile file(path);
    // CRLF lines in the same order as readLocationSizeFile expects, followed by the extra lines,
    // so a read after a write returns the same values.
    const QByteArray bytes = QStringLiteral("%1\r\n%2\r\n%3\r\n%4\r\n")
                                 .arg(bounds.top)
                                 .arg(bounds.left)
                                 .arg(bounds.height)
                                 .arg(bounds.width)
                                 .toUtf8() +
                             (extraLines.isEmpty() ? QByteArray()
                                                   : (extraLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    // QSaveFile replaces the target only on commit, so a failed or short write leaves the previous
    // file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Unable to write to %1: %2").arg(path, file.errorString()));
}

QWidget* windowFrame(QWidget* window) {
    // Inside a QMdiArea, a window's parent is its QMdiSubWindow, and that frame carries the
    // geometry.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return frame;
    return window;
}

namespace {

// A window of its own learns the size of its frame (title bar, borders) only
// once it is shown: then the frame too is brought inside the screen.
void fitFrameOnScreen(QWidget* window) {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        if (!screen->availableGeometry().isEmpty())
            areas.append(screen->availableGeometry());
    // frameGeometry includes the title bar and borders. The frame is fitted, and the client size
    // is then shrunk by the same amount. For example, a 1000x800 frame fitted to 1000x700 resizes
    // the window 100 pixels shorter.
    const QRect frame = window->frameGeometry();
    const QRect fitted = fittedInto(frame, areas);
    if (fitted == frame)
        return;
    if (fitted.size() != frame.size())
        window->resize(window->size() - (frame.size() - fitted.size()));
    // For a top-level window, move positions the outer frame's corner, matching the fitted frame
    // rectangle.
    window->move(fitted.topLeft());
}

// The object name lets placeWindow find a filter already installed, so each hidden window gets at
// most one.
const QString fitOnShowName = QStringLiteral("kvFitFrameOnShow");

class FitFrameOnShow : public QObject {
public:
    explicit FitFrameOnShow(QObject* parent) : QObject(parent) { setObjectName(fitOnShowName); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Fitting waits for the parent's first Show, when its frame size is known. The filter then
        // deletes itself, which also removes it from the window. Returning false lets the Show
        // event go on as normal.
        if (event->type() == QEvent::Show && watched == parent()) {
            fitFrameOnScreen(static_cast<QWidget*>(watched));
            deleteLater();
        }
        return false;
    }
};

} // namespace

void placeWindow(QWidget* window, const FormBounds& bounds) {
    QWidget* frame = windowFrame(window);
    if (frame != window) {
        // An MDI frame takes the saved rectangle as is; screen fitting applies only to windows of
        // their own.
        frame->setGeometry(bounds.rect());
        return;
    }
    window->move(bounds.left, bounds.top);
    window->resize(bounds.width, bounds.height);
    // A widget that is not a window has no frame of its own, so there is nothing further to fit.
    if (!window->isWindow())
        return;
    if (window->isVisible()) {
        fitFrameOnScreen(window);
    } else if (!window->findChild<QObject*>(fitOnShowName, Qt::FindDirectChildrenOnly)) {
        window->installEventFilter(new FitFrameOnShow(window));
    }
}

FormBounds normalBounds(QWidget* window) {
    QWidget* frame = windowFrame(window);
    // The window is restored first so the bounds read are the normal ones, not the maximised or
    // minimised geometry; this visibly restores the window.
    if (frame->isMaximized() || frame->isMinimized() || frame->isFullScreen())
        frame->showNormal();
    if (frame != window)
        return FormBounds::of(frame->geometry());
    return currentBounds(window);
}

FormBounds currentBounds(const QWidget* window) {
    // For a window, x and y include the frame while width and height exclude it. The order top,
    // left, height, width matches FormBounds as filled elsewhere in this file.
    return FormBounds{window->y(), window->x(), window->height(), window->width()};
}

void writeWindowBounds(QWidget* window, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    IniFile ini(path);
    IniFile::Update update(ini);
    writeFormBounds(ini, normalBounds(window));
    update.commit();
}

void restoreLocationSize(QWidget* window, const QString& path) {
    // With no file, or fewer than four integers, the window stays where it is.
    if (const auto bounds = readLocationSizeFile(path))
        placeWindow(window, *bounds);
}

void keepLocationSize(QWidget* window, const QString& path) {
    try {
        writeLocationSizeFile(path, normalBounds(window));
    } catch (const Error&) {
        // Only kv::Error is caught; it is shown, and the caller carries on closing the window.
        showEscapedException(std::current_exception());
    }
}

} // namespace kv
