#include "targets/targetinterface.h"

#include <QFile>
#include <QFileInfo>

#include "core/base/hexception.h"
#include "core/base/identity.h"
#include "core/qt/cachedtextfile.h"
#include "core/qt/fileutil.h"
#include "core/qt/textutil.h"
#include "objformat/loadfile/loadfile.h"
#include "targets/targetmemory.h"
#include "targets/targetservices.h"

// ---- services

namespace {

class NoProject final : public TargetServices {
public:
    QString activeProjectProperty(const QString&) const override { return {}; }
    QString targetScriptFile() const override { return {}; }
    bool hasDeviceGroup() const override { return false; }
    QString selectedDevice() const override { return {}; }
    QString deviceProperty(const QString&, const QString&, const QString& defaultValue) const override
    {
        return defaultValue;
    }
    bool runScript(const QString&) override { return false; }
};

TargetServices* installedServices = nullptr;

}  // namespace

void setTargetServices(TargetServices* services) { installedServices = services; }

TargetServices& targetServices()
{
    static NoProject none;
    return installedServices ? *installedServices : none;
}

// ---- script methods

const ESMethodRow kTargetScriptMethods[] = {TARGET_SCRIPT_METHODS(ES_METHOD_ROW)};

namespace {

TargetScriptResult number(uint32_t v)
{
    TargetScriptResult r;
    r.kind = TargetScriptResult::Number;
    r.number = v;
    return r;
}

template <typename T>
TargetScriptResult array(const std::vector<T>& values)
{
    TargetScriptResult r;
    r.kind = TargetScriptResult::Array;
    r.array.assign(values.begin(), values.end());
    return r;
}

std::vector<uint32_t> arrayArgument(const TargetScriptArguments& args, int index)
{
    auto values = args.toArray(index);
    if (!values)
        throw TargetScriptError{QStringLiteral("array argument expected")};
    return *values;
}

template <typename T>
std::vector<T> narrowed(const std::vector<uint32_t>& values)
{
    return std::vector<T>(values.begin(), values.end());
}

}  // namespace

