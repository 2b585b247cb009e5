#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/Xvfb.h"  // tests/platform/render

namespace kivo::testing {

// A suite that draws in-process on a private X server (or offscreen through
// EGL when Xvfb is not installed): DISPLAY names the server while the suite
// runs and is put back after it.
class PrivateDisplayTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        xvfb_ = std::make_unique<XvfbDisplay>();
        const char* d = std::getenv("DISPLAY");
        oldDisplay_ = d ? d : "";
        if (!xvfb_->display().empty()) {
            setenv("DISPLAY", xvfb_->display().c_str(), 1);
        }
    }
    static void TearDownTestSuite() {
        if (oldDisplay_.empty()) {
            unsetenv("DISPLAY");
        } else {
            setenv("DISPLAY", oldDisplay_.c_str(), 1);
        }
        xvfb_.reset();
    }

  private:
    static inline std::unique_ptr<XvfbDisplay> xvfb_;
    static inline std::string oldDisplay_;
};

}  // namespace kivo::testing
