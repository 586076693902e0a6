#include "tools/base/line_index.h"

#include <algorithm>

LineIndex::LineIndex(const std::string& text) : size_(text.size())
{
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            starts_.push_back(i + 1);
}

TextPosition LineIndex::at(std::size_t offset) const
{
    offset = std::min(offset, size_);
    const auto next = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return {static_cast<int>(next - starts_.begin()), static_cast<int>(offset - *(next - 1)) + 1};
}
