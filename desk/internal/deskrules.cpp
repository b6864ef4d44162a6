/*
 * Turns the desk's text columns into flags, amounts, whole numbers and a timer setting, and builds
 * the text parameters of the person search and the report views. It also decides the receptions
 * editor's refusal text, the grid cell colours and the confirmation questions. Every function
 * except fillDeskContext works on its arguments only; fillDeskContext reads the current row of a
 * data set and writes into the caller's context and keys.
 */
#include "desk/internal/deskrules.h"

#include "core/data/dataset.h"
#include "core/net/spparam.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"

#include <limits>

namespace kv {

bool deskFlag(const QString& text) {
    // Only the first character is tested: "Yes" and "t" are true, "no" and "" are false.
    return !text.isEmpty() && QStringLiteral("TtYy").contains(text.at(0));
}

Money deskMoney(const QString& text) {
    try {
        // Every comma is removed, so "1,250,000" reads as 1250000; any exception from the parse
        // gives a zero amount.
        return Money::fromText(QString(text).remove(QLatin1Char(',')));
    } catch (...) {
        return {};
    }
}

int deskInteger(const QString& text) {
    bool ok = false;
    // Surrounding spaces are ignored: " 42 " gives 42, while "4.5" or "abc" give 0.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

ListTimerText listTimerFromText(const QString& text) {
    ListTimerText out;
    bool ok = false;
    const int seconds = text.trimmed().toInt(&ok);
    out.valid = ok;
    // The product is taken in 64 bits so the range check cannot overflow: "30" ticks every 30000
    // ms; "0" and "-5" are valid but stay off; "3000000" is valid, but 3e9 ms exceeds int, so the
    // timer stays off.
    if (ok && seconds > 0 && qint64(seconds) * 1000 <= std::numeric_limits<int>::max())
        out.timer = {true, seconds * 1000};
    return out;
}

bool DeskFieldSearch::anyText() const {
    // A box holding only spaces does not count as text.
    for (const QString* t : {&number, &nid, &insuraNum, &fname, &lname, &father})
        if (!t->trimmed().isEmpty())
            return true;
    return false;
}

QString deskFieldSearchParam(const DeskFieldSearch& f, const QString& cInsura, const QString& userCode) {
    // The order is the layout 3302 expects; the insurer and user code go in untrimmed.
    return spParam({f.number.trimmed(), f.nid.trimmed(), f.insuraNum.trimmed(), f.fname.trimmed(), f.lname.trimmed(),
                    f.father.trimmed(), cInsura, userCode});
}

bool deskSearchHasCriterion(const DeskFieldSearch& f, const QString& cInsura) {
    // An insurer of "0" or a non-number adds no criterion.
    return f.anyText() || deskInteger(cInsura) >= 1;
}

QString editRefusal(const QString& rowDate, const QString& serverDate, bool expertListed, const EditRights& rights) {
    const QString br = QStringLiteral("\n\r");
    QString m;
    // The two refusals are checked independently and appended, so a row failing both gets both
    // texts one after the other.
    if (rowDate != serverDate && !rights.otherDates)
        m += QStringLiteral(" عدم مجوز  اضافه و ویراریش تاریخ غیر جاری ") + br + QStringLiteral("8322") + br +
             QStringLiteral("8352");
    if (!expertListed && rights.ownExperts)
        m += QStringLiteral("  محدودیت ویرایش سایر متخصصین  ") + br + QStringLiteral("1514") + br +
             QStringLiteral("8201");
    return m;
}

void fillDeskContext(DeskContext& c, int& idReception, int& idHdr, int& refRow, const DataSet& detail) {
    // The context is reset first, so values of an earlier row never survive; the three keys are
    // not reset.
    c = DeskContext{};
    if (!detail.isActive() || detail.isEmpty())
        return;
    // A column the table lacks leaves its target as it was: 0 for the context, the previous value
    // for a key.
    auto integer = [&](const char* field, int& target) {
        if (detail.hasField(QString::fromLatin1(field)))
            target = deskInteger(detail.value(QString::fromLatin1(field)));
    };
    if (detail.hasField(u"sdate"))
        c.sdate = detail.value(u"sdate");
    integer("id_reception", idReception);
    integer("id_hdr", idHdr);
    integer("ref_row", refRow);
    integer("cp_expert", c.cp_expert);
    integer("cp_technician", c.cp_technician);
    integer("c_insura", c.c_insura);
    integer("c_insura_sub", c.c_insura_sub);
    integer("cs", c.cs);
    integer("cc", c.cc);
    integer("ccs", c.ccs);
    integer("c_kind", c.c_kind);
    integer("cp_den_lab", c.cp_den_lab);
    integer("c_pay", c.c_pay);
    integer("c_bnk", c.c_bnk);
    integer("ins_cp", c.ins_cp);
    integer("edi_cp", c.edi_cp);
    integer("del_cp", c.del_cp);
}

QString reportParam(const LoginSession& s, const DeskContext& c, int idReception, int idHdr, int refRow, int deskCp) {
    // Six empty values lead, then the 18 numbers in this order, then one empty value and the date,
    // 26 values handed to withPrefix.
    QStringList v(6);
    for (int n : {idReception, idHdr, refRow, deskCp, c.cp_expert, c.cp_technician, c.c_insura, c.c_insura_sub, c.cs,
                  c.cc, c.ccs, c.c_kind, c.cp_den_lab, c.c_pay, c.c_bnk, c.ins_cp, c.edi_cp, c.del_cp})
        v << QString::number(n);
    v << QString() << c.sdate;
    return s.withPrefix(v);
}

QString report3676Param(const LoginSession& s, int deskCp, int refRow) {
    return s.withPrefix({QString::number(deskCp), QString::number(refRow), QStringLiteral("0"), QStringLiteral("0")});
}

QColor detailRowColour(const QString& refRow, const QString& canceled, const QString& idReceptionReturn) {
    // A negative reference counts as even.
    QColor colour = deskInteger(refRow) % 2 == 1 ? moneyGreen : skyBlue;
    if (deskFlag(canceled))
        colour = Qt::red;
    if (deskInteger(idReceptionReturn) > 0)
        colour = QColor(192, 192, 192);
    return colour;
}

bool paymentShort(const QString& cost, const QString& payment) {
    // Both sides go through deskMoney, so an empty payment against cost "1,000" counts as short.
    return deskMoney(payment) < deskMoney(cost);
}

std::optional<QColor> defaultPersonCellColour(const QString& field, const QString& text) {
    // Field names match in any case. remain is compared as text, not as a number: "5" is above "0"
    // and turns yellow, while "-5" sorts before "0" and gets no colour.
    if (field.compare(QLatin1String("remain"), Qt::CaseInsensitive) == 0)
        return QString::compare(text, QLatin1String("0")) > 0 ? std::optional<QColor>(Qt::yellow) : std::nullopt;
    if (field.compare(QLatin1String("today_deposit"), Qt::CaseInsensitive) == 0 ||
        field.compare(QLatin1String("today_payment"), Qt::CaseInsensitive) == 0)
        return text != QLatin1String("0") ? std::optional<QColor>(moneyGreen) : std::nullopt;
    return std::nullopt;
}

QString entryQuestion(const QString& num, const QString& np, bool fromSearchGrid) {
    const QString br = QStringLiteral("\n\r");
    // The question names the operation it sends.
    return QStringLiteral("  ورود  انجام شود  ؟  ") + br + br + num + br + br + np + br + br + QStringLiteral("2348") +
           br + (fromSearchGrid ? br : QString()) + QStringLiteral("   ? ");
}

QString exitQuestion(const QString& num, const QString& np) {
    const QString br = QStringLiteral("\n\r");
    return QStringLiteral("  آیا خروج و اتمام  کار انجام شود  ؟  ") + br + br + num + br + br + np + br + br +
           QStringLiteral("   ? ");
}

QString quickEntryQuestion(const QString& np, int cp) {
    const QString br = QStringLiteral("\n\r");
    // The person's code is printed as a number, followed by three line breaks.
    return QStringLiteral("  ورود  انجام شود  ؟  ") + br + br + np + br + br + QString::number(cp) + br + br + br +
           QStringLiteral("   ? ");
}

} // namespace kv
