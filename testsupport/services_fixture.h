#pragma once
// Helpers of the object-services tests: modules built in memory with placed items, source
// positions, symbols and scopes, written to files when a test needs one; a private directory.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include "core/base/tempdir.h"
#include "testsupport/module_builder.h"

namespace servicestest {

using ::nm;
using kvaxtest::kCode;
using kvaxtest::ModuleBuilder;
using kvaxtest::nm;

// A private directory for the test, removed afterwards.
class TempDir {
public:
    std::string path(const std::string& name) const { return dir + "/" + name; }
    QString qpath(const std::string& name) const { return QString::fromStdString(path(name)); }
    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream out(path(name), std::ios::binary);
        out << text;
    }

    PrivateDirectory directory{"kvax-services"};
    std::string dir = directory.path();
};

// Gives a file a modification time of its own (a rewrite within one clock tick keeps the old one).
inline void setModified(const QString& path, const QDateTime& when)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

}  // namespace servicestest
