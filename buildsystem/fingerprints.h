#pragma once
// What every output was last built with, kept beside the outputs so that a changed option rebuilds
// what it affects also in a later process. One hidden file per output directory holds, per output,
// the fingerprint of its options, the output's modification time when it was recorded, and the
// files an object was built from (so that a later process need not read every object to learn
// them). A record counts only while the output keeps that time. A missing, damaged or foreign file
// reads as empty, which only makes its outputs due once more.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <future>
#include <map>

class FingerprintStore {
public:
    struct Record {
        QByteArray fingerprint;
        qint64 outputTime = 0;  // nanoseconds since 1970
        QStringList dependencies;
        bool operator==(const Record&) const = default;
    };

    // The file name used in every output directory.
    static QString fileName();
    // A fingerprint of the parts, in order (an empty list gives the fingerprint of nothing).
    static QByteArray fingerprint(const QStringList& parts);
    // The same of the parts of every piece, one piece after another, as if they were one list.
    static QByteArray fingerprintOfPieces(const QList<QStringList>& pieces);

    // The record of the output (an absolute path), or null.
    const Record* find(const QString& outputPath);
    void record(const QString& outputPath, const Record& record);
    void forget(const QString& outputPath);

    // Starts reading the records of the outputs' directories, each on a thread of its own, so that
    // lookups there find them read; a directory already read, or being read, is left as it is.
    void readAhead(const QStringList& outputPaths);

    // Writes every directory that changed (a directory left without outputs loses its file). False
    // when one could not be written; its path is appended to `failures`.
    bool flush(QStringList* failures = nullptr);
    // Forgets what was read, so that the next lookup reads the files again.
    void clear()
    {
        pending.clear();
        directories.clear();
        lastDirectory = nullptr;
    }

    // The records of a file's text, for the reader's tests and fuzzing.
    static QHash<QString, Record> parse(const QByteArray& text);
    static QByteArray format(const QHash<QString, Record>& records);

private:
    struct Directory {
        QHash<QString, Record> records;
        bool dirty = false;
    };
    // The directory's records, read on first use; `name` borrows the output path's characters.
    Directory& directoryOf(const QString& outputPath, QString& name);
    // The records of the directory's file as it stands.
    static QHash<QString, Record> read(const QString& directory);

    // Where each stays while the store lives; a build asks of one directory many times in a row.
    std::map<QString, Directory> directories;
    Directory* lastDirectory = nullptr;
    QString lastDirectoryName;
    std::map<QString, std::future<QHash<QString, Record>>> pending;  // being read ahead
};
