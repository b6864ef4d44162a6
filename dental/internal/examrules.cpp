/*
 * Builds the parameter text that the examination screens send to the server, and checks their
 * input first. The intake record is described by one list of column entries, built once. That list
 * gives each column's control name and the order in which intakeValues reads the header table's
 * current row. Session, check-up and questionnaire data are flattened the same way, with "/"
 * turned into "." in typed numbers. The document helpers build template masks, list matching
 * templates, form working-copy paths, check stored names and fetched hex text, and turn the person
 * search box into a filter.
 */
#include "dental/internal/examrules.h"

#include "core/base/text.h"
#include "core/net/spparam.h"
#include "core/session/imageserver.h"

#include <QDir>
#include <QRegularExpression>

namespace kv {

bool examFlag(const QString& text) {
    // Empty text reads as false, so an unset flag column becomes "0" in examAnswersText and
    // checkupValues.
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    return c == u'T' || c == u't' || c == u'Y' || c == u'y';
}

// ---------------------------------------------------------------- intake header

namespace {

// The order of the add calls is the order of the sent values, so inserting a column here shifts
// every later value. The calls below give 114 entries: 3, then 25 earlier-treatment columns, then
// the check groups, text fields, level grid and check-up columns.
QList<IntakeColumn> buildIntakeColumns() {
    QList<IntakeColumn> out;
    // Columns default to width 255; only sdate (10) and the free-text fields md and et (200) pass
    // their own.
    auto add = [&out](const QString& field, FieldType type, IntakeControl control, const QString& caption = {},
                      const QString& group = {}, int size = 255) {
        out.append(IntakeColumn{field, type, size, control, caption, group});
    };
    add(QStringLiteral("cp"), FieldType::Integer, IntakeControl::None);
    add(QStringLiteral("sdate"), FieldType::Text, IntakeControl::Date, QStringLiteral("تاریخ "), {}, 10);
    add(QStringLiteral("c_kind"), FieldType::Integer, IntakeControl::Kind, QStringLiteral("وضعیت"));

    const QString earlier = QStringLiteral("earlier");
    const QString treatments[] = {QStringLiteral("گفتار درمانی"), QStringLiteral("روانپزشک"),
                                  QStringLiteral("روانشناس"), QStringLiteral("مغز و اعصاب"),
                                  QStringLiteral("گوش و حلق")};
    // Each row gives one check column and four number columns. For example, row 2 gives f21, a
    // check box with the second caption, then f22 to f25.
    for (int row = 1; row <= 5; ++row) {
        add(QStringLiteral("f%1").arg(row) + QLatin1Char('1'), FieldType::Boolean, IntakeControl::Check, treatments[row - 1], earlier);
        for (int c = 2; c <= 5; ++c)
            add(QStringLiteral("f%1%2").arg(row).arg(c), FieldType::Integer, IntakeControl::Number, {}, earlier);
    }
    // Numbers consecutive t fields from first: captioned ones get check boxes, and the silent ones
    // that follow get no control and no caption. For example, checks(101, seven captions, group,
    // 1) gives t101 to t107 as check boxes and t108 without a control.
    auto checks = [&add](int first, const QStringList& captions, const QString& group, int silent = 0) {
        int n = first;
        for (const QString& caption : captions)
            add(QStringLiteral("t%1").arg(n++), FieldType::Boolean, IntakeControl::Check, caption, group);
        for (int i = 0; i < silent; ++i)
            add(QStringLiteral("t%1").arg(n++), FieldType::Boolean, IntakeControl::None, {}, group);
    };
    checks(61,
           {QStringLiteral("اعصاب و روان"), QStringLiteral("وسواس فکری"), QStringLiteral("اضطراب"),
            QStringLiteral("افسردگی"), QStringLiteral("بدبینی"), QStringLiteral("سایر")},
           QStringLiteral("سابقه\n بیماری های روانی"));
    add(QStringLiteral("md"), FieldType::Text, IntakeControl::Text, QStringLiteral("مصرف داروهای خاص"), {}, 200);
    checks(71,
           {QStringLiteral("ناخن جویدن"), QStringLiteral("شب ادراری"), QStringLiteral("عصبانیت"),
            QStringLiteral("ترس")},
           QStringLiteral("کودکان"));
    checks(81,
           {QStringLiteral("حنجره"), QStringLiteral("گلو"), QStringLiteral("لوزه"), QStringLiteral("تنفس"),
            QStringLiteral("زبان"), QStringLiteral("فک"), QStringLiteral("لب"), QStringLiteral("بینی"),
            QStringLiteral("گوش")},
           QStringLiteral("اختلال در اعضای \nمرتبط با گفتار"));
    checks(91,
           {QStringLiteral("تصادف"), QStringLiteral("تشنج"), QStringLiteral("سوختگی صورت و گلو "),
            QStringLiteral("اعضای مرتبط با گفتار"), QStringLiteral("مغزی"), QStringLiteral("عقب ماندگی ذهنی"),
            QStringLiteral("سکته مغزی")},
           QStringLiteral("سابقه آسیب ها \nو بیماری جنسی"));
    checks(101,
           {QStringLiteral("سایت"), QStringLiteral("اینستاگرام"), QStringLiteral("تلگرام"), QStringLiteral("دوستان"),
            QStringLiteral("تلویزیون"), QStringLiteral("رسانه"), QStringLiteral("و.....")},
           QStringLiteral("معرف شما"), 1);
    checks(111,
           {QStringLiteral("شغلی"), QStringLiteral("تحصیلی"), QStringLiteral("خانوادگی"),
            QStringLiteral("شکوفایی استعدادها"), QStringLiteral("اعتماد به نفس"), QStringLiteral("روابط  اجتماعی"),
            QStringLiteral("تفکر مثبت"), QStringLiteral("ازدواج")},
           QStringLiteral("اسیب های ناشی از لکنت"));
    add(QStringLiteral("et"), FieldType::Text, IntakeControl::Text, QStringLiteral("علت ترس"), {}, 200);
    checks(121,
           {QStringLiteral("Stuttering"), QStringLiteral("To nic"), QStringLiteral("Colonic"),
            QStringLiteral("تکرار کلمه"), QStringLiteral("کشیده گویی")},
           QStringLiteral("نوع اختلال رفتاری"), 3);
    // The names join the level and the column: level 13 with c = 1 gives "t131". So the grid fills
    // t131 to t139, t141 to t149 and t151 to t159, and none of these clash with t121 to t128
    // above.
    for (int level : {13, 14, 15})
        for (int c = 1; c <= 9; ++c)
            add(QStringLiteral("t%1%2").arg(level).arg(c), FieldType::Boolean, IntakeControl::Check, {},
                QStringLiteral("سطح لکنت"));
    checks(161,
           {QStringLiteral("جلسات درمان گروهی , فردی , مشاوره خانواده بصورت فشرده"),
            QStringLiteral("مشکل روان خوانی"), QStringLiteral("mentally retarded")},
           QStringLiteral("other"), 1);
    add(QStringLiteral("f17_1"), FieldType::Integer, IntakeControl::Number,
        QStringLiteral("چک اپ  اول سه ماه بعد    پیشرفت "), QStringLiteral("checkup"));
    add(QStringLiteral("f18_1"), FieldType::Integer, IntakeControl::Number,
        QStringLiteral("چک اپ دوم شش ماه بعد   پیشرفت"), QStringLiteral("checkup"));
    add(QStringLiteral("f19_1"), FieldType::Integer, IntakeControl::Number,
        QStringLiteral("چک اپ سوم یکسال بعد   پیشرفت"), QStringLiteral("checkup"));
    return out;
}

} // namespace

// A function-local static, built on the first call with the thread-safe initialisation C++
// guarantees. Every caller shares this one list, and references to it stay valid for the whole
// run.
const QList<IntakeColumn>& intakeColumns() {
    static const QList<IntakeColumn> columns = buildIntakeColumns();
    return columns;
}

// The prefix follows the control kind, and Date, Number and Text all share "DBE_". For example,
// check column t61 gives "DBCB_t61".
QString intakeControlName(const IntakeColumn& column) {
    switch (column.control) {
    case IntakeControl::None:
        return {};
    case IntakeControl::Kind:
        return QStringLiteral("DBRG_") + column.field;
    case IntakeControl::Check:
        return QStringLiteral("DBCB_") + column.field;
    case IntakeControl::Date:
    case IntakeControl::Number:
    case IntakeControl::Text:
        return QStringLiteral("DBE_") + column.field;
    }
    // Reached only for a control value outside the enumerators.
    return {};
}

// Yields exactly one value per column, in intakeColumns order. An inactive or empty table, or a
// field the table lacks, leaves an empty string in that slot, so the list always holds 114
// entries.
QStringList intakeValues(const DataSet& header) {
    QStringList out;
    const bool row = header.isActive() && !header.isEmpty();
    for (const IntakeColumn& c : intakeColumns()) {
        const int index = header.fieldIndex(c.field);
        out << (row && index >= 0 ? header.value(index) : QString());
    }
    return out;
}

QString intakeInsertParam(const QStringList& values, const QString& userCode) {
    return spParam(values + QStringList{userCode});
}

// Slot 0 holds cp, the first column, and the key replaces it. An empty list stays empty, so the
// parameter then carries only the user code.
QString intakeUpdateParam(const QString& key, const QStringList& values, const QString& userCode) {
    QStringList v = values;
    if (!v.isEmpty())
        v[0] = key;
    return spParam(v + QStringList{userCode});
}

// ---------------------------------------------------------------- sessions

QString sessionNumber(const QString& typed) {
    // Works on a copy and replaces every slash: "2/5" gives "2.5", and "1/2/3" gives "1.2.3".
    QString t = typed;
    return t.replace(QLatin1Char('/'), QLatin1Char('.'));
}

QString sessionInsertParam(const QString& id_hdr, const QString& cp, const SessionValues& v, const QString& userCode) {
    return spParam({id_hdr, cp, v.sdate, v.treat, sessionNumber(v.tp), v.skill, sessionNumber(v.sp), userCode});
}

// Sends seven values: cp is left out, and id_itm stands where id_hdr and cp stand on insert.
QString sessionUpdateParam(const QString& id_itm, const SessionValues& v, const QString& userCode) {
    return spParam({id_itm, v.sdate, v.treat, sessionNumber(v.tp), v.skill, sessionNumber(v.sp), userCode});
}

// ---------------------------------------------------------------- questionnaire

namespace {

// A field the table lacks gives an empty string instead of failing, so the answer text still has a
// slot for it.
QString cellOf(const DataSet& t, int row, const char* field) {
    const int column = t.fieldIndex(QString::fromLatin1(field));
    return column < 0 ? QString() : t.valueAt(row, column);
}

} // namespace

// Worked example: a row with id_itm 5, id_hdr 2, vo 1, c_q 9, v_from "1/5", v_to "3", v_yes
// "True", v_no "False", v_txt "x" and an empty c_com gives "5,2,1,9,1.5,3,-1,0,x,,&". A second row
// is joined after a further ",". An inactive table gives empty text.
QString examAnswersText(const DataSet& answers) {
    if (!answers.isActive())
        return {};
    QStringList rows;
    for (int row = 0, n = answers.recordCount(); row < n; ++row) {
        QString text;
        auto put = [&text](const QString& value) { text += value + QLatin1Char(','); };
        for (const char* f : {"id_itm", "id_hdr", "vo", "c_q"})
            put(cellOf(answers, row, f));
        put(sessionNumber(cellOf(answers, row, "v_from")));
        put(sessionNumber(cellOf(answers, row, "v_to")));
        put(examFlag(cellOf(answers, row, "v_yes")) ? QStringLiteral("-1") : QStringLiteral("0"));
        put(examFlag(cellOf(answers, row, "v_no")) ? QStringLiteral("-1") : QStringLiteral("0"));
        put(cellOf(answers, row, "v_txt"));
        put(cellOf(answers, row, "c_com"));
        rows << text + QLatin1Char('&');
    }
    return rows.join(QLatin1Char(','));
}

QString examAnswersRefusal(const DataSet& answers) {
    if (!answers.isActive())
        return {};
    for (int row = 0, n = answers.recordCount(); row < n; ++row) {
        const QString txt = cellOf(answers, row, "v_txt");
        // A comma or "&" inside v_txt would be read as a field or row break in examAnswersText, so
        // the first such row stops the check. Its message holds the fixed text, the question's n_q
        // and the offending answer, separated by "\n\r".
        if (txt.contains(QLatin1Char(',')) || txt.contains(QLatin1Char('&')))
            return QStringLiteral(" در پاسخ «سایر» نویسه های , و & پذیرفته نیست \n\r") + cellOf(answers, row, "n_q") +
                   QStringLiteral("\n\r") + txt;
    }
    return {};
}

// ---------------------------------------------------------------- documents

QString examTemplateMask(const QString& searchText) {
    // The search text is trimmed first, so "  ab " gives "*ab*.DOCX" and blank text gives
    // "*.DOCX".
    const QString t = trimmedText(searchText);
    return t.isEmpty() ? QStringLiteral("*.DOCX") : QStringLiteral("*") + t + QStringLiteral("*.DOCX");
}

QStringList examTemplates(const QString& folder, const QString& mask) {
    // The conversion is unanchored, so the test below requires the match to start at 0 and cover
    // the whole name. Otherwise "x.DOCX.bak" would pass. Matching ignores case, so "a.docx" fits
    // "*.DOCX".
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(
                                         mask, QRegularExpression::UnanchoredWildcardConversion),
                                     QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    // Only files are listed, sorted by name with case ignored, and that order is kept in the
    // result.
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : files) {
        const auto m = pattern.match(name);
        if (m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == name.size())
            out << name;
    }
    return out;
}

