#include "reader/open_at.h"

#include <cstring>
#include <utility>

#include "content/issue.h"
#include "dos/console.h"
#include "reader/place_keys.h"
#include "reader/place_tracking.h"

namespace {

// The replayed presses first, then the console's own keys. A replayed code
// is never pending, so a key wait's dropping of typed-ahead keys leaves it.
class PlaceReplay final : public KeySource {
public:
    PlaceReplay(KeySource& keys, PlaceKeys to) : keys_(keys), to_(std::move(to)) {}

    int next() override
    {
        if (!done_) {
            const int press = nextPress();
            if (press >= 0) {
                replayPress();
                return press;
            }
            done_ = true;
            // keys typed while the replay ran were not for the screen it reached
            while (keys_.pending())
                keys_.next();
            endReplay();
        }
        return keys_.next();
    }
    bool pending() override { return done_ && keys_.pending(); }

private:
    // The next code to press, or -1 at the place the path names.
    int nextPress()
    {
        const char* place = placeText();
        if (std::strncmp(place, "intro/", 6) == 0)
            return to_.stopAt == place ? -1 : ' ';
        if (!to_.stopAt.empty() || pos_ == to_.presses.size())
            return -1;
        return static_cast<unsigned char>(to_.presses[pos_++]);
    }

    KeySource& keys_;
    PlaceKeys to_;
    std::size_t pos_ = 0;
    bool done_ = false;
};

}  // namespace

void openAt(const char* path)
{
    static PlaceReplay replay{*console().setup.keys, placeKeys(theIssue(), path)};
    console().setup.keys = &replay;
    beginReplay();
}
