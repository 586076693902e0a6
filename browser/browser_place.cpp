#include "browser/browser_place.h"

#include <cstring>
#include <emscripten.h>

namespace {

constexpr std::size_t PlaceBytes = 64;  // the text and its NUL
char placeShown[PlaceBytes];

}  // namespace

// clang-format off
// The text stays at one address for the whole run; the page reads it from
// memory without calling into the module, which may be waiting for a key.
EM_JS(void, pageReadsPlaceAt, (const char* text), {
    Module.page.place = () => UTF8ToString(text);
});
// clang-format on

void showPlaceToPage() { pageReadsPlaceAt(placeShown); }

void placeForPage(const char* place)
{
    std::strncpy(placeShown, place, PlaceBytes - 1);
    placeShown[PlaceBytes - 1] = '\0';
}
