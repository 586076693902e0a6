// A folder of its own under the system's temporary folder, for work that is
// not the editor's to see (the exports a pack is made of, an older issue
// taken out of git), removed with everything in it when it goes.
#pragma once
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <system_error>

struct ScratchFolder {
    std::string dir;  // empty when none could be made
    explicit ScratchFolder(const char* prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()))
            dir = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};
