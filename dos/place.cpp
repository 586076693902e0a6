/*
 * Keeps a copy of the text, so the caller's buffer may go.
 */
#include "dos/place.h"

#include <cstring>

namespace {

char text_[PlaceBytes];

}  // namespace

const char* placeText() { return text_; }

void setPlace(const char* text)
{
    std::strncpy(text_, text, PlaceBytes - 1);
    text_[PlaceBytes - 1] = '\0';
}
