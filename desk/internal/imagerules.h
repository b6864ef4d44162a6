#pragma once

#include "core/session/imageserver.h"
#include "desk/internal/deskconfig.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace kv {

// How many thumbnails the image page holds.
inline constexpr int thumbnailCount = 15;

// Thumbnail places for the list's file names, in list order: place N takes row
// N's name when the row's name is longer than 3 characters and its file is
// there; other places stay empty (places are never closed up).
struct ThumbnailPlan {
    std::array<QString, thumbnailCount> names;
    bool moreThanShown = false; // the list holds more rows than there are places
};
ThumbnailPlan planThumbnails(const QStringList& fileNames, const std::function<bool(const QString&)>& fileExists);

// The extension a picked picture is saved with: the picked file name's own
// text after its first ".", at most 4 characters, trimmed.
QString pickedFileExtension(const QString& sourcePath);

// A new picture name from the server is usable when longer than 2 characters.
bool validNewPictureName(const QString& name);

// The 17 values after the session prefix that register a new picture (4213).
struct NewPictureRecord {
    QString serverDate, cp, refRow, LNUM, UR, UL, LL, LR, fileName;
};
QStringList newPictureValues(const NewPictureRecord& r);

// A mark of the list: "1" marked, anything else not.
inline QString toggledMark(const QString& selected) {
    return selected == u"1" ? QStringLiteral("0") : QStringLiteral("1");
}

// Which files of a picture root take part, as the core copy and scan take it.
PictureKinds pictureKinds(const DeskImageRoot& root);

// A picture root is used only when longer than 3 characters.
inline bool usableRoot(const QString& root) {
    return root.trimmed().size() > 3;
}

// The wait for a new picture ends when the server's picture count (2547)
// no longer matches the one taken at the last list load.
inline bool waitSeesNewPicture(qint64 mark, qint64 now) {
    return now != mark;
}

} // namespace kv