TargetScriptResult TargetInterface::callScriptMethod(TargetScriptMethod method, const TargetScriptArguments& args)
{
    using M = TargetScriptMethod;
    TargetMemoryInterface* m = dataMemory();
    const bool needsMemory = method >= M::peekByte && method <= M::eraseBytes;
    if (needsMemory && !m)
        throw HException("target not connected");
    switch (method) {
    case M::reset: reset(false); break;
    case M::go: go(); break;
    case M::peekByte: return number(m->readUint8(args.toUint32(0)));
    case M::pokeByte: m->writeUint8(args.toUint32(0), uint8_t(args.toUint32(1))); break;
    case M::peekUint16: return number(m->readUint16(args.toUint32(0)));
    case M::pokeUint16: m->writeUint16(args.toUint32(0), uint16_t(args.toUint32(1))); break;
    case M::peekUint32: return number(m->readUint32(args.toUint32(0)));
    case M::pokeUint32: m->writeUint32(args.toUint32(0), args.toUint32(1)); break;
    case M::peekBytes: {
        std::vector<uint8_t> bytes(args.toUint32(1));
        if (!bytes.empty())
            m->readBytes(args.toUint32(0), uint32_t(bytes.size()), bytes.data());
        return array(bytes);
    }
    case M::pokeBytes: {
        const auto bytes = narrowed<uint8_t>(arrayArgument(args, 1));
        if (!bytes.empty())
            m->writeBytes(args.toUint32(0), uint32_t(bytes.size()), bytes.data());
        break;
    }
    case M::peekMultUint16: {
        std::vector<uint16_t> values(args.toUint32(1));
        if (!values.empty())
            m->readUint16s(args.toUint32(0), uint32_t(values.size()), values.data());
        return array(values);
    }
    case M::pokeMultUint16: {
        const auto values = narrowed<uint16_t>(arrayArgument(args, 1));
        m->writeUint16s(args.toUint32(0), uint32_t(values.size()), values.data());
        break;
    }
    case M::peekMultUint32: {
        std::vector<uint32_t> values(args.toUint32(1));
        if (!values.empty())
            m->readUint32s(args.toUint32(0), uint32_t(values.size()), values.data());
        return array(values);
    }
    case M::pokeMultUint32: {
        const auto values = arrayArgument(args, 1);
        m->writeUint32s(args.toUint32(0), uint32_t(values.size()), values.data());
        break;
    }
    case M::eraseBytes:
        m->beginErase();
        try {
            m->erase(args.toUint32(0), args.toUint32(1), nullptr, nullptr);
        } catch (...) {
            m->endErase();
            throw;
        }
        m->endErase();
        break;
    case M::delay: sleepMilliseconds(int(args.toUint32(0))); break;
    case M::message: Q_EMIT message(args.toString(0)); break;
    case M::readBinary: {
        QFile file(args.toString(0));
        if (!file.open(QIODevice::ReadOnly))
            break;
        const QByteArray bytes = file.readAll();
        return array(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    }
    return {};
}

// ---- the binding

namespace {

class EngineArguments final : public TargetScriptArguments {
public:
    EngineArguments(ESContext* c, int n, ESValue* args) : c(c), n(n), args(args) {}
    uint32_t toUint32(int i) const override { return c->toUint32(ESContext::argument(args, n, i)); }
    QString toString(int i) const override { return c->toString(ESContext::argument(args, n, i)); }
    std::optional<std::vector<uint32_t>> toArray(int i) const override
    {
        const ESValue v = ESContext::argument(args, n, i);
        if (!v.isObject() || !c->isArray(v.object))
            return std::nullopt;
        int count = 0;
        std::unique_ptr<uint32_t[]> values(c->toLongArray(v, count));
        return std::vector<uint32_t>(values.get(), values.get() + count);
    }

private:
    ESContext* c;
    int n;
    ESValue* args;
};

}  // namespace

ESObject* TargetInterface::createScriptPrototype(ESContext* c)
{
    ESObject* prototype = c->newObject(c->objectPrototype, c->objectClass);
    c->putProperty(c->global, 0, ESAtom::intern("TargetInterface"), ESValue::makeObject(prototype));
    esDefineMethods(c, prototype, "TargetInterface", ESPlace::Prototype, kTargetScriptMethods, this);
    return prototype;
}

void TargetInterface::call(ESContext* c, ESObject* f, ESObject*, int n, ESValue* args)
{
    TargetScriptResult r;
    try {
        r = callScriptMethod(static_cast<TargetScriptMethod>(f->methodNumber), EngineArguments(c, n, args));
    } catch (const TargetScriptError& e) {
        c->throwError(ESErrorKind::Error, e.message);
    } catch (const HException& e) {
        c->throwError(ESErrorKind::Error, QString::fromStdString(e.message));
    }
    switch (r.kind) {
    case TargetScriptResult::Undefined: args[0] = ESValue(); break;
    case TargetScriptResult::Number: args[0] = ESValue::makeNumber(r.number); break;
    case TargetScriptResult::Array:
        args[0] = ESValue::makeObject(c->newArrayFromLongs(int(r.array.size()), r.array.data()));
        break;
    }
}

// ---- the target

TargetInterface::TargetInterface(int capabilities, QObject* parent, const char* typeName)
    : ObjectTreeObject(parent, typeName), ESClass("TargetInterface"), capabilities_(capabilities)
{
    deviceIdValue = std::make_unique<VarnelObjectPropertyValue>(this, deviceIdPropertyDefinition);
    eraseAllValue = std::make_unique<VarnelObjectPropertyValue>(this, loaderEraseAllPropertyDefinition);
}

TargetInterface::~TargetInterface() = default;

const QPixmap* TargetInterface::pixmap(bool) const
{
    return objectIcon(isConnected() ? "target-connected" : "target-disconnected");
}

bool TargetInterface::isPropertyEnabled(const QMetaProperty* property) const
{
    if (qstrcmp(property->name(), "loaderEraseAll") == 0)
        return (capabilities_ & CanEraseRange) != 0;
    return true;
}

VarnelObjectPropertyValue* TargetInterface::propertyValue(const QMetaProperty* property)
{
    if (qstrcmp(property->name(), "device_id") == 0)
        return deviceIdValue.get();
    if (qstrcmp(property->name(), "loaderEraseAll") == 0)
        return eraseAllValue.get();
    return nullptr;
}

void TargetInterface::interruptName(int, int*, QString*, QString*) const {}

QString* TargetInterface::addressText(QString* out, uint32_t address) const
{
    *out = QString::asprintf(addressFormat(), address);
    return out;
}

namespace {

QString fileNamePart(const char* fileName) { return QFileInfo(QFile::decodeName(fileName)).fileName(); }

// "Programming 1.5 KB of .text addresses 1100 — 16ff" and the same without a name.
QString sectionLine(const TargetInterface& target, const char* verb, const LoadFileSectionInterface& s)
{
    QString first, last;
    target.addressText(&first, s.address());
    target.addressText(&last, uint32_t(s.address() + s.size() - 1));
    const QString size = formatKilobytes(quint32(s.size()));
    const QString name = QString::fromUtf8(s.name());
    if (name.isEmpty())
        return QStringLiteral("%1 %2 of addresses %3 %4 %5").arg(QLatin1String(verb), size, first, emDash(), last);
    return QStringLiteral("%1 %2 of %3 addresses %4 %5 %6").arg(QLatin1String(verb), size, name, first, emDash(), last);
}

[[noreturn]] void fail(const QString& text) { throw HException(text.toStdString()); }

// The wrap-up of an operation that already failed: that first failure is the one to report, so
// the wrap-up's own is dropped.
void endAfterFailure(TargetInterface& target)
{
    try {
        target.endOperation();
    } catch (...) {
    }
}

}  // namespace

// Pass 0: the program memory and the first section list; pass 1: the EEPROM and the second list.
// A pass whose memory is none is skipped.
template <typename Pass>
void TargetInterface::forEachPass(LoadFileInterface* file, Pass pass)
{
    LoadFileSections& sections = file->sections();
    TargetMemoryInterface* memories[2] = {memory(), eepromMemory()};
    for (int p = 0; p < 2; ++p) {
        if (!memories[p])
            continue;
        const auto& list = p == 0 ? sections.first() : sections.second();
        const uint64_t total = p == 0 ? sections.totalSize() : sections.totalSize2();
        pass(p, *memories[p], list, total);
    }
}

void TargetInterface::checkLoadSection(LoadFileInterface* file)
{
    forEachPass(file, [](int, TargetMemoryInterface& m, const LoadFileSections::List& list, uint64_t) {
        if (m.memoryRanges()->count() == 0)
            return;
        for (const auto& s : list) {
            if (s->size() == 0)
                continue;
            const uint32_t first = s->address();
            const uint32_t last = uint32_t(uint64_t(s->address()) + s->size() - 1);
            if (!m.memoryRanges()->find(first, last))
                fail(QString::asprintf("The 0x%08X - 0x%08X load section does not fit the target description.", first,
                                       last));
        }
    });
}

void TargetInterface::download(LoadFileInterface* file, const char* fileName, bool checkFit)
{
    beginOperation();
    bool grouped = false;
    try {
        if (checkFit)
            checkLoadSection(file);
        Q_EMIT beginGroup(QStringLiteral("Downloading ") + leftDoubleQuote() + fileNamePart(fileName) +
                              rightDoubleQuote() + QStringLiteral(" to ") + objectName(),
                          target_log::kDone);
        grouped = true;
        forEachPass(file, [&](int p, TargetMemoryInterface& m, const LoadFileSections::List& list, uint64_t total) {
            if (m.needsErase() && total != 0) {
                if (loaderEraseAll_) {
                    Q_EMIT progress(0, int(total),
                                    p == 0 ? "Erasing entire FLASH memory" : "Erasing entire EEPROM memory", nullptr);
                    m.eraseAll();
                    Q_EMIT progress(int(total), -1, nullptr, nullptr);
                } else {
                    MemoryRangeSet erased;
                    uint64_t done = 0;
                    Q_EMIT progress(0, int(total), "Erasing", "bytes");
                    m.beginErase();
                    try {
                        for (const auto& s : list) {
                            uint32_t address = s->address();
                            uint64_t remaining = s->size();
                            while (remaining) {
                                if (const MemoryRange* r = erased.find(address)) {
                                    const uint64_t skip =
                                        std::min<uint64_t>(remaining, uint64_t(r->high) - address + 1);
                                    address += uint32_t(skip);
                                    remaining -= skip;
                                    continue;
                                }
                                const uint32_t chunk = blockChunk(remaining, m.maxEraseBlock());
                                uint32_t start = address, length = chunk;
                                m.erase(address, chunk, &start, &length);
                                if (length)
                                    erased.add(start, start + length - 1, true);
                                address += chunk;
                                remaining -= chunk;
                                done += chunk;
                                Q_EMIT progress(int(done), -1, nullptr, nullptr);
                            }
                        }
                    } catch (...) {
                        m.endErase();
                        throw;
                    }
                    m.endErase();
                }
            }
            uint64_t done = 0;
            if (total != 0)
                Q_EMIT progress(0, int(total), "Programming", "bytes");
            for (const auto& s : list) {
                Q_EMIT message(sectionLine(*this, "Programming", *s));
                uint32_t address = s->address();
                uint64_t remaining = s->size();
                const uint8_t* data = s->data();
                while (remaining) {
                    if (data) {
                        const uint32_t chunk = blockChunk(remaining, m.maxWriteBlock());
                        m.writeBlock(address, chunk, data, done + chunk == total);
                        data += chunk;
                        address += chunk;
                        remaining -= chunk;
                        done += chunk;
                    } else {
                        const uint32_t chunk = blockChunk(remaining, m.maxFillBlock());
                        m.fill(address, chunk, 0);
                        address += chunk;
                        remaining -= chunk;
                        done += chunk;
                    }
                    Q_EMIT progress(int(done), -1, nullptr, nullptr);
                }
            }
        });
        Q_EMIT endGroup(QString());
        grouped = false;
        Q_EMIT message(QStringLiteral("Download complete"), target_log::kDone);
        endOperation();
    } catch (...) {
        endAfterFailure(*this);
        if (grouped)
            Q_EMIT endGroup(QString());
        Q_EMIT message(QStringLiteral("Download failed"), target_log::kFailed);
        throw;
    }
}

bool TargetInterface::verify(LoadFileInterface* file, const char* fileName)
{
    beginOperation();
    bool ok = true, grouped = false;
    try {
        Q_EMIT beginGroup(QStringLiteral("Verifying ") + leftDoubleQuote() + fileNamePart(fileName) +
                              rightDoubleQuote() + QStringLiteral(" on ") + objectName(),
                          target_log::kDone);
        grouped = true;
        forEachPass(file, [&](int, TargetMemoryInterface& m, const LoadFileSections::List& list, uint64_t total) {
            uint64_t done = 0;
            if (total != 0)
                Q_EMIT progress(0, int(total), "Verifying", "bytes");
            for (const auto& s : list) {
                if (!ok)
                    return;
                Q_EMIT message(sectionLine(*this, "Verifying", *s));
                const uint8_t* data = s->data();
                if (!data) {
                    // A section to be filled with zeros has no bytes to compare.
                    done += s->size();
                    Q_EMIT progress(int(done), -1, nullptr, nullptr);
                    continue;
                }
                uint32_t address = s->address();
                uint64_t remaining = s->size();
                while (remaining) {
                    const uint32_t chunk = blockChunk(remaining, m.maxVerifyBlock());
                    if (!m.verify(address, chunk, data)) {
                        Q_EMIT progress(int(total), -1, nullptr, nullptr);
                        ok = false;
                        return;
                    }
                    address += chunk;
                    data += chunk;
                    remaining -= chunk;
                    done += chunk;
                    Q_EMIT progress(int(done), -1, nullptr, nullptr);
                }
            }
        });
        Q_EMIT endGroup(QString());
        grouped = false;
        Q_EMIT message(ok ? QStringLiteral("Verify complete") : QStringLiteral("Verify failed"),
                       ok ? target_log::kDone : target_log::kFailed);
        endOperation();
    } catch (...) {
        endAfterFailure(*this);
        if (grouped)
            Q_EMIT endGroup(QString());
        Q_EMIT message(QStringLiteral("Verify failed"), target_log::kFailed);
        throw;
    }
    return ok;
}

void TargetInterface::upload(LoadFileInterface* layout, const char* fileName, LoadFileSections* result)
{
    beginOperation();
    bool grouped = false;
    try {
        Q_EMIT beginGroup(
            QStringLiteral("Uploading ") + fileNamePart(fileName) + QStringLiteral(" from ") + objectName(),
            target_log::kDone);
        grouped = true;
        forEachPass(layout, [&](int p, TargetMemoryInterface& m, const LoadFileSections::List& list, uint64_t total) {
            uint64_t done = 0;
            if (total != 0)
                Q_EMIT progress(0, int(total), "Uploading", "bytes");
            for (const auto& s : list) {
                Q_EMIT message(QStringLiteral("uploading section %1: size 0x%2, addr 0x%3")
                                   .arg(QString::fromUtf8(s->name()))
                                   .arg(qulonglong(s->size()), 0, 16)
                                   .arg(s->address(), 0, 16));
                auto section = std::make_unique<UploadLoadFileSection>(s->name(), s->address(), s->size());
                uint32_t address = s->address();
                uint64_t remaining = s->size();
                uint8_t* buffer = section->buffer();
                while (remaining) {
                    const uint32_t chunk = blockChunk(remaining, m.maxReadBlock());
                    m.readBytes(address, chunk, buffer);
                    address += chunk;
                    buffer += chunk;
                    remaining -= chunk;
                    done += chunk;
                    Q_EMIT progress(int(done), -1, nullptr, nullptr);
                }
                if (p == 0)
                    result->add(std::move(section));
                else
                    result->add2(std::move(section));
            }
        });
        Q_EMIT endGroup(QString());
        grouped = false;
        Q_EMIT message(QStringLiteral("Upload complete"), target_log::kDone);
        endOperation();
    } catch (...) {
        endAfterFailure(*this);
        if (grouped)
            Q_EMIT endGroup(QString());
        Q_EMIT message(QStringLiteral("Upload failed"), target_log::kFailed);
        throw;
    }
}

// ---- reset and attach scripts

static CachedTextFile& targetScriptFileCache()
{
    static CachedTextFile cache;
    return cache;
}

QString TargetInterface::targetScriptText()
{
    const QString path = targetServices().targetScriptFile();
    if (path.isEmpty())
        return QString();
    const Path file(path);
    Q_EMIT message(QStringLiteral("Loading target script file ") + file.nativePath());
    return targetScriptFileCache().text(file, QStringLiteral("target script"));
}

bool TargetInterface::runProjectScript(const QString& property, const QString& what)
{
    const QString value = targetServices().activeProjectProperty(property);
    if (value.isEmpty())
        return true;
    Q_EMIT message(what + value);
    const QString text = targetScriptText() + QStringLiteral("\n") + value;
    return targetServices().runScript(text);
}

bool TargetInterface::runResetScript()
{
    return runProjectScript(QStringLiteral("target_reset_script"), QStringLiteral("Executing reset script "));
}

bool TargetInterface::runAttachScript()
{
    return runProjectScript(QStringLiteral("target_attach_script"), QStringLiteral("Executing attach script "));
}
