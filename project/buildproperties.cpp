/*
 * Builds the table of property definitions by including buildproperties.def with macros that turn
 * its entries into calls of two local helpers. The enumeration in the header is made from the same
 * rows, so a row's position is its BuildProperty value and lookup by id is plain indexing. The
 * table owns the definitions; the key index only borrows pointers to them.
 */
#include "project/buildproperties.h"

namespace {

// Empty parts are dropped, so an empty text gives an empty list and "a||b" gives two choices.
QStringList choiceList(const char* choices) { return QString::fromUtf8(choices).split(u'|', Qt::SkipEmptyParts); }

}  // namespace

BuildProperties& BuildProperties::instance()
{
    static BuildProperties table;
    return table;
}

BuildProperties::BuildProperties()
{
    rows.reserve(static_cast<std::size_t>(BuildProperty::Count));
    auto add = [this](Layer layer, const char* key, int type, const char* category, const char* name,
                      const char* defaultValue, const char* choices, int minimum, int maximum, bool indexed,
                      const char* description) {
        std::unique_ptr<PropertyClass> d;
        if (type == PropertyClass::Integer) {
            // The default is text in the row; toInt makes it 0 when it is not a number.
            d = std::make_unique<PropertyClass>(
                QString::fromLatin1(key), type, minimum, maximum, QString::fromUtf8(category), QString::fromUtf8(name),
                QString::fromUtf8(description), QString::fromLatin1(defaultValue).toInt());
        } else {
            d = std::make_unique<PropertyClass>(QString::fromLatin1(key), type, choiceList(choices),
                                                QString::fromUtf8(category), QString::fromUtf8(name),
                                                QString::fromUtf8(description), QString::fromUtf8(defaultValue));
        }
        // Must come before the move below empties d. The pointer stays valid, since moving a
        // unique_ptr does not move its object.
        if (indexed)
            byKey.insert(d->key(), d.get());
        rows.push_back(Row{layer, indexed, std::move(d)});
    };
    // Indexes rows without a check, so a completion has to follow its property's row in the .def
    // file.
    auto complete = [this](BuildProperty id, const char* defaultValue, const char* choices) {
        PropertyClass* d = definition(id);
        d->setChoices(choiceList(choices));
        d->setDefaultValue(QString::fromUtf8(defaultValue));
    };
#define KV_BUILD_PROPERTY(layer, id, key, type, category, name, defaultValue, choices, minimum, maximum, indexed, \
                          description)                                                                            \
    add(layer, key, type, category, name, defaultValue, choices, minimum, maximum, indexed, description);
#define KV_BUILD_PROPERTY_COMPLETION(layer, id, defaultValue, choices) \
    complete(BuildProperty::id, defaultValue, choices);
#include "project/buildproperties.def"
#undef KV_BUILD_PROPERTY
#undef KV_BUILD_PROPERTY_COMPLETION
}

QList<PropertyClass*> BuildProperties::layer(Layer wanted) const
{
    QList<PropertyClass*> out;
    for (const Row& row : rows)
        if (row.layer == wanted)
            out.append(row.definition.get());
    return out;
}

void BuildProperties::setLoadFileTypeNames(const QStringList& names)
{
    // Replaces the whole list, so a second call does not add to the first.
    definition(BuildProperty::external_load_file_type)->setChoices(QStringList{QStringLiteral("Detect")} + names);
}
