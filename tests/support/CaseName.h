#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/base/Enum.h"

namespace kivo::testing {

// Test names for parameterised suites. Unnamed, the tests are numbered and the
// test list shows each value as raw bytes (addresses and padding included),
// which differ from build to build. A case type also gets a PrintTo that
// prints its name, so the list and failure messages show that name.

// Names each test by its case's `name`.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& test) const {
        return std::string(test.param.name);
    }
};

// Names each test by the declared name of its enumeration value.
struct EnumCaseName {
    template <class E>
    std::string operator()(const ::testing::TestParamInfo<E>& test) const {
        return EnumName(test.param);
    }
};

}  // namespace kivo::testing
