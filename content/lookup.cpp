/*
 * Finds sections and menu items by key; the first match in table order wins.
 */
#include "content/issue.h"

bool keyMatches(char letter, int key)
{
    // Without this check a stored '1' would match 'Q' (0x31 + 0x20 = 0x51).
    if (letter < 'A' || letter > 'Z')
        return false;
    return key == letter || key == letter + 0x20;
}

const Section* findSection(const Issue& issue, int key)
{
    for (int i = 0; i < issue.sectionCount; ++i)
        if (keyMatches(issue.sections[i].key, key))
            return &issue.sections[i];
    return nullptr;
}

const MenuItem* findItem(const Menu& menu, int key)
{
    for (int i = 0; i < menu.itemCount; ++i)
        if (keyMatches(menu.items[i].key, key))
            return &menu.items[i];
    return nullptr;
}
