/*
 * Turns text into barcode geometry: Code 128 text becomes a list of bar and space widths, and QR
 * text becomes a square of dark-module flags made by libqrencode. code128Widths walks the text and
 * picks code set A, B or C at each position. It adds start or switch symbols only when the set
 * changes, then a check symbol and the stop code, and finally expands every symbol into digit
 * widths from the pattern table. code128Bars and qrBars then scale those results into rectangles
 * that fill a box of the requested size.
 */
#include "core/report/reportbarcode.h"

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace kv {

namespace {

// The 106 symbols and the stop code: the widths of bar, space, bar, space, bar, space (, bar).
const char* const code128Patterns[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int startA = 103;
constexpr int startB = 104;
constexpr int startC = 105;
constexpr int codeA = 101;
constexpr int codeB = 100;
constexpr int codeC = 99;
constexpr int stopCode = 106;

// Counts the ASCII digits in a row starting at `from`; 0 when `from` is at the end or not on a
// digit.
int digitRun(const QString& text, qsizetype from) {
    int n = 0;
    while (from + n < text.size() && text[from + n] >= QLatin1Char('0') && text[from + n] <= QLatin1Char('9'))
        ++n;
    return n;
}

// The symbol of a character in code set A or B; -1 when that set lacks it.
int symbolOf(QChar c, QChar set) {
    // Example: 'A' (65) gives 33 in both sets; a tab (9) gives 73 in set A but -1 in set B, so
    // control characters force set A.
    const ushort u = c.unicode();
    if (set == QLatin1Char('A')) {
        if (u < 32)
            return u + 64;
        if (u < 96)
            return u - 32;
        return -1;
    }
    if (u >= 32 && u < 128)
        return u - 32;
    return -1;
}

} // namespace

QList<int> code128Widths(const QString& text, QChar forced) {
    if (text.isEmpty())
        return {};
    QList<int> symbols;
    QChar set;
    qsizetype i = 0;
    // `set` stays null until the first symbol, so the first call emits a start code and later
    // calls emit a switch code only when the set really changes.
    auto switchTo = [&](QChar to) {
        if (set.isNull())
            symbols.append(to == QLatin1Char('A') ? startA : to == QLatin1Char('B') ? startB : startC);
        else if (set != to)
            symbols.append(to == QLatin1Char('A') ? codeA : to == QLatin1Char('B') ? codeB : codeC);
        set = to;
    };
    while (i < text.size()) {
        const int digits = digitRun(text, i);
        QChar want = forced;
        if (want.isNull()) {
            // Digits go in pairs in code set C where that makes the symbol shorter.
            const bool atEdge = i == 0 || i + digits == text.size();
            // Examples: "12345678" is all digits and even, so it goes to C; in "AB1234" the run of
            // 4 ends the text, so it goes to C; in "A1234B" the same run sits in the middle and
            // stays in B; a middle run needs 6 digits.
            if (digits >= (atEdge ? 4 : 6) || (digits == text.size() && digits % 2 == 0))
                want = QLatin1Char('C');
            else
                want = symbolOf(text[i], QLatin1Char('B')) >= 0 ? QLatin1Char('B') : QLatin1Char('A');
        }
        if (want == QLatin1Char('C')) {
            // Set C takes only pairs. A single digit is an error when C was forced; otherwise it
            // falls back to B, which holds every digit.
            if (digits < 2) {
                if (!forced.isNull())
                    return {};
                want = QLatin1Char('B');
            } else {
                switchTo(want);
                // An odd run packs only its pairs: for "12345", "12" and "34" go into C, and the
                // loop then re-examines "5" alone, which falls back to B.
                const int pairs = digits / 2;
                for (int p = 0; p < pairs; ++p, i += 2)
                    symbols.append(text.mid(i, 2).toInt());
                continue;
            }
        }
        const int symbol = symbolOf(text[i], want);
        if (symbol < 0)
            return {};
        switchTo(want);
        symbols.append(symbol);
        ++i;
    }
    // The start symbol has weight 1 and each later symbol is weighted by its position. Example:
    // [104, 33] gives 104 + 33 = 137, and 137 % 103 = 34.
    int check = symbols[0];
    for (qsizetype k = 1; k < symbols.size(); ++k)
        check += int(k) * symbols[k];
    symbols.append(check % 103);
    symbols.append(stopCode);
    QList<int> widths;
    // Widths alternate bar, space, bar…, so even places stay bars across symbol boundaries.
    for (int s : symbols)
        for (const char* p = code128Patterns[s]; *p; ++p)
            widths.append(*p - '0');
    return widths;
}

QList<bool> qrModules(const QString& text, const QString& level, int& size) {
    // Reset first so that callers see 0 on every early return.
    size = 0;
    // The level is matched by its last character after trimming and upper-casing, so " h" means H;
    // anything else, empty included, means M.
    const QString l = level.trimmed().toUpper();
    const QRecLevel ec = l.endsWith(QLatin1Char('L'))   ? QR_ECLEVEL_L
                         : l.endsWith(QLatin1Char('Q')) ? QR_ECLEVEL_Q
                         : l.endsWith(QLatin1Char('H')) ? QR_ECLEVEL_H
                                                        : QR_ECLEVEL_M;
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library choose the smallest symbol that fits; the deleter frees the
    // symbol on every return path.
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, ec),
        QRcode_free);
    if (!code)
        return {};
    size = code->width;
    QList<bool> modules(qsizetype(size) * size);
    for (qsizetype k = 0; k < modules.size(); ++k)
        modules[k] = code->data[k] & 1;
    return modules;
}

QList<QRectF> code128Bars(const QList<int>& widths, double width, double height) {
    QList<QRectF> bars;
    int total = 0;
    for (int w : widths)
        total += w;
    if (total == 0)
        return bars;
    // The modules stretch to fill the box: widths summing to 35 in a width of 70 give 2 per
    // module. Odd entries are spaces and only advance x.
    const double module = width / total;
    double x = 0;
    for (qsizetype k = 0; k < widths.size(); ++k) {
        if (k % 2 == 0)
            bars.append(QRectF(x, 0, widths[k] * module, height));
        x += widths[k] * module;
    }
    return bars;
}

QList<QRectF> qrBars(const QList<bool>& modules, int size, double side) {
    QList<QRectF> bars;
    if (size <= 0)
        return bars;
    // Square modules: 21 modules in a side of 42 give 2 each. `modules` must hold size*size flags,
    // row by row.
    const double module = side / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (modules[qsizetype(y) * size + x])
                bars.append(QRectF(x * module, y * module, module, module));
    return bars;
}

} // namespace kv
