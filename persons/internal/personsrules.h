#pragma once

#include "core/net/gateway.h"

#include <QString>

namespace kv {

// What the small person dialogs decide, without a window.

// The sixteen edits of the legacy person editor, as typed.
struct LegacyPersonEdits {
    QString fname, lname, father, np, mobil, tel, fax, nid, unid, eid, email, web, addr1, pocd1, addr2, pocd2;
};
// First and last name, father's name, display name, mobile, telephone, fax,
// national code and guardian's national code must all be filled (trimmed).
bool legacyRequiredFilled(const LegacyPersonEdits& edits);
// The values the legacy writes send: every one trimmed.
PersonDirectValues legacyDirectValues(const LegacyPersonEdits& edits);
// The display name proposed from the names: first name, one blank, last name.
QString proposedDisplayName(const QString& fname, const QString& lname);
QString legacyEditQuestion(const QString& cp, const QString& np);

// Person notes: 2477 the list, 2476 a new note, 2478 a changed note, 2479 a deleted one.
QString notesListParam(int cp);
QString noteInsertParam(int cp, const QString& memoText);
QString noteUpdateParam(const QString& id, const QString& memoText);
QString noteDeleteParam(const QString& id);
QString notesCaption(int cp, const QString& np);

// File numbers per branch: 3311 the list, 3315 a new number (session-prefix layout).
QString branchNumbersParam(int cp);
QString branchNumberSaveParam(int cp, const QString& branch, const QString& number);
QString branchNumbersCaption(int cp, const QString& np);
QString branchNumberQuestion(const QString& np, const QString& branchName);

} // namespace kv
