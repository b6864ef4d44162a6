#include "core/application.h"
#include "core/clientconfig.h"
#include "core/login.h"
#include "core/programstate.h"
#include "core/progresswindows.h"
#include "core/session.h"
#include "core/startup.h"

#include <QMainWindow>

int main(int argc, char** argv) {
    kv::KvApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kv_Client"));

    // The program folder is the executable's folder: Config/, FR/, Temp/ live there.
    kv::clientConfig().programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    kv::autoLoginOptions() = kv::readAutoLoginOptions();

    QMainWindow frame;
    frame.setObjectName(QStringLiteral("mf"));
    if (!kv::Load_Client_Config_And_Login())
        return 0;
    kv::TF_PW pleaseWait;

    frame.setWindowTitle(kv::clientConfig().programName + QStringLiteral("  -  ") + kv::Login_Session().displayName);
    frame.resize(1024, 700);
    frame.show();
    const int rc = kv::programState().terminating ? 0 : app.exec();
    kv::writeAutoLoginOptions(kv::autoLoginOptions());
    return rc;
}
