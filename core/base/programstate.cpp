/*
 * Holds the program-wide singletons. Each accessor returns a function-local static that is built
 * on its first call and then shared by every later caller, so all code reads and writes the same
 * configuration, port key list and run-time state.
 */
#include "core/base/programstate.h"

#include "core/base/clientconfig.h"

namespace kv {

ClientConfig& clientConfig() {
    static ClientConfig config;
    return config;
}

const QStringList& portKeys() {
    static const QStringList keys = {
        QStringLiteral("Port_01"),  QStringLiteral("Port_02"), QStringLiteral("Port_03"),
        QStringLiteral("Port_04"),  QStringLiteral("Port_05"), QStringLiteral("Port_06"),
        QStringLiteral("Port_06P"), QStringLiteral("Port_07"), QStringLiteral("Port_08"),
        QStringLiteral("Port_09"),  QStringLiteral("Port_10"), QStringLiteral("Port_11"),
        QStringLiteral("Port_12")};
    return keys;
}

ProgramState& programState() {
    static ProgramState state;
    return state;
}

} // namespace kv
