/*
 * Turns catalogue data into the texts the options need at run time. composedText picks by option
 * id and field: the code templates come from the constant table here, flattened and then joined
 * into one escaped text, the two directory defaults from the user's home or environment, and the
 * name and description from the product's short name. rowChoices unpacks the joined choices of a
 * row. Nothing is cached, so a directory default follows the environment at the time of the call.
 */
#include "core/settings/option_table.h"

#include <QDir>

#include "core/qt/escapedlist.h"
#include "core/qt/identity.h"

namespace {

struct CodeTemplate {
    const char* abbreviation;
    const char* description;
    const char* body;
};

// Macros rather than constants, because the table pastes them to neighbouring string literals,
// which works with literals alone.
#define KV_RULE "//-----------------------------------------------------------------------------"
#define KV_SWITCH_BODY "switch (|)\n  {\n  case :\n    break;\n  case :\n    break;\n  }"

// Abbreviations are compared with case: "if" and "If" are two templates.
constexpr CodeTemplate kCodeTemplates[] = {
    {"co", "comment", "/* | */"},
    {"cb", "comment block", KV_RULE "\n// |\n" KV_RULE},
    {"dh", "doxygen header", "/*! \\brief |\n*/"},
    {"if", "if", "if (|)\n  {\n  }"},
    {"If", "if without braces", "if (|)\n  ;"},
    {"ife", "if-else", "if (|)\n  {\n  }\nelse\n  {\n  }"},
    {"Ife", "if-else without braces", "if (|)\n  ;\nelse\n  ;"},
    {"ifd", "#ifdef-#endif", "#ifdef |\n#endif"},
    {"ifde", "#ifdef-#else-#endif", "#ifdef |\n#else\n#endif"},
    {"wh", "while", "while (|)\n  {\n  }"},
    {"while", "while", "while (|)\n  {\n  }"},
    {"Wh", "while without braces", "while (|)\n  ;"},
    {"While", "while without braces", "while (|)\n  ;"},
    {"fo", "for", "for (|)\n  {\n  }"},
    {"for", "for", "for (|)\n  {\n  }"},
    {"Fo", "for without braces", "for (|)\n  ;"},
    {"For", "for without braces", "for (|)\n  ;"},
    {"do", "do", "do (|)\n  {\n  } while ();"},
    {"st", "struct", "struct {\n  |\n};"},
    {"struct", "struct", "struct {\n  |\n};"},
    {"sw", "switch", KV_SWITCH_BODY},
    {"switch", "switch", KV_SWITCH_BODY},
    {"Inc", "#include", "#include <|>"},
    {"inc", "#include", "#include \"|\""},
};

#undef KV_RULE
#undef KV_SWITCH_BODY

}  // namespace

QStringList rowChoices(const OptionRow& row)
{
    // Splitting an empty text would give a list with one empty choice, so null and empty cells
    // return early. "A|B" gives two choices.
    if (!row.choices || !*row.choices)
        return {};
    return QString::fromUtf8(row.choices).split(QLatin1Char('|'));
}

QStringList builtInCodeTemplates()
{
    QStringList texts;
    texts.reserve(3 * int(std::size(kCodeTemplates)));
    // The order within a triple is part of the format: readers of the flat list find a template's
    // body at index 3n + 2.
    for (const CodeTemplate& t : kCodeTemplates)
        texts << QString::fromUtf8(t.abbreviation) << QString::fromUtf8(t.description) << QString::fromUtf8(t.body);
    return texts;
}

QString sourceOffSiteHomeDefault()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME counts as unset, since it would make the home depend on the working
    // directory. "/srv/data" gives "/srv/data/SourceOffSite".
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::home().filePath(QStringLiteral(".local/share"));
    return data + QStringLiteral("/SourceOffSite");
}

QString composedText(OptionId id, ComposedField field)
{
    const QString shortName = QString::fromUtf8(productShortName());
    switch (id) {
    case OptionId::textEditorCodeTemplates:
        if (field == ComposedField::Default)
            return joinEscapedList(builtInCodeTemplates());
        break;
    case OptionId::projectsSolutionDirectory:
        // Projects belong to the user, not to the installation (which is not writable on Linux).
        if (field == ComposedField::Default)
            return QDir::home().filePath(QStringLiteral("Projects"));
        break;
    case OptionId::sourceCodeControlSOSHome:
        // Key files and the project cache are the user's own, in a directory only the user may read.
        if (field == ComposedField::Default)
            return sourceOffSiteHomeDefault();
        break;
    case OptionId::permitMultipleVarnelInstances:
        if (field == ComposedField::Name)
            return QStringLiteral("Allow Multiple ") + shortName + QLatin1Char('s');
        if (field == ComposedField::Description)
            return QStringLiteral("Permit more than one ") + shortName + QStringLiteral(" to be run at the same time.");
        break;
    default: break;
    }
    // Reached by every pair of option and field without a composed text, for example the Name of
    // the code templates; the caller gets an empty text.
    return {};
}
