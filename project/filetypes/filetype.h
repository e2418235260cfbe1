#pragma once
// What kind of document a file is and what opening it means. A FileType names the kind, says whether
// it is binary, which actions it offers and which of them a plain open picks; it acts through a
// FileTypeHandler (the IDE's main window), never by itself. Subclasses change single actions. The
// registry maps lower-case extensions and XML document type names to types.
//
// This is the one part of the project system on Qt Gui, for the icons.
#include <QMap>
#include <QPixmap>
#include <QString>
#include <optional>

class FileType;

class FileTypeHandler {
public:
    // Each returns whether the action was carried out; the flag is passed through unchanged.
    virtual bool view(FileType* type, const QString& path, bool flag);
    virtual bool disassemble(FileType* type, const QString& path, bool flag);
    virtual bool unflaggedAction(FileType* type, const QString& path, bool flag);
    virtual bool edit(FileType* type, const QString& path, bool flag);
    virtual bool load(FileType* type, const QString& path, bool flag);
    virtual bool run(FileType* type, const QString& path, bool flag);
    // The action of bit 0x20 (Action5), which no file type of the suite offers.
    virtual bool actionBit5(FileType* type, const QString& path, bool flag);
    // The action of bit 0x40 (Action6), which no file type of the suite offers.
    virtual bool actionBit6(FileType* type, const QString& path, bool flag);
    virtual ~FileTypeHandler() = default;
};

class FileType {
public:
    enum Action {
        View = 0x01,
        Disassemble = 0x02,
        Edit = 0x04,
        Load = 0x08,
        Run = 0x10,
        Action5 = 0x20,
        Action6 = 0x40
    };

    // Without an icon the type shows the default one.
    FileType(const QString& name, bool binary, int capabilities, int defaultActions, bool recent,
             FileTypeHandler* handler, const QPixmap* icon = nullptr);
    virtual ~FileType() = default;

    // The first of disassemble, view, edit, load, run and the two further actions that the type both
    // offers and picks by default; false when there is none.
    virtual bool openDefault(const QString& path, bool flag);
    virtual bool disassemble(const QString& path, bool flag);
    virtual bool unflaggedAction(const QString& path, bool flag);
    virtual bool view(const QString& path, bool flag);
    virtual bool edit(const QString& path, bool flag);
    virtual bool load(const QString& path, bool flag);
    virtual bool run(const QString& path, bool flag);
    // The actions of bits 0x20 and 0x40, reserved for file types that no part of the suite defines.
    virtual bool actionBit5(const QString& path, bool flag);
    virtual bool actionBit6(const QString& path, bool flag);

    QString name() const { return typeName; }
    void setName(const QString& name) { typeName = name; }
    bool isBinary() const { return binary; }
    int flags() const { return capabilities; }
    int defaultActions() const { return defaults; }
    void addCapabilities(int bits) { capabilities |= bits; }
    bool isRecent() const { return recent; }
    FileTypeHandler* handler() const { return typeHandler; }
    // Made on first use when none was given (a pixmap needs the GUI application).
    QPixmap icon() const;
    // Whether the type was given an icon of its own (else icon() is the default one).
    bool hasOwnIcon() const { return ownIcon; }

private:
    QString typeName;
    bool binary;
    // Not made until asked for: even an empty pixmap needs the GUI application.
    mutable std::optional<QPixmap> pixmap;
    bool ownIcon = false;
    int capabilities;
    int defaults;
    bool recent;
    FileTypeHandler* typeHandler;
};

using FileTypeRegistry = QMap<QString, FileType*>;

// The type of a file: by its document type name for ".xml" when that is registered, else by its last
// extension in lower case; null when neither is registered.
FileType* fileTypeOfPath(const FileTypeRegistry& registry, const QString& path);
