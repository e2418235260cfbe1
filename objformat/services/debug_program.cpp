/*
 * Answers two questions from the public symbols of a module index: publicAddress turns one name
 * into a 32-bit address, and findDebugIOChannel calls it for each word of the channel.
 */
#include "objformat/services/debug_program.h"

#include "objformat/kvax/kvax.h"
#include "objformat/services/kvax_module_index.h"

QString normalisedPath(const QString& path)
{
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

bool publicAddress(const KVAXModuleIndex* index, const QString& name, uint32_t* address)
{
    KVAXSymbol* symbol = index ? index->findPublic(name) : nullptr;
    // A public that has no definition is refused before its value is asked for.
    if (!symbol || !symbol->definition)
        return false;
    const KVAXValue value = symbol->value();
    if (value.invalid)
        return false;
    // A null pointer is allowed, for a caller that only asks whether the name resolves.
    if (address)
        *address = (uint32_t)value.value;
    return true;
}

void findDebugIOChannel(const KVAXModuleIndex* index, DebugIOChannel& channel)
{
    const bool control = publicAddress(index, QStringLiteral("_dbgCntrlWord"), &channel.controlWordAddress);
    channel.present = control && publicAddress(index, QStringLiteral("_dbgCommWord"), &channel.commWordAddress);
}
