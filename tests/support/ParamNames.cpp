/*
 * Keeps only ASCII letters and digits and capitalises a lowercase letter that starts a word. For
 * example, "5 rows, Max" becomes "5RowsMax", and text with nothing kept becomes "Empty".
 */
#include "tests/support/ParamNames.h"

namespace testsupport {

std::string identifierOf(const std::string& text)
{
    std::string name;
    bool wordStart = true;
    for (const char c : text) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit) {
            wordStart = true;
            continue;
        }
        name += wordStart && c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
        wordStart = false;
    }
    return name.empty() ? std::string("Empty") : name;
}

} // namespace testsupport
