#pragma once
// The types a cast names, as the parser reads them: C base types, a type the program's debug
// information knows by name, pointers and arrays of those, an inline structure, or a register
// bit-field layout. The evaluator maps them onto the program's own types. A type owns what it holds.
// The texts are for display and diagnosis only.
#include <memory>
#include <vector>

#include <QString>

class Expression;

class BaseType {
public:
    virtual ~BaseType() = default;
    virtual QString text() const = 0;
};

class SimpleType final : public BaseType {
public:
    enum Code { Char = 0, Short = 1, Int = 2, Long = 3, LongLong = 4 };
    SimpleType(int code, bool isUnsigned) : code(code), isUnsigned(isUnsigned) {}
    QString text() const override;

    int code;
    bool isUnsigned;
};

// A name the evaluator knows, or "struct " and a structure tag.
class UserType final : public BaseType {
public:
    explicit UserType(const QString& name) : name(name) {}
    QString text() const override { return name; }

    QString name;
};

class PointerType final : public BaseType {
public:
    explicit PointerType(std::unique_ptr<BaseType> target) : target(std::move(target)) {}
    QString text() const override { return QStringLiteral("*") + target->text(); }

    std::unique_ptr<BaseType> target;
};

class ArrayType final : public BaseType {
public:
    ArrayType(std::unique_ptr<BaseType> element, std::shared_ptr<Expression> length);
    ~ArrayType() override;
    QString text() const override;

    std::unique_ptr<BaseType> element;
    std::shared_ptr<Expression> length;
};

class StructType final : public BaseType {
public:
    struct Field {
        QString name;  // may be empty
        std::unique_ptr<BaseType> type;
        int bitSize;  // 0: not a bit field
    };
    QString text() const override;

    std::vector<Field> fields;
};

// A register shown as named flags: its byte size and each field's bit offset (from the least
// significant bit) and width.
class RegisterType final : public BaseType {
public:
    struct Field {
        QString name;
        int bitOffset;
        int bitSize;
    };
    explicit RegisterType(int size) : size(size) {}
    QString text() const override;

    int size;
    std::vector<Field> fields;
};
