/*
 * Builds the parameter strings, the readiness check and the texts of the person sub-sets dialog.
 * Most operations go through spParam with the caller's user code as the last value. The two
 * display-order operations instead put the session prefix and a comma before spParam's text.
 * Percentages are normalised, with every "/" turned into ".", before both member saves and
 * service-percentage saves.
 */
#include "persons/internal/persubrules.h"

#include "core/net/spparam.h"

namespace kv {

namespace {

// True is sent as "-1" and false as "0", for both the web mark and the active mark.
QString mark(bool on) {
    return on ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace

QString perSubKindsParam(const QString& userCode) {
    return spParam({userCode});
}

QString perSubMembersParam(int cKind, const QString& userCode) {
    return spParam({QString::number(cKind), userCode});
}

QString perSubPersonSearchParam(const QString& typed, const QString& userCode) {
    return spParam({typed.trimmed(), QStringLiteral("20"), userCode});
}

// Works on a copy, because replace changes its string in place; every "/" is replaced, so "1/2/3"
// becomes "1.2.3".
QString perSubPercentage(const QString& typed) {
    QString value = typed;
    return value.replace(QLatin1Char('/'), QLatin1Char('.'));
}

// Nine values in a fixed order. A member with wt false and act true sends "0" then "-1", just
// before the user code.
QString perSubMemberParam(int personCp, int cKind, const PerSubMember& m, const QString& userCode) {
    return spParam({QString::number(personCp), QString::number(cKind), m.codePerSub, perSubPercentage(m.percentage),
                    m.cGrade, m.vo, mark(m.wt), mark(m.act), userCode});
}

QString perSubDeleteParam(const QString& cp, const QString& cKind, const QString& userCode) {
    return spParam({cp, cKind, userCode});
}

QString servicePercentagesParam(int personCp, int cKind, const QString& userCode) {
    return spParam({QString::number(personCp), QString::number(cKind), userCode});
}

QString servicePercentageSaveParam(int personCp, int cKind, const QString& cs, const QString& percentage,
                                   const QString& userCode) {
    return spParam({QString::number(personCp), QString::number(cKind), cs, perSubPercentage(percentage), userCode});
}

// A blank entry returns an empty filter, so the whole list shows. For typed "ab", the filter is ns
// LIKE "%ab%" or cs LIKE "%ab%".
Filter servicePercentageFilter(const QString& typed) {
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    return Filter::like(QStringLiteral("ns"), pattern) || Filter::like(QStringLiteral("cs"), pattern);
}

// For prefix P, this gives "P," followed by the spParam text of the member's code, order and kind.
QString displayOrderParam(const QString& sessionPrefix, const QString& cp, const QString& vo, int cKind) {
    return sessionPrefix + QLatin1Char(',') + spParam({cp, vo, QString::number(cKind)});
}

QString resetDisplayOrderParam(const QString& sessionPrefix, int cKind) {
    return sessionPrefix + QLatin1Char(',') + spParam({QString::number(cKind)});
}

// The person is checked first, so a missing person and a missing kind together report NoPerson;
// both values must be 1 or more.
PerSubReady perSubReady(int personCp, int cKind) {
    if (personCp < 1)
        return PerSubReady::NoPerson;
    if (cKind < 1)
        return PerSubReady::NoKind;
    return PerSubReady::Ready;
}

QString noPersonMessage() {
    return QStringLiteral(" لطفا شخص انتخاب شود ");
}

QString noKindMessage(bool servicePercentages) {
    return servicePercentages ? QStringLiteral(" لطفا نوع شخص انتخاب شود  ")
                              : QStringLiteral(" لطفا نوع شخص انتخاب شود ");
}

QString perSubUpdateQuestion() {
    return QStringLiteral("  Update Record  ? ");
}

QString perSubInsertQuestion() {
    return QStringLiteral("  Insert New Record  ?  ");
}

QString perSubDeleteQuestion(const QString& cp) {
    return QStringLiteral("  Delete Record :  ") + cp + QStringLiteral("   ? ");
}

QString resetOrderQuestion() {
    return QStringLiteral(" تر تیب نمایش ریست شود     ? ");
}

QString saveOrderQuestion() {
    return QStringLiteral(" ترتیب نمایس بروز شود     ? ");
}

QString percentagesSavedMessage() {
    return QStringLiteral(" اپ دیت نجام  شد ");
}

} // namespace kv
