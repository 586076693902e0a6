/*
 * Sorts the words of a command line, in one pass from left to right, into options with values,
 * flags and plain words. The pass stops at the first wrong word and leaves the rest unread, so a
 * caller must look at wrong before it uses anything else.
 */
#include "tools/commands/command_args.h"

CommandArgs readArgs(const std::vector<std::string>& args, const std::set<std::string>& valued,
                     const std::set<std::string>& flags)
{
    CommandArgs out;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (options && a == "--") {
            options = false;
        } else if (options && valued.count(a)) {
            if (i + 1 == args.size()) {
                out.wrong = a + " needs a value";
                return out;
            }
            // The next word is taken whatever it looks like: "--manifest --json" makes "--json"
            // the value. An option given twice keeps its last value.
            out.values[a] = args[++i];
        } else if (options && flags.count(a)) {
            out.flags.insert(a);
        } else if (options && a.size() > 2 && a.compare(0, 2, "--") == 0) {
            out.wrong = "unknown option " + a;
            return out;
        } else {
            out.words.push_back(a);
        }
    }
    return out;
}

std::string manifestOf(const CommandArgs& a)
{
    const auto given = a.values.find("--manifest");
    return given != a.values.end() ? given->second : "content/issue.manifest";
}
