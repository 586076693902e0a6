// The article pager: one page at a time, with the prompt under it.
#pragma once
#include <cstdint>

#include "content/issue.h"

// A page index to show next; the page count (leave); or one of these.
using PagerResult = std::int16_t;
constexpr PagerResult PagerQuit = -1;
constexpr PagerResult PagerSave = -2;

PagerResult askPage(std::int16_t page, std::int16_t count);
void pageArticle(const Article& article);
