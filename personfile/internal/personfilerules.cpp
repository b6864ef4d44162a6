/*
 * Turns person-file choices into values without opening a window: form-code membership, what New
 * does with an event row, option-file section names, document kinds and file names, the picture
 * archive's parameter texts and field lists, and picture-sheet counts and object names. Most
 * functions depend only on their arguments; defaultDocumentRoot also reads the home path. The
 * form-code list and the document kinds are function-local statics, built on the first call and
 * then shared by reference. Each parameter text goes through spParam, so the order of the list
 * built here is the order the operation receives.
 */
#include "personfile/internal/personfilerules.h"

#include "core/base/proglog.h"
#include "core/net/spparam.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

// ---- Person file hub

const QList<int>& personFileFormCodes() {
    // Built once and returned by reference, so isPersonFileFormCode searches the same 15 codes on
    // every call.
    static const QList<int> codes{1004, 1005, 1010, 1012, 1013, 1015, 1017, 1021,
                                  1024, 1026, 1027, 1028, 1031, 1032, 1035};
    return codes;
}

bool isPersonFileFormCode(int code) {
    return personFileFormCodes().contains(code);
}

QString personUserParam(const QString& cp, const QString& userCode) {
    return spParam({cp, userCode});
}

// The row and person test comes first, so without rows or with a person code below 1 the insert
// code is never read.
NewEventAction newEventAction(bool eventsHaveRows, int personCode, const QString& insertCode) {
    if (!eventsHaveRows || personCode < 1)
        return NewEventAction::Nothing;
    bool ok = false;
    // The code is trimmed before parsing. " 7 " gives 7 and Open, while "", "x", "0" and "-3" all
    // give NoInsertCode.
    const int code = insertCode.trimmed().toInt(&ok);
    return ok && code >= 1 ? NewEventAction::Open : NewEventAction::NoInsertCode;
}

QString tabSheetSection(int tab, const QString& form) {
    // For example, tab 2 and form "x" give "Show_Tab_Sheet_2_x".
    return QStringLiteral("Show_Tab_Sheet_%1_%2").arg(tab).arg(form);
}

// ---- Person documents

const QList<DocumentKind>& documentKinds() {
    // documentKind indexes this list by kind minus one, so the entries must stay in kind order 1
    // to 6.
    static const QList<DocumentKind> kinds{
        {1, "MyDoc", "MyDoc_Path", "MyDoc", "کلیه اسناد", "اضافه", 4,
         "): Set Config File a valid path for MyDoc_Path   path lenght >= 4 "},
        {2, "MyPicture", "MyPicture_Path", "MyDoc/MyPicture", "تصویر", "اضافه", 3,
         "): Set Config File a valid path for MyPicture_Path path lenght >= 3 "},
        {3, "MyAudio", "MyAudio_Path", "MyDoc/MyAudio", "صدا", "اضافه صدا", 3,
         "): Set Config File a valid path for MyAudio_Path path lenght >= 3 "},
        {4, "MyVideo", "MyVideo_Path", "MyDoc/MyVideo", "فیلم", "اضافه فیلم", 3,
         "): Set Config File a valid path for MyVideo_Path path lenght >= 3 "},
        {5, "MyWord", "MyWord_Path", "MyDoc/MyWord", "Word", "اضافه word", 3,
         "): Set Config File a valid path for MyWord_Path path lenght >= 3 "},
        {6, "MyPDF", "MyPDF_Path", "MyDoc/MyPDF", "PDF", "اضافه PDF", 3,
         "): Set Config File a valid path for MyPDF_Path path lenght >= 3 "},
    };
    return kinds;
}

const DocumentKind& documentKind(int kind) {
    const auto& kinds = documentKinds();
    // An out-of-range kind is clamped rather than rejected. Kind 0 returns the first entry
    // (MyDoc), and kind 9 returns the sixth (MyPDF).
    return kinds.at(qBound(1, kind, int(kinds.size())) - 1);
}

QString defaultDocumentRoot(int kind) {
    // Kind 3, for example, gives <home>/MyKv/MyDoc/MyAudio.
    return QDir::homePath() + QStringLiteral("/MyKv/") + QString::fromUtf8(documentKind(kind).subFolder);
}

QString documentInsertRootMessage(int kind) {
    // The message names the kind's rootKey and always states the four-character limit, whatever
    // the kind's openMinimum is.
    return QStringLiteral("): Set Config File a valid path for ") + QString::fromUtf8(documentKind(kind).rootKey) +
           QStringLiteral("   path lenght >= 4 ");
}

QString documentDescription(const QString& description) {
    QString text = description.trimmed();
    // " a/b\c " becomes "a_b_c", so the description cannot add folder levels to the file name.
    text.replace(QLatin1Char('/'), QLatin1Char('_'));
    text.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return text;
}

QString describedWithPersonName(const QString& description, const QString& personName) {
    // Only the description is trimmed; the person's name is appended as given.
    return description.trimmed() + QLatin1Char('_') + personName;
}

