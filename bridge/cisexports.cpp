// The handle and version exports of libTolvane; the service's operations are exported by family.

#include "bridge/cisexports.h"
#include "bridge/cisframe.h"

using namespace kv;

extern "C" {

KvText CIS_Load(void** Srv) {
    return cisGuard([&] {
        auto* service = new TService();
        *Srv = service;
    });
}

KvText CIS_Unload(void** Srv) {
    return cisGuard([&] {
        delete static_cast<TService*>(*Srv);
        *Srv = nullptr;
    });
}

KvText CIS_Version(KvText* Return) {
    return cisGuard([&] {
        TServiceHelper helper;
        kvTextSet(*Return, helper.VersionInfo());
    });
}

} // extern "C"
