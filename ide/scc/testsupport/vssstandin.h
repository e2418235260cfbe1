/*
 * Plays the SourceSafe automation interfaces on ordinary files, so the client code can be driven
 * against state that really changes. Server makes a Database, Database::Open stores the folder and
 * user in the Server, and VSSItem then turns a spec into an Item, from which listings, versions
 * and check-outs are reached. These objects refer back to the one Server, which must outlive them.
 * File contents, versions and check-outs are read from disk at each call, while the Items and
 * Checkouts collections are snapshots. Their interface members start with one macro that logs the
 * call and returns early when a failure was asked for, before anything is changed.
 */
#pragma once
// A SourceSafe automation server for tests, shots and benchmarks: each database is a directory
// holding "srcsafe.ini" (lines "user:<name>:<password>") and the project tree under "data/": a
// project is a directory, a file item is ".files/<name>/" with one file per version and a
// "checkouts" file (user, machine, folder, version per line); "deleted" marks a deleted item. Every
// call is logged ("Member(arguments)", no password), and a member can be made to fail.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

#include <memory>

#include "ide/scc/core/vssautomation.h"

namespace vssstandin {

// A file that cannot be opened reads as empty, just like an empty one. An item that has no
// "checkouts" file yet therefore simply has no check-outs.
inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    // The owner's write permission is put back first, because Get, Checkin and Add leave local
    // files read only and opening them for writing would fail. For a path that does not exist yet
    // this has no effect, and the open below creates the file.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline void setReadOnly(const QString& path, bool readOnly)
{
    // Qt reports the rights of the owner and of the current user as separate flags, so both are
    // cleared to make a file read only. The bits of group and others stay as they were.
    QFile::Permissions p = QFile::permissions(path);
    QFile::setPermissions(path, readOnly ? p & ~(QFile::WriteOwner | QFile::WriteUser) : p | QFile::WriteOwner);
}

class Server;

// One line of an item's "checkouts" file. The folder is the absolute directory of the local copy,
// not the path of the copy itself, and the version is the latest one at the time of the check-out.
struct Checkout {
    QString user, machine, folder;
    long version = 0;
};

// One item: a project (a directory) or a file (".files/<name>").
class Item : public IVSSItem {
public:
    Item(Server& server, QString spec, QString directory, bool project)
        : server(server), spec(std::move(spec)), directory(std::move(directory)), project(project)
    {
    }
    int Get(const QString& local, long flags) override;
    int Checkout(const QString& comment, const QString& local, long flags) override;
    int Checkin(const QString& comment, const QString& local, long flags) override;
    int UndoCheckout(const QString& local, long flags) override;
    int Add(const QString& local, const QString& comment, long flags, std::unique_ptr<IVSSItem>& item) override;
    int NewSubproject(const QString& name, const QString& comment, std::unique_ptr<IVSSItem>& item) override;
    int putDeleted(bool deleted) override;
    int IsDifferent(const QString& local, bool& different) override;
    int IsCheckedOut(long& state) override;
    int Checkouts(std::unique_ptr<IVSSCheckouts>& checkouts) override;
    int VersionNumber(long& version) override;
    int Items(bool includeDeleted, std::unique_ptr<IVSSItems>& items) override;
    int Type(int& type) override;
    int Name(QString& name) override;

    // Counts up from 1 until a number is missing: files "1", "2" and "3" give 3, and a directory
    // without versions gives 0. The numbers must stay without gaps, as a hole would hide the
    // versions after it.
    long latest() const
    {
        long n = 0;
        while (QFileInfo::exists(directory + u'/' + QString::number(n + 1)))
            ++n;
        return n;
    }
    QList<vssstandin::Checkout> checkouts() const
    {
        QList<vssstandin::Checkout> out;
        // Lines that do not split into exactly four fields are skipped, which also drops the empty
        // piece after the last newline.
        for (const QByteArray& line : readFile(directory + QStringLiteral("/checkouts")).split('\n')) {
            const QList<QByteArray> f = line.split('\t');
            if (f.size() == 4)
                out << vssstandin::Checkout{QString::fromUtf8(f[0]), QString::fromUtf8(f[1]), QString::fromUtf8(f[2]),
                                            f[3].toLong()};
        }
        return out;
    }
    // Replaces the whole file, so callers read the list, change it and hand all of it back. An
    // empty list leaves an empty file, which reads as not checked out.
    void setCheckouts(const QList<vssstandin::Checkout>& list) const
    {
        QByteArray text;
        for (const auto& c : list)
            text += c.user.toUtf8() + '\t' + c.machine.toUtf8() + '\t' + c.folder.toUtf8() + '\t' +
                    QByteArray::number(qlonglong(c.version)) + '\n';
        writeFile(directory + QStringLiteral("/checkouts"), text);
    }

