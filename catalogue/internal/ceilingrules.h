#pragma once

#include <QString>
#include <optional>

namespace kv {

struct LoginSession;

// One ceiling record as the edit panel holds it (texts; booleans as the list
// gives them, "True"/"False", or as the boxes set them).
struct CeilingValues {
    QString id_insura_ceiling, cp, c_insura, c_insura_sub, fday, tday, family, c_ceiling, insura_ceiling;
    QString p_person, p_insura, p_insura1, p_insura2, amount, num, descr, act;
};
// 2771: the person, the fifteen record values and the user code (17 values).
QString ceilingInsertParam(const CeilingValues& v, const LoginSession& session);
// 2772: the update key, the person, the fifteen values and the user code (18 values).
QString ceilingUpdateParam(const CeilingValues& v, const QString& updateKey, const LoginSession& session);

// The insert question: "Insert Record" (translated), the person, the insurer,
// both days and the amount with thousands separators.
QString ceilingInsertQuestion(const QString& insertRecordCaption, const QString& personName,
                              const QString& insurerName, const QString& fday, const QString& tday,
                              const QString& amount);

// The main insurer's percentage proposed from the person's: 100 less a whole
// number of at most 100; nothing otherwise.
std::optional<int> mainInsurerPercent(const QString& personPercent);

// Enter in the person search box starts nothing for a typed date (exactly ten
// characters with "/" or "\").
bool searchTextIsDate(const QString& trimmed);
// The quick-insert question for a name the search did not find.
QString quickInsertQuestion(const QString& trimmed);

extern const QString choosePersonMessage;
extern const QString emptyLetterNumberMessage;

} // namespace kv
