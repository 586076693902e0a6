// Running the content tool as an editor would, and what the reader itself
// shows for each text of an issue: the terms the editor's-kit tests speak in.
// The test programs that include this are given BRISQUELL_CONTENT_TOOL.
#pragma once
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "content/screen_stream.h"
#include "dos/console.h"
#include "dos/cp437.h"
#include "reader/extended_keys.h"
#include "reader/pager.h"
#include "support/run_reader.h"
#include "support/snapshot_keys.h"
#include "support/utf8_text.h"

struct ToolRun {
    std::string out, err;
    int status = -1;  // exit status, or -1 when it did not exit normally
};

// Runs brisquell-content with these arguments, standard input from
// /dev/null, in dir (the source tree when empty). Killed after a minute.
// inChild, when given, runs in the child just before the tool starts (to
// set a limit of the process, say).
inline ToolRun runTool(const std::vector<std::string>& args, const std::string& dir = "",
                       const std::function<void()>& inChild = {})
{
    TempDir io;
    const std::string out = io.file("out"), err = io.file("err");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int i = ::open("/dev/null", O_RDONLY);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(i, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::alarm(60);
        if (::chdir(dir.empty() ? BRISQUELL_SOURCE_DIR : dir.c_str()) != 0)
            ::_exit(126);
        if (inChild)
            inChild();
        std::vector<char*> argv{const_cast<char*>(BRISQUELL_CONTENT_TOOL)};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(BRISQUELL_CONTENT_TOOL, argv.data());
        ::_exit(127);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    ToolRun r;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

// A row of the screen as UTF-8, trailing blanks left out.
inline std::string utf8Row(const Screen& s, int row1)
{
    std::string line;
    for (int x = 0; x < ScreenCols; ++x)
        line += utf8(Cp437ToUnicode[s.cells[row1 - 1][x].ch]);
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

// The 25 rows so, each ending with LF.
inline std::string utf8Rows(const Screen& s)
{
    std::string all;
    for (int y = 1; y <= ScreenRows; ++y)
        all += utf8Row(s, y) + "\n";
    return all;
}

// What the reader shows while it waits after writing a screen (a picture, a
// menu, a single screen), from a blank console.
inline Screen readerScreen(const std::string& text)
{
    SnapshotKeys keys;
    resetConsole({.keys = &keys});
    showScreen(text.c_str());
    return consoleScreen();
}

// What the reader's pager shows at each page of an article made of these
// pages, paged through with D from the first to the last.
inline std::vector<Screen> readerPages(const std::vector<std::string>& pages, bool savable)
{
    std::vector<ScreenText> texts;
    for (const std::string& p : pages)
        texts.push_back(p.c_str());
    const Article a{texts.data(), static_cast<std::int16_t>(texts.size()), savable};
    SnapshotKeys keys;
    keys.keys(std::string(pages.size(), 'd'));
    resetConsole({.keys = &keys});
    pageArticle(a);
    return keys.seen;
}

// What the reader's help popup of this kind shows over a blank console.
inline Screen readerHelp(HelpKind kind)
{
    SnapshotKeys keys;
    keys.key('k');
    resetConsole({.keys = &keys});
    showHelp(kind);
    return keys.seen.at(0);
}

// HTML text content with the entities the tool writes (&amp; &lt; &gt;
// &quot;) read back.
inline std::string unescapeHtml(const std::string& s)
{
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        bool matched = false;
        for (const auto& [name, c] : entities) {
            const std::string n = name;
            if (s.compare(i, n.size(), n) == 0) {
                out += c;
                i += n.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            out += s[i++];
    }
    return out;
}

// The inside of a page's <pre class="screen"> element; empty when it has none.
inline std::string screenElement(const std::string& html)
{
    const std::string open = "<pre class=\"screen\">";
    const std::size_t from = html.find(open);
    const std::size_t to = html.find("</pre>", from);
    if (from == std::string::npos || to == std::string::npos)
        return {};
    return html.substr(from + open.size(), to - from - open.size());
}

// What a browser shows of the screen element: its text without the tags,
// each line's trailing blanks left out.
inline std::string visibleRows(const std::string& html)
{
    const std::string pre = screenElement(html);
    std::string text;
    for (std::size_t i = 0; i < pre.size(); ++i) {
        if (pre[i] == '<')
            i = pre.find('>', i);
        else
            text += pre[i];
    }
    text = unescapeHtml(text);
    std::string out, line;
    for (char c : text) {
        if (c == '\n') {
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            out += line + "\n";
            line.clear();
        } else {
            line += c;
        }
    }
    return out;
}

// Every href="..." of a page, in order.
inline std::vector<std::string> linksOf(const std::string& html)
{
    std::vector<std::string> links;
    const std::string attr = "href=\"";
    for (std::size_t at = html.find(attr); at != std::string::npos; at = html.find(attr, at + 1)) {
        const std::size_t from = at + attr.size();
        links.push_back(unescapeHtml(html.substr(from, html.find('"', from) - from)));
    }
    return links;
}
