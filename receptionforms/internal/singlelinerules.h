#pragma once

#include "core/base/money.h"
#include "core/data/dataset.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kv {

class IniFile;

// What the single-line reception window decides, apart from its widgets: its
// switches, the parameter texts of its operations, the line's pricing and
// money rule and the field rights.

// ---- the line row

// The 48 columns of the row being entered (and of nothing else).
void addSingleLineFields(DataSet& row);
// The thirteen money columns of the list that show grouped.
const QStringList& singleLineListMoneyFields();
// The 38 columns a double click copies from a listed line into the row, in order.
const QStringList& singleLineCopiedFields();

// ---- the window's switches (_1005_config.ini)

struct SingleLineConfig {
    bool searchEnterNoChange = false;
    bool openEditAfterFastInsert = false;
    bool rapidEnter = false;
    int defaultCPay = 0;
    int defaultCBnk = 0;
    bool repeatLastInsert = false;
    bool insuraFromPerson = false;
    QString caption = QStringLiteral("Reception");
    bool pageShown[11] = {true, true, true, true, true, true, true, true, true, true, true};
    QString pageCaption[11];
    bool rightPageShown[4] = {true, true, true, true};
    QStringList hiddenPanels;
    bool defaultPersonList = true;
    bool printAfterSave = false;
    bool filterServiceForCategory = false;
    int timerMs = 0; // 0: the refresh timer stays off
    bool quadrantsShown = true;
    bool sdateShown = true;
    bool lnumShown = true;
    bool kindShown = true;
    bool ncsShown = true;
    bool fileFound = false;
};
// The defaults, then the file's keys when `ini` is given.
SingleLineConfig readSingleLineConfig(const IniFile* ini);
// The refresh interval: seconds × 1000 when that is above 3000 ms, else 0.
int singleLineTimerMs(int seconds);
// The panels that show the line's money: hidden for a user without 8211.
const QStringList& singleLineMoneyPanels();

// ---- parameter texts

// 2600, 2605: prefix,'cp'. 2591 for a person: prefix,'cp',''.
QString personParam(const QString& prefix, int cp);
QString personSumParam(const QString& prefix, int cp);
// 2604 and 2591 for the operator's day: prefix,'','<date>'.
QString dayParam(const QString& prefix, const QString& serverDate);
// 2588, 2589: prefix,'from','to'.
QString rangeParam(const QString& prefix, const QString& from, const QString& to);
// 2570, 2573 … 2579: prefix,'cp','','','from','to'.
QString listPageParam(const QString& prefix, int cp, const QString& from, const QString& to);
// The default person list's picks: 2600 and 2605 'cp','user'; 2591 'cp','','user'.
QString defaultPickParam(int cp, const QString& user);
QString defaultPickSumParam(int cp, const QString& user);
// 2674: the row's ten tariff values and the user.
QString tariffParam(DataSet& row, const QString& user);
// 2670: the line (0 for a new one), 37 row values and the user: 39 values.
QString checkParam(DataSet& row, qint64 idToEdit, const QString& user);
// 2601: prefix and 41 row values (48); 2603: prefix, the line and the 41 (49).
QString insertParam(const QString& prefix, DataSet& row);
QString updateParam(const QString& prefix, qint64 idToEdit, DataSet& row);

// ---- pricing

// An amount text of the row or of a server answer: "," dropped, "/" read as ".";
// a blank or unreadable text counts 0.
Money lineAmount(const QString& text);
// The tariff's per-unit amounts times the count; a tariff a_cost of 0 or less
// keeps the row's amounts (the shares' percentages are copied in every case).
// Returns false when the answer is no tariff at all.
bool applyTariff(DataSet& row, DataSet& tariff);
// a_cost := a_price × onum; a_person := a_cost − a_insura; cost := a_cost −
// the shares and discounts + a_differ − a_tax.
void computeLineMoney(DataSet& row);
// The percentage a percentage edit holds: only a whole number counts.
bool wholePercent(const QString& text, double* percent);
enum class PercentEdit { Discount, Tax, Person };
// Applies a percentage of a_cost; nothing when a_cost is 0.
void applyPercent(DataSet& row, PercentEdit kind, double percent);
// Entering the payment of a new line of the server date with nothing paid yet proposes the payable amount.
bool proposesPayment(DataSet& row, bool editingExisting, const QString& serverDate);

// ---- field rights

// Each code and the controls it unlocks, in the order they are applied.
const QList<QPair<int, QStringList>>& singleLineFieldRights();

// ---- searches

Filter serviceSearchFilter(const QString& typed, int selectedCc, int selectedCcs);
Filter serviceComboFilter(int cc, int ccs);
// The selectable-services list: the name typed and, when the box asks for it,
// the chosen category. Without a category the box keeps the filter it had.
struct SelectableFilter {
    bool keep = false; // the filter stays as it was (and on)
    Filter filter;
};
SelectableFilter selectableServicesFilter(const QString& typed, bool byCategory, int cc, int ccs);

} // namespace kv
