// The option catalogue as data: one row per environment option, generated from options.def.
#pragma once

#include <QString>
#include <QStringList>

// One row of the catalogue; null texts are composed at start-up (composedText below).
struct OptionRow {
    int no;
    const char* key;
    int type;
    const char* defaultText;
    int defaultPosition;  // -1: the row has no choices
    const char* choices;  // joined by "|"
    int minimum;
    int maximum;
    const char* specialValueText;
    const char* category;
    const char* name;
    bool listed;
    const char* description;

    bool hasRange() const { return minimum != 0 || maximum != 0; }
};

enum class OptionId : int {
#define KV_COMPOSED nullptr
#define KV_OPTION(no, id, ...) id,
#include "core/settings/options.def"
#undef KV_OPTION
    Count
};

inline constexpr int kOptionCount = static_cast<int>(OptionId::Count);
// The six extended-datatip options, consecutive in the table order of their display modes.
inline constexpr int kDatatipCount = 6;
inline constexpr OptionId kFirstDatatip = OptionId::extendedDatatipASCII;

inline constexpr OptionRow kOptionRows[] = {
#define KV_OPTION(no, id, key, type, def, pos, choices, mn, mx, special, cat, name, listed, desc) \
    {no, key, type, def, pos, choices, mn, mx, special, cat, name, listed, desc},
#include "core/settings/options.def"
#undef KV_OPTION
#undef KV_COMPOSED
};
static_assert(sizeof kOptionRows / sizeof kOptionRows[0] == kOptionCount);
static_assert(static_cast<int>(OptionId::extendedDatatipHexadecimal) - static_cast<int>(kFirstDatatip) ==
              kDatatipCount - 1);

inline const OptionRow& optionRow(OptionId id) { return kOptionRows[static_cast<int>(id)]; }

// The choice texts of a row, in order.
QStringList rowChoices(const OptionRow& row);

// Texts that the catalogue leaves to start-up (null cells): the default of the code templates and
// of the projects directory, and the name and description that carry the product's short name.
enum class ComposedField { Default, Name, Description };
QString composedText(OptionId id, ComposedField field);
// The SourceOffSite home's default: "SourceOffSite" in the user's data directory ($XDG_DATA_HOME,
// else ~/.local/share).
QString sourceOffSiteHomeDefault();

// The built-in code templates: abbreviation, description and body for each, three texts per
// template; a body's lines are separated by "\n", and "|" marks where the caret goes.
QStringList builtInCodeTemplates();
