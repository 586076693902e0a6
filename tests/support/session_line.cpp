/*
 * Reads session lines back out of text: sessionLines() picks candidates by a loose test on prefix
 * and " end=", then parseSessionLine() holds each to one strict pattern.
 */
#include "support/session_line.h"

#include <regex>
#include <sstream>

SessionLine parseSessionLine(const std::string& line)
{
    SessionLine s;
    s.text = line;
    // caller="..." may hold blanks (escaped bytes are \xNN; a quote inside is escaped too)
    static const std::regex shape(R"(^brisquell: (\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d{4}) node=(-|\d+) )"
                                  R"(caller=(-|"(?:[ !#-\[\]-~]|\\x[0-9a-f]{2})*(?:\.\.\.)?") terminal=([a-z0-9]+) )"
                                  R"(duration=(\d+)s sent=(\d+) end=([a-z-]+)$)");
    std::smatch m;
    // On a mismatch only text is filled in, so a malformed candidate still reaches the caller,
    // with wellFormed false.
    if (!std::regex_match(line, m, shape))
        return s;
    s.wellFormed = true;
    s.when = m[1];
    const char* names[] = {"node", "caller", "terminal", "duration", "sent", "end"};
    // Group 1 is the time, so the six names start at group 2.
    for (int i = 0; i < 6; ++i)
        s.fields[names[i]] = m[static_cast<std::size_t>(i + 2)];
    return s;
}

std::vector<SessionLine> sessionLines(const std::string& text)
{
    std::vector<SessionLine> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("brisquell: ", 0) == 0 && line.find(" end=") != std::string::npos)
            out.push_back(parseSessionLine(line));
    return out;
}
