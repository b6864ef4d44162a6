#pragma once

#include <QString>
#include <QStringList>

namespace kv {

class DataSet;
struct LoginSession;

// ---- service restriction rules

// The twelve fields that name a rule, in the order every rule operation sends them.
const QStringList& restrictionKeyFields();
// The fifteen values a write sends after the key, in their order.
const QStringList& restrictionDataFields();

// One field of a rule as the server reads it: flags as "-1" or "0", "," group
// marks removed from the amount, "." as the decimal mark of the amount and the
// four percentages, every other value as it stands.
QString restrictionValue(const QString& field, const QString& text);
// The twelve key values of the current record of `rule`.
QStringList restrictionKey(const DataSet& rule);

// 4709 (search) and 4701 (the list after a write): the server date twice, then the key.
QString restrictionListParam(const QString& serverDate, const DataSet& rule, const LoginSession& session);
// 4709 for one person's rules: the server date twice, the person and eleven empty values.
QString restrictionPersonParam(const QString& serverDate, int cp, const LoginSession& session);
// 4703 (new rule) and 4705 (edited rule): the key, then the fifteen values.
QString restrictionWriteParam(const DataSet& rule, const LoginSession& session);
// 4707: the key of the listed rule.
QString restrictionDeleteParam(const DataSet& listed, const LoginSession& session);
// 4711: two empty dates, the person and eleven empty values.
QString restrictionUsageParam(int cp, const LoginSession& session);

// Whether the next save inserts or updates, and what the buttons allow.
struct RestrictionEditing {
    bool updateMode = false;
    bool editing = false; // BB_Save on, BB_Insert and BB_update off

    void startInsert() { updateMode = false, editing = true; }
    void startUpdate() { updateMode = true, editing = true; }
    int saveOperation() const { return updateMode ? 4705 : 4703; }
    // A save or delete the server accepted; an update in progress stays one.
    void done() { editing = false; }
};

// The form's caption for a person chosen before it opened; empty for none.
QString restrictionCaption(int cp, const QString& np);

extern const QString restrictionUpdateQuestion;
extern const QString restrictionInsertQuestion;
extern const QString restrictionDeleteQuestion;
extern const QString restrictionUpdated;
extern const QString restrictionInserted;
extern const QString restrictionDeleted;

} // namespace kv
