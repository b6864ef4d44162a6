#include "core/application.h"
#include "core/clientconfig.h"
#include "core/interaction.h"

#include <QMainWindow>

int main(int argc, char** argv) {
    kv::KvApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kv_Client"));

    // The program folder is the executable's folder: Config/, FR/, Temp/ live there.
    const kv::ClientConfigLoad config = kv::loadClientConfig(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    if (!config.ok()) {
        kv::interaction().showMessage(config.message);
        return 1;
    }
    kv::clientConfig().restartCode = QStringLiteral("-1111");

    QMainWindow frame;
    frame.setObjectName(QStringLiteral("mf"));
    frame.setWindowTitle(kv::clientConfig().programName);
    frame.resize(1024, 700);
    frame.show();
    return app.exec();
}
