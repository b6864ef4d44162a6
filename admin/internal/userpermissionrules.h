#pragma once

#include "core/data/dataset.h"

#include <QString>

namespace kv {

// Parameter texts of the per-user permission operations (user-last layout).
// `cp` is the person whose rights are edited.
QString permissionSectionsParam();                              // 2453: the user code, bare
QString permissionSectionParam(int cp, const QString& section); // 2454, 2455, 2456
QString permissionCodeParam(int cp, const QString& code);       // 2460, 2461
QString permissionDescriptionParam(int cp, const QString& code, const QString& description); // 2457
QString permissionHoldersParam(const QString& code);                                         // 2738

// A section can be loaded or changed as a whole only for a chosen person and section.
bool canUseSection(int cp, const QString& section);
inline const QString noSectionOrPerson = QStringLiteral("  بخش  مجوز  ها یا شخص انتخاب نشده ");

// What a click on a code asks the server, and the mark the row gets once the
// server accepts: a held code ("1") is revoked, any other granted.
struct MarkToggle {
    int operation = 0;
    QString mark;
};
MarkToggle markToggle(const QString& selected);

// The code grid's filter for a search text: the trimmed text anywhere in the
// description or the name, taken as a literal. `text` is the readable form,
// empty when every code shows.
struct PermissionSearch {
    Filter filter;
    QString text;
};
PermissionSearch permissionSearch(const QString& typed);

// The caption the editor takes when it shows.
QString permissionEditorCaption(int cp, const QString& name);

} // namespace kv
