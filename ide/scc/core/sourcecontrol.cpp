/*
 * Holds the process-wide state that source control shares: the current provider, the prompts
 * object and the set of paths that may be deleted as temporary copies. Neither pointer is owned
 * here, so whoever sets one must keep the object alive while it is set.
 */
#include "ide/scc/core/sourcecontrol.h"

#include <QFile>
#include <QSet>

#include "core/qt/fileutil.h"
#include "ide/scc/core/prompts.h"

namespace {

SourceCodeControlSystemInterface* current = nullptr;

QSet<QString>& temporaryCopies()
{
    static QSet<QString> paths;
    return paths;
}

class StandardErrorPrompts : public SourceControlPrompts {
public:
    void information(const QString& caption, const QString& text) override
    {
        qWarning("%s: %s", qPrintable(caption), qPrintable(text));
    }
    void note(const QString& text) override { qWarning("%s", qPrintable(text)); }
    bool cvsLogin(QString&) override { return false; }
};

SourceControlPrompts* prompts = nullptr;

}  // namespace

SourceCodeControlSystemInterface* sourceControl() { return current; }

void setSourceControl(SourceCodeControlSystemInterface* provider) { current = provider; }

void registerTemporaryCopy(const QString& path) { temporaryCopies().insert(path); }

bool removeTemporaryCopy(const QString& path)
{
    // Taking the path out of the set is also the test for it, so a second call for the same path
    // gives false and deletes nothing.
    if (path.isEmpty() || !temporaryCopies().remove(path))
        return false;
    return removeFile(path);
}

void setSourceControlPrompts(SourceControlPrompts* p) { prompts = p; }

SourceControlPrompts* sourceControlPrompts()
{
    static StandardErrorPrompts fallback;
    return prompts ? prompts : &fallback;
}
