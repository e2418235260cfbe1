/*
 * Files source entries in a tree of containers, answers look-ups in it and prunes it file by file.
 * addObject stores an entry by its kind and hands the container's qualified name down as the
 * entry's scope, which findClassPath later matches against. Methods sit in an ordered list with
 * two indexes beside it, by name and by address, and adding or removing one must keep all three in
 * step. removeFile works depth first, so a container is judged after its contents. Look-ups return
 * raw pointers that own nothing and dangle once the last shared owner lets go.
 */
#include "ide/editors/navigator/core/sourcebrowserobject.h"

#include <QtDebug>

#include <algorithm>

#include "ide/editors/navigator/core/navigator_limits.h"

// Containers inherit this answer, so one never compares the same, not even with itself; compare
// their addresses instead.
bool SourceBrowserObject::sameAs(const SourceBrowserObject*) const { return false; }

bool SourceBrowserVariable::sameAs(const SourceBrowserObject* other) const
{
    // Types are ignored, and the relation is one-sided: a variable matches a method of its name,
    // but that method does not match the variable.
    return other && (other->kind == Variable || other->kind == Method) && other->entryName == entryName;
}

QString SourceBrowserArgument::declaration() const
{
    // With type "int []", position 4 and name "a" this gives "int " + "a" + "[]". A position of -1
    // or at the end appends the name instead: "char *" becomes "char * ", loses its last blank and
    // ends as "char *p". For an unnamed argument the final simplified() strips the blank left
    // over.
    const bool inside = namePosition >= 0 && namePosition < type.size();
    QString text = inside ? type.left(namePosition) : type + QLatin1Char(' ');
    if (text.endsWith(QLatin1String("* ")) || text.endsWith(QLatin1String("& ")))
        text.chop(1);
    text += name;
    if (inside)
        text += type.mid(namePosition);
    return text.simplified();
}

QString SourceBrowserMethod::name() const
{
    QString text = entryName + QLatin1Char('(');
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i)
            text += QLatin1String(", ");
        text += arguments[i]->declaration();
    }
    return text + QLatin1Char(')');
}

bool SourceBrowserMethod::sameAs(const SourceBrowserObject* other) const
{
    if (!other || other->kind != Method || other->entryName != entryName)
        return false;
    const auto* m = static_cast<const SourceBrowserMethod*>(other);
    if (m->arguments.size() != arguments.size())
        return false;
    // Types are compared as text, so two spellings of one type count as different.
    for (std::size_t i = 0; i < arguments.size(); ++i)
        if (m->arguments[i]->type != arguments[i]->type)
            return false;
    return true;
}

void SourceBrowserMethod::copyFrom(const SourceBrowserMethod& other)
{
    type = other.type;
    isStatic = other.isStatic;
    isConst = other.isConst;
    namePosition = other.namePosition;
    isVirtual = other.isVirtual;
    // Each argument is cloned because its owner is a unique_ptr. The clones are appended, so
    // arguments already present stay in front.
    for (const auto& a : other.arguments)
        arguments.push_back(std::make_unique<SourceBrowserArgument>(*a));
}

void SourceBrowserMethod::addArgument(std::unique_ptr<SourceBrowserArgument> argument)
{
    // A null is dropped here because name(), sameAs() and copyFrom() dereference each element
    // unchecked.
    if (argument)
        arguments.push_back(std::move(argument));
}

// ---- containers

QString SourceBrowserContainer::qualifiedName() const
{
    return scope.isEmpty() ? entryName : scope + QLatin1Char('.') + entryName;
}

