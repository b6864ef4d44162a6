#pragma once

#include "core/ui/formoptions.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kv {

class IniFile;

// The person as the quick registration sends it, in the order of the write:
// texts as they stand in their boxes (not trimmed; an empty date box is its
// mask text), codes as the lookup record holds them (empty: never chosen).
struct FastPersonValues {
    QString fname, lname, father, nid, mobil, tel, num, num2, sdate, bdate, unid, rnid, addr1, descr,
        alarm_text;
    QString c_sex, c_rel, c_status, c_intro, c_insura, c_insura_sub;
    QString insura_fday, insura_tday, insura_ceiling_amount;
    bool use_percentage = false;
    QString insura_p_person, insura_num, date_2;
    bool insura_ceiling = false;
    QString c_ceiling;
    bool insura_family = false;
};

// The 31 values of the person, in the order of the write.
QStringList fastPersonFields(const FastPersonValues& v);
// 3308 (check) and 3301 (write) of a new person: the session prefix and the 31 values, 38 in all.
QString fastPersonInsertParam(const FastPersonValues& v);
// 3309 (check) and 3304 (write) of an edited person: the prefix, the person and the 31 values, 39 in all.
QString fastPersonUpdateParam(int cp, const FastPersonValues& v);
// 3303: the person and the user code.
QString fastPersonReadParam(int cp);
// 1539: the coded list's number and the user code.
QString codedListParam(int list);
// 2475, 2433, 2434 and 1551: the session prefix, the person and the typed file number trimmed.
QString fileNumberParam(int cp, const QString& typedNumber);
// 2348: the session prefix, the person and the expert.
QString personEntryParam(int cp, int expert);
// 3305: the insurer and the sub-insurer as the lookup record holds them, and the user code.
QString kardexNumberParam(const QString& c_insura, const QString& c_insura_sub);
// 3306 and 3307: the person and the user code.
QString activeFlagParam(int cp);

// ---- dates and age

// The text of a date box nobody typed in.
inline const QString emptyDateText = QStringLiteral("    /  /  ");
// A date box's value: its shown text with the mask's blank places as blanks.
QString dateBoxValue(const QString& displayText, QChar blank = QLatin1Char('_'));
// A whole date: ten characters once trimmed.
bool isWholeDate(const QString& text);
// What a date box gets when it receives the focus: the server date when it
// does not hold a whole date; nothing (it stays) otherwise.
std::optional<QString> dateOnEnter(const QString& text, const QString& serverDate);
// What the birth date gets when it receives the focus without a whole date:
// with an age typed, the server year less the age and "/01/01"; without one,
// the server date. Nothing when it holds a whole date, or the age or the
// server year is not a number.
std::optional<QString> birthDateOnEnter(const QString& bdate, const QString& age, const QString& serverDate);
// The age proposed when the birth date is left whole and no age is typed: the
// server year less the birth year. Nothing otherwise.
std::optional<QString> ageOnLeave(const QString& bdate, const QString& age, const QString& serverDate);

// ---- the insurer's shares

// What leaving the insurer box does to the share boxes: an edited person whose
// insurer changed since the box got the focus starts from these.
struct InsurerShares {
    QString ceilingAmount = QStringLiteral("0");
    QString franchisePercent = QStringLiteral("100");
    QString ceilingBasis = QStringLiteral("0");
    bool usePercentage = false;
    bool hasCeiling = false;
    bool family = false;
};
bool insurerChangeResetsShares(bool editing, int rememberedInsurer, int currentInsurer);

// ---- the save

enum class FastSaveButton { SaveAndExit, SaveAndNew, SaveAndTimeing, SaveAndReception };

// The check-then-write pair of the save, with the server reached through
// `exec` (operation, text → result) and the user through `askContinue` (asked
// after a failed check). The write's result: the saved person's code, or 0 or
// less; nothing when the user stopped after the check.
struct FastSaveSteps {
    int checkOperation = 0;
    int writeOperation = 0;
    QString param;
};
FastSaveSteps fastSaveSteps(int personCpToEdit, const FastPersonValues& v);
std::optional<int> runFastSave(const FastSaveSteps& steps,
                               const std::function<int(int, const QString&)>& exec,
                               const std::function<bool()>& askContinue);

inline const QString continueQuestion = QStringLiteral("  آیا ادامه می دهید ؟  ");
// The questions after a save with "new" and with "entry".
QString saveNewQuestion(const QString& selectedNp);
QString entryQuestion(const QString& selectedNp);

// ---- the side commands

// The positive proposal from 2475's result: one more when above 0, else the result.
int positiveFileNumberProposal(int highest);
QString positiveNumberQuestion(int proposal);
QString negativeNumberQuestion(int proposal);
QString kardexNumberQuestion(int number);

// The profile picture of a person under its person folder: <folder>/PP<cp>.
QString profilePictureFolder(const QString& personFolder, int cp);
// The file the show command reads (".JPG") and the assign command writes (".jpg").
QString profilePictureShowName(const QString& pictureFolder, int cp);
QString profilePictureAssignName(const QString& pictureFolder, int cp);
// The picture that is shown: the ".JPG" file, or on a file system that tells
// the cases apart the ".jpg" file the assign command writes. Empty when neither exists.
QString existingProfilePicture(const QString& pictureFolder, int cp);
// Where a replaced picture is kept: PP<cp>_<date stamp>_<time stamp>.jpg.
QString profilePictureBackupName(const QString& pictureFolder, int cp, const QDateTime& at);

// ---- the option file

inline const QString defaultPictureRoot = QStringLiteral("C:\\_QuenzoPic_");

struct FastPersonOptions {
    bool fileExists = false;
    FormBounds bounds;
    bool timeingButtonVisible = true;
    bool showPictureAutomatic = false;
    bool showPictureFromFolder = false;
    QString pictureRoot = defaultPictureRoot;
};
QString fastPersonFolder();
QString fastPersonOptionPath();
FastPersonOptions readFastPersonOptions(const IniFile& ini, const FastPersonOptions& design);
// Writes the whole file; a picture root shorter than three characters once
// trimmed becomes the default (kept in `options` too).
void writeFastPersonOptions(IniFile& ini, FastPersonOptions& options);

// ---- the keyboard

// Where Enter in a box moves the focus; empty for a box without a target.
QString fastEnterTarget(const QString& from);
// The date boxes where a typed blank puts the server date and moves on.
bool blankPutsServerDate(const QString& box);

} // namespace kv
