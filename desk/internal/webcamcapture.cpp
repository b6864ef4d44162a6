/*
 * Provides a check for any video input and a modal webcam capture window. takeWebcamPicture builds
 * a dialog with a live view, a thumbnail of the last shot, and take and close buttons. It connects
 * the first camera to a capture session and runs the dialog until it closes. Each shot replaces
 * the previous one, so the last picture taken is returned, or a null image when none was taken.
 * cameraFound tells the caller whether any camera existed.
 */
#include "desk/internal/picturecapture.h"

#include <QApplication>
#include <QCamera>
#include <QDialog>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace kv {

bool cameraAvailable() {
    return !QMediaDevices::videoInputs().isEmpty();
}

QImage takeWebcamPicture(bool exitAfterSave, bool& cameraFound) {
    const auto inputs = QMediaDevices::videoInputs();
    cameraFound = !inputs.isEmpty();
    if (!cameraFound)
        return {};

    QDialog window(QApplication::activeWindow());
    window.setObjectName(QStringLiteral("WebCam"));
    window.setWindowTitle(QStringLiteral("Webcam"));
    window.setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(&window);
    auto* video = new QVideoWidget(&window);
    video->setMinimumSize(480, 360);
    layout->addWidget(video, 1);
    auto* last = new QLabel(&window);
    last->setFixedHeight(90);
    last->setAlignment(Qt::AlignCenter);
    layout->addWidget(last);
    auto* buttons = new QHBoxLayout;
    auto* take = new QPushButton(QStringLiteral("عکس"), &window);
    take->setObjectName(QStringLiteral("BB_Take"));
    auto* close = new QPushButton(QStringLiteral("بستن"), &window);
    close->setObjectName(QStringLiteral("BB_Close"));
    buttons->addWidget(take);
    buttons->addWidget(close);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // The camera, the capture, the session and `picture` are locals that the lambdas below hold by
    // reference; their signals are handled while exec() runs.
    QCamera camera(inputs.first());
    QImageCapture capture;
    QMediaCaptureSession session;
    session.setCamera(&camera);
    session.setImageCapture(&capture);
    session.setVideoOutput(video);

    QImage picture;
    QObject::connect(take, &QPushButton::clicked, &window, [&] {
        // A press while the capture is not ready does nothing, so no picture is taken for it.
        if (capture.isReadyForCapture())
            capture.capture();
    });
    QObject::connect(&capture, &QImageCapture::imageCaptured, &window, [&](int, const QImage& image) {
        picture = image;
        // The thumbnail is scaled to height 86 so it fits inside the label's fixed height of 90.
        last->setPixmap(QPixmap::fromImage(image.scaledToHeight(86, Qt::SmoothTransformation)));
        // With exitAfterSave, the first captured image closes the window and is returned.
        if (exitAfterSave)
            window.accept();
    });
    QObject::connect(close, &QPushButton::clicked, &window, &QDialog::accept);

    // The window keeps on the screen the desk is on.
    if (const QScreen* screen = QApplication::primaryScreen())
        window.setMaximumSize(screen->availableSize());
    camera.start();
    window.exec();
    // The camera stops only after the dialog closes, so the live view runs for as long as the
    // window is open.
    camera.stop();
    return picture;
}

} // namespace kv
