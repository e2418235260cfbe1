// "mkhdr": a C header that defines every register of a memory map at its address, with the masks,
// bit numbers and single-bit values of its bit fields, aliases, and optionally the base of each
// register group and each register's offset in it.
#include "buildsystem/standardbuildsystem.h"

#include "project/memorymap.h"

#include "core/base/identity.h"
#include "core/qt/fileutil.h"

#include <QDate>
#include <QFileInfo>
#include <QTextStream>

namespace {

QString upperHex(quint32 value) { return QString::number(value, 16).toUpper(); }

QString maskText(quint32 value) { return QStringLiteral("0x") + upperHex(value); }

QString resolvedPath(const QString& directory, const QString& path)
{
    if (QFileInfo(path).isRelative() && !directory.isEmpty() && !path.isEmpty())
        return directory + u'/' + path;
    return path;
}

// The include guard's name: the file name up to its first ".", made a C identifier.
QString guardName(const QString& headerPath)
{
    QString name = QFileInfo(headerPath).fileName().section(u'.', 0, 0);
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            c = u'_';
    if (name.isEmpty() || name[0].isDigit())
        name.prepend(u'_');
    return name;
}

}  // namespace

void StandardBuildSystem::generateRegisterHeader(const QString& directory, const QString& mapFile,
                                                 const QString& headerFile, const QString& title, bool withOffsets,
                                                 QString& errorText)
{
    const QString source = resolvedPath(directory, mapFile);
    const QString header = resolvedPath(directory, headerFile);
    MemoryMap map;
    if (source.isEmpty() || !map.open(source, QString()) || !map.root()) {
        errorText = QStringLiteral("mkhdr failed to load ") + source;
        return;
    }
    QByteArray text;
    {
        QTextStream out(&text);
        if (!title.isEmpty())
            out << "// " << title << " register and bit definitions.\n//\n";
        out << "// Copyright (c) " << QDate::currentDate().year() << ' ' << companyName() << ". All rights reserved.\n"
            << "//\n"
            << "// This file was generated from a memory map description. It may be used and\n"
            << "// distributed freely with programs built for the device it describes.\n"
            << "//\n"
            << "// THIS FILE IS PROVIDED AS IS, WITHOUT WARRANTY OF ANY KIND, EXPRESS OR\n"
            << "// IMPLIED, INCLUDING WITHOUT LIMITATION FITNESS FOR A PARTICULAR PURPOSE.\n"
            << "\n";
        const QString guard = guardName(header);
        out << "#ifndef " << guard << "_h\n#define " << guard << "_h\n\n";
        writeElementDefinitions(out, map.root(), withOffsets);
        out << "\n#endif\n";
    }
    QString reason;
    switch (header.isEmpty() ? FileWrite::CantCreate : writeWholeFile(header, text, &reason)) {
    case FileWrite::Written: break;
    case FileWrite::CantCreate: errorText = QStringLiteral("mkhdr can't create ") + header; break;
    case FileWrite::WriteFailed:
        errorText = QStringLiteral("mkhdr can't write ") + header + QStringLiteral(": ") + reason;
        break;
    }
}

void StandardBuildSystem::writeElementDefinitions(QTextStream& out, MemoryMapElement* element, bool withOffsets)
{
    for (MemoryMapElement* e = element; e; e = e->nextSiblingElement()) {
        switch (e->nodeType()) {
        case MemoryMapElement::Register:
            writeRegisterDefinition(out, e, withOffsets);
            if (e->has("aka"))
                out << "#define " << e->text("aka") << ' ' << e->name() << '\n';
            writeBitFieldDefinitions(out, e);
            out << '\n';
            break;
        case MemoryMapElement::RegisterGroup:
            if (withOffsets && e->hasStart())
                out << "#define " << e->name() << "_BASE 0x" << upperHex(e->address()) << "\n\n";
            writeElementDefinitions(out, e->firstChildElement(), withOffsets);
            break;
        case MemoryMapElement::MemorySegment:
        case MemoryMapElement::Root:
        case MemoryMapElement::Processor: writeElementDefinitions(out, e->firstChildElement(), withOffsets); break;
        default: break;
        }
    }
}

void StandardBuildSystem::writeRegisterDefinition(QTextStream& out, MemoryMapElement* reg, bool withOffsets)
{
    QString type = QStringLiteral("unsigned");
    if (reg->hasSize()) {
        switch (reg->sizeOfType()) {
        case 1: type = QStringLiteral("unsigned char"); break;
        case 2: type = QStringLiteral("unsigned short"); break;
        case 4: type = QStringLiteral("unsigned long"); break;
        default: break;
        }
    }
    out << "#define " << reg->name() << " (*(volatile " << type << " *)0x" << upperHex(reg->address()) << ")\n";
    const MemoryMapElement* parent = reg->parentElement();
    if (withOffsets && parent && parent->hasStart())
        out << "#define " << reg->name() << "_OFFSET 0x" << upperHex(reg->address() - parent->address()) << '\n';
}

void StandardBuildSystem::writeBitFieldDefinitions(QTextStream& out, MemoryMapElement* reg)
{
    const QString aka = reg->has("aka") ? reg->text("aka") : QString();
    for (MemoryMapElement* f = reg->firstChildElement(); f; f = f->nextSiblingElement()) {
        if (f->nodeType() != MemoryMapElement::BitField)
            continue;
        const qint64 width = f->sizeOfType();
        if (width <= 0)
            continue;
        const quint32 bit = f->address();
        const quint64 ones = width >= 32 ? 0xFFFFFFFFull : (quint64(1) << width) - 1;
        const quint32 mask = bit >= 32 ? 0 : quint32(ones << bit);
        const QString n = reg->name() + u'_' + f->name();
        const QString a = aka.isEmpty() ? QString() : aka + u'_' + f->name();
        out << "#define " << n << "_MASK " << maskText(mask) << '\n';
        if (!a.isEmpty())
            out << "#define " << a << "_MASK " << n << "_MASK\n";
        if (width == 1) {
            out << "#define " << n << ' ' << maskText(mask) << '\n';
            if (!a.isEmpty())
                out << "#define " << a << ' ' << n << '\n';
        }
        out << "#define " << n << "_BIT " << bit << '\n';
        if (!a.isEmpty())
            out << "#define " << a << "_BIT " << n << "_BIT\n";
    }
}