    Server& server;
    // The spec is the "$/..." name shown to the client, the directory its place on disk. For a
    // file the directory is ".files/<name>" and holds the numbered versions; for a project it
    // holds the subprojects and ".files".
    QString spec, directory;
    bool project;
};

// The result of one listing. It owns its entries and hands out copies, so an item obtained from it
// stays usable after the collection is gone.
class Items : public IVSSItems {
public:
    explicit Items(Server& server) : server(server) {}
    int Count(long& count) override;
    int Item(long index, std::unique_ptr<IVSSItem>& item) override;
    Server& server;
    std::vector<std::unique_ptr<vssstandin::Item>> items;
};

// Holds its own copy of the entry, so it keeps its answers when the "checkouts" file is rewritten
// later.
class OneCheckout : public IVSSCheckout {
public:
    OneCheckout(Server& server, vssstandin::Checkout c) : server(server), c(std::move(c)) {}
    int LocalSpec(QString& folder) override;
    int Machine(QString& machine) override;
    int VersionNumber(long& version) override;
    Server& server;
    vssstandin::Checkout c;
};

// The list as it stood when Item::Checkouts was called; to see later changes, ask the item again.
class Checkouts : public IVSSCheckouts {
public:
    Checkouts(Server& server, QList<vssstandin::Checkout> list) : server(server), list(std::move(list)) {}
    int Count(long& count) override;
    int Item(long index, std::unique_ptr<IVSSCheckout>& checkout) override;
    Server& server;
    QList<vssstandin::Checkout> list;
};

// Keeps no state but the reference: the open folder and the user live in the Server, so two
// Database objects of one Server share the same login.
class Database : public IVSSDatabase {
public:
    explicit Database(Server& server) : server(server) {}
    int Open(const QString& iniFile, const QString& user, const QString& password) override;
    int VSSItem(const QString& spec, bool deleted, std::unique_ptr<IVSSItem>& item) override;
    Server& server;
};

// The server: the registered databases, the user logged in, the call log and the failures asked for.
class Server : public VSSAutomation {
public:
    // Makes a database directory with its users; the folder is returned.
    static QString makeDatabase(const QString& folder, const QMap<QString, QString>& users)
    {
        QDir().mkpath(folder + QStringLiteral("/data"));
        QByteArray ini;
        // Open accepts only lines of exactly three fields split at colons, so names and passwords
        // must not contain one.
        for (auto it = users.begin(); it != users.end(); ++it)
            ini += "user:" + it.key().toUtf8() + ':' + it.value().toUtf8() + '\n';
        writeFile(folder + QStringLiteral("/srcsafe.ini"), ini);
        return folder;
    }

    int createDatabase(std::unique_ptr<IVSSDatabase>& database) override
    {
        // Logged before the failure check, so a call that is made to fail still shows up in the
        // log.
        log << QStringLiteral("CreateDatabase");
        if (failing(QStringLiteral("CreateDatabase")))
            return kVssFailed;
        database = std::make_unique<Database>(*this);
        return kVssOk;
    }
    QList<VSSDatabaseEntry> databases() override { return registered; }
    QString errorDescription() override { return lastError; }

