/*
 * Holds the reader's place as a small stack of steps plus a help flag and an optional screen name,
 * all file-level state. Each PlaceStep pushes a key and pops it when destroyed; every change
 * rebuilds the text in publish and reports it to the console's side.
 */
#include "reader/place_tracking.h"

#include <cstdio>
#include <cstring>

#include "dos/console.h"

namespace {

constexpr int Depth = 4;  // section, item, submenu's screen, and room to spare

struct Step {
    char key;
    int page;
};

Step steps[Depth];
int depth = 0;
bool help = false;
const char* screenName = nullptr;
int screenNumber = 0;
char placeNow[PlaceBytes];

// The path is made in place, with no allocation; it is cut at PlaceBytes.
class Path {
public:
    void add(const char* text)
    {
        while (*text && n_ < PlaceBytes - 1)
            bytes_[n_++] = *text++;
        bytes_[n_] = '\0';
    }
    void add(char c)
    {
        const char one[2] = {c, '\0'};
        add(one);
    }
    void number(int value)
    {
        char digits[12];
        std::snprintf(digits, sizeof digits, "%d", value);
        add(digits);
    }
    bool empty() const { return n_ == 0; }
    const char* text() const { return bytes_; }

private:
    char bytes_[PlaceBytes] = {};
    int n_ = 0;
};

void publish()
{
    Path path;
    // A named screen hides the steps without dropping them. Otherwise steps W and A with page 2
    // give "W/A/3", since pages are stored from 0 and a first page goes unnumbered.
    if (screenName) {
        path.add(screenName);
        path.add('/');
        path.number(screenNumber);
    } else {
        for (int i = 0; i < depth && i < Depth; ++i) {
            if (i > 0)
                path.add('/');
            path.add(steps[i].key);
            if (steps[i].page > 0) {
                path.add('/');
                path.number(steps[i].page + 1);
            }
        }
    }
    if (help)
        path.add(path.empty() ? "help" : "/help");
    std::memcpy(placeNow, path.text(), PlaceBytes);
    console().side().placeChanged(placeNow);
}

}  // namespace

const char* placeText() { return placeNow; }

PlaceStep::PlaceStep(char key)
{
    if (depth < Depth)
        steps[depth] = Step{key, 0};
    // Counted even when the stack is full, so that the destructor's decrement stays balanced;
    // steps beyond Depth are merely not recorded.
    ++depth;
    publish();
}

PlaceStep::~PlaceStep()
{
    --depth;
    publish();
}

void placePage(int page)
{
    if (depth > 0 && depth <= Depth)
        steps[depth - 1].page = page;
    publish();
}

void placeHelp(bool shown)
{
    help = shown;
    publish();
}

void placeScreen(const char* name, int number)
{
    screenName = name;
    screenNumber = number;
    publish();
}
