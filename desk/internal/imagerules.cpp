/*
 * Holds the picture page's rules as functions with no state. They plan the thumbnail slots, take a
 * picked file's extension, lay out a new picture's row values and choose the texts of each capture
 * way. They also read the image service's JSON answer and turn it into an id and a message, list
 * the values sent when copying a person to the second server, and name the print sheet templates,
 * picture objects and captions.
 */
#include "desk/internal/imagerules.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kv {

ThumbnailPlan planThumbnails(const QStringList& fileNames, const std::function<bool(const QString&)>& fileExists) {
    ThumbnailPlan plan;
    // Slot i always holds list entry i, so a name of three characters or less, or a missing file,
    // leaves a gap rather than moving later names up. fileExists is called only for the longer
    // names.
    for (int i = 0; i < fileNames.size() && i < thumbnailCount; ++i) {
        const QString& name = fileNames[i];
        if (name.size() > 3 && fileExists(name))
            plan.names[size_t(i)] = name;
    }
    // Set whenever the list is longer than the slots, even when shown slots are empty.
    plan.moreThanShown = fileNames.size() > thumbnailCount;
    return plan;
}

QString pickedFileExtension(const QString& sourcePath) {
    // Only the file's own name counts: a dot in a folder name is no extension.
    const QString name = QFileInfo(sourcePath).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // "C:/a.b/scan" has no dot in the file name and gives empty; "x.jpeg2000" gives "jpeg", since
    // at most four characters are kept; "x." gives empty.
    if (dot < 0)
        return {};
    return name.mid(dot + 1, 4).trimmed();
}

bool validNewPictureName(const QString& name) {
    // A name needs at least three characters.
    return name.size() > 2;
}

QStringList newPictureValues(const NewPictureRecord& r) {
    const QString e;
    // 17 values in fixed positions: "0", the date and person first, the tooth quadrant values in
    // the middle and the file name at position 14, with empty text for the unused columns.
    return {QStringLiteral("0"), r.serverDate, r.cp, e, e, e, r.refRow, r.LNUM, r.UR, r.UL, r.LL, r.LR, e,
            r.fileName, e, e, e};
}

PictureKinds pictureKinds(const DeskImageRoot& root) {
    // The order is jpg, png, pdf, dcm, each with its own size.
    return {{root.jpg, root.jpgSize}, {root.png, root.pngSize}, {root.pdf, root.pdfSize}, {root.dcm, root.dcmSize}};
}

CaptureWayTexts captureWayTexts(CaptureWay way) {
    switch (way) {
    case CaptureWay::Scanner:
        return {QStringLiteral(" تصویر جدید از اسکنر \n\r\n\r\n\r"), 4212, QStringLiteral("scanner_need_dental_number="),
                QStringLiteral("No valid scanner_need_dental_nemuber")};
    case CaptureWay::WebCam:
        return {QStringLiteral(" تصویر جدید از وب کم  \n\r\n\r\n\r"), 4214, QStringLiteral("webcam_need_dental_number="),
                QStringLiteral("No valid scanner_need_dental_nemuber")};
    case CaptureWay::File:
        // File breaks out to the return after the switch, which also serves any value outside the
        // enumeration.
        break;
    }
    return {QStringLiteral("  تصویر جدید از مسیر \n\r\n\r\n\r"), 4215, QStringLiteral("image_local_need_dental_number="),
            QStringLiteral("No valid image_local_need_dental_number")};
}

QString capturedFilePath(const QString& targetWithoutExtension, const QString& format) {
    // The format is appended after a dot with no check, so the target must not already carry an
    // extension.
    return targetWithoutExtension + QLatin1Char('.') + format;
}

namespace {
QString jsonText(const QJsonValue& v) {
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toInteger(qint64(v.toDouble())));
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // null, arrays and objects give empty text.
    return {};
}
} // namespace

