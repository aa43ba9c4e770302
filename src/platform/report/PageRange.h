#pragma once

#include <QString>

// The pages a print takes, from 1, both ends included.
struct PageRange {
    int first = 1;
    int last = 1;
    int count() const { return last - first + 1; }
};

// The range the user asked for: every page, or the text of the page box
// ("3-5" or "4"). A range backwards ("5-3"), a page 0, a lone "-", other
// text, and pages past the end are refused with a PrintError whose message
// says so; nothing is printed then.
PageRange ParsePageRange(bool allPages, const QString &text, int pageCount);
