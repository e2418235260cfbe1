#include "buildsystem/buildsystem.h"

#include "project/builder.h"
#include "project/buildmacros.h"

#include "core/base/identity.h"
#include "core/qt/fileutil.h"
#include "core/qt/path.h"
#include "core/qt/textutil.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

BuildSystem* programBuildSystem = nullptr;

bool flagSet(int flags, int flag) { return (flags & flag) != 0; }

// What a build learnt of a file from one look: its time in nanoseconds since 1970 (-1 when it does
// not exist) and which file it is.
struct FileFacts {
    qint64 ns = -1;
    quint64 device = 0;
    quint64 inode = 0;
};

FileFacts factsOf(const struct stat& st)
{
    return {qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, quint64(st.st_dev), quint64(st.st_ino)};
}

// A name as the file system takes it, into the buffer when it is short ASCII (no copy is made).
template <size_t N>
const char* encodedName(QStringView name, char (&buffer)[N], QByteArray& encoded)
{
    if (name.size() < qsizetype(N) &&
        std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() != 0 && c.unicode() < 0x80; })) {
        std::transform(name.begin(), name.end(), buffer, [](QChar c) { return char(c.unicode()); });
        buffer[name.size()] = '\0';
        return buffer;
    }
    encoded = QFile::encodeName(name.toString());
    return encoded.constData();
}

// One look at a file, cached nowhere.
FileFacts factsOfPath(const QString& path)
{
    char buffer[512];
    QByteArray encoded;
    struct stat st;
    return ::stat(encodedName(path, buffer, encoded), &st) == 0 ? factsOf(st) : FileFacts();
}

// What a build learnt of the files it looked at, until the next command runs: each file's facts,
// and the directories of the files held open (up to a bound), so that a look at a file walks only
// its last component.
class RunFiles {
public:
    RunFiles() = default;
    RunFiles(const RunFiles&) = delete;
    RunFiles& operator=(const RunFiles&) = delete;
    ~RunFiles() { clear(); }

    QHash<QString, FileFacts> facts;

    void clear()
    {
        facts.clear();
        for (const int fd : std::as_const(directories))
            if (fd >= 0)
                ::close(fd);
        directories.clear();
    }

    bool stat(const QString& path, struct stat& st) { return statIn(directoryOf(path), path, st); }

    // The directory held open for the file, or -1: the file is looked at by its whole name.
    int directoryOf(const QString& path)
    {
        const qsizetype slash = path.lastIndexOf(u'/');
        // A name that ends in a separator, or one of the root's, is looked at whole.
        return slash <= 0 || slash == path.size() - 1 ? -1 : directory(path, slash);
    }

    // A look at the file through the directory held open (by its last component), or by its whole
    // name when there is none.
    static bool statIn(int directory, const QString& path, struct stat& st)
    {
        char buffer[512];
        QByteArray encoded;
        if (directory < 0)
            return ::stat(encodedName(path, buffer, encoded), &st) == 0;
        const QStringView name = QStringView(path).sliced(path.lastIndexOf(u'/') + 1);
        return ::fstatat(directory, encodedName(name, buffer, encoded), &st, 0) == 0;
    }

private:
    static constexpr qsizetype kMaxOpenDirectories = 64;

    // The directory open for looking at names in it, or -1 (it cannot be opened, or too many are).
    int directory(const QString& path, qsizetype slash)
    {
        const QString name = QString::fromRawData(path.constData(), slash);
        const auto it = directories.constFind(name);
        if (it != directories.constEnd())
            return *it;
        if (directories.size() >= kMaxOpenDirectories)
            return -1;
        const int fd = ::open(QFile::encodeName(name).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        directories.insert(QString(name.constData(), name.size()), fd);
        return fd;
    }

    QHash<QString, int> directories;
};

RunFiles* runFiles = nullptr;  // null outside a build

FileFacts factsOf(const QString& path)
{
    if (!runFiles)
        return factsOfPath(path);
    const auto it = runFiles->facts.constFind(path);
    if (it != runFiles->facts.constEnd())
        return *it;
    FileFacts facts;
    struct stat st;
    if (runFiles->stat(path, st))
        facts = factsOf(st);
    runFiles->facts.insert(path, facts);
    return facts;
}

// Sets up and clears the per-run state of the build entry however it is left.
template <class Clear>
class RunScope {
public:
    RunScope(bool& active, Clear clear) : active(active), clear(clear)
    {
        clear();
        active = true;
        runFiles = &files;
    }
    ~RunScope()
    {
        active = false;
        runFiles = nullptr;
        clear();
    }

private:
    bool& active;
    Clear clear;
    RunFiles files;
};

}  // namespace

