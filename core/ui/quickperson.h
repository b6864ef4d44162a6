#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

class DataSet;

// 2467: the quick person search by free text ('text','20','user'), at most 20 rows.
QString quickSearchParam(const QString& typed, const QString& userCode);
// Runs the quick search into the table. A blank text sends nothing (false).
bool quickPersonSearch(DataSet& persons, const QString& typed);

// A person typed into a search box as "first last father [mobile [national code]]".
struct QuickPersonParts {
    QString fname;
    QString lname;
    QString father;
    QString mobil; // empty when not typed
    QString nid;   // the whole rest of the text, blanks inside kept; empty when not typed
    // The full name sent with the parts: first and last name with one blank between.
    QString np() const { return fname + QLatin1Char(' ') + lname; }
};

// What parsing a search text came to: the parts, or the message that refuses it.
struct QuickPersonParse {
    std::optional<QuickPersonParts> parts;
    QString refusal;
};

// Splits the text at blanks (any number of them) into the five parts. One word
// or two are refused: first, last and father's name are required.
QuickPersonParse parseQuickPerson(const QString& text);

// The parameter texts of the quick add (2465: 47 values in the user-last layout),
// of its short form (4313: 8 values) and of the automatic settlement (2653).
QString quickPersonParam(const QuickPersonParts& parts);
QString quickPersonShortParam(const QuickPersonParts& parts);
QString automaticSettlementParam(const QString& cp);

// The question a window asks before it adds the typed person: the search text
// with every blank widened to eight blanks.
QString quickPersonQuestion(const QString& searchText);
// The confirmation of the short form, listing the five parts.
QString quickPersonConfirmQuestion(const QuickPersonParts& parts);

// Adds the person of the search text with operation 2465. The new person's
// code (above 0), or 0 or less when the text was refused (its message shown,
// nothing sent) or the server refused (the gateway showed why).
int Insert_Person_Fast_From_Text(const QString& text);
// The short form (operation 4313) after a confirmation that lists the parts;
// 0 when the user answers No.
int Insert_Person_Fast_From_Text_Confirm(const QString& text);

// Settles the person's open reception rows against the deposits (operation
// 2653). Its result: the number of items settled when above 0 (then shown).
// Every run is followed by settlementNotice().settled(cp), so that an open
// reception desk reloads the person's rows.
int Run_Automatic_Settlement(const QString& cp);

class SettlementNotice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void settled(const QString& cp);
};
SettlementNotice& settlementNotice();

// The quick add as every person search box offers it for a name it did not
// find: nothing without the permission (2465, or 4313 for the short form),
// then the question, then the add. The new person's code, or 0.
enum class QuickPersonForm { Full, Short };
int offerQuickPersonAdd(const QString& searchText, QuickPersonForm form = QuickPersonForm::Full);

} // namespace kv
