#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace kv {

// Removes every leading and trailing character whose code is 32 or less.
QString trimmedText(const QString& text);
QStringView trimmedView(QStringView text);
QByteArray trimmedBytes(const QByteArray& bytes);

} // namespace kv
