#pragma once
// The build properties of the tool chain, declared once per program. The build system declares them
// in four layers (what every build reads, the standard project types, the KVAX tool chain, the MSP430
// processor) and the project system lists them in the property windows; both take the definitions
// from here, so each property is one object wherever it appears (property lists tell definitions
// apart by identity). The rows, in each layer's order of declaration, are in buildproperties.def.
#include "core/qt/property.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

enum class BuildProperty {
#define KV_BUILD_PROPERTY(layer, id, ...) id,
#define KV_BUILD_PROPERTY_COMPLETION(...)
#include "project/buildproperties.def"
#undef KV_BUILD_PROPERTY
#undef KV_BUILD_PROPERTY_COMPLETION
    Count
};

class BuildProperties {
public:
    enum Layer { Core, Standard, KVAX, MSP430 };

    // Made on first use and kept until the program ends.
    static BuildProperties& instance();

    PropertyClass* definition(BuildProperty id) const { return rows[static_cast<int>(id)].definition.get(); }
    // What the build system's name table finds for the key: null for build_action and unknown keys,
    // the library's definition for build_output_file_name.
    PropertyClass* find(const QString& key) const { return byKey.value(key); }
    // A layer's definitions in the order the layer declares them, build_action included.
    QList<PropertyClass*> layer(Layer layer) const;
    Layer layerOf(BuildProperty id) const { return rows[static_cast<int>(id)].layer; }
    bool isIndexed(BuildProperty id) const { return rows[static_cast<int>(id)].indexed; }

    // The choices of external_load_file_type: "Detect", then the load-file type names of the program.
    void setLoadFileTypeNames(const QStringList& names);

private:
    BuildProperties();

    struct Row {
        Layer layer;
        bool indexed;
        std::unique_ptr<PropertyClass> definition;
    };
    std::vector<Row> rows;
    QMap<QString, PropertyClass*> byKey;
};

// The definition of a build property of the program.
inline PropertyClass* buildProperty(BuildProperty id) { return BuildProperties::instance().definition(id); }
