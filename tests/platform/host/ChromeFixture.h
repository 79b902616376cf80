#pragma once

#include "platform/host/Chrome.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

// A chrome folder of its own (LIM_CHROME_DIR) holding the package "pkg" with
// content/a.xml, and secret.txt outside any package.
class ChromeTest : public testing::Test {
protected:
    ChromeTest() : root_("LIM_CHROME_DIR", dir_.path())
    {
        MakeFolder(dir_.file("pkg"));
        MakeFolder(dir_.file("pkg/content"));
        WriteFileBytes(dir_.file("pkg/content/a.xml"), "<a/>");
        WriteFileBytes(dir_.file("secret.txt"), "outside the package");
    }

    TempDir dir_;
    ScopedEnv root_;
};
