/*
 * Builds the parameter text for the three settings operations by passing their values, in order,
 * to the login session's userLast. It also builds the question shown before a write. Search text
 * and new values are trimmed here, while table and column names go through unchanged.
 */
#include "admin/internal/applicationsettingsrules.h"

#include "core/session/session.h"

namespace kv {

QString settingsSearchParam(const QString& searchText) {
    return Login_Session().userLast({searchText.trimmed()});
}

QString settingsReadParam(const QString& tableName, const QString& columnName) {
    return Login_Session().userLast({tableName, columnName});
}

QString settingsWriteParam(const QString& tableName, const QString& columnName, const QString& newValue) {
    return Login_Session().userLast({tableName, columnName, newValue.trimmed()});
}

QString settingsWriteQuestion(const QString& tableName, const QString& columnName, const QString& newValue) {
    // Every break is a newline followed by a carriage return, the same pair the fixed prefix text
    // uses.
    const QString br = QStringLiteral("\n\r");
    return QStringLiteral("  Update Field Value ? \n\r\n\rTABLE_NAME\n\r\n\r") + tableName + br + br +
           QStringLiteral("COLUMN_NAME") + br + br + columnName + br + br + QStringLiteral("To New Value :") +
           br + br + newValue.trimmed() + br;
}

} // namespace kv
