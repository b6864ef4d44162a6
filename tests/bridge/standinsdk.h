#pragma once

#include "bridge/clrhost.h"

#include <gtest/gtest.h>

namespace kv {

// A test against the stand-in SDK that the build compiles beside the tests.
class StandInSdkTest : public ::testing::Test {
protected:
    void SetUp() override { ClrHost::setSdkAssemblyPath(KV_STANDIN_SDK); }
};

} // namespace kv