    // Each following call of the member fails, `times` times (-1: always).
    void failNext(const QString& member, int times = 1) { failures[member] = times; }
    // Uses up one requested failure. After failNext("Get", 2) the count goes from 2 to 1 to 0, so
    // two Get calls fail and the third goes through; -1 is not counted down and keeps failing. The
    // member is the name given to the logging macro, which can differ from the method's name.
    bool failing(const QString& member)
    {
        auto it = failures.find(member);
        if (it == failures.end() || it.value() == 0)
            return false;
        if (it.value() > 0)
            --it.value();
        lastError = QStringLiteral("%1 failed as the test asked").arg(member);
        return true;
    }
    // Sets the text that errorDescription returns and gives the failure code in one step. Success
    // does not clear the text, so it tells something only right after a failed call.
    int fail(const QString& text)
    {
        lastError = text;
        return kVssFailed;
    }
    // The log entries that begin with the member's name.
    QStringList calls(const QString& member) const
    {
        QStringList out;
        // The opening parenthesis is part of the comparison so that asking for "Checkout" does not
        // also find "CheckoutsCount"; the test for equality catches members logged without
        // arguments.
        for (const QString& entry : log)
            if (entry == member || entry.startsWith(member + u'('))
                out << entry;
        return out;
    }

    // The project directory of a spec without its trailing "/", or empty.
    QString projectDirectory(const QString& spec) const
    {
        // "$/app/lib/" becomes "<folder>/data/app/lib". Trimming stops at two characters to keep
        // the root "$/" whole. The result is only a path: whether it exists or is deleted is for
        // the caller to check.
        QString s = spec;
        while (s.endsWith(u'/') && s.size() > 2)
            s.chop(1);
        if (s == QLatin1String("$") || s == QLatin1String("$/"))
            return folder + QStringLiteral("/data");
        if (!s.startsWith(QLatin1String("$/")))
            return QString();
        return folder + QStringLiteral("/data/") + s.mid(2);
    }
    // For projects only; a file item carries the marker "deleted", without the dot, in its own
    // directory.
    bool deleted(const QString& directory) const { return QFileInfo::exists(directory + QStringLiteral("/.deleted")); }

