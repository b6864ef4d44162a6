/*
 * Turns device output into picture files. The scanner path runs through SANE when the program is
 * built with it. The webcam path runs through Qt Multimedia when built with it, and falls back to
 * a picture file the user picks when no camera is found. Both paths end in savePicture.
 * pictureCapture() returns a capture installed by setPictureCapture, otherwise a static
 * SystemCapture, so every caller goes through the same switch. scannedFrameImage is the pure
 * byte-to-picture step, kept apart from the device call so it can be exercised without a scanner.
 */
#include "desk/internal/picturecapture.h"

#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "desk/internal/imagerules.h"

#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

namespace kv {

namespace {

// Without a camera (or without camera support) the webcam button takes a
// picture file the user picks, so a clinic without one still gets the picture in.
QImage pickPictureFile() {
    // A cancelled dialog gives an empty path, so the function returns a null image and shows no
    // message; the caller then writes no file.
    const QString path = interaction().chooseOpenFile(
        QStringLiteral("Webcam"), QString(), QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp);;All files (*)"));
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    // The reader applies the file's own orientation data, so a picture shot sideways is saved
    // upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // The null image is still returned after the message, so the caller's null check skips saving.
    if (image.isNull())
        interaction().showMessage(QStringLiteral(" فایل تصویر قابل خواندن نیست  \n\r") + path);
    return image;
}

class SystemCapture : public PictureCapture {
public:
    // The exit flag is ignored here, since a scan yields one page and then returns.
    void OpenScanner(const QString& scanner, const QString& target, const QString& format, bool) override {
#ifdef KV_WITH_SANE
        QString error;
        const QImage image = scanWithSane(scanner, error);
        // A failed scan is both logged and shown, and no file is written, so the desk finds
        // nothing at the target path.
        if (image.isNull()) {
            Write_Prog_Log(QStringLiteral("scanner : ") + error);
            interaction().showMessage(QStringLiteral("Scanner : ") + scanner + QStringLiteral("\n\r") + error);
            return;
        }
        savePicture(image, target, format);
#else
        Q_UNUSED(target)
        Q_UNUSED(format)
        interaction().showMessage(QStringLiteral("Scanner : ") + scanner +
                                  QStringLiteral("\n\rThis program was built without scanner support"));
#endif
    }

    void OpenWebCam(const QString& target, const QString& format, bool exitAfterSave) override {
        // cameraFound stays false when Qt Multimedia is not built in, so that build always falls
        // back to the file picker.
        bool cameraFound = false;
        QImage image;
#ifdef KV_WITH_QT_MULTIMEDIA
        image = takeWebcamPicture(exitAfterSave, cameraFound);
#else
        Q_UNUSED(exitAfterSave)
#endif
        if (!cameraFound) {
            Write_Prog_Log(QStringLiteral("webcam : no camera, a picture file instead"));
            image = pickPictureFile();
        }
        // A null image (dialog cancelled, file unreadable, or no take) leaves no file behind.
        if (!image.isNull())
            savePicture(image, target, format);
    }
};

// The pointer lives in a function-local static and is returned by reference so setPictureCapture
// can assign it. The installed object is not owned here; whoever installs it keeps it alive.
PictureCapture*& installed() {
    static PictureCapture* capture = nullptr;
    return capture;
}

} // namespace

#ifndef KV_WITH_QT_MULTIMEDIA
bool cameraAvailable() {
    return false;
}
#endif

// The system capture is built on the first call and used whenever nothing is installed.
PictureCapture& pictureCapture() {
    static SystemCapture system;
    return installed() ? *installed() : system;
}

// The previous capture is returned so a test can put it back; installing nullptr restores the
// system devices.
PictureCapture* setPictureCapture(PictureCapture* replacement) {
    PictureCapture* previous = installed();
    installed() = replacement;
    return previous;
}

QImage scannedFrameImage(const ScannedFrame& f, QString& error) {
    // When the height is unknown it comes from the data: 3000 bytes at a 300-byte stride gives 10
    // lines. A stride of 0 gives 0 lines, which the whole-page check then refuses.
    const int lines = f.lines > 0 ? f.lines : (f.stride > 0 ? int(f.data.size() / f.stride) : 0);
    const int channels = f.colour ? 3 : 1;
    // For example, a colour page 100 pixels wide at 8 bits needs 100·3·8 = 2400 bits, so the
    // stride must be at least 300 bytes.
    const int bitsPerLine = f.width * channels * f.depth;
    if ((f.depth != 1 && f.depth != 8 && f.depth != 16) || (f.colour && f.depth == 1)) {
        error = QStringLiteral("the scanner's picture kind is not read by this program");
        return {};
    }
    // The data must hold stride × lines bytes, so no line read below can run past the buffer.
    if (f.width <= 0 || lines <= 0 || f.stride * 8 < bitsPerLine || f.data.size() < qsizetype(f.stride) * lines) {
        error = QStringLiteral("the scanner sent no whole page");
        return {};
    }
    const auto* bytes = reinterpret_cast<const uchar*>(f.data.constData());
    if (f.depth == 1) {
        QImage image(f.width, lines, QImage::Format_Mono);
        for (int y = 0; y < lines; ++y) {
            // A set bit is black on the scanner's side, white in the picture's.
            uchar* line = image.scanLine(y);
            // Each line copies (width + 7) / 8 bytes; for width 10 that is 2 bytes, with the
            // padding bits of the last byte inverted too.
            for (int x = 0; x < (f.width + 7) / 8; ++x)
                line[x] = uchar(~bytes[qsizetype(y) * f.stride + x]);
        }
        return image;
    }
    QImage image(f.width, lines, f.colour ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    for (int y = 0; y < lines; ++y) {
        const uchar* source = bytes + qsizetype(y) * f.stride;
        uchar* line = image.scanLine(y);
        // A 16-bit sample i starts at byte 2·i and is read in native order, so 0xABCD becomes
        // 0xAB.
        for (int i = 0; i < f.width * channels; ++i)
            // Sixteen-bit samples keep their high byte.
            line[i] = f.depth == 8 ? source[i] : uchar(qFromUnaligned<quint16>(source + 2 * i) >> 8);
    }
    return image;
}

bool savePicture(const QImage& image, const QString& target, const QString& format) {
    // The kind is normalised before checking, so " JPG " becomes "jpg" and matches the writer's
    // format list.
    const QByteArray kind = format.trimmed().toLower().toLatin1();
    if (image.isNull() || kind.isEmpty() || !QImageWriter::supportedImageFormats().contains(kind)) {
        Write_Prog_Log(QStringLiteral("picture not saved, format : ") + format);
        return false;
    }
    // The file name takes the format text as passed, while the writer uses the normalised kind.
    QImageWriter writer(capturedFilePath(target, format), kind);
    if (writer.write(image))
        return true;
    Write_Prog_Log(QStringLiteral("picture not saved : ") + writer.errorString());
    return false;
}

} // namespace kv
