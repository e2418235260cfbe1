/*
 * Turns an expression into the text of a data tip. dataTipText has the debugger list the
 * expression into a TextVariableView, whose callbacks record the top-level value at depth 0 and
 * members at depth 1. The begin and end calls must pair up, since depth alone tells the levels
 * apart. The record is rendered after the listing, as a table of extended rows or as one plain
 * line.
 */
#include "ide/debugui/textvariableview.h"

#include <QtGlobal>

#include "core/settings/environment_settings.h"
#include "debugger/parserexception.h"
#include "ide/debugui/variableview.h"

namespace {

// The setting is held to 1 to 256, so 0 gives 1 and 1000 gives 256; without settings it is 32.
int maximumElements()
{
    EnvironmentSettings* s = EnvironmentSettings::instance();
    EnvironmentPropertyValue* o = s ? s->debuggerMaximumArrayElementsDisplayed() : nullptr;
    return o ? qBound(1, o->intValue(), 256) : 32;
}

}  // namespace

// Asks for one element beyond the maximum, so that a cut array can be told from one that just
// fits. With a maximum of 32, 100 elements become 33: 32 are shown, then ", ...".
int TextVariableView::arrayExpansion(const QString&, const QString&, int* count)
{
    if (count)
        *count = qMin(*count, maximumElements() + 1);
    return 2;
}

void TextVariableView::addValue(const QString& n, const QString&, const DebugValue& v, const QString& t, MarkerType*)
{
    if (depth == 0) {
        kind = Scalar;
        name = n;
        value = v;
        type = t;
    } else if (depth == 1) {
        members << qMakePair(n, v);
    }
}

VariableListBuilder::Parent TextVariableView::beginStruct(const QString& n, const QString&, const DebugValue&,
                                                          const QString& t, MarkerType*, unsigned)
{
    if (depth == 0) {
        kind = Structure;
        name = n;
        type = t;
    }
    ++depth;
    return nullptr;
}

VariableListBuilder::Parent TextVariableView::beginArray(const QString& n, const QString&, const DebugValue& v,
                                                         const QString& t, MarkerType*, unsigned)
{
    if (depth == 0) {
        name = n;
        kind = Array;
        type = t;
    } else if (depth == 1) {
        // An array inside the top-level value is kept as a single member; its own elements arrive
        // at depth 2 and are ignored.
        members << qMakePair(n, v);
    }
    ++depth;
    return nullptr;
}

QString TextVariableView::getSimpleValueString() const
{
    switch (kind) {
    case Scalar: return VariableView::formatValue(value, -1);
    case Structure: {
        QStringList parts;
        for (const auto& [n, v] : members)
            parts << n + QStringLiteral(": ") + VariableView::formatValue(v, -1);
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case Array: {
        const int maximum = maximumElements();
        QStringList parts;
        for (int i = 0; i < members.size() && i < maximum; ++i)
            parts << VariableView::formatValue(members[i].second, -1);
        QString text = QLatin1Char('[') + parts.join(QStringLiteral(", "));
        if (members.size() > maximum)
            text += QStringLiteral(", ...");
        return text + QLatin1Char(']');
    }
    default:
        qWarning("MyTextVariableView::getSimpleValueString: bad value type.");
        return QString();
    }
}

QString TextVariableView::getFormattedValueString() const
{
    switch (kind) {
    case Scalar: return VariableView::extendedValueRows(value);
    case Structure: return QStringLiteral("{...}");
    case Array: qWarning("can't get formatted value of an array"); return QString();
    default: qWarning("MyTextVariableView::getFormattedValueString: bad value type."); return QString();
    }
}

// A failed listing and a parser exception both give an empty string, like an empty expression.
QString dataTipText(SymbolicDebuggerInterface* debugger, const DebugContext& context, const QString& expression)
{
    if (!debugger || expression.isEmpty())
        return QString();
    TextVariableView text;
    try {
        if (!debugger->evaluateInto(&context, expression, expression, &text))
            return QString();
    } catch (const ParserException&) {
        return QString();
    }
    const DebugValue::Kind k = text.value.kind();
    if (text.kind == TextVariableView::Scalar && text.depth == 0 && (k == DebugValue::Signed || k == DebugValue::Unsigned) &&
        VariableView::extendedTipsEnabled())
        return QStringLiteral("<center><b>&nbsp;&nbsp;&nbsp;<u>") + expression.toHtmlEscaped() +
               QStringLiteral("</u>&nbsp;&nbsp;&nbsp;</b></center><p><table border=\"0\" cellpadding=\"0\" cellspacing=\"0\">") +
               text.getFormattedValueString() + QStringLiteral("</table>");
    // Both arguments are filled in one pass, so a "%2" within the expression is not replaced by
    // the value.
    return QStringLiteral("  %1 = %2  ").arg(expression, text.getSimpleValueString());
}