QString examWorkingCopyPath(const QString& examFolder, qint64 cp, const QString& stamp, const QString& fileName) {
    // For example, folder "/e", cp 12, stamp "s" and name "a.docx" give "/e/TP/12_s_a.docx".
    return examFolder + QStringLiteral("/TP/") + QString::number(cp) + QLatin1Char('_') + stamp + QLatin1Char('_') +
           fileName;
}

bool isExamDocumentName(const QString& nfile) {
    // ".docx" is five characters, so size > 5 demands at least one character before the extension.
    return isPlainFileName(nfile) && nfile.size() > 5 && nfile.endsWith(QLatin1String(".docx"), Qt::CaseInsensitive);
}

bool isExamDocumentText(const QString& text) {
    // An odd length cannot be made of whole two-digit bytes, and empty text is refused, so a
    // passing text holds at least one byte.
    if (text.isEmpty() || text.size() % 2 != 0)
        return false;
    for (const QChar c : text)
        if (!c.isDigit() && !(c >= u'A' && c <= u'F') && !(c >= u'a' && c <= u'f'))
            return false;
    return true;
}

Filter examPersonFilter(const QString& text) {
    const QString t = trimmedText(text);
    bool number = false;
    // Example: "123" parses and is shorter than ten characters, so it matches cp = 123 or num =
    // 123. "-5" also parses. Blank text fails to parse and takes the contains branch.
    t.toInt(&number);
    if (number && t.size() < 10)
        return Filter::eq(QStringLiteral("cp"), t) || Filter::eq(QStringLiteral("num"), t);
    Filter f;
    bool first = true;
    for (const char* field : {"np", "father", "nid", "unid", "mobil", "num"}) {
        const Filter leaf = Filter::contains(QLatin1String(field), t);
        // The first leaf seeds f, so the default-constructed Filter never takes part in an OR.
        f = first ? leaf : (f || leaf);
        first = false;
    }
    return f;
}

