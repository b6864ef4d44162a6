/*
 * Holds the logic behind the full person registration window that needs no widgets: operation
 * parameter strings, proposed values, parsing of the insert answer, option file reading and
 * writing, and Enter-key focus order. The insert and the update share two value lists, the typed
 * texts and the record's codes, dates and flags, so their order is defined in one place. Each
 * operation string passes through Login_Session().userLast, which places the user code after the
 * values. Each option is read with the design value as its fallback and written inside one IniFile
 * update. The Enter table maps a field's object name to its focus targets in order, and
 * enterTarget returns the first one the caller reports as shown.
 */
#include "persons/internal/personregisterrules.h"

#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/formoptions.h"

#include <QFileInfo>
#include <QHash>

namespace kv {

namespace {

// Set flags go out as "-1" and clear ones as "0"; personFlag reads both back correctly, because -1
// is a nonzero number.
QString flagValue(bool on) {
    return on ? QStringLiteral("-1") : QStringLiteral("0");
}

// Values 1 to 18 of the insert: the typed texts from the display name to the second postal code.
QStringList typedValues(const PersonRegisterValues& v) {
    // 18 values in a fixed order; the insert and the update both depend on this position for each
    // text.
    return {v.np,    v.nid, v.unid, v.rnid,  v.fnid, v.eid,   v.fname, v.lname, v.father,
            v.mobil, v.tel, v.fax,  v.email, v.web,  v.addr1, v.pocd1, v.addr2, v.pocd2};
}

// Values 22 to 46 of the insert: the codes, dates, flags and the rest.
QStringList recordValues(const PersonRegisterValues& v) {
    // 25 values. The two check box flags become "-1" or "0"; every other value is passed as the
    // record holds it, including an empty code for a list never chosen.
    return {v.ccountry,
            v.cprovince,
            v.ccity,
            v.sdate,
            v.edate,
            v.bdate,
            v.mdate,
            v.c_sex,
            v.c_edu,
            v.c_mar,
            v.c_job,
            v.c_rel,
            v.c_ser_loc,
            v.c_rff,
            v.c_bnk,
            v.c_intro,
            flagValue(v.foreigners),
            flagValue(v.legal),
            v.cg,
            v.cgs,
            v.c_insura,
            v.c_insura_sub,
            v.insura_num,
            v.bank_acc,
            v.descr};
}

// Each option has a section of its own. Every option uses the Enabled key except the insurer
// fields, which use Visible.
const QString formSection = QStringLiteral("Form");
const QString rnidSection = QStringLiteral("Search_For_rnid");
const QString unidSection = QStringLiteral("Search_For_unid");
const QString insuraSection = QStringLiteral("Show_Insura_Fields");
const QString ceilingSection = QStringLiteral("Show_Insura_Ceiling_Form_After_Save");
const QString sizeSection = QStringLiteral("Change_Form_Size_Person_Register_F");
const QString enabledKey = QStringLiteral("Enabled");
const QString visibleKey = QStringLiteral("Visible");

} // namespace

// A function-local static: built on the first call, then the same list is returned by reference on
// every call.
const QStringList& personRecordCodeFields() {
    static const QStringList fields{
        QStringLiteral("ccountry"), QStringLiteral("cprovince"), QStringLiteral("ccity"),
        QStringLiteral("c_sex"),    QStringLiteral("c_edu"),     QStringLiteral("c_mar"),
        QStringLiteral("c_job"),    QStringLiteral("c_rel"),     QStringLiteral("c_ser_loc"),
        QStringLiteral("c_rff"),    QStringLiteral("c_bnk"),     QStringLiteral("cg"),
        QStringLiteral("cgs"),      QStringLiteral("c_insura"),  QStringLiteral("c_insura_sub"),
        QStringLiteral("c_intro")};
    return fields;
}

// A loaded person fills the edit named E_ plus each of these columns, so a new column needs an
// edit with the matching name.
const QStringList& personLoadedEditColumns() {
    static const QStringList columns{
        QStringLiteral("fname"), QStringLiteral("lname"),      QStringLiteral("father"),
        QStringLiteral("np"),    QStringLiteral("mobil"),      QStringLiteral("tel"),
        QStringLiteral("fax"),   QStringLiteral("nid"),        QStringLiteral("unid"),
        QStringLiteral("rnid"),  QStringLiteral("fnid"),       QStringLiteral("eid"),
        QStringLiteral("email"), QStringLiteral("web"),        QStringLiteral("addr1"),
        QStringLiteral("pocd1"), QStringLiteral("addr2"),      QStringLiteral("pocd2"),
        QStringLiteral("sdate"), QStringLiteral("edate"),      QStringLiteral("bdate"),
        QStringLiteral("mdate"), QStringLiteral("insura_num"), QStringLiteral("bank_acc"),
        QStringLiteral("descr")};
    return columns;
}

// Only the three account values are trimmed here; the typed texts go as given. Count: 18 typed + 3
// account + 25 record = 46, and userLast adds the user code for 47.
QString personInsertParam(const PersonRegisterValues& v) {
    QStringList values = typedValues(v);
    values << v.nu.trimmed() << v.pw1.trimmed() << v.pw2.trimmed();
    values << recordValues(v);
    return Login_Session().userLast(values);
}

// The person code comes first and no account values are sent: 1 + 18 + 25 = 44, and 45 once
// userLast adds the user code.
QString personUpdateParam(int cp, const PersonRegisterValues& v) {
    QStringList values{QString::number(cp)};
    values << typedValues(v) << recordValues(v);
    return Login_Session().userLast(values);
}

QString personReadParam(int cp) {
    return Login_Session().userLast({QString::number(cp)});
}

// The "20" caps the search at twenty rows.
QString personNidSearchParam(const QString& typed) {
    return Login_Session().userLast({trimmedText(typed), QStringLiteral("20")});
}

// Not trimmed, and joined by two blanks: "X" and "Y" give "X  Y".
QString handOffName(const QString& fname, const QString& lname) {
    return fname + QStringLiteral("  ") + lname;
}

// Proposes nothing once any display name is typed. For example, " X " and "Y" with an empty np
// give "X Y", but the same names with np "Z" give nothing. A blank first or last name also gives
// nothing.
std::optional<QString> proposedDisplayName(const QString& fname, const QString& lname, const QString& np) {
    const QString first = trimmedText(fname);
    const QString last = trimmedText(lname);
    if (first.isEmpty() || last.isEmpty() || !trimmedText(np).isEmpty())
        return std::nullopt;
    return first + QLatin1Char(' ') + last;
}

// The length is counted after trimming: a ten-digit code such as "0123456789" is proposed, a
// nine-digit one is not, and nothing is proposed once a user name is typed.
std::optional<QString> proposedUserName(const QString& nid, const QString& nu) {
    const QString code = trimmedText(nid);
    if (code.size() < 10 || !trimmedText(nu).isEmpty())
        return std::nullopt;
    return code;
}

// Checked in order: empty means false, then the first letter, then a number. For example, "yes"
// and "True" give true, "-1" and "2.5" give true, "0" and "0.0" give false, and "abc" gives false
// because it is not a number.
bool personFlag(const QString& text) {
    const QString t = trimmedText(text);
    if (t.isEmpty())
        return false;
    const QChar c = t.front();
    if (c == u'T' || c == u't' || c == u'Y' || c == u'y')
        return true;
    bool ok = false;
    const double number = t.toDouble(&ok);
    return ok && number != 0;
}

// Accepts only an open, non-empty answer with at least three fields named cp, id_user and
// s_message_insert in that order; the names are compared without regard to case. Any other shape
// gives nothing rather than misread values.
std::optional<PersonInsertAnswer> readPersonInsertAnswer(const DataSet& answer) {
    if (!answer.isActive() || answer.isEmpty() || answer.fieldCount() <= 2)
        return std::nullopt;
    if (answer.fieldDef(0).name.compare(QLatin1String("cp"), Qt::CaseInsensitive) != 0 ||
        answer.fieldDef(1).name.compare(QLatin1String("id_user"), Qt::CaseInsensitive) != 0 ||
        answer.fieldDef(2).name.compare(QLatin1String("s_message_insert"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    PersonInsertAnswer out;
    // The code is trimmed before conversion; text that is not a number converts to 0.
    out.cp = trimmedText(answer.value(0)).toInt();
    out.id_user = answer.value(1);
    out.s_message_insert = answer.value(2);
    return out;
}

QString insertAlarmText(const PersonInsertAnswer& answer) {
    const QString lineBreak = QStringLiteral("\n\r");
    // Each value goes on its own line, joined by "\n\r".
    return QString::number(answer.cp) + lineBreak + answer.id_user + lineBreak + answer.s_message_insert;
}

QString nidReplaceQuestion(const QString& np, const QString& nid) {
    const QString gap = QStringLiteral("\n\r\n\r");
    // The person's name and the searched code, each set apart by double line breaks.
    return QStringLiteral(" کد  ملی مربوط به \n\r\n\r") + np + gap + nid + gap +
           QStringLiteral(" جایگزین شود ؟ ");
}

QString personRegisterFolder() {
    return windowTempFolder(QStringLiteral("Person_Register_F"));
}

QString personRegisterOptionPath() {
    return windowOptionFilePath(QStringLiteral("Person_Register_F"));
}

// fileExists records whether the ini's file is on disk. Each setting keeps its design value when
// the file lacks that key.
PersonRegisterOptions readPersonRegisterOptions(const IniFile& ini, const PersonRegisterOptions& design) {
    PersonRegisterOptions o = design;
    o.fileExists = QFileInfo::exists(ini.fileName());
    o.bounds = readFormBounds(ini, design.bounds);
    o.searchRnid = optionBoolean(ini, rnidSection, enabledKey, design.searchRnid);
    o.searchUnid = optionBoolean(ini, unidSection, enabledKey, design.searchUnid);
    o.showInsuraFields = optionBoolean(ini, insuraSection, visibleKey, design.showInsuraFields);
    o.showCeilingAfterSave = optionBoolean(ini, ceilingSection, enabledKey, design.showCeilingAfterSave);
    o.sizable = optionBoolean(ini, sizeSection, enabledKey, design.sizable);
    return o;
}

// All writes go through one IniFile::Update and are committed together at the end.
void writePersonRegisterOptions(IniFile& ini, const PersonRegisterOptions& o) {
    IniFile::Update update(ini);
    writeFormBounds(ini, o.bounds);
    ini.writeBool(rnidSection, enabledKey, o.searchRnid);
    ini.writeBool(unidSection, enabledKey, o.searchUnid);
    ini.writeBool(insuraSection, visibleKey, o.showInsuraFields);
    ini.writeBool(ceilingSection, enabledKey, o.showCeilingAfterSave);
    ini.writeBool(sizeSection, enabledKey, o.sizable);
    update.commit();
}

namespace {

const QHash<QString, QStringList>& enterTable() {
    // Built once by an immediately invoked lambda on the first call, so the Latin-1 names are
    // converted to QString only once.
    static const QHash<QString, QStringList> table = [] {
        QHash<QString, QStringList> t;
        // Adds one source field and its targets in order; a later target is used only when every
        // earlier one is hidden.
        const auto to = [&t](const char* from, std::initializer_list<const char*> targets) {
            QStringList list;
            for (const char* target : targets)
                list << QString::fromLatin1(target);
            t.insert(QString::fromLatin1(from), list);
        };
        to("E_fname", {"E_lname"});
        to("E_lname", {"E_father"});
        to("E_father", {"E_np"});
        to("E_np", {"E_mobil"});
        to("E_mobil", {"E_tel"});
        to("E_tel", {"E_fax"});
        to("E_fax", {"E_nid"});
        to("E_nid", {"E_unid"});
        // Enter in E_unid goes to the unid search grid while it is shown, otherwise straight to
        // E_rnid; E_rnid behaves the same way with its own grid.
        to("E_unid", {"DBG_Per_unid", "E_rnid"});
        to("E_rnid", {"DBG_Per_rnid", "E_bdate"});
        to("E_bdate", {"CB_legal"});
        to("CB_legal", {"CB_foreigners"});
        to("CB_foreigners", {"E_fnid"});
        // Goes to the insurer box when it is shown; when the insurer fields are hidden, it skips
        // to DBLCB_n_sex.
        to("E_fnid", {"DBLCB_n_insura", "DBLCB_n_sex"});
        to("DBLCB_n_insura", {"DBLCB_n_insura_sub"});
        to("DBLCB_n_insura_sub", {"E_insura_num"});
        // After the insurance number, Enter goes to the sex box, or to the first address when that
        // box is hidden.
        to("E_insura_num", {"DBLCB_n_sex", "E_addr1"});
        to("DBLCB_n_sex", {"DBLCB_n_rel"});
        to("DBLCB_n_rel", {"DBLCB_n_mar"});
        to("DBLCB_n_mar", {"DBLCB_n_edu"});
        to("DBLCB_n_edu", {"DBLCB_n_job"});
        to("DBLCB_n_job", {"DBLCB_n_rff"});
        to("DBLCB_n_rff", {"DBLCB_n_intro"});
        to("DBLCB_n_intro", {"DBLCB_ncountry"});
        to("DBLCB_ncountry", {"DBLCB_nprovince"});
        to("DBLCB_nprovince", {"DBLCB_ncity"});
        to("DBLCB_ncity", {"E_addr1"});
        to("E_addr1", {"E_pocd1"});
        to("E_pocd1", {"E_addr2"});
        to("E_addr2", {"E_pocd2"});
        to("E_pocd2", {"E_descr"});
        to("E_descr", {"E_eid"});
        to("E_eid", {"E_email"});
        to("E_email", {"E_web"});
        to("E_web", {"DBLCB_ng"});
        to("DBLCB_ng", {"DBLCB_ngs"});
        to("DBLCB_ngs", {"DBLCB_n_ser_loc"});
        to("DBLCB_n_ser_loc", {"E_sdate"});
        to("E_sdate", {"E_edate"});
        to("E_edate", {"E_mdate"});
        // E_mdate leads back to DBLCB_ng, so group, subgroup, service place and the three dates
        // form a loop that Enter alone never leaves.
        to("E_mdate", {"DBLCB_ng"});
        to("DBLCB_n_bnk", {"E_bank_acc"});
        to("E_bank_acc", {"E_descr"});
        to("E_nu", {"E_pw_1"});
        to("E_pw_1", {"E_pw_2"});
        // The end of the account fields takes the focus to the save button.
        to("E_pw_2", {"BB_Save"});
        return t;
    }();
    return table;
}

} // namespace

// True for any field listed in the table, even when none of its targets is shown at the moment.
bool hasEnterTarget(const QString& from) {
    return enterTable().contains(from);
}

// A field with no entry gets an empty target list from value(), so both "no entry" and "nothing
// shown" return an empty string.
QString enterTarget(const QString& from, const std::function<bool(const QString&)>& shown) {
    for (const QString& target : enterTable().value(from))
        if (shown(target))
            return target;
    return {};
}

} // namespace kv