    QList<VSSDatabaseEntry> registered;
    QString folder;  // the open database
    QString user;    // the user logged in
    // Written into each new check-out; a test can change it to act as another computer.
    QString machine = QStringLiteral("standin");
    QStringList log;
    QString lastError;
    QMap<QString, int> failures;
};

// ---- members

#define KV_STANDIN_CALL(member, text)              \
    server.log << QStringLiteral(member) + (text); \
    if (server.failing(QStringLiteral(member)))    \
        return kVssFailed;

// Builds the bracketed part of a log entry: two parts a and b give "(a,b)". Server::calls relies
// on the parenthesis following the member's name directly.
inline QString args(std::initializer_list<QString> parts) { return u'(' + QStringList(parts).join(u',') + u')'; }
// Flags are logged in hexadecimal without padding, so 64 reads "0x40".
inline QString hexFlags(long flags) { return QStringLiteral("0x%1").arg(flags, 0, 16); }

// The password is kept out of the log text. Folder and user are stored only after both name and
// password match, so a failed Open leaves an earlier login in place.
inline int Database::Open(const QString& iniFile, const QString& user, const QString& password)
{
    KV_STANDIN_CALL("Open", args({iniFile, user}))
    const QString folder = QFileInfo(iniFile).absolutePath();
    if (QFileInfo(iniFile).fileName() != QLatin1String("srcsafe.ini") || !QFileInfo(iniFile).isFile())
        return server.fail(QStringLiteral("The SourceSafe database %1 does not exist").arg(iniFile));
    for (const QByteArray& line : readFile(iniFile).split('\n')) {
        const QList<QByteArray> f = line.split(':');
        // The name is matched without regard to case, but the spelling from the ini file is what
        // gets stored. Logging in as "ANN" for the entry "ann" gives the user "ann", and the exact
        // comparisons with check-out owners still work.
        if (f.size() == 3 && f[0] == "user" && QString::fromUtf8(f[1]).compare(user, Qt::CaseInsensitive) == 0) {
            if (QString::fromUtf8(f[2]) != password)
                return server.fail(QStringLiteral("Invalid SourceSafe password for %1").arg(user));
            server.folder = folder;
            server.user = QString::fromUtf8(f[1]);
            return kVssOk;
        }
    }
    return server.fail(QStringLiteral("User \"%1\" not found").arg(user));
}

// Looks for a project first and for a file only after that, so a project wins when both have the
// same name.
inline int Database::VSSItem(const QString& spec, bool, std::unique_ptr<IVSSItem>& item)
{
    KV_STANDIN_CALL("VSSItem", args({spec}))
    item.reset();
    if (server.folder.isEmpty())
        return server.fail(QStringLiteral("The database is not open"));
    const QString direct = server.projectDirectory(spec);
    if (!direct.isEmpty() && QFileInfo(direct).isDir() && !server.deleted(direct)) {
        item = std::make_unique<vssstandin::Item>(server, spec, direct, true);
        return kVssOk;
    }
    // "$/app/a.c" has its last slash at 5: the left six characters "$/app/" give the parent
    // project, and the file is looked for in ".files/a.c" under it.
    const qsizetype slash = spec.lastIndexOf(u'/');
    const QString parent = server.projectDirectory(spec.left(slash + 1));
    const QString file = parent + QStringLiteral("/.files/") + spec.mid(slash + 1);
    if (slash > 0 && !parent.isEmpty() && QFileInfo(file).isDir() &&
        !QFileInfo::exists(file + QStringLiteral("/deleted"))) {
        item = std::make_unique<vssstandin::Item>(server, spec, file, false);
        return kVssOk;
    }
    return server.fail(QStringLiteral("%1 is not an existing filename or project").arg(spec));
}

inline int Item::Get(const QString& local, long flags)
{
    KV_STANDIN_CALL("Get", args({local, hexFlags(flags)}))
    if (project)
        return server.fail(QStringLiteral("%1 is a project").arg(spec));
    // The target folder must already exist, as Get does not create it. The flags are logged but do
    // not alter the result.
    if (!QFileInfo(QFileInfo(local).absolutePath()).isDir() ||
        !writeFile(local, readFile(directory + u'/' + QString::number(latest()))))
        return server.fail(QStringLiteral("Cannot write %1").arg(local));
    setReadOnly(local, true);
    return kVssOk;
}

inline int Item::Checkout(const QString& comment, const QString& local, long flags)
{
    KV_STANDIN_CALL("Checkout", args({comment, local, hexFlags(flags)}))
    QList<vssstandin::Checkout> list = checkouts();
    // One check-out by another user blocks the call, while the same user may check the file out
    // again, also into a second folder.
    for (const auto& c : list)
        if (c.user != server.user)
            return server.fail(QStringLiteral("File %1 is checked out by %2").arg(spec, c.user));
    // Without this flag the local content stays as it is and only becomes writable. The copy is
    // written before the list is saved, so a failed write records no check-out.
    if (flags & VSSFLAG_GETYES) {
        if (!writeFile(local, readFile(directory + u'/' + QString::number(latest()))))
            return server.fail(QStringLiteral("Cannot write %1").arg(local));
    }
    setReadOnly(local, false);
    const QString folderOfCopy = QFileInfo(local).absolutePath();
    // Keeps one entry per user and folder. Checking out to /w1, then /w2, then /w1 again leaves
    // two entries, the one for /w1 with the newer version number.
    list.removeIf([&](const vssstandin::Checkout& c) { return c.user == server.user && c.folder == folderOfCopy; });
    list << vssstandin::Checkout{server.user, server.machine, QFileInfo(local).absolutePath(), latest()};
    setCheckouts(list);
    return kVssOk;
}

inline int Item::Checkin(const QString& comment, const QString& local, long flags)
{
    KV_STANDIN_CALL("Checkin", args({comment, local, hexFlags(flags)}))
    QList<vssstandin::Checkout> list = checkouts();
    const qsizetype before = list.size();
    // Removes the user's check-outs in every folder, not just that of the local copy. An unchanged
    // size means there were none, and the call fails before anything is written.
    list.removeIf([&](const vssstandin::Checkout& c) { return c.user == server.user; });
    if (list.size() == before)
        return server.fail(QStringLiteral("File %1 is not checked out").arg(spec));
    // The next number is the latest plus one, so after version 3 the file "4" is written. Content
    // is not compared, so checking in an unchanged file also makes a new version.
    writeFile(directory + u'/' + QString::number(latest() + 1), readFile(local));
    setCheckouts(list);
    setReadOnly(local, true);
    return kVssOk;
}

inline int Item::UndoCheckout(const QString& local, long flags)
{
    KV_STANDIN_CALL("UndoCheckout", args({local, hexFlags(flags)}))
    QList<vssstandin::Checkout> list = checkouts();
    const qsizetype before = list.size();
    list.removeIf([&](const vssstandin::Checkout& c) { return c.user == server.user; });
    if (list.size() == before)
        return server.fail(QStringLiteral("File %1 is not checked out").arg(spec));
    setCheckouts(list);
    // The local copy is overwritten with the latest version whatever the flags say, so edits made
    // in it are lost.
    writeFile(local, readFile(directory + u'/' + QString::number(latest())));
    setReadOnly(local, true);
    return kVssOk;
}

inline int Item::Add(const QString& local, const QString& comment, long flags, std::unique_ptr<IVSSItem>& item)
{
    KV_STANDIN_CALL("Add", args({local, comment, hexFlags(flags)}))
    const QString name = QFileInfo(local).fileName();
    const QString file = directory + QStringLiteral("/.files/") + name;
    // A deleted file still counts as existing here, because its directory remains with the marker
    // inside; adding the same name again fails.
    if (!project || QFileInfo::exists(file))
        return server.fail(QStringLiteral("%1 already exists").arg(name));
    if (!QFileInfo(local).isFile())
        return server.fail(QStringLiteral("File %1 not found").arg(local));
    QDir().mkpath(file);
    // Numbering starts at 1, which is where latest() begins to count.
    writeFile(file + QStringLiteral("/1"), readFile(local));
    setReadOnly(local, true);
    // The root's spec can end in a slash while others may not; adding one only where it is missing
    // avoids names such as "$//a.c".
    const QString base = spec.endsWith(u'/') ? spec : spec + u'/';
    item = std::make_unique<vssstandin::Item>(server, base + name, file, false);
    return kVssOk;
}

inline int Item::NewSubproject(const QString& name, const QString& comment, std::unique_ptr<IVSSItem>& item)
{
    KV_STANDIN_CALL("NewSubproject", args({name, comment}))
    QString leaf = name;
    // The name may be a bare name or a whole spec: "$/app/new/" is cut to "new". Only this last
    // part is used, and the project is made directly under this item.
    while (leaf.endsWith(u'/'))
        leaf.chop(1);
    leaf = leaf.section(u'/', -1);
    const QString sub = directory + u'/' + leaf;
    // Names with a leading dot are refused because ".files" and ".deleted" have a meaning of their
    // own in a project directory. A deleted project may be made again: its marker is removed below
    // and its old content shows up once more.
    if (!project || leaf.isEmpty() || leaf.startsWith(u'.') || (QFileInfo(sub).isDir() && !server.deleted(sub)))
        return server.fail(QStringLiteral("Cannot make the project %1").arg(name));
    QDir().mkpath(sub);
    QFile::remove(sub + QStringLiteral("/.deleted"));
    const QString base = spec.endsWith(u'/') ? spec : spec + u'/';
    item = std::make_unique<vssstandin::Item>(server, base + leaf, sub, true);
    return kVssOk;
}

// Only sets or removes a marker, so nothing is lost and undeleting brings back all versions. It is
// logged as "Deleted", which is also the name failNext needs.
inline int Item::putDeleted(bool deleted)
{
    KV_STANDIN_CALL("Deleted", args({deleted ? QStringLiteral("1") : QStringLiteral("0")}))
    const QString marker = directory + (project ? QStringLiteral("/.deleted") : QStringLiteral("/deleted"));
    if (deleted)
        writeFile(marker, "1");
    else
        QFile::remove(marker);
    return kVssOk;
}

inline int Item::IsDifferent(const QString& local, bool& different)
{
    // Compares bytes with the latest version. A missing local file reads as empty and so differs
    // from any version that has content.
    KV_STANDIN_CALL("IsDifferent", args({local}))
    different = readFile(local) != readFile(directory + u'/' + QString::number(latest()));
    return kVssOk;
}

inline int Item::IsCheckedOut(long& state)
{
    KV_STANDIN_CALL("IsCheckedOut", QString())
    state = VSSFILE_NOTCHECKEDOUT;
    // The user's own check-out sets the state outright; qMax then keeps a later line of another
    // user from lowering it, which relies on VSSFILE_CHECKEDOUT_ME being the larger constant.
    for (const auto& c : checkouts())
        state = c.user == server.user ? VSSFILE_CHECKEDOUT_ME : qMax(state, VSSFILE_CHECKEDOUT);
    return kVssOk;
}

inline int Item::Checkouts(std::unique_ptr<IVSSCheckouts>& out)
{
    KV_STANDIN_CALL("Checkouts", QString())
    out = std::make_unique<vssstandin::Checkouts>(server, checkouts());
    return kVssOk;
}

inline int Item::VersionNumber(long& version)
{
    KV_STANDIN_CALL("VersionNumber", QString())
    version = latest();
    return kVssOk;
}

// Lists one level only: subprojects first, then files, each group sorted by name. Callers that
// want the whole tree call it again on each project.
inline int Item::Items(bool includeDeleted, std::unique_ptr<IVSSItems>& out)
{
    KV_STANDIN_CALL("Items", args({spec}))
    auto items = std::make_unique<vssstandin::Items>(server);
    const QString base = spec.endsWith(u'/') ? spec : spec + u'/';
    const QDir dir(directory);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString sub = directory + u'/' + name;
        // Names with a leading dot are skipped so that ".files" does not appear as a subproject.
        if (name.startsWith(u'.') || (!includeDeleted && server.deleted(sub)))
            continue;
        items->items.push_back(std::make_unique<vssstandin::Item>(server, base + name, sub, true));
    }
    const QDir files(directory + QStringLiteral("/.files"));
    for (const QString& name : files.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        items->items.push_back(std::make_unique<vssstandin::Item>(server, base + name, files.filePath(name), false));
    out = std::move(items);
    return kVssOk;
}

// 0 stands for a project and 1 for a file; VSSExplorer relies on the 0 to pick out projects.
inline int Item::Type(int& type)
{
    KV_STANDIN_CALL("Type", QString())
    type = project ? 0 : 1;
    return kVssOk;
}

inline int Item::Name(QString& name)
{
    KV_STANDIN_CALL("Name", QString())
    QString s = spec;
    // Stopping at one character lets "$/" give "$", while "$/app/" gives "app".
    while (s.endsWith(u'/') && s.size() > 1)
        s.chop(1);
    name = s.section(u'/', -1);
    return kVssOk;
}

// Logged as "ItemsCount" because Checkouts has a Count as well; a test can thus find or fail the
// calls of one collection alone.
inline int Items::Count(long& count)
{
    KV_STANDIN_CALL("ItemsCount", QString())
    count = long(items.size());
    return kVssOk;
}

// Indexes run from 1 to the count, so 1 means items[0] and 0 is refused. The caller gets a new
// Item, since the collection keeps its own.
inline int Items::Item(long index, std::unique_ptr<IVSSItem>& item)
{
    KV_STANDIN_CALL("ItemsItem", args({QString::number(index)}))
    if (index < 1 || index > long(items.size()))
        return server.fail(QStringLiteral("Index %1 out of range").arg(index));
    const vssstandin::Item& i = *items[size_t(index - 1)];
    item = std::make_unique<vssstandin::Item>(i.server, i.spec, i.directory, i.project);
    return kVssOk;
}

inline int Checkouts::Count(long& count)
{
    KV_STANDIN_CALL("CheckoutsCount", QString())
    count = long(list.size());
    return kVssOk;
}

// Counts from 1 like Items::Item and hands out a copy of the entry.
inline int Checkouts::Item(long index, std::unique_ptr<IVSSCheckout>& checkout)
{
    KV_STANDIN_CALL("CheckoutsItem", args({QString::number(index)}))
    if (index < 1 || index > long(list.size()))
        return server.fail(QStringLiteral("Index %1 out of range").arg(index));
    checkout = std::make_unique<OneCheckout>(server, list[index - 1]);
    return kVssOk;
}

inline int OneCheckout::LocalSpec(QString& folder)
{
    KV_STANDIN_CALL("LocalSpec", QString())
    folder = c.folder;
    return kVssOk;
}

inline int OneCheckout::Machine(QString& machine)
{
    KV_STANDIN_CALL("Machine", QString())
    machine = c.machine;
    return kVssOk;
}

// Gives the version noted at check-out, which can be older than the item's latest. The log name
// differs from that of Item::VersionNumber to keep the two apart.
inline int OneCheckout::VersionNumber(long& version)
{
    KV_STANDIN_CALL("CheckoutVersionNumber", QString())
    version = c.version;
    return kVssOk;
}

#undef KV_STANDIN_CALL

}  // namespace vssstandin
