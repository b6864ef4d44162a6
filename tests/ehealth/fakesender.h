#pragma once

// Plays the outside referral sender in tests: the program the hand-off starts is only recorded, so
// the test writes the answer file in its place and gives the signal over the socket it was named.

#include "tests/support/recordinginteraction.h"
#include "tests/support/testfiles.h"

#include <QLocalSocket>
#include <QString>

namespace kv::test {

// The socket named on the command line of the last sender started.
inline QString senderSocket(const RecordingInteraction& ui) {
    const QStringList started = ui.of(QStringLiteral("start"));
    return started.isEmpty() ? QString() : started.last().section(u' ', -1);
}

// Writes XML/Result.txt under `folder` (unless `result` is null) and connects to the socket.
inline bool answerAsSender(const RecordingInteraction& ui, const QString& folder, const QByteArray& result) {
    if (!result.isNull())
        writeFile(folder + QStringLiteral("/XML/Result.txt"), result);
    QLocalSocket socket;
    socket.connectToServer(senderSocket(ui));
    const bool connected = socket.waitForConnected(2000);
    socket.disconnectFromServer();
    return connected;
}

} // namespace kv::test
