#pragma once
// The SourceOffSite tests' server and oracles (ide/scc/testsupport/sosmockserver.h), with the key file
// made as a test step.
#include <gtest/gtest.h>

#include "ide/scc/testsupport/sosmockserver.h"

namespace sostest {

using sosmock::file;
using sosmock::mockScript;
using sosmock::MockServer;
using sosmock::Run;
using sosmock::run;
using sosmock::user;

inline void makeKeyFile(const QString& path, const QString& serverKey, const QString& user, const QString& keyHex)
{
    const Run r = sosmock::makeKeyFile(path, serverKey, user, keyHex);
    ASSERT_EQ(r.status, 0) << r.err.constData();
}

}  // namespace sostest
