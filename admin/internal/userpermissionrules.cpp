/*
 * Builds the parameter texts, caption, search filter and grant-or-revoke choice used by the
 * per-user permission editor. Each is a plain function of its arguments and the current login
 * session.
 */
#include "admin/internal/userpermissionrules.h"

#include "core/session/session.h"

namespace kv {

QString permissionSectionsParam() {
    return QString::number(Login_Session().userCode);
}

QString permissionSectionParam(int cp, const QString& section) {
    return Login_Session().userLast({QString::number(cp), section});
}

QString permissionCodeParam(int cp, const QString& code) {
    return Login_Session().userLast({QString::number(cp), code});
}

QString permissionDescriptionParam(int cp, const QString& code, const QString& description) {
    return Login_Session().userLast({QString::number(cp), code, description.trimmed()});
}

QString permissionHoldersParam(const QString& code) {
    return Login_Session().userLast({code});
}

bool canUseSection(int cp, const QString& section) {
    // Both a nonzero person and a section with non-space text are required, so a section of only
    // spaces counts as none.
    return cp != 0 && !section.trimmed().isEmpty();
}

MarkToggle markToggle(const QString& selected) {
    // Only the exact text "1" counts as held. Texts such as "0", " 1" or empty take the grant
    // branch, which asks for operation 2460 and marks the row "1".
    if (selected == QLatin1String("1"))
        return {2461, QStringLiteral("0")};
    return {2460, QStringLiteral("1")};
}

PermissionSearch permissionSearch(const QString& typed) {
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    // For typed " ab " the pattern is %ab%. The same pattern goes into both the grid filter and
    // the readable text.
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    return {Filter::like(QStringLiteral("descr"), pattern) ||
                Filter::like(QStringLiteral("n_permission"), pattern),
            QStringLiteral(" descr like '") + pattern + QStringLiteral("' OR  n_permission like '") +
                pattern + QLatin1Char('\'')};
}

QString permissionEditorCaption(int cp, const QString& name) {
    return QStringLiteral("   حقوق کاربری   ") + QString::number(cp) + QStringLiteral("      ") + name;
}

} // namespace kv
