// A copy of a fixture issue in a folder of its own, for a case to change or
// spoil: its texts rewritten, its manifest edited.
#pragma once
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/run_reader.h"

struct IssueCopy {
    TempDir dir;
    std::string root = dir.file("issue");

    explicit IssueCopy(const std::string& from)
    {
        std::filesystem::copy(from, root, std::filesystem::copy_options::recursive);
    }
    std::string manifest() const { return root + "/issue.manifest"; }
    std::string path(const std::string& rel) const { return root + "/" + rel; }
    // A text made in the test in place of the copy's own.
    void write(const std::string& rel, const std::string& bytes) const
    {
        std::FILE* f = std::fopen(path(rel).c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // The first from in the manifest becomes to.
    void editManifest(const std::string& from, const std::string& to) const
    {
        std::string text = readFile(manifest());
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        write("issue.manifest", text);
    }
};
