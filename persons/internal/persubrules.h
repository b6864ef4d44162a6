#pragma once

#include "core/data/dataset.h"

#include <QString>

namespace kv {

// What the person sub-sets dialog decides, without a window.

// 1516: the sub-set kinds; 1517: the members of a kind.
QString perSubKindsParam(const QString& userCode);
QString perSubMembersParam(int cKind, const QString& userCode);
// 2800: the person search, at most 20 rows (the text trimmed).
QString perSubPersonSearchParam(const QString& typed, const QString& userCode);

// A percentage as the server takes it: every "/" (the Persian decimal mark typed
// on some keyboards) becomes ".", so "12/5" is 12.5.
QString perSubPercentage(const QString& typed);

// The values of a member as the edit boxes hold them.
struct PerSubMember {
    QString codePerSub;
    QString percentage;
    QString cGrade;
    QString vo;
    bool wt = false;
    bool act = true;
};
// 2801 (insert) and 2802 (update): the person, the kind, the relation code, the
// percentage, the grade, the order, the web mark, the active mark (-1 or 0) and
// the user code: 9 values.
QString perSubMemberParam(int personCp, int cKind, const PerSubMember& member, const QString& userCode);
// 2803: deleting the row's member.
QString perSubDeleteParam(const QString& cp, const QString& cKind, const QString& userCode);

// 2805 / 2807: the person's percentage per service (from the services, from the tariffs).
QString servicePercentagesParam(int personCp, int cKind, const QString& userCode);
// 2806: one service's percentage.
QString servicePercentageSaveParam(int personCp, int cKind, const QString& cs, const QString& percentage,
                                   const QString& userCode);
// The service percentages whose name or code holds the typed text (the whole list for an empty one).
Filter servicePercentageFilter(const QString& typed);

// 2808: one member's display order; 2809: resetting a kind's order. Both after the session prefix.
QString displayOrderParam(const QString& sessionPrefix, const QString& cp, const QString& vo, int cKind);
QString resetDisplayOrderParam(const QString& sessionPrefix, int cKind);

// Starting a new member, or listing service percentages, needs a person and a kind.
enum class PerSubReady { Ready, NoPerson, NoKind };
PerSubReady perSubReady(int personCp, int cKind);
QString noPersonMessage();
// The kind message of the insert; the service percentages' one ends in two blanks.
QString noKindMessage(bool servicePercentages);

// The questions and messages of the dialog.
QString perSubUpdateQuestion();
QString perSubInsertQuestion();
QString perSubDeleteQuestion(const QString& cp);
QString resetOrderQuestion();
QString saveOrderQuestion();
QString percentagesSavedMessage();

} // namespace kv