UploadAnswer readUploadAnswer(const QString& text) {
    UploadAnswer answer;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    // Invalid JSON or a missing Data array leaves elements at 0 and every field empty.
    if (!doc.isObject() || !doc.object().value(QStringLiteral("Data")).isArray())
        return answer;
    const QJsonArray data = doc.object().value(QStringLiteral("Data")).toArray();
    answer.elements = int(data.size());
    // Fields are read only when Data holds exactly one object; otherwise only the element count is
    // kept.
    if (data.size() == 1 && data.first().isObject()) {
        const QJsonObject row = data.first().toObject();
        answer.id_images = jsonText(row.value(QStringLiteral("id_images")));
        answer.cp = jsonText(row.value(QStringLiteral("cp")));
        answer.guid_images = jsonText(row.value(QStringLiteral("guid_images")));
    }
    return answer;
}

bool uploadSucceeded(const UploadAnswer& answer) {
    bool whole = false;
    answer.id_images.toLongLong(&whole);
    // The id must parse as a whole number and carry no surrounding spaces, which toLongLong alone
    // would accept: "57" succeeds, " 57", "", or a two-element answer fail.
    return answer.elements == 1 && whole && answer.id_images == answer.id_images.trimmed();
}

qint64 uploadedPictureId(const UploadAnswer& answer) {
    // 0 stands for any failed upload.
    return uploadSucceeded(answer) ? answer.id_images.toLongLong() : 0;
}

QString uploadResultMessage(const UploadAnswer& answer) {
    const QString br = QStringLiteral("\n\r");
    // The failure text also names the permissions and server setting the second server user needs.
    if (!uploadSucceeded(answer))
        return QStringLiteral(" ارسال تکراری ") + br + QStringLiteral(" یا ") + br + QStringLiteral(" خطا در ارسال ") + br +
               QStringLiteral("add 1401,1412,1413  permission to Other_Server user") + br +
               QStringLiteral("act Ole Automation Procedures to triggers");
    return QStringLiteral(" ارسال موفق") + br + br + QStringLiteral("کد") + br + answer.id_images + br +
           QStringLiteral("لینک") + br + answer.guid_images;
}

const QStringList& personCopyFields() {
    // Built once; the order of the 13 names fixes the order of the person values that follow the
    // session values.
    static const QStringList fields{"cp",  "np",   "fname", "lname", "father", "nid",       "unid",
                                    "rnid", "mobil", "sdate", "bdate", "descr",  "alarm_text"};
    return fields;
}

QStringList secondServerLoginValues(const SessionPlace& place, const QString& user, const QString& password) {
    return {place.branch, place.computer, place.machineIp, place.machineId, user, password};
}

QStringList personCopyValues(const SessionPlace& place, const QString& token, const QString& userCode,
                             const QStringList& person) {
    // Seven session values come first, then the person's values in the caller's order.
    return QStringList{token, userCode, place.shift, place.branch, place.computer, place.machineIp, place.machineId} +
           person;
}

QString selectionSheetTemplate(int n) {
    // n = 3 gives "_3_Images_1_.fr3".
    return QStringLiteral("_%1_Images_1_.fr3").arg(n);
}

QString imageSheetPictureObject(int place) {
    // The ten-picture templates name their tenth object with eight letters.
    if (place == 10)
        return QStringLiteral("Pictur10");
    return QStringLiteral("Picture%1").arg(place);
}

QString dayPrintQuestion(int pictures) {
    const QString br = QStringLiteral("\n\r");
    // The picture count and the page count each sit on their own line under their labels.
    return QStringLiteral("  چاپ  ") + br + br + QStringLiteral("   تعداد عکس") + br + QString::number(pictures) + br +
           br + QStringLiteral("تعدا د صفحه ") + br + QString::number(dayPageCount(pictures)) + br + br +
           QStringLiteral(" انجام شود  ? ");
}

QString dayPictureCaption(const QString& id, const QString& cp, const QString& np, const QString& lnum) {
    // id "12", cp "345", np "ali", lnum "3" give "12_345_ali_3".
    return id + QLatin1Char('_') + cp + QLatin1Char('_') + np + QLatin1Char('_') + lnum;
}

} // namespace kv