BuildSystem::BuildSystem() : projects(ProjectSystem::instance())
{
    Q_ASSERT(projects);
    addPropertyLayer(BuildProperties::Core);
    projects->setBuildMacroSource(this);
    if (!programBuildSystem)
        programBuildSystem = this;
}

BuildSystem::~BuildSystem()
{
    if (ProjectSystem::instance() == projects)
        projects->setBuildMacroSource(nullptr);
    if (programBuildSystem == this)
        programBuildSystem = nullptr;
}

BuildSystem* BuildSystem::instance() { return programBuildSystem; }

void BuildSystem::addPropertyLayer(BuildProperties::Layer layer)
{
    const BuildProperties& table = BuildProperties::instance();
    for (PropertyClass* d : table.layer(layer))
        if (table.find(d->key()))
            addPropertyDefinition(d);
}

void BuildSystem::addPropertyDefinition(PropertyClass* definition)
{
    if (definition)
        propertyNames.insert(definition->key(), definition);
}

void BuildSystem::addMacros(ProjectElement*, const QString&, MacroTable&) {}

// ---- macros

MacroTable BuildSystem::expandMacros(ProjectElement* node, const QString& configuration)
{
    MacroTable table = sharedMacros(node, configuration);
    const MacroTable own = ownMacros(node, configuration, table);
    for (auto it = own.constBegin(); it != own.constEnd(); ++it)
        table.insert(it.key(), it.value());
    return table;
}

MacroTable BuildSystem::ownMacros(ProjectElement* node, const QString& configuration, const MacroTable& shared)
{
    MacroTable own;
    addOwnBuildMacros(node, configuration, shared, own);
    addMacros(node, configuration, own);
    return own;
}

BuildSystem::RunCache& BuildSystem::runCache(const QString& configuration)
{
    if (!lastRunCache || configuration != lastConfiguration) {
        lastRunCache = &runCaches[configuration];
        lastConfiguration = configuration;
    }
    return *lastRunCache;
}

void BuildSystem::clearRunCaches()
{
    runCaches.clear();
    projectDirectories.clear();
    lastFactsNode = nullptr;
    lastFactsCache = nullptr;
    lastFacts = nullptr;
    lastRunCache = nullptr;
    lastConfiguration.clear();
}

MacroTable BuildSystem::sharedMacros(ProjectElement* node, const QString& configuration)
{
    if (!cacheMacros)
        return sharedBuildMacros(*projects, node, configuration);
    return sharedHalf(node, configuration).table;
}

BuildSystem::SharedHalf& BuildSystem::sharedHalf(ProjectElement* node, const QString& configuration)
{
    auto& shared = runCache(configuration).shared;
    const SharedKey key{valueSource(node), ProjectSystem::projectOf(node), ProjectSystem::fileSolutionOf(node)};
    auto it = shared.find(key);
    if (it == shared.end())
        it = shared.emplace(key, SharedHalf{sharedBuildMacros(*projects, node, configuration), {}}).first;
    return it->second;
}

BuildSystem::NodeMacros::NodeMacros(BuildSystem& system, ProjectElement* node, const QString& configuration,
                                    SharedHalf& half)
    : system(system),
      node(node),
      configuration(configuration),
      shared(half.table),
      own(node, configuration, this->shared, this)
{
    fileDirectories = half.fileDirectories;
}

QString BuildSystem::NodeMacros::value(const PropertyClass* definition)
{
    return system.propertyValue(node, definition, configuration);
}

const QString* BuildSystem::NodeMacros::find(const QString& name)
{
    const auto it = added.constFind(name);
    if (it != added.constEnd()) {
        specific = true;
        return &*it;
    }
    if (const QString* value = own.find(name)) {
        specific = true;
        return value;
    }
    const auto shared = this->shared.constFind(name);
    if (shared == this->shared.constEnd())
        return nullptr;
    // The date and the time are the moment's.
    if (name == QLatin1String("Date") || name == QLatin1String("Time"))
        specific = true;
    return &*shared;
}

