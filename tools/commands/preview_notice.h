// The preview's word to the editor over the reader's screen: one line on the
// screen's last row, white on red, in place of what the reader drew there,
// for as long as it holds (a fault in the files, until it is mended; a part
// of an address the issue does not have, until the next key).
#pragma once
#include <string>

#include "dos/screen.h"
#include "tools/base/fault.h"

// s with the notice (UTF-8, cut at 80 columns) on row 25.
Screen screenWithNotice(const Screen& s, const std::string& notice);

// The notice of an address the issue has not whole: empty when the reader
// reached the place address names (reached, as reader/place_keys.h gives
// it), else what the issue lacks and where the reader opened instead.
std::string addressNotice(const std::string& address, const std::string& reached);

// The notice of a load that failed: the first fault, "file:line:column:
// message", and how many more there are.
std::string faultNotice(const Faults& faults);
