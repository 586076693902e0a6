// show: one text of an issue as the reader shows it - in the terminal until a
// key, as its 25 rows in UTF-8, as one HTML page or as a PNG picture - with
// the checker's faults about it on standard error.
#include <cstdio>
#include <filesystem>

#include "dos/console.h"
#include "start/start_console.h"
#include "tools/base/sauce.h"
#include "tools/base/write_file.h"
#include "tools/commands/command_args.h"
#include "tools/commands/command_usage.h"
#include "tools/commands/commands.h"
#include "tools/commands/text_lookup.h"
#include "tools/draw/png_image.h"
#include "tools/draw/screen_html.h"
#include "tools/draw/screen_image.h"
#include "tools/draw/unwatched_console.h"

// extern gives the constant external linkage, which a const at namespace scope lacks by default.
extern const char ShowUsage[] = "show [--text | --html OUT | --png OUT] [--manifest MANIFEST] FILE\n";

namespace {

int usage(const std::string& why) { return wrongUse("show", ShowUsage, why); }

// Tells the faults and turns them into the exit status: 0 when faultCount finds none, else 1. Each
// way of showing the text ends here, so the status speaks of the text even when the output was
// written well.
int reportFaults(const LookedUpText& t)
{
    tellFaults(t.faults);
    return faultCount(t.faults) == 0 ? 0 : 1;
}

// The reader's console on this process's terminal (or its DOS stream when
// there is none), the text drawn on it, and one key awaited.
void preview(const LookedUpText& t)
{
    // The order matters: the console is started before anything is drawn, the drawing is presented
    // before the key is awaited, and the file stream is flushed before the console ends. Without
    // the wait the console would end right after the text appeared.
    startConsole();
    drawReaderText(t.text, t.role);
    presentScreen();
    console().setup.keys->next();
    console().file.flush();
    endConsole();
}

}  // namespace

int showCommand(const std::vector<std::string>& args)
{
    const CommandArgs a = readArgs(args, {"--html", "--png", "--manifest"}, {"--text"});
    if (!a.wrong.empty())
        return usage(a.wrong);
    if (a.words.size() != 1)
        return usage("one FILE to show");
    const bool text = a.flags.count("--text") > 0;
    const auto html = a.values.find("--html");
    const auto png = a.values.find("--png");
    // Counts the chosen outputs: --text with --png makes 2 and is refused. A count of 0 is allowed
    // and leads to the preview at the end.
    if ((text ? 1 : 0) + (html != a.values.end() ? 1 : 0) + (png != a.values.end() ? 1 : 0) > 1)
        return usage("--text, --html and --png exclude each other");
    const std::string& file = a.words[0];
    const auto manifest = a.values.find("--manifest");

    // Checked here because lookUpText passes on only faults about FILE itself, so a missing
    // manifest would go unmentioned. A folder is refused too.
    if (manifest != a.values.end() && !std::filesystem::is_regular_file(manifest->second)) {
        std::fprintf(stderr, "%s: the manifest cannot be read\n", manifest->second.c_str());
        return 1;
    }
    // An empty manifest name makes lookUpText search the folders above FILE.
    const LookedUpText t = lookUpText(file, manifest == a.values.end() ? "" : manifest->second);
    if (!t.readable) {
        std::fprintf(stderr, "%s: the file is missing or cannot be read\n", file.c_str());
        return 1;
    }
    SauceRecord record;
    // Goes to standard error, which keeps standard output free for the rows of --text.
    if (readSauceFile(file, record))
        std::fprintf(stderr, "%s: %s\n", file.c_str(), describeSauce(record).c_str());
    if (text) {
        const std::string rows = screenRowsUtf8(unwatchedScreen(t.text, t.role));
        // Written by length, not as a format string, so a percent sign in the text stays as it is.
        // The flush puts the rows out before the faults are told.
        std::fwrite(rows.data(), 1, rows.size(), stdout);
        std::fflush(stdout);
        return reportFaults(t);
    }
    if (html != a.values.end()) {
        const bool recorded = readSauceFile(file, record);
        // The page gets the file's name without its folders, and credits only when a SAUCE record
        // was read.
        const HtmlPage page{
            std::filesystem::path(file).filename().string(), {}, recorded ? sauceCredits(record) : std::string(), {}};
        std::string why;
        if (!writeNamedFile(html->second, screenHtml(unwatchedScreen(t.text, t.role), page), &why)) {
            std::fprintf(stderr, "%s: cannot be written: %s\n", html->second.c_str(), why.c_str());
            // The faults are still told, but the status is 1 whatever they are, because the output
            // was not written.
            reportFaults(t);
            return 1;
        }
        return reportFaults(t);
    }
    if (png != a.values.end()) {
        const std::string bytes = encodePng(screenImage(unwatchedScreen(t.text, t.role)));
        // Stands for the case of empty bytes, where the write is not tried and cannot give a
        // reason.
        std::string why = "the picture cannot be encoded";
        if (bytes.empty() || !writeNamedFile(png->second, bytes, &why)) {
            std::fprintf(stderr, "%s: cannot be written: %s\n", png->second.c_str(), why.c_str());
            reportFaults(t);
            return 1;
        }
        return reportFaults(t);
    }
    preview(t);
    return reportFaults(t);
}