QString BuildSystem::expandNodeMacros(ProjectElement* node, const QString& text, const QString& configuration,
                                      bool* specific)
{
    if (specific)
        *specific = !cacheMacros;
    // Most values name no macro: they need no table.
    if (!text.contains(QLatin1String("$(")))
        return text;
    if (!cacheMacros)
        return MacroExpander::expand(expandMacros(node, configuration), text);
    // The own half is made afresh: it is cheap, and most nodes expand one text in a run.
    static const MacroTable none;
    NodeMacros m(*this, node, configuration, sharedHalf(node, configuration));
    addMacros(node, configuration, m.added);
    const QString expanded = MacroExpander::expand(m, none, text);
    if (specific)
        *specific = m.specific;
    return expanded;
}

QString BuildSystem::expandedPropertyValue(ProjectElement* node, const PropertyClass* definition,
                                           const QString& configuration, bool* specific)
{
    return expandNodeMacros(node, propertyValue(node, definition, configuration), configuration, specific);
}

BuildSystem::NodeRunFacts* BuildSystem::runFacts(const ProjectElement* node, const QString& configuration)
{
    if (!cacheMacros)
        return nullptr;
    RunCache& cache = runCache(configuration);
    if (node != lastFactsNode || &cache != lastFactsCache) {
        lastFacts = &cache.facts[node];
        lastFactsNode = node;
        lastFactsCache = &cache;
    }
    return lastFacts;
}

QString BuildSystem::projectDirectory(const ProjectElement* project)
{
    if (!cacheMacros)
        return ProjectSystem::projectDirectory(project);
    auto it = projectDirectories.constFind(project);
    if (it == projectDirectories.constEnd())
        it = projectDirectories.insert(project, ProjectSystem::projectDirectory(project));
    return *it;
}

// ---- property values while a build runs

const ProjectElement* BuildSystem::valueSource(const ProjectElement* node)
{
    // The resolution passes over nodes without configurations (a solution never, it starts the
    // inherited configurations), so it gives the same from here.
    while (node->configurations.isEmpty() && node->kind != ProjectElement::Solution && node->parent)
        node = node->parent;
    return node;
}

QString BuildSystem::propertyValue(const ProjectElement* node, const PropertyClass* definition,
                                   const QString& configuration)
{
    if (!cacheMacros)
        return ProjectSystem::propertyValue(node, definition, configuration);
    QHash<ValueKey, QString>& values = runCache(configuration).values;
    const ValueKey key(valueSource(node), definition);
    auto it = values.constFind(key);
    if (it == values.constEnd())
        it = values.insert(key, ProjectSystem::propertyValue(key.first, definition, configuration));
    return *it;
}

QStringList BuildSystem::keyedPropertyValues(const ProjectElement* node, int listId,
                                             const QList<const PropertyClass*>& list, const QString& configuration)
{
    const auto make = [&] {
        QStringList parts;
        parts.reserve(list.size() * 2);
        for (const PropertyClass* d : list)
            parts << d->key() << propertyValue(node, d, configuration);
        return parts;
    };
    if (!cacheMacros)
        return make();
    auto& keyed = runCache(configuration).keyedValues;
    const QPair<const ProjectElement*, int> key(valueSource(node), listId);
    auto it = keyed.constFind(key);
    if (it == keyed.constEnd())
        it = keyed.insert(key, make());
    return *it;
}

bool BuildSystem::untouched(const ProjectElement* node, const PropertyClass* definition, const QString& configuration)
{
    // Unchanged since the beginning of time means no edit time decides it: unchanged since any time.
    QHash<ValueKey, bool>& known = runCache(configuration).untouched;
    const ValueKey key(valueSource(node), definition);
    auto it = known.constFind(key);
    if (it == known.constEnd())
        it = known.insert(
            key, ProjectSystem::propertyUnchanged(key.first, definition, configuration,
                                                  QDateTime::fromMSecsSinceEpoch(0, Qt::UTC).addYears(-10000)));
    return *it;
}

bool BuildSystem::checkPropertyUnchanged(const ProjectElement* node, const PropertyClass* definition,
                                         const QString& configuration, const QDateTime& since, Builder* builder,
                                         bool quiet)
{
    if (cacheMacros && untouched(node, definition, configuration))
        return true;
    return ProjectSystem::checkPropertyUnchanged(node, definition, configuration, since, builder, quiet);
}

