#pragma once
// What the source navigator knows of C and C++ sources: a tree of entries (namespaces, classes and
// structures holding functions and methods, variables and data members), each with the file and
// zero-based lines of its declaration and its definition. One root container stands for the global
// scope of everything parsed; the declaration parser (sourcebrowserparser.h) fills it.
//
// Containers keep their entries in tables keyed by name (case-sensitive): an insertion never
// replaces, entries with equal keys coexist and a look-up answers the one inserted last. A class or
// structure written with the class syntax sits in two tables, the root's index of all of them by
// simple name and the table of its enclosing container; both hold it, and it lives while either
// does. Files are named as the parser was given them (the navigator's canonical paths).
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class SourceBrowserContainer;

class SourceBrowserObject {
public:
    enum Kind { None = 0, Class = 1, Method = 2, Variable = 3, Structure = 4, Namespace = 5 };
    enum Access { NoAccess = 0, Public = 1, Protected = 2, Private = 4 };

    SourceBrowserObject() = default;
    virtual ~SourceBrowserObject() = default;
    SourceBrowserObject(const SourceBrowserObject&) = default;
    SourceBrowserObject& operator=(const SourceBrowserObject&) = default;

    // The text shown for the entry: its name, a method's signature.
    virtual QString name() const { return entryName; }
    // Whether the other entry denotes the same declaration.
    virtual bool sameAs(const SourceBrowserObject* other) const;

    bool hasDeclaration() const { return !declarationFile.isEmpty() && declarationLine >= 0; }
    bool hasDefinition() const { return !definitionFile.isEmpty() && definitionLine >= 0; }
    bool isContainer() const { return kind == None || kind == Class || kind == Structure || kind == Namespace; }

    int kind = None;
    QString entryName;
    // The qualified name of the enclosing class or namespace, its parts joined with "."; empty at
    // file scope.
    QString scope;
    int access = NoAccess;
    int declarationLine = -1;
    int declarationEndLine = -1;
    int definitionLine = -1;
    int definitionEndLine = -1;
    QString declarationFile;
    QString definitionFile;
    // A block comment written just before the declaration.
    QString comment;
};

class SourceBrowserVariable : public SourceBrowserObject {
public:
    SourceBrowserVariable() { kind = Variable; }
    // A variable (or a method) of the same name.
    bool sameAs(const SourceBrowserObject* other) const override;

    // The declared type with the name taken out ('char *', 'int []').
    QString type;
    bool isStatic = false;
    bool isConst = false;
    // Where in the type text the name stood; -1 when unknown.
    int namePosition = -1;
};

class SourceBrowserArgument {
public:
    // The argument as written: 'char *p', 'int a[]', 'int'.
    QString declaration() const;

    QString name;
    QString type;
    int namePosition = -1;
};

class SourceBrowserMethod : public SourceBrowserVariable {
public:
    SourceBrowserMethod() { kind = Method; }
    // The signature: 'open(const char *name, int mode)'.
    QString name() const override;
    // A method of the same name whose argument types match pair by pair (names do not count).
    bool sameAs(const SourceBrowserObject* other) const override;
    // The type, flags and arguments of the other; not its name, files or lines.
    void copyFrom(const SourceBrowserMethod& other);
    void addArgument(std::unique_ptr<SourceBrowserArgument> argument);

    std::vector<std::unique_ptr<SourceBrowserArgument>> arguments;
    bool isVirtual = false;
    // An interrupt keyword followed the parameter list.
    bool isInterrupt = false;
};

struct SourceBrowserBaseClass {
    QString name;  // as written, template arguments included
    int access = 0;  // the keyword's token code: 258 public, 259 protected, 260 private
};

struct SourceBrowserCToken {
    QString text;
    int code = 0;
};

// A table of entries by name: equal keys coexist, a look-up answers the one inserted last, and the
// entries come out in key order, equal keys in insertion order.
template <class T>
class SourceBrowserTable {
public:
    void insert(const QString& key, std::shared_ptr<T> entry) { entries.emplace(key, std::move(entry)); }
    T* find(const QString& key) const
    {
        const auto range = entries.equal_range(key);
        return range.first == range.second ? nullptr : std::prev(range.second)->second.get();
    }
    // Every entry of that key, in insertion order.
    std::vector<T*> named(const QString& key) const
    {
        std::vector<T*> out;
        for (auto [at, end] = entries.equal_range(key); at != end; ++at)
            out.push_back(at->second.get());
        return out;
    }
    bool remove(const QString& key, const T* entry)
    {
        for (auto [at, end] = entries.equal_range(key); at != end; ++at)
            if (at->second.get() == entry) {
                entries.erase(at);
                return true;
            }
        return false;
    }
    std::shared_ptr<T> share(const QString& key, const T* entry) const
    {
        for (auto [at, end] = entries.equal_range(key); at != end; ++at)
            if (at->second.get() == entry)
                return at->second;
        return nullptr;
    }
    QList<T*> list() const
    {
        QList<T*> out;
        out.reserve(qsizetype(entries.size()));
        for (const auto& [key, entry] : entries)
            out << entry.get();
        return out;
    }
    bool empty() const { return entries.empty(); }
    std::size_t size() const { return entries.size(); }
    void clear() { entries.clear(); }

private:
    std::multimap<QString, std::shared_ptr<T>> entries;
};

