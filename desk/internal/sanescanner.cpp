/*
 * Scans one page through SANE and returns it as a QImage. It initialises SANE and opens the named
 * scanner, or the first device listed when no name is given. It then starts a frame, reads its
 * parameters and reads data until end of file, and hands the frame to scannedFrameImage. The guard
 * structs close the device and then exit SANE on every return after those steps succeed. Each
 * failure returns a null image with the reason in `error`.
 */
#include "desk/internal/picturecapture.h"

#include <QByteArray>
#include <sane/sane.h>

namespace kv {

namespace {

QString statusText(SANE_Status status) {
    return QString::fromLocal8Bit(sane_strstatus(status));
}

} // namespace

QImage scanWithSane(const QString& scanner, QString& error) {
    SANE_Int version = 0;
    SANE_Status status = sane_init(&version, nullptr);
    if (status != SANE_STATUS_GOOD) {
        error = statusText(status);
        return {};
    }
    struct Exit {
        ~Exit() { sane_exit(); }
    } exitSane;

    // A blank name is treated as empty. SANE_TRUE limits the device list to local devices.
    QByteArray name = scanner.trimmed().toLocal8Bit();
    if (name.isEmpty()) {
        const SANE_Device** devices = nullptr;
        status = sane_get_devices(&devices, SANE_TRUE);
        if (status != SANE_STATUS_GOOD || !devices || !devices[0]) {
            error = QStringLiteral("no scanner found");
            return {};
        }
        name = devices[0]->name;
    }
    SANE_Handle handle = nullptr;
    status = sane_open(name.constData(), &handle);
    if (status != SANE_STATUS_GOOD) {
        error = statusText(status);
        return {};
    }
    struct Close {
        SANE_Handle h;
        ~Close() { sane_close(h); }
    } closeDevice{handle};

    status = sane_start(handle);
    if (status != SANE_STATUS_GOOD) {
        error = statusText(status);
        return {};
    }
    SANE_Parameters parameters{};
    status = sane_get_parameters(handle, &parameters);
    if (status != SANE_STATUS_GOOD) {
        // The frame is already started, so it is cancelled before the early return; the guards
        // then close the device and exit SANE.
        sane_cancel(handle);
        error = statusText(status);
        return {};
    }
    QByteArray data;
    SANE_Byte buffer[65536];
    SANE_Int length = 0;
    // Each read appends `length` bytes to `data`. The loop ends at the first status other than
    // good, and only EOF means the frame is complete.
    while ((status = sane_read(handle, buffer, SANE_Int(sizeof buffer), &length)) == SANE_STATUS_GOOD)
        data.append(reinterpret_cast<const char*>(buffer), length);
    sane_cancel(handle);
    if (status != SANE_STATUS_EOF) {
        error = statusText(status);
        return {};
    }
    // Only single-frame gray and RGB data are converted; formats that send red, green and blue as
    // separate frames are refused.
    if (parameters.format != SANE_FRAME_GRAY && parameters.format != SANE_FRAME_RGB) {
        error = QStringLiteral("the scanner's picture kind is not read by this program");
        return {};
    }
    const ScannedFrame frame{parameters.format == SANE_FRAME_RGB, parameters.depth, parameters.pixels_per_line,
                             parameters.lines, parameters.bytes_per_line, data};
    return scannedFrameImage(frame, error);
}

} // namespace kv