QString documentFileName(int cp, const QString& serverDateDigits, const QString& description,
                         const QDateTime& clock, const QString& sourcePath) {
    // QFileInfo::suffix takes the text after the last dot, so "scan.tar.gz" gives ".gz". A source
    // without a dot gives no extension, and the name then ends in "_". For example, cp 12,
    // description "x" and a .pdf source give "12_<digits>_x_<stamp>_.pdf".
    const QString suffix = QFileInfo(sourcePath).suffix();
    const QString extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    return QString::number(cp) + QLatin1Char('_') + serverDateDigits + QLatin1Char('_') +
           documentDescription(description) + QLatin1Char('_') + Time_Stamp_Text(clock) + QLatin1Char('_') +
           extension;
}

QString documentCopyFailedMessage(const QString& source, const QString& target) {
    const QString br = QStringLiteral("\n\r\n\r");
    return QStringLiteral("): Not Copy  FROM : ") + br + source + br + QStringLiteral("To :") + br + target;
}

// ---- Image archive

QString pictureListParam(const QString& cp, const QString& serverDate, const QString& userCode) {
    return spParam({cp, serverDate, QStringLiteral("0"), userCode});
}

QString personPicturesParam(const QString& cp, const QString& userCode) {
    return spParam({cp, userCode});
}

QStringList pictureRecordFields() {
    return {QStringLiteral("sdate"), QStringLiteral("cp"),     QStringLiteral("cp_expert"), QStringLiteral("c_insura"),
            QStringLiteral("cc"),    QStringLiteral("UR"),     QStringLiteral("UL"),        QStringLiteral("LL"),
            QStringLiteral("LR"),    QStringLiteral("ref_row"), QStringLiteral("ext_id"),   QStringLiteral("descr"),
            QStringLiteral("pfile"), QStringLiteral("nfile"),  QStringLiteral("cfile"),     QStringLiteral("c_shift"),
            QStringLiteral("c_branch")};
}

QStringList pictureRowCopyFields() {
    return {QStringLiteral("id_images"), QStringLiteral("cp"),      QStringLiteral("sdate"),
            QStringLiteral("cp_expert"), QStringLiteral("c_insura"), QStringLiteral("cc"),
            QStringLiteral("UR"),        QStringLiteral("UL"),      QStringLiteral("LL"),
            QStringLiteral("LR"),        QStringLiteral("ref_row"), QStringLiteral("ext_id"),
            QStringLiteral("descr"),     QStringLiteral("c_shift"), QStringLiteral("c_branch")};
}

QString pictureInsertParam(const QStringList& values, const QString& userCode) {
    // The list is copied before the user code is appended, so the caller's values stay unchanged.
    return spParam(QStringList(values) << userCode);
}

QString pictureUpdateParam(const QString& idImages, const QStringList& values, const QString& userCode) {
    return spParam(QStringList{idImages} + values + QStringList{userCode});
}

bool rowHasPicture(const QString& idImages, const QString& nfile) {
    // The length test counts characters: "a.jpg" (5) passes, "x.jp" (4) does not.
    return !idImages.isEmpty() && nfile.size() > 4;
}

QString pictureLabel(const QString& idImages, const QString& sdate, const QString& nfile) {
    return idImages + QLatin1Char(' ') + sdate + QLatin1Char(' ') + nfile;
}

QString pictureExportFolder(const QString& programFolder, const QString& cp) {
    // Passing cp "12" gives <program folder>/Temp/Export_Images/_12_.
    return QDir(programFolder).filePath(QStringLiteral("Temp/Export_Images/_") + cp + QLatin1Char('_'));
}

QString pictureExportFileName(const QString& cp, const QDateTime& clock) {
    return QLatin1Char('_') + cp + QLatin1Char('_') + Date_Stamp_Text(clock) + Time_Stamp_Text(clock) +
           QStringLiteral(".jpg");
}

// ---- Picture sheets

SheetCount sheetCount(int marked) {
    // Zero or a negative count gives NoneMarked, 1 to 10 give Print, and 11 or more give TooMany.
    if (marked <= 0)
        return SheetCount::NoneMarked;
    return marked > 10 ? SheetCount::TooMany : SheetCount::Print;
}

QString sheetTemplateName(int pictures) {
    return QStringLiteral("_%1_Images_1_.fr3").arg(pictures);
}

QString sheetPictureObject(int index) {
    // Only index 10 takes the short spelling; any other index, 11 included, becomes Picture<n>.
    return index == 10 ? QStringLiteral("Pictur10") : QStringLiteral("Picture%1").arg(index);
}

QString toggledMark(const QString& mark) {
    // The mark is compared after trimming, so " 1 " becomes "0", while "", "0" and "2" all become
    // "1".
    return isMarked(mark) ? QStringLiteral("0") : QStringLiteral("1");
}

bool isMarked(const QString& mark) {
    return mark.trimmed() == QLatin1String("1");
}

QString sheetMissingObjectsText(const QString& fileName, const QStringList& objects) {
    return QStringLiteral(" No picture object in ") + fileName + QStringLiteral(" : ") +
           objects.join(QStringLiteral(", "));
}

// ---- Two-picture viewer

int rightPanelWidth(int windowWidth) {
    // Integer division: 1001 gives 500, leaving the left side the extra pixel.
    return windowWidth / 2;
}

} // namespace kv