void SourceBrowserContainer::addObject(std::shared_ptr<SourceBrowserObject> entry)
{
    if (!entry)
        return;
    // A container without a name, such as the root, leaves the scope alone. A class filed in the
    // root's index therefore keeps the scope its enclosing container gave it.
    const QString qualified = qualifiedName();
    if (!qualified.isEmpty())
        entry->scope = qualified;
    switch (entry->kind) {
    case Class:
        classTable.insert(entry->entryName, std::static_pointer_cast<SourceBrowserContainer>(entry));
        break;
    case Method: {
        auto method = std::static_pointer_cast<SourceBrowserMethod>(entry);
        SourceBrowserMethod* raw = method.get();
        methodsByName[raw->entryName].push_back(raw);
        methodList.push_back(std::move(method));
        // List iterators survive insertions and the removal of other elements, so the stored place
        // stays good until this very method is erased.
        methodPlace[raw] = std::prev(methodList.end());
        break;
    }
    case Variable:
        variableTable.insert(entry->entryName, std::static_pointer_cast<SourceBrowserVariable>(entry));
        break;
    case Structure:
        structureTable.insert(entry->entryName, std::static_pointer_cast<SourceBrowserContainer>(entry));
        break;
    case Namespace:
        namespaceTable.insert(entry->entryName, std::static_pointer_cast<SourceBrowserContainer>(entry));
        break;
    default:
        qDebug("Problem in SourceBrowserContainer::addObject");
        break;
    }
}

SourceBrowserContainer* SourceBrowserContainer::findClassPath(const QString& path) const
{
    // For "Outer.Inner" the key is "Inner", and the qualified name then picks among classes
    // sharing it. Walking backwards makes the last one added win.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const std::vector<SourceBrowserContainer*> named = classTable.named(dot < 0 ? path : path.mid(dot + 1));
    for (auto at = named.rbegin(); at != named.rend(); ++at)
        if ((*at)->qualifiedName() == path)
            return *at;
    return nullptr;
}

const std::vector<SourceBrowserMethod*>& SourceBrowserContainer::methodsWithName(const QString& name) const
{
    // Static, so that the returned reference outlives the call when nothing matches.
    static const std::vector<SourceBrowserMethod*> none;
    const auto at = methodsByName.constFind(name);
    return at == methodsByName.constEnd() ? none : *at;
}

QList<SourceBrowserMethod*> SourceBrowserContainer::methodsNamed(const QString& name) const
{
    QList<SourceBrowserMethod*> out;
    for (SourceBrowserMethod* m : methodsWithName(name))
        out << m;
    return out;
}

SourceBrowserMethod* SourceBrowserContainer::findMethod(const SourceBrowserMethod& method) const
{
    // Only methods of the same name can be the same: those, in list order.
    for (SourceBrowserMethod* m : methodsWithName(method.entryName))
        if (m->sameAs(&method))
            return m;
    return nullptr;
}

void SourceBrowserContainer::removeMethod(SourceBrowserMethod* method)
{
    // Looked up by address before anything is dereferenced, so null or a method not held here is a
    // no-op.
    const auto place = methodPlace.find(method);
    if (place == methodPlace.end())
        return;
    // The name must still be the one the method was added under, or its index entry is not found.
    const auto named = methodsByName.find(method->entryName);
    if (named != methodsByName.end()) {
        named->erase(std::find(named->begin(), named->end(), method));
        if (named->empty())
            methodsByName.erase(named);
    }
    // The iterator is copied out before its map node goes. The list is erased last, since that may
    // free the method whose name was read above.
    const auto at = place->second;
    methodPlace.erase(place);
    methodList.erase(at);
}

void SourceBrowserContainer::removeVariable(SourceBrowserVariable* variable)
{
    variableTable.remove(variable->entryName, variable);
}

std::shared_ptr<SourceBrowserContainer> SourceBrowserContainer::shareClass(const SourceBrowserContainer* entry) const
{
    // Returns the existing owner, or null when the entry is not held here. Wrapping the raw
    // pointer in a new shared_ptr would free the object twice.
    return classTable.share(entry->entryName, entry);
}

std::shared_ptr<SourceBrowserContainer> SourceBrowserContainer::shareStructure(const SourceBrowserContainer* entry) const
{
    return structureTable.share(entry->entryName, entry);
}