bool BuildSystem::propertiesUnchangedSince(const ProjectElement* node, int listId,
                                           const QList<const PropertyClass*>& list, const QString& configuration,
                                           const QDateTime& since, Builder* builder, bool quiet)
{
    if (cacheMacros) {
        auto& lists = runCache(configuration).untouchedLists;
        const QPair<const ProjectElement*, int> key(valueSource(node), listId);
        auto it = lists.constFind(key);
        if (it == lists.constEnd())
            it = lists.insert(key, std::all_of(list.begin(), list.end(), [&](const PropertyClass* d) {
                                  return untouched(node, d, configuration);
                              }));
        if (*it)
            return true;
    }
    for (const PropertyClass* d : list)
        if (!checkPropertyUnchanged(node, d, configuration, since, builder, quiet))
            return false;
    return true;
}

// ---- command lines and file checks

QString BuildSystem::quoteCommand(const QStringList& arguments)
{
    QString line;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString word = i == 0 ? toNativeSeparators(arguments[i]) : arguments[i];
        if (i > 0)
            line += u' ';
        if (word.contains(u' '))
            line += u'"' + word + u'"';
        else
            line += word;
    }
    return line;
}

qint64 BuildSystem::fileTimeNs(const QString& path) { return factsOf(path).ns; }

bool BuildSystem::fileIdentity(const QString& path, quint64& device, quint64& inode)
{
    const FileFacts facts = factsOf(path);
    device = facts.device;
    inode = facts.inode;
    return facts.ns >= 0;
}

QByteArray BuildSystem::fileStamp(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArray();
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) + ':' +
           QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ':' +
           QByteArray::number(qint64(st.st_size));
}

QDateTime BuildSystem::fileTime(const QString& path)
{
    const qint64 ns = fileTimeNs(path);
    return ns < 0 ? QDateTime() : QDateTime::fromMSecsSinceEpoch(ns / 1000000, Qt::UTC);
}

void BuildSystem::execute(Builder* builder)
{
    builder->execute();
    if (runFiles)
        runFiles->clear();
}

void BuildSystem::forEachAtOnce(size_t count, const std::function<void(size_t)>& work)
{
    // What the workers share: the next item and how many are done. A helper that starts late finds
    // nothing left and calls nothing.
    struct Shared {
        std::function<void(size_t)> work;
        size_t count;
        std::atomic<size_t> next{0};
        std::atomic<size_t> done{0};
        void run()
        {
            for (size_t i = next++; i < count; i = next++) {
                try {
                    work(i);
                } catch (...) {
                    // Nothing leaves a helper: the work notes for itself what it could not do.
                }
                ++done;
            }
        }
    };
    const auto shared = std::make_shared<Shared>();
    shared->work = work;
    shared->count = count;
    // A few helpers, and this thread works too: however busy the machine, waiting for one costs at
    // most the item it is on.
    if (count >= 256) {
        const unsigned helpers = std::min(3u, std::max(1u, std::thread::hardware_concurrency()) - 1);
        for (unsigned i = 0; i < helpers; ++i) {
            try {
                std::thread([shared] { shared->run(); }).detach();
            } catch (const std::system_error&) {
                break;  // no more threads: this one does the rest
            }
        }
    }
    shared->run();
    while (shared->done.load() < count)
        std::this_thread::yield();
}

