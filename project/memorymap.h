#pragma once
// Memory maps and section placements: one document model for both kinds of file, which only their
// DOCTYPE tells apart ("Board_Memory_Definition_File", "Linker_Placement_File").
//
//   <Root name="...">                               3
//     <MemorySegment name start size access>       0   start: n, a+b or +n (added to the enclosing
//       <RegisterGroup name start size>            4          start); numbers 0x.., 0b.., 0.. octal,
//         <Register name start size|register_type> 1          decimal, with an optional sign
//           <BitField name start size/>            5   start and size in bits
//       <ProgramSection name start size alignment runin load inputsections/>  2
//     <Processor name/>                            6
//     <Import filename="$(VarnelDir)/..."/>           replaced by the root of that file when loaded
//
// Files are read through the core XML reader and preprocessor; every element keeps its attributes in
// their order and is written back as read, with imports put back. A number that is not well formed
// (a digit outside its radix, trailing text, too large) fails the load with the file and line.
// MemoryMap::loadFile shares one cached document per file among its users, reloaded when it is stale.
#include "core/qt/xmlnode.h"
#include "core/qt/xmlpp2.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

class MemoryMapElement : public XMLElement {
public:
    enum Type {
        MemorySegment = 0,
        Register = 1,
        ProgramSection = 2,
        Root = 3,
        RegisterGroup = 4,
        BitField = 5,
        Processor = 6,
        Other = -1
    };

    // The type comes from the tag; a tag that is none of the seven gives Other.
    explicit MemoryMapElement(char* tagName);
    explicit MemoryMapElement(int nodeType);
    // Tag, type, address and attributes; no children, no links.
    explicit MemoryMapElement(const MemoryMapElement& other);
    ~MemoryMapElement() override;

    static QString typeName(int nodeType);
    QString typeName() const { return typeName(type); }
    void setTypeFromName(const QString& tag);
    int nodeType() const { return type; }
    quint32 address() const { return addressValue; }
    void computeAddress(quint32 base);
    // Bytes (bits for a bit field): the size, else the register type's, else 0.
    qint64 sizeOfType() const;
    bool isLoaded() const { return load() == QLatin1String("Yes"); }
    // The debugger's view of a register with its bit fields, e.g. *(register 2 A 0 1 B 1 3;*)0x120.
    QString watchExpression() const;
    void detach();

    QString text(const char* attribute) const;
    bool has(const char* attribute) const { return hasAttribute(attribute); }
    void setText(const char* attribute, const QString& value);
    void removeText(const char* attribute) { removeAttribute(attribute); }

    QString name() const { return text("name"); }
    void setName(const QString& name) { setText("name", name); }
    QString start() const { return text("start"); }
    bool hasStart() const { return !start().isEmpty(); }
    void setStart(quint32 start);
    // False, and nothing changes, for a text that is no start form (an empty text removes the start).
    bool setStart(const QString& start);
    QString size() const { return text("size"); }
    bool hasSize() const { return !size().isEmpty(); }
    void setSize(quint64 size);
    // A text that begins with a digit must be a number (stored as 0x...); other texts are kept as given.
    bool setSize(const QString& size);
    QString addressSymbol() const { return text("address_symbol"); }
    bool hasAddressSymbol() const { return has("address_symbol"); }
    void setAddressSymbol(const QString& symbol) { setOrRemove("address_symbol", symbol); }
    QString sizeSymbol() const { return text("size_symbol"); }
    bool hasSizeSymbol() const { return has("size_symbol"); }
    void setSizeSymbol(const QString& symbol) { setOrRemove("size_symbol", symbol); }
    QString alignment() const { return text("alignment"); }
    void setAlignment(quint64 alignment);
    bool setAlignment(const QString& alignment) { return setNumber("alignment", alignment); }
    QString runIn() const { return text("runin"); }
    void setRunIn(const QString& section) { setOrRemove("runin", section); }
    QString access() const { return text("access"); }
    void setAccess(const QString& access) { setText("access", access); }
    QString inputSections() const { return text("inputsections"); }
    void setInputSections(const QString& sections) { setText("inputsections", sections); }
    QString load() const { return text("load"); }
    void setLoad(const QString& load) { setText("load", load); }

    MemoryMapElement* parentElement() const { return static_cast<MemoryMapElement*>(parent); }
    MemoryMapElement* firstChildElement() const;
    MemoryMapElement* nextSiblingElement() const;

    // On an imported root: the Import element it stands for (owned); on an Import element put back
    // for a save: the imported root.
    MemoryMapElement* importLink = nullptr;
    bool ownsImportLink = false;
    // Where the element was read: a line from 1 (0 when not read) and an index into MemoryMap::files().
    int line = 0;
    int file = -1;

private:
    // An empty text removes the attribute; setNumber refuses a text that is not a number.
    bool setNumber(const char* attribute, const QString& text);
    void setOrRemove(const char* attribute, const QString& text);

    int type;
    quint32 addressValue = 0;
};

class MemoryMap : public XMLPP2 {
public:
    MemoryMap();
    ~MemoryMap() override;

    // Reads and preprocesses the file (macros as NAME=VALUE;...), resolves the imports, computes the
    // addresses. False when the file cannot be read or parsed or holds a malformed number; the
    // document is then empty and errorMessage() says why.
    bool open(const QString& path, const QString& macros);
    // The same from a text, without preprocessing; imports are relative to the working directory.
    bool load(const QString& text);
    // Writes the tree with its imports put back. False when the file cannot be written (the old one
    // is then unchanged).
    bool save(const QString& path);
    bool isUpToDate() const;
    bool isReadOnly() const { return readOnly; }
    bool isReadOnly(const MemoryMapElement*) const { return readOnly; }
    QString fileName() const { return path; }
    QString docTypeName() const { return docType; }
    QDateTime fileTime() const { return time; }
    QString errorMessage() const { return error; }
    const QStringList& files() const { return fileNames; }

    // The shared document of a file, reloaded when the file or one of its imports changed; null when
    // it cannot be loaded (`why`, when given, then says why). Valid until the next loadFile of the
    // same file.
    static MemoryMap* loadFile(const QString& path, QString* why = nullptr);

    MemoryMapElement* root() const { return static_cast<MemoryMapElement*>(XMLDocument::root); }
    MemoryMapElement* findElement(MemoryMapElement* start, const QString& name, int nodeType) const;
    MemoryMapElement* findSegment(const QString& name) const;
    QList<MemoryMapElement*> segments(bool reversed) const;
    QList<MemoryMapElement*> sections(MemoryMapElement* element, bool inOrder) const;
    static MemoryMapElement* cloneElement(const MemoryMapElement* element);
    static void computeAddresses(MemoryMapElement* element, quint32 base);

    XMLElement* createElement(char* tagName) override;
    void warning(const QString& message) override;

private:
    MemoryMapElement* loadImport(const QString& fileName);
    MemoryMapElement* readTree(const QString& file);
    bool finishLoad();
    void resolveImports();
    QString importPath(const QString& fileName) const;
    bool checkNumbers(const MemoryMapElement* element);
    void clear();

    QString macroText;
    QString path;
    QString expandedPath;  // the file as it was read or written
    QString docType;
    QDateTime time;
    bool readOnly = false;
    QString error;
    QString baseDirectory;  // of the main file: where relative imports are found
    QStringList fileNames;
};
