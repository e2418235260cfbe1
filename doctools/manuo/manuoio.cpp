#include "doctools/manuo/manuoio.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include "core/base/outputfile.h"
#include "core/base/toolmain.h"
#include "core/qt/fileutil.h"

namespace manuo {

void debugMessage(const QString& text) { qDebug().noquote() << text; }
void warningMessage(const QString& text) { qWarning().noquote() << text; }

void fatalMessage(const QString& text)
{
    // Qt's fatal channel aborts; the message goes out on the critical one and the run ends cleanly.
    qCritical().noquote() << text;
    exitRun(1);
}

void exitRun(int status) { throw ToolExit{status}; }

bool writeOutput(const QString& path, const QByteArray& bytes, QString* refusal)
{
    const QByteArray name = QFile::encodeName(path);
    try {
        // A read-only output is replaced (as deleting it and writing it afresh would); a read-only
        // file a link names, or an input of the run, is refused and keeps its mode.
        OutputFile::Options options;
        options.replaceReadOnly = true;
        OutputFile out(name.toStdString(), options);
        out.write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        out.commit();
    } catch (const OutputFileError& e) {
        if (refusal)
            *refusal = e.kind == OutputFileError::CantOpen ? QString() : QString::fromLocal8Bit(e.message);
        return false;
    }
    return true;
}

bool olderThan(const QString& file, const QString& source)
{
    const QFileInfo made(file);
    if (!made.exists())
        return true;
    return QFileInfo(source).lastModified() > made.lastModified();
}

}  // namespace manuo
