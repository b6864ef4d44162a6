#pragma once

#include "demo/server/loopbackserver.h"

#include <QByteArray>
#include <optional>

namespace kv::loopback {

// Stand-ins of the two outside devices the client talks to over HTTP, for the tests and the
// demo: the identity-card scanning service and the fingerprint agent.
inline constexpr const char* cardScanPath = "/scan/identity-card";
inline constexpr const char* fingerScanPath = "/api/finger/ScanFingerTemplate";
inline constexpr const char* fingerInsertPath = "/api/Database/InsertFingerTemplateIntoDuruVodorSQLserverDB";
// The finger id the agent stand-in gives every template.
inline constexpr int standInFingerId = 57;

// A 24-bit bitmap file of the size, filled with a colour gradient. Its Base64 begins "Qk"
// and a third letter set by the file's size: "Qk2" for 66×80, "Qk0" for 128×80.
QByteArray standInBitmap(int width, int height);
// The scanner's answer: the card of a person with the national code.
QByteArray standInCardAnswer(const QString& nationalCode);

// Answers the scan GET, the agent's scan GET and its match POST (…/api/items); nothing for
// any other request.
std::optional<Reply> deviceStandIn(const Request& request);

} // namespace kv::loopback
