// Running the reader as a user would, and reading what it left.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "dos/screen.h"

struct RunResult {
    std::string out;  // every byte written to standard output
    int status = -1;  // exit status, or -1 when the process did not exit normally
    int signal = 0;   // the signal that ended it, if any
};

// Runs the built reader with these arguments (after the program name), the
// recording on standard input and standard output to a file, in directory dir
// (the current one when empty). A run that has not ended after timeoutSeconds
// is killed by SIGALRM.
RunResult runReader(const std::vector<std::string>& args, const std::string& keys, const std::string& dir = "",
                    unsigned timeoutSeconds = 60);

// Runs the built reader as runReader does, the recording on a pipe instead
// of a file: written all at once to a blocking pipe, or one key at a time to
// a pipe left non-blocking, each after the reader waits for it (or has gone).
enum class PipeKeys { AllAtOnce, NonBlockingOneAtATime };
RunResult runReaderOnPipe(const std::vector<std::string>& args, const std::string& keys, PipeKeys how);

// Runs body in a child process whose console writes standard output to a
// pipe (a file, as far as the console knows) and reads keys from source.
// body normally ends the process itself; returning from it ends it too.
class KeySource;
RunResult runInChild(KeySource& source, const std::function<void()>& body);

// The screen's characters, one line per row, trailing blanks kept.
std::string screenRows(const Screen& s);
std::string row(const Screen& s, int row1);

// A fresh temporary directory, removed with its files by the destructor.
struct TempDir {
    TempDir();
    ~TempDir();
    std::string path;
    std::string file(const std::string& name) const { return path + "/" + name; }
};

std::string readFile(const std::string& path);
// Everything left to read on fd, up to its end.
std::string readAll(int fd);
bool fileExists(const std::string& path);

// What the DOS stream makes of bytes: every LF as CR LF.
std::string dos(const std::string& bytes);
// What showScreen puts on standard output for a text: its bytes and one LF, in DOS form.
std::string shown(const char* text);
