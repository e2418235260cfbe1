#pragma once
// The layer through which the SourceSafe provider reaches a SourceSafe automation server: the
// members of the server's interfaces that the provider and its picker call, each returning a result
// code (negative is a failure), the description the server left for the last failed call, the
// factory of the database object (which fails when no server is installed) and the list of
// registered databases. No server exists on this platform: unless one is installed (tests install a
// stand-in, ide/scc/testsupport/vssstandin.h) the factory fails, and the provider stays logged out
// without a message.
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

// Result codes.
inline constexpr int kVssOk = 0;
inline constexpr int kVssFailed = -2147467259;  // the server's general failure code

// Check-out flags.
inline constexpr long VSSFLAG_GETYES = 0x4000000;
inline constexpr long VSSFLAG_GETNO = 0x8000000;

// IsCheckedOut values.
inline constexpr long VSSFILE_NOTCHECKEDOUT = 0;
inline constexpr long VSSFILE_CHECKEDOUT = 1;
inline constexpr long VSSFILE_CHECKEDOUT_ME = 2;

class IVSSItem;
class IVSSItems;
class IVSSCheckouts;

class IVSSCheckout {
public:
    virtual ~IVSSCheckout() = default;
    virtual int LocalSpec(QString& folder) = 0;
    virtual int Machine(QString& machine) = 0;
    virtual int VersionNumber(long& version) = 0;
};

class IVSSCheckouts {
public:
    virtual ~IVSSCheckouts() = default;
    virtual int Count(long& count) = 0;
    // index counts from 1.
    virtual int Item(long index, std::unique_ptr<IVSSCheckout>& checkout) = 0;
};

class IVSSItems {
public:
    virtual ~IVSSItems() = default;
    virtual int Count(long& count) = 0;
    virtual int Item(long index, std::unique_ptr<IVSSItem>& item) = 0;
};

class IVSSItem {
public:
    virtual ~IVSSItem() = default;
    virtual int Get(const QString& local, long flags) = 0;
    virtual int Checkout(const QString& comment, const QString& local, long flags) = 0;
    virtual int Checkin(const QString& comment, const QString& local, long flags) = 0;
    virtual int UndoCheckout(const QString& local, long flags) = 0;
    virtual int Add(const QString& local, const QString& comment, long flags, std::unique_ptr<IVSSItem>& item) = 0;
    virtual int NewSubproject(const QString& name, const QString& comment, std::unique_ptr<IVSSItem>& item) = 0;
    virtual int putDeleted(bool deleted) = 0;
    virtual int IsDifferent(const QString& local, bool& different) = 0;
    virtual int IsCheckedOut(long& state) = 0;
    virtual int Checkouts(std::unique_ptr<IVSSCheckouts>& checkouts) = 0;
    virtual int VersionNumber(long& version) = 0;
    virtual int Items(bool includeDeleted, std::unique_ptr<IVSSItems>& items) = 0;
    // 0 for a project, 1 for a file.
    virtual int Type(int& type) = 0;
    virtual int Name(QString& name) = 0;
};

class IVSSDatabase {
public:
    virtual ~IVSSDatabase() = default;
    virtual int Open(const QString& iniFile, const QString& user, const QString& password) = 0;
    virtual int VSSItem(const QString& spec, bool deleted, std::unique_ptr<IVSSItem>& item) = 0;
};

// A registered database: its name and the folder that holds its "srcsafe.ini".
using VSSDatabaseEntry = QPair<QString, QString>;

class VSSAutomation {
public:
    virtual ~VSSAutomation() = default;
    // Makes a database object; a negative code when the server is not there.
    virtual int createDatabase(std::unique_ptr<IVSSDatabase>& database) = 0;
    // The registered databases in the order the registry lists them; names are never empty.
    virtual QList<VSSDatabaseEntry> databases() = 0;
    // The description of the last failed call, empty when it left none.
    virtual QString errorDescription() = 0;
};

// The installed server, or one that is never there.
VSSAutomation* vssAutomation();
// Installs a server (null restores the absent one); the caller keeps it.
void setVssAutomation(VSSAutomation* automation);
