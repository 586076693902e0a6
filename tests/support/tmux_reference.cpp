/*
 * Runs the reader in-process on a fixed list of key presses and gives back the emulated screen as
 * it stood at each key wait. The screens travel through a temporary file: the key source appends
 * one raw Screen record whenever a code is asked for, and the records are read back once the run
 * is over. They are then thinned from one per code to one per press.
 */
#include "support/tmux_reference.h"

#include <algorithm>
#include <cstdio>

#include "dos/console.h"
#include "reader/main_menu.h"
#include "support/run_reader.h"
#include "support/scripted_keys.h"

namespace {

// Scripted keys that write the screen out at every wait.
class RecordingScreens : public ScriptedKeys {
public:
    explicit RecordingScreens(std::FILE* f) : f_(f) {}
    int next() override
    {
        std::fwrite(&console().screen, sizeof(Screen), 1, f_);
        // Flushed at each wait, so the record is in the file even if the run ends without closing
        // the stream.
        std::fflush(f_);
        return ScriptedKeys::next();
    }

private:
    std::FILE* f_;
};

}  // namespace

std::vector<Screen> readerScreens(const std::vector<std::string>& args, const std::vector<Press>& presses)
{
    TempDir tmp;
    const std::string path = tmp.file("screens");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return {};
    RecordingScreens keys(f);
    for (const Press& p : presses) {
        if (p.extended)
            keys.extended(p.code);
        else
            keys.key(p.code);
    }
    runInChild(keys, [&] {
        std::vector<char*> argv{const_cast<char*>("brisquell")};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        runMainMenu(static_cast<int>(args.size() + 1), argv.data());
    });
    std::fclose(f);
    const std::string bytes = readFile(path);
    std::vector<Screen> waits(bytes.size() / sizeof(Screen));
    for (std::size_t i = 0; i < waits.size(); ++i)
        std::copy_n(bytes.data() + i * sizeof(Screen), sizeof(Screen), reinterpret_cast<char*>(&waits[i]));
    // One wait per code read; an extended press is two codes.
    std::vector<Screen> screens;
    std::size_t codes = 0;
    // For a plain, an extended and a plain press this takes waits 0, 1, 3 and 4. A run that ended
    // early gives fewer screens.
    for (std::size_t k = 0; k <= presses.size(); ++k) {
        if (codes >= waits.size())
            break;
        screens.push_back(waits[codes]);
        if (k < presses.size())
            codes += presses[k].extended ? 2 : 1;
    }
    return screens;
}

std::string artFile(const std::string& path)
{
    const std::string bytes = readFile(path);
    return bytes.substr(0, bytes.find('\x1a'));
}
