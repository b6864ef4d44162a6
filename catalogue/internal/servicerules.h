#pragma once

#include "core/base/money.h"
#include "core/data/dataset.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

struct LoginSession;

// ---- value texts as the server reads them

// A decimal the user typed, with "." as the decimal mark whatever mark was
// typed ("٫", "/" or the locale's) and "," group marks removed; empty stays empty.
QString decimalParamText(const QString& typed);
// A flag as "-1" (set) or "0".
QString flagParamText(const QString& value);
// The service's no_calculation flag: "True", "False", or empty while unset.
QString noCalculationParamText(const QString& value);

// ---- the service catalogue

// The 29 service values of the insert (2741) and update (2742), in their order.
struct ServiceValues {
    QString cs, ns, cost, cost_a;
    QString coef[5];
    QString coefValue[5];
    QString act, iss, lab, no_calculation;
    QString rc, rc1, bc;
    QString cg, cgs, cc, ccs;
    QString nf, ts, c_kind, order_point;
};
// The session prefix, then the 29 values.
QString serviceWriteParam(const ServiceValues& values, const LoginSession& session);

// The rows of the service list that the search shows: the text in ns, cs, bc or
// rc; each classification code above 0 equal; the laboratory condition when
// `labSearch` is on. An empty filter shows every row.
Filter serviceSearchFilter(const QString& text, int cc, int ccs, int cg, int cgs, bool labSearch, bool lab);

// The quadrant code boxes beside the editor: the quadrant digit of each box.
enum class Quadrant { TopLeft, TopRight, BottomRight, BottomLeft };
int quadrantDigit(bool adult, Quadrant quadrant);
// The code shown for one typed character: the rc's first two characters, the
// quadrant digit, the character and the rc's third character. Nothing when the
// rc holds fewer than three characters or the box does not hold exactly one.
std::optional<QString> quadrantCode(const QString& rc, int digit, const QString& typed);

// ---- tariffs and the payable amount

struct TariffAmounts {
    Money a_cost, a_insura, a_insura1, a_insura2, a_discount, a_differ, a_round;
};
struct Payable {
    Money a_person;
    Money cost;
    Money a_round;
};
// How a payable with a fraction of a rial is taken as whole rials before its
// remainder by the rounding base is worked out.
enum class WholeRials {
    Nearest,   // the service window: to the nearest rial, halves to the even one
    WholePart, // the tariff-operations window: the whole-rial part, the fraction dropped
};
// The patient's share and the payable amount, rounded to a multiple of the
// rounding base when the base is a positive multiple of 10 (any other base,
// a text that is not a whole number included, rounds nothing). A rounding
// that is no longer needed is cleared rather than kept.
Payable payableAmount(const TariffAmounts& amounts, const QString& roundingBase,
                      WholeRials whole = WholeRials::Nearest);
// What the rounding base box holds once it loses the focus, and whether the
// refusal message goes with it.
struct RoundingBaseCheck {
    QString text;
    bool refused = false;
};
RoundingBaseCheck checkRoundingBase(const QString& typed);
extern const QString roundingBaseMessage;

// The franchise split of the tariff by the patient's percentage (a whole
// number), each share rounded to four decimals, halves to even. Nothing when
// the split is off or the percentage is empty or not a whole number.
struct FranchiseSplit {
    Money a_person;
    Money a_insura;
};
std::optional<FranchiseSplit> franchiseSplit(const QString& percentText, Money a_cost, bool splitOn);

// The key of a tariff row as texts ("" when not chosen).
struct TariffKey {
    QString cs, c_insura, c_insura_sub, c_kind, cp_expert, cp_den_lab;
};
// At least one of service, insurer, sub-insurer, expert or laboratory is 1 or
// more: a kind alone does not load.
bool tariffLoadAllowed(const TariffKey& filter);
// 2750: the key, then the active switch, then the user code.
QString tariffListParam(const TariffKey& key, const QString& activeSwitch, const LoginSession& session);
// The 13 amounts of a write, in their order.
struct TariffRowAmounts {
    QString cost, a_cost, a_insura, a_person, a_insura1, a_insura2, a_discount, a_differ, a_expert, a_lab,
        a_help, a_round, person_perc;
};
// 2746 and 2747: the key (cs, c_insura, c_insura_sub, cp_expert, cp_den_lab,
// c_kind), the 13 amounts, act and the user code: 21 values.
QString tariffWriteParam(const TariffKey& key, const TariffRowAmounts& amounts, const QString& act,
                         const LoginSession& session);
// 2748
QString tariffDeleteParam(const TariffKey& key, const LoginSession& session);
// 2755
QString tariffAddAllParam(const TariffKey& key, const QString& cc, const QString& ccs,
                          const QString& personPercent, const QString& helpPercent,
                          const LoginSession& session);
// 2756
QString tariffDeleteAllParam(const TariffKey& key, const LoginSession& session);
// The local filter of the loaded tariff rows; empty when nothing is given.
Filter tariffLocalFilter(const QString& text, int cs, int c_insura, int c_insura_sub, int c_kind, int cc,
                         int ccs);

// ---- bulk updates and tariff operations

// The value texts of one row of a bulk update, from the list's texts.
QString bulkServicePricesParam(const DataSet& list, const LoginSession& session); // 3901
QString bulkServiceCodesParam(const DataSet& list, const LoginSession& session);  // 3902
QString bulkTariffRowParam(const DataSet& list, const LoginSession& session);     // 3911
QString bulkTariffCodeParam(const DataSet& list, const LoginSession& session);    // 3903

struct BulkUpdate {
    int operation;
    QString refusal;  // shown without the permission code
    QString question; // asked before the rows are sent
};
const BulkUpdate& bulkUpdate(int operation);
extern const QString bulkUpdateDone;

// The criteria of a tariff operation (tab 5), as texts.
struct OperationCriteria {
    QString fdate, tdate;
    struct Side {
        QString c_insura, c_insura_sub, c_kind, cc, ccs, cs, cp_expert, cp_den_lab, cs_str;
        // the names the summary shows
        QString n_insura, n_insura_sub, n_kind, nc, ncs, np_expert, np_den_lab;
    };
    Side from, to;
    QString coefficient, percentage, increase_percent;
};
// The 26 values of a run: 25 criteria values and the user code.
QString operationRunParam(const OperationCriteria& criteria, const LoginSession& session);
// The summary the run's question shows, each line ended by "\n\r".
QString operationSummary(const OperationCriteria& criteria);

} // namespace kv
