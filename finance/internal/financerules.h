#pragma once

#include "core/base/money.h"
#include "core/ui/workingrecord.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

class DataSet;

// ---- record modes

// The mode of a window's working record: the key of the row under update and
// the update flag. Updating only while both are set; Insert clears neither.
struct RecordMode {
    int key = 0;
    bool flag = false;
    bool updating() const { return key > 0 && flag; }
    void start(int rowKey) {
        key = rowKey;
        flag = true;
    }
    void clear() {
        key = 0;
        flag = false;
    }
};

// ---- values as sent

// An amount as the server takes it: the plain number without group marks and
// with "." as decimal mark, whatever the locale ("1,250,000" → "1250000",
// "1.5" → "1.5"); a text that is no number goes as typed (trimmed), the server
// refuses it; an empty amount stays empty.
QString amountParam(const QString& text);
// An amount for a confirmation: grouped by three ("1250000" → "1,250,000").
QString amountQuestionText(const QString& text);
// A whole number of up to 64 bits, typed without group marks or decimals.
std::optional<qint64> wholeNumber(const QString& text);
// A balance as a list shows it ("3,000,000,000", "-300", "12.5"): the money it
// holds, nothing when it is not a number.
std::optional<Money> balanceAmount(const QString& text);
// A flag as the server takes it: "-1" when set, else "0".
QString flagParam(const QString& text);
// A day typed into a search box: exactly 10 characters with "/" or "\".
bool isDayText(const QString& trimmed);
// The number a code or key column holds; 0 for an empty or non-numeric text.
qint64 codeNumber(const QString& text);

// ---- row colours

inline const QColor financeYellow{255, 255, 0};
inline const QColor financeSilver{192, 192, 192};

// The deposit list: odd record numbers sky blue; an unconfirmed `confir` cell yellow.
std::optional<QColor> depositListColour(const DataSet& table, int row, int field);
// The default person list: odd record numbers money green; a `remain` cell not "0" yellow.
std::optional<QColor> defaultPersonColour(const DataSet& table, int row, int field);
// The cheque list: the state cells by their text (unconfirmed and returned yellow,
// passed and spent money green).
std::optional<QColor> chequeStateColour(const DataSet& table, int row, int field);
// Instalment lines: loan lines yellow, paid instalments silver.
std::optional<QColor> instalmentColour(const DataSet& table, int row, int field);
// Wallet entries: pure charges money green.
std::optional<QColor> walletColour(const DataSet& table, int row, int field);
// Rows painted sky blue every other row, from the first.
std::optional<QColor> oddRowSkyBlue(const DataSet& table, int row, int field);

} // namespace kv
