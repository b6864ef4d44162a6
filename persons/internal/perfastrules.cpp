/*
 * Rules behind the quick person dialog, kept apart from its widgets: they build server parameter
 * strings from a FastPersonValues through Login_Session, work out date and age defaults, pick and
 * run the check-then-write save operations, compose confirmation texts, build profile picture
 * paths and read and write the dialog's option file. fastEnterTarget names the box that Enter
 * moves to. Functions returning std::optional use std::nullopt to mean "leave the box as it is"
 * or, for a save, that the user stopped it.
 */
#include "persons/internal/perfastrules.h"

#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "core/base/proglog.h"
#include "core/base/text.h"
#include "core/net/spparam.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/formoptions.h"

#include <QFileInfo>
#include <QHash>

namespace kv {

namespace {

// Check boxes go to the server as -1 for on and 0 for off.
QString flagValue(bool on) {
    return on ? QStringLiteral("-1") : QStringLiteral("0");
}

// The year of a date text (its first four characters), when they are a number.
std::optional<int> yearOf(const QString& date) {
    // A text starting "1400" gives 1400, while one whose first four characters are not a number
    // gives std::nullopt.
    bool ok = false;
    const int year = date.left(4).toInt(&ok);
    return ok ? std::optional<int>(year) : std::nullopt;
}

// Read and write use the same section and key names, so options written by writeFastPersonOptions
// are the ones readFastPersonOptions finds.
const QString formSection = QStringLiteral("Form");
const QString timeingSection = QStringLiteral("BB_Save_And_Show_Timeing");
const QString visibleKey = QStringLiteral("Visible");
const QString automaticKey = QStringLiteral("Show_Profile_Picture_Automatic");
const QString fromFolderKey = QStringLiteral("Show_Profile_Picture_Direct_From_Folder");
const QString rootKey = QStringLiteral("Load_Profile_Picture_Direct_From_Folder");

} // namespace

// The order is the server's parameter order, 31 fields in all; moving one shifts every field after
// it.
QStringList fastPersonFields(const FastPersonValues& v) {
    return {v.fname,
            v.lname,
            v.father,
            v.nid,
            v.mobil,
            v.tel,
            v.num,
            v.num2,
            v.sdate,
            v.bdate,
            v.unid,
            v.rnid,
            v.addr1,
            v.descr,
            v.alarm_text,
            v.c_sex,
            v.c_rel,
            v.c_status,
            v.c_intro,
            v.c_insura,
            v.c_insura_sub,
            v.insura_fday,
            v.insura_tday,
            v.insura_ceiling_amount,
            flagValue(v.use_percentage),
            v.insura_p_person,
            v.insura_num,
            v.date_2,
            flagValue(v.insura_ceiling),
            v.c_ceiling,
            flagValue(v.insura_family)};
}

QString fastPersonInsertParam(const FastPersonValues& v) {
    return Login_Session().withPrefix(fastPersonFields(v));
}

// Update sends the same 31 fields as insert, with the person's cp placed first.
QString fastPersonUpdateParam(int cp, const FastPersonValues& v) {
    return Login_Session().withPrefix(QStringList{QString::number(cp)} + fastPersonFields(v));
}

QString fastPersonReadParam(int cp) {
    return Login_Session().userLast({QString::number(cp)});
}

QString codedListParam(int list) {
    return Login_Session().userLast({QString::number(list)});
}

// The typed number is trimmed before it is sent.
QString fileNumberParam(int cp, const QString& typedNumber) {
    return Login_Session().withPrefix({QString::number(cp), trimmedText(typedNumber)});
}

QString personEntryParam(int cp, int expert) {
    return Login_Session().withPrefix({QString::number(cp), QString::number(expert)});
}

QString kardexNumberParam(const QString& c_insura, const QString& c_insura_sub) {
    return Login_Session().userLast({c_insura, c_insura_sub});
}

QString activeFlagParam(int cp) {
    return Login_Session().userLast({QString::number(cp)});
}

// An empty box gives emptyDateText; otherwise each mask blank becomes a space, so with blank '_'
// the text "12__" becomes "12  ".
QString dateBoxValue(const QString& displayText, QChar blank) {
    if (displayText.isEmpty())
        return emptyDateText;
    QString value = displayText;
    value.replace(blank, QLatin1Char(' '));
    return value;
}

// A date counts as whole only at exactly 10 characters after trimming, the nnnn/nn/nn shape; a
// 9-character text does not.
bool isWholeDate(const QString& text) {
    return trimmedText(text).size() == 10;
}

// A whole date is kept; anything else is replaced by the server's date.
std::optional<QString> dateOnEnter(const QString& text, const QString& serverDate) {
    if (isWholeDate(text))
        return std::nullopt;
    return serverDate;
}

// With a server year of 1400 and age "30" this gives "1370/01/01"; an empty age gives the server
// date, and an age or server year that is not a number leaves the box alone.
std::optional<QString> birthDateOnEnter(const QString& bdate, const QString& age, const QString& serverDate) {
    if (isWholeDate(bdate))
        return std::nullopt;
    const QString typedAge = trimmedText(age);
    if (typedAge.isEmpty())
        return serverDate;
    bool ok = false;
    const int years = typedAge.toInt(&ok);
    const auto year = yearOf(serverDate);
    if (!ok || !year)
        return std::nullopt;
    return QString::number(*year - years) + QStringLiteral("/01/01");
}

// Fills the age only when the birth date is whole and no age is typed; only years are subtracted,
// so a birth year of 1370 against a server year of 1402 gives 32 whatever the months.
std::optional<QString> ageOnLeave(const QString& bdate, const QString& age, const QString& serverDate) {
    if (!isWholeDate(bdate) || !trimmedText(age).isEmpty())
        return std::nullopt;
    const auto born = yearOf(trimmedText(bdate));
    const auto year = yearOf(serverDate);
    if (!born || !year)
        return std::nullopt;
    return QString::number(*year - *born);
}

// A new person never resets the shares, and neither does reselecting the same insurer.
bool insurerChangeResetsShares(bool editing, int rememberedInsurer, int currentInsurer) {
    return editing && rememberedInsurer != currentInsurer;
}

// A cp of 0 or less means a new person: check 3308 then write 3301 with the insert parameters;
// otherwise check 3309 then write 3304 with the update parameters.
FastSaveSteps fastSaveSteps(int personCpToEdit, const FastPersonValues& v) {
    if (personCpToEdit <= 0)
        return {3308, 3301, fastPersonInsertParam(v)};
    return {3309, 3304, fastPersonUpdateParam(personCpToEdit, v)};
}

std::optional<int> runFastSave(const FastSaveSteps& steps,
                               const std::function<int(int, const QString&)>& exec,
                               const std::function<bool()>& askContinue) {
    // Both operations get the same parameter; a check result of 0 or less asks the user, and a
    // refusal returns std::nullopt without writing. Otherwise the write's own result is returned,
    // which may itself be 0 or less.
    if (exec(steps.checkOperation, steps.param) <= 0 && !askContinue())
        return std::nullopt;
    return exec(steps.writeOperation, steps.param);
}

QString saveNewQuestion(const QString& selectedNp) {
    const QString br = QStringLiteral("\n\r");
    return QStringLiteral(" ذخیره انجام شد \n\r") + selectedNp + br +
           QStringLiteral(" ذخیره جدید انجام شود ؟ ") + br;
}

QString entryQuestion(const QString& selectedNp) {
    const QString br = QStringLiteral("\n\r");
    return QStringLiteral("  ورود  انجام شود  ؟  \n\r\n\r") + selectedNp + br + br + QStringLiteral("   ? ");
}

// 41 becomes 42; zero and negative numbers come back unchanged.
int positiveFileNumberProposal(int highest) {
    return highest > 0 ? highest + 1 : highest;
}

namespace {

// Laid out as the head, two line breaks, the number, two breaks, the replace question, then the
// tail.
QString replaceQuestion(const QString& head, int proposal, const QString& tail) {
    const QString br = QStringLiteral("\n\r");
    return head + QStringLiteral("\n\r\n\r") + QString::number(proposal) + br + br +
           QStringLiteral("  جایگزین شود ? ") + tail;
}

} // namespace

QString positiveNumberQuestion(int proposal) {
    return replaceQuestion(QStringLiteral("  شماره مثبت   "), proposal,
                           QStringLiteral("\n\r\n\r\n\r\n\r2433\n\r2475"));
}

QString negativeNumberQuestion(int proposal) {
    return replaceQuestion(QStringLiteral("  شماره منفی  "), proposal,
                           QStringLiteral("\n\r\n\r\n\r\n\r2434\n\r1551"));
}

QString kardexNumberQuestion(int number) {
    return replaceQuestion(QStringLiteral("  شماره کاردکس  "), number, QString());
}

// With folder "root" and cp 7 this gives "root/PP7"; the file names below add "/PP7" and an
// extension inside that folder.
QString profilePictureFolder(const QString& personFolder, int cp) {
    return personFolder + QStringLiteral("/PP") + QString::number(cp);
}

// The show name ends in upper-case .JPG and the assign name in lower-case .jpg; on a
// case-sensitive file system these are different files.
QString profilePictureShowName(const QString& pictureFolder, int cp) {
    return pictureFolder + QStringLiteral("/PP") + QString::number(cp) + QStringLiteral(".JPG");
}

QString profilePictureAssignName(const QString& pictureFolder, int cp) {
    return pictureFolder + QStringLiteral("/PP") + QString::number(cp) + QStringLiteral(".jpg");
}

// Tries the upper-case name first, then the lower-case one, returning the first that is a file, or
// an empty string when neither is.
QString existingProfilePicture(const QString& pictureFolder, int cp) {
    for (const QString& name :
         {profilePictureShowName(pictureFolder, cp), profilePictureAssignName(pictureFolder, cp)})
        if (QFileInfo(name).isFile())
            return name;
    return {};
}

// The date and time stamps keep a backup from overwriting one taken at another time.
QString profilePictureBackupName(const QString& pictureFolder, int cp, const QDateTime& at) {
    return pictureFolder + QStringLiteral("/PP") + QString::number(cp) + QLatin1Char('_') +
           Date_Stamp_Text(at) + QLatin1Char('_') + Time_Stamp_Text(at) + QStringLiteral(".jpg");
}

QString fastPersonFolder() {
    return windowTempFolder(QStringLiteral("per_ui_fast_f"));
}

QString fastPersonOptionPath() {
    return windowOptionFilePath(QStringLiteral("per_ui_fast_f"));
}

// Starts from the design values: without the file they all come back with fileExists false, and
// each key missing from the file keeps its design value.
FastPersonOptions readFastPersonOptions(const IniFile& ini, const FastPersonOptions& design) {
    FastPersonOptions o = design;
    o.fileExists = QFileInfo::exists(ini.fileName());
    if (!o.fileExists)
        return o;
    o.bounds = readFormBounds(ini, design.bounds);
    o.timeingButtonVisible = optionBoolean(ini, timeingSection, visibleKey, design.timeingButtonVisible);
    o.showPictureAutomatic = optionBoolean(ini, formSection, automaticKey, design.showPictureAutomatic);
    o.showPictureFromFolder = optionBoolean(ini, formSection, fromFolderKey, design.showPictureFromFolder);
    o.pictureRoot = optionText(ini, formSection, rootKey, design.pictureRoot);
    return o;
}

void writeFastPersonOptions(IniFile& ini, FastPersonOptions& o) {
    // A root shorter than three characters after trimming is replaced; o is a non-const reference,
    // so the caller sees the replaced root too.
    if (trimmedText(o.pictureRoot).size() < 3)
        o.pictureRoot = defaultPictureRoot;
    IniFile::Update update(ini);
    writeFormBounds(ini, o.bounds);
    ini.writeBool(formSection, automaticKey, o.showPictureAutomatic);
    ini.writeBool(formSection, fromFolderKey, o.showPictureFromFolder);
    ini.writeString(formSection, rootKey, o.pictureRoot);
    ini.writeBool(timeingSection, visibleKey, o.timeingButtonVisible);
    update.commit();
}

QString fastEnterTarget(const QString& from) {
    // Built once, on the first call, and shared by every later call.
    static const QHash<QString, QString> targets = [] {
        QHash<QString, QString> t;
        const char* chain[] = {"E_fname",
                               "E_lname",
                               "E_father",
                               "E_nid",
                               "E_mobil",
                               "E_tel",
                               "DBLCB_n_sex",
                               "DBLCB_n_rel",
                               "E_Age",
                               "ME_bdate",
                               "E_addr1",
                               "E_descr",
                               "E_alarm_text",
                               "DBLCB_n_insura",
                               "DBLCB_n_insura_sub",
                               "ME_insura_fday",
                               "ME_insura_tday",
                               "E_insura_celing_amount",
                               "E_insura_p_person",
                               "E_insura_num",
                               "ME_date_2",
                               "BB_Save_and_Exit"};
        // Each name maps to the next, so Enter in E_mobil goes to E_tel; BB_Save_and_Exit, the
        // last, maps nowhere.
        for (size_t i = 0; i + 1 < std::size(chain); ++i)
            t.insert(QString::fromLatin1(chain[i]), QString::fromLatin1(chain[i + 1]));
        // The side chain E_unid, E_rnid, DBLCB_n_status, DBLCB_n_intro rejoins the main chain at
        // E_addr1; E_addr1 is not a key in this loop, so it still leads to E_descr.
        const char* side[] = {"E_unid", "E_rnid", "DBLCB_n_status", "DBLCB_n_intro", "E_addr1"};
        for (size_t i = 0; i + 1 < std::size(side); ++i)
            t.insert(QString::fromLatin1(side[i]), QString::fromLatin1(side[i + 1]));
        t.insert(QStringLiteral("E_Num"), QStringLiteral("E_num2"));
        return t;
    }();
    // A name not in the table gives an empty string.
    return targets.value(from);
}

bool blankPutsServerDate(const QString& box) {
    // Only these three boxes qualify; ME_bdate is not one of them.
    return box == QLatin1String("ME_insura_fday") || box == QLatin1String("ME_insura_tday") ||
           box == QLatin1String("ME_date_2");
}

} // namespace kv
