#include "objformat/services/line_mappings.h"

#include <QFile>

#include "objformat/kvax/kvax.h"
#include "objformat/services/kvax_module_index.h"
#include "objformat/services/source_text_cache.h"

namespace {

bool isBlank(const QString& line)
{
    for (QChar c : line)
        if (!c.isSpace())
            return false;
    return true;
}

}  // namespace

QByteArray LineAddressMapping::fileNameText(const QString& file) { return QFile::encodeName(file); }

// ---- SourceAddressMapping

bool SourceAddressMapping::addressOfLine(const QString& file, int line, uint32_t& address, int& size)
{
    auto [first, last] = index.lociOfLine(kvaxFileName(file), line);
    if (first == last)
        return false;
    KVAXLocus* locus = first->locus;
    address = (uint32_t)locus->address;
    size = locus->size();
    const std::vector<KVAXInsn*>& items = locus->fragment->items;
    for (std::size_t k = first->index + 1; k < items.size(); ++k) {
        if (items[k]->locus != locus)
            return true;
        size += items[k]->size();
    }
    // The code of the last line of a fragment runs to its end: it is that line's all the same.
    return size > 0;
}

bool SourceAddressMapping::lineOfAddress(uint32_t address, QString& file, int& line)
{
    const KVAXModuleIndex::ItemPosition* p = index.itemStartingAt(address);
    if (!p || !p->file)
        return false;
    file = index.fileText(p->file);
    line = p->line;
    return true;
}

QStringList SourceAddressMapping::lineTable(const QString& file)
{
    OpenFileInterface* text = index.sourceText();
    return text ? text->lines(QFile::encodeName(file).constData()) : QStringList();
}

QByteArray SourceAddressMapping::fileNameText(const QString& file)
{
    OpenFileInterface* text = index.sourceText();
    const QByteArray name = QFile::encodeName(file);
    return text ? text->displayName(name.constData()) : name;
}

bool SourceAddressMapping::exactAddressOfLine(const QString& file, int line, uint32_t& address)
{
    auto [first, last] = index.lociOfLine(kvaxFileName(file), line);
    if (first == last)
        return false;
    address = (uint32_t)first->locus->address;
    return true;
}

bool SourceAddressMapping::locusRangeOfAddress(uint32_t address, uint32_t& start, uint32_t& size)
{
    const KVAXModuleIndex::ItemPosition* p = index.itemStartingAt(address);
    if (!p || !p->item->locus)
        return false;
    KVAXLocus* locus = p->item->locus;
    const std::vector<KVAXInsn*>& items = p->item->fragment->items;
    std::size_t k = p->index;
    while (k > 0 && items[k]->kind() != KVAXKind::Locus)
        --k;
    start = (uint32_t)items[k]->address;
    size = 0;
    for (; k < items.size() && items[k]->locus == locus; ++k)
        size += (uint32_t)items[k]->size();
    return true;
}

QStringList SourceAddressMapping::sourceFileNames() const
{
    QStringList names;
    for (KVAXName file : files)
        names.append(QFile::decodeName(QByteArray(file->text, file->length)));
    return names;
}

// ---- InterlistingMapping

const AddressedLines& InterlistingMapping::interlistedText(const QString& file)
{
    auto it = texts.find(file);
    if (it != texts.end())
        return *it->second;
    auto text = std::make_unique<AddressedLines>();
    const QStringList source = index.sourceMapping().lineTable(file);
    const KVAXName name = kvaxFileName(file);
    uint32_t next = 1;  // the number of the next line added
    int sourceLine = 1;
    for (const QString& line : source) {
        if (!isBlank(line)) {
            text->lines.append(line);
            ++next;
        }
        auto [first, last] = index.lociOfLine(name, sourceLine);
        for (const KVAXModuleIndex::LocusPosition* p = first; p != last; ++p) {
            const std::vector<KVAXInsn*>& items = p->locus->fragment->items;
            for (std::size_t k = p->index; k < items.size() && items[k]->locus == p->locus; ++k) {
                KVAXInsn* item = items[k];
                const int32_t size = item->size();
                if (size == 0)
                    continue;
                QString shown;
                shown += QChar(0xA0);
                shown += QLatin1Char('\t');
                shown += QString::fromUtf8(item->bytesText() + item->listingText());
                text->lines.append(expandListingTabs(shown));
                text->ranges.add(next, (uint32_t)item->address, (uint32_t)size);
                ++next;
            }
        }
        ++sourceLine;
    }
    text->ranges.sort();
    return *texts.emplace(file, std::move(text)).first->second;
}

bool InterlistingMapping::addressOfLine(const QString& file, int line, uint32_t& address, int& size)
{
    if (line < 1)
        return false;
    uint32_t start = 0, length = 0;
    if (!interlistedText(file).ranges.rangeOfValue((uint32_t)line, start, length))
        return false;
    address = start;
    size = (int)length;
    return true;
}

bool InterlistingMapping::lineOfAddress(uint32_t address, QString& file, int& line)
{
    if (!index.sourceMapping().lineOfAddress(address, file, line))
        return false;
    uint32_t shown = 0;
    if (!interlistedText(file).ranges.valueAt(address, shown))
        return false;
    line = (int)shown;
    return true;
}

QString expandListingTabs(const QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (QChar c : text) {
        if (c != QLatin1Char('\t')) {
            out += c;
            continue;
        }
        out += QLatin1Char(' ');
        qsizetype pad = (8 - out.size() % 8) % 8;
        out += QString(pad ? pad : 8, QLatin1Char(' '));
    }
    return out;
}
