#include "debugger/debugtypes.h"

#include "debugger/expression.h"

QString SimpleType::text() const
{
    static const char* const names[] = {"char", "short", "int", "long", "long long"};
    const QString name = QLatin1String(code >= 0 && code <= LongLong ? names[code] : "int");
    return isUnsigned ? QStringLiteral("unsigned ") + name : name;
}

ArrayType::ArrayType(std::unique_ptr<BaseType> element, std::shared_ptr<Expression> length)
    : element(std::move(element)), length(std::move(length))
{
}

ArrayType::~ArrayType() = default;

QString ArrayType::text() const { return element->text() + QLatin1Char('[') + length->text() + QLatin1Char(']'); }

QString StructType::text() const
{
    QString s;
    for (const Field& f : fields) {
        s += f.type->text() + QLatin1Char(' ') + f.name;
        if (f.bitSize != 0)
            s += QLatin1Char(':') + QString::number(f.bitSize);
        s += QLatin1Char(';');
    }
    return s;
}

QString RegisterType::text() const
{
    QString s = QString::number(size);
    for (const Field& f : fields)
        s += QLatin1Char(' ') + f.name + QLatin1Char(' ') + QString::number(f.bitOffset) + QLatin1Char(' ') +
             QString::number(f.bitSize);
    return s;
}
