#include "ehealth/internal/referralrules.h"

#include "core/session/session.h"

#include <QStringList>

#include <algorithm>

namespace kv {

namespace {

// The first line from `from` on that begins with `label`, or `none`.
qsizetype findLabel(const QStringList& lines, qsizetype from, const QString& label, qsizetype none) {
    for (qsizetype i = qMax<qsizetype>(from, 0); i < lines.size(); ++i)
        if (lines[i].startsWith(label))
            return i;
    return none;
}

QString block(const QStringList& lines, qsizetype from, qsizetype to, const QString& label) {
    QString text;
    for (qsizetype i = from; i < to && i < lines.size(); ++i)
        text += lines[i] + QStringLiteral("\r\n");
    text = text.trimmed();
    // The label without its blank, so that an empty block ("ErrorMessage: ") gives an empty field.
    const QString bare = label.trimmed();
    if (text.startsWith(bare))
        text = text.mid(bare.size()).trimmed();
    return text;
}

} // namespace

void parseResultVO(const QString& answer, RResultVO& result) {
    QString normalised = answer;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = normalised.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the break that ends the last line
    const QString compositionLabel = QStringLiteral("CompositionUID: ");
    const QString errorLabel = QStringLiteral("ErrorMessage: ");
    const QString messageLabel = QStringLiteral("MessageUID: ");
    const QString patientLabel = QStringLiteral("patientUID: ");
    const qsizetype n = lines.size();
    const qsizetype c = findLabel(lines, 0, compositionLabel, -1);
    // A missing label gives its field nothing rather than another block's lines.
    const qsizetype e = findLabel(lines, c + 1, errorLabel, -1);
    const qsizetype m = findLabel(lines, qMax(c, e) + 1, messageLabel, -1);
    const qsizetype p = findLabel(lines, std::max({c, e, m}) + 1, patientLabel, -1);
    auto end = [&](qsizetype start, std::initializer_list<qsizetype> next) {
        if (start < 0)
            return start;
        for (qsizetype x : next)
            if (x > start)
                return x;
        return n;
    };
    setKvText(result.CompositionUID, c < 0 ? QString() : block(lines, c, end(c, {e, m, p}), compositionLabel));
    setKvText(result.ErrorMessage, e < 0 ? QString() : block(lines, e, end(e, {m, p}), errorLabel));
    setKvText(result.MessageUID, m < 0 ? QString() : block(lines, m, end(m, {p}), messageLabel));
    setKvText(result.PatientUID, p < 0 ? QString() : block(lines, p, n, patientLabel));
}

QString referralRecordParam(const LoginSession& session, const QString& serverDate, const ExchangeValues& v) {
    const QString zero = QStringLiteral("0");
    return session.withPrefix({QStringLiteral("big_str"), zero, serverDate, zero, zero, zero, zero, zero,
                               v.default_id_issuer, v.default_id_assigner, v.default_id_type, v.default_id_value,
                               v.default_composition_uid, v.default_message_uid, v.default_patient_uid});
}

QString dentalRecordParam(const LoginSession& session, const QString& serverDate, const ExchangeValues& v) {
    const QString zero = QStringLiteral("0");
    return session.withPrefix({QStringLiteral("big_str"), zero, serverDate, zero, zero, QString::number(v.selected_cp),
                               zero, zero, v.default_id_issuer, v.default_id_assigner, v.default_id_type,
                               v.default_id_value, v.default_composition_uid, v.default_message_uid,
                               v.default_patient_uid});
}

QString orderedDrugsRefusal(int rows) {
    if (rows <= kMaxOrderedDrugs)
        return {};
    return QStringLiteral("حداکثر %1 دارو در یک پیام فرستاده می شود؛ %2 ردیف دارو ثبت شده است")
        .arg(kMaxOrderedDrugs)
        .arg(rows);
}

} // namespace kv
