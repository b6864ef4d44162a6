#pragma once

#include <QImage>
#include <QString>

namespace kv {

// The capture devices behind the desk's scanner and webcam buttons. A call
// leaves the picture under target + "." + format, or no file at all: the desk
// looks only at that file, never at what the device says.
class PictureCapture {
public:
    virtual ~PictureCapture() = default;
    // `scanner` names the device (empty: the first one found).
    virtual void OpenScanner(const QString& scanner, const QString& target, const QString& format,
                             bool exitAfterSave) = 0;
    // `exitAfterSave`: the camera window closes once a picture is taken;
    // otherwise it stays open for another take until the user closes it.
    virtual void OpenWebCam(const QString& target, const QString& format, bool exitAfterSave) = 0;
};

// The capture in force: the system's devices, unless a test installed another.
PictureCapture& pictureCapture();
PictureCapture* setPictureCapture(PictureCapture* replacement);

// Writes the picture as target + "." + format in that format; false when the
// format is not a picture format this program writes or the file cannot be written.
bool savePicture(const QImage& image, const QString& target, const QString& format);

// One page as a scanner sends it: grey or colour samples of 1 (grey only), 8
// or 16 bits (in this computer's byte order), `stride` bytes a line; `lines`
// of 0 or less when the scanner did not know the height beforehand.
struct ScannedFrame {
    bool colour = false;
    int depth = 8;
    int width = 0;
    int lines = 0;
    int stride = 0;
    QByteArray data;
};
// The page as a picture; a null image and the reason when the bytes make none.
QImage scannedFrameImage(const ScannedFrame& frame, QString& error);

// The device layers, each built only with its library.
// One page from the scanner; a null image and the reason when none came.
QImage scanWithSane(const QString& scanner, QString& error);
// Whether the system offers a camera this program can use.
bool cameraAvailable();
// Pictures from the first camera in a small window; `cameraFound` false when
// the system has none. The last picture taken, or a null image.
QImage takeWebcamPicture(bool exitAfterSave, bool& cameraFound);

} // namespace kv
