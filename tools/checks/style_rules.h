// The rules of an issue's style sheet (content/STYLE.md) that a program can
// check, kept as data beside it in style-rules.txt: spellings, the one form
// of names and of the words of the trade, the colour of keys in menus, and
// the artists and groups who sign the pictures.
//
// One rule a line, '#' starts a comment, a phrase of several words in
// double quotes:
//
//   spell  RIGHT WRONG...   US spelling: WRONG, a whole word in any case, is written RIGHT
//   name   RIGHT WRONG...   a name in its one form: WRONG, as written, is RIGHT
//   trade  RIGHT WRONG...   a word of the trade in its one form: WRONG in any case is
//                           RIGHT; so is RIGHT in another case, but for a lower-case
//                           RIGHT capitalised or all in capitals
//   keep   PHRASE           words inside PHRASE (in any case) break none of the rules above
//   keep   PHRASE in PATH   the same, only in the text PATH or the texts under the folder
//                           PATH (as the manifest names them: "h-humor-and-fun/c-story")
//   key-colour N            keys in menu pictures are drawn in DOS colour N (0-15),
//                           and no other letters or digits are
//   artist NAME             an artist who signs pictures with NAME
//   group  NAME SIGNATURE   a group of artists; pictures are signed SIGNATURE for it
#pragma once
#include <string>
#include <vector>

#include "tools/base/fault.h"

enum class WordRuleKind { Spelling, Name, Trade };

struct WordRule {
    WordRuleKind kind = WordRuleKind::Spelling;
    std::string right;
    std::vector<std::string> wrong;
    int line = 0;
};

// A phrase kept as written; where is empty for every text, else a text or a folder.
struct KeptPhrase {
    std::string phrase, where;
};

struct ArtGroup {
    std::string name, signature;
};

struct StyleRules {
    std::string file;
    std::vector<WordRule> words;
    std::vector<KeptPhrase> keep;
    int keyColour = -1;  // none given
    std::vector<std::string> artists;
    std::vector<ArtGroup> groups;
};

// The file of style rules of the issue whose manifest is manifestPath: style-rules.txt beside it.
std::string styleRulesBeside(const std::string& manifestPath);

// Reads the rules; every line it cannot understand is a fault.
bool readStyleRules(const std::string& path, StyleRules& rules, Faults& faults);

// Whether a kept phrase holds in the text the manifest names file.
bool keptIn(const KeptPhrase& k, const std::string& file);
