#include "desk/internal/picturecapture.h"

#include <QByteArray>
#include <QtEndian>
#include <sane/sane.h>

namespace kv {

namespace {

QString statusText(SANE_Status status) {
    return QString::fromLocal8Bit(sane_strstatus(status));
}

// The frame's bytes as a picture: grey or colour, 1, 8 or 16 bits a sample.
QImage frameImage(const SANE_Parameters& p, const QByteArray& data, QString& error) {
    const int width = p.pixels_per_line;
    const int stride = p.bytes_per_line;
    const int lines = p.lines > 0 ? p.lines : (stride > 0 ? int(data.size() / stride) : 0);
    if (width <= 0 || lines <= 0 || data.size() < qsizetype(stride) * lines) {
        error = QStringLiteral("the scanner sent no whole page");
        return {};
    }
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    if (p.format == SANE_FRAME_GRAY && p.depth == 1) {
        QImage image(width, lines, QImage::Format_Mono);
        for (int y = 0; y < lines; ++y) {
            // A set bit is black on the scanner's side.
            uchar* line = image.scanLine(y);
            for (int x = 0; x < (width + 7) / 8; ++x)
                line[x] = uchar(~bytes[y * stride + x]);
        }
        return image;
    }
    if ((p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB) || (p.depth != 8 && p.depth != 16)) {
        error = QStringLiteral("the scanner's picture kind is not read by this program");
        return {};
    }
    const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
    QImage image(width, lines, channels == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    for (int y = 0; y < lines; ++y) {
        const uchar* source = bytes + qsizetype(y) * stride;
        uchar* line = image.scanLine(y);
        for (int i = 0; i < width * channels; ++i) {
            // Sixteen-bit samples keep their high byte (in the host's order).
            line[i] = p.depth == 8 ? source[i]
                                   : uchar(qFromUnaligned<quint16>(source + 2 * i) >> 8);
        }
    }
    return image;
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
        sane_cancel(handle);
        error = statusText(status);
        return {};
    }
    QByteArray data;
    SANE_Byte buffer[65536];
    SANE_Int length = 0;
    while ((status = sane_read(handle, buffer, SANE_Int(sizeof buffer), &length)) == SANE_STATUS_GOOD)
        data.append(reinterpret_cast<const char*>(buffer), length);
    sane_cancel(handle);
    if (status != SANE_STATUS_EOF) {
        error = statusText(status);
        return {};
    }
    return frameImage(parameters, data, error);
}

} // namespace kv
