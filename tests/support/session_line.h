// The door's session lines, read back: each field of a line by its name.
#pragma once
#include <map>
#include <string>
#include <vector>

struct SessionLine {
    bool wellFormed = false;                    // "brisquell: <when> node=... end=..." with every field
    std::string when;                           // the date and time as written
    std::map<std::string, std::string> fields;  // node, caller, terminal, duration, sent, end
    std::string text;                           // the line as it stands
    std::string operator[](const std::string& name) const
    {
        const auto it = fields.find(name);
        return it == fields.end() ? std::string() : it->second;
    }
};

// Every line of text (standard error, or a log file) that is a session line;
// the others (the door's messages) are left out.
std::vector<SessionLine> sessionLines(const std::string& text);

// The one line of text, parsed, whatever it is.
SessionLine parseSessionLine(const std::string& line);
