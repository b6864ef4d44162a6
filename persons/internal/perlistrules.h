#pragma once

#include <QString>
#include <QStringList>

namespace kv {

// What the person list decides, without a window. Typed text travels only as
// a quoted value of the parameter text.

// 2468: the free-text list; `all` asks for every person.
QString freeTextSearchParam(const QString& typed, bool all, const QString& userCode);

// The six field boxes of the search by fields, as typed.
struct PersonFieldSearch {
    QString number, nid, insuraNum, fname, lname, father;
};
// 3302: the six trimmed texts, the insurer code (empty when none), the user code.
QString fieldSearchParam(const PersonFieldSearch& fields, const QString& cInsura, const QString& userCode);

// 2469: deleting a person, in the session-prefix layout.
QString deletePersonParam(const QString& sessionPrefix, const QString& cp);
QString deletePersonQuestion(const QString& cp, const QString& np);

// 2473: giving the row's person a file number; 2490: a new number for a just-registered person.
QString assignNumberParam(const QString& cp, const QString& number, const QString& userCode);
QString assignNumberQuestion(const QString& cp, const QString& np, const QString& number);
QString newNumberParam(int selectedCp, const QString& userCode);

// The file-number proposals: the highest number in use (2475) proposes the
// next one when it is above 0, otherwise the box keeps `current`; the lowest
// (1551) always proposes the one below it.
QString proposedMaxNumber(int highestInUse, const QString& current);
QString proposedMinNumber(int lowestInUse);

// The question of the "new user" command for a person.
QString personNewUserQuestion(const QString& np);

// Messages of the list.
QString newNumberMessage(const QString& number);
QString duplicateNumberMessage();
QString fillNumberMessage();

// The refresh timer from the option file's seconds: on only above 3 seconds.
struct RefreshPeriod {
    int intervalMs = 1000;
    bool active = false;
};
RefreshPeriod refreshTimerFromSeconds(int seconds);

// The list's report templates (folder FR/Person): List 1 to 4, and 5 the bar codes.
QString personListTemplate(int slot);

// Importing persons from a workbook (3321): the question, the log line, the
// parameter (the session prefix, then the workbook's JSON text as one value
// with every CR LF pair removed) and the count of stored persons.
QString importPersonsLogLine();
QString importPersonsQuestion();
QString importPersonsParam(const QString& sessionPrefix, const QString& json);
QString importedCountMessage(int stored);

} // namespace kv
