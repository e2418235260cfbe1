/*
 * Steps through two lists whose nearest entries sit at opposite ends: the front of the back list
 * and the end of the forward list.
 */
#include "ide/app/sourcehistory.h"

std::optional<SourcePosition> SourceHistory::back(const std::optional<SourcePosition>& current)
{
    if (backList.isEmpty())
        return std::nullopt;
    // With no current place the step back still happens, but Forward cannot return from it.
    if (current)
        forwardList.append(*current);
    return backList.takeFirst();
}

std::optional<SourcePosition> SourceHistory::forward(const std::optional<SourcePosition>& current)
{
    if (forwardList.isEmpty())
        return std::nullopt;
    if (current)
        backList.prepend(*current);
    return forwardList.takeLast();
}

void SourceHistory::drop(const std::optional<SourcePosition>& current)
{
    if (!current)
        return;
    backList.prepend(*current);
    forwardList.clear();
}
