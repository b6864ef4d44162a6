#include "app/modules.h"
#include "core/base/clientconfig.h"
#include "core/base/programstate.h"
#include "core/shell/mainwindow.h"
#include "core/ui/application.h"
#include "core/ui/openers.h"
#include "core/ui/progresswindows.h"

int main(int argc, char** argv) {
    kv::KvApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kv_Client"));

    // The program folder is the executable's folder: Config/, FR/, Temp/ live there.
    kv::clientConfig().programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');

    kv::registerAllModules(kv::formRegistry());

    kv::Tmf mf;
    if (!mf.FormCreate() || kv::programState().terminating)
        return 0;
    kv::F_PW(); // made now, hidden until a long send shows it
    mf.show();
    return app.exec();
}
