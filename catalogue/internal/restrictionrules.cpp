/*
 * Builds the parameter strings for the service-restriction server operations. A rule is named by
 * twelve key fields, and a write appends fifteen data fields. Each value is first normalised by
 * restrictionValue and read from the current record. Person-only requests fill the key with the
 * person and eleven blanks, so they match the key's width. The session wraps each value list with
 * its prefix. The file also holds the form caption and its message texts.
 */
#include "catalogue/internal/restrictionrules.h"

#include "catalogue/internal/servicerules.h"
#include "core/data/dataset.h"
#include "core/session/session.h"

namespace kv {

const QStringList& restrictionKeyFields() {
    // The order is the order the values are sent in, so reordering or inserting here shifts every
    // later value.
    static const QStringList fields{
        QStringLiteral("cp"),       QStringLiteral("c_insura"), QStringLiteral("c_insura_sub"),
        QStringLiteral("cc"),       QStringLiteral("ccs"),      QStringLiteral("cg"),
        QStringLiteral("cgs"),      QStringLiteral("cs"),       QStringLiteral("c_kind"),
        QStringLiteral("multi_cs"), QStringLiteral("lnum"),     QStringLiteral("effective_year")};
    return fields;
}

const QStringList& restrictionDataFields() {
    static const QStringList fields{QStringLiteral("family"),
                                    QStringLiteral("day_count"),
                                    QStringLiteral("ser_count"),
                                    QStringLiteral("insura_number_ceiling"),
                                    QStringLiteral("insura_financial_ceiling"),
                                    QStringLiteral("amount"),
                                    QStringLiteral("num"),
                                    QStringLiteral("fday"),
                                    QStringLiteral("tday"),
                                    QStringLiteral("p_person"),
                                    QStringLiteral("p_insura"),
                                    QStringLiteral("p_insura1"),
                                    QStringLiteral("p_insura2"),
                                    QStringLiteral("c_ceiling"),
                                    QStringLiteral("descr")};
    return fields;
}

QString restrictionValue(const QString& field, const QString& text) {
    static const QStringList flags{QStringLiteral("family"), QStringLiteral("insura_number_ceiling"),
                                   QStringLiteral("insura_financial_ceiling")};
    static const QStringList decimals{QStringLiteral("amount"), QStringLiteral("p_person"),
                                      QStringLiteral("p_insura"), QStringLiteral("p_insura1"),
                                      QStringLiteral("p_insura2")};
    // Only the three flag fields and the five decimal fields are converted. Every other field, and
    // any unknown field name, passes through unchanged.
    if (flags.contains(field))
        return flagParamText(text);
    if (decimals.contains(field))
        return decimalParamText(text);
    return text;
}

namespace {

// A column of the current record; empty when the table has no row or no such column.
QString cellOf(const DataSet& table, const QString& field) {
    const int column = table.fieldIndex(field);
    // Guards with the same three checks as recordValue, so a missing column, a closed table or an
    // empty table gives an empty string.
    return column >= 0 && table.isActive() && !table.isEmpty() ? table.value(column) : QString();
}

QStringList valuesOf(const DataSet& rule, const QStringList& fields) {
    QStringList out;
    for (const QString& field : fields)
        out << restrictionValue(field, cellOf(rule, field));
    return out;
}

QStringList personKey(int cp) {
    QStringList key{QString::number(cp)};
    // i runs from 1 to 11, giving eleven blanks. Together with the person that makes twelve, the
    // width of restrictionKeyFields. For example, cp 42 gives "42" followed by eleven empty
    // strings.
    for (int i = 1; i < 12; ++i)
        key << QString();
    return key;
}

} // namespace

QStringList restrictionKey(const DataSet& rule) {
    return valuesOf(rule, restrictionKeyFields());
}

QString restrictionListParam(const QString& serverDate, const DataSet& rule, const LoginSession& session) {
    // Sends 2 dates plus 12 key values, 14 in all. The same date fills both date positions.
    return session.withPrefix(QStringList{serverDate, serverDate} + restrictionKey(rule));
}

QString restrictionPersonParam(const QString& serverDate, int cp, const LoginSession& session) {
    // The same 14-value shape as the list request, but with only the person filled in.
    return session.withPrefix(QStringList{serverDate, serverDate} + personKey(cp));
}

QString restrictionWriteParam(const DataSet& rule, const LoginSession& session) {
    // Sends 12 key values, then 15 data values, 27 in all, each normalised per field.
    return session.withPrefix(restrictionKey(rule) + valuesOf(rule, restrictionDataFields()));
}

QString restrictionDeleteParam(const DataSet& listed, const LoginSession& session) {
    // Only the 12 key values of the listed rule's current record are sent.
    return session.withPrefix(restrictionKey(listed));
}

QString restrictionUsageParam(int cp, const LoginSession& session) {
    // The two date positions are sent empty, unlike the person search, which sends the server date
    // there.
    return session.withPrefix(QStringList{QString(), QString()} + personKey(cp));
}

QString restrictionCaption(int cp, const QString& np) {
    // A person code of 0 means no person was chosen, so the caption is empty.
    if (cp == 0)
        return QString();
    return QStringLiteral("  محدودیت سرویس   ") + QString::number(cp) + QStringLiteral("  ") + np;
}

const QString restrictionUpdateQuestion = QStringLiteral(" ویرایش انجام  شود ؟ ");
const QString restrictionInsertQuestion = QStringLiteral("  ثبت جدید ?  ");
const QString restrictionDeleteQuestion = QStringLiteral(" حذف رکورد انجام شود ؟ ");
const QString restrictionUpdated = QStringLiteral("ویرایش موفق");
const QString restrictionInserted = QStringLiteral("ثبت موفق");
const QString restrictionDeleted = QStringLiteral(" حذف موفق ");

} // namespace kv
