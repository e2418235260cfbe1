#include "targets/hmonitor.h"

#include <algorithm>
#include <vector>

#include "core/base/hexception.h"
#include "core/qt/textutil.h"
#include "objformat/kvax/kvax_model.h"
#include "targets/target_limits.h"
#include "targets/targetmemory.h"

HMonitor::HMonitor(int capabilities, QObject* parent, const char* typeName)
    : TargetInterface(capabilities, parent, typeName)
{
}

const char* HMonitor::lastError(uint32_t*) const { return nullptr; }

void HMonitor::downloadExecutable(KVAXModule* executable)
{
    for (const auto& entry : executable->sections) {
        KVAXSection* section = entry.second;
        if (!(section->flags & KVAXSectionFlags::Load))
            continue;
        try {
            programSection(section);
        } catch (const HException& e) {
            Q_EMIT message(QString::fromStdString(e.message), target_log::kError);
            throw;
        }
    }
}

void HMonitor::programSection(KVAXSection* section)
{
    if (!section->extentComputed)
        section->computeExtent();
    TargetMemoryInterface* m = memory();
    if (!m)
        throw HException("target not connected");
    // A multiple of 4 where the limit allows one, and never empty.
    uint32_t size = std::min(m->maxProgramBlock(), target_limits::kProgramBuffer);
    if (size >= 4)
        size &= ~3u;
    size = std::max(size, 1u);
    std::vector<uint8_t> buffer(size);

    if (section->lowest == -1)
        return;
    uint64_t total = 0;
    for (KVAXFragment* f : section->fragments)
        for (KVAXInsn* item : f->items)
            total += uint64_t(std::max(item->size(), 0));
    const QByteArray task = (QStringLiteral("Programming %1 of ").arg(formatKilobytes(quint32(section->size()))) +
                             QString::fromStdString(kvaxText(section->name())))
                                .toUtf8();
    Q_EMIT progress(0, int(total), task.constData(), "bytes");

    uint64_t done = 0;
    uint32_t runStart = 0, next = 0;
    bool pending = false;
    auto flush = [&] {
        if (!pending || next == runStart)
            return;
        m->writeBytes(runStart, next - runStart, buffer.data());
        done += next - runStart;
        Q_EMIT progress(int(done), -1, nullptr, nullptr);
    };
    for (KVAXFragment* f : section->fragments)
        for (KVAXInsn* item : f->items) {
            if (item->address == -1)
                continue;
            const int32_t n = item->size();
            for (int32_t i = 0; i < n; ++i) {
                const uint32_t a = uint32_t(item->address + i);
                if (!pending || a != next || next - runStart >= size) {
                    flush();
                    runStart = next = a;
                    pending = true;
                }
                buffer[next - runStart] = item->byteAt(i);
                next = a + 1;
            }
        }
    flush();
}
