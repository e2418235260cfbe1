#pragma once
// The property definitions through which the Properties pane shows a row of a debugger window:
// made once from a table and kept for the whole run.
#include <cstddef>
#include <memory>
#include <vector>

#include "core/qt/property.h"

namespace debugproperties {

struct Row {
    const char* key;
    int type;
    const char* category;
    const char* name;
    const char* description;
};

class Table {
public:
    template <size_t N>
    explicit Table(const Row (&rows)[N])
    {
        for (const Row& r : rows)
            definitions.push_back(std::make_unique<PropertyClass>(QString::fromLatin1(r.key), r.type,
                                                                  QString::fromLatin1(r.category),
                                                                  QString::fromLatin1(r.name),
                                                                  QString::fromLatin1(r.description)));
    }
    PropertyClass* find(const char* key) const
    {
        for (const auto& d : definitions)
            if (d->key() == QLatin1String(key))
                return d.get();
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<PropertyClass>> definitions;
};

}  // namespace debugproperties
