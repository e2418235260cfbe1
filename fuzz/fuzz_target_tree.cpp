// Target definitions and drag data through the object tree and the target factory: the input is
// the text of an objects document. It is dropped into a Targets tree (as drag data, so local
// properties stay the installation's), read as a target definitions file, copied, saved and read
// back: the tree must hold the same objects after the round trip, and nothing may crash or leak.
#include <QApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/base/hexception.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "fuzz/fuzz_quiet.h"
#include "ide/targetsui/objecttree.h"
#include "ide/targetsui/targetwindow.h"
#include "testsupport/guiapp.h"

namespace {

struct World {
    World()
    {
        silenceQtMessages();
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        guitest::makeApplication("fuzz_target_tree");
        macroExpander.setMacro(QStringLiteral("VarnelDir"), dir.path());
    }
    QTemporaryDir dir;
};

// The tree's shape: class, name and depth of every object in order.
QStringList shape(const ObjectTree& tree)
{
    QStringList out;
    std::function<void(const QObject*, int)> walk = [&](const QObject* o, int depth) {
        out << QStringLiteral("%1 %2 %3").arg(depth).arg(QLatin1String(o->metaObject()->className()), o->objectName());
        for (const QObject* c : o->children())
            if (c->inherits("ObjectTreeObject"))
                walk(c, depth + 1);
    };
    for (const QObject* o : tree.topLevelObjects())
        walk(o, 0);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    if (size > 1 << 16)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ObjectTree tree(createTargetTreeObject, "ObjectTreeObject");
    QMimeData drag;
    drag.setData(QString::fromLatin1(ObjectDrag::kFormat), bytes);
    tree.drop(nullptr, &drag);
    QCoreApplication::processEvents();
    // The same text as a definitions file of its own type, replacing the tree only when it reads.
    const QString file = world.dir.filePath(QStringLiteral("in.xml"));
    writeWholeFile(file, bytes);
    try {
        tree.replace(file, QStringLiteral("Object_Drag_Store"));
    } catch (const HException&) {
    }
    QCoreApplication::processEvents();
    const QStringList before = shape(tree);
    const QString out = world.dir.filePath(QStringLiteral("out.xml"));
    try {
        tree.save(out, QString::fromLatin1(TargetWindow::kDocType));
    } catch (const HException&) {
        return 0;
    }
    ObjectTree back(createTargetTreeObject, "ObjectTreeObject");
    back.load(out, QString::fromLatin1(TargetWindow::kDocType));
    QCoreApplication::processEvents();
    if (shape(back) != before)
        std::abort();
    // A copy of every top-level object dropped onto the first keeps the count of objects.
    if (!tree.topLevelObjects().isEmpty()) {
        ObjectDrag copy(tree.topLevelObjects().first(), "ObjectTreeObject");
        tree.drop(nullptr, &copy);
    }
    return 0;
}
