#pragma once
// The SourceOffSite client's project cache: per server and database a tree of the server's projects
// with every file reported so far, the version and time stamp of each local copy and who holds each
// check-out. It is read from a file under the SOSHome directory at login and written back at logout;
// the server's GetProjectTree and GetFileList answers are merged into it.
//
// What it promises:
//  - Files keep their layout: "index.sos" pairs of lines, cache files "$$$Version 3.0$$$" and the
//    project blocks, CR LF line ends (LF alone is read too); time stamps are the converted
//    modification times (broken down as UTC, read back as local time).
//  - The directories it makes are private (0700); a cache file name that "index.sos" gives is used
//    only when it reads "database<digits>.sos"; a host that is not a plain name or address names no
//    file. Cache files are replaced whole (temporary file and rename).
//  - Nothing here reports to the user: an unreadable or malformed file gives an empty tree.
//  - Names compare exactly; nesting deeper than kSosMaxProjectDepth is malformed.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

struct SOSFileEntry {
    QByteArray name;
    int32_t serverVersion = -1;
    qint64 serverDate = 0;
    int32_t localVersion = -1;  // -1: no local copy recorded
    qint64 localTime = 0;       // 0: none recorded
    int16_t listed = 0;
    QByteArray lockedBy;  // null: nobody reported
};

struct SOSProject {
    QByteArray name;
    int16_t tripleDollarMark = 0;
    int16_t doubleDollarMark = 0;
    QByteArray info;  // null: none
    std::vector<std::unique_ptr<SOSFileEntry>> files;
    std::vector<std::unique_ptr<SOSProject>> subprojects;
    SOSProject* parent = nullptr;
    int16_t listed = 0;
};

// The cache file a login opened; sosWriteCache writes it back and closes it.
struct SOSCacheFile {
    QString path;
    bool open = false;
};

// A dotted IPv4 address as twelve digits (each group padded to three); any other text unchanged.
QByteArray sosServerKey(const QByteArray& host);
// The server key cut before its first dot: the name of the server's cache directory and key file.
QByteArray sosServerDirectoryName(const QByteArray& host);
// Whether the host may name files: a name or an address, without "/", "\", control characters or a
// leading "-".
bool sosIsPlainHost(const QByteArray& host);

// The root read from the server's cache for the database, or null; file is open afterwards when a
// cache file exists; isNew is 1 when the file was just made or is empty.
SOSProject* sosOpenCache(const QString& homeDirectory, const QByteArray& server, const QByteArray& database,
                         SOSCacheFile* file, int* isNew);
// Writes the whole tree (rootPath null: "$/") and closes the file; nothing without an open file.
void sosWriteCache(const SOSProject* root, const char* rootPath, SOSCacheFile* file);

// The cache file's text and its reading, for the cache and its tests.
QByteArray sosCacheText(const SOSProject* root, const char* rootPath);
// Null when the text is malformed.
SOSProject* sosReadCacheText(const QByteArray& text);
// The cache file name the index gives for the database (case-insensitive), or a null array; with
// add set, a missing database gets the next number, and the index text grows by its pair.
QByteArray sosIndexLookup(QByteArray& indexText, const QByteArray& database, bool add);

SOSProject* sosNewProject(const QByteArray& name);
void sosFreeProject(SOSProject* node);
// The node for the path ("$/", "$/a/b", a trailing slash allowed), missing nodes made; null for a
// path that does not begin with the root's name.
SOSProject* sosFindProject(SOSProject* root, const QByteArray& path);
SOSFileEntry* sosFileAt(SOSProject* root, const QByteArray& project, const QByteArray& file);
// The entry, or null; missing project nodes are made, the entry is not.
SOSFileEntry* sosFindFile(SOSProject* root, const QByteArray& project, const QByteArray& file);
SOSFileEntry* sosFileEntry(SOSProject* node, const QByteArray& name);
SOSProject* sosFindSubproject(SOSProject* node, const QByteArray& name);
SOSProject* sosAddSubproject(SOSProject* node, const QByteArray& name);
void sosRemoveFileEntry(SOSProject* node, SOSFileEntry* entry);
// The root (a node without parent) is never removed.
void sosRemoveSubproject(SOSProject* parent, SOSProject* node);

// Merges a GetProjectTree body from offset (behind its first line) below the node; false when it is
// malformed (what was read stays merged).
bool sosReadProjectTree(const QByteArray& body, SOSProject* node, qsizetype& offset, int depth = 0);
// Merges a GetFileList body into the node's entries; whether anything changed.
bool sosMergeFileList(SOSProject* node, const char* body, qsizetype length);
// Writes each name, four blanks per depth level before it, to standard output.
void sosPrintTree(const SOSProject* node, int depth);

// "MM/DD/YYYY HH:MM" as local time; 0 for a text of another form.
qint64 sosParseDate(const char* text);
// A file modification time as the cache keeps it (gmtime, then mktime).
qint64 sosConvertedTime(qint64 modificationTime);
