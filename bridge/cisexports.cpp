// The handle and version exports of libTolvane; the service's operations are exported by family.

#include "bridge/cisexports.h"
#include "bridge/cisframe.h"

using namespace kv;

extern "C" {

KvText CIS_Load(void** Srv) {
    return cisGuard([&] {
        void*& handle = cisReturn(Srv); // before the service is made, so a null Srv leaks nothing
        handle = new TService();
    });
}

KvText CIS_Unload(void** Srv) {
    return cisGuard([&] {
        void*& handle = cisReturn(Srv);
        delete static_cast<TService*>(handle);
        handle = nullptr;
    });
}

KvText CIS_Version(KvText* Return) {
    return cisGuard([&] {
        KvText& version = cisReturn(Return);
        TServiceHelper helper;
        kvTextSet(version, helper.VersionInfo());
    });
}

} // extern "C"
