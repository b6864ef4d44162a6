/*
 * Builds the paths of each window's files under Temp in the program folder; for example, form "mf"
 * gives <programFolder>Temp/mf/mf_option.ini.
 */
#include "core/session/optionfiles.h"

#include "core/base/clientconfig.h"

namespace kv {

QString windowTempFolder(const QString& form) {
    // No separator is inserted, so programFolder must end with one.
    return clientConfig().programFolder + QStringLiteral("Temp/") + form;
}

QString windowOptionFilePath(const QString& form) {
    return windowTempFolder(form) + QLatin1Char('/') + form + QStringLiteral("_option.ini");
}

QString windowLocationSizePath(const QString& form) {
    return windowTempFolder(form) + QLatin1Char('/') + form + QStringLiteral("_Location_Size.txt");
}

QString mainOptionFolder() {
    return windowTempFolder(QStringLiteral("mf"));
}

QString mainOptionFilePath() {
    return windowOptionFilePath(QStringLiteral("mf"));
}

} // namespace kv