bool SourceBrowserContainer::holds(const SourceBrowserContainer* entry) const
{
    const auto& table = entry->kind == Class ? classTable : entry->kind == Structure ? structureTable : namespaceTable;
    for (SourceBrowserContainer* e : table.named(entry->entryName))
        if (e == entry)
            return true;
    return false;
}

QList<SourceBrowserMethod*> SourceBrowserContainer::methods() const
{
    QList<SourceBrowserMethod*> out;
    out.reserve(qsizetype(methodList.size()));
    for (const auto& m : methodList)
        out << m.get();
    return out;
}

bool SourceBrowserContainer::isEmpty() const
{
    return methodList.empty() && variableTable.empty() && structureTable.empty() && classTable.empty() &&
           namespaceTable.empty();
}

namespace {

void forgetDeclaration(SourceBrowserObject* e)
{
    e->declarationFile.clear();
    e->declarationLine = e->declarationEndLine = -1;
}

void forgetDefinition(SourceBrowserObject* e)
{
    e->definitionFile.clear();
    e->definitionLine = e->definitionEndLine = -1;
}

// What a file's removal does to one entry: true when the entry goes.
bool dropsEntry(SourceBrowserObject* e, const QString& path)
{
    // An entry declared in a.h and defined in a.cpp survives the removal of a.h without its
    // declaration, and goes when a.cpp is removed too.
    if (e->declarationFile == path) {
        if (e->definitionFile.isEmpty() || e->definitionFile == e->declarationFile)
            return true;
        forgetDeclaration(e);
    } else if (e->definitionFile == path) {
        if (e->declarationFile.isEmpty())
            return true;
        forgetDefinition(e);
    }
    return false;
}

}  // namespace

void SourceBrowserContainer::removeFile(const QString& path)
{
    // The removal also unmarks the file, and an empty set does not block the walk.
    if (!parsedFiles.isEmpty() && !parsedFiles.remove(path))
        return;
    // A class can be reached through two tables; this set has its contents walked once.
    std::unordered_set<const SourceBrowserContainer*> visited;
    removeFile(path, 0, visited);
}

void SourceBrowserContainer::removeFile(const QString& path, int depth,
                                        std::unordered_set<const SourceBrowserContainer*>& visited)
{
    // methods() returns a separate list, so erasing from the container inside the loop is
    // harmless.
    for (SourceBrowserMethod* m : methods())
        if (dropsEntry(m, path))
            removeMethod(m);
    for (SourceBrowserVariable* v : variables())
        if (dropsEntry(v, path))
            removeVariable(v);
    // A container goes only once nothing of another file remains in it; else it stays, and what
    // of it pointed to the file is forgotten (a declaration also takes its bases with it).
    const auto container = [&](SourceBrowserContainer* c) {
        // Only the descent is skipped on a second encounter. The tests below still run, so each
        // table holding the class lets go of it.
        if (depth < kMaxNesting && visited.insert(c).second)
            c->removeFile(path, depth + 1, visited);
        const bool declared = c->declarationFile == path;
        if (!declared && c->definitionFile != path)
            // One that kept nothing but what other files put in it goes with their last entry.
            return c->isEmpty() && c->declarationFile.isEmpty() && c->definitionFile.isEmpty();
        if (c->isEmpty()) {
            // The copy takes just the plain entry part, without the tables, and keeps the question
            // from altering the container itself.
            SourceBrowserObject probe = *c;
            if (dropsEntry(&probe, path))
                return true;
        }
        if (declared) {
            forgetDeclaration(c);
            c->bases().clear();
        }
        if (c->definitionFile == path)
            forgetDefinition(c);
        return false;
    };
    for (SourceBrowserContainer* s : structures())
        if (container(s))
            structureTable.remove(s->entryName, s);
    for (SourceBrowserContainer* c : classes())
        if (container(c))
            classTable.remove(c->entryName, c);
    for (SourceBrowserContainer* n : namespaces())
        if (container(n))
            namespaceTable.remove(n->entryName, n);
}