class SourceBrowserContainer : public SourceBrowserObject {
public:
    SourceBrowserContainer() { kind = None; }
    explicit SourceBrowserContainer(int containerKind) { kind = containerKind; }

    // Files the entry under its kind (classes, methods, variables, structures, namespaces); this
    // container's qualified name, when it has one, becomes the entry's scope. Any other kind stores
    // nothing and writes "Problem in SourceBrowserContainer::addObject" to the debug output.
    void addObject(std::shared_ptr<SourceBrowserObject> entry);
    // The name, after the scope and a "." when there is one.
    QString qualifiedName() const;

    SourceBrowserVariable* findVariable(const QString& name) const { return variableTable.find(name); }
    SourceBrowserContainer* findClass(const QString& name) const { return classTable.find(name); }
    SourceBrowserContainer* findNamespace(const QString& name) const { return namespaceTable.find(name); }
    bool hasClass(const QString& name) const { return findClass(name) != nullptr; }
    // The class of this table (the root's index of every class) whose qualified name is the path
    // ("Outer.Inner"); the one added last of several.
    SourceBrowserContainer* findClassPath(const QString& path) const;
    // The methods named so, in list order.
    QList<SourceBrowserMethod*> methodsNamed(const QString& name) const;
    const std::vector<SourceBrowserMethod*>& methodsWithName(const QString& name) const;
    // The first method of the list that is the same as the one given.
    SourceBrowserMethod* findMethod(const SourceBrowserMethod& method) const;
    // Removes the method from the list, which frees it.
    void removeMethod(SourceBrowserMethod* method);
    // Removes the variable (one of this container's), which frees it.
    void removeVariable(SourceBrowserVariable* variable);
    // The class or structure as this container holds it, to hand to another table.
    std::shared_ptr<SourceBrowserContainer> shareClass(const SourceBrowserContainer* entry) const;
    std::shared_ptr<SourceBrowserContainer> shareStructure(const SourceBrowserContainer* entry) const;
    // Whether this container holds that very class or structure already.
    bool holds(const SourceBrowserContainer* entry) const;
    void addBase(const SourceBrowserBaseClass& base) { baseList.push_back(base); }

    QList<SourceBrowserVariable*> variables() const { return variableTable.list(); }
    QList<SourceBrowserContainer*> structures() const { return structureTable.list(); }
    QList<SourceBrowserContainer*> classes() const { return classTable.list(); }
    QList<SourceBrowserContainer*> namespaces() const { return namespaceTable.list(); }
    QList<SourceBrowserMethod*> methods() const;
    std::vector<SourceBrowserBaseClass>& bases() { return baseList; }
    const std::vector<SourceBrowserBaseClass>& bases() const { return baseList; }
    // No entries of any kind (bases do not count).
    bool isEmpty() const;

    // Marks the file as one parsed into this container. Once a container knows its files, the
    // removal of a file it never parsed is nothing (and costs no walk over every entry).
    void noteFile(const QString& path) { parsedFiles.insert(path); }

    // Forgets what one file contributed. An entry declared there goes, unless it is also defined
    // elsewhere, when only its declaration is forgotten (and so for a definition there). Classes,
    // structures and namespaces are searched first, and one that then still holds entries of
    // other files stays, with what pointed to the file forgotten.
    void removeFile(const QString& path);

private:
    void removeFile(const QString& path, int depth, std::unordered_set<const SourceBrowserContainer*>& visited);

    SourceBrowserTable<SourceBrowserVariable> variableTable;
    std::list<std::shared_ptr<SourceBrowserMethod>> methodList;
    std::unordered_map<const SourceBrowserMethod*, std::list<std::shared_ptr<SourceBrowserMethod>>::iterator> methodPlace;
    // Not owning: the entries of the list by name, in list order per name.
    QHash<QString, std::vector<SourceBrowserMethod*>> methodsByName;
    SourceBrowserTable<SourceBrowserContainer> structureTable;
    SourceBrowserTable<SourceBrowserContainer> classTable;
    SourceBrowserTable<SourceBrowserContainer> namespaceTable;
    std::vector<SourceBrowserBaseClass> baseList;
    QSet<QString> parsedFiles;
};
