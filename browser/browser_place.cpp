#include "browser/browser_place.h"

#include <emscripten.h>

#include "dos/place.h"

// clang-format off
// The text stays at one address for the whole run; the page reads it from
// memory without calling into the module, which may be waiting for a key.
EM_JS(void, pageReadsPlaceAt, (const char* text), {
    Module.page.place = () => UTF8ToString(text);
});
// clang-format on

void showPlaceToPage() { pageReadsPlaceAt(placeText()); }
