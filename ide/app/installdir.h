#pragma once
// The IDE's installation directory: the parent of the bin directory that holds the running program
// (/proc/self/exe), so that the build tree's out/<build> works as an installation too. Tests that
// run from another place name the directory they stand for.
#include <QString>

QString ideInstallationDirectory();
void setIdeInstallationDirectory(const QString& directory);
