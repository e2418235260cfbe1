// The built-in commands: cp, chmod, rm, xmlcp and mkhdr run in the builder's own process.
#include "buildsystem/standardbuildsystem.h"
#include "buildsystem/usercommand.h"

#include "core/qt/fileutil.h"
#include "core/qt/path.h"
#include "core/qt/xmlpp.h"

#include <QFileInfo>

namespace {

QString resolvedWord(const QString& directory, const QStringList& words, qsizetype i)
{
    const QString path = words.value(i);
    if (QFileInfo(path).isRelative() && !path.isEmpty())
        return directory + u'/' + path;
    return path;
}

// Copies over the destination without removing it first: a copy that fails leaves it as it was.
// A read-only destination is made writable for the copy (and back when the copy fails).
bool copyOver(const QString& source, const QString& destination)
{
    QString target = destination;
    if (QFileInfo(target).isDir())
        target += u'/' + QFileInfo(source).fileName();
    const QFileInfo existing(target);
    const bool madeWritable = existing.isFile() && !existing.isWritable() && setFileWritable(target, true);
    const bool copied = copyFile(source, destination);
    if (!copied && madeWritable)
        setFileWritable(target, false);
    return copied;
}

}  // namespace

bool StandardBuildSystem::runInternalCommand(const QString& directory, const QStringList& words, QString& errorText)
{
    const QString command = words.value(0);
    if (command == QLatin1String("cp")) {
        if (words.size() < 3 || !copyOver(resolvedWord(directory, words, 1), resolvedWord(directory, words, 2)))
            errorText = QStringLiteral("cp failed");
        return true;
    }
    if (command == QLatin1String("chmod")) {
        if (words.size() < 3 || !setFileWritable(resolvedWord(directory, words, 2), words[1] == QLatin1String("+w")))
            errorText = QStringLiteral("chmod failed");
        return true;
    }
    if (command == QLatin1String("rm")) {
        if (words.size() < 2 || !removeFile(resolvedWord(directory, words, 1)))
            errorText = QStringLiteral("rm failed");
        return true;
    }
    if (command == QLatin1String("xmlcp")) {
        const QString source = resolvedWord(directory, words, 1);
        const QString destination = resolvedWord(directory, words, 2);
        XmlPP preprocessor;
        QString message;
        if (words.size() < 3 || !preprocessor.loadFile(source, words.value(3), true, &message)) {
            errorText = QStringLiteral("xmlpp failed ") + message;
            return true;
        }
        const QByteArray text = preprocessor.document().toByteArray(2);
        if (writeWholeFile(destination, text) != FileWrite::Written)
            errorText = QStringLiteral("xmlpp can't write ") + destination;
        return true;
    }
    if (command == QLatin1String("mkhdr")) {
        QStringList plain;
        bool withOffsets = false;
        for (const QString& word : words) {
            if (word.startsWith(u'-'))
                withOffsets |= word == QLatin1String("-regbaseoffs");
            else
                plain.append(word);
        }
        generateRegisterHeader(directory, plain.value(1), plain.value(2), plain.value(3), withOffsets, errorText);
        return true;
    }
    return false;
}

bool StandardBuildSystem::exportInternalCommand(const QString&, const QStringList& words, QString& text)
{
    const QString command = words.value(0);
    auto file = [&](qsizetype i) { return shellQuoted(toNativeSeparators(words.value(i))); };
    if (command == QLatin1String("cp")) {
        text = QStringLiteral("cp ") + file(1) + u' ' + file(2);
        return true;
    }
    if (command == QLatin1String("rm")) {
        text = QStringLiteral("rm -f ") + file(1);
        return true;
    }
    if (command == QLatin1String("xmlcp") || command == QLatin1String("mkhdr")) {
        text = QString();
        return true;
    }
    return false;
}
