#pragma once

#include "core/data/dataset.h"

#include <QString>

namespace kv {

// What the users window decides, without the window.

// The person targets the window keeps for the whole run: the person whose
// rights the rights button edits, and the person a new account is made for.
struct UsersTargets {
    int permissionPersonCp = 0;
    QString permissionPersonNp;
    int newUserPersonCp = 0;
    QString newUserPersonNp;
};
UsersTargets& usersTargets();

// Operation 2444: user-name filter ('' any), person filter ('0' any), lucp.
QString usersParam(const QString& userName, const QString& personCp);
// Operation 2740: the session prefix, the user's code, the user name twice.
QString resetPasswordParam(const QString& cp, const QString& userName);

// A local filter of a table's text column: the typed text anywhere in it,
// taken as a literal value. Empty for an empty (trimmed) text.
Filter containsFilter(const QString& field, const QString& text);
// The filter of the all-person list by a typed text: a number of fewer than
// ten digits is a person code or file number, anything else is looked for in
// the name, father's name, national and foreign ids, mobile and file number.
// Columns the list lacks take no part.
Filter allPersonFilter(const DataSet& persons, const QString& text);

// The questions and messages of the window's commands.
QString addPermissionQuestion(const QString& permissionName, const QString& userName);
QString deletePermissionQuestion(const QString& permissionName, const QString& userName);
QString newUserQuestion(const QString& personName);
QString updateRoleQuestion(const QString& cp, const QString& np, const QString& nu, const QString& roleName);
QString resetPasswordQuestion(const QString& userName);
QString updateAllUsersQuestion(const QString& roleName);
QString copyToRoleQuestion(const QString& personName, const QString& roleName);
QString roleLabel(const QString& code, const QString& name);
QString usersForPermissionCaption(const QString& code, const QString& name);

// Every user name of the list, trimmed, one per line.
QString userListFileText(const DataSet& names);

} // namespace kv
