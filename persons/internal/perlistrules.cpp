/*
 * Builds the person list's parameter texts, questions and messages from plain values, with no
 * window or server call of its own.
 */
#include "persons/internal/perlistrules.h"

#include "core/net/spparam.h"

namespace kv {

QString freeTextSearchParam(const QString& typed, bool all, const QString& userCode) {
    // The typed text is trimmed, and `all` becomes "1" or "0". For example, (" ali ", true, u)
    // gives the values "ali", "1" and u.
    return spParam({typed.trimmed(), all ? QStringLiteral("1") : QStringLiteral("0"), userCode});
}

QString fieldSearchParam(const PersonFieldSearch& f, const QString& cInsura, const QString& userCode) {
    // Only the six typed texts are trimmed. The insurer code and user code follow them unchanged,
    // in that order.
    return spParam({f.number.trimmed(), f.nid.trimmed(), f.insuraNum.trimmed(), f.fname.trimmed(),
                    f.lname.trimmed(), f.father.trimmed(), cInsura, userCode});
}

QString deletePersonParam(const QString& sessionPrefix, const QString& cp) {
    // The prefix goes first unchanged, then a comma, the person code and a fixed "0".
    return sessionPrefix + QLatin1Char(',') + spParam({cp, QStringLiteral("0")});
}

QString deletePersonQuestion(const QString& cp, const QString& np) {
    return QStringLiteral("  Delete Record :  ") + cp + QStringLiteral("  ") + np + QStringLiteral("   ? ");
}

QString assignNumberParam(const QString& cp, const QString& number, const QString& userCode) {
    return spParam({cp, number.trimmed(), userCode});
}

QString assignNumberQuestion(const QString& cp, const QString& np, const QString& number) {
    return cp + QStringLiteral("  ") + np + QStringLiteral("\n\r\n\r") + QStringLiteral("New Number  :  ") +
           number + QStringLiteral("   ?  ");
}

QString newNumberParam(int selectedCp, const QString& userCode) {
    return spParam({QString::number(selectedCp), userCode});
}

QString proposedMaxNumber(int highestInUse, const QString& current) {
    // For example, 57 proposes "58", while 0 or a negative number keeps `current`.
    return highestInUse > 0 ? QString::number(highestInUse + 1) : current;
}

QString proposedMinNumber(int lowestInUse) {
    // There is no lower limit: 1 proposes "0" and -3 proposes "-4".
    return QString::number(lowestInUse - 1);
}

QString personNewUserQuestion(const QString& np) {
    return QStringLiteral(" کاربر جدید برای  \n\r\n\r") + np + QStringLiteral("\n\r\n\r") +
           QStringLiteral(" ؟  ایجاد شود ");
}

QString newNumberMessage(const QString& number) {
    return QStringLiteral(" شماره جدید \n\r\n\r") + number;
}

QString duplicateNumberMessage() {
    return QStringLiteral(" شماره تکراری و یا خطا در  عملیات ");
}

QString fillNumberMessage() {
    return QStringLiteral("  .لطفا یک شماره  جدید به فرد اختصاص دهید   ");
}

RefreshPeriod refreshTimerFromSeconds(int seconds) {
    RefreshPeriod t;
    // 3 seconds gives 3000 ms, which is not above 3000, so the timer stays off. 4 seconds gives
    // 4000 and turns it on. The interval is kept even when the timer is off.
    t.intervalMs = seconds * 1000;
    t.active = t.intervalMs > 3000;
    return t;
}

QString personListTemplate(int slot) {
    return QStringLiteral("_List_Person_%1_.fr3").arg(slot);
}

QString importPersonsLogLine() {
    return QStringLiteral(
        " Microsoft.Jet.OLEDB.4.0 OR Microsoft.ACE.OLEDB.12.0 Installation is required for Import "
        "from Excel ");
}

QString importPersonsQuestion() {
    return QStringLiteral("?  دریافت اطلاعات اشخاص از اکسل   \n\r\n\r\n\rMicrosoft.Jet.OLEDB.4.0  OR  "
                          "Microsoft.ACE.OLEDB.12.0\n\rInstallation is required\n\r3321");
}

QString importPersonsParam(const QString& sessionPrefix, const QString& json) {
    QString oneLine = json;
    // Only CR LF pairs are removed. A lone CR or LF stays in the text.
    oneLine.remove(QStringLiteral("\r\n"));
    return sessionPrefix + QLatin1Char(',') + spQuoted(oneLine);
}

QString importedCountMessage(int stored) {
    return QStringLiteral(" تعداد رکورد های ثبت شده \n\r") + QString::number(stored);
}

} // namespace kv
