/*
 * Draws every screen of the issue as a PNG and writes it under its stem, stopping at the first one
 * that fails.
 */
#include "tools/export/issue_png.h"

#include <filesystem>

#include "tools/base/write_file.h"
#include "tools/draw/png_image.h"
#include "tools/draw/screen_image.h"
#include "tools/issue/screen_list.h"

namespace fs = std::filesystem;

bool writeIssuePngs(const IssuePlan& issue, const std::string& dir, std::vector<std::string>& written, Faults& faults)
{
    if (!makeFolder(dir, faults))
        return false;
    for (const IssueScreen& p : issueScreens(issue)) {
        const std::string name = p.stem + ".png";
        const std::string path = (fs::path(dir) / name).string();
        const std::string bytes = encodePng(screenImage(p.screen));
        // Stands as the reason when encoding gives no bytes, since the write is then not tried and
        // cannot set one.
        std::string why = "the picture cannot be encoded";
        if (bytes.empty() || !writeWholeFile(path, bytes, &why)) {
            faults.push_back({path, 0, 0, "cannot be written: " + why});
            return false;
        }
        written.push_back(name);
    }
    return true;
}
