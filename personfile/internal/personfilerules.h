#pragma once

// Decisions of the person file, documents, image archive and picture sheets that need no window.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace kv {

// ---- Person file hub

// The form codes a person file event's New opens, in the order of the hub's table.
const QList<int>& personFileFormCodes();
bool isPersonFileFormCode(int code);

// 'person code','user code': the parameter text of 2902, 2541 and the event operations.
QString personUserParam(const QString& cp, const QString& userCode);

// What New does with an event row's c_permission_insert.
enum class NewEventAction { Nothing, NoInsertCode, Open };
NewEventAction newEventAction(bool eventsHaveRows, int personCode, const QString& insertCode);
inline const char* noInsertCodeMessage() { return "no c_permission_insert person_file  table  "; }
inline const char* selectPersonAndReportMessage() { return "Please select person and report "; }

// The form option file's tab keys: Show_Tab_Sheet_<n>_<form>.
QString tabSheetSection(int tab, const QString& form);

// ---- Person documents

struct DocumentKind {
    int kind;              // 1 to 6
    const char* name;      // MyDoc, MyPicture …
    const char* rootKey;   // MyDoc_Path …
    const char* subFolder; // under <home>/MyKv: "MyDoc", "MyDoc/MyPicture" …
    const char* openCaption;
    const char* insertHint;
    int openMinimum; // the open button accepts a root of at least this many characters
    const char* openMessage;
};
const QList<DocumentKind>& documentKinds();
const DocumentKind& documentKind(int kind);

// The kind's root when the settings file gives none: <home>/MyKv/<sub-folder>.
QString defaultDocumentRoot(int kind);
// Adding a document needs a root of at least four characters; the message for a shorter one.
QString documentInsertRootMessage(int kind);

// The description as it enters the file name: trimmed, "/" and "\" made "_".
QString documentDescription(const QString& description);
// The description the file name carries with the name switch on: trimmed description + "_" +
// name. The box keeps what the user typed, so a retry never doubles the name.
QString describedWithPersonName(const QString& description, const QString& personName);

// <cp>_<date digits>_<description>_<stamp>_<extension>: a name without folder parts.
QString documentFileName(int cp, const QString& serverDateDigits, const QString& description,
                         const QDateTime& clock, const QString& sourcePath);

// "): Not Copy  FROM : " LF CR ×2 source LF CR ×2 "To :" LF CR ×2 target.
QString documentCopyFailedMessage(const QString& source, const QString& target);

// ---- Image archive

// 2834: 'cp','server date','0','user'.
QString pictureListParam(const QString& cp, const QString& serverDate, const QString& userCode);
// 2835 and 2838: 'cp','user'.
QString personPicturesParam(const QString& cp, const QString& userCode);

// The picture record's fields as 2831 and 2832 send them, in order.
QStringList pictureRecordFields();
// The fields copied from a list row into the editing record.
QStringList pictureRowCopyFields();
// 2831: the 17 fields and the user (18 values); 2832: the key first (19 values).
QString pictureInsertParam(const QStringList& values, const QString& userCode);
QString pictureUpdateParam(const QString& idImages, const QStringList& values, const QString& userCode);

// A row's picture is shown when it has a key and a file name longer than four characters.
bool rowHasPicture(const QString& idImages, const QString& nfile);
// L_id_img: id_images, sdate and nfile.
QString pictureLabel(const QString& idImages, const QString& sdate, const QString& nfile);

// The export folder Temp/Export_Images/_<cp>_ under the program folder and its file.
QString pictureExportFolder(const QString& programFolder, const QString& cp);
QString pictureExportFileName(const QString& cp, const QDateTime& clock);

// ---- Picture sheets

// What printing the marked pictures does with N marked rows.
enum class SheetCount { NoneMarked, TooMany, Print };
SheetCount sheetCount(int marked);
inline const char* noneMarkedMessage() { return "No record selected press Alt+F1  to select  "; }
inline const char* tooManyMarkedMessage() { return " Selected record up to 10 number  "; }
// _<n>_Images_1_.fr3
QString sheetTemplateName(int pictures);
// Picture1 … Picture9, then Pictur10.
QString sheetPictureObject(int index);
// The mark toggled: "1" becomes "0", anything else "1".
QString toggledMark(const QString& mark);
bool isMarked(const QString& mark);
// The sheet's template lacks picture objects: their pictures have no place.
QString sheetMissingObjectsText(const QString& fileName, const QStringList& objects);

// ---- Two-picture viewer

// The right panel's width: half the window, the smaller half for an odd width.
int rightPanelWidth(int windowWidth);

} // namespace kv
