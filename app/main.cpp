#include "core/application.h"

#include <QMainWindow>

int main(int argc, char** argv) {
    kv::KvApplication app(argc, argv);
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Kv_Client"));
    frame.show();
    return app.exec();
}
