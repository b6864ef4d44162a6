#include "core/session/optionfiles.h"

#include "core/base/clientconfig.h"

namespace kv {

QString mainOptionFolder() {
    return clientConfig().programFolder + QStringLiteral("Temp/mf");
}

QString mainOptionFilePath() {
    return mainOptionFolder() + QStringLiteral("/mf_option.ini");
}

} // namespace kv
