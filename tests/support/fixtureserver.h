#pragma once

// The tests stand on the same loopback application server as the demo.
#include "demo/server/loopbackserver.h"

namespace kv::test {

using kv::loopback::FormPart;
using kv::loopback::jsonStringBody;
using kv::loopback::NameValue;
using kv::loopback::permissionRows;
using kv::loopback::Reply;
using kv::loopback::Request;
using kv::loopback::Row;
using kv::loopback::rowsJson;
using kv::loopback::statusJson;
// The loopback server with recording on: a test asserts what a window posted.
class FixtureServer : public kv::loopback::LoopbackServer {
public:
    FixtureServer() { setRecording(true); }
    explicit FixtureServer(int port, int readTimeoutMs = defaultReadTimeoutMs)
        : LoopbackServer(port, readTimeoutMs) {
        setRecording(true);
    }
};

} // namespace kv::test
