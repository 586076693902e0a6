// Seeded random key recordings, in both modes: the reader never crashes,
// never hangs, always ends with status 0, and every file it saves is whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "content/issue.h"
#include "support/issue_views.h"
#include "support/run_reader.h"

namespace {

// Every article as its saved file holds it.
std::set<std::string> wholeSavedFiles()
{
    std::set<std::string> files;
    forEachArticleItem([&](const Section&, const MenuItem& item) { files.insert(savedArticle(*item.article)); });
    return files;
}

// Presses of every kind, weighted toward the keys that lead somewhere.
std::string randomRecording(std::mt19937& rng)
{
    static const std::string Letters = [] {
        // the issue's section and item keys (twice over, the keys that lead
        // somewhere), the pager's and the menus' own letters, both cases,
        // and some that open nothing
        std::string keys;
        for (int i = 0; i < issue().sectionCount; ++i)
            keys += issue().sections[i].key;
        forEachItem([&](const Place& p) { keys += p.item->key; });
        return bothCases(keys + keys + "QIDULR") + "xyzZ0123456789 ;.";
    }();
    static const int Scans[] = {0x3B, 0x3C, 0x47, 0x49, 0x4F, 0x51, 0x48, 0x50, 0x4B, 0x4D, 0x52, 0x53, 0x3D, 0x44};
    std::uniform_int_distribution<int> kind(0, 99), byte(0, 255);
    std::string keys;
    const int presses = std::uniform_int_distribution<int>(1, 160)(rng);
    for (int i = 0; i < presses; ++i) {
        const int k = kind(rng);
        if (k < 45)
            keys += Letters[static_cast<std::size_t>(byte(rng)) % Letters.size()];
        else if (k < 55)
            keys += '\x1b';
        else if (k < 62)
            keys += '\r';
        else if (k < 66)
            keys += '\b';
        else if (k < 80)
            keys += std::string(1, '\0') + static_cast<char>(Scans[byte(rng) % 14]);
        else if (k < 85)
            keys += std::string(1, '\0') + static_cast<char>(byte(rng));
        else
            keys += static_cast<char>(byte(rng));
    }
    // A saved file's name is typed in; without '/' it can only name a file in the
    // folder the reader runs in.
    for (char& c : keys)
        if (c == '/')
            c = '-';
    // Q and I are frequent enough to end most runs early; keep some long walks
    return keys;
}

class RandomKeys : public ::testing::TestWithParam<int> {};

TEST_P(RandomKeys, NoCrashNoHangStatusZeroAndOnlyWholeFiles)
{
    static const std::set<std::string> whole = wholeSavedFiles();
    std::mt19937 rng(0xB215 + GetParam());
    TempDir dir;
    for (int run = 0; run < 500; ++run) {
        std::string keys = randomRecording(rng);
        const bool plain = run % 2 == 0;
        // One walk goes straight to a save, whatever the issue's shape (a
        // small one is seldom saved from by chance); random keys follow it.
        if (run == 1)
            keys = "xy" + savableArticle().keys() + ext(0x3C) + "walked.txt\r" + keys;
        const RunResult r =
            runReader(plain ? std::vector<std::string>{"/0"} : std::vector<std::string>{}, keys, dir.path, 20);
        ASSERT_EQ(r.signal, 0) << "run " << run << " died by signal " << r.signal;
        ASSERT_EQ(r.status, 0) << "run " << run;
    }
    int saved = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) {
        if (!e.is_regular_file())
            continue;
        ++saved;
        EXPECT_TRUE(whole.count(readFile(e.path()))) << "not a whole article: " << e.path();
    }
    // the walks reach the save dialog, and the files it writes are whole
    EXPECT_GT(saved, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomKeys, ::testing::Range(0, 8));

}  // namespace
