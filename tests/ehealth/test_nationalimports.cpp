#include "ehealth/internal/nationalimports.h"

#include "bridge/cistext.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <set>
#include <string>

using namespace kv;

// The program binds the exports it calls from libTolvane.so when it is loaded.

#ifdef KV_HAVE_CLR_HOST

TEST(NationalImportsTest, EveryImportIsTheLibrarysOwnExport) {
    const auto& imports = nationalImports();
    EXPECT_EQ(imports.size(), 32u);
    void* library = dlopen("libTolvane.so", RTLD_NOW | RTLD_NOLOAD); // already loaded with the program
    ASSERT_NE(library, nullptr) << dlerror();
    std::set<std::string_view> names;
    for (const NationalImport& import : imports) {
        EXPECT_TRUE(names.insert(import.name).second) << import.name;
        const std::string name(import.name);
        EXPECT_EQ(dlsym(library, name.c_str()), import.address) << name;
    }
    dlclose(library);
    // The referral feedback is sent as well as fetched.
    EXPECT_TRUE(names.count("CIS_SendFeedbackPatientRecord"));
    EXPECT_TRUE(names.count("CIS_GetFeedbackPatienRecord"));
}

TEST(NationalImportsTest, AnImportCallsIntoTheLibrary) {
    for (const NationalImport& import : nationalImports()) {
        if (import.name != "CIS_Version")
            continue;
        using Version = KvText (*)(KvText*);
        KvText version = nullptr;
        KvOwnedText error(reinterpret_cast<Version>(const_cast<void*>(import.address))(&version));
        KvOwnedText owned(version);
        // Without the SDK beside the tests the version cannot be read; either way an answer comes back.
        EXPECT_TRUE(error.empty() != owned.empty());
        return;
    }
    FAIL() << "CIS_Version is not imported";
}

#else

TEST(NationalImportsTest, WithoutTheHostNothingIsImported) {
    EXPECT_TRUE(nationalImports().empty());
}

#endif
