// The first hour through the kelvane program of this build on a real X server: the New Project
// dialog with the shipped templates, the log of the build that failed on the new file's error, and
// the stop in that file with its watch; each picture of the screen as the road came by it.
#include <cstdio>

#include "ide/kelvane/testsupport/firsthourdriver.h"
#include "testsupport/shots.h"

namespace {

using kelvanetest::FirstHourDriver;

// The road driven once, as far as it goes, the pictures kept.
const QMap<QString, QImage>& pictures()
{
    static FirstHourDriver road;
    static bool driven = false;
    if (!driven) {
        driven = true;
        road.takePictures = true;
        const bool done = road.start(QStringLiteral(KV_BINARY_DIR "/bin/kelvane")) && road.newProject() &&
                          road.callSum8() && road.addSum8(true) && road.build(QStringLiteral("Build failed")) &&
                          road.mendAddLine() && road.build(QStringLiteral("Build complete")) && road.connectSimulator() &&
                          road.breakInSum8() && road.watchSum();
        if (!done)
            std::fprintf(stderr, "first hour: %s\n", qPrintable(road.failure));
        road.quit();
    }
    return road.pictures;
}

}  // namespace

KV_PICTURE(firstHourNewProject, "firsthour-1-new-project") { return pictures().value(QStringLiteral("new-project")); }
KV_PICTURE(firstHourBuildFailed, "firsthour-2-build-failed") { return pictures().value(QStringLiteral("build-failed")); }
KV_PICTURE(firstHourWatch, "firsthour-3-watch") { return pictures().value(QStringLiteral("watch")); }
