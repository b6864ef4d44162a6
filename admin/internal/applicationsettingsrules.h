#pragma once

#include <QString>

namespace kv {

// Parameter texts of the settings operations (user-last layout).
QString settingsSearchParam(const QString& searchText);                         // 4501
QString settingsReadParam(const QString& tableName, const QString& columnName); // 4502
QString settingsWriteParam(const QString& tableName, const QString& columnName,
                           const QString& newValue); // 4503

// The question asked before a value is overwritten.
QString settingsWriteQuestion(const QString& tableName, const QString& columnName, const QString& newValue);

} // namespace kv
