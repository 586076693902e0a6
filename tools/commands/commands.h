// The commands of brisquell-content, one file each. Each takes the words
// after its name and returns the exit status: 0 done, 1 faults (told on
// standard error), 2 wrong use. Each one's forms (its usage lines,
// tools/commands/command_usage.h) stand beside it as NameUsage; the program
// finds them in tools/commands/command_registry.cpp.
#pragma once
#include <string>
#include <vector>

// check [--json] MANIFEST
int checkCommand(const std::vector<std::string>& args);
// build MANIFEST OUTDIR
int buildCommand(const std::vector<std::string>& args);
// units MANIFEST
int unitsCommand(const std::vector<std::string>& args);

// show [--text | --html OUT | --png OUT] [--manifest MANIFEST] FILE
int showCommand(const std::vector<std::string>& args);
// paginate [--key K] [--title TITLE] [--replace] [--from latin1 | cp437] [--manifest MANIFEST] TEXT DIR
int paginateCommand(const std::vector<std::string>& args);
// export --text DIR | --html DIR | --png DIR | --ans DIR [--manifest MANIFEST]
int exportCommand(const std::vector<std::string>& args);
// proof [--manifest MANIFEST] [--since OLD [--changed-only]] OUT
int proofCommand(const std::vector<std::string>& args);
// lint [--json] [--rules RULES] [--manifest MANIFEST]
int lintCommand(const std::vector<std::string>& args);
// outline [--manifest MANIFEST] OUT
int outlineCommand(const std::vector<std::string>& args);

struct IssuePlan;
struct StyleRules;
// The issue's shape as JSON (outline writes it): intros, closings, and the
// sections and items in key order with their keys, titles, kinds and pages,
// the keys each menu picture shows and who made each picture (from rules).
std::string issueOutlineJson(const IssuePlan& issue, const StyleRules& rules);
// menu [--manifest MANIFEST] [--foot TEXT] [--write [--force]] SECTION[/ITEM] | main
int menuCommand(const std::vector<std::string>& args);
struct CommandArgs;
// menu main: the main menu's boxes from the sections (menu's words read)
int mainMenuCommand(const CommandArgs& a);
// preview [--manifest MANIFEST] [--at PATH] [--watch]: the reader itself on the
// issue as it is on disk; built into the tool's program alone (it gives theIssue)
int previewCommand(const std::vector<std::string>& args);
// pack [--manifest MANIFEST] [--about TEXT] [--reader FILE] OUT
int packCommand(const std::vector<std::string>& args);
// import [--as FILE] [--force] PICTURE
int importCommand(const std::vector<std::string>& args);
// new FOLDER --title TITLE --volume V --number N --date "Month Year"
int newCommand(const std::vector<std::string>& args);

extern const char CheckUsage[], BuildUsage[], UnitsUsage[], PreviewUsage[], ShowUsage[], PaginateUsage[], ExportUsage[],
    ProofUsage[], LintUsage[], OutlineUsage[], MenuUsage[], PackUsage[], ImportUsage[], NewUsage[];
