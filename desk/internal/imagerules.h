#pragma once

#include "core/session/imageserver.h"
#include "desk/internal/deskconfig.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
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

// The three ways a new picture comes in: what each asks, which operation
// hands out its name, and what it says when the teeth are required but none
// were chosen.
enum class CaptureWay { File, Scanner, WebCam };
struct CaptureWayTexts {
    QString question;     // followed by the person's name, two line breaks and code
    int nameOperation;    // 4215, 4212, 4214
    QString toothLogKey;  // logged with the tooth switch
    QString toothMessage; // no teeth chosen
};
CaptureWayTexts captureWayTexts(CaptureWay way);

// The file a scanner or webcam leaves: the target path without extension,
// ".", the configured format.
QString capturedFilePath(const QString& targetWithoutExtension, const QString& format);

// The fixed code the upload service expects in each picture's parameter text.
inline const QString uploadCode = QStringLiteral("789");

// The answer of a picture upload: how many elements its "Data" array holds
// (0 for an answer that is no such object) and, with exactly one, its values.
struct UploadAnswer {
    int elements = 0;
    QString id_images, cp, guid_images;
};
UploadAnswer readUploadAnswer(const QString& text);
// The answer is exactly one element with a whole-number id_images.
bool uploadSucceeded(const UploadAnswer& answer);
// The new picture's key, or 0 when the upload did not succeed.
qint64 uploadedPictureId(const UploadAnswer& answer);
// What the user is told after a send.
QString uploadResultMessage(const UploadAnswer& answer);

// The person values the second server receives, in the order they are sent.
const QStringList& personCopyFields();

// The second server's login (1401): branch, computer name, "Machine#IP",
// machine identifier, user name, password.
struct SessionPlace {
    QString shift, branch, computer, machineIp, machineId;
};
QStringList secondServerLoginValues(const SessionPlace& place, const QString& user, const QString& password);
// The person copy (1417): a session prefix whose token and user code are the
// second server's, then the person's values.
QStringList personCopyValues(const SessionPlace& place, const QString& token, const QString& userCode,
                             const QStringList& person);

// Picture sheets: the selection sheet's template for n marked pictures (1 to
// 12), its picture objects by place (1-based), and the day sheet's pages.
inline constexpr int maxSheetPictures = 12;
inline constexpr int dayPicturesPerPage = 8;
QString selectionSheetTemplate(int n);
QString imageSheetPictureObject(int place);
inline int dayPageCount(int pictures) {
    return (pictures + dayPicturesPerPage - 1) / dayPicturesPerPage;
}
QString dayPrintQuestion(int pictures);
QString dayPictureCaption(const QString& id, const QString& cp, const QString& np, const QString& lnum);

} // namespace kv
