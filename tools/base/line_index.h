// Where a byte of a text lies as an editor counts it: line and column from
// 1, from one index of the text's line starts built once, so that placing
// many faults in a long text stays linear.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct TextPosition {
    int line = 1, column = 1;
};

class LineIndex {
public:
    explicit LineIndex(const std::string& text);
    // The place of the byte at offset; an offset past the end is the end.
    TextPosition at(std::size_t offset) const;

private:
    std::size_t size_;
    std::vector<std::size_t> starts_;
};
