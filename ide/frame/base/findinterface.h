#pragma once
// What the IDE's find dialog needs of a window it searches (text logs, the HTML view, the
// difference view).
class QRegularExpression;

class FindInterface {
public:
    virtual ~FindInterface() = default;
    // Searches from the window's current position; true when a match was found (and shown).
    virtual bool find(const QRegularExpression& expression, bool searchUp, bool wholeWord) = 0;
};
