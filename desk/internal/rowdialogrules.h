#pragma once

#include <QString>
#include <optional>

namespace kv {

struct LoginSession;

// What the row dialogs send about the desk's row.
struct RowDialogKeys {
    int cp = 0;
    int idHdr = 0;
    int idReception = 0;
};

// A discount computed from a percentage of the base: both whole numbers (the
// base may carry "," separators), the product rounded half to even to four
// decimals and written without trailing zeros. Nothing when either is no whole number.
std::optional<QString> discountFromPercent(const QString& base, const QString& percent);

// 3661 / 3662: the prefix, person, header, row, the three amounts without ",",
// the server date, the trimmed description, the store mode (16 values).
QString discountParam(const LoginSession& s, const RowDialogKeys& k, const QString& a1, const QString& a2,
                      const QString& a3, const QString& serverDate, const QString& descr, int mode);
// 3667 / 3668 (14 values).
QString differParam(const LoginSession& s, const RowDialogKeys& k, const QString& amount, const QString& serverDate,
                    const QString& descr, int mode);
// 3669 / 3670: the four trimmed percentages with "/" as "." (15 values).
QString percentageParam(const LoginSession& s, const RowDialogKeys& k, const QString& expert,
                        const QString& expertSer, const QString& technician, const QString& technicianSer,
                        const QString& descr);
// A percentage as the dialog first shows it: the shortest form (35, 12.5).
QString percentageText(double value);

} // namespace kv
