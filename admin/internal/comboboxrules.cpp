/*
 * Builds the parameter texts, operation numbers, kind filters and confirmation questions used by
 * the lookup-list and place-list screens. The parameter builders pass their values in a fixed
 * order to the session's userLast, which forms the text sent with the operation; typed names,
 * orders and place codes are trimmed first. kindSearch turns typed text into a dataset filter
 * together with a matching readable condition. The place helpers take their operation number and
 * question wording from the PlaceLevel.
 */
#include "admin/internal/comboboxrules.h"

#include "core/session/session.h"

namespace kv {

namespace {

// Line break pair placed between the parts of the place questions, in the order line feed then
// carriage return.
const QString lfcr = QStringLiteral("\n\r");

QString activeText(bool active) {
    // The active flag goes out as text: true becomes -1 and false becomes 0.
    return active ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace

QString comboItemsParam(const QString& kind) {
    return Login_Session().userLast({kind});
}

QString comboInsertParam(const QString& kind, const QString& name, bool active, const QString& order) {
    return Login_Session().userLast({kind, name.trimmed(), activeText(active), order.trimmed()});
}

QString comboUpdateParam(const QString& code, const QString& name, bool active, const QString& order) {
    return Login_Session().userLast({code, name.trimmed(), activeText(active), order.trimmed()});
}

QString comboDeleteParam(const QString& code) {
    return Login_Session().userLast({code});
}

QString placeInsertParam(PlaceLevel level, const QString& code, const QString& name, const QString& parent) {
    QStringList values{code.trimmed(), name.trimmed()};
    // A country has no parent, so it sends two values while a province or city sends three; the
    // parent goes in untrimmed.
    if (level != PlaceLevel::Country)
        values << parent;
    return Login_Session().userLast(values);
}

QString placeDeleteParam(const QString& code) {
    return Login_Session().userLast({code});
}

int placeInsertOperation(PlaceLevel level) {
    // One number per level: Country 0 gives 2884, Province 1 gives 2885 and City 2 gives 2886.
    return 2884 + int(level);
}

int placeDeleteOperation(PlaceLevel level) {
    // Same scheme offset by three: Country gives 2887, Province 2888 and City 2889.
    return 2887 + int(level);
}

KindSearch kindSearch(const QString& typed) {
    const QString text = typed.trimmed();
    // Blank or all-space input gives an empty filter and an empty text, which callers read as no
    // condition.
    if (text.isEmpty())
        return {};
    bool isNumber = false;
    // The whole trimmed text must parse as a 64-bit integer, so 12 counts as a number while 12a
    // does not; numbers are matched against c_kind.
    text.toLongLong(&isNumber);
    const QString kindName = QStringLiteral("n_kind");
    if (isNumber) {
        return {Filter::like(QStringLiteral("c_kind"), QLatin1Char('%') + text + QLatin1Char('%')),
                QStringLiteral(" c_kind like '%") + text + QStringLiteral("%'")};
    }
    // Only the first blank splits: for red big car the parts are red and big car, and a record
    // matches only when its n_kind contains both.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank > 0) {
        const QString first = text.left(blank).trimmed();
        const QString second = text.mid(blank + 1).trimmed();
        return {Filter::like(kindName, QLatin1Char('%') + first + QLatin1Char('%')) &&
                    Filter::like(kindName, QLatin1Char('%') + second + QLatin1Char('%')),
                QStringLiteral(" n_kind like '%") + first + QStringLiteral("%' AND n_kind like '%") + second +
                    QStringLiteral("%'")};
    }
    // A single word is matched anywhere inside n_kind.
    return {Filter::like(kindName, QLatin1Char('%') + text + QLatin1Char('%')),
            QStringLiteral(" n_kind like '%") + text + QStringLiteral("%'")};
}

QString comboDeleteQuestion(const QString& code, const QString& name) {
    return QStringLiteral("  Delete Record :  ") + code + QStringLiteral("  ") + name +
           QStringLiteral("   ? ");
}

QString placeLevelName(PlaceLevel level) {
    switch (level) {
    case PlaceLevel::Country:
        return QStringLiteral("کشور");
    case PlaceLevel::Province:
        return QStringLiteral("استان");
    case PlaceLevel::City:
        return QStringLiteral("شهر");
    case PlaceLevel::None:
        break;
    }
    // None gives an empty name.
    return {};
}

QString placeInsertQuestion(PlaceLevel level, const QString& name) {
    return placeLevelName(level) + lfcr + lfcr + QStringLiteral("  ثبت جدید  :  ") + name + lfcr + lfcr +
           QStringLiteral("   ? ");
}

QString placeDeleteQuestion(PlaceLevel level, const QString& code, const QString& name) {
    return QStringLiteral(" حذف ") + placeLevelName(level) + QStringLiteral(" ") + lfcr + code + lfcr + name +
           lfcr + lfcr + QStringLiteral("   ? ");
}

} // namespace kv