void BuildSystem::lookAhead(const QStringList& paths)
{
    if (!runFiles)
        return;
    QHash<QString, FileFacts>& facts = runFiles->facts;
    // The directories are opened here, before anyone looks, and stay open until this returns.
    std::vector<const QString*> names;
    std::vector<int> directories;
    for (const QString& path : paths) {
        if (facts.contains(path))
            continue;
        names.push_back(&path);
        directories.push_back(runFiles->directoryOf(path));
    }
    std::vector<FileFacts> found(names.size());
    std::vector<char> looked(names.size(), 0);  // a look that failed is left to the checks
    forEachAtOnce(names.size(), [&](size_t i) {
        struct stat st;
        if (RunFiles::statIn(directories[i], *names[i], st))
            found[i] = factsOf(st);
        looked[i] = 1;
    });
    facts.reserve(facts.size() + qsizetype(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        if (looked[i])
            facts.insert(*names[i], found[i]);
}

// ---- the build's inputs

bool BuildSystem::addBuildInput(const QString& path)
{
    quint64 device = 0, inode = 0;
    if (!fileIdentity(path, device, inode))
        return false;
    runInputs.insert({device, inode}, path);
    return true;
}

const QString* BuildSystem::buildInputOf(quint64 device, quint64 inode) const
{
    const auto it = runInputs.constFind({device, inode});
    return it == runInputs.constEnd() ? nullptr : &*it;
}

bool BuildSystem::isBuildInput(const QString& path) const
{
    if (runInputs.isEmpty())
        return false;
    quint64 device = 0, inode = 0;
    return fileIdentity(path, device, inode) && buildInputOf(device, inode);
}

bool BuildSystem::checkOutputs(const BuildPlan&, Builder*) { return true; }

// QFileInfo::isRelative without making one for every name: only a name that may be a resource
// (":") needs it asked.
bool BuildSystem::isRelativeName(const QString& name)
{
    if (!name.startsWith(u':'))
        return !name.startsWith(u'/');
    return QFileInfo(name).isRelative();
}

QString BuildSystem::resolvedName(const QString& directory, const QString& name)
{
    if (!isRelativeName(name) || directory.isEmpty())
        return name;
    return joinPath(directory, name);
}

bool BuildSystem::outputExists(const QString& directory, const QString& fileName, QString& pathOut, QDateTime& timeOut,
                               Builder* builder, bool quiet)
{
    qint64 ns = -1;
    return outputExists(directory, fileName, pathOut, timeOut, ns, builder, quiet);
}

bool BuildSystem::outputExists(const QString& directory, const QString& fileName, QString& pathOut, QDateTime& timeOut,
                               qint64& nsOut, Builder* builder, bool quiet)
{
    pathOut = resolvedName(directory, fileName);
    nsOut = fileTimeNs(pathOut);
    if (nsOut >= 0) {
        timeOut = QDateTime::fromMSecsSinceEpoch(nsOut / 1000000, Qt::UTC);  // as fileTime gives it
        return true;
    }
    if (!quiet && builder)
        builder->message(fileName + QStringLiteral(" does not exist."));
    return false;
}

bool BuildSystem::inputsUpToDate(const QString& directory, const QString& outputName, const QDateTime& outputTime,
                                 const QStringList& inputs, Builder* builder, bool quiet)
{
    const qint64 output = outputTime.toMSecsSinceEpoch();
    for (const QString& input : inputs) {
        // In whole milliseconds, as fileTime gives it.
        const qint64 ns = fileTimeNs(resolvedName(directory, input));
        if (ns < 0) {
            if (!quiet && builder)
                builder->message(input + QStringLiteral(" does not exist."));
            return false;
        }
        if (ns / 1000000 > output) {
            if (!quiet && builder)
                builder->message(input + QStringLiteral(" is newer than ") + outputName + u'.');
            return false;
        }
    }
    return true;
}

void BuildSystem::createOutputDirectory(const QString& path)
{
    // A level that cannot be made is passed over: the tool then reports the file it cannot write.
    makePath(QFileInfo(path).absoluteDir());
}

// ---- the build entry

bool BuildSystem::wasBuilt(ProjectElement* node, const QString& configuration, bool& result) const
{
    for (const BuildRecord& r : builtRecords) {
        if (r.node == node && r.configuration == configuration) {
            result = r.result;
            return true;
        }
    }
    return false;
}

void BuildSystem::stepTitle(ProjectElement* node, const QString& configuration, Builder* builder, int flags)
{
    QString verb = QStringLiteral("Building");
    if (flagSet(flags, BuildClean))
        verb = flagSet(flags, BuildNoSteps) ? QStringLiteral("Cleaning") : QStringLiteral("Rebuilding");
    const ProjectElement* project = ProjectSystem::projectOf(node);
    const QString name = project ? project->name() : QString();
    builder->beginGroup(node,
                        verb + u' ' + leftDoubleQuote() + name + rightDoubleQuote() +
                            QStringLiteral(" in configuration ") + leftDoubleQuote() + configuration +
                            rightDoubleQuote(),
                        true);
}

int BuildSystem::build(ProjectElement* node, const QString& configuration, Builder* builder, int flags,
                       bool withDependencies, bool batch)
{
    stopRequested = false;
    failed = false;
    builtRecords.clear();
    inProgress.clear();
    runInputs.clear();
    bool result = false;
    {
        const RunScope scope(cacheMacros, [this] { clearRunCaches(); });
        // Only a build that runs steps or removes outputs can damage an input.
        const bool writes = builder && (!flagSet(flags, BuildNoSteps) || flagSet(flags, BuildClean));
        if (writes && !checkOutputs(planOf(node, configuration, flags, withDependencies, batch), builder))
            failed = true;
        else
            result = walk(node, configuration, builder, flags, withDependencies, batch);
    }
    QStringList unwritten;
    if (!fingerprintStore.flush(&unwritten) && builder)
        for (const QString& path : unwritten)
            builder->message(QStringLiteral("Cannot record the build options in ") + toNativeSeparators(path));
    if (failed || stopRequested) {
        if (builder)
            builder->endGroup(node);
        if (stopRequested)
            return BuildStopped;
    }
    if (failed)
        return BuildFailed;
    return result ? BuildDone : BuildUpToDate;
}

bool BuildSystem::walk(ProjectElement* node, const QString& configuration, Builder* builder, int flags,
                       bool withDependencies, bool batch)
{
    if (node->kind == ProjectElement::Solution)
        return buildSolution(node, configuration, builder, flags, batch);
    if (node->kind == ProjectElement::Project && withDependencies)
        return buildProjectWithDependencies(node, configuration, builder, flags, batch, configuration);
    if (planning) {
        planning->append({node, configuration});
        return false;
    }
    if (builder)
        stepTitle(node, configuration, builder, flags);
    const bool result = buildElement(node, configuration, builder, flags);
    builtRecords.append(BuildRecord{node, configuration, result});
    if (builder)
        builder->endGroup(node);
    return result;
}

BuildSystem::BuildPlan BuildSystem::planOf(ProjectElement* node, const QString& configuration, int flags,
                                           bool withDependencies, bool batch)
{
    BuildPlan plan;
    planning = &plan;
    walk(node, configuration, nullptr, flags, withDependencies, batch);
    planning = nullptr;
    // The walk that builds meets what this one met again (a dependency cycle) and reports it.
    failed = false;
    builtRecords.clear();
    inProgress.clear();
    return plan;
}

bool BuildSystem::buildSolution(ProjectElement* solution, const QString& configuration, Builder* builder, int flags,
                                bool batch)
{
    bool result = false;
    for (ProjectElement* child = solution->firstChild; child && !failed && !stopRequested; child = child->nextSibling) {
        if (child->kind == ProjectElement::Project)
            result |= buildProjectWithDependencies(child, configuration, builder, flags, batch, configuration);
        else if (child->kind == ProjectElement::Solution)
            result |= buildSolution(child, configuration, builder, flags, batch);
    }
    return result;
}

bool BuildSystem::buildProjectWithDependencies(ProjectElement* project, const QString& configuration, Builder* builder,
                                               int flags, bool batch, const QString& batchConfiguration)
{
    const QStringList configurations =
        batch ? projects->batchBuildConfigurationNames(project, batchConfiguration) : QStringList{configuration};
    bool result = false;
    for (const QString& c : configurations) {
        if (failed || stopRequested)
            break;
        if (propertyValue(project, BuildProperty::build_exclude_from_build, c) != QLatin1String("No"))
            continue;
        bool recorded = false;
        if (wasBuilt(project, c, recorded)) {
            result |= recorded;
            continue;
        }
        const QPair<const ProjectElement*, QString> key(project, c);
        if (inProgress.contains(key)) {
            // A project that depends on itself through others: the solution cannot be built as stored.
            QStringList chain;
            for (qsizetype i = inProgress.indexOf(key); i < inProgress.size(); ++i)
                chain.append(inProgress[i].first->name());
            chain.append(project->name());
            if (builder)
                builder->error(QStringLiteral("Project dependency cycle: ") + chain.join(QStringLiteral(" -> ")));
            failed = true;
            break;
        }
        inProgress.append(key);
        for (ProjectElement* dependency : projects->projectDependencies(project, configuration)) {
            if (failed || stopRequested)
                break;
            result |= buildProjectWithDependencies(dependency, c, builder, flags, batch, batchConfiguration);
        }
        inProgress.removeLast();
        if (failed || stopRequested)
            break;
        if (planning) {
            planning->append({project, c});
            builtRecords.append(BuildRecord{project, c, false});
            continue;
        }
        if (builder)
            stepTitle(project, c, builder, flags);
        result |= buildElement(project, c, builder, flags);
        builtRecords.append(BuildRecord{project, c, result});
        if (builder)
            builder->endGroup(nullptr);
    }
    return result;
}
