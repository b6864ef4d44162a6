/*
 * Holds the users window's decisions, kept apart from the widgets: one UsersTargets object shared
 * for the run, parameter strings for server operations built on the login session, local filters
 * over text columns, and the texts of the window's questions and captions. The questions join
 * their parts with gap, which puts a blank line between parts, or with lfcr for a single line
 * break.
 */
#include "admin/internal/usersrules.h"

#include "core/session/session.h"

namespace kv {

namespace {

const QString lfcr = QStringLiteral("\n\r");
const QString gap = QStringLiteral("\n\r\n\r");

// Wraps the text in % on both sides so it matches anywhere in the column, e.g. "ali" becomes
// "%ali%".
Filter like(const QString& field, const QString& text) {
    return Filter::like(field, QLatin1Char('%') + text + QLatin1Char('%'));
}

} // namespace

// A function-local static, created on the first call and returned by reference afterwards, so
// every caller shares one set of targets.
UsersTargets& usersTargets() {
    static UsersTargets targets;
    return targets;
}

QString usersParam(const QString& userName, const QString& personCp) {
    return Login_Session().userLast({userName, personCp});
}

QString resetPasswordParam(const QString& cp, const QString& userName) {
    return Login_Session().withPrefix({cp, userName, userName});
}

Filter containsFilter(const QString& field, const QString& text) {
    // Text made only of spaces trims to empty and so gives an empty Filter.
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? Filter() : like(field, trimmed);
}

Filter allPersonFilter(const DataSet& persons, const QString& text) {
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    bool number = false;
    // The parsed value is thrown away; only whether the trimmed text is an integer matters.
    typed.toLongLong(&number);
    Filter filter;
    // The first part found becomes the filter as it is, and each later part is OR-ed onto it.
    auto add = [&](const Filter& part) { filter = filter.isEmpty() ? part : (filter || part); };
    // For example, "12345" is a number of five characters, so it is matched exactly against cp and
    // num. "1234567890" has ten characters, so it falls to the pattern search over every listed
    // column.
    if (number && typed.size() < 10) {
        for (const char* column : {"cp", "num"})
            if (persons.hasField(QString::fromLatin1(column)))
                add(Filter::eq(QLatin1String(column), typed));
    } else {
        for (const char* column : {"np", "father", "nid", "unid", "mobil", "num"})
            if (persons.hasField(QString::fromLatin1(column)))
                add(like(QLatin1String(column), typed));
    }
    // A list without any of the columns shows nothing rather than everything.
    return filter.isEmpty() ? Filter::eq(QStringLiteral("cp"), QString()) : filter;
}

QString addPermissionQuestion(const QString& permissionName, const QString& userName) {
    return QStringLiteral(" مجوز ") + gap + permissionName + gap + QStringLiteral(" برای  کاربر ") + gap + userName +
           gap + QStringLiteral(" اضافه شود ؟ ");
}

QString deletePermissionQuestion(const QString& permissionName, const QString& userName) {
    return QStringLiteral(" مجوز ") + gap + permissionName + gap + QStringLiteral(" برای  کاربر ") + gap + userName +
           gap + QStringLiteral(" حذف شود ؟ ");
}

QString newUserQuestion(const QString& personName) {
    return QStringLiteral(" کاربر جدید برای  ") + gap + personName + gap + QStringLiteral(" ؟  ایجاد شود ");
}

QString updateRoleQuestion(const QString& cp, const QString& np, const QString& nu, const QString& roleName) {
    return QStringLiteral("  update role for user   ? ") + lfcr + cp + QStringLiteral("   ") + np +
           QStringLiteral("  ") + nu + lfcr + roleName;
}

QString resetPasswordQuestion(const QString& userName) {
    return QStringLiteral("  Reset Password  ") + lfcr + userName + QStringLiteral(" ? ");
}

QString updateAllUsersQuestion(const QString& roleName) {
    return QStringLiteral("   کلیه کاربران با رول  ") + roleName + QStringLiteral(" بروز خواهند شد ");
}

QString copyToRoleQuestion(const QString& personName, const QString& roleName) {
    return QStringLiteral(" کلیه مجوز های ") + gap + personName + gap + QStringLiteral(" کپی شود به رول ") + gap +
           roleName + gap + QStringLiteral("  انجام شود ؟ ");
}

QString roleLabel(const QString& code, const QString& name) {
    return code + QStringLiteral("  ") + name;
}

QString usersForPermissionCaption(const QString& code, const QString& name) {
    return QStringLiteral("Users for  ") + code + QLatin1Char(' ') + name;
}

QString userListFileText(const DataSet& names) {
    // A list without an nu column gives empty text; an empty list gives empty text too.
    const int column = names.fieldIndex(u"nu");
    QString text;
    if (column < 0)
        return text;
    for (int row = 0, count = names.recordCount(); row < count; ++row)
        text += names.valueAt(row, column).trimmed() + QLatin1Char('\n');
    return text;
}

} // namespace kv