// ---------------------------------------------------------------- check-up

QStringList checkupValues(const DataSet& record, const QString& userCode) {
    auto v = [&record](const char* field) {
        const int column = record.fieldIndex(QString::fromLatin1(field));
        // A missing field, an inactive table or an empty table gives an empty string.
        return column < 0 || !record.isActive() || record.isEmpty() ? QString() : record.value(column);
    };
    // Text beginning with T/t/Y/y, or exactly "1" or "-1", counts as referred and is sent as "-1".
    // Anything else, including an empty value, is sent as "0".
    const QString referred = examFlag(v("referred")) || v("referred") == QLatin1String("1") ||
                                     v("referred") == QLatin1String("-1")
                                 ? QStringLiteral("-1")
                                 : QStringLiteral("0");
    // There are thirteen values in a fixed order, and the eighth is always the constant "0".
    // Reordering this list changes what each position means on the server.
    return {v("sdate"), v("cp"),     v("cp_exp"), v("cp_tec"),  v("c_rfr"),    v("c_dia"), referred,
            QStringLiteral("0"), v("descr"), v("ext_id"), v("c_shift"), v("c_branch"), userCode};
}

QString checkupInsertParam(const DataSet& record, const QString& userCode) {
    return spParam(checkupValues(record, userCode));
}

QString checkupUpdateParam(const QString& id_checkup, const DataSet& record, const QString& userCode) {
    // The key goes first, making fourteen values.
    return spParam(QStringList{id_checkup} + checkupValues(record, userCode));
}

} // namespace kv
